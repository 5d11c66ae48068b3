/*
 * Turns the data part of a trail line into changes of a component, and a component's state back
 * into such data. A table pairs a class and an action with a reader and a writer; the two
 * dispatchers look there first, then at the class's own trail-data slot, then at the shared data.
 * Readers take values from a cursor that moves along the line, and answer -1 when a value cannot
 * be read or applied. In tutorial mode many of them hand the values to the component through the
 * replay operation instead of setting attributes. The shared functions are registered during
 * static initialisation, so the superclass's slots reach them as well.
 */
#include "ui/events/trail/readers.h"

#include "ui/events/hidden_env.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/menus.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/superclass.h"
#include "ui/native/base/dnd.h"

#include <algorithm>
#include <cstdint>

namespace {

// Marks a coordinate that is not set, both in pixels and in trail units. The number is exact as a
// double, so the equality test in Coordinate is reliable.
constexpr int32_t kMissing = -32768;
constexpr int kSetComponentRect = 2297;
constexpr int kSetComponentPos = 2157;
constexpr int kActivateDialogOp = 2010;
constexpr int kSelectItemOp = 2014;
constexpr int kMenuPopupOp = 2024;
constexpr int kMenuCloseOp = 2025;
constexpr int kSetSelectionOp = 2094;
constexpr int kReplayActionOp = 2182;

// Asked afresh at each call; nothing is kept here, so a change of the mode counts from the next
// test on.
bool Tutorial() {
    return _ui_trail_tutorial_mode() != 0;
}

// In tutorial mode the component shows the action itself, with the values read.
template <typename... Values> int Replay(DBHandle component, int action, Values... values) {
    // The operation's answer is dropped: a line that was shown counts as played. A reader that
    // needs to report a refusal, as ReadShownInteger does, calls the operation itself.
    _ui_krn_do_operation_v(component, kReplayActionOp, action, values...);
    return 0;
}

// A component without the attribute makes the probe answer below zero and counts as no password;
// the value of `on` matters only after a successful probe.
bool IsPassword(DBHandle component) {
    int32_t on = 0;
    return _ui_attr_probe(component, uiattr::kPassword, &on) >= 0 && on != 0;
}

// A trail-data slot of the class's own; the superclass's defaults are the shared rows below.
bool OwnWriter(const ui_inst_methods* methods) {
    // A class that inherits its slot holds the superclass's function there, so a non-null slot
    // alone proves nothing. Without the comparison an inherited slot would pass for the class's
    // own, and WriteValueOrOwn would go to the shared data instead of writing the Value.
    return methods != nullptr && methods->write_trail_data != nullptr &&
           methods->write_trail_data != superclass_write_trail_data;
}

// The same test for reading. _ui_trl_get_value also relies on it, to decide whether the class must
// still be told of a stored value.
bool OwnReader(const ui_inst_methods* methods) {
    return methods != nullptr && methods->read_trail_data != nullptr &&
           methods->read_trail_data != superclass_read_trail_data;
}

// The attribute's registered type decides how the text is parsed, so the caller names just the
// attribute. The cursor is passed by address, which lets a caller with several attributes read
// them one after another from the same line.
int ReadAttr(int attribute, ui_trail_value* out, const char16_t** cursor) {
    const int type = _ui_attr_data_type(attribute);
    if (_ui_trail_read_value_by_type(out, cursor, type) < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Error reading value of type <%d>", "read_attr", type);
        return -1;
    }
    // Success does not promise that a value was found: callers that index the lists test them for
    // being empty first.
    return 0;
}

// The attribute written as the line's only value.
int WriteOne(DBHandle component, int attribute) {
    // The two flags mark the first and the last value of a line. Both are set here, since one
    // value makes up the whole data; WriteKeyPressed shows them split over two values.
    return _ui_trail_write_attr_value(component, attribute, 1, 1) == 0 ? 0 : -1;
}

// A rich-text component's value is its rich text.
int ValueAttribute(DBHandle component) {
    // With no rich-text attribute the fallback 0 selects the plain Value. Reading and writing both
    // choose through here, so a line is read back into the attribute it was written from.
    return _ui_attr_int_or(component, uiattr::kRichText, 0) != 0 ? uiattr::kRichValue : uiattr::kValue;
}

int WriteValue(DBHandle component, int) {
    return WriteOne(component, ValueAttribute(component));
}

// A class with trail-data slots of its own answers for itself (the TextArea's change lists);
// otherwise the value is the component's Value.
int WriteValueOrOwn(DBHandle component, int action) {
    // The slot has one pointer-sized argument, and the action number itself travels in it; it is
    // not an address to follow.
    if (OwnWriter(_ui_krn_get_inst_methods(component))) {
        return _ui_krn_write_trail_data(component, reinterpret_cast<void*>(intptr_t(action)));
    }
    return WriteValue(component, action);
}

// The class's own reader gets the unparsed text, its address cast to an integer, and does its own
// parsing and applying; its answer is returned as it is.
int ReadValueOrOwn(DBHandle component, int action, const char16_t* data) {
    if (OwnReader(_ui_krn_get_inst_methods(component))) {
        return _ui_krn_read_trail_data(component, action, reinterpret_cast<intptr_t>(data));
    }
    return _ui_trl_get_value(component, action, data);
}

int WriteSet(DBHandle component, int) {
    return WriteOne(component, uiattr::kSet);
}

// A pixel pair in trail units; an unset coordinate stays -32768.
void PushUnits(ui_trail_value* array, int32_t x, int32_t y) {
    // Both results start as missing, and a missing pixel goes in as a null address so that no
    // conversion is made for it. With x = -32768 and y = 40 the array gets -32768 and then 40
    // pixels in trail units.
    double units_x = kMissing;
    double units_y = kMissing;
    _ui_trail_pixels_to_units(x != kMissing ? &x : nullptr, y != kMissing ? &y : nullptr, &units_x, &units_y);
    array->doubles.push_back(units_x);
    array->doubles.push_back(units_y);
}

// The position {x, y} (Move) or the rectangle {x, y, w, h} (Resize) in trail units; no values while
// the component is maximized.
int WritePlace(DBHandle component, int action) {
    ui_trail_value rect;
    // Type 0x102 goes with the list of doubles, as 0x101 goes with the integers and 0x103 with the
    // texts; the list that is filled must match the type.
    rect.type = 0x102;
    // A maximized component leaves the array empty, and that is the sign by which _ui_trl_get_move
    // and _ui_trl_get_resize maximize it again.
    if (_ui_attr_retrieve_int(component, uiattr::k_Maximized) == 0) {
        PushUnits(&rect, _ui_attr_retrieve_int(component, uiattr::kX_Pos),
                  _ui_attr_retrieve_int(component, uiattr::kY_Pos));
        if (action == UI_RESIZE_ACTION) {
            PushUnits(&rect, _ui_attr_retrieve_int(component, uiattr::k_Width),
                      _ui_attr_retrieve_int(component, uiattr::k_Height));
        }
    }
    // The count must agree with what was pushed: 0 when maximized, 2 for a move, 4 for a resize.
    rect.count = int(rect.doubles.size());
    return _ui_trail_write_value_by_type(rect, rect.type, 1, 1);
}

// A horizontal (vertical) coordinate in trail units as pixels; a missing one, or one far off the
// screen, stays missing.
int32_t Coordinate(double value, bool vertical) {
    // Tested before the conversion, because -32768 is a marker here and not a distance that could
    // be scaled to pixels.
    if (value == kMissing) {
        return kMissing;
    }
    int32_t pixels = 0;
    // One axis is converted per call: the other axis gets null for both its input and its output.
    _ui_trail_units_to_pixels(vertical ? nullptr : &value, vertical ? &value : nullptr,
                              vertical ? nullptr : &pixels, vertical ? &pixels : nullptr);
    // Half of the missing marker is the limit: -20000 pixels becomes -32768, while -100, a little
    // off the screen, stays -100. Large positive values are not limited.
    return pixels < -16384 ? kMissing : pixels;
}

// The operation's arguments as the operation takes them: a rectangle by address, a position as two
// integers.
template <typename... Arguments>
int WithoutForceOnScreen(DBHandle component, int operation, Arguments... arguments) {
    // Runs an operation with ForceOnScreen switched off, so that the recorded place is not pulled
    // back onto the screen, and then puts the old setting back.
    int32_t force = 0;
    // A component without the attribute fails this call and is then left alone both before and
    // after the operation.
    const bool had = _ui_attr_retrieve(component, uiattr::kForceOnScreen, &force) >= 0;
    if (had) {
        _ui_attr_modify(component, uiattr::kForceOnScreen, 0, 0);
    }
    const int result = _ui_krn_do_operation_v(component, operation, arguments...);
    // The old value comes back whether or not the operation succeeded; returning early on a
    // failure would leave the component with the attribute switched off.
    if (had) {
        _ui_attr_modify(component, uiattr::kForceOnScreen, force, 0);
    }
    return result;
}

// Differs from a null reader in a row: this one plays the line and ends the search, while a null
// reader sends _ui_trail_read_class_data on to the class's own slot or the shared data.
int ReadNothing(DBHandle, int, const char16_t*) {
    return 0;
}

// A PushButton's left-button activation takes its key back through its class, as a change of it.
int ReadKeyPressedByClass(DBHandle component, int, const char16_t* data) {
    // _ui_trl_get_key_pressed stores the key as an attribute value; here it goes through the
    // class's modify, so the class can react to it or refuse it. A line without a key fails.
    ui_trail_value value;
    if (ReadAttr(uiattr::k_KeyPressed, &value, &data) != 0 || value.ints.empty()) {
        return -1;
    }
    return _ui_krn_class_modify(component, uiattr::k_KeyPressed, intptr_t(value.ints[0]), 0) == 0 ? 0 : -1;
}

// The Slider and the ThumbWheel show a recorded value themselves in tutorial mode; otherwise the
// value is played as their other class-listed attributes are.
int ReadShownInteger(DBHandle component, int action, const char16_t* data) {
    // Null data plays the action on the value the component already has. An empty but non-null
    // text goes on to the reading below.
    if (data == nullptr) {
        return 0;
    }
    if (!Tutorial()) {
        return _ui_trail_read_class_action_attrs(component, action, data);
    }
    ui_trail_value value;
    if (ReadAttr(uiattr::kInteger, &value, &data) != 0 || value.ints.empty()) {
        return -1;
    }
    // Called directly and not through Replay because the answer counts here: -1 fails the line,
    // any other answer plays it.
    return _ui_krn_do_operation_v(component, kReplayActionOp, action, value.ints[0]) == -1 ? -1 : 0;
}

int WriteInteger(DBHandle component, int) {
    return WriteOne(component, uiattr::kInteger);
}

// A row for every class that has no row of its own.
constexpr int kEveryClass = -1;

// A button that cannot be checked writes nothing and answers -1, as a row without a writer does.
// _ui_trl_get_cascade_set_state follows the same attribute and reads no data for such a button.
int WriteCascadeSet(DBHandle component, int action) {
    return _ui_attr_retrieve_int(component, uiattr::kAllowCheck) != 0 ? WriteSet(component, action) : -1;
}

// Writes two values, the key code and then the key's text. The readers of key lines take back one
// value of KeyPressed's own type, so the text after it has no part in playback.
int WriteKeyPressed(DBHandle component, int) {
    const int32_t key = _ui_attr_retrieve_int(component, uiattr::k_KeyPressed);
    ui_trail_value code;
    code.type = 1;
    code.ints.push_back(key);
    ui_trail_value text;
    text.type = 4;
    const char16_t* name = _ui_key_to_text(uint32_t(key), 0, 0);
    // A key without a name still gives a text value, an empty one, so the line keeps its two
    // values and its end.
    text.wide_texts.emplace_back(name != nullptr ? name : u"");
    // The code is the first value but not the last, the text the last but not the first. If the
    // code fails the text is not tried, as it would stand in the code's place.
    if (_ui_trail_write_value_by_type(code, 1, 1, 0) != 0) {
        return -1;
    }
    return _ui_trail_write_value_by_type(text, 4, 0, 1);
}

int WritePopupOver(DBHandle component, int) {
    ui_trail_value names;
    names.type = 0x103;
    const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(component, uiattr::k_MenuActivateComp));
    // No name is written as one empty name and not as an empty array, since
    // _ui_trl_get_popup_over_component accepts an array of exactly one.
    names.texts.emplace_back(name != nullptr ? name : "");
    names.count = 1;
    return _ui_trail_write_value_by_type(names, names.type, 1, 1);
}

