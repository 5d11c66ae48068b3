// The host function table that the host hands a plug-in: 16-byte entries sorted by name with strcmp.
#pragma once

extern "C" {

struct OzmHostFunctionEntry {
    void* function;
    const char* name;
};

} // extern "C"

static_assert(sizeof(OzmHostFunctionEntry) == 16, "a table entry is {function address, name address}");
