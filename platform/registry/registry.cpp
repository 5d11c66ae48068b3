#include "platform/registry/registry.h"

#include "platform/paths/paths.h"
#include "platform/registry/internal/text.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat::reg {

struct KeyObject {
    int root;
    bool predefined;
    std::vector<std::string> path; // names as the store keeps them
    bool is_volatile;
    uint32_t access;
};

KeyObject classes_root_object{0, true, {}, false, kAllAccess};
KeyObject current_user_object{1, true, {}, false, kAllAccess};
KeyObject local_machine_object{2, true, {}, false, kAllAccess};

namespace {

using detail::fold_case;

constexpr const char* kRootFolders[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};
constexpr const char* kVolatileMarker = ".volatile";
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

const char* non_empty_env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? value : nullptr;
}

int32_t result_of_errno(int error) {
    return error == ENOENT || error == ENOTDIR ? kFileNotFound : kAccessDenied;
}

bool make_folders(const std::string& path) {
    if (mkdir(path.c_str(), kFolderMode) == 0 || errno == EEXIST) {
        return true;
    }
    if (errno != ENOENT) {
        return false;
    }
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash == 0) {
        return false;
    }
    return make_folders(path.substr(0, slash)) && (mkdir(path.c_str(), kFolderMode) == 0 || errno == EEXIST);
}

std::string persistent_base() {
    if (const char* dir = non_empty_env("ULMAR_REGISTRY_DIR")) {
        return dir;
    }
    if (const char* config = non_empty_env("XDG_CONFIG_HOME")) {
        return std::string(config) + "/ulmar/registry";
    }
    return plat::home_dir() + "/.config/ulmar/registry";
}

// Volatile keys vanish with the login: they live in the runtime folder, or in
// a folder of /tmp that only this user may use.
std::optional<std::string> volatile_base() {
    if (const char* run = non_empty_env("XDG_RUNTIME_DIR")) {
        return std::string(run) + "/ulmar/registry";
    }
    std::string dir = plat::temp_dir() + "/ulmar-registry-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), kFolderMode) != 0 && errno != EEXIST) {
        return std::nullopt;
    }
    struct stat info {};
    if (lstat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid() ||
        (info.st_mode & 077) != 0) {
        return std::nullopt;
    }
    return dir;
}

