// The find tool: the finder dialog, its target under the pointer, the menus opened while hovering,
// and the handle or names a developer types.
#include "ui/builtin/spy_find.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/text_origin.h"
#include "ui/builtin/chooser_common.h"
#include "ui/builtin/spy_browser.h"
#include "ui/builtin/spy_values.h"
#include "ui/builtin/spy_window.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/operations.h"
#include "ui/resources/manager/resource_manager.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
// The finder's device name doubles as its address: the helpers below reach every field by this
// name plus a field name, so they work only while a device of this name exists.
constexpr const char* kDevice = spy_find::kDevice;
// Operation codes sent either to a named field with ui_do_operation or straight to a key with
// _ui_krn_do_operation_v; the arguments after a code depend on that code, so the two must be
// changed together.
enum : int {
    kIconify = 2011,
    kRestore = 2012,
    kMenuPopup = 2024,
    kMenuClose = 2025,
    kShowDropDown = 2026,
    kClearArea = 2055,
    kFillRects = 2064,
    kEndMove = 2080,
    kItemFromPosition = 2101,
    kGetTargetInfo = 2147,
    kRubberBand = 2194,
    kDisplayText = 2309,
    kCompScreenRect = 2348,
};
constexpr int kOutlineWidth = 2;
enum : int { kWarning = 1, kOkButton = 32 };

// Two layouts share one tab: the component finder with plain field names and the text finder with
// names mostly prefixed text_. The code below looks the fields up by these literal names, so
// renaming one here means renaming it in the helpers, in Attach and in _dui_spy_finder_update.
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
    " enter a component handle (in hexadecimal).\") (Label1.Editable False) (Label1.Wrap True) (Label1.Rows "
    "3) (Label1.Columns "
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
    " (Label7.Editable False) (Label7.Wrap True) (Label7.Rows 2) (Label7.Columns 40) (text_tool.DrawingWidth "
    "31)"
    " (text_tool.DrawingHeight 28) (text_hide.Label \"Hi&de UI Spy\") (text_device_label.Label \"De&vice:\")"
    " (text_component_label.Label \"&Component:\") (text_handle_label.Label \"H&andle:\")"
    " (text_item_label.Label \"&Item:\") (text_label.Label \"&Text:\") (help_text_label.Label \"&HelpText:\")"
    " (text_class_label.Label \"Class:\") (text_rect_label.Label \"Rect:\") (text_device.Editable False)"
    " (text_component.Editable False) (text_handle.Editable False) (text_item.Editable False)"
    " (text.Editable False) (help_text.Editable False) (text_origin.Editable False) (text_origin.MaxLen "
    "16384)"
    " (help_text_origin.Editable False) (help_text_origin.MaxLen 16384) (text_origin.RichText 2)"
    " (help_text_origin.RichText 2) (text_origin.Visible False)"
    " (help_text_origin.Visible False) (text_class.Label \"-\") (text_rect.Label \"-\")"
    " (text_class.Columns 30) (text_rect.Columns 30)"
    " (.Layout (Grid (Rows 0 0 0 0 0 0 0 0 0 0 0 1) (Cols 0 1) (Size 1 2) Label7 text_tool text_hide"
    " text_device_label text_device text_component_label text_component text_handle_label text_handle"
    " text_item_label text_item text_label text help_text_label help_text (Size 1 2) text_origin"
    " (Size 1 2) help_text_origin text_class_label text_class text_rect_label text_rect))))";

// Points at the local record of the _dui_spy_find_tool call that is running the dialog, and is
// null otherwise. It is set once the device exists and cleared before that record goes out of
// scope.
dui_spy_finder* open_finder = nullptr;

std::string NameOf(DBHandle key) {
    return _dui_spy_key_name(key);
}

// Asks the kernel rather than open_finder, so a record can be updated with no dialog to show it
// in.
bool IsOpen() {
    return _ui_krn_global_device_hash_find(kDevice) != DB_NULL_HANDLE;
}

// Text is kept as UTF-8 here while the toolkit takes UTF-16; the closing 0 ends the attribute
// list.
void SetValue(const char* field, const std::string& text) {
    const std::u16string wide = btk::u16::from_utf8(text);
    ui_modify(kDevice, field, a::kValue, wide.c_str(), 0);
}

// An empty label is written as one blank, so a field without a value still gets a label text.
void SetLabel(const char* field, const std::u16string& text) {
    ui_modify(kDevice, field, a::kLabel, text.empty() ? u" " : text.c_str(), 0);
}

// The inquired value belongs to the caller and is released with ui_free under the same attribute
// once copied. A failed inquiry and a null value both read as an empty string.
std::string Text(const char* field) {
    char16_t* value = nullptr;
    std::string out;
    if (ui_inquire(kDevice, field, a::kValue, &value, 0) == 0 && value != nullptr) {
        out = btk::u16::narrow(value);
        ui_free(a::kValue, &value, 0);
    }
    return out;
}

// Tells what the developer typed from what the finder filled in itself; OkAction depends on this
// to choose its source. A failed inquiry counts as not edited.
bool Edited(const char* field) {
    int32_t changed = 0;
    return ui_inquire(kDevice, field, a::k_TextChanged, &changed, 0) == 0 && changed != 0;
}

// The device must already be known to the kernel before the component is looked up in it. An empty
// component name means the device itself: a device "dlg" with no component looks up "dlg" inside
// "dlg".
DBHandle Named(const std::string& device, const std::string& component) {
    if (device.empty() || _ui_krn_global_device_hash_find(device.c_str()) == DB_NULL_HANDLE) {
        return DB_NULL_HANDLE;
    }
    return _ui_mgr_find_component(device.c_str(), component.empty() ? device.c_str() : component.c_str());
}

// A menu may have gone away since the finder opened it, hence the validity test before the key is
// used.
void CloseMenu(DBHandle menu) {
    if (!db_key_is_valid(menu)) {
        return;
    }
    // Closing mirrors the opening in _dui_spy_finder_highlight: a menu bar's pane was opened by
    // selecting its name, so it closes by selecting no names; the other menus take the close
    // operation.
    if (_ui_krn_get_class_id(menu) == UI_CLASS_MENU_BAR) {
        (void)_ui_krn_modify(menu, a::k_SelectedNames, 0, nullptr, 0);
    } else {
        (void)_ui_krn_do_operation_v(menu, kMenuClose);
    }
}

