// The List instance: the readers of its attributes, the resource check, instance set-up and inquire,
// the modify path that keeps names and indexes in step, sizing and placement, and destruction.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/fonts.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/timers.h"
#include "ui/kernel/msg/msg.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/list_slots.h"
#include "ui/lists/list_class.h"
#include "ui/native/text/segments.h"

#include <algorithm>
#include <tuple>
#include <cstring>
#include <string>
#include <vector>

namespace list {

namespace a = uiattr;

// The attribute store holds plain values; the handlers below read them through these small readers
// on each use rather than caching them, since a single change can rewrite several attributes.
int32_t Int(DBHandle list, int attribute) {
    return _ui_attr_retrieve_int(list, attribute);
}

void SetInt(DBHandle list, int attribute, int32_t value) {
    _ui_attr_modify(list, attribute, intptr_t(value), 0);
}

// A negative count or a null array reads as 0 items, so a loop bounded by this count needs no null
// test of the array itself. Single entries may still be null.
int Count(DBHandle list, int attribute) {
    const int count = _ui_attr_count(list, attribute);
    return count < 0 || _ui_attr_retrieve_ptr(list, attribute) == nullptr ? 0 : count;
}

const int32_t* Ints(DBHandle list, int attribute) {
    return static_cast<const int32_t*>(_ui_attr_retrieve_ptr(list, attribute));
}

char* const* Texts(DBHandle list, int attribute) {
    return static_cast<char* const*>(_ui_attr_retrieve_ptr(list, attribute));
}

char16_t* const* Wides(DBHandle list, int attribute) {
    return static_cast<char16_t* const*>(_ui_attr_retrieve_ptr(list, attribute));
}

// The result is a copy. list_post_modify depends on that when it sorts or normalises an array and
// stores it back under the same attribute it was read from.
std::vector<int32_t> IntVector(DBHandle list, int attribute) {
    const int count = Count(list, attribute);
    const int32_t* values = Ints(list, attribute);
    return count > 0 && values != nullptr ? std::vector<int32_t>(values, values + count) : std::vector<int32_t>{};
}

// Goes straight to the attribute store, not through list_modify. list_post_modify stores
// k_ItemStates from inside its own k_ItemStates case, which would never end if this store ran the
// side effects again. An empty vector stores a count of 0, which Count reads as no array.
void SetInts(DBHandle list, int attribute, const std::vector<int32_t>& values) {
    _ui_attr_modify(list, attribute, intptr_t(values.data()), int(values.size()));
}

// The names decide how many items there are; labels, images and colors are side arrays that
// CheckItemArrays holds to this count.
int ItemCount(DBHandle list) {
    return Count(list, a::kNames);
}

int GroupCount(DBHandle list) {
    return Count(list, a::kGroupNames);
}

bool Sensitive(DBHandle list) {
    return Int(list, a::kSensitive) != 0;
}

bool Wrapped(DBHandle list) {
    return Int(list, a::kWrap) != 0;
}

bool HorizontalMode(DBHandle list) {
    return Int(list, a::kOrientation) == kHorizontal;
}

// In this form the items run down and then across in columns, so the horizontal scroll position
// counts columns and not pixels; FirstVisibleItem and the kWrap case of list_post_modify rely on
// it.
bool WrappedVertical(DBHandle list) {
    return !HorizontalMode(list) && Wrapped(list);
}

// This also sets the unit of the vertical scroll position: pixels when headings are shown, rows of
// cells when they are not (see FirstVisibleItem).
bool HeadingsShown(DBHandle list) {
    return Int(list, k_ListGroupHeight) > 0;
}

// Both 0 and DB_NULL_HANDLE stand for "no font of its own"; the List then takes the font of its
// font class.
DBHandle FontOf(DBHandle list) {
    const auto font = DBHandle(uint32_t(Int(list, a::k_Font)));
    return font != 0 && font != DB_NULL_HANDLE ? font : _ui_krn_font_by_index(Int(list, a::kFontClass));
}

// Gives 0 when the metrics cannot be read, so a caller that needs a usable step or divisor must
// put its own lower bound on it.
int AverageWidth(DBHandle font) {
    ui_font_metrics metrics{0, 0};
    return _ui_font_get_metrics(font, &metrics) == 0 ? metrics.average_width : 0;
}

// The arrays and counts are fetched once, so a loop over many items does not go to the store for
// each. The reader keeps raw pointers and must not be held across a change of the names or labels.
LabelReader::LabelReader(DBHandle list)
    : labels_(Wides(list, a::kLabels)), labels_count_(Count(list, a::kLabels)), names_(Texts(list, a::kNames)),
      names_count_(ItemCount(list)) {}

// The text returned is either the List's own label or the buffer of storage, so it must not be
// used after storage is changed or destroyed. Storage is left untouched when a label is found.
const char16_t* LabelReader::Of(int item, std::u16string* storage) const {
    if (item < labels_count_) {
        // A null entry in the labels counts as no label, and the item's name is used instead.
        if (const char16_t* label = labels_[item]; label != nullptr) {
            return label;
        }
    }
    storage->clear();
    if (item >= 0 && item < names_count_) {
        for (const char* c = names_[item]; c != nullptr && *c != 0; ++c) {
            // The cast through unsigned char stops sign extension: the byte 0xE9 becomes U+00E9
            // and not U+FFE9. Each byte becomes one character; no multi-byte decoding takes place.
            storage->push_back(char16_t(static_cast<unsigned char>(*c)));
        }
    }
    return storage->c_str();
}

const char16_t* LabelOf(DBHandle list, int item, std::u16string* storage) {
    return LabelReader(list).Of(item, storage);
}

// A null result is how the rest of the code knows that the List has no native views at the moment:
// before list_resize has created them, or after list_unrealize has cleared the attribute.
Parts* PartsOf(DBHandle list) {
    void* parts = nullptr;
    return _ui_attr_retrieve(list, a::k_ClassParts, &parts) >= 0 ? static_cast<Parts*>(parts) : nullptr;
}

namespace {

// The name an ItemVisible modify in progress gives.
const char* item_visible_name = nullptr;

// Needed ahead of its definition because the two call each other: _ui_list_redraw with flag 32
// runs list_resize, and list_resize ends in _ui_list_redraw with 6 or 7. Those values lack 32,
// which is what stops the circle.
int list_resize(DBHandle list, int x, int y, int width, int height);
}

// Flags: 32 a full layout, then 2 and 4 the bars, 1 or 16 the body, 8 the header; -1 everything.
void _ui_list_redraw(DBHandle list, int flags) {
    // Callers may ask for a redraw at any time: with redrawing off, or no native parts yet, the
    // request is dropped here and is not remembered.
    if (Int(list, a::k_Redraw) == 0 || PartsOf(list) == nullptr) {
        return;
    }
    const int width = Int(list, a::k_Width);
    const int height = Int(list, a::k_Height);
    // A negative size means that the List has not been given one, so there is nothing to lay out
    // or paint.
    if (width < 0 || height < 0) {
        return;
    }
    // The layout comes first because the bars and the painting use the areas it works out. Flag 32
    // alone becomes 32 + 6 = 38: both bars are synchronised, but the body is painted by this call
    // only when the caller also passed 1 or 16.
    if ((flags & 32) != 0) {
        list_resize(list, Int(list, a::k_X), Int(list, a::k_Y), width, height);
        flags |= 6;
    }
    // Without a header its flag is dropped, so a request of 9 (body and header) goes on as 1.
    if ((flags & 8) != 0 && Int(list, k_ListHeaderHeight) < 1) {
        flags &= ~8;
    }
    // Flag 4 is left out of what the native layer gets; the vertical bar is dealt with below. A
    // request of -1 reaches it as 1 + 2 + 8 + 16 = 27, or as 19 when there is no header.
    if (Sysdep().repaint != nullptr && (flags & (1 | 2 | 8 | 16)) != 0) {
        Sysdep().repaint(list, flags & (1 | 2 | 8 | 16));
    }
    if ((flags & 2) != 0) {
        _ui_list_sync_hscrollbar(list);
    }
    if ((flags & (1 | 16)) != 0) {
        _ui_list_position_children(list);
    }
    if ((flags & 4) != 0) {
        _ui_list_sync_vscrollbar(list);
    }
}

// The frame's margins in the List's style; none for an undecorated List.
void _ui_list_decoration_dims(DBHandle list, int* flag, int32_t* left, int32_t* top, int32_t* right,
                              int32_t* bottom) {
    int32_t margins[4] = {0, 0, 0, 0};
    // The margins are zeroed again on failure, so that a call that failed after writing some of
    // them cannot leave a half-filled frame.
    if (Int(list, a::kDecorated) == 0 || _ui_style_get_margins(Int(list, a::k_StyleID), 63, margins) != 0) {
        std::fill(margins, margins + 4, 0);
    }
    *flag = 0;
    *left = margins[0];
    *top = margins[1];
    *right = margins[2];
    *bottom = margins[3];
}

namespace {

const char* Path(DBHandle list) {
    return _ui_msg_component_path(list);
}

const char* Name(DBHandle list, int attribute) {
    return _ui_attr_name_text(list, attribute);
}

// Each per-item array must match the names; a mismatch is reported and the array dropped.
void CheckItemArrays(DBHandle list) {
    const int names = ItemCount(list);
    for (const int attribute :
         {a::kLabels, a::kItemImage, a::kItemHelpText, a::kItemForegroundColors, a::kItemBackgroundColors}) {
        const int count = Count(list, attribute);
        // A count of 0 means the array was not given, which is allowed. With 5 names, 4 labels are
        // reported and dropped as a whole; they are neither padded nor partly used.
        if (count != 0 && count != names) {
            _ui_msg_error(UI_MSG_USER, "Number of: %s, does not match number of: %s, for List resource: %s",
                          Name(list, attribute), Name(list, a::kNames), Path(list));
            _ui_attr_modify(list, attribute, 0, 0);
        }
    }
}

int list_init_resource(DBHandle list, DBHandle) {
    CheckItemArrays(list);
    // The starting help text is kept aside so that list_post_modify can put it back when the List
    // loses all its items.
    _ui_attr_modify(list, a::kDefaultHelpText, intptr_t(_ui_attr_retrieve_ptr(list, a::kHelpText)), 0);
    for (const int attribute : {a::kImageWidth, a::kImageHeight}) {
        const int32_t value = Int(list, attribute);
        // kAutomaticSize is let through whatever its value. The upper limit of 65535 is the
        // largest size that fits the low 16 bits, which list_inquire takes out of a measured size.
        if (value != kAutomaticSize && (value < 0 || value > 65535)) {
            _ui_msg_error(UI_MSG_USER, "Cannot set %s to %d: %s", Name(list, attribute), value, Path(list));
            SetInt(list, attribute, kAutomaticSize);
        }
    }
    const int32_t type = Int(list, a::kListType);
    // The three orientation and wrap checks depend on their order. A non-standard List is first
    // made vertical, then unwrapped; only after that is wrapping forced on for a horizontal List.
    // So the last step can no longer turn on what the second has just turned off.
    if (HorizontalMode(list) && type != kStandardList) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot set %s to UI_HORIZONTAL for a non-standard type List: %s",
                      Name(list, a::kOrientation), Path(list));
        SetInt(list, a::kOrientation, kVertical);
    }
    if (Wrapped(list) && type != kStandardList) {
        _ui_msg_error(UI_MSG_APPLICATION, "Cannot set %s to TRUE for a non-standard type List: %s",
                      Name(list, a::kWrap), Path(list));
        SetInt(list, a::kWrap, 0);
    }
    if (HorizontalMode(list) && !Wrapped(list)) {
        SetInt(list, a::kWrap, 1);
    }
    SetInt(list, k_ListLabelSpacing, _ui_scaled_pixels(Int(list, k_ListLabelSpacing)));
    return 0;
}

