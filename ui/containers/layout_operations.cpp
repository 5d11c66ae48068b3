// The operations a Layout answers: adding and deleting children, reading and changing the grid
// position of an item, inquiring a cell or the grid's size, and queries on its content and title.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/containers/detail/component_values.h"
#include "ui/containers/detail/layout_internal.h"
#include "ui/containers/grid_layout.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace layout {
namespace {

constexpr int kAddComponentOp = 2053;
constexpr int kDeleteComponentOp = 2085;
constexpr int kCopyComponentOp = 2087;
constexpr int kReparentComponentOp = 2368;
constexpr int kGetGridSizeOp = 2213;
constexpr int kResetGridOp = 2288;
constexpr int kItemModifyOp = 2201;
constexpr int kItemInquireOp = 2202;
constexpr int kItemRetrieveOp = 2203;
constexpr int kGridInquireOp = 2330;
constexpr int kSetFontOp = 2121;
constexpr int kContentSizeOp = 2077;
constexpr int kContentMinSizeOp = 2081;
constexpr int kDisplayTextOp = 2309;
constexpr int kIsApplAttrOp = 2181;
constexpr int kIsResourceAttrOp = 2354;
constexpr int kUnset = UI_UNPLACED;
// The most attribute pairs an AddComponent hands on to the kernel.
constexpr size_t kMaxPairs = 24;

using Pairs = std::vector<std::pair<int32_t, intptr_t>>;

// Returns a string of its own, with "?" for a missing path, since a std::string must not be built
// from null. The messages use c_str() on the temporary, which lives until the end of the call it
// is passed to.
std::string Path(DBHandle component) {
    const char* path = _ui_msg_component_path(component);
    return path != nullptr ? path : "?";
}

// Reads id and value in turn until an id of 0. The arguments are used up afterwards, so a caller
// that needs them twice must fork them first.
Pairs ReadPairs(ui_krn_args* arguments) {
    Pairs pairs;
    for (int32_t id = arguments->next_int(); id != 0; id = arguments->next_int()) {
        pairs.emplace_back(id, arguments->next_word());
    }
    return pairs;
}

// A direct child component of the layout by name, the null handle for none.
DBHandle ChildNamed(DBHandle layout, const char* name) {
    if (name == nullptr) {
        return DB_NULL_HANDLE;
    }
    const DBHandle child = db_subkey_by_name(layout, name);
    // The database key may have subkeys that are not components. The class id test rejects those,
    // so a match by name alone is not enough.
    return child != DB_NULL_HANDLE && _ui_krn_get_class_id(child) >= 0 ? child : DB_NULL_HANDLE;
}

// Returns a new getmem buffer that passes to whoever receives it. Null gives an empty string,
// never a null result, so the receiver can always read it and free it.
char* CopyText(const char* text) {
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    auto* copy = static_cast<char*>(getmem(int32_t(length + 1)));
    if (length > 0) {
        std::memcpy(copy, text, length);
    }
    copy[length] = '\0';
    return copy;
}

char16_t* CopyWide(const char16_t* text) {
    size_t length = 0;
    while (text != nullptr && text[length] != u'\0') {
        ++length;
    }
    // The length is in characters and getmem wants bytes: three characters need (3 + 1) * 2 = 8.
    auto* copy = static_cast<char16_t*>(getmem(int32_t((length + 1) * sizeof(char16_t))));
    if (length > 0) {
        std::memcpy(copy, text, length * sizeof(char16_t));
    }
    copy[length] = u'\0';
    return copy;
}

// The kernel's create with the pairs handed on as its variable arguments (unused slots end it).
DBHandle CreateChild(DBHandle layout, const char* name, uintptr_t class_arg, const Pairs& pairs) {
    // Holds 24 pairs, which makes 48 words, and one spare. AddComponent checks the number of pairs
    // first; more would write past the end. The zero fill matters because an id of 0 ends the list
    // for the kernel.
    intptr_t words[2 * kMaxPairs + 1] = {};
    for (size_t i = 0; i < pairs.size(); ++i) {
        words[2 * i] = pairs[i].first;
        words[2 * i + 1] = pairs[i].second;
    }
    const intptr_t* w = words;
    return _ui_krn_create_component(
        layout, name, class_arg, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10], w[11], w[12],
        w[13], w[14], w[15], w[16], w[17], w[18], w[19], w[20], w[21], w[22], w[23], w[24], w[25], w[26], w[27],
        w[28], w[29], w[30], w[31], w[32], w[33], w[34], w[35], w[36], w[37], w[38], w[39], w[40], w[41], w[42],
        w[43], w[44], w[45], w[46], w[47], intptr_t(0));
}

// A sub-grid takes at most seven pairs, 14 words; pairs after the seventh are not passed on. As in
// CreateChild, unused words stay 0 and end the list.
int CreateSubGrid(DBHandle layout, const char* name, const Pairs& pairs) {
    intptr_t w[2 * 7 + 1] = {};
    size_t used = 0;
    for (const auto& [id, value] : pairs) {
        if (used + 2 > 2 * 7) {
            break;
        }
        w[used++] = id;
        w[used++] = value;
    }
    return _ui_krn_create_sub_grid(layout, name, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9], w[10],
                                   w[11], w[12], w[13], intptr_t(0));
}