DBHandle Desktop() {
    return _ui_krn_get_desktop();
}

// Shows what the menus changed on the desktop at once.
void FlushDesktop() {
    (void)_ui_krn_do_operation_v(Desktop(), kFillRects, static_cast<const int32_t*>(nullptr), -1);
}

// The outline is drawn on the desktop and not in the target, so it is the desktop that has to be
// cleared.
void ClearOutline() {
    (void)_ui_krn_do_operation_v(Desktop(), kClearArea);
}

// The target's item at a point of it: a copy the caller owns, or empty.
std::string ItemAt(DBHandle key, int32_t x, int32_t y) {
    ui_krn_point point{x, y};
    char* name = nullptr;
    // A failed operation and a null name give the same empty result, so callers only test for an
    // empty item.
    if (_ui_krn_do_operation_v(key, kItemFromPosition, &point, &name) != 0 || name == nullptr) {
        return "";
    }
    std::string item = name;
    freemem(name);
    return item;
}

// The second corner is origin plus size, so it lies just past the last pixel: x 10, y 20, w 30, h
// 40 gives "(10, 20)-(40, 60) 30x40".
std::string RectText(int32_t x, int32_t y, int32_t w, int32_t h) {
    return _dui_spy_printf("(%d, %d)-(%d, %d) %dx%d", x, y, x + w, y + h, w, h);
}

enum : int { kSetCaretPosition = 2090, kInsertRichText = 2253 };

// Declared early for FillOrigin; the definition is in the second unnamed namespace further down,
// which is the same namespace within one source file.
std::vector<std::u16string> OriginEntries(const std::u16string& text);

// Each entry goes in as markup at the end; the area then shows its start.
void FillOrigin(const char* field, const std::u16string& text) {
    // Redrawing is off while the area is emptied and refilled piece by piece, so the intermediate
    // states are not painted; the last line of the function turns it on again.
    ui_modify(kDevice, field, a::k_Redraw, 0, a::kValue, u"", 0);
    bool first = true;
    for (const std::u16string& entry : OriginEntries(text)) {
        // An entry already ends in a line break, so the extra one in front leaves a blank line
        // between entries: "A" and "B" become A, an empty line, then B. The first entry gets none,
        // so the text does not start with a gap.
        const std::u16string piece = first ? entry : u"\n" + entry;
        first = false;
        ui_do_operation(kDevice, field, kSetCaretPosition, -1);
        ui_do_operation(kDevice, field, kInsertRichText, piece.c_str());
    }
    ui_do_operation(kDevice, field, kSetCaretPosition, 0);
    ui_modify(kDevice, field, a::k_Redraw, 1, 0);
}

// Sends parallel lists, UTF-8 names and UTF-16 labels of the same texts, to an option menu. The
// pointer arrays only borrow: n points into the caller's strings and l into wide, so both must
// live until ui_modify returns.
void SetOptions(const char* field, const std::vector<std::string>& names) {
    std::vector<const char*> n;
    std::vector<std::u16string> wide;
    for (const std::string& name : names) {
        n.push_back(name.c_str());
        wide.push_back(btk::u16::from_utf8(name));
    }
    // The label pointers are taken in a second loop, once wide has stopped growing. Growth moves
    // the strings, and a short string keeps its characters inside the object, so a pointer taken
    // earlier could dangle.
    std::vector<const char16_t*> l;
    for (const std::u16string& w : wide) {
        l.push_back(w.c_str());
    }
    ui_modify(kDevice, field, a::kNames, int(n.size()), n.data(), a::kLabels, int(l.size()), l.data(), 0);
}

void SortNames(std::vector<std::string>* names) {
    std::sort(names->begin(), names->end(),
              [](const std::string& x, const std::string& y) { return _dui_spy_compare_names(x.c_str(), y.c_str()) < 0; });
}

// Copies the names out before the inquired array is freed, and the free needs the same count as
// the inquiry returned. Null entries are skipped; a failed inquiry gives an empty list.
std::vector<std::string> ChildNames(DBHandle key) {
    int count = 0;
    char** names = nullptr;
    std::vector<std::string> out;
    if (_ui_krn_inquire(key, a::k_ChildNames, &count, &names, 0) != 0 || names == nullptr) {
        return out;
    }
    for (int i = 0; i < count; ++i) {
        if (names[i] != nullptr) {
            out.emplace_back(names[i]);
        }
    }
    ui_free(a::k_ChildNames, count, &names, 0);
    return out;
}

// Walks the tree depth first, so a parent is listed before its descendants: a layout holding
// "tool" adds the layout's name, then "tool". Children are looked up by name in the device and not
// in their parent; a name that is not found there is still listed but not descended into.
void ChildNamesInto(DBHandle device, DBHandle key, std::vector<std::string>* out) {
    for (const std::string& name : ChildNames(key)) {
        out->push_back(name);
        const DBHandle child = _ui_krn_find_instance(device, name.c_str());
        if (child != DB_NULL_HANDLE) {
            ChildNamesInto(device, child, out);
        }
    }
}

int HoverAction(void* data, void*) {
    auto* record = static_cast<dui_spy_finder*>(data);
    // The handle is forgotten first, because this timer has already fired and a later KillHover
    // must not try to kill it.
    record->timer = nullptr;
    _dui_spy_finder_highlight(record, 1);
    return 0;
}

// The timer carries the record's address, so it has to be killed before the record goes away and
// before a new one is set; clearing the handle makes a second call harmless.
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
    // The text finder never hands back a component, so its OK leaves with the same result as
    // Cancel.
    if (record->text_mode) {
        return ui_exit_device(kDevice, 0);
    }
    DBHandle key = DB_NULL_HANDLE;
    // A typed handle wins over typed names, even when both were edited. The parser's result can be
    // ignored because it leaves the key null on failure, which is tested once for all three
    // sources.
    const bool handle_typed = Edited("handle");
    if (handle_typed) {
        _dui_spy_parse_handle(Text("handle"), &key);
    } else if (Edited("device") || Edited("component")) {
        key = Named(Text("device"), Text("component"));
    } else {
        // With nothing typed, the handle field still holds what _dui_spy_finder_update wrote there
        // for the last target, or nothing when there was none.
        _dui_spy_parse_handle(Text("handle"), &key);
    }
    if (key == DB_NULL_HANDLE) {
        record->key = DB_NULL_HANDLE;
        ui_message_dialog(
            kWarning, u"UI Spy",
            u"The specified component handle is not valid.\nPlease enter a valid handle or use the "
            u"Finder Tool to select a component.",
            nullptr, kOkButton, kOkButton);
        // Returning without ui_exit_device keeps the dialog running, so the developer can correct
        // the entry.
        return 0;
    }
    record->key = key;
    // The hide box may have iconified the spy window, and it is wanted again now that it is to
    // show the chosen component.
    if (!record->spy.empty()) {
        (void)ui_do_operation(record->spy.c_str(), record->spy.c_str(), kRestore);
    }
    // The non-zero value marks acceptance: _dui_spy_find_tool drops the key when the dialog ends
    // with 0.
    return ui_exit_device(kDevice, 1);
}