int WriteSpinValue(DBHandle component, int) {
    // Input type 3 is written as a Double, the others as an Integer; _ui_trl_get_spin_value makes
    // the same choice for types 2 and 3.
    return WriteOne(component, _ui_attr_retrieve_int(component, uiattr::kInputType) == 3 ? uiattr::kDouble
                                                                                         : uiattr::kInteger);
}

// The rows of every class come after the classes' own; a class row wins.
const ui_trail_class_row kRows[] = {
    {UI_CLASS_CHECK_BUTTON, UI_ACTIVATE_ACTION, _ui_trl_get_set_state, _ui_trail_write_set_state},
    {UI_CLASS_CHECK_BUTTON, UI_LBUTTON_ACTIVATE_ACTION, _ui_trl_get_key_pressed, _ui_trail_write_key_pressed},
    {UI_CLASS_CHECK_BUTTON, UI_LBUTTON_DBLCLK_ACTION, _ui_trl_get_key_pressed, _ui_trail_write_key_pressed},
    {UI_CLASS_CHECK_BUTTON, UI_RBUTTON_ARM_ACTION, _ui_trl_get_key_pressed, _ui_trail_write_key_pressed},
    {UI_CLASS_CASCADE_BUTTON, UI_ACTIVATE_ACTION, _ui_trl_get_cascade_set_state, WriteCascadeSet},
    {UI_CLASS_CASCADE_BUTTON, UI_CLOSE_ACTION, _ui_trl_get_menu_close, nullptr},
    {UI_CLASS_MENU_BAR, UI_CLOSE_ACTION, _ui_trl_get_menu_close, nullptr},
    // The MenuBar reads its own selection (shown in tutorial mode); its titles go by name.
    {UI_CLASS_MENU_BAR, UI_SELECT_ACTION, nullptr, _ui_trail_write_selected_names},
    {UI_CLASS_MENU_BAR, UI_RBUTTON_ARM_ACTION, _ui_trl_get_last_entered_item, _ui_trail_write_last_entered_item},
    {UI_CLASS_MENU_BAR, UI_DRAG_ACTION, _ui_trl_get_drag_item, _ui_trail_write_drag_item},
    {UI_CLASS_MENU_BAR, UI_DROP_ACTION, _ui_trl_get_drop_item, _ui_trail_write_drop_item},
    {UI_CLASS_MENU_BAR, UI_DRAG_ENTER_ACTION, _ui_trl_get_drop_item, _ui_trail_write_drop_item},
    {UI_CLASS_MENU_BAR, UI_DRAG_OVER_ACTION, _ui_trl_get_drop_item_at, _ui_trail_write_drop_item_at},
    {UI_CLASS_MENU_BAR, UI_DRAG_LEAVE_ACTION, _ui_trl_get_drop_item_at, _ui_trail_write_drop_item_at},
    {UI_CLASS_MENU_PANE, UI_CLOSE_ACTION, _ui_trl_get_menu_close, nullptr},
    {UI_CLASS_RADIO_GROUP, UI_SELECT_ACTION, _ui_trl_get_selected_names, _ui_trail_write_selected_names},
    {UI_CLASS_RADIO_GROUP, UI_RBUTTON_ARM_ACTION, _ui_trl_get_last_entered_item, _ui_trail_write_last_entered_item},
    {UI_CLASS_RADIO_GROUP, UI_TRIGGER_HIGHLIGHT_ACTION, _ui_trl_get_last_entered_item,
     _ui_trail_write_last_entered_item},
    {UI_CLASS_RADIO_GROUP, UI_DRAG_ACTION, _ui_trl_get_drag_item, _ui_trail_write_drag_item},
    {UI_CLASS_RADIO_GROUP, UI_DROP_ACTION, _ui_trl_get_drop_item, _ui_trail_write_drop_item},
    {UI_CLASS_RADIO_GROUP, UI_DRAG_ENTER_ACTION, _ui_trl_get_drop_item, _ui_trail_write_drop_item},
    {UI_CLASS_RADIO_GROUP, UI_DRAG_OVER_ACTION, _ui_trl_get_drop_item_at, _ui_trail_write_drop_item_at},
    {UI_CLASS_RADIO_GROUP, UI_DRAG_LEAVE_ACTION, _ui_trl_get_drop_item_at, _ui_trail_write_drop_item_at},
    {UI_CLASS_OPTION_MENU, UI_CLOSE_ACTION, _ui_trl_get_menu_close, nullptr},
    {UI_CLASS_MENU_PANE, UI_OPEN_ACTION, _ui_trl_get_open, nullptr},
    {UI_CLASS_MENU_PANE, UI_POPUP_OVER_ACTION, _ui_trl_get_popup_over_component, _ui_trail_write_popup_over},
    {UI_CLASS_TEXT_AREA, UI_INPUT_ACTION, ReadValueOrOwn, WriteValueOrOwn},
    {UI_CLASS_TEXT_AREA, UI_UPDATE_ACTION, ReadValueOrOwn, WriteValueOrOwn},
    {UI_CLASS_TEXT_AREA, UI_ACTIVATE_ACTION, _ui_trl_get_value_update, nullptr},
    {UI_CLASS_TEXT_AREA, UI_MOVE_ACTION, _ui_trl_get_selection_position, _ui_trail_write_selection_position},
    {UI_CLASS_INPUT_PANEL, UI_INPUT_ACTION, _ui_trl_get_value, _ui_trail_write_text_value},
    {UI_CLASS_INPUT_PANEL, UI_UPDATE_ACTION, _ui_trl_get_value, _ui_trail_write_text_value},
    {UI_CLASS_INPUT_PANEL, UI_ACTIVATE_ACTION, _ui_trl_get_value_update, nullptr},
    {UI_CLASS_INPUT_PANEL, UI_MOVE_ACTION, _ui_trl_get_selection_position, _ui_trail_write_selection_position},
    {UI_CLASS_OPTION_MENU, UI_INPUT_ACTION, _ui_trl_get_value, _ui_trail_write_value_attr},
    {UI_CLASS_OPTION_MENU, UI_UPDATE_ACTION, _ui_trl_get_value, _ui_trail_write_value_attr},
    {UI_CLASS_OPTION_MENU, UI_ACTIVATE_ACTION, _ui_trl_get_value_update, nullptr},
    {UI_CLASS_OPTION_MENU, UI_MOVE_ACTION, _ui_trl_get_selection_position, _ui_trail_write_selection_position},
    {UI_CLASS_SLIDER, UI_UPDATE_ACTION, ReadShownInteger, WriteInteger},
    {UI_CLASS_SLIDER, UI_DISARM_ACTION, ReadShownInteger, WriteInteger},
    {UI_CLASS_THUMB_WHEEL, UI_UPDATE_ACTION, ReadShownInteger, WriteInteger},
    {UI_CLASS_THUMB_WHEEL, UI_DISARM_ACTION, ReadShownInteger, WriteInteger},
    {UI_CLASS_SPIN_BOX, UI_ACTIVATE_ACTION, _ui_trl_get_spin_value, _ui_trail_write_spin_value},
    {UI_CLASS_SPIN_BOX, UI_UPDATE_ACTION, _ui_trl_get_spin_value, _ui_trail_write_spin_value},
    {UI_CLASS_SPIN_BOX, UI_INPUT_ACTION, _ui_trl_get_spin_value, _ui_trail_write_spin_value},
    {UI_CLASS_PUSH_BUTTON, UI_ACTIVATE_ACTION, ReadNothing, nullptr},
    {UI_CLASS_PUSH_BUTTON, UI_LBUTTON_ACTIVATE_ACTION, ReadKeyPressedByClass, _ui_trail_write_key_pressed},
    {UI_CLASS_PUSH_BUTTON, UI_LBUTTON_DBLCLK_ACTION, ReadKeyPressedByClass, _ui_trail_write_key_pressed},
    {UI_CLASS_STD_BUTTON, UI_ACTIVATE_ACTION, ReadNothing, nullptr},
    {UI_CLASS_TOOL_BAR, UI_ACTIVATE_ACTION, _ui_trl_get_toolbar_item, _ui_trail_write_toolbar_item},
    {UI_CLASS_TOOL_BAR, UI_CLOSE_ACTION, _ui_trl_get_toolbar_close, nullptr},
    {UI_CLASS_TOOL_BAR, UI_OPEN_ACTION, _ui_trl_get_toolbar_open, nullptr},
    {UI_CLASS_LAYOUT, UI_WHEEL_ACTION, _ui_trl_get_key_pressed, _ui_trail_write_key_pressed},
    // The DrawingArea's pointer actions carry the pointer with the key held; its drag, the item.
    {UI_CLASS_DRAWING_AREA, UI_MOVE_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_ENTER_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_EXIT_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_WHEEL_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_LBUTTON_ARM_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_LBUTTON_DISARM_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_LBUTTON_ACTIVATE_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_LBUTTON_DBLCLK_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_MBUTTON_ARM_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_MBUTTON_DISARM_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_MBUTTON_ACTIVATE_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_MBUTTON_DBLCLK_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_RBUTTON_ARM_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_RBUTTON_DISARM_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_RBUTTON_ACTIVATE_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_RBUTTON_DBLCLK_ACTION, _ui_trl_get_cursor_pos, _ui_trail_write_cursor_pos},
    {UI_CLASS_DRAWING_AREA, UI_DRAG_ACTION, _ui_trl_get_drag_item, _ui_trail_write_drag_item},
    {UI_CLASS_NAKED_WINDOW, UI_WHEEL_ACTION, _ui_trl_get_key_pressed, _ui_trail_write_key_pressed},
    {UI_CLASS_NAKED_WINDOW, UI_KEY_ACTION, _ui_trl_get_key_pressed, _ui_trail_write_key_pressed},
    {UI_CLASS_NAKED_WINDOW, UI_DRAG_ACTION, _ui_trl_get_drag_item, _ui_trail_write_drag_item},
    {UI_CLASS_ZGL_WINDOW, UI_DRAG_ACTION, _ui_trl_get_drag_item, _ui_trail_write_drag_item},
    // The BrowserWindow's steps carry an optional name before the browser's data.
    {UI_CLASS_BROWSER_WINDOW, UI_TRAIL_ACTION, ReadValueOrOwn, WriteValueOrOwn},
    // The Dialog reads its geometry and window states through its own trail-data slot, which calls
    // the readers below and notes that the user resized it.
    {UI_CLASS_DIALOG, UI_RESIZE_ACTION, nullptr, _ui_trail_write_rect},
    {UI_CLASS_DIALOG, UI_MOVE_ACTION, nullptr, _ui_trail_write_position},
    {UI_CLASS_DIALOG, UI_MINIMIZE_ACTION, nullptr, nullptr},
    {UI_CLASS_DIALOG, UI_RESTORE_ACTION, nullptr, nullptr},
    {UI_CLASS_DIALOG, UI_FOCUSIN_ACTION, ReadNothing, nullptr},
    {UI_CLASS_LIST, UI_SELECT_ACTION, _ui_trl_get_list_selection, _ui_trail_write_list_selection},
    {UI_CLASS_LIST, UI_EXPAND_ACTION, _ui_trl_get_group_expand, _ui_trail_write_last_entered_group},
    {UI_CLASS_LIST, UI_COLLAPSE_ACTION, _ui_trl_get_group_expand, _ui_trail_write_last_entered_group},
    {UI_CLASS_LIST, UI_UPDATE_ACTION, _ui_trl_get_item_set, _ui_trail_write_item_set},
    {UI_CLASS_LIST, UI_RBUTTON_ARM_ACTION, _ui_trl_get_last_entered_group_item, _ui_trail_write_last_entered_group_item},
    {UI_CLASS_LIST, UI_TRIGGER_HIGHLIGHT_ACTION, _ui_trl_get_last_entered_group_item,
     _ui_trail_write_last_entered_group_item},
    {UI_CLASS_LIST, UI_LINK_ACTION, _ui_trl_get_link, _ui_trail_write_link},
    {UI_CLASS_LIST, UI_DRAG_ACTION, _ui_trl_get_drag_group_item, _ui_trail_write_drag_group_item},
    {UI_CLASS_LIST, UI_DROP_ACTION, _ui_trl_get_drop_group_item, _ui_trail_write_drop_group_item},
    {UI_CLASS_LIST, UI_DRAG_ENTER_ACTION, _ui_trl_get_drop_group_item, _ui_trail_write_drop_group_item},
    {UI_CLASS_LIST, UI_DRAG_OVER_ACTION, _ui_trl_get_drop_group_item_at, _ui_trail_write_drop_group_item_at},
    {UI_CLASS_LIST, UI_DRAG_LEAVE_ACTION, _ui_trl_get_drop_group_item_at, _ui_trail_write_drop_group_item_at},
    // Focus and key lines read and write the same for every class, even one with trail-data slots of
    // its own (the DrawingArea's answer only for its pointer and drag actions).
    {kEveryClass, UI_FOCUSIN_ACTION, _ui_trl_get_focus, nullptr},
    {kEveryClass, UI_KEY_ACTION, _ui_trl_get_key_pressed, _ui_trail_write_key_pressed},
};

