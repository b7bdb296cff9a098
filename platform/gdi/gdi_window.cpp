// The real window on Windows: a fixed client area of 1022 x 720 drawing-area pixels at the
// monitor's scale (per-monitor DPI aware, rescaled when it moves to a monitor of another DPI),
// presented with GDI from a DIB section that holds the frame last shown (only the changed
// rectangle is scaled into it and copied); input from the window's message queue, taken at every
// query and kept by the shared input bookkeeping; a millisecond clock from the performance
// counter and pacing by Sleep at a 1 ms timer period.
#include <windows.h>
// windows.h first: the headers below build on its types.
#include <mmsystem.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/canvas/canvas_present.h"
#include "platform/input.h"
#include "platform/input/frame_pacing.h"
#include "platform/input/input_bookkeeping.h"
#include "platform/window.h"
#include "platform/window_scale/scale_choice.h"
#include "platform/window_scale/scaled_present.h"

//----------------------------------------------------------------------------------
// State
//----------------------------------------------------------------------------------

static HWND window = nullptr;
static HDC frameDc = nullptr;                // holds frameBitmap: the frame last presented
static HBITMAP frameBitmap = nullptr;        // its BGRX pixels at frameScale, top row first
static int frameScale = 0;                   // 0: no frame yet
static int askedScale = desktopWindowScale;  // what the command line asked for
static int windowScale = 1;  // the scale the window has now; the frame follows at the next flip
static bool presentWholeWindow = true;
// Whether a frame was presented since the window's messages were last taken.
static bool presentedSinceTake = true;
// A fixed size: no sizing border, no maximise box.
static constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

//----------------------------------------------------------------------------------
// Clock
//----------------------------------------------------------------------------------

// Milliseconds since an arbitrary start, with sub-millisecond resolution.
static double NowMillis() {
    static const double ticksPerMilli = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / ticksPerMilli;
}

//----------------------------------------------------------------------------------
// Input
//----------------------------------------------------------------------------------

// Whether a scan code says where its key is: one of a standard keyboard's (1 to 0x58, or an
// extended one). Keys sent by virtual key alone have scan code 0 (SendInput, as macro and
// accessibility tools use it), and Wine invents codes from 0x60 up for keys its layout tables
// lack ("é", "è", "ç" and "à" on a French layout).
static bool PlaceKnown(int scanCode, bool extended) {
    return extended || (scanCode >= 0x01 && scanCode <= 0x58);
}

// The program's key code for a key-down message, or 0 for a key the program does not read.
// The digits are taken by their place on the main keyboard row (scan codes 2 to 10), whatever
// symbol the keyboard layout puts there, and by the digit their virtual key names when the scan
// code does not tell the place; the keypad's digits are keys of their own, its Enter is Enter.
static int ProgramKeyCode(WPARAM virtualKey, LPARAM flags) {
    const int scanCode = (flags >> 16) & 0xFF;
    const bool extended = (flags & (1 << 24)) != 0;
    if (!extended && scanCode >= 0x02 && scanCode <= 0x0A) return keyDigit1 + (scanCode - 0x02);
    if (!PlaceKnown(scanCode, extended) && virtualKey >= '1' && virtualKey <= '9') {
        return keyDigit1 + static_cast<int>(virtualKey - '1');
    }
    switch (virtualKey) {
        case VK_RETURN:
            return keyEnter;
        case VK_ESCAPE:
            return keyEscape;
        case VK_SPACE:
            return keySpace;
        default:
            return 0;
    }
}

// A press or release, stamped by the bookkeeping with the time its batch of messages is taken.
static void TakeButtonMessage(int button, bool down, LPARAM position) {
    TakeButtonChange(button, down);
    SetMousePosition(GET_X_LPARAM(position), GET_Y_LPARAM(position));
}

//----------------------------------------------------------------------------------
// Scale
//----------------------------------------------------------------------------------

