#include "pfa/pfa_vers_assoc.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/run_mode.h"
#include "pfa/name_chars.h"
#include "pfa/name_find.h"
#include "pfa/obj_type.h"
#include "pfa/pfa.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "pfa/reg_dword.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

bool register_versioned_file_type(const std::string& command, const std::string& icon) {
    return WriteKey(reg::kClassesRoot, kFileType, "Morvel Versioned File", "AppUserModelID",
                    "Morvel_Parametric") &&
           WriteKey(reg::kClassesRoot, "morvelFile\\DefaultIcon", icon) &&
           WriteKey(reg::kClassesRoot, "morvelFile\\shell", "Open") &&
           WriteKey(reg::kClassesRoot, "morvelFile\\shell\\Open", "Open with Morvel") &&
           WriteKey(reg::kClassesRoot, "morvelFile\\shell\\Open\\command", command);
}

// A key that exists already (another program's) is left as it is.
bool register_version_extension(int32_t n) {
    const std::string name = "." + std::to_string(n);
    reg::Key key = nullptr;
    if (reg::open_key_ex_a(reg::kClassesRoot, name.c_str(), 0, reg::kRead, &key) == reg::kSuccess) {
        reg::close_key(key);
        return true;
    }
    return WriteKey(reg::kClassesRoot, name.c_str(), kFileType);
}

bool store_registered_version_count(int32_t n) {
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

void Trace(const char* function, const char16_t* name) {
    if (run_mode_is_active(9998)) {
        ct_printf("%s(%s)\n", function, btk::u16::narrow(name).c_str());
    }
}

// The highest version of the name and whether the name exists at all (unversioned or not).
int32_t HighestVersion(const char16_t* name, pfa* dir, bool* exists) {
    int32_t highest = 0;
    int32_t rc = PFA_REFUSED;
    if (dir != nullptr) {
        rc = pfa_get_file_vers_low(dir, name, 1, &highest, 1, nullptr);
    } else if (pfa* file = pfa_new_file_from_wname(name)) {
        rc = pfa_get_version_for(file, 1, &highest);
        pfa_free_ozm_file(&file);
    }
    *exists = rc == PFA_OK;
    return rc == PFA_OK ? highest : 0;
}

int32_t WithVersion(char16_t* out, int32_t version) {
    std::u16string text = std::u16string(out) + u'.' + btk::u16::from_utf8(std::to_string(version));
    if (text.size() >= 260) {
        return -1;
    }
    std::copy(text.begin(), text.end() + 1, out);
    return version;
}

bool Exists(const std::u16string& name) {
    return ozm_access_case(name.c_str(), 0) == 0;
}

} // namespace

int unversioned_counts_as_one = 1;

int32_t ozm_get_all_versions(const char16_t* name, uint16_t** list) {
    *list = nullptr;
    Trace("ozm_get_all_versions", name);
    pfa* file = name != nullptr ? pfa_new_file_from_wname(name) : nullptr;
    if (file == nullptr) {
        return -1;
    }
    std::vector<int32_t> versions;
    const int32_t count = pfa_get_versions(file, &versions);
    pfa_free_ozm_file(&file);
    if (count < 1) {
        return count;
    }
    for (int32_t& v : versions) {
        v = std::max(v, 1);
    }
    std::sort(versions.begin(), versions.end());
    *list = static_cast<uint16_t*>(getmem(count * 2));
    std::copy(versions.begin(), versions.end(), *list);
    return count;
}

int32_t ozm_get_highest_version_low(const char16_t* name) {
    Trace("ozm_get_highest_version_low", name);
    bool exists = false;
    const int32_t highest = name != nullptr ? HighestVersion(name, nullptr, &exists) : 0;
    return highest == 0 && exists && unversioned_counts_as_one ? 1 : highest;
}

int32_t ozm_get_highest_version_obj(const char16_t* name, pfa* dir, int32_t object_type, int allow_one) {
    if (name == nullptr) {
        return 0;
    }
    std::u16string subject(name);
    // In a folder the type's case rule names the file: a type whose names fold is asked in lower case.
    if (dir != nullptr && object_type >= 0 && !obj_type_keeps_case(object_type)) {
        std::transform(subject.begin(), subject.end(), subject.begin(),
                       [](char16_t c) { return static_cast<char16_t>(std::towlower(c)); });
    }
    bool exists = false;
    const int32_t highest = HighestVersion(subject.c_str(), dir, &exists);
    return highest == 0 && exists && unversioned_counts_as_one && allow_one ? 1 : highest;
}