// Holds the store's lock file: shared for readers, exclusive for writers.
class StoreLock {
public:
    StoreLock(bool exclusive) {
        std::string base = persistent_base();
        if (!make_folders(base)) {
            return;
        }
        fd_ = open((base + "/.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kFileMode);
        if (fd_ >= 0 && flock(fd_, exclusive ? LOCK_EX : LOCK_SH) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~StoreLock() {
        if (fd_ >= 0) {
            close(fd_); // closing releases the lock
        }
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

bool is_folder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

// Names held by the entries of a folder, as decoded by `decode`.
struct Entry {
    std::string name;
    std::string file;
};

template <typename Decode> std::vector<Entry> list_entries(const std::string& folder, Decode decode) {
    std::vector<Entry> entries;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return entries;
    }
    while (dirent* item = readdir(dir)) {
        Entry entry;
        entry.file = item->d_name;
        if (decode(entry.file, entry.name)) {
            entries.push_back(std::move(entry));
        }
    }
    closedir(dir);
    return entries;
}

bool is_key_folder(const std::string& path, bool needs_marker) {
    return is_folder(path) && (!needs_marker || exists(path + "/" + kVolatileMarker));
}

// The stored name of the sub-key `wanted` of `folder`, compared without
// regard to case; the exact name is tried first.
std::optional<std::string> find_key(const std::string& folder, const std::string& wanted, bool needs_marker) {
    if (is_key_folder(folder + "/" + detail::key_file_name(wanted), needs_marker)) {
        return wanted;
    }
    std::string folded = fold_case(wanted);
    for (const Entry& entry : list_entries(folder, detail::decode_key_file_name)) {
        if (fold_case(entry.name) == folded && is_key_folder(folder + "/" + entry.file, needs_marker)) {
            return entry.name;
        }
    }
    return std::nullopt;
}

std::optional<std::string> find_value_file(const std::string& folder, const std::string& wanted) {
    std::string exact = detail::value_file_name(wanted);
    if (exists(folder + "/" + exact)) {
        return exact;
    }
    std::string folded = fold_case(wanted);
    for (const Entry& entry : list_entries(folder, detail::decode_value_file_name)) {
        if (fold_case(entry.name) == folded) {
            return entry.file;
        }
    }
    return std::nullopt;
}

std::string join(std::string folder, const std::vector<std::string>& names, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        folder += '/';
        folder += detail::key_file_name(names[i]);
    }
    return folder;
}

// Where a key lives: the stored names of its path and the store that holds it.
struct Location {
    int root = 0;
    std::vector<std::string> names;
    bool is_volatile = false;
    std::string persistent_root;
    std::optional<std::string> volatile_root;

    std::string persistent_folder(size_t count) const { return join(persistent_root, names, count); }
    std::optional<std::string> volatile_folder(size_t count) const {
        if (!volatile_root) {
            return std::nullopt;
        }
        return join(*volatile_root, names, count);
    }
    std::optional<std::string> folder() const {
        return is_volatile ? volatile_folder(names.size()) : persistent_folder(names.size());
    }
};

// Resolves as many of `components` as exist; the result holds the keys found.
Location locate(int root, const std::vector<std::string>& components) {
    Location where;
    where.root = root;
    where.persistent_root = persistent_base() + "/" + kRootFolders[root];
    if (std::optional<std::string> base = volatile_base()) {
        where.volatile_root = *base + "/" + kRootFolders[root];
    }
    for (const std::string& component : components) {
        if (!where.is_volatile) {
            if (auto name = find_key(where.persistent_folder(where.names.size()), component, false)) {
                where.names.push_back(*name);
                continue;
            }
        }
        std::optional<std::string> shadow = where.volatile_folder(where.names.size());
        if (!shadow) {
            break;
        }
        auto name = find_key(*shadow, component, true);
        if (!name) {
            break;
        }
        where.names.push_back(*name);
        where.is_volatile = true;
    }
    return where;
}

// Splits a sub-key path at backslashes; a leading backslash is refused.
bool split_path(std::string_view path, std::vector<std::string>& out) {
    if (!path.empty() && path.front() == '\\') {
        return false;
    }
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            out.emplace_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    return true;
}

// The key behind a handle, looked up again so that a key deleted meanwhile is
// noticed.
int32_t locate_handle(Key key, Location& where) {
    if (key == nullptr) {
        return kInvalidHandle;
    }
    where = locate(key->root, key->path);
    return where.names.size() == key->path.size() ? kSuccess : kKeyDeleted;
}

// The full path of `sub_key` below `key`.
int32_t sub_key_path(Key key, std::string_view sub_key, std::vector<std::string>& components) {
    if (key == nullptr) {
        return kInvalidHandle;
    }
    components = key->path;
    return split_path(sub_key, components) ? kSuccess : kBadPathName;
}

// What every call holds while it works on a key: the store's lock (exclusive for a change) and
// where the key is, found again under it. `status()` is kSuccess, or what the call answers.
class LockedKey {
public:
    // The handle's own key; the handle must carry the `needed` access (none when 0).
    LockedKey(Key key, bool exclusive, uint32_t needed) : lock_(exclusive) {
        if (!lock_.held()) {
            status_ = kAccessDenied;
            return;
        }
        status_ = locate_handle(key, where_);
        if (status_ == kSuccess && needed != 0 && (key->access & needed) == 0) {
            status_ = kAccessDenied;
        }
    }
    // The sub-key below the handle's key, resolved as far as it exists (`where().names` against
    // `path()`); kKeyDeleted when not even the handle's key is there any more.
    LockedKey(Key key, const std::string& sub_key, bool exclusive) : lock_(exclusive) {
        if (!lock_.held()) {
            status_ = kAccessDenied;
            return;
        }
        status_ = sub_key_path(key, sub_key, path_);
        if (status_ != kSuccess) {
            return;
        }
        where_ = locate(key->root, path_);
        if (where_.names.size() < key->path.size()) {
            status_ = kKeyDeleted;
        }
    }
    LockedKey(const LockedKey&) = delete;
    LockedKey& operator=(const LockedKey&) = delete;

    int32_t status() const { return status_; }
    Location& where() { return where_; }
    const std::vector<std::string>& path() const { return path_; }

private:
    StoreLock lock_;
    Location where_;
    std::vector<std::string> path_;
    int32_t status_ = kSuccess;
};

// Sub-keys of a key: its own folder, and for a persistent key the volatile
// keys below its shadow folder.
std::vector<std::string> sub_keys(const Location& where) {
    std::vector<std::string> names;
    auto add = [&](const std::optional<std::string>& folder, bool needs_marker) {
        if (!folder) {
            return;
        }
        for (const Entry& entry : list_entries(*folder, detail::decode_key_file_name)) {
            if (is_key_folder(*folder + "/" + entry.file, needs_marker)) {
                names.push_back(entry.name);
            }
        }
    };
    if (where.is_volatile) {
        add(where.folder(), true);
    } else {
        add(where.persistent_folder(where.names.size()), false);
        add(where.volatile_folder(where.names.size()), true);
    }
    return names;
}

void sort_names(std::vector<std::string>& names) {
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        std::string fa = fold_case(a), fb = fold_case(b);
        return fa != fb ? fa < fb : a < b;
    });
    names.erase(std::unique(names.begin(), names.end()), names.end());
}

bool is_text_type(uint32_t type) {
    return type == kSz || type == kExpandSz || type == kMultiSz;
}

struct Value {
    uint32_t type = kNone;
    std::string data; // text types: UTF-8 without terminators
};

std::optional<Value> read_value(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string content;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
        content.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    size_t newline = content.find('\n');
    if (got < 0 || newline == std::string::npos) {
        return std::nullopt;
    }
    Value value;
    value.type = static_cast<uint32_t>(std::strtoul(content.substr(0, newline).c_str(), nullptr, 10));
    value.data = content.substr(newline + 1);
    return value;
}

// Writes the whole file under a temporary name and renames it, so a reader
// never sees half a value.
bool write_value(const std::string& folder, const std::string& file, const Value& value) {
    std::string temp = folder + "/.tmpXXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    std::string content = std::to_string(value.type) + "\n" + value.data;
    size_t done = 0;
    while (done < content.size()) {
        ssize_t put = write(fd, content.data() + done, content.size() - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            break;
        }
        done += static_cast<size_t>(put);
    }
    bool ok = done == content.size() && fchmod(fd, kFileMode) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), (folder + "/" + file).c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// The bytes a caller sees: text with terminators, UTF-16 for the wide calls.
std::string external_bytes(const Value& value, bool wide) {
    if (!is_text_type(value.type)) {
        return value.data;
    }
    size_t terminators = value.type == kMultiSz ? 2 : 1;
    if (!wide) {
        return value.data + std::string(terminators, '\0');
    }
    std::u16string text = detail::utf16_from_utf8(value.data);
    text.append(terminators, u'\0');
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

Value internal_value(uint32_t type, const void* data, uint32_t size, bool wide) {
    Value value;
    value.type = type;
    if (data == nullptr || size == 0) {
        return value;
    }
    if (!is_text_type(type)) {
        value.data.assign(static_cast<const char*>(data), size);
        return value;
    }
    auto trim = [type](auto text) {
        if (type == kMultiSz) {
            while (!text.empty() && text.back() == 0) {
                text.pop_back();
            }
        } else if (size_t nul = text.find(typename decltype(text)::value_type(0));
                   nul != decltype(text)::npos) {
            text.resize(nul);
        }
        return text;
    };
    if (wide) {
        std::u16string text(size / sizeof(char16_t), u'\0');
        std::memcpy(text.data(), data, text.size() * sizeof(char16_t));
        value.data = detail::utf8_from_utf16(trim(text));
    } else {
        value.data = trim(std::string(static_cast<const char*>(data), size));
    }
    return value;
}

uint32_t name_units(const std::string& name, bool wide) {
    return static_cast<uint32_t>(wide ? detail::utf16_from_utf8(name).size() : name.size());
}

// Copies a name into a caller's buffer of `capacity` units with terminator.
int32_t give_name(const std::string& name, bool wide, void* buffer, uint32_t* capacity) {
    if (buffer == nullptr || capacity == nullptr) {
        return kInvalidParameter;
    }
    if (wide) {
        std::u16string text = detail::utf16_from_utf8(name);
        if (*capacity < text.size() + 1) {
            return kMoreData;
        }
        std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(char16_t));
        *capacity = static_cast<uint32_t>(text.size());
    } else {
        if (*capacity < name.size() + 1) {
            return kMoreData;
        }
        std::memcpy(buffer, name.c_str(), name.size() + 1);
        *capacity = static_cast<uint32_t>(name.size());
    }
    return kSuccess;
}

// Reports the class, which the store does not keep: always empty.
int32_t give_empty_class(void* buffer, uint32_t* capacity, bool wide) {
    if (buffer == nullptr) {
        if (capacity != nullptr) {
            *capacity = 0;
        }
        return kSuccess;
    }
    if (capacity == nullptr) {
        return kInvalidParameter;
    }
    if (*capacity < 1) {
        return kMoreData;
    }
    if (wide) {
        *static_cast<char16_t*>(buffer) = u'\0';
    } else {
        *static_cast<char*>(buffer) = '\0';
    }
    *capacity = 0;
    return kSuccess;
}

int32_t give_data(const Value& value, bool wide, uint32_t* type, void* data, uint32_t* size) {
    if (data != nullptr && size == nullptr) {
        return kInvalidParameter;
    }
    if (type != nullptr) {
        *type = value.type;
    }
    if (size == nullptr) {
        return kSuccess;
    }
    std::string bytes = external_bytes(value, wide);
    uint32_t needed = static_cast<uint32_t>(bytes.size());
    if (data != nullptr && *size < needed) {
        *size = needed;
        return kMoreData;
    }
    if (data != nullptr) {
        std::memcpy(data, bytes.data(), needed);
    }
    *size = needed;
    return kSuccess;
}

uint64_t file_time_of(const std::optional<std::string>& folder) {
    struct stat info {};
    if (!folder || stat(folder->c_str(), &info) != 0) {
        return 0;
    }
    constexpr uint64_t kSecondsFrom1601 = 11644473600ULL;
    return (static_cast<uint64_t>(info.st_mtim.tv_sec) + kSecondsFrom1601) * 10000000ULL +
           static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100;
}

std::string narrow(const char16_t* text) {
    return text == nullptr ? std::string() : detail::utf8_from_utf16(std::u16string_view(text));
}

std::string narrow(const char* text) {
    return text == nullptr ? std::string() : std::string(text);
}

// The calls, with names already in UTF-8; `wide` only chooses how data and
// name buffers are given back.

int32_t do_open(Key key, const std::string& sub_key, uint32_t access, Key* result) {
    if (result == nullptr) {
        return kInvalidParameter;
    }
    LockedKey locked(key, sub_key, false);
    if (locked.status() != kSuccess) {
        return locked.status();
    }
    const Location& found = locked.where();
    if (found.names.size() < locked.path().size()) {
        return kFileNotFound;
    }
    *result = new KeyObject{key->root, false, found.names, found.is_volatile, access};
    return kSuccess;
}

int32_t do_create(Key key, const std::string& sub_key, uint32_t options, uint32_t access, Key* result,
                  uint32_t* disposition) {
    if (result == nullptr) {
        return kInvalidParameter;
    }
    LockedKey locked(key, sub_key, true);
    if (locked.status() != kSuccess) {
        return locked.status();
    }
    Location& found = locked.where();
    const std::vector<std::string>& path = locked.path();
    size_t wanted = path.size();
    if (found.names.size() < wanted) {
        if ((key->access & kCreateSubKey) == 0) {
            return kAccessDenied;
        }
        bool make_volatile = (options & kOptionVolatile) != 0;
        if (found.is_volatile && !make_volatile) {
            return kChildMustBeVolatile;
        }
        if (make_volatile && !found.volatile_root) {
            return kAccessDenied;
        }
        // The found keys keep their stored names; the new ones take the
        // caller's.
        size_t existing = found.names.size();
        for (size_t i = existing; i < wanted; ++i) {
            found.names.push_back(path[i]);
        }
        if (make_volatile) {
            if (!make_folders(*found.volatile_folder(existing))) {
                return result_of_errno(errno);
            }
            for (size_t i = existing + 1; i <= wanted; ++i) {
                std::string folder = *found.volatile_folder(i);
                if (mkdir(folder.c_str(), kFolderMode) != 0 && errno != EEXIST) {
                    return result_of_errno(errno);
                }
                int fd =
                    open((folder + "/" + kVolatileMarker).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, kFileMode);
                if (fd < 0) {
                    return result_of_errno(errno);
                }
                close(fd);
            }
            found.is_volatile = true;
        } else {
            if (!make_folders(found.persistent_folder(existing))) {
                return result_of_errno(errno);
            }
            for (size_t i = existing + 1; i <= wanted; ++i) {
                if (mkdir(found.persistent_folder(i).c_str(), kFolderMode) != 0 && errno != EEXIST) {
                    return result_of_errno(errno);
                }
            }
        }
        if (disposition != nullptr) {
            *disposition = kCreatedNewKey;
        }
    } else if (disposition != nullptr) {
        *disposition = kOpenedExistingKey;
    }
    *result = new KeyObject{key->root, false, found.names, found.is_volatile, access};
    return kSuccess;
}

int32_t do_delete_key(Key key, const std::string& sub_key) {
    LockedKey locked(key, sub_key, true);
    if (locked.status() != kSuccess) {
        return locked.status();
    }
    const Location& found = locked.where();
    if (found.names.size() < locked.path().size()) {
        return kFileNotFound;
    }
    if (found.names.empty() || !sub_keys(found).empty()) {
        return kAccessDenied;
    }
    std::string folder = *found.folder();
    for (const Entry& entry : list_entries(folder, detail::decode_value_file_name)) {
        unlink((folder + "/" + entry.file).c_str());
    }
    unlink((folder + "/" + kVolatileMarker).c_str());
    if (rmdir(folder.c_str()) != 0) {
        return result_of_errno(errno);
    }
    return kSuccess;
}

int32_t do_delete_value(Key key, const std::string& name) {
    LockedKey locked(key, true, kSetValue);
    if (locked.status() != kSuccess) {
        return locked.status();
    }
    Location& where = locked.where();
    std::string folder = *where.folder();
    std::optional<std::string> file = find_value_file(folder, name);
    if (!file) {
        return kFileNotFound;
    }
    return unlink((folder + "/" + *file).c_str()) == 0 ? kSuccess : result_of_errno(errno);
}

int32_t do_set_value(Key key, const std::string& name, uint32_t type, const void* data, uint32_t size,
                     bool wide) {
    if (data == nullptr && size != 0) {
        return kInvalidParameter;
    }
    LockedKey locked(key, true, kSetValue);
    if (locked.status() != kSuccess) {
        return locked.status();
    }
    Location& where = locked.where();
    std::string folder = *where.folder();
    if (!make_folders(folder)) {
        return result_of_errno(errno);
    }
    std::string file = find_value_file(folder, name).value_or(detail::value_file_name(name));
    return write_value(folder, file, internal_value(type, data, size, wide)) ? kSuccess
                                                                             : result_of_errno(errno);
}

int32_t do_query_value(Key key, const std::string& name, uint32_t* type, void* data, uint32_t* size,
                       bool wide) {
    LockedKey locked(key, false, kQueryValue);
    if (locked.status() != kSuccess) {
        return locked.status();
    }
    Location& where = locked.where();
    std::string folder = *where.folder();
    std::optional<std::string> file = find_value_file(folder, name);
    if (!file) {
        return kFileNotFound;
    }
    std::optional<Value> value = read_value(folder + "/" + *file);
    if (!value) {
        return kFileNotFound;
    }
    return give_data(*value, wide, type, data, size);
}

std::vector<Entry> value_entries(const std::string& folder) {
    std::vector<Entry> entries = list_entries(folder, detail::decode_value_file_name);
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        std::string fa = fold_case(a.name), fb = fold_case(b.name);
        return fa != fb ? fa < fb : a.name < b.name;
    });
    return entries;
}

