// Hearing of file changes through inotify on Linux: one descriptor for every watch, read without
// waiting whenever the count is asked for. Elsewhere (the page's file system) nothing is watched
// and only stamps tell.
#include <string>

#include "platform/file_stamp.h"
#include "platform/image_file.h"

#if defined(__linux__)

#include <errno.h>
#include <sys/inotify.h>
#include <unistd.h>

static int watchDescriptor = -1;  // the inotify instance, made at the first watch
static bool watchingFailed = false;
static unsigned long long changeCount = 0;

// What a change to a watched file is: written, its mode or links changed, moved or removed.
static constexpr std::uint32_t fileChanges =
    IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;
// And to a watched folder: an entry made, removed or renamed, or the folder itself moved.
static constexpr std::uint32_t folderChanges =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;

// The folder part of a path in the program's backslash form, "." when it has none.
static std::string FolderOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string_view::npos ? "." : std::string(path.substr(0, slash));
}

// A watch on what the path leads to; a path that leads nowhere yet is covered by its folder's.
static bool Watch(const std::string& nativePath, std::uint32_t changes) {
    if (inotify_add_watch(watchDescriptor, nativePath.c_str(), changes | IN_MASK_ADD) >= 0) {
        return true;
    }
    return errno == ENOENT || errno == ENOTDIR;
}

bool WatchForChanges(std::string_view path) {
    if (watchingFailed) return false;
    if (watchDescriptor < 0) {
        watchDescriptor = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (watchDescriptor < 0) {
            watchingFailed = true;
            return false;
        }
    }
    return Watch(NativePath(path), fileChanges) &&
           Watch(NativePath(FolderOf(path)), folderChanges) && Watch(".", folderChanges);
}

unsigned long long FileChangeCount() {
    if (watchDescriptor < 0) return changeCount;
    // Every event counts, the dropping of a watch and a queue that overflowed included; only
    // that something happened matters, so the events are not looked at one by one.
    alignas(inotify_event) char events[4096];
    while (read(watchDescriptor, events, sizeof events) > 0) changeCount++;
    return changeCount;
}

#else

bool WatchForChanges(std::string_view) {
    return false;
}

unsigned long long FileChangeCount() {
    return 0;
}

#endif
