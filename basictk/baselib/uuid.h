// RFC 4122 UUIDs over the OSSP uuid library: time-based, random and
// name-based identifiers in their 16-byte network-order form, three text
// forms and their parsers, comparison, and the module's counted start.
#pragma once

#include <cstdint>

// Text kinds.
enum : int32_t { BTK_UUID_DASHED = 0, BTK_UUID_DECIMAL = 1, BTK_UUID_COMPACT = 2 };

// Version 1 (time-based, random node) or 4 (random).
int32_t btkUuidCreate(unsigned char out[16], int32_t version, int32_t multicast);
// Version 3 (MD5) or 5 (SHA-1) of `name` in a name space given as "nil",
// "ns:DNS", "ns:URL", "ns:OID", "ns:X500" or a dashed UUID text.
int32_t btkUuidCreateNamed(unsigned char out[16], int32_t version, const char* name_space, const char* name);
int32_t btkUuidToString(char* text, int32_t size, int32_t* length, const unsigned char* uuid, int32_t kind,
                        int32_t upper);
// `length` -1 reads up to the terminator; `end` (may be null) gets the first
// character behind the parsed ones.
int32_t btkUuidFromString(const char* text, int32_t length, int32_t kind, unsigned char out[16],
                          const char** end);
// -1, 0 or 1 field by field; a null UUID equals the nil UUID.
int32_t btkUuidCompare(const unsigned char* a, const unsigned char* b);
int32_t btkUuidEqual(const unsigned char* a, const unsigned char* b);
void btkUuidCopy(unsigned char destination[16], const unsigned char source[16]);

// Counted start and stop of the UUID support; the create calls start it on
// first use and stop it at process exit.
int32_t btk_uuid_start();
void btk_uuid_stop();
int32_t btk_uuid_state();
