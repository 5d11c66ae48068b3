// The window side of the headless window system: classes, windows and their procedures, per-thread
// message queues, sent and posted messages, timers and atoms. Functions keep their Win32 names.
#pragma once

#include "platform/win/messages.h"
#include "platform/win/types.h"

namespace plat::win {

struct WndClassExW {
    Uint cbSize = sizeof(WndClassExW);
    Uint style = 0;
    WndProc lpfnWndProc = nullptr;
    int32_t cbClsExtra = 0;
    int32_t cbWndExtra = 0;
    Hinstance hInstance = nullptr;
    Hicon hIcon = nullptr;
    Hcursor hCursor = nullptr;
    Hbrush hbrBackground = nullptr;
    const char16_t* lpszMenuName = nullptr;
    const char16_t* lpszClassName = nullptr;
    Hicon hIconSm = nullptr;
};

struct CreateStructW {
    void* lpCreateParams = nullptr;
    Hinstance hInstance = nullptr;
    Hmenu hMenu = nullptr;
    Hwnd hwndParent = nullptr;
    int32_t cy = 0;
    int32_t cx = 0;
    int32_t y = 0;
    int32_t x = 0;
    int32_t style = 0;
    const char16_t* lpszName = nullptr;
    const char16_t* lpszClass = nullptr;
    Dword dwExStyle = 0;
};

// Classes and windows
Atom RegisterClassExW(const WndClassExW* wc);
Bool UnregisterClassW(const char16_t* class_name, Hinstance instance);
Bool GetClassInfoExW(Hinstance instance, const char16_t* class_name, WndClassExW* out);
Hwnd CreateWindowExW(Dword ex_style, const char16_t* class_name, const char16_t* window_name, Dword style,
                     int x, int y, int width, int height, Hwnd parent, Hmenu menu, Hinstance instance,
                     void* param);
Bool DestroyWindow(Hwnd hwnd);
Bool IsWindow(Hwnd hwnd);
Hwnd GetParent(Hwnd hwnd);
intptr_t GetWindowLongPtrW(Hwnd hwnd, int index);
intptr_t SetWindowLongPtrW(Hwnd hwnd, int index, intptr_t value);
Dword GetWindowThreadProcessId(Hwnd hwnd, Dword* process_id);
Lresult DefWindowProcW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);
Lresult CallWindowProcW(WndProc proc, Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);

// Messages and queues
Bool GetMessageW(Msg* msg, Hwnd hwnd, Uint first, Uint last);
Bool PeekMessageW(Msg* msg, Hwnd hwnd, Uint first, Uint last, Uint remove);
Bool PostMessageW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);
Bool PostThreadMessageW(Dword thread_id, Uint msg, Wparam wp, Lparam lp);
void PostQuitMessage(int exit_code);
Lresult SendMessageW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);
Bool SendNotifyMessageW(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);
Bool TranslateMessage(const Msg* msg);
Lresult DispatchMessageW(const Msg* msg);
Dword GetQueueStatus(Uint flags);
Dword MsgWaitForMultipleObjectsEx(Dword count, const WaitHandle* handles, Dword timeout_ms, Dword wake_mask,
                                  Dword flags);
Bool WaitMessage();
long GetMessageTime();
Dword GetCurrentThreadId();

// Painting, as far as queues derive WM_PAINT from it
Bool InvalidateRect(Hwnd hwnd, const Rect* rect, Bool erase);
Bool ValidateRect(Hwnd hwnd, const Rect* rect);

// Timers and time
uintptr_t SetTimer(Hwnd hwnd, uintptr_t id, Uint elapse_ms, TimerProc proc);
Bool KillTimer(Hwnd hwnd, uintptr_t id);
Dword GetTickCount();
uint64_t GetTickCount64();

// Atoms
Atom AddAtomW(const char16_t* name);
Atom FindAtomW(const char16_t* name);
Atom DeleteAtom(Atom atom);
Uint GetAtomNameW(Atom atom, char16_t* buffer, int size);

// Errors
Dword GetLastError();
void SetLastError(Dword code);

} // namespace plat::win
