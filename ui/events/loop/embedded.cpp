// Embedded mode: a host's own message loop drives the toolkit. A thread CBT hook subclasses every
// window the toolkit's module makes with a routing procedure that takes each message through the
// toolkit's one-message processing; the host's step function stands in for the toolkit's wait.
#include "basictk/baselib/win_wrappers.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/run_mode.h"
#include "platform/win/hooks.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/user_more.h"
#include "ui/events/loop/loop.h"
#include "ui/events/loop/native_events.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/native.h"

#include <algorithm>
#include <string>

namespace win = plat::win;

namespace {

constexpr const char16_t* kSavedProcedure = u"UINT Windows Hook Data";

struct Embedded {
    ui_host_step_fn host_step = nullptr;
    int exit_message = 0;
    bool hook_active = false;
    win::Hhook hook = nullptr;
    bool drain_after_host_message = true;
    bool routing = false; // a routed message is being processed
};
Embedded embedded;

win::WndProc SavedProcedure(win::Hwnd window) {
    return reinterpret_cast<win::WndProc>(win::GetPropW(window, kSavedProcedure));
}

win::Lresult RouteMessage(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp);

win::Lresult CbtHook(int code, win::Wparam wp, win::Lparam lp) {
    const auto window = reinterpret_cast<win::Hwnd>(wp);
    if (code == win::HCBT_CREATEWND) {
        const auto* create = reinterpret_cast<const win::CbtCreateWndW*>(lp);
        const bool ours =
            create != nullptr && create->lpcs != nullptr && create->lpcs->hInstance == _uint_instance();
        if (ours && SavedProcedure(window) == nullptr) {
            win::SetPropW(window, kSavedProcedure,
                          reinterpret_cast<win::Handle>(_uint_get_window_proc(window)));
            _uint_set_window_proc(window, RouteMessage);
        }
    } else if (code == win::HCBT_DESTROYWND) {
        if (const win::WndProc saved = SavedProcedure(window); saved != nullptr) {
            _uint_set_window_proc(window, saved);
            win::RemovePropW(window, kSavedProcedure);
        }
    }
    return win::CallNextHookEx(embedded.hook, code, wp, lp);
}

win::Lresult RouteMessage(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    const win::WndProc saved = SavedProcedure(window);
    if (saved == nullptr || saved == RouteMessage) {
        return win::DefWindowProcW(window, message, wp, lp);
    }
    if (embedded.routing) {
        return win::CallWindowProcW(saved, window, message, wp, lp);
    }
    const bool drain = embedded.drain_after_host_message;
    embedded.routing = true;
    win::Msg routed{};
    routed.hwnd = window;
    routed.message = message;
    routed.wParam = wp;
    routed.lParam = lp;
    win::Lresult result = 0;
    _uint_krn_process_event(&routed, saved, &result);
    embedded.routing = false;
    if (drain) {
        while (_ui_krn_actions_pending() > 0 && _ui_krn_process_queued_action() >= 0) {
        }
    }
    return result;
}

void RemoveHook(int) {
    if (embedded.hook != nullptr) {
        win::UnhookWindowsHookEx(embedded.hook);
        embedded.hook = nullptr;
    }
}

} // namespace

extern "C" int _uint_event_init(void* host_step, int exit_message, char** command_line) {
    if (!embedded.hook_active) {
        embedded.hook = win::SetWindowsHookExW(win::WH_CBT, CbtHook, nullptr, win::GetCurrentThreadId());
        if (embedded.hook == nullptr) {
            return -1;
        }
        embedded.hook_active = true;
        exit_handler_add(RemoveHook);
    }
    embedded.host_step = reinterpret_cast<ui_host_step_fn>(host_step);
    embedded.exit_message = exit_message;
    // The host receives the command line as narrow text, without carriage returns; the copy is its own.
    if (command_line != nullptr) {
        std::string line = btk::win::GetCommandLine();
        line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        *command_line = ct_strdup(line.c_str());
    }
    return 0;
}

extern "C" int _uint_embedded_step(void) {
    if (embedded.host_step == nullptr) {
        return -1;
    }
    const bool drain = embedded.drain_after_host_message;
    embedded.drain_after_host_message = true;
    embedded.host_step();
    embedded.drain_after_host_message = drain;
    return 1;
}

extern "C" int _uint_exit_event_loop(void) {
    // Stand-alone, a loop is left through the loop-level counter alone.
    if (embedded.host_step == nullptr) {
        return 0;
    }
    if (embedded.exit_message == 0 || embedded.exit_message == int(win::WM_QUIT)) {
        win::PostQuitMessage(1);
    } else {
        win::PostMessageW(nullptr, win::Uint(embedded.exit_message), 0, 0);
    }
    return 0;
}