// Windows' calls for per-monitor DPI, where it has them (Windows 10 1607 on); elsewhere the
// system's DPI serves for every monitor.
using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiCall = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
template <typename Call>
static Call User32Call(const char* name) {
    const FARPROC found = GetProcAddress(GetModuleHandleW(L"user32.dll"), name);
    return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

// The dots per inch of the monitor the window is on.
static UINT WindowDpi() {
    static const auto getDpiForWindow = User32Call<GetDpiForWindowCall>("GetDpiForWindow");
    if (getDpiForWindow != nullptr) return getDpiForWindow(window);
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? static_cast<UINT>(dpi) : unscaledDpi;
}

// The window's outer rectangle around a client area of the window at `scale`, at `dpi`, with
// its top-left corner at (0, 0).
static RECT OuterRect(int scale, UINT dpi) {
    static const auto adjustForDpi =
        User32Call<AdjustWindowRectExForDpiCall>("AdjustWindowRectExForDpi");
    RECT outer = {0, 0, windowWidth * scale, windowHeight * scale};
    if (adjustForDpi != nullptr) {
        adjustForDpi(&outer, windowStyle, FALSE, 0, dpi);
    } else {
        AdjustWindowRectEx(&outer, windowStyle, FALSE, 0);
    }
    OffsetRect(&outer, -outer.left, -outer.top);
    return outer;
}

// The work area (the screen less the task bar) of the monitor that holds most of `place`.
static RECT WorkAreaAt(const RECT& place) {
    MONITORINFO monitor = {};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoW(MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST), &monitor)) return {};
    return monitor.rcWork;
}

// The scale for the window at `dpi` on the monitor of `place`: what was asked for or what the
// DPI asks for, lowered until the window fits the monitor's work area.
static int ScaleAt(UINT dpi, const RECT& place) {
    const RECT work = WorkAreaAt(place);
    const RECT unscaled = OuterRect(1, dpi);
    const ScreenSize frame{unscaled.right - windowWidth, unscaled.bottom - windowHeight};
    return WindowScaleToShow(askedScale, static_cast<int>(dpi),
                             {work.right - work.left, work.bottom - work.top}, frame);
}

