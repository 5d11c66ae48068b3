// A dialog's own frame: the decision to draw it, the title bar of sub-components, the frame parts'
// state, the decoration around the content, the resize zones and the own system menu.
#include "ui/containers/detail/dialog_frame.h"

#include "msgcat/msg.h"
#include "ui/containers/detail/dialog.h"
#include "ui/events/desktop_services.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/images/image.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/buttons.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/shared_keyclass.h"
#include "ui/native/base/window_services.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace dialog_frame {
namespace {

using dialog::Int;
using dialog::Set;

// These two are the dialog's own sub-component slots: the menu sits at 0 and the title bar at 1.
// Creation and every lookup through Sub use the same constants, so they must change together.
constexpr int kTitleBarIndex = 1;
constexpr int kMenuIndex = 0;
// The operation through which the dialog performs a frame part's function. Its two arguments are
// the part code and the action that caused it.
constexpr int kSystemFunctionOp = 2449;
// Passed as the action when the request comes from the system menu, where no press on a frame part
// exists.
constexpr int kKeyAction = 34;
// Stands in wherever a dialog's k_StylePartID is -1, which means that it names no part of its own.
constexpr int kDefaultStylePart = 193;
// The normal frame's part. Margins and window shape switch to kMaxFramePart while the dialog is
// maximized or full screen.
constexpr int kFramePart = 214;
// The two grip parts serve only the resize test, which reads their margins to learn how thick the
// sensitive border is.
constexpr int kFocusedGripPart = 215;
constexpr int kMaxFramePart = 216;
constexpr int kUnfocusedGripPart = 232;
// Depth of a resize zone in unscaled units: it is compared with coordinates that have already been
// divided by the display's scale.
constexpr int kZoneEdge = 20;

// The null handle is ruled out before the database is asked, so lookups that found nothing can be
// passed straight in.
bool Valid(DBHandle key) {
    return key != DB_NULL_HANDLE && db_key_is_valid(key) != 0;
}

// A part may be any component an application marked: it gets only the attributes its class has.
void Put(DBHandle part, int attribute, intptr_t value) {
    // An attribute the class lacks is skipped silently, so callers can send the same settings to
    // layouts and push buttons without asking which one they hold.
    if (_ui_krn_has_attr(part, attribute) == 1) {
        _ui_attr_modify(part, attribute, value, 0);
    }
}

// Full screen counts as maximized for the frame: both take the maximized frame part, the restore
// face and no resize zones.
bool MaximizedOrFull(DBHandle dialog) {
    return Int(dialog, uiattr::k_Maximized) != 0 || Int(dialog, uiattr::k_FullScreen) != 0;
}

// The part's component inside its owner: the title bar holds parts 2 to 8, the group 9 to 12, each at
// its code as sub-component index.
DBHandle Sub(DBHandle owner, int index) {
    // A null owner gives a null part, which lets lookups be nested, as in Sub(Sub(bar,
    // UI_PART_GROUP), code), without a test in between.
    return Valid(owner) ? _ui_krn_get_sub_component(owner, index) : DB_NULL_HANDLE;
}

// What a title bar button needs besides its attributes. A null help leaves the part's help text
// untouched.
struct ButtonText {
    int code;
    const char* name;
    int32_t help_id;
    const char* help;
};
// Keyed by the title bar's codes only. The grouped buttons share these rows through ButtonOf, so
// their names and help cannot drift apart.
const ButtonText kButtons[] = {
    {UI_PART_MENU_ICON, ".DialogMenu", 0, nullptr},
    {UI_PART_TITLE, ".DialogTitle", 0, nullptr},
    {UI_PART_CLOSE, ".DialogClose", 0x1044010, "Close"},
    {UI_PART_MINIMIZE, ".DialogMinimize", 0x104400d, "Minimize"},
    {UI_PART_MAXIMIZE, ".DialogMaximize", 0x104400e, "Maximize"},
    {UI_PART_HELP, ".DialogHelp", 0x104400f, "Help"},
};
// Replaces the maximize button's help id while the dialog is maximized or full screen.
constexpr int32_t kRestoreHelpId = 0x104400c;

// Finds the row for a title bar or group code. The title bar itself and the group have no row and
// give null, so a caller that may pass those must test the result.
const ButtonText* ButtonOf(int code) {
    // Group codes run five above their title bar twins: 11, the grouped maximize button, is looked
    // up as 6. Code 8, the group itself, lies below the range and stays as it is.
    const int title_code = code >= UI_PART_GROUP_CLOSE ? code - 5 : code;
    for (const ButtonText& button : kButtons) {
        if (button.code == title_code) {
            return &button;
        }
    }
    return nullptr;
}

// The catalogue's text for the message id, the default otherwise.
std::u16string Translated(int32_t id, const char* fallback) {
    char16_t* text = nullptr;
    // An empty translation counts as a missing one, so a blank catalogue entry still shows the
    // default text.
    if (id != 0 && msg_translate(id, &text) == 1 && text != nullptr && text[0] != 0) {
        return text;
    }
    std::u16string wide;
    for (const char* c = fallback; c != nullptr && *c != '\0'; ++c) {
        // Widens byte by byte, which is right only for defaults in plain ASCII or Latin-1. The
        // cast to uint8_t stops sign extension: byte 0xE9 becomes 0x00E9 and not 0xFFE9.
        wide.push_back(char16_t(uint8_t(*c)));
    }
    return wide;
}

// The dialog's small icon, else its large one, at the size of the toolkit's small logo: the name
// of a scaled copy where the sizes differ; empty without an icon.
std::string MenuIconImage(DBHandle dialog) {
    DBHandle large = DB_NULL_HANDLE;
    DBHandle small = DB_NULL_HANDLE;
    _ui_dialog_get_icons(dialog, &large, &small);
    const DBHandle icon = small != DB_NULL_HANDLE ? small : large;
    const char* name = icon != DB_NULL_HANDLE ? _ui_krn_image_name(icon) : nullptr;
    if (name == nullptr) {
        return {};
    }
    static const char* const kSizeOf = "Ulmar small logo image";
    // The logo is loaded only to have its size read below; its picture is not used here.
    _ui_image_load(kSizeOf, 0);
    const int width = _ui_image_width(kSizeOf);
    const int height = _ui_image_height(kSizeOf);
    // Without a usable logo size there is nothing to scale to, and an icon that already fits needs
    // no copy. Either way the original name is returned.
    if (width <= 0 || height <= 0 || (_ui_image_width(name) == width && _ui_image_height(name) == height)) {
        return name;
    }
    uiImageDesc desc;
    desc.handle = icon;
    desc.name = name;
    const DBHandle scaled = _ui_image_variant(&desc, width, height, 1, 1);
    const char* scaled_name = scaled != DB_NULL_HANDLE ? _ui_krn_image_name(scaled) : nullptr;
    // When scaling fails, the icon is still shown, at its own size.
    return scaled_name != nullptr ? scaled_name : name;
}

// Creates a sub-component from a flat list of attribute and value pairs, keeping the pairs the
// class knows. Keyclass -1 means that none is given. The result is the null handle on failure,
// which the callers test for.
DBHandle MakeSub(DBHandle owner, const char* name, int class_id, int index,
                 const std::vector<intptr_t>& pairs, int32_t keyclass = -1) {
    // A class that stands in for another takes the values it has attributes for.
    const char* class_name = _ui_krn_class_name(uintptr_t(class_id));
    std::vector<intptr_t> kept;
    // Steps two entries at a time. The bound i + 1 keeps a list of odd length from being read past
    // its end.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (_ui_krn_class_has_attr(class_name, int(pairs[i])) == 1) {
            kept.push_back(pairs[i]);
            kept.push_back(pairs[i + 1]);
        }
    }
    // The closing 0 ends the list at the place of an attribute. Values may well be 0, as the
    // offsets in MakeLayout are.
    kept.push_back(0);
    return _ui_krn_create_sub_component(owner, name, class_id, keyclass, index, kept.data());
}

// The code goes into kSystemFunction, which later identifies the part, while the index is its slot
// in the owner. For the title bar both come from separate constants; the group uses its code for
// both.
DBHandle MakeLayout(DBHandle owner, const char* name, int code, int index) {
    return MakeSub(owner, name, UI_CLASS_LAYOUT, index,
                   {uiattr::kSystemFunction, code, uiattr::kLeftOffset, 0, uiattr::kRightOffset, 0,
                    uiattr::kTopOffset, 0, uiattr::kBottomOffset, 0, uiattr::kDecorated, 0});
}

