// Help tags, the help bubble state machine, showing the bubble and message help. One state for the
// whole toolkit: the component under the pointer for help, its device's help type and delays, and
// the pending timers of the help delay, of the reset window and of a quick show.
#include "ui/events/desktop/help.h"

#include "ui/kernel/help_settings.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/gdi.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "platform/win/winpos.h"
#include "ui/events/desktop_services.h"
#include "ui/events/event_driver.h"
#include "ui/events/help_bubble.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/graphics/text/text.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/krn.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/timers.h"
#include "ui/native/base/window_services.h"
#include "ui/native/text/layout.h"
#include "ui/native/text/richtext.h"
#include "ui/resources/manager/display_ids.h"
#include "ui/resources/db/db.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

namespace {

namespace win = plat::win;

// These three share the switch in _ui_help_event with the UI_HELP_ events, so their numbers must
// stay distinct from those. The timer callbacks and a failed deferred show raise them, with a null
// component.
constexpr int kHelpTimerEvent = 6;
constexpr int kLongTimerEvent = 8;
constexpr int kShowFailedEvent = -1;
constexpr int kQuickDelay = 50;
// Stands for an unset k_HelpX or k_HelpY; the bubble takes the offset position only when both are
// set.
constexpr int kNoOffset = -32768;
// Pixels from the pointer down to the bubble's top when the cursor's own extents cannot be read.
constexpr int kPointerExtent = 21;
// A show that is not quick passes its placement as the mode too, so kQuickMode must differ from
// both placements.
constexpr int kPlacementAbove = 3;
constexpr int kPlacementBelow = 4;
constexpr int kQuickMode = 2;
constexpr int kPopupHelpFont = 2;
// The colour indices of help texts, where the bubble's style gives none.
constexpr int32_t kInfoBackground = 28;
constexpr int32_t kInfoText = 29;
constexpr int kBubblePart = 194;
constexpr int kOverlayState = 7;
constexpr uint32_t kRichTextFlags = 0x20100;
constexpr uint32_t kPlainTextFlags = 0x20020;
constexpr int kRichTextHtml = 2;
// The wrap width of a text without a column count, wide enough to act as no limit.
constexpr int kNoWrap = 65535;
constexpr int kTooltipAnimation = 1;
constexpr int kFadeIn = 200;
constexpr int kSlide = 100;
constexpr int kFadeOut = 500;

// Lives across events. The flags describe what the state machine has decided, which can run ahead
// of what is on the screen.
struct HelpState {
    bool enabled = true;
    bool name_prefix = false;
    // The component being hovered, DB_NULL_HANDLE for none. It can be destroyed between two
    // events, so _ui_help_event checks it before anything else uses it.
    DBHandle current = DB_NULL_HANDLE;
    int type = UI_NO_HELP;
    int delay = 1000;
    // Milliseconds after leaving a component with a bubble in which the next component gets its
    // bubble quickly.
    int reset = 500;
    // One timer for two purposes: the help delay while `quick` is off, the reset window while it
    // is on. HelpDelayEnded tells them apart by that flag alone.
    void* help_timer = nullptr;
    void* long_timer = nullptr;
    bool identifier_done = false;
    // The pending quick show. Hiding the bubble cancels it as well.
    void* deferred = nullptr;
    // Also true while a quick show is pending and after a show that found no text, which keeps
    // further moves from starting the delay again.
    bool bubble_shown = false;
    bool message_shown = false;
    // Keeps moves inside the current component from starting the help delay, until a component is
    // entered anew.
    bool suppressed = false;
    bool quick = false;
    // Set while the help action runs, so a handler that changes the help text does not start the
    // action or a second show from within.
    bool in_help_action = false;
    std::optional<std::u16string> override_text;
    DBHandle message_component = DB_NULL_HANDLE;
    ui_message_help_fn message_function = nullptr;
};

// Created on first use and not destroyed, so a call late in the process exit still finds it.
HelpState& state() {
    static HelpState* s = new HelpState;
    return *s;
}

// What the bubble paints: its style part, then the text (wrapped as laid out) or the HTML document.
struct Bubble {
    // Made by the first show that has a display, then reused for all later ones until the shutdown
    // destroys it.
    win::Hwnd window = nullptr;
    std::u16string text;
    // Painting happens later than the show, so this handle may be stale by then and is checked
    // again in BubbleProc.
    DBHandle owner = DB_NULL_HANDLE;
    uint32_t flags = 0;
    int style = 0;
    int state = 0;
    int alignment = 0;
    int text_x = 0;
    int text_y = 0;
    ui_help_bubble_view view{};
};

Bubble& bubble() {
    static Bubble* b = new Bubble;
    return *b;
}

// The bubble's text is measured and drawn through its style part in its state.
uiTextFormat BubbleFormat(const Bubble& b) {
    uiTextFormat format{};
    format.style = b.style;
    format.style_part = kBubblePart;
    format.style_state = b.state;
    return format;
}

// A handle attribute reads 0 when unset.
bool Present(DBHandle handle) {
    return handle != DB_NULL_HANDLE && handle != 0;
}

bool Valid(DBHandle component) {
    return Present(component) && _ui_krn_get_class_by_comp(component) != DB_NULL_HANDLE;
}

// The component that holds the help settings.
DBHandle HelpOwner(DBHandle component) {
    // The order matters: a copy of the sub-component wins, then a virtual component without a help
    // text of its own falls back to its device, and anything else holds its settings itself.
    if (const DBHandle copy = _ui_krn_get_sub_comp_copy(component); Present(copy)) {
        return copy;
    }
    if (_ui_krn_is_virtual(component) && !_ui_krn_has_attr(component, uiattr::kHelpText)) {
        return _ui_krn_get_device(component);
    }
    return component;
}

// The component an event stands for, null when the event is to be ignored.
DBHandle Resolve(DBHandle component) {
    const DBHandle copy = _ui_krn_get_sub_comp_copy(component);
    const DBHandle checked = Present(copy) ? copy : _ui_krn_get_real_component(component);
    // The checks look at the copy or the real component, but the caller gets back the copy or the
    // component as given, so a virtual component stays the current one.
    if (!Valid(checked) || Present(DBHandle(uint32_t(_ui_attr_retrieve_int(checked, uiattr::k_Shadow))))) {
        return DB_NULL_HANDLE;
    }
    return Present(copy) ? copy : component;
}

// Runs only when a component is entered or becomes the current one; a setting changed during the
// hover counts from the next entry.
void ReadSettings(DBHandle component) {
    HelpState& s = state();
    if ((_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_DRAWING_AREA) {
        // A drawing area takes the toolkit-wide settings as its own.
        s.type = _ui_get_sys_value(uiattr::kHelpType);
        s.delay = _ui_get_sys_value(uiattr::kHelpTimer);
        s.reset = _ui_get_sys_value(uiattr::kHelpReset);
    } else {
        s.type = _ui_krn_inq_help_type(component);
        s.delay = _ui_krn_inq_help_timer(component);
        s.reset = _ui_krn_inq_help_reset(component);
    }
    // No bubbles while a trail plays.
    if (_ui_trail_playback_active() != 0) {
        // Only the bubble half is dropped: UI_ALL_HELP keeps its messages, UI_MSG_HELP stays as it
        // is.
        if (s.type == UI_POP_HELP) {
            s.type = UI_NO_HELP;
        } else if (s.type == UI_ALL_HELP) {
            s.type = UI_MSG_HELP;
        }
    }
}

bool WantsMessage() {
    return state().type == UI_MSG_HELP || state().type == UI_ALL_HELP;
}

// Takes the handle by reference and clears it, so null means that no timer runs and a second stop
// does nothing.
void StopTimer(void*& timer) {
    if (timer != nullptr) {
        _ui_timer_kill(timer);
        timer = nullptr;
    }
}

// Goes through _ui_help_event rather than straight to HelpTimerEnded, so the enabled flag and the
// check for a destroyed component come first. The 0 ends the timer.
int HelpTimerFired(void*, void*) {
    _ui_help_event(DB_NULL_HANDLE, kHelpTimerEvent);
    return 0;
}

void HelpDelayEnded();

// The timers take only positive durations. A delay of 0 ends at once; a negative one (a component
// without a device has no delays) never ends, but a reset window without length is simply over.
void StartHelpTimer(int milliseconds) {
    HelpState& s = state();
    StopTimer(s.help_timer);
    if (milliseconds > 0) {
        s.help_timer = _ui_timer_add(milliseconds, HelpTimerFired, nullptr, nullptr);
    } else if (milliseconds == 0 || s.quick) {
        // With a reset window of 0, Leave has just set `quick`, and this clears it at once: the
        // next component then waits its full delay.
        HelpDelayEnded();
    }
}

// Lets the application set the help text before it is read, so callers run it ahead of the show.
// Nested calls return without doing anything.
void RunHelpAction(DBHandle component) {
    HelpState& s = state();
    const DBHandle owner = HelpOwner(component);
    if (s.in_help_action || !_ui_krn_action_is_set(owner, UI_HELP_ACTION)) {
        return;
    }
    s.in_help_action = true;
    _ui_krn_process_action(owner, UI_HELP_ACTION);
    s.in_help_action = false;
}

// With animation a fading tooltip setting fades the bubble out; otherwise it goes at once.
void HideBubble(bool animate) {
    Bubble& b = bubble();
    // Comes first and regardless of the window: a bubble that counts as shown may still be only a
    // pending quick show, which must not appear after the hide.
    StopTimer(state().deferred);
    if (b.window != nullptr && win::IsWindowVisible(b.window)) {
        int slide = 0;
        int fade = 0;
        // A sliding tooltip setting has no counterpart here; without a fade the window is simply
        // hidden.
        if (animate && _ui_get_animation_setting(kTooltipAnimation, &slide, &fade) == 1 && fade != 0) {
            win::AnimateWindow(b.window, kFadeOut, win::AW_HIDE | win::AW_BLEND);
        } else {
            win::ShowWindow(b.window, win::SW_HIDE);
        }
    }
    b.view.visible = 0;
}

// The component's handle travels in the timer's pointer argument, and any non-null second argument
// means quick.
int DeferredShow(void* component, void* quick) {
    // Returning 0 ends this timer, so the handle is dropped before the show can lead to a
    // StopTimer on it.
    state().deferred = nullptr;
    if (db_key_is_valid(DBHandle(reinterpret_cast<uintptr_t>(component))) == 0) {
        return 0; // destroyed while the show waited
    }
    if (_ui_help_show_bubble(DBHandle(reinterpret_cast<uintptr_t>(component)), quick != nullptr ? 1 : 0) != 0) {
        // bubble_shown was set when the show was scheduled. The event takes it back, so the next
        // move starts the normal delay.
        _ui_help_event(DB_NULL_HANDLE, kShowFailedEvent);
    }
    return 0;
}

// A show in 50 ms without animation; false when the timer could not be made.
bool ScheduleQuickShow(DBHandle component) {
    HelpState& s = state();
    StopTimer(s.deferred);
    s.deferred = _ui_timer_add(kQuickDelay, DeferredShow, reinterpret_cast<void*>(uintptr_t(component)),
                               reinterpret_cast<void*>(1));
    return s.deferred != nullptr;
}

// The help text after the class had its chance to refresh it, with the name prefix when on.
std::u16string HelpText(DBHandle component) {
    const DBHandle owner = HelpOwner(component);
    // Must come before the attribute is read, since the class may store a fresh text in response.
    _ui_krn_inquire_notify(owner, uiattr::kHelpText);
    std::u16string text;
    // An override counts even when it is empty: the component's own text is then not looked at and
    // no bubble shows.
    if (state().override_text) {
        text = *state().override_text;
    } else if (_ui_krn_has_attr(owner, uiattr::kHelpText)) {
        if (const auto* stored = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(owner, uiattr::kHelpText));
            stored != nullptr) {
            text = stored;
        }
    }
    // An empty text gets no prefix, because callers take empty to mean that there is nothing to
    // show. With device "main" and component "ok", "Save" becomes "<main><ok>Save".
    if (state().name_prefix && !text.empty()) {
        char device[256] = "";
        _ui_krn_get_device_name(component, device);
        const char* name = _ui_krn_component_name(component);
        const std::string prefix = "<" + std::string(device) + "><" + (name != nullptr ? name : "") + ">";
        text.insert(0, std::u16string(prefix.begin(), prefix.end()));
    }
    return text;
}

// The help text as the component holds it (or the override text), after the class refreshed it.
std::u16string OwnText(DBHandle component) {
    const bool prefix = state().name_prefix;
    // Switched off for the one call: the identifier test looks at the first character, which a
    // prefix would turn into '<'.
    state().name_prefix = false;
    std::u16string text = HelpText(component);
    state().name_prefix = prefix;
    return text;
}

int LongTimerFired(void*, void*) {
    _ui_help_event(DB_NULL_HANDLE, kLongTimerEvent);
    return 0;
}

// Also clears identifier_done, so the next hover can hand over its identifier again.
void StopLongTimer() {
    StopTimer(state().long_timer);
    state().identifier_done = false;
}

// A long hover over a text that carries its message identifier hands it once to the identifier tool.
void LongTimerEnded() {
    HelpState& s = state();
    // The fired timer ends itself, so only the handle is cleared. EnterOrMove also calls this
    // directly for a delay of 0.
    s.long_timer = nullptr;
    if (s.identifier_done || s.current == DB_NULL_HANDLE) {
        return;
    }
    const std::u16string text = OwnText(s.current);
    // A leading '[' marks a text that carries its identifier.
    if (!text.empty() && text.front() == u'[') {
        _ui_trans_show_display_id(text.c_str());
        s.identifier_done = true;
    }
}

bool InPopup(DBHandle component) {
    return _ui_krn_has_popup_ancestor(component);
}

// An enter, or a move onto another component, sets everything up anew. A move within the current
// component only restarts the help delay, so the bubble appears once the pointer has rested for
// that long.
void EnterOrMove(DBHandle component, int event) {
    HelpState& s = state();
    if (event == UI_HELP_ENTER || s.current == DB_NULL_HANDLE || s.current != component) {
        s.current = component;
        s.suppressed = false;
        ReadSettings(component);
        if (event == UI_HELP_ENTER && _ui_trans_display_ids() != 0) {
            StopLongTimer();
            if (s.delay > 0) {
                // Twice the help delay, for example 2000 ms for a delay of 1000. A negative delay
                // starts no timer.
                s.long_timer = _ui_timer_add(2 * s.delay, LongTimerFired, nullptr, nullptr);
            } else if (s.delay == 0) {
                LongTimerEnded(); // twice no delay is none either
            }
        }
        // Message-only components are suppressed too: their moves must not start a delay that
        // would end in a bubble.
        if (s.type == UI_MSG_HELP || s.type == UI_NO_HELP || InPopup(component)) {
            s.suppressed = true;
        } else {
            // The bubble is still up from before, with no leave in between. Hiding it and setting
            // `quick` lets the new one follow without the full delay.
            if (s.bubble_shown) {
                HideBubble(true);
                s.bubble_shown = false;
                s.quick = true;
            }
            if (s.quick) {
                // The reset window has served its purpose. Left running, its end would be taken
                // for the end of a help delay once `quick` is cleared below.
                StopTimer(s.help_timer);
                RunHelpAction(component);
                // Marked shown as soon as the timer exists, so the check at the end of this
                // function does not start the help delay as well.
                s.bubble_shown = ScheduleQuickShow(component);
                if (s.bubble_shown || InPopup(component)) {
                    s.quick = false;
                }
            }
        }
        if (WantsMessage()) {
            _ui_help_show_message(component);
            s.message_shown = true;
        }
    }
    // Tested again here because the help action and the message above run application code, which
    // may have changed the state.
    if (s.current != DB_NULL_HANDLE && !s.bubble_shown && !s.suppressed) {
        StartHelpTimer(s.delay);
    }
}

// Stops the help delay and clears the current component's message help; `keep` leaves it marked shown.
void EndHover(bool keep) {
    HelpState& s = state();
    StopTimer(s.help_timer);
    if (s.message_shown) {
        _ui_help_clear_message(s.current);
        s.message_shown = keep;
    }
}

// Takes no component: whichever is current is left, and without one nothing happens.
void Leave() {
    HelpState& s = state();
    if (s.current == DB_NULL_HANDLE) {
        return;
    }
    EndHover(false);
    StopLongTimer();
    if (s.bubble_shown) {
        s.bubble_shown = false;
        // Must precede StartHelpTimer, which then measures the reset window. With a reset of 500
        // ms, entering another component within that time brings its bubble after 50 ms instead of
        // its full delay.
        s.quick = true;
        HideBubble(true);
        StartHelpTimer(s.reset);
    }
    s.suppressed = true;
    s.current = DB_NULL_HANDLE;
}

// Input ends the bubble but does not suppress it: unless `keep` holds, the next move starts the
// delay again.
void Press() {
    HelpState& s = state();
    if (s.current == DB_NULL_HANDLE) {
        return;
    }
    const bool keep = _ui_krn_get_class_id(s.current) == UI_CLASS_NAKED_WINDOW &&
                      _ui_attr_retrieve_ptr(s.current, uiattr::k_NakedWindow) != nullptr;
    EndHover(keep);
    if (s.bubble_shown) {
        // With `keep` the bubble disappears but stays marked as shown, so moves inside the naked
        // window do not bring it back.
        s.bubble_shown = keep;
        HideBubble(false);
    }
    // After input the next component waits its full delay, even inside a reset window.
    s.quick = false;
}

// Matters only for the component under the pointer. It then gets no bubble until it is entered
// again, since moves find it suppressed.
void FocusChange(DBHandle component) {
    HelpState& s = state();
    if (s.current != component) {
        return;
    }
    StopLongTimer();
    EndHover(false);
    if (s.bubble_shown) {
        HideBubble(false);
        s.bubble_shown = false;
    }
    s.suppressed = true;
}

void HelpTimerEnded() {
    HelpState& s = state();
    // The timer was stopped after its event had been raised, or the event came without one; there
    // is no delay to end.
    if (s.help_timer == nullptr) {
        return;
    }
    // The timer answered 0 and ends itself.
    s.help_timer = nullptr;
    HelpDelayEnded();
}

// The help delay ended: the bubble shows, unless it was the reset window that ended.
void HelpDelayEnded() {
    HelpState& s = state();
    if (s.quick) {
        s.quick = false;
        return;
    }
    // The current component is read again after the action, which may have changed it or hidden
    // the need for the text read before.
    if (!s.bubble_shown && s.current != DB_NULL_HANDLE) {
        RunHelpAction(s.current);
        // A quick show still waiting would bring the same bubble up a second time.
        StopTimer(s.deferred);
        // A show that found no text also answers 0 and counts as shown, so the component is not
        // asked again on each move.
        s.bubble_shown = _ui_help_show_bubble(s.current, 0) == 0;
    }
}

// A component destroyed under the pointer gets no bubble, message or help action later.
void ForgetDestroyed() {
    HelpState& s = state();
    if (s.current == DB_NULL_HANDLE || db_key_is_valid(s.current) != 0) {
        return;
    }
    // A running help delay ends by itself and then finds no component.
    if (s.bubble_shown) {
        s.bubble_shown = false;
        HideBubble(true);
    }
    // The message is only marked as gone: _ui_help_clear_message would ask the destroyed component
    // for its device's name.
    s.message_shown = false;
    s.current = DB_NULL_HANDLE;
}

void TextChanged(DBHandle component) {
    HelpState& s = state();
    if (s.current != component) {
        return;
    }
    // A text set by the help action itself needs no new show here, as whoever ran the action shows
    // the bubble next. Without the test the action would hide and reschedule the bubble it is
    // preparing.
    if (s.bubble_shown && !s.in_help_action) {
        HideBubble(true);
        RunHelpAction(component);
        s.bubble_shown = ScheduleQuickShow(component);
    }
    if (WantsMessage()) {
        _ui_help_show_message(component);
    }
}

// The nearest monitor is taken because an offset position can lie outside every screen. If it
// cannot be asked, the large rectangle leaves positions from 0 up practically unbounded.
win::Rect WorkArea(win::Point at) {
    win::MonitorInfo info;
    const win::Hmonitor monitor = win::MonitorFromPoint(at, win::MONITOR_DEFAULTTONEAREST);
    if (monitor == nullptr || !win::GetMonitorInfoW(monitor, &info)) {
        return win::Rect{0, 0, 32767, 32767};
    }
    return info.rcWork;
}

win::Lresult BubbleProc(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    // Claims the background as erased, since WM_PAINT fills the whole window; erasing first would
    // only flicker.
    if (message == win::WM_ERASEBKGND) {
        return 1;
    }
    if (message != win::WM_PAINT) {
        return win::DefWindowProcW(window, message, wp, lp);
    }
    uiPaint paint;
    uiGC gc{};
    if (_ui_gfx_begin_paint(window, &paint, &gc) != 0) {
        return 0;
    }
    // All that is drawn comes from the shared bubble, so a show must fill it in before the window
    // is invalidated.
    const Bubble& b = bubble();
    const int width = b.view.rect.right - b.view.rect.left;
    const int height = b.view.rect.bottom - b.view.rect.top;
    const uiRect whole{0, 0, width, height};
    // The info colours under the style's part, which a style without colours for it leaves showing.
    uiBrush fill = _ui_gfx_create_brush(&gc, kInfoBackground, 0);
    _ui_gfx_fill_rect(&gc, fill, 0, 0, width, height);
    _ui_gfx_destroy_brush(&fill);
    uiPen frame = _ui_gfx_create_pen(&gc, kInfoText, 0, 1);
    const uiRect outline{0, 0, width - 1, height - 1};
    _ui_gfx_draw_rect(&gc, frame, &outline, 1);
    _ui_gfx_destroy_pen(&frame);
    _ui_style_draw_part(&gc, b.style, kBubblePart, b.state, &whole, nullptr, nullptr);
    const int32_t style_ink = _ui_style_get_fg_color(b.style, kBubblePart, b.state);
    // The style answers -1 when it has no text colour for the part.
    const int32_t ink = style_ink != -1 ? style_ink : kInfoText;
    _ui_gfx_set_foreground(&gc, ink);
    uiTextFormat format = BubbleFormat(b);
    // The owner may have been destroyed while its bubble is up; the text is then drawn without its
    // symbols.
    if (db_key_is_valid(b.owner) != 0) {
        _ui_comp_get_symbols(b.owner, &format);
    }
    // Uses the left and top margins for the right and bottom as well, which relies on the sizes
    // chosen in _ui_help_show_bubble.
    uiRect text_rect{b.text_x, b.text_y, width - b.text_x, height - b.text_y};
    uiTextDrawRequest request{b.text.c_str(), &format, b.flags, _ui_krn_font_by_index(kPopupHelpFont), &text_rect,
                              b.alignment == 1 || b.alignment == 2 ? b.alignment : 0, 3, nullptr, &gc};
    _ui_richtext_draw_ex(&request);
    _ui_gfx_end_paint(window, &paint, &gc);
    return 0;
}

win::Hwnd BubbleWindow() {
    Bubble& b = bubble();
    if (b.window != nullptr) {
        return b.window;
    }
    // The window class is registered once per process, although the window can be destroyed by the
    // shutdown and made again.
    static const win::Atom registered = [] {
        win::WndClassExW wc{};
        wc.lpfnWndProc = BubbleProc;
        wc.lpszClassName = u"UIHelpBubble";
        return win::RegisterClassExW(&wc);
    }();
    (void)registered;
    // Created hidden and one pixel large; DisplayShow gives it its place. As a tool window it gets
    // no taskbar button.
    b.window = win::CreateWindowExW(win::WS_EX_TOOLWINDOW | win::WS_EX_TOPMOST, u"UIHelpBubble", u"", win::WS_POPUP,
                                    0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    return b.window;
}

// Shows the kept text in the rectangle; without a display nothing shows.
int DisplayShow(const win::Rect& rect, int placement, int mode) {
    Bubble& b = bubble();
    // Recorded before the display is checked, so _ui_help_bubble_view reports the placement even
    // when nothing can be drawn.
    b.view.rect = rect;
    b.view.placement = placement;
    b.view.mode = mode;
    if (_ui_sysdep_level() <= 0) {
        return 0;
    }
    const win::Hwnd window = BubbleWindow();
    if (window == nullptr) {
        return -1;
    }
    // Place and shape are set before the window becomes visible, and without activation, so the
    // keyboard focus stays where it was.
    win::SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                      win::SWP_NOACTIVATE);
    const uiRect shape{0, 0, rect.right - rect.left, rect.bottom - rect.top};
    _ui_style_set_window_shape(window, b.style, kBubblePart, b.state, &shape);
    // The window is reused, so it still holds the previous text until it is painted again.
    win::InvalidateRect(window, nullptr, 1);
    int slide = 0;
    int fade = 0;
    if (win::IsWindowVisible(window)) {
        // Already up (a re-show without hiding): it only moves.
    } else if (mode == kQuickMode || _ui_get_animation_setting(kTooltipAnimation, &slide, &fade) != 1) {
        win::ShowWindow(window, win::SW_SHOWNOACTIVATE);
    } else if (fade != 0) {
        win::AnimateWindow(window, kFadeIn, win::AW_BLEND);
    } else {
        // Slides away from the pointer: upwards when the bubble sits above, downwards when below.
        win::AnimateWindow(window, kSlide,
                           win::AW_SLIDE | (placement == kPlacementAbove ? win::AW_VER_NEGATIVE : win::AW_VER_POSITIVE));
    }
    b.view.visible = 1;
    b.view.window = window;
    return 0;
}

} // namespace

