// Text-origin tracking: with TEXT_ORIGIN_TRACKING in the environment, texts handed out by the
// message system and the UI's translation carry an invisible mark in front (a surrogate pair that
// numbers a record of where the text came from). Without the variable every call is a no-op.
#pragma once

#include <cstdint>

extern "C" {

// Kinds of origin: a pair of names (the UI's translation), a message key, a message id; 3 and 4 take
// one name like a key.
enum {
    TEXT_ORIGIN_NAMES = 0,
    TEXT_ORIGIN_KEY = 1,
    TEXT_ORIGIN_ID = 2,
};
// The number returned when nothing is marked.
inline constexpr int32_t TEXT_ORIGIN_NONE = 0x100000;

int text_origin_tracking_enabled();
// `origin1` is the message id for kind 2, else a multibyte name; `origin2` is the second name of
// kind 0. On success *text becomes the record's marked text (kept for the process; never free it).
int32_t text_origin_track(const char16_t** text, int32_t kind, intptr_t origin1, const char* origin2);
// The kind of the record whose mark starts the text, or -1; the number, or TEXT_ORIGIN_NONE.
int32_t text_origin_of(const char16_t* text, int32_t* number);
// The record's kind, or -1; its text after the mark.
int32_t text_origin_get_text(int32_t number, const char16_t** text);
// The record's kind, or -1; its origins (origin2 only for kind 0, else null).
int32_t text_origin_get(int32_t number, intptr_t* origin1, const char** origin2);
// The first valid mark inside the text, or null.
const char16_t* text_origin_find(const char16_t* text);
// The text after its mark, or the text itself when it starts with none.
const char16_t* text_origin_strip(const char16_t* text);
}
