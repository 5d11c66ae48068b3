// Inserting, moving and deleting items and groups. Every per-item (per-group) array is read once,
// rebuilt in one pass from a table of old positions and written once, and the index forms and the
// name hash are rebuilt once per call, so one call of n entries into N costs O(n + N).
#include "ui/events/focus/focus_events.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/list_class.h"
#include "ui/resources/manager/message_refs.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace list {

namespace a = uiattr;

constexpr int kRedrawComponentOp = 2142;

// ---- Arrays -------------------------------------------------------------------------------------

Array Array::Load(DBHandle list, int attribute, Kind kind) {
    Array array{attribute, kind};
    const int count = Count(list, attribute);
    const void* data = _ui_attr_retrieve_ptr(list, attribute);
    for (int i = 0; i < count; ++i) {
        switch (kind) {
        case Kind::text: {
            const char* t = static_cast<char* const*>(data)[i];
            array.texts.emplace_back(t != nullptr ? t : "");
            break;
        }
        case Kind::wide: {
            const char16_t* t = static_cast<char16_t* const*>(data)[i];
            array.wides.emplace_back(t != nullptr ? t : u"");
            break;
        }
        case Kind::number:
            array.numbers.push_back(static_cast<const int32_t*>(data)[i]);
            break;
        case Kind::pointer:
            // Pointers share the integer vector with plain numbers; the kind remembers which of
            // the two widths Store has to write back.
            array.numbers.push_back(reinterpret_cast<intptr_t>(static_cast<void* const*>(data)[i]));
            break;
        }
    }
    return array;
}

// Just the vector that matches the kind is filled, so its length is the length of the array.
int Array::size() const {
    switch (kind) {
    case Kind::text:
        return int(texts.size());
    case Kind::wide:
        return int(wides.size());
    default:
        return int(numbers.size());
    }
}

// Builds a C array of the kind's own element type and hands it over in one call. For texts the
// words point into this Array's strings, and both they and the temporary vector live only until
// the function returns.
void Array::Store(DBHandle list) const {
    const int count = size();
    // An empty array is written as a null pointer with count 0, so no data pointer of an empty
    // vector is passed on.
    if (count == 0) {
        _ui_attr_modify(list, attribute, 0, 0);
        return;
    }
    switch (kind) {
    case Kind::text: {
        std::vector<const char*> words;
        words.reserve(texts.size());
        for (const std::string& t : texts) {
            words.push_back(t.c_str());
        }
        _ui_attr_modify(list, attribute, intptr_t(words.data()), count);
        break;
    }
    case Kind::wide: {
        std::vector<const char16_t*> words;
        words.reserve(wides.size());
        for (const std::u16string& t : wides) {
            words.push_back(t.c_str());
        }
        _ui_attr_modify(list, attribute, intptr_t(words.data()), count);
        break;
    }
    case Kind::number: {
        // The values were widened on loading; they go back to 32 bits here because the attribute's
        // elements are int32_t.
        std::vector<int32_t> values(numbers.begin(), numbers.end());
        _ui_attr_modify(list, attribute, intptr_t(values.data()), count);
        break;
    }
    case Kind::pointer: {
        std::vector<void*> values;
        values.reserve(numbers.size());
        for (const intptr_t v : numbers) {
            values.push_back(reinterpret_cast<void*>(v));
        }
        _ui_attr_modify(list, attribute, intptr_t(values.data()), count);
        break;
    }
    }
}

// Builds a new array from the table: an entry f >= 0 takes old element f, a negative one takes
// element -f - 1 of `fresh`. With old {a, b}, fresh {x, y} and from {0, -1, -2, 1} the result is
// {a, x, y, b}. Neither source is changed.
Array Array::Reshaped(const std::vector<int32_t>& from, const Array* fresh, const Fill& fill) const {
    Array out{attribute, kind};
    for (const int32_t f : from) {
        const bool old = f >= 0;
        const int k = old ? f : -f - 1;
        const Array* source = old ? this : fresh;
        // An index past the end of its source, or a missing `fresh`, gives the fill instead. That
        // is how a short or empty array grows to the full length of the table.
        const bool have = source != nullptr && k < source->size();
        switch (kind) {
        case Kind::text:
            out.texts.push_back(have ? source->texts[k] : fill.text);
            break;
        case Kind::wide:
            out.wides.push_back(have ? source->wides[k] : fill.wide);
            break;
        default:
            out.numbers.push_back(have ? source->numbers[k] : fill.number);
            break;
        }
    }
    return out;
}

// The table of an insertion: 3 old entries with 2 new ones at position 1 give {0, -1, -2, 1, 2}.
// `position` must lie in 0..old_count.
std::vector<int32_t> InsertionMap(int old_count, int position, int count) {
    std::vector<int32_t> from;
    from.reserve(size_t(old_count + count));
    for (int i = 0; i < position; ++i) {
        from.push_back(i);
    }
    for (int k = 0; k < count; ++k) {
        // New entry k is coded as -k - 1 rather than -k, since new entry 0 would otherwise look
        // like old position 0.
        from.push_back(-k - 1);
    }
    for (int i = position; i < old_count; ++i) {
        from.push_back(i);
    }
    return from;
}

const char* PathText(DBHandle list) {
    return _ui_msg_component_path(list);
}

const char* AttrText(DBHandle list, int attribute) {
    return _ui_attr_name_text(list, attribute);
}