// Serves both the cancel button and the dialog's close action; the 0 makes _dui_spy_find_tool
// discard the key and the item.
int CancelAction(void*, void*) {
    return ui_exit_device(kDevice, 0);
}

// The names of the target under the shadow while the finder icon is dragged.
int MoveAction(void* data, void*) {
    auto* record = static_cast<dui_spy_finder*>(data);
    const char* device = nullptr;
    const char* component = nullptr;
    int32_t point[2] = {0, 0};
    // A failed query clears both names, so tracking runs with empty names and the target is
    // dropped instead of keeping the previous one. The names are only read here and not freed,
    // unlike the copies DropAction gets.
    if (ui_do_operation(kDevice, "shadow", kGetTargetInfo, &device, &component, point) != 0) {
        device = component = nullptr;
    }
    _dui_spy_finder_track(record, device != nullptr ? device : "", component != nullptr ? component : "",
                          point[0], point[1]);
    return 0;
}

void DrawIcons(const dui_spy_finder* record);

// Ends a drag, whether the button was released or the pointer grab was taken away. It fetches the
// final names, removes the shadow, the outline and the opened menus, and then redraws the tool at
// rest.
int DropAction(void* data, void*) {
    auto* record = static_cast<dui_spy_finder*>(data);
    // Killed first, so that no hover timer opens a menu once the drag is over.
    KillHover(record);
    // The names come as copies of their own.
    char* device = nullptr;
    char* component = nullptr;
    int32_t rectangle[4] = {0, 0, 0, 0};
    int32_t point[2] = {0, 0};
    // If this fails the record keeps the names and the point of the last tracking step. The point
    // is taken over only along with a device name, as it has no meaning without a target.
    if (ui_do_operation(kDevice, "shadow", kEndMove, &device, &component, rectangle, point) == 0) {
        record->device = device != nullptr ? device : "";
        record->component = component != nullptr ? component : "";
        if (device != nullptr) {
            record->x = point[0];
            record->y = point[1];
        }
    }
    freemem(device);
    freemem(component);
    (void)ui_do_operation(kDevice, kDevice, UI_DELETE_COMPONENT_OP, "shadow");
    ClearOutline();
    // Opening is off here, so this closes whatever menus are still on the record's stack.
    _dui_spy_finder_highlight(record, 0);
    // With no previous state to compare against, the fields are rewritten even if the target is
    // the one already shown. In text mode they keep what the last tracking step wrote.
    if (!record->text_mode) {
        _dui_spy_finder_update(nullptr, record, 0);
    }
    // Must be cleared before the drawing, which leaves the cursor out as long as a drag is on.
    record->dragging = 0;
    DrawIcons(record);
    return 0;
}

enum : int { kDrawImage = 2069, kDefineImageText = 6033 };
constexpr int kToolWidth = 31;
constexpr int kToolHeight = 28;
// The art's HotSpot is the same point as one index counted row by row: 16 * 31 + 15 = 511 for the
// tool and 15 * 32 + 15 = 495 for the cursor. Changing the art's size or hot spot means changing
// these constants too.
constexpr int kToolHotX = 15;
constexpr int kToolHotY = 16;
constexpr int kCursorHot = 15;

// The finder's icon art as image text of 16 colours: a sunken grey well with a white socket round
// its hot spot, where the cursor sits; and the cursor, a ring with cross hairs that leave its centre
// free, transparent elsewhere.
constexpr const char* kToolText =
    "(Image UI Spy Finder Tool Image\n"
    "    (Resources\n"
    "        (.Width     31)\n"
    "        (.Height    28)\n"
    "        (.Depth     4)\n"
    "        (.HotSpot   511)\n"
    "    )\n"
    "    (Data\n"
    "        DD08DA070F08DA070F08DA070F08DA070F08DA070F08DA070F08C807C408C807\n"
    "        0F08C607C008C20FC008C6070F08C5070808C60F0808C5070F08C40708CA0F08\n"
    "        C4070F08C3070808CA0F0808C3070F08C30708CC0F08C3070F08C2070808CC0F\n"
    "        0808C2070F08C20708CE0F08C2070F08C20708CE0F08C2070F08C20708CE0F08\n"
    "        C2070F08C20708CE0F08C2070F08C20708CE0F08C2070F08C2070808CC0F0808\n"
    "        C2070F08C30708CC0F08C3070F08C3070808CA0F0808C3070F08C40708CA0F08\n"
    "        C4070F08C5070808C60F0808C5070F08C607C008C20FC008C6070F08C807C408\n"
    "        C8070F08DA070F08DB0F\n"
    "    )\n"
    ")\n";
constexpr const char* kCursorText =
    "(Image UI Spy Finder Tool Cursor\n"
    "    (Resources\n"
    "        (.Width     32)\n"
    "        (.Height    32)\n"
    "        (.Depth     4)\n"
    "        (.HotSpot   495)\n"
    "    )\n"
    "    (Data\n"
    "        CCC5FF04DCFF04DCFF04D9FFC400D4FFC000FFFF04FFFFC000D1FF0000C1FF04\n"
    "        C1FF0000D0FF00C2FF04C2FF00CFFF0000C2FF04C2FF0000CEFF00C3FF04C3FF\n"
    "        00CEFF00CAFF00CBFFC00400C204C0FFC20400C004CBFF00CAFF00CEFF00C3FF\n"
    "        04C3FF00CEFF0000C2FF04C2FF0000CFFF00C2FF04C2FF00D0FF0000C1FF04C1\n"
    "        FF0000D1FFC000FFFF04FFFFC000D4FFC400D9FF04DCFF04DCFF04CDC6FF\n"
    "    )\n"
    ")\n";

