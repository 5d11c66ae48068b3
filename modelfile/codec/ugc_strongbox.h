// The strongbox: the per-chapter keys of enciphered chapters, kept sorted by
// tag, the fresh keys made for chapters being written, and the key built at
// run time for the strongbox chapter itself.
//
// The run-time key comes from constants in the program and the strongbox
// chapter is enciphered in ECB mode; both are part of the file format. That
// hides keys from a casual look at a file; it does not protect them from
// anyone who has the program.
#pragma once

#include <cstdint>

struct ugc_dd_entry;
struct ugc_file;

enum : int32_t {
    UGC_SBOX_TAG_UNITS = 35,
    UGC_SBOX_KEY_REPLACED = 101,
    // "stud" holds this when the strongbox's data may have been modified.
    UGC_SBOX_TAMPERED = 17,
};

struct ugc_sbox_member {
    char16_t tag[UGC_SBOX_TAG_UNITS + 1];
    uint32_t memb[4];
};

struct ugc_sbox {
    int32_t spin;
    int32_t rnum;
    int32_t stud;
    int32_t count;
    int32_t capacity;
    ugc_sbox_member* members;
};

extern "C" {

// A strongbox callback, registered with the "strongbox" notification
// application for the event equal to the read mode; called with the
// registration's id and object, the file and the mode. Non-zero objects to
// the strongbox just read.
typedef int32_t (*ugc_sbox_callback)(int32_t id, void* object, ugc_file* file, int32_t mode);

ugc_sbox* ugc_sbox_new();
// Wipes every key and frees the strongbox; the pointer is cleared.
void ugc_sbox_free(ugc_sbox** sbox);
// Binary search by tag, code unit by code unit as the table of contents
// compares its tags: 1 and the member's index, or 0 and the insertion index.
int32_t ugc_sbox_find(const ugc_sbox* sbox, const char16_t* tag, int32_t* index);
// Copies the tag's 16-byte key: 1, or 0 when there is no strongbox or member.
int32_t ugc_sbox_get_key(const ugc_sbox* sbox, const char16_t* tag, uint8_t key[16]);
// Records a key, making the strongbox when there is none: 0 for a new member,
// 101 when the tag's key was replaced, 92 for a tag of more than 34 characters.
int32_t ugc_sbox_set_key(ugc_sbox** sbox, const char16_t* tag, const uint8_t key[16]);
// Fills bits / 32 words from the system's random source; 1, or 0 when it failed.
int32_t ugc_random_key_fill(int32_t bits, uint32_t* words);
// The strongbox chapter's 32-byte key for a file version and flags word.
void ugc_make_sbox_key(int32_t version, int32_t flags, uint8_t key[32]);
// 17 when the strongbox says its data may have been modified, else 0.
int32_t ugc_sbox_tamper_state(const ugc_sbox* sbox);
// The data definition of the strongbox chapter "FeatRefData".
const ugc_dd_entry* ugc_sbox_dd_entry();
// The key of the "strongbox" notification application, made on first use.
int32_t ugc_sbox_notify_application();
// Runs the strongbox callbacks of event `mode` in order: 1 when any objected, else 0.
int32_t ugc_sbox_notify(ugc_file* file, int32_t mode);
// Reads the file's strongbox once (mode 0 then runs the callbacks, mode 1
// does not, mode 2 reads nothing): 1 when read, absent or not due (files
// before version 1062); 17 when it was read and says its data may have been
// modified; 0 when reading failed or a callback objected.
int32_t ugc_read_sbox(ugc_file* file, int32_t mode);
// The strongbox read of a file that marks it pending, done when a chapter read starts: the header is read
// again (the current record line kept) with the portion state put aside, then ugc_read_sbox with mode 0.
int32_t ugc_read_sbox_deferred(ugc_file* file);
// An opened file whose table lists a strongbox it has not read marks the read pending.
void ugc_sbox_mark_pending(ugc_file* file);
}
