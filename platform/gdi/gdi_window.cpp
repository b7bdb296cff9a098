// The real window on Windows: a fixed 1022 x 720 client area presented with GDI from a DIB
// section that holds the frame last shown (only the changed rectangle is converted and copied);
// input from the window's message queue, taken at every query and kept by the shared input
// bookkeeping; a millisecond clock from the performance counter and pacing by Sleep at a 1 ms
// timer period.
#include <windows.h>
// windows.h first: the headers below build on its types.
#include <mmsystem.h>
#include <windowsx.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/canvas/canvas_present.h"
#include "platform/input.h"
#include "platform/input/frame_pacing.h"
#include "platform/input/input_bookkeeping.h"
#include "platform/window.h"

//----------------------------------------------------------------------------------
// State
//----------------------------------------------------------------------------------

static HWND window = nullptr;
static HDC frameDc = nullptr;                // holds frameBitmap: the frame last presented
static std::uint8_t* framePixels = nullptr;  // its BGRX pixels, top row first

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

// When the message being handled was posted, on the NowMillis clock. Message times come from
// the tick count; their age is what carries over.
static double MessageMillis() {
    const DWORD age = GetTickCount() - static_cast<DWORD>(GetMessageTime());
    return NowMillis() - static_cast<double>(age);
}

//----------------------------------------------------------------------------------
// Input
//----------------------------------------------------------------------------------

// The program's key code for a key-down message, or 0 for a key the program does not read.
// The digits are taken by their place on the main keyboard row (scan codes 2 to 10), whatever
// symbol the keyboard layout puts there; the keypad's Enter is Enter.
static int ProgramKeyCode(WPARAM virtualKey, LPARAM flags) {
    const int scanCode = (flags >> 16) & 0xFF;
    const bool extended = (flags & (1 << 24)) != 0;
    if (!extended && scanCode >= 0x02 && scanCode <= 0x0A) return keyDigit1 + (scanCode - 0x02);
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

// A press or release, judged by when it happened: the message's own time, on the clock of
// NowMillis.
static void TakeButtonMessage(int button, bool down, LPARAM position) {
    TakeButtonChange(button, down, static_cast<std::int64_t>(MessageMillis() * 1000.0));
    SetMousePosition(GET_X_LPARAM(position), GET_Y_LPARAM(position));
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
        default:
            break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Takes every pending message of the window. Within one millisecond the messages already taken
// stand, as the editor asks some forty times a frame; a wait for a release still sees it within
// a millisecond.
void TakePendingEvents() {
    static double lastTakenMillis = -1;
    const double now = NowMillis();
    if (lastTakenMillis >= 0 && now - lastTakenMillis < 1.0) return;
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

// The frame last presented, as a top-down 32-bit DIB section selected into a memory DC, so
// that painting after an expose needs no new frame.
static bool CreateFrame() {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = windowWidth;
    info.bmiHeader.biHeight = -windowHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr) return false;
    frameDc = CreateCompatibleDC(nullptr);
    if (frameDc == nullptr) return false;
    SelectObject(frameDc, bitmap);
    framePixels = static_cast<std::uint8_t*>(bits);
    return true;
}

static void EndTimerPeriod() {
    timeEndPeriod(1);
}

bool OpenWindow() {
    // One canvas pixel is one screen pixel, also on a scaled display.
    SetProcessDPIAware();
    if (!CreateFrame()) {
        std::fprintf(stderr, "vorniska: cannot make the frame buffer\n");
        return false;
    }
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
    // A fixed size: no sizing border, no maximise box.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    RECT frame = {0, 0, windowWidth, windowHeight};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    window = CreateWindowExW(0, L"vorniska", L"vorniska", style, CW_USEDEFAULT, CW_USEDEFAULT,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             instance, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "vorniska: cannot open the window\n");
        return false;
    }
    ShowWindow(window, SW_SHOWNORMAL);
    // Sleep then wakes within about a millisecond of its time, not a 15.6 ms scheduler tick.
    if (timeBeginPeriod(1) == TIMERR_NOERROR) std::atexit(EndTimerPeriod);
    StartFrameSchedule(NowMillis());
    return true;
}

//----------------------------------------------------------------------------------
// Presenting and pacing
//----------------------------------------------------------------------------------

// Converts a rectangle of the canvas (RGBA) into the frame (BGRX) and shows it.
static void PresentRect(PixelRect rect) {
    const int pitch = windowWidth * 4;
    for (int y = rect.y; y < rect.y + rect.height; y++) {
        const unsigned char* source = CanvasPixels() + y * pitch + rect.x * 4;
        std::uint8_t* target = framePixels + y * pitch + rect.x * 4;
        for (int x = 0; x < rect.width; x++, source += 4, target += 4) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
            target[3] = 0;
        }
    }
    GdiFlush();  // the DIB section's bits are read by GDI only after pending calls are done
    HDC dc = GetDC(window);
    ShowFrameRect(dc, RECT{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height});
    ReleaseDC(window, dc);
}

void Flip() {
    const PixelRect changed = TakeChangedRect();
    if (changed.width > 0 && changed.height > 0) PresentRect(changed);

    const unsigned sleepMillis = FrameSleepMillis(NowMillis());
    if (sleepMillis > 0) Sleep(sleepMillis);
    NoteFrameShown();
}
