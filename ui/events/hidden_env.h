// Environment switches whose names the program keeps only in scrambled form.
#pragma once

#include <cstddef>

// A switch name as the program stores it: 128 bytes, each byte of the name (and its terminator)
// combined with a position key, the rest filler.
struct ui_hidden_name {
    unsigned char bytes[128];
};

constexpr unsigned char ui_hidden_key(size_t position) {
    return static_cast<unsigned char>(0xA5 ^ (position * 37 + 11));
}

// Scrambles a name of at most 30 characters at compile time.
template <size_t N> consteval ui_hidden_name ui_hide(const char (&name)[N]) {
    static_assert(N <= 31, "switch names have at most 30 characters");
    ui_hidden_name out{};
    for (size_t i = 0; i < sizeof out.bytes; ++i) {
        const unsigned char plain =
            i < N ? static_cast<unsigned char>(name[i]) : static_cast<unsigned char>(i * 7);
        out.bytes[i] = plain ^ ui_hidden_key(i);
    }
    return out;
}

// The value of the switch, or null when it is unset. The environment's own text, not a copy.
const char* _ui_getenv_hidden(const ui_hidden_name& name);
