// One group's, column's or cell's attributes: inquiry, and modification checked whole before it is
// applied (a refused list leaves the List as it was).
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/operations.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/list_arrays.h"
#include "ui/lists/list_class.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace list {

bool MessageTextOf(DBHandle component, intptr_t id, std::u16string* text);
DBHandle ChildNamed(DBHandle list, const char* name);

namespace a = uiattr;

namespace {

std::string TextOf(intptr_t value) {
    const auto* text = reinterpret_cast<const char*>(value);
    return text != nullptr ? std::string(text) : std::string();
}

struct Change {
    int id;
    intptr_t value;
    std::u16string text;
    DBHandle handle = DB_NULL_HANDLE;
};

// Sets entry g of a group array (every entry for g < 0), creating it with `fill`.
void SetGroupEntry(DBHandle list, int attribute, Kind kind, int g, const Fill& value, const Fill& fill) {
    const int groups = GroupCount(list);
    Array array = Array::Load(list, attribute, kind);
    std::vector<int32_t> from(static_cast<size_t>(groups));
    for (int i = 0; i < groups; ++i) {
        from[i] = g < 0 || i == g ? -1 : i;
    }
    Array one{attribute, kind, {value.text}, {value.wide}, {value.number}};
    array.Reshaped(from, &one, fill).Store(list);
}

void GroupFlag(DBHandle list, int attribute, int g, bool on) {
    const bool present = Count(list, attribute) > 0;
    if (g >= 0 && present) {
        if (States(list, attribute, g, 1) != (on ? 1 : 0)) {
            SetGroupEntry(list, attribute, Kind::number, g, {{}, {}, on ? 1 : 0}, {{}, {}, 1});
            list_post_modify(list, attribute);
        }
        return;
    }
    if (!on) {
        // For every group this also covers an existing array.
        SetGroupEntry(list, attribute, Kind::number, g, {{}, {}, 0}, {{}, {}, 1});
    } else if (g < 0 && on && present) {
        _ui_attr_modify(list, attribute, 0, 0);
    } else {
        return;
    }
    list_post_modify(list, attribute);
}

bool SameName(DBHandle list, int g, const std::string& name) {
    return g < Count(list, a::kGroupNames) && name == Texts(list, a::kGroupNames)[g];
}

// 0 to apply the change, 1 to leave it out, -1 to stop at it.
int CheckGroupChange(DBHandle list, int g, Change* c) {
    switch (c->id) {
    case a::kLabel:
    case a::kHelpText:
        c->text = WideOf(reinterpret_cast<const char16_t*>(c->value));
        return 0;
    case a::k_LabelMsgID:
    case a::k_HelpTextMsgID:
        return MessageTextOf(list, c->value, &c->text) ? 0 : -1;
    case a::k_Name: {
        const std::string name = TextOf(c->value);
        if (g < 0) {
            return -1;
        }
        // A refused name is reported and left out; the rest of the list still applies.
        if (name.empty()) {
            _ui_msg_error(UI_MSG_APPLICATION, "List: Group name is NULL for %s", PathText(list));
            return 1;
        }
        if (const int other = list_name_to_index(list, a::kGroupNames, name.c_str()); other >= 0 && other != g) {
            _ui_msg_error(UI_MSG_APPLICATION, "List: %s already contains a group named %s", PathText(list), name.c_str());
            return 1;
        }
        return SameName(list, g, name) ? 1 : 0;
    }
    case a::kComponent: {
        const std::string name = TextOf(c->value);
        if (name.empty()) {
            return 0;
        }
        c->handle = ChildNamed(list, name.c_str());
        if (c->handle == DB_NULL_HANDLE) {
            _ui_msg_error(UI_MSG_APPLICATION, "List GroupModify: %s has no child named %s", PathText(list), name.c_str());
            return -1;
        }
        return g < 0 ? -1 : 0;
    }
    case a::kPopupMenu: {
        const std::string name = TextOf(c->value);
        if (name.empty()) {
            return 0;
        }
        c->handle = _ui_krn_find_menu(list, name.c_str());
        if (c->handle == DB_NULL_HANDLE) {
            const DBHandle device = _ui_krn_get_device_value(list);
            _ui_msg_error(UI_MSG_APPLICATION, "List GroupModify: Dialog %s has no MenuPane named %s",
                          _ui_krn_component_name(device), name.c_str());
            return -1;
        }
        return 0;
    }
    case a::kBitmap:
    case a::k_Expanded:
    case a::kSensitive:
    case a::kStyle:
    case a::k_UserData:
        return 0;
    default:
        _ui_msg_error(UI_MSG_APPLICATION, "List GroupModify: Cannot modify %s", AttrText(list, c->id));
        return -1;
    }
}

void ApplyGroupChange(DBHandle list, int g, const Change& c) {
    const int groups = GroupCount(list);
    switch (c.id) {
    case a::kBitmap: {
        const std::string image = TextOf(c.value);
        const std::vector<std::string> before = Array::Load(list, a::kGroupImages, Kind::text).texts;
        if (g >= 0 && Count(list, a::kGroupImages) > 0) {
            SetGroupEntry(list, a::kGroupImages, Kind::text, g, {image, {}, 0}, {});
        } else if (!image.empty()) {
            SetGroupEntry(list, a::kGroupImages, Kind::text, g, {image, {}, 0}, {});
        } else if (g < 0) {
            _ui_attr_modify(list, a::kGroupImages, 0, 0);
        }
        MoveImageUsers(list, a::kGroupImages, before);
        list_post_modify(list, a::kGroupImages);
        break;
    }
    case a::kLabel:
    case a::k_LabelMsgID: {
        // Groups without labels keep showing none.
        Array labels = Array::Load(list, a::kGroupLabels, Kind::wide);
        labels.wides.resize(size_t(std::max(groups, labels.size())));
        for (int i = 0; i < groups; ++i) {
            if (g < 0 || i == g) {
                labels.wides[i] = c.text;
            }
        }
        labels.Store(list);
        list_post_modify(list, a::kGroupLabels);
        break;
    }
    case a::k_Expanded:
        GroupFlag(list, a::kGroupStates, g, c.value != 0);
        if (_ui_krn_is_managed(list) == 1) {
            ScrollRanges(list);
        }
        break;
    case a::kSensitive:
        GroupFlag(list, k_GroupSensitivities, g, c.value != 0);
        break;
    case a::kHelpText:
    case a::k_HelpTextMsgID: {
        if (g >= 0 && Count(list, a::kGroupHelpText) > 0) {
            SetGroupEntry(list, a::kGroupHelpText, Kind::wide, g, {{}, c.text, 0}, {});
        } else if (!c.text.empty()) {
            const auto* fallback = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(list, a::kDefaultHelpText));
            const std::u16string fill = g < 0 || fallback == nullptr ? c.text : std::u16string(fallback);
            SetGroupEntry(list, a::kGroupHelpText, Kind::wide, g, {{}, c.text, 0}, {{}, fill, 0});
        } else if (g < 0) {
            _ui_attr_modify(list, a::kGroupHelpText, 0, 0);
        }
        list_post_modify(list, a::kGroupHelpText);
        break;
    }
    case a::kStyle: {
        const std::string style = TextOf(c.value);
        const int id = style.empty() ? -1 : _ui_style_index_by_name(list, style.c_str());
        if (Count(list, k_GroupStyleNames) == 0) {
            if (id < 0) {
                break;
            }
        } else if (g >= 0 && g < Count(list, k_GroupStyleNames) && style == Texts(list, k_GroupStyleNames)[g]) {
            break;
        }
        SetGroupEntry(list, k_GroupStyleNames, Kind::text, g, {style, {}, 0}, {});
        SetGroupEntry(list, k_GroupStyleIDs, Kind::number, g, {{}, {}, id}, {{}, {}, -1});
        list_post_modify(list, a::kStyle);
        break;
    }
    case a::k_Name: {
        Array names = Array::Load(list, a::kGroupNames, Kind::text);
        names.texts[g] = TextOf(c.value);
        names.Store(list);
        list_forget_names(list);
        break;
    }
    case a::kComponent:
        if (c.handle != DB_NULL_HANDLE) {
            _ui_list_place_child(list, c.handle, kHeading + g, -1);
        } else if (g >= 0) {
            if (const DBHandle old = _ui_list_cell_child(list, kHeading + g, -1); old != DB_NULL_HANDLE) {
                _ui_list_remove_child(list, old);
            }
        }
        break;
    case a::k_UserData:
        if (g >= 0 && Count(list, k_GroupUserData) > 0) {
            SetGroupEntry(list, k_GroupUserData, Kind::pointer, g, {{}, {}, c.value}, {});
        } else if (c.value != 0) {
            SetGroupEntry(list, k_GroupUserData, Kind::pointer, g, {{}, {}, c.value}, {});
        } else if (g < 0) {
            _ui_attr_modify(list, k_GroupUserData, 0, 0);
        }
        break;
    case a::kPopupMenu: {
        const intptr_t menu = intptr_t(int32_t(uint32_t(c.handle)));
        const Fill none{{}, {}, intptr_t(int32_t(uint32_t(DB_NULL_HANDLE)))};
        if (g >= 0 && Count(list, k_GroupPopupMenus) > 0) {
            SetGroupEntry(list, k_GroupPopupMenus, Kind::number, g, {{}, {}, menu}, none);
        } else if (c.handle != DB_NULL_HANDLE) {
            SetGroupEntry(list, k_GroupPopupMenus, Kind::number, g, {{}, {}, menu}, none);
        } else if (g < 0) {
            _ui_attr_modify(list, k_GroupPopupMenus, 0, 0);
        }
        break;
    }
    default:
        break;
    }
}

