#include "ui/testing/test_class.h"

#include "platform/win/input.h"
#include "platform/win/user.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/loop/native_events.h"
#include "ui/events/settings/window_services.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/dispatch.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/text/fonts.h"
#include "ui/native/text/composite_label.h"
#include "ui/native/drag_drop.h"
#include "ui/native/views.h"
#include "ui/native/window.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace win = plat::win;

namespace ui_testing {
namespace {

constexpr int kDefaultWidth = 40;
constexpr int kDefaultHeight = 20;
constexpr int32_t kUnplaced = -32768;
// A toolkit colour with bit 24 set is a literal 0xRRGGBB; the colour table is not consulted here, so
// an index paints as the classic face colour.
constexpr int32_t kLiteralColour = 1 << 24;
constexpr win::Colorref kFaceColour = win::rgb(212, 208, 200);
constexpr int32_t kDefaultBackground = kLiteralColour | 0xF0F0F0;
constexpr char16_t kWindowClass[] = u"UlmarTestClass";
// The label's position code: the text alone, centred.
constexpr int32_t kCentredText = 551;

std::array<TestVariant, UI_BUILTIN_CLASS_COUNT> variants{};
std::vector<std::string> slot_log;
// The superclass's slots, which every class starts from.
ui_inst_methods super_methods{};
bool have_super = false;

// What a realized component keeps: its window and the state of a press.
struct Parts {
    win::Hwnd window = nullptr;
    bool pressed = false;
    bool posted = false;
    // Inside a container's view that has no window of its own (a Sash's): that view, against which
    // the container places the child.
    uiView* placed_in = nullptr;
};
std::map<DBHandle, std::unique_ptr<Parts>> parts_of;
// The next free row of each device: test-class windows stack from the top left until a container
// places them.
std::map<DBHandle, int> next_row;

std::string Name(DBHandle component) {
    const char* name = db_key_name(component);
    return name ? name : "?";
}

void Log(const char* slot, DBHandle component, const std::string& detail = "") {
    slot_log.push_back(std::string(slot) + " " + Name(component) + (detail.empty() ? "" : " " + detail));
}

TestVariant VariantOf(DBHandle component) {
    return test_class_variant(_ui_krn_get_class_id(component));
}

Parts* PartsOf(DBHandle component) {
    const auto it = parts_of.find(component);
    return it != parts_of.end() ? it->second.get() : nullptr;
}

int Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

std::u16string Text(DBHandle component, int attribute) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(component, attribute));
    return text ? text : u"";
}

int Width(DBHandle component) {
    const int width = Int(component, uiattr::k_InitWidth);
    return width > 0 ? width : kDefaultWidth;
}

int Height(DBHandle component) {
    const int height = Int(component, uiattr::k_InitHeight);
    return height > 0 ? height : kDefaultHeight;
}

win::Colorref Colour(int32_t value) {
    if ((value & kLiteralColour) == 0 || value < 0) {
        return kFaceColour;
    }
    return win::rgb(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value));
}

void Repaint(DBHandle component) {
    if (Parts* parts = PartsOf(component); parts != nullptr && parts->window != nullptr) {
        win::InvalidateRect(parts->window, nullptr, 1);
    }
}

void Raise(DBHandle component, int action) {
    _ui_krn_callback_with_data(component, action, 0);
}

// The scroll bar's value kept within its range: MinInteger .. MaxInteger - PageIntervals, or for a bar
// that runs backwards (MaxInteger below MinInteger) MaxInteger + PageIntervals .. MinInteger.
int ClampedInteger(DBHandle component, int value) {
    const int min = Int(component, uiattr::kMinInteger);
    const int max = Int(component, uiattr::kMaxInteger);
    const int page = Int(component, uiattr::kPageIntervals);
    if (max < min) {
        return std::clamp(value, std::min(min, max + page), min);
    }
    return std::clamp(value, min, std::max(min, max - page));
}

