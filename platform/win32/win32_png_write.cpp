// Putting encoded PNG files in place on Windows, and telling whether a file still holds what was
// written. The picture is encoded into memory first (png/png_encode.cpp); the file is then
// written beside the target under a temporary name that Windows itself removes if the program is
// killed before the file is whole, and put in the target's place only once complete.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/image_file.h"
#include "platform/win32/wide_path.h"

// Marks an open file to be removed when its handle closes, or takes the mark back.
static bool SetRemovedOnClose(HANDLE file, bool removed) {
    FILE_DISPOSITION_INFO disposition = {static_cast<BOOLEAN>(removed)};
    return SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
}

// A new file beside the target under a name of its own, marked to be removed when its handle
// closes, so a program killed while writing leaves nothing behind; INVALID_HANDLE_VALUE when
// none can be made.
static HANDLE CreateTemporaryBeside(const std::wstring& target, std::wstring& temp) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; attempt++) {
        temp = target + L".tmp" + std::to_wstring(GetCurrentProcessId()) + L"-" +
               std::to_wstring(++counter);
        HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) SetRemovedOnClose(file, true);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

// Written beside the target under a temporary name, flushed to disk, kept from removal only
// once complete, then put in the target's place, so the target is either the old file or the
// complete new one.
bool WriteEncodedPng(const std::vector<std::uint8_t>& file, std::string_view path) {
    const std::wstring target = WidePath(path);
    if (target.empty()) return false;
    std::wstring temp;
    HANDLE handle = CreateTemporaryBeside(target, temp);
    if (handle == INVALID_HANDLE_VALUE) return false;
    DWORD wrote = 0;
    bool ok = WriteFile(handle, file.data(), static_cast<DWORD>(file.size()), &wrote, nullptr) &&
              wrote == file.size();
    ok = FlushFileBuffers(handle) && ok;
    ok = ok && SetRemovedOnClose(handle, false);
    ok = CloseHandle(handle) && ok;
    if (ok) {
        const DWORD attributes = GetFileAttributesW(target.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES) {
            ok = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH);
        } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            ok = false;
        } else {
            // Keeps the old file's attributes and permissions on the new one.
            ok = ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                              REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        }
    }
    if (!ok) DeleteFileW(temp.c_str());
    return ok;
}

// Read back in pieces and compared as it comes, without holding a second copy of the file.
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
