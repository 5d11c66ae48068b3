// The ZGLWindow's queued actions: the UI_ZGL_WINDOW_ACTION record on the toolkit's action queue, its
// processing (the trail line, the graphics window's mouse callback, the toolkit action), the two
// functions bound for other modules, and the trail form of _CursorPos.
#include "ui/surfaces/detail/zgl_window_parts.h"

#include "coretools/bind.h"
#include "platform/win/user.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/events/trail/format.h"
#include "ui/events/trail/recording.h"
#include "ui/events/trail/tokens.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/action_queue.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace zglwin {
namespace {

using namespace uiattr;

// Carries pointer and key events of a graphics window through the toolkit's action queue and
// through trail files. zglwin_queue_action builds a record from the attributes stored on the
// component; Process later restores them, writes the trail line, calls the graphics window's
// callback and runs the toolkit action. During that callback the bound functions give other
// modules the record through one shared pointer. Reading a trail line stores its cursor words and
// queues the action again, so replay takes the same path as live input. A record belongs to the
// queue once enqueued, and Process or Discard deletes it.
struct ActionRecord {
    DBHandle component = DB_NULL_HANDLE;
    void* window = nullptr;
    int action = 0; // the toolkit action after the graphics window saw the event; 0 none
    // A snapshot, because newer events may overwrite _CursorPos while the record waits; Process
    // puts these words back first.
    int32_t cursor[kCursorWords] = {};
    int32_t spare = 0;
    // Holds either a ZGLActionData or a ZGLKeyData as raw bytes. Process reads kind through the
    // first layout for both, so the two must keep kind at the same offset, and the key layout must
    // not outgrow this buffer.
    alignas(8) unsigned char data[sizeof(ZGLActionData)] = {};
};

int action_type = -1;
// The record being processed, for get_zgl_action_data.
const ActionRecord* current = nullptr;

// Empty until set_trail_slots copies the inherited methods in; with a slot empty, the trail
// functions return 0 for actions they do not handle.
ui_inst_methods super{};

constexpr int kReplayActionOp = 2182;

// Asked again after the callback, since code run there may destroy the component.
bool Alive(DBHandle zgl) {
    return zgl != DB_NULL_HANDLE && db_key_is_valid(zgl) && _ui_krn_get_class_id(zgl) >= 0;
}

// The modifier nibble of a key word as the data's modifier flags.
uint32_t ModifierFlags(uint32_t modifiers) {
    // Bit 8 of the nibble has no flag here. Modifiers 5 (1 and 4) become 0x90000.
    return ((modifiers & 1) != 0 ? 0x10000u : 0) | ((modifiers & 2) != 0 ? 0x20000u : 0) |
           ((modifiers & 4) != 0 ? 0x80000u : 0);
}

// Held buttons of the state word (left, middle, right) as the data's (left, right, middle).
uint32_t ButtonFlags(uint32_t state) {
    return ((state & kStateLeft) != 0 ? 0x1u : 0) | ((state & kStateRight) != 0 ? 0x2u : 0) |
           ((state & kStateMiddle) != 0 ? 0x4u : 0);
}

// Takes the key id from bits 16 to 23 of the key word. Ids 32 to 127 stand for themselves, a run
// of 12 ids maps in order (15 to 281, 17 to 283, 26 to 292), and an id without a mapping yields 0.
uint16_t TranslateKey(uint32_t key) {
    const uint32_t id = (key >> 16) & 0xFF;
    switch (id) {
    case 1:
        return 296;
    case 3:
        return 127;
    case 4:
        return 276;
    case 5:
        return 277;
    case 6:
        return 274;
    case 7:
        return 275;
    case 10:
        return 315;
    case 11:
        return 316;
    default:
        break;
    }
    if (id >= 15 && id <= 26) {
        return uint16_t(281 + (id - 15));
    }
    if (id >= 32 && id <= 255) {
        return (id & 0x80) != 0 ? 0 : uint16_t(id);
    }
    return 0;
}

// Each double-click code is 64 times its single-press code, and ReleaseCode's values are 8 times
// it, so every code is a separate bit.
int PressCode(int action, bool double_click) {
    switch (action) {
    case UI_LBUTTON_ARM_ACTION:
        return double_click ? 64 : 1;
    case UI_RBUTTON_ARM_ACTION:
        return double_click ? 128 : 2;
    case UI_MBUTTON_ARM_ACTION:
        return double_click ? 256 : 4;
    default:
        return 0;
    }
}

int ReleaseCode(int action) {
    return action == UI_LBUTTON_DISARM_ACTION   ? 8
           : action == UI_RBUTTON_DISARM_ACTION ? 16
           : action == UI_MBUTTON_DISARM_ACTION ? 32
                                                : 0;
}

// Anything but left or right counts as middle, so it is meant for the three arm actions only. The
// bits follow ButtonFlags, with right before middle.
uint32_t OwnButton(int action) {
    return action == UI_LBUTTON_ARM_ACTION ? 0x1u : action == UI_RBUTTON_ARM_ACTION ? 0x2u : 0x4u;
}

// Codes 10 and 11 also set 0x10000 in the caller's flags, so the graphics window sees that flag
// too. Code 6 alone gives 3, with 0x20000 it gives 1, and code 11 gives -10; 0x10000 wins when
// both flags are set. An unknown code gives 0.
int WheelAmount(uint32_t key, uint32_t* flags) {
    const uint32_t code = (key >> 16) & 0xFF;
    int amount = 0;
    if (code == 6 || code == 10) {
        amount = 1;
    } else if (code == 7 || code == 11) {
        amount = -1;
    }
    if (code == 10 || code == 11) {
        *flags |= 0x10000u;
    }
    if ((*flags & 0x10000u) != 0) {
        return amount * 10;
    }
    return (*flags & 0x20000u) != 0 ? amount : amount * 3;
}

bool Accepted(int action) {
    switch (action) {
    case UI_MOVE_ACTION:
    case UI_LBUTTON_ARM_ACTION:
    case UI_LBUTTON_DISARM_ACTION:
    case UI_MBUTTON_ARM_ACTION:
    case UI_MBUTTON_DISARM_ACTION:
    case UI_RBUTTON_ARM_ACTION:
    case UI_RBUTTON_DISARM_ACTION:
    case UI_KEY_ACTION:
    case UI_ENTER_ACTION:
    case UI_EXIT_ACTION:
    case UI_HELP_ACTION:
    case UI_WHEEL_ACTION:
        return true;
    default:
        return false;
    }
}

// The queue's way to free a record that it drops unprocessed.
void Discard(int, void* data) {
    delete static_cast<ActionRecord*>(data);
}

int Process(int, void* data);

int ActionType() {
    // Registered on first use; as long as the stored value is negative, the next call tries again.
    if (action_type < 0) {
        action_type = aq_register_action_type("UI_ZGL_WINDOW_ACTION", Process, Discard);
    }
    return action_type;
}

void SetCursorPos(DBHandle zgl, const int32_t* words) {
    _ui_attr_modify(zgl, k_CursorPos, intptr_t(words), kCursorWords);
    // Word 2 is the key word, so _KeyPressed stays in step with the cursor words.
    Store(zgl, k_KeyPressed, words[2]);
}

bool IsPress(int32_t button) {
    // The mask drops the position-changed bits that zglwin_queue_action may add to the button.
    // What remains must be exactly one press code.
    const int32_t b = button & 0x1FF;
    return b == 1 || b == 2 || b == 4 || b == 64 || b == 128 || b == 256;
}

bool IsRelease(int32_t button) {
    // Double-click bits are cleared first, leaving the low six bits: 72 (64 + 8) still counts as a
    // release, though IsPress rejects it.
    const int32_t b = button & 0x1FF & ~0x1C0;
    return b == 8 || b == 16 || b == 32;
}

// Runs the KEY action's functions at once, as the kernel runs a queued action.
void RunKey(DBHandle zgl, bool with_action) {
    if (with_action) {
        _ui_krn_process_act_prepost(zgl, UI_KEY_ACTION, 0, 0, 0, 1);
    } else {
        _ui_krn_callback(zgl, UI_KEY_ACTION);
    }
}

int Process(int, void* data) {
    // The queue frees nothing that was processed: the record is copied and freed first.
    const ActionRecord record = *static_cast<const ActionRecord*>(data);
    delete static_cast<ActionRecord*>(data);
    const DBHandle zgl = record.component;
    ZGLActionData pointer{};
    std::memcpy(&pointer, record.data, sizeof pointer);
    const bool key_record = pointer.kind == kZGLKeyKind;
    if (record.action != 0 && Alive(zgl)) {
        SetCursorPos(zgl, record.cursor);
        if (!key_record) {
            _ui_trail_write_action_line(zgl, record.action);
        }
    }
    int result = 0;
    const Api& functions = api();
    // A record made for a graphics window that has since been replaced skips the callback, though
    // its toolkit action still runs below.
    if (functions.mouse_cb != nullptr && Alive(zgl) && Int(zgl, kZGLCallbacks) != 0 && Window(zgl) == record.window) {
        const bool touch = (uint32_t(record.cursor[3]) & kStateTouch) != 0;
        // A touch press calls selection_highlight with 0 and keeps what it returns; the matching
        // release hands that value back. A stored -1 means nothing is kept.
        if (!key_record && touch && IsPress(pointer.button) && functions.selection_highlight != nullptr) {
            Store(zgl, k_ZGLTouchHighlight, functions.selection_highlight(0));
        }
        // The callback may process further queued records, so the outer record is remembered and
        // put back. current points at a local copy and is valid only during the call.
        const ActionRecord* outer = current;
        current = &record;
        result = functions.mouse_cb(record.window, record.data);
        current = outer;
        if (Alive(zgl) && !key_record) {
            // Only a single left press arms a drag, with neither right (0x2) nor middle (0x4)
            // held; a left double click, code 64, does not.
            if ((pointer.button & 0x1FF) == 1 && (pointer.flags & 0x6u) == 0) {
                arm_drag(zgl);
            }
            const int kept = Int(zgl, k_ZGLTouchHighlight);
            if (touch && IsRelease(pointer.button) && kept >= 0) {
                if (functions.selection_highlight != nullptr) {
                    functions.selection_highlight(kept);
                }
                Store(zgl, k_ZGLTouchHighlight, -1);
            }
        }
    }
    if (!Alive(zgl)) {
        return result;
    }
    if (key_record) {
        // On a callback result of 1 the KEY functions still run, but find _KeyPressed at 0.
        if (result == 1) {
            Store(zgl, k_KeyPressed, 0);
        }
        RunKey(zgl, record.action != 0);
    } else if (record.action != 0) {
        // Its line is written: the toolkit action runs without writing it again.
        _ui_krn_process_act_prepost(zgl, record.action, 0, 0, 0, 1);
    }
    return result;
}

int ActionTypeBound() {
    return ActionType();
}

int ActionDataBound(void** handle, void* data, size_t size) {
    // Answers only while a callback is running; at other times it returns 0 and leaves the
    // caller's buffers untouched.
    if (current == nullptr || !Alive(current->component)) {
        return 0;
    }
    if (data != nullptr) {
        // Copies no more than the record holds: a larger buffer keeps its remaining bytes as they
        // were. For a key event the bytes have the ZGLKeyData layout.
        std::memcpy(data, current->data, std::min(size, sizeof current->data));
    }
    if (handle != nullptr) {
        *handle = _ui_attr_retrieve_ptr(current->component, k_OzmeWindow);
    }
    return 1;
}

bool PositionAction(int action) {
    switch (action) {
    case UI_MOVE_ACTION:
    case UI_ENTER_ACTION:
    case UI_EXIT_ACTION:
    case UI_WHEEL_ACTION:
        return true;
    default:
        // Relies on the button actions being numbered without a gap from left arm to right double
        // click.
        return action >= UI_LBUTTON_ARM_ACTION && action <= UI_RBUTTON_DBLCLK_ACTION;
    }
}

// The trail's form of _CursorPos: its first nine words.
int WriteCursor(DBHandle zgl, int last) {
    int32_t words[kCursorWords];
    cursor_words(zgl, words);
    ui_trail_value value;
    value.type = _ui_attr_data_type(k_CursorPos);
    // The tenth word is a tick count of the recording session and means nothing at replay;
    // zglwin_read_trail_data fills in the current one.
    value.count = kCursorWords - 1;
    value.ints.assign(words, words + kCursorWords - 1);
    return _ui_trail_write_value_by_type(value, value.type, 1, last) == 0 ? 0 : -1;
}

bool KeyInTrailForm(DBHandle zgl) {
    // The low 24 bits must hold a key. A word with only modifiers, such as 0x01000000, goes to the
    // inherited writer instead.
    return Int(zgl, kZGLCallbacks) != 0 && (uint32_t(Int(zgl, k_KeyPressed)) & 0xFFFFFFu) != 0;
}

} // namespace

