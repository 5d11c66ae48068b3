// The application-name stack of a memory manager: the names of the applications at work, innermost
// on top, kept as object data of the manager's debug record. Registered as a memory-debug tracker
// (debugmem_control "u"), it remembers the stack each recorded block was allocated under, orders the
// owner summary's groups by it and prints it below each group.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <cstdint>
#include <cstdio>

extern "C" {

// Pushes an interned copy of the name on the manager's stack (made on first use).
void appname_push(btk_memmgr* mgr, const char* name);
// Drops the top name; nothing on an empty stack.
void appname_pop(btk_memmgr* mgr);
// The top name, null for an empty or absent stack.
const char* appname_top(btk_memmgr* mgr);
int32_t appname_depth(btk_memmgr* mgr);

// Registers the tracker once per process; later calls do nothing.
void appname_register_tracker();

// The tracker's steps: the stack's copy in the tracker word, its release, the order of two copies
// (name by name, a prefix first) and its lines "! name", top first.
void appname_tracker_alloc(void** word, void* user, void* block, btk_memmgr* mgr);
void appname_tracker_release(void** word, void* user);
int appname_tracker_compare(void** a, void** b, void* user);
void appname_tracker_print(FILE* file, void** word, void* user);
}
