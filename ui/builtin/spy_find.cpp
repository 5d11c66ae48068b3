// The find tool: the finder dialog, its target under the pointer, the menus opened while hovering,
// and the handle or names a developer types.
#include "ui/builtin/spy_find.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "ui/builtin/chooser_common.h"
#include "ui/builtin/spy_browser.h"
#include "ui/builtin/spy_values.h"
#include "ui/builtin/spy_window.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

namespace a = uiattr;
constexpr const char* kDevice = spy_find::kDevice;
enum : int { kMenuPopup = 2024, kMenuClose = 2025, kGetTargetInfo = 2147, kCompScreenRect = 2348 };
enum : int { kWarning = 1, kOkButton = 32 };
constexpr int kMaxHandleDigits = 8;

const char* const kResourceText =
    "(Dialog uispy_find_tool (Components (Tab tab layout text_layout) (PushButton ok) (PushButton cancel))"
    " (Resources (.Label \"Find Component\") (.DialogStyle 3) (.AcceleratorCode 65536) (.RememberSize False)"
    " (.SizeBox True) (.DefaultButton \"ok\") (ok.Label \"OK\") (cancel.Label \"Cancel\")"
    " (.Layout (Grid (Rows 1 0) (Cols 1 0 0) (Size 1 3) tab (Pos 2 2) ok cancel))))"
    "(Layout layout (Components (TextArea Label1) (DrawingArea tool) (CheckButton hide) (Label device_label)"
    " (OptionMenu device) (Label component_label) (OptionMenu component) (Label handle_label) (InputPanel "
    "handle)"
    " (Label item_label) (InputPanel item) (Label caption_label) (Label caption) (Label class_label) (Label "
    "class)"
    " (Label rect_label) (Label rect))"
    " (Resources (.Label \"Component Finder\")"
    " (Label1.Value \"Drag the Finder Tool over a component to select it, then release the mouse button. Or"
    " enter a component handle (in hexadecimal).\") (Label1.Editable False) (Label1.Rows 3) (Label1.Columns "
    "40)"
    " (tool.DrawingWidth 31) (tool.DrawingHeight 28) (hide.Label \"Hi&de UI Spy\")"
    " (device_label.Label \"De&vice:\") (component_label.Label \"&Component:\") (handle_label.Label "
    "\"H&andle:\")"
    " (item_label.Label \"&Item:\") (caption_label.Label \"Caption:\") (class_label.Label \"Class:\")"
    " (rect_label.Label \"Rect:\") (device.Editable True) (device.MaxLen 256) (device.VisibleRows 8)"
    " (component.Editable True) (component.MaxLen 256) (component.VisibleRows 8) (handle.Value "
    "\"000000000000\")"
    " (item.Editable False) (item.MaxLen 1024) (caption.Label \"-\") (class.Label \"-\") (rect.Label \"-\")"
    " (caption.Columns 30) (class.Columns 30) (rect.Columns 30)"
    " (.Layout (Grid (Rows 0 0 0 0 0 0 0 0 1) (Cols 0 1) (Size 1 2) Label1 tool hide device_label device"
    " component_label component handle_label handle item_label item caption_label caption class_label class"
    " rect_label rect))))"
    "(Layout text_layout (Components (TextArea Label7) (DrawingArea text_tool) (CheckButton text_hide)"
    " (Label text_device_label) (InputPanel text_device) (Label text_component_label) (InputPanel "
    "text_component)"
    " (Label text_handle_label) (InputPanel text_handle) (Label text_item_label) (InputPanel text_item)"
    " (Label text_label) (InputPanel text) (Label help_text_label) (InputPanel help_text)"
    " (TextArea text_origin) (TextArea help_text_origin) (Label text_class_label) (Label text_class)"
    " (Label text_rect_label) (Label text_rect))"
    " (Resources (.Label \"Text Finder\")"
    " (Label7.Value \"Drag the Finder Tool over a piece of text to select it, then release the mouse "
    "button.\")"
    " (Label7.Editable False) (Label7.Rows 2) (Label7.Columns 40) (text_tool.DrawingWidth 31)"
    " (text_tool.DrawingHeight 28) (text_hide.Label \"Hi&de UI Spy\") (text_device_label.Label \"De&vice:\")"
    " (text_component_label.Label \"&Component:\") (text_handle_label.Label \"H&andle:\")"
    " (text_item_label.Label \"&Item:\") (text_label.Label \"&Text:\") (help_text_label.Label \"&HelpText:\")"
    " (text_class_label.Label \"Class:\") (text_rect_label.Label \"Rect:\") (text_device.Editable False)"
    " (text_component.Editable False) (text_handle.Editable False) (text_item.Editable False)"
    " (text.Editable False) (help_text.Editable False) (text_origin.Editable False) (text_origin.MaxLen "
    "16384)"
    " (help_text_origin.Editable False) (help_text_origin.MaxLen 16384) (text_origin.Visible False)"
    " (help_text_origin.Visible False) (text_class.Label \"-\") (text_rect.Label \"-\")"
    " (text_class.Columns 30) (text_rect.Columns 30)"
    " (.Layout (Grid (Rows 0 0 0 0 0 0 0 0 0 0 0 1) (Cols 0 1) (Size 1 2) Label7 text_tool text_hide"
    " text_device_label text_device text_component_label text_component text_handle_label text_handle"
    " text_item_label text_item text_label text help_text_label help_text (Size 1 2) text_origin"
    " (Size 1 2) help_text_origin text_class_label text_class text_rect_label text_rect))))";