// A managed layout's new child gets its managed sub-tree (it goes again when that fails) and, unless
// its class is private or it does not redraw, the layout lays out again.
int ShowNewChild(DBHandle layout, DBHandle child, const char* function) {
    // The answer has three outcomes: -1 is an error, 1 is managed, and anything else means that
    // the child needs no instance yet and the work is done.
    const int managed = _ui_krn_is_managed(layout);
    if (managed == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error determining if Layout <%s> is realized", function,
                      Path(layout).c_str());
        _ui_krn_delete_component_handle(layout, child);
        return -1;
    }
    if (managed != 1) {
        return 0;
    }
    // On failure the child is deleted again, so that a failed add does not leave a component
    // without an instance behind.
    if (_ui_krn_manage_sub_tree(child) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error creating instance of component <%s>", function,
                      Path(child).c_str());
        _ui_krn_delete_component_handle(layout, child);
        return -1;
    }
    // A child that holds no _Redraw of its own redraws (its value would read 0).
    const bool redraws = _ui_krn_has_attr(child, uiattr::k_Redraw) != 1 || Int(child, uiattr::k_Redraw) != 0;
    // The conditions are evaluated left to right, so the re-layout runs only for a child that is
    // not private and does redraw. If that re-layout fails, -1 is returned but the child stays.
    if (_ui_krn_is_private_class(child) != 1 && redraws && layout_child_resized(layout, child) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to do child_resized_Op on Layout <%s>", function,
                      Path(layout).c_str());
        return -1;
    }
    return 0;
}

// The arguments are a name, a class and then attribute pairs ended by 0. All of them are read
// before the checks, and the child goes through ShowNewChild once it exists.
int AddComponent(DBHandle layout, ui_krn_args* arguments) {
    static const char* const kName = "layout_add_component";
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    const auto class_arg = uintptr_t(arguments->next_word());
    const Pairs pairs = ReadPairs(arguments);
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Layout AddComponent: New component name is NULL");
        return -1;
    }
    // A class of 0 and a name that can't be resolved both become -1 and share one message.
    const int class_id = class_arg != 0 ? _ui_krn_class_id_by_name(class_arg) : -1;
    if (class_id < 0) {
        _ui_msg_error(UI_MSG_APPLICATION, "Layout AddComponent: New component class is NULL");
        return -1;
    }
    // A sub-grid is a part of the grid and not a child component, so it never reaches
    // ShowNewChild. It branches off before the limit of 24 pairs, as CreateSubGrid has its own.
    if (class_id == UI_CLASS_SUB_GRID) {
        return CreateSubGrid(layout, name, pairs);
    }
    if (pairs.size() > kMaxPairs) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create new component in Layout '%s'", kName,
                      Path(layout).c_str());
        return -1;
    }
    const DBHandle child = CreateChild(layout, name, uintptr_t(class_id), pairs);
    if (child == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to create new component in Layout '%s'", kName,
                      Path(layout).c_str());
        return -1;
    }
    return ShowNewChild(layout, child, kName);
}

// The attribute pairs that follow an operation's fixed arguments, as the list the kernel reads.
struct AttrList {
    // The fork fills list, so list has to be declared before cursor: members are initialised in
    // the order of declaration.
    explicit AttrList(ui_krn_args* arguments) : cursor(arguments->fork(&list)) {}
    // Ends the list made by the fork. Copying is forbidden because two objects would otherwise end
    // the same list.
    ~AttrList() { va_end(list); }
    AttrList(const AttrList&) = delete;
    AttrList& operator=(const AttrList&) = delete;
    va_list list;
    ui_krn_args cursor;
};

