// What the colour, RGB and font choosers share with the other built-in dialogs: the catalogue's text
// of a message with the built-in one in its place, and the action that leaves a dialog with a value.
#pragma once

#include "msgcat/msg.h"
#include "ui/kernel/api/ui_api.h"

#include <cstdint>

namespace builtin_colour {

// The catalogue's text of the message, else the built-in text.
inline const char16_t* Text(int32_t id, const char16_t* built_in) {
    char16_t* text = nullptr;
    return msg_translate(id, &text) == 1 ? text : built_in;
}

// An action that leaves the dialog named by its first word with its second.
inline int ExitWith(void* device, void* value) {
    return ui_exit_device(static_cast<const char*>(device), static_cast<int>(reinterpret_cast<intptr_t>(value)));
}

inline void* Word(int value) {
    return reinterpret_cast<void*>(intptr_t(value));
}

} // namespace builtin_colour