// Takes the event from _CursorPos, so the caller must store that attribute first. Returns 0 once
// the record is queued and -1 if it was refused, in which case nothing was enqueued.
int zglwin_queue_action(DBHandle zgl, int action) {
    int32_t words[kCursorWords];
    if (api().mouse_cb == nullptr || !_ui_zglwin_api_available() || Window(zgl) == nullptr || cursor_words(zgl, words) < 10 ||
        !Accepted(action)) {
        return -1;
    }
    auto* record = new ActionRecord;
    record->component = zgl;
    record->window = Window(zgl);
    record->action = action;
    ZGLActionData data{};
    data.data_flags = 0x1;
    data.kind = kZGLPointerKind;
    data.x = words[0];
    data.y = words[1];
    data.time = words[9];
    data.time2 = words[8];
    data.area_width = words[4];
    data.area_height = words[5];
    data.screen_width = words[6];
    data.screen_height = words[7];
    const auto key = uint32_t(words[2]);
    const auto state = uint32_t(words[3]);
    // Read before the new value is stored; the motion test below needs both to notice a modifier
    // change during a move.
    const int old_modifiers = Int(zgl, k_ZGLLastModifiers);
    const int modifiers = int((key >> 24) & 0xF);
    Store(zgl, k_ZGLLastModifiers, modifiers);
    data.flags = ModifierFlags(uint32_t(modifiers)) | ButtonFlags(state);
    bool key_layout = false;
    switch (action) {
    case UI_LBUTTON_ARM_ACTION:
    case UI_MBUTTON_ARM_ACTION:
    case UI_RBUTTON_ARM_ACTION:
        // The pressed button is reported in button, so flags list only the others: a left press
        // with right held gives button 1 and flag 0x2.
        data.flags &= ~OwnButton(action);
        data.button = PressCode(action, (state & kStateDoubleClick) != 0);
        break;
    case UI_LBUTTON_DISARM_ACTION:
    case UI_MBUTTON_DISARM_ACTION:
    case UI_RBUTTON_DISARM_ACTION:
        data.button = ReleaseCode(action);
        break;
    case UI_KEY_ACTION:
        key_layout = true;
        break;
    case UI_HELP_ACTION:
        data.kind = kZGLHelpKind;
        data.data_flags = 0;
        // With action 0 Process still calls the graphics window but writes no trail line and runs
        // no toolkit action.
        record->action = 0;
        break;
    case UI_WHEEL_ACTION:
        data.wheel = WheelAmount(key, &data.flags);
        break;
    case UI_ENTER_ACTION:
        data.data_flags |= 0x4;
        break;
    case UI_EXIT_ACTION:
        data.data_flags |= 0x8;
        break;
    default:
        break;
    }
    const bool held = (state & kStateButtons) != 0;
    const bool plain = ((action == UI_ENTER_ACTION || action == UI_EXIT_ACTION) && !held && modifiers == 0) ||
                       (action == UI_MOVE_ACTION && !held && modifiers == old_modifiers);
    // Hover motion that record_mouse_motion declines still reaches the callback, but leaves no
    // trail line and starts no toolkit action. A held button, a changed modifier or active
    // tracking keeps the action.
    if (plain && Int(zgl, kTracking) == 0 && api().record_mouse_motion != nullptr &&
        api().record_mouse_motion(record->window) == 0) {
        record->action = 0;
        data.data_flags &= ~0x1u;
    }
    if (key_layout) {
        ZGLKeyData keys{};
        keys.kind = kZGLKeyKind;
        keys.flags = data.flags;
        keys.key = TranslateKey(key);
        keys.one = 1;
        keys.raw_key = int32_t(key);
        keys.x = words[0];
        keys.y = words[1];
        keys.data_flags = data.data_flags;
        std::memcpy(record->data, &keys, sizeof keys);
    } else {
        if (data.kind == kZGLPointerKind) {
            data.button |= int32_t(state & (kStateXChanged | kStateYChanged));
            if ((state & kStateKeep) != 0) {
                data.data_flags |= 0x2;
            }
        } else {
            data.area_width = data.area_height = data.screen_width = data.screen_height = 0;
        }
        std::memcpy(record->data, &data, sizeof data);
    }
    std::copy(words, words + kCursorWords, record->cursor);
    // Only a result of 1 passes ownership to the queue; otherwise the record is still ours and has
    // to be deleted here.
    if (aq_enqueue_action(ActionType(), record) != 1) {
        delete record;
        return -1;
    }
    return 0;
}

