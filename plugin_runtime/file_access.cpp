#include "plugin_runtime/file_access.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/notification.h"
#include "coretools/objdata.h"
#include "coretools/run_mode.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "pfa/pfa_transcode.h"
#include "pfa/pfafs.h"
#include "plugin_runtime/search_trees.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLongestName = 32;
// The destination exists and cannot be written (the layer's code 12).
constexpr int32_t kCantWrite = PFA_IS_FOLDER;

int32_t g_slot_key = -1;

// Whether the user can reach the object's name, as access(2) answers for the path: a folder on the way
// that cannot be searched or a file where a folder should be refuses it, a name merely missing does
// not. A location other than the file system is reached through its own access test.
bool accessible(pfa* file) {
    if (!pfa_has_location_type(file, PFA_LOC_STD_FS)) {
        return true;
    }
    std::string name;
    if (pfafs_system_name(file, &name) != PFA_OK) {
        return false;
    }
    return btk_access(name.c_str(), kBtkAccessExists) == 0 || errno == ENOENT;
}

void free_slot_value(void* value) {
    freemem(value);
}

int32_t& slot_key() {
    if (g_slot_key < 0) {
        objdata_key_register(&free_slot_value, nullptr, nullptr, &g_slot_key);
    }
    return g_slot_key;
}

// A name the local file system would refuse: empty, too long, or with a separator in it.
bool name_allowed(const char16_t* name) {
    if (name == nullptr || name[0] == 0) {
        return false;
    }
    int32_t n = 0;
    for (; name[n] != 0; ++n) {
        if (name[n] == u'/' || name[n] == u'\\') {
            return false;
        }
    }
    return n < PFA_NAME_SIZE - kLongestName;
}

// Replaces the object's name and extension by the new name (split at its last ".").
int32_t apply_name(pfa* file, const char16_t* new_name) {
    std::u16string name(new_name);
    std::u16string ext;
    if (const size_t dot = name.rfind(u'.'); dot != std::u16string::npos && dot > 0) {
        ext = name.substr(dot + 1);
        name.resize(dot);
    }
    return pfa_put_name(file, name.c_str()) == PFA_OK && pfa_put_ext(file, ext.c_str()) == PFA_OK
               ? PFA_OK
               : PFA_NO_NAME;
}

// A copy of the object under the new name.
pfa* renamed_copy(pfa* file, const char16_t* new_name) {
    pfa* copy = pfa_dup(file);
    if (copy != nullptr && apply_name(copy, new_name) != PFA_OK) {
        pfa_free_ozm_file(&copy);
    }
    return copy;
}

int32_t rename_one(pfa* from, pfa* to) {
    char16_t old_name[PFA_NAME_SIZE];
    char16_t new_name[PFA_NAME_SIZE];
    if (pfa_get_full_name(from, old_name) != PFA_OK || pfa_get_full_name(to, new_name) != PFA_OK) {
        return PFA_NO_NAME;
    }
    return pfaloc_call_FPP(from, PfaRenameFile, old_name, new_name);
}

int32_t rename_every_version(pfa* file, pfa* to) {
    std::vector<int32_t> versions;
    if (pfa_get_versions(file, &versions) <= 0) {
        return PFA_NOT_FOUND;
    }
    const int32_t own = pfa_get_version(file);
    int32_t result = PFA_OK;
    for (int32_t v : versions) {
        pfa_put_version(file, v);
        pfa_put_version(to, v);
        if (const int32_t rc = rename_one(file, to); rc != PFA_OK && result == PFA_OK) {
            result = rc;
        }
    }
    pfa_put_version(file, own);
    return result;
}

constexpr int32_t kSmallPiece = 4096;
constexpr int64_t kUnknownSize = 131072;
constexpr int64_t kLargestPiece = 4194304;
constexpr int32_t kPathBytes = 260;
constexpr int32_t kPropertiesTraceMode = 9998;

std::string narrow_text(const char16_t* text) {
    char out[PFA_MB_SIZE];
    return pfa_wstrtos(text, out, sizeof out) == PFA_OK ? std::string(out) : std::string();
}