std::u16string WideOf(const char16_t* text) {
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Turns each byte into one 16-bit unit of the same value; a null text gives an empty string.
std::u16string Widened(const char* text) {
    std::u16string out;
    for (const char* c = text; c != nullptr && *c != 0; ++c) {
        // The step through unsigned char stops a byte from 0x80 up being sign-extended: 0xE9
        // becomes 0x00E9 and not 0xFFE9.
        out.push_back(char16_t(static_cast<unsigned char>(*c)));
    }
    return out;
}

// The array may be shorter than the list or not exist at all, so an index outside it answers
// `absent` rather than reading past the end.
int32_t States(DBHandle list, int attribute, int index, int32_t absent) {
    return index >= 0 && index < Count(list, attribute) ? Ints(list, attribute)[index] : absent;
}

// ---- Cell components --------------------------------------------------------------------------

namespace {

// The table of components placed in cells, held as parallel arrays: slot i has a child, an item or
// heading code, a column, and four rectangle numbers starting at rects[4 * i]. Callers load it,
// change it and store it whole, so a changed copy has no effect until Store.
struct Slots {
    std::vector<int32_t> children, items, columns, rects;
    static Slots Load(DBHandle list) {
        return {IntVector(list, k_ListChildren), IntVector(list, k_ListChildItems), IntVector(list, k_ListChildColumns),
                IntVector(list, k_ListChildRects)};
    }
    void Store(DBHandle list) const {
        SetInts(list, k_ListChildren, children);
        SetInts(list, k_ListChildItems, items);
        SetInts(list, k_ListChildColumns, columns);
        SetInts(list, k_ListChildRects, rects);
    }
    // The shortest of the three arrays counts, so a loop up to this size stays inside each of
    // them. The rectangles are left out and need a length check of their own.
    int size() const { return int(std::min(children.size(), std::min(items.size(), columns.size()))); }
    // Removes one slot from all the arrays and moves the later slots down by one. Loops that erase
    // run from the last slot to the first, so the slots that shift are ones already visited.
    void Erase(int slot) {
        children.erase(children.begin() + slot);
        items.erase(items.begin() + slot);
        columns.erase(columns.begin() + slot);
        // Rectangles can be fewer than slots; slot 2 needs 12 numbers, and then numbers 8 to 11
        // go.
        if (rects.size() >= size_t(slot + 1) * 4) {
            rects.erase(rects.begin() + slot * 4, rects.begin() + slot * 4 + 4);
        }
    }
};

} // namespace

// Takes a component out of view by moving it, without destroying it or changing its slot. A null
// or no longer valid handle is ignored, so callers may pass whatever a slot holds.
void HideChild(DBHandle child) {
    if (child == DB_NULL_HANDLE || !db_key_is_valid(child)) {
        return;
    }
    // A realized component goes just above the top edge: one of height 20 is put at y -20. The max
    // keeps y at -1 or less even for a height of 0. An unrealized one merely gets far-off
    // coordinates stored.
    if (_ui_krn_is_realized(child) == 1) {
        // Resized rather than repositioned: a button refuses to be repositioned off its parent.
        _ui_krn_resize(child, 0, -std::max(1, Int(child, a::k_Height)), Int(child, a::k_Width), Int(child, a::k_Height));
    } else {
        SetInt(child, a::k_X, -32768);
        SetInt(child, a::k_Y, -32768);
    }
}

// Answers the slot that holds the child, or -1. The stored int32_t goes back through uint32_t
// before the comparison, so a handle with its top bit set is not widened with a sign.
int ChildSlot(DBHandle list, DBHandle child) {
    const Slots slots = Slots::Load(list);
    for (int i = slots.size() - 1; i >= 0; --i) {
        if (DBHandle(uint32_t(slots.children[i])) == child) {
            return i;
        }
    }
    return -1;
}

// Looks a component up by cell, where the code may be an item position or a heading code. The scan
// starts at the last slot, so the most recently placed one would win if two named the same cell.
DBHandle _ui_list_cell_child(DBHandle list, int32_t code, int column) {
    const Slots slots = Slots::Load(list);
    for (int i = slots.size() - 1; i >= 0; --i) {
        if (slots.items[i] == code && slots.columns[i] == column) {
            return DBHandle(uint32_t(slots.children[i]));
        }
    }
    return DB_NULL_HANDLE;
}

// Keeps two rules at once: a cell holds at most one component and a component stands in at most
// one cell. The previous occupant is hidden and the child's former slot is dropped before a new
// slot is appended. A null child just empties the cell.
void _ui_list_place_child(DBHandle list, DBHandle child, int32_t code, int column) {
    Slots slots = Slots::Load(list);
    int own = -1;
    int cell = -1;
    for (int i = slots.size() - 1; i >= 0; --i) {
        if (own < 0 && child != DB_NULL_HANDLE && DBHandle(uint32_t(slots.children[i])) == child) {
            own = i;
        }
        if (cell < 0 && slots.items[i] == code && slots.columns[i] == column) {
            cell = i;
        }
    }
    // The child already stands in this very cell, so its slot and recorded rectangle are kept and
    // nothing is redrawn.
    if (own >= 0 && own == cell) {
        return;
    }
    if (cell >= 0) {
        const auto old = DBHandle(uint32_t(slots.children[cell]));
        slots.Erase(cell);
        // Erasing `cell` has moved the later slots down: with cell 1 and own 4, the child's slot
        // is now 3. Without the step the next erase would remove a neighbour.
        if (own > cell) {
            --own;
        }
        HideChild(old);
    }
    if (own >= 0) {
        slots.Erase(own);
    }
    if (child != DB_NULL_HANDLE) {
        slots.children.push_back(int32_t(uint32_t(child)));
        slots.items.push_back(code);
        slots.columns.push_back(column);
        // The resize brings the rectangles to four per slot, filling gaps with zeros or cutting a
        // surplus. Numbers kept from a longer array could still lie under the new slot, so its
        // four are cleared as well.
        slots.rects.resize(size_t(slots.size()) * 4, 0);
        std::fill(slots.rects.end() - 4, slots.rects.end(), 0);
        // The new slot has a zero rectangle, which _ui_list_position_child treats as having no
        // place, so the component stays out of view until a real rectangle is recorded.
        HideChild(child);
    }
    slots.Store(list);
    _ui_list_redraw(list, 1);
}

// One component onto the rectangle its slot recorded at the last painting (out of view without one),
// centred vertically; in a column it takes the column's width, over a whole item it keeps its own.
void _ui_list_position_child(DBHandle list, DBHandle child) {
    if (child == DB_NULL_HANDLE || !db_key_is_valid(child)) {
        return;
    }
    const Slots slots = Slots::Load(list);
    const int slot = ChildSlot(list, child);
    // A rectangle is x, y, width, height. A component without a slot, without four recorded
    // numbers, or with a width or height of zero or less has no place to stand and is hidden.
    if (slot < 0 || slots.rects.size() < size_t(slot + 1) * 4 || slots.rects[size_t(slot) * 4 + 2] <= 0 ||
        slots.rects[size_t(slot) * 4 + 3] <= 0) {
        HideChild(child);
        return;
    }
    const int32_t* rect = &slots.rects[size_t(slot) * 4];
    const int height = std::max(1, Int(child, a::k_Height));
    // A negative column marks a component laid over the whole item; that one keeps its own width.
    const int width = slots.columns[slot] >= 0 ? rect[2] : Int(child, a::k_Width);
    const int x = rect[0];
    // Centring example: a row at y 40 of height 21 and a component of height 16 give 40 + (21 - 16
    // - 1) / 2 = 42.
    const int y = rect[1] + (rect[3] - height - 1) / 2;
    // A changed width, or a component that is not realized yet, takes the full resize. Otherwise
    // it is moved only when x or y differs, so repeated calls with an unchanged layout touch
    // nothing.
    if (width != Int(child, a::k_Width) || _ui_krn_is_realized(child) != 1) {
        _ui_krn_resize(child, x, y, width, height);
    } else if (x != Int(child, a::k_X) || y != Int(child, a::k_Y)) {
        _ui_krn_reposition(child, x, y);
    }
}

void _ui_list_position_children(DBHandle list, bool redraw) {
    const Slots slots = Slots::Load(list);
    if (slots.size() == 0) {
        return;
    }
    // A focused cell component that moves keeps the device's focus.
    const DBHandle focused = _ui_device_focus_component(list);
    bool focus_inside = false;
    for (int i = 0; i < slots.size(); ++i) {
        const auto child = DBHandle(uint32_t(slots.children[i]));
        if (child == DB_NULL_HANDLE || !db_key_is_valid(child)) {
            continue;
        }
        // Walks from the focused component up through its parents to the list. The focus counts as
        // inside when the child itself or something nested in it has it.
        for (DBHandle at = focused; at != DB_NULL_HANDLE && at != list; at = db_parent_key(at)) {
            focus_inside = focus_inside || at == child;
        }
        if (redraw) {
            // The redraw is requested for each valid child before it is positioned.
            _ui_krn_do_operation_v(child, kRedrawComponentOp);
        }
        _ui_list_position_child(list, child);
    }
    // Done once after the last child has moved, and only when one of them held the focus;
    // otherwise the device's focus is left alone.
    if (focus_inside) {
        _ui_restore_device_focus(list);
    }
}

// Frees the cell and moves the component out of view. A child that has no slot is not hidden and
// the stored arrays are not rewritten.
void _ui_list_remove_child(DBHandle list, DBHandle child) {
    Slots slots = Slots::Load(list);
    for (int i = slots.size() - 1; i >= 0; --i) {
        if (DBHandle(uint32_t(slots.children[i])) == child) {
            slots.Erase(i);
            slots.Store(list);
            HideChild(child);
            return;
        }
    }
}

namespace {

// Item codes of the cell components through a map of old item positions (-1: the item is gone, its
// component leaves the cell); heading codes stay.
void MapChildItems(DBHandle list, const std::vector<int32_t>& to) {
    Slots slots = Slots::Load(list);
    bool changed = false;
    // Runs downwards because Erase closes the gap behind the slot it removes.
    for (int i = slots.size() - 1; i >= 0; --i) {
        const int32_t code = slots.items[i];
        // Negative codes, heading codes and codes beyond the table name no old item, so they pass
        // through unchanged; this check also keeps the lookup below inside the table.
        if (code < 0 || IsHeading(code) || code >= int32_t(to.size())) {
            continue;
        }
        // With to = {0, -1, 1}, the component of item 1 is hidden and loses its slot, while the
        // component of item 2 is now recorded for item 1.
        if (to[code] < 0) {
            const auto child = DBHandle(uint32_t(slots.children[i]));
            slots.Erase(i);
            HideChild(child);
        } else {
            slots.items[i] = to[code];
        }
        changed = true;
    }
    if (changed) {
        slots.Store(list);
    }
}

// Hides each placed component and then writes an empty table, rectangles included.
void ClearChildren(DBHandle list) {
    const Slots slots = Slots::Load(list);
    for (int i = 0; i < slots.size(); ++i) {
        HideChild(DBHandle(uint32_t(slots.children[i])));
    }
    Slots{}.Store(list);
}

// ---- Shared pieces ------------------------------------------------------------------------------

constexpr int kPositions[] = {a::k_LastEnteredItemId, k_ListHotItem,       a::k_SelAnchorPos,
                              a::k_FocusItem,         a::k_DragItemIndex, a::k_DropItemIndex};

// Pairs an attribute with the kind of its elements. The kind must match the stored data, because
// Array::Load reads the elements with the width and type it names.
struct ItemArray {
    int attribute;
    Kind kind;
};
// The per-item arrays besides Names and Labels.
constexpr ItemArray kItemArrays[] = {
    {a::kItemImage, Kind::text},         {a::kItemHelpText, Kind::wide},
    {a::k_ItemUserData, Kind::pointer},  {a::kItemForegroundColors, Kind::number},
    {a::kItemBackgroundColors, Kind::number}, {a::k_ItemActivateCommandID, Kind::pointer},
    {a::k_ItemStates, Kind::number},     {k_ListCheckSensitive, Kind::number},
    {k_ListCheckVisible, Kind::number},
};

std::u16string DefaultHelp(DBHandle list) {
    const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, a::kDefaultHelpText));
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// Tests a single bit, so both 2 and 3 count as check lists.
bool IsCheckList(DBHandle list) {
    return (Int(list, a::kListType) & 2) != 0;
}

// Does nothing for an unmanaged list. For a managed one the stored cell height is zeroed before
// the heading size and column stops are worked out, and the redraw comes last.
void Relayout(DBHandle list) {
    if (_ui_krn_is_managed(list) == 1) {
        SetInt(list, k_ListCellHeight, 0);
        GroupHeadingSize(list);
        ColumnStops(list, true);
        list_post_modify(list, a::k_Redraw);
    }
}

// Every new name of an insertion is checked; 0 or -1 after every fault is reported.
int CheckNewNames(DBHandle list, int names_attribute, int count, const char* const* names) {
    // Faults do not end the loop, so one call reports each bad name. Nothing is stored here, which
    // lets the callers refuse before the list has changed.
    int status = 0;
    for (int i = 0; i < count; ++i) {
        const char* name = names[i];
        if (name == nullptr || name[0] == 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s #%d is NULL modifying List: %s", AttrText(list, names_attribute), i,
                          PathText(list));
            status = -1;
        } else if (list_name_to_index(list, names_attribute, name) >= 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s already contains \"%s\" modifying List: %s",
                          AttrText(list, names_attribute), name, PathText(list));
            status = -1;
        }
    }
    return status;
}

