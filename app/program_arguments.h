// The command line: none (work in the working directory), --studio (work in ~/vorniska),
// --scale N (the window's scale), --help and --version. Anything else is a usage error that
// opens no window.
#pragma once

// Runs what the arguments ask for and returns the process's exit code: the program's own, 0
// after --help or --version, 2 for arguments it does not know or a scale out of range.
int RunWithArguments(int argc, const char* const* argv);
