// What the collection tests share: the file they write to, the call reports,
// the key-to-name tables of their lines, the pick of one item and the lines
// of model-item names.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <cstdio>
#include <string>

namespace testlib::collection {

// "visitcollect.dat" while the tests hold it open, else standard error.
FILE* output();
void write(const std::string& text);
// Reports the call (call name, test name, status, failed when not 0); the status.
int reported(const char* call, const char* test, int status);

// {name, key} rows ending with a null name.
struct TypeName {
    const char* name;
    int key;
};
extern const TypeName feature_statuses[];
extern const TypeName geomitem_types[];
extern const TypeName dimension_types[];
extern const TypeName surface_types[];
extern const TypeName edge_types[];
extern const TypeName tool_types[];
// The name of the first row with the key, else "unknown".
const char* type_name(const TypeName* table, int key);

// Shows the prompt with "TEST %0s" and lets the user pick at most `max_count` items (-1: any number);
// the selection's status.
int select_picks(const char* test, const char16_t* prompt, const char* filter, int max_count,
                 OzmSelection** picks, int* count);
// The same for exactly one pick of the filter's kind; -1 otherwise.
int select_one(const char* test, const char16_t* prompt, const char* filter, OzmSelection* pick);
// The count line, then the name of each model item of the array, which is freed; the free's status.
// Coordinate systems, axes and quilts (`visited_type`) are named by their geometry items.
int write_names(const char* test, OzmArray* items, const char* count_line, bool report_each,
                int visited_type = 0);

} // namespace testlib::collection