// A given array of an insertion: count and elements, read as the attribute's kind.
struct Given {
    // Tells an array that was not passed from one that was; the reshaping then uses either the
    // fill or these values for the new entries.
    bool present = false;
    Array values;
};

int ReadArray(DBHandle list, ui_krn_args* args, int attribute, Kind kind, int expected, int names_attribute,
              Given* given) {
    // Takes two arguments, a count and a pointer, whatever the outcome, so that the next attribute
    // is read from the right place.
    const int count = args->next_int();
    const void* data = args->next_pointer();
    // A count of 0 means "not given": it is no error and `present` stays false. Any other count
    // has to equal the number of new names.
    if (count == 0) {
        return 0;
    }
    if (count != expected || data == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Number of: %s, does not match number of: %s, for List: %s",
                      AttrText(list, attribute), AttrText(list, names_attribute), PathText(list));
        return -1;
    }
    given->present = true;
    // The elements are copied right away, with null texts as empty ones, so the later steps work
    // on the same Array form that Load produces.
    given->values = Array{attribute, kind};
    for (int i = 0; i < count; ++i) {
        switch (kind) {
        case Kind::text: {
            const char* t = static_cast<char* const*>(data)[i];
            given->values.texts.emplace_back(t != nullptr ? t : "");
            break;
        }
        case Kind::wide: {
            const char16_t* t = static_cast<char16_t* const*>(data)[i];
            given->values.wides.emplace_back(t != nullptr ? t : u"");
            break;
        }
        case Kind::number:
            given->values.numbers.push_back(static_cast<const int32_t*>(data)[i]);
            break;
        case Kind::pointer:
            given->values.numbers.push_back(reinterpret_cast<intptr_t>(static_cast<void* const*>(data)[i]));
            break;
        }
    }
    return 0;
}

// The text of a message id, empty when it has none; copied at once.
std::u16string MessageText(intptr_t id) {
    // Id 0 stands for no message and is not looked up.
    const char16_t* text = id != 0 ? _ui_translate_text(int32_t(id), 0) : nullptr;
    return text != nullptr ? std::u16string(text) : std::u16string();
}

// The single-item texts of an insertion: a label and a help text (given, or from a message id whose
// text exists) and an image name.
struct Singles {
    std::u16string label;
    std::u16string help;
    // An empty label passed by pointer still counts as given, so the text being empty cannot serve
    // as the sign that none was passed.
    bool label_given = false;
    bool help_given = false;
    // Holds the caller's pointer rather than a copy; it is turned into an Array entry before the
    // insertion returns.
    const char* bitmap = nullptr;
};

// Reads the value of a single-item text attribute; false for another attribute (nothing read).
bool ReadSingle(int id, ui_krn_args* args, Singles* singles) {
    switch (id) {
    case a::kLabel:
    case a::kHelpText:
        // The argument is consumed even when it is null, but a null leaves the value as it was. Of
        // several texts for the same field the last non-null one wins.
        if (const auto* t = static_cast<const char16_t*>(args->next_pointer()); t != nullptr) {
            (id == a::kLabel ? singles->label : singles->help) = t;
            (id == a::kLabel ? singles->label_given : singles->help_given) = true;
        }
        return true;
    case a::k_LabelMsgID:
    case a::k_HelpTextMsgID:
        // The word is read inside the condition, so it is consumed even if the id yields no text.
        if (std::u16string text = MessageText(args->next_word()); !text.empty()) {
            (id == a::k_LabelMsgID ? singles->label : singles->help) = text;
            (id == a::k_LabelMsgID ? singles->label_given : singles->help_given) = true;
        }
        return true;
    case a::kBitmap:
        singles->bitmap = static_cast<const char*>(args->next_pointer());
        return true;
    // Must not touch the arguments: the caller uses false to report an attribute it cannot handle.
    default:
        return false;
    }
}


// Every per-item array rebuilt from the table of old positions (the check arrays of check lists only).
void ReshapeItems(DBHandle list, const std::vector<int32_t>& from) {
    // Shared by moving and deleting. The table has one entry per resulting item and no negative
    // entries, so no `fresh` array is needed.
    const bool check_list = IsCheckList(list);
    Array::Load(list, a::kNames, Kind::text).Reshaped(from, nullptr, {}).Store(list);
    // The name lookup still describes the old order, so it is dropped as soon as the new Names are
    // stored; later steps look names up again.
    list_forget_names(list);
    // An array the list does not have stays absent, here and in the loop below, instead of being
    // created full of fills.
    if (const Array labels = Array::Load(list, a::kLabels, Kind::wide); labels.size() > 0) {
        labels.Reshaped(from, nullptr, {}).Store(list);
    }
    for (const ItemArray& array : kItemArrays) {
        const bool checks = array.attribute == a::k_ItemStates || array.attribute == k_ListCheckSensitive ||
                            array.attribute == k_ListCheckVisible;
        if (checks && !check_list) {
            continue;
        }
        if (const Array old = Array::Load(list, array.attribute, array.kind); old.size() > 0) {
            // An array shorter than the item list is padded on the way: for colours {7} and from
            // {2, 0, 1} the result is {-1, 7, -1}, so each value stays with its item. Texts become
            // empty and pointers null.
            old.Reshaped(from, nullptr, {{}, {}, array.kind == Kind::number ? -1 : 0}).Store(list);
        }
    }
}

// Shifts the stored positions; `shift` answers the new code of an old one.
template <class Shift> void ShiftPositions(DBHandle list, Shift shift) {
    for (const int attribute : kPositions) {
        const int32_t code = Int(list, attribute);
        const int32_t moved = shift(code);
        // A position that does not change is not written back.
        if (moved != code) {
            SetInt(list, attribute, moved);
        }
    }
}

} // namespace