// Looks in three places, the first hit winning: a command on the component, a help tag on it or a
// logical parent, and the device's resource name. Answers 0 with a null tag when none applies.
int _ui_help_get_helptag(DBHandle component, char** tag) {
    if (tag == nullptr) {
        _ui_msg_error(UI_MSG_API, "GetHelptag: NULL pointer for HelpTag");
        return -1;
    }
    *tag = nullptr;
    const DBHandle device = _ui_krn_get_device(component);
    // Reported but not fatal: a command or help tag can still be found without the device, which
    // only the last step needs.
    if (!Present(device)) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to get device of component\n", _ui_krn_component_name(component));
    }
    const int command_ids[] = {uiattr::k_ActivateCommandID, uiattr::k_SelectCommandID, uiattr::k_UpdateCommandID,
                               uiattr::k_ExtActivateCommandID, uiattr::k_DisarmCommandID};
    // The array's order is the priority: the first attribute that holds a command decides, even if
    // that command has no name.
    for (const int id : command_ids) {
        void* command = nullptr;
        if (_ui_attr_probe(component, id, &command) < 0) {
            continue;
        }
        const auto* found = static_cast<const uiCmdCommand*>(command);
        if (found == nullptr) {
            continue;
        }
        // A command named "Save" gives "Save@CMD", one with an empty name "<NONE>@CMD".
        const char* name = found->name == nullptr ? "<NULL CMD>" : *found->name == '\0' ? "<NONE>" : found->name;
        const std::string made = std::string(name) + "@CMD";
        *tag = _ui_attr_copy_text(made.c_str());
        return 0;
    }
    DBHandle node = component;
    DBHandle last = component;
    while (Present(node)) {
        // Remembers the last present node, which tells after the loop whether the walk ended at
        // the device.
        last = node;
        const auto* help_tag = static_cast<const char*>(_ui_attr_retrieve_ptr(node, uiattr::kHelpTag));
        if (help_tag != nullptr && *help_tag != '\0') {
            *tag = _ui_attr_copy_text(help_tag);
            return 0;
        }
        const DBHandle parent = _ui_krn_logical_parent(node);
        // A node that is its own parent would keep the walk going forever.
        if (parent == node) {
            break;
        }
        node = parent;
    }
    if (!Present(device) || last != device) {
        return 0;
    }
    const DBHandle resource = _ui_krn_get_resource(device);
    const char* resource_name = resource != DB_NULL_HANDLE ? _ui_krn_component_name(resource) : nullptr;
    if (resource_name == nullptr) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to get resource name of device", _ui_krn_component_name(device));
        return -1;
    }
    *tag = _ui_attr_copy_text((std::string(resource_name) + "@DLG").c_str());
    return 0;
}

