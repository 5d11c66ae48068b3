// The MenuPane's geometry: the item widths that make its four aligned columns (image, label,
// accelerator, cascade arrow), its measurement with the packed item heights, the placement of the
// items in one or several columns, scrolling by a scroll bar or arrow bands, its resize, and the
// drawing of its frame, column backgrounds and image gutter.
#include "ui/menus/detail/menu_pane.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/dbg_err.h"
#include "ui/events/help_bubble.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail_files.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/desktop_hooks.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/native/text/composite_label.h"
#include "ui/native/views.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

namespace menu_pane {
namespace {

enum : int32_t { kGetImageSizeOp = 2073, kGetStringSizeOp = 2074, kReplayActionOp = 2182 };
// The check image part is looked up by kind of pane: MenuWidth sizes kCheckImagePart for a popup
// and kPlainCheckImagePart for an embedded pane. The gutter part also decides where separators
// start and how wide the image background is drawn.
enum : int { kMenuButtonPart = 30, kCheckImagePart = 33, kPlainCheckImagePart = 5, kFramePart = 161,
             kColumnPart = 162, kGutterPart = 163 };

// Largest value that fits in either 16-bit half of a k_ItemHeight entry, which carries an item's
// height and its number of rows together.
constexpr int32_t kMaxPacked = 0xFFFF;

// Fills a throwaway composite label with nothing but the image and reads back the width that
// _ui_label_set computes. A null or empty name is answered with 0 before any label is built.
int ImageWidth(const char* name) {
    if (name == nullptr || name[0] == 0) {
        return 0;
    }
    uiCompositeLabel label{};
    label.image = name;
    label.format.style_part = -1;
    label.font = _ui_krn_font_by_index(0);
    _ui_label_set(&label, 0);
    return label.image_width;
}

// An image's width as the item would show it; false when the item cannot tell.
bool ItemImageWidth(DBHandle item, const char* name, int* width) {
    *width = 0;
    if (name == nullptr || name[0] == 0) {
        return true;
    }
    // An item whose class offers no image size operation is measured with the generic label code,
    // and that path always reports success. Only the operation itself can make the answer false.
    if (_ui_krn_class_has_operation(item, kGetImageSizeOp) != 1) {
        *width = ImageWidth(name);
        return true;
    }
    ui_krn_size size{0, 0};
    if (_ui_krn_do_operation_v(item, kGetImageSizeOp, name, &size) != 0) {
        return false;
    }
    *width = size.width;
    return true;
}

// An item that lacks the attribute yields null. ItemImageWidth takes null as a width of 0 and a
// success, so a missing image is no error.
const char* ImageName(DBHandle item, int attribute) {
    return _ui_krn_has_attr(item, attribute) == 1 ? static_cast<const char*>(_ui_attr_retrieve_ptr(item, attribute))
                                                 : nullptr;
}

// Puts a failed measurement on record with the name of the function it concerns. The width is then
// already 0, so callers may go on using it after a false answer.
bool ImageAttrWidth(DBHandle item, int attribute, const char* function, int* width) {
    const char* name = ImageName(item, attribute);
    if (ItemImageWidth(item, name, width)) {
        return true;
    }
    Message(UI_MSG_INTERNAL, "%s - error getting size of image <%s> for menu item <%s>", function, name, Path(item));
    return false;
}

// The wider of the selected and unselected images.
bool SelUnselWidth(DBHandle item, int* width) {
    int selected = 0;
    int unselected = 0;
    // The single & is deliberate: both images are measured and both failures are reported. With &&
    // a failing selected image would leave the unselected width at 0 without looking at it.
    const bool ok = ImageAttrWidth(item, uiattr::kSelected_image, "get_sel_unsel_image_widths", &selected) &
                    ImageAttrWidth(item, uiattr::kUnselected_image, "get_sel_unsel_image_widths", &unselected);
    *width = std::max(selected, unselected);
    return ok;
}

// Measures text the way the item will draw it when its class has a string size operation, and
// otherwise as a menu label in font 1. Null and empty text count as 0 and succeed, so items
// without a label need no special case.
bool TextWidth(DBHandle item, const char16_t* text, int* width) {
    *width = 0;
    if (text == nullptr || text[0] == 0) {
        return true;
    }
    ui_krn_size size{0, 0};
    if (_ui_krn_class_has_operation(item, kGetStringSizeOp) == 1) {
        if (_ui_krn_do_operation_v(item, kGetStringSizeOp, text, &size) != 0) {
            return false;
        }
        *width = size.width;
        return true;
    }
    uiCompositeLabel label{};
    label.text = text;
    label.format.style_part = -1;
    label.font = _ui_krn_font_by_index(1);
    _ui_label_set(&label, UI_LABEL_MENU);
    *width = label.text_width;
    return true;
}

// Makes text printable for the narrow message format: each 16-bit unit from 0x80 up becomes one
// question mark, so a surrogate pair gives two. Null gives an empty string, which keeps the error
// paths free of null checks.
std::string Narrow(const char16_t* text) {
    std::string out;
    for (const char16_t* c = text; c != nullptr && *c != 0; ++c) {
        out += *c < 0x80 ? char(*c) : '?';
    }
    return out;
}

bool LabelWidth(DBHandle item, int* width) {
    const auto* text = _ui_krn_has_attr(item, uiattr::kLabel) == 1
                           ? static_cast<const char16_t*>(_ui_attr_retrieve_ptr(item, uiattr::kLabel))
                           : nullptr;
    if (TextWidth(item, text, width)) {
        return true;
    }
    Message(UI_MSG_INTERNAL, "%s - error getting size of label <%s> for menu item <%s>", "get_label_width",
            Narrow(text).c_str(), Path(item));
    return false;
}

// A width of 0 with a true answer means that the item needs no room in the accelerator column.
// That holds both for an item without a key code and for one whose alignment value rules the
// column out.
bool AcceleratorWidth(DBHandle item, int* width) {
    *width = 0;
    const int32_t code = IntOr(item, uiattr::kAcceleratorCode, 0);
    if (code == 0) {
        return true;
    }
    const int32_t placement = IntOr(item, uiattr::kButtonAlignment, 0);
    // Only four-digit alignment values are looked at, and then only their last digit. For example
    // 1234 ends in 4 and gives no accelerator width, while 1233 or 50 goes on to be measured.
    if (placement >= 1000 && placement <= 9999 && placement % 10 >= 4) {
        return true;
    }
    const char16_t* text = _ui_key_to_text(uint32_t(code), 0, 1);
    if (text == nullptr) {
        Message(UI_MSG_INTERNAL, "%s - error getting accelerator text of key code for menu item <%s>",
                "get_label_width", Path(item));
        return false;
    }
    if (TextWidth(item, text, width)) {
        return true;
    }
    Message(UI_MSG_INTERNAL, "%s - error getting size of accelerator <%s> for menu item <%s>", "get_label_width",
            Narrow(text).c_str(), Path(item));
    return false;
}

// One width per column. GetComponentSize takes the maximum of each field separately over the shown
// items, so the widest label and the widest image may come from different items. That is what lets
// the columns line up across the whole pane.
struct Widths {
    int image = 0;
    int label = 0;
    int accelerator = 0;
    int cascade = 0;
    int indent = 0;
};

// The widths of one item; a part the item cannot measure is reported and counts as 0, and the
// answer is then false.
bool ItemWidths(DBHandle pane, DBHandle item, Widths* out) {
    static const char* const kName = "get_menu_item_widths";
    Widths w;
    bool ok = true;
    switch (ClassOf(item)) {
    case UI_CLASS_CASCADE_BUTTON: {
        if (!SelUnselWidth(item, &w.cascade)) {
            Message(UI_MSG_INTERNAL, "%s - error getting width of widest image for CascadeButton <%s>", kName,
                    Path(item));
        }
        const bool image = ImageAttrWidth(item, uiattr::kBitmap, "get_image_and_label_widths", &w.image);
        const bool label = LabelWidth(item, &w.label);
        // The & operators evaluate AcceleratorWidth even when the image or label has already
        // failed, so the accelerator column still gets its width from this item. Short-circuiting
        // here would narrow the column as a side effect of an unrelated error.
        if (!(image & label & AcceleratorWidth(item, &w.accelerator))) {
            ok = false;
            Message(UI_MSG_INTERNAL, "%s - error getting size of CascadeButton <%s>", kName, Path(item));
        }
        break;
    }
    case UI_CLASS_CHECK_BUTTON:
        if (!SelUnselWidth(item, &w.image)) {
            ok = false;
            Message(UI_MSG_INTERNAL, "%s - error getting width of widest image for button <%s>", kName, Path(item));
        }
        // A check button without images of its own is drawn with a standard one, so that image's
        // width is reserved. The name differs between embedded and popup panes, and MenuWidth
        // makes the same choice for its minimum image column.
        if (w.image == 0) {
            const char* name = Embedded(pane) ? "UI CheckButton sel image" : "UI Menu CheckButton sel image";
            if (!ItemImageWidth(item, name, &w.image)) {
                ok = false;
                Message(UI_MSG_INTERNAL, "%s - error getting size of image <%s> for CheckButton <%s>", kName, name,
                        Path(item));
            }
        }
        if (!LabelWidth(item, &w.label)) {
            ok = false;
            Message(UI_MSG_INTERNAL, "%s - error getting width of label for button <%s>", kName, Path(item));
        }
        if (!AcceleratorWidth(item, &w.accelerator)) {
            ok = false;
            Message(UI_MSG_INTERNAL, "%s - error getting size of component <%s>", kName, Path(item));
        }
        break;
    case UI_CLASS_PUSH_BUTTON:
    case UI_CLASS_STD_BUTTON: {
        bool fine = LabelWidth(item, &w.label);
        // The image takes part in the image column only when there is a label beside it. A button
        // showing just an image leaves the column alone; its full width still counts later through
        // k_Width, in the widest_item of GetComponentSize.
        if (w.label != 0) {
            fine &= ImageAttrWidth(item, uiattr::kBitmap, "get_image_and_label_widths", &w.image);
        }
        if (!fine) {
            Message(UI_MSG_INTERNAL, "%s - error getting size of label and image for PushButton <%s>",
                    "get_push_button_widths", Path(item));
        }
        if (!(fine & AcceleratorWidth(item, &w.accelerator))) {
            ok = false;
            Message(UI_MSG_INTERNAL, "%s - error getting size of PushButton <%s>", kName, Path(item));
        }
        break;
    }
    case UI_CLASS_LABEL: {
        const bool image = ImageAttrWidth(item, uiattr::kBitmap, "get_image_and_label_widths", &w.image);
        const bool label = LabelWidth(item, &w.label);
        if (!(image & label & AcceleratorWidth(item, &w.accelerator))) {
            ok = false;
            Message(UI_MSG_INTERNAL, "%s - error getting size of component <%s>", kName, Path(item));
        }
        break;
    }
    case UI_CLASS_RADIO_GROUP: {
        bool fine = true;
        if (!SelUnselWidth(item, &w.image)) {
            fine = false;
            Message(UI_MSG_INTERNAL, "%s - error getting width of widest image for RadioGroup <%s>",
                    "get_radio_group_widths", Path(item));
        }
        const auto* const* labels =
            static_cast<const char16_t* const*>(_ui_attr_retrieve_ptr(item, uiattr::kLabels));
        // A radio group is one item with several lines, so its label width is that of its widest
        // entry. An entry that cannot be measured counts as 0 and the loop goes on, which gets
        // each bad label reported.
        for (int i = 0; labels != nullptr && i < _ui_attr_count(item, uiattr::kLabels); ++i) {
            int width = 0;
            if (!TextWidth(item, labels[i], &width)) {
                fine = false;
                Message(UI_MSG_INTERNAL, "%s - error getting size of label <%s> for RadioGroup <%s>",
                        "get_radio_group_widths", Narrow(labels[i]).c_str(), Path(item));
            }
            w.label = std::max(w.label, width);
        }
        if (!fine) {
            ok = false;
            Message(UI_MSG_INTERNAL, "%s - error getting size of RadioGroup <%s>", kName, Path(item));
        }
        break;
    }
    case UI_CLASS_FLYOUT_BUTTON: {
        // The button shows one of its children: the first that has a label gives the label width,
        // the first with an image, accelerator or cascade arrow gives those.
        bool label_found = false;
        bool rest_found = false;
        // Every child is measured, even once both searches are satisfied, so a failure in any of
        // them makes the answer false. With a first child of label 40 and nothing else, and a
        // second of label 60 and image 16, the result is label 40 and image 16.
        for (const DBHandle child : Items(item)) {
            Widths c;
            ok &= ItemWidths(pane, child, &c);
            if (!label_found && c.label != 0) {
                w.label = c.label;
                label_found = true;
            }
            if (!rest_found && (c.image != 0 || c.accelerator != 0 || c.cascade != 0)) {
                w.image = c.image;
                w.accelerator = c.accelerator;
                w.cascade = c.cascade;
                rest_found = true;
            }
        }
        break;
    }
    default:
        break;
    }
    int32_t margins[4] = {0, 0, 0, 0};
    // The indent is the left margin of the style's menu button part. It stays 0 when the item has
    // no style attribute or the style cannot give the margins, and neither case counts as a
    // failure.
    if (_ui_krn_has_attr(item, uiattr::k_StyleID) == 1 &&
        _ui_style_get_margins(Int(item, uiattr::k_StyleID), kMenuButtonPart, margins) == 0) {
        w.indent = margins[0];
    }
    *out = w;
    return ok;
}

// The height of a check button in the pane's style: made, measured and destroyed on every width
// computation, so that a change of style or font since the last one shows.
int CheckHeight(DBHandle pane) {
    // Attribute and value pairs ended by a zero attribute. The probe takes over the pane's style
    // and style awareness, since its height is to stand for a row of this pane.
    const intptr_t pairs[] = {uiattr::kStyle, intptr_t(_ui_attr_retrieve_ptr(pane, uiattr::kStyle)),
                              uiattr::kStyleAware, Int(pane, uiattr::kStyleAware), 0};
    const DBHandle check =
        _ui_krn_create_sub_component(pane, ".MenuPaneCheck", UI_CLASS_CHECK_BUTTON, -1, kCheckSlot, pairs);
    if (check == DB_NULL_HANDLE) {
        return 0;
    }
    // The height is read only after the probe has been created and managed, and the probe is
    // destroyed before returning so that kCheckSlot is free for the next computation. A negative
    // height is answered as 0, which lets the other items decide the row height.
    _ui_krn_create_instance(check);
    _ui_krn_manage(check);
    const int height = std::max(0, Int(check, uiattr::k_Height));
    _ui_krn_destroy_sub_tree(check);
    return height;
}

struct Geometry {
    int total = 0;
    int check_height = 0;
};

// GetComponentSize calls this twice. The first call passes label -1 and the ideal width as budget,
// and stores only the room left for labels in pos[3]. The second passes the measured label width
// and no budget, and stores the column positions and the total. The image and cascade minimums are
// applied in both, so the two results agree.
Geometry MenuWidth(DBHandle pane, int image, int label, int accelerator, int cascade, int indent, int budget,
                   int* status) {
    const bool popup = !Embedded(pane);
    const int style = Int(pane, uiattr::k_StyleID);
    int32_t frame[4];
    FrameMargins(pane, frame);
    const int left = frame[0];
    const int right = frame[2];
    int32_t gutter[4] = {0, 0, 0, 0};
    const bool content = image > 0 || label > 0 || accelerator > 0 || cascade > 0;
    if (content && _ui_style_has_part(style, kGutterPart, 0) == 1) {
        _ui_style_get_margins(style, kGutterPart, gutter);
    }
    // As soon as the pane has any content the image column is at least as wide as a check image,
    // even when no item has one. The style's part size is preferred, and the image itself is
    // measured when the style gives nothing above 0.
    if (content) {
        int32_t size[2] = {0, 0};
        int check = 0;
        if (_ui_style_get_part_size(style, popup ? kCheckImagePart : kPlainCheckImagePart, size) == 0) {
            check = size[0];
        }
        if (check <= 0) {
            check = ImageWidth(popup ? "UI Menu CheckButton sel image" : "UI CheckButton sel image");
        }
        image = std::max(image, check);
    }
    Geometry g;
    g.check_height = CheckHeight(pane);
    // Room for a cascade arrow is kept even when no item has one, provided something else is
    // shown. In a pane without any content the width stays 0 and the image is not looked up.
    if (cascade == 0 && (image > 0 || label > 0 || accelerator > 0)) {
        cascade = ImageWidth("UI Menu Cascade sel image");
        if (cascade == 0) {
            *status = Message(UI_MSG_INTERNAL, "%s - error getting size of image <%s> managing Menu <%s>",
                              "get_menu_width", "UI Menu Cascade sel image", Path(pane));
        }
    }
    const int gap2 = _ui_scaled_pixels(2);
    const int gap16 = _ui_scaled_pixels(16);
    std::vector<int32_t> pos = IntArray(pane, uiattr::k_MenuPos);
    // The stored array may be shorter than six entries; padding it makes the fixed indexes below
    // valid and keeps the entries that this call does not write.
    pos.resize(6, 0);
    // Solves the total below for the label width. Take budget 300, frame margins 3 left and right,
    // gaps 2 and 16, no gutter, image 16, accelerator 40, cascade 10 and indent 4: 300 - 3 - 6 - 8
    // - 16 - 16 - 40 - 10 - 4 leaves 197. The fourth small gap is the one that label_x contains
    // further down.
    if (budget > 0) {
        pos[3] = budget - left - 2 * right - (cascade > 0 ? 4 : 3) * gap2 - (accelerator > 0 ? gap16 : 0) -
                 gutter[0] - gutter[2] - image - accelerator - cascade - indent;
    }
    // With the same numbers and a label of 100, image_x is 4, label_x is 4 + 16 + 5 = 25, pos[4]
    // is 141 and the total is 203. A label of 197 brings the total to exactly the budget of 300. A
    // change to one of the two formulas must be matched in the other, or an ideal width will no
    // longer be met.
    if (label >= 0) {
        const int image_x = gutter[0] + indent;
        const int label_x = image_x + gutter[2] + image + (label > 0 ? right + gap2 : 0);
        pos[0] = image_x;
        pos[1] = image;
        pos[2] = label_x;
        pos[4] = label_x + label + gap16;
        g.total = left + label_x + label + (accelerator > 0 ? gap16 + accelerator : 0) + cascade +
                  (cascade > 0 ? 3 : 2) * gap2 + right;
    }
    SetIntArray(pane, uiattr::k_MenuPos, pos);
    return g;
}

// A radio group takes one row per visible name, or per name when none are listed as visible, and
// may therefore answer 0. Other items take a single row. Scrolling counts in these rows and not in
// items.
int RowsOf(DBHandle item) {
    if (ClassOf(item) != UI_CLASS_RADIO_GROUP) {
        return 1;
    }
    int rows = _ui_attr_count(item, uiattr::kVisibleNames);
    if (rows <= 0) {
        rows = _ui_attr_count(item, uiattr::kNames);
    }
    return rows;
}

// An item without the attribute takes part in the common row height; only an explicit 0 lets it
// keep its own.
bool StandardHeight(DBHandle item) {
    return IntOr(item, uiattr::kUseStandardHeight, 1) != 0;
}

// Height goes into the low half and rows into the high half: 60 pixels in 3 rows is 3 * 65536 + 60
// = 196668. Clamping first keeps an oversized height from spilling into the row count. The readers
// below convert to unsigned before shifting, because 32768 rows or more set the sign bit.
int32_t Pack(int height, int rows) {
    return int32_t(uint32_t(std::clamp(height, 0, kMaxPacked)) | uint32_t(std::clamp(rows, 0, kMaxPacked)) << 16);
}
int PackedHeight(int32_t packed) {
    return int(uint32_t(packed) & 0xFFFF);
}
int PackedRows(int32_t packed) {
    return int(uint32_t(packed) >> 16);
}

// Calls `visit` for every component below `component` (its items, theirs, ...), sub-components
// excepted; a visit answering false ends the walk, and so does the answer.
template <typename Visit>
bool EachBelow(DBHandle component, const Visit& visit) {
    // Each component is visited before its own children, so a visit may prepare a component before
    // the walk reaches what is below it.
    for (const DBHandle child : Items(component)) {
        if (!visit(child) || !EachBelow(child, visit)) {
            return false;
        }
    }
    return true;
}

// A reset pane is measured and placed again from scratch, with everything below it.
void ResetBelow(DBHandle pane) {
    // Clears the managed mark and the stored rectangle where a component has those attributes. It
    // always answers true, so the walk covers the whole tree. The pane has to be reset by a call
    // of its own, since EachBelow starts with its children.
    const auto reset = [](DBHandle component) {
        if (_ui_krn_has_attr(component, uiattr::k_Managed) == 1) {
            Set(component, uiattr::k_Managed, 0);
        }
        for (const int attribute : {uiattr::k_X, uiattr::k_Y, uiattr::k_Width, uiattr::k_Height}) {
            if (_ui_krn_has_attr(component, attribute) == 1) {
                Set(component, attribute, kUnplaced);
            }
        }
        return true;
    };
    reset(pane);
    EachBelow(pane, reset);
}

// The command identifiers of everything below the pane, sorted: a POPUP action that changes any of
// them has changed what the pane shows.
std::vector<uintptr_t> CommandSnapshot(DBHandle pane) {
    static const int kCommandAttributes[] = {uiattr::k_ActivateCommandID, uiattr::k_SelectCommandID,
                                             uiattr::k_UpdateCommandID,   uiattr::k_ExtActivateCommandID,
                                             uiattr::k_ArmCommandID,      uiattr::k_DisarmCommandID,
                                             uiattr::k_NoOpCommandID};
    // The values are the stored pointers themselves, taken without looking at what they point to.
    // Sorting makes two snapshots comparable with a plain == whatever order the tree was walked
    // in; duplicates are kept, so adding a second user of a command also shows as a change.
    std::vector<uintptr_t> ids;
    EachBelow(pane, [&](DBHandle component) {
        for (const int attribute : kCommandAttributes) {
            if (_ui_krn_has_attr(component, attribute) == 1) {
                ids.push_back(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(component, attribute)));
            }
        }
        // This attribute holds an array, one command per entry, so its entries are collected one
        // by one. A null array adds nothing, whatever its count.
        if (_ui_krn_has_attr(component, uiattr::k_ItemActivateCommandID) == 1) {
            const auto* entries = static_cast<void* const*>(_ui_attr_retrieve_ptr(component, uiattr::k_ItemActivateCommandID));
            const int count = _ui_attr_count(component, uiattr::k_ItemActivateCommandID);
            for (int i = 0; entries != nullptr && i < count; ++i) {
                ids.push_back(reinterpret_cast<uintptr_t>(entries[i]));
            }
        }
        return true;
    });
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A pane holding anything other than containers and the item classes (inside a Layout, say) hands
// the events to it as a gallery does.
void TakeGalleryEvents(DBHandle pane) {
    // The flag is only ever set here, so a pane that already has it needs no walk. The first
    // component that is neither a container nor an accepted menu item sets it and ends the walk by
    // answering false.
    if (Int(pane, uiattr::kGalleryEventHandling) != 0) {
        return;
    }
    EachBelow(pane, [&](DBHandle component) {
        const int id = ClassOf(component);
        if (_ui_krn_is_container_class(component) == 1 || _ui_krn_class_accepts_child(UI_CLASS_MENU_PANE, id) != 0) {
            return true;
        }
        Set(pane, uiattr::kGalleryEventHandling, 1);
        return false;
    });
}

// The test for taking part in measurement: private sub-components and hidden items get neither a
// width nor a row. Their k_ItemHeight entry stays 0, but they keep their index in the list.
bool ItemShows(DBHandle item) {
    return _ui_krn_is_private_class(item) != 1 && ItemVisible(item) == 1;
}

// Two coordinate systems meet here. The resize call takes a position relative to the content area,
// while k_X and k_Y are kept relative to the pane: with the content at x 3, a line at 100 is
// stored as 103.
void ParkedOrPlaced(DBHandle item, const ui_krn_rect& content, int x, int y, int width, int height) {
    _ui_krn_resize(item, x, y, width, height);
    Set(item, uiattr::k_X, content.x + x);
    Set(item, uiattr::k_Y, content.y + y);
}

// The slot is checked for class as well as for presence, so a sub-component of another class is
// treated as no scroll bar.
DBHandle ScrollBarOf(DBHandle pane) {
    const DBHandle bar = _ui_krn_get_sub_component(pane, kScrollBarSlot);
    return bar != DB_NULL_HANDLE && ClassOf(bar) == ScrollBarClass() ? bar : DB_NULL_HANDLE;
}

// Rows before the item plus the row inside it (rows inside an item count only when it has several).
int RowPosition(const std::vector<int32_t>& heights, int index, int row) {
    // With items of 1, 3 and 1 rows, row 2 of item 1 is at position 3, and item 2 is at position 4
    // whatever row is passed. An index past the end gives the total number of rows.
    int position = 0;
    for (int i = 0; i < index && i < int(heights.size()); ++i) {
        position += PackedRows(heights[size_t(i)]);
    }
    if (index < int(heights.size()) && PackedRows(heights[size_t(index)]) > 1) {
        position += row;
    }
    return position;
}

// The first row of a window `pixels` high that ends with the row of the item. An item whose rows are
// taller than the window, or that has no rows, is passed over rather than divided by.
int FirstRowEndingAt(const std::vector<int32_t>& heights, int pixels, int index, int row) {
    // For five one-row items of 20 pixels and a window of 60, the last item is at position 4. It
    // leaves 40 pixels, which the two items before it use up, so the answer is 2 and rows 2, 3 and
    // 4 fill the window.
    const int position = RowPosition(heights, index, row);
    if (index < 0 || index >= int(heights.size())) {
        return position;
    }
    const int height = PackedHeight(heights[size_t(index)]);
    const int rows = PackedRows(heights[size_t(index)]);
    // The item alone is taller than the window, so the first row lies inside it. With 10 rows in
    // 200 pixels, a window of 60 and row 7, the answer is 7 - 3 + 1 = 5 plus the rows of the items
    // before it. Requiring height >= rows keeps height / rows from being 0.
    if (rows > 0 && height >= rows && height > pixels) {
        return std::max(0, row - pixels / (height / rows) + 1) + RowPosition(heights, index, 0);
    }
    int left = pixels - (rows > 0 ? height * (row + 1) / rows : 0);
    int first = position - row;
    for (int i = index - 1; i >= 0; --i) {
        const int h = PackedHeight(heights[size_t(i)]);
        const int r = PackedRows(heights[size_t(i)]);
        if (r == 0 || h < r) {
            continue;
        }
        // The item above fits only in part, so just as many of its rows as fill the remaining
        // pixels are taken. A one-row item contributes 0 here and stays out of the window.
        if (h > left) {
            const int fits = left / (h / r);
            first -= fits;
            break;
        }
        left -= h;
        first -= r;
    }
    return std::max(0, first);
}

// Lays the items out again so that row `first` is at the top. Here f counts the rows still to be
// skipped and p is the next free pixel. With first 2, a radio group of 3 rows in 60 pixels goes to
// y -40 and shows its last row, and the item after it goes to y 20.
int ScrollTo(DBHandle pane, int first) {
    Set(pane, uiattr::k_VertScroll, first);
    const std::vector<int32_t> heights = IntArray(pane, k_ItemHeight);
    const std::vector<DBHandle> items = Items(pane);
    const ui_krn_rect content = ContentRect(pane);
    int p = 0;
    int f = first;
    for (size_t i = 0; i < items.size() && i < heights.size(); ++i) {
        const int height = PackedHeight(heights[i]);
        const int rows = PackedRows(heights[i]);
        if (rows == 0) {
            // Items without rows are hidden or dropped separators; they were given no place and
            // must not use up any of the skipped rows.
            continue;
        }
        // Items outside the window are parked rather than hidden. In pane coordinates this puts
        // the item's top at -height, so it ends exactly at the pane's upper edge whatever the
        // content offset is.
        int y = -height - content.y;
        if (f < rows && p < content.height) {
            y = p - (f > 0 ? f * height / rows : 0);
            p += height - (f > 0 ? f * height / rows : 0);
        }
        const int x = Int(items[i], uiattr::k_X) - content.x;
        if (_ui_krn_resize(items[i], x, y, Int(items[i], uiattr::k_Width), height) != 0) {
            return -1;
        }
        Set(items[i], uiattr::k_X, content.x + x);
        Set(items[i], uiattr::k_Y, content.y + y);
        f = std::max(0, f - rows);
    }
    return 0;
}

// Runs as the scroll bar's update action, with the pane's handle passed through the data pointer
// by MakeScrollBar. The bar's value is the first row plus one page, so a value of 7 with a page of
// 5 scrolls to row 2. ItemShow applies the opposite conversion.
int ScrollUpdate(void* data, void*) {
    const auto pane = DBHandle(uintptr_t(data));
    const DBHandle bar = ScrollBarOf(pane);
    if (bar == DB_NULL_HANDLE) {
        return 0;
    }
    ScrollTo(pane, std::max(0, Int(bar, uiattr::kInteger) - Int(bar, uiattr::kPageIntervals)));
    return 0;
}

int MakeScrollBar(DBHandle pane, int band, int last, int page) {
    const ui_krn_rect content = ContentRect(pane);
    const intptr_t all[] = {uiattr::kStyle, intptr_t(_ui_attr_retrieve_ptr(pane, uiattr::kStyle)),
                            uiattr::kStyleAware, Int(pane, uiattr::kStyleAware),
                              uiattr::kOrientation, 1, uiattr::kLength, 1,
                              uiattr::kMinInteger, last, uiattr::kMaxInteger, 0,
                              uiattr::kIntervals, last, uiattr::kLineIntervals, 1,
                              uiattr::kPageIntervals, page, uiattr::kInteger, page,
                              uiattr::kTracking, 1, uiattr::kAllowMouseWheel, 1,
                              uiattr::kKeyboardInput, 0, uiattr::kAlwaysAvailable, 1,
                              uiattr::k_ListItemHeight, band, uiattr::kAutoSensitive, band > 0 ? 1 : 0,
                              uiattr::k_LabelPos, band > 0 ? IntArray(pane, uiattr::k_MenuPos).at(2) : 0, 0};
    // Only what the scroll bar's class holds is given to it.
    std::vector<intptr_t> pairs;
    // Only the attribute positions are tested for the closing zero, since many of the values, such
    // as the maximum of 0, are zero themselves. The filtered list keeps the same pairing and gets
    // a terminator of its own.
    for (size_t i = 0; all[i] != 0; i += 2) {
        if (_ui_krn_class_index_has_attr(ScrollBarClass(), int(all[i])) != 0) {
            pairs.push_back(all[i]);
            pairs.push_back(all[i + 1]);
        }
    }
    pairs.push_back(0);
    DBHandle bar = ScrollBarOf(pane);
    if (bar == DB_NULL_HANDLE) {
        bar = _ui_krn_create_sub_component(pane, ".MenuPaneScrollBar", ScrollBarClass(), -1, kScrollBarSlot,
                                           pairs.data());
    } else {
        // A bar kept from an earlier placement takes the new range, page and bands.
        for (size_t i = 0; pairs[i] != 0; i += 2) {
            _ui_krn_class_modify(bar, int(pairs[i]), pairs[i + 1], 0);
        }
    }
    if (bar == DB_NULL_HANDLE) {
        return -1;
    }
    _ui_krn_create_instance(bar);
    _ui_krn_manage(bar);
    // The pane's handle travels as the action's data, which is how ScrollUpdate finds the pane
    // again from a call that concerns the bar.
    _ui_krn_class_add_action(bar, UI_UPDATE_ACTION, reinterpret_cast<void*>(ScrollUpdate),
                             reinterpret_cast<void*>(uintptr_t(pane)), nullptr);
    // With arrow bands the bar covers the content plus one band above and one below it. Without
    // them it stands to the right of the content, in the width that GetComponentSize reserved as
    // k_VertScrollWidth.
    if (band > 0) {
        _ui_krn_resize(bar, content.x, content.y - band, content.width, content.height + 2 * band);
    } else {
        _ui_krn_resize(bar, content.x + content.width, content.y, Int(pane, uiattr::k_VertScrollWidth),
                       content.height);
    }
    return 0;
}

// Places the items; the height used in the last column, or -1.
int SizeChildren(DBHandle pane, const std::vector<DBHandle>& items, int column_width, int available) {
    // Placement relies on what GetComponentSize has stored: packed heights by item index, the
    // number of columns, the band height and the scroll bar width. It must not run on an item list
    // that has changed since then, because heights and items are matched by index alone.
    const std::vector<int32_t> heights = IntArray(pane, k_ItemHeight);
    const ui_krn_rect content = ContentRect(pane);
    const int band = Int(pane, uiattr::k_ListItemHeight);
    const bool scrolls = Int(pane, uiattr::k_VertScrollWidth) > 0 || band > 0;
    const int columns = std::max(1, Int(pane, uiattr::k_VisibleLines));
    std::vector<int32_t> pos = IntArray(pane, uiattr::k_MenuPos);
    pos.resize(6, 0);
    const int style = Int(pane, uiattr::k_StyleID);
    // An embedded pane without scrolling has one view over its whole rectangle, so its items start at
    // the content origin inside it; a popup's items sit in a content view of their own.
    const bool own_view = Embedded(pane) && !scrolls;
    const int view_x = own_view ? content.x : 0;
    const int view_y = own_view ? content.y : 0;
    int x = 0;
    int y = 0;
    int column = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const DBHandle item = items[i];
        if (ItemVisible(item) != 1) {
            // An item that has been hidden since it was last shown is unmanaged here. Private
            // sub-components are left alone, as the pane handles those by slot.
            if (_ui_krn_is_private_class(item) != 1 && Managed(item)) {
                _ui_krn_unmanage(item);
            }
            continue;
        }
        // An item the measurement did not see: the pane changed under its own placement.
        if (i >= heights.size()) {
            dbg_err_crash("menu_size_children", "MenuPane %s is already displayed", Path(pane));
            return -1;
        }
        int h = PackedHeight(heights[i]);
        // A Layout in first place takes the height the other items leave over. With 300 pixels
        // available and 80 used by the others it gets at least 220, and never less than its
        // measured height.
        if (ClassOf(item) == UI_CLASS_LAYOUT && i == 0) {
            int others = 0;
            for (size_t j = 1; j < heights.size(); ++j) {
                others += PackedHeight(heights[j]);
            }
            h = std::max(h, available - others);
        } else if (columns > 1 && y > 0 && y + h > content.height) {
            // Starts the next column. The test for y > 0 lets an item taller than the content stay
            // at the top of a column instead of opening empty ones. The dividing line is 2 pixels
            // wide, which matches the 2 added per column in the width of GetComponentSize and in
            // the column shift of DrawPaneBackground.
            x += column_width;
            y = 0;
            ++column;
            char name[32];
            std::snprintf(name, sizeof name, ".MenuPaneSep%d", column - 1);
            const intptr_t pairs[] = {uiattr::kOrientation, 1, 0};
            const DBHandle line = _ui_krn_create_sub_component(pane, name, UI_CLASS_SEPARATOR, -1,
                                                               kColumnSeparatorSlot + column - 1, pairs);
            if (line != DB_NULL_HANDLE) {
                _ui_krn_create_instance(line);
                ParkedOrPlaced(line, content, x, 0, 2, content.height);
            }
            x += 2;
        }
        int item_x = x;
        int width = column_width;
        // With an image gutter the separator starts where the gutter ends, 4 pixels before the
        // labels. For a column of 200 and labels at 25 it begins at 21 and is 179 wide, so its
        // right end stays at the column's edge.
        if (ClassOf(item) == UI_CLASS_SEPARATOR && _ui_style_has_part(style, kGutterPart, 0) == 1) {
            item_x = x + pos[2] - 4;
            width = column_width - pos[2] + 4;
        }
        // In a scrolling pane the items below the window are parked above the pane, as ScrollTo
        // does, until scrolling brings them in. Without scrolling they keep their computed
        // position.
        const int item_y = scrolls && y >= content.height ? -(h + content.y) : y;
        if (_ui_krn_resize(item, view_x + item_x, view_y + item_y, width, h) != 0) {
            return -1;
        }
        // The attributes hold pane coordinates in either case, so drawing and scrolling need not
        // know whether the pane has a content view of its own.
        Set(item, uiattr::k_X, content.x + item_x);
        Set(item, uiattr::k_Y, content.y + item_y);
        y += h;
    }
    if (!scrolls) {
        return y;
    }
    const int page = band > 0 ? 1 : Int(pane, uiattr::kVisibleRows);
    // Trailing entries with no rows, such as a dropped separator, cannot be the end of the scroll
    // range. The index stops at 0, so a single entry is used as it is.
    int last_index = int(heights.size()) - 1;
    while (last_index > 0 && PackedRows(heights[size_t(last_index)]) == 0) {
        --last_index;
    }
    const int last_row = std::max(0, PackedRows(heights[size_t(std::max(0, last_index))]) - 1);
    // The end of the range is the first row of the last full window plus a page, in the bar's own
    // terms. Five rows of 20 pixels in a window of 60 with page 3 give 2 + 3 = 5, which
    // ScrollUpdate turns back into row 2.
    const int last = FirstRowEndingAt(heights, content.height, last_index, last_row) + page;
    MakeScrollBar(pane, band, last, page);
    return y;
}

} // namespace