// A button of the title bar at the next column of the layout's grid.
DBHandle MakeButton(DBHandle layout, int code, int column, int alignment, int button_alignment,
                    bool stretch) {
    // The result is used without a test, so the code must have a row in kButtons, directly or as a
    // group code. Passing the title bar's or the group's own code would dereference null.
    const ButtonText* text = ButtonOf(code);
    const DBHandle button =
        MakeSub(layout, text->name, UI_CLASS_PUSH_BUTTON, code,
                {uiattr::kSystemFunction, code, uiattr::kAlignment, alignment, uiattr::kButtonAlignment,
                 button_alignment, uiattr::kUseStandardWidth, 0, uiattr::kResizeable, 0,
                 uiattr::kKeyboardInput, 0, uiattr::kTrailOutput, 0, uiattr::kModalOverride, 1});
    if (button == DB_NULL_HANDLE) {
        return button;
    }
    // The grid is fetched afresh for each button and stored back after the insertion, since the
    // insertion takes the pointer by address and may change it. A copy kept from an earlier button
    // could be out of date.
    Grid* grid = _ui_krn_layout_grid(layout);
    // Only the title is made with stretch, so it takes the spare width and the buttons keep their
    // natural one.
    _ui_grid_insert_component(&grid, uint32_t(button), 0, column, 1, 1, stretch ? 1 : 0, 0);
    Set(layout, uiattr::kLayout, intptr_t(grid));
    // The title is tied to the top and bottom of its cell, a grouped button to the left and right
    // of its own. Buttons placed directly in the title bar get no attachment.
    if (code == UI_PART_TITLE) {
        Put(button, uiattr::kAttachTop, 1);
        Put(button, uiattr::kAttachBottom, 1);
    } else if (code >= UI_PART_GROUP_CLOSE) {
        Put(button, uiattr::kAttachLeft, 1);
        Put(button, uiattr::kAttachRight, 1);
    }
    return button;
}

// Adds (sign 1) or removes (-1) margins {left, top, right, bottom} around the rectangle.
void Widen(ui_krn_rect* rect, const int32_t* margins, int sign) {
    // Example: {100, 50, 200, 100} with margins {8, 30, 8, 8} and sign 1 becomes {92, 20, 216,
    // 138}. Sign -1 with the same margins gives the first rectangle back.
    rect->x -= sign * margins[0];
    rect->y -= sign * margins[1];
    rect->width += sign * (margins[0] + margins[2]);
    rect->height += sign * (margins[1] + margins[3]);
}

bool HasAction(DBHandle dialog, int action) {
    return _ui_krn_action_is_set(dialog, action) == 1;
}

// The code the dialog performs for a part: group codes map to the title bar's.
int PerformedCode(int code) {
    // Both state bits are taken off first, so an inactive part performs the same function as an
    // active one.
    const int bare = code & ~UI_PART_MAXIMIZED_BIT & ~UI_PART_INACTIVE_BIT;
    // The maximized state changes the meaning of just three codes: the title bar (1) and the
    // maximize button (6) keep the bit, and the grouped maximize button (11) becomes a plain
    // restore. On the others the bit is dropped.
    if ((code & UI_PART_MAXIMIZED_BIT) != 0 && (bare == 1 || bare == 6 || bare == 11)) {
        return bare == 11 ? UI_PART_RESTORE : bare + UI_PART_MAXIMIZED_BIT;
    }
    // Example: the grouped minimize button 10 is performed as 5. Codes outside 9 to 12 pass
    // unchanged.
    return bare >= UI_PART_GROUP_CLOSE && bare <= UI_PART_GROUP_HELP ? bare - 5 : bare;
}

// An item of the own system menu chosen: the dialog performs its code as a key request.
int _ui_dialog_system_menu_CB(void* data, void*) {
    // Unpacks what BuildSystemMenu packed: the code in the low eight bits and the dialog's handle
    // above them. Handle 0x1234 with code 4 arrives as 0x123404. Codes must therefore stay below
    // 256.
    const auto word = uintptr_t(data);
    const DBHandle dialog = DBHandle(uint32_t(word >> 8));
    const int code = int(word & 0xFF);
    // The handle was stored when the menu was built, so the dialog is checked again before it is
    // asked to do anything.
    if (!Valid(dialog)) {
        return 0;
    }
    return _ui_krn_class_do_operation(dialog, kSystemFunctionOp, PerformedCode(code), kKeyAction);
}

// One line of the system menu. A null label makes it a separator, and a null image leaves the
// bitmap attribute alone.
struct MenuItem {
    const char* name;
    int32_t message_id;
    const char* label;
    const char* image;
    uint32_t accelerator;
    int code;
};
// The names must be unique within the menu: items are found again by name, both while the menu is
// built and each time it opens.
const MenuItem kMenuItems[] = {
    {".DialogRestore", 0x1044005, "&Restore", "UI restore image", 0, UI_PART_RESTORE},
    {".DialogMove", 0x1044006, "&Move", nullptr, 0, 3},
    {".DialogSize", 0x1044007, "&Size", nullptr, 0, UI_PART_SIZE},
    {".DialogMinimize", 0x1044008, "Mi&nimize", "UI minimize image", 0, UI_PART_MINIMIZE},
    {".DialogMaximize", 0x1044009, "Ma&ximize", "UI maximize image", 0, UI_PART_MAXIMIZE},
    {".DialogSep", 0, nullptr, nullptr, 0, 0},
    {".DialogClose", 0x104400a, "&Close", "UI close image", 0x4120000, UI_PART_CLOSE},
};

// The pane's items are its own children, added through its AddComponent operation.
DBHandle BuildSystemMenu(DBHandle dialog) {
    constexpr int kAddComponentOp = 2053;
    // Every dialog's menu reads its look from its dialog, now and after the dialog's look changes.
    static uint16_t shared_look = UI_NO_KEYCLASS;
    // The attributes that the shared keyclass covers. Their number is passed as a literal 3 in the
    // call below, so a new entry must raise it as well.
    static const int32_t kLook[] = {uiattr::kStyle, uiattr::kStyleAware, uiattr::k_StyleID};
    const uint16_t keyclass =
        _ui_krn_shared_keyclass(dialog, UI_CLASS_MENU_PANE, "__dialogmenu", kLook, 3, &shared_look);
    std::vector<intptr_t> pairs{uiattr::kReplayDismissEvent, 1};
    // Without a shared keyclass the look is written into the menu itself, as a copy of the
    // dialog's values at this moment.
    if (keyclass == UI_NO_KEYCLASS) {
        pairs.insert(pairs.end(), {uiattr::kStyleAware, Int(dialog, uiattr::kStyleAware), uiattr::k_StyleID,
                                   Int(dialog, uiattr::k_StyleID)});
    }
    const DBHandle menu = MakeSub(dialog, ".DialogSystemMenu", UI_CLASS_MENU_PANE, kMenuIndex, pairs,
                                  keyclass == UI_NO_KEYCLASS ? -1 : int32_t(keyclass));
    if (menu == DB_NULL_HANDLE || _ui_krn_create_instance(menu) == -1) {
        return DB_NULL_HANDLE;
    }
    for (const MenuItem& item : kMenuItems) {
        const int class_id = item.label == nullptr ? UI_CLASS_SEPARATOR : UI_CLASS_PUSH_BUTTON;
        // A nonzero result means that the item was not added. It is skipped, and the menu is built
        // with the remaining ones.
        if (_ui_krn_do_operation_v(menu, kAddComponentOp, item.name, uintptr_t(class_id), 0) != 0) {
            continue;
        }
        const DBHandle button = db_subkey_by_name(menu, item.name);
        // A separator is complete once added: it takes no label, look or action.
        if (item.label == nullptr || !Valid(button)) {
            continue;
        }
        const std::u16string label = Translated(item.message_id, item.label);
        Put(button, uiattr::kLabel, intptr_t(label.c_str()));
        Put(button, uiattr::kAcceleratorCode, intptr_t(item.accelerator));
        Put(button, uiattr::kStyleAware, Int(dialog, uiattr::kStyleAware));
        // The style name is written only when the dialog has one, so that a null pointer is not
        // stored over the item's value.
        if (const char* style = dialog::Text(dialog, uiattr::kStyle); style != nullptr) {
            Put(button, uiattr::kStyle, intptr_t(style));
        }
        if (item.image != nullptr) {
            Put(button, uiattr::kBitmap, intptr_t(item.image));
        }
        // The dialog and code travel in the action's data word, because the callback has no other
        // way to learn which dialog the item serves. The layout must match the unpacking in
        // _ui_dialog_system_menu_CB.
        const uintptr_t data = (uintptr_t(dialog) << 8) | uintptr_t(item.code);
        _ui_krn_class_add_action(button, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(_ui_dialog_system_menu_CB),
                                 reinterpret_cast<void*>(data), nullptr);
    }
    return menu;
}

} // namespace
} // namespace dialog_frame

using namespace dialog_frame;

// True for a top-level dialog whose kSystemFrame is off. Callers compare the result with 1, so it
// has to stay exactly 1 or 0.
int _ui_dialog_has_own_frame(DBHandle dialog) {
    return _ui_dialog_is_top_level(dialog) == 1 && Int(dialog, uiattr::kSystemFrame) == 0 ? 1 : 0;
}