// The tool at (0, 0), and unless the icon is being dragged the cursor over it, hot spot on hot spot.
void DrawIcon(const dui_spy_finder* record, const char* area) {
    (void)ui_do_operation(kDevice, area, kClearArea);
    (void)ui_do_operation(kDevice, area, kDrawImage, spy_find::kToolImage, 0, 0, 0);
    // During a drag the same image serves as the drag cursor, so the socket is drawn empty. At
    // rest the offset is 15 - 15 = 0 across and 16 - 15 = 1 down, which puts the two hot spots on
    // each other.
    if (!record->dragging) {
        (void)ui_do_operation(kDevice, area, kDrawImage, spy_find::kCursorImage, kToolHotX - kCursorHot,
                              kToolHotY - kCursorHot, 0);
    }
}

// The second argument is the area's own name as Attach registered it, so one action repaints
// either tool.
int IconAction(void* data, void* area) {
    DrawIcon(static_cast<dui_spy_finder*>(data), static_cast<const char*>(area));
    return 0;
}

void DrawIcons(const dui_spy_finder* record) {
    DrawIcon(record, record->text_mode ? "text_tool" : "tool");
}

// Starts a drag from either tool: the old target is cleared, a shadow component is added to follow
// the pointer, and MoveAction and DropAction are hung on it. The second argument is non-null only
// for the right button, which makes hovering open the target's popup menu.
int DragAction(void* data, void* right) {
    auto* record = static_cast<dui_spy_finder*>(data);
    record->right_button = right != nullptr ? 1 : 0;
    // Set before the drawing so that the cursor disappears from the tool as the drag begins.
    record->dragging = 1;
    DrawIcons(record);
    // Empty names resolve to no key, so the update blanks the fields of the previous target.
    record->device.clear();
    record->component.clear();
    _dui_spy_finder_update(nullptr, record, 0);
    const char* area = record->text_mode ? "text_tool" : "tool";
    if (ui_do_operation(kDevice, kDevice, UI_ADD_COMPONENT_OP, "shadow", "Shadow", 0) == -1) {
        return 0;
    }
    ui_modify(kDevice, "shadow", a::kTracking, 0, a::kComponent, area, a::kDragCursor, spy_find::kCursorImage, 0);
    ui_set_action(kDevice, "shadow", UI_MOVE_ACTION, MoveAction, record, nullptr);
    // The drag ends with the button that started it; releasing the other one has no effect on it.
    ui_set_action(kDevice, "shadow",
                  record->right_button ? UI_RBUTTON_DISARM_ACTION : UI_LBUTTON_DISARM_ACTION, DropAction,
                  record, nullptr);
    // Losing the grab ends the drag the same way as a release, otherwise the shadow, the outline
    // and the dragging flag would be left behind. The actions are all attached before the move is
    // started.
    ui_set_action(kDevice, "shadow", UI_GRAB_REMOVED_ACTION, DropAction, record, nullptr);
    (void)ui_do_operation(kDevice, "shadow", UI_START_MOVE_OP);
    return 0;
}

int DevicesAction(void* data, void*) {
    // The list is built whenever the field gains focus, so it shows the dialogs that exist at that
    // moment.
    SetOptions("device", _dui_spy_finder_devices(static_cast<dui_spy_finder*>(data)->spy));
    return 0;
}

int ComponentsAction(void*, void*) {
    // Depends on the text now in the device field; an unknown device gives an empty list.
    SetOptions("component", _dui_spy_finder_components(Text("device")));
    return 0;
}

// A component chosen from the list is shown as the target.
int ComponentChosen(void* data, void*) {
    auto* record = static_cast<dui_spy_finder*>(data);
    record->device = Text("device");
    const std::vector<std::string> chosen = ui_builtin::names_of(kDevice, "component", a::k_SelectedNames);
    // A single selected name is preferred; with none or several selected the text in the field is
    // used.
    record->component = chosen.size() == 1 ? chosen[0] : Text("component");
    _dui_spy_finder_update(nullptr, record, 0);
    return 0;
}

// Hiding the spy window while searching: iconified while the box is ticked.
int HideAction(void* data, void* box) {
    auto* record = static_cast<dui_spy_finder*>(data);
    int32_t ticked = 0;
    ui_inquire(kDevice, static_cast<const char*>(box), a::kSet, &ticked, 0);
    (void)ui_do_operation(record->spy.c_str(), record->spy.c_str(), ticked != 0 ? kIconify : kRestore);
    return 0;
}

// Each action receives the record's address, so the record has to outlive the dialog.
// _dui_spy_find_tool ensures this by destroying the device before its local record ends.
void Attach(dui_spy_finder* record) {
    ui_set_action(kDevice, "device", UI_FOCUSIN_ACTION, DevicesAction, record, nullptr);
    ui_set_action(kDevice, "component", UI_FOCUSIN_ACTION, ComponentsAction, record, nullptr);
    ui_set_action(kDevice, "component", UI_SELECT_ACTION, ComponentChosen, record, nullptr);
    // Without a spy window there is nothing to hide; _dui_spy_find_tool also makes both boxes
    // invisible in that case.
    if (!record->spy.empty()) {
        ui_set_action(kDevice, "hide", UI_ACTIVATE_ACTION, HideAction, record, const_cast<char*>("hide"));
        ui_set_action(kDevice, "text_hide", UI_ACTIVATE_ACTION, HideAction, record, const_cast<char*>("text_hide"));
    }
    ui_set_action(kDevice, kDevice, UI_CLOSE_ACTION, CancelAction, record, nullptr);
    ui_set_action(kDevice, "cancel", UI_ACTIVATE_ACTION, CancelAction, record, nullptr);
    ui_set_action(kDevice, "ok", UI_ACTIVATE_ACTION, OkAction, record, nullptr);
    for (const char* area : {"tool", "text_tool"}) {
        // The cast only fits the name into the action's untyped argument; it points at a string
        // literal and IconAction just reads it.
        ui_set_action(kDevice, area, UI_UPDATE_ACTION, IconAction, record, const_cast<char*>(area));
        ui_set_action(kDevice, area, UI_LBUTTON_ARM_ACTION, DragAction, record, nullptr);
        // Any non-null value would do: DragAction only tests it to tell the right button from the
        // left.
        ui_set_action(kDevice, area, UI_RBUTTON_ARM_ACTION, DragAction, record, reinterpret_cast<void*>(1));
    }
}

} // namespace