// The data of the actions every class shares, unless the class has a row or a slot of its own.
int SharedWrite(DBHandle component, int action) {
    // Reached from _ui_trail_write_class_data and, through the hooks below, from the superclass's
    // slot. A key action on the first path finds a row in the table before it gets here, so the
    // key case serves the calls through the slot.
    switch (action) {
    case UI_DROP_ACTION:
    case UI_DRAG_ENTER_ACTION:
        return _ui_trail_write_drop(component, action);
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_LEAVE_ACTION:
        return _ui_trail_write_drag_over(component, action);
    case UI_DROP_OVER_NOTHING_ACTION:
    case UI_DRAG_OVER_NOTHING_ACTION:
        return _ui_trail_write_drag_over_nothing(component, action);
    case UI_KEY_ACTION:
        return WriteKeyPressed(component, action);
    default:
        // The registered attributes, or the bare line end; a class falling back here has written its
        // line whole, so nothing is left to report as a failed writer.
        if (_ui_trail_write_class_action_attrs(component, action) == 0) {
            // An answer of 0 means that no attribute was written and the line is still open;
            // without this the next line would run on behind it.
            _ui_trail_end_line();
        }
        return 0;
    }
}

// The reading side of SharedWrite, with the same pairs of actions. Focus and key actions have a
// row with a reader in the table, so these two cases serve calls that come straight through the
// superclass's slot.
int SharedRead(DBHandle component, int action, const char16_t* data) {
    switch (action) {
    case UI_DROP_ACTION:
    case UI_DRAG_ENTER_ACTION:
        return _ui_trl_get_drop(component, action, data);
    case UI_DRAG_OVER_ACTION:
    case UI_DRAG_LEAVE_ACTION:
        return _ui_trl_get_drag_over(component, action, data);
    case UI_DROP_OVER_NOTHING_ACTION:
    case UI_DRAG_OVER_NOTHING_ACTION:
        return _ui_trl_get_drag_over_nothing(component, action, data);
    case UI_FOCUSIN_ACTION:
        return _ui_trl_get_focus(component, action, data);
    case UI_KEY_ACTION:
        return _ui_trl_get_key_pressed(component, action, data);
    default:
        break;
    }
    // Unlike the cases above, tutorial mode does not end the reading here: the action is shown
    // first, without values, and the registered attributes are then read and set as usual.
    if (Tutorial()) {
        Replay(component, action);
    }
    // A line without data plays the action on the attributes as they stand.
    return data != nullptr && _ui_trail_class_action_attrs(_ui_krn_get_class_id(component), action) != nullptr
               ? _ui_trail_read_class_action_attrs(component, action, data)
               : 0;
}