// Decides whether the dialog leaves the system's frame, then builds the title bar, with its
// buttons either in a group at the left or in a row after the title. The result is -1 when a
// layout cannot be created, and 0 otherwise, also when nothing had to be built.
int _ui_dialog_build_title_bar(DBHandle dialog) {
    // An embedded dialog has no window border of its own to draw, so kSystemFrame is forced on.
    // From then on _ui_dialog_has_own_frame answers 0 for it.
    if (_ui_dialog_is_embedded(dialog) == 1) {
        Set(dialog, uiattr::kSystemFrame, 1);
        return 0;
    }
    if (_ui_dialog_is_top_level(dialog) != 1) {
        return 0;
    }
    // A tool-style dialog with a title bar keeps the system's frame, whatever its other settings
    // ask for.
    const bool tool_title = Int(dialog, uiattr::kToolStyle) != 0 && Int(dialog, uiattr::kTitleBar) != 0;
    // One of four settings is enough: a label alignment other than 0, a button alignment other
    // than 1, an untruncated label, or the system title bar turned off.
    const bool own_look =
        Int(dialog, uiattr::kLabelAlignment) != 0 || Int(dialog, uiattr::kButtonAlignment) != 1 ||
        Int(dialog, uiattr::kTruncateLabel) == 0 || Int(dialog, uiattr::kSystemTitleBar) == 0;
    bool switched = false;
    if (Int(dialog, uiattr::kDecorated) != 0 && Int(dialog, uiattr::kSystemFrame) != 0 && !tool_title &&
        own_look) {
        Set(dialog, uiattr::kSystemFrame, 0);
        switched = true;
    }
    // Only a dialog that this call took off the system's frame gets a title bar built here. One
    // that arrived with kSystemFrame already 0 ends with kSystemTitleBar 1 and no bar from this
    // method.
    const bool title_bar = switched && Int(dialog, uiattr::kTitleBar) != 0;
    Set(dialog, uiattr::kSystemTitleBar, title_bar ? 0 : 1);
    // A title bar that exists already, whether built earlier or marked by the application, is kept
    // and no second one is made.
    if (!title_bar || Valid(_ui_dialog_system_part(dialog, UI_PART_TITLE_BAR))) {
        return 0;
    }
    const DBHandle bar = MakeLayout(dialog, ".DialogSystemTitleBar", UI_PART_TITLE_BAR, kTitleBarIndex);
    if (bar == DB_NULL_HANDLE) {
        return -1;
    }
    // As a modify stores it: any alignment but 1 groups the buttons, a resource's value too.
    if (Int(dialog, uiattr::kButtonAlignment) != 1) {
        Set(dialog, uiattr::kButtonAlignment, 0);
    }
    const int button_alignment = Int(dialog, uiattr::kButtonAlignment);
    // The menu icon belongs to the row layout only. With grouped buttons it is left out even when
    // kSystemMenuButton is on.
    bool menu_icon = button_alignment != 0 && Int(dialog, uiattr::kSystemMenuButton) != 0;
    const bool close_action = HasAction(dialog, UI_CLOSE_ACTION);
    // Either the system menu button or the close button asks for closing. The request counts only
    // with a close action set, and then it switches on all three window buttons.
    bool close = Int(dialog, uiattr::kSystemMenuButton) != 0 || Int(dialog, uiattr::kCloseButton) == 1;
    if (!close_action) {
        close = false;
    } else if (close) {
        Set(dialog, uiattr::kCloseButton, 1);
        Set(dialog, uiattr::kMinimizeButton, 1);
        Set(dialog, uiattr::kMaximizeButton, 1);
    }
    // A window that can be minimized or maximized shows all three buttons.
    if (Int(dialog, uiattr::kMinimizeButton) != 0 || Int(dialog, uiattr::kMaximizeButton) != 0) {
        Set(dialog, uiattr::kMinimizeButton, 1);
        Set(dialog, uiattr::kMaximizeButton, 1);
        Set(dialog, uiattr::kCloseButton, 1);
        close = true;
    }
    const int label_alignment = Int(dialog, uiattr::kLabelAlignment);
    const int aligned = label_alignment == 1 ? 661 : label_alignment == 2 ? 551 : 441;
    // Read only now, because the steps above may have switched these attributes on. Values read
    // earlier would leave buttons out.
    const bool minimize = Int(dialog, uiattr::kMinimizeButton) != 0;
    const bool maximize = Int(dialog, uiattr::kMaximizeButton) != 0;
    const bool help = Int(dialog, uiattr::kHelpButton) != 0;
    int column = 0;
    // Grouped buttons: the group takes column 0 of the bar and the title column 1, while the
    // buttons have a grid of their own inside the group.
    if (button_alignment == 0) {
        const DBHandle group = MakeLayout(bar, ".DialogSystemButtons", UI_PART_GROUP, UI_PART_GROUP);
        if (group == DB_NULL_HANDLE) {
            return -1;
        }
        Grid* grid = _ui_krn_layout_grid(bar);
        _ui_grid_insert_component(&grid, uint32_t(group), 0, column++, 1, 1, 0, 0);
        // The group's cell must be stored before the title is made, since MakeButton fetches the
        // bar's grid again from the layout.
        Set(bar, uiattr::kLayout, intptr_t(grid));
        int group_column = 0;
        // The order must follow the group codes 9 to 12, because the index is added to
        // UI_PART_GROUP_CLOSE. With only close and help on, codes 9 and 12 land in columns 0 and
        // 1, with no gap.
        const bool enabled[] = {close, minimize, maximize, help};
        for (int i = 0; i < 4; ++i) {
            if (enabled[i]) {
                MakeButton(group, UI_PART_GROUP_CLOSE + i, group_column++, label_alignment, aligned, false);
            }
        }
        MakeButton(bar, UI_PART_TITLE, column, label_alignment, aligned, true);
    } else {
        if (menu_icon) {
            MakeButton(bar, UI_PART_MENU_ICON, column++, label_alignment, aligned, false);
        }
        MakeButton(bar, UI_PART_TITLE, column++, label_alignment, aligned, true);
        // The row from left to right after the title. A button that is off uses up no column, so
        // the others close up.
        const std::pair<bool, int> rest[] = {{help, UI_PART_HELP},
                                             {minimize, UI_PART_MINIMIZE},
                                             {maximize, UI_PART_MAXIMIZE},
                                             {close, UI_PART_CLOSE}};
        for (const auto& [on, code] : rest) {
            if (on) {
                MakeButton(bar, code, column++, label_alignment, aligned, false);
            }
        }
    }
    // The parts are dressed only once all of them exist, because the maximize step writes its
    // state to every part it finds. Codes without a part return at once.
    for (int code = UI_PART_TITLE_BAR; code <= UI_PART_GROUP_HELP; ++code) {
        _ui_dialog_update_system_part(dialog, code, 1);
    }
    return 0;
}

DBHandle _ui_dialog_system_part(DBHandle dialog, int code) {
    // The collected parts first: an application may have marked its own components.
    int32_t* table = nullptr;
    const int count = _ui_attr_retrieve(dialog, dialog::k_SystemFunctions, &table);
    // Slot 0 belongs to no part. A stored handle that is no longer valid is passed over, and the
    // search goes on among the dialog's own sub-components.
    if (table != nullptr && code > 0 && code < count && Valid(DBHandle(uint32_t(table[code])))) {
        return DBHandle(uint32_t(table[code]));
    }
    const DBHandle bar = Sub(dialog, kTitleBarIndex);
    if (code == UI_PART_TITLE_BAR) {
        return bar;
    }
    // Codes 2 to 8 are looked up in the bar itself and 9 to 12 one level deeper, inside the group.
    // When the bar or group is missing, Sub passes the null handle through.
    if (code >= UI_PART_MENU_ICON && code <= UI_PART_GROUP) {
        return Sub(bar, code);
    }
    if (code >= UI_PART_GROUP_CLOSE && code <= UI_PART_GROUP_HELP) {
        return Sub(Sub(bar, UI_PART_GROUP), code);
    }
    return DB_NULL_HANDLE;
}

