// Lookups by name over a component's name array, and the conversions between selectable names and
// item indexes that the RadioGroup, the List and the OptionMenu share. A hash per component and
// attribute is built at the first lookup and dropped when the names change, so a lookup never scans.
#pragma once

#include "ui/resources/db/db.h"

// The index of the name in the component's names attribute, -1 when absent (or null). The first of
// two equal names wins, as a scan from the start would find it.
int _ui_name_to_index(DBHandle component, int names_attribute, const char* name);
// Drops the lookup hashes, the component's and those of any component that shows its names; a modify
// of the names calls it.
void _ui_forget_names(DBHandle component);

// Selectable names to item indexes (names that are not items drop out) and back, in the order of the
// given list; both store the result on the component. 0, or -1 when the store fails.
int _ui_selectable_names_to_items(DBHandle component, int names_attribute, int selectable_attribute,
                                  int items_attribute);
int _ui_selectable_items_to_names(DBHandle component, int names_attribute, int items_attribute,
                                  int selectable_attribute);

// One entry of a component's wide-text array, empty when missing.
const char16_t* _ui_wide_entry(DBHandle component, int attribute, int index);
