// Reading Xft.dpi from the resources that the X server holds for its clients (the
// RESOURCE_MANAGER property of the root window, which Xlib reads when the display opens).
#include "platform/sdl/x11_desktop_dpi.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdlib>

int X11DesktopDpi(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    const char* resources = XResourceManagerString(info.info.x11.display);
    if (resources == nullptr) return 0;
    XrmInitialize();
    XrmDatabase database = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{0, nullptr};
    double dpi = 0;
    if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr != nullptr) {
        char* end = nullptr;
        dpi = std::strtod(value.addr, &end);
        if (end == value.addr || !(dpi > 0 && dpi < 10000)) dpi = 0;
    }
    XrmDestroyDatabase(database);
    return static_cast<int>(std::floor(dpi));
}