// The single entry for pointer, focus and text events as well as the timers, which pass a null
// component because the state already knows the current one.
void _ui_help_event(DBHandle component, int event) {
    HelpState& s = state();
    if (!s.enabled) {
        return;
    }
    ForgetDestroyed();
    if (!Present(component)) {
        component = DB_NULL_HANDLE;
    } else {
        component = Resolve(component);
        // A component was given but is to be ignored, so the whole event is dropped, a leave
        // included. This differs from a null component, which goes on to the switch.
        if (component == DB_NULL_HANDLE) {
            return;
        }
    }
    switch (event) {
    case UI_HELP_ENTER:
    case UI_HELP_MOVE:
        if (component != DB_NULL_HANDLE) {
            EnterOrMove(component, event);
        }
        break;
    case UI_HELP_LEAVE:
        Leave();
        break;
    case UI_HELP_INPUT:
        Press();
        break;
    case UI_HELP_FOCUS:
        FocusChange(component);
        break;
    case kHelpTimerEvent:
        HelpTimerEnded();
        break;
    case kLongTimerEvent:
        LongTimerEnded();
        break;
    case UI_HELP_TEXT_CHANGED:
        TextChanged(component);
        break;
    case kShowFailedEvent:
        s.bubble_shown = false;
        break;
    default:
        break;
    }
}