// ---- Inserting items ----------------------------------------------------------------------------

int InsertItems(DBHandle list, const char* relative, int index, int count, const char* const* names,
                ui_krn_args* args) {
    const int n = ItemCount(list);
    // -1 means no reference item, which the placement step further down turns into the front or
    // the end of the list.
    int reference = -1;
    if (relative != nullptr) {
        reference = list_name_to_index(list, a::kNames, relative);
    } else if (index >= 0) {
        // A name takes precedence over an index. An index beyond the end is clamped to the last
        // item: 9 in a list of 4 gives 3, and in an empty list the result is -1.
        reference = std::min(index, n - 1);
    }
    // Runs before the attributes are read and before anything is stored, so a bad name leaves the
    // items as they were.
    if (CheckNewNames(list, a::kNames, count, names) != 0) {
        return -1;
    }
    constexpr const char* kCaller = "InsertItems";
    bool after = true;
    // `commands` is not filled by the loop below, since a command id travels through `later`. It
    // is there so that an existing command array is lengthened together with the others.
    Given labels, images, helps, foregrounds, backgrounds, data, states, commands;
    std::vector<std::string> selectable;
    bool selectable_given = false;
    // Single-item values; -1 or null count as not given.
    Singles singles;
    intptr_t user = 0;
    int32_t foreground = -1, background = -1;
    int32_t set_state = -1;
    std::vector<intptr_t> later; // attribute, value pairs applied through the item modification
    int status = 0;
    // Each attribute is followed by its own arguments, and each case has to take exactly those, or
    // the following ids would be read out of step. The first error ends the loop.
    for (int id = _ui_krn_next_attr(kCaller, list, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr(kCaller, list, args, &status)) {
        switch (id) {
        case a::k_RelativePlacement:
            after = args->next_int() != 0;
            break;
        case a::kLabels:
            status = ReadArray(list, args, id, Kind::wide, count, a::kNames, &labels);
            break;
        case a::kItemImage:
            status = ReadArray(list, args, id, Kind::text, count, a::kNames, &images);
            break;
        case a::kItemHelpText:
            status = ReadArray(list, args, id, Kind::wide, count, a::kNames, &helps);
            break;
        case a::kItemForegroundColors:
            status = ReadArray(list, args, id, Kind::number, count, a::kNames, &foregrounds);
            break;
        case a::kItemBackgroundColors:
            status = ReadArray(list, args, id, Kind::number, count, a::kNames, &backgrounds);
            break;
        case a::k_ItemUserData:
            status = ReadArray(list, args, id, Kind::pointer, count, a::kNames, &data);
            break;
        case a::k_ItemStates:
            status = ReadArray(list, args, id, Kind::number, count, a::kNames, &states);
            break;
        case a::kSelectableNames: {
            const int given = args->next_int();
            const auto* values = static_cast<const char* const*>(args->next_pointer());
            // Unlike the other arrays this one may be shorter than the new names, down to zero
            // entries, but not longer.
            if (given < 0 || given > count || (given > 0 && values == nullptr)) {
                _ui_msg_error(UI_MSG_APPLICATION, "Number of: %s, is not within number of: %s, for List: %s",
                              AttrText(list, id), AttrText(list, a::kNames), PathText(list));
                status = -1;
                break;
            }
            for (int i = 0; i < given && status == 0; ++i) {
                const char* v = values[i];
                if (v == nullptr || v[0] == 0) {
                    _ui_msg_error(UI_MSG_APPLICATION, "%s #%d is NULL modifying List: %s", AttrText(list, id), i,
                                  PathText(list));
                    status = -1;
                } else if (std::none_of(names, names + count, [&](const char* m) { return std::strcmp(m, v) == 0; })) {
                    _ui_msg_error(UI_MSG_APPLICATION, "Did not find item <%s> in new items for List %s", v,
                                  PathText(list));
                    status = -1;
                } else {
                    selectable.emplace_back(v);
                }
            }
            // Also set for a count of 0, which states that none of the new items was named
            // selectable and differs from leaving the attribute out.
            selectable_given = true;
            break;
        }
        case a::kForegroundColor:
            foreground = args->next_int();
            break;
        case a::kBackgroundColor:
            background = args->next_int();
            break;
        case a::k_UserData:
            user = args->next_word();
            break;
        case a::kSet: {
            const int v = args->next_int();
            // 0 and 2 are kept and any other value becomes 1, so 5 is stored as 1.
            set_state = v == 0 ? 0 : (v == 2 ? 2 : 1);
            break;
        }
        case a::k_MixedValue:
            // A non-zero value selects state 2. Zero only takes back a 2 set earlier and leaves a
            // 0 or 1 alone, so the order of the two attributes matters.
            if (args->next_int() != 0) {
                set_state = 2;
            } else if (set_state == 2) {
                set_state = -1;
            }
            break;
        case a::kSensitive:
        case a::kCheckVisible:
        case a::k_Selected:
        case a::kCheckSensitive:
        case a::kComponent:
        case a::k_ActivateCommandID:
            // These need an existing item, so id and value are put aside as a raw pair and applied
            // after the insertion.
            later.push_back(id);
            later.push_back(args->next_word());
            break;
        default:
            if (!ReadSingle(id, args, &singles)) {
                _ui_msg_error(UI_MSG_APPLICATION, "List InsertItems: Cannot modify %s", AttrText(list, id));
                status = -1;
            }
            break;
        }
    }
    // Up to here values have only been collected, so returning leaves the per-item arrays
    // unchanged.
    if (status != 0) {
        return -1;
    }
    // One item: the single values stand for the arrays.
    if (count == 1) {
        // Fills a value only where no array was passed: when both the array and the single
        // attribute are present, the array wins. From here on a single value goes through the same
        // path as an array of one.
        auto single = [](Given* g, Array value) {
            if (!g->present) {
                g->present = true;
                g->values = std::move(value);
            }
        };
        if (singles.label_given) {
            single(&labels, Array{a::kLabels, Kind::wide, {}, {singles.label}, {}});
        }
        if (singles.bitmap != nullptr && singles.bitmap[0] != 0) {
            single(&images, Array{a::kItemImage, Kind::text, {singles.bitmap}, {}, {}});
        }
        if (singles.help_given) {
            single(&helps, Array{a::kItemHelpText, Kind::wide, {}, {singles.help}, {}});
        }
        // -1 is the mark for "not given", so passing -1 as a colour has the same effect as leaving
        // the attribute out.
        if (foreground != -1) {
            single(&foregrounds, Array{a::kItemForegroundColors, Kind::number, {}, {}, {foreground}});
        }
        if (background != -1) {
            single(&backgrounds, Array{a::kItemBackgroundColors, Kind::number, {}, {}, {background}});
        }
        if (user != 0) {
            single(&data, Array{a::k_ItemUserData, Kind::pointer, {}, {}, {user}});
        }
        if (set_state >= 0) {
            single(&states, Array{a::k_ItemStates, Kind::number, {}, {}, {set_state}});
        }
    } else {
        // With several new items, or none, the set-aside pairs are dropped, and the single values
        // above are not used either.
        later.clear();
    }

    // Position of the first new item. With reference 2, "after" gives 3 and "before" gives 2.
    // Without a reference, "after" gives 0, the front, and "before" gives n, the end.
    const int p = after ? reference + 1 : (reference < 0 ? n : reference);
    const std::vector<int32_t> from = InsertionMap(n, p, count);

    // Names and labels.
    Array new_names{a::kNames, Kind::text};
    new_names.texts.assign(names, names + count);
    // Loaded as a copy because the old names are needed again below, for the labels and the
    // selectable subset, after the attribute has been overwritten.
    const Array old_names = Array::Load(list, a::kNames, Kind::text);
    old_names.Reshaped(from, &new_names, {}).Store(list);
    list_forget_names(list);
    const Array old_labels = Array::Load(list, a::kLabels, Kind::wide);
    if (old_labels.size() > 0) {
        // When the list has labels but none came with the new items, the new ones get an empty
        // label so that the two arrays stay equally long.
        old_labels.Reshaped(from, labels.present ? &labels.values : nullptr, {}).Store(list);
    } else if (labels.present) {
        // Old items without labels keep showing their names.
        Array shown{a::kLabels, Kind::wide};
        // Example: names {a, b} without labels and one new item labelled X at position 1 give the
        // labels {a, X, b}.
        for (const std::string& name : old_names.texts) {
            shown.wides.push_back(Widened(name.c_str()));
        }
        shown.Reshaped(from, &labels.values, {}).Store(list);
    }

    // Selectable subset.
    if (selectable_given) {
        std::vector<std::string> subset = Array::Load(list, a::kSelectableNames, Kind::text).texts;
        const bool had_subset = !subset.empty();
        bool store = true;
        // An existing subset grows by the given names. Without one, a zero k_ListSelectable makes
        // the given names the whole subset; otherwise the old names must be written out too,
        // unless as many names were given as there are new items. Old a, b and new c, d with only
        // c given yield {a, b, c}.
        if (had_subset) {
            subset.insert(subset.end(), selectable.begin(), selectable.end());
        } else if (Int(list, k_ListSelectable) == 0) {
            subset = selectable;
            SetInt(list, k_ListSelectable, 1);
        } else if (int(selectable.size()) < count) {
            subset = old_names.texts;
            subset.insert(subset.end(), selectable.begin(), selectable.end());
        } else {
            store = false;
        }
        if (store) {
            Array{a::kSelectableNames, Kind::text, subset, {}, {}}.Store(list);
        }
    }

    // The other per-item arrays.
    const int search_id = _ui_krn_get_search_id(list);
    // The images are loaded before the image array that names them is stored; empty entries stand
    // for no image and are skipped.
    if (images.present) {
        for (const std::string& image : images.values.texts) {
            if (!image.empty()) {
                _ui_image_load(image.c_str(), search_id);
            }
        }
    }
    struct Spread {
        Given* given;
        int attribute;
        Kind kind;
        Fill fill;
        bool (*wanted)(const Given&); // creates the array when the List has none
    };
    const Fill help_fill{{}, DefaultHelp(list), 0};
    auto any_given = [](const Given& g) { return g.present; };
    // An array of nothing but nulls does not cause the attribute to be created; one that already
    // exists is still extended.
    auto any_pointer = [](const Given& g) {
        return g.present && std::any_of(g.values.numbers.begin(), g.values.numbers.end(), [](intptr_t v) { return v != 0; });
    };
    // The same rule for colours, where -1 is the value that stands for no colour.
    auto any_colour = [](const Given& g) {
        return g.present &&
               std::any_of(g.values.numbers.begin(), g.values.numbers.end(), [](intptr_t v) { return v != -1; });
    };
    const Spread spreads[] = {
        {&images, a::kItemImage, Kind::text, {}, any_given},
        {&helps, a::kItemHelpText, Kind::wide, help_fill, any_given},
        {&data, a::k_ItemUserData, Kind::pointer, {}, any_pointer},
        {&foregrounds, a::kItemForegroundColors, Kind::number, {{}, {}, -1}, any_colour},
        {&backgrounds, a::kItemBackgroundColors, Kind::number, {{}, {}, -1}, any_colour},
        {&commands, a::k_ItemActivateCommandID, Kind::pointer, {}, any_pointer},
    };
    for (const Spread& s : spreads) {
        const Array old = Array::Load(list, s.attribute, s.kind);
        // An existing array has to be reshaped even if no new values came, or its entries after
        // the insertion point would belong to the wrong items.
        if (old.size() > 0 || s.wanted(*s.given)) {
            // Old items past the end of the array (all of them for a new one) take the fill.
            old.Reshaped(from, s.given->present ? &s.given->values : nullptr, s.fill).Store(list);
            // The old image names come from the copy loaded before the store, since the attribute
            // now holds the new arrangement.
            if (s.attribute == a::kItemImage) {
                MoveImageUsers(list, a::kItemImage, old.texts);
            }
        }
    }
    const bool check_list = IsCheckList(list);
    if (check_list) {
        // Existing check arrays get 1 for the new items; missing ones are not created.
        for (const int attribute : {int(k_ListCheckSensitive), int(k_ListCheckVisible)}) {
            const Array old = Array::Load(list, attribute, Kind::number);
            if (old.size() > 0) {
                old.Reshaped(from, nullptr, {{}, {}, 1}).Store(list);
            }
        }
    }

    // Stored positions and cell components follow their items.
    auto shift = [&](int32_t code) { return code >= p && !IsHeading(code) ? code + count : code; };
    ShiftPositions(list, shift);
    std::vector<int32_t> to(size_t(n), 0);
    // The same shift as a table, in the form MapChildItems expects. It has no -1 entries, so an
    // insertion hides no component.
    for (int i = 0; i < n; ++i) {
        to[i] = shift(i);
    }
    MapChildItems(list, to);
    _ui_attr_modify(list, k_InitSelectedItems, 0, 0);

    // Index forms.
    _ui_list_selectable_items_from_names(list);
    {
        // New names were appended to the end of the subset, so the indices come out in that order.
        // They are sorted into list order, and the names are then written again from them so that
        // both forms agree.
        std::vector<int32_t> items = IntVector(list, a::k_SelectableItems);
        std::sort(items.begin(), items.end());
        SetInts(list, a::k_SelectableItems, items);
    }
    _ui_selectable_items_to_names(list, a::kNames, a::k_SelectableItems, a::kSelectableNames);
    // A list that was empty has no earlier selection to carry over and starts from the default
    // one. Otherwise the selected names are looked up again, because their positions may have
    // shifted.
    if (n == 0) {
        SetInt(list, a::k_MixedValue, 0);
        _ui_list_browse_default(list);
    } else {
        _ui_list_selected_items_from_names(list);
    }
    // The groups are tied to the names of their first items, so their index form is worked out
    // anew after the shift.
    _ui_list_group_items_to_indices(list);

    // Check states of the new items.
    if (check_list) {
        // Old items past the end of the states are unchecked.
        Array full = Array::Load(list, a::k_ItemStates, Kind::number)
                         .Reshaped(from, states.present ? &states.values : nullptr, {});
        // The sum gains 1 for each countable item that is set, loses 1 for each that is unset and
        // ignores state 2. New states 1, 0 and 2 therefore change it by 0. The deletion code
        // undoes exactly these steps, so both must keep the same weights.
        int sum = Int(list, k_ListCheckState);
        for (int k = 0; k < count; ++k) {
            const int item = p + k;
            if (CheckCountable(list, item) && full.numbers[item] != 2) {
                if (full.numbers[item] == 0) {
                    --sum;
                } else {
                    // A state other than 0 and 2 is normalised to 1 before the array is stored,
                    // because the deletion code counts only an exact 1 as set.
                    full.numbers[item] = 1;
                    ++sum;
                }
            }
        }
        full.Store(list);
        SetInt(list, k_ListCheckState, sum);
    }

    if (_ui_krn_is_managed(list) == 1) {
        SetInt(list, k_ListCellHeight, 0);
        GroupHeadingSize(list);
        ColumnStops(list, true);
    }
    int result = 0;
    if (!later.empty()) {
        // On a managed list with redrawing on, cell size and scroll ranges are brought up to date
        // with the new item before it is modified.
        if (Int(list, a::k_Redraw) != 0 && _ui_krn_is_managed(list) == 1) {
            CellSize(list);
            ScrollRanges(list);
        }
        // The 0 ends the attribute list. It has to be appended before data() is taken, since
        // growing the vector can move its storage.
        later.push_back(0);
        ui_krn_args rest(later.data());
        // One position is enough, because `later` is non-empty only for a single new item. Its
        // result becomes the function's result, while the inserted item stays in the list either
        // way.
        result = list_item_vmodify(list, p, &rest);
    }
    if (_ui_krn_is_managed(list) == 1) {
        list_post_modify(list, a::k_Redraw);
    }
    return result;
}

// ---- Inserting groups ---------------------------------------------------------------------------

int InsertGroups(DBHandle list, const char* relative, int count, const char* const* names, ui_krn_args* args) {
    constexpr const char* kCaller = "InsertGroups";
    // The common exit for a refusal: one message and -1. A more specific error may have been
    // reported just before it.
    auto refuse = [&] {
        _ui_msg_error(UI_MSG_APPLICATION, "List InsertGroups: No %s specified for List: %s", AttrText(list, a::kGroupItems),
                      PathText(list));
        return -1;
    };
    if (CheckNewNames(list, a::kGroupNames, count, names) != 0) {
        return refuse();
    }
    const int g = GroupCount(list);
    const int reference = relative != nullptr ? list_name_to_index(list, a::kGroupNames, relative) : -1;
    // New groups go after the named group, or to the front when no name is given.
    const int p = reference + 1;
    Given firsts, labels, images, helps, states;
    const char* single_first = nullptr;
    bool single_given = false;
    Singles singles;
    int32_t expanded = -1;
    int status = 0;
    for (int id = _ui_krn_next_attr(kCaller, list, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr(kCaller, list, args, &status)) {
        switch (id) {
        case a::kGroupItems:
            status = ReadArray(list, args, id, Kind::text, count, a::kGroupNames, &firsts);
            break;
        case a::k_Name:
            single_first = static_cast<const char*>(args->next_pointer());
            // Kept apart from the pointer so that a null name counts as given; it then becomes an
            // empty first item, meaning a group that starts after the last item.
            single_given = true;
            break;
        case a::kGroupLabels:
            status = ReadArray(list, args, id, Kind::wide, count, a::kGroupNames, &labels);
            break;
        case a::kGroupImages:
            status = ReadArray(list, args, id, Kind::text, count, a::kGroupNames, &images);
            break;
        case a::kGroupHelpText:
            status = ReadArray(list, args, id, Kind::wide, count, a::kGroupNames, &helps);
            break;
        case a::kGroupStates:
            status = ReadArray(list, args, id, Kind::number, count, a::kGroupNames, &states);
            break;
        case a::k_Expanded:
            expanded = args->next_int() != 0 ? 1 : 0;
            break;
        default:
            if (!ReadSingle(id, args, &singles)) {
                _ui_msg_error(UI_MSG_APPLICATION, "List InsertGroups: Cannot modify %s", AttrText(list, id));
                status = -1;
            }
            break;
        }
    }
    if (status != 0) {
        return refuse();
    }
    if (count == 1) {
        // As with items, a single value is used only for one new group and only where the matching
        // array was not passed.
        if (!firsts.present && single_given) {
            firsts = Given{true, Array{a::kGroupItems, Kind::text, {single_first != nullptr ? single_first : ""}, {}, {}}};
        }
        if (!labels.present && singles.label_given) {
            labels = Given{true, Array{a::kGroupLabels, Kind::wide, {}, {singles.label}, {}}};
        }
        if (!images.present && singles.bitmap != nullptr && singles.bitmap[0] != 0) {
            images = Given{true, Array{a::kGroupImages, Kind::text, {singles.bitmap}, {}, {}}};
        }
        if (!helps.present && singles.help_given) {
            helps = Given{true, Array{a::kGroupHelpText, Kind::wide, {}, {singles.help}, {}}};
        }
        if (!states.present && expanded >= 0) {
            states = Given{true, Array{a::kGroupStates, Kind::number, {}, {}, {expanded}}};
        }
    }
    // The first items are the one thing a group cannot do without, so their absence refuses the
    // whole insertion.
    if (!firsts.present) {
        return refuse();
    }
    // First items: each found from the previous one on, within the neighbours' ranges.
    const int m = ItemCount(list);
    const std::vector<int32_t> indices = IntVector(list, k_GroupItemIndices);
    std::vector<int32_t> first_indexes;
    // The lowest position the next group may start at. It only grows, so the first items must be
    // given in list order; two groups may share a start.
    int scan = 0;
    char* const* item_names = Texts(list, a::kNames);
    for (const std::string& first : firsts.values.texts) {
        // An empty name places the group's start at m, past the last item. After that only further
        // empty names can follow, since no item lies at or beyond m.
        if (first.empty()) {
            first_indexes.push_back(m);
            scan = m;
            continue;
        }
        int found = list_name_to_index(list, a::kNames, first.c_str());
        // The lookup gives one position per name, which may lie before the scan. For items {a, b,
        // a} and first items b, a, an answer of 0 for the second is below scan 1, and the loop
        // finds position 2.
        if (found < scan) {
            // Equal names: look on from the scan position.
            found = -1;
            for (int i = scan; i < m; ++i) {
                if (first == item_names[i]) {
                    found = i;
                    break;
                }
            }
        }
        if (found < 0) {
            return refuse();
        }
        first_indexes.push_back(found);
        scan = found;
    }
    // The new groups must start between the first items of their neighbours, so that the stored
    // indices stay in ascending order. With indices {0, 4, 9} and p 2 the allowed range is 4..9;
    // at the front it begins at 0, at the end it reaches m.
    const int low = p > 0 && p - 1 < int(indices.size()) ? indices[p - 1] : 0;
    const int high = p < int(indices.size()) ? indices[p] : m;
    // The found positions never decrease, so checking the first and the last covers those between.
    if (first_indexes.front() < low || first_indexes.back() > high) {
        return refuse();
    }

    // The last refusal lies above this line, so the group arrays are changed either together or
    // not at all.
    const std::vector<int32_t> from = InsertionMap(g, p, count);
    Array new_names{a::kGroupNames, Kind::text};
    new_names.texts.assign(names, names + count);
    Array::Load(list, a::kGroupNames, Kind::text).Reshaped(from, &new_names, {}).Store(list);
    Array::Load(list, a::kGroupItems, Kind::text).Reshaped(from, &firsts.values, {}).Store(list);
    Array first_array{k_GroupItemIndices, Kind::number};
    // The index form is inserted directly from the positions just found, so equal item names keep
    // the occurrence chosen above.
    first_array.numbers.assign(first_indexes.begin(), first_indexes.end());
    Array::Load(list, k_GroupItemIndices, Kind::number).Reshaped(from, &first_array, {}).Store(list);
    list_forget_names(list);
    {
        const Array old = Array::Load(list, a::kGroupLabels, Kind::wide);
        Array base = old;
        if (old.size() < g) {
            // Groups without labels get empty ones.
            base.wides.resize(size_t(g));
        }
        base.Reshaped(from, labels.present ? &labels.values : nullptr, {}).Store(list);
    }
    const int search_id = _ui_krn_get_search_id(list);
    if (images.present) {
        for (const std::string& image : images.values.texts) {
            if (!image.empty()) {
                _ui_image_load(image.c_str(), search_id);
            }
        }
    }
    // An existing array is always reshaped to stay in step with the group names; `create` decides
    // whether a missing one comes into being.
    auto spread = [&](int attribute, Kind kind, const Given& given, const Fill& fill, bool create) {
        const Array old = Array::Load(list, attribute, kind);
        if (old.size() == 0 && !create) {
            return;
        }
        old.Reshaped(from, given.present ? &given.values : nullptr, fill).Store(list);
    };
    // Copied first because the next line overwrites the attribute, and MoveImageUsers needs the
    // earlier arrangement.
    const std::vector<std::string> old_images = Array::Load(list, a::kGroupImages, Kind::text).texts;
    spread(a::kGroupImages, Kind::text, images, {}, images.present);
    MoveImageUsers(list, a::kGroupImages, old_images);
    spread(a::kGroupHelpText, Kind::wide, helps, {{}, DefaultHelp(list), 0}, helps.present);
    if (states.present) {
        // Brought to 0 or 1 first, so the count of zeros below sees the values that will be
        // stored.
        for (intptr_t& s : states.values.numbers) {
            s = s != 0 ? 1 : 0;
        }
    }
    // Groups fill with 1, so a missing array already says the same as all ones. It is created only
    // when at least one new group has state 0.
    spread(a::kGroupStates, Kind::number, states, {{}, {}, 1},
           states.present && std::count(states.values.numbers.begin(), states.values.numbers.end(), 0) > 0);
    // Nothing can be passed for this and the following arrays, so they are only extended, with a
    // neutral value for the new groups.
    spread(k_GroupSensitivities, Kind::number, {}, {{}, {}, 1}, false);
    spread(k_GroupUserData, Kind::pointer, {}, {}, false);
    spread(k_GroupPopupMenus, Kind::number, {}, {{}, {}, int32_t(uint32_t(DB_NULL_HANDLE))}, false);
    spread(k_GroupStyleNames, Kind::text, {}, {}, false);
    spread(k_GroupStyleIDs, Kind::number, {}, {{}, {}, -1}, false);

    // Heading codes of later groups follow their headings.
    auto shift = [&](int32_t code) { return IsHeading(code) && GroupOf(code) >= p ? code + count : code; };
    // Adding `count` to the code of group p or a later one makes it name the same heading again.
    // Item codes stay, as inserting a group moves no item.
    ShiftPositions(list, shift);
    // The codes are rewritten in place rather than through MapChildItems, which skips headings; no
    // component loses its cell here.
    std::vector<int32_t> items = IntVector(list, k_ListChildItems);
    for (int32_t& code : items) {
        code = shift(code);
    }
    SetInts(list, k_ListChildItems, items);

    if (_ui_krn_is_managed(list) == 1) {
        GroupHeadingSize(list);
        if (Int(list, a::k_Redraw) != 0) {
            ScrollRanges(list);
            _ui_list_redraw(list, 32);
        }
    }
    return 0;
}

// ---- Moving items -------------------------------------------------------------------------------

int MoveItems(DBHandle list, const char* relative, int index, int count, const char* const* names,
              const int32_t* indexes) {
    const int n = ItemCount(list);
    int reference = -1;
    if (relative != nullptr) {
        reference = list_name_to_index(list, a::kNames, relative);
    } else if (index >= 0) {
        reference = std::min(index, n - 1);
    }
    // The moved items are to stand right behind the reference item; without a reference t is 0,
    // the front.
    const int t = reference + 1;
    std::vector<int32_t> moved;
    moved.reserve(size_t(count));
    int status = 0;
    // Each bad entry is reported before the call fails. The list itself is not touched until all
    // entries have been turned into positions.
    for (int i = 0; i < count; ++i) {
        if (names != nullptr) {
            const char* name = names[i];
            if (name == nullptr || name[0] == 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "List MoveItems: %s [%d] is NULL, modifying List: %s",
                              AttrText(list, a::kNames), i, PathText(list));
                status = -1;
                continue;
            }
            const int found = list_name_to_index(list, a::kNames, name);
            if (found < 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "List MoveItems: %s does not contain \"%s\", modifying List: %s",
                              AttrText(list, a::kNames), name, PathText(list));
                status = -1;
                continue;
            }
            moved.push_back(found);
        } else {
            if (indexes[i] < 0 || indexes[i] >= n) {
                _ui_msg_error(UI_MSG_APPLICATION, "List MoveItems: %s does not contain item index %d, modifying List: %s",
                              AttrText(list, a::kNames), indexes[i], PathText(list));
                status = -1;
                continue;
            }
            moved.push_back(indexes[i]);
        }
    }
    if (status != 0) {
        return -1;
    }
    // Sorting works on a copy, because the order in `moved` is the order the caller wants the
    // items to have afterwards.
    std::vector<int32_t> sorted = moved;
    std::sort(sorted.begin(), sorted.end());
    // The same item twice could not take two places in the new order, so duplicates are refused
    // and not merged.
    if (const auto twice = std::adjacent_find(sorted.begin(), sorted.end()); twice != sorted.end()) {
        _ui_msg_error(UI_MSG_APPLICATION, "List MoveItems: Duplicate item %d found, modifying List: %s", *twice,
                      PathText(list));
        return -1;
    }
    // The range lo..hi: unmoved items before t, the moved ones in order, then the rest.
    const int lo = std::min(t, sorted.front());
    // t - 1 takes part so that items between the moved ones and the target are covered when a move
    // goes towards the end.
    const int hi = std::max(t - 1, sorted.back());
    std::vector<char> is_moved(size_t(hi - lo + 1), 0);
    for (const int32_t m : sorted) {
        is_moved[m - lo] = 1;
    }
    std::vector<int32_t> order; // old positions of the range in their new order
    order.reserve(is_moved.size());
    // Example: moving items 4 and 1, in that order, behind item 2 gives t 3, lo 1 and hi 4. This
    // loop adds 2, the insert adds 4 and 1, and the last loop adds 3, so the range becomes {2, 4,
    // 1, 3}.
    for (int i = lo; i < t; ++i) {
        if (!is_moved[i - lo]) {
            order.push_back(i);
        }
    }
    order.insert(order.end(), moved.begin(), moved.end());
    for (int i = std::max(lo, t); i <= hi; ++i) {
        if (!is_moved[i - lo]) {
            order.push_back(i);
        }
    }
    std::vector<int32_t> from(static_cast<size_t>(n));
    std::vector<int32_t> to(static_cast<size_t>(n));
    // Both tables start as the identity, so everything outside the range is already right.
    for (int i = 0; i < n; ++i) {
        from[i] = i;
        to[i] = i;
    }
    // The two tables are inverses: `from` goes from new to old position and rebuilds the arrays,
    // `to` goes from old to new and corrects stored positions.
    for (size_t k = 0; k < order.size(); ++k) {
        from[lo + k] = order[k];
        to[order[k]] = lo + int32_t(k);
    }
    ReshapeItems(list, from);
    // Negative codes, headings and anything outside the item range name no moved item and are
    // returned as they are.
    auto map = [&](int32_t code) { return code >= 0 && code < n && !IsHeading(code) ? to[code] : code; };
    ShiftPositions(list, map);
    // Groups keep their first positions: a group's first item is whatever now stands there.
    for (const int attribute : {int(a::k_SelectedItems), int(k_InitSelectedItems), int(a::k_SelectableItems)}) {
        std::vector<int32_t> values = IntVector(list, attribute);
        if (values.empty()) {
            continue;
        }
        for (int32_t& v : values) {
            v = map(v);
        }
        // A move can reverse the order of mapped indices, so they are sorted into list order again
        // before they are stored.
        std::sort(values.begin(), values.end());
        SetInts(list, attribute, values);
    }
    // Cell components keep their cells: a component shows whatever item now stands in its row.
    _ui_list_selected_names_from_items(list);
    // Here the indices are already correct and the names are written from them, the reverse of the
    // insertion, where the names were the starting point.
    _ui_selectable_items_to_names(list, a::kNames, a::k_SelectableItems, a::kSelectableNames);
    // The group indices are unchanged but other items may stand there now, so the names of the
    // first items are refreshed.
    _ui_list_group_indices_to_items(list);
    if (_ui_krn_is_managed(list) == 1) {
        _ui_list_redraw(list, 32);
    }
    return 0;
}