int zglwin_write_trail_data(DBHandle zgl, void* data) {
    // The action number itself travels in the pointer argument; it must not be dereferenced.
    const int action = int(intptr_t(data));
    if (PositionAction(action)) {
        return WriteCursor(zgl, 1);
    }
    if (action == UI_KEY_ACTION) {
        if (KeyInTrailForm(zgl)) {
            // The 0 marks that another value follows on the line; the key after it is written as
            // the last one.
            if (WriteCursor(zgl, 0) != 0) {
                return -1;
            }
            ui_trail_value key;
            key.type = DB_Ascii;
            key.count = 1;
            // Written as an unsigned decimal, so 0x01000041 becomes 16777281.
            key.texts.push_back(std::to_string(uint32_t(Int(zgl, k_KeyPressed))));
            return _ui_trail_write_value_by_type(key, DB_Ascii, 1, 1) == 0 ? 0 : -1;
        }
    }
    return super.write_trail_data != nullptr ? super.write_trail_data(zgl, data) : 0;
}

int zglwin_read_trail_data(DBHandle zgl, intptr_t word1, intptr_t word2) {
    const int action = int(word1);
    const auto* text = reinterpret_cast<const char16_t*>(word2);
    const bool key = action == UI_KEY_ACTION;
    // A key in the graphics window's form leads with the nine words of _CursorPos.
    const bool key_form = key && Int(zgl, kZGLCallbacks) != 0 && text != nullptr &&
                          std::u16string_view(text).substr(0, 2) == u"9 ";
    if (!PositionAction(action) && !key_form) {
        return super.read_trail_data != nullptr ? super.read_trail_data(zgl, word1, word2) : 0;
    }
    ui_trail_value value;
    const int type = _ui_attr_data_type(k_CursorPos);
    // The line must decode to exactly nine integers of the attribute's type. The component is
    // changed only after this check, so a bad line leaves its attributes alone.
    if (text == nullptr || _ui_trail_read_value_by_type(&value, &text, type) < 0 || value.type != type ||
        value.ints.size() != size_t(kCursorWords - 1)) {
        _ui_msg_error(UI_MSG_USER, "Invalid data for ZGLWindow action");
        return -1;
    }
    int32_t words[kCursorWords];
    std::copy(value.ints.begin(), value.ints.end(), words);
    words[kCursorWords - 1] = int32_t(plat::win::GetTickCount());
    _ui_attr_modify(zgl, k_CursorPos, intptr_t(words), kCursorWords);
    // The key comes from cursor word 2; the separate key text that ends a key line is not read
    // here. Both attributes must be set before queueing, which reads _CursorPos back.
    Store(zgl, k_KeyPressed, words[2]);
    if (Int(zgl, kZGLCallbacks) != 0 && zglwin_queue_action(zgl, action) == 0) {
        // The graphics window runs it: the player does not run it again.
        return -2;
    }
    if (Int(zgl, kZGLCallbacks) == 0 && _ui_trail_tutorial_mode() != 0) {
        // A tutorial shows the pointer at the recorded point.
        _ui_krn_do_operation_v(zgl, kReplayActionOp, action, words[0], words[1]);
    }
    return 0;
}

void bind_action_functions() {
    // An existing binding is left in place, so repeated calls do no harm.
    if (!ozm_is_bound(kZGLActionTypeName)) {
        ozm_bind(kZGLActionTypeName, reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(ActionTypeBound)));
    }
    if (!ozm_is_bound(kZGLActionDataName)) {
        ozm_bind(kZGLActionDataName, reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(ActionDataBound)));
    }
}

void set_trail_slots(const ui_inst_methods& inherited) {
    super = inherited;
}

} // namespace zglwin
