// The binary structure walk: structures read from the item stream of a binary
// chapter by their data-definition tables. Field references are predicted
// from the previous field (declarators, pop counts and successor ids change
// the prediction), unknown fields are skipped whole, values repeat by the
// repeat codes. Corrupt data ends the read with 26; nothing is read or
// written outside the item data and the fields the table names.
#pragma once

#include "modelfile/codec/ugc_dd.h"

#include <cstdint>

enum : int32_t { UGC22_NAME_SIZE = 36 };

extern "C" {

// One structure of `entry` from the items in `bytes` (the chapter's end closes
// every structure still open). 0, 26 after corrupt data or a field at an
// absolute address the file does not allow, 100 when the structure does not
// open with 0xE2 (0xE3 for a pointer entry). Structures reached through
// pointers are allocated with the entry's allocator hook, else from the
// file's pool (freemem frees them).
int32_t ugc22_read_struct_bytes(ugc_file* file, const ugc_dd_entry* entry, void* address,
                                const uint8_t* bytes, int32_t length);
// `count` structures of `entry` one after the other, the i-th into
// addresses[i]: the field reference that ends one structure begins the next,
// read under fresh field ids. The walk's codes; *read tells how many
// structures were read whole.
int32_t ugc22_read_structs_bytes(ugc_file* file, const ugc_dd_entry* entry, void* const* addresses,
                                 int32_t count, const uint8_t* bytes, int32_t length, int32_t* read);
// The field id of the next item at the file's read cursor, under the field
// ids of the file's last binary structure read (declarators, successor ids
// and pops are taken in): the cursor is left on the item's data. 0 at the
// end of the data, -1 for corrupt data or an invalid file.
int32_t ugc22_read_field_ref(ugc_file* file);
// The same, with the entry of `entry`'s structure the field names (null for
// a field the table does not know) and, for a nested field named through by
// its declarator, the nested field in *nested.
int32_t ugc22_get_field_entry(ugc_file* file, const ugc_dd_entry* entry, const ugc_dd_entry** field,
                              const ugc_dd_entry** nested);
// One structure from the file's read buffer at its cursor, refilled as the
// walk passes the refill mark; the cursor is left where the chapter's next
// structure begins. A file not in binary mode is read by the text reader.
// A pointer entry's structure goes into `preallocated` when given, else into a new block; its
// address is stored at `address`.
int32_t ugc_readstruct(ugc_file* file, int32_t level, const ugc_dd_entry* entry, void* address,
                       void* preallocated = nullptr);

// The guard of one structure read. Corrupt data never unwinds the read from
// a signal handler: the handler marks the innermost guarded read abandoned
// and the walk ends by its own return path, so nothing the read holds is
// left half done.
struct ugc_readstruct_guard {
    int32_t abandoned;
    int32_t* previous;
    int32_t set;
};
// Sets the guard up for a read: 0, or 137 when the guard is off for good
// (decided on first use: run mode -151 or a regression run).
int32_t ugc_readstruct_signal_setup(ugc_readstruct_guard* guard);
// Ends a read's guard and restores the enclosing read's: 26 when the handler
// abandoned the read, else 0.
int32_t ugc_readstruct_signal_restore(ugc_readstruct_guard* guard);
// Reports corrupt data met by `name`: in the normal run mode (or with
// serious-error reports off) the innermost guarded read is abandoned; else
// the report goes through dbg_err_crash (at most 100 times a process) and the
// read is abandoned all the same.
void ugc_readstruct_signal_handler(const char* name, const char* text);

// Told with 1 after a write into a global structure was reported; none by default.
typedef void (*ugc_global_write_hook)(int32_t reported);
void ugc_set_global_write_hook(ugc_global_write_hook hook);
// Reports a read into the global structure `field` by `name`. With the hook: "<name>: unauthorized
// UGC_GLOBAL <field>" shown under the message key "dummy_message" and printed on standard output,
// a stack trace of up to 65 frames, then the hook; the read goes on. Without it: through the guard
// (the read is abandoned) when `abandon` is set, else a serious error. 1 when the read is abandoned.
int32_t ugc_report_unauthorized_global(const char* name, int32_t abandon, const char* field);
}