dui_spy_finder* open_finder = nullptr;

std::string NameOf(DBHandle key) {
    return _dui_spy_key_name(key);
}

bool IsOpen() {
    return _ui_krn_global_device_hash_find(kDevice) != DB_NULL_HANDLE;
}

void SetValue(const char* field, const std::string& text) {
    const std::u16string wide = btk::u16::from_utf8(text);
    ui_modify(kDevice, field, a::kValue, wide.c_str(), 0);
}

void SetLabel(const char* field, const std::u16string& text) {
    ui_modify(kDevice, field, a::kLabel, text.empty() ? u" " : text.c_str(), 0);
}

std::string Text(const char* field) {
    char16_t* value = nullptr;
    std::string out;
    if (ui_inquire(kDevice, field, a::kValue, &value, 0) == 0 && value != nullptr) {
        out = btk::u16::narrow(value);
        ui_free(a::kValue, &value, 0);
    }
    return out;
}

bool Edited(const char* field) {
    int32_t changed = 0;
    return ui_inquire(kDevice, field, a::k_TextChanged, &changed, 0) == 0 && changed != 0;
}

DBHandle Named(const std::string& device, const std::string& component) {
    if (device.empty() || _ui_krn_global_device_hash_find(device.c_str()) == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    return _ui_mgr_find_component(device.c_str(), component.empty() ? device.c_str() : component.c_str());
}

void CloseMenu(DBHandle menu) {
    if (!db_key_is_valid(menu)) {
        return;
    }
    if (_ui_krn_get_class_id(menu) == UI_CLASS_MENU_BAR) {
        (void)_ui_krn_modify(menu, a::k_SelectedNames, 0, nullptr, 0);
    } else {
        (void)_ui_krn_do_operation_v(menu, kMenuClose);
    }
}

int HoverAction(void* data, void*) {
    auto* record = static_cast<dui_spy_finder*>(data);
    record->timer = nullptr;
    _dui_spy_finder_highlight(record, 1);
    return 0;
}

void KillHover(dui_spy_finder* record) {
    if (record->timer != nullptr) {
        (void)ui_kill_timer(record->timer);
        record->timer = nullptr;
    }
}

// OK: the typed handle, else the typed names, else the handle again; a finder without a valid key
// stays open after a warning.
int OkAction(void* data, void*) {
    auto* record = static_cast<dui_spy_finder*>(data);
    if (record->text_mode) {
        return ui_exit_device(kDevice, 0);
    }
    DBHandle key = DB_NULL_HANDLE;
    const bool handle_typed = Edited("handle");
    if (handle_typed) {
        _dui_spy_parse_handle(Text("handle"), &key);
    } else if (Edited("device") || Edited("component")) {
        key = Named(Text("device"), Text("component"));
    } else {
        _dui_spy_parse_handle(Text("handle"), &key);
    }
    if (key == DB_NULL_HANDLE) {
        record->key = DB_NULL_HANDLE;
        ui_message_dialog(
            kWarning, u"UI Spy",
            u"The specified component handle is not valid.\nPlease enter a valid handle or use the "
            u"Finder Tool to select a component.",
            nullptr, kOkButton, kOkButton);
        return 0;
    }
    record->key = key;
    return ui_exit_device(kDevice, 1);
}

int CancelAction(void*, void*) {
    return ui_exit_device(kDevice, 0);
}

// The names of the target under the shadow while the finder icon is dragged.
int MoveAction(void* data, void*) {
    auto* record = static_cast<dui_spy_finder*>(data);
    const char* device = nullptr;
    const char* component = nullptr;
    int32_t point[2] = {0, 0};
    if (ui_do_operation(kDevice, "shadow", kGetTargetInfo, &device, &component, point) != 0) {
        device = component = nullptr;
    }
    _dui_spy_finder_track(record, device != nullptr ? device : "", component != nullptr ? component : "",
                          point[0], point[1]);
    return 0;
}

int DropAction(void* data, void*) {
    auto* record = static_cast<dui_spy_finder*>(data);
    KillHover(record);
    (void)ui_do_operation(kDevice, kDevice, UI_DELETE_COMPONENT_OP, "shadow");
    _dui_spy_finder_highlight(record, 0);
    _dui_spy_finder_update(record);
    return 0;
}

int DragAction(void* data, void* right) {
    auto* record = static_cast<dui_spy_finder*>(data);
    record->right_button = right != nullptr ? 1 : 0;
    record->device.clear();
    record->component.clear();
    _dui_spy_finder_update(record);
    const char* area = record->text_mode ? "text_tool" : "tool";
    if (ui_do_operation(kDevice, kDevice, UI_ADD_COMPONENT_OP, "shadow", "Shadow", 0) == -1) {
        return 0;
    }
    ui_modify(kDevice, "shadow", a::kTracking, 0, a::kComponent, area, 0);
    ui_set_action(kDevice, "shadow", UI_MOVE_ACTION, MoveAction, record, nullptr);
    ui_set_action(kDevice, "shadow",
                  record->right_button ? UI_RBUTTON_DISARM_ACTION : UI_LBUTTON_DISARM_ACTION, DropAction,
                  record, nullptr);
    ui_set_action(kDevice, "shadow", UI_GRAB_REMOVED_ACTION, DropAction, record, nullptr);
    (void)ui_do_operation(kDevice, "shadow", UI_START_MOVE_OP);
    return 0;
}

void Attach(dui_spy_finder* record) {
    ui_set_action(kDevice, kDevice, UI_CLOSE_ACTION, CancelAction, record, nullptr);
    ui_set_action(kDevice, "cancel", UI_ACTIVATE_ACTION, CancelAction, record, nullptr);
    ui_set_action(kDevice, "ok", UI_ACTIVATE_ACTION, OkAction, record, nullptr);
    for (const char* area : {"tool", "text_tool"}) {
        ui_set_action(kDevice, area, UI_LBUTTON_ARM_ACTION, DragAction, record, nullptr);
        ui_set_action(kDevice, area, UI_RBUTTON_ARM_ACTION, DragAction, record, reinterpret_cast<void*>(1));
    }
}

} // namespace