int32_t do_enum_key(Key key, uint32_t index, void* name, uint32_t* name_capacity, void* class_name,
                    uint32_t* class_capacity, uint64_t* last_write_time, bool wide) {
    LockedKey locked(key, false, kEnumerateSubKeys);
    if (locked.status() != kSuccess) {
        return locked.status();
    }
    Location& where = locked.where();
    std::vector<std::string> names = sub_keys(where);
    sort_names(names);
    if (index >= names.size()) {
        return kNoMoreItems;
    }
    if (int32_t status = give_name(names[index], wide, name, name_capacity); status != kSuccess) {
        return status;
    }
    if (class_name != nullptr) {
        if (int32_t status = give_empty_class(class_name, class_capacity, wide); status != kSuccess) {
            return status;
        }
    }
    if (last_write_time != nullptr) {
        Location child = locate(key->root, [&] {
            std::vector<std::string> path = where.names;
            path.push_back(names[index]);
            return path;
        }());
        *last_write_time = file_time_of(child.folder());
    }
    return kSuccess;
}

int32_t do_enum_value(Key key, uint32_t index, void* name, uint32_t* name_capacity, uint32_t* type,
                      void* data, uint32_t* size, bool wide) {
    LockedKey locked(key, false, kQueryValue);
    if (locked.status() != kSuccess) {
        return locked.status();
    }
    Location& where = locked.where();
    std::string folder = *where.folder();
    std::vector<Entry> entries = value_entries(folder);
    if (index >= entries.size()) {
        return kNoMoreItems;
    }
    if (int32_t status = give_name(entries[index].name, wide, name, name_capacity); status != kSuccess) {
        return status;
    }
    std::optional<Value> value = read_value(folder + "/" + entries[index].file);
    if (!value) {
        return kFileNotFound;
    }
    return give_data(*value, wide, type, data, size);
}