// Measures the pane and leaves the results in its attributes for SizeChildren and the drawing
// code. The items' commands are brought up to date first, then the columns are measured, then the
// heights, and at last rows are spread over columns or cut to a scrolling window. Errors are
// reported and remembered in the status, but the measurement goes on and still returns a size.
int GetComponentSize(DBHandle pane, ui_krn_size* size_out, ui_krn_size* minimum_out, int update_flag,
                     int reset) {
    int status = 0;
    const bool embedded = Embedded(pane);
    int revision = CommandRevision();
    bool popup_action = false;
    bool scroll = false;
    bool wrap = false;
    bool update = false;
    if (!embedded) {
        if (reset != 0) {
            ResetBelow(pane);
        }
        if (_ui_krn_has_attr(pane, uiattr::k_CommandRevnum) != 1) {
            status = Message(UI_MSG_INTERNAL, "%s - error inquring UI_command_revnum_Attr of menu <%s>",
                             "menu_get_component_size", Path(pane));
        }
        popup_action = _ui_krn_action_is_set(pane, UI_POPUP_ACTION) == 1;
        scroll = Int(pane, uiattr::kScrollBarsWhenNeeded) != 0;
        wrap = !scroll && Int(pane, uiattr::kWrap) != 0;
        if (update_flag != 0) {
            Set(pane, uiattr::k_Changed, 0);
            update = Int(pane, uiattr::kCmdUpdateOnOpen) != 0;
        }
        // A popup whose commands have not changed since it was last measured answers with its
        // stored size. A POPUP action rules that out because it may alter the items, and a
        // negative stored size means there is nothing to reuse.
        if (Int(pane, uiattr::k_CommandRevnum) == revision && !popup_action) {
            const int w = Int(pane, uiattr::k_Width);
            const int h = Int(pane, uiattr::k_Height);
            if (w >= 0 && h >= 0) {
                if (size_out != nullptr) {
                    *size_out = {w, h};
                }
                if (minimum_out != nullptr) {
                    *minimum_out = {Int(pane, uiattr::k_MinWidth), Int(pane, uiattr::k_MinHeight)};
                }
                return 0;
            }
        }
        if (update_flag != 0 && popup_action) {
            // The commands are recorded before and after the action, and a difference marks the
            // pane as changed. The revision is read again afterwards because the action may itself
            // have altered commands, and this later value is the one stored at the end.
            const std::vector<uintptr_t> before = CommandSnapshot(pane);
            if (_ui_krn_call_action(pane, UI_POPUP_ACTION) < 0) {
                status = Message(UI_MSG_INTERNAL, "%s - error processing UI_POPUP_ACTION action for Menu <%s>",
                                 "menu_get_component_size", Path(pane));
            }
            revision = CommandRevision();
            if (CommandSnapshot(pane) != before) {
                Set(pane, uiattr::k_Changed, 1);
            }
        }
    } else {
        popup_action = Int(pane, uiattr::kPopupCBRegardless) != 0;
        update = update_flag != 0;
    }
    // The list is taken after the POPUP action, so items added or removed by it are already
    // accounted for. The arrays below are indexed like this list.
    const std::vector<DBHandle> items = Items(pane);
    std::vector<int32_t> slots(items.size(), 0);
    std::vector<bool> standard(items.size(), false);
    const int ideal_width = Int(pane, uiattr::kIdealWidth);
    const int ideal_height = Int(pane, uiattr::kIdealHeight);
    // Items asked for their commands' state answer inside one bracket, closed once they are measured.
    std::optional<CommandUpdateBracket> bracket;
    if (update) {
        bracket.emplace();
    }
    TakeGalleryEvents(pane);
    {
        std::vector<int32_t> pos = IntArray(pane, uiattr::k_MenuPos);
        pos.resize(6, 0);
        // MenuWidth writes the label room only for a positive budget, so a value from an earlier
        // measurement has to be cleared here or it would outlive the ideal width it was computed
        // for.
        pos[3] = 0;
        SetIntArray(pane, uiattr::k_MenuPos, pos);
    }
    Widths widest;
    // A pane that goes by the command revision skips the item updates when nothing has changed
    // since the last one. Otherwise an update asked for is carried out on each item.
    const bool items_due = update && !(Int(pane, uiattr::kUseCmdRevnum) != 0 &&
                                       Int(pane, uiattr::k_CommandRevnum) == revision);
    for (const DBHandle item : items) {
        // Items must have an instance before they can be updated or measured. One that cannot be
        // created is left out of the widths, and the others go on.
        if (!Managed(item) && _ui_krn_is_realized(item) == 0 && _ui_krn_create_instance(item) == -1) {
            status = Message(UI_MSG_INTERNAL, "%s - error initializing child <%s> of menu <%s>",
                             "menu_get_component_size", Path(item), Path(pane));
            continue;
        }
        if (items_due && _ui_krn_update_component_commands(item) != 0) {
            status = Message(UI_MSG_INTERNAL,
                             "%s - error updating commands associated with component <%s> in menu <%s>",
                             "menu_get_component_size", Path(item), Path(pane));
        }
        if (!ItemShows(item)) {
            continue;
        }
        Widths w;
        if (!ItemWidths(pane, item, &w)) {
            status = Message(UI_MSG_INTERNAL, "%s - error getting size of child <%s> of menu <%s>",
                             "menu_get_component_size", Path(item), Path(pane));
        }
        widest.image = std::max(widest.image, w.image);
        widest.accelerator = std::max(widest.accelerator, w.accelerator);
        widest.cascade = std::max(widest.cascade, w.cascade);
        widest.indent = std::max(widest.indent, w.indent);
        widest.label = std::max(widest.label, w.label);
    }
    // The label room has to be known before the next loop manages the items and reads their
    // heights, so the other columns are settled first. The label width of -1 keeps this call from
    // writing column positions.
    MenuWidth(pane, widest.image, -1, widest.accelerator, widest.cascade, widest.indent, ideal_width, &status);
    int32_t frame[4];
    FrameMargins(pane, frame);
    int sensitive = 0;
    int standard_row = 0;
    int pending = -1;
    bool taken = false;
    int widest_item = 0;
    int widest_min = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const DBHandle item = items[i];
        if (reset != 0 && !Managed(item)) {
            if (_ui_krn_manage(item) == -1) {
                status = Message(UI_MSG_INTERNAL, "%s - error managing child <%s> of menu <%s>", "menu_get_component_size",
                                 Path(item), Path(pane));
                continue;
            }
        } else if (Int(item, uiattr::k_Height) < 0) {
            _ui_krn_manage(item);
        }
        if (!ItemShows(item)) {
            continue;
        }
        // A separator gets its height only once a shown item follows it and one with a height came
        // before. In the order separator, A, separator, separator, B, separator, only the second
        // of the middle pair is kept: the later one replaces the pending one, and the last never
        // finds an item after it.
        if (ClassOf(item) == UI_CLASS_SEPARATOR) {
            pending = int(i);
            continue;
        }
        if (pending >= 0 && taken) {
            slots[size_t(pending)] = std::max(0, Int(items[size_t(pending)], uiattr::k_Height));
        }
        pending = -1;
        if (sensitive == 0 && IntOr(item, uiattr::kSensitive, 1) != 0) {
            sensitive = 1;
        }
        const int height = std::max(0, Int(item, uiattr::k_Height));
        const int rows = std::max(1, RowsOf(item));
        taken = taken || height > 0;
        // Standard items share the tallest row height among them, so only a height per row is
        // noted here. A radio group of 3 rows in 60 pixels gives 20 and a button gives 22; the
        // group then takes 66 pixels.
        if (StandardHeight(item)) {
            standard[i] = true;
            slots[i] = height / rows;
            standard_row = std::max(standard_row, height / rows);
        } else {
            slots[i] = height;
        }
        widest_item = std::max(widest_item, Int(item, uiattr::k_Width));
        widest_min = std::max(widest_min, IntOr(item, uiattr::k_MinWidth, 0));
    }
    bracket.reset();
    if (update && revision != 0) {
        // Storing the revision is what lets the next call return early. It is written only after
        // an update has taken place, so a pane that was merely measured does not pass for an
        // updated one.
        Set(pane, uiattr::k_CommandRevnum, revision);
        Set(pane, k_MenuCommandRevnum, revision);
    }
    const Geometry g = MenuWidth(pane, widest.image, widest.label, widest.accelerator, widest.cascade,
                                 widest.indent, -1, &status);
    const int item_width = g.total;
    standard_row = std::max(standard_row, g.check_height);
    // Only a wrapping pane has a column budget. The value -1 turns the test in the loop off, and
    // the items stay in one column.
    const int budget = wrap ? Int(pane, uiattr::k_MaxHeight) - frame[1] - frame[3] : -1;
    std::vector<int32_t> packed(items.size(), 0);
    int columns = 1;
    int column_height = 0;
    int tallest = 0;
    int single_minimum = 0;
    int total_rows = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const DBHandle item = items[i];
        const bool room = ItemShows(item) && (slots[i] > 0 || ClassOf(item) != UI_CLASS_SEPARATOR);
        if (!room || (ClassOf(item) == UI_CLASS_SEPARATOR && slots[i] == 0)) {
            continue;
        }
        const int rows = ClassOf(item) == UI_CLASS_SEPARATOR ? 1 : RowsOf(item);
        const int slot = standard[i] ? standard_row : slots[i];
        const int total = slot * rows;
        single_minimum += standard[i] ? rows * standard_row : IntOr(item, uiattr::k_MinHeight, total);
        // With a budget of 100 and four items of 30, the first three make 90 and the fourth opens
        // a second column. The pane's content becomes 90 high, and SizeChildren then breaks at the
        // same item. An item taller than the budget is accepted at the top of a column.
        if (budget > 0 && column_height > 0 && column_height + total > budget) {
            tallest = std::max(tallest, column_height);
            column_height = 0;
            ++columns;
        }
        column_height += total;
        total_rows += rows;
        packed[i] = Pack(total, rows);
    }
    tallest = std::max(tallest, column_height);
    Set(pane, uiattr::k_VisibleLines, columns);
    int content_height = tallest;
    int width = 0;
    int height = 0;
    int min_width = 0;
    int min_height = 0;
    SetIntArray(pane, k_ItemHeight, packed);
    // Nothing has a height, so the pane is made insensitive and its own size stays 0. It will
    // count as not shown below, even when an ideal size enlarges the answer.
    if (content_height == 0) {
        _ui_msg_info(UI_MSG_APPLICATION, "No visible children found in menu <%s>. Cannot post menu.", Path(pane));
        Set(pane, uiattr::k_MenuSensitive, 0);
    } else {
        bool bands = false;
        const int max_height = Int(pane, uiattr::k_MaxHeight);
        if (!scroll && !wrap && !embedded && max_height > 0 && max_height < content_height + frame[1] + frame[3]) {
            // The frame and both bands fit inside the largest height: the whole pane stays on screen.
            bands = standard_row > 0;
            content_height = max_height - frame[1] - frame[3] - (bands ? 2 * standard_row : 0);
        }
        if (scroll) {
            // Scrolling is given up when the requested number of rows would hold the whole
            // content. Then no bar width is reserved and the pane keeps its natural height.
            const int shown = Int(pane, uiattr::kVisibleRows) * standard_row;
            if (standard_row > 0 && shown < content_height) {
                content_height = shown;
            } else {
                scroll = false;
            }
        }
        Set(pane, uiattr::k_MenuSensitive, sensitive);
        const int bar_width = scroll ? _ui_get_scrollbar_width() : 0;
        Set(pane, uiattr::k_VertScrollWidth, bar_width);
        Set(pane, uiattr::k_ListItemHeight, bands ? standard_row : 0);
        Set(pane, uiattr::k_VertScroll, scroll || bands ? 0 : -1);
        Set(pane, uiattr::kAllowMouseWheel, scroll || bands ? 1 : 0);
        // Items may be wider than the sum of the columns, for instance a button that shows only an
        // image, so their own widths count as well.
        const int column_width = std::max(widest_item, item_width);
        const int min_column = std::max(item_width, widest_min);
        // Each column brings 2 pixels for a dividing line and the last one's are taken off again.
        // Three columns of 200 with a frame of 3 on both sides and no scroll bar give 606 + 6 - 2
        // = 610.
        width = (column_width + 2) * columns + frame[0] + frame[2] + bar_width - 2;
        height = content_height + frame[1] + frame[3] + (bands ? 2 * standard_row : 0);
        min_width = (min_column + 2) * columns + frame[0] + frame[2] + bar_width - 2;
        Set(pane, uiattr::k_MaxWidth, column_width);
        if (ideal_width > 0 && width < ideal_width) {
            // Undoes the width formula to spread the ideal width over the columns. For 620 pixels
            // in the same three columns it gives (620 - 6 - 6 + 2) / 3 = 203, rounded down so that
            // the columns never exceed the ideal width.
            Set(pane, uiattr::k_MaxWidth, (ideal_width - 2 * columns - frame[0] - frame[2] - bar_width + 2) / columns);
        }
        min_height = columns > 1 ? height : single_minimum + frame[1] + frame[3];
    }
    // Decided before the ideal size is applied, because a pane without visible items must not
    // count as shown just because it was asked to be large.
    Set(pane, uiattr::k_Shown, width >= 1 && height >= 1 ? 1 : 0);
    width = std::max(width, ideal_width);
    height = std::max(height, ideal_height);
    min_height = columns > 1 ? height : min_height;
    const std::vector<int32_t> position = IntArray(pane, k_MenuPosition);
    // The anchor numbers a grid of three by three points, row by row from the upper left, and
    // names the point of the pane that sits at the given position. For anchor 9 at 500, 400 a pane
    // of 120 by 80 starts at 380, 320. Other values leave the position as it is.
    if (position.size() >= 3) {
        int x = position[0];
        int y = position[1];
        const int anchor = position[2];
        if (anchor == 2 || anchor == 5 || anchor == 8) {
            x -= width / 2;
        } else if (anchor == 3 || anchor == 6 || anchor == 9) {
            x -= width;
        }
        if (anchor >= 4 && anchor <= 6) {
            y -= height / 2;
        } else if (anchor >= 7 && anchor <= 9) {
            y -= height;
        }
        Set(pane, uiattr::k_X, x);
        Set(pane, uiattr::k_Y, y);
    }
    if (size_out != nullptr) {
        *size_out = {width, height};
    }
    if (minimum_out != nullptr) {
        *minimum_out = {min_width, min_height};
    }
    return status;
}