int list_init_instance(DBHandle, DBHandle list, const char*) {
    // Resources read from text reach the List without the resource check: it runs here on the copy.
    // Its repairs leave nothing to repair a second time.
    if (_ui_attr_retrieve_int(list, a::k_ResourceId) != 0) {
        list_init_resource(list, DB_NULL_HANDLE);
    }
    // Style and font come first, before the names are turned into indexes. The indexes must then
    // exist before the selection is judged, because the check of the selected names and the
    // default selection work on the items.
    _ui_comp_update_style(list);
    _ui_comp_rescale_font(list);
    _ui_list_selectable_items_from_names(list);
    // The selectable names are turned into indexes and then written back from them, so both forms
    // describe the same items from the start.
    _ui_selectable_items_to_names(list, a::kNames, a::k_SelectableItems, a::kSelectableNames);
    _ui_list_group_items_to_indices(list);
    // A result of 0 from the check means the names pass. Names that fail it, or no names at all,
    // leave the selection to _ui_list_browse_default.
    if (Count(list, a::k_SelectedNames) > 0 &&
        _ui_list_check_selected_names(list, Count(list, a::k_SelectedNames), Texts(list, a::k_SelectedNames)) == 0) {
        _ui_list_selected_items_from_names(list);
    } else {
        _ui_list_browse_default(list);
    }
    // The item and the group arrays brought in line with the names, without starting afresh.
    _ui_list_reset_item_data(list, a::kListType, false);
    RecountChecks(list);
    return 0;
}

void LoadImage(const char* name, int search_id, bool cursor) {
    if (name != nullptr && name[0] != 0) {
        _ui_image_load_user(name, search_id, cursor ? 1 : 0);
    }
}

// The order is left, top, right, bottom. list_refresh_colors depends on it: even positions add to
// the width and odd ones to the height.
void StyleMargins(DBHandle list, int32_t margins[4]) {
    int flag = 0;
    _ui_list_decoration_dims(list, &flag, &margins[0], &margins[1], &margins[2], &margins[3]);
}

// Each image and cursor loaded here counts the List as a user and is matched by a drop in
// list_destroy. An attribute added to one of the two loops must be added to its partner too.
int list_create_instance(DBHandle list) {
    const int search_id = _ui_krn_get_search_id(list);
    _ui_comp_load_symbol_images(list, 0);
    for (const int attribute : {a::kItemImage, a::kGroupImages}) {
        const int count = Count(list, attribute);
        for (int i = 0; i < count; ++i) {
            LoadImage(Texts(list, attribute)[i], search_id, false);
        }
    }
    for (const int attribute : {a::kUnselected_image, a::kSelected_image, a::kDont_care_image}) {
        LoadImage(static_cast<const char*>(_ui_attr_retrieve_ptr(list, attribute)), search_id, false);
    }
    for (const int attribute : {a::kCursor, a::kDragCursor, a::kIllegalDragCursor}) {
        LoadImage(static_cast<const char*>(_ui_attr_retrieve_ptr(list, attribute)), search_id, true);
    }
    // The frame's margins are stored so that list_refresh_colors can later tell by how much a new
    // style changes them.
    int32_t margins[4] = {0, 0, 0, 0};
    StyleMargins(list, margins);
    SetInt(list, a::k_LeftDecorDim, margins[0]);
    SetInt(list, a::k_TopDecorDim, margins[1]);
    SetInt(list, a::k_RightDecorDim, margins[2]);
    SetInt(list, a::k_BottomDecorDim, margins[3]);
    SetInt(list, k_ListInnerShadow, 0);
    return 0;
}

