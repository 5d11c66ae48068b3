#include "pfa/pfa_dir.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/notification.h"
#include "coretools/objdata.h"
#include "coretools/run_mode.h"
#include "pfa/internal/pfa_dir_methods.h"
#include "pfa/internal/wtext.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace {

enum : int32_t { kFresh = 0, kNoFreshness = 19, kFree = 10, kInvalid = 11, kBeforeAuto = 12 };
constexpr size_t kMaxSlots = 256;
constexpr size_t kGrowth = 20;

struct Slot {
    std::u16string path;
    int64_t last_use = 0;
    pfa* copy = nullptr;
    int32_t answer = -1;
    int32_t state = kFree;
    int32_t spare = -1;
};

struct Cache {
    std::vector<Slot> slots;
    std::map<std::u16string, int32_t> index;
    int32_t free_count = 0;
    bool cache_all = false;
    std::vector<std::u16string> always;
};

Cache& TheCache() {
    static Cache* cache = new Cache;
    return *cache;
}

std::recursive_mutex& CacheLock() {
    static std::recursive_mutex* lock = new std::recursive_mutex;
    return *lock;
}

bool DirTraceOn() {
    static const bool on = [] {
        const char* v = btk_getenv("___DIR_CACHE_DEBUG");
        return v != nullptr && v[0] != 'f' && v[0] != 'F';
    }();
    return on;
}

unsigned long ThreadNumber() {
    return static_cast<unsigned long>(std::hash<std::thread::id>{}(std::this_thread::get_id()) & 0xffff);
}

std::string Mb(const std::u16string& s) {
    return btk::u16::narrow(s.c_str());
}

bool IsAlways(const Cache& c, const std::u16string& path) {
    return std::find(c.always.begin(), c.always.end(), path) != c.always.end();
}

bool DirValid(const pfa* f) {
    return f != nullptr && f->magic == PFA_MAGIC;
}

bool LocationText(pfa* f, char16_t* out) {
    return pfa_get_location_string(f, out, nullptr, PfaGetLocationString) == PFA_OK;
}

void FreeCopy(pfa** copy) {
    if (*copy) {
        delete (*copy)->stream;
        (*copy)->stream = nullptr;
        pfa_free_ozm_file(copy);
    }
}

// Closes the copy's listing; false when the location fails to close it.
bool CloseCopy(pfa* copy) {
    if (copy == nullptr || copy->stream == nullptr || copy->stream->loc == nullptr) {
        return true;
    }
    const int32_t rc = pfaloc_call_FL(copy, PfaDirClose);
    return rc == PFA_OK || rc == -1;
}

int32_t pfa_dir_cache_clean_slot(Cache& c, int32_t n, const char* reason) {
    Slot& s = c.slots[size_t(n)];
    if (s.copy && !CloseCopy(s.copy)) {
        return PFA_FAILED;
    }
    if (DirTraceOn()) {
        std::printf("dir_cache> t%lu cleaned %s (slot %d - %s)\n", ThreadNumber(), Mb(s.path).c_str(), n,
                    reason);
    }
    c.index.erase(s.path);
    FreeCopy(&s.copy);
    s = Slot{};
    ++c.free_count;
    return PFA_OK;
}

void PrintIndex(const Cache& c) {
    for (const auto& [path, slot] : c.index) {
        std::printf("%s\n", Mb(path).c_str());
    }
    std::printf("\n\n");
}

int64_t Now() {
    return int64_t(btk_time(nullptr));
}

// Walks the hooks of one "ctpfa" event; `call` answers non-zero to stop.
template <typename Call> int32_t EachHook(int32_t event, Call call) {
    return pfa_notify_each(
        event,
        [](void (*hook)(), int32_t id, void* data, void* context) -> int32_t {
            return (*static_cast<Call*>(context))(hook, id, data);
        },
        &call);
}

int32_t DirAskBefore(pfa* dir, int32_t flags, pfa** alternate) {
    return EachHook(PFA_EVENT_BEFORE_DIR_OPEN, [&](void (*fn)(), int32_t id, void* data) {
        return reinterpret_cast<pfa_dir_open_hook>(fn)(id, data, dir, flags, alternate);
    });
}