// Has static storage, so the address given to the registration below stays valid for the whole
// run.
constexpr ui_superclass_trail_hooks kSharedHooks{SharedWrite, SharedRead};

// Any program that reads or writes trails has the shared data behind the superclass's slots, whether
// or not it installed the trail library's playback.
[[maybe_unused]] const bool shared_data_installed = (_ui_superclass_set_trail_hooks(&kSharedHooks), true);

// A line without data leaves the drag as it stands.
bool NoData(const char16_t* data) {
    // Null is tested before each character is looked at, and again after the loop. Blank means
    // spaces and tabs alone: a line of two tabs has no data, one with a line break has.
    while (data != nullptr && (*data == u' ' || *data == u'\t')) {
        ++data;
    }
    return data == nullptr || *data == 0;
}

} // namespace

// Gives a pointer into the static table, not to be freed, or null when no row fits. A null answer
// and a row whose reader or writer is null mean different things to the two dispatchers below.
const ui_trail_class_row* _ui_trail_class_row(int class_id, int action) {
    const ui_trail_class_row* every = nullptr;
    for (const ui_trail_class_row& row : kRows) {
        if (row.action != action) {
            continue;
        }
        // Only the class part of the id is compared, so further bits in it do not hide a row. For
        // a Dialog's focus action this finds the row with ReadNothing, which therefore wins over
        // _ui_trl_get_focus.
        if (row.class_id == (class_id & UI_CLASS_ID_MASK)) {
            return &row;
        }
        // Remembered but not returned yet, as a row of the class itself may still follow; the
        // result does not depend on the order of the two kinds of row.
        if (row.class_id == kEveryClass && every == nullptr) {
            every = &row;
        }
    }
    return every;
}