// Reads the list up to its first bad attribute, checking each (a check answering 1 leaves its change
// out and goes on); 0 or -1, with the good changes before.
template <class Check>
int ReadChanges(const char* caller, DBHandle list, ui_krn_args* args, std::vector<Change>* changes, Check check) {
    int status = 0;
    for (int id = _ui_krn_next_attr(caller, list, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr(caller, list, args, &status)) {
        Change change{id, args->next_word(), {}};
        status = check(&change);
        if (status == 0) {
            changes->push_back(std::move(change));
        } else if (status > 0) {
            status = 0;
        }
    }
    return status == 0 ? 0 : -1;
}

char16_t* CopyWide(const std::u16string& text) {
    return ct_wcsdup(text.c_str());
}

// The fields of a label split at TAB.
std::vector<std::u16string> Fields(const char16_t* label) {
    std::vector<std::u16string> fields(1);
    for (const char16_t* c = label; c != nullptr && *c != 0; ++c) {
        if (*c == u'\t') {
            fields.emplace_back();
        } else {
            fields.back().push_back(*c);
        }
    }
    return fields;
}

std::u16string Joined(const std::vector<std::u16string>& fields) {
    std::u16string joined;
    for (size_t i = 0; i < fields.size(); ++i) {
        joined += (i > 0 ? u"\t" : u"") + fields[i];
    }
    return joined;
}

// A label or the text of a label's message id; -1 when the id has no text, 1 for another attribute.
int CheckLabel(DBHandle list, Change* c) {
    if (c->id == a::kLabel) {
        c->text = WideOf(reinterpret_cast<const char16_t*>(c->value));
        return 0;
    }
    if (c->id == a::k_LabelMsgID) {
        return MessageTextOf(list, c->value, &c->text) ? 0 : -1;
    }
    return 1;
}

// The column's edges in pixels from the List's left edge; column 0 widened by the image and check.
void ColumnEdges(DBHandle list, int column, int* left, int* right) {
    const int extra = Int(list, k_ListImageWidth) + Int(list, k_ListCheckWidth);
    *left = _ui_list_column_x(list, column - 1) + (column > 0 ? extra : 0);
    *right = _ui_list_column_x(list, column) + extra;
}

int ColumnCount(DBHandle list) {
    return Count(list, k_ListColumnStops);
}

} // namespace

