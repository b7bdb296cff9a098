// The program's state for the editor benchmarks: the fixture studio, figure set 1, the start
// poses, and a script that holds the left button on the dummy's neck or leaves the mouse alone
// for as long as a benchmark runs.
#pragma once

enum class EditorInput { idle, neckHeld };

// Puts the program where the editor loop starts, with this input from now on.
void StartEditorSession(EditorInput input);
