// Internal to the wrapper table: the slot lookup its entries jump through and the built-in defaults
// that the table's other units (system, registry, process and find positions) contribute.
#pragma once

#include <cstddef>

namespace btk::wrappers {

struct DefaultSlot {
    int position;
    void* function;
};

// Built-in defaults of wrappers_system.cpp, built on first use.
const DefaultSlot* system_defaults(size_t* count);

// The current slot of a position, binding the runtime on the first call.
void* current_slot(int position);

// The built-in narrow temporary name, which the wide one is made from whatever the narrow slot holds
// (an override of the narrow slot may be made from the wide one).
char* default_tempnam(const char* directory, const char* prefix);

} // namespace btk::wrappers
