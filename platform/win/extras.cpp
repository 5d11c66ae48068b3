// What the rarer families share with the rest of the window system: reset, trace names and
// default processing.
#include "platform/win/internal/extras.h"
#include "platform/win/dragdrop.h"
#include "platform/win/gesture.h"
#include "platform/win/ime.h"
#include "platform/win/power.h"

namespace plat::win::detail {

namespace {

struct ExtraName {
    Uint id;
    const char* name;
};

// Looked up by a linear search in extras_message_name; a message missing here gets an empty name
// there.
constexpr ExtraName kExtraNames[] = {
    {WM_IME_STARTCOMPOSITION, "WM_IME_STARTCOMPOSITION"},
    {WM_IME_ENDCOMPOSITION, "WM_IME_ENDCOMPOSITION"},
    {WM_IME_COMPOSITION, "WM_IME_COMPOSITION"},
    {WM_IME_SETCONTEXT, "WM_IME_SETCONTEXT"},
    {WM_IME_NOTIFY, "WM_IME_NOTIFY"},
    {WM_IME_CHAR, "WM_IME_CHAR"},
    {WM_GESTURE, "WM_GESTURE"},
    {WM_GESTURENOTIFY, "WM_GESTURENOTIFY"},
    {WM_TABLET_FLICK, "WM_TABLET_FLICK"},
    {WM_POWERBROADCAST, "WM_POWERBROADCAST"},
    {WM_DROPFILES, "WM_DROPFILES"},
};

} // namespace

// Each family keeps its own state and clears it itself; a new family with state needs its call
// here.
void reset_extras() {
    reset_modules();
    reset_drops();
    reset_ime();
    reset_gestures();
}

std::string extras_message_name(Uint msg) {
    for (const ExtraName& m : kExtraNames)
        if (m.id == msg)
            return m.name;
    return {};
}

// True means the message was handled, and its result is then 0. The gesture family is asked only
// when the IME family did not take the message, so the order decides who gets one that both would
// handle.
bool extras_default(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp, Lresult* result) {
    *result = 0;
    return ime_default(hwnd, msg, wp, lp) || gesture_default(msg, lp);
}

} // namespace plat::win::detail