// Pairs with _ui_trl_get_drop. Drop and enter lines use the plain position functions, over and
// leave lines the relative ones; a writer and its reader must stay on the same form.
int _ui_trail_write_drop(DBHandle component, int) {
    return _ui_trail_write_drop_position(component, nullptr, 1);
}

// The relative form, read back by _ui_trl_get_drag_over.
int _ui_trail_write_drag_over(DBHandle component, int) {
    return _ui_trail_write_drop_position_rel(component, nullptr, 1);
}

// With no component under the pointer the place is written as a screen position, which
// _ui_trl_get_drag_over_nothing reads back.
int _ui_trail_write_drag_over_nothing(DBHandle component, int) {
    return _ui_trail_write_screen_position(component);
}

// Plays a drop or a drag entering the component: reads the position, checks that the component
// takes what is dragged, then shows the action or clears the way for it.
int _ui_trl_get_drop(DBHandle component, int action, const char16_t* data) {
    if (NoData(data)) {
        return 0;
    }
    int32_t item[2] = {0, 0};
    if (_ui_trail_read_drop_position(component, &data, item) != 0) {
        return -1;
    }
    const int type = _ui_dnd_get_type();
    // The types are bits. With valid types 6, a drag of type 4 passes (6 & 4 is 4) and one of type
    // 1 is refused (6 & 1 is 0). A drag with no type skips the test, since it would match no bit
    // and fail everywhere.
    if (type != UI_DND_NONE && (_ui_attr_retrieve_int(component, uiattr::kValidDropTypes) & type) == 0) {
        return -1;
    }
    if (Tutorial()) {
        return Replay(component, action);
    }
    // A menu still open would be in the way of the drop, so the menus are dismissed first; with
    // none open the call is left out. Tutorial mode has returned before this point.
    if (_ui_active_menu_top() != DB_NULL_HANDLE) {
        _ui_krn_dismiss_menus(component);
    }
    return 0;
}

// Checks no drop types and leaves open menus alone, unlike _ui_trl_get_drop: the drag passes over
// or leaves the component and delivers nothing.
int _ui_trl_get_drag_over(DBHandle component, int action, const char16_t* data) {
    if (NoData(data)) {
        return 0;
    }
    int32_t item[2] = {0, 0};
    if (_ui_trail_read_drop_position_rel(component, &data, item) != 0) {
        return -1;
    }
    return Tutorial() ? Replay(component, action) : 0;
}

int _ui_trl_get_drag_over_nothing(DBHandle component, int action, const char16_t* data) {
    // Here a line without data clears the drag, whereas the two readers above leave it as it
    // stands.
    if (NoData(data)) {
        _ui_dnd_reset_data();
        return 0;
    }
    if (_ui_trail_read_screen_position(component, &data) != 0) {
        return -1;
    }
    return Tutorial() ? Replay(component, action) : 0;
}

bool _ui_trail_is_password(DBHandle component) {
    return IsPassword(component);
}

// Works in place and keeps the length, so "abc" becomes "***". The size of a wide text counts
// UTF-16 units, so a character stored as a surrogate pair gives two asterisks. Other attributes
// and other components pass unchanged.
void _ui_trail_mask_secret(DBHandle component, int attribute, ui_trail_value* value) {
    if (attribute != uiattr::kValue || !IsPassword(component)) {
        return;
    }
    for (std::u16string& text : value->wide_texts) {
        text.assign(text.size(), u'*');
    }
    for (std::string& text : value->texts) {
        text.assign(text.size(), '*');
    }
}