// Null becomes an empty string, so an inquiry for a name hands out a fresh copy even when there is
// nothing to name.
char* CopyText(const char* text) {
    return ct_strdup(text != nullptr ? text : "");
}

// The name of the item or group at a position code, "" when the code is not of that kind.
char* NameAt(DBHandle list, int32_t code, bool group) {
    // Items and headings share one number range, a heading being kHeading plus its group. The
    // caller says which kind it wants, so with the focus on a heading the kFocus inquiry gives ""
    // and k_FocusGroup gives the group's name.
    if (group && IsHeading(code) && GroupOf(code) < GroupCount(list)) {
        return CopyText(Texts(list, a::kGroupNames)[GroupOf(code)]);
    }
    // The bounds test also covers codes that name no item, such as -1, and codes left over from a
    // longer list of items.
    if (!group && code >= 0 && !IsHeading(code) && code < ItemCount(list)) {
        return CopyText(Texts(list, a::kNames)[code]);
    }
    return CopyText("");
}

// The first item shown at the top (or left) of the view.
int FirstVisibleItem(DBHandle list) {
    const int items = ItemCount(list);
    if (WrappedVertical(list)) {
        // The horizontal position counts whole columns. At position 2 with 5 rows to a column the
        // first item is 2 * 5 = 10; with only 8 items the result is held at 7.
        return std::min(items - 1, Int(list, k_ListHScrollPos) * std::max(1, Int(list, k_ListCellRows)));
    }
    // The cell height can be 0 while it waits to be measured again, and it is a divisor below.
    const int cell = std::max(1, Int(list, k_ListCellHeight));
    const int per_row = HorizontalMode(list) ? PerRow(list) : 1;
    const bool pixels = HeadingsShown(list);
    // Both scroll units are brought to pixels. Without headings, position 3 with cells 20 high
    // gives 60; with headings the stored position is already in pixels.
    int offset = pixels ? Int(list, k_ListVScrollPos) : Int(list, k_ListVScrollPos) * cell;
    int top = 0;
    // Block -1 holds the items outside any group and has no heading. The blocks are stacked from
    // the top until one reaches past the offset; a collapsed one only adds its height, so the
    // answer is then the first item of the next expanded block.
    for (int group = -1; group < GroupCount(list); ++group) {
        const int height = BlockHeight(list, group);
        if (top + height > offset && GroupExpanded(list, group)) {
            const int heading = group >= 0 ? Int(list, k_ListGroupHeight) : 0;
            // Suppose the offset is 60, the block starts at 0 and its heading is 18 high: 42
            // pixels lie inside the items, and with cells of 20 that is row 2. At 4 items per row
            // the result is the block's first item plus 8. While the heading itself is at the top
            // the value is held at 0.
            const int into = std::max(0, offset - top - heading);
            const int first = GroupFirstItem(list, group);
            return std::min(items - 1, first + (into / cell) * per_row);
        }
        top += height;
    }
    // The view starts below the last expanded block, so the last item is the nearest answer.
    return std::max(0, items - 1);
}

int InquireColumnLabels(DBHandle list, void* value, int* count) {
    // An unmanaged List may not have had its column label split or its stops worked out, because
    // ColumnLabelsChanged puts that off. It is done here on demand.
    if (_ui_krn_is_managed(list) != 1) {
        SplitColumnLabels(list);
        ColumnStops(list, true);
    }
    const int labels = Count(list, k_ListColumnLabels);
    // There is one entry for each column even when there are fewer labels: 2 labels and 3 stops
    // give three strings, the last one empty. The array and its strings are new copies, and at
    // least one slot is allocated even for no columns.
    const int columns = std::max(Count(list, k_ListColumnStops), labels);
    auto** out = static_cast<char16_t**>(getmem(int32_t(std::max(1, columns) * sizeof(char16_t*))));
    for (int i = 0; i < columns; ++i) {
        const char16_t* label = i < labels ? Wides(list, k_ListColumnLabels)[i] : nullptr;
        out[i] = ct_wcsdup(label != nullptr ? label : u"");
    }
    *static_cast<char16_t***>(value) = out;
    if (count != nullptr) {
        *count = columns;
    }
    return 0;
}

int list_inquire(DBHandle list, int attribute, void* value, int* count) {
    static const char* const kInquire = "list_inquire";
    if (attribute == a::kRows) {
        attribute = a::kVisibleRows;
    }
    switch (attribute) {
    case a::kVisibleRows:
    case a::kItemVisible:
    case a::kImageWidth:
    case a::kImageHeight:
    case a::kHorzCells:
    case a::kVertCells:
        // While redrawing is off, RedrawLayout skips the measuring, so the stored cell size and
        // scroll ranges can be out of date. The attributes above are derived from them, and they
        // are therefore measured before answering.
        if (Int(list, a::k_Redraw) == 0 && _ui_krn_is_managed(list) == 1) {
            CellSize(list);
            ScrollRanges(list);
        }
        break;
    default:
        break;
    }
    // This is a position code and may stand for an item or a heading; NameAt sorts out which.
    const int32_t focus = Int(list, a::k_FocusItem);
    switch (attribute) {
    case a::kFocus:
        *static_cast<char**>(value) = NameAt(list, focus, false);
        return 0;
    case a::k_FocusGroup:
        *static_cast<char**>(value) = NameAt(list, focus, true);
        return 0;
    case a::k_LastEnteredItem:
    case a::k_LastEnteredGroup:
        *static_cast<char**>(value) =
            NameAt(list, Int(list, a::k_LastEnteredItemId), attribute == a::k_LastEnteredGroup);
        return 0;
    case a::k_DragItem:
    case a::k_DragGroup:
        *static_cast<char**>(value) = NameAt(list, Int(list, a::k_DragItemIndex), attribute == a::k_DragGroup);
        return 0;
    case a::k_DropItem:
    case a::k_DropGroup:
        *static_cast<char**>(value) = NameAt(list, Int(list, a::k_DropItemIndex), attribute == a::k_DropGroup);
        return 0;
    case a::kItemVisible: {
        if (value == nullptr) {
            return -1;
        }
        const int items = ItemCount(list);
        // An empty List must be caught before FirstVisibleItem, whose results are capped at the
        // item count less one and would be -1. An unmanaged List has not scrolled and answers with
        // its first item.
        const int first = items == 0 ? -1 : (_ui_krn_is_managed(list) == 1 ? FirstVisibleItem(list) : 0);
        *static_cast<char**>(value) = first < 0 ? CopyText("") : CopyText(Texts(list, a::kNames)[first]);
        return 0;
    }
    case a::k_SelectedNames:
        // In the mixed state list_post_modify has emptied both forms of the selection, so an
        // answer would look like "nothing selected". The inquiry fails instead.
        if (Int(list, a::k_MixedValue) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL,
                          "%s - Cannot inquire attribute %s, of component: %s when it is in mixed-value state",
                          kInquire, Name(list, attribute), Path(list));
            return -1;
        }
        break;
    case a::kColumnLabels:
        return InquireColumnLabels(list, value, count);
    case a::kColumnNames: {
        if (value != nullptr) {
            *static_cast<void**>(value) = nullptr;
        }
        if (count != nullptr) {
            *count = std::max(Count(list, k_ListColumnStops), Count(list, k_ListColumnLabels));
        }
        return -1;
    }
    case a::kImageWidth:
    case a::kImageHeight: {
        int32_t stored = Int(list, attribute);
        // A size found by measuring carries the kMeasured bit, with the pixels in the low 16 bits:
        // kMeasured | 24 hands 24 to _ui_unscale_by_dpi. kAutomaticSize is ruled out first, so
        // that it is returned as it stands whatever bits it has.
        if (stored != kAutomaticSize && (stored & kMeasured) != 0) {
            stored = _ui_unscale_by_dpi(stored & 0xFFFF);
        }
        *static_cast<int32_t*>(value) = stored;
        return 0;
    }
    default:
        break;
    }
    if (_ui_genclass_inquire(list, attribute, value, count) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to inquire attribute: %s, of component: %s", kInquire,
                      Name(list, attribute), Path(list));
        return -1;
    }
    return 0;
}