int32_t do_query_info(Key key, void* class_name, uint32_t* class_capacity, uint32_t* sub_key_count,
                      uint32_t* max_sub_key_len, uint32_t* max_class_len, uint32_t* value_count,
                      uint32_t* max_value_name_len, uint32_t* max_value_len,
                      uint32_t* security_descriptor_size, uint64_t* last_write_time, bool wide) {
    LockedKey locked(key, false, 0);
    if (locked.status() != kSuccess) {
        return locked.status();
    }
    Location& where = locked.where();
    if (int32_t status = give_empty_class(class_name, class_capacity, wide); status != kSuccess) {
        return status;
    }
    std::vector<std::string> keys = sub_keys(where);
    sort_names(keys);
    uint32_t longest_key = 0;
    for (const std::string& name : keys) {
        longest_key = std::max(longest_key, name_units(name, wide));
    }
    std::string folder = *where.folder();
    std::vector<Entry> values = value_entries(folder);
    uint32_t longest_name = 0;
    uint32_t longest_data = 0;
    for (const Entry& entry : values) {
        longest_name = std::max(longest_name, name_units(entry.name, wide));
        if (std::optional<Value> value = read_value(folder + "/" + entry.file)) {
            longest_data = std::max(longest_data, static_cast<uint32_t>(external_bytes(*value, wide).size()));
        }
    }
    auto put = [](uint32_t* out, uint32_t value) {
        if (out != nullptr) {
            *out = value;
        }
    };
    put(sub_key_count, static_cast<uint32_t>(keys.size()));
    put(max_sub_key_len, longest_key);
    put(max_class_len, 0);
    put(value_count, static_cast<uint32_t>(values.size()));
    put(max_value_name_len, longest_name);
    put(max_value_len, longest_data);
    put(security_descriptor_size, 0);
    if (last_write_time != nullptr) {
        *last_write_time = file_time_of(folder);
    }
    return kSuccess;
}