void Clicked(DBHandle component, int x) {
    switch (VariantOf(component)) {
    case TestVariant::toggle: {
        const int states = Int(component, uiattr::k3State) != 0 ? 3 : 2;
        _ui_attr_modify(component, uiattr::kSet, (Int(component, uiattr::kSet) + 1) % states, 0);
        Repaint(component);
        Raise(component, UI_ACTIVATE_ACTION);
        break;
    }
    case TestVariant::scroll_bar: {
        // The half left of the middle pages back, the other half forward.
        const int page = std::max(1, Int(component, uiattr::kPageIntervals));
        const int before = Int(component, uiattr::kInteger);
        const int after = ClampedInteger(component, before + (x < Width(component) / 2 ? -page : page));
        if (after != before) {
            _ui_attr_modify(component, uiattr::kInteger, after, 0);
            Repaint(component);
            Raise(component, UI_UPDATE_ACTION);
        }
        break;
    }
    case TestVariant::text_field:
        break;
    default:
        Raise(component, UI_ACTIVATE_ACTION);
        break;
    }
}

void Typed(DBHandle component, char16_t character) {
    if (VariantOf(component) != TestVariant::text_field || Int(component, uiattr::kEditable) == 0 ||
        Int(component, uiattr::kReadOnly) != 0 || character < 0x20) {
        return;
    }
    const std::u16string value = Text(component, uiattr::kValue) + character;
    _ui_attr_modify(component, uiattr::kValue, reinterpret_cast<intptr_t>(value.c_str()), 0);
    Repaint(component);
}

// The label as the toolkit's own components draw theirs: a composite label centred in the window, in
// the toolkit's default font, its mnemonic underlined.
void DrawLabel(DBHandle component, win::Hdc dc, win::Hwnd window, const win::Rect& area,
               const std::u16string& text) {
    uiGC gc;
    if (_ui_gfx_wrap_dc(window, dc, &gc) != 0) {
        return;
    }
    uiCompositeLabel label{};
    label.text_colour = -1;
    label.image_fg = -1;
    label.image_bg = -1;
    label.format.style_part = -1;
    label.format.token_start = u'<';
    label.format.token_end = u'>';
    const UiSystemFontEntry* fonts = _ui_system_font_table();
    label.font = fonts != nullptr && fonts[0].kind == UI_FONT_DEFAULT ? fonts[0].font : DB_NULL_HANDLE;
    label.position = kCentredText;
    label.text = text.c_str();
    label.rect = uiRect{area.left, area.top, area.right - area.left, area.bottom - area.top};
    _ui_gfx_set_foreground(&gc, kLiteralColour);
    // A text field shows its value as typed.
    _ui_label_draw(&gc, &label, VariantOf(component) == TestVariant::text_field ? UI_LABEL_HIDE_MNEMONIC : 0);
}

void Paint(DBHandle component, win::Hwnd window) {
    win::PaintStruct paint;
    const win::Hdc dc = win::BeginPaint(window, &paint);
    // A container may have stretched the window past the natural size: paint all of it.
    win::Rect area{0, 0, Width(component), Height(component)};
    win::GetClientRect(window, &area);
    const win::Hbrush background = win::CreateSolidBrush(Colour(Int(component, uiattr::kBackgroundColor)));
    win::FillRect(dc, &area, background);
    win::DeleteObject(background);
    const auto frame = win::Hbrush(win::GetStockObject(win::BLACK_BRUSH));
    const win::Rect edges[] = {{0, 0, area.right, 1},
                               {0, area.bottom - 1, area.right, area.bottom},
                               {0, 0, 1, area.bottom},
                               {area.right - 1, 0, area.right, area.bottom}};
    for (const win::Rect& edge : edges) {
        win::FillRect(dc, &edge, frame);
    }
    std::u16string shown = Text(component, uiattr::kLabel);
    if (VariantOf(component) == TestVariant::text_field) {
        shown = Text(component, uiattr::kValue);
    }
    if (!shown.empty()) {
        DrawLabel(component, dc, window, area, shown);
    }
    win::EndPaint(window, &paint);
}

bool keyboard_on = false;

