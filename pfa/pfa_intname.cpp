#include "pfa/pfa_intname.h"

#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/bind.h"
#include "coretools/dbg_err.h"
#include "coretools/notification.h"
#include "coretools/run_mode.h"
#include "modelformat/product.h"
#include "modelformat/ug_file_cache.h"
#include "pfa/name_chars.h"
#include "pfa/obj_type.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_search.h"
#include "pfa/pfa_target.h"
#include "pfa/pfafs.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr const char* kDefaultPrefix = "OZM";

std::string product_prefix;
std::string install_var;
std::atomic<int32_t> input_mode{0};
std::atomic<int32_t> model_tag_mode{0};

template <typename F> F Bound(const char* name, F* cache) {
    if (*cache == nullptr && ozm_is_bound(name)) {
        *cache = ozm_call_as<F>(name);
    }
    return *cache;
}

constexpr int32_t kUgType = 872;
constexpr int32_t kUgAuthorIndex = 8;
constexpr int32_t kUgPropertyAuthor = 1;
constexpr int32_t kUgPropertyContent = 17;

ug_file_cache* UgCache() {
    static ug_file_cache* cache = ug_file_cache_new();
    return cache;
}

// The first eight bytes of the four forms an NX part file starts with.
bool UgSignature(const unsigned char* bytes) {
    static const unsigned char kSignatures[4][8] = {
        {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1},
        {0x0D, 0x01, 'U', 'G', 'I', 'I', ' ', ' '},
        {0x01, 0x0D, 'U', 'G', 'I', 'I', ' ', ' '},
        {'S', 'P', 'L', 'M', 'S', 'S', 'T', 'R'},
    };
    for (const auto& signature : kSignatures) {
        if (std::memcmp(bytes, signature, 8) == 0) {
            return true;
        }
    }
    return false;
}

// 1 yes, 0 no, -1 when the file cannot be opened.
int UgFromContents(pfa* copy) {
    if (pfa_fopen_mb(copy, PFA_VERS_AS_NAMED, "rb") != PFA_OK) {
        return -1;
    }
    unsigned char first[8] = {};
    const int32_t items = pfa_fread(first, 8, 1, copy);
    pfa_close(copy);
    return items == 1 && UgSignature(first) ? 1 : 0;
}

// The answer of the file's properties, or -1 when it has none.
int UgFromProperties(pfa* copy) {
    char16_t text[PFA_NAME_SIZE] = {};
    if (pfa_get_property(copy, kUgPropertyAuthor, text) == PFA_OK && text[0]) {
        return string_to_author(text) == kUgAuthorIndex ? 1 : 0;
    }
    text[0] = 0;
    if (pfa_get_property(copy, kUgPropertyContent, text) == PFA_OK && text[0]) {
        return std::u16string(text) == u"UG" ? 1 : 0;
    }
    return -1;
}

// 1 yes, 0 no, -1 when the file must be looked at further.
int ug_quick_type_verdict(pfa* file) {
    if (file->obj_type == kUgType) {
        return 1;
    }
    if ((file->flags & PFA_F_EXAMINED) != 0) {
        return 0;
    }
    if (file->obj_type == 2) {
        return -1;
    }
    if (file->obj_type != PFA_TYPE_UNKNOWN_EXT) {
        return 0;
    }
    char16_t ext[PFA_NAME_SIZE] = {};
    pfa_get_ext(file, ext);
    return btk::u16::compare_nocase(std::u16string_view(ext, btk::u16::length(ext)),
                                    std::u16string_view(u"prt", 3)) == 0
               ? -1
               : 0;
}

bool IsStdStreamName(const char16_t* name) {
    return std::u16string(name).rfind(u"stdio://", 0) == 0;
}

} // namespace

int pfainame_get_internal_name_pfa(const char16_t* name, int32_t type, pfa* out_object, char16_t* out_name) {
    static int (*fn)(pfa* object, pfa* result) = nullptr;
    if (Bound("pfainame_get_internal_name_pfa", &fn) == nullptr || name == nullptr) {
        return 0;
    }
    pfa* object = type == -1 ? pfa_new_from_wname(name) : pfa_alloc_wfile_of_type(name, type);
    pfa* result = out_object;
    if (result == nullptr) {
        pfa_alloc_ozm_file(&result);
    }
    int answer = 0;
    if (object && result) {
        answer = fn(object, result) ? 1 : 0;
        if (answer && out_name) {
            pfa_get_full_name(result, out_name);
        }
    }
    pfa_free_ozm_file(&object);
    if (result != out_object) {
        pfa_free_ozm_file(&result);
    }
    return answer;
}