void _ui_dialog_update_system_part(DBHandle dialog, int code, int full) {
    // Code 0 and UI_PART_SIZE have no component of their own and act on the title bar. A dialog
    // without a title bar therefore skips their work entirely.
    const DBHandle part =
        _ui_dialog_system_part(dialog, code == 0 || code == UI_PART_SIZE ? UI_PART_TITLE_BAR : code);
    if (!Valid(part)) {
        return;
    }
    const bool grouped = Int(dialog, uiattr::kButtonAlignment) == 0;
    // Hides a title bar button when grouping is on and its twin in the group exists, so that the
    // same function is not shown twice. Without the twin the button stays as it is.
    const auto hide_for_group = [&](int group_code) {
        if (grouped && Valid(_ui_dialog_system_part(dialog, group_code))) {
            Put(part, uiattr::kVisible, 0);
        }
    };
    switch (code) {
    case UI_PART_MENU_ICON: {
        const std::string icon = MenuIconImage(dialog);
        Put(part, uiattr::kBitmap, intptr_t(icon.c_str()));
        break;
    }
    case UI_PART_TITLE: {
        // The colour is reset on a full update only, so a mere change of the title text leaves it
        // alone.
        if (full != 0) {
            Put(part, uiattr::kForegroundColor, -1);
        }
        Put(part, uiattr::k_ResizeHorz, 1);
        const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(dialog, uiattr::kLabel));
        // A missing or empty title is written as a single carriage return, so the part never
        // receives an empty label from here.
        Put(part, uiattr::kLabel, intptr_t(label != nullptr && label[0] != 0 ? label : u"\r"));
        break;
    }
    case UI_PART_CLOSE:
    case UI_PART_GROUP_CLOSE:
        if (code == UI_PART_CLOSE) {
            hide_for_group(UI_PART_GROUP_CLOSE);
        }
        // Sensitivity follows the close action and not kCloseButton: the button may be shown for
        // symmetry with the others and still be unusable.
        Put(part, uiattr::kSensitive, HasAction(dialog, UI_CLOSE_ACTION) ? 1 : 0);
        break;
    case UI_PART_MINIMIZE:
    case UI_PART_GROUP_CLOSE + 1:
        if (code == UI_PART_MINIMIZE) {
            hide_for_group(UI_PART_GROUP_CLOSE + 1);
        }
        // Unlike the close, maximize and help buttons, this one takes its sensitivity from the
        // dialog on a full update only.
        if (full != 0) {
            Put(part, uiattr::kSensitive, Int(dialog, uiattr::kMinimizeButton) != 0 ? 1 : 0);
        }
        break;
    case UI_PART_MAXIMIZE:
    case UI_PART_GROUP_CLOSE + 2: {
        if (code == UI_PART_MAXIMIZE) {
            hide_for_group(UI_PART_GROUP_CLOSE + 2);
        }
        // Full screen turns the button off although it shows the restore face, since the state set
        // below counts full screen as maximized.
        Put(part, uiattr::kSensitive,
            Int(dialog, uiattr::kMaximizeButton) != 0 && Int(dialog, uiattr::k_FullScreen) == 0 ? 1 : 0);
        // Every part shows the maximized state: the title bar takes its maximized look, the
        // button its restore face.
        const bool maximized = MaximizedOrFull(dialog);
        // The bit is set or cleared on all parts, not just on the button. PerformedCode later
        // reads it from the part that was pressed, so a stale bit would make the press perform the
        // wrong function.
        for (int each = UI_PART_TITLE_BAR; each <= UI_PART_GROUP_HELP; ++each) {
            const DBHandle other = _ui_dialog_system_part(dialog, each);
            if (!Valid(other)) {
                continue;
            }
            const int32_t function = Int(other, uiattr::kSystemFunction);
            Put(other, uiattr::kSystemFunction,
                maximized ? function | UI_PART_MAXIMIZED_BIT : function & ~UI_PART_MAXIMIZED_BIT);
        }
        break;
    }
    case UI_PART_HELP:
    case UI_PART_GROUP_HELP:
        if (code == UI_PART_HELP) {
            hide_for_group(UI_PART_GROUP_HELP);
        }
        Put(part, uiattr::kSensitive, HasAction(dialog, UI_HELP_ACTION) ? 1 : 0);
        break;
    case UI_PART_GROUP:
        Put(part, uiattr::kVisible, grouped ? 1 : 0);
        break;
    case 0:
    case UI_PART_TITLE_BAR:
    case UI_PART_SIZE: {
        // Every part takes the inactive look while the dialog is not focused. The title bar takes it
        // through its class, forced (a frame part's value may change once managed), so that it
        // repaints; that modify hands the bar's value on to the parts inside it, which take their own
        // values back afterwards.
        const bool inactive = Int(dialog, dialog::k_Focused) == 0;
        // All values are read before the first modify. Read afterwards, the parts inside the bar
        // would yield the value the bar had just handed to them, and their own codes would be
        // lost.
        std::vector<std::pair<DBHandle, intptr_t>> looks;
        for (int each = UI_PART_TITLE_BAR; each <= UI_PART_GROUP_HELP; ++each) {
            const DBHandle other = _ui_dialog_system_part(dialog, each);
            if (Valid(other) && _ui_krn_has_attr(other, uiattr::kSystemFunction) == 1) {
                const int32_t function = Int(other, uiattr::kSystemFunction);
                looks.emplace_back(other, inactive ? function | UI_PART_INACTIVE_BIT
                                                   : function & ~UI_PART_INACTIVE_BIT);
            }
        }
        const DBHandle bar = _ui_dialog_system_part(dialog, UI_PART_TITLE_BAR);
        const ui_inst_methods* methods = Valid(bar) ? _ui_krn_get_inst_methods(bar) : nullptr;
        for (const auto& [other, value] : looks) {
            // The forced modify runs only when the bar's value really changes, which spares a
            // repaint when the focus state is the same as before.
            if (other == bar && value != Int(bar, uiattr::kSystemFunction) && methods != nullptr &&
                methods->modify != nullptr) {
                methods->modify(bar, uiattr::kSystemFunction, value, 1);
            }
        }
        // Gives the inner parts their own codes back after the bar's modify. This loop has to come
        // second.
        for (const auto& [other, value] : looks) {
            Put(other, uiattr::kSystemFunction, value);
        }
        break;
    }
    default:
        break;
    }
    // The rest is dressing that a state change does not need: the style of a part that has none,
    // and the help text.
    if (full != 0) {
        // Style 0 means that the part has no style yet. One that was given its own style, for
        // instance by the application, keeps it.
        if (Int(part, uiattr::k_StyleID) == 0) {
            Put(part, uiattr::k_StyleID, Int(dialog, dialog::k_FrameStyleID));
            if (const auto* style = static_cast<const char*>(_ui_attr_retrieve_ptr(dialog, uiattr::kStyle));
                style != nullptr) {
                Put(part, uiattr::kStyle, intptr_t(style));
            }
            Put(part, uiattr::kStyleAware, Int(dialog, uiattr::kStyleAware));
        }
        if (const ButtonText* text = ButtonOf(code); text != nullptr && text->help != nullptr) {
            // The help text follows the face: in the maximized or full screen state the maximize
            // button explains restoring, for the plain and the grouped code alike.
            const bool restore =
                (code == UI_PART_MAXIMIZE || code == UI_PART_GROUP_CLOSE + 2) && MaximizedOrFull(dialog);
            const std::u16string help =
                restore ? Translated(kRestoreHelpId, "Restore Down") : Translated(text->help_id, text->help);
            Put(part, uiattr::kHelpText, intptr_t(help.c_str()));
        }
    }
}

// Passes 0 for full, so that a focus change touches only the active or inactive look and leaves
// styles and help texts alone.
void _ui_dialog_refresh_focus_look(DBHandle dialog) {
    _ui_dialog_update_system_part(dialog, UI_PART_TITLE_BAR, 0);
}

namespace dialog_frame {
namespace {

// The parts inside the owner, in index order.
std::vector<DBHandle> PartsIn(DBHandle owner) {
    std::vector<DBHandle> parts;
    // One range serves both owners, as the bar fills slots 2 to 8 and the group 9 to 12. For the
    // bar the list therefore includes the group itself.
    for (int index = UI_PART_MENU_ICON; index <= UI_PART_GROUP_HELP; ++index) {
        if (const DBHandle part = Sub(owner, index); Valid(part)) {
            parts.push_back(part);
        }
    }
    return parts;
}

// The own title bar, the null handle when the system draws the title.
DBHandle OwnTitleBar(DBHandle dialog) {
    // All three must hold: the dialog draws its own frame, kSystemTitleBar is off, and a bar
    // exists. An application's own bar in a dialog whose kSystemTitleBar is 1 is not placed or
    // measured by the methods that ask here.
    const DBHandle bar = _ui_dialog_system_part(dialog, UI_PART_TITLE_BAR);
    return _ui_dialog_has_own_frame(dialog) == 1 && Int(dialog, uiattr::kSystemTitleBar) == 0 && Valid(bar)
               ? bar
               : DB_NULL_HANDLE;
}

// Sub-components stay out of the kernel's walks: the bar is managed here, the buttons before the
// layouts that hold them, so that its natural size is known.
void ManageTitleBar(DBHandle bar) {
    // Makes the method cheap to call from each height request: a bar that is managed already
    // returns at once.
    if (_ui_krn_is_managed(bar) == 1) {
        return;
    }
    const DBHandle group = Sub(bar, UI_PART_GROUP);
    for (const DBHandle part : PartsIn(group)) {
        _ui_krn_manage(part);
    }
    for (const DBHandle part : PartsIn(bar)) {
        _ui_krn_manage(part);
    }
    _ui_krn_manage(bar);
}

} // namespace
} // namespace dialog_frame

int _ui_dialog_realize_title_bar(DBHandle dialog) {
    const DBHandle bar = OwnTitleBar(dialog);
    if (!Valid(bar)) {
        return 0;
    }
    // Parents first: a layout makes its view when it is first placed or a child asks for it.
    int result = _ui_krn_create_instance(bar) == 1 ? 0 : -1;
    // The group's instance comes before the buttons, for it is the parent of the grouped ones. The
    // bar's own was made just above.
    const DBHandle group = Sub(bar, UI_PART_GROUP);
    if (Valid(group) && _ui_krn_create_instance(group) != 1) {
        result = -1;
    }
    for (const DBHandle owner : {bar, group}) {
        for (const DBHandle part : PartsIn(owner)) {
            // The group appears among the bar's parts but was created already. A failure is
            // remembered as -1 while the remaining parts are still tried.
            if (part != group && _ui_krn_create_instance(part) != 1) {
                result = -1;
            }
        }
    }
    return result;
}

int32_t _ui_dialog_title_height(DBHandle dialog) {
    const DBHandle bar = OwnTitleBar(dialog);
    if (!Valid(bar)) {
        return 0;
    }
    // Before the dialog is realized the bar is not managed, and the height returned is whatever
    // k_InitHeight holds by then.
    if (_ui_dialog_is_realized(dialog) == 1) {
        ManageTitleBar(bar);
    }
    return std::max(0, Int(bar, uiattr::k_InitHeight));
}

void _ui_dialog_place_title_bar(DBHandle dialog, const ui_krn_rect& content, int32_t title_height) {
    const DBHandle bar = OwnTitleBar(dialog);
    if (Valid(bar) && _ui_dialog_is_realized(dialog) == 1 && title_height > 0) {
        // The bar lies directly on top of the content and is just as wide: content at y 38 with a
        // title height of 30 puts the bar at y 8. The caller's rectangle must therefore leave that
        // much room above.
        _ui_krn_resize(bar, content.x, content.y - title_height, std::max(0, content.width), title_height);
    }
}

