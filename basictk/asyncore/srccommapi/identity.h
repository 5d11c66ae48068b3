// Device and instance identity: the id of this machine, kept once in the user's registry, and the
// random ids that name transports and peers, as 32 lowercase hexadecimal digits.
#pragma once

#include <cstdint>

constexpr int32_t kBtkIdTextSize = 33; // 32 digits and the terminator

// The device id text; the first success fills the process cache.
bool btk_device_id_get(char out[kBtkIdTextSize]);
// Reads "DeviceID" under HKEY_CURRENT_USER\Software\Ulmar\Morvel, creating a random one (and the keys)
// when missing; out receives the text as stored.
bool btk_device_id_from_registry(char out[kBtkIdTextSize]);
// A new random id.
bool btk_random_id_text(char out[kBtkIdTextSize]);
// The 32 lowercase hex digits of 16 bytes.
bool btk_id_to_text(const unsigned char id[16], char out[kBtkIdTextSize]);
// The 16 bytes of a 32-digit id text; false for any other text.
bool btk_id_from_text(const char* text, unsigned char out[16]);
