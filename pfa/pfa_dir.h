// Directory streams (open, read the next entry, restart, close) and the
// process-wide cache that keeps recently read listings open, keyed by the
// directory's location text, so that a second open only rewinds them.
#pragma once

#include <cstdint>

struct pfa;

enum : int32_t {
    PFA_DIR_NOT_CACHEABLE = 19,  // opened, but the listing may not be kept
    PFA_DIR_FILTER_IGNORED = 22, // opened whole, the name was not applied
};

// Events of the "ctpfa" notification application (pfa_notify_application):
// 3 after cache-all was switched (new, previous value), 6 before a folder is
// opened (a hook may refuse with non-zero or hand back another directory
// object to read instead), 7 after it opened.
enum : int32_t {
    PFA_EVENT_DIR_CACHE_AUTO = 3,
    PFA_EVENT_BEFORE_DIR_OPEN = 6,
    PFA_EVENT_AFTER_DIR_OPEN = 7,
};
using pfa_dir_open_hook = int (*)(int32_t id, void* data, pfa* dir, int32_t flags, pfa** alternate);
using pfa_dir_cache_auto_hook = int (*)(int32_t id, void* data, int32_t now, int32_t before);

// `name`: entries starting with it (or null); `value` goes to the location
// (non-null asks for sizes and times); `flags`: scan flags.
int32_t pfa_open_dir_subset(const char16_t* name, pfa* dir, void* value, int32_t flags);
int32_t pfa_open_dir(pfa* dir);
int32_t pfa_dir_read_next(pfa* dir, pfa* entry);
int32_t pfa_dir_restart(pfa* dir);
// The directory side of closing: a borrowed listing goes back to the cache,
// a lent one is refused (7), any other is closed by its location; the stream
// record is freed. The object itself is kept.
int32_t pfa_dir_close(pfa* dir);

int pfa_dir_cache_set_auto(int on);
int pfa_dir_cache_get_auto();
int pfa_dir_cache_add_dir(const char16_t* name);
int32_t pfa_dir_cache_forget(const char16_t* location);
int32_t pfa_dir_cache_forget_name(const char16_t* name);
int32_t pfa_dir_cache_invalidate(pfa* file, int include_itself);
int32_t pfa_dir_cache_invalidate_wname(const char16_t* name);
int32_t pfa_dir_cache_invalidate_name(const char* name);

int32_t pfa_add_dir_to_cache(const char16_t* location, pfa* dir, int32_t state);
int32_t pfa_dir_from_cache(pfa** copy, const char16_t* location, int32_t* slot, int forget, pfa* dir,
                           int32_t mode);

// The write-test answer kept with a cached listing: -1 unknown, 0 or 1.
// 0 when the location has no cached listing.
int pfa_dir_cache_get_answer(const char16_t* location, int32_t* answer);
int pfa_dir_cache_set_answer(const char16_t* location, int32_t answer);
// What a listing read with sizes said of an entry read from it: its index
// there, its size and its modification time (seconds since 1970); 0 when
// the entry carries none (or its name changed since).
int pfa_dir_entry_listed(pfa* entry, int32_t* index, int64_t* size, int64_t* time);
// Slots in use (listings kept), for checks of the cache's bound.
int32_t pfa_dir_cache_used_slots();
