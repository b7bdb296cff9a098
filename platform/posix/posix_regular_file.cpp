// Regular files only, opened without waiting.
#include "platform/regular_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Opening a pipe without O_NONBLOCK would wait for a writer.
std::FILE* OpenRegularFile(const std::string& path, std::uint64_t& size, ImageFault& fault) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // ENOTDIR means that a part of the path before the last is no folder, so nothing can be
        // there either.
        fault = errno == ENOENT || errno == ENOTDIR ? ImageFault::missing : ImageFault::unreadable;
        return nullptr;
    }
    struct stat st;
    // Asking the descriptor, not the path, checks the very file that will be read; a folder opens
    // read-only without error and is turned away here.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        fault = ImageFault::unreadable;
        return nullptr;
    }
    FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        // Only a successful fdopen takes over the descriptor.
        close(fd);
        fault = ImageFault::unreadable;
        return nullptr;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return file;
}
