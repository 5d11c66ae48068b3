// Thread hooks of the computer-based-training kind: a procedure called before a window is made,
// destroyed, activated or focused, which can refuse each step. Hooks are per thread; the one
// installed last is called first and passes on through CallNextHookEx.
#pragma once

#include "platform/win/types.h"

namespace plat::win {

struct CreateStructW;

struct HhookTag;
using Hhook = HhookTag*;
using HookProc = Lresult (*)(int code, Wparam wp, Lparam lp);

inline constexpr int WH_CBT = 5;
inline constexpr int HCBT_CREATEWND = 3;
inline constexpr int HCBT_DESTROYWND = 4;
inline constexpr int HCBT_ACTIVATE = 5;
inline constexpr int HCBT_SETFOCUS = 9;
inline constexpr Dword ERROR_INVALID_HOOK_HANDLE = 1404;
inline constexpr Dword ERROR_INVALID_HOOK_FILTER = 1426;
inline constexpr Dword ERROR_HOOK_NEEDS_HMOD = 1428;

// lParam of HCBT_CREATEWND (wParam is the new window).
struct CbtCreateWndW {
    CreateStructW* lpcs = nullptr;
    Hwnd hwndInsertAfter = nullptr;
};
// lParam of HCBT_ACTIVATE (wParam is the window being activated).
struct CbtActivateStruct {
    Bool fMouse = 0;
    Hwnd hWndActive = nullptr;
};

// Only WH_CBT for one thread of this process; a system-wide hook (thread 0) needs a module of
// its own and is refused with ERROR_HOOK_NEEDS_HMOD.
Hhook SetWindowsHookExW(int id, HookProc proc, Hinstance module, Dword thread_id);
Bool UnhookWindowsHookEx(Hhook hook);
// Calls the hook installed before `hook` on the same thread; 0 when there is none.
Lresult CallNextHookEx(Hhook hook, int code, Wparam wp, Lparam lp);

} // namespace plat::win
