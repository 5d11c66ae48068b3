#include "modelformat/ug_file_cache.h"

#include "basictk/rtlcore/srcmtbase/locks.h"
#include "coretools/dbg_err.h"

#include <cstring>
#include <map>
#include <string>

struct ug_file_cache {
    btk_rtl_handle* lock = nullptr;
    // std::string orders its bytes as unsigned chars: byte by byte.
    std::map<std::string, std::string> answers;
};

namespace {

// Holds the cache's mutex for a scope.
class cache_hold {
public:
    explicit cache_hold(ug_file_cache* cache) : lock_(cache->lock) { (void)rtl_mutex_lock(lock_); }
    ~cache_hold() { (void)rtl_mutex_unlock(lock_); }
    cache_hold(const cache_hold&) = delete;
    cache_hold& operator=(const cache_hold&) = delete;

private:
    btk_rtl_handle* lock_;
};

} // namespace

ug_file_cache* ug_file_cache_new() {
    int32_t error = 0;
    btk_rtl_handle* lock = rtl_mutex_new(&error);
    if (lock == nullptr) {
        dbg_err_crash("ug_file_cache_new", "no mutex (%d)", error);
        return nullptr;
    }
    auto* cache = new ug_file_cache;
    cache->lock = lock;
    return cache;
}

const char* ug_file_cache_find(ug_file_cache* cache, const char* path) {
    if (cache == nullptr || path == nullptr) {
        return nullptr;
    }
    const cache_hold hold(cache);
    const auto it = cache->answers.find(path);
    return it == cache->answers.end() ? nullptr : it->second.c_str();
}

bool ug_file_cache_add(ug_file_cache* cache, const char* path, const char* answer) {
    if (cache == nullptr || path == nullptr || answer == nullptr) {
        return false;
    }
    const cache_hold hold(cache);
    return cache->answers.emplace(path, answer).second;
}

namespace {

// The CAD systems a file can come from, by index; the mark ends the table.
constexpr const char* author_names[] = {
    "",       "OZME",      "VELDRAXIS", "OZME",     "ACAD",  "CATIAV5", "INVENTOR", "SOLIDWORKS", "UG",
    "KVORD5", "LNDQDRAFT", "LNDQMOD",   "MSTATION", "SEDGE", "CATIA",   "CATIAV6",  "|||"};
constexpr int32_t author_rows = 16;

} // namespace

int32_t string_to_author(const char16_t* author) {
    if (author == nullptr || *author == u'\0') {
        return 0;
    }
    std::string name;
    for (const char16_t* unit = author; *unit != u'\0'; ++unit) {
        // Author names are ASCII; anything else cannot match a row.
        name += *unit < 0x80 ? static_cast<char>(*unit) : '\x7f';
    }
    if (name == "Ozm/ENGINEER") {
        dbg_info_msg("string_to_author", "variant Ozm/E author");
        name = "OZME";
    }
    for (int32_t index = 0; index < author_rows; ++index) {
        if (std::strcmp(author_names[index], "|||") == 0) {
            dbg_err_crash("string_to_author", "table needs updating");
            return 0;
        }
        if (name == author_names[index]) {
            return index;
        }
    }
    dbg_info_msg("string_to_author", "%s not found", name.c_str());
    return 0;
}

const char* author_to_string(int32_t index) {
    if (index < 0 || index >= author_rows) {
        dbg_err_crash("author_to_string", "Unknown type %d", index);
        return nullptr;
    }
    return author_names[index];
}
