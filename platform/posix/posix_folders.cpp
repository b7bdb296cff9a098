// Folders and whole files on a POSIX system.
#include "platform/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

std::string ExecutableFolder() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    // readlink cuts a long path silently and adds no terminator, so a completely filled buffer
    // counts as a failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return "";
    path.resize(length);
    // "/opt/app/run" gives "/opt/app"; a program directly under the root gives an empty string.
    return path.substr(0, path.rfind('/'));
}

// HOME wins when set and not empty, then the user's passwd entry; with neither, the result is
// empty.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* entry = getpwuid(getuid());
        home = entry && entry->pw_dir ? entry->pw_dir : "";
    }
    // "/home/ann/" is "/home/ann", so that paths made from it read well.
    std::string folder = home;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::string CurrentFolder() {
    std::string path(4096, '\0');
    if (!getcwd(path.data(), path.size())) return ".";
    // getcwd ends the path with a zero byte; the rest of the 4096-byte buffer is cut off here.
    path.resize(std::strlen(path.c_str()));
    return path;
}

bool IsFolder(std::string_view path) {
    struct stat info;
    return stat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeFolder(std::string_view path, std::string& why) {
    const std::string folder(path);
    if (mkdir(folder.c_str(), 0777) == 0) return true;
    // Kept before IsFolder runs, since its stat may overwrite errno.
    const int error = errno;
    if (IsFolder(folder)) return true;
    // mkdir says EEXIST for a file of that name too: say what is in the way.
    why = error == EEXIST ? "a file of that name is in the way" : std::strerror(error);
    return false;
}

bool EnterFolder(std::string_view path, std::string& why) {
    if (chdir(std::string(path).c_str()) == 0) return true;
    why = std::strerror(errno);
    return false;
}

// Names of regular files, links to them included, sorted because readdir promises no order. A
// folder that cannot be opened gives the same empty list as an empty one.
std::vector<std::string> FolderFiles(std::string_view path) {
    const std::string folder(path);
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        struct stat info;
        if (name != "." && name != ".." && stat((folder + "/" + name).c_str(), &info) == 0 &&
            S_ISREG(info.st_mode)) {
            names.push_back(name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Copies the bytes of one open file into another and makes them durable.
static bool CopyBytes(int in, int out) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write may take less than asked: with 65536 bytes read and 40000 taken, the next round
        // writes 25536 from offset 40000.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(out, buffer + done, got - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += put;
        }
    }
    return fsync(out) == 0;
}

// Gives `target` the content of `source` unless something of that name appears first.
static bool CopyNewFile(const std::string& source, const std::string& target) {
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const std::size_t slash = target.rfind('/');
    // "/a/b.txt" is first written as "/a/.b.txt.XXXXXX": in the same folder, because neither link
    // nor rename crosses file systems.
    std::string temporary =
        target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".XXXXXX";
    const int out = mkstemp(temporary.data());
    if (out < 0) {
        close(in);
        return false;
    }
    // mkstemp creates the file with owner-only access; fchmod sets 0644 whatever the umask.
    bool copied = fchmod(out, 0644) == 0 && CopyBytes(in, out);
    // close stands first so that it runs even after a failed copy.
    copied = close(out) == 0 && copied;
    close(in);
    // A hard link never replaces a file, so one the user made meanwhile stays theirs.
    if (copied && link(temporary.c_str(), target.c_str()) != 0) {
        struct stat info;
        // EEXIST counts as success, as the target now has a file. After another link error, rename
        // is tried if lstat finds no such name; errno is tested before lstat can change it.
        copied = errno == EEXIST || (lstat(target.c_str(), &info) != 0 &&
                                     rename(temporary.c_str(), target.c_str()) == 0);
    }
    // After a successful link this drops the second name of the same file; after a rename there is
    // nothing left to remove.
    unlink(temporary.c_str());
    return copied;
}

// Returns the names that could not be copied: all of them when the target folder cannot be made,
// none when the source has no files, in which case no folder is made either.
std::vector<std::string> CopyMissingFiles(std::string_view from, std::string_view to) {
    const std::string source(from);
    const std::string target(to);
    std::vector<std::string> failed;
    const std::vector<std::string> names = FolderFiles(source);
    std::string why;
    if (!names.empty() && !MakeFolder(target, why)) return names;
    for (const std::string& name : names) {
        struct stat info;
        const std::string targetFile = target + "/" + name;
        // lstat does not follow links, so even a dangling link in the target counts as present and
        // is left alone.
        if (lstat(targetFile.c_str(), &info) == 0) continue;
        if (!CopyNewFile(source + "/" + name, targetFile)) failed.push_back(name);
    }
    return failed;
}