// The native layer hears of a change only once its parts exist. The result is 0 in either case, so
// it cannot make a modify fail.
int NativeModify(DBHandle list, int attribute) {
    if (PartsOf(list) != nullptr && Sysdep().attribute_changed != nullptr) {
        Sysdep().attribute_changed(list, attribute);
    }
    return 0;
}

int list_modify(DBHandle list, int attribute, intptr_t value, int count) {
    if (attribute == a::kRows) {
        attribute = a::kVisibleRows;
    }
    if (attribute == a::kItemVisible) {
        // A List stores no ItemVisible (an inquiry computes it): the side effect takes the name given.
        item_visible_name = reinterpret_cast<const char*>(value);
        // list_post_modify picks the name up from item_visible_name. The pointer belongs to the
        // caller, so it is cleared as soon as the modify returns, also when it failed; a later
        // call must not read it.
        const int result = _ui_genclass_modify(list, attribute, value, count, list_validate, list_pre_modify,
                                               list_post_modify, NativeModify);
        item_visible_name = nullptr;
        return result;
    }
    return _ui_genclass_modify(list, attribute, value, count, list_validate, list_pre_modify, list_post_modify,
                               NativeModify);
}

// HorzCells and VertCells re-run the layout even when unchanged.
int list_force_modify(DBHandle, int attribute, intptr_t, int) {
    return attribute == a::kHorzCells || attribute == a::kVertCells ? 1 : 0;
}

// The methods inherited from the base class, copied by FillSlots before the List puts its own in
// the table. An entry may be null, hence the test before each call.
ui_inst_methods super{};

int list_destroy(DBHandle list, intptr_t word) {
    if (PartsOf(list) != nullptr && Sysdep().destroy_parts != nullptr) {
        Sysdep().destroy_parts(list);
    }
    ForgetPress(list);
    // The timer is killed before the List goes away, so that it cannot fire for a handle that no
    // longer exists; the attribute is cleared so that nothing kills it twice.
    if (void* timer = _ui_attr_retrieve_ptr(list, k_ListSelectTimer); timer != nullptr) {
        _ui_timer_kill(timer);
        _ui_attr_modify(list, k_ListSelectTimer, 0, 0);
    }
    _ui_comp_free_symbol_images(list);
    for (const int attribute : {a::kItemImage, a::kGroupImages}) {
        const int images = Count(list, attribute);
        for (int i = 0; i < images; ++i) {
            _ui_image_drop_user(Texts(list, attribute)[i]);
        }
    }
    // Each entry counted itself in when it was loaded: an image another component still shows stays.
    for (const int attribute : {a::kUnselected_image, a::kSelected_image, a::kDont_care_image, a::kCursor,
                                a::kDragCursor, a::kIllegalDragCursor}) {
        _ui_image_drop_user(static_cast<const char*>(_ui_attr_retrieve_ptr(list, attribute)));
    }
    list_forget_names(list);
    _ui_attr_reset_class_parts(list);
    // The inherited destroy runs last because the steps above still read the List's attributes.
    return super.destroy != nullptr ? super.destroy(list, word) : 0;
}

int list_resize(DBHandle list, int x, int y, int width, int height) {
    // The native parts are created on the first resize and not earlier. If that fails the layout
    // is given up, and the next resize tries again while the parts are still missing.
    if (PartsOf(list) == nullptr && Sysdep().create_parts != nullptr) {
        if (Sysdep().create_parts(list) != 0) {
            return 0;
        }
        // The new views and bars take the List's sensitivity.
        _ui_genclass_modify_notify(list, a::kSensitive, NativeModify);
        // For a managed List this ends in a redraw with -1, which enters list_resize again. That
        // redraw goes ahead only when PartsOf is no longer null, so the parts are not created a
        // second time.
        list_post_modify(list, a::kSensitive);
    }
    // Tested after the parts are created: a List without a size yet still gets its views, but no
    // layout.
    if (width < 0 || height < 0) {
        return 0;
    }
    // With redrawing off the usual measuring was skipped, and the areas below need a current cell
    // size.
    if (Int(list, a::k_Redraw) == 0) {
        CellSize(list);
    }
    // The bars are settled before the areas are divided, because a bar takes room from the items.
    // The scroll ranges and visible cells then follow from the areas, and the native geometry is
    // set from the same values at the end.
    _ui_list_scroll_bars(list, false);
    Areas areas{};
    _ui_list_areas(list, width, height, &areas);
    ScrollRanges(list);
    _ui_list_compute_visible_cells(list, areas.items);
    _ui_list_group_button_rect(list, areas.items);
    // A bar that is not needed is parked out of sight.
    for (const auto& [index, needed, rect] :
         {std::tuple{0, areas.hbar_needed, areas.hbar}, std::tuple{1, areas.vbar_needed, areas.vbar}}) {
        if (const DBHandle bar = _ui_krn_get_sub_component(list, index); bar != DB_NULL_HANDLE) {
            if (needed) {
                _ui_krn_resize(bar, rect.x, rect.y, rect.width, rect.height);
            } else {
                _ui_krn_resize(bar, UI_UNPLACED, UI_UNPLACED, rect.width, rect.height);
            }
        }
    }
    if (PartsOf(list) != nullptr && Sysdep().set_geometry != nullptr) {
        const ui_krn_rect frame{x, y, width, height};
        Sysdep().set_geometry(list, &frame, &areas.items, &areas.header);
    }
    _ui_list_grow_for_scroll_bars(list);
    // Both bars, and the body too when components stand in its cells.
    _ui_list_redraw(list, Count(list, k_ListChildren) > 0 ? 7 : 6);
    return 0;
}

int list_unrealize(DBHandle list) {
    if (PartsOf(list) == nullptr) {
        return 0;
    }
    // The bars go first: they live inside the List's frame (see list_get_nursery), which
    // destroy_parts takes away.
    for (const int bar : {0, 1}) {
        const DBHandle sub = _ui_krn_get_sub_component(list, bar);
        if (sub != DB_NULL_HANDLE) {
            _ui_krn_unrealize(sub);
        }
    }
    if (Sysdep().destroy_parts != nullptr) {
        Sysdep().destroy_parts(list);
    }
    // Clearing the attribute makes PartsOf answer null, so drawing stops and the next list_resize
    // creates new parts.
    _ui_attr_modify(list, a::k_ClassParts, 0, 0);
    return 0;
}