bool _dui_spy_parse_handle(const std::string& text, DBHandle* key) {
    *key = DB_NULL_HANDLE;
    if (text.empty() || text.size() > size_t(kMaxHandleDigits)) {
        return false;
    }
    uint32_t value = 0;
    for (char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return false;
        }
        value = value * 16 + uint32_t(digit);
    }
    if (value == DB_NULL_HANDLE || !db_key_is_valid(value)) {
        return false;
    }
    *key = value;
    return true;
}

void _dui_spy_finder_update(dui_spy_finder* record) {
    DBHandle key = Named(record->device, record->component);
    const DBHandle dialog = key != DB_NULL_HANDLE ? _ui_krn_get_device_value(key) : DB_NULL_HANDLE;
    const std::string dialog_name = NameOf(dialog);
    // The finder and the spy window are no targets.
    if (key != DB_NULL_HANDLE && (dialog_name == kDevice || NameOf(key) == kDevice ||
                                  (!record->spy.empty() && dialog_name == record->spy) ||
                                  (!record->spy.empty() && NameOf(key) == record->spy))) {
        key = DB_NULL_HANDLE;
    }
    record->key = key;
    if (!IsOpen()) {
        return;
    }
    const bool valid = key != DB_NULL_HANDLE;
    std::u16string caption;
    if (valid && _ui_krn_has_attr(key, a::kLabel) == 1 && _ui_krn_appl_attr_allowed(key, a::kLabel)) {
        const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(key, a::kLabel));
        caption = _dui_spy_escape_text(label != nullptr ? label : u"");
    }
    const char* class_name = valid ? _ui_krn_get_type_name(key) : nullptr;
    std::string rect;
    ui_krn_rect r{};
    if (valid && _ui_krn_do_operation_v(key, kCompScreenRect, &r) == 0 && r.x != UI_UNPLACED &&
        r.y != UI_UNPLACED) {
        rect = _dui_spy_printf("(%d, %d)-(%d, %d) %dx%d", r.x, r.y, r.x + r.width, r.y + r.height, r.width,
                               r.height);
    }
    const std::string device = valid ? (dialog != DB_NULL_HANDLE ? dialog_name : NameOf(key)) : "";
    const std::string component = valid ? NameOf(key) : "";
    const std::string handle = valid ? _dui_spy_printf("%08X", key) : "";
    SetValue("device", device);
    SetValue("component", component);
    SetValue("handle", handle);
    SetValue("text_device", device);
    SetValue("text_component", component);
    SetValue("text_handle", handle);
    SetLabel("caption", caption);
    SetLabel("class", btk::u16::from_utf8(class_name != nullptr ? class_name : ""));
    SetLabel("text_class", btk::u16::from_utf8(class_name != nullptr ? class_name : ""));
    SetLabel("rect", btk::u16::from_utf8(rect));
    SetLabel("text_rect", btk::u16::from_utf8(rect));
}

