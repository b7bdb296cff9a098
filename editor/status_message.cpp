// The status line's text and the wording of write failures.
#include "editor/status_message.h"

// Start-up and reset both copy this text, so they show the same line.
static constexpr const char* firstMessage = "Ready To Begin";

std::string statusMessage = firstMessage;

void ResetStatusMessage() {
    statusMessage = firstMessage;
}

std::string WriteFailureMessage(const std::vector<std::string>& fileNames) {
    // Calling front() on an empty vector is undefined, so no failures yield an empty string.
    if (fileNames.empty()) return {};
    std::string message = fileNames.front();
    if (fileNames.size() > 1) message += " and " + std::to_string(fileNames.size() - 1) + " more";
    return message + " could not be written";
}