void DirTellAfter(pfa* dir, int32_t flags) {
    pfa* none = nullptr;
    EachHook(PFA_EVENT_AFTER_DIR_OPEN, [&](void (*fn)(), int32_t id, void* data) {
        // The answer of a hook after the open is not asked for.
        (void)reinterpret_cast<pfa_dir_open_hook>(fn)(id, data, dir, flags, &none);
        return 0;
    });
}

} // namespace

int32_t pfa_dir_from_cache(pfa** copy, const char16_t* location, int32_t* slot, int forget, pfa* dir,
                           int32_t mode) {
    Cache& c = TheCache();
    std::lock_guard<std::recursive_mutex> hold(CacheLock());
    if (copy) {
        *copy = nullptr;
    }
    if (c.slots.empty() || location == nullptr) {
        return 0;
    }
    const std::u16string path = location;
    if (!c.cache_all && !IsAlways(c, path) && DirValid(dir) &&
        pfaloc_call_FP(dir, PfaDirCacheEligible, const_cast<char16_t*>(location)) == 0) {
        return 1;
    }
    const auto found = c.index.find(path);
    if (found == c.index.end()) {
        if (slot) {
            *slot = -1;
        }
        return 0;
    }
    const int32_t n = found->second;
    Slot& s = c.slots[size_t(n)];
    if (s.state == kBeforeAuto) {
        s.state = kFresh;
        if (DirValid(dir) && s.copy && s.copy->loc_type != dir->loc_type) {
            s.state = kInvalid;
        }
    }
    bool reuse = false;
    if (forget) {
        reuse = mode == 0;
    } else if (s.state != kInvalid && mode == 0) {
        if (c.cache_all || IsAlways(c, path)) {
            reuse = true;
        } else if (s.copy) {
            reuse = pfaloc_call_FLP(s.copy, PfaDirCacheInvalid, const_cast<char16_t*>(location)) == 0;
        }
    }
    if (reuse) {
        if (copy) {
            if (s.copy && (s.copy->flags & PFA_F_LENT_DIR) && !forget) {
                dbg_info_msg("pfa_dir_from_cache",
                             "two people reading the same dir, second one the hard way");
                return 1;
            }
            if (s.copy && (!DirValid(dir) || s.copy->loc_type == dir->loc_type)) {
                s.last_use = Now();
                s.copy->flags |= PFA_F_LENT_DIR;
                *copy = s.copy;
            }
        }
        if (slot) {
            *slot = n;
        }
        return 1;
    }
    if (s.copy && (s.copy->flags & PFA_F_LENT_DIR)) {
        s.state = kInvalid;
        return 1;
    }
    if (pfa_dir_cache_clean_slot(c, n, "invalid") != PFA_OK) {
        dbg_err_crash("pfa_dir_from_cache", "couldn't close cache dir %s", Mb(path).c_str());
        return 1;
    }
    return 0;
}

