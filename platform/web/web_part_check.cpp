// The page's check of uploaded body parts: each file is loaded exactly as a figure button loads
// it, so the page can name every file that would fail before the figure slot is replaced.
#include <emscripten.h>

#include "platform/image_file.h"

// Called by the page (site/page_uploads.js) while the program sleeps between two frames, with a
// file it has put in the page's file system. Returns why the file gives no image ("is
// damaged"), or "" when it loads.
extern "C" EMSCRIPTEN_KEEPALIVE const char* PageCheckPartFile(const char* path) {
    ImageFault fault = ImageFault::none;
    if (LoadImage(path, imageMasked, &fault)) return "";
    return ImageFaultWords(fault);
}
