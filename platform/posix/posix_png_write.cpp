// Putting encoded PNG files in place, and telling whether a file still holds what was written, on
// POSIX systems (Linux, and the page's file system). The picture is encoded into memory first
// (png/png_encode.cpp), then put in place so that the target is at every moment either the old
// file or the whole new one: an unnamed temporary file (O_TMPFILE) beside the target, linked in
// under a temporary name and renamed over the target, or, where the file system has no unnamed
// files, a named temporary file from the start. A kill leaves a named temporary file behind only
// in the second case (or in the microseconds between link and rename); its name carries the
// writer's process id, so the next start, and every later write beside it, removes it once
// that process is gone.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/image_file.h"

// Symbolic links followed from the named path before the write gives up (as the system's own
// limit for path lookups).
static constexpr int maxLinkHops = 40;
// Temporary files are ".<name>.tmp-<pid>-XXXXXX" beside the target.
static constexpr const char* tempMarker = ".tmp-";
// An overwrite in place keeps the old file in memory to put it back on failure.
static constexpr off_t maxOverwrittenBytes = off_t{64} << 20;

//----------------------------------------------------------------------------------
// Files
//----------------------------------------------------------------------------------

// Writes every byte, going on after interruptions. Under a file-size limit the write fails with
// EFBIG (SIGXFSZ is ignored), like any other failed write.
static bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The data on disk, then closed; false when any step fails.
static bool WriteSyncClose(int fd, const std::vector<std::uint8_t>& file) {
    bool ok = WriteAll(fd, file.data(), file.size());
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    return ok;
}

// The path a write really goes to: symbolic links are followed to their target, so the link
// stays and the file it points at is replaced. Empty when the links loop or cannot be read.
static std::string ResolveLinks(std::string path) {
    for (int hop = 0; hop < maxLinkHops; hop++) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::vector<char> link(static_cast<std::size_t>(std::max<off_t>(st.st_size, 255)) + 1);
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return {};
        std::string next(link.data(), static_cast<std::size_t>(length));
        const std::size_t slash = path.rfind('/');
        if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        path = next;
    }
    return {};
}

