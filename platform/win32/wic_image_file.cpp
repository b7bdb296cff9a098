// PNG files on Windows through the Windows Imaging Component. The file is walked chunk by chunk
// first (signature, checksums, sizes, a complete chunk sequence), so a damaged or oversized file
// is refused before the decoder sees it, exactly as the libpng loader refuses it. The decoder is
// then given only the chunks that carry pixels (IHDR, PLTE, IDAT, IEND): no gamma, colour
// profile or transparency chunk can make it change a sample. Palette, transparency, the mask
// and the reduction of 16-bit samples are applied here, to the samples as stored in the file,
// with the rules of the libpng loader, so both loaders give the same pixels.
#include <windows.h>
// windows.h first: the headers below build on its types.
#include <wincodec.h>
// windows.h maps LoadImage to user32's LoadImageW; this file defines the program's own.
#undef LoadImage

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/image_file.h"
#include "platform/win32/wide_path.h"

// The loader's limits, checked from the header before anything is allocated: 16384 pixels a
// side and 16M pixels (64 MB of RGBA) in all.
static constexpr std::uint32_t maxImageSide = 16384;
static constexpr std::uint64_t maxImagePixels = std::uint64_t{16} << 20;
// No sound file of that size comes near this; a bigger one is refused before it is read.
static constexpr std::uint64_t maxFileBytes = std::uint64_t{256} << 20;
// Deflate packs at most 1032 bytes into one, so image data that would need more than that many
// times the compressed bytes the file holds cannot be there: the file is cut short, and no
// image buffer is allocated for it.
static constexpr std::uint64_t maxDeflateRatio = 1032;

//----------------------------------------------------------------------------------
// COM
//----------------------------------------------------------------------------------

// Releases a COM interface when it goes out of scope.
template <typename T>
struct ComRef {
    T* p = nullptr;
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ~ComRef() {
        if (p != nullptr) p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

// The one imaging factory of the run, made on first use; null when WIC cannot be had.
static IWICImagingFactory* Factory() {
    static IWICImagingFactory* factory = [] {
        IWICImagingFactory* made = nullptr;
        const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(init) && init != RPC_E_CHANGED_MODE) return made;
        if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_PPV_ARGS(&made)))) {
            made = nullptr;
        }
        return made;
    }();
    return factory;
}

//----------------------------------------------------------------------------------
// The chunk walk
//----------------------------------------------------------------------------------

static const std::uint8_t pngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

static std::uint32_t ReadBigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

static std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; n++) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// What the walk learns of a sound file.
struct PngLayout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    // Palette entries as RGBA; entries the file does not give are opaque black.
    std::array<std::array<std::uint8_t, 4>, 256> palette{};
    bool hasTrns = false;
    std::array<std::uint16_t, 3> trnsKey{};  // grey or RGB files: the transparent colour
    std::vector<std::uint8_t> pixelChunks;   // signature, IHDR, PLTE, IDAT ..., IEND
};

static bool SoundHeader(int bitDepth, int colourType) {
    switch (colourType) {
        case 0:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8 ||
                   bitDepth == 16;
        case 3:
            return bitDepth == 1 || bitDepth == 2 || bitDepth == 4 || bitDepth == 8;
        case 2:
        case 4:
        case 6:
            return bitDepth == 8 || bitDepth == 16;
        default:
            return false;
    }
}