void _dui_spy_finder_highlight(dui_spy_finder* record, int open) {
    DBHandle menu = DB_NULL_HANDLE;
    const DBHandle target = record->key;
    if (open && target != DB_NULL_HANDLE && db_key_is_valid(target)) {
        if (record->right_button) {
            const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(target, a::kPopupMenu));
            const DBHandle dialog = _ui_krn_get_device_value(target);
            menu = name != nullptr && *name != 0 ? _ui_mgr_find_component(NameOf(dialog).c_str(), name)
                                                 : DB_NULL_HANDLE;
        } else if (_ui_krn_get_class_id(target) == UI_CLASS_CASCADE_BUTTON) {
            menu = DBHandle(_ui_attr_int_or(target, a::k_ChildMenuID, int32_t(DB_NULL_HANDLE)));
        } else if (record->text_mode && _ui_krn_get_class_id(target) == UI_CLASS_OPTION_MENU) {
            menu = target;
        }
    }
    const DBHandle ancestor = menu != DB_NULL_HANDLE ? _ui_krn_get_popup_ancestor(target) : DB_NULL_HANDLE;
    while (!record->menus.empty()) {
        const auto [opener, shown] = record->menus.back();
        if (shown == menu || shown == ancestor) {
            break;
        }
        record->menus.pop_back();
        CloseMenu(opener != DB_NULL_HANDLE ? opener : shown);
    }
    if (menu == DB_NULL_HANDLE || !db_key_is_valid(menu) ||
        (!record->menus.empty() && record->menus.back().second == menu)) {
        return;
    }
    const DBHandle from = record->right_button ? menu : target;
    if (_ui_krn_do_operation_v(from, kMenuPopup) == 0) {
        record->menus.emplace_back(from, menu);
    }
}