// The window has moved to a monitor of another DPI, and Windows suggests where it goes: there,
// at the scale that DPI asks for. Mouse positions are read at the new scale at once; the frame
// follows at the next flip, in step with the canvas.
static void Rescale(UINT dpi, const RECT& suggested) {
    windowScale = ScaleAt(dpi, suggested);
    SetWindowScale(windowScale);
    const RECT outer = OuterRect(windowScale, dpi);
    SetWindowPos(window, nullptr, suggested.left, suggested.top, outer.right, outer.bottom,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

//----------------------------------------------------------------------------------
// Window
//----------------------------------------------------------------------------------

// Copies a rectangle of the frame last presented to the window.
static void ShowFrameRect(HDC target, const RECT& rect) {
    BitBlt(target, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, frameDc,
           rect.left, rect.top, SRCCOPY);
}

static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            RequestClose();
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            ShowFrameRect(dc, paint.rcPaint);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;  // every pixel is painted from the frame
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            // Bit 30: the key was already down, an auto-repeat.
            if ((lParam & (1 << 30)) == 0) {
                if (const int code = ProgramKeyCode(wParam, lParam)) CountKeyHit(code);
            }
            break;  // on to DefWindowProc, so Alt+F4 and the system menu keep working
        case WM_MOUSEMOVE:
            SetMousePosition(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            TakeButtonMessage(mouseLeft, message == WM_LBUTTONDOWN, lParam);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            TakeButtonMessage(mouseRight, message == WM_RBUTTONDOWN, lParam);
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            TakeFocusChange();
            return 0;
        case WM_DPICHANGED:
            Rescale(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Takes every pending message of the window. Within one millisecond the messages already taken
// stand, as the editor asks some forty times a frame; a wait for a release still sees it within
// a millisecond. The first query after a present always takes them, also right after a late
// frame: what came during the frame's sleep is then seen by every control the frame asks about.
void TakePendingEvents() {
    static double lastTakenMillis = -1;
    const double now = NowMillis();
    if (!presentedSinceTake && lastTakenMillis >= 0 && now - lastTakenMillis < 1.0) return;
    presentedSinceTake = false;
    lastTakenMillis = now;
    StartTakingEvents(static_cast<std::int64_t>(now * 1000.0));
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // While a button is held the window keeps the mouse, so a release outside the window is
    // still seen.
    if (AnyButtonDown() && GetCapture() != window) {
        SetCapture(window);
    } else if (!AnyButtonDown() && GetCapture() == window) {
        ReleaseCapture();
    }
}

// The frame last presented, as a top-down 32-bit DIB section of the window at `scale`, selected
// into a memory DC, so that painting after an expose needs no new frame; it becomes the window's
// picture, and the whole of it is presented next. False when Windows has no memory for it.
static bool CreateFrame(int scale) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = windowWidth * scale;
    info.bmiHeader.biHeight = -windowHeight * scale;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return false;
    if (frameDc == nullptr) frameDc = CreateCompatibleDC(nullptr);
    if (frameDc == nullptr) {
        DeleteObject(bitmap);
        return false;
    }
    GdiFlush();  // nothing of GDI's still reads the frame that is let go
    SelectObject(frameDc, bitmap);
    PresentScaledFrom({static_cast<unsigned char*>(bits), windowWidth * scale * 4, true}, scale);
    if (frameBitmap != nullptr) DeleteObject(frameBitmap);
    frameBitmap = bitmap;
    frameScale = scale;
    presentWholeWindow = true;
    return true;
}

static void EndTimerPeriod() {
    timeEndPeriod(1);
}

bool OpenWindow(int scale) {
    askedScale = scale;
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass = {};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"vorniska";
    if (RegisterClassExW(&windowClass) == 0) {
        std::fprintf(stderr, "vorniska: cannot register the window class\n");
        return false;
    }
    // Made hidden at scale 1, so that the monitor it lands on says its DPI; then centred in that
    // monitor's work area at the scale chosen, and shown.
    const RECT unscaled = OuterRect(1, unscaledDpi);
    window = CreateWindowExW(0, L"vorniska", L"vorniska", windowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                             unscaled.right, unscaled.bottom, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "vorniska: cannot open the window\n");
        return false;
    }
    const UINT dpi = WindowDpi();
    RECT place;
    GetWindowRect(window, &place);
    windowScale = ScaleAt(dpi, place);
    SetWindowScale(windowScale);
    if (!CreateFrame(windowScale)) {
        std::fprintf(stderr, "vorniska: cannot make the frame buffer\n");
        return false;
    }
    const RECT outer = OuterRect(windowScale, dpi);
    const RECT work = WorkAreaAt(place);
    SetWindowPos(window, nullptr,
                 work.left + std::max(0L, (work.right - work.left - outer.right) / 2),
                 work.top + std::max(0L, (work.bottom - work.top - outer.bottom) / 2), outer.right,
                 outer.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(window, SW_SHOWNORMAL);
    // Sleep then wakes within about a millisecond of its time, not a 15.6 ms scheduler tick.
    if (timeBeginPeriod(1) == TIMERR_NOERROR) std::atexit(EndTimerPeriod);
    StartFrameSchedule(NowMillis());
    return true;
}

//----------------------------------------------------------------------------------
// Presenting and pacing
//----------------------------------------------------------------------------------

// Brings what changed on the canvas into the frame, scaled, and shows it; after a change of
// scale in a frame made anew, whole. A frame that cannot be made keeps the one there is.
static void PresentChanges() {
    if (frameScale != windowScale) CreateFrame(windowScale);
    GdiFlush();  // GDI has done with the frame before it is written
    const PixelRect shown = TakeScaledChanges(presentWholeWindow);
    presentWholeWindow = false;
    if (shown.width <= 0 || shown.height <= 0) return;
    HDC dc = GetDC(window);
    ShowFrameRect(dc, RECT{shown.x, shown.y, shown.x + shown.width, shown.y + shown.height});
    ReleaseDC(window, dc);
}

void Flip() {
    PresentChanges();

    const unsigned sleepMillis = FrameSleepMillis(NowMillis());
    if (sleepMillis > 0) Sleep(sleepMillis);
    NoteFrameShown();
    presentedSinceTake = true;
}

// A desktop window has no place beside its picture for the line.
void MirrorStatusLine(std::string_view) {}
