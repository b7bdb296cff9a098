// UTF-8 paths and text to the UTF-16 of Windows' functions, and paths back.
#include "platform/win32/wide_path.h"

#include <windows.h>

#include <algorithm>

// Each conversion calls Windows twice, first to measure, then to fill a string of exactly that
// length; WidePath builds on WideText.
std::wstring WideText(std::string_view utf8) {
    // The size is passed as an int, so anything longer would overflow the cast below.
    if (utf8.empty() || utf8.size() > 0x7FFFFFFF) return {};
    const int size = static_cast<int>(utf8.size());
    const int length =
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) return {};
    // With an explicit size no terminator is counted: "é", two bytes, gives length 1.
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length);
    return wide;
}

std::wstring WidePath(std::string_view utf8) {
    std::wstring wide = WideText(utf8);
    std::replace(wide.begin(), wide.end(), L'/', L'\\');
    return wide;
}

std::string Utf8Path(std::wstring_view wide) {
    if (wide.empty() || wide.size() > 0x7FFFFFFF) return {};
    const int size = static_cast<int>(wide.size());
    // With flags 0 an unpaired surrogate becomes U+FFFD rather than an error, so such a name does
    // not convert back to itself.
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return {};
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
