// Writing PNG files through libpng. libpng reports errors by longjmp, so the function that holds
// the setjmp works on plain data only. Warnings are swallowed: a failed write is a return value.
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/image_file.h"

// Jumps back to the encoder's setjmp; libpng must not return from here.
static void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// Quiet: the caller only learns whether the file was written.
static void PngWarning(png_structp, png_const_charp) {}

//----------------------------------------------------------------------------------
// Writing
//----------------------------------------------------------------------------------

// Encodes an RGBA8 picture into an open file: 8-bit RGBA, not interlaced, libpng's default
// filters. Holds a setjmp, so it takes plain pointers and sizes.
static bool EncodePng(FILE* file, const std::uint8_t* pixels, int width, int height, int level) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, level);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; y++) png_write_row(png, pixels + y * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The new file gets the permission bits of the file it replaces, or those a newly created file
// would get; mkstemp alone would leave it readable by its owner only.
static void SetOutputMode(int fd, const std::string& target) {
    struct stat st;
    mode_t mode;
    if (stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    fchmod(fd, mode);
}

// Written beside the target under a unique temporary name, flushed to disk, then renamed over
// the target, so the target is either the old file or the complete new one.
bool WritePng(const Image& picture, std::string_view path, int level) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return false;
    }
    const std::string target = NativePath(path);
    if (target.empty()) return false;
    std::string temp = target + ".tmpXXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    SetOutputMode(fd, target);
    FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    bool ok = EncodePng(file, picture.pixels.data(), picture.width, picture.height,
                        std::clamp(level, 0, 9));
    ok = std::fflush(file) == 0 && ok;
    ok = fsync(fileno(file)) == 0 && ok;
    ok = std::fclose(file) == 0 && ok;
    if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok;
}