int MenuResize(DBHandle pane, int x, int y, int width, int height, int posting) {
    static const char* const kName = "menu_resize";
    // With redrawing off nothing is placed and k_Resized stays as it was, which ChildResized reads
    // as the pane not having been placed.
    if (Int(pane, uiattr::k_Redraw) == 0) {
        return 0;
    }
    const bool embedded = Embedded(pane);
    int32_t frame[4];
    FrameMargins(pane, frame);
    // An embedded pane fills the width it is given. A popup uses the column width left in
    // k_MaxWidth by GetComponentSize, limited to the work area of the screen it is on, since its
    // full width may span several columns.
    int column_width = width - frame[0] - frame[2];
    if (!embedded) {
        ui_monitor_rect monitor{};
        ui_monitor_rect work{};
        const ui_monitor_rect rect{x, y, width, height};
        _ui_get_comp_screen_rect(DB_NULL_HANDLE, &rect, &monitor, &work, nullptr, nullptr);
        column_width = Int(pane, uiattr::k_MaxWidth);
        if (work.width > 0) {
            column_width = std::min(column_width, work.width - frame[0] - frame[2]);
        }
    }
    const int available = height - frame[1] - frame[3];
    if (!Realized(pane) && Realize(pane) != 0) {
        return Message(UI_MSG_INTERNAL, "%s - failed to realize menu - %s", kName, Path(pane));
    }
    Set(pane, uiattr::k_Width, width);
    Set(pane, uiattr::k_Height, height);
    const std::vector<DBHandle> items = Items(pane);
    if (items.empty()) {
        return Message(UI_MSG_INTERNAL, "%s - Error counting children of MenuPane: %s", kName, Path(pane));
    }
    const int placed = SizeChildren(pane, items, column_width, available);
    if (placed < 0) {
        return Message(UI_MSG_INTERNAL, "%s - Failed to set the size of children for MenuPane: %s", kName, Path(pane));
    }
    // A popup whose items take no height is not brought up. An embedded pane is handled even then,
    // because its place in the parent still has to be kept current.
    if (placed > 0 || embedded) {
        _ui_help_bubble_event(uint32_t(pane), UI_HELP_INPUT);
        SetRectangle(pane, kUnplaced, kUnplaced, 0, 0);
        // Read before k_Managed is set below, so that entering the stack of active menus and
        // playing the sound happen when the pane comes up and not at each later resize.
        const bool first = !Managed(pane);
        if (!embedded && first) {
            _ui_push_active_menu(pane);
        }
        // While a modal hook holds the screen a popup pane keeps its native place.
        if (PartsOf(pane) != nullptr && (embedded || _ui_modal_hook_active() == 0) &&
            NativeResize(pane, ui_krn_rect{x, y, width, height}, posting) != 0) {
            return Message(UI_MSG_INTERNAL, "%s - failed to resize menu - %s", kName, Path(pane));
        }
        if (first) {
            if (!embedded) {
                _ui_play_menu_sound(1);
            }
            Set(pane, uiattr::k_Managed, 1);
            Set(pane, k_MenuManaged, 1);
        }
    }
    // A resize that placed the items counts as done, whether or not something was shown.
    Set(pane, uiattr::k_Resized, 1);
    return 0;
}

