// File stamps from the file's attributes: write and creation times, size, and whether it is a
// folder. One attribute query, without opening the file: the change time and the file number
// would need a handle, which costs a round trip per file, and a figure button asks for twelve
// stamps in every frame it is held. A file saved in place gets a new write time; one renamed
// over it, a new creation time.
#include <sys/stat.h>
#include <windows.h>

#include "platform/file_stamp.h"
#include "platform/win32/wide_path.h"

// A FILETIME (100 ns steps since 1601) as nanoseconds since 1970, which fit a long long.
static long long UnixNanos(FILETIME time) {
    const long long steps = static_cast<long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    return (steps - 116444736000000000LL) * 100;
}

FileStamp StampOf(std::string_view path) {
    const std::wstring widePath = WidePath(path);
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (widePath.empty() || !GetFileAttributesExW(widePath.c_str(), GetFileExInfoStandard, &info)) {
        return {};
    }
    FileStamp stamp;
    stamp.exists = true;
    stamp.type = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? _S_IFDIR : _S_IFREG;
    stamp.modifiedNanos = UnixNanos(info.ftLastWriteTime);
    stamp.changedNanos = UnixNanos(info.ftCreationTime);
    stamp.size = static_cast<long long>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    return stamp;
}
