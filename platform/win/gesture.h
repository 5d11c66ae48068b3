// Touch and pen: the mark injected mouse input carries, gestures and flicks.
#pragma once

#include "platform/win/types.h"

namespace plat::win {

inline constexpr Uint WM_GESTURE = 0x0119;
inline constexpr Uint WM_GESTURENOTIFY = 0x011A;
inline constexpr Uint WM_TABLET_FLICK = 0x02CB;

inline constexpr Dword GID_BEGIN = 1;
inline constexpr Dword GID_END = 2;
inline constexpr Dword GID_ZOOM = 3;
inline constexpr Dword GID_PAN = 4;
inline constexpr Dword GID_ROTATE = 5;
inline constexpr Dword GID_TWOFINGERTAP = 6;
inline constexpr Dword GID_PRESSANDTAP = 7;
inline constexpr Dword GF_BEGIN = 0x00000001;
inline constexpr Dword GF_INERTIA = 0x00000002;
inline constexpr Dword GF_END = 0x00000004;

// Mouse messages made from pen or touch input: GetMessageExtraInfo & kSignatureMask gives
// kPenSignature, with kTouchBit set for touch.
inline constexpr Dword kSignatureMask = 0xFFFFFF00;
inline constexpr Dword kPenSignature = 0xFF515700;
inline constexpr Dword kTouchBit = 0x80;

struct HgestureinfoTag;
using Hgestureinfo = HgestureinfoTag*;

struct Points {
    int16_t x = 0;
    int16_t y = 0;
};

struct GestureInfo {
    Uint cbSize = sizeof(GestureInfo);
    Dword dwFlags = 0;
    Dword dwID = 0;
    Hwnd hwndTarget = nullptr;
    Points ptsLocation; // the screen's
    Dword dwInstanceID = 0;
    Dword dwSequenceID = 0;
    uint64_t ullArguments = 0;
    Uint cbExtraArgs = 0;
};

struct GestureNotifyStruct {
    Uint cbSize = sizeof(GestureNotifyStruct);
    Dword dwFlags = 0;
    Hwnd hwndTarget = nullptr;
    Points ptsLocation;
    Dword dwInstanceID = 0;
};

struct GestureConfig {
    Dword dwID = 0;
    Dword dwWant = 0;
    Dword dwBlock = 0;
};

// The mark of the last input message the thread retrieved (0 for a mouse's).
Lparam GetMessageExtraInfo();
// Reads a WM_GESTURE handle until it is closed; ERROR_INVALID_HANDLE after.
Bool GetGestureInfo(Hgestureinfo handle, GestureInfo* info);
Bool CloseGestureInfoHandle(Hgestureinfo handle);
// Accepted and kept for nothing (every gesture is delivered); logged as
// "gesture config ID:WANT/BLOCK ...".
Bool SetGestureConfig(Hwnd hwnd, Dword reserved, Uint count, const GestureConfig* configs, Uint size);

namespace test {

enum class InputSource { mouse, pen, touch };
// Marks the mouse input injected from now on (until reset) as coming from the source.
void set_input_source(InputSource source);
// Sends WM_GESTURENOTIFY when a gesture begins (GF_BEGIN), then WM_GESTURE with a handle to its
// information; `at` is the screen's. The handle lives until CloseGestureInfoHandle, which default
// processing of WM_GESTURE calls.
Lresult gesture(Hwnd hwnd, Dword id, Point at, uint64_t arguments = 0, Dword flags = GF_BEGIN);
// Sends WM_TABLET_FLICK: the flick's data in wParam, its screen point packed in lParam.
Lresult flick(Hwnd hwnd, Point at, Wparam data);

} // namespace test

} // namespace plat::win
