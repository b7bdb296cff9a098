// File changes are not watched on Windows yet: every look goes to the files' stamps.
#include "platform/file_stamp.h"

bool WatchForChanges(std::string_view) {
    return false;
}

unsigned long long FileChangeCount() {
    return 0;
}