int GroupModify(DBHandle list, int group, ui_krn_args* args) {
    std::vector<Change> changes;
    const int check =
        ReadChanges("GroupModify", list, args, &changes, [&](Change* c) { return CheckGroupChange(list, group, c); });
    // The attributes before a bad one keep their effect.
    for (const Change& c : changes) {
        ApplyGroupChange(list, group, c);
    }
    return check;
}

int GroupInquire(DBHandle list, int group, ui_krn_args* args, bool retrieve) {
    std::vector<intptr_t> returned;
    int status = 0;
    for (int id = _ui_krn_next_attr("GroupInquire", list, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr("GroupInquire", list, args, &status)) {
        void* out = args->next_pointer();
        if (out == nullptr) {
            continue;
        }
        returned.push_back(id);
        returned.push_back(intptr_t(out));
        auto text = [&](const char* value) { *static_cast<char**>(out) = _ui_attr_copy_text(value); };
        auto wide = [&](int attribute) {
            *static_cast<char16_t**>(out) =
                CopyWide(group < Count(list, attribute) ? WideOf(Wides(list, attribute)[group]) : u"");
        };
        switch (id) {
        case a::kBitmap:
            text(group < Count(list, a::kGroupImages) ? Texts(list, a::kGroupImages)[group] : "");
            break;
        case a::kLabel:
            wide(a::kGroupLabels);
            break;
        case a::k_Expanded:
            *static_cast<int32_t*>(out) = States(list, a::kGroupStates, group, 1) != 0 ? 1 : 0;
            break;
        case a::kSensitive:
            *static_cast<int32_t*>(out) = States(list, k_GroupSensitivities, group, 1) != 0 ? 1 : 0;
            break;
        case a::kHelpText:
            wide(a::kGroupHelpText);
            break;
        case a::kComponent: {
            const DBHandle child = _ui_list_cell_child(list, kHeading + group, -1);
            text(child != DB_NULL_HANDLE ? _ui_krn_component_name(child) : "");
            break;
        }
        case a::k_Rectangle: {
            ui_krn_rect rect{0, 0, 0, 0};
            if (_ui_krn_is_managed(list) == 1) {
                _ui_list_position_rect(list, kHeading + group, true, true, &rect);
            }
            std::memcpy(out, &rect, sizeof rect);
            break;
        }
        case a::kPopupMenu: {
            DBHandle menu = DBHandle(uint32_t(States(list, k_GroupPopupMenus, group, int32_t(uint32_t(DB_NULL_HANDLE)))));
            if (menu != DB_NULL_HANDLE && !db_key_is_valid(menu)) {
                // A destroyed menu is forgotten.
                SetGroupEntry(list, k_GroupPopupMenus, Kind::number, group,
                              {{}, {}, intptr_t(int32_t(uint32_t(DB_NULL_HANDLE)))},
                              {{}, {}, intptr_t(int32_t(uint32_t(DB_NULL_HANDLE)))});
                menu = DB_NULL_HANDLE;
            }
            text(menu != DB_NULL_HANDLE ? _ui_krn_component_name(menu) : "");
            break;
        }
        case a::k_UserData:
            *static_cast<void**>(out) = group < Count(list, k_GroupUserData)
                                            ? static_cast<void* const*>(_ui_attr_retrieve_ptr(list, k_GroupUserData))[group]
                                            : nullptr;
            break;
        case a::k_Name:
            text(Texts(list, a::kGroupNames)[group]);
            break;
        case a::k_Index:
            *static_cast<int32_t*>(out) = group;
            break;
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "List GroupInquire: Cannot inquire %s", AttrText(list, id));
            returned.resize(returned.size() - 2);
            status = -1;
            break;
        }
    }
    return FinishInquiry(status, retrieve, &returned);
}

