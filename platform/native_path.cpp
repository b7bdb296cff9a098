// The one rule for the program's relative paths, on every system.
#include <algorithm>

#include "platform/image_file.h"

// Backslashes become slashes, so the program's Windows-style relative paths open anywhere.
std::string NativePath(std::string_view path) {
    std::string native(path);
    std::replace(native.begin(), native.end(), '\\', '/');
    return native;
}