// Arguments are the source's device, the source's name, the new name and attribute pairs. The
// source may sit in another device, while the copy is always created under this layout.
int CopyComponent(DBHandle layout, ui_krn_args* arguments) {
    static const char* const kName = "Layout CopyComponent";
    static const char* const kFunction = "layout_copy_component";
    const auto* device_name = static_cast<const char*>(arguments->next_pointer());
    const auto* source_name = static_cast<const char*>(arguments->next_pointer());
    const auto* new_name = static_cast<const char*>(arguments->next_pointer());
    if (device_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source device name is NULL", kName);
        return -1;
    }
    if (source_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source component name is NULL", kName);
        return -1;
    }
    const DBHandle device = _ui_krn_global_device_hash_find(device_name);
    // A source name equal to the device name means the device itself. Otherwise the name is
    // searched for within that device, and an unknown device leaves no source.
    const DBHandle source = device == DB_NULL_HANDLE                  ? DB_NULL_HANDLE
                            : std::strcmp(source_name, device_name) == 0 ? device
                                                                         : _ui_krn_find_instance(device, source_name);
    // An unknown source is reported here, yet the answer is 0, so DoOperation treats the operation
    // as done and adds no message.
    if (source == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s> in device <%s>", kName,
                      source_name, device_name);
        return 0;
    }
    if (new_name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: New component name is NULL", kName);
        return -1;
    }
    const DBHandle copy = _ui_krn_copy_instance(layout, new_name, source);
    if (copy == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to create new %s instance under %s for %s", kFunction,
                      _ui_krn_get_type_name(source), Path(layout).c_str(), new_name);
        return -1;
    }
    // The pairs are needed twice: first to look for k_CopyActions, then for the modify. The scan
    // runs on a second fork, so attributes.list still stands at the first pair when
    // _ui_krn_appl_vmodify gets it.
    AttrList attributes(arguments);
    va_list scan;
    ui_krn_args reader = attributes.cursor.fork(&scan);
    int status = 0;
    bool copy_actions = false;
    // An id of 0 ends the loop both at the end of the list and on an error, and only status tells
    // them apart. If k_CopyActions comes more than once, the last one counts.
    while (const int id = _ui_krn_next_attr(kFunction, layout, &reader, &status)) {
        const intptr_t value = reader.next_word();
        copy_actions = id == uiattr::k_CopyActions ? value != 0 : copy_actions;
    }
    va_end(scan);
    if (status != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to check UI_copy_actions_Attr", kFunction);
        return -1;
    }
    if (copy_actions && _ui_krn_copy_actions(copy, source) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to copy actions", kFunction);
        return -1;
    }
    // The attributes come after the copied actions and before ShowNewChild, so the copy already
    // has its new values when it gets an instance and a place.
    if (_ui_krn_appl_vmodify(copy, 1, attributes.list) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify attributes of new %s", kFunction, new_name);
        return -1;
    }
    return ShowNewChild(layout, copy, kFunction);
}

// The steps are preparation, move, attributes, completion and, if needed, a new layout pass. Each
// failure after the preparation has begun returns -1 at once and skips the rest.
int ReparentComponent(DBHandle layout, ui_krn_args* arguments) {
    static const char* const kName = "Layout ReparentComponent";
    static const char* const kFunction = "layout_reparent_component";
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Source component name is NULL", kName);
        return -1;
    }
    // The component is looked up in the layout's own device, so this operation can't fetch one
    // from another device.
    const DBHandle device = _ui_krn_get_device_value(layout);
    const DBHandle component = device != DB_NULL_HANDLE ? _ui_krn_find_instance(device, name) : DB_NULL_HANDLE;
    if (component == DB_NULL_HANDLE) {
        const char* device_name = device != DB_NULL_HANDLE ? db_key_name(device) : nullptr;
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Could not find component named <%s> in device <%s>", kName, name,
                      device_name != nullptr ? device_name : "");
        return -1;
    }
    // A component that is already a child of this layout is left as it is, and the attribute pairs
    // are not applied either.
    if (db_parent_key(component) == layout) {
        return 0;
    }
    // The class id is masked first, so that bits outside the mask don't affect the lookup. A
    // refused class is reported but answered with 0, while the component stays where it was.
    if (_ui_krn_class_accepts_child(UI_CLASS_LAYOUT, _ui_krn_get_class_id(component) & UI_CLASS_ID_MASK) != 1) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: Component <%s> of class <%s> not allowed as child of Layout <%s>",
                      kName, name, _ui_krn_get_type_name(component), Path(layout).c_str());
        return 0;
    }
    if (_ui_krn_pre_reparent(component, layout) == -1) {
        return -1;
    }
    if (_ui_krn_reparent(component, layout) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to reparent <%s> to Layout <%s>", kFunction,
                      _ui_krn_get_type_name(component), Path(layout).c_str());
        return -1;
    }
    // Applied only after the move, so the attributes take effect with the component under its new
    // parent.
    AttrList attributes(arguments);
    if (_ui_krn_appl_vmodify(component, 1, attributes.list) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to modify attributes of new %s", kFunction, name);
        return -1;
    }
    if (_ui_krn_post_reparent(component, layout) == -1) {
        return -1;
    }
    // This is asked after the attributes are set, as they may have changed the component's place.
    // One without a cell takes no space in the grid, so no new layout pass is run for it.
    if (_ui_krn_is_managed(layout) == 1 && _ui_krn_is_private_class(component) != 1 &&
        _ui_krn_comp_in_grid(component) == 1) {
        return layout_child_resized(layout, component) == -1 ? -1 : 0;
    }
    return 0;
}

