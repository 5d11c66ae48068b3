// System folders: looked up once, published under the context lock, freed with the module's clean-ups.
// Each value is found as UTF-8, kept wide, and its narrow form is converted back from the wide one.
#include "basictk/rtlcore/srcwrappers/system_folders.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "platform/paths/paths.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// These values index both arrays of FolderSet. kFolderCount has to stay last, because it sizes the
// arrays and bounds the loop that frees them.
enum Folder : int32_t {
    kRoamingAppData,
    kLocalAppData,
    kCommonAppData,
    kHome,
    kTemp,
    kStart,
    kFolderCount,
};

// A null entry means the folder has no value, and the accessors turn it into an empty text. The
// two forms of a folder are set together or not at all, and the set owns both.
struct FolderSet {
    char16_t* wide[kFolderCount];
    char* narrow[kFolderCount];
};

std::once_flag g_folders_once;
// Written only inside the call_once, so reading it after call_once returns needs no atomic.
constinit int32_t g_folders_result = 0;
constinit std::atomic<FolderSet*> g_folders{nullptr};

// Also used on a set that a failed lookup left partly filled, so entries may still be null here.
void free_folder_set(FolderSet* set) {
    for (int32_t i = 0; i < kFolderCount; ++i) {
        freemem(set->wide[i]);
        freemem(set->narrow[i]);
    }
    freemem(set);
}

void free_folders_at_exit(void*) {
    // The exchange takes the pointer out before freeing, so the set is freed once and later
    // accessor calls find null and return empty texts. Pointers handed out earlier end here.
    if (FolderSet* set = g_folders.exchange(nullptr, std::memory_order_acq_rel)) {
        free_folder_set(set);
    }
}

// An XDG base-directory variable counts only when it holds an absolute path.
std::string absolute_env(const char* name) {
    const char* value = std::getenv(name);
    // Unset, empty and relative values all come back as an empty string, which look_up takes as
    // the sign to use the default under the home folder.
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string under_home(const std::string& home, const char* rest) {
    // A home of "/" is dropped so that "/.config" does not become "//.config"; "/home/u" gives
    // "/home/u/.config".
    return (home == "/" ? std::string() : home) + rest;
}

// The first absolute entry of the shared settings search list.
std::string common_app_data() {
    const char* list = std::getenv("XDG_CONFIG_DIRS");
    std::string rest = list != nullptr ? list : "";
    while (!rest.empty()) {
        const size_t colon = rest.find(':');
        // With "rel::/etc/a:/etc/b" the passes see "rel", then an empty entry, then return
        // "/etc/a".
        const std::string entry = rest.substr(0, colon);
        if (!entry.empty() && entry[0] == '/') {
            return entry;
        }
        // The last entry needs its own case: npos + 1 wraps to 0, so substr would return the same
        // text and the loop would never end.
        rest = colon == std::string::npos ? std::string() : rest.substr(colon + 1);
    }
    return "/etc/xdg";
}

// Stores the wide form of a UTF-8 value and the narrow form converted from it. A value that is not
// valid UTF-8 stays empty; only a failed allocation fails the lookup.
int32_t store_folder(FolderSet* set, Folder folder, const std::string& value) {
    char16_t* wide = nullptr;
    int32_t rc = btk_mbs_to_wcs_alloc(&wide, nullptr, value.c_str(), -1);
    if (rc == BTK_E_INVALID_CHAR_SEQUENCE) {
        freemem(wide);
        return 0;
    }
    if (rc != 0) {
        freemem(wide);
        return rc;
    }
    char* narrow = nullptr;
    rc = btk_wcs_to_native_alloc(&narrow, nullptr, wide, -1);
    if (rc != 0) {
        freemem(wide);
        freemem(narrow);
        return rc;
    }
    // Stored only once both conversions have succeeded; from here the set owns the two blocks.
    set->wide[folder] = wide;
    set->narrow[folder] = narrow;
    return 0;
}

// Takes a value that is already wide and copies it, so that the set can free its own block. A null
// value, or one that cannot be converted, leaves the entry null without failing the lookup.
int32_t store_folder_wide(FolderSet* set, Folder folder, const char16_t* value) {
    if (value == nullptr) {
        return 0;
    }
    char* narrow = nullptr;
    const int32_t rc = btk_wcs_to_native_alloc(&narrow, nullptr, value, -1);
    if (rc != 0) {
        freemem(narrow);
        return rc == BTK_E_INVALID_CHAR_SEQUENCE ? 0 : rc;
    }
    size_t n = 0;
    while (value[n] != u'\0') {
        ++n;
    }
    // The terminator is counted in: a path of 4 units takes 5 * 2 = 10 bytes.
    auto* wide = static_cast<char16_t*>(getmem(static_cast<int32_t>((n + 1) * sizeof(char16_t))));
    if (wide == nullptr) {
        freemem(narrow);
        return BTK_E_NO_MEMORY;
    }
    std::memcpy(wide, value, (n + 1) * sizeof(char16_t));
    set->wide[folder] = wide;
    set->narrow[folder] = narrow;
    return 0;
}

int32_t look_up(FolderSet* set) {
    const std::string home = plat::home_dir();
    std::string roaming = absolute_env("XDG_CONFIG_HOME");
    if (roaming.empty()) {
        roaming = under_home(home, "/.config");
    }
    std::string local = absolute_env("XDG_DATA_HOME");
    if (local.empty()) {
        local = under_home(home, "/.local/share");
    }
    const btkRtlContext* ctx = btk_rtl_context();
    int32_t rc = 0;
    // All five values are computed before the first is stored; after a failure the remaining
    // passes do nothing and the first code is kept.
    for (const auto& [folder, value] : {std::pair{kRoamingAppData, roaming}, std::pair{kLocalAppData, local},
                                        std::pair{kCommonAppData, common_app_data()}, std::pair{kHome, home},
                                        std::pair{kTemp, plat::temp_dir()}}) {
        if (rc == 0) {
            rc = store_folder(set, folder, value);
        }
    }
    // Without a runtime context the start folder stays null and reads as empty.
    if (rc == 0 && ctx != nullptr) {
        rc = store_folder_wide(set, kStart, ctx->root->start_directory);
    }
    return rc;
}

void init_once() {
    btk_rtl_ensure_init_for_module();
    // The block is not cleared here, so the null entries that the rest relies on must come from
    // getmem.
    auto* set = static_cast<FolderSet*>(getmem(sizeof(FolderSet)));
    if (set == nullptr) {
        g_folders_result = BTK_E_NO_MEMORY;
        return;
    }
    g_folders_result = look_up(set);
    // A partial set is dropped whole and g_folders stays null, so a failure leaves all folders
    // empty, not just some.
    if (g_folders_result != 0) {
        free_folder_set(set);
        return;
    }
    btkRtlContext* ctx = btk_rtl_context();
    if (ctx != nullptr) {
        rtl_mutex_lock(&ctx->context_lock);
    }
    // Accessors read without the lock; this release store pairs with their acquire load, so
    // whoever sees the pointer also sees the filled arrays.
    g_folders.store(set, std::memory_order_release);
    if (ctx != nullptr) {
        rtl_mutex_unlock(&ctx->context_lock);
    }
    btk_register_module_cleanup(reinterpret_cast<const void*>(&btk_init_system_folders),
                                &free_folders_at_exit, nullptr);
}

// The init result is ignored because a failed lookup shows as a null set. The returned text
// belongs to the set or is a literal, so callers must not free it.
const char* narrow_of(Folder folder) {
    btk_init_system_folders();
    const FolderSet* set = g_folders.load(std::memory_order_acquire);
    return set != nullptr && set->narrow[folder] != nullptr ? set->narrow[folder] : "";
}

const char16_t* wide_of(Folder folder) {
    btk_init_system_folders();
    const FolderSet* set = g_folders.load(std::memory_order_acquire);
    return set != nullptr && set->wide[folder] != nullptr ? set->wide[folder] : u"";
}

} // namespace

