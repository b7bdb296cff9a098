// Holds files open the way on-access scanners and sync clients do, for reading, sharing reading
// and writing but not deletion, so that nobody may remove, rename or replace them meanwhile:
//   hold_file FILE MILLIS            holds FILE for MILLIS milliseconds
//   hold_file --new-in FOLDER MILLIS holds every file that appears in FOLDER for MILLIS
//                                    milliseconds after it is first seen, until it is ended
// It prints "holding" once it holds FILE or watches FOLDER.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

// The file opened as a scanner opens it; INVALID_HANDLE_VALUE when it cannot be.
static HANDLE OpenAsScanner(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The names of the files in a folder now.
static std::set<std::wstring> FileNames(const std::wstring& folder) {
    std::set<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.insert(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return names;
}

struct Held {
    HANDLE file;
    ULONGLONG until;
};

// Watches the folder without pause; each file not seen before is held for `millis` as soon as
// it can be opened (a file being written without sharing opens once its writer closes it, when
// a scanner looks at it).
static void HoldNewFiles(const std::wstring& folder, ULONGLONG millis) {
    const std::set<std::wstring> before = FileNames(folder);
    std::set<std::wstring> opened;
    std::vector<Held> held;
    std::puts("holding");
    std::fflush(stdout);
    while (true) {
        for (const std::wstring& name : FileNames(folder)) {
            if (before.count(name) != 0 || opened.count(name) != 0) continue;
            const HANDLE file = OpenAsScanner(folder + L"\\" + name);
            if (file == INVALID_HANDLE_VALUE) continue;
            opened.insert(name);
            held.push_back({file, GetTickCount64() + millis});
        }
        for (auto it = held.begin(); it != held.end();) {
            if (GetTickCount64() < it->until) {
                ++it;
                continue;
            }
            CloseHandle(it->file);
            it = held.erase(it);
        }
    }
}

int wmain(int argc, wchar_t** argv) {
    if (argc == 4 && std::wstring(argv[1]) == L"--new-in") {
        HoldNewFiles(argv[2], std::wcstoul(argv[3], nullptr, 10));
        return 0;
    }
    if (argc != 3) return 2;
    const HANDLE file = OpenAsScanner(argv[1]);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::puts("holding");
    std::fflush(stdout);
    Sleep(std::wcstoul(argv[2], nullptr, 10));
    CloseHandle(file);
    return 0;
}
