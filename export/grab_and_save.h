// The one way a picture is written: a rectangle of the back buffer read back and saved as a PNG
// file, used by the snapshot keys and by both exports.
#pragma once

#include <string_view>

#include "platform/canvas.h"

// The 400 x 400 rectangle centred on the head point of row currentRow, read at the moment of the
// call. It is not clipped to the window; what lies outside reads back as black.
PixelRect SnapshotWindow();

// Reads back the rectangle and writes it to `path` at compression level 5. False when the file
// could not be written, in which case an earlier file of that name is left as it was.
bool GrabAndSave(PixelRect area, std::string_view path);
// The same, handing the picture it read back to the caller, written or not, for a caller that
// draws it again.
bool GrabAndSave(PixelRect area, std::string_view path, Image& grabbed);
