// Putting encoded PNG files in place on Windows, and telling whether a file still holds what was
// written. The picture is encoded into memory first (png/png_encode.cpp); the file is then
// written beside the target under a temporary name, held open without sharing and marked to be
// removed by Windows itself if the program is killed, and renamed over the target through that
// same handle only once complete. No other program can open it meanwhile, and another program
// holding the target (an on-access scanner, a sync client) is waited for a while.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "platform/win32/wide_path.h"

// How long a write waits for another program to let go of the target, and how often it tries.
static constexpr ULONGLONG longestWaitMillis = 1000;
static constexpr DWORD retryMillis = 20;

// FILE_RENAME_INFO as Windows 10 lays it out: the first member is ReplaceIfExists (its low byte)
// for FileRenameInfo and Flags for FileRenameInfoEx, which older SDK declarations lack.
struct RenameInfo {
    DWORD flags;
    HANDLE rootDirectory;
    DWORD fileNameLength;
    WCHAR fileName[1];
};
static constexpr auto fileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
static constexpr DWORD renameReplaceIfExists = 0x1;
static constexpr DWORD renamePosixSemantics = 0x2;

// Marks an open file to be removed when its handle closes, or takes the mark back.
static bool SetRemovedOnClose(HANDLE file, bool removed) {
    FILE_DISPOSITION_INFO disposition = {static_cast<BOOLEAN>(removed)};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// A new file beside the target under a name of its own, open for writing and renaming and shared
// with nobody, marked to be removed when its handle closes, so a program killed while writing
// leaves nothing behind; INVALID_HANDLE_VALUE when none can be made.
static HANDLE CreateTemporaryBeside(const std::wstring& target) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        const std::wstring temp = target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                  std::to_wstring(++counter);
        HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) SetRemovedOnClose(file, true);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Whether a failed rename may go through once another program lets go of the target: a file
// that others hold open without sharing its deletion cannot be replaced meanwhile.
static bool HeldByAnother(DWORD error) {
    return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED ||
           error == ERROR_LOCK_VIOLATION;
}

// Renames the open file to `target`, a full path, over the file there; false with the reason in
// `error`. Where the system has it (Windows 10 and later, on NTFS) the rename has POSIX
// semantics, which replace a target that others hold open while sharing its deletion (as picture
// viewers do); elsewhere it is the plain rename, which waits for every holder to let go.
static bool RenameOver(HANDLE file, const std::wstring& target, DWORD& error) {
    static bool posixRenames = true;  // until the system says it has none
    const DWORD nameBytes = static_cast<DWORD>(target.size() * sizeof(WCHAR));
    std::vector<unsigned char> buffer(sizeof(RenameInfo) + nameBytes);
    auto* rename = reinterpret_cast<RenameInfo*>(buffer.data());
    rename->rootDirectory = nullptr;
    rename->fileNameLength = nameBytes;
    std::memcpy(rename->fileName, target.c_str(), nameBytes + sizeof(WCHAR));
    const DWORD size = static_cast<DWORD>(buffer.size());
    if (posixRenames) {
        rename->flags = renameReplaceIfExists | renamePosixSemantics;
        if (SetFileInformationByHandle(file, fileRenameInfoEx, rename, size)) return true;
        error = GetLastError();
        if (HeldByAnother(error)) return false;
        posixRenames = false;
    }
    rename->flags = renameReplaceIfExists;
    if (SetFileInformationByHandle(file, FileRenameInfo, rename, size)) return true;
    error = GetLastError();
    return false;
}

// Renames the finished file over the target, trying again while another program holds the
// target, for up to longestWaitMillis. The removal mark is taken back just before each try and
// set again after a failed one: a file whose removal is pending cannot be renamed on every file
// system, and a mark left on the renamed file would remove the new picture with the old one
// already gone. So the file is removed when its handle closes unless it has become the target.
static bool PutInPlace(HANDLE file, const std::wstring& target) {
    const ULONGLONG giveUpAt = GetTickCount64() + longestWaitMillis;
    while (true) {
        if (!SetRemovedOnClose(file, false)) return false;
        DWORD error = ERROR_SUCCESS;
        if (RenameOver(file, target, error)) return true;
        SetRemovedOnClose(file, true);
        if (!HeldByAnother(error) || GetTickCount64() >= giveUpAt) return false;
        Sleep(retryMillis);
    }
}

// The absolute form of a path, as a rename takes it (a bare name would be taken as relative to
// the working directory, not to the file's own folder); empty when there is none.
static std::wstring FullPath(const std::wstring& path) {
    std::wstring full(GetFullPathNameW(path.c_str(), 0, nullptr, nullptr), L'\0');
    const DWORD length =
        GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    full.resize(length < full.size() ? length : 0);
    return full;
}

// Written beside the target under a temporary name, flushed to disk, then renamed into the
// target's place, so the target is either the old file or the complete new one, and a write
// that fails leaves no temporary file. A folder or a read-only file of the target's name cannot
// be replaced, so the write fails at once rather than waiting for it.
bool WriteEncodedPng(const std::vector<std::uint8_t>& file, std::string_view path) {
    const std::wstring target = WidePath(path);
    if (target.empty()) return false;
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return false;
    }
    HANDLE handle = CreateTemporaryBeside(target);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD wrote = 0;
    bool ok = WriteFile(handle, file.data(), static_cast<DWORD>(file.size()), &wrote, nullptr) &&
              wrote == file.size();
    ok = ok && FlushFileBuffers(handle);
    ok = ok && PutInPlace(handle, FullPath(target));
    CloseHandle(handle);  // a file still marked goes with its handle
    return ok;
}

// Read back in pieces and compared as it comes, without holding a second copy of the file.
// A killed write's temporary file goes with its handle: it is marked to be removed on close until
// it is complete, and renamed over the target at once after.
void RemoveLeftoverTemporaryFiles(std::string_view) {}

bool FileHolds(std::string_view path, const std::vector<std::uint8_t>& bytes) {
    const std::wstring widePath = WidePath(path);
    if (widePath.empty()) return false;
    HANDLE file = CreateFileW(widePath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size;
    bool same = GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
                static_cast<std::uint64_t>(size.QuadPart) == bytes.size();
    std::vector<std::uint8_t> chunk(64 * 1024);
    for (std::size_t at = 0; same && at < bytes.size();) {
        DWORD got = 0;
        const DWORD want = static_cast<DWORD>(std::min(chunk.size(), bytes.size() - at));
        same = ReadFile(file, chunk.data(), want, &got, nullptr) && got > 0 &&
               std::memcmp(chunk.data(), bytes.data() + at, got) == 0;
        at += got;
    }
    CloseHandle(file);
    return same;
}