int DeleteComponent(DBHandle layout, ui_krn_args* arguments) {
    static const char* const kName = "layout_delete_component";
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Layout DeleteComponent: New component name is NULL");
        return -1;
    }
    // The grid holds the child itself: it leaves the grid before its key goes, or the re-layout below
    // would place a deleted component.
    const DBHandle child = _ui_krn_find_instance(_ui_krn_get_device_value(layout), name);
    // The name is searched for in the whole device, so the parent is checked as well: a component
    // of that name under another parent must not lose its cell.
    if (child != DB_NULL_HANDLE && db_parent_key(child) == layout && _ui_krn_comp_in_grid(child) == 1) {
        _ui_krn_grid_delete(child);
    }
    if (_ui_krn_delete_component(layout, name) != 0) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s: Failed to delete '%s' from Layout '%s'", kName, name,
                      Path(layout).c_str());
        return -1;
    }
    const int managed = _ui_krn_is_managed(layout);
    if (managed == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - error determining if Layout <%s> is realized", kName,
                      Path(layout).c_str());
        return -1;
    }
    // No child is named here, because the one that caused the new pass no longer exists.
    if (managed == 1 && layout_child_resized(layout, DB_NULL_HANDLE) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to do child_resized_Op on Layout <%s>", kName,
                      Path(layout).c_str());
        return -1;
    }
    return 0;
}

// The grid that holds an item and the index of its cell; no grid when the item has no cell.
struct Place {
    Grid* grid = nullptr;
    // Cells are numbered row by row, so the index is row * columns + column.
    int index = -1;
    int kind = UI_CELL_EMPTY;
    DBHandle component = DB_NULL_HANDLE; // kinds 1 and 3, or a child without a cell
    Grid* sub_grid = nullptr;            // kind 2
    const char* stored_name = nullptr;   // kind 1
};

int Columns(const Grid* grid) {
    int rows = 0;
    int columns = 0;
    _ui_grid_get_size(grid, &rows, &columns);
    return columns;
}

// What a cell's content points to depends on its kind: a grid for a sub-grid, a name for a
// component cell. The kind must be tested before the cast. An empty cell leaves the component
// null. The index is not checked here, so the caller must pass a valid one.
Place PlaceOfCell(DBHandle layout, Grid* grid, int index) {
    Place place;
    place.grid = grid;
    place.index = index;
    GridCell& cell = grid->cells[index];
    place.kind = cell.kind;
    if (cell.kind == UI_CELL_SUBGRID) {
        place.sub_grid = static_cast<Grid*>(cell.content);
    } else if (cell.kind == UI_CELL_COMPONENT || cell.kind == UI_CELL_HANDLE) {
        if (cell.kind == UI_CELL_COMPONENT) {
            place.stored_name = static_cast<const char*>(cell.content);
        }
        place.component = _ui_grid_comp_id_from_cell(layout, &cell);
    }
    return place;
}

const char* Caller(int operation) {
    return operation == kGridInquireOp ? "Layout GridInquire" : "Layout ItemInquire";
}

// Axis 0 means columns and any other value rows. A strip that is missing or out of range has
// weight 0.
int32_t StripWeight(const Grid* grid, int axis, int strip) {
    const GridStrip* strips = axis == 0 ? grid->cols : grid->rows;
    return strips != nullptr && strip >= 0 && strip < strips->count ? strips->elements[strip].value : 0;
}

// Adds one geometry word over a run of strips and stops at the last strip there is. With three
// strips, a run of three that starts at 1 adds only strips 1 and 2.
int32_t StripSum(const GridStrip* strips, int first, int span, int word) {
    int32_t sum = 0;
    for (int i = first; strips != nullptr && i < first + span && i < strips->count; ++i) {
        sum += strips->elements[i].geometry[word];
    }
    return sum;
}

