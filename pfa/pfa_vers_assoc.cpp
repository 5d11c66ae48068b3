#include "pfa/pfa_vers_assoc.h"

#include "pfa/reg_dword.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {

namespace reg = plat::reg;

constexpr const char* kUlmarKey = "Software\\Ulmar";
constexpr const char* kFileType = "morvelFile";
constexpr int32_t kVersionLimit = 1000;

std::mutex assoc_lock;
int32_t registered_count = -1; // -1: not read yet

// Extensions that belong to other programs on every desktop.
bool ReservedVersion(int32_t n) {
    return n == 123 || n == 323 || n == 386;
}

bool SetString(reg::Key key, const char* name, const std::string& value) {
    return reg::set_value_ex_a(key, name, 0, reg::kSz, value.c_str(), uint32_t(value.size() + 1)) ==
           reg::kSuccess;
}

// Creates `path` below `parent` and sets its default value (and one more
// named value when given).
bool WriteKey(reg::Key parent, const char* path, const std::string& value, const char* name = nullptr,
              const char* named_value = nullptr) {
    reg::Key key = nullptr;
    if (reg::create_key_ex_a(parent, path, 0, nullptr, reg::kOptionNonVolatile, reg::kWrite, nullptr, &key,
                             nullptr) != reg::kSuccess) {
        return false;
    }
    bool ok = SetString(key, nullptr, value);
    if (ok && name) {
        ok = SetString(key, name, named_value);
    }
    reg::close_key(key);
    return ok;
}

bool RegisterVersionedFileType(const std::string& command, const std::string& icon) {
    return WriteKey(reg::kClassesRoot, kFileType, "Morvel Versioned File", "AppUserModelID",
                    "Morvel_Parametric") &&
           WriteKey(reg::kClassesRoot, "morvelFile\\DefaultIcon", icon) &&
           WriteKey(reg::kClassesRoot, "morvelFile\\shell", "Open") &&
           WriteKey(reg::kClassesRoot, "morvelFile\\shell\\Open", "Open with Morvel") &&
           WriteKey(reg::kClassesRoot, "morvelFile\\shell\\Open\\command", command);
}

// A key that exists already (another program's) is left as it is.
bool RegisterVersionExtension(int32_t n) {
    const std::string name = "." + std::to_string(n);
    reg::Key key = nullptr;
    if (reg::open_key_ex_a(reg::kClassesRoot, name.c_str(), 0, reg::kRead, &key) == reg::kSuccess) {
        reg::close_key(key);
        return true;
    }
    return WriteKey(reg::kClassesRoot, name.c_str(), kFileType);
}

bool StoreRegisteredCount(int32_t n) {
    reg::Key key = nullptr;
    if (reg::create_key_ex_a(reg::kCurrentUser, kUlmarKey, 0, nullptr, reg::kOptionNonVolatile, reg::kWrite,
                             nullptr, &key, nullptr) != reg::kSuccess) {
        return false;
    }
    const uint32_t value = uint32_t(n);
    const bool ok = reg::set_value_ex_a(key, "morvelFileVers", 0, reg::kDword, &value, 4) == reg::kSuccess;
    reg::close_key(key);
    return ok;
}

} // namespace

int reg_read_string(reg::Key root, const char* subkey, const char* value_name, char* buffer, uint32_t size) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    buffer[0] = 0;
    reg::Key key = nullptr;
    if (reg::open_key_ex_a(root, subkey, 0, reg::kRead, &key) != reg::kSuccess) {
        return 0;
    }
    uint32_t type = 0, got = size;
    const int32_t rc = reg::query_value_ex_a(key, value_name, nullptr, &type, buffer, &got);
    reg::close_key(key);
    if (rc != reg::kSuccess || (type != reg::kSz && type != reg::kExpandSz) || got == 0 || buffer[0] == 0) {
        buffer[0] = 0;
        return 0;
    }
    buffer[size - 1] = 0;
    return 1;
}

int32_t uses_morvelFileVers(int32_t wanted) {
    std::lock_guard<std::mutex> hold(assoc_lock);
    if (registered_count < 0) {
        uint32_t stored = 0;
        registered_count =
            reg_read_dword(reg::kCurrentUser, kUlmarKey, "morvelFileVers", &stored) ? int32_t(stored) : 0;
    }
    if (wanted <= registered_count) {
        return 0;
    }
    char command[1024], icon[1024];
    if (!reg_read_string(reg::kCurrentUser, kUlmarKey, "morvelmsg", command, sizeof command) ||
        !reg_read_string(reg::kCurrentUser, kUlmarKey, "ulmaricon", icon, sizeof icon)) {
        return 0;
    }
    if (!RegisterVersionedFileType(command, icon)) {
        return 0;
    }
    int32_t done = registered_count;
    for (int32_t n = registered_count + 1; n <= wanted; ++n) {
        if (ReservedVersion(n)) {
            continue;
        }
        if (n >= kVersionLimit || !RegisterVersionExtension(n)) {
            break;
        }
        done = n;
    }
    if (done > registered_count) {
        // The count is kept even when storing it fails: the keys exist.
        StoreRegisteredCount(done);
        registered_count = done;
        return done;
    }
    return 0;
}