int list_column_vmodify(DBHandle list, int column, ui_krn_args* args) {
    std::vector<Change> changes;
    const int check = ReadChanges("ColumnModify", list, args, &changes, [&](Change* c) {
        switch (c->id) {
        case a::kSortArrow:
            return _ui_krn_validate_int(c->id, int(c->value)) == 0 ? 0 : -1;
        case a::k_Width: {
            const int width = int(c->value);
            if (width == kAutomaticSize) {
                return 0;
            }
            if (width < 0) {
                _ui_msg_error(UI_MSG_APPLICATION, "List ColumnModify: %s must be >= 0, modifying List: %s",
                              AttrText(list, c->id), PathText(list));
                return -1;
            }
            if (width > 512) {
                _ui_msg_error(UI_MSG_APPLICATION, "List ColumnModify: %s must be <= %d, modifying List: %s",
                              AttrText(list, c->id), 512, PathText(list));
                return -1;
            }
            return 0;
        }
        default:
            if (const int label = CheckLabel(list, c); label != 1) {
                return label;
            }
            _ui_msg_error(UI_MSG_APPLICATION, "List ColumnModify: Cannot modify %s", AttrText(list, c->id));
            return -1;
        }
    });
    // The attributes before a bad one keep their effect.
    bool arrows = false;
    for (const Change& c : changes) {
        switch (c.id) {
        case a::kSortArrow: {
            std::vector<int32_t> values = IntVector(list, k_ListColumnArrows);
            if (int(values.size()) <= column) {
                values.resize(size_t(column + 1), 0);
            }
            if (values[column] != int32_t(c.value)) {
                values[column] = int32_t(c.value);
                SetInts(list, k_ListColumnArrows, values);
                arrows = true;
            }
            break;
        }
        case a::k_Width:
            if (int(c.value) == kAutomaticSize) {
                _ui_list_set_column_width(list, column, 0, true, true);
            } else {
                _ui_list_set_column_width(list, column, int(c.value) * AverageWidth(FontOf(list)), false, true);
            }
            break;
        default: {
            // The header's labels come from ColumnLabel: the new label is written there, so that
            // measuring the List again keeps it.
            std::vector<std::u16string> labels;
            const int count = Count(list, k_ListColumnLabels);
            for (int i = 0; i < count; ++i) {
                labels.push_back(WideOf(Wides(list, k_ListColumnLabels)[i]));
            }
            if (int(labels.size()) <= column) {
                labels.resize(size_t(column + 1));
            }
            labels[column] = c.text;
            const std::u16string joined = Joined(labels);
            _ui_attr_modify(list, a::kColumnLabel, intptr_t(joined.c_str()), 0);
            SplitColumnLabels(list);
            list_post_modify(list, k_ListColumnLabels);
            break;
        }
        }
    }
    if (arrows && _ui_krn_is_managed(list) == 1) {
        _ui_list_redraw(list, 8);
    }
    return check;
}

