// The one line of status text that the editor loop draws every frame. Every user action replaces
// it; the exports report to their caller, which sets it.
#pragma once

#include <string>
#include <vector>

extern std::string statusMessage;
// The line the editor starts with, "Ready To Begin".
void ResetStatusMessage();

// The status line for files that could not be written: "animout3.png could not be written",
// "animout1.png and 8 more could not be written".
std::string WriteFailureMessage(const std::vector<std::string>& fileNames);