// Read as a "%x" conversion would: blanks first, an optional 0x, then the hex digits up to the first
// other character. A number that does not fit a key is refused rather than cut.
bool _dui_spy_parse_handle(const std::string& text, DBHandle* key) {
    *key = DB_NULL_HANDLE;
    size_t at = text.find_first_not_of(" \t\n\v\f\r");
    if (at == std::string::npos) {
        return false;
    }
    const auto digit_of = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    };
    // The prefix is skipped only when a hex digit follows. Otherwise its 0 is read as the number
    // and the x ends it, so "0x1F," gives 31 while "0xZ" gives 0.
    if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
        if (at + 2 < text.size() && digit_of(text[at + 2]) >= 0) {
            at += 2;
        }
    }
    uint64_t value = 0;
    bool any = false;
    for (; at < text.size() && digit_of(text[at]) >= 0; ++at) {
        value = value * 16 + uint64_t(digit_of(text[at]));
        any = true;
        // Checked after each digit, so the 64-bit value cannot overflow however long the input is.
        // "FFFFFFFF" still fits, "100000000" is refused at its ninth digit, and leading zeros do
        // no harm.
        if (value > UINT32_MAX) {
            return false;
        }
    }
    // Refuses text without a digit, the null key and keys that do not exist at present; the output
    // stays null in each case.
    if (!any || DBHandle(value) == DB_NULL_HANDLE || !db_key_is_valid(DBHandle(value))) {
        return false;
    }
    *key = DBHandle(value);
    return true;
}

// Turns the record's names and point into key, item and text rectangle, then shows them. Those
// results are stored even when nothing is displayed. A previous record lets an unchanged target
// return early, while a null one forces a full rewrite. A non-zero outline also marks the target
// on the desktop.
void _dui_spy_finder_update(const dui_spy_finder* previous, dui_spy_finder* record, int outline) {
    DBHandle key = Named(record->device, record->component);
    // A key may have no owning device, for example when it is one itself. That is why the test
    // below compares both names with the finder and the spy window, and why the device field falls
    // back to the key's own name.
    const DBHandle dialog = key != DB_NULL_HANDLE ? _ui_krn_get_device_value(key) : DB_NULL_HANDLE;
    const std::string dialog_name = NameOf(dialog);
    // The finder and the spy window are no targets.
    if (key != DB_NULL_HANDLE && (dialog_name == kDevice || NameOf(key) == kDevice ||
                                  (!record->spy.empty() && dialog_name == record->spy) ||
                                  (!record->spy.empty() && NameOf(key) == record->spy))) {
        // From here on an excluded component is treated like no target at all: the fields are
        // blanked and the outline is cleared.
        key = DB_NULL_HANDLE;
    }
    record->key = key;
    const bool valid = key != DB_NULL_HANDLE;
    const std::string item = valid ? ItemAt(key, record->x, record->y) : "";
    // The texts are the component's own or copies, as its class hands them out: they are copied here
    // and never freed.
    std::u16string text;
    std::u16string help;
    int32_t text_rect[4] = {0, 0, 0, 0};
    if (valid && record->text_mode) {
        ui_krn_point point{record->x, record->y};
        ui_krn_rect r{};
        const char16_t* label = nullptr;
        const char16_t* help_text = nullptr;
        // The text counts only if the operation succeeds and hands out a label or a help text;
        // otherwise both strings stay empty and the rectangle stays zero.
        if (_ui_krn_do_operation_v(key, kDisplayText, &point, &r, &label, &help_text) == 0 &&
            (label != nullptr || help_text != nullptr)) {
            text = label != nullptr ? label : u"";
            help = help_text != nullptr ? help_text : u"";
            text_rect[0] = r.x;
            text_rect[1] = r.y;
            text_rect[2] = r.width;
            text_rect[3] = r.height;
        }
    }
    // While the pointer moves within one item nothing is rewritten or outlined again. In text mode
    // the rectangle is compared as well, because two texts of one component can share the same
    // item name.
    const bool same = previous != nullptr && previous->key == key && previous->item == item &&
                      (!record->text_mode || std::equal(text_rect, text_rect + 4, previous->text_rect));
    record->item = item;
    std::copy(text_rect, text_rect + 4, record->text_rect);
    if (same || !IsOpen()) {
        return;
    }
    std::u16string caption;
    // The label is read only where the class has the attribute and allows it, and a null label is
    // shown as empty.
    if (valid && _ui_krn_has_attr(key, a::kLabel) == 1 && _ui_krn_appl_attr_allowed(key, a::kLabel)) {
        const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(key, a::kLabel));
        caption = _dui_spy_escape_text(label != nullptr ? label : u"");
    }
    const char* class_name = valid ? _ui_krn_get_type_name(key) : nullptr;
    std::string rect;
    ui_krn_rect r{};
    // A component without a position has no rectangle to show and cannot be outlined, so an
    // unplaced coordinate is treated like a failed query.
    bool placed = valid && _ui_krn_do_operation_v(key, kCompScreenRect, &r) == 0 && r.x != UI_UNPLACED &&
                  r.y != UI_UNPLACED;
    // The text's rectangle is relative to its component: a component at (100, 50) with text at (4,
    // 2) sized 30x12 gives (104, 52) sized 30x12.
    if (placed && record->text_mode) {
        // No text there: the zero rectangle, at the component's place.
        r = ui_krn_rect{r.x + text_rect[0], r.y + text_rect[1], text_rect[2], text_rect[3]};
    }
    if (placed) {
        rect = RectText(r.x, r.y, r.width, r.height);
    }
    const std::string device = valid ? (dialog != DB_NULL_HANDLE ? dialog_name : NameOf(key)) : "";
    const std::string component = valid ? NameOf(key) : "";
    // Padded to at least eight hex digits, a form _dui_spy_parse_handle reads back; OkAction uses
    // that when nothing was typed.
    const std::string handle = valid ? _dui_spy_printf("%08X", key) : "";
    // The fields of both layouts are filled whatever the mode, so the tab that is not in front
    // agrees with the other one.
    SetValue("device", device);
    SetValue("component", component);
    SetValue("handle", handle);
    SetValue("item", item);
    SetValue("text_device", device);
    SetValue("text_component", component);
    SetValue("text_handle", handle);
    SetValue("text_item", item);
    SetLabel("caption", caption);
    SetLabel("class", btk::u16::from_utf8(class_name != nullptr ? class_name : ""));
    SetLabel("text_class", btk::u16::from_utf8(class_name != nullptr ? class_name : ""));
    SetLabel("rect", btk::u16::from_utf8(rect));
    SetLabel("text_rect", btk::u16::from_utf8(rect));
    if (record->text_mode) {
        const std::u16string shown = _dui_spy_escape_text(text);
        const std::u16string shown_help = _dui_spy_escape_text(help);
        ui_modify(kDevice, "text", a::kWideString, shown.c_str(), 0);
        ui_modify(kDevice, "help_text", a::kWideString, shown_help.c_str(), 0);
        // The origin areas are visible only while tracking is on, so they are filled only then.
        // They get the unescaped text, because the origin marks are searched for in it.
        if (text_origin_tracking_enabled() != 0) {
            FillOrigin("text_origin", text);
            FillOrigin("help_text_origin", help);
        }
    }
    // Reached only when the target changed or a rewrite was forced. r holds a usable rectangle
    // only if the target is placed; otherwise an outline left by the previous target is removed.
    if (outline) {
        if (placed) {
            const int32_t band[4] = {r.x, r.y, r.width, r.height};
            (void)_ui_krn_do_operation_v(Desktop(), kRubberBand, band, kOutlineWidth);
        } else {
            ClearOutline();
        }
    }
}

