// The clipboard and the cursor are the desktop library's; beeps make no sound until the window
// system offers sounds.
#include "ui/events/desktop_services.h"

#include "ui/events/startup_services.h"

namespace {

// Null until the desktop library installs its table. Only the pointer is kept, so the table must
// live as long as it is installed.
const ui_desktop_hooks* desktop_hooks = nullptr;
int sound_enabled = 1;

int SilentBeep(int) {
    return 1;
}

ui_beep_service_fn beep_service = SilentBeep;

} // namespace

extern "C" void _ui_set_desktop_hooks(const ui_desktop_hooks* hooks) {
    desktop_hooks = hooks;
}

// Takes one argument from the caller's list, even when the call then fails.
extern "C" int _ui_clipboard_get(int kind, va_list* arguments) {
    void* out = va_arg(*arguments, void*);
    // For most kinds a null address goes on to the hook, where it only asks whether the kind is
    // there. UI_CLIPBOARD_RICH_TEXT2 refuses it with -1.
    if (desktop_hooks == nullptr || (kind == UI_CLIPBOARD_RICH_TEXT2 && out == nullptr)) {
        return -1;
    }
    return desktop_hooks->clipboard_get(kind, out);
}

extern "C" int _ui_clipboard_set(int kind, va_list* arguments) {
    const void* data = va_arg(*arguments, const void*);
    if (desktop_hooks == nullptr || (kind == UI_CLIPBOARD_RICH_TEXT2 && data == nullptr)) {
        return -1;
    }
    return desktop_hooks->clipboard_set(kind, data);
}

extern "C" int _ui_get_clipboard(int kind, ...) {
    va_list arguments;
    va_start(arguments, kind);
    const int result = _ui_clipboard_get(kind, &arguments);
    va_end(arguments);
    return result;
}

extern "C" int _ui_set_clipboard(int kind, ...) {
    va_list arguments;
    va_start(arguments, kind);
    const int result = _ui_clipboard_set(kind, &arguments);
    va_end(arguments);
    return result;
}

extern "C" int _ui_clipboard_has(int kind) {
    // Asks the hook directly with a null output, so UI_CLIPBOARD_RICH_TEXT2 can be asked about
    // too, which _ui_clipboard_get would refuse.
    return desktop_hooks != nullptr && desktop_hooks->clipboard_get(kind, nullptr) == 0 ? 1 : 0;
}

extern "C" int _ui_set_cursor_image(const char* image, int flags) {
    return desktop_hooks != nullptr ? desktop_hooks->set_cursor_image(image, flags) : 0;
}

extern "C" const char* _ui_get_cursor_image_name(void) {
    return desktop_hooks != nullptr ? desktop_hooks->cursor_image_name() : nullptr;
}

extern "C" const char* _ui_default_cursor_name(void) {
    return nullptr;
}

extern "C" int _ui_get_mouse_position(plat::win::Point* out) {
    if (out == nullptr) {
        return -1;
    }
    // Without a desktop library the pointer is reported at 0, 0 and the call succeeds, unlike the
    // cursor extents, which answer -1.
    if (desktop_hooks == nullptr) {
        *out = {};
        return 0;
    }
    return desktop_hooks->get_mouse_position(out);
}

extern "C" void _ui_set_mouse_position(int x, int y) {
    if (desktop_hooks != nullptr) {
        desktop_hooks->set_mouse_position(x, y);
    }
}

extern "C" int _ui_get_cursor_extents(int* left, int* top, int* right, int* bottom) {
    return desktop_hooks != nullptr ? desktop_hooks->get_cursor_extents(left, top, right, bottom) : -1;
}

// The order matters: during playback the answer is 1 and no service is called. The sound switch
// then holds back kind 0 only; other kinds reach the service even with sounds off.
extern "C" int _ui_sound_beep(int kind) {
    if (_ui_trail_playback_active() != 0) {
        return 1;
    }
    if (kind == 0 && sound_enabled == 0) {
        return 0;
    }
    return beep_service(kind);
}

extern "C" int _ui_sound_switch(void) {
    return sound_enabled;
}

extern "C" void _ui_set_sound_enabled(int on) {
    sound_enabled = on != 0 ? 1 : 0;
}

extern "C" ui_beep_service_fn _ui_set_beep_service(ui_beep_service_fn service) {
    const ui_beep_service_fn previous = beep_service;
    // Null puts SilentBeep back, so the pointer is never null and _ui_sound_beep can call it
    // unchecked. A caller can hand the returned service back later to restore it.
    beep_service = service != nullptr ? service : SilentBeep;
    return previous;
}

extern "C" void _ui_sound_message_beep(int) {}