int32_t pfa_add_dir_to_cache(const char16_t* location, pfa* dir, int32_t state) {
    if (!DirValid(dir) || !(dir->flags & PFA_F_OPEN) || dir->stream == nullptr || location == nullptr) {
        return PFA_INVALID;
    }
    Cache& c = TheCache();
    std::lock_guard<std::recursive_mutex> hold(CacheLock());
    const std::u16string path = location;
    const bool wanted = c.cache_all || IsAlways(c, path);
    const int32_t virtual_folder = pfaloc_call_F(dir, PfaIsVirtualFolder);
    if (!((wanted && (virtual_folder == -1 || virtual_folder != 0)) || state != kNoFreshness)) {
        return PFA_OK;
    }
    if (c.index.count(path)) {
        return PFA_OK;
    }
    int32_t n = -1;
    if (c.free_count > 0) {
        for (size_t i = 0; i < c.slots.size(); ++i) {
            if (c.slots[i].state == kFree) {
                n = int32_t(i);
                break;
            }
        }
    } else if (c.slots.size() >= kMaxSlots) {
        const int64_t now = Now();
        int64_t oldest = now;
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const Slot& s = c.slots[i];
            if (s.copy && !(s.copy->flags & PFA_F_LENT_DIR) && s.last_use < oldest) {
                oldest = s.last_use;
                n = int32_t(i);
            }
        }
        if (n < 0) {
            // Every kept listing is in use: the cache stays at its bound and
            // this one is not kept.
            return PFA_OK;
        }
        if (pfa_dir_cache_clean_slot(c, n, "slot recycled") != PFA_OK) {
            return PFA_OK;
        }
    }
    pfa* copy = pfa_dup(dir);
    if (copy == nullptr) {
        return PFA_NO_MEMORY;
    }
    if (run_mode_is_active(9998)) {
        std::printf("Created new pfa at: %p\n", static_cast<void*>(copy));
    }
    copy->stream = new (std::nothrow) pfa_stream{copy, dir->stream->loc, dir->stream->encoding, 0};
    if (copy->stream == nullptr) {
        pfa_free_ozm_file(&copy);
        return PFA_NO_MEMORY;
    }
    copy->flags |= PFA_F_OPEN | PFA_F_LENT_DIR;
    dir->flags |= PFA_F_CACHED_DIR;
    if (n < 0) {
        if (c.slots.size() == c.slots.capacity()) {
            c.slots.reserve(c.slots.size() + kGrowth);
        }
        c.slots.emplace_back();
        n = int32_t(c.slots.size() - 1);
        if (DirTraceOn()) {
            std::printf("dir_cache> t%lu appended %s (slot %d)\n", ThreadNumber(), Mb(path).c_str(), n);
        }
    } else {
        --c.free_count;
    }
    Slot& s = c.slots[size_t(n)];
    s.path = path;
    s.copy = copy;
    s.last_use = Now();
    s.state = state;
    s.spare = 0;
    s.answer = -1;
    c.index[path] = n;
    if (DirTraceOn()) {
        PrintIndex(c);
    }
    return PFA_OK;
}

int32_t pfa_open_dir_subset(const char16_t* name, pfa* dir, void* value, int32_t flags) {
    if (!DirValid(dir) || !pfa_is_dir(dir)) {
        return PFA_INVALID;
    }
    if ((dir->loc_type == PFA_LOC_STD_FS && !pfa_is_local_host(dir)) || (dir->flags & PFA_F_OPEN)) {
        return PFA_CANT_OPEN;
    }
    if (!pfa_is_absolute(dir) && dir->loc_type == PFA_LOC_STD_FS) {
        pfa_resolve_relative(pfa_current_dir_object(), dir);
    }
    pfa* alternate = nullptr;
    if (const int32_t refused = DirAskBefore(dir, flags, &alternate); refused != 0) {
        return refused;
    }
    auto* stream = new (std::nothrow) pfa_stream{dir, nullptr, 0, 0};
    if (stream == nullptr) {
        return PFA_NO_MEMORY;
    }
    if (DirValid(alternate)) {
        const int32_t rc = pfa_open_dir_subset(name, alternate, value, flags);
        if (rc != PFA_OK) {
            dbg_info_msg("pfa_open_dir_subset", "alt_dir failed %d", rc);
            pfa_free_ozm_file(&alternate);
            delete stream;
            return rc;
        }
        stream->owner = alternate;
        dir->stream = stream;
        dir->flags |= PFA_F_SUBSTITUTE | PFA_F_OPEN;
        return PFA_OK;
    }
    dir->stream = stream;
    const int32_t subset = pfaloc_call_F(dir, PfaDirCanOpenSubset);
    if (subset == -1 || subset != 0) {
        name = nullptr;
    }
    char16_t location[PFA_NAME_SIZE] = {};
    if (!LocationText(dir, location)) {
        delete stream;
        dir->stream = nullptr;
        return PFA_NO_NAME;
    }
    bool from_cache = false;
    {
        std::lock_guard<std::recursive_mutex> hold(CacheLock());
        pfa* copy = nullptr;
        int32_t slot = -1;
        const int32_t answer = pfa_dir_from_cache(&copy, location, &slot, 0, dir, 0);
        if (copy && copy->loc_type == dir->loc_type) {
            stream->loc = copy->stream->loc;
            dir->flags |= PFA_F_CACHED_DIR;
            from_cache = true;
            if (DirTraceOn()) {
                std::printf("dir_cache> t%lu opening %s from cache\n", ThreadNumber(), Mb(location).c_str());
            }
        } else if (DirTraceOn()) {
            if (answer == 1 && copy == nullptr) {
                std::printf("dir_cache> %s not cachable \n", Mb(location).c_str());
            }
            std::printf("dir_cache> t%lu opening %s the hard way %s%s\n", ThreadNumber(),
                        Mb(location).c_str(), name ? "looking for " : "",
                        name ? btk::u16::narrow(name).c_str() : "");
        }
    }
    int32_t rc = pfaloc_call_FLPPPI(dir, PfaDirOpen, location, const_cast<char16_t*>(name), value, flags);
    if (rc == PFA_DIR_FILTER_IGNORED) {
        rc = PFA_OK;
        name = nullptr;
    }
    if (rc == PFA_OK || rc == PFA_DIR_NOT_CACHEABLE) {
        if (stream->loc == nullptr) {
            delete stream;
            dir->stream = nullptr;
            dir->flags &= ~PFA_F_CACHED_DIR;
            return PFA_FAILED;
        }
        dir->flags |= PFA_F_OPEN;
        if (!from_cache && (name == nullptr || name[0] == 0)) {
            pfa_add_dir_to_cache(location, dir, rc);
        }
        DirTellAfter(dir, flags);
        return PFA_OK;
    }
    if (from_cache) {
        // The listing stays with its slot; give the loan back.
        dir->flags |= PFA_F_OPEN;
        pfa_dir_close(dir);
        return rc;
    }
    delete stream;
    dir->stream = nullptr;
    return rc;
}