// Checks every chunk (length inside the file, checksum), the header's values and limits and the
// order of the critical chunks, and keeps what decoding needs. False for anything the libpng
// loader would refuse, with `fault` saying why (damaged unless the image is too large).
static bool WalkChunks(const std::uint8_t* data, std::size_t size, PngLayout& layout,
                       ImageFault& fault) {
    fault = ImageFault::damaged;
    if (size < 8 || std::memcmp(data, pngSignature, 8) != 0) return false;
    std::size_t at = 8;
    bool seenHeader = false, seenPalette = false, seenData = false, dataEnded = false;
    bool trnsCancelled = false;
    int paletteEntries = 0;
    std::uint64_t compressedBytes = 0;
    std::vector<std::array<std::size_t, 2>> kept;  // offsets and sizes of whole chunks to keep
    while (true) {
        if (size - at < 12) return false;
        const std::uint32_t length = ReadBigEndian32(data + at);
        if (length > 0x7FFFFFFFu || size - at - 12 < length) return false;
        const std::uint8_t* type = data + at + 4;
        const std::uint8_t* body = data + at + 8;
        const auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (!seenHeader && !is("IHDR")) return false;
        // libpng skips an ancillary chunk with a bad checksum (a tRNS too, whose transparency is
        // then dropped); a critical one is fatal.
        const bool crcRight = Crc32(type, length + 4) == ReadBigEndian32(body + length);
        if (!crcRight) {
            if ((type[0] & 0x20) == 0) return false;
        } else if (is("IHDR")) {
            if (seenHeader || length != 13) return false;
            seenHeader = true;
            layout.width = ReadBigEndian32(body);
            layout.height = ReadBigEndian32(body + 4);
            layout.bitDepth = body[8];
            layout.colourType = body[9];
            if (!SoundHeader(layout.bitDepth, layout.colourType) || body[10] != 0 ||
                body[11] != 0 || body[12] > 1) {
                return false;
            }
            if (layout.width == 0 || layout.height == 0) return false;
            if (layout.width > maxImageSide || layout.height > maxImageSide ||
                std::uint64_t{layout.width} * layout.height > maxImagePixels) {
                fault = ImageFault::tooLarge;
                return false;
            }
            for (auto& entry : layout.palette) entry = {0, 0, 0, 255};
            kept.push_back({at, length + 12});
        } else if (is("PLTE")) {
            if (seenPalette || seenData || length % 3 != 0 || length == 0 || length > 768) {
                return false;
            }
            seenPalette = true;
            paletteEntries = static_cast<int>(length / 3);
            // libpng cancels a tRNS that came before the palette (an RGB file's suggested one),
            // and takes no other after it.
            if (layout.hasTrns && layout.colourType == 2) {
                layout.hasTrns = false;
                trnsCancelled = true;
            }
            for (int i = 0; i < paletteEntries; i++) {
                layout.palette[i] = {body[3 * i], body[3 * i + 1], body[3 * i + 2], 255};
            }
            kept.push_back({at, length + 12});
        } else if (is("tRNS") && !seenData && !layout.hasTrns && !trnsCancelled) {
            // A transparency chunk that does not fit the image is ignored, as libpng ignores it:
            // a palette's longer than the palette or before it, a key of the wrong length, or
            // any for an image with an alpha channel. A second one is ignored too.
            if (layout.colourType == 3 && seenPalette && length > 0 &&
                length <= static_cast<std::uint32_t>(paletteEntries)) {
                layout.hasTrns = true;
                for (std::uint32_t i = 0; i < length; i++) layout.palette[i][3] = body[i];
            } else if (layout.colourType == 0 && length == 2) {
                layout.hasTrns = true;
                layout.trnsKey = {static_cast<std::uint16_t>(body[0] << 8 | body[1]), 0, 0};
            } else if (layout.colourType == 2 && length == 6) {
                layout.hasTrns = true;
                for (int c = 0; c < 3; c++) {
                    layout.trnsKey[c] =
                        static_cast<std::uint16_t>(body[2 * c] << 8 | body[2 * c + 1]);
                }
            }
        } else if (is("IDAT")) {
            if (dataEnded) return false;
            seenData = true;
            compressedBytes += length;
            kept.push_back({at, length + 12});
        } else if (is("IEND")) {
            if (!seenData || length != 0) return false;
            kept.push_back({at, 12});
            break;
        } else if ((type[0] & 0x20) == 0) {
            return false;  // an unknown critical chunk
        }
        if (seenData && !is("IDAT")) dataEnded = true;
        at += length + 12;
    }
    if (layout.colourType == 3 && !seenPalette) return false;
    // The filtered rows of a non-interlaced image (an interlaced one needs at least as many).
    static constexpr std::uint64_t channels[7] = {1, 0, 3, 1, 2, 0, 4};
    const std::uint64_t bitsPerPixel = channels[layout.colourType] * layout.bitDepth;
    const std::uint64_t rawBytes = layout.height * (1 + (layout.width * bitsPerPixel + 7) / 8);
    if (compressedBytes * maxDeflateRatio < rawBytes) return false;

    std::size_t total = 8;
    for (const auto& chunk : kept) total += chunk[1];
    layout.pixelChunks.reserve(total);
    layout.pixelChunks.insert(layout.pixelChunks.end(), pngSignature, pngSignature + 8);
    for (const auto& chunk : kept) {
        layout.pixelChunks.insert(layout.pixelChunks.end(), data + chunk[0],
                                  data + chunk[0] + chunk[1]);
    }
    return true;
}

