// The one way a picture is written: a rectangle of the back buffer read back and saved as a PNG
// file, used by the snapshot keys and by both exports.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas/canvas.h"

// The 400 x 400 rectangle centred on the head point of row currentRow, read at the moment of the
// call. It is not clipped to the window; what lies outside reads back as black.
PixelRect SnapshotWindow();

// Reads back the rectangle and writes it to `path` at compression level 5. False when the file
// could not be written, in which case an earlier file of that name is left as it was.
bool GrabAndSave(PixelRect area, std::string_view path);

// The same with the file written on the background thread, so that drawing and pausing go on
// meanwhile: the rectangle is read back at once, and the future tells whether the file was
// written. Callers gather every result before they report. When no thread can be started the file
// is written before the call returns.
std::future<bool> GrabAndSaveInBackground(PixelRect area, std::string path);
// A picture already read back, written the same way; the caller may go on using it meanwhile.
// When `written` is given, a successful write leaves the file's bytes there by the time the future
// is ready; it must stay alive until the future's result has been taken.
std::future<bool> SaveInBackground(std::shared_ptr<const Image> picture, std::string path,
                                   std::vector<std::uint8_t>* written = nullptr);

// The rectangle read back and encoded at once, exactly as GrabAndSave would write it, for a file
// whose turn to be written comes later; null when it cannot be encoded.
std::shared_ptr<const std::vector<std::uint8_t>> GrabAndEncode(PixelRect area);
// A file encoded that way, written in the background as SaveInBackground writes; one that
// could not be encoded (null) counts as not written.
std::future<bool> SaveEncodedInBackground(std::shared_ptr<const std::vector<std::uint8_t>> file,
                                          std::string path);