int list_column_vinquire(DBHandle list, int column, ui_krn_args* args) {
    int status = 0;
    for (int id = _ui_krn_next_attr("ColumnInquire", list, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr("ColumnInquire", list, args, &status)) {
        void* out = args->next_pointer();
        if (out == nullptr) {
            continue;
        }
        switch (id) {
        case a::kLabel:
            *static_cast<char16_t**>(out) =
                CopyWide(column < Count(list, k_ListColumnLabels) ? WideOf(Wides(list, k_ListColumnLabels)[column]) : u"");
            break;
        case a::k_Width: {
            const int stops = Count(list, a::kTabStops);
            const int32_t* values = Ints(list, a::kTabStops);
            *static_cast<int32_t*>(out) =
                column < stops ? values[column] - (column > 0 ? values[column - 1] : 0) : 0;
            break;
        }
        case a::k_Rectangle: {
            ui_krn_rect rect{0, 0, 0, 0};
            if (_ui_krn_is_managed(list) == 1 && column < ColumnCount(list)) {
                int left = 0;
                int right = 0;
                ColumnEdges(list, column, &left, &right);
                rect = ui_krn_rect{left, Int(list, a::k_TopDecorDim), right - left, Int(list, k_ListHeaderHeight)};
            }
            std::memcpy(out, &rect, sizeof rect);
            break;
        }
        case a::kSortArrow:
            *static_cast<int32_t*>(out) = States(list, k_ListColumnArrows, column, 0);
            break;
        case a::k_Index:
            *static_cast<int32_t*>(out) = column;
            break;
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "List ColumnInquire: Cannot inquire %s", AttrText(list, id));
            return -1;
        }
    }
    return status == 0 ? 0 : -1;
}