// The keyboard of a real class: focus reports and the key dispatch. True when it took the message.
bool Keyboard(DBHandle component, win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    if (!keyboard_on) {
        return false;
    }
    switch (message) {
    case win::WM_SETFOCUS:
        _ui_focus_in(component);
        return true;
    case win::WM_KILLFOCUS:
        _ui_focus_out(component);
        return true;
    case win::WM_KEYDOWN:
    case win::WM_SYSKEYDOWN: {
        win::Msg msg;
        msg.hwnd = window;
        msg.message = message;
        msg.wParam = wp;
        msg.lParam = lp;
        const uint32_t key = _uint_msg_to_key_code(&msg);
        if (ui_key_value(key) == 0 && (key & 0xFFFF) == 0) {
            return false;
        }
        // Tab and F6 move the focus; every other key goes to the key dispatch.
        if (_ui_focus_key(component, key) != 0) {
            _ui_dispatch_key(component, key);
        }
        return true;
    }
    default:
        return false;
    }
}

int SetFocusSlot(DBHandle component) {
    const Parts* parts = PartsOf(component);
    if (keyboard_on && parts != nullptr && parts->window != nullptr) {
        win::SetFocus(parts->window);
    }
    return 0;
}

win::Lresult WindowProc(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    const DBHandle component = DBHandle(uint32_t(win::GetWindowLongPtrW(window, win::GWLP_USERDATA)));
    Parts* parts = PartsOf(component);
    if (parts == nullptr) {
        return win::DefWindowProcW(window, message, wp, lp);
    }
    if (Keyboard(component, window, message, wp, lp)) {
        return 0;
    }
    const int x = int(int16_t(lp & 0xFFFF));
    switch (message) {
    case win::WM_PAINT:
        Paint(component, window);
        return 0;
    case win::WM_LBUTTONDOWN:
        parts->pressed = true;
        // A drag site arms a drag on the press; leaving its own rectangle starts it.
        // It holds the pointer, as a real control's press grab does, so that it sees the pointer leave.
        if (Int(component, uiattr::kValidDragSite) != 0) {
            win::SetCapture(window);
            _ui_dnd_arm(component, x, int(int16_t(lp >> 16)), nullptr);
        }
        return 0;
    case win::WM_MOUSEMOVE:
        if (parts->pressed && (wp & win::MK_LBUTTON) != 0 && Int(component, uiattr::kValidDragSite) != 0 &&
            _ui_dnd_check_start(component, x, int(int16_t(lp >> 16))) == 0) {
            parts->pressed = false;
        }
        return 0;
    case win::WM_LBUTTONUP:
        if (Int(component, uiattr::kValidDragSite) != 0 && win::GetCapture() == window) {
            win::ReleaseCapture();
        }
        if (parts->pressed) {
            parts->pressed = false;
            Clicked(component, x);
        }
        return 0;
    case win::WM_CHAR:
        Typed(component, char16_t(wp));
        return 0;
    case win::WM_KEYDOWN:
        // <CR> goes to the kernel, which presses the dialog's default button unless the field keeps it.
        if (wp == win::VK_RETURN && VariantOf(component) == TestVariant::text_field) {
            _ui_krn_process_CR(component);
            return 0;
        }
        return win::DefWindowProcW(window, message, wp, lp);
    case UI_MOUSE_ENTER_MESSAGE:
    case UI_MOUSE_LEAVE_MESSAGE:
        Log(message == UI_MOUSE_ENTER_MESSAGE ? "enter" : "leave", component, std::to_string(wp >> 16));
        return 0;
    default:
        return win::DefWindowProcW(window, message, wp, lp);
    }
}

bool RegisterWindowClass() {
    win::WndClassExW existing;
    if (win::GetClassInfoExW(nullptr, kWindowClass, &existing)) {
        return true;
    }
    win::WndClassExW wc;
    wc.lpfnWndProc = WindowProc;
    wc.lpszClassName = kWindowClass;
    const win::Atom atom = win::RegisterClassExW(&wc);
    if (atom != 0) {
        _ui_register_window_class_proc(WindowProc, atom);
    }
    return atom != 0;
}