int32_t pfa_open_dir(pfa* dir) {
    return pfa_open_dir_subset(nullptr, dir, nullptr, 6);
}

int32_t pfa_dir_read_next(pfa* dir, pfa* entry) {
    if (!DirValid(dir) || !DirValid(entry)) {
        return PFA_INVALID;
    }
    if (!(dir->flags & PFA_F_OPEN) || dir->stream == nullptr) {
        return PFA_NOT_OPEN;
    }
    const int32_t rc = pfaloc_call_FLPPPI(dir, PfaDirReadNext, entry, nullptr, nullptr, 0);
    if (rc != PFA_OK) {
        return rc;
    }
    pfa_dir_settle_entry(dir, entry);
    return PFA_OK;
}

void pfa_dir_settle_entry(pfa* dir, pfa* entry) {
    // A substitute directory's entries belong to the folder really listed.
    if ((dir->flags & PFA_F_SUBSTITUTE) && dir->stream && DirValid(dir->stream->owner)) {
        dir = dir->stream->owner;
    }
    if (!pfa_has_location_part(entry, nullptr)) {
        const bool folder = entry->obj_type == PFA_TYPE_DIR;
        // What the listing said of the entry stays with it: giving it its
        // folder does not change what it names.
        void* listed = entry->keyed_data;
        entry->keyed_data = nullptr;
        pfa_copy_location(dir, entry);
        objdata_free(reinterpret_cast<objdata_pair**>(&entry->keyed_data));
        entry->keyed_data = listed;
        entry->obj_type = PFA_TYPE_FILE;
        if (folder) {
            pfa_put_obj_type(entry, PFA_TYPE_DIR);
        } else {
            pfa_settle_obj_type(entry, 0, PFA_TYPE_FILE);
        }
    }
    entry->flags |= PFA_F_EXACT_CASE;
}

int32_t pfa_dir_restart(pfa* dir) {
    if (!DirValid(dir)) {
        return PFA_INVALID;
    }
    if (!(dir->flags & PFA_F_OPEN) || dir->stream == nullptr) {
        return PFA_NOT_OPEN;
    }
    char16_t location[PFA_NAME_SIZE] = {};
    LocationText(dir, location);
    const int32_t rc = pfaloc_call_FLPPPI(dir, PfaDirOpen, location, nullptr, nullptr, 0);
    return rc == PFA_DIR_NOT_CACHEABLE ? PFA_OK : rc;
}