int32_t type_of_simple_name(const char16_t* name) {
    if (name == nullptr) {
        return -2;
    }
    const std::u16string_view text(name);
    const size_t dot = text.find(u'.');
    if (dot == 0 || dot == std::u16string_view::npos ||
        text.find(u'.', dot + 1) != std::u16string_view::npos ||
        !std::all_of(text.begin(), text.begin() + static_cast<ptrdiff_t>(dot),
                     [](char16_t c) { return is_valid_wc_low(c, 1) != 0; })) {
        return -2;
    }
    return obj_type_of_extension_w(name + dot + 1);
}

int32_t resolve_versioned_name(const char16_t* name, char16_t* out, int32_t flags, const char16_t* base,
                               pfa* dir) {
    if (name == nullptr || name[0] == 0) {
        return -1;
    }
    std::u16string plain(name);
    int32_t number = 0;
    // The suffix is looked for after the last separator of either kind, so that "/opt/app.2/file"
    // keeps its folder.
    const size_t dot = plain.find_last_of(u'.');
    const size_t separator = plain.find_last_of(u"\\/");
    if (dot != std::u16string::npos && (separator == std::u16string::npos || dot > separator) &&
        (std::iswdigit(plain[dot + 1]) || plain[dot + 1] == u'-')) {
        number =
            static_cast<int32_t>(std::strtol(btk::u16::narrow(plain.c_str() + dot + 1).c_str(), nullptr, 10));
        plain.erase(dot);
    }
    if (plain.size() >= 260) {
        return -1;
    }
    std::copy(plain.begin(), plain.end() + 1, out);
    if (!(flags & 1) && number > 0) {
        const bool found = Exists(plain + u'.' + btk::u16::from_utf8(std::to_string(number))) ||
                           (number == 1 && Exists(plain));
        return found ? WithVersion(out, number) : -1;
    }
    if (!(flags & 1) && number < 0) {
        uint16_t* list = nullptr;
        const int32_t count = ozm_get_all_versions(out, &list);
        const int32_t at = count - 1 + number;
        const int32_t version = count > 0 && at >= 0 ? list[at] : -1;
        freemem(list);
        return version < 0 ? -1 : WithVersion(out, version);
    }
    std::u16string subject = base != nullptr ? base : plain;
    const int32_t type = type_of_simple_name(subject.c_str());
    if (base != nullptr && !obj_type_keeps_case(type)) {
        std::transform(subject.begin(), subject.end(), subject.begin(),
                       [](char16_t c) { return static_cast<char16_t>(std::towlower(c)); });
    }
    const int32_t highest =
        ozm_get_highest_version_obj(subject.c_str(), type == -2 ? nullptr : dir, type, !(flags & 2));
    if (highest > 0) {
        return WithVersion(out, highest);
    }
    return highest == 0 && !unversioned_counts_as_one ? 0 : -1;
}

int32_t resolve_versioned_name(const char16_t* name, char16_t* out, int32_t flags) {
    return resolve_versioned_name(name, out, flags, nullptr, nullptr);
}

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

namespace {

// The command and the icon of the versioned file type; false when either is missing or empty.
bool read_version_assoc_settings(char* command, char* icon, uint32_t size) {
    return reg_read_string(reg::kCurrentUser, kUlmarKey, "morvelmsg", command, size) &&
           reg_read_string(reg::kCurrentUser, kUlmarKey, "ulmaricon", icon, size);
}

} // namespace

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
    if (!read_version_assoc_settings(command, icon, sizeof command)) {
        return 0;
    }
    if (!register_versioned_file_type(command, icon)) {
        return 0;
    }
    int32_t done = registered_count;
    for (int32_t n = registered_count + 1; n <= wanted; ++n) {
        if (ReservedVersion(n)) {
            continue;
        }
        if (n >= kVersionLimit || !register_version_extension(n)) {
            break;
        }
        done = n;
    }
    if (done > registered_count) {
        // The count is kept even when storing it fails: the keys exist.
        store_registered_version_count(done);
        registered_count = done;
        return done;
    }
    return 0;
}
