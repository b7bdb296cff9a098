// The studio folder: the user's own working directory ~/vorniska, which an installed copy works
// in. It is made on first use and given copies of the shipped figure sets; a file the user
// already has there is never replaced.
#pragma once

#include <string>

// The folder of the shipped sets fig1 .. fig5. Empty: look beside the executable (the installed
// share folder, or the source tree's studio/ for a build that is not installed).
extern std::string shippedSetsFolder;
// shippedSetsFolder back to empty.
void ResetStudioFolder();

// Makes ~/vorniska ready (made when missing, missing shipped files copied in) and makes it the
// working directory. Returns the status line to start with: "Working in" and the folder, or why
// it could not be made and where the program works instead (the folder it was started in).
std::string EnterStudioFolder();