// A new style (flag 2) names its group styles again, measures the List again and lets it grow or
// shrink by the change of its frame; flag 4 asks for no repaint.
int list_refresh_colors(DBHandle list, int flags) {
    // The group styles are looked up before the early return below, so a List without native parts
    // has the right style numbers when it is shown later. A group with no style name gets -1.
    if ((flags & 2) != 0) {
        const int groups = Count(list, k_GroupStyleNames);
        if (groups > 0) {
            std::vector<int32_t> ids(size_t(groups), -1);
            for (int g = 0; g < groups; ++g) {
                const char* name = Texts(list, k_GroupStyleNames)[g];
                ids[size_t(g)] = name == nullptr || name[0] == 0 ? -1 : _ui_style_index_by_name(list, name);
            }
            SetInts(list, k_GroupStyleIDs, ids);
        }
    }
    if ((flags & 4) != 0 || PartsOf(list) == nullptr) {
        return 0;
    }
    if (Sysdep().repaint_frame != nullptr) {
        Sysdep().repaint_frame(list, flags);
    }
    if ((flags & 2) != 0) {
        // The old cell height is dropped before anything is measured, since the new style may
        // bring another font.
        SetInt(list, k_ListCellHeight, 0);
        HeaderHeight(list);
        GroupHeadingSize(list);
        ColumnStops(list, true);
        CellSize(list);
        ScrollRanges(list);
        int32_t margins[4] = {0, 0, 0, 0};
        StyleMargins(list, margins);
        const int dims[4] = {a::k_LeftDecorDim, a::k_TopDecorDim, a::k_RightDecorDim, a::k_BottomDecorDim};
        int grow[2] = {0, 0};
        bool changed = false;
        for (int i = 0; i < 4; ++i) {
            // Left and right add up in grow[0], top and bottom in grow[1]. If all four margins go
            // from 2 to 5, each change is 3 and a List of 200 by 100 becomes 206 by 106. The
            // changed flag is kept apart from the sums, because +1 on the left and -1 on the right
            // cancel out in width and still move the contents.
            const int change = margins[i] - Int(list, dims[i]);
            grow[i % 2] += change;
            changed = changed || change != 0;
            SetInt(list, dims[i], margins[i]);
        }
        SetInt(list, k_ListInnerShadow, 0);
        if (changed && Int(list, a::k_Width) >= 0 && Int(list, a::k_Height) >= 0) {
            const int width = Int(list, a::k_Width) + grow[0];
            const int height = Int(list, a::k_Height) + grow[1];
            SetInt(list, a::k_Width, width);
            SetInt(list, a::k_Height, height);
            // The least size follows the frame now, so that laying the List out at its new size
            // tells the parent of no second change.
            ui_krn_size size{};
            ui_krn_size minimum{};
            _ui_list_preferred_size(list, &size, &minimum);
            SetInt(list, a::k_MinWidth, minimum.width);
            SetInt(list, a::k_MinHeight, minimum.height);
            _ui_krn_child_changed(list);
            // If the size now differs, the parent has already given the List another one during
            // _ui_krn_child_changed, and laying it out at the old figures would undo that.
            if (Int(list, a::k_Width) == width && Int(list, a::k_Height) == height) {
                // The parent kept the size: lay the List out at it.
                SetInt(list, a::k_Width, -1);
                _ui_krn_resize(list, UI_UNPLACED, UI_UNPLACED, width, height);
            }
        }
    }
    // The k_Redraw case lays a managed List out again and paints it. It does not lead back to this
    // method, which the kStyle case does.
    list_post_modify(list, a::k_Redraw);
    return 0;
}

int list_get_nursery(DBHandle list, DBHandle child, void** nursery) {
    Parts* parts = PartsOf(list);
    if (parts == nullptr) {
        return super.get_nursery != nullptr ? super.get_nursery(list, child, nursery) : -1;
    }
    const int class_id = _ui_krn_get_class_id(child) & UI_CLASS_ID_MASK;
    // Only the List's own two bars are placed in the frame, beside the scrolled body. A scroll bar
    // that stands in a cell as an ordinary child is of the same class, which is why the handle is
    // compared too.
    const bool bar = class_id == UI_CLASS_SCROLL_BAR && (child == _ui_krn_get_sub_component(list, 0) ||
                                                         child == _ui_krn_get_sub_component(list, 1));
    *nursery = bar ? parts->frame : parts->body;
    return 0;
}

int list_set_focus(DBHandle list) {
    return PartsOf(list) != nullptr && Sysdep().set_focus != nullptr ? Sysdep().set_focus(list) : 0;
}

int list_allow_event(DBHandle list, void* event) {
    return PartsOf(list) != nullptr && Sysdep().event_accepted != nullptr ? Sysdep().event_accepted(list, event)
                                                                          : 0;
}

// A trail stores the recorded names of ACTIVATE straight on the key: before the action the indexes
// follow them, or, when the names do not pass the policy's checks, the names go back to the indexes.
int list_pre_callback(DBHandle list, int action) {
    if (action == UI_SELECT_ACTION) {
        // A menu holding the List asked before the action ran whether it closes; from here on the
        // next SELECT closes again unless its own path says otherwise.
        SetInt(list, a::k_Closing, 1);
    } else if (action == UI_ACTIVATE_ACTION) {
        const int count = Count(list, a::k_SelectedNames);
        if (_ui_list_check_selected_names(list, count, Texts(list, a::k_SelectedNames)) == 0) {
            _ui_list_selected_items_from_names(list);
        } else {
            _ui_list_selected_names_from_items(list);
        }
        _ui_list_redraw(list, 1);
        // Activating an item gives the focus back to where it was before the List took it.
        _ui_krn_revert_focus(list);
    }
    return super.pre_callback != nullptr ? super.pre_callback(list, action) : 0;
}

// A key the application's KEY callbacks left as it was is handled once they are done: by the List
// first when it takes keys after the application, else (or when the List does not use it) by the
// dialog's key dispatch. Keys played from a trail were handled when they were recorded.
int list_post_callback(DBHandle list, int action, int done) {
    // The remembered key is cleared once a SELECT is done, so that a later KEY action cannot match
    // an old one.
    if (action == UI_SELECT_ACTION && done != 0) {
        SetInt(list, a::k_LastKeyPressed, 0);
    } else if (action == UI_KEY_ACTION && done != 0 && _ui_trail_playback_active() == 0) {
        const int32_t key = Int(list, a::k_KeyPressed);
        // A callback that set the key to 0 or to another one has dealt with it, and nothing more
        // is done. The remembered key is cleared before the key is handled, so that an action
        // fired on the way does not handle it again.
        if (key != 0 && key == Int(list, a::k_LastKeyPressed)) {
            SetInt(list, a::k_LastKeyPressed, 0);
            // The List goes first only when its process order is non-zero and the key lacks the
            // kAfterKey bit. A result of 0 from HandleKey means the key was not used, and it then
            // goes on to the dialog like any other.
            const bool first = Int(list, a::k_KeyProcessOrder) != 0 && (uint32_t(key) & kAfterKey) == 0;
            if (!first || HandleKey(list, uint32_t(key), uint32_t(Int(list, k_ListKeyTime)), true, true, true) == 0) {
                _ui_dispatch_key(list, uint32_t(key));
            }
        }
    }
    return super.post_callback != nullptr ? super.post_callback(list, action, done) : 0;
}

int list_action_notify(DBHandle list) {
    return ActionNotify(list);
}

} // namespace

