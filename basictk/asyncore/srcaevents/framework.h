// Start and stop of the messaging framework in a module: the counted library start, the COMMAPI log
// areas and loggers, and the framework set-up with its registry of extension libraries, which a
// periodic timer unloads once they report themselves unused.
#pragma once

#include <cstdint>

class btkExtGroup;
class btkLogArea;
class btkLogger;
struct btkRtlContext;

// The process root's runtime context, through which the modules of the process share their records
// (the runtime is started first when needed); null when there is none.
btkRtlContext* btk_asyncore_root_context();

// Counted start and stop: the status word reads 33 before the first start, 162 while it runs, then
// the start's result, and 33 again after the last stop.
int32_t btk_asyncore_start();
void btk_asyncore_stop();
int32_t btk_asyncore_status();

int32_t btk_commapi_log_start();
int32_t btk_commapi_log_stop();
int32_t commapi_register_log_areas();
// By key (CORE_COMMAPI_BASE ...); null while logging is inactive or the areas are not registered.
btkLogArea* btk_commapi_log_area(const char* key);
// By name (Core, CommApi, Transport ...); null before the log start.
btkLogger* btk_commapi_logger(const char* name);

// The set-up and tear-down of this module: library start, the framework context and the unload timer.
int32_t asyncore_setup();
void asyncore_teardown();
// True when "ZAVUZIVU" was set and not empty at set-up.
bool asyncore_debug_flag();

// The unload timer's period: ASYNCORE_DLEXT_UNLOAD_MS when set to a positive number, else 2 seconds.
// Applies from the next set-up.
int32_t btk_dlext_unload_interval_ms();
// A positive number of milliseconds below a day from the environment variable name, else fallback.
int32_t btk_asyncore_setting_ms(const char* name, int32_t fallback);
// Loads a library and enters it in the registry: 0; 43 when it cannot be loaded; 33 before set-up.
int32_t btk_dlext_add(const char* path, void** handle);
// The usage count of an entry keeps a library loaded after its clean-up.
int32_t btk_dlext_use(void* handle, int32_t delta);
// Entries still holding a loaded library.
int32_t btk_dlext_loaded_count();
// One pass of the unload check, as the timer runs it.
void btk_dlext_check_now();
// The registry's entry groups, lists 0 and 1 (the first starts with one group without a name): the
// group with the name (null: the one without), made when asked to; null when there is none or before
// set-up. Groups go with the registry.
btkExtGroup* btk_dlext_group(int32_t list, const char16_t* name, bool make);
int32_t btk_dlext_group_count(int32_t list);
// Hands a word, a block of getmem (or null) and a growable array (or null) to this module's framework
// context, which frees the two with itself: 0; 33 before set-up.
int32_t btk_asyncore_keep_buffers(intptr_t word, void* buffer, void* growable);
