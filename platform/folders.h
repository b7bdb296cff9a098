// Folders and whole files: where the program is, where the user's home is, entering a folder,
// the files a folder holds, and copying files into a folder without ever replacing one that is
// already there. Every
// failure comes back as a return value with the system's reason, never as an exception.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The folder that holds the running executable, or "" when the system does not say.
std::string ExecutableFolder();

// The user's home folder: $HOME, else the password database's entry; "" when neither has one.
std::string HomeFolder();

// The absolute path of the working directory.
std::string CurrentFolder();

// Whether the path names a folder (following symbolic links).
bool IsFolder(std::string_view path);

// Makes the folder when it does not exist yet (its parent must exist). True when it is a folder
// afterwards; otherwise false with the reason in `why`.
bool MakeFolder(std::string_view path, std::string& why);

// Makes the folder the working directory; false with the reason in `why`.
bool EnterFolder(std::string_view path, std::string& why);

// The names of the regular files in a folder, sorted by their UTF-8 bytes; empty when it holds
// none or cannot be read.
std::vector<std::string> FolderFiles(std::string_view path);

// Copies every regular file of folder `from` into folder `to`, making `to` when needed, and
// leaves every file that `to` already has as it is. A copy appears whole or not at all: it is
// written under a temporary name and only then linked to its own. Returns the names of the
// files that `to` lacks and could not be given, empty when all went well.
std::vector<std::string> CopyMissingFiles(std::string_view from, std::string_view to);