// With outer set, grows a content rectangle to the full size with its decoration; without it,
// shrinks a full one to the content. Example: with frame margins of 8 on all sides, a title 30
// high and no own style part, {0, 0, 400, 300} grows to {-8, -38, 416, 346}.
int _ui_dialog_decor_rect(DBHandle dialog, ui_krn_rect* rect, int outer) {
    const int sign = outer != 0 ? 1 : -1;
    if (_ui_dialog_has_own_frame(dialog) == 1) {
        int32_t title_height = 0;
        const DBHandle bar = OwnTitleBar(dialog);
        if (Valid(bar)) {
            title_height = _ui_dialog_title_height(dialog);
            // Only growing does this: a title that may not be cut sets a least width, so content
            // 200 wide under a bar with a natural width of 260 becomes 260. Shrinking such a
            // result gives 260 and not 200.
            if (outer != 0 && Int(dialog, uiattr::kTruncateLabel) == 0) {
                rect->width = std::max(rect->width, Int(bar, uiattr::k_InitWidth));
            }
        }
        if (Int(dialog, uiattr::kDecorated) != 0) {
            // An undecorated dialog has no frame margins, but its own title bar still counts
            // below.
            int32_t margins[4] = {};
            _ui_style_get_margins(Int(dialog, dialog::k_FrameStyleID),
                                  MaximizedOrFull(dialog) ? kMaxFramePart : kFramePart, margins);
            Widen(rect, margins, sign);
        }
        rect->y -= sign * title_height;
        rect->height += sign * title_height;
    }
    const int32_t own_part = Int(dialog, uiattr::k_StylePartID);
    const int32_t style = Int(dialog, uiattr::k_StyleID);
    // The dialog's own style part adds its margins on top of the frame's, also for dialogs the
    // system frames.
    if (_ui_style_has_part(style, own_part == -1 ? kDefaultStylePart : own_part, 0) == 1) {
        int32_t margins[4] = {};
        _ui_style_get_margins(style, own_part == -1 ? kDefaultStylePart : own_part, margins);
        Widen(rect, margins, sign);
    }
    return 0;
}

// Returns the resize zone under a point given in the dialog's coordinates, or 0 for none. Zones
// are numbered by rows: 1 to 3 along the top, 4 and 6 at the sides, 7 to 9 along the bottom, with
// 5 as the inside. The cursor, when asked for, starts as the dialog's own and is replaced only on
// a hit.
int _ui_dialog_resize_hit(DBHandle dialog, int x, int y, const char** cursor) {
    if (cursor != nullptr) {
        *cursor = dialog::Text(dialog, uiattr::kCursor);
    }
    // During trail playback a dialog that cannot take input is still tested.
    const bool can_input = _ui_comp_can_get_input(dialog) == 1 || _ui_trail_playback_active() != 0;
    if (_ui_dialog_has_own_frame(dialog) != 1 || Int(dialog, uiattr::kDecorated) == 0 ||
        Int(dialog, uiattr::kResizeable) == 0 || MaximizedOrFull(dialog) || !can_input) {
        return 0;
    }
    const int32_t width = Int(dialog, uiattr::k_Width);
    const int32_t height = Int(dialog, uiattr::k_Height);
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return 0;
    }
    const int ux = _ui_unscale_by_dpi(x);
    const int uy = _ui_unscale_by_dpi(y);
    const int uw = _ui_unscale_by_dpi(width);
    const int uh = _ui_unscale_by_dpi(height);
    // Example, unscaled: at (5, 290) in a dialog of 400 by 300 the column is 1 and the row 7,
    // which gives zone 7, the lower left corner. The left and top edges are tested first and win
    // when a dialog is smaller than 40 units.
    const int column = ux < kZoneEdge ? 1 : ux >= uw - kZoneEdge ? 3 : 2;
    const int row = uy < kZoneEdge ? 1 : uy >= uh - kZoneEdge ? 7 : 4;
    int zone = row + column - 1;
    // With the width fixed only the vertical direction is left: the corners 1 and 3 turn into 2,
    // the corners 7 and 9 into 8, and the middle row gives no zone.
    if (Int(dialog, uiattr::kFixedWidth) != 0) {
        zone = row == 1 ? 2 : row == 7 ? 8 : 0;
    }
    if (zone != 0 && Int(dialog, uiattr::kFixedHeight) != 0) {
        zone = column == 1 ? (zone == 2 || zone == 8 ? 0 : 4) : column == 3 ? 6 : 0;
    }
    if (zone == 5 || zone == 0) {
        return 0;
    }
    // The zone counts on the frame only.
    const int style = Int(dialog, dialog::k_FrameStyleID);
    const int grip = Int(dialog, dialog::k_Focused) != 0 ? kFocusedGripPart : kUnfocusedGripPart;
    const uiRect whole{0, 0, width, height};
    if (_ui_style_has_part(style, grip, 0) == 1) {
        int32_t margins[4] = {};
        _ui_style_get_margins(style, grip, margins);
        // Grip margins describe the border exactly, and a point inside them lies on the content.
        // When the style has the grip part but its margins add up to 0, the shape of the frame
        // part decides instead.
        if (margins[0] + margins[1] + margins[2] + margins[3] > 0) {
            if (x >= margins[0] && y >= margins[1] && x < width - margins[2] && y < height - margins[3]) {
                return 0;
            }
        } else {
            const uiPoint point{x, y};
            // The rectangle starts at 0, 0 because the point is relative to the dialog too.
            if (_ui_style_hit_test(style, kFramePart, 0, &whole, &point) != 1) {
                return 0;
            }
        }
    } else {
        const uiPoint point{x, y};
        if (_ui_style_hit_test(style, kFramePart, 0, &whole, &point) != 1) {
            return 0;
        }
    }
    if (cursor != nullptr) {
        // Indexed by zone. Opposite corners share a cursor, 1 with 9 and 3 with 7. Entries 0 and 5
        // are placeholders, as those zones have returned earlier.
        static const char* const kCursors[] = {
            nullptr,
            "UI NWSE size cursor image",
            "UI vert size cursor image",
            "UI NESW size cursor image",
            "UI horz size cursor image",
            nullptr,
            "UI horz size cursor image",
            "UI NESW size cursor image",
            "UI vert size cursor image",
            "UI NWSE size cursor image",
        };
        *cursor = kCursors[zone];
    }
    return zone;
}

// Opens the system menu, building it on first use and keeping it as a sub-component for later
// calls. The items' sensitivity is worked out anew on each opening, since the window's state may
// have changed. The result is -1 when no menu could be built.
int _ui_dialog_system_menu(DBHandle dialog, const ui_krn_rect* rect, int keyboard) {
    DBHandle menu = Sub(dialog, kMenuIndex);
    if (!Valid(menu)) {
        menu = BuildSystemMenu(dialog);
        if (!Valid(menu)) {
            return -1;
        }
    }
    const bool minimized = Int(dialog, uiattr::k_Minimized) != 0;
    const bool maximized = Int(dialog, uiattr::k_Maximized) != 0;
    const bool full = Int(dialog, uiattr::k_FullScreen) != 0;
    for (const MenuItem& item : kMenuItems) {
        const DBHandle button = db_subkey_by_name(menu, item.name);
        // An item that could not be added when the menu was built is simply passed over.
        if (!Valid(button)) {
            continue;
        }
        bool sensitive = true;
        switch (item.code) {
        case UI_PART_CLOSE:
            sensitive = HasAction(dialog, UI_CLOSE_ACTION);
            break;
        case UI_PART_MINIMIZE:
            sensitive = Int(dialog, uiattr::kMinimizeButton) != 0 && !minimized;
            break;
        case UI_PART_MAXIMIZE:
            sensitive = Int(dialog, uiattr::kMaximizeButton) != 0 && !maximized && !full;
            break;
        case UI_PART_HELP:
            sensitive = Int(dialog, uiattr::kHelpButton) != 0;
            break;
        // Move and size are insensitive in whatever state the dialog is.
        case 3:
        case UI_PART_SIZE:
            sensitive = false;
            break;
        case UI_PART_RESTORE:
            sensitive = minimized || maximized || full;
            break;
        default:
            break;
        }
        Put(button, uiattr::kSensitive, sensitive ? 1 : 0);
    }
    if (rect != nullptr) {
        // Below the rectangle: its lower left corner, the rectangle kept clear.
        constexpr int kMenuSetLocationOp = 2295;
        // Example: a rectangle {10, 20, 30, 16} gives the corner {10, 36}.
        const ui_krn_point corner{rect->x, rect->y + rect->height};
        _ui_krn_do_operation_v(menu, kMenuSetLocationOp, &corner, rect);
        // From the keyboard the menu opens as its accelerator would open it, at that place; the
        // accelerator posts over the focus component, and a dialog without one still gets its menu.
        constexpr int kMenuKey = 0x1B0000;
        // When the accelerator answers -1, control goes on to the last line. An opening by mouse
        // always goes there, with the place set above when a rectangle was given.
        if (keyboard != 0 && _ui_krn_call_accelerator(menu, kMenuKey) != -1) {
            return 0;
        }
    }
    // Without a place the pane's accelerator would post over the focus component, which the
    // dialog need not have: the menu opens over the dialog.
    return _ui_krn_popup_menu_over(dialog, menu);
}

