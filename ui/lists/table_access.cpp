// Cell and column inquiry and modification through attribute lists. A modify list is read and checked
// whole before anything is applied, so a refused list leaves the Table as it was.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/events/help_bubble.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/detail/table.h"

#include <cstring>
#include <string>
#include <vector>

namespace list {
bool MessageTextOf(DBHandle component, intptr_t id, std::u16string* text);
DBHandle ChildNamed(DBHandle list, const char* name);
// Receives the status of the walk, the caller's retrieve flag and the answers written so far as a
// flat list of id and pointer pairs. Both inquiries in this file end with this call and return its
// result.
int FinishInquiry(int status, bool retrieve, std::vector<intptr_t>* returned);
} // namespace list

namespace table {

namespace a = uiattr;

namespace {

// Upper limit for one column's width, in characters; 512 itself is still allowed.
constexpr int32_t kMaxColumnWidth = 512;
// Column menus are kept in int32_t arrays, so the null handle is narrowed the same way as the
// stored handles. It serves both as the fill of new entries and as the answer for columns without
// an entry.
const auto kNoHandle = int32_t(uint32_t(DB_NULL_HANDLE));

// One checked pair of a modify list, with what the check resolved.
struct Change {
    int id;
    // The raw word from the list. Depending on the id it is a number, a message id or a pointer to
    // the caller's text.
    intptr_t value;
    // Filled by CheckText only, so the apply step never has to look up a message or handle a null
    // text.
    std::u16string text;
    // Filled for components and popup or child menus. It stays null when the given name is empty,
    // and applying a null handle takes the present component or menu away.
    DBHandle handle = DB_NULL_HANDLE;
};

// A null pointer counts as an empty name, because building a std::string from null is undefined.
std::string TextOf(intptr_t value) {
    const auto* text = reinterpret_cast<const char*>(value);
    return text != nullptr ? std::string(text) : std::string();
}

const char* Name(DBHandle table, int attribute) {
    return _ui_attr_name_text(table, attribute);
}

// Walks the list pair by pair, each checked and then applied; the first refused pair ends the walk
// with -1 and the pairs before it keep their effect.
template <class Check, class Apply>
int WalkChanges(const char* caller, DBHandle table, ui_krn_args* args, Check check, Apply apply) {
    int status = 0;
    // The reader and the check share one status, so either can end the walk. With three pairs of
    // which the second is refused, the first is applied and the other two are not.
    for (int id = _ui_krn_next_attr(caller, table, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr(caller, table, args, &status)) {
        // The value is taken from the list before the id is judged, which keeps ids and values in
        // step.
        Change change{id, args->next_word(), {}};
        status = check(&change);
        if (status == 0) {
            apply(change);
        }
    }
    // A read error and a refused pair both come back as -1, whatever value status held.
    return status == 0 ? 0 : -1;
}

// A text or the text of a message id: -1 when the id has none.
int CheckText(DBHandle table, Change* c, int text_id) {
    // Callers pass the plain text id even when the pair carries the message variant. An id equal
    // to text_id therefore means the value points to text, and a different id means the value is a
    // message id to resolve.
    if (c->id == text_id) {
        const auto* t = reinterpret_cast<const char16_t*>(c->value);
        c->text = t != nullptr ? t : u"";
        return 0;
    }
    return list::MessageTextOf(table, c->value, &c->text) ? 0 : -1;
}

int CheckMenu(DBHandle table, const char* words, Change* c) {
    const std::string name = TextOf(c->value);
    // An empty name is accepted and leaves the handle null, which clears the menu when applied.
    if (name.empty()) {
        return 0;
    }
    // The name is resolved during the check, so an unknown menu refuses the pair before the stored
    // handle is touched.
    c->handle = _ui_krn_find_menu(table, name.c_str());
    if (c->handle == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Dialog %s has no MenuPane named %s", words,
                      _ui_msg_component_path(_ui_krn_get_device_value(table)), name.c_str());
        return -1;
    }
    return 0;
}

// A stored menu handle that is no longer a key is forgotten.
DBHandle LiveMenu(DBHandle* stored) {
    // The reset is written through the pointer. CellInquire passes the field of the cell record,
    // so the record itself is mended; ColumnInquire passes a local and has to update its array
    // separately.
    if (*stored != DB_NULL_HANDLE && !db_key_is_valid(*stored)) {
        *stored = DB_NULL_HANDLE;
    }
    return *stored;
}

// A missing component gives a copy of the empty string, so the caller gets a text to read in both
// cases.
char* NameCopy(DBHandle component) {
    return _ui_attr_copy_text(component != DB_NULL_HANDLE ? _ui_krn_component_name(component) : "");
}

// Stored texts are null when empty (see SetText), and this turns them back into an empty string
// for the caller.
char16_t* WideCopy(const char16_t* text) {
    return ct_wcsdup(text != nullptr ? text : u"");
}

// Gives the bit of an attribute kept in the cell's flags, or 0 for an attribute that is not a
// flag. CellInquire and CellModify both ask here before their switch, so an id added to this list
// can at once be read and changed, and does not reach those switches.
uint8_t FlagOf(int id) {
    switch (id) {
    case a::kSensitive:
        return kCellSensitive;
    case a::kTruncateLabel:
        return kCellTruncate;
    case a::kAttachLeft:
        return kCellAttachLeft;
    case a::kAttachTop:
        return kCellAttachTop;
    case a::kAttachRight:
        return kCellAttachRight;
    case a::kAttachBottom:
        return kCellAttachBottom;
    case a::kValidDragSite:
        return kCellDragSite;
    case a::kInheritPopupMenu:
        return kCellInheritPopup;
    default:
        return 0;
    }
}

// Both -1 and 255 stand for no colour. Going from one to the other changes the stored value but
// nothing on screen, so callers use this test to avoid a repaint.
bool IsColour(int32_t v) {
    return v != -1 && v != 255;
}

// The slot owns its text: the old one is freed and an empty text is stored as null. The new text
// comes from the Change's own copy, so freeing the slot first does no harm even if the caller
// passed in the cell's present text.
void SetText(char16_t** slot, const std::u16string& text) {
    freemem(*slot);
    *slot = text.empty() ? nullptr : ct_wcsdup(text.c_str());
}

// The fill has to match the default that ColumnInquire reads for the same attribute: 1 for visible
// and resizeable, 0 for resizing and sort arrow, -1 for colours. Otherwise, setting one column
// would alter the answer for its neighbours.
void SetEntry(DBHandle table, int attribute, int index, int32_t value, int32_t fill) {
    SetArrayEntry(table, attribute, index, value, fill, Columns(table));
}

// Replaces one text by loading the whole array, changing it and storing it again. The index must
// be from 0 to one less than the column count, since it is not tested here.
void SetWideEntry(DBHandle table, int attribute, int index, const std::u16string& text) {
    list::Array texts = list::Array::Load(table, attribute, list::Kind::wide);
    // Grows a short array to one text per column and never shrinks it. In a Table of 5 columns an
    // array of 0 texts becomes 5, so index 3 exists and the other four stay empty.
    texts.wides.resize(size_t(std::max(Columns(table), texts.size())));
    texts.wides[size_t(index)] = text;
    texts.Store(table);
}

// A column width in characters: -32768 (fit the contents) or 0 .. 512.
int CheckWidth(DBHandle table, int id, int32_t width) {
    // The special value is negative and has to be let through here: -32768 passes while -1 is
    // refused.
    if (width < 0 && width != kContentWidth) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table ColumnModify: %s must be >= 0, modifying Table: %s",
                      Name(table, id), Path(table));
        return -1;
    }
    // 512 passes and 513 is refused; unlike ClipWidth, nothing is trimmed to fit.
    if (width > kMaxColumnWidth) {
        _ui_msg_error(UI_MSG_APPLICATION, "Table ColumnModify: %s must be <= %d, modifying Table: %s",
                      Name(table, id), kMaxColumnWidth, Path(table));
        return -1;
    }
    return 0;
}

} // namespace

