// Text for the user from a window program: on the standard output or error when the program was
// given one (redirected to a file or a pipe, or a console program such as the tests); otherwise
// in the console of the command prompt that started it; otherwise, started from the desktop, in
// a message box.
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/user_text.h"
#include "platform/win32/wide_path.h"

// Whether the program was given a standard handle it can write to.
static bool HasStandardHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// Writes into the console of the process that started this one (or the one this process was
// given already, as Wine gives it); false when there is none. A command prompt does not wait for
// a window program and has shown its prompt already, so the text starts on a line of its own.
static bool WriteToParentConsole(const std::wstring& text) {
    const bool attached = AttachConsole(ATTACH_PARENT_PROCESS);
    if (!attached && GetLastError() != ERROR_ACCESS_DENIED) return false;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    bool written = false;
    if (console != INVALID_HANDLE_VALUE) {
        const std::wstring lines = L"\n" + text;
        DWORD count = 0;
        written = WriteConsoleW(console, lines.data(), static_cast<DWORD>(lines.size()), &count,
                                nullptr) != 0;
        CloseHandle(console);
    }
    if (attached) FreeConsole();
    return written;
}

void TellUser(std::string_view text, bool error) {
    if (HasStandardHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE)) {
        std::FILE* stream = error ? stderr : stdout;
        std::fwrite(text.data(), 1, text.size(), stream);
        std::fflush(stream);
        return;
    }
    const std::wstring wide = WideText(text);
    if (WriteToParentConsole(wide)) return;
    MessageBoxW(nullptr, wide.c_str(), L"vorniska",
                MB_OK | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}