// Gives the screen rectangle of the title bar, of the menu icon when there is no bar, or of the
// dialog itself as the last choice. On -1 the caller's rectangle is left unwritten.
int _ui_dialog_frame_rect(DBHandle dialog, ui_krn_rect* rect) {
    DBHandle part = _ui_dialog_system_part(dialog, UI_PART_TITLE_BAR);
    if (!Valid(part)) {
        part = _ui_dialog_system_part(dialog, UI_PART_MENU_ICON);
    }
    // A part that is not realized cannot be located on the screen, so the dialog takes its place.
    if (!Valid(part) || _ui_krn_is_realized(part) != 1) {
        part = dialog;
    }
    int x = 0;
    int y = 0;
    if (_ui_get_comp_screen_pos(part, &x, &y) != 1) {
        return -1;
    }
    *rect = {x, y, std::max(0, Int(part, uiattr::k_Width)), std::max(0, Int(part, uiattr::k_Height))};
    return 0;
}

// Works out how far the frame reaches into the window on the left, top, right and bottom. Example:
// margins of 8, a reference of 400 by 300, a bar 400 by 24 at the top and one 20 high at y 280
// give insets {8, 32, 8, 28}, provided the content is at least 44 high.
void _ui_dialog_frame_insets(const int32_t margins[4], int32_t content_width, int32_t content_height,
                             int32_t reference_width, int32_t reference_height,
                             const std::vector<ui_dialog_measured>& components, int32_t insets[4]) {
    // Index 0 is horizontal and 1 vertical. The first array collects the reach from the left or
    // top, the second the reach from the right or bottom.
    int32_t near[2] = {0, 0};
    int32_t far[2] = {0, 0};
    const int32_t reference[2] = {reference_width, reference_height};
    for (const ui_dialog_measured& c : components) {
        const int32_t offset[2] = {c.dx, c.dy};
        const int32_t size[2] = {c.width, c.height};
        for (int axis = 0; axis < 2; ++axis) {
            // A bar across the full width says nothing about left or right, so it counts on the
            // other axis only. Counted here, it would push a side inset over the whole width.
            if (offset[axis] <= 0 && size[axis] >= reference[axis]) {
                continue; // spans the whole axis
            }
            // The smaller gap decides the side, and a tie goes to the far one. With a reference of
            // 100, an offset of 40 and a size of 20, both gaps are 40 and the far side gets 60.
            if (offset[axis] < reference[axis] - offset[axis] - size[axis]) {
                near[axis] = std::max(near[axis], offset[axis] + size[axis]);
            } else {
                far[axis] = std::max(far[axis], reference[axis] - offset[axis]);
            }
        }
    }
    const int32_t content[2] = {content_width, content_height};
    for (int axis = 0; axis < 2; ++axis) {
        // When both sides together need more than the content has, 24 and 20 in a content 40 high
        // for instance, both insets of this axis become -1. The other axis is judged on its own.
        if (content[axis] < near[axis] + far[axis]) {
            insets[axis] = insets[axis + 2] = -1;
        } else {
            insets[axis] = margins[axis] + near[axis];
            insets[axis + 2] = margins[axis + 2] + far[axis];
        }
    }
}

namespace dialog_frame {
namespace {

// The visible style-1 components, the dialog first; below a measured one nothing is visited.
void _ui_dialog_title_area_CB(DBHandle component, int32_t origin_x, int32_t origin_y,
                              std::vector<ui_dialog_measured>* out) {
    // A component counts only when it is visible and has style 1. A hidden one is not measured,
    // but its children are still visited.
    if (_ui_krn_has_attr(component, uiattr::kVisible) == 1 && Int(component, uiattr::kVisible) != 0 &&
        _ui_krn_has_attr(component, uiattr::k_StyleID) == 1 && Int(component, uiattr::k_StyleID) == 1) {
        int x = 0;
        int y = 0;
        // The position is stored relative to the given origin. If it cannot be had, nothing is
        // recorded, and the children are still left out.
        if (_ui_get_comp_screen_pos(component, &x, &y) == 1) {
            out->push_back({x - origin_x, y - origin_y, Int(component, uiattr::k_Width),
                            Int(component, uiattr::k_Height)});
        }
        return;
    }
    for (DBHandle child = db_first_subkey(component); child != DB_NULL_HANDLE;
         child = db_next_subkey(component, child)) {
        if (_ui_krn_get_class_id(child) >= 0 && _ui_krn_is_virtual(child) != 1) {
            _ui_dialog_title_area_CB(child, origin_x, origin_y, out);
        }
    }
}

} // namespace
} // namespace dialog_frame

// Gives the window its shape from the style. There are three ways out: a bare dialog uses its own
// style part, a system frame leaves the shape to the system, and an own frame uses the frame part,
// with insets in place of a rectangle for style 1.
int _ui_dialog_set_window_shape(DBHandle dialog, plat::win::Hwnd window, int32_t width, int32_t height) {
    if (_ui_dialog_is_top_level(dialog) != 1) {
        return 0;
    }
    // Dialogs in the overlay plane ask for their style parts in state 7, all others in state 0.
    const int state = Int(dialog, uiattr::k_OverlayPlane) != 0 ? 7 : 0;
    uiRect values{0, 0, width, height};
    const bool decorated = Int(dialog, uiattr::kDecorated) != 0;
    const bool title_bar = Int(dialog, uiattr::kTitleBar) != 0;
    if (!decorated && !title_bar) {
        const int32_t own = Int(dialog, uiattr::k_StylePartID);
        const int part = own == -1 ? kDefaultStylePart : own;
        const int style = Int(dialog, uiattr::k_StyleID);
        return _ui_style_has_part(style, part, state) == 1
                   ? _ui_style_set_window_shape(window, style, part, state, &values)
                   : 0;
    }
    if (Int(dialog, uiattr::kSystemFrame) != 0) {
        return 0;
    }
    // A dialog with a title bar but no decoration is treated like a maximized one, with style -1
    // standing for no frame style.
    const int part = MaximizedOrFull(dialog) || !decorated ? kMaxFramePart : kFramePart;
    const int style = decorated ? Int(dialog, dialog::k_FrameStyleID) : -1;
    if (style == 1) {
        uiRect content{};
        _ui_style_content_rect(style, part, &values, &content);
        const int32_t margins[4] = {content.x, content.y, width - content.width - content.x,
                                    height - content.height - content.y};
        // Packs the four margins into one comparable value, one byte each with the left one
        // lowest: {8, 30, 8, 8} gives 0x08081E08. Only the low eight bits of a margin are kept.
        const int32_t packed =
            int32_t(uint32_t(uint8_t(margins[0])) | uint32_t(uint8_t(margins[1])) << 8 |
                    uint32_t(uint8_t(margins[2])) << 16 | uint32_t(uint8_t(margins[3])) << 24);
        // Equal margins end the call here, before any component is measured.
        if (packed == Int(dialog, dialog::k_FrameMargins)) {
            return 0;
        }
        Set(dialog, dialog::k_FrameMargins, packed);
        // The reference is the client rectangle below the own title bar, at the dialog's place.
        int32_t client[4] = {0, 0, 0, 0};
        int32_t* kept = nullptr;
        // Only a stored rectangle of exactly four values is used. Otherwise the reference stays
        // empty, at the dialog's own position.
        if (_ui_attr_retrieve(dialog, dialog::k_DialogClientRect, &kept) == 4 && kept != nullptr) {
            std::copy(kept, kept + 4, client);
        }
        int origin_x = 0;
        int origin_y = 0;
        _ui_get_comp_screen_pos(dialog, &origin_x, &origin_y);
        std::vector<ui_dialog_measured> measured;
        dialog_frame::_ui_dialog_title_area_CB(dialog, origin_x + client[0], origin_y + client[1], &measured);
        int32_t insets[4] = {};
        _ui_dialog_frame_insets(margins, content.width, content.height, client[2], client[3], measured,
                                insets);
        // From here on the rectangle's four fields carry the left, top, right and bottom insets
        // and no longer a position and size.
        values = {insets[0], insets[1], insets[2], insets[3]};
    } else {
        // Forgets the remembered margins, so that a later change back to style 1 is not mistaken
        // for an unchanged frame.
        Set(dialog, dialog::k_FrameMargins, -1);
    }
    // The maximized part goes on without being looked up, which lets the undecorated case with
    // style -1 reach the call below.
    if (part != kMaxFramePart && _ui_style_has_part(style, part, state) != 1) {
        return 0;
    }
    return _ui_style_set_window_shape(window, style, part, state, &values);
}

namespace dialog_frame {
namespace {

constexpr int kUnfocusedFramePart = 231;

int OwnPart(DBHandle dialog) {
    const int32_t own = Int(dialog, uiattr::k_StylePartID);
    return own == -1 ? kDefaultStylePart : own;
}

int OverlayState(DBHandle dialog) {
    return Int(dialog, uiattr::k_OverlayPlane) != 0 ? 7 : 0;
}

// An own frame alone is not enough: an undecorated dialog may have its own title bar, yet there is
// no frame part to draw around it.
bool DrawsOwnFrame(DBHandle dialog) {
    return _ui_dialog_has_own_frame(dialog) == 1 && Int(dialog, uiattr::kDecorated) != 0;
}

} // namespace
} // namespace dialog_frame

