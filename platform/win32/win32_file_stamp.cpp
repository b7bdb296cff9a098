// File stamps from the file system's own record of the file: write and change times, size, and
// whether it is a folder, in one query by name that opens no handle (a figure button asks for
// twelve stamps in every frame it is held, and opening a file costs far more). The change time
// moves with every write, rename and attribute change, so a part replaced by a file with the
// old one's size and write time (a copy from a freshly unpacked set) still gets a new stamp.
#include <sys/stat.h>
#include <windows.h>
// windows.h first: winternl.h builds on its types.
#include <winternl.h>

#include "platform/file_stamp.h"
#include "platform/win32/wide_path.h"

// ntdll's query of a file's attributes by name, the one under GetFileAttributesExW, which
// leaves the change time out.
extern "C" NTSTATUS NTAPI NtQueryFullAttributesFile(POBJECT_ATTRIBUTES attributes,
                                                    PFILE_NETWORK_OPEN_INFORMATION information);

// A FILETIME-like count (100 ns steps since 1601) as nanoseconds since 1970, which fit a long
// long.
static long long UnixNanos(LARGE_INTEGER time) {
    return (time.QuadPart - 116444736000000000LL) * 100;
}

// The file's record, found through the path as Windows' file functions take it (relative to
// the working directory); false when there is nothing of that name.
static bool QueryFileRecord(const std::wstring& path, FILE_NETWORK_OPEN_INFORMATION& record) {
    UNICODE_STRING ntPath;
    if (!RtlDosPathNameToNtPathName_U(path.c_str(), &ntPath, nullptr, nullptr)) return false;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &ntPath, OBJ_CASE_INSENSITIVE, nullptr, nullptr);
    const NTSTATUS status = NtQueryFullAttributesFile(&attributes, &record);
    RtlFreeUnicodeString(&ntPath);
    return NT_SUCCESS(status);
}

FileStamp StampOf(std::string_view path) {
    const std::wstring widePath = WidePath(path);
    FILE_NETWORK_OPEN_INFORMATION record;
    if (widePath.empty() || !QueryFileRecord(widePath, record)) return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.type = (record.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? _S_IFDIR : _S_IFREG;
    stamp.modifiedNanos = UnixNanos(record.LastWriteTime);
    // A file system without change times (FAT) gives none; a file made anew there still has a
    // creation time of its own.
    stamp.changedNanos =
        UnixNanos(record.ChangeTime.QuadPart != 0 ? record.ChangeTime : record.CreationTime);
    stamp.size = record.EndOfFile.QuadPart;
    return stamp;
}