void _ui_list_group_indices_to_items(DBHandle list) {
    const std::vector<int32_t> indices = IntVector(list, k_GroupItemIndices);
    const int n = ItemCount(list);
    Array items{a::kGroupItems, Kind::text};
    for (const int32_t index : indices) {
        // An index outside the items, such as n for a group that starts past the last one, gives
        // an empty name. InsertGroups reads an empty name the same way.
        items.texts.emplace_back(index >= 0 && index < n ? Texts(list, a::kNames)[index] : "");
    }
    // With no groups the attribute is left alone, not cleared.
    if (!indices.empty()) {
        items.Store(list);
    }
}

// ---- Deleting items -----------------------------------------------------------------------------

int _ui_list_delete_items(DBHandle list, int count, const char* const* names, const int32_t* indexes) {
    const int n = ItemCount(list);
    std::vector<int32_t> gone;
    gone.reserve(size_t(count));
    int status = 0;
    for (int i = 0; i < count; ++i) {
        if (names != nullptr) {
            const char* name = names[i];
            if (name == nullptr || name[0] == 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "List: Item name is NULL for %s", PathText(list));
                status = -1;
            } else if (const int found = list_name_to_index(list, a::kNames, name); found < 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "List: %s does not contain an item named %s", PathText(list), name);
                status = -1;
            } else {
                gone.push_back(found);
            }
        } else if (indexes[i] < 0 || indexes[i] >= n) {
            _ui_msg_error(UI_MSG_APPLICATION, "List: %s does not contain item index %d", PathText(list), indexes[i]);
            status = -1;
        } else {
            gone.push_back(indexes[i]);
        }
    }
    if (status != 0) {
        return -1;
    }
    // Naming an item twice is harmless here, unlike in a move: duplicates collapse. The sorted
    // order is needed again by the binary search over the group indices.
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    std::vector<char> removed(size_t(n), 0);
    for (const int32_t g : gone) {
        removed[g] = 1;
    }
    std::vector<int32_t> from;
    std::vector<int32_t> to(size_t(n), -1);
    from.reserve(size_t(n) - gone.size());
    // With 5 items and {1, 3} removed, `from` becomes {0, 2, 4} and `to` becomes {0, -1, 1, -1,
    // 2}.
    for (int i = 0; i < n; ++i) {
        if (!removed[i]) {
            to[i] = int32_t(from.size());
            from.push_back(i);
        }
    }
    // What the removed entries own.
    if (const Array images = Array::Load(list, a::kItemImage, Kind::text); images.size() > 0) {
        for (const int32_t g : gone) {
            if (g < images.size() && !images.texts[g].empty()) {
                _ui_image_drop_user(images.texts[g].c_str());
            }
        }
    }
    if (const Array data = Array::Load(list, a::k_ItemUserData, Kind::pointer); data.size() > 0) {
        for (const int32_t g : gone) {
            // Values up to 0xFFFF are passed over without a message. The pointer itself is only
            // reported, not freed.
            if (g < data.size() && uintptr_t(data.numbers[g]) > 0xFFFF) {
                _ui_msg_info(UI_MSG_APPLICATION, "Deleting Non-NULL in %dth entry of %s for List: %s\n", g,
                             AttrText(list, a::k_ItemUserData), PathText(list));
            }
        }
    }
    const bool check_list = IsCheckList(list);
    if (check_list) {
        // Takes the removed items out of the check sum by reversing what insertion added: a set
        // item counts -1, an unset one +1, a mixed one 0. It reads old positions, so it too
        // precedes the reshaping.
        int sum = Int(list, k_ListCheckState);
        for (const int32_t g : gone) {
            if (g < Count(list, a::k_ItemStates) && CheckCountable(list, g)) {
                const int32_t state = Ints(list, a::k_ItemStates)[g];
                sum += state == 1 ? -1 : (state == 0 ? 1 : 0);
            }
        }
        SetInt(list, k_ListCheckState, sum);
    }
    ReshapeItems(list, from);
    // Positions: a removed item's position is forgotten (the anchor and focus go to item 0).
    for (const int attribute : kPositions) {
        const int32_t code = Int(list, attribute);
        // Codes that name no old item are kept, and the test also bounds the lookup in `to`.
        if (code < 0 || IsHeading(code) || code >= n) {
            continue;
        }
        const bool to_zero = attribute == a::k_SelAnchorPos || attribute == a::k_FocusItem;
        // With items 1 and 3 of 5 removed, a focus on 4 becomes 2 and a focus on 3 becomes 0,
        // while a hot item 3 becomes -1.
        SetInt(list, attribute, to[code] >= 0 ? to[code] : (to_zero ? 0 : -1));
    }
    // Components of removed items leave their cells; the others follow their items.
    MapChildItems(list, to);
    _ui_attr_modify(list, a::kHelpText, intptr_t(u""), 0);

    // Keeps the names that can still be found in the list. It relies on ReshapeItems having stored
    // the new Names and dropped the old lookup.
    auto drop_names = [&](int attribute) {
        Array kept{attribute, Kind::text};
        const int c = Count(list, attribute);
        for (int i = 0; i < c; ++i) {
            const char* name = Texts(list, attribute)[i];
            if (name != nullptr && list_name_to_index(list, a::kNames, name) >= 0) {
                kept.texts.emplace_back(name);
            }
        }
        // Written only when something was dropped; if no name is left, Store clears the attribute.
        if (kept.size() != c) {
            kept.Store(list);
        }
    };
    // The names of the removed items are no longer in Names; names of kept items still are.
    drop_names(a::kSelectableNames);
    _ui_list_selectable_items_from_names(list);
    drop_names(a::k_SelectedNames);
    // Indices are derived again when a selected name has survived or the mixed value is set;
    // otherwise the default selection takes over.
    if (Count(list, a::k_SelectedNames) > 0 || Int(list, a::k_MixedValue) != 0) {
        _ui_list_selected_items_from_names(list);
    } else {
        _ui_list_browse_default(list);
    }
    _ui_attr_modify(list, k_InitSelectedItems, 0, 0);
    {
        std::vector<int32_t> indices = IntVector(list, k_GroupItemIndices);
        for (int32_t& index : indices) {
            // Subtracts the number of removed items below the index. With {1, 3} removed, a group
            // starting at 3 becomes 2, the new place of old item 4, so a group whose first item
            // goes starts at the next kept one. An index n becomes the new item count.
            index -= int32_t(std::lower_bound(gone.begin(), gone.end(), index) - gone.begin());
        }
        SetInts(list, k_GroupItemIndices, indices);
        _ui_list_group_indices_to_items(list);
    }
    Relayout(list);
    return 0;
}