int32_t btk_init_system_folders() {
    std::call_once(g_folders_once, &init_once);
    // The once flag is used up even by a failed lookup, so later calls return the same code and do
    // not try again.
    return g_folders_result;
}

const char* btk_windows_folder() {
    return "";
}
const char16_t* btk_windows_folder_w() {
    return u"";
}
const char* btk_system_folder() {
    return "";
}
const char16_t* btk_system_folder_w() {
    return u"";
}
const char* btk_native_system_folder() {
    return "";
}
const char16_t* btk_native_system_folder_w() {
    return u"";
}
const char* btk_program_files_folder() {
    return "";
}
const char16_t* btk_program_files_folder_w() {
    return u"";
}
const char* btk_native_program_files_folder() {
    return "";
}
const char16_t* btk_native_program_files_folder_w() {
    return u"";
}
const char* btk_common_files_folder() {
    return "";
}
const char16_t* btk_common_files_folder_w() {
    return u"";
}
const char* btk_native_common_files_folder() {
    return "";
}
const char16_t* btk_native_common_files_folder_w() {
    return u"";
}

const char* btk_roaming_app_data_folder() {
    return narrow_of(kRoamingAppData);
}
const char16_t* btk_roaming_app_data_folder_w() {
    return wide_of(kRoamingAppData);
}
const char* btk_local_app_data_folder() {
    return narrow_of(kLocalAppData);
}
const char16_t* btk_local_app_data_folder_w() {
    return wide_of(kLocalAppData);
}
const char* btk_common_app_data_folder() {
    return narrow_of(kCommonAppData);
}
const char16_t* btk_common_app_data_folder_w() {
    return wide_of(kCommonAppData);
}

const char* btk_home_folder() {
    const char* home = narrow_of(kHome);
    // An empty home can still give a result: with XDG_CONFIG_HOME unset, under_home turns it into
    // "/.config".
    return *home != '\0' ? home : narrow_of(kRoamingAppData);
}
const char16_t* btk_home_folder_w() {
    const char16_t* home = wide_of(kHome);
    return *home != u'\0' ? home : wide_of(kRoamingAppData);
}
const char* btk_temp_folder() {
    const char* temp = narrow_of(kTemp);
    // The fallback can be empty too, when no start directory was stored.
    return *temp != '\0' ? temp : narrow_of(kStart);
}
const char16_t* btk_temp_folder_w() {
    const char16_t* temp = wide_of(kTemp);
    return *temp != u'\0' ? temp : wide_of(kStart);
}
const char* btk_start_folder() {
    return narrow_of(kStart);
}
const char16_t* btk_start_folder_w() {
    return wide_of(kStart);
}