// The native window of a Dialog that lays the child out in its grid, or of the view of a windowless
// container (a Sash's pane, a Layout's child) that holds it, null for none: children of a dialog
// without a grid keep top-level windows of their own, placed as before. The container's view is kept
// in *placed_in.
win::Hwnd NurseryWindow(DBHandle parent, DBHandle child, uiView** placed_in) {
    const int parent_class = _ui_krn_get_class_id(parent) & UI_CLASS_ID_MASK;
    const bool grid_dialog =
        parent_class == UI_CLASS_DIALOG && _ui_attr_retrieve_ptr(parent, uiattr::kLayout) != nullptr;
    if (!grid_dialog && parent_class != UI_CLASS_SASH && parent_class != UI_CLASS_LAYOUT &&
        parent_class != UI_CLASS_SCROLLED_LAYOUT) {
        return nullptr;
    }
    void* nursery = nullptr;
    if (_ui_krn_get_nursery(parent, child, &nursery) == -1 || nursery == nullptr) {
        return nullptr;
    }
    const uiNativeWindow* window = _ui_view_nearest_window(static_cast<uiView*>(nursery));
    if (window != nullptr && !grid_dialog) {
        *placed_in = static_cast<uiView*>(nursery);
    }
    return window != nullptr ? window->hwnd : nullptr;
}

// A position in the container's view as one in the window that holds the child's window.
void ToWindow(const Parts& parts, int* x, int* y) {
    if (parts.placed_in == nullptr) {
        return;
    }
    if (const uiNativeWindow* window = _ui_view_nearest_window(parts.placed_in); window != nullptr) {
        _ui_view_translate_coords(window->view, parts.placed_in, x, y);
    }
}

int CreateInstance(DBHandle component) {
    Log("create_instance", component);
    if (!RegisterWindowClass()) {
        return -1;
    }
    // Inside a realized test-class parent the window is its child, else a top-level window of the device.
    const Parts* parent = PartsOf(db_parent_key(component));
    win::Hwnd parent_window = parent != nullptr ? parent->window : nullptr;
    uiView* placed_in = nullptr;
    if (parent_window == nullptr) {
        parent_window = NurseryWindow(db_parent_key(component), component, &placed_in);
    }
    const DBHandle rows =
        parent_window != nullptr ? db_parent_key(component) : _ui_krn_get_device_value(component);
    int x = Int(component, uiattr::k_X);
    int y = Int(component, uiattr::k_Y);
    if (x == kUnplaced || y == kUnplaced) {
        // A device's rows start afresh while it has no test-class window (its key may be a new
        // device's).
        const bool first = std::none_of(parts_of.begin(), parts_of.end(), [&](const auto& entry) {
            return _ui_krn_get_device_value(entry.first) == rows;
        });
        if (parent_window == nullptr && first) {
            next_row.erase(rows);
        }
        int& row = next_row[rows];
        x = parent_window != nullptr ? 5 : 10;
        y = (parent_window != nullptr ? 5 : 10) + row;
        row += Height(component) + 5;
    }
    const bool shown = VariantOf(component) != TestVariant::popup &&
                       !(VariantOf(component) == TestVariant::scroll_bar && Int(component, uiattr::kVisible) == 0);
    const std::u16string label = Text(component, uiattr::kLabel);
    const win::Dword style =
        (parent_window != nullptr ? win::WS_CHILD : win::WS_POPUP) | (shown ? win::WS_VISIBLE : 0);
    const win::Hwnd window =
        win::CreateWindowExW(0, kWindowClass, label.c_str(), style, x, y, Width(component), Height(component),
                             parent_window, nullptr, nullptr, nullptr);
    if (window == nullptr) {
        return -1;
    }
    auto parts = std::make_unique<Parts>();
    parts->window = window;
    parts->placed_in = placed_in != nullptr ? _ui_view_ref(placed_in) : nullptr;
    Parts* kept = parts.get();
    parts_of[component] = std::move(parts);
    win::SetWindowLongPtrW(window, win::GWLP_USERDATA, intptr_t(component));
    return _ui_attr_modify(component, uiattr::k_ClassParts, intptr_t(kept), 0) == 0 ? 0 : -1;
}

