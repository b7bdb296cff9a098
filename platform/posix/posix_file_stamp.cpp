// File stamps from stat.
#include "platform/file_stamp.h"

#include <sys/stat.h>

#include <string>

#include "platform/image_file.h"

// stat follows symbolic links, so a link gets the stamp of the file it leads to; when stat fails,
// the default stamp comes back.
FileStamp StampOf(std::string_view path) {
    struct stat info;
    if (stat(NativePath(path).c_str(), &info) != 0) return {};
    // 2 s and 5 ns become 2000000005.
    auto nanos = [](const timespec& time) {
        return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
    };
    return {true,
            static_cast<unsigned>(info.st_mode & S_IFMT),
            nanos(info.st_mtim),
            nanos(info.st_ctim),
            static_cast<long long>(info.st_size),
            static_cast<unsigned long long>(info.st_ino)};
}