// Answers pairs of an attribute id and a pointer to write to, ended by 0. ItemInquire and
// GridInquire share it, so it must cope with a component, a sub-grid, an empty cell and a child
// that has no cell.
int AnswerInquiry(DBHandle layout, int operation, const Place& place, ui_krn_args* arguments) {
    const bool has_cell = place.grid != nullptr && place.index >= 0;
    const int columns = has_cell ? Columns(place.grid) : 0;
    // Turns the index back into a position: index 7 with 3 columns is row 7 / 3 = 2 and column 7 %
    // 3 = 1. An item without a cell answers kUnset for both.
    const int row = has_cell && columns > 0 ? place.index / columns : kUnset;
    const int column = has_cell && columns > 0 ? place.index % columns : kUnset;
    const GridCell* cell = has_cell ? &place.grid->cells[place.index] : nullptr;
    for (int32_t id = arguments->next_int(); id != 0; id = arguments->next_int()) {
        void* out = arguments->next_pointer();
        switch (id) {
        // An empty cell and a sub-grid have no component to ask, and answer 1 for every
        // attachment.
        case uiattr::kAttachLeft:
        case uiattr::kAttachRight:
        case uiattr::kAttachTop:
        case uiattr::kAttachBottom:
            *static_cast<int32_t*>(out) = place.component != DB_NULL_HANDLE ? Int(place.component, id) : 1;
            break;
        case uiattr::k_Rectangle: {
            auto* rect = static_cast<ui_krn_rect*>(out);
            *rect = {0, 0, 0, 0};
            // The position is that of the first strip, word 0, and the size is the sum of word 1
            // over the spanned strips. A span of 0 or less counts as 1. Without a cell the
            // rectangle stays all zero.
            if (cell != nullptr) {
                rect->x = place.grid->cols->elements[column].geometry[0];
                rect->y = place.grid->rows->elements[row].geometry[0];
                rect->width = StripSum(place.grid->cols, column, cell->col_span > 0 ? cell->col_span : 1, 1);
                rect->height = StripSum(place.grid->rows, row, cell->row_span > 0 ? cell->row_span : 1, 1);
            }
            break;
        }
        case uiattr::k_ClassName: {
            // Names are handed out as new copies that the receiver must free, even the empty one
            // for a cell with nothing in it.
            const char* name = place.kind == UI_CELL_SUBGRID ? "SubGrid"
                               : place.component != DB_NULL_HANDLE ? _ui_krn_get_type_name(place.component)
                                                                   : "";
            *static_cast<char**>(out) = CopyText(name);
            break;
        }
        case uiattr::k_ParentGridName:
            *static_cast<char**>(out) = CopyText(place.grid != nullptr ? _ui_grid_get_name(place.grid) : "");
            break;
        case uiattr::k_GridRow:
            *static_cast<int32_t*>(out) = row;
            break;
        case uiattr::k_GridCol:
            *static_cast<int32_t*>(out) = column;
            break;
        case uiattr::k_GridHorzCells:
            *static_cast<int32_t*>(out) = cell != nullptr ? cell->col_span : 0;
            break;
        case uiattr::k_GridVertCells:
            *static_cast<int32_t*>(out) = cell != nullptr ? cell->row_span : 0;
            break;
        case uiattr::k_GridHorzResize:
            *static_cast<int32_t*>(out) = cell != nullptr ? StripWeight(place.grid, 0, column) : 0;
            break;
        case uiattr::k_GridVertResize:
            *static_cast<int32_t*>(out) = cell != nullptr ? StripWeight(place.grid, 1, row) : 0;
            break;
        case uiattr::k_Name: {
            // A component cell answers with the name kept in the cell, so it has a name even if no
            // component was found for it. A child without a cell falls through to its own key
            // name.
            const char* name = place.kind == UI_CELL_COMPONENT   ? place.stored_name
                               : place.kind == UI_CELL_SUBGRID   ? _ui_grid_get_name(place.sub_grid)
                               : place.component != DB_NULL_HANDLE ? db_key_name(place.component)
                                                                   : "";
            *static_cast<char**>(out) = CopyText(name);
            break;
        }
        case uiattr::k_ClassId:
            *static_cast<int32_t*>(out) = place.kind == UI_CELL_SUBGRID ? UI_CLASS_SUB_GRID
                                          : place.component != DB_NULL_HANDLE
                                              ? _ui_krn_get_class_id(place.component)
                                              : -1;
            break;
        // An unknown id ends the inquiry with an error. Answers written before it stay written.
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Invalid attribute for component '%s'", Caller(operation),
                          Path(layout).c_str());
            return -1;
        }
    }
    return 0;
}

// Serves both the inquire and the retrieve operation. They share the lookup and the answers;
// retrieve then has a second pass over the texts it handed out.
int ItemInquire(DBHandle layout, int operation, ui_krn_args* arguments) {
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION,
                      operation == kItemRetrieveOp ? "Layout ItemModify: Item name is NULL for %s"
                                                   : "Layout ItemInquire: Item name is NULL for %s",
                      Path(layout).c_str());
        return -1;
    }
    Grid* top = _ui_krn_layout_grid(layout);
    Place place;
    // Child components are tried before sub-grids, so a child hides a sub-grid of the same name.
    if (const DBHandle child = ChildNamed(layout, name); child != DB_NULL_HANDLE) {
        int index = -1;
        Grid* holder = top != nullptr ? _ui_grid_find_component(top, child, &index) : nullptr;
        if (holder != nullptr) {
            place = PlaceOfCell(layout, holder, index);
        }
        // Set after PlaceOfCell, which fills in a whole new Place. A child that isn't in the grid
        // is still answered for: its attachments, class and name are known, and only its position
        // is unset.
        place.component = child;
    } else {
        int index = -1;
        // The sub-grid is found first and then the grid that contains it. The second search
        // overwrites index with the sub-grid's cell in that parent, which is the one described.
        const Grid* sub = top != nullptr ? _ui_grid_find_sub_grid(top, name, &index) : nullptr;
        Grid* holder = sub != nullptr ? _ui_grid_find_parent_grid(top, sub, &index) : nullptr;
        if (holder == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to find '%s' in '%s'", "Layout ItemInquire", name,
                          Path(layout).c_str());
            return -1;
        }
        place = PlaceOfCell(layout, holder, index);
    }
    va_list scan;
    // Forked before AnswerInquiry uses up the arguments, so that HandRetrievedTexts can go through
    // the same ids and pointers from the start.
    ui_krn_args again = arguments->fork(&scan);
    const int result = AnswerInquiry(layout, operation, place, arguments);
    // Runs only after every attribute was answered, because after an error some of the pointers
    // have not been written.
    if (result == 0 && operation == kItemRetrieveOp) {
        containers_detail::HandRetrievedTexts(&again);
    }
    va_end(scan);
    return result;
}