bool same_part(pfa* a, pfa* b, int32_t (*get)(pfa*, char16_t*), bool case_sensitive) {
    char16_t x[PFA_NAME_SIZE] = u"";
    char16_t y[PFA_NAME_SIZE] = u"";
    get(a, x);
    get(b, y);
    std::string p = narrow_text(x);
    std::string q = narrow_text(y);
    if (!case_sensitive) {
        for (std::string* t : {&p, &q}) {
            std::transform(t->begin(), t->end(), t->begin(), [](unsigned char c) { return std::tolower(c); });
        }
    }
    return p == q;
}

int32_t full_name_mb(pfa* file, char* out) {
    char16_t wide[PFA_NAME_SIZE];
    if (pfa_get_full_name(file, wide) != PFA_OK) {
        return PFA_NO_NAME;
    }
    return pfa_wstrtos(wide, out, kPathBytes) == PFA_OK ? PFA_OK : PFA_NO_MEMORY;
}

// The demonstration mode in which types and contents answer without their location.
constexpr int32_t kSampleContentMode = 58467;
constexpr int32_t kIgesType = 134;
constexpr int32_t kStepType = 539;
constexpr int32_t kKindModel = 1;
constexpr int32_t kKindExport = 4;

void append_text(char16_t*** list, const std::u16string& text) {
    auto* copy = static_cast<char16_t*>(getmem(static_cast<int32_t>((text.size() + 1) * sizeof(char16_t))));
    std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    xar_alloc_or_append(list, 1, sizeof(char16_t*), 4, &copy);
}

void append_content(const pfa_content_request& r, const std::u16string& name, int32_t kind) {
    append_text(r.names, name);
    xar_alloc_or_append(r.kinds, 1, sizeof(int32_t), 4, &kind);
    ++*r.count;
}

int32_t write_piece(pfa* destination, pfa_copy_transform_fn transform, const char* bytes, int32_t n) {
    if (n == 0) {
        return PFA_OK;
    }
    return transform != nullptr ? transform(destination, bytes, n) : pfa_write_file(destination, n, bytes);
}

} // namespace

extern "C" int32_t pfa_make_unique_name(pfa* file, int32_t type) {
    return pfa_make_temp_name(file, type);
}

extern "C" void pfac_filelist_set(char** names) {
    static rbtree* list = btree_create(64);
    auto by_name = [](const void* a, const void* b) {
        return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
    };
    for (int32_t i = 0, n = names != nullptr ? xar_count(&names) : 0; i < n; ++i) {
        if (names[i] == nullptr) {
            continue;
        }
        rbtree_node* node = nullptr;
        if (insert_into_btree(list, &node, names[i], by_name, 0) == 0) {
            dbg_err_crash("pfac_filelist_set", "duplicate name? %s", names[i]);
            freemem(names[i]);
        }
    }
    xar_free(&names);
}

extern "C" int32_t pfa_ext_slot_get(pfa* file, void** value) {
    if (!pfa_is_valid(file) || value == nullptr) {
        return PFA_NOT_FOUND;
    }
    void** slot = objdata_slot_get(reinterpret_cast<objdata_pair**>(&file->keyed_data), slot_key(), 0);
    if (slot == nullptr) {
        return PFA_NOT_FOUND;
    }
    *value = *slot;
    return PFA_OK;
}

extern "C" int32_t pfa_ext_slot_set(pfa* file, void* value) {
    if (!pfa_is_valid(file)) {
        return PFA_NOT_FOUND;
    }
    void** slot = objdata_slot_get(reinterpret_cast<objdata_pair**>(&file->keyed_data), slot_key(), 1);
    if (slot == nullptr) {
        return PFA_NOT_FOUND;
    }
    *slot = value;
    return PFA_OK;
}

