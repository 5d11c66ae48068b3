// The trail file's line syntax: action words, values by DB type code, and the line writer that
// recording and the class writers share.
#pragma once

#include "ui/events/trail/tokens.h"
#include "ui/resources/db/db.h"

#include <string>

// The action id of an action word (user actions as UserDefined1 to 8), -1 for none and for "None".
int _ui_trail_action_of_word(std::string_view word);
// The word of an action id; empty for an internal action.
std::string _ui_trail_word_of_action(int action);

// Writes one value as the writer gives its text, then " \" and a new physical line when last is 0,
// nothing when last is -1, the line end otherwise. 0.
int _ui_trail_write_value(const ui_trail_value& value, ui_parser_writer writer, int first, int last);
// The same with the writer of the value's type; -1 (reported) for a type without one.
int _ui_trail_write_value_by_type(const ui_trail_value& value, int type, int first, int last);
// Reads one value at the cursor, which is left after it (null at the end of the text); the element
// count, or -1 (reported).
int _ui_trail_read_value_by_type(ui_trail_value* out, const char16_t** cursor, int type);

// The attribute's value of the component as a trail value of its type; false when it has none.
bool _ui_trail_value_of_attr(DBHandle component, int attribute, ui_trail_value* value);
// Stores the value in the attribute; the modify's result.
int _ui_trail_set_attr_value(DBHandle component, int attribute, const ui_trail_value& value);
