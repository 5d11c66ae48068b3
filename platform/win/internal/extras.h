// The rarer families' side for the rest of the window system: their reset, their messages' trace
// names and the mark carried by injected input.
#pragma once

#include "platform/win/types.h"

#include <string>

namespace plat::win::detail {

// Forgets registered modules, drop targets, input contexts, gestures and the input source.
void reset_extras();
void reset_modules();
void reset_drops();
void reset_ime();
void reset_gestures();
// The trace name of a message of these families; empty when it is none of theirs.
std::string extras_message_name(Uint msg);
// What GetMessageExtraInfo gives for mouse input injected now (test::set_input_source).
Dword injected_extra_info();
// Default processing of these families' messages; false when the message is none of theirs.
bool extras_default(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp, Lresult* result);
bool ime_default(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp);
bool gesture_default(Uint msg, Lparam lp);
// Notes the mark of the input message the calling thread retrieved.
void note_extra_info(Dword extra);

} // namespace plat::win::detail
