// SDL's window surface puts the picture into the window and then waits for the X server to
// answer (XSync), which puts the program to sleep and wakes it again in every frame that shows a
// change: on a figure that moves, that costs more than drawing it. Here the picture is put with
// a completion event and no wait. The shared image is written again only once the server has
// read it: Xlib notes the last request the server had processed with every event and reply that
// comes in, and the completion event is one, taken with the window's other events long before the
// next frame. Only when nothing has come in since the put is there a round trip. The image is the
// window's picture (PresentScaledFrom): at scale 1 what changed is found by comparing the canvas
// with it and written straight into it, with no copy of the presented picture besides.
#include "platform/sdl/x11_shm_present.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>
#include <cstddef>

#include "platform/window_scale/scaled_present.h"

static Display* display = nullptr;
static Window shownWindow = 0;
static GC gc = nullptr;
static XImage* image = nullptr;
static XShmSegmentInfo segment;
static unsigned long lastPut = 0;  // the request number of the last put, 0 before the first
static int completionType = 0;     // the type of the event that says a put is done
// Something may have read events off the connection into a queue of Xlib's or XCB's since the
// last look: SDL taking events or a round trip.
static bool connectionUsed = true;

// The byte of a 32-bit pixel that holds the channel of `mask`, or -1 when the channel is not
// one whole byte.
static int ChannelByte(unsigned long mask, int byteOrder) {
    if (mask == 0) return -1;
    const int shift = std::countr_zero(mask);
    if (shift % 8 != 0 || (mask >> shift) != 0xFF) return -1;
    return byteOrder == LSBFirst ? shift / 8 : 3 - shift / 8;
}

// A server that cannot reach the program's memory (one across a network) refuses the attach with
// an error, which arrives at the next round trip.
static bool attachRefused = false;
static int NoteAttachRefused(Display*, XErrorEvent*) {
    attachRefused = true;
    return 0;
}

// Gives the image a segment of shared memory and has the server attach it; false when either
// fails.
static bool AttachSegment(Display* d, XImage* made) {
    const std::size_t bytes = static_cast<std::size_t>(made->bytes_per_line) * made->height;
    segment.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (segment.shmid < 0) return false;
    segment.shmaddr = made->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    const bool mapped = segment.shmaddr != reinterpret_cast<char*>(-1);
    segment.readOnly = False;
    if (mapped) {
        XSync(d, False);
        attachRefused = false;
        XErrorHandler previous = XSetErrorHandler(NoteAttachRefused);
        XShmAttach(d, &segment);
        XSync(d, False);
        XSetErrorHandler(previous);
    }
    // Marked for removal at once, so the segment goes when both sides have let go, however the
    // program ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    if (mapped && !attachRefused) return true;
    if (mapped) shmdt(segment.shmaddr);
    return false;
}

bool StartShmPresent(SDL_Window* window, int scale) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    const Window w = info.info.x11.window;
    XWindowAttributes attributes;
    if (!XShmQueryExtension(d) || !XGetWindowAttributes(d, w, &attributes)) return false;
    XImage* made = XShmCreateImage(d, attributes.visual, attributes.depth, ZPixmap, nullptr,
                                   &segment, static_cast<unsigned>(windowWidth * scale),
                                   static_cast<unsigned>(windowHeight * scale));
    if (made == nullptr) return false;
    // The canvas's bytes go in as they are (R, G, B) or with red and blue swapped (B, G, R).
    const Visual* visual = attributes.visual;
    const int red = ChannelByte(visual->red_mask, made->byte_order);
    const int green = ChannelByte(visual->green_mask, made->byte_order);
    const int blue = ChannelByte(visual->blue_mask, made->byte_order);
    const bool fits = made->bits_per_pixel == 32 && green == 1 &&
                      ((red == 0 && blue == 2) || (red == 2 && blue == 0));
    if (!fits || !AttachSegment(d, made)) {
        XDestroyImage(made);  // the image's own record only: its pixels are the segment's
        return false;
    }
    display = d;
    shownWindow = w;
    completionType = XShmGetEventBase(d) + ShmCompletion;
    image = made;
    gc = XCreateGC(d, w, 0, nullptr);
    const PresentedPicture picture{reinterpret_cast<unsigned char*>(made->data),
                                   made->bytes_per_line, red == 2};
    PresentScaledFrom(picture, scale);
    // The program ends without detaching: the server lets go of a client's segments when its
    // connection closes, and the segment is marked for removal already.
    return true;
}

void ShmPresentChanges(bool wholeWindow) {
    // The image is written only once the server has read it, that is processed the last put.
    if (lastPut != 0 && static_cast<long>(LastKnownRequestProcessed(display) - lastPut) < 0) {
        XSync(display, False);
        connectionUsed = true;
    }
    const PixelRect changed = TakeScaledChanges(wholeWindow);
    if (changed.width <= 0 || changed.height <= 0) return;
    lastPut = NextRequest(display);
    XShmPutImage(display, shownWindow, gc, image, changed.x, changed.y, changed.x, changed.y,
                 static_cast<unsigned>(changed.width), static_cast<unsigned>(changed.height), True);
    XFlush(display);
}

// Xlib's queue is looked at without reading (XPeekEvent and XNextEvent read only when it is
// empty), and the connection itself is read once. When nothing else used the connection since
// the last look, a look at whether it has anything to read at all comes first: events can only
// have come in through the socket then, and that look is one system call, like the read, but
// none of Xlib's work around it.
bool ShmOtherEventsWaiting() {
    if (!connectionUsed && XQLength(display) == 0) {
        pollfd waiting{ConnectionNumber(display), POLLIN, 0};
        if (poll(&waiting, 1, 0) == 0) return false;
    }
    connectionUsed = false;
    XEventsQueued(display, QueuedAfterReading);
    while (XQLength(display) > 0) {
        XEvent event;
        XPeekEvent(display, &event);
        if (event.type != completionType) return true;
        XNextEvent(display, &event);
    }
    return false;
}

void NoteShmConnectionUsed() {
    connectionUsed = true;
}