int _ui_trail_write_class_data(DBHandle component, int action) {
    // Must come before the table: its key row would write the real code and the key's text. A
    // password component's key line carries the single value 0 instead.
    if (action == UI_KEY_ACTION && IsPassword(component)) {
        ui_trail_value key;
        key.type = 1;
        key.ints.push_back(0);
        return _ui_trail_write_value_by_type(key, 1, 1, 1);
    }
    const ui_trail_class_row* row = _ui_trail_class_row(_ui_krn_get_class_id(component), action);
    // A row settles the matter even when its writer is null: the answer is then -1, and neither
    // the class's own slot nor the shared data is tried. Reading treats a null entry differently.
    if (row != nullptr) {
        return row->writer != nullptr ? row->writer(component, action) : -1;
    }
    if (OwnWriter(_ui_krn_get_inst_methods(component))) {
        return _ui_krn_write_trail_data(component, reinterpret_cast<void*>(intptr_t(action)));
    }
    return SharedWrite(component, action);
}

int _ui_trail_read_class_data(DBHandle component, int action, const char16_t* data) {
    const ui_trail_class_row* row = _ui_trail_class_row(_ui_krn_get_class_id(component), action);
    // A row with a null reader does not end the search. The Dialog's move and resize rows depend
    // on that: they name writers only, and their reading goes on to the Dialog's own slot.
    if (row != nullptr && row->reader != nullptr) {
        return row->reader(component, action, data);
    }
    if (OwnReader(_ui_krn_get_inst_methods(component))) {
        return _ui_krn_read_trail_data(component, action, reinterpret_cast<intptr_t>(data));
    }
    // Through the superclass's slot, which also gives a replayed Trail or Timer line its function.
    return superclass_read_trail_data(component, action, reinterpret_cast<intptr_t>(data));
}

// Reads one value, shows it or stores it, and tells the class about a stored one. TextArea lines
// come here only when the class has no reader of its own, and _ui_trl_get_value_update uses it for
// a value that comes with an activation.
int _ui_trl_get_value(DBHandle component, int action, const char16_t* data) {
    const int attribute = ValueAttribute(component);
    ui_trail_value value;
    if (ReadAttr(attribute, &value, &data) != 0) {
        return -1;
    }
    // Tutorial mode with an empty list of wide texts stores the value instead, as there is no text
    // to show. The text handed to Replay belongs to the local value and is valid during that call.
    int result = Tutorial() && !value.wide_texts.empty() ? Replay(component, action, value.wide_texts[0].c_str())
                                                         : _ui_trail_set_attr_value(component, attribute, value);
    // The value was stored on the key: the class hears of it as of a modify, unless it reads its own
    // trail data (that reader compares the value with its text and applies it itself).
    const bool own_reader = OwnReader(_ui_krn_get_inst_methods(component));
    // The notice goes out only for a value that was really stored, and a class that answers -1 has
    // refused it, which fails the line.
    if (result == 0 && !Tutorial() && !own_reader && _ui_krn_modify_notify(component, attribute) == -1) {
        result = -1;
    }
    // Set for components that have the attribute, whatever the result so far, and in tutorial mode
    // too; the result is returned after it.
    if (_ui_krn_has_attr(component, uiattr::k_TextChanged) == 1) {
        _ui_attr_modify(component, uiattr::k_TextChanged, 1, 0);
    }
    return result == 0 ? 0 : -1;
}

int _ui_trl_get_set_state(DBHandle component, int action, const char16_t* data) {
    // A line without a state means the next one. With three states 1 becomes 2 and 2 becomes 0;
    // with two states 1 becomes 0, by (1 + 1) % 2.
    if (data == nullptr || *data == 0) {
        const int32_t states = _ui_attr_retrieve_int(component, uiattr::k3State) != 0 ? 3 : 2;
        const int32_t next = (_ui_attr_retrieve_int(component, uiattr::kSet) + 1) % states;
        if (Tutorial()) {
            return Replay(component, action, next);
        }
        return _ui_attr_modify(component, uiattr::kSet, next, 0) == 0 ? 0 : -1;
    }
    ui_trail_value value;
    if (ReadAttr(uiattr::kSet, &value, &data) != 0) {
        return -1;
    }
    // Needs a value to show; when none was read, tutorial mode falls through to the normal
    // storing.
    if (Tutorial() && !value.ints.empty()) {
        return Replay(component, action, value.ints[0]);
    }
    return _ui_trail_set_attr_value(component, uiattr::kSet, value) == 0 ? 0 : -1;
}

// The number of values decides the meaning: none maximizes, two or three give a size alone, four
// or more give a position and then a size, and a single one fails.
int _ui_trl_get_resize(DBHandle component, int action, const char16_t* data) {
    static const char* const kCaller = "_ui_trl_get_resize";
    ui_trail_value value;
    if (_ui_trail_read_value_by_type(&value, &data, 0x102) < 0) {
        return -1;
    }
    if (value.doubles.empty()) {
        _ui_attr_modify(component, uiattr::k_Maximized, 1, 0);
        return 0;
    }
    // With {10, 20, 300, 200} the size is taken from places 2 and 3; with {300, 200} it is taken
    // from places 0 and 1, and the position is passed on as missing.
    const bool with_position = value.doubles.size() >= 4;
    if (!with_position && value.doubles.size() < 2) {
        return -1;
    }
    int32_t rect[4] = {with_position ? Coordinate(value.doubles[0], false) : kMissing,
                       with_position ? Coordinate(value.doubles[1], true) : kMissing,
                       Coordinate(value.doubles[with_position ? 2 : 0], false),
                       Coordinate(value.doubles[with_position ? 3 : 1], true)};
    const int32_t min_width = _ui_attr_retrieve_int(component, uiattr::k_MinWidth);
    const int32_t min_height = _ui_attr_retrieve_int(component, uiattr::k_MinHeight);
    // Raised to the minimum, not refused: 150 with a minimum of 200 plays as 200. A missing size,
    // -32768, lies below an ordinary minimum as well and ends up at it. The height is treated the
    // same way.
    if (rect[2] < min_width) {
        _ui_msg_info(
            UI_MSG_INTERNAL,
            "%s: attempted resize width of %s = %d, smaller than min width %d - limit size to min size",
            kCaller, _ui_msg_component_path(component), rect[2], min_width);
        rect[2] = min_width;
    }
    if (rect[3] < min_height) {
        _ui_msg_info(
            UI_MSG_INTERNAL,
            "%s: attempted resize height of %s = %d, smaller than min height %d - limit size to min size",
            kCaller, _ui_msg_component_path(component), rect[3], min_height);
        rect[3] = min_height;
    }
    // Comes after the limits, so tutorial mode shows the size that would really be set.
    if (Tutorial()) {
        return Replay(component, action, rect[0], rect[1], rect[2], rect[3]);
    }
    // Cleared first, so that the rectangle is set on a component that no longer counts as
    // maximized.
    _ui_attr_modify(component, uiattr::k_Maximized, 0, 0);
    // The array decays to its address when it is passed on, which is the form this operation
    // takes; it lives in this function until the operation has returned.
    return WithoutForceOnScreen(component, kSetComponentRect, rect) == 0 ? 0 : -1;
}