int GridInquire(DBHandle layout, ui_krn_args* arguments) {
    static const char* const kName = "Layout GridInquire";
    const auto* sub_name = static_cast<const char*>(arguments->next_pointer());
    // The column comes before the row in the arguments.
    const int column = arguments->next_int();
    const int row = arguments->next_int();
    Grid* grid = _ui_krn_layout_grid(layout);
    // A null or empty name means the layout's top grid.
    if (sub_name != nullptr && *sub_name != '\0' && grid != nullptr) {
        int index = -1;
        grid = _ui_grid_find_sub_grid(grid, sub_name, &index);
        if (grid == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: sub-grid '%s' not found in component '%s'", kName, sub_name,
                          Path(layout).c_str());
            return -1;
        }
    }
    int rows = 0;
    int columns = 0;
    if (grid != nullptr) {
        _ui_grid_get_size(grid, &rows, &columns);
    }
    // Without a grid the size stays 0 by 0, so every position is out of range and gives the error.
    // The check protects the unchecked index in PlaceOfCell.
    if (grid == nullptr || grid->cells == nullptr || column < 0 || column >= columns || row < 0 || row >= rows) {
        _ui_msg_error(UI_MSG_APPLICATION, "%s: grid row or column out of range for component '%s'", kName,
                      Path(layout).c_str());
        return -1;
    }
    // Row 2 and column 1 in a grid of 3 columns give cell 2 * 3 + 1 = 7.
    return AnswerInquiry(layout, kGridInquireOp, PlaceOfCell(layout, grid, row * columns + column), arguments);
}

// Places a child in the grid, or takes it out. The pairs are only collected in the loop and acted
// on afterwards, so their order doesn't matter. Sub-grids are not accepted, as ChildNamed finds
// components only.
int ItemModify(DBHandle layout, ui_krn_args* arguments) {
    static const char* const kName = "Layout ItemModify";
    const auto* name = static_cast<const char*>(arguments->next_pointer());
    if (name == nullptr) {
        _ui_msg_error(UI_MSG_APPLICATION, "Layout ItemModify: Item name is NULL for %s", Path(layout).c_str());
        return -1;
    }
    const DBHandle item = ChildNamed(layout, name);
    if (item == DB_NULL_HANDLE) {
        _ui_msg_error(UI_MSG_APPLICATION, "Layout: %s does not contain an item named %s", Path(layout).c_str(),
                      name);
        return -1;
    }
    int result = 0;
    int32_t row = kUnset;
    int32_t column = kUnset;
    bool row_given = false;
    bool column_given = false;
    // Horizontal comes first in both arrays. A position given without spans and weights takes one
    // cell with weight 1.
    int32_t spans[2] = {1, 1};
    int32_t weights[2] = {1, 1};
    // -1 stands for "not given", so that only the attachments named in the call are stored on the
    // item.
    int32_t attach[4] = {-1, -1, -1, -1}; // top, bottom, left, right
    const char* grid_name = nullptr;
    for (int32_t id = arguments->next_int(); id != 0; id = arguments->next_int()) {
        const intptr_t value = arguments->next_word();
        switch (id) {
        case uiattr::kAttachTop:
            attach[0] = int32_t(value);
            break;
        case uiattr::kAttachBottom:
            attach[1] = int32_t(value);
            break;
        case uiattr::kAttachLeft:
            attach[2] = int32_t(value);
            break;
        case uiattr::kAttachRight:
            attach[3] = int32_t(value);
            break;
        case uiattr::k_ParentGridName:
            grid_name = reinterpret_cast<const char*>(value);
            break;
        case uiattr::k_GridRow:
            row = int32_t(value);
            row_given = true;
            break;
        case uiattr::k_GridCol:
            column = int32_t(value);
            column_given = true;
            break;
        case uiattr::k_GridHorzCells:
            spans[0] = int32_t(value);
            break;
        case uiattr::k_GridVertCells:
            spans[1] = int32_t(value);
            break;
        case uiattr::k_GridHorzResize:
            weights[0] = int32_t(value);
            break;
        case uiattr::k_GridVertResize:
            weights[1] = int32_t(value);
            break;
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Invalid attribute for component '%s'", kName,
                          Path(item).c_str());
            // The inner break leaves only the switch, so id is set to 0 to make the test below
            // leave the loop as well. Pairs read before the bad one are still carried out, and the
            // -1 is returned at the end.
            result = -1;
            id = 0;
            break;
        }
        if (id == 0) {
            break;
        }
    }
    // There are three cases. If row or column was not given, nothing is changed, attachments
    // included. If both were given and one of them is kUnset, the item leaves the grid. If both
    // are real positions, the item is inserted.
    if (row == kUnset || column == kUnset) {
        if (!row_given || !column_given) {
            return result;
        }
        // An item that is not in the grid is already in the wanted state, so that is no error.
        if (_ui_krn_comp_in_grid(item) == 1 && _ui_krn_grid_delete(item) != 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to remove item '%s' from grid", kName, Path(item).c_str());
            return -1;
        }
    } else {
        // An item can't be moved in one step: it has to be taken out with an unset row or column
        // first and then placed by a second call.
        if (_ui_krn_comp_in_grid(item) == 1) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: item '%s' already has a grid position", kName,
                          Path(item).c_str());
            return -1;
        }
        if (_ui_krn_grid_insert(item, grid_name, row, column, spans[0], spans[1], weights[0], weights[1]) != 0) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: Failed to add item '%s' to grid", kName, Path(item).c_str());
            return -1;
        }
        // The order must match the array attach: top, bottom, left, right.
        static const int kAttachments[] = {uiattr::kAttachTop, uiattr::kAttachBottom, uiattr::kAttachLeft,
                                           uiattr::kAttachRight};
        for (int i = 0; i < 4; ++i) {
            if (attach[i] >= 0) {
                Set(item, kAttachments[i], attach[i]);
            }
        }
    }
    // Cleared before the layout pass, so that layout_child_resized already finds it at 0.
    Set(item, uiattr::k_Resized, 0);
    const int resized = layout_child_resized(layout, item);
    // An invalid attribute keeps its -1 even when the layout pass succeeds.
    return result != 0 ? result : resized;
}

