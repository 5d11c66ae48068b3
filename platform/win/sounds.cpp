// Sounds and accessibility events: nothing is played or announced, each call is logged.
#include "platform/win/internal/log.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <cstdio>
#include <string>

namespace plat::win {

namespace {

// Each call formats its arguments into one line of text and passes it to detail::log_event; those
// with a result return 1 whatever the arguments. Flags and event numbers go through hex, and sound
// names through ascii.
std::string hex(Dword value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

// Names are logged in ASCII, anything else as '?'.
std::string ascii(const char16_t* text) {
    std::string out;
    for (; *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

} // namespace

Bool MessageBeep(Uint type) {
    detail::log_event("message beep " + hex(type));
    return 1;
}

Bool Beep(Dword frequency, Dword duration_ms) {
    detail::log_event("beep " + std::to_string(frequency) + " Hz " + std::to_string(duration_ms) + " ms");
    return 1;
}

// The order of the tests matters: null, an alias number carried in the pointer and a memory image
// must be ruled out before ascii reads the pointer as text. SND_ALIAS_ID has several bits, one
// shared with SND_ALIAS, hence the comparison with the whole mask.
Bool PlaySoundW(const char16_t* sound, Hmodule, Dword flags) {
    std::string what;
    if (!sound)
        what = "stop";
    else if ((flags & SND_ALIAS_ID) == SND_ALIAS_ID)
        what = "alias " + std::to_string(reinterpret_cast<uintptr_t>(sound));
    else if (flags & SND_MEMORY)
        what = "{memory}";
    else
        what = "\"" + ascii(sound) + "\"";
    detail::log_event("play sound " + what + " " + hex(flags));
    return 1;
}

void NotifyWinEvent(Dword event, Hwnd hwnd, int32_t object, int32_t child) {
    const int number = test::window_number(hwnd);
    detail::log_event("win event " + hex(event) + " " + (number ? "#" + std::to_string(number) : "0") + " " +
                      std::to_string(object) + " " + std::to_string(child));
}

} // namespace plat::win