// Has to run before the first drawing, since DrawIcon and the drag cursor refer to the images by
// name.
void _dui_spy_define_finder_images() {
    // Defined images stay for the process.
    static bool defined = false;
    if (defined) {
        return;
    }
    // Set without looking at the results, so the definitions are attempted once per process and
    // not repeated after a failure.
    defined = true;
    (void)ui_global_do_operation(kDefineImageText, spy_find::kToolImage, kToolText, nullptr);
    (void)ui_global_do_operation(kDefineImageText, spy_find::kCursorImage, kCursorText, nullptr);
}

namespace {

// Builds one entry per usable origin mark in the text: a bold heading that says where the text
// came from, followed by the text recorded under the mark's number. Text without marks gives an
// empty list.
std::vector<std::u16string> OriginEntries(const std::u16string& text) {
    std::vector<std::u16string> out;
    const char16_t* at = text.c_str();
    while ((at = text_origin_find(at)) != nullptr) {
        int32_t number = TEXT_ORIGIN_NONE;
        const int32_t kind = text_origin_of(at, &number);
        // A mark is one surrogate pair.
        at += 2;
        // The position has already moved past the mark, so skipping one here cannot make the loop
        // find it again.
        if (kind < 0 || number == TEXT_ORIGIN_NONE) {
            continue;
        }
        const char16_t* piece = nullptr;
        (void)text_origin_get_text(number, &piece);
        intptr_t origin1 = 0;
        const char* origin2 = nullptr;
        (void)text_origin_get(number, &origin1, &origin2);
        // The first origin is a number or a pointer to a name, depending on the kind. It may be
        // read as a string only when the kind is not a numeric id.
        const char* name = kind == TEXT_ORIGIN_ID ? nullptr : reinterpret_cast<const char*>(origin1);
        const std::string first = name != nullptr ? name : "";
        const std::string second = origin2 != nullptr ? origin2 : "";
        std::string head;
        switch (kind) {
        case TEXT_ORIGIN_NAMES:
            // With both names the first is the file and the second the id: "app" and "ok" give
            // "ResFile: app" and "ResID: ok". If only one is present, it is shown as the id.
            if (!first.empty() && !second.empty()) {
                head = "<b>ResFile: " + first + "\nResID: " + second + "</b>\n";
            } else if (!first.empty() || !second.empty()) {
                head = "<b>ResID: " + (second.empty() ? first : second) + "</b>\n";
            }
            break;
        case TEXT_ORIGIN_KEY:
            head = "<b>Msg: " + first + "</b>\n";
            break;
        case TEXT_ORIGIN_ID:
            // The id is printed in hexadecimal with a trailing L, so 16 appears as "MsgId: 0x10L".
            head = _dui_spy_printf("<b>MsgId: 0x%xL</b>\n", unsigned(origin1));
            break;
        case 3:
            head = "<b>Menu: " + first + "</b>\n";
            break;
        case 4:
            head = "<b>InternalMsg: " + first + "</b>\n";
            break;
        default:
            break;
        }
        // An unknown kind, or a names mark with both names empty, leaves no heading, and the mark
        // then produces no entry.
        if (head.empty()) {
            continue;
        }
        // The recorded text can carry marks of its own, so they are stripped before it is escaped
        // for display.
        out.push_back(btk::u16::from_utf8(head) +
                      _dui_spy_escape_text(text_origin_strip(piece != nullptr ? piece : u"")) + u"\n");
    }
    return out;
}

} // namespace

// Joins the entries the way FillOrigin inserts them, with a line break between two entries but
// none before the first.
std::u16string _dui_spy_origin_text(const std::u16string& text) {
    std::u16string out;
    for (const std::u16string& entry : OriginEntries(text)) {
        out += (out.empty() ? u"" : u"\n") + entry;
    }
    return out;
}

std::vector<std::string> _dui_spy_finder_devices(const std::string& spy) {
    // The desktop's own components, then the top-level dialogs, which the kernel lists apart.
    std::vector<std::string> names;
    // The temporary list lives until the loop ends, so its strings can be moved out instead of
    // copied. The finder and the given spy window are left out in both loops, as they cannot be
    // targets.
    for (std::string& name : ChildNames(Desktop())) {
        if (name != kDevice && name != spy) {
            names.push_back(std::move(name));
        }
    }
    DBHandle* list = nullptr;
    const int count = _ui_krn_get_device_list(&list);
    for (int i = 0; list != nullptr && i < count; ++i) {
        const std::string name = NameOf(list[i]);
        if (!name.empty() && name != kDevice && name != spy) {
            names.push_back(name);
        }
    }
    // Only the array is released; the names were obtained from the keys and copied.
    freemem(list);
    SortNames(&names);
    return names;
}