// The permission bits of the file being replaced, or those a newly created file would get.
static mode_t OutputMode(const struct stat* existing) {
    if (existing != nullptr) return existing->st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Only regular files of this user, named as this writer names them, whose process is gone (a
// live process, even an unrelated one that got the same id, keeps its file).
void RemoveLeftoverTemporaryFiles(std::string_view folder) {
    DIR* dir = opendir(NativePath(folder).c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = readdir(dir)) {
        const char* name = entry->d_name;
        const char* marker = name[0] == '.' ? std::strstr(name, tempMarker) : nullptr;
        if (marker == nullptr) continue;
        char* end = nullptr;
        const long pid = std::strtol(marker + std::strlen(tempMarker), &end, 10);
        if (pid <= 0 || *end != '-' || std::strlen(end + 1) != 6) continue;
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat st;
        if (fstatat(dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == geteuid()) {
            unlinkat(dirfd(dir), name, 0);
        }
    }
    closedir(dir);
}

// A temporary name beside the target, unique by the process id and six random characters.
static std::string TempTemplate(const std::string& folder, const std::string& name) {
    return folder + "/." + name + tempMarker + std::to_string(getpid()) + "-XXXXXX";
}

// Links the unnamed file under this path. Linking by descriptor needs a capability most users
// lack; the /proc path of the descriptor does not.
static bool LinkUnnamedFile(int fd, const std::string& path) {
    if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) return true;
    const std::string procPath = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, procPath.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// A temporary name of that shape with its six characters filled in, for linking the unnamed
// file under: no file is made to reserve the name, so a kill leaves no empty file behind. The
// characters come from a generator of this file's own (the program's random numbers are its
// poses' and must not be drawn from here).
static std::string TempName(const std::string& folder, const std::string& name) {
    static std::uint64_t state = static_cast<std::uint64_t>(getpid()) * 0x9E3779B97F4A7C15u ^
                                 static_cast<std::uint64_t>(std::time(nullptr));
    static constexpr char letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string temp = TempTemplate(folder, name);
    for (std::size_t i = temp.size() - 6; i < temp.size(); i++) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        temp[i] = letters[state % (sizeof letters - 1)];
    }
    return temp;
}

// Links the unnamed file in under a fresh temporary name and renames that over the target.
static int LinkOverTarget(int fd, const std::string& target, const std::string& folder,
                          const std::string& name) {
    for (int attempt = 0; attempt < 100; attempt++) {
        const std::string temp = TempName(folder, name);
        if (LinkUnnamedFile(fd, temp)) {
            if (std::rename(temp.c_str(), target.c_str()) == 0) return 1;
            unlink(temp.c_str());
            return 0;
        }
        if (errno != EEXIST) return -1;  // taken: another name; otherwise no links here
    }
    return 0;
}

// Writes the file unnamed and links it in once it is whole: directly under the target's name
// when there is no file of that name, otherwise under a temporary name renamed over it.
// Returns 1 on success, 0 on a failed write, -1 when no unnamed file can be made or linked
// there, so the caller tries the next way.
static int PlaceThroughUnnamedFile(const std::vector<std::uint8_t>& file, const std::string& target,
                                   const std::string& folder, const std::string& name, mode_t mode,
                                   bool replacing) {
    const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    int placed = 0;
    if (fchmod(fd, mode) == 0 && WriteAll(fd, file.data(), file.size()) && fsync(fd) == 0) {
        if (!replacing && LinkUnnamedFile(fd, target)) {
            placed = 1;
        } else if (replacing || errno == EEXIST) {
            placed = LinkOverTarget(fd, target, folder, name);
        } else {
            placed = -1;
        }
    }
    close(fd);
    return placed;
}

// A named temporary file beside the target, written, then renamed over it. -1 when no
// temporary file can be made there (for example a folder the user may not create files in).
static int PlaceThroughNamedFile(const std::vector<std::uint8_t>& file, const std::string& target,
                                 const std::string& folder, const std::string& name, mode_t mode) {
    std::string temp = TempTemplate(folder, name);
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    bool ok = fchmod(fd, mode) == 0;
    ok = WriteSyncClose(fd, file) && ok;
    if (ok) ok = std::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) unlink(temp.c_str());
    return ok ? 1 : 0;
}

// The last resort, for a folder that takes no new file: the existing file is overwritten where
// it is. Its old bytes are kept, and put back if the new ones cannot all be written; a file too
// large to keep is not overwritten.
static bool OverwriteInPlace(const std::vector<std::uint8_t>& file, const std::string& target) {
    const int fd = open(target.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st;
    std::vector<unsigned char> old;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= maxOverwrittenBytes;
    if (ok) {
        old.resize(static_cast<std::size_t>(st.st_size));
        ok = pread(fd, old.data(), old.size(), 0) == static_cast<ssize_t>(old.size());
    }
    if (!ok) {
        close(fd);
        return false;
    }
    const bool written = WriteAll(fd, file.data(), file.size()) &&
                         ftruncate(fd, static_cast<off_t>(file.size())) == 0 && fsync(fd) == 0;
    if (!written && lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old.data(), old.size()) &&
        ftruncate(fd, static_cast<off_t>(old.size())) == 0) {
        fsync(fd);
    }
    return close(fd) == 0 && written;
}

// Puts the encoded file in place at the target, through the first of the ways above that works.
static bool PlaceFile(const std::vector<std::uint8_t>& file, const std::string& named) {
    const std::string target = ResolveLinks(named);
    if (target.empty()) return false;
    struct stat existing;
    const bool replacing = stat(target.c_str(), &existing) == 0;
    // Only a regular file is replaced: never a folder, a device or a pipe a link points at.
    if (replacing && !S_ISREG(existing.st_mode)) return false;

    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : target.substr(0, slash);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    if (name.empty()) return false;
    const mode_t mode = OutputMode(replacing ? &existing : nullptr);
    RemoveLeftoverTemporaryFiles(folder);

    int placed = PlaceThroughUnnamedFile(file, target, folder, name, mode, replacing);
    if (placed < 0) placed = PlaceThroughNamedFile(file, target, folder, name, mode);
    if (placed < 0 && replacing) return OverwriteInPlace(file, target);
    return placed == 1;
}

bool WriteEncodedPng(const std::vector<std::uint8_t>& file, std::string_view path) {
    const std::string target = NativePath(path);
    if (target.empty()) return false;
    // A file-size limit makes the write fail with an error rather than end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    return PlaceFile(file, target);
}

bool FileHolds(std::string_view path, const std::vector<std::uint8_t>& bytes) {
    const int fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool same = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                static_cast<std::uintmax_t>(st.st_size) == bytes.size();
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (std::size_t at = 0; same && at < bytes.size();) {
        const ssize_t got = read(fd, chunk.data(), std::min(chunk.size(), bytes.size() - at));
        if (got < 0 && errno == EINTR) continue;
        same = got > 0 && std::memcmp(chunk.data(), bytes.data() + at, got) == 0;
        at += got > 0 ? static_cast<std::size_t>(got) : 0;
    }
    // Nothing may follow: a file that grew since is another file.
    if (same) same = read(fd, chunk.data(), 1) == 0;
    close(fd);
    return same;
}