int32_t pfa_dir_close(pfa* dir) {
    if (!DirValid(dir)) {
        return PFA_INVALID;
    }
    if (!(dir->flags & PFA_F_OPEN) || dir->stream == nullptr) {
        return PFA_NOT_OPEN;
    }
    if (dir->flags & PFA_F_SUBSTITUTE) {
        pfa* owner = dir->stream->owner;
        const int32_t rc = pfa_dir_close(owner);
        pfa_free_ozm_file(&owner);
        dir->flags &= ~(PFA_F_SUBSTITUTE | PFA_F_OPEN | PFA_F_REMOTE_COUNTED);
        delete dir->stream;
        dir->stream = nullptr;
        return rc;
    }
    char16_t location[PFA_NAME_SIZE] = {};
    LocationText(dir, location);
    int32_t rc = PFA_OK;
    if (dir->flags & PFA_F_CACHED_DIR) {
        std::lock_guard<std::recursive_mutex> hold(CacheLock());
        dir->stream->loc = nullptr;
        dir->flags &= ~PFA_F_CACHED_DIR;
        pfa* copy = nullptr;
        pfa_dir_from_cache(&copy, location, nullptr, 1, nullptr, 0);
        if (copy) {
            copy->flags &= ~PFA_F_LENT_DIR;
            for (Slot& s : TheCache().slots) {
                if (s.copy == copy) {
                    s.last_use = Now();
                }
            }
        } else {
            dbg_err_crash("pfa_close", "can't find donor of borrowed stream for %s", Mb(location).c_str());
        }
    } else if (dir->flags & PFA_F_LENT_DIR) {
        dbg_err_crash("pfa_close", "can't close %s with borrowed stream", Mb(location).c_str());
        return PFA_REFUSED;
    } else {
        rc = pfaloc_call_FL(dir, PfaDirClose);
        if (rc == -1) {
            rc = PFA_OK;
        }
    }
    dir->flags &= ~(PFA_F_OPEN | PFA_F_REMOTE_COUNTED);
    delete dir->stream;
    dir->stream = nullptr;
    return rc;
}

int pfa_dir_cache_set_auto(int on) {
    Cache& c = TheCache();
    std::lock_guard<std::recursive_mutex> hold(CacheLock());
    const int previous = c.cache_all ? 1 : 0;
    if (on && !c.cache_all) {
        for (Slot& s : c.slots) {
            if (s.state == kFresh && !IsAlways(c, s.path)) {
                s.state = kBeforeAuto;
            }
        }
    } else if (!on && c.cache_all) {
        for (size_t i = 0; i < c.slots.size(); ++i) {
            Slot& s = c.slots[i];
            if (s.state != kNoFreshness || IsAlways(c, s.path)) {
                continue;
            }
            if ((s.copy && (s.copy->flags & PFA_F_LENT_DIR)) ||
                pfa_dir_cache_clean_slot(c, int32_t(i), "autocache expired") != PFA_OK) {
                s.state = kInvalid;
            }
        }
    }
    c.cache_all = on != 0;
    EachHook(PFA_EVENT_DIR_CACHE_AUTO, [&](void (*fn)(), int32_t id, void* data) {
        (void)reinterpret_cast<pfa_dir_cache_auto_hook>(fn)(id, data, on, previous);
        return 0;
    });
    return previous;
}

int pfa_dir_cache_get_auto() {
    std::lock_guard<std::recursive_mutex> hold(CacheLock());
    return TheCache().cache_all ? 1 : 0;
}

int pfa_dir_cache_add_dir(const char16_t* name) {
    pfa* dir = nullptr;
    if (name == nullptr || pfa_alloc_ozm_file(&dir) != PFA_OK) {
        return 1;
    }
    if (pfa_w_parse_to_ozm_file_private(dir, nullptr, name, -1) == PFA_OK) {
        if (!pfa_is_absolute(dir)) {
            pfa_resolve_relative(pfa_current_dir_object(), dir);
        }
        char16_t location[PFA_NAME_SIZE] = {};
        if (LocationText(dir, location)) {
            Cache& c = TheCache();
            std::lock_guard<std::recursive_mutex> hold(CacheLock());
            if (!IsAlways(c, location)) {
                c.always.emplace_back(location);
            }
        }
    }
    pfa_free_ozm_file(&dir);
    return 1;
}

int32_t pfa_dir_cache_forget(const char16_t* location) {
    if (location == nullptr) {
        return PFA_OK;
    }
    std::lock_guard<std::recursive_mutex> hold(CacheLock());
    pfa_dir_from_cache(nullptr, location, nullptr, 1, nullptr, 1);
    if (DirTraceOn()) {
        std::printf("dir_cache> t%lu nuked %s\n", ThreadNumber(), btk::u16::narrow(location).c_str());
    }
    return PFA_OK;
}