std::vector<std::string> _dui_spy_finder_components(const std::string& device) {
    std::vector<std::string> names;
    const DBHandle dialog = device.empty() ? DB_NULL_HANDLE : _ui_krn_global_device_hash_find(device.c_str());
    if (dialog == DB_NULL_HANDLE) {
        return names;
    }
    // The device can itself be the target, so it is listed too. The sort below may move it away
    // from the front.
    names.push_back(device);
    ChildNamesInto(dialog, dialog, &names);
    SortNames(&names);
    return names;
}

// Keeps record->menus as a stack of pairs, opener and menu, with the innermost last. It works out
// which menu the target should show, closes menus from the top until that one or the popup holding
// the target is reached, and then opens the wanted menu if it is not on top already. With open at
// 0 neither exists, so the whole stack is closed.
void _dui_spy_finder_highlight(dui_spy_finder* record, int open) {
    DBHandle menu = DB_NULL_HANDLE;
    const DBHandle target = record->key;
    if (open && target != DB_NULL_HANDLE && db_key_is_valid(target)) {
        if (record->right_button) {
            // A right-button drag looks for the target's popup menu, which is stored as a name and
            // resolved in the target's own device; no name or an empty one means no menu.
            const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(target, a::kPopupMenu));
            const DBHandle dialog = _ui_krn_get_device_value(target);
            menu = name != nullptr && *name != 0 ? _ui_mgr_find_component(NameOf(dialog).c_str(), name)
                                                 : DB_NULL_HANDLE;
        } else if (_ui_krn_get_class_id(target) == UI_CLASS_CASCADE_BUTTON) {
            menu = DBHandle(_ui_attr_int_or(target, a::k_ChildMenuID, int32_t(DB_NULL_HANDLE)));
        } else if (_ui_krn_get_class_id(target) == UI_CLASS_MENU_BAR) {
            // In a menu bar the item under the pointer names the pane to open; between the items
            // there is none.
            const std::string pane = ItemAt(target, record->x, record->y);
            menu = pane.empty() ? DB_NULL_HANDLE
                                : _ui_mgr_find_component(NameOf(_ui_krn_get_device_value(target)).c_str(), pane.c_str());
        } else if (record->text_mode && _ui_krn_get_class_id(target) == UI_CLASS_OPTION_MENU) {
            // The option menu is its own drop-down, so opener and menu are the same key here. It
            // opens only for the text finder, whose targets include texts in the list.
            menu = target;
        }
    }
    // The popup the target stands in stays open too, so that the pointer can move into a menu.
    const DBHandle ancestor = open && target != DB_NULL_HANDLE && db_key_is_valid(target)
                                  ? _ui_krn_get_popup_ancestor(target)
                                  : DB_NULL_HANDLE;
    bool changed = false;
    while (!record->menus.empty()) {
        // The pair is copied and not referenced, since pop_back destroys the element before its
        // members are used. For a stack of File and Recent with the pointer on a plain entry of
        // File, Recent is closed and the loop stops at File, which is the target's popup.
        const auto [opener, shown] = record->menus.back();
        if (shown == menu || shown == ancestor) {
            break;
        }
        record->menus.pop_back();
        CloseMenu(opener != DB_NULL_HANDLE ? opener : shown);
        if (!changed) {
            FlushDesktop();
            changed = true;
        }
    }
    // A wanted menu already on top of the stack is left open and not opened a second time.
    if (menu == DB_NULL_HANDLE || !db_key_is_valid(menu) ||
        (!record->menus.empty() && record->menus.back().second == menu)) {
        return;
    }
    // A popup menu opens by itself, whereas the other menus open through the component they belong
    // to.
    const DBHandle from = record->right_button ? menu : target;
    int opened = -1;
    if (!record->right_button && _ui_krn_get_class_id(target) == UI_CLASS_MENU_BAR) {
        const char* names[] = {db_key_name(menu)};
        opened = _ui_krn_modify(target, a::k_SelectedNames, 1, names, 0);
    } else if (_ui_krn_get_class_id(from) == UI_CLASS_OPTION_MENU) {
        opened = _ui_krn_do_operation_v(from, kShowDropDown);
    } else {
        opened = _ui_krn_do_operation_v(from, kMenuPopup);
    }
    // Only a menu that really opened goes on the stack, so later closing touches just the menus
    // the finder opened itself.
    if (opened == 0) {
        record->menus.emplace_back(from, menu);
        FlushDesktop();
    }
}

void _dui_spy_finder_track(dui_spy_finder* record, const char* device, const char* component, int32_t x,
                           int32_t y) {
    // Each move restarts the wait, so menus open or close only after the pointer has rested on a
    // target for kHoverMs.
    KillHover(record);
    record->device = device != nullptr ? device : "";
    record->component = component != nullptr ? component : "";
    record->x = x;
    record->y = y;
    // The copy already has the new names and point, but key, item and text rectangle are still
    // those of the last step. These three are what the update compares, so the copy must be made
    // before it runs.
    const dui_spy_finder before = *record;
    _dui_spy_finder_update(&before, record, 1);
    if (record->key != DB_NULL_HANDLE) {
        record->timer = ui_set_timer(spy_find::kHoverMs, HoverAction, record, nullptr);
    }
}

dui_spy_finder* _dui_spy_open_finder() {
    return open_finder;
}