int get_real_name_components_from_iname(void* a, void* b, void* c, void* d, void* e) {
    static int (*fn)(const char16_t* iname, char16_t* location, char16_t* name, char16_t* ext,
                     char16_t* version) = nullptr;
    return Bound("get_real_name_components_from_iname", &fn)
               ? fn(static_cast<const char16_t*>(a), static_cast<char16_t*>(b), static_cast<char16_t*>(c),
                    static_cast<char16_t*>(d), static_cast<char16_t*>(e))
               : 0;
}

int get_real_name_from_iname_w_case(void* a, void* b, void* c, void* d, void* e) {
    static int (*fn)(void*, void*, void*, void*, void*) = nullptr;
    return Bound("get_real_name_from_iname_w_case", &fn) ? fn(a, b, c, d, e) : 0;
}

int is_morvel_internal_name(const char16_t* name) {
    // Looked up on every call until something is bound.
    static int (*fn)(const char16_t* name) = nullptr;
    return Bound("is_morvel_internal_name", &fn) ? fn(name) : 0;
}

int should_use_morvel_internal_name(const char16_t* name, int flag) {
    static int (*fn)(const char16_t* name, int flag) = nullptr;
    return Bound("should_use_morvel_internal_name", &fn) ? fn(name, flag) : 0;
}

int pfainame_get_real_pfa() {
    static int (*fn)() = nullptr;
    return Bound("pfainame_get_real_pfa", &fn) ? fn() : 1;
}

const char* get_product_prefix() {
    if (product_prefix.empty()) {
        product_prefix = kDefaultPrefix;
    }
    return product_prefix.c_str();
}