int list_cell_vmodify(DBHandle list, int item, int column, ui_krn_args* args) {
    std::vector<Change> changes;
    const int check = ReadChanges("CellModify", list, args, &changes, [&](Change* c) {
        switch (c->id) {
        case a::kComponent: {
            const std::string name = TextOf(c->value);
            if (name.empty()) {
                return 0;
            }
            c->handle = ChildNamed(list, name.c_str());
            if (c->handle == DB_NULL_HANDLE) {
                _ui_msg_error(UI_MSG_APPLICATION, "List CellModify: %s has no child named %s", PathText(list),
                              name.c_str());
                return -1;
            }
            return 0;
        }
        default:
            if (const int label = CheckLabel(list, c); label != 1) {
                return label;
            }
            _ui_msg_error(UI_MSG_APPLICATION, "List CellModify: Cannot modify %s", AttrText(list, c->id));
            return -1;
        }
    });
    // The attributes before a bad one keep their effect.
    bool text_changed = false;
    for (const Change& c : changes) {
        if (c.id == a::kComponent) {
            if (c.handle != DB_NULL_HANDLE) {
                _ui_list_place_child(list, c.handle, item, column);
            } else if (const DBHandle old = _ui_list_cell_child(list, item, column); old != DB_NULL_HANDLE) {
                _ui_list_remove_child(list, old);
            }
            continue;
        }
        std::u16string storage;
        std::vector<std::u16string> fields = Fields(LabelOf(list, item, &storage));
        if (int(fields.size()) <= column) {
            fields.resize(size_t(column + 1));
        }
        fields[column] = c.text;
        const std::u16string joined = Joined(fields);
        Array labels = Array::Load(list, a::kLabels, Kind::wide);
        for (int i = labels.size(); i < ItemCount(list); ++i) {
            labels.wides.push_back(Widened(Texts(list, a::kNames)[i]));
        }
        labels.wides[item] = joined;
        labels.Store(list);
        text_changed = true;
    }
    if (text_changed) {
        _ui_list_redraw(list, 1);
    }
    return check;
}

int list_cell_vinquire(DBHandle list, int item, int column, ui_krn_args* args) {
    int status = 0;
    for (int id = _ui_krn_next_attr("CellInquire", list, args, &status); id != 0 && status == 0;
         id = _ui_krn_next_attr("CellInquire", list, args, &status)) {
        void* out = args->next_pointer();
        if (out == nullptr) {
            continue;
        }
        switch (id) {
        case a::kLabel: {
            std::u16string storage;
            const std::vector<std::u16string> fields = Fields(LabelOf(list, item, &storage));
            *static_cast<char16_t**>(out) = CopyWide(column < int(fields.size()) ? fields[column] : u"");
            break;
        }
        case a::kComponent: {
            const DBHandle child = _ui_list_cell_child(list, item, column);
            *static_cast<char**>(out) = _ui_attr_copy_text(child != DB_NULL_HANDLE ? _ui_krn_component_name(child) : "");
            break;
        }
        case a::k_Rectangle: {
            ui_krn_rect rect{0, 0, 0, 0};
            if (_ui_krn_is_managed(list) == 1 && column < ColumnCount(list) &&
                _ui_list_position_rect(list, item, true, true, &rect) == 0) {
                int left = 0;
                int right = 0;
                ColumnEdges(list, column, &left, &right);
                rect.x = left;
                rect.width = right - left;
            }
            std::memcpy(out, &rect, sizeof rect);
            break;
        }
        default:
            _ui_msg_error(UI_MSG_APPLICATION, "List CellInquire: Cannot inquire %s", AttrText(list, id));
            return -1;
        }
    }
    return status == 0 ? 0 : -1;
}

} // namespace list