void _dui_spy_finder_track(dui_spy_finder* record, const char* device, const char* component, int32_t x,
                           int32_t y) {
    KillHover(record);
    record->device = device != nullptr ? device : "";
    record->component = component != nullptr ? component : "";
    record->x = x;
    record->y = y;
    _dui_spy_finder_update(record);
    if (record->key != DB_NULL_HANDLE) {
        record->timer = ui_set_timer(spy_find::kHoverMs, HoverAction, record, nullptr);
    }
}

dui_spy_finder* _dui_spy_open_finder() {
    return open_finder;
}

DBHandle _dui_spy_find_tool(const char* spy, DBHandle component, const int32_t* point, int text_mode) {
    if (open_finder != nullptr && component != DB_NULL_HANDLE && !text_mode) {
        const DBHandle dialog = _ui_krn_get_device_value(component);
        open_finder->device = dialog != DB_NULL_HANDLE ? NameOf(dialog) : NameOf(component);
        open_finder->component = NameOf(component);
        _dui_spy_finder_update(open_finder);
        return open_finder->key;
    }
    if (open_finder != nullptr) {
        return DB_NULL_HANDLE;
    }
    dui_spy_finder record;
    record.text_mode = text_mode;
    record.spy = spy != nullptr ? spy : "";
    if (component != DB_NULL_HANDLE && db_key_is_valid(component)) {
        const DBHandle dialog = _ui_krn_get_device_value(component);
        record.device = dialog != DB_NULL_HANDLE ? NameOf(dialog) : NameOf(component);
        record.component = NameOf(component);
    }
    if (point != nullptr) {
        record.x = point[0];
        record.y = point[1];
    }
    if (ui_create_device_from_string(kDevice, "uispy_find_tool", kResourceText) != 0) {
        return DB_NULL_HANDLE;
    }
    open_finder = &record;
    ui_modify(kDevice, kDevice, a::kLabel, text_mode ? u"Find Text" : u"Find Component", 0);
    ui_modify(kDevice, "tab", a::k_SelectedName, text_mode ? "text_layout" : "layout", 0);
    if (record.spy.empty()) {
        ui_modify(kDevice, "hide", a::kVisible, 0, 0);
        ui_modify(kDevice, "text_hide", a::kVisible, 0, 0);
    }
    Attach(&record);
    (void)ui_builtin::manage_dialog(kDevice);
    _dui_spy_finder_update(&record);
    const int result = ui_activate_device(kDevice);
    KillHover(&record);
    _dui_spy_finder_highlight(&record, 0);
    if (result == 0 || text_mode) {
        record.key = DB_NULL_HANDLE;
    }
    open_finder = nullptr;
    ui_destroy_device(kDevice);
    return record.key;
}

int _dui_spy_find_action(void* data, void* text_mode) {
    auto* record = static_cast<dui_spy_selection*>(data);
    const DBHandle key =
        _dui_spy_find_tool(record->device, DB_NULL_HANDLE, nullptr, text_mode != nullptr ? 1 : 0);
    if (key != DB_NULL_HANDLE && db_key_is_valid(key)) {
        _dui_spy_db_goto(record, record->device, spy_window::kTree, key, nullptr, nullptr);
    }
    return 0;
}