int ItemShow(DBHandle pane, int index) {
    const std::vector<DBHandle> items = Items(pane);
    const std::vector<int32_t> heights = IntArray(pane, k_ItemHeight);
    // An index that the last measurement does not cover is ignored, as its row position is
    // unknown.
    if (index < 0 || index >= int(items.size()) || index >= int(heights.size())) {
        return 0;
    }
    const DBHandle item = items[size_t(index)];
    int row = 0;
    if (PackedRows(heights[size_t(index)]) >= 2 && _ui_krn_has_attr(item, uiattr::k_MenuSelection) == 1) {
        row = std::max(0, Int(item, uiattr::k_MenuSelection));
    }
    const int top = RowPosition(heights, index, row);
    const int current = Int(pane, uiattr::k_VertScroll);
    int first = top;
    // Scrolls as little as possible. With rows of 20 in a window of 60 and row 0 on top, item 2 is
    // already visible because its window could start at 0, while item 4 needs row 2 on top. An
    // item above the current first row is moved to the top instead.
    if (current < top) {
        const int bottom = FirstRowEndingAt(heights, ContentRect(pane).height, index, row);
        if (bottom <= current) {
            return 0;
        }
        first = bottom;
    } else if (top == current) {
        return 0;
    }
    // The bar's value is the first row plus a page, the form that ScrollUpdate expects. The items
    // are placed by ScrollTo afterwards in any case, so a pane without a bar scrolls too.
    if (const DBHandle bar = ScrollBarOf(pane); bar != DB_NULL_HANDLE) {
        const int value = first + Int(bar, uiattr::kPageIntervals);
        // A tutorial shows the scroll bar moving as the user moved it.
        if (_ui_trail_tutorial_mode() != 0) {
            _ui_krn_do_operation_v(bar, kReplayActionOp, UI_UPDATE_ACTION, value);
        } else {
            _ui_krn_class_modify(bar, uiattr::kInteger, intptr_t(value), 0);
        }
    }
    return ScrollTo(pane, first);
}