// Answers 0 when the bubble is up or there is nothing to show, and -1 on a failure; callers turn
// that straight into bubble_shown. It measures the text, picks a position and fills the shared
// bubble for the later paint.
int _ui_help_show_bubble(DBHandle component, int quick) {
    if (!Valid(component)) {
        return 0;
    }
    const std::u16string text = HelpText(component);
    if (text.empty()) {
        return 0;
    }
    const DBHandle owner = HelpOwner(component);
    Bubble& b = bubble();
    b.owner = owner;
    b.style = _ui_attr_int_or(owner, uiattr::k_StyleID, 0);
    b.state = _ui_sysdep_overlay_plane() != 0 ? kOverlayState : 0;
    b.alignment = _ui_attr_int_or(owner, uiattr::kHelpTextAlignment, 0);
    b.flags = _ui_attr_int_or(owner, uiattr::kRichText, 0) == kRichTextHtml ? kRichTextFlags : kPlainTextFlags;
    const DBHandle font = _ui_krn_font_by_index(kPopupHelpFont);
    const int columns = _ui_attr_int_or(owner, uiattr::kHelpTextColumns, 0);
    // For example 40 columns of a font 7 pixels wide wrap at 280. The lower bound of 1 keeps a
    // failed width query from giving a width of 0 or less.
    const int wrap_width = columns >= 1 ? std::max(_ui_font_char_width(font), 1) * columns : kNoWrap;
    uiTextFormat format = BubbleFormat(b);
    _ui_comp_get_symbols(owner, &format);
    // An HTML text finds its images through the owner's resource search.
    format.search_id = _ui_krn_get_search_id(owner);
    ui_text_size size{};
    constexpr std::u16string_view kHtmlStart = u"<HTML>";
    const bool html = text.size() >= kHtmlStart.size() &&
                      std::equal(kHtmlStart.begin(), kHtmlStart.end(), text.begin(),
                                 [](char16_t a, char16_t c) { return a == (c >= u'a' && c <= u'z' ? c - 32 : c); });
    std::u16string laid_out = text;
    if (html) {
        // A document of the HTML renderer, laid out to the wrap width.
        b.flags |= UI_RICH_HTML;
        // For HTML the width goes in as the limit and comes back as the measured extent.
        size.width = wrap_width;
        if (_ui_richtext_extent(text.c_str(), &format, b.flags, font, &size) != 0) {
            return -1;
        }
        size.width = std::min(size.width, wrap_width);
    } else {
        if (columns >= 1) {
            // If the wrapping yields nothing, the text stays as one unwrapped piece. The buffer is
            // copied before it is freed.
            if (char16_t* wrapped = _ui_richtext_wrap(text.c_str(), &format, b.flags, font, wrap_width)) {
                laid_out = wrapped;
                freemem(wrapped);
            }
        }
        if (_ui_richtext_extent(laid_out.c_str(), &format, b.flags, font, &size) != 0) {
            return -1;
        }
    }
    if (size.width < 1 || size.height < 1) {
        return -1;
    }
    // The style's outer rectangle around the text, two pixels wider and one taller.
    const uiRect inner{0, 0, size.width, size.height};
    uiRect outer = inner;
    if (_ui_style_outer_rect(b.style, kBubblePart, &inner, &outer) != 0) {
        // Without an outer rectangle from the style, a margin of one pixel is used. A text of 100
        // by 20 then gives a window of 104 by 23, with the text at 2, 1.
        outer = uiRect{-1, -1, size.width + 2, size.height + 2};
    }
    const int width = outer.width + 2;
    const int height = outer.height + 1;
    b.text_x = 1 - outer.x;
    b.text_y = -outer.y;
    win::Point pointer{};
    _ui_get_mouse_position(&pointer);
    int x = pointer.x;
    int y = pointer.y;
    // The height the bubble must stay above when it does not fit below.
    int reference_y = pointer.y;
    win::Point monitor_point = pointer;
    const int class_id = _ui_krn_get_class_id(owner);
    const int help_x = _ui_attr_int_or(owner, uiattr::k_HelpX, kNoOffset);
    const int help_y = _ui_attr_int_or(owner, uiattr::k_HelpY, kNoOffset);
    int left = 0, top = 0;
    // The offsets count from the component's screen position, and the monitor is then chosen by
    // the resulting point instead of the pointer.
    if (help_x != kNoOffset && help_y != kNoOffset && _ui_get_comp_screen_pos(component, &left, &top) == 0) {
        x = left + help_x;
        y = top + help_y;
        reference_y = y;
        monitor_point = win::Point{x, y};
    } else if ((class_id == UI_CLASS_INPUT_PANEL || class_id == UI_CLASS_SPIN_BOX) &&
               _ui_get_comp_screen_pos(owner, &left, &top) == 0) {
        // Centred under the field: at left 100 and width 80, a bubble 104 wide starts at 100 + (80
        // - 104) / 2 = 88. The reference is the field's top, so a bubble moved above does not
        // cover it.
        x = left + (_ui_attr_retrieve_int(owner, uiattr::k_Width) - width) / 2;
        y = top + _ui_attr_retrieve_int(owner, uiattr::k_Height) + 1;
        reference_y = top;
    } else {
        int extent_left = 0, extent_top = 0, extent_right = 0, extent_bottom = kPointerExtent;
        if (_ui_get_cursor_extents(&extent_left, &extent_top, &extent_right, &extent_bottom) != 0) {
            // Set again because the failed call may have written to it.
            extent_bottom = kPointerExtent;
        }
        y = pointer.y + extent_bottom;
    }
    const win::Rect area = WorkArea(monitor_point);
    // The left bound is applied last, so a bubble wider than the work area keeps its start
    // visible.
    x = std::max(std::min(x, area.right - width), area.left);
    int placement = kPlacementBelow;
    // Wants 16 spare pixels below. With the pointer at 1000, an extent of 21, height 23 and area
    // bottom 1040, 1021 + 23 + 16 exceeds 1040; the bubble moves to 1000 - 23 - 1 = 976 and ends
    // just over the pointer.
    if (y + height + 16 > area.bottom) {
        y = std::max(std::min(area.bottom - height, reference_y - height - 1), area.top);
        placement = kPlacementAbove;
    }
    // Stored before the show, since the window paints from it.
    b.text = laid_out;
    return DisplayShow(win::Rect{x, y, x + width, y + height}, placement, quick != 0 ? kQuickMode : placement);
}