namespace {

// A managed List with redrawing on lays out again for items, labels or a look that changed: without
// it a List filled after managing keeps the geometry of its old items and draws nothing new.
void RedrawLayout(DBHandle list) {
    // With redrawing off, nothing is measured here. Turning it on again arrives through the
    // k_Redraw case of list_post_modify, which calls this method and makes up for the skipped work
    // in one go.
    if (_ui_krn_is_managed(list) == 1 && Int(list, a::k_Redraw) != 0) {
        ColumnStops(list, true);
        CellSize(list);
        ScrollRanges(list);
        _ui_list_redraw(list, 32);
    }
}

// A selection set by name or index is where the user goes on from: focus and anchor move to its last
// item, which is scrolled into view (scrolling repaints; otherwise the new marks are drawn).
void ShowSelectionSet(DBHandle list, bool managed) {
    SetInt(list, a::k_MixedValue, 0);
    const std::vector<int32_t> selected = IntVector(list, a::k_SelectedItems);
    // An empty selection leaves the focus and the anchor where they are; only the marks are
    // repainted.
    if (selected.empty()) {
        _ui_list_redraw(list, 1);
        return;
    }
    const int32_t last = selected.back();
    SetInt(list, a::k_FocusItem, last);
    SetInt(list, a::k_SelAnchorPos, last);
    _ui_attr_modify(list, k_InitSelectedItems, 0, 0);
    if (managed) {
        // The two scroll positions are folded into one number to see whether the scrolling moved
        // the view: vertical 3 and horizontal 1 give 65539. If the number is the same afterwards
        // nothing was repainted by scrolling, so the body is drawn here.
        const int before = Int(list, k_ListVScrollPos) ^ (Int(list, k_ListHScrollPos) << 16);
        _ui_list_scroll_into_view(list, last, true, true);
        if (before == (Int(list, k_ListVScrollPos) ^ (Int(list, k_ListHScrollPos) << 16))) {
            _ui_list_redraw(list, 1);
        }
    }
}

} // namespace

namespace {

// The focus goes to the first item the user may select, without scrolling.
void FocusFirstSelectable(DBHandle list) {
    // When the selectable items are listed, the first of them gets the focus. Without such a list
    // a non-zero k_ListSelectable sends it to item 0; otherwise the focus stays where it was.
    if (Count(list, a::k_SelectableItems) > 0) {
        SetInt(list, a::k_FocusItem, Ints(list, a::k_SelectableItems)[0]);
    } else if (Int(list, k_ListSelectable) != 0) {
        SetInt(list, a::k_FocusItem, 0);
    }
}

// A new font, image or text form changes every measure: cells, header, headings and stops.
void RemeasureLayout(DBHandle list) {
    SetInt(list, k_ListCellHeight, 0);
    HeaderHeight(list);
    GroupHeadingSize(list);
    ColumnStops(list, true);
    RedrawLayout(list);
}

// Also used by SelectableChanged when a selected item can no longer be selected: in both cases the
// old selection is given up as a whole for the default one, and a mixed state ends.
void PolicyChanged(DBHandle list, bool managed) {
    SetInt(list, a::k_MixedValue, 0);
    _ui_list_browse_default(list);
    if (managed) {
        FocusFirstSelectable(list);
    }
    _ui_list_redraw(list, 32);
}

void SelectableChanged(DBHandle list, bool managed) {
    // The indexes lead here. When the change came in as names, list_post_modify has already turned
    // them into indexes, and this writes the names back to match.
    _ui_selectable_items_to_names(list, a::kNames, a::k_SelectableItems, a::kSelectableNames);
    if (Count(list, k_ListCheckSensitive) == 0 && Count(list, a::k_ItemStates) > 0) {
        RecountChecks(list);
    }
    const int selected = Count(list, a::k_SelectedItems);
    const int32_t* items = Ints(list, a::k_SelectedItems);
    bool lost = false;
    for (int i = 0; i < selected && !lost; ++i) {
        // One lost item is enough. With 1 and 4 selected and only 0 to 2 still selectable, item 4
        // fails and the whole selection goes back to the default; item 1 is not kept on its own.
        lost = !list_item_selectable(list, items[i]);
    }
    if (lost) {
        PolicyChanged(list, managed);
    } else {
        _ui_list_redraw(list, 1);
    }
}

// Columns and HorzCells size the List across, VertCells down; the parent hears of a new size.
int CellsChanged(DBHandle list, int attribute) {
    if (Int(list, a::k_Redraw) == 0) {
        CellSize(list);
    }
    ui_krn_size size{0, 0};
    ui_krn_size minimum{0, 0};
    _ui_list_preferred_size(list, &size, &minimum);
    const int dimension = attribute == a::kVertCells ? a::k_Height : a::k_Width;
    const int wanted = attribute == a::kVertCells ? size.height : size.width;
    int answer = 0;
    // The parent is asked only when the size really differs, and its answer becomes the result of
    // list_post_modify. The layout runs again in either case, since other cells can fit the same
    // outer size.
    if (Int(list, dimension) != wanted) {
        SetInt(list, dimension, wanted);
        answer = _ui_krn_child_changed(list);
    }
    _ui_list_redraw(list, 32);
    return answer;
}

void ColumnLabelsChanged(DBHandle list, bool managed) {
    // An unmanaged List does this work only if its labels have been split already; otherwise it
    // waits for InquireColumnLabels or for the first layout after managing.
    if (managed || Count(list, k_ListColumnLabels) > 0) {
        ColumnStops(list, true);
    }
    if (managed) {
        HeaderHeight(list);
        RedrawLayout(list);
    }
}

} // namespace