bool _ui_dialog_background_layers(DBHandle dialog, const uiRect* whole, uiRect* inner) {
    *inner = *whole;
    // The inner rectangle is filled in for all cases, also when the answer is false. It is the
    // whole one unless the dialog draws its own frame.
    if (DrawsOwnFrame(dialog)) {
        _ui_style_content_rect(Int(dialog, dialog::k_FrameStyleID),
                               MaximizedOrFull(dialog) ? kMaxFramePart : kFramePart, whole, inner);
    }
    const int style = Int(dialog, uiattr::k_StyleID);
    const int part = OwnPart(dialog);
    const int state = OverlayState(dialog);
    if (_ui_style_has_part(style, part, state) != 1) {
        return false;
    }
    // A normal-sized dialog with an own frame always answers false here; only once it is maximized
    // or full screen do the style's flag and the bare test count.
    if (_ui_dialog_has_own_frame(dialog) == 1 && !MaximizedOrFull(dialog)) {
        return false;
    }
    // Bare means no decoration, no title bar and not docked. Such a dialog answers true even when
    // the style does not flag its part.
    const bool bare = Int(dialog, uiattr::kDecorated) == 0 && Int(dialog, uiattr::kTitleBar) == 0 &&
                      _ui_dialog_is_docked(dialog) != 1;
    return _ui_style_part_flag(style, part, state) != 0 || bare;
}

int _ui_dialog_draw_frame(DBHandle dialog, uiGC* gc, const uiRect* whole, const uiRect* inner,
                          bool paints_whole) {
    // The frame goes first, over the whole rectangle, and the dialog's own part is then drawn
    // within the inner one. The reverse order would let the frame paint over it.
    if (DrawsOwnFrame(dialog)) {
        const int part = Int(dialog, dialog::k_Focused) != 0 ? kFramePart : kUnfocusedFramePart;
        _ui_style_draw_part(gc, Int(dialog, dialog::k_FrameStyleID), part, 0, whole, nullptr, nullptr);
    }
    const int style = Int(dialog, uiattr::k_StyleID);
    const int part = OwnPart(dialog);
    const int state = OverlayState(dialog);
    if (_ui_style_has_part(style, part, state) != 1) {
        return 0;
    }
    return paints_whole ? _ui_style_draw_part_ex(gc, style, part, state, inner, nullptr, nullptr)
                        : _ui_style_draw_part(gc, style, part, state, inner, nullptr, nullptr);
}

namespace dialog_frame {
namespace {

// One slot for each code from 0 to 12, so that a code is its own index. Slot 0 stays null.
constexpr int kTableSize = 13;
constexpr int kGroupSelectOp = 2014;
constexpr int kFramePartMask = ~(UI_PART_MAXIMIZED_BIT | UI_PART_INACTIVE_BIT);

// Strips the state bits, since a part in a maximized or inactive dialog carries them along with
// its code. Code 0 means that the component is no frame part.
int BareCode(DBHandle part) {
    return _ui_krn_has_attr(part, uiattr::kSystemFunction) == 1
               ? Int(part, uiattr::kSystemFunction) & kFramePartMask
               : 0;
}

// Codes 4 to 12 without 8, which is the group that holds the buttons and not a button.
bool IsButtonPart(int code) {
    return code >= UI_PART_CLOSE && code <= UI_PART_GROUP_HELP && code != UI_PART_GROUP;
}

// The actions a part hands to the dialog: every part its presses, a button its disarm and
// activate, the group the pointer entering and leaving it.
std::vector<int> HandledActions(int code) {
    std::vector<int> actions{UI_LBUTTON_ARM_ACTION, UI_RBUTTON_ARM_ACTION};
    if (code == UI_PART_GROUP) {
        actions.push_back(UI_ENTER_ACTION);
        actions.push_back(UI_EXIT_ACTION);
    } else if (IsButtonPart(code) || code == UI_PART_MENU_ICON || code == UI_PART_TITLE) {
        actions.push_back(UI_DISARM_ACTION);
        actions.push_back(UI_ACTIVATE_ACTION);
    }
    return actions;
}

// Adapts the callback's two data words, the part and the action, to the handler's typed arguments.
// Handle packs them in this order.
int PartAction(void* part, void* action) {
    return _ui_dialog_system_part_CB(DBHandle(uintptr_t(part)), int(intptr_t(action)));
}

// Adds or removes the handlers for a code. Removal passes the same function and the same two words
// as the adding did, so both must change together, and the code must be the one the part was taken
// with.
void Handle(DBHandle part, int code, bool on) {
    for (const int action : HandledActions(code)) {
        void* data1 = reinterpret_cast<void*>(uintptr_t(part));
        void* data2 = reinterpret_cast<void*>(intptr_t(action));
        if (on) {
            _ui_krn_class_add_action(part, action, reinterpret_cast<void*>(PartAction), data1, data2);
        } else {
            _ui_krn_class_remove_action(part, action, reinterpret_cast<void*>(PartAction), data1, data2);
        }
    }
}

// A copy of the stored table, always 13 entries long, with null handles where nothing was stored.
// Being a copy, it keeps the old state while the attribute is overwritten.
std::vector<DBHandle> StoredTable(DBHandle dialog) {
    std::vector<DBHandle> table(kTableSize, DB_NULL_HANDLE);
    int32_t* stored = nullptr;
    const int count = _ui_attr_retrieve(dialog, dialog::k_SystemFunctions, &stored);
    for (int i = 0; stored != nullptr && i < std::min(count, kTableSize); ++i) {
        table[size_t(i)] = DBHandle(uint32_t(stored[i]));
    }
    return table;
}

// Every component of the dialog, its own parts included, the first of each code taking it.
void _ui_dialog_system_function_CB(DBHandle component, std::vector<DBHandle>* table) {
    for (DBHandle child = db_first_subkey(component); child != DB_NULL_HANDLE;
         child = db_next_subkey(component, child)) {
        const int class_id = _ui_krn_get_class_id(child);
        // Entries without a class are no components, and nothing below them is searched.
        if (class_id < 0) {
            continue;
        }
        const int code = BareCode(child);
        const int kind = class_id & UI_CLASS_ID_MASK;
        // The first component found wins, and a parent is entered before its children are
        // searched. Only layouts and push buttons can become frame parts, whatever code another
        // class carries.
        if (code >= UI_PART_TITLE_BAR && code <= UI_PART_GROUP_HELP && !Valid((*table)[size_t(code)]) &&
            (kind == UI_CLASS_LAYOUT || kind == UI_CLASS_PUSH_BUTTON)) {
            (*table)[size_t(code)] = child;
        }
        _ui_dialog_system_function_CB(child, table);
    }
}

// A component that became a frame part: it draws as the frame, not as itself.
void Take(DBHandle part, int code) {
    if ((_ui_krn_get_class_id(part) & UI_CLASS_ID_MASK) == UI_CLASS_LAYOUT) {
        Put(part, uiattr::kDecorated, 0);
    } else {
        Put(part, uiattr::kUseStandardWidth, 0);
        Put(part, uiattr::kResizeable, 0);
        Put(part, uiattr::kKeyboardInput, 0);
    }
    Handle(part, code, true);
    // The component's own label, image and popup menu are emptied here. The later update of the
    // part supplies the title text or menu icon again, so it must come after this method.
    Put(part, uiattr::kLabel, intptr_t(u""));
    Put(part, uiattr::kBitmap, intptr_t(""));
    Put(part, uiattr::kTrailOutput, 0);
    Put(part, uiattr::kPopupMenu, intptr_t(""));
    Put(part, uiattr::kInheritPopupMenu, 0);
    Put(part, uiattr::kModalOverride, 1);
}

} // namespace
} // namespace dialog_frame

// Finds the components marked as frame parts, hooks up the new ones and releases those that lost
// their role. It may be called repeatedly: a part that keeps its code is left as it is. With a
// system frame nothing is collected and the stored table stays.
int _ui_dialog_collect_system_functions(DBHandle dialog) {
    if (Int(dialog, uiattr::kSystemFrame) != 0) {
        return 0;
    }
    const std::vector<DBHandle> previous = StoredTable(dialog);
    std::vector<DBHandle> table(kTableSize, DB_NULL_HANDLE);
    _ui_dialog_system_function_CB(dialog, &table);
    // Old handlers go before new ones are added. If a button changes from code 5 to 6, both codes
    // use the same actions and data, so removing afterwards would take away the handlers it had
    // just received.
    for (int code = 1; code < kTableSize; ++code) {
        const DBHandle before = previous[size_t(code)];
        if (Valid(before) && before != table[size_t(code)]) {
            Handle(before, code, false);
        }
    }
    std::vector<int32_t> stored(table.size());
    for (size_t i = 0; i < table.size(); ++i) {
        stored[i] = int32_t(table[i]);
    }
    // Stored before the parts are updated, because _ui_dialog_update_system_part finds them
    // through this attribute.
    _ui_attr_modify(dialog, dialog::k_SystemFunctions, intptr_t(stored.data()), kTableSize);
    for (int code = 1; code < kTableSize; ++code) {
        const DBHandle part = table[size_t(code)];
        // A part that was already in this slot is skipped, or its handlers would be added a second
        // time.
        if (!Valid(part) || part == previous[size_t(code)]) {
            continue;
        }
        Take(part, code);
        _ui_dialog_update_system_part(dialog, code, 1);
        // A part found in a dialog that is already realized needs its instance made here.
        if (_ui_krn_is_realized(part) != 1 && _ui_dialog_is_realized(dialog) == 1) {
            _ui_krn_create_instance(part);
        }
    }
    return 0;
}