int32_t do_connect(const std::string& machine, Key root, Key* result) {
    if (result == nullptr || root == nullptr || !root->predefined) {
        return kInvalidParameter;
    }
    std::string name = machine;
    if (name.rfind("\\\\", 0) == 0) {
        name.erase(0, 2);
    }
    char host[256] = {};
    if (!name.empty() && (gethostname(host, sizeof host - 1) != 0 || fold_case(name) != fold_case(host))) {
        return kBadNetPath;
    }
    *result = root;
    return kSuccess;
}

} // namespace

int32_t connect_registry_a(const char* machine, Key root, Key* result) {
    return do_connect(narrow(machine), root, result);
}
int32_t connect_registry_w(const char16_t* machine, Key root, Key* result) {
    return do_connect(narrow(machine), root, result);
}

// Like the original call, an empty sub-key gives back the handle passed in.
int32_t open_key_a(Key key, const char* sub_key, Key* result) {
    if (key != nullptr && result != nullptr && (sub_key == nullptr || *sub_key == '\0')) {
        *result = key;
        return kSuccess;
    }
    return do_open(key, narrow(sub_key), kAllAccess, result);
}
int32_t open_key_w(Key key, const char16_t* sub_key, Key* result) {
    if (key != nullptr && result != nullptr && (sub_key == nullptr || *sub_key == u'\0')) {
        *result = key;
        return kSuccess;
    }
    return do_open(key, narrow(sub_key), kAllAccess, result);
}

