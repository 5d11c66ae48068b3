// The clipboard holds text for this process alone and beeps make no sound until the window system
// offers a clipboard and sounds; the image and rich-text kinds are not served.
#include "ui/events/desktop_services.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/startup_services.h"

#include <cstring>
#include <string>

namespace {

std::u16string clipboard_text;
std::string cursor_image;
int sound_enabled = 1;

int SilentBeep(int) {
    return 1;
}

ui_beep_service_fn beep_service = SilentBeep;

} // namespace

extern "C" int _ui_clipboard_get(int kind, va_list* arguments) {
    char16_t** destination = va_arg(*arguments, char16_t**);
    if (kind != UI_CLIPBOARD_TEXT || destination == nullptr) {
        return -1;
    }
    const size_t bytes = (clipboard_text.size() + 1) * sizeof(char16_t);
    auto* copy = static_cast<char16_t*>(getmem(static_cast<int32_t>(bytes)));
    if (copy == nullptr) {
        return -1;
    }
    std::memcpy(copy, clipboard_text.c_str(), bytes);
    *destination = copy;
    return 0;
}

extern "C" int _ui_clipboard_set(int kind, va_list* arguments) {
    const char16_t* text = va_arg(*arguments, const char16_t*);
    if (kind != UI_CLIPBOARD_TEXT) {
        return -1;
    }
    clipboard_text = text != nullptr ? text : u"";
    return 0;
}

extern "C" int _ui_set_cursor_image(const char* image, int) {
    cursor_image = image != nullptr ? image : "";
    return 0;
}

extern "C" int _ui_sound_beep(int kind) {
    if (_ui_trail_playback_active() != 0) {
        return 1;
    }
    if (kind == 0 && sound_enabled == 0) {
        return 0;
    }
    return beep_service(kind);
}

extern "C" int _ui_get_sound_enabled(void) {
    return sound_enabled;
}

extern "C" void _ui_set_sound_enabled(int on) {
    sound_enabled = on != 0 ? 1 : 0;
}

extern "C" ui_beep_service_fn _ui_set_beep_service(ui_beep_service_fn service) {
    const ui_beep_service_fn previous = beep_service;
    beep_service = service != nullptr ? service : SilentBeep;
    return previous;
}

extern "C" void _ui_sound_message_beep(int) {}