int ChildResized(DBHandle pane, DBHandle child) {
    if (!Managed(pane) || ClassOf(child) != UI_CLASS_LAYOUT) {
        // The stored revision is made stale so that the next measurement of a popup does not
        // answer with the size from before the change.
        Set(pane, uiattr::k_CommandRevnum, -1);
        return ChildChanged(pane, child);
    }
    ui_krn_size size{0, 0};
    ui_krn_size minimum{0, 0};
    GetComponentSize(pane, &size, &minimum, 0, 0);
    if (size.width == Int(pane, uiattr::k_Width) && size.height == Int(pane, uiattr::k_Height)) {
        return 0;
    }
    _ui_krn_set_size(pane, size.width, size.height);
    _ui_krn_set_min_size(pane, minimum.width, minimum.height);
    if (Embedded(pane)) {
        // Used as a signal: MenuResize sets the flag when it has placed the items. If it is still
        // 0 after the parent has been told, the parent did not resize the pane, and the new size
        // is requested explicitly.
        Set(pane, uiattr::k_Resized, 0);
        const int changed = _ui_krn_child_changed(pane);
        // A parent that did not place the pane again on the news is asked to.
        if (Int(pane, uiattr::k_Resized) == 0) {
            ui_krn_size request{size.width, size.height};
            return _ui_krn_child_resize(pane, &request);
        }
        return changed;
    }
    // A popup without a position has nothing to resize yet; the size just stored is enough.
    if (Int(pane, uiattr::k_X) != kUnplaced) {
        return MenuResize(pane, Int(pane, uiattr::k_X), Int(pane, uiattr::k_Y), size.width, size.height, 0);
    }
    return 0;
}