int32_t open_key_ex_a(Key key, const char* sub_key, uint32_t, uint32_t access, Key* result) {
    return do_open(key, narrow(sub_key), access, result);
}
int32_t open_key_ex_w(Key key, const char16_t* sub_key, uint32_t, uint32_t access, Key* result) {
    return do_open(key, narrow(sub_key), access, result);
}

int32_t create_key_ex_a(Key key, const char* sub_key, uint32_t, const char*, uint32_t options,
                        uint32_t access, const void*, Key* result, uint32_t* disposition) {
    return do_create(key, narrow(sub_key), options, access, result, disposition);
}
int32_t create_key_ex_w(Key key, const char16_t* sub_key, uint32_t, const char16_t*, uint32_t options,
                        uint32_t access, const void*, Key* result, uint32_t* disposition) {
    return do_create(key, narrow(sub_key), options, access, result, disposition);
}

int32_t close_key(Key key) {
    if (key == nullptr) {
        return kInvalidHandle;
    }
    if (!key->predefined) {
        delete key;
    }
    return kSuccess;
}

int32_t delete_key_a(Key key, const char* sub_key) {
    return do_delete_key(key, narrow(sub_key));
}
int32_t delete_key_w(Key key, const char16_t* sub_key) {
    return do_delete_key(key, narrow(sub_key));
}