//----------------------------------------------------------------------------------
// Samples
//----------------------------------------------------------------------------------

// 16-bit samples to 8 with rounding: the reduction the libpng loader uses (png_set_scale_16).
static std::uint8_t Reduce16(std::uint16_t v) {
    std::int32_t high = v >> 8;
    high += ((static_cast<std::int32_t>(v & 0xFF) - high + 128) * 65535) >> 24;
    return static_cast<std::uint8_t>(high);
}

// How a decoded row is laid out.
enum class RowFormat { grey, indexed, bgr24, rgb48, bgra32, rgba64 };

struct NativeFormat {
    RowFormat row;
    int depth;  // bits per sample (grey, indexed) or per channel
};

// The decoder's own formats for the chunks it is given; anything else is converted by WIC to
// 64-bit RGBA first.
static bool KnownFormat(const WICPixelFormatGUID& guid, NativeFormat& format) {
    struct Entry {
        const GUID* guid;
        NativeFormat format;
    };
    static const Entry entries[] = {
        {&GUID_WICPixelFormatBlackWhite, {RowFormat::grey, 1}},
        {&GUID_WICPixelFormat2bppGray, {RowFormat::grey, 2}},
        {&GUID_WICPixelFormat4bppGray, {RowFormat::grey, 4}},
        {&GUID_WICPixelFormat8bppGray, {RowFormat::grey, 8}},
        {&GUID_WICPixelFormat16bppGray, {RowFormat::grey, 16}},
        {&GUID_WICPixelFormat1bppIndexed, {RowFormat::indexed, 1}},
        {&GUID_WICPixelFormat2bppIndexed, {RowFormat::indexed, 2}},
        {&GUID_WICPixelFormat4bppIndexed, {RowFormat::indexed, 4}},
        {&GUID_WICPixelFormat8bppIndexed, {RowFormat::indexed, 8}},
        {&GUID_WICPixelFormat24bppBGR, {RowFormat::bgr24, 8}},
        {&GUID_WICPixelFormat48bppRGB, {RowFormat::rgb48, 16}},
        {&GUID_WICPixelFormat32bppBGRA, {RowFormat::bgra32, 8}},
        {&GUID_WICPixelFormat64bppRGBA, {RowFormat::rgba64, 16}},
    };
    for (const Entry& entry : entries) {
        if (IsEqualGUID(guid, *entry.guid)) {
            format = entry.format;
            return true;
        }
    }
    return false;
}

static int BitsPerPixel(const NativeFormat& format) {
    switch (format.row) {
        case RowFormat::grey:
        case RowFormat::indexed:
            return format.depth;
        case RowFormat::bgr24:
            return 24;
        case RowFormat::rgb48:
            return 48;
        case RowFormat::bgra32:
            return 32;
        case RowFormat::rgba64:
            return 64;
    }
    return 0;
}

// Sample x of a row of packed samples of `depth` bits (1, 2, 4, 8 or 16 little-endian).
static std::uint32_t PackedSample(const std::uint8_t* row, int x, int depth) {
    if (depth == 16) return row[2 * x] | (row[2 * x + 1] << 8);
    if (depth == 8) return row[x];
    const int bit = x * depth;
    return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
}

// A sample of `depth` bits to 8, as the libpng loader expands and reduces it.
static std::uint8_t ToEightBits(std::uint32_t sample, int depth) {
    if (depth == 16) return Reduce16(static_cast<std::uint16_t>(sample));
    if (depth == 8) return static_cast<std::uint8_t>(sample);
    return static_cast<std::uint8_t>(sample * 255 / ((1u << depth) - 1));
}