int ChildMinResized(DBHandle pane, DBHandle child) {
    if (!Managed(pane) || ClassOf(child) != UI_CLASS_LAYOUT) {
        return 0;
    }
    ui_krn_size size{0, 0};
    ui_krn_size minimum{0, 0};
    // Measures without updating commands or resetting items, and passes on only a changed minimum.
    // The current size is left alone, so the items are not placed again from here.
    GetComponentSize(pane, &size, &minimum, 0, 0);
    if (minimum.width != Int(pane, uiattr::k_MinWidth) || minimum.height != Int(pane, uiattr::k_MinHeight)) {
        _ui_krn_set_min_size(pane, minimum.width, minimum.height);
        if (Embedded(pane)) {
            _ui_krn_child_changed(pane);
        }
    }
    return 0;
}

int SetComponentSize(DBHandle pane, int width, int height) {
    Set(pane, uiattr::kIdealWidth, width);
    Set(pane, uiattr::kIdealHeight, height);
    // A largest height of 0 switches the limit off, because GetComponentSize uses arrow bands only
    // for a positive one.
    Set(pane, uiattr::k_MaxHeight, _ui_get_display_type() == UI_DISPLAY_NONE ? 0 : height);
    if (!Managed(pane)) {
        return 0;
    }
    const int old_width = Int(pane, uiattr::k_Width);
    const int new_width = std::max(width, Int(pane, uiattr::k_MinWidth));
    const int new_height = std::max(height, Int(pane, uiattr::k_MinHeight));
    // The column width follows the change of the pane's width, so this has to come before k_Width
    // is overwritten by the code below. A column of 190 in a pane going from 200 to 250 becomes
    // 240.
    Set(pane, uiattr::k_MaxWidth, Int(pane, uiattr::k_MaxWidth) + new_width - old_width);
    Set(pane, uiattr::k_Width, new_width);
    Set(pane, uiattr::k_Height, new_height);
    if (Int(pane, uiattr::k_X) != kUnplaced) {
        return MenuResize(pane, Int(pane, uiattr::k_X), Int(pane, uiattr::k_Y), new_width, new_height, 0);
    }
    return 0;
}

