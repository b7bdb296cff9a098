// Folders and whole files on Windows, through the wide-character file API.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "platform/folders.h"
#include "platform/win32/wide_path.h"

// The words for an error code that the same error has on other systems ("No such file or
// directory"), or Windows' own where there is no such match.
static std::string ErrorText(DWORD error) {
    return std::system_category().default_error_condition(static_cast<int>(error)).message();
}

// Whether anything (file or folder) has that name.
static bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ExecutableFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0 || length >= path.size()) return "";
    path.resize(length);
    return Utf8Path(path.substr(0, path.find_last_of(L"\\/")));
}

std::string HomeFolder() {
    const wchar_t* home = _wgetenv(L"USERPROFILE");
    std::string folder = home ? Utf8Path(home) : "";
    // "C:\Users\ann\" is "C:\Users\ann", so that paths made from it read well.
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) {
        folder.pop_back();
    }
    return folder;
}

std::string CurrentFolder() {
    const DWORD size = GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return ".";
    std::wstring path(size, L'\0');
    const DWORD length = GetCurrentDirectoryW(size, path.data());
    if (length == 0 || length >= size) return ".";
    path.resize(length);
    return Utf8Path(path);
}

bool IsFolder(std::string_view path) {
    const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeFolder(std::string_view path, std::string& why) {
    const std::wstring folder = WidePath(path);
    if (CreateDirectoryW(folder.c_str(), nullptr)) return true;
    const DWORD error = GetLastError();
    if (IsFolder(path)) return true;
    why = error == ERROR_ALREADY_EXISTS ? "a file of that name is in the way" : ErrorText(error);
    return false;
}

bool EnterFolder(std::string_view path, std::string& why) {
    if (SetCurrentDirectoryW(WidePath(path).c_str())) return true;
    why = ErrorText(GetLastError());
    return false;
}

// The names of the regular files in a folder, sorted; empty when it cannot be read.
static std::vector<std::wstring> RegularFiles(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0) {
            names.push_back(entry.cFileName);
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> FolderFiles(std::string_view path) {
    std::vector<std::string> names;
    for (const std::wstring& name : RegularFiles(WidePath(path))) names.push_back(Utf8Path(name));
    std::sort(names.begin(), names.end());  // in UTF-8's order, as on every system
    return names;
}

// Gives `target` the content of `source` unless something of that name appears first: the copy
// is made under a hidden temporary name beside it and moved into place by a move that never
// replaces.
static bool CopyNewFile(const std::wstring& source, const std::wstring& target) {
    const std::size_t slash = target.find_last_of(L"\\/");
    const std::wstring temporary = target.substr(0, slash + 1) + L"." + target.substr(slash + 1) +
                                   L"." + std::to_wstring(GetCurrentProcessId());
    bool copied = CopyFileW(source.c_str(), temporary.c_str(), FALSE);
    if (copied && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) {
        copied = Exists(target);  // one the user made meanwhile stays theirs
    }
    DeleteFileW(temporary.c_str());
    return copied;
}

std::vector<std::string> CopyMissingFiles(std::string_view from, std::string_view to) {
    const std::wstring source = WidePath(from);
    const std::wstring target = WidePath(to);
    std::vector<std::string> failed;
    const std::vector<std::wstring> names = RegularFiles(source);
    std::string why;
    if (!names.empty() && !MakeFolder(to, why)) {
        for (const std::wstring& name : names) failed.push_back(Utf8Path(name));
        return failed;
    }
    for (const std::wstring& name : names) {
        const std::wstring targetFile = target + L"\\" + name;
        if (Exists(targetFile)) continue;
        if (!CopyNewFile(source + L"\\" + name, targetFile)) failed.push_back(Utf8Path(name));
    }
    return failed;
}