// Turns one decoded row into RGBA8. `hasAlpha`: the file's own alpha (or transparency) counts;
// otherwise a masked image makes its pure black pixels transparent.
static void ConvertRow(const std::uint8_t* row, std::uint8_t* out, int width,
                       const NativeFormat& format, const PngLayout& layout, bool masked) {
    const int d = format.depth;
    const std::uint32_t opaque = d == 16 ? 0xFFFF : (1u << d) - 1;
    // The transparency key at the decoder's depth (a decoder that widened low grey depths
    // widens the key the same way).
    std::array<std::uint32_t, 3> key{};
    const bool keyed = layout.hasTrns && layout.colourType != 3;
    if (keyed) {
        for (int c = 0; c < 3; c++) {
            std::uint32_t k = layout.trnsKey[layout.colourType == 0 ? 0 : c];
            if (layout.bitDepth < d) k = k * opaque / ((1u << layout.bitDepth) - 1);
            key[c] = k;
        }
    }
    const bool fileAlpha = (layout.colourType & 4) != 0 || layout.hasTrns;
    for (int x = 0; x < width; x++, out += 4) {
        std::uint32_t r, g, b, a = opaque;
        switch (format.row) {
            case RowFormat::grey:
                r = g = b = PackedSample(row, x, d);
                break;
            case RowFormat::indexed: {
                const auto& entry = layout.palette[PackedSample(row, x, d)];
                out[0] = entry[0], out[1] = entry[1], out[2] = entry[2];
                out[3] = fileAlpha ? entry[3] : 255;
                if (masked && !fileAlpha) out[3] = (entry[0] | entry[1] | entry[2]) ? 255 : 0;
                continue;
            }
            case RowFormat::bgr24:
                b = row[3 * x], g = row[3 * x + 1], r = row[3 * x + 2];
                break;
            case RowFormat::rgb48:
                r = PackedSample(row, 3 * x, 16), g = PackedSample(row, 3 * x + 1, 16),
                b = PackedSample(row, 3 * x + 2, 16);
                break;
            case RowFormat::bgra32:
                b = row[4 * x], g = row[4 * x + 1], r = row[4 * x + 2], a = row[4 * x + 3];
                break;
            case RowFormat::rgba64:
            default:
                r = PackedSample(row, 4 * x, 16), g = PackedSample(row, 4 * x + 1, 16),
                b = PackedSample(row, 4 * x + 2, 16), a = PackedSample(row, 4 * x + 3, 16);
                break;
        }
        if (keyed) a = (r == key[0] && g == key[1] && b == key[2]) ? 0 : opaque;
        out[0] = ToEightBits(r, d);
        out[1] = ToEightBits(g, d);
        out[2] = ToEightBits(b, d);
        out[3] = ToEightBits(a, d);
        if (masked && !fileAlpha) out[3] = (r | g | b) ? 255 : 0;
    }
}

//----------------------------------------------------------------------------------
// Reading
//----------------------------------------------------------------------------------

// Decodes a walked file's pixel chunks with WIC into RGBA8.
static std::optional<Image> DecodeLayout(const PngLayout& layout, int flags) {
    IWICImagingFactory* factory = Factory();
    if (factory == nullptr) return std::nullopt;
    ComRef<IWICStream> stream;
    ComRef<IWICBitmapDecoder> decoder;
    ComRef<IWICBitmapFrameDecode> frame;
    if (FAILED(factory->CreateStream(&stream)) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(layout.pixelChunks.data()),
                                            static_cast<DWORD>(layout.pixelChunks.size()))) ||
        FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, &decoder)) ||
        FAILED(decoder->Initialize(stream.p, WICDecodeMetadataCacheOnDemand)) ||
        FAILED(decoder->GetFrame(0, &frame))) {
        return std::nullopt;
    }
    UINT width = 0, height = 0;
    WICPixelFormatGUID guid;
    if (FAILED(frame->GetSize(&width, &height)) || width != layout.width ||
        height != layout.height || FAILED(frame->GetPixelFormat(&guid))) {
        return std::nullopt;
    }
    IWICBitmapSource* source = frame.p;
    ComRef<IWICBitmapSource> converted;
    NativeFormat format;
    if (!KnownFormat(guid, format)) {
        if (FAILED(WICConvertBitmapSource(GUID_WICPixelFormat64bppRGBA, frame.p, &converted))) {
            return std::nullopt;
        }
        source = converted.p;
        format = {RowFormat::rgba64, 16};
    }

    Image image = MakeImage(static_cast<int>(width), static_cast<int>(height));
    const UINT stride = (width * BitsPerPixel(format) + 7) / 8;
    std::vector<std::uint8_t> row(stride);
    const bool masked = (flags & imageMasked) != 0;
    for (UINT y = 0; y < height; y++) {
        const WICRect rect = {0, static_cast<INT>(y), static_cast<INT>(width), 1};
        if (FAILED(source->CopyPixels(&rect, stride, stride, row.data()))) return std::nullopt;
        ConvertRow(row.data(), image.pixels.data() + std::size_t{y} * width * 4,
                   static_cast<int>(width), format, layout, masked);
    }
    image.filtered = (flags & imageFiltered) != 0;
    return image;
}

