// The small questions every MenuPane file asks of a pane and its items.
#include "ui/menus/detail/menu_pane.h"

#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/callback_steps.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/menu_actions.h"
#include "ui/kernel/msg/msg.h"
#include "ui/native/text/composite_label.h"

#include <cstdarg>
#include <memory>
#include <string>
#include <unordered_map>

namespace menu_pane {

namespace {
// FrameMargins asks the pane's style for this part, both to learn whether the style has a frame at
// all and to read its margins.
constexpr int kFramePart = 161;
constexpr int32_t kPlainFrame = 2;
}

// MenuPos is read as at least five integers. With {4, 16, 24, 120, 150} the label gets
// image_column 4 + 16 = 20, text_x 24, shortcut_x 150 and, when wrap is set, wrap_width 120. If
// the item is in no menu or the array is shorter, the label keeps the values it came with.
void LabelColumns(DBHandle item, uiCompositeLabel* label, bool wrap) {
    DBHandle menu = DB_NULL_HANDLE;
    const int32_t* pos = nullptr;
    if (_ui_krn_in_menu(item, &menu) != 1 || menu == DB_NULL_HANDLE ||
        _ui_attr_retrieve(menu, uiattr::k_MenuPos, &pos) < 5 || pos == nullptr) {
        return;
    }
    label->image_column = pos[0] + pos[1];
    label->text_x = pos[2];
    label->shortcut_x = pos[4];
    if (wrap && pos[3] > 0) {
        label->wrap_width = pos[3];
    }
}

// An action set on the component itself goes through the data callback, and the selected names are
// then not passed on; only the menu callback receives them with their count.
int RaiseMenuAction(DBHandle component, int action, const char* const* selected, int count) {
    if (_ui_krn_action_is_set(component, action) == 1) {
        return _ui_krn_callback_with_data(component, action, 1);
    }
    return _ui_krn_menu_callback(component, action, selected, count);
}

bool InsensitiveItemTakesHighlight(int style) {
    constexpr int kMenuButtonPart = 30;
    constexpr int kDisabled = 4;
    constexpr int kHotChecked = 6;
    return _ui_style_transition_kind(style, kMenuButtonPart, kDisabled, kMenuButtonPart, kHotChecked) > 0;
}

int ScrollBarClass() {
    return UI_CLASS_SCROLL_BAR;
}

int Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

// A stored 0 is returned as 0. The fallback applies only when the attribute does not exist on the
// component.
int IntOr(DBHandle component, int attribute, int absent) {
    return _ui_krn_has_attr(component, attribute) == 1 ? _ui_attr_retrieve_int(component, attribute) : absent;
}

void Set(DBHandle component, int attribute, intptr_t value) {
    _ui_attr_modify(component, attribute, value, 0);
}

// Gives -1 for a null handle, a key that is no longer valid and a key without a class. The mask
// strips the other bits of the id so that the result can be compared with the UI_CLASS constants.
int ClassOf(DBHandle component) {
    if (component == DB_NULL_HANDLE || db_key_is_valid(component) == 0) {
        return -1;
    }
    const int id = _ui_krn_get_class_id(component);
    return id < 0 ? -1 : id & UI_CLASS_ID_MASK;
}

// The channel's path text lasts only until its next call, and a message often names an item and its
// pane in one argument list: each answer is kept in a string of its own, a few at a time.
const char* Path(DBHandle component) {
    static std::string kept[4];
    static size_t next = 0;
    std::string& text = kept[next++ % 4];
    text = _ui_msg_component_path(component);
    return text.c_str();
}

// The handles are gathered before the caller acts on them, so it can add or remove children
// without disturbing the subkey walk. Subkeys without a class id and virtual items are left out.
std::vector<DBHandle> Items(DBHandle pane) {
    std::vector<DBHandle> items;
    for (DBHandle item = db_first_subkey(pane); item != DB_NULL_HANDLE; item = db_next_subkey(pane, item)) {
        if (_ui_krn_get_class_id(item) >= 0 && !_ui_krn_is_virtual(item)) {
            items.push_back(item);
        }
    }
    return items;
}

bool Embedding(DBHandle parent) {
    const int id = ClassOf(parent);
    return id == UI_CLASS_DIALOG || id == UI_CLASS_LAYOUT || id == UI_CLASS_SCROLLED_LAYOUT;
}

// The cast through uint32_t keeps a handle above 0x7FFFFFFF from being sign-extended should
// DBHandle be wider than an int. A pane that is recorded as its own parent does not count as
// embedded.
bool Embedded(DBHandle pane) {
    const auto parent = DBHandle(uint32_t(Int(pane, uiattr::k_Parent)));
    return parent != pane && Embedding(parent);
}

bool Managed(DBHandle component) {
    return _ui_krn_is_managed(component) == 1;
}

Parts* PartsOf(DBHandle pane) {
    void* parts = nullptr;
    return _ui_attr_retrieve(pane, uiattr::k_ClassParts, &parts) >= 0 ? static_cast<Parts*>(parts) : nullptr;
}

bool Realized(DBHandle pane) {
    return PartsOf(pane) != nullptr;
}

bool IsContainerItem(DBHandle item) {
    const int id = ClassOf(item);
    return id == UI_CLASS_CASCADE_BUTTON || id == UI_CLASS_FLYOUT_BUTTON;
}

// An item of a private class is reported hidden whatever its attribute says, and an item without
// the Visible attribute counts as visible.
int ItemVisible(DBHandle item) {
    if (_ui_krn_is_private_class(item) == 1) {
        return 0;
    }
    return IntOr(item, uiattr::kVisible, 1) != 0 ? 1 : 0;
}

int CommandRevision() {
    int revision = 0;
    return _ui_command_update_revnum_hook(&revision) == 1 ? revision : 0;
}

namespace {

// Shared by all brackets: while one is open, a nested one does nothing, and so only the bracket
// that opened the update ends it.
bool command_update_open = false;

} // namespace

CommandUpdateBracket::CommandUpdateBracket() {
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    // All three hooks are tested before anything changes, because the destructor calls two of them
    // without testing again.
    if (command_update_open || hooks == nullptr || hooks->get_update_palette == nullptr ||
        hooks->set_update_palette == nullptr || hooks->end_component_update == nullptr) {
        return;
    }
    saved_ = hooks->get_update_palette();
    hooks->set_update_palette(0);
    command_update_open = true;
    opened_ = true;
}

CommandUpdateBracket::~CommandUpdateBracket() {
    if (!opened_) {
        return;
    }
    const uicmd_hooks* hooks = _uicmd_get_hooks();
    // The update ends while the palette is still 0; the saved palette comes back only afterwards.
    hooks->end_component_update();
    hooks->set_update_palette(saved_);
    command_update_open = false;
}

std::vector<int32_t> IntArray(DBHandle component, int attribute) {
    const int32_t* values = nullptr;
    const int count = _ui_attr_retrieve(component, attribute, &values);
    return count > 0 && values != nullptr ? std::vector<int32_t>(values, values + count) : std::vector<int32_t>{};
}

void SetIntArray(DBHandle component, int attribute, const std::vector<int32_t>& values) {
    _ui_attr_modify(component, attribute, intptr_t(values.data()), int(values.size()));
}

namespace {

// The blocks by pane: a copied key may hold another pane's address, which it neither writes nor frees.
std::unordered_map<DBHandle, std::unique_ptr<int32_t[]>>& RectangleBlocks() {
    static std::unordered_map<DBHandle, std::unique_ptr<int32_t[]>> blocks;
    return blocks;
}

} // namespace

// The block is allocated once per pane and then rewritten in place, so the address held by the
// attribute stays the same until FreeRectangle. Growth of the map moves the unique_ptr and not the
// integers it points to.
void SetRectangle(DBHandle pane, int32_t x, int32_t y, int32_t width, int32_t height) {
    std::unique_ptr<int32_t[]>& block = RectangleBlocks()[pane];
    if (block == nullptr) {
        block = std::make_unique<int32_t[]>(4);
    }
    block[0] = x;
    block[1] = y;
    block[2] = width;
    block[3] = height;
    _ui_attr_modify(pane, uiattr::k_Rectangle, intptr_t(block.get()), 0);
}

void FreeRectangle(DBHandle pane) {
    // A pane without a block of its own keeps its attribute as it is, since the address there may
    // belong to another pane. A second call therefore changes nothing.
    if (RectangleBlocks().erase(pane) != 0) {
        _ui_attr_modify(pane, uiattr::k_Rectangle, 0, 0);
    }
}

// The result is -1 whatever the level, which lets a caller report and fail in a single return
// statement.
int Message(int level, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    _ui_msg_verror(level, format, arguments);
    va_end(arguments);
    return -1;
}

// The order is left, top, right, bottom, as ContentRect uses them. An undecorated pane has no
// margins.
void FrameMargins(DBHandle pane, int32_t margins[4]) {
    margins[0] = margins[1] = margins[2] = margins[3] = 0;
    if (Int(pane, uiattr::kDecorated) == 0) {
        return;
    }
    const int style = Int(pane, uiattr::k_StyleID);
    if (_ui_style_has_part(style, kFramePart, 0) != 1) {
        // A style without a menu frame gets the raised frame the pane draws itself.
        margins[0] = margins[1] = margins[2] = margins[3] = kPlainFrame;
    } else if (_ui_style_get_margins(style, kFramePart, margins) != 0) {
        // A failed query gives no margins, whatever it wrote into the array before failing.
        margins[0] = margins[1] = margins[2] = margins[3] = 0;
    }
}

// A pane of 200 by 300 with margins of 2 starts at (2, 2) with 196 by 296. A band of 18 moves it
// to y = 20 with height 296 - 36 = 260. Without a band, a scroll width of 15 leaves a width of 181
// instead.
ui_krn_rect ContentRect(DBHandle pane) {
    int32_t m[4];
    FrameMargins(pane, m);
    ui_krn_rect rect{m[0], m[1], Int(pane, uiattr::k_Width) - m[0] - m[2], Int(pane, uiattr::k_Height) - m[1] - m[3]};
    // The band is taken off at the top and at the bottom, hence twice from the height. It excludes
    // the scroll bar: a pane with a band gives up no width.
    if (const int band = Int(pane, uiattr::k_ListItemHeight); band > 0) {
        rect.y += band;
        rect.height -= 2 * band;
    } else {
        rect.width -= Int(pane, uiattr::k_VertScrollWidth);
    }
    return rect;
}

} // namespace menu_pane
