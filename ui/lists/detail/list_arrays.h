// The List's per-item and per-group arrays as values: read once, rebuilt from a table of old
// positions, written once; and the slots of components placed in cells and headings.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace list {

enum class Kind { text, wide, number, pointer };

// The value an entry takes when the table names no source for it.
struct Fill {
    std::string text;
    std::u16string wide;
    intptr_t number = 0;
};

struct Array {
    Array() = default;
    Array(int attribute_, Kind kind_, std::vector<std::string> texts_ = {}, std::vector<std::u16string> wides_ = {},
          std::vector<intptr_t> numbers_ = {})
        : attribute(attribute_), kind(kind_), texts(std::move(texts_)), wides(std::move(wides_)),
          numbers(std::move(numbers_)) {}

    int attribute = 0;
    Kind kind = Kind::number;
    std::vector<std::string> texts;
    std::vector<std::u16string> wides;
    std::vector<intptr_t> numbers;

    static Array Load(DBHandle list, int attribute, Kind kind);
    // An empty array removes the values.
    void Store(DBHandle list) const;
    int size() const;
    // Entry i of the result is old entry from[i] (>= 0), or new entry k of `fresh` for from[i] = -(k + 1);
    // a source shorter than the index gives the fill.
    Array Reshaped(const std::vector<int32_t>& from, const Array* fresh, const Fill& fill) const;
};

// Old positions of the new order after inserting `count` entries at `position`: old index, or
// -(k + 1) for new entry k.
std::vector<int32_t> InsertionMap(int old_count, int position, int count);

// The List's path and an attribute's name, for messages.
const char* PathText(DBHandle list);
const char* AttrText(DBHandle list, int attribute);
// A wide copy of a text (empty for null), and a name widened byte by byte.
std::u16string WideOf(const char16_t* text);
std::u16string Widened(const char* text);

// The end of an inquiry: -1 after a fault; for a retrieval the (id, out) pairs of the returned
// copies go to the kernel, which frees them.
int FinishInquiry(int status, bool retrieve, std::vector<intptr_t>* returned);

// An entry of an integer array, `absent` past its end.
int32_t States(DBHandle list, int attribute, int index, int32_t absent);

// GroupItems rebuilt from the first indexes ("" at or past the item count).
void _ui_list_group_indices_to_items(DBHandle list);

// Cell components: a slot per placed component (position code, column, or -1 for the whole item).
void _ui_list_place_child(DBHandle list, DBHandle child, int32_t code, int column);
void _ui_list_remove_child(DBHandle list, DBHandle child);
DBHandle _ui_list_cell_child(DBHandle list, int32_t code, int column);
int ChildSlot(DBHandle list, DBHandle child);
// Moves a component out of view until painting records its cell.
void HideChild(DBHandle child);

} // namespace list