const char* get_install_dir_var_name() {
    std::string upper = get_product_prefix();
    for (char& c : upper) {
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    install_var = upper + "_DIRECTORY";
    return install_var.c_str();
}

int set_product_prefix(const char* prefix) {
    if (prefix) {
        product_prefix.assign(prefix, std::min<size_t>(std::strlen(prefix), 259));
    }
    if (const char* dir = btk_getenv(get_install_dir_var_name())) {
        ozm_search_component_set(u"SYSTEM_DIRECTORY", btk::u16::widen(dir).c_str());
    }
    ugc_set_default_product(std::strcmp(get_product_prefix(), kDefaultPrefix) == 0);
    return 1;
}

const char16_t* get_system_dir() {
    const char16_t* dir = search_component_get(u"SYSTEM_DIRECTORY");
    if (dir == nullptr) {
        set_product_prefix(kDefaultPrefix);
        dir = search_component_get(u"SYSTEM_DIRECTORY");
    }
    if (dir == nullptr) {
        std::fputs("system directory not found, (check configuration)\n", stderr);
        app_exit(4);
    }
    return dir;
}

int32_t get_system_dir_path(const char* sub_path, pfa* out) {
    std::u16string text = get_system_dir();
    if (sub_path) {
        text += btk::u16::widen(sub_path);
    }
    char16_t buffer[PFA_NAME_SIZE] = {};
    btk::u16::copy(buffer, PFA_NAME_SIZE, btk::u16::view(text.c_str()));
    if (text.size() > 1) {
        add_dir_delim_w(buffer, PFA_NAME_SIZE, PFA_SEP, 0);
    }
    pfa_parse_wname(out, buffer);
    return 0;
}

int is_default_search_name(const char16_t* text) {
    if (text == nullptr || text[0] == 0) {
        return 1;
    }
    static const char16_t kWord[] = u"default";
    for (int i = 0; i < 7; ++i) {
        if (btk::u16::lower(text[i]) != kWord[i]) {
            return 0;
        }
    }
    return text[7] == 0 || text[7] == u'/' || text[7] == u'\\' ? 1 : 0;
}

int resolve_dir_full_name(const char16_t* name, char16_t* out) {
    if (out == nullptr) {
        return 0;
    }
    if (name == nullptr || name[0] == 0 || IsStdStreamName(name)) {
        return pfa_get_full_name(pfa_get_current_dir(), out) == PFA_OK ? 1 : 0;
    }
    pfa* dir = pfa_new_dir_from_wname(name);
    if (dir == nullptr) {
        return 0;
    }
    int result = 0;
    std::string system;
    struct stat info;
    if (pfa_make_absolute(dir) == PFA_OK && pfafs_system_name(dir, &system) == PFA_OK &&
        btk_stat(system.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        result = pfa_get_full_name(dir, out) == PFA_OK ? 1 : 0;
    }
    pfa_free_ozm_file(&dir);
    return result;
}

int32_t pfa_get_input_mode() {
    return input_mode.load();
}

int32_t pfa_input_mode_application() {
    static std::once_flag once;
    static int32_t app = -1;
    std::call_once(once, [] { app = ozm_notification_add_application("inputmode"); });
    return app;
}

void pfa_set_input_mode(int32_t mode) {
    using Hook = void (*)(int32_t id, void* data, int32_t zero, int32_t mode);
    if (input_mode.exchange(mode) == mode) {
        return;
    }
    const int32_t app = pfa_input_mode_application();
    if (app < 0) {
        return;
    }
    Ozm_notify_pos position;
    ozm_notifications_init_loop(app, 0, &position);
    ozm_notify_fn fn = nullptr;
    int32_t id = 0;
    void* data = nullptr;
    while (ozm_notifications_get_next(app, 0, &position, &fn, &id, &data)) {
        reinterpret_cast<Hook>(reinterpret_cast<void (*)()>(fn))(id, data, 0, mode);
    }
}

int32_t pfa_swap_model_tag_mode(int32_t value) {
    return model_tag_mode.exchange(value);
}

int32_t model_db_type_number() {
    return 14962766;
}

int is_ug_file(pfa* file, int* asked) {
    if (asked) {
        *asked = -1;
    }
    if (!pfa_is_valid(file)) {
        return 0;
    }
    if (const int verdict = ug_quick_type_verdict(file); verdict >= 0) {
        return verdict;
    }
    if (file->loc_type == 6) {
        file->flags |= PFA_F_EXAMINED;
        return 0;
    }
    pfa* copy = pfa_dup(file);
    if (copy == nullptr) {
        return 0;
    }
    pfa_put_obj_type_keep_ext(copy, kUgType);
    pfa_remove_inst(copy, nullptr, 1);
    bool located = true;
    if (!pfa_has_location_part(copy, nullptr) && pdm_workspace_defined()) {
        located = find_file_on_search_path(copy, copy) == PFA_OK;
    } else if (pfa_make_absolute(copy) != PFA_OK) {
        char name[PFA_MB_SIZE] = {};
        dbg_err_crash("is_ug_file", "can't get absolute path for %s",
                      pfa_get_full_name_mb(file, name) == PFA_OK ? name : "<ERROR>");
        located = false;
    }
    char16_t key[PFA_NAME_SIZE] = {};
    if (located) {
        copy->version = 0;
        if (pfa_get_full_name_low(copy, key, 1, PFA_P_ALL & ~PFA_P_VERSION) != PFA_OK) {
            dbg_err_crash("is_ug_file", "can't get full name");
            located = false;
        }
    }
    if (!located) {
        pfa_free_ozm_file(&copy);
        return 0;
    }
    std::u16string lowered = key;
    for (char16_t& c : lowered) {
        c = btk::u16::lower(c);
    }
    int answer = 0;
    const std::string cache_key = btk::u16::to_utf8(lowered);
    if (const char* cached = ug_file_cache_find(UgCache(), cache_key.c_str())) {
        answer = std::strcmp(cached, "UG") == 0 ? 1 : 0;
        if (asked) {
            *asked = 0;
        }
    } else {
        int found = UgFromProperties(copy);
        if (found < 0) {
            found = UgFromContents(copy);
        }
        if (found < 0) {
            if (asked) {
                *asked = 0;
            }
            pfa_free_ozm_file(&copy);
            return 0;
        }
        answer = found;
        ug_file_cache_add(UgCache(), cache_key.c_str(), answer ? "UG" : "NOT UG");
        file->flags |= PFA_F_EXAMINED;
        if (asked) {
            *asked = 1;
        }
    }
    if (answer) {
        pfa_put_obj_type_keep_ext(file, kUgType);
    }
    pfa_free_ozm_file(&copy);
    return answer;
}

int is_ug_file_by_name(const char16_t* name) {
    pfa* file = name ? pfa_new_file_from_wname(name) : nullptr;
    const int answer = is_ug_file(file, nullptr);
    pfa_free_ozm_file(&file);
    return answer;
}

int is_foreign_model_file(pfa* file) {
    if (!pfa_is_valid(file)) {
        return 0;
    }
    return obj_type_is_foreign_model(file->obj_type) || is_ug_file(file, nullptr) ? 1 : 0;
}

namespace {

int32_t NoDecode(pfa*, pfa*) {
    return 13;
}

int32_t NoRelease(pfa*) {
    return 13;
}

} // namespace

protected_file_hooks* pfa_protected_file_hooks() {
    static protected_file_hooks hooks{0, NoDecode, NoRelease};
    return &hooks;
}
