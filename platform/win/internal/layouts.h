// Key translation through the US English and German layouts.
#pragma once

#include "platform/win/types.h"

#include <optional>

namespace plat::win::detail {

bool is_german(Hkl layout);
bool has_altgr(Hkl layout);
// Scan codes with 0x100 for extended keys; 0 for a key without one.
Uint scan_code(Uint vk, Hkl layout);
Uint key_of_scan(Uint scan, Hkl layout);
// The character a key gives with these modifiers (Ctrl and Alt together are AltGr); 0 for none.
char16_t key_char(Uint vk, bool shift, bool ctrl, bool alt, bool caps, Hkl layout);

// The key and modifiers that type a character on a layout.
struct KeyStroke {
    Uint vk = 0;
    bool shift = false;
    bool altgr = false;
};
std::optional<KeyStroke> stroke_for(char16_t c, Hkl layout);

} // namespace plat::win::detail
