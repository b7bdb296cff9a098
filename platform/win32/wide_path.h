// The program's paths and text are UTF-8; Windows' functions take UTF-16, so a working folder
// with letters outside ASCII works.
#pragma once

#include <string>
#include <string_view>

// UTF-8 text as UTF-16, as it is; empty when it is not valid UTF-8.
std::wstring WideText(std::string_view utf8);

// The path as UTF-16 with Windows' own separator, the backslash (some file functions, such as
// ReplaceFileW, do not take slashes); empty when the path is empty or not valid UTF-8.
std::wstring WidePath(std::string_view utf8);

// UTF-16 from Windows back to the program's UTF-8.
std::string Utf8Path(std::wstring_view wide);
