// Scalars, handles and the small records of the headless window system. Handles are opaque pointer
// types that hold 32-bit values: kind in bits 28-31, generation in 20-27, slot in 2-19.
#pragma once

#include <cstdint>

namespace plat::win {

using Wparam = uintptr_t;
using Lparam = intptr_t;
using Lresult = intptr_t;
using Bool = int32_t;
using Uint = uint32_t;
using Dword = uint32_t;
using Atom = uint16_t;
using Colorref = uint32_t;
using Hresult = int32_t;
// A waitable object: a file descriptor (eventfd, pidfd or socket).
using WaitHandle = int;

struct HwndTag;
struct HdcTag;
struct HgdiobjTag;
struct HinstanceTag;
using Hwnd = HwndTag*;
using Hdc = HdcTag*;
using Hgdiobj = HgdiobjTag*;
using Hbitmap = Hgdiobj;
using Hbrush = Hgdiobj;
using Hinstance = HinstanceTag*;
using Hmodule = Hinstance;
using Hicon = HgdiobjTag*;
using Hcursor = HgdiobjTag*;
using Hmenu = HgdiobjTag*;
// A keyboard layout: the language identifier in the low word, the layout's device in the high word.
struct HklTag;
using Hkl = HklTag*;
struct HglobalTag;
using Hglobal = HglobalTag*;

using WndProc = Lresult (*)(Hwnd, Uint, Wparam, Lparam);
using TimerProc = void (*)(Hwnd, Uint, uintptr_t, Dword);

struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct Msg {
    Hwnd hwnd = nullptr;
    Uint message = 0;
    Wparam wParam = 0;
    Lparam lParam = 0;
    Dword time = 0;
    Point pt;
    Dword lPrivate = 0; // the input's mark, which GetMessageExtraInfo gives
};

// An atom given where a name is expected (MAKEINTATOM).
inline const char16_t* make_int_atom(Atom atom) {
    return reinterpret_cast<const char16_t*>(static_cast<uintptr_t>(atom));
}
inline bool is_int_atom(const char16_t* name) {
    return (reinterpret_cast<uintptr_t>(name) >> 16) == 0;
}

inline constexpr uint16_t loword(uintptr_t v) {
    return static_cast<uint16_t>(v & 0xFFFF);
}
inline constexpr uint16_t hiword(uintptr_t v) {
    return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}

} // namespace plat::win