// ---- Deleting groups ----------------------------------------------------------------------------

int _ui_list_delete_groups(DBHandle list, int count, const char* const* names) {
    const int g = GroupCount(list);
    std::vector<int32_t> gone;
    for (int i = 0; i < count; ++i) {
        // An unknown name ends the call at once, before any array has changed.
        const int found = list_name_to_index(list, a::kGroupNames, names[i]);
        if (found < 0) {
            return -1;
        }
        gone.push_back(found);
    }
    std::sort(gone.begin(), gone.end());
    gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
    std::vector<int32_t> from;
    // Walks the groups beside the sorted list of removed ones: for 4 groups with {1, 2} removed,
    // `from` becomes {0, 3}.
    for (int i = 0, k = 0; i < g; ++i) {
        if (k < int(gone.size()) && gone[k] == i) {
            ++k;
        } else {
            from.push_back(i);
        }
    }
    // Runs before the arrays shrink, as the removed groups are addressed by their old positions.
    if (const Array images = Array::Load(list, a::kGroupImages, Kind::text); images.size() > 0) {
        for (const int32_t d : gone) {
            if (d < images.size() && !images.texts[d].empty()) {
                _ui_image_drop_user(images.texts[d].c_str());
            }
        }
    }
    if (const Array data = Array::Load(list, k_GroupUserData, Kind::pointer); data.size() > 0) {
        for (const int32_t d : gone) {
            if (d < data.size() && uintptr_t(data.numbers[d]) > 0xFFFF) {
                _ui_msg_info(UI_MSG_APPLICATION, "Deleting Non-NULL in %dth entry of group %s for List: %s\n", d,
                             AttrText(list, a::k_UserData), PathText(list));
            }
        }
    }
    const ItemArray arrays[] = {
        {a::kGroupNames, Kind::text},        {a::kGroupItems, Kind::text},      {k_GroupItemIndices, Kind::number},
        {a::kGroupLabels, Kind::wide},       {a::kGroupImages, Kind::text},     {a::kGroupHelpText, Kind::wide},
        {a::kGroupStates, Kind::number},     {k_GroupSensitivities, Kind::number}, {k_GroupPopupMenus, Kind::number},
        {k_GroupStyleNames, Kind::text},     {k_GroupStyleIDs, Kind::number},   {k_GroupUserData, Kind::pointer},
    };
    for (const ItemArray& array : arrays) {
        // Only arrays that exist are shortened. The items themselves stay in the list; just the
        // per-group data goes.
        if (const Array old = Array::Load(list, array.attribute, array.kind); old.size() > 0) {
            old.Reshaped(from, nullptr, {}).Store(list);
        }
    }
    // Group names are found through the same lookup as item names, so it is dropped once they have
    // changed.
    list_forget_names(list);
    // The hot item is forgotten rather than set to item 0, which would then show hot with the pointer
    // elsewhere.
    SetInt(list, a::k_LastEnteredItemId, 0);
    SetInt(list, k_ListHotItem, -1);
    SetInt(list, a::k_SelAnchorPos, 0);
    SetInt(list, a::k_FocusItem, 0);
    // All components leave their cells, those of items as well as those of headings, instead of
    // being mapped as in an item deletion.
    ClearChildren(list);
    if (_ui_krn_is_managed(list) == 1) {
        GroupHeadingSize(list);
        if (Int(list, a::k_Redraw) != 0) {
            ScrollRanges(list);
            _ui_list_redraw(list, 32);
        }
    }
    return 0;
}

} // namespace list