extern "C" int32_t pfa_rename(pfa* file, const char16_t* new_name, int32_t version_mode) {
    if (!pfa_is_valid(file)) {
        return PFA_INVALID;
    }
    if (!name_allowed(new_name)) {
        return PFA_NO_NAME;
    }
    if (version_mode < 0 || version_mode > 3) {
        return PFA_BAD_ARG;
    }
    pfa* to = renamed_copy(file, new_name);
    if (to == nullptr) {
        return PFA_NO_NAME;
    }
    int32_t result = PFA_OK;
    int32_t version = 0;
    switch (version_mode) {
    case 1:
        result = pfa_set_highest_version(file, &version);
        pfa_put_version(to, pfa_get_version(file));
        break;
    case 2:
        result = pfa_get_version_for(to, 2, &version);
        pfa_put_version(to, version > 0 ? version : 1);
        break;
    default:
        break;
    }
    if (result == PFA_OK) {
        result = version_mode == 3 ? rename_every_version(file, to) : rename_one(file, to);
    }
    pfa_free_ozm_file(&to);
    return result;
}

extern "C" int32_t pfa_rename_batch(pfa* const* files, int32_t count, const char16_t* const* new_names,
                                    void* out) {
    if (count <= 0) {
        return PFA_OK;
    }
    if (!pfa_is_valid(files[0]) || !pfaloc_supports_method(files[0], PfaRenameFiles)) {
        return PFA_UNRESOLVABLE;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!pfa_is_valid(files[i]) || files[i]->loc_type != files[0]->loc_type) {
            return PFA_BAD_ARG;
        }
        if (!name_allowed(new_names[i])) {
            return PFA_NO_NAME;
        }
    }
    std::vector<std::u16string> old_names(count, std::u16string(PFA_NAME_SIZE, u'\0'));
    std::vector<std::u16string> renamed(count, std::u16string(PFA_NAME_SIZE, u'\0'));
    std::vector<const char16_t*> old_list;
    std::vector<const char16_t*> new_list;
    for (int32_t i = 0; i < count; ++i) {
        if (pfa_get_full_name(files[i], old_names[i].data()) != PFA_OK ||
            apply_name(files[i], new_names[i]) != PFA_OK ||
            pfa_get_full_name(files[i], renamed[i].data()) != PFA_OK) {
            return PFA_NO_NAME;
        }
        old_list.push_back(old_names[i].c_str());
        new_list.push_back(renamed[i].c_str());
    }
    pfa_rename_request request{count, files, old_list.data(), new_list.data(), out};
    return pfaloc_call_FPP(files[0], PfaRenameFiles, &request, nullptr);
}

namespace {

// Listings of other locations are kept by the layer's cache; a change of their files makes them stale.
void refresh_listing(pfa* file) {
    if (!pfa_has_location_type(file, PFA_LOC_STD_FS)) {
        pfa_dir_cache_invalidate(file, 0);
    }
}

// Tells the "ctpfa" listeners of `event` that the file went from `source` to `destination`.
void tell_listeners(int32_t event, pfa* source, pfa* destination) {
    pfa* files[2] = {source, destination};
    pfa_notify_each(
        event,
        [](void (*hook)(), int32_t id, void* data, void* context) -> int32_t {
            pfa* const* f = static_cast<pfa* const*>(context);
            reinterpret_cast<pfa_transfer_hook>(hook)(id, data, f[0], f[1]);
            return 0;
        },
        files);
}

int32_t delete_by_mode(pfa* file, int32_t mode);

} // namespace

extern "C" int32_t pfa_delete_versions(pfa* file, int32_t mode) {
    const int32_t result = delete_by_mode(file, mode);
    if (result == PFA_OK) {
        refresh_listing(file);
    }
    return result;
}

namespace {

int32_t delete_by_mode(pfa* file, int32_t mode) {
    if (!pfa_is_valid(file) || pfa_is_dir(file)) {
        return PFA_INVALID;
    }
    if (pfa_is_open(file) || !accessible(file)) {
        return PFA_BUSY;
    }
    switch (mode) {
    case 0:
        return pfaloc_call_F(file, PfaDeleteFile);
    case 1: {
        int32_t version = 0;
        if (const int32_t rc = pfa_set_highest_version(file, &version); rc != PFA_OK) {
            return rc;
        }
        return pfaloc_call_F(file, PfaDeleteFile);
    }
    case 3: {
        std::vector<int32_t> versions;
        if (pfa_get_versions(file, &versions) < 0) {
            return PFA_REFUSED;
        }
        const int32_t own = pfa_get_version(file);
        int32_t result = PFA_OK;
        for (int32_t v : versions) {
            pfa_put_version(file, v);
            if (const int32_t rc = pfaloc_call_F(file, PfaDeleteFile); rc != PFA_OK && result == PFA_OK) {
                result = rc;
            }
        }
        pfa_put_version(file, own);
        return result;
    }
    default:
        return PFA_BAD_ARG;
    }
}

} // namespace