// The side effects of a stored change: the two forms of names and indexes kept in step, the
// measures taken again and the change shown.
int list_post_modify(DBHandle list, int attribute) {
    // Most cases keep the stored data in step at any time but measure and lay out only when
    // managed. The returned answer is 0 unless a case asked the parent about a new size or
    // visibility.
    const bool managed = _ui_krn_is_managed(list) == 1;
    int answer = 0;
    switch (attribute) {
    case a::kNames:
        // What was remembered of the old names must go first, because the steps below look names
        // up again.
        list_forget_names(list);
        // New names start every item and group array afresh.
        _ui_list_reset_item_data(list, a::kNames, true);
        _ui_list_reset_item_data(list, a::kGroupNames, true);
        // An emptied List has no item to take a help text from, so the text kept in
        // kDefaultHelpText is restored.
        if (ItemCount(list) == 0) {
            _ui_attr_modify(list, a::kHelpText, intptr_t(_ui_attr_retrieve_ptr(list, a::kDefaultHelpText)), 0);
        }
        SetInt(list, a::k_MixedValue, 0);
        // The selectable items are worked out before the default selection, which must pick among
        // them; the check counts and the layout follow once the items are settled.
        _ui_list_selectable_items_from_names(list);
        _ui_list_group_items_to_indices(list);
        _ui_list_browse_default(list);
        RecountChecks(list);
        if (managed) {
            SetInt(list, k_ListCellHeight, 0);
            GroupHeadingSize(list);
            // The new items are laid out and painted: without it the List shows the old ones.
            RedrawLayout(list);
        }
        FocusFirstSelectable(list);
        break;
    case a::kSelectionPolicy:
        PolicyChanged(list, managed);
        break;
    case a::k_SelectedNames:
        // Names given: the indexes are derived from them. The next case goes the other way, so
        // whichever form was set leads and the other follows.
        _ui_list_selected_items_from_names(list);
        ShowSelectionSet(list, managed);
        break;
    case a::k_SelectedItems:
        // Stored in ascending order: 5, 2 becomes 2, 5. The names are then derived in the same
        // order, and ShowSelectionSet finds the item furthest down at the end.
        if (std::vector<int32_t> items = IntVector(list, a::k_SelectedItems);
            !std::is_sorted(items.begin(), items.end())) {
            std::sort(items.begin(), items.end());
            SetInts(list, a::k_SelectedItems, items);
        }
        _ui_list_selected_names_from_items(list);
        ShowSelectionSet(list, managed);
        break;
    case a::kSelectableNames:
        _ui_list_selectable_items_from_names(list);
        SelectableChanged(list, managed);
        break;
    case a::k_SelectableItems:
        if (std::vector<int32_t> items = IntVector(list, a::k_SelectableItems);
            !std::is_sorted(items.begin(), items.end())) {
            std::sort(items.begin(), items.end());
            SetInts(list, a::k_SelectableItems, items);
        }
        SelectableChanged(list, managed);
        break;
    case a::kGroupNames:
        list_forget_names(list);
        _ui_list_reset_item_data(list, a::kGroupNames, true);
        _ui_list_group_items_to_indices(list);
        break;
    case a::kGroupItems:
    case a::kGroupLabels:
    case a::kGroupImages:
    case a::kGroupStates:
        // Only the item assignment changes which items belong to a group; labels and images just
        // change the size of the headings, and states do not even do that.
        if (attribute == a::kGroupItems) {
            list_forget_names(list);
            _ui_list_group_items_to_indices(list);
        }
        if (managed && attribute != a::kGroupStates) {
            GroupHeadingSize(list);
        }
        if (managed && Int(list, a::k_Redraw) != 0) {
            ScrollRanges(list);
            _ui_list_redraw(list, 32);
        }
        break;
    case a::k_ItemStates: {
        // Check-sensitive items hold 0 or 1 (or 2, mixed).
        std::vector<int32_t> states = IntVector(list, a::k_ItemStates);
        for (size_t i = 0; i < states.size(); ++i) {
            // For countable items the values 3, 0, 2 become 1, 0, 2. Items that CheckCountable
            // turns down keep what was given.
            if (states[i] != 2 && CheckCountable(list, int(i))) {
                states[i] = states[i] != 0 ? 1 : 0;
            }
        }
        SetInts(list, a::k_ItemStates, states);
        RecountChecks(list);
        if ((Int(list, a::kListType) & 2) != 0) {
            _ui_list_redraw(list, 9);
        }
        break;
    }
    case a::kListType:
        // Bit 2 of the list type marks the kinds that carry check states. Without it the states
        // and both check arrays are cleared; with it the item data is brought in line while
        // keeping what is there.
        if ((Int(list, a::kListType) & 2) == 0) {
            for (const int cleared : {int(a::k_ItemStates), int(k_ListCheckSensitive), int(k_ListCheckVisible)}) {
                _ui_attr_modify(list, cleared, 0, 0);
            }
            SetInt(list, k_ListCheckState, 0);
        } else {
            _ui_list_reset_item_data(list, a::kListType, false);
        }
        if (managed) {
            SetInt(list, k_ListCellHeight, 0);
            ColumnStops(list, true);
            RedrawLayout(list);
        }
        break;
    case a::k_MixedValue:
        // A mixed value has no single selection, so both forms are emptied together. Turning the
        // state off changes no selection; setting one is what ends it.
        if (Int(list, a::k_MixedValue) != 0) {
            _ui_attr_modify(list, a::k_SelectedNames, 0, 0);
            _ui_attr_modify(list, a::k_SelectedItems, 0, 0);
            _ui_list_redraw(list, 1);
        }
        break;
    case a::kFocus:
    case a::kEntryFocus:
        if (managed) {
            const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(list, attribute));
            const int item = list_name_to_index(list, a::kNames, name);
            // An unknown name leaves the focus alone. The stored name is cleared in either case,
            // because it acts as a request: the current focus is kept in k_FocusItem, and
            // inquiries are answered from there.
            if (item >= 0) {
                _ui_list_set_focus_item(list, item, true);
            }
            _ui_attr_modify(list, attribute, intptr_t(""), 0);
        }
        break;
    case a::k_FocusGroup:
        if (managed) {
            const char* name = static_cast<const char*>(_ui_attr_retrieve_ptr(list, attribute));
            const int group = list_name_to_index(list, a::kGroupNames, name);
            if (group >= 0) {
                // A heading takes part in focus and scrolling under the code kHeading plus its
                // group.
                _ui_list_set_focus_item(list, kHeading + group, true);
            }
            _ui_attr_modify(list, attribute, intptr_t(""), 0);
        }
        break;
    case a::kItemVisible: {
        const char* name = item_visible_name;
        // The name usually comes from list_modify; the stored attribute is read only when no such
        // modify is under way and the List has it.
        if (name == nullptr && _ui_krn_has_attr(list, a::kItemVisible) == 1) {
            name = static_cast<const char*>(_ui_attr_retrieve_ptr(list, a::kItemVisible));
        }
        const int item = list_name_to_index(list, a::kNames, name);
        if (managed && item >= 0) {
            if (HeadingsShown(list)) {
                for (int g = 0; g < GroupCount(list); ++g) {
                    // For the first item of a group the heading is scrolled into view first and
                    // the item second. The item's scroll has the last word, so the item is shown
                    // even when both do not fit.
                    if (GroupFirstItem(list, g) == item) {
                        _ui_list_scroll_into_view(list, kHeading + g, true, true);
                    }
                }
            }
            _ui_list_scroll_into_view(list, item, true, true);
        }
        break;
    }
    case a::kHelpText: {
        _ui_attr_modify(list, a::kDefaultHelpText, intptr_t(_ui_attr_retrieve_ptr(list, a::kHelpText)), 0);
        const int32_t entered = Int(list, a::k_LastEnteredItemId);
        // -1 means the pointer is over no item; otherwise the help text shown for the entered item
        // is refreshed at once.
        if (entered != -1) {
            _ui_list_update_help_text(list, entered);
        }
        break;
    }
    case a::kLabel:
        if (ItemCount(list) == 0 && GroupCount(list) == 0) {
            _ui_list_redraw(list, 1);
        }
        break;
    case a::kVisible:
    case a::kMapped:
        if (managed && Int(list, attribute == a::kVisible ? a::kMapped : a::kVisible) == 0) {
            answer = _ui_krn_child_changed(list);
        }
        break;
    case a::kSensitive:
        if (managed) {
            for (const int index : {0, 1}) {
                const DBHandle bar = _ui_krn_get_sub_component(list, index);
                const int max = Int(list, index == 0 ? k_ListHScrollMax : k_ListVScrollMax);
                // A bar is sensitive only when the List is and there is something to scroll: a
                // maximum of 0 keeps it insensitive in a sensitive List. The comparison below
                // avoids modifying a bar that is already right.
                const int sensitive = Sensitive(list) && max > 0 ? 1 : 0;
                if (bar != DB_NULL_HANDLE && Int(bar, a::kSensitive) != sensitive) {
                    _ui_krn_modify(bar, a::kSensitive, sensitive, 0);
                }
            }
            // The highlight, the hot item and the entered item belong to the former state and are
            // forgotten before everything is drawn again.
            SetInt(list, a::k_Highlight, 0);
            SetInt(list, k_ListHotItem, -1);
            SetInt(list, a::k_LastEnteredItemId, -1);
            SetInt(list, k_ListHotHeader, 0);
            _ui_list_redraw(list, -1);
        }
        break;
    case a::kVisibleRows:
        if (managed) {
            if (Int(list, a::k_Redraw) == 0) {
                CellSize(list);
            }
            // The List asks its parent for the height of the new rows.
            ui_krn_size size{0, 0};
            ui_krn_size minimum{0, 0};
            _ui_list_preferred_size(list, &size, &minimum);
            SetInt(list, a::k_Height, size.height);
            ScrollRanges(list);
            answer = _ui_krn_child_changed(list);
            _ui_list_redraw(list, 32);
        }
        break;
    case a::kColumns:
    case a::kHorzCells:
    case a::kVertCells:
        if (managed) {
            answer = CellsChanged(list, attribute);
        }
        break;
    case a::kOrientation:
    case a::kWrap: {
        // The rule of list_init_resource again: a horizontal List is always wrapped, so turning
        // the wrap off on one turns it straight back on.
        if (HorizontalMode(list) && !Wrapped(list)) {
            SetInt(list, a::kWrap, 1);
        }
        if (const DBHandle bar = _ui_krn_get_sub_component(list, 0); bar != DB_NULL_HANDLE) {
            // One step of the horizontal bar is one column when the List scrolls by columns,
            // otherwise an average character width in pixels. The lower bound of 1 covers a font
            // whose metrics cannot be read.
            const int line = WrappedVertical(list) ? 1 : std::max(1, AverageWidth(FontOf(list)));
            _ui_krn_modify(bar, a::kLineIntervals, line, 0);
        }
        if (managed) {
            GroupHeadingSize(list);
            ColumnStops(list, true);
            RedrawLayout(list);
        }
        break;
    }
    case a::kDefaultColumnWidth:
        if (managed && Wrapped(list)) {
            RedrawLayout(list);
        }
        break;
    case a::kScrollBarPosition:
    case a::kScrollBarsWhenNeeded:
        if (managed) {
            _ui_list_scroll_bars(list, true);
            if (Int(list, a::k_Redraw) != 0) {
                ScrollRanges(list);
                _ui_list_redraw(list, 32);
            }
        }
        break;
    case a::kTabStops:
    case a::kDefaultTab:
        if (managed || Count(list, k_ListColumnStops) > 0) {
            _ui_attr_modify(list, k_ListColumnArrows, 0, 0);
        }
        // The stops are dropped so that ColumnStops works them out from the new tabs.
        _ui_attr_modify(list, k_ListColumnStops, 0, 0);
        ColumnLabelsChanged(list, managed);
        break;
    case a::kColumnLabel:
        // A List not yet managed and without split labels leaves the splitting for later;
        // InquireColumnLabels does it if it is asked first.
        if (managed || Count(list, k_ListColumnLabels) > 0) {
            SplitColumnLabels(list);
        }
        ColumnLabelsChanged(list, managed);
        break;
    case k_ListColumnLabels:
        ColumnLabelsChanged(list, managed);
        break;
    case a::kLabels:
    case a::k_Redraw:
        RedrawLayout(list);
        break;
    case a::kItemImage:
    case a::kSymbolImages:
    case a::kFontName:
    case a::kFontStyle:
    case a::kFontSize:
    case a::kFontClass:
    case a::kImageWidth:
    case a::kImageHeight:
    case a::kRichText:
    case a::k_TokenStart:
    case a::k_TokenEnd:
    case a::kButtonAlignment:
        // These all bear on the size of a cell, a heading or the header, so a plain repaint would
        // not do. An unmanaged List has no layout to correct.
        if (managed) {
            RemeasureLayout(list);
        }
        break;
    case a::kSelected_image:
    case a::kUnselected_image:
    case a::kDont_care_image:
        // The check images are part of a cell only in the list types with bit 2, so for the others
        // there is nothing to measure.
        if (managed && (Int(list, a::kListType) & 2) != 0) {
            SetInt(list, k_ListCellHeight, 0);
            RedrawLayout(list);
        }
        break;
    case a::kItemForegroundColors:
    case a::kItemBackgroundColors:
    case a::kLabelAlignment:
    case a::kHighlightStyle:
    case a::kSelectionVisible:
        _ui_list_redraw(list, 1);
        break;
    case a::kShowGroupHeading:
    case a::kAutoSensitive:
    case k_GroupSensitivities:
        if (managed) {
            _ui_list_redraw(list, 1);
        }
        break;
    case a::kAlignment:
        _ui_list_redraw(list, 8);
        break;
    case a::k_Highlight:
        if (PartsOf(list) != nullptr) {
            if (Sysdep().repaint_frame != nullptr) {
                Sysdep().repaint_frame(list, 2);
            }
            _ui_krn_child_overlap_notify(list, 0);
        }
        break;
    case a::kStyle:
    case a::kStyleAware:
        list_refresh_colors(list, 2);
        // list_refresh_colors returns before its measuring when there are no native parts, so a
        // managed List in that state is measured here.
        if (PartsOf(list) == nullptr && managed) {
            RemeasureLayout(list);
        }
        break;
    default:
        break;
    }
    // Each case ends with a paint of the body and header, so a case needs a redraw of its own only
    // for more than that. With redrawing off this does nothing.
    _ui_list_redraw(list, 9);
    return answer;
}