int GetGridSize(DBHandle layout, ui_krn_args* arguments) {
    const auto* sub_name = static_cast<const char*>(arguments->next_pointer());
    // The caller's order is columns and then rows, the reverse of _ui_grid_get_size, so the two
    // counts must not be swapped below.
    auto* columns = static_cast<int32_t*>(arguments->next_pointer());
    auto* rows = static_cast<int32_t*>(arguments->next_pointer());
    const Grid* grid = _ui_krn_layout_grid(layout);
    // A named sub-grid has to exist, while a layout without any grid is no error and answers 0 by
    // 0.
    if (sub_name != nullptr && *sub_name != '\0') {
        int index = -1;
        grid = grid != nullptr ? _ui_grid_find_sub_grid(const_cast<Grid*>(grid), sub_name, &index) : nullptr;
        if (grid == nullptr) {
            _ui_msg_error(UI_MSG_APPLICATION, "%s: sub-grid '%s' not found", "Layout GetGridSize", sub_name);
            return -1;
        }
    }
    int row_count = 0;
    int column_count = 0;
    if (grid != nullptr) {
        _ui_grid_get_size(grid, &row_count, &column_count);
    }
    if (columns != nullptr) {
        *columns = column_count;
    }
    if (rows != nullptr) {
        *rows = row_count;
    }
    return 0;
}

// Takes the decoration off the full or the minimum size, depending on the ids passed in. A width
// of 200 with 8 on either side gives 184. A null pointer skips that value.
int ContentSize(DBHandle layout, ui_krn_args* arguments, int width_id, int height_id) {
    auto* width = static_cast<int32_t*>(arguments->next_pointer());
    auto* height = static_cast<int32_t*>(arguments->next_pointer());
    if (width != nullptr) {
        *width = Int(layout, width_id) - Int(layout, uiattr::k_LeftDecorDim) - Int(layout, uiattr::k_RightDecorDim);
    }
    if (height != nullptr) {
        *height =
            Int(layout, height_id) - Int(layout, uiattr::k_TopDecorDim) - Int(layout, uiattr::k_BottomDecorDim);
    }
    return 0;
}

// Answers up to three questions in one call, each skipped if its pointer is null: the title's
// rectangle under a point, the label and the help text. The texts are new buffers that the caller
// must free.
int DisplayText(DBHandle layout, ui_krn_args* arguments) {
    const auto* point = static_cast<const ui_krn_point*>(arguments->next_pointer());
    auto* rect = static_cast<ui_krn_rect*>(arguments->next_pointer());
    auto** label = static_cast<char16_t**>(arguments->next_pointer());
    auto** help = static_cast<char16_t**>(arguments->next_pointer());
    if (rect != nullptr) {
        *rect = {0, 0, 0, 0};
        // The rectangle stays empty unless the point lies on the title. The far edges are
        // excluded: a title at x 14 with width 80 takes in 14 to 93.
        Title title{};
        if (point != nullptr && Int(layout, uiattr::kDecorated) != 0 &&
            GetTitle(layout, Int(layout, uiattr::k_Width), &title) && point->x >= title.x &&
            point->x < title.x + title.width && point->y >= 0 && point->y < title.height) {
            *rect = {title.x, 0, title.width, title.height};
        }
    }
    // An undecorated layout gives null, while a decorated one without a label gives an empty
    // string.
    if (label != nullptr) {
        *label = Int(layout, uiattr::kDecorated) != 0 ? CopyWide(Wide(layout, uiattr::kLabel)) : nullptr;
    }
    if (help != nullptr) {
        *help = CopyWide(Wide(layout, uiattr::kHelpText));
    }
    return 0;
}

} // namespace