// The layer keeps the raw flag as the object's encoding: raw bytes pass without conversion.
extern "C" int32_t pfa_set_raw(pfa* file) {
    return pfa_put_encode(file, PFA_ENC_RAW);
}

extern "C" int pfa_is_raw(const pfa* file) {
    return pfa_is_valid(file) && file->encoding == PFA_ENC_RAW ? 1 : 0;
}

namespace {
int32_t copy_file(pfa* source, int32_t source_mode, pfa* destination, int32_t destination_mode);
} // namespace

extern "C" int32_t pfa_copy_file(pfa* source, int32_t source_mode, pfa* destination,
                                 int32_t destination_mode) {
    const int32_t result = copy_file(source, source_mode, destination, destination_mode);
    if (result == PFA_OK) {
        tell_listeners(PFA_EVENT_FILE_COPIED, source, destination);
    }
    return result;
}

namespace {

// The file of the source's name, extension and version in the folder, in the folder's location.
pfa* file_in_folder(pfa* source, pfa* folder) {
    char16_t name[PFA_NAME_SIZE];
    char16_t dir[PFA_NAME_SIZE];
    if (pfa_get_name_parts(source, PFA_P_NAME | PFA_P_EXT | PFA_P_VERSION, name) != PFA_OK ||
        pfa_get_full_name(folder, dir) != PFA_OK) {
        return nullptr;
    }
    pfa* file = pfa_new_file_from_wname((std::u16string(dir) + name).c_str());
    if (file != nullptr) {
        file->loc_type = folder->loc_type;
    }
    return file;
}

// Both on the local file system: the operating system copies the file, overwriting.
int32_t copy_natively(pfa* source, pfa* destination) {
    std::string from;
    std::string to;
    if (pfafs_system_name(source, &from) != PFA_OK || pfafs_system_name(destination, &to) != PFA_OK) {
        return PFA_NO_NAME;
    }
    return btk_CopyFileA(from.c_str(), to.c_str(), 0) != 0 ? PFA_OK : kCantWrite;
}

// Elsewhere through the two streams; objects that agree in their raw flag copy the bytes as they
// stand.
int32_t copy_streams(pfa* source, pfa* destination) {
    const int32_t source_encoding = source->encoding;
    const int32_t destination_encoding = destination->encoding;
    const bool agree = pfa_is_raw(source) == pfa_is_raw(destination);
    if (agree) {
        pfa_set_raw(source);
        pfa_set_raw(destination);
    }
    int32_t rc = kCantWrite;
    if (pfa_fopen_mb(source, PFA_VERS_AS_NAMED, "rb") != PFA_OK) {
        rc = PFA_REFUSED;
    } else if (pfa_fopen_mb(destination, PFA_VERS_AS_NAMED, "wb") != PFA_OK) {
        pfa_close(source);
    } else {
        rc = pfa_copy_stream(source, destination, nullptr);
        pfa_close(destination);
    }
    if (agree) {
        pfa_put_encode(source, source_encoding);
        pfa_put_encode(destination, destination_encoding);
    }
    return rc;
}

int32_t copy_file(pfa* source, int32_t source_mode, pfa* destination, int32_t destination_mode) {
    if (!pfa_is_valid(source) || !pfa_is_valid(destination) || pfa_is_dir(source) || source_mode < 0 ||
        source_mode > 1 || destination_mode < 0 || destination_mode > 2) {
        return PFA_INVALID;
    }
    if (pfa_is_open(source)) {
        dbg_err_crash("pfa_copy_file", "Cannot copy from an opened file");
        return PFA_BUSY;
    }
    if (pfa_is_open(destination)) {
        dbg_err_crash("pfa_copy_file", "Cannot copy to an opened file");
        return PFA_BUSY;
    }
    int32_t version = 0;
    if (source_mode == 1 && pfa_set_highest_version(source, &version) != PFA_OK) {
        return PFA_NOT_FOUND;
    }
    if (accessible(source)) {
        if (pfa_access(source, 0) == 0) {
            return PFA_NOT_FOUND;
        }
        if (pfa_access(source, 4) == 0) {
            return PFA_REFUSED;
        }
    }
    if (destination_mode != 0) {
        pfa_set_version_from_location(destination_mode, destination, &version);
    }
    pfa* made = nullptr;
    if (accessible(destination)) {
        // A folder receives the file under the source's name.
        if (pfa_is_dir(destination)) {
            if (pfa_access(destination, 2) == 0) {
                return PFA_REFUSED;
            }
            if ((made = file_in_folder(source, destination)) == nullptr) {
                return PFA_NO_NAME;
            }
        }
        pfa* existing = made != nullptr ? made : destination;
        if (pfa_access(existing, 0) == 1 && pfa_access(existing, 2) == 0) {
            pfa_free_ozm_file(&made);
            return kCantWrite;
        }
    } else if (destination_mode != 0) {
        return PFA_BUSY;
    }
    pfa* target = made != nullptr ? made : destination;
    const int32_t result =
        pfa_has_location_type(source, PFA_LOC_STD_FS) && pfa_has_location_type(target, PFA_LOC_STD_FS)
            ? copy_natively(source, target)
            : copy_streams(source, target);
    pfa_free_ozm_file(&made);
    return result;
}

} // namespace