int32_t pfa_dir_cache_forget_name(const char16_t* name) {
    const std::u16string text = name ? name : u"";
    if (text.empty() || text == u".\\" || text == u"./") {
        char16_t location[PFA_NAME_SIZE] = {};
        if (LocationText(pfa_current_dir_object(), location)) {
            pfa_dir_cache_forget(location);
        }
        return PFA_OK;
    }
    if (pfa_text::IsSep(text[0]) || (text.size() > 2 && text[1] == u':' && pfa_text::IsSep(text[2]))) {
        pfa_dir_cache_forget(text.c_str());
        if (!pfa_text::IsSep(text.back())) {
            pfa_dir_cache_forget((text + PFA_SEP).c_str());
        }
        return PFA_OK;
    }
    pfa* file = nullptr;
    if (pfa_alloc_ozm_file(&file) != PFA_OK) {
        return PFA_OK;
    }
    if (pfa_w_parse_to_ozm_file_private(file, nullptr, text.c_str(), -1) == PFA_OK) {
        if (pfa_is_absolute(file)) {
            pfa_dir_cache_forget(text.c_str());
        } else {
            pfa_resolve_relative(pfa_current_dir_object(), file);
            char16_t location[PFA_NAME_SIZE] = {};
            if (LocationText(file, location)) {
                pfa_dir_cache_forget(location);
            }
        }
    }
    pfa_free_ozm_file(&file);
    return PFA_OK;
}

int32_t pfa_dir_cache_invalidate(pfa* file, int include_itself) {
    if (!DirValid(file)) {
        return PFA_OK;
    }
    char16_t location[PFA_NAME_SIZE] = {};
    if (!LocationText(file, location)) {
        return PFA_OK;
    }
    std::u16string text = location;
    if (pfa_is_dir(file)) {
        if (include_itself) {
            pfa_dir_cache_forget(text.c_str());
        }
        // The parent's listing names this directory too.
        if (text.size() > 1 && pfa_text::IsSep(text.back())) {
            text.pop_back();
        }
        const size_t cut = text.find_last_of(u"/\\");
        if (cut == std::u16string::npos) {
            return PFA_OK;
        }
        text.resize(cut + 1);
    }
    pfa_dir_cache_forget(text.c_str());
    return PFA_OK;
}

int32_t pfa_dir_cache_invalidate_wname(const char16_t* name) {
    pfa* file = nullptr;
    if (name == nullptr || pfa_alloc_ozm_file(&file) != PFA_OK) {
        return PFA_OK;
    }
    if (pfa_w_parse_to_ozm_file_private(file, nullptr, name, 0) == PFA_OK) {
        if (!pfa_is_absolute(file)) {
            pfa_resolve_relative(pfa_current_dir_object(), file);
        }
        pfa_dir_cache_invalidate(file, 0);
    }
    pfa_free_ozm_file(&file);
    return PFA_OK;
}

int32_t pfa_dir_cache_invalidate_name(const char* name) {
    if (name == nullptr) {
        return PFA_OK;
    }
    return pfa_dir_cache_invalidate_wname(btk::u16::widen(name).c_str());
}

int pfa_dir_cache_get_answer(const char16_t* location, int32_t* answer) {
    std::lock_guard<std::recursive_mutex> hold(CacheLock());
    const Cache& c = TheCache();
    const auto found = location ? c.index.find(location) : c.index.end();
    if (found == c.index.end()) {
        return 0;
    }
    if (answer) {
        *answer = c.slots[size_t(found->second)].answer;
    }
    return 1;
}

int pfa_dir_cache_set_answer(const char16_t* location, int32_t answer) {
    std::lock_guard<std::recursive_mutex> hold(CacheLock());
    Cache& c = TheCache();
    const auto found = location ? c.index.find(location) : c.index.end();
    if (found == c.index.end()) {
        return 0;
    }
    c.slots[size_t(found->second)].answer = answer;
    return 1;
}

int32_t pfa_dir_cache_used_slots() {
    std::lock_guard<std::recursive_mutex> hold(CacheLock());
    return int32_t(TheCache().index.size());
}