namespace {

enum : int32_t { kLightShadow = 16, kDarkShadow = 18, kVeryDarkShadow = 19 };


// The pane's BackgroundColor with a raised two-pixel frame, for a style that does not draw menus.
void DrawPlainFrame(DBHandle pane, uiGC* gc, const uiRect& r) {
    _ui_gfx_set_foreground(gc, Int(pane, uiattr::kBackgroundColor));
    _ui_gfx_fill_rect(gc, nullptr, r.x, r.y, r.width, r.height);
    // The frame takes two pixels at each side, so a rectangle under 4 pixels in either direction
    // has no room for it and keeps the bare background.
    if (Int(pane, uiattr::kDecorated) == 0 || r.width < 4 || r.height < 4) {
        return;
    }
    const auto line = [&](int32_t colour, int x, int y, int w, int h) {
        _ui_gfx_set_foreground(gc, colour);
        _ui_gfx_fill_rect(gc, nullptr, x, y, w, h);
    };
    // The dark lines fill the two outermost pixels at the bottom and right. The light ones start
    // one pixel in and are 3 shorter than the full side, so they stop just before the inner dark
    // line. The outermost pixels at the top and left keep the background colour.
    line(kVeryDarkShadow, r.x, r.y + r.height - 1, r.width, 1);
    line(kVeryDarkShadow, r.x + r.width - 1, r.y, 1, r.height);
    line(kDarkShadow, r.x + 1, r.y + r.height - 2, r.width - 2, 1);
    line(kDarkShadow, r.x + r.width - 2, r.y + 1, 1, r.height - 2);
    line(kLightShadow, r.x + 1, r.y + 1, r.width - 3, 1);
    line(kLightShadow, r.x + 1, r.y + 1, 1, r.height - 3);
}

// Draws the pane's background: the frame part over the whole pane, the column part per column and
// the image gutter per column.
int FrameState(DBHandle pane) {
    return Int(pane, uiattr::k_OverlayPlane) != 0 ? 7 : 0;
}

void DrawPaneBackground(DBHandle pane, uiGC* gc, int x, int y, plat::win::Hrgn clip = nullptr) {
    const int style = Int(pane, uiattr::k_StyleID);
    const int state = FrameState(pane);
    const uiRect whole{x, y, Int(pane, uiattr::k_Width), Int(pane, uiattr::k_Height)};
    uiRect inner = whole;
    // Without decoration the columns use the whole rectangle; with it they stay inside the frame
    // part's content area. With several columns the width below is cut to that of one.
    if (Int(pane, uiattr::kDecorated) != 0) {
        _ui_style_content_rect(style, kFramePart, &whole, &inner);
    }
    const int columns = std::max(1, Int(pane, uiattr::k_VisibleLines));
    const int column_width = Int(pane, uiattr::k_MaxWidth);
    if (columns > 1) {
        inner.width = column_width;
    }
    const bool column_part = _ui_style_has_part(style, kColumnPart, 0) == 1;
    // The frame is left out when the column part has its flag set. In the other cases the plain
    // frame steps in when the style has no frame part for this state or fails to draw it, so the
    // background is never left unpainted on that path.
    if (!(column_part && _ui_style_part_flag(style, kColumnPart, 0) != 0) &&
        (_ui_style_has_part(style, kFramePart, state) != 1 ||
         _ui_style_draw_part(gc, style, kFramePart, state, &whole, nullptr, clip) != 0)) {
        DrawPlainFrame(pane, gc, whole);
    }
    const std::vector<int32_t> pos = [&] {
        std::vector<int32_t> v = IntArray(pane, uiattr::k_MenuPos);
        v.resize(6, 0);
        return v;
    }();
    for (int c = 0; c < columns; ++c) {
        // Column c starts after c columns and their 2-pixel lines: the third column of 200 pixels
        // begins at 404. SizeChildren advances by the same amounts, and the two must stay in step
        // for the gutter to lie under the images.
        const int shift = c * (column_width + 2);
        if (column_part) {
            const uiRect at{inner.x + shift, inner.y, inner.width, inner.height};
            _ui_style_draw_part(gc, style, kColumnPart, 0, &at, nullptr, clip);
        }
        if (_ui_style_has_part(style, kGutterPart, 0) == 1) {
            // The gutter ends 4 pixels before the labels, at the x where SizeChildren starts the
            // separators.
            const uiRect at{inner.x + shift, inner.y, pos[2] - 4, inner.height};
            _ui_style_draw_part(gc, style, kGutterPart, 0, &at, nullptr, clip);
        }
    }
}

} // namespace