// Runs the dialog to its end and returns the chosen key, or null. If a finder is already open in
// the same mode and a valid component is given, it only points that finder at the component and
// returns at once. Text mode run as a new dialog gives no key.
DBHandle _dui_spy_find_tool(const char* spy, DBHandle component, const int32_t* point, int text_mode,
                            std::string* item) {
    const auto take = [&](DBHandle c, dui_spy_finder* r) {
        const DBHandle dialog = _ui_krn_get_device_value(c);
        // A component without an owning device is taken as its own device, which Named resolves
        // back to the same key. Without a point the record keeps the one it has.
        r->device = dialog != DB_NULL_HANDLE ? NameOf(dialog) : NameOf(c);
        r->component = NameOf(c);
        if (point != nullptr) {
            r->x = point[0];
            r->y = point[1];
        }
    };
    if (open_finder != nullptr && component != DB_NULL_HANDLE && db_key_is_valid(component) &&
        open_finder->text_mode == text_mode) {
        take(component, open_finder);
        const dui_spy_finder before = *open_finder;
        _dui_spy_finder_update(&before, open_finder, 0);
        if (item != nullptr) {
            *item = open_finder->item;
        }
        return open_finder->key;
    }
    // There is one device name and one open_finder, so a second dialog is not started, whether the
    // mode differs or no component was given.
    if (open_finder != nullptr) {
        return DB_NULL_HANDLE;
    }
    dui_spy_finder record;
    record.text_mode = text_mode;
    record.spy = spy != nullptr ? spy : "";
    if (component != DB_NULL_HANDLE && db_key_is_valid(component)) {
        take(component, &record);
    }
    // If creation fails nothing has been set up yet, so there is nothing to undo, and the caller's
    // item is left untouched.
    if (ui_create_device_from_string(kDevice, "uispy_find_tool", kResourceText) != 0) {
        return DB_NULL_HANDLE;
    }
    open_finder = &record;
    if (!record.spy.empty()) {
        // The finder belongs to the spy window.
        ui_modify(kDevice, kDevice, a::k_ParentName, record.spy.c_str(), 0);
    }
    // The dialog stays unmapped while it is filled and laid out, and is mapped just before it is
    // activated.
    ui_modify(kDevice, kDevice, a::kLabel, text_mode ? u"Find Text" : u"Find Component", a::kMapped, 0, 0);
    ui_modify(kDevice, kDevice, a::kFocus, text_mode ? "text_handle" : "handle", 0);
    ui_modify(kDevice, "tab", a::k_SelectedName, text_mode ? "text_layout" : "layout", 0);
    const int tracking = text_origin_tracking_enabled() != 0 ? 1 : 0;
    ui_modify(kDevice, "text_origin", a::kVisible, tracking, 0);
    ui_modify(kDevice, "help_text_origin", a::kVisible, tracking, 0);
    if (record.spy.empty()) {
        ui_modify(kDevice, "hide", a::kVisible, 0, 0);
        ui_modify(kDevice, "text_hide", a::kVisible, 0, 0);
    }
    Attach(&record);
    _dui_spy_define_finder_images();
    // The areas are given the art's size from the constants, which also holds if the resource text
    // says otherwise.
    for (const char* area : {"tool", "text_tool"}) {
        ui_modify(kDevice, area, a::kDrawingWidth, kToolWidth, a::kDrawingHeight, kToolHeight, 0);
    }
    (void)ui_builtin::manage_dialog(kDevice);
    // No previous state, so the fields are filled in full: with the given component, or blank
    // without one.
    _dui_spy_finder_update(nullptr, &record, 0);
    DrawIcons(&record);
    ui_modify(kDevice, kDevice, a::kMapped, 1, 0);
    // Returns only when one of the actions ends the dialog, with the value passed to
    // ui_exit_device. During this call the actions work on the local record.
    const int result = ui_activate_device(kDevice);
    // The dialog can end with a timer pending, menus open or an outline on the desktop. All three
    // are removed while the record and the device still exist.
    KillHover(&record);
    _dui_spy_finder_highlight(&record, 0);
    ClearOutline();
    // A result of 0 drops both key and item, whatever the last target was; text mode drops the key
    // in any case.
    if (result == 0 || text_mode) {
        record.key = DB_NULL_HANDLE;
        if (result == 0) {
            record.item.clear();
        }
    }
    // Cleared before the device is destroyed, so _dui_spy_open_finder no longer hands out a record
    // that is about to end.
    open_finder = nullptr;
    ui_destroy_device(kDevice);
    if (item != nullptr) {
        *item = record.item;
    }
    return record.key;
}

int _dui_spy_find_action(void* data, void* text_mode) {
    auto* record = static_cast<dui_spy_selection*>(data);
    std::string item;
    const DBHandle key =
        _dui_spy_find_tool(record->device, DB_NULL_HANDLE, nullptr, text_mode != nullptr ? 1 : 0, &item);
    // The key is checked again since the component may have been destroyed by the time the dialog
    // has closed. An empty item is passed on as null, meaning the component as a whole.
    if (key != DB_NULL_HANDLE && db_key_is_valid(key)) {
        _dui_spy_db_goto(record, record->device, spy_window::kTree, key, item.empty() ? nullptr : item.c_str(),
                         nullptr);
    }
    return 0;
}

int _dui_spy_find_text_action(void* data, void* text_search) {
    constexpr intptr_t kTextMode = 1;
    // The constant only has to be non-null, as _dui_spy_find_action tests the argument and does
    // not read through it.
    const int result = _dui_spy_find_action(data, reinterpret_cast<void*>(kTextMode));
    // A non-null argument means the spy window was there only for this search, so its close action
    // is pushed once the finder has finished.
    if (text_search != nullptr) {
        const auto* record = static_cast<dui_spy_selection*>(data);
        (void)ui_push_action(record->device, record->device, UI_CLOSE_ACTION);
    }
    return result;
}

// The hot key: the component under the pointer, named by the desktop.
int _dui_spy_find_hotkey(void* data, int text_mode) {
    auto* record = static_cast<dui_spy_selection*>(data);
    // The desktop hands out copies of the names.
    char* device = nullptr;
    char* component = nullptr;
    int32_t point[2] = {0, 0};
    DBHandle target = DB_NULL_HANDLE;
    // On failure, or with an empty device name, the target stays null and the finder opens without
    // a preset component.
    if (_ui_krn_do_operation_v(Desktop(), kGetTargetInfo, &device, &component, point) == 0 && device != nullptr &&
        *device != 0) {
        target = Named(device, component != nullptr ? component : "");
    }
    // The names are released only after Named has used them; the target key does not depend on
    // them.
    freemem(device);
    freemem(component);
    std::string item;
    // The point belongs to the target, so it is passed only along with one. If a finder in the
    // same mode is already open, this call retargets it and returns immediately, and the tree then
    // follows while the dialog stays open.
    const DBHandle key = _dui_spy_find_tool(record->device, target, target != DB_NULL_HANDLE ? point : nullptr,
                                            text_mode, &item);
    if (key != DB_NULL_HANDLE && db_key_is_valid(key)) {
        _dui_spy_db_goto(record, record->device, spy_window::kTree, key, item.empty() ? nullptr : item.c_str(),
                         nullptr);
    }
    return 0;
}
