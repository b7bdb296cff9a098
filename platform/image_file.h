// Reading and writing PNG files. A file is treated as hostile: anything that is not a sound
// PNG of sensible size gives "no image", never a crash or a huge allocation. Writes go through a
// temporary file that is renamed over the target, so a failed or killed write leaves the old
// file intact and no temporary file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/image.h"

// Flags of LoadImage.
constexpr int imageMasked = 1;     // a file without alpha: pure black transparent, the rest opaque
constexpr int imageFiltered = 2;   // stretched bilinearly
constexpr int imageMipmapped = 4;  // accepted and ignored: the canvas never shrinks by mip levels
constexpr int imageDefaultFlags = imageMasked | imageFiltered;

// Why a load gave no image.
enum class ImageFault {
    none,
    missing,     // no file of that name
    unreadable,  // there is something, but not a file the program may read (a folder, a pipe)
    notPng,      // its first bytes are not PNG's signature: another kind of file
    damaged,     // cut short, or broken inside
    tooLarge     // a sound header, but more pixels or bytes than the loader accepts
};

// What the fault means, in the words that follow a file's name ("is damaged", "cannot be
// read"); empty for none.
const char* ImageFaultWords(ImageFault fault);

// Every PNG colour type and bit depth, as RGBA8; nothing when the file is missing, is not a
// PNG, is damaged or is larger than the loader accepts, and then `why` (when given) says which.
// A file costs memory and time in proportion to the bytes it really holds, whatever its chunks
// declare.
std::optional<Image> LoadImage(std::string_view path, int flags, ImageFault* why = nullptr);

// The same decoding of a PNG file's bytes held in memory.
std::optional<Image> LoadImageFromMemory(const std::uint8_t* data, std::size_t size, int flags,
                                         ImageFault* why = nullptr);

// A picture as an 8-bit RGBA PNG file in memory, at the given compression level (clamped to
// 0..9), not interlaced: the bytes WritePng puts in the file. Nothing when the picture has no
// pixels, its pixels do not match its size, or the encoder fails.
std::optional<std::vector<std::uint8_t>> EncodePngFile(const Image& picture, int level);

// Puts a file's bytes already encoded in place at `path`. Returns false, leaving any earlier
// file of that name untouched, when the file cannot be written (a file-size limit included). A
// symbolic link is written through to its target and stays a link; in a folder that takes no
// new file, an existing writable file is overwritten in place.
bool WriteEncodedPng(const std::vector<std::uint8_t>& file, std::string_view path);

// The picture encoded and written, as the two steps above; false when either fails.
inline bool WritePng(const Image& picture, std::string_view path, int level) {
    const std::optional<std::vector<std::uint8_t>> file = EncodePngFile(picture, level);
    return file && WriteEncodedPng(*file, path);
}

// Removes from the folder the temporary files that writes of this program left when a kill cut
// them short: those named as the writer names them whose process is gone (a live process's
// write goes on). The program calls it at start-up in the folder it works in, so after a kill
// and the next start nothing is left. Where the system removes such a file itself when its
// writer ends (Windows), there is nothing to do.
void RemoveLeftoverTemporaryFiles(std::string_view folder);

// Whether the file holds exactly these bytes: a file just written and read back unchanged holds
// the very picture that was encoded, with no need to decode it. False when it cannot be read.
bool FileHolds(std::string_view path, const std::vector<std::uint8_t>& bytes);

// The program's relative paths use backslashes (".\fig1\arm1.png"); the file layer turns every
// backslash into a slash before opening.
std::string NativePath(std::string_view path);
