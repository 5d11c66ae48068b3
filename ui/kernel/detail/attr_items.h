// Reading the items of attribute lists, shared by the modify, creation and scratch-node lists.
#pragma once

#include "ui/kernel/args.h"
#include "ui/resources/db/db.h"

#include <cstdint>

// The value of one item of a DB type code: the integer, the pointer, or the count and the elements.
intptr_t ui_krn_take_value(int data_type, ui_krn_args* list, int* count);
// Reads the four words of an _Action item and adds the callback; 0, or -1 after the report.
int ui_krn_take_action_item(DBHandle component, ui_krn_args* list);
// The text attribute that a message-id attribute stands for, else the id itself.
int ui_krn_text_target(int id);
// The display text of a message id, null when the catalogue has none.
const char16_t* ui_krn_translate_text(int32_t id);
