// The editor loop: one editor frame per pass until Escape is hit or the window is asked to close,
// with the snapshot keys that write the window around the figure as PNG files.
#pragma once

#include <string_view>

// Runs until the program ends and returns its exit code, 0.
int RunEditorLoop();
// One pass of the loop: false, having drawn nothing, when Escape was hit or the window asked to
// close; otherwise one editor frame drawn and flipped.
bool RunEditorPass();

// The working-area clamp on row currentRow: a figure pushed off the right edge reappears at the
// left, one pushed below the bottom jumps back up.
void KeepHeadInWorkingArea();

// Writes the 400 x 400 window around the current head point to `path` and reports in the status
// line: `createdMessage` on success, a failure message naming `fileName` otherwise.
void SaveSnapshot(std::string_view path, std::string_view fileName,
                  std::string_view createdMessage);
