// The command line: none (work in the working directory), --studio (work in ~/vorniska),
// --help and --version. Anything else is a usage error that opens no window.
#pragma once

// Runs what the arguments ask for and returns the process's exit code: the program's own, 0
// after --help or --version, 2 for arguments it does not know.
int RunWithArguments(int argc, const char* const* argv);