namespace dialog_frame {
namespace {

constexpr int kSetAppActionOp = 2365;
// The bit of k_UserInput that makes a request wait in the desktop's queue.
constexpr int kUserInputBlocked = 2;
// Width of the menu zone at the left end of the title, before scaling to the display.
constexpr int kMenuIconZone = 16;

// A press near the left end of an application's own title, in a dialog that has system buttons but
// no title bar of the dialog's making, stands for the missing menu icon.
bool PressOpensMenu(DBHandle dialog, DBHandle title) {
    // A title bar built by the dialog has a menu icon where one is wanted, so it never uses this
    // zone. Grouped buttons, or neither a minimize nor a maximize button, rule it out as well.
    if (Valid(OwnTitleBar(dialog)) || Int(dialog, uiattr::kButtonAlignment) == 0 ||
        (Int(dialog, uiattr::kMinimizeButton) == 0 && Int(dialog, uiattr::kMaximizeButton) == 0)) {
        return false;
    }
    int left = 0;
    int top = 0;
    plat::win::Point pointer{0, 0};
    // The two calls report success differently: the position answers 1 and the mouse query 0.
    if (_ui_get_comp_screen_pos(title, &left, &top) != 1 || _ui_get_mouse_position(&pointer) != 0) {
        return false;
    }
    return pointer.x - left < _ui_scaled_pixels(kMenuIconZone);
}

// A request made while the dialog was blocked, run from the desktop's queue: the word packs the
// code in its high half and the action in its low half.
int DeferredRequest(void* data, void* word) {
    const DBHandle dialog = DBHandle(uint32_t(uintptr_t(data)));
    const auto packed = uintptr_t(word);
    // The dialog may have been destroyed or have lost its window while the request waited, and
    // then the request is dropped.
    if (!Valid(dialog) || _ui_dialog_is_realized(dialog) != 1) {
        return 0;
    }
    // Example: code 4 with action 34 travels as 0x40022 and is split up again here. Both values
    // must fit in sixteen bits.
    return _ui_krn_class_do_operation(dialog, kSystemFunctionOp, int(packed >> 16), int(packed & 0xFFFF));
}

} // namespace
} // namespace dialog_frame

// Handles an action on a frame part in three steps: the part's kind decides whether the action
// matters, then the dialog's state decides whether it may act, and last the dialog performs the
// code, at once or later. A result of 0 also covers actions that were ignored.
int _ui_dialog_system_part_CB(DBHandle part, int action) {
    const DBHandle dialog = _ui_krn_get_real_device(part);
    const int function = Valid(part) ? Int(part, uiattr::kSystemFunction) : 0;
    const int bare = function & kFramePartMask;
    bool menu_press = false;
    switch (bare) {
    case UI_PART_MENU_ICON:
        // The press that activated the dialog ends here: its SELECT is owed now.
        if (action == UI_DISARM_ACTION) {
            _ui_dialog_issue_delayed_select(dialog);
            return 0;
        }
        // Past its disarm the menu icon behaves like the title: it reacts to the press, and its
        // activate action is ignored.
        [[fallthrough]];
    case UI_PART_TITLE_BAR:
    case UI_PART_TITLE:
        if (action != UI_LBUTTON_ARM_ACTION && action != UI_RBUTTON_ARM_ACTION) {
            return 0;
        }
        menu_press = bare == UI_PART_MENU_ICON;
        break;
    case UI_PART_GROUP:
        // The group lights its buttons while the pointer is over it.
        if (action == UI_ENTER_ACTION || action == UI_EXIT_ACTION) {
            // Goes through the button codes and not the group's children, so a button the
            // application marked itself is lit as well.
            for (int each = UI_PART_GROUP_CLOSE; each <= UI_PART_GROUP_HELP; ++each) {
                if (const DBHandle button = _ui_dialog_system_part(dialog, each); Valid(button)) {
                    _ui_krn_do_operation_v(button, kGroupSelectOp, action == UI_ENTER_ACTION ? 1 : 0);
                }
            }
        }
        return 0;
    default:
        if (action == UI_DISARM_ACTION) {
            _ui_dialog_issue_delayed_select(dialog);
            return 0;
        }
        // Buttons act on activation only. Their press is accepted and ignored, unlike on the title
        // bar.
        if (action != UI_ACTIVATE_ACTION) {
            return 0;
        }
        // A window about to close or go away owes no SELECT.
        if (PerformedCode(bare) == UI_PART_CLOSE || PerformedCode(bare) == UI_PART_MINIMIZE) {
            _ui_dialog_cancel_delayed_select(dialog);
        }
        break;
    }
    if (!Valid(dialog) || _ui_dialog_is_realized(dialog) != 1) {
        return 0;
    }
    // Trail playback and non-interactive runs get through although the dialog cannot take input at
    // the moment.
    if (_ui_comp_can_get_input(dialog) != 1 && _ui_trail_playback_active() == 0 &&
        _ui_trail_noninteractive() == 0) {
        return 0;
    }
    // Takes the value with its state bits and not the bare code. Without the maximized bit, a
    // press on the restore face would ask to maximize again.
    int code = PerformedCode(function);
    // Only the left button on the title can stand for the menu icon. From here on it counts as a
    // menu press and meets the test below.
    if (bare == UI_PART_TITLE && action == UI_LBUTTON_ARM_ACTION && PressOpensMenu(dialog, part)) {
        code = UI_PART_MENU_ICON;
        menu_press = true;
    }
    // The press that activated the dialog opens no menu.
    if (menu_press && _ui_dialog_select_owed(dialog) == 1) {
        return 0;
    }
    // A blocked dialog does not lose the request: it goes to the desktop, which runs
    // DeferredRequest with the dialog and the packed code and action. Without a valid desktop it
    // is dropped.
    if ((Int(dialog, uiattr::k_UserInput) & kUserInputBlocked) != 0) {
        const DBHandle desktop = _ui_krn_get_desktop();
        const auto packed = uintptr_t(uint32_t(code) << 16 | uint32_t(action & 0xFFFF));
        return Valid(desktop) ? _ui_krn_do_operation_v(desktop, kSetAppActionOp,
                                                       reinterpret_cast<void*>(DeferredRequest),
                                                       reinterpret_cast<void*>(uintptr_t(dialog)),
                                                       reinterpret_cast<void*>(packed))
                              : 0;
    }
    return _ui_krn_class_do_operation(dialog, kSystemFunctionOp, code, action);
}

int _ui_dialog_frame_style(DBHandle dialog) {
    // The composited frame's look draws the frame when it has one; else the dialog's own style does.
    constexpr int kCompositedFrameStyle = 1;
    // The search may answer with some other style that supplies the part. Only an answer of 1
    // shows that style 1 has a frame part itself.
    return _ui_style_find_part_style(kCompositedFrameStyle, kFramePart, 0) == kCompositedFrameStyle
               ? kCompositedFrameStyle
               : Int(dialog, uiattr::k_StyleID);
}

int _ui_dialog_update_part_styles(DBHandle dialog) {
    // Read before it is overwritten below: parts still carrying the old frame style are recognized
    // by it.
    const int32_t before = Int(dialog, dialog::k_FrameStyleID);
    const int32_t frame = _ui_dialog_frame_style(dialog);
    Set(dialog, dialog::k_FrameStyleID, frame);
    const int32_t own = Int(dialog, uiattr::k_StyleID);
    // The styles are noted before any of them is changed. Once the bar has handed its new style
    // on, a part's own style could no longer be read.
    std::vector<std::pair<DBHandle, int32_t>> parts;
    for (int code = UI_PART_TITLE_BAR; code <= UI_PART_GROUP_HELP; ++code) {
        const DBHandle part = _ui_dialog_system_part(dialog, code);
        if (Valid(part) && _ui_krn_has_attr(part, uiattr::k_StyleID) == 1) {
            parts.emplace_back(part, Int(part, uiattr::k_StyleID));
        }
    }
    // A part that follows the dialog's look follows it again; one with a style of its own keeps it,
    // also where the title bar's modify handed the new style on to the parts inside it.
    int changed = 0;
    for (const auto& [part, style] : parts) {
        // Example: with an old frame style of 5, an own style of 5 and a new one of 1, a part with
        // 5 changes to 1, while a part with 9 is left alone.
        if (style != frame && (style == 0 || style == 1 || style == own || style == before)) {
            _ui_krn_class_modify(part, uiattr::k_StyleID, intptr_t(frame), 0);
            ++changed;
        }
    }
    // The second pass puts back a style of the part's own that the bar's modify overwrote, such as
    // 9 turned into 1. These repairs do not count as changes in the result.
    for (const auto& [part, style] : parts) {
        const bool follows = style == 0 || style == 1 || style == own || style == before;
        if (!follows && Int(part, uiattr::k_StyleID) != style) {
            _ui_krn_class_modify(part, uiattr::k_StyleID, intptr_t(style), 0);
        }
    }
    // The dialog waits on the redraw list, so that the restyled parts are drawn once, together.
    if (changed > 0 && Int(dialog, uiattr::k_Redraw) != 0) {
        _ui_krn_class_modify(dialog, uiattr::k_Redraw, 0, 0);
    }
    return changed;
}
