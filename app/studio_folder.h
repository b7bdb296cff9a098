// Where the program works: the studio folder, the user's own working directory ~/vorniska,
// which an installed copy works in, made on first use and given copies of the shipped figure
// sets (a file the user already has there is never replaced); or the executable's own folder.
#pragma once

#include <string>

// The folder of the shipped sets fig1 .. fig5. Empty: look beside the executable (the installed
// share folder, or the source tree's studio/ for a build that is not installed).
extern std::string shippedSetsFolder;
// shippedSetsFolder back to empty.
void ResetStudioFolder();

// Without arguments the program works in its working directory; when that holds none of the
// figure folders and `executableFolder` does (the unpacked Windows zip, its exe started from a
// command prompt elsewhere or from a shortcut without a start folder), it works there instead.
// Returns the status line to start with: "" when it stays, "Working in" and the folder when it
// moves, or why it could not.
std::string EnterFolderWithFigures(const std::string& executableFolder);

// Makes ~/vorniska ready (made when missing, missing shipped files copied in) and makes it the
// working directory. Returns the status line to start with: "Working in" and the folder, or why
// it could not be made and where the program works instead (the folder it was started in).
std::string EnterStudioFolder();
