// Opening the files the image loader reads, on Windows: the program's UTF-8 paths through the
// wide file functions, so that a folder with letters outside ASCII works, and regular files only.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdint>

#include "platform/regular_file.h"
#include "platform/win32/wide_path.h"

// CreateFileW rather than _wfopen: the handle tells a file on disk from a pipe or a device
// before a byte is read, and a folder does not open at all. Another program may still remove or
// replace the file while it is read.
std::FILE* OpenRegularFile(const std::string& path, std::uint64_t& size, ImageFault& fault) {
    const std::wstring widePath = WidePath(path);
    HANDLE handle = widePath.empty() ? INVALID_HANDLE_VALUE
                                     : CreateFileW(widePath.c_str(), GENERIC_READ,
                                                   FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = widePath.empty() ? ERROR_FILE_NOT_FOUND : GetLastError();
        // Anything else is there but may not be read: a folder, or no permission.
        fault = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
                    ? ImageFault::missing
                    : ImageFault::unreadable;
        return nullptr;
    }
    fault = ImageFault::unreadable;
    LARGE_INTEGER bytes;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &bytes)) {
        CloseHandle(handle);
        return nullptr;
    }
    // From here the C runtime owns the handle: closing the descriptor or the stream closes it.
    const int fd = _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (file == nullptr) {
        _close(fd);
        return nullptr;
    }
    size = static_cast<std::uint64_t>(bytes.QuadPart);
    return file;
}