int _ui_trl_get_move(DBHandle component, int action, const char16_t* data) {
    ui_trail_value value;
    if (_ui_trail_read_value_by_type(&value, &data, 0x102) < 0) {
        return -1;
    }
    // The counterpart of WritePlace's empty array. This branch comes before the tutorial test, so
    // maximizing is applied in either mode.
    if (value.doubles.empty()) {
        _ui_attr_modify(component, uiattr::k_Maximized, 1, 0);
        return 0;
    }
    // Two values are needed and further ones are ignored, so a whole rectangle would be read for
    // its position alone.
    if (value.doubles.size() < 2) {
        return -1;
    }
    int32_t position[2] = {Coordinate(value.doubles[0], false), Coordinate(value.doubles[1], true)};
    if (Tutorial()) {
        return Replay(component, action, position[0], position[1]);
    }
    _ui_attr_modify(component, uiattr::k_Maximized, 0, 0);
    return WithoutForceOnScreen(component, kSetComponentPos, position[0], position[1]) == 0 ? 0 : -1;
}

// The action says everything, so data on the line is ignored; _ui_trl_get_restore does the same
// with 0.
int _ui_trl_get_minimize(DBHandle component, int action, const char16_t*) {
    if (Tutorial()) {
        return Replay(component, action);
    }
    return _ui_attr_modify(component, uiattr::k_Minimized, 1, 0) == 0 ? 0 : -1;
}

int _ui_trl_get_restore(DBHandle component, int action, const char16_t*) {
    if (Tutorial()) {
        return Replay(component, action);
    }
    return _ui_attr_modify(component, uiattr::k_Minimized, 0, 0) == 0 ? 0 : -1;
}

// Stores the key for the action that follows and shows nothing itself, in tutorial mode either.
// Other than ReadKeyPressedByClass, it does not go through the class's modify.
int _ui_trl_get_key_pressed(DBHandle component, int, const char16_t* data) {
    ui_trail_value value;
    if (ReadAttr(uiattr::k_KeyPressed, &value, &data) != 0) {
        return -1;
    }
    return _ui_trail_set_attr_value(component, uiattr::k_KeyPressed, value) == 0 ? 0 : -1;
}

namespace {
// A refused modify of one of these attributes still lets the line play, unless the switch asks for
// their results.
bool ModifyMayFail(int attribute) {
    // Looked up once, at the first call, and kept for the run: a later change of the environment
    // has no effect. Being set is what counts, so even the value 0 turns the strict mode on.
    static const bool strict = _ui_getenv_hidden(ui_hide("UI_TRAIL_STRICT_ATTRS")) != nullptr;
    switch (attribute) {
    case uiattr::kInteger:
    case uiattr::k_TreeCellInput:
    case uiattr::kSashPosition:
    case uiattr::k_SelectedColumnNames:
    case uiattr::k_SelectedRowNames:
    case uiattr::k_Link:
        return !strict;
    default:
        return false;
    }
}
} // namespace

// The line holds one value for each attribute of the class's list, in the order of the list, and
// one cursor runs through them. Changing the order of a list would therefore put values of
// existing trails into the wrong attributes. An action without a list succeeds, with its data
// unread.
int _ui_trail_read_class_action_attrs(DBHandle component, int action, const char16_t* data) {
    const std::vector<int32_t>* list = _ui_trail_class_action_attrs(_ui_krn_get_class_id(component), action);
    if (list == nullptr) {
        return 0;
    }
    for (const int32_t attribute : *list) {
        ui_trail_value value;
        if (ReadAttr(attribute, &value, &data) != 0) {
            return -1;
        }
        // The modify's own result counts, for every attribute. A plain number goes through the
        // class's modify, so that the component follows it as it followed the user (a sash moves).
        const int type = _ui_attr_data_type(attribute);
        // Types 2, 3 and 4 keep their values in the doubles, texts and wide texts, and an array
        // has to be stored whole. What remains is a single integer: type 1 with {5} goes to the
        // class's modify as 5, while 0x101 with {5, 6} is stored.
        const bool number = (type & DB_KIND_ARRAY) == 0 && type != 2 && type != 3 && type != 4 && !value.ints.empty();
        const int status = number ? _ui_krn_class_modify(component, attribute, intptr_t(value.ints[0]), 0)
                                  : _ui_trail_set_attr_value(component, attribute, value);
        // A refusal that is forgiven does not stop the loop: the remaining attributes are still
        // read, which keeps the cursor in step with the list.
        if (status != 0 && !ModifyMayFail(attribute)) {
            return -1;
        }
        // A stored value is announced to the class, as a played Value is.
        if (!number && _ui_krn_modify_notify(component, attribute) == -1) {
            return -1;
        }
    }
    return 0;
}

// Plays an activation that may bring a value along: the value is set first, then the Update
// callback runs.
int _ui_trl_get_value_update(DBHandle component, int action, const char16_t* data) {
    // A lone backslash: the value stands on the next line.
    const char16_t* at = data;
    // Looks ahead with a cursor of its own; `data` keeps its leading blanks unless the backslash
    // is found.
    while (at != nullptr && (*at == u' ' || *at == u'\t')) {
        ++at;
    }
    // The backslash must end the line. In \abc it is part of the value, and the text is read as it
    // stands.
    if (at != nullptr && at[0] == u'\\' && (at[1] == 0 || at[1] == u'\n')) {
        // A null cursor tells the line source that nothing is left, so it reads the next line and
        // sets the cursor to it. At the end of the trail there is no value to take, and the line
        // fails.
        data = nullptr;
        if (_ui_trail_line_source_read(&data) == nullptr) {
            return -1;
        }
    }
    // Without data the component keeps its value, but the callback below still runs.
    if (data != nullptr && *data != 0 && _ui_trl_get_value(component, action, data) != 0) {
        return -1;
    }
    // Has to follow the setting of the value, so that the program's functions see the new one. It
    // runs in tutorial mode too, and its answer does not change the result.
    _ui_krn_callback(component, UI_UPDATE_ACTION);
    return 0;
}

int _ui_trl_get_selection_position(DBHandle component, int action, const char16_t* data) {
    ui_trail_value value;
    // Both ends of the selection are needed: a single integer fails the line, and integers after
    // the second are ignored.
    if (_ui_trail_read_value_by_type(&value, &data, 0x101) < 0 || value.ints.size() < 2) {
        return -1;
    }
    if (Tutorial()) {
        return Replay(component, action, value.ints[0], value.ints[1]);
    }
    return _ui_krn_do_operation_v(component, kSetSelectionOp, value.ints[0], value.ints[1]) == 0 ? 0 : -1;
}

