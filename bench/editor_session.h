// The program's state for the benchmarks: the fixture studio, the program's start-up state,
// figure set 1, the start poses from seed 1, and a script that holds the left button on the
// dummy's neck or leaves the mouse alone for as long as a benchmark runs.
#pragma once

enum class EditorInput { idle, neckHeld };

// Puts the program where the editor loop starts, as the program's own start-up steps do, with
// this input from now on.
void StartEditorSession(EditorInput input);