int PreReparentChild(DBHandle layout, DBHandle child) {
    Grid* grid = _ui_krn_layout_grid(layout);
    // The grid's address is passed, so the call can replace the pointer. A layout without a grid
    // is an error, as the child can't be taken out of it.
    if (grid == nullptr || _ui_grid_delete_component(&grid, child) == -1) {
        _ui_msg_error(UI_MSG_INTERNAL, "%s - failed to remove <%s> from grid of <%s>", "layout_pre_reparent_child",
                      Path(child).c_str(), Path(layout).c_str());
        return -1;
    }
    // The pointer is written back, since the layout would otherwise go on using the value from
    // before the deletion.
    Set(layout, uiattr::kLayout, intptr_t(grid));
    return 0;
}

// Sends each operation code to its function. Operations that change the children add a message
// naming this layout to the one from the function itself, and codes not listed go to the
// superclass.
int DoOperation(DBHandle layout, int operation, ui_krn_args* arguments, const ui_inst_methods& super) {
    static const char* const kName = "layout_do_operation";
    switch (operation) {
    case kAddComponentOp:
        if (AddComponent(layout, arguments) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error adding component to Layout <%s>", kName, Path(layout).c_str());
            return -1;
        }
        return 0;
    case kCopyComponentOp:
        if (CopyComponent(layout, arguments) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error copy component to Layout <%s>", kName, Path(layout).c_str());
            return -1;
        }
        return 0;
    case kReparentComponentOp:
        if (ReparentComponent(layout, arguments) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error reparenting component to layout <%s>", kName,
                          Path(layout).c_str());
            return -1;
        }
        return 0;
    case kDeleteComponentOp:
        if (DeleteComponent(layout, arguments) != 0) {
            _ui_msg_error(UI_MSG_INTERNAL, "%s: error deleting component from Layout <%s>", kName,
                          Path(layout).c_str());
            return -1;
        }
        return 0;
    case kGetGridSizeOp:
        return GetGridSize(layout, arguments);
    case kResetGridOp:
        // The order matters: the grid is freed, the attribute cleared, and only then the layout
        // pass runs. With the old pointer still in place that pass would walk through freed
        // memory.
        if (Grid* grid = _ui_krn_layout_grid(layout)) {
            _ui_free_grid(grid);
        }
        Set(layout, uiattr::kLayout, 0);
        return layout_child_resized(layout, DB_NULL_HANDLE);
    case kItemModifyOp:
        return ItemModify(layout, arguments);
    case kItemInquireOp:
        return ItemInquire(layout, operation, arguments);
    case kItemRetrieveOp:
        return ItemInquire(layout, operation, arguments);
    case kGridInquireOp:
        return GridInquire(layout, arguments);
    case kSetFontOp: {
        const auto* name = static_cast<const char*>(arguments->next_pointer());
        const int32_t style = arguments->next_int();
        const double size = arguments->next_double();
        // The font is changed only while the layout is not managed. For a managed one the request
        // is accepted with 0 and has no effect.
        if (_ui_krn_is_managed(layout) != 1) {
            _ui_comp_update_font(layout, name, style, size);
        }
        return 0;
    }
    case kContentSizeOp:
        return ContentSize(layout, arguments, uiattr::k_Width, uiattr::k_Height);
    case kContentMinSizeOp:
        return ContentSize(layout, arguments, uiattr::k_MinWidth, uiattr::k_MinHeight);
    case kDisplayTextOp:
        return DisplayText(layout, arguments);
    case kIsApplAttrOp:
    case kIsResourceAttrOp: {
        const int32_t attribute = arguments->next_int();
        auto* answer = static_cast<int32_t*>(arguments->next_pointer());
        // For these six attributes the Layout answers 0 itself and does not ask the superclass.
        switch (attribute) {
        case uiattr::kVisibleRows:
        case uiattr::kResizeable:
        case uiattr::kScrollBarPosition:
        case uiattr::kDecoratedStyle:
        case uiattr::kUseOffsets:
        case uiattr::kScrollBarsWhenNeeded:
            if (answer != nullptr) {
                *answer = 0;
            }
            return 0;
        default: {
            // Not one of the Layout's own answers: the inherited one, from the same arguments.
            const intptr_t words[] = {attribute, reinterpret_cast<intptr_t>(answer)};
            // The two arguments have already been read from the original list, so they are put
            // into a new one. Passing on the used list would make the superclass read past them.
            ui_krn_args again(words);
            return super.do_operation != nullptr ? super.do_operation(layout, operation, &again) : -1;
        }
        }
    }
    default:
        break;
    }
    // Nothing has been read from the arguments on this path, so the superclass gets them whole. If
    // it has no such slot, the operation fails with -1.
    return super.do_operation != nullptr ? super.do_operation(layout, operation, arguments) : -1;
}

} // namespace layout