// The one decoding path of files and buffers: the walk, then WIC; `fault` says why when there
// is no image.
static std::optional<Image> DecodePng(const std::uint8_t* data, std::size_t size, int flags,
                                      ImageFault& fault) {
    if (size > maxFileBytes) {
        fault = ImageFault::tooLarge;
        return std::nullopt;
    }
    PngLayout layout;
    if (!WalkChunks(data, size, layout, fault)) return std::nullopt;
    std::optional<Image> image = DecodeLayout(layout, flags);
    fault = image ? ImageFault::none : ImageFault::damaged;
    return image;
}

// Only regular files, mapped read-only: a directory, a device or a pipe cannot be read as a
// picture. The walk touches each byte once, and nothing is allocated for a length the file does
// not hold.
std::optional<Image> LoadImage(std::string_view path, int flags, ImageFault* why) {
    ImageFault fault = ImageFault::missing;
    std::optional<Image> result;
    const std::wstring widePath = WidePath(path);
    HANDLE file = widePath.empty() ? INVALID_HANDLE_VALUE
                                   : CreateFileW(widePath.c_str(), GENERIC_READ,
                                                 FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = widePath.empty() ? ERROR_FILE_NOT_FOUND : GetLastError();
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) {
            fault = ImageFault::unreadable;  // a folder, or no permission to read
        }
    } else {
        LARGE_INTEGER size;
        fault = ImageFault::unreadable;
        if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) {
            const auto bytes = static_cast<std::uint64_t>(size.QuadPart);
            fault = ImageFault::damaged;
            if (bytes > maxFileBytes) {
                fault = ImageFault::tooLarge;
            } else if (bytes > 0) {
                HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
                const void* view =
                    mapping != nullptr ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
                if (view != nullptr) {
                    result = DecodePng(static_cast<const std::uint8_t*>(view),
                                       static_cast<std::size_t>(bytes), flags, fault);
                    UnmapViewOfFile(view);
                } else {
                    fault = ImageFault::unreadable;
                }
                if (mapping != nullptr) CloseHandle(mapping);
            }
        }
        CloseHandle(file);
    }
    if (why != nullptr) *why = fault;
    return result;
}

std::optional<Image> LoadImageFromMemory(const std::uint8_t* data, std::size_t size, int flags,
                                         ImageFault* why) {
    ImageFault fault = ImageFault::damaged;
    std::optional<Image> image = DecodePng(data, size, flags, fault);
    if (why != nullptr) *why = fault;
    return image;
}

//----------------------------------------------------------------------------------
// Writing
//----------------------------------------------------------------------------------

// Sets one option of the PNG encoder's frame; an option the encoder does not know is left out.
static void SetEncoderOption(IPropertyBag2* options, const wchar_t* name, VARIANT value) {
    PROPBAG2 option = {};
    option.pstrName = const_cast<LPOLESTR>(name);
    options->Write(1, &option, &value);
}