int _ui_trl_get_menu_close(DBHandle component, int, const char16_t*) {
    // Tutorial playback shows the menus closing through the steps that follow; the line does nothing.
    if (Tutorial()) {
        return 0;
    }
    return _ui_krn_do_operation_v(component, kMenuCloseOp) == 0 ? 0 : -1;
}

int _ui_trl_get_focus(DBHandle component, int action, const char16_t*) {
    if (Tutorial()) {
        return Replay(component, action);
    }
    // The focus belongs to the dialog, which is asked to move it to the component by name; a
    // component without a dialog cannot take it.
    const DBHandle device = _ui_krn_get_device_value(component);
    if (device == DB_NULL_HANDLE) {
        return -1;
    }
    // Through the dialog's own modify, which moves the focus; a stored name alone would not.
    if (_ui_krn_modify(device, uiattr::kFocus, intptr_t(db_key_name(component)), 0) != 0) {
        return -1;
    }
    // Activated only once the focus is in place; a refused focus has returned before this. The
    // activation's own answer does not fail the line.
    _ui_krn_do_operation_v(device, kActivateDialogOp);
    return 0;
}

int _ui_trl_get_open(DBHandle component, int action, const char16_t*) {
    static const char* const kName = "_ui_trl_get_open";
    if (Tutorial()) {
        return Replay(component, action);
    }
    const int class_id = _ui_krn_get_class_id(component);
    // Checked before the mask is applied, because masking a negative error answer would leave bits
    // that could pass for a class.
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error getting type of component: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    // A CascadeButton opens its menu by being selected, as its own operation does it; other
    // classes are popped up by the component's name further down.
    if ((class_id & UI_CLASS_ID_MASK) == UI_CLASS_CASCADE_BUTTON) {
        int handled = 0;
        if (_ui_krn_do_operation_v(component, kSelectItemOp, 1, &handled, 0, 0, 0) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s - error popping up menu for CascadeButton: %s", kName,
                          _ui_msg_component_path(component));
            return -1;
        }
        return 0;
    }
    if (_ui_krn_do_operation_v(component, kMenuPopupOp, db_key_name(component)) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error popping up Menu: %s", kName,
                      _ui_msg_component_path(component));
        return -1;
    }
    return 0;
}

int _ui_trl_get_popup_over_component(DBHandle component, int action, const char16_t* data) {
    ui_trail_value names;
    // Exactly one name is accepted. WritePopupOver writes an array of one even when there is no
    // component, so none or several means a damaged line.
    if (_ui_trail_read_value_by_type(&names, &data, 0x103) < 0 || names.texts.size() != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Bad trail line", "_ui_trl_get_popup_over_component");
        return -1;
    }
    if (Tutorial()) {
        return Replay(component, action, names.texts[0].c_str());
    }
    // The text belongs to `names`, which lives until this reader returns.
    return _ui_attr_modify(component, uiattr::k_MenuActivateComp, intptr_t(names.texts[0].c_str()), 0) == 0
               ? 0
               : -1;
}

int _ui_trl_get_spin_value(DBHandle component, int action, const char16_t* data) {
    const int32_t input_type = _ui_attr_retrieve_int(component, uiattr::kInputType);
    // Refused before the line is read: types other than 2 and 3 have no number to set, so there is
    // no attribute whose type could parse the data.
    if (input_type != 2 && input_type != 3) {
        return -1;
    }
    const int attribute = input_type == 2 ? uiattr::kInteger : uiattr::kDouble;
    ui_trail_value value;
    if (ReadAttr(attribute, &value, &data) != 0) {
        return -1;
    }
    if (Tutorial()) {
        // The value is passed as an int for input type 2 and as a double for type 3, because the
        // argument's type travels with the call. An empty list has nothing to show and fails.
        return input_type == 2 && !value.ints.empty() ? Replay(component, action, value.ints[0])
               : !value.doubles.empty()               ? Replay(component, action, value.doubles[0])
                                                      : -1;
    }
    // Set through the box's class, so that a value outside its range is refused as a caller's would be,
    // and its text shows the value.
    if (input_type == 2) {
        return !value.ints.empty() && _ui_krn_class_modify(component, attribute, intptr_t(value.ints[0]), 0) == 0
                   ? 0
                   : -1;
    }
    // A double is handed over by address, whereas the integer above travels in the argument
    // itself; the address points into the local value, which outlives the call.
    return !value.doubles.empty() &&
                   _ui_krn_class_modify(component, attribute, reinterpret_cast<intptr_t>(&value.doubles[0]), 0) == 0
               ? 0
               : -1;
}

int _ui_trl_get_cascade_set_state(DBHandle component, int action, const char16_t* data) {
    // A button that is insensitive or may not be activated could not have been used by hand, so
    // the line fails here instead of changing its state.
    if (_ui_attr_retrieve_int(component, uiattr::kSensitive) == 0 ||
        _ui_attr_retrieve_int(component, uiattr::kAllowActivate) == 0) {
        return -1;
    }
    // A button that cannot be checked plays without touching its state, even when data stands on
    // the line. A checkable one behaves as a CheckButton, so a line without data moves it to the
    // next state.
    return _ui_attr_retrieve_int(component, uiattr::kAllowCheck) != 0
               ? _ui_trl_get_set_state(component, action, data)
               : 0;
}

int _ui_trail_write_value_attr(DBHandle component, int action) {
    return WriteValue(component, action);
}

int _ui_trail_write_text_value(DBHandle component, int action) {
    // The value writer already gives a password component's text as asterisks.
    return WriteValue(component, action);
}

// Writes the state without asking whether the component can be checked; the CascadeButton's row
// uses WriteCascadeSet for that reason.
int _ui_trail_write_set_state(DBHandle component, int action) {
    return WriteSet(component, action);
}

int _ui_trail_write_key_pressed(DBHandle component, int action) {
    return WriteKeyPressed(component, action);
}

int _ui_trail_write_popup_over(DBHandle component, int action) {
    return WritePopupOver(component, action);
}

int _ui_trail_write_spin_value(DBHandle component, int action) {
    return WriteSpinValue(component, action);
}

// The action is fixed to Move, whatever the caller passes, so two values are written, or none
// while the component is maximized.
int _ui_trail_write_position(DBHandle component, int) {
    return WritePlace(component, UI_MOVE_ACTION);
}

// Fixed to Resize in the same way: four values, position first, which is the longer form that
// _ui_trl_get_resize accepts.
int _ui_trail_write_rect(DBHandle component, int) {
    return WritePlace(component, UI_RESIZE_ACTION);
}

// Gives other sources the reader used here, with the same contract: the cursor moves on, and -1
// comes back after the message has been reported.
int read_attr(int attribute, ui_trail_value* out, const char16_t** cursor) {
    return ReadAttr(attribute, out, cursor);
}
