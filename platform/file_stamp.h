// Telling whether a file has changed without reading it, so that work done on its content (a
// decoded figure set, or the knowledge that it is damaged) can be kept while it stays the same.
#pragma once

#include <string_view>

// A changed file gets a new modification or change time or size, and a file saved by renaming
// a new one over it a new inode (on Windows a new change time: the rename changes it); replacing
// it by a folder or a pipe changes its type.
struct FileStamp {
    bool exists = false;
    unsigned type = 0;  // the file type bits of its mode
    long long modifiedNanos = 0;
    long long changedNanos = 0;
    long long size = 0;
    unsigned long long inode = 0;
    bool operator==(const FileStamp&) const = default;
};

// The stamp of whatever the path leads to (links followed), or one saying there is nothing.
// Takes the program's backslash paths like every file function.
FileStamp StampOf(std::string_view path);

// Hearing of changes as the system reports them, so that stamps need not be read again while
// nothing happened (a held figure button asks for its twelve files in every frame). Once a path
// is watched, every change to it, or to the folder that holds it or to the working folder
// (a file replaced, made, removed or renamed), moves FileChangeCount on.
// Watches the file (links followed) and the folders; false when the system cannot, in which case
// only stamps tell.
bool WatchForChanges(std::string_view path);
// A count that moves on with every change reported for anything watched (and may move on for
// no reason); asking costs one look at what the system reported.
unsigned long long FileChangeCount();
