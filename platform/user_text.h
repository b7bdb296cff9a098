// Text for the person who started the program from a command line (the help, the version, a
// usage error), put where that person sees it: on the standard output or error as the program
// was given them; a Windows window program, which has neither from a command prompt, writes
// into the console it was started from, or else shows a message box.
#pragma once

#include <string_view>

// `error`: a usage error, for the standard error (and a message box with the error sign).
void TellUser(std::string_view text, bool error);