int Modify(DBHandle component, int attribute, intptr_t value, int count) {
    Log("modify", component, std::to_string(attribute));
    const int result = super_methods.modify != nullptr
                           ? super_methods.modify(component, attribute, value, count)
                           : _ui_attr_modify(component, attribute, value, count);
    if (result == 0 && attribute == uiattr::kInteger && VariantOf(component) == TestVariant::scroll_bar) {
        _ui_attr_modify(component, uiattr::kInteger, ClampedInteger(component, Int(component, attribute)), 0);
    }
    // A scroll bar that its owner hides takes its window off the screen, as a real one does.
    if (result == 0 && attribute == uiattr::kVisible && VariantOf(component) == TestVariant::scroll_bar) {
        if (Parts* parts = PartsOf(component); parts != nullptr && parts->window != nullptr) {
            win::ShowWindow(parts->window, Int(component, uiattr::kVisible) != 0 ? win::SW_SHOWNOACTIVATE : win::SW_HIDE);
        }
    }
    Repaint(component);
    return result;
}

int Manage(DBHandle component) {
    Log("manage", component);
    return 0;
}

int GetSize(DBHandle component, ui_krn_size* size, ui_krn_size* second) {
    Log("get_size", component);
    size->width = Width(component);
    size->height = Height(component);
    *second = *size;
    return 0;
}

int Resize(DBHandle component, int x, int y, int width, int height) {
    Log("resize", component);
    if (Parts* parts = PartsOf(component);
        parts != nullptr && parts->window != nullptr && width > 0 && height > 0) {
        ToWindow(*parts, &x, &y);
        win::MoveWindow(parts->window, x, y, width, height, 1);
    }
    return 0;
}

int Destroy(DBHandle component, intptr_t) {
    Log("destroy", component);
    // Standing in for a Layout, the class lets its grid go as the Layout's destroy does.
    if ((_ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) == UI_CLASS_LAYOUT) {
        if (Grid* grid = _ui_krn_layout_grid(component)) {
            _ui_free_grid(grid);
            _ui_attr_modify(component, uiattr::kLayout, 0, 0);
        }
    }
    const auto it = parts_of.find(component);
    if (it != parts_of.end()) {
        if (it->second->posted) {
            unpost_test_popup(component);
        }
        win::DestroyWindow(it->second->window);
        if (it->second->placed_in != nullptr) {
            _ui_view_unref(it->second->placed_in);
        }
        parts_of.erase(it);
        next_row.erase(component);
    }
    return 0;
}

int MouseWheel(DBHandle component, intptr_t, intptr_t, intptr_t, intptr_t count) {
    Log("mousewheel", component, std::to_string(count));
    return 1;
}

int Accelerator(DBHandle component, int key) {
    Log("accelerator", component, std::to_string(key));
    return 0;
}

int (*super_action_notify)(DBHandle component) = nullptr;

// Told that another component acts while this one holds the focus.
int ActionNotify(DBHandle component) {
    Log("action_notify", component);
    return super_action_notify != nullptr ? super_action_notify(component) : 0;
}

int Mnemonic(DBHandle component, int key) {
    Log("mnemonic", component, std::to_string(key));
    const char16_t letter = test_class_mnemonic(component);
    if (letter == 0 || std::toupper(key & 0xFFFF) != letter) {
        return 1;
    }
    Raise(component, UI_ACTIVATE_ACTION);
    return 0;
}

// The popup variant opens and closes as a menu does: the kernel's popup and close operations.
constexpr int kMenuPopupActionOp = 2350;
constexpr int kMenuCloseOp = 2025;