// Behind an item that asks: the pane's background at the item's offset, into the item's context.
int DrawBackground(DBHandle pane, DBHandle, const ui_krn_rect*, void*, const ui_krn_point* offset, void* paint) {
    if (paint == nullptr) {
        return -1;
    }
    DrawPaneBackground(pane, static_cast<uiGC*>(paint), offset != nullptr ? offset->x : 0,
                       offset != nullptr ? offset->y : 0);
    return 0;
}

int DrawForeground(DBHandle pane, void* target, void* paint) {
    ui_krn_rect area{};
    uiGC* gc = nullptr;
    if (!_ui_krn_foreground_args(target, paint, &area, &gc)) {
        return -1;
    }
    const int x = area.x;
    const int y = area.y;
    // The frame is drawn even where the column part keeps the background from drawing it: around
    // the items' area, inside the arrow bands or left of the scroll bar.
    if (Int(pane, uiattr::kDecorated) != 0) {
        const int style = Int(pane, uiattr::k_StyleID);
        const ui_krn_rect inside = ContentRect(pane);
        int32_t m[4];
        FrameMargins(pane, m);
        // Grows the content area outward by the frame margins. With arrow bands or a scroll bar
        // this is smaller than the pane, and the frame hugs the items.
        const uiRect frame{x + inside.x - m[0], y + inside.y - m[1], inside.width + m[0] + m[2],
                           inside.height + m[1] + m[3]};
        _ui_style_draw_part(gc, style, kFramePart, FrameState(pane), &frame, nullptr, nullptr);
    }
    DrawPaneBackground(pane, gc, x, y);
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_child_list(pane, &children);
    // The background is already drawn at this point, so the children end up on top of it. Their
    // stored positions are relative to the pane, hence the added origin; a child without a
    // visibility attribute is drawn. The list was allocated for this call and is freed below.
    for (int i = 0; i < count; ++i) {
        if (IntOr(children[i], uiattr::kVisible, 1) != 0) {
            ui_krn_rect at{x + Int(children[i], uiattr::k_X), y + Int(children[i], uiattr::k_Y),
                           Int(children[i], uiattr::k_Width), Int(children[i], uiattr::k_Height)};
            _ui_krn_draw_foreground(children[i], &at, gc);
        }
    }
    if (children != nullptr) {
        freemem(children);
    }
    return 0;
}

void PaintView(DBHandle pane, uiView* view, void* target, bool outer) {
    auto* gc = static_cast<uiGC*>(target);
    // The style's drawing is clipped to the drawable: a context without a clip of its own gets one
    // for this paint.
    plat::win::Hrgn clip = nullptr;
    if (gc->region == nullptr && view != nullptr) {
        const uiRect drawable{0, 0, view->width, view->height};
        clip = _ui_gfx_create_rect_region(&drawable);
    }
    // The outer view and an embedded pane's view start at the pane's own origin. A popup's content
    // view starts at the content area, so the background is shifted back by that offset: with
    // content at 3, 3 it is drawn from -3, -3 and lines up with what the outer view shows.
    if (outer || Embedded(pane)) {
        if (outer && !Embedded(pane) && Int(pane, uiattr::kDecorated) != 0) {
            const uiRect whole{0, 0, Int(pane, uiattr::k_Width), Int(pane, uiattr::k_Height)};
            _ui_style_draw_part_ex(gc, Int(pane, uiattr::k_StyleID), kFramePart, FrameState(pane), &whole, nullptr,
                                   clip);
        }
        DrawPaneBackground(pane, gc, 0, 0, clip);
    } else {
        const ui_krn_rect content = ContentRect(pane);
        DrawPaneBackground(pane, gc, -content.x, -content.y, clip);
    }
    _ui_gfx_destroy_region(&clip);
}

} // namespace menu_pane
