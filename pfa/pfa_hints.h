// What an object carries for its location beyond its name: content hints (the
// model a file belongs to, a dependency kind, flags, a category, properties),
// the model format's tag requests, and copies enciphered with the model
// format's block cipher.
#pragma once

#include "pfa/pfa.h"

#include <cstdint>

inline constexpr int32_t PFA_HINT_MOST_PROPERTIES = 9;

struct pfa_content_property {
    int32_t id;
    char* text;
};

struct pfa_content_hints {
    char16_t model_name[PFA_NAME_SIZE];
    char16_t category[PFA_NAME_SIZE];
    int32_t dependency;
    int32_t flags;
    int32_t property_count;
    pfa_content_property* properties;
};

// The four bytes that start an encrypted copy.
inline constexpr unsigned char PFA_ENCRYPTED_HEADER[4] = {0x1D, 0x9F, 0xA5, 0xA6};
// The blocks an encrypted copy is read and enciphered in.
inline constexpr int32_t PFA_ENCRYPT_BLOCK = 16384;

// 0; 9 invalid object or (dependencies 2 to 4) no model or model name, 3 when
// the keyed-data slot cannot be made, 6 out of memory. The property texts are
// copied.
int32_t pfa_set_content_hints_pfa(pfa* file, pfa* model, int32_t dependency, int32_t flags,
                                  const char16_t* category, int32_t count,
                                  const pfa_content_property* properties);
// As above with the model named by a wide text.
int32_t pfa_set_content_hints(pfa* file, const char16_t* model_name, int32_t dependency, int32_t flags,
                              const char16_t* category, int32_t count,
                              const pfa_content_property* properties);
// 0 with *has 1 when the object carries hints, else 0; 9 for an invalid object.
int32_t pfa_has_content_hints(pfa* file, int* has);
// The record (null when its model name is empty) and its fields; the category
// null when empty. 2 with every out cleared when there are no hints; 9 for an
// invalid object or a null record, dependency or flags out.
int32_t pfa_get_content_hints(pfa* file, pfa_content_hints** record, int32_t* dependency, int32_t* flags,
                              const char16_t** category, int32_t* count, pfa_content_property** properties);
// Gives the object the name and extension of its hints' model when its
// location offers content names. 0.
int32_t pfa_apply_content_names(pfa* file);

// The location's answer to a tag request: 0, 64 or 128; anything else 0.
int32_t pfaloc_ugc_tag_control(const char16_t* text, pfa* file, int32_t value);
// Hands the location two tag texts. 0; 9 for null texts, 11 invalid object.
int32_t pfaloc_put_ugc_tag_hints(pfa* file, const char16_t* const tags[2]);
int pfa_supports_ugc_tag_hints(pfa* file);

// Instance data of the model format; none is made here, so both answer 0.
int32_t pfa_propagate_nd(pfa* source, pfa* target);
int32_t pfa_move_nd_info(pfa* source, pfa* target);

// Copies the open binary source into the open binary target through the
// cipher, enciphering for direction 0 and deciphering otherwise. 0, 11 for an
// object that is invalid or not open, 21 for a missing or text stream, 1 when
// the cipher cannot be keyed, else the failed write's status.
int32_t pfa_and_copy(pfa* target, pfa* source, int32_t direction);
// Writes the encrypted copy of the open binary source to a new file of the
// target's name: the header, then the enciphered content. 0 or the failing
// step's status.
int32_t pfa_write_encrypted_copy(pfa* target, pfa* source);