// The picture as an 8-bit RGBA PNG in memory, not interlaced, with the encoder's default
// filters. WIC has no compression level setting; the pixels are what counts.
static bool EncodeWithWic(const Image& picture, std::vector<std::uint8_t>& bytes) {
    IWICImagingFactory* factory = Factory();
    if (factory == nullptr) return false;
    ComRef<IStream> memory;
    ComRef<IWICBitmapEncoder> encoder;
    ComRef<IWICBitmapFrameEncode> frame;
    ComRef<IPropertyBag2> options;
    if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &memory)) ||
        FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) ||
        FAILED(encoder->Initialize(memory.p, WICBitmapEncoderNoCache)) ||
        FAILED(encoder->CreateNewFrame(&frame, &options))) {
        return false;
    }
    VARIANT interlace;
    VariantInit(&interlace);
    interlace.vt = VT_BOOL;
    interlace.boolVal = VARIANT_FALSE;
    SetEncoderOption(options.p, L"InterlaceOption", interlace);
    WICPixelFormatGUID format = GUID_WICPixelFormat32bppBGRA;
    if (FAILED(frame->Initialize(options.p)) ||
        FAILED(
            frame->SetSize(static_cast<UINT>(picture.width), static_cast<UINT>(picture.height))) ||
        FAILED(frame->SetPixelFormat(&format)) ||
        !IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA)) {
        return false;
    }
    std::vector<std::uint8_t> bgra(picture.pixels.size());
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
        bgra[i] = picture.pixels[i + 2];
        bgra[i + 1] = picture.pixels[i + 1];
        bgra[i + 2] = picture.pixels[i];
        bgra[i + 3] = picture.pixels[i + 3];
    }
    const UINT stride = static_cast<UINT>(picture.width) * 4;
    if (FAILED(frame->WritePixels(static_cast<UINT>(picture.height), stride,
                                  static_cast<UINT>(bgra.size()), bgra.data())) ||
        FAILED(frame->Commit()) || FAILED(encoder->Commit())) {
        return false;
    }
    HGLOBAL global = nullptr;
    if (FAILED(GetHGlobalFromStream(memory.p, &global))) return false;
    STATSTG stat;
    if (FAILED(memory->Stat(&stat, STATFLAG_NONAME))) return false;
    const void* data = GlobalLock(global);
    if (data == nullptr) return false;
    const auto* first = static_cast<const std::uint8_t*>(data);
    bytes.assign(first, first + stat.cbSize.QuadPart);
    GlobalUnlock(global);
    return true;
}

// Marks an open file to be removed when its handle closes, or takes the mark back.
static bool SetRemovedOnClose(HANDLE file, bool removed) {
    FILE_DISPOSITION_INFO disposition = {static_cast<BOOLEAN>(removed)};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// A new file beside the target under a name of its own, marked to be removed when its handle
// closes, so a program killed while writing leaves nothing behind; INVALID_HANDLE_VALUE when
// none can be made.
static HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& temp) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        temp = target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter);
        HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) SetRemovedOnClose(file, true);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

std::optional<std::vector<std::uint8_t>> EncodePngFile(const Image& picture, int level) {
    (void)level;  // WIC's PNG encoder has one compression setting
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (!EncodeWithWic(picture, bytes)) return std::nullopt;
    return bytes;
}

// Written beside the target under a temporary name, flushed to disk, kept from removal only
// once complete, then put in the target's place, so the target is either the old file or the
// complete new one.
bool WriteEncodedPng(const std::vector<std::uint8_t>& file, std::string_view path) {
    const std::wstring target = WidePath(path);
    if (target.empty()) return false;
    std::wstring temp;
    HANDLE handle = CreateTemporaryBeside(target, temp);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD wrote = 0;
    bool ok = WriteFile(handle, file.data(), static_cast<DWORD>(file.size()), &wrote, nullptr) &&
              wrote == file.size();
    ok = FlushFileBuffers(handle) && ok;
    ok = ok && SetRemovedOnClose(handle, false);
    ok = CloseHandle(handle) && ok;
    if (ok) {
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            ok = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ok = false;
        } else {
            // Keeps the old file's attributes and permissions on the new one.
            ok = ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        }
    }
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}

bool FileHolds(std::string_view path, const std::vector<std::uint8_t>& bytes) {
    const std::wstring widePath = WidePath(path);
    if (widePath.empty()) return false;
    HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool same = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
                static_cast<std::uint64_t>(size.QuadPart) == bytes.size();
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (std::size_t at = 0; same && at < bytes.size();) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min(chunk.size(), bytes.size() - at));
        same = ReadFile(file, chunk.data(), want, &got, nullptr) && got > 0 &&
               std::memcmp(chunk.data(), bytes.data() + at, got) == 0;
        at += got;
    }
    CloseHandle(file);
    return same;
}
