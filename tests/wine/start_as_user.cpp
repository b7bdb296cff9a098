// Starts a program the way Windows starts it for a user, without the standard handles a shell
// passes on, and prints what the user saw of its text, then its exit code:
//   start_as_user console PROGRAM [ARGUMENT...]  from a command prompt: the text in its console
//   start_as_user desktop PROGRAM [ARGUMENT...]  from the desktop: the text of the message box
//                                                 it shows, which is then closed with its button
#include <windows.h>

#include <cstdio>
#include <string>

// The command line of the program and its arguments, each quoted.
static std::wstring CommandLine(int argc, wchar_t** argv) {
    std::wstring line;
    for (int i = 2; i < argc; i++) line += (i > 2 ? L" \"" : L"\"") + std::wstring(argv[i]) + L"\"";
    return line;
}

// The message box of a process, once it shows one.
struct BoxSearch {
    DWORD process;
    HWND box;
};

static BOOL CALLBACK FindBox(HWND window, LPARAM search) {
    auto* s = reinterpret_cast<BoxSearch*>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t className[16] = {};
    GetClassNameW(window, className, 16);
    if (owner == s->process && std::wstring(className) == L"#32770" && IsWindowVisible(window)) {
        s->box = window;
        return FALSE;
    }
    return TRUE;
}

// Everything the console shows, its lines without their trailing blanks.
static std::wstring ConsoleText() {
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    std::wstring text;
    if (console == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(console, &info)) return text;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; y++) {
        std::wstring row(info.dwSize.X, L' ');
        DWORD read = 0;
        ReadConsoleOutputCharacterW(console, row.data(), info.dwSize.X, COORD{0, y}, &read);
        row.erase(row.find_last_not_of(L' ') + 1);
        text += row + L"\n";
    }
    CloseHandle(console);
    return text;
}

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const std::wstring mode = argv[1];
    const bool fromConsole = mode == L"console";
    if (fromConsole) {
        FreeConsole();
        if (!AllocConsole()) return 3;
    }
    // How long the program may take to show its text and end: a Wine process started from a
    // console took over 10 s on a machine loaded with other builds.
    const DWORD waitMillis = 60000;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;  // and no handles: what a window program is given
    PROCESS_INFORMATION started = {};
    std::wstring line = CommandLine(argc, argv);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE,
                        fromConsole ? 0 : DETACHED_PROCESS, nullptr, nullptr, &startup, &started)) {
        return 4;
    }
    std::wstring seen;
    if (fromConsole) {
        WaitForSingleObject(started.hProcess, waitMillis);
        seen = ConsoleText();
    } else {
        BoxSearch search = {started.dwProcessId, nullptr};
        for (int i = 0; i < 100 && search.box == nullptr; i++) {
            if (WaitForSingleObject(started.hProcess, 100) == WAIT_OBJECT_0) break;
            EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
        }
        if (search.box != nullptr) {
            wchar_t text[4096] = {};
            GetDlgItemTextW(search.box, 0xFFFF, text, 4096);  // a message box's text
            seen = text;
            PostMessageW(search.box, WM_COMMAND, IDOK, 0);
        }
        WaitForSingleObject(started.hProcess, waitMillis);
    }
    DWORD exitCode = 1;
    GetExitCodeProcess(started.hProcess, &exitCode);
    if (fromConsole) FreeConsole();
    std::fputws(seen.c_str(), stdout);
    std::printf("\nexit code %lu\n", exitCode);
    return 0;
}