extern "C" int32_t pfa_generate_relative_path(pfa* directory, pfa* target, char* out) {
    if (out == nullptr) {
        return PFA_BAD_ARG;
    }
    out[0] = '\0';
    if (!pfa_is_valid(directory) || !pfa_is_valid(target) || !pfa_is_dir(directory)) {
        return PFA_BAD_ARG;
    }
    char16_t dir_path[PFA_NAME_SIZE] = u"";
    char16_t target_path[PFA_NAME_SIZE] = u"";
    pfa_get_dir_path(directory, dir_path);
    pfa_get_dir_path(target, target_path);
    if (dir_path[0] == 0 || target_path[0] == 0) {
        return PFA_BAD_ARG;
    }
    const bool case_sensitive = pfa_loc_case_sensitive(directory) != 0;
    if (directory->loc_type != target->loc_type ||
        !same_part(directory, target, &pfa_get_device, case_sensitive) ||
        !same_part(directory, target, &pfa_get_host, case_sensitive)) {
        if (full_name_mb(target, out) != PFA_OK) {
            out[0] = '\0';
        }
        return PFA_NO_NAME;
    }
    const std::string from = narrow_text(dir_path);
    const std::string to = narrow_text(target_path);
    std::string from_cmp = from;
    std::string to_cmp = to;
    if (!case_sensitive) {
        for (std::string* t : {&from_cmp, &to_cmp}) {
            std::transform(t->begin(), t->end(), t->begin(), [](unsigned char c) { return std::tolower(c); });
        }
    }
    size_t common = 0;
    while (common < from_cmp.size() && common < to_cmp.size() && from_cmp[common] == to_cmp[common]) {
        ++common;
    }
    const size_t slash = common == 0 ? std::string::npos : from.rfind('/', common - 1);
    const size_t keep = slash == std::string::npos ? 0 : slash + 1;
    std::string text;
    if (keep < from.size()) {
        for (size_t i = keep; i < from.size(); ++i) {
            if (from[i] == '/' && (i == 0 || from[i - 1] != '/')) {
                text += "../";
            }
        }
        if (static_cast<int32_t>(text.size()) > kPathBytes - 1) {
            return PFA_NO_MEMORY;
        }
    } else {
        text = "./";
    }
    text += to.substr(std::min(keep, to.size()));
    if (static_cast<int32_t>(text.size()) >= kPathBytes) {
        return PFA_NO_MEMORY;
    }
    if (text.back() != '/') {
        dbg_err_crash("pfa_generate_relative_path", "no trailing slash");
        text += '/';
    }
    if (!pfa_is_dir(target)) {
        char16_t name[PFA_NAME_SIZE];
        if (pfa_get_name_parts(target, PFA_P_NAME | PFA_P_EXT | PFA_P_VERSION, name) != PFA_OK) {
            return PFA_NO_NAME;
        }
        text += narrow_text(name);
        if (static_cast<int32_t>(text.size()) >= kPathBytes) {
            return PFA_NO_MEMORY;
        }
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    return PFA_OK;
}

extern "C" int32_t pfa_copy_bytes(pfa* source, pfa* destination, int64_t count) {
    if (!pfa_is_valid(source) || !pfa_is_valid(destination)) {
        return PFA_INVALID;
    }
    char piece[kSmallPiece];
    while (count > 0) {
        const int32_t want = static_cast<int32_t>(std::min<int64_t>(count, kSmallPiece));
        int32_t got = 0;
        if (pfa_read_file(source, want, &got, piece) != PFA_OK || got != want ||
            pfa_write_file(destination, got, piece) != PFA_OK) {
            return PFA_FAILED;
        }
        count -= got;
    }
    return pfa_fflush(destination) == PFA_OK ? PFA_OK : PFA_FAILED;
}

extern "C" int32_t pfa_copy_stream(pfa* source, pfa* destination, pfa_copy_transform_fn transform) {
    int64_t size = 0;
    if (pfa_get_file_size(source, &size) != PFA_OK || size <= 0) {
        size = kUnknownSize;
    }
    int32_t piece = static_cast<int32_t>(std::clamp<int64_t>(size, kSmallPiece, kLargestPiece));
    char local[kSmallPiece];
    char* buffer = local;
    while (piece > kSmallPiece && (buffer = static_cast<char*>(getmem_null(piece))) == nullptr) {
        piece /= 2;
    }
    if (buffer == nullptr || piece <= kSmallPiece) {
        buffer = local;
        piece = kSmallPiece;
    }
    int32_t result = PFA_OK;
    for (;;) {
        int32_t got = 0;
        const int32_t rc = pfa_read_file(source, piece, &got, buffer);
        if (rc == PFA_EOF) {
            result = write_piece(destination, transform, buffer, got);
            break;
        }
        if (rc != PFA_OK) {
            result = rc;
            break;
        }
        if (const int32_t written = write_piece(destination, transform, buffer, got); written != PFA_OK) {
            result = written;
            break;
        }
    }
    if (buffer != local) {
        freemem(buffer);
    }
    pfa_close(source);
    return result;
}

extern "C" int32_t pfa_copy_open_files(pfa* source, pfa* destination) {
    if (!pfa_is_open(source) || !pfa_is_open(destination) || pfa_is_dir(source) || pfa_is_dir(destination)) {
        return PFA_INVALID;
    }
    return pfa_copy_stream(source, destination, nullptr);
}

extern "C" int32_t pfa_move_file(pfa* source, pfa* destination) {
    if (!pfa_is_valid(source) || !pfa_is_valid(destination) || pfa_is_dir(source)) {
        return PFA_INVALID;
    }
    if (pfa_access(source, 0) == 0) {
        return PFA_NOT_FOUND;
    }
    if ((source->flags & PFA_F_SUBSTITUTE) != 0) {
        dbg_err_crash("pfa_move_file", "substitute stream");
        return PFA_BUSY;
    }
    pfa* target = destination;
    pfa* made = nullptr;
    if (pfa_is_dir(destination)) {
        made = file_in_folder(source, destination);
        if (made == nullptr) {
            dbg_err_crash("pfa_move_file", "can't allocate");
            return PFA_FAILED;
        }
        if (pfa_compare_names(made, source, 1) == 0 && pfa_get_version(made) == pfa_get_version(source)) {
            dbg_err_crash("pfa_move_file", "can't copy to itself");
            pfa_free_ozm_file(&made);
            return PFA_BUSY;
        }
        target = made;
    }
    int32_t result = PFA_FAILED;
    if (source->loc_type == target->loc_type) {
        result = rename_one(source, target);
        if (result == PFA_OK && pfa_is_open(source)) {
            target->stream = source->stream;
            target->flags |= PFA_F_OPEN;
            source->stream = nullptr;
            source->flags &= ~PFA_F_OPEN;
        }
    }
    if (result != PFA_OK) {
        result = pfa_copy_file(source, 0, target, 0);
        if (result == PFA_OK) {
            result = pfa_delete_versions(source, 0);
        }
    }
    if (result == PFA_OK) {
        refresh_listing(source);
        refresh_listing(target);
        tell_listeners(PFA_EVENT_FILE_MOVED, source, destination);
    }
    pfa_free_ozm_file(&made);
    return result;
}

extern "C" int32_t pfa_get_properties_url(pfa* file, char16_t* url) {
    const int32_t rc = pfaloc_call_FP(file, PfaGetPropertiesURL, url);
    if (rc == PFA_OK && url != nullptr && url[0] != 0 && run_mode_is_active(kPropertiesTraceMode)) {
        char16_t name[PFA_NAME_SIZE] = u"";
        pfa_get_full_name(file, name);
        dbg_err_crash("pfa_get_properties_url", "%s for %s", narrow_text(url).c_str(),
                      narrow_text(name).c_str());
    }
    return rc;
}

extern "C" int32_t pfa_loc_uses_inst_index(pfa* file) {
    return pfaloc_call_F(file, PfaLocUsesInstIndex);
}

extern "C" int32_t pfa_type_category_labels(pfa* file, void* first, int32_t type, void* second,
                                            char16_t*** labels, int32_t* default_index) {
    if (run_mode_is_active(kSampleContentMode) && (type == kIgesType || type == kStepType)) {
        if (type == kIgesType) {
            append_text(labels, u"IGES Input");
            append_text(labels, u"IGES Output");
            *default_index = 1;
        } else {
            append_text(labels, u"STEP file");
            *default_index = 0;
        }
        return PFA_OK;
    }
    pfa_category_request request{first, second, labels, default_index};
    return pfaloc_call_FIP(file, PfaDirGetCategoriesForType, type, &request);
}

extern "C" int32_t pfa_get_content_names(pfa* file, char16_t*** names, int32_t** kinds, int32_t* count,
                                         int32_t* default_index) {
    const pfa_content_request request{names, kinds, count, default_index};
    const int32_t rc =
        pfaloc_call_FPP(file, PfaGetContentNames, const_cast<pfa_content_request*>(&request), nullptr);
    if (rc == PFA_OK || !run_mode_is_active(kSampleContentMode)) {
        return rc;
    }
    *count = 0;
    *default_index = 0;
    if (pfa_has_location_type(file, PFA_LOC_STD_FS)) {
        append_content(request, u"bushing.igs", kKindExport);
        append_content(request, u"bushing.drw", kKindModel);
        append_content(request, u"bushing.dxf", kKindExport);
        return PFA_OK;
    }
    char16_t name[PFA_NAME_SIZE] = u"";
    char16_t ext[PFA_NAME_SIZE] = u"";
    pfa_get_name(file, name);
    pfa_get_ext(file, ext);
    bool first = true;
    for (const std::u16string& type : {std::u16string(ext), std::u16string(u"igs"), std::u16string(u"dxf")}) {
        for (const std::u16string& suffix : {std::u16string(), std::u16string(u".zip")}) {
            const std::u16string candidate = std::u16string(name) + u"." + type + suffix;
            pfa* probe = pfa_dup(file);
            const bool exists = probe != nullptr && pfa_put_name(probe, candidate.c_str()) == PFA_OK &&
                                pfa_put_ext(probe, u"") == PFA_OK && pfa_access(probe, 0) > 0;
            pfa_free_ozm_file(&probe);
            if (exists) {
                append_content(request, candidate, first ? kKindModel : kKindExport);
            }
            first = false;
        }
    }
    return PFA_OK;
}