void _ui_help_show_message(DBHandle component) {
    HelpState& s = state();
    DBHandle owner = HelpOwner(component);
    if (_ui_krn_is_virtual(owner)) {
        owner = _ui_krn_get_real_component(owner);
    }
    // Set before the global action, so its handlers can ask _ui_help_showing_message_component
    // whose message is coming.
    s.message_component = owner;
    // The application may change the help text for the message it is about to show.
    _ui_krn_global_call_action(UI_HELP_ACTION);
    if (s.message_function != nullptr) {
        char device[256] = "";
        _ui_krn_get_device_name(component, device);
        // Both strings live only for the length of the call; a function that needs them longer
        // must copy them.
        s.message_function(HelpText(component).c_str(), device);
    }
}

void _ui_help_clear_message(DBHandle component) {
    HelpState& s = state();
    // Handlers of the action see no component and can tell a clearing from a new message; the
    // function gets an empty text for the same purpose.
    s.message_component = DB_NULL_HANDLE;
    _ui_krn_global_call_action(UI_HELP_ACTION);
    if (s.message_function != nullptr) {
        char device[256] = "";
        _ui_krn_get_device_name(component, device);
        s.message_function(u"", device);
    }
}

// Hands back the replaced text in memory from getmem, which the caller has to release; null means
// there was none or the memory ran out. A null `text` removes the override, while an empty one
// overrides with no help.
char16_t* _ui_help_set_override_text(const char16_t* text) {
    HelpState& s = state();
    char16_t* previous = nullptr;
    if (s.override_text) {
        // Room for the terminator too: "Hi" takes 3 units, 6 bytes.
        const size_t bytes = (s.override_text->size() + 1) * sizeof(char16_t);
        previous = static_cast<char16_t*>(getmem(int32_t(bytes)));
        if (previous != nullptr) {
            std::memcpy(previous, s.override_text->c_str(), bytes);
        }
    }
    if (text != nullptr) {
        s.override_text = text;
    } else {
        s.override_text.reset();
    }
    return previous;
}