int DoOperation(DBHandle component, int operation, ui_krn_args* arguments) {
    if (VariantOf(component) == TestVariant::popup && operation == kMenuPopupActionOp) {
        Log("do_operation", component, std::to_string(operation));
        return post_test_popup(component);
    }
    if (VariantOf(component) == TestVariant::popup && operation == kMenuCloseOp) {
        Log("do_operation", component, std::to_string(operation));
        return unpost_test_popup(component);
    }
    return super_methods.do_operation != nullptr ? super_methods.do_operation(component, operation, arguments)
                                                 : -1;
}

int Setup(DBHandle class_key, ui_class_methods*, ui_creation_methods* creation, ui_inst_methods* methods) {
    if (!have_super) {
        super_methods = *methods;
        have_super = true;
    }
    static const ui_attr_default kDefaults[] = {
        {uiattr::kLabel, ui_default_empty_wide},
        {uiattr::kBackgroundColor, kDefaultBackground},
        {uiattr::kSensitive, 1},
        {uiattr::kVisible, 1},
        {uiattr::kSet, 0},
        {uiattr::k3State, 0},
        {uiattr::kValue, ui_default_empty_wide},
        {uiattr::kEditable, 1},
        {uiattr::kReadOnly, 0},
        {uiattr::kPassword, 0},
        {uiattr::kInteger, 0},
        {uiattr::kMinInteger, 0},
        {uiattr::kMaxInteger, 100},
        {uiattr::kPageIntervals, 10},
        {uiattr::kValidDragSite, 0},
        {uiattr::k_Width, -1},
        {uiattr::k_Height, -1},
        {uiattr::kModalOverride, 0},
        {uiattr::kAllowMouseWheel, 1},
        {uiattr::k_MenuActivateComp, ui_default_empty_text},
        // A command it names for its ACTIVATE, as real controls do.
        {uiattr::kActivateCommand, ui_default_empty_text},
        {uiattr::k_ActivateCommandID, 0},
        {uiattr::k_MixedValue, 0},
        {uiattr::k_PaletteID, 0},
        // What a grid reads of a child: its attachments and gaps, unset by default.
        {uiattr::kAttachLeft, 0},
        {uiattr::kAttachRight, 0},
        {uiattr::kAttachTop, 0},
        {uiattr::kAttachBottom, 0},
        {uiattr::kHorzOffset, -1},
        {uiattr::kVertOffset, -1},
        {uiattr::kLeftOffset, -1},
        {uiattr::kRightOffset, -1},
        {uiattr::kTopOffset, -1},
        {uiattr::kBottomOffset, -1},
        {UI_ATTR_NONE, 0},
    };
    // A popup holds its own _PopupAncestor, as a menu pane does; the other variants read their
    // parent's.
    static const std::vector<ui_attr_default> kPopupDefaults = [] {
        std::vector<ui_attr_default> defaults(std::begin(kDefaults), std::end(kDefaults) - 1);
        defaults.push_back({uiattr::k_PopupAncestor, ui_default_no_handle});
        defaults.push_back({UI_ATTR_NONE, 0});
        return defaults;
    }();
    // Standing in for a Layout, the class holds the grid its children are placed in (a dialog's own
    // title bar puts its buttons in one); without the value the grid could not be kept.
    static const std::vector<ui_attr_default> kLayoutDefaults = [] {
        std::vector<ui_attr_default> defaults(std::begin(kDefaults), std::end(kDefaults) - 1);
        defaults.push_back({uiattr::kLayout, 0});
        defaults.push_back({UI_ATTR_NONE, 0});
        return defaults;
    }();
    const bool popup = test_class_variant(_ui_krn_get_class_id(class_key)) == TestVariant::popup;
    const bool layout = (_ui_krn_get_class_id(class_key) & UI_CLASS_ID_MASK) == UI_CLASS_LAYOUT;
    static const int32_t kApplication[] = {uiattr::kLabel,
                                           uiattr::kBackgroundColor,
                                           uiattr::kSensitive,
                                           uiattr::kVisible,
                                           uiattr::kSet,
                                           uiattr::k3State,
                                           uiattr::kValue,
                                           uiattr::kEditable,
                                           uiattr::kReadOnly,
                                           uiattr::kPassword,
                                           uiattr::kInteger,
                                           uiattr::kMinInteger,
                                           uiattr::kMaxInteger,
                                           uiattr::kPageIntervals,
                                           uiattr::kValidDragSite,
                                           uiattr::k_InitWidth,
                                           uiattr::k_InitHeight,
                                           uiattr::kActivateCommand};
    if (_ui_krn_add_class_table(class_key, nullptr, popup ? kPopupDefaults.data() : layout ? kLayoutDefaults.data() : kDefaults,
                                "test_class_get_methods") != 0 ||
        _ui_krn_add_appl_attrs(class_key, kApplication, int(std::size(kApplication))) != 0) {
        return -1;
    }
    // Its trail actions, so that trails record and play its clicks, pages and typing.
    static const int32_t kTrailActions[] = {UI_ACTIVATE_ACTION, UI_INPUT_ACTION, UI_UPDATE_ACTION};
    _ui_krn_add_trail_actions(class_key, kTrailActions, int(std::size(kTrailActions)));
    creation->create_instance = CreateInstance;
    methods->modify = Modify;
    methods->manage = Manage;
    methods->get_size = GetSize;
    methods->resize = Resize;
    methods->destroy = Destroy;
    methods->mnemonic = Mnemonic;
    if (methods->action_notify != ActionNotify) {
        super_action_notify = methods->action_notify;
    }
    methods->action_notify = ActionNotify;
    methods->set_focus = SetFocusSlot;
    methods->accelerator = Accelerator;
    methods->mousewheel = MouseWheel;
    methods->do_operation = DoOperation;
    return 0;
}

} // namespace

