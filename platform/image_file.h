// Reading and writing PNG files. A file is treated as hostile: anything that is not a sound
// PNG of sensible size gives "no image", never a crash or a huge allocation. Writes go through a
// temporary file that is renamed over the target, so a failed or killed write leaves the old
// file intact and no temporary file behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/image.h"

// Flags of LoadImage.
constexpr int imageMasked = 1;     // a file without alpha: pure black transparent, the rest opaque
constexpr int imageFiltered = 2;   // stretched bilinearly
constexpr int imageMipmapped = 4;  // accepted and ignored: the canvas never shrinks by mip levels
constexpr int imageDefaultFlags = imageMasked | imageFiltered;

// Every PNG colour type and bit depth, as RGBA8; nothing when the file is missing, is not a
// PNG, is damaged or is larger than the loader accepts.
std::optional<Image> LoadImage(std::string_view path, int flags);

// An 8-bit RGBA PNG at the given compression level (clamped to 0..9), not interlaced. Returns
// false, leaving any earlier file of that name untouched, when the file cannot be written (a
// file-size limit included). A symbolic link is written through to its target and stays a link;
// in a folder that takes no new file, an existing writable file is overwritten in place.
bool WritePng(const Image& picture, std::string_view path, int level);

// The program's relative paths use backslashes (".\fig1\arm1.png"); the file layer turns every
// backslash into a slash before opening.
std::string NativePath(std::string_view path);