// Off makes _ui_help_event ignore all events, those of running timers included. A bubble already
// on the screen is not hidden by this.
void _ui_help_set_enabled(int on) {
    state().enabled = on != 0;
}

void _ui_help_set_name_prefix(int on) {
    state().name_prefix = on != 0;
}

uint32_t _ui_help_showing_message_component() {
    return uint32_t(state().message_component);
}

int _ui_help_enabled() {
    return state().enabled ? 1 : 0;
}

int _ui_help_name_prefix() {
    return state().name_prefix ? 1 : 0;
}

// Null ends the calls, while the global help action still runs for messages.
void _ui_help_set_message_function(ui_message_help_fn function) {
    state().message_function = function;
}

int _ui_help_startup() {
    return 0;
}

int _ui_help_shutdown_bubble() {
    Bubble& b = bubble();
    // Done before the window goes, because it also cancels a pending quick show that would create
    // the window again.
    HideBubble(false);
    if (b.window != nullptr) {
        win::DestroyWindow(b.window);
        // Lets a later show make a new window under the class already registered.
        b.window = nullptr;
    }
    b.text.clear();
    b.view = {};
    return 0;
}

// A copy, so the caller sees the bubble as of this call and not later changes.
ui_help_bubble_view _ui_help_bubble_view() {
    return bubble().view;
}
