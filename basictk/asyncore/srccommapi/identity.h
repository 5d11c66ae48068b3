// Device and instance identity: the id of this machine, made from its network adapter's address or,
// without one, kept once in the user's registry, and the random ids that name transports and peers,
// as 32 lowercase hexadecimal digits.
#pragma once

#include <cstdint>

constexpr int32_t kBtkIdTextSize = 33; // 32 digits and the terminator

struct btk_net_adapter;

// The device id text; the first success fills the process cache. The name-based id (version 5, nil
// namespace) of the adapter address text when there is one, else the registry's id.
bool btk_device_id_get(char out[kBtkIdTextSize]);
// "aa-bb-cc-dd-ee-ff" of the chosen adapter: among the PCI adapters with 6-byte addresses the
// Ethernet ones, else the wireless ones, and of those the smallest address; false when none.
bool btk_adapter_address_text(char out[18]);
// The same choice among the given adapters.
bool btk_adapter_choose(const btk_net_adapter* adapters, int count, char out[18]);
// Reads "DeviceID" under HKEY_CURRENT_USER\Software\Ulmar\Morvel, creating a random one (and the keys)
// when missing; out receives the text as stored.
bool btk_device_id_from_registry(char out[kBtkIdTextSize]);
// A new random id.
bool btk_random_id_text(char out[kBtkIdTextSize]);
// The 32 lowercase hex digits of 16 bytes.
bool btk_id_to_text(const unsigned char id[16], char out[kBtkIdTextSize]);
// The 16 bytes of a 32-digit id text; false for any other text.
bool btk_id_from_text(const char* text, unsigned char out[16]);