void install_test_class(int class_id, TestVariant variant) {
    if (class_id < 0 || class_id >= UI_BUILTIN_CLASS_COUNT) {
        return;
    }
    variants[size_t(class_id)] = variant;
    _ui_krn_set_class_setup(class_id, Setup);
}

TestVariant test_class_variant(int class_id) {
    const int id = class_id & UI_CLASS_ID_MASK;
    return id >= 0 && id < UI_BUILTIN_CLASS_COUNT ? variants[size_t(id)] : TestVariant::plain;
}

std::vector<std::string> slot_log_take() {
    std::vector<std::string> taken;
    taken.swap(slot_log);
    return taken;
}

plat::win::Hwnd test_class_window(DBHandle component) {
    const Parts* parts = PartsOf(component);
    return parts != nullptr ? parts->window : nullptr;
}

void set_test_class_keyboard(bool on) {
    keyboard_on = on;
}

char16_t test_class_mnemonic(DBHandle component) {
    const std::u16string label = Text(component, uiattr::kLabel);
    for (size_t i = 0; i + 1 < label.size(); ++i) {
        if (label[i] != u'&') {
            continue;
        }
        if (label[i + 1] == u'&') {
            ++i;
            continue;
        }
        const char16_t letter = label[i + 1];
        return letter < 0x80 ? char16_t(std::toupper(letter)) : letter;
    }
    return 0;
}

int post_test_popup(DBHandle component) {
    Parts* parts = PartsOf(component);
    if (parts == nullptr || VariantOf(component) != TestVariant::popup || parts->posted) {
        return -1;
    }
    parts->posted = true;
    win::ShowWindow(parts->window, win::SW_SHOWNOACTIVATE);
    _ui_push_active_menu(component);
    return 0;
}

int unpost_test_popup(DBHandle component) {
    Parts* parts = PartsOf(component);
    if (parts == nullptr || !parts->posted) {
        return -1;
    }
    parts->posted = false;
    win::ShowWindow(parts->window, win::SW_HIDE);
    const DBHandle* menus = nullptr;
    const int count = _ui_get_active_menus(&menus);
    if (count > 0 && menus[count - 1] == component) {
        _ui_pop_active_menu();
    }
    return 0;
}

bool test_popup_posted(DBHandle component) {
    const Parts* parts = PartsOf(component);
    return parts != nullptr && parts->posted;
}

} // namespace ui_testing