int32_t delete_value_a(Key key, const char* value_name) {
    return do_delete_value(key, narrow(value_name));
}
int32_t delete_value_w(Key key, const char16_t* value_name) {
    return do_delete_value(key, narrow(value_name));
}

int32_t set_value_ex_a(Key key, const char* value_name, uint32_t, uint32_t type, const void* data,
                       uint32_t size) {
    return do_set_value(key, narrow(value_name), type, data, size, false);
}
int32_t set_value_ex_w(Key key, const char16_t* value_name, uint32_t, uint32_t type, const void* data,
                       uint32_t size) {
    return do_set_value(key, narrow(value_name), type, data, size, true);
}

int32_t query_value_ex_a(Key key, const char* value_name, uint32_t*, uint32_t* type, void* data,
                         uint32_t* size) {
    return do_query_value(key, narrow(value_name), type, data, size, false);
}
int32_t query_value_ex_w(Key key, const char16_t* value_name, uint32_t*, uint32_t* type, void* data,
                         uint32_t* size) {
    return do_query_value(key, narrow(value_name), type, data, size, true);
}

int32_t enum_key_ex_a(Key key, uint32_t index, char* name, uint32_t* name_capacity, uint32_t*,
                      char* class_name, uint32_t* class_capacity, uint64_t* last_write_time) {
    return do_enum_key(key, index, name, name_capacity, class_name, class_capacity, last_write_time, false);
}
int32_t enum_key_ex_w(Key key, uint32_t index, char16_t* name, uint32_t* name_capacity, uint32_t*,
                      char16_t* class_name, uint32_t* class_capacity, uint64_t* last_write_time) {
    return do_enum_key(key, index, name, name_capacity, class_name, class_capacity, last_write_time, true);
}

int32_t enum_value_a(Key key, uint32_t index, char* name, uint32_t* name_capacity, uint32_t*, uint32_t* type,
                     void* data, uint32_t* size) {
    return do_enum_value(key, index, name, name_capacity, type, data, size, false);
}
int32_t enum_value_w(Key key, uint32_t index, char16_t* name, uint32_t* name_capacity, uint32_t*,
                     uint32_t* type, void* data, uint32_t* size) {
    return do_enum_value(key, index, name, name_capacity, type, data, size, true);
}

int32_t query_info_key_a(Key key, char* class_name, uint32_t* class_capacity, uint32_t*, uint32_t* sub_keys,
                         uint32_t* max_sub_key_len, uint32_t* max_class_len, uint32_t* values,
                         uint32_t* max_value_name_len, uint32_t* max_value_len,
                         uint32_t* security_descriptor_size, uint64_t* last_write_time) {
    return do_query_info(key, class_name, class_capacity, sub_keys, max_sub_key_len, max_class_len, values,
                         max_value_name_len, max_value_len, security_descriptor_size, last_write_time, false);
}
int32_t query_info_key_w(Key key, char16_t* class_name, uint32_t* class_capacity, uint32_t*,
                         uint32_t* sub_keys, uint32_t* max_sub_key_len, uint32_t* max_class_len,
                         uint32_t* values, uint32_t* max_value_name_len, uint32_t* max_value_len,
                         uint32_t* security_descriptor_size, uint64_t* last_write_time) {
    return do_query_info(key, class_name, class_capacity, sub_keys, max_sub_key_len, max_class_len, values,
                         max_value_name_len, max_value_len, security_descriptor_size, last_write_time, true);
}

} // namespace plat::reg
