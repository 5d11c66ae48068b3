#include "basictk/asyncore/srccommapi/identity.h"

#include "basictk/baselib/streamsrc/registry_node.h"
#include "basictk/baselib/uuid.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

namespace {

std::mutex device_guard;
unsigned char device_cache[16];
bool device_cached = false;

// Opens name under parent, creating it when it is missing; any other failure is reported.
bool open_or_create(btkRegistryKey& key, btkRegistryKey& parent, const char* name) {
    if (key.OpenSubKey(parent, name)) {
        return true;
    }
    return key.Status() == BTK_REG_KEY_NOT_FOUND && key.CreateSubKey(parent, name);
}

} // namespace

bool btk_id_to_text(const unsigned char id[16], char out[kBtkIdTextSize]) {
    int32_t length = 0;
    return btkUuidToString(out, kBtkIdTextSize, &length, id, BTK_UUID_COMPACT, 0) == 0 && length == 32;
}

bool btk_id_from_text(const char* text, unsigned char out[16]) {
    if (text == nullptr || std::strlen(text) != 32) {
        return false;
    }
    const char* end = nullptr;
    return btkUuidFromString(text, 32, BTK_UUID_COMPACT, out, &end) == 0 && end == text + 32;
}

bool btk_random_id_text(char out[kBtkIdTextSize]) {
    unsigned char id[16];
    return btkUuidCreate(id, 4, 0) == 0 && btk_id_to_text(id, out);
}

bool btk_device_id_from_registry(char out[kBtkIdTextSize]) {
    btkUserRegistry user;
    if (!user.Open()) {
        return false;
    }
    btkRegistryKey software;
    // "Software" that cannot be opened, for whatever reason, is created.
    if (!software.OpenSubKey(user, "Software") && !software.CreateSubKey(user, "Software")) {
        return false;
    }
    btkRegistryKey morvel;
    btkRegistryKey ulmar;
    if (ulmar.OpenSubKey(software, "Ulmar")) {
        if (!open_or_create(morvel, ulmar, "Morvel")) {
            return false;
        }
    } else if (ulmar.Status() != BTK_REG_KEY_NOT_FOUND || !morvel.CreateSubKey(software, "Ulmar\\Morvel")) {
        return false;
    }
    btkString stored;
    if (morvel.GetText("DeviceID", stored)) {
        std::strncpy(out, stored.c_str(), kBtkIdTextSize - 1);
        out[kBtkIdTextSize - 1] = '\0';
        return true;
    }
    return btk_random_id_text(out) && morvel.SetText("DeviceID", out);
}

bool btk_adapter_choose(const btk_net_adapter* adapters, int count, char out[18]) {
    using Address = std::array<unsigned char, 6>;
    std::vector<Address> ethernet;
    std::vector<Address> wireless;
    for (int i = 0; i < count; ++i) {
        const btk_net_adapter& adapter = adapters[i];
        if (adapter.address_length != 6 || !adapter.on_pci) {
            continue;
        }
        Address address;
        std::memcpy(address.data(), adapter.address, 6);
        if (adapter.kind == 6) {
            ethernet.push_back(address);
        } else if (adapter.kind == 71) {
            wireless.push_back(address);
        }
    }
    const std::vector<Address>& chosen = !ethernet.empty() ? ethernet : wireless;
    if (chosen.empty()) {
        return false;
    }
    const Address& smallest = *std::min_element(chosen.begin(), chosen.end());
    std::snprintf(out, 18, "%02x-%02x-%02x-%02x-%02x-%02x", smallest[0], smallest[1], smallest[2],
                  smallest[3], smallest[4], smallest[5]);
    return true;
}

bool btk_adapter_address_text(char out[18]) {
    constexpr int kMaxAdapters = 64;
    btk_net_adapter adapters[kMaxAdapters];
    return btk_adapter_choose(adapters, btk_net_adapters(adapters, kMaxAdapters), out);
}

bool btk_device_id_get(char out[kBtkIdTextSize]) {
    std::lock_guard<std::mutex> held(device_guard);
    if (!device_cached) {
        char address[18];
        if (btk_adapter_address_text(address) &&
            btkUuidCreateNamed(device_cache, 5, "00000000-0000-0000-0000-000000000000", address) == 0) {
            device_cached = true;
            return btk_id_to_text(device_cache, out);
        }
        // Without an adapter the registry's id serves, handed out as stored.
        if (!btk_device_id_from_registry(out) || !btk_id_from_text(out, device_cache)) {
            return false;
        }
        device_cached = true;
        return true;
    }
    return btk_id_to_text(device_cache, out);
}
