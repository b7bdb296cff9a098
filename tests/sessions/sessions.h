// The sessions that two builds of the program run and compare, each a script of input from the
// title to Escape: the Windows build's against the Linux build's, the native build's against
// the page's downloads, and a second session in one process against its process's first.
#pragma once

#include "platform/headless/headless_script.h"

// One fixed editing session: posing on the dummy with both buttons, another frame, a copied and
// pasted frame, figure switches, snapshots, FUNNY's random changes from the title's seed, and
// both exports.
InputScript FixedSession();

// The browser test's session as the page had it: Enter after `titleFrames` title frames (so the
// same seed and neck length), `neckTaps` single-frame taps on the dummy's neck, Space, EXPORT 9
// PNGs, RPG EXPORT, figure button `figureSet` (the page shows that set from a folder uploaded
// into slot 1), key 2, Escape.
InputScript PageSession(int titleFrames, int neckTaps, int figureSet);