// Kept apart from super, which has internal linkage, so that the inherited operation can also be
// reached from outside this source file.
int (*super_do_operation)(DBHandle, int, ui_krn_args*) = nullptr;

void FillSlots(ui_class_methods* class_methods, ui_creation_methods* creation, ui_inst_methods* methods) {
    // The copy must come before the assignments below. Otherwise super.destroy would be
    // list_destroy itself, and the call up to the base class would never end; for the same reason
    // this must not run twice on one table. Slots not set here keep the inherited method.
    super = *methods;
    super_do_operation = methods->do_operation;
    class_methods->init_resource = list_init_resource;
    creation->init_instance = list_init_instance;
    creation->create_instance = list_create_instance;
    methods->force_modify = list_force_modify;
    methods->modify = list_modify;
    methods->validate = list_validate;
    methods->inquire = list_inquire;
    methods->do_operation = list_do_operation;
    methods->destroy = list_destroy;
    methods->resize = list_resize;
    methods->set_focus = list_set_focus;
    methods->allow_event = list_allow_event;
    methods->get_size = list_get_size;
    methods->get_nursery = list_get_nursery;
    methods->action_notify = list_action_notify;
    methods->pre_callback = list_pre_callback;
    methods->post_callback = list_post_callback;
    methods->draw_background = list_draw_background;
    methods->draw_foreground = list_draw_foreground;
    methods->unrealize = list_unrealize;
    methods->refresh_colors = list_refresh_colors;
    methods->mousewheel = list_mousewheel;
    methods->move_focus = list_move_focus;
}

void MoveImageUsers(DBHandle list, int attribute, const std::vector<std::string>& before) {
    const int search_id = _ui_krn_get_search_id(list);
    const int count = Count(list, attribute);
    // The new images are counted in before the old ones are dropped. An image in both sets goes
    // from one user to two and back to one, and never to none, which could unload it only to load
    // it again. The old names come as copies, since the stored array already holds the new ones.
    for (int i = 0; i < count; ++i) {
        _ui_image_load_user(Texts(list, attribute)[i], search_id, 0);
    }
    for (const std::string& name : before) {
        _ui_image_drop_user(name.c_str());
    }
}

} // namespace list