int CellInquire(DBHandle table, int row, int column, ui_krn_args* args, bool retrieve) {
    TableCellRecord* cell = table_cell(table, row, column);
    // A cell that does not exist is no error: the answer is 0, the list stays unread and the
    // caller's variables are left as they were.
    if (cell == nullptr) {
        return 0;
    }
    std::vector<intptr_t> returned;
    int status = 0;
    for (int id = _ui_krn_next_attr("CellInquire", table, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr("CellInquire", table, args, &status)) {
        void* out = args->next_pointer();
        // The pointer has already been taken from the list, so skipping the pair keeps the next id
        // aligned. An unknown id paired with a null pointer is passed over without a message.
        if (out == nullptr) {
            continue;
        }
        // The pair is noted before the answer is written; the default case below has to take it
        // back when there is no answer.
        returned.push_back(id);
        returned.push_back(intptr_t(out));
        // Flags are answered as 0 or 1 in a full int32_t, not as the bit's own value.
        if (const uint8_t flag = FlagOf(id); flag != 0) {
            *static_cast<int32_t*>(out) = (cell->flags & flag) != 0 ? 1 : 0;
            continue;
        }
        switch (id) {
        case a::kLabel:
            *static_cast<char16_t**>(out) = WideCopy(cell->label);
            break;
        case a::kHelpText:
            *static_cast<char16_t**>(out) = WideCopy(cell->help_text);
            break;
        // Offsets are stored as single bytes, but the caller's variable must be an int32_t.
        case a::kLeftOffset:
            *static_cast<int32_t*>(out) = cell->left_offset;
            break;
        case a::kTopOffset:
            *static_cast<int32_t*>(out) = cell->top_offset;
            break;
        case a::kRightOffset:
            *static_cast<int32_t*>(out) = cell->right_offset;
            break;
        case a::kBottomOffset:
            *static_cast<int32_t*>(out) = cell->bottom_offset;
            break;
        case a::kForegroundColor:
            *static_cast<int32_t*>(out) = cell->foreground;
            break;
        case a::kBackgroundColor:
            *static_cast<int32_t*>(out) = cell->background;
            break;
        // The pointer is handed back as stored, without a copy, so the caller must not treat it as
        // a fresh allocation.
        case a::k_UserData:
            *static_cast<void**>(out) = cell->user_data;
            break;
        case a::kComponent:
            *static_cast<char**>(out) = NameCopy(cell->component);
            break;
        // Asking can change the record: a menu handle that is no longer valid is cleared here and
        // answered as an empty name.
        case a::kPopupMenu:
            *static_cast<char**>(out) = NameCopy(LiveMenu(&cell->popup_menu));
            break;
        case a::k_Link:
            *static_cast<char**>(out) = _ui_attr_copy_text(cell->link != nullptr ? cell->link : "");
            break;
        // Cells are numbered row by row, so row 2, column 1 in a Table of 4 columns is item 2 * 4
        // + 1 = 9.
        case a::k_Selected:
            *static_cast<int32_t*>(out) = CellSelected(table, row * Columns(table) + column) ? 1 : 0;
            break;
        case a::k_Rectangle: {
            // Starts as zeros, so the caller gets defined numbers even if the call below leaves
            // the rectangle unfilled.
            ui_krn_rect rect{0, 0, 0, 0};
            table_item_rect(table, row * Columns(table) + column, true, &rect);
            std::memcpy(out, &rect, sizeof rect);
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Table CellInquire: Cannot inquire %s", Name(table, id));
            // Drops the id and pointer just added, since nothing was written there and
            // FinishInquiry should see only pairs that have an answer.
            returned.resize(returned.size() - 2);
            status = -1;
            break;
        }
    }
    return list::FinishInquiry(status, retrieve, &returned);
}

int CellModify(DBHandle table, int row, int column, ui_krn_args* args) {
    // As in CellInquire, a missing cell gives 0 and the list is not read. The apply step relies on
    // this test, for it uses the record without testing it again.
    if (table_cell(table, row, column) == nullptr) {
        return 0;
    }
    constexpr const char* kWords = "Table CellModify";
    // Both flags gather over the whole walk, so a list with many pairs leads to at most one
    // placing of components and one refresh.
    bool repaint = false;
    bool place = false;
    const int status = WalkChanges(
        "CellModify", table, args,
        [&](Change* c) {
            // Flag attributes take any value; the apply step only asks whether it is zero.
            if (FlagOf(c->id) != 0) {
                return 0;
            }
            switch (c->id) {
            case a::kLabel:
            case a::k_LabelMsgID:
                return CheckText(table, c, a::kLabel);
            case a::kHelpText:
            case a::k_HelpTextMsgID:
                return CheckText(table, c, a::kHelpText);
            case a::kLeftOffset:
            case a::kTopOffset:
            case a::kRightOffset:
            case a::kBottomOffset:
                // Each offset is one uint8_t in the record. The test is made on the full word,
                // because after narrowing 256 would pass as 0.
                if (c->value < 0 || c->value > 255) {
                    _ui_msg_error(UI_MSG_APPLICATION,
                                  "Table %s: %s of cell (%d, %d) must be 0 to 255, not %d", Path(table),
                                  Name(table, c->id), row, column, int(c->value));
                    return -1;
                }
                return 0;
            case a::kForegroundColor:
            case a::kBackgroundColor:
            case a::k_UserData:
            case a::k_Link:
                return 0;
            // The selection call runs twice for an accepted pair: here with a last argument of
            // false, where a negative result refuses the pair, and in the apply step with true.
            case a::k_Selected:
                return table_set_selected_state(table, row * Columns(table) + column, c->value != 0,
                                        a::kSelectionPolicy, a::k_SelectedItems, false) < 0
                           ? -1
                           : 0;
            // Only a child of this Table can be put in a cell. An empty name is accepted and
            // leaves the handle null, which empties the cell.
            case a::kComponent: {
                const std::string name = TextOf(c->value);
                if (name.empty()) {
                    return 0;
                }
                c->handle = list::ChildNamed(table, name.c_str());
                if (c->handle == DB_NULL_HANDLE) {
                    _ui_msg_error(UI_MSG_APPLICATION, "%s: %s has no child named %s", kWords, Path(table),
                                  name.c_str());
                    return -1;
                }
                return 0;
            }
            case a::kPopupMenu:
                return CheckMenu(table, kWords, c);
            default:
                _ui_msg_error(UI_MSG_APPLICATION, "%s: Cannot modify %s", kWords, Name(table, c->id));
                return -1;
            }
        },
        [&](const Change& c) {
            // Looked up again for each pair instead of being held across the walk.
            TableCellRecord* cell = table_cell(table, row, column);
            if (const uint8_t flag = FlagOf(c.id); flag != 0) {
                // Sets or clears one bit and keeps the rest. With flags 5 and flag 4, a value of 0
                // gives 1 and any other value leaves 5. The cast is needed because the operators
                // widen to int.
                const auto flags = uint8_t(c.value != 0 ? (cell->flags | flag) : (cell->flags & ~flag));
                // Being a drag site or inheriting the popup menu does not show in the cell, so
                // those two bits never ask for a repaint.
                repaint =
                    repaint || (flags != cell->flags && flag != kCellDragSite && flag != kCellInheritPopup);
                cell->flags = flags;
                return;
            }
            switch (c.id) {
            case a::kLabel:
            case a::k_LabelMsgID:
                SetText(&cell->label, c.text);
                repaint = true;
                break;
            case a::kHelpText:
            case a::k_HelpTextMsgID:
                SetText(&cell->help_text, c.text);
                _ui_help_bubble_event(uint32_t(table), 3);
                break;
            case a::kLeftOffset:
            case a::kTopOffset:
            case a::kRightOffset:
            case a::kBottomOffset: {
                // All four offsets are compared whichever one was set, so both arrays must list
                // them in the same order. The second reading uses the same pointer and relies on
                // SetCellOffset leaving the record in place.
                const uint8_t before[] = {cell->left_offset, cell->top_offset, cell->right_offset,
                                          cell->bottom_offset};
                SetCellOffset(table, row, column, c.id, int32_t(c.value));
                const uint8_t after[] = {cell->left_offset, cell->top_offset, cell->right_offset,
                                         cell->bottom_offset};
                repaint = repaint || std::memcmp(before, after, sizeof before) != 0;
                break;
            }
            case a::kForegroundColor: {
                const auto v = int32_t(c.value);
                // The foreground matters only to a cell with a label, and only if the old or the
                // new value is a real colour. Going from -1 to 255 is stored without a repaint.
                repaint = repaint || (v != cell->foreground && cell->label != nullptr &&
                                      (IsColour(v) || IsColour(cell->foreground)));
                cell->foreground = v;
                break;
            }
            case a::kBackgroundColor: {
                const auto v = int32_t(c.value);
                // The background fills the cell, so unlike the foreground it counts even without a
                // label.
                repaint = repaint || (v != cell->background && (IsColour(v) || IsColour(cell->background)));
                cell->background = v;
                break;
            }
            case a::k_UserData:
                cell->user_data = reinterpret_cast<void*>(c.value);
                break;
            case a::k_Link: {
                // A cell that had a link is repainted whether the link is replaced or removed;
                // only none before and none after leaves the screen alone.
                repaint = repaint || cell->link != nullptr;
                freemem(cell->link);
                cell->link = nullptr;
                if (const std::string link = TextOf(c.value); !link.empty()) {
                    cell->link = _ui_attr_copy_text(link.c_str());
                    repaint = true;
                }
                break;
            }
            case a::kComponent:
                // Naming the component the cell already has does nothing, so it is neither parked
                // nor placed again.
                if (c.handle != cell->component) {
                    ParkCellChild(table, cell->component);
                    // A component sits in one cell only.
                    int r = -1;
                    int col = -1;
                    while (c.handle != DB_NULL_HANDLE && table_find_component_cell(table, c.handle, &r, &col)) {
                        table_cell(table, r, col)->component = DB_NULL_HANDLE;
                    }
                    // Must follow the loop above: stored earlier, this cell would itself be found
                    // and cleared.
                    cell->component = c.handle;
                    ForgetCellComponents(table);
                    place = true;
                }
                break;
            case a::kPopupMenu:
                cell->popup_menu = c.handle;
                break;
            case a::k_Selected:
                // A result of 1 means the selection did change, and only then are the selected
                // names rebuilt from the items.
                if (table_set_selected_state(table, row * Columns(table) + column, c.value != 0, a::kSelectionPolicy,
                                     a::k_SelectedItems, true) == 1) {
                    CellNamesFromItems(table);
                    repaint = repaint || Int(table, a::k_MixedValue) == 0;
                }
                // Cleared after the test above has read it. Cleared earlier, the test would hold
                // for every change.
                SetInt(table, a::k_MixedValue, 0);
                break;
            default:
                break;
            }
        });
    // Placing waits until the walk is over and happens only for a managed Table. It also runs
    // after a refused pair, because the pairs before it have taken effect.
    if (place && _ui_krn_is_managed(table) == 1) {
        table_place_cell_components(table, true);
    }
    if (repaint) {
        table_refresh(table, 1);
    }
    return status;
}

// The column is not checked here. It must lie from 0 to one less than the column count, since the
// name is read straight from the array at that index.
int ColumnInquire(DBHandle table, int column, ui_krn_args* args, bool retrieve) {
    std::vector<intptr_t> returned;
    int status = 0;
    for (int id = _ui_krn_next_attr("ColumnInquire", table, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr("ColumnInquire", table, args, &status)) {
        void* out = args->next_pointer();
        if (out == nullptr) {
            continue;
        }
        returned.push_back(id);
        returned.push_back(intptr_t(out));
        auto number = [&](int32_t v) { *static_cast<int32_t*>(out) = v; };
        // A label or help array may be shorter than the column count or empty; a column beyond its
        // end answers with an empty text.
        auto wide = [&](int attribute) {
            *static_cast<char16_t**>(out) =
                WideCopy(column < Count(table, attribute) ? Wides(table, attribute)[column] : nullptr);
        };
        switch (id) {
        case a::k_Index:
            number(column);
            break;
        case a::k_Name:
            *static_cast<char**>(out) = _ui_attr_copy_text(Texts(table, a::kColumnNames)[column]);
            break;
        case a::kLabel:
            wide(a::kColumnLabels);
            break;
        case a::kHelpText:
            wide(k_ColumnHelpText);
            break;
        case a::k_Width:
            // A column without a width of its own answers with the Table's default width. The
            // cases below give their own default in the same way.
            number(ArrayEntry(table, a::kColumnWidths, column, Int(table, a::kDefaultColumnWidth)));
            break;
        case a::kVisible:
            number(ArrayEntry(table, a::k_ColumnVisibilities, column, 1));
            break;
        case a::kResizeable:
            number(ArrayEntry(table, a::kColumnResizables, column, 1));
            break;
        case a::k_Resizing:
            number(ArrayEntry(table, a::kColumnResizings, column, 0));
            break;
        case a::kSortArrow:
            number(ArrayEntry(table, k_ColumnSortArrows, column, 0));
            break;
        case a::kForegroundColor:
            number(ArrayEntry(table, a::k_ColumnForegroundColors, column, -1));
            break;
        case a::kBackgroundColor:
            number(ArrayEntry(table, a::k_ColumnBackgroundColors, column, -1));
            break;
        case a::k_Selected:
            number(ColumnSelected(table, column) ? 1 : 0);
            break;
        case a::kPopupMenu:
        case a::k_ChildMenu: {
            const int attribute = id == a::kPopupMenu ? k_ColumnPopupMenus : k_ColumnChildMenus;
            auto menu = DBHandle(uint32_t(ArrayEntry(table, attribute, column, kNoHandle)));
            // LiveMenu has cleared only the local copy, so a dead handle has to be removed from
            // the array as well. The second test skips the write when the entry was empty to begin
            // with.
            if (LiveMenu(&menu) == DB_NULL_HANDLE &&
                ArrayEntry(table, attribute, column, kNoHandle) != kNoHandle) {
                SetEntry(table, attribute, column, kNoHandle, kNoHandle);
            }
            *static_cast<char**>(out) = NameCopy(menu);
            break;
        }
        case a::k_Rectangle: {
            ui_krn_rect rect{0, 0, 0, 0};
            // The header bit marks the item as a column heading; the bare number would mean a cell
            // of the first row.
            table_item_rect(table, kColumnHeader | column, true, &rect);
            std::memcpy(out, &rect, sizeof rect);
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "Table ColumnInquire: Cannot inquire %s", Name(table, id));
            returned.resize(returned.size() - 2);
            status = -1;
            break;
        }
    }
    return list::FinishInquiry(status, retrieve, &returned);
}

int ColumnModify(DBHandle table, int column, ui_krn_args* args) {
    constexpr const char* kWords = "Table ColumnModify";
    // Collected during the walk and acted on once at its end. Of the three, widths outranks
    // repaint, and repaint outranks relayout.
    bool repaint = false;
    bool relayout = false;
    bool widths = false;
    const int status = WalkChanges(
        "ColumnModify", table, args,
        [&](Change* c) {
            switch (c->id) {
            // These have no value to refuse here. An empty name is dealt with in the apply step
            // instead.
            case a::k_Name:
            case a::kVisible:
            case a::kResizeable:
            case a::k_Resizing:
            case a::kForegroundColor:
            case a::kBackgroundColor:
                return 0;
            case a::kLabel:
            case a::k_LabelMsgID:
                return CheckText(table, c, a::kLabel);
            case a::kHelpText:
            case a::k_HelpTextMsgID:
                return CheckText(table, c, a::kHelpText);
            case a::k_Width:
                return CheckWidth(table, c->id, int32_t(c->value));
            case a::kSortArrow:
                return _ui_krn_validate_int(c->id, int(c->value)) == 0 ? 0 : -1;
            case a::kPopupMenu:
            case a::k_ChildMenu:
                return CheckMenu(table, kWords, c);
            // The item is the plain column index here, with the column policy and the column
            // selection in place of those for cells.
            case a::k_Selected:
                return table_set_selected_state(table, column, c->value != 0, a::kColumnSelectionPolicy,
                                        a::k_SelectedColumns, false) < 0
                           ? -1
                           : 0;
            default:
                _ui_msg_error(UI_MSG_APPLICATION, "%s: Cannot modify %s", kWords, Name(table, c->id));
                return -1;
            }
        },
        [&](const Change& c) {
            switch (c.id) {
            case a::k_Name: {
                const std::string name = TextOf(c.value);
                // An empty name is reported and skipped, but the pair does not count as refused:
                // the walk goes on and the status stays 0.
                if (name.empty()) {
                    _ui_msg_error(UI_MSG_APPLICATION, "%s: Column name is NULL for Table: %s", kWords,
                                  Path(table));
                    break;
                }
                // A name another column uses is left alone.
                if (name != Texts(table, a::kColumnNames)[column] && ColumnIndex(table, name.c_str()) < 0) {
                    // The name is replaced in the array without calling table_post_modify, whose
                    // kColumnNames case would empty every cell. The steps after it do the smaller
                    // job of a rename: names are forgotten, the store is remapped and the selected
                    // names are rebuilt.
                    list::Array names = list::Array::Load(table, a::kColumnNames, list::Kind::text);
                    names.texts[size_t(column)] = name;
                    names.Store(table);
                    ForgetNames(table);
                    RemapStore(table, nullptr, nullptr);
                    CellNamesFromItems(table);
                    ColumnNamesFromItems(table);
                }
                break;
            }
            case a::kLabel:
            case a::k_LabelMsgID:
                SetWideEntry(table, a::kColumnLabels, column, c.text);
                // Storing the text alone does not update the headers; this step switches them on
                // and works out their sizes.
                table_post_modify(table, a::kColumnLabels);
                repaint = relayout = true;
                break;
            case a::kHelpText:
            case a::k_HelpTextMsgID:
                // An empty help text for a Table without any is dropped, so that no array is
                // created just to hold blanks.
                if (Count(table, k_ColumnHelpText) > 0 || !c.text.empty()) {
                    SetWideEntry(table, k_ColumnHelpText, column, c.text);
                }
                break;
            case a::kVisible: {
                // Any value other than 0 becomes 1, so that the comparison with the stored entry
                // is reliable and the costly layout behind table_post_modify runs only on a real
                // change.
                const int32_t v = c.value != 0 ? 1 : 0;
                if (v != ArrayEntry(table, a::k_ColumnVisibilities, column, 1)) {
                    SetEntry(table, a::k_ColumnVisibilities, column, v, 1);
                    table_post_modify(table, a::k_ColumnVisibilities);
                }
                break;
            }
            case a::k_Width:
            case a::k_Resizing:
                // Width and resizing share these steps because both affect how the columns are
                // laid out; only the array and its fill differ.
                SetEntry(table, c.id == a::k_Width ? a::kColumnWidths : a::kColumnResizings, column,
                         int32_t(c.value), c.id == a::k_Width ? Int(table, a::kDefaultColumnWidth) : 0);
                // If initial widths have been worked out, only this column's is reset to -1 before
                // they are computed again. The post-modify of the whole width array throws all of
                // them away instead.
                if (Count(table, k_InitColumnWidths) > 0) {
                    SetEntry(table, k_InitColumnWidths, column, -1, -1);
                    InitialWidths(table, false);
                    FineWidths(table);
                }
                widths = true;
                break;
            case a::kResizeable:
                SetEntry(table, a::kColumnResizables, column, c.value != 0 ? 1 : 0, 1);
                break;
            case a::kSortArrow:
                if (Count(table, k_ColumnSortArrows) > 0 || c.value != 0) {
                    // Compared before the entry is written; afterwards old and new would always be
                    // equal.
                    relayout =
                        relayout || ArrayEntry(table, k_ColumnSortArrows, column, 0) != int32_t(c.value);
                    SetEntry(table, k_ColumnSortArrows, column, int32_t(c.value), 0);
                }
                break;
            case a::kPopupMenu:
            case a::k_ChildMenu: {
                const int attribute = c.id == a::kPopupMenu ? k_ColumnPopupMenus : k_ColumnChildMenus;
                // Taking away a menu when no column has one would only create an array of null
                // handles, so it is skipped.
                if (Count(table, attribute) > 0 || c.handle != DB_NULL_HANDLE) {
                    SetEntry(table, attribute, column, int32_t(uint32_t(c.handle)), kNoHandle);
                }
                break;
            }
            case a::kForegroundColor:
            case a::kBackgroundColor: {
                const int attribute =
                    c.id == a::kForegroundColor ? a::k_ColumnForegroundColors : a::k_ColumnBackgroundColors;
                // The old colour is read before the store, because the repaint depends on both
                // values.
                const int32_t old = ArrayEntry(table, attribute, column, -1);
                const auto v = int32_t(c.value);
                repaint = repaint || (v != old && (IsColour(v) || IsColour(old)));
                SetEntry(table, attribute, column, v, -1);
                break;
            }
            case a::k_Selected:
                if (table_set_selected_state(table, column, c.value != 0, a::kColumnSelectionPolicy,
                                     a::k_SelectedColumns, true) == 1) {
                    ColumnNamesFromItems(table);
                    repaint = true;
                }
                break;
            default:
                break;
            }
        });
    // An unmanaged Table keeps the new values but gets no layout or refresh here.
    if (_ui_krn_is_managed(table) == 1) {
        // Just one branch runs. The repaint mask already contains the 8 of the relayout branch, so
        // a new label, which sets both flags, needs a single refresh.
        if (widths) {
            ScrollExtents(table);
            UpdateGeometry(table);
            table_refresh(table, 64);
        } else if (repaint) {
            table_refresh(table, 1 | 8);
        } else if (relayout) {
            table_refresh(table, 8);
        }
    }
    return status;
}

} // namespace table
