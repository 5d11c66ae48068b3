#include "basictk/asyncore/srccommapi/identity.h"

#include "basictk/baselib/streamsrc/registry_node.h"
#include "basictk/baselib/uuid.h"

#include <cstring>
#include <mutex>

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
    if (!open_or_create(software, user, "Software")) {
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
    // A random id rather than one made from a network card's address: the address cannot be read
    // back from the id, and the id stays the same once stored.
    return btk_random_id_text(out) && morvel.SetText("DeviceID", out);
}

bool btk_device_id_get(char out[kBtkIdTextSize]) {
    std::lock_guard<std::mutex> held(device_guard);
    if (!device_cached) {
        char text[kBtkIdTextSize];
        if (!btk_device_id_from_registry(text) || !btk_id_from_text(text, device_cache)) {
            return false;
        }
        device_cached = true;
    }
    return btk_id_to_text(device_cache, out);
}
