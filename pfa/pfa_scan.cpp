/*
 * Lists a directory's entries as file objects and works out which stored version of a file a
 * request for a given, highest or next version means. A scan opens the directory through its
 * location's methods, passes FilterEntry to the read method as a callback, and can put the
 * accepted entries in a red-black index that sorts them or brings versions of one name together
 * for merging. Results the caller does not own live in per-thread storage, which the next such
 * scan on that thread clears and reuses. Version lookups that read the folder use a second
 * callback, which collects version suffixes and accepts no entry.
 */
#include "pfa/pfa_scan.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/dbg_err.h"
#include "coretools/rbtree.h"
#include "coretools/run_mode.h"
#include "pfa/internal/pfa_dir_methods.h"
#include "pfa/internal/wtext.h"
#include "pfa/name_chars.h"
#include "pfa/obj_type.h"
#include "pfa/pfa.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_glob.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_vers_assoc.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr size_t kPatternListMax = 989;

bool ScanValid(const pfa* f) {
    return f != nullptr && f->magic == PFA_MAGIC;
}

bool NumericVersions(pfa* f) {
    const int32_t v = pfaloc_call_F(f, PfaLocGetVersioning);
    // An answer of -1 counts as numeric here but as no string revisions in StringRevisions, so
    // such a location is treated as having plain numbers. An answer of 6 has both bits and
    // satisfies both tests.
    return v == -1 || (v & 0x2);
}

// The location's PfaGetFileVersion; -1 when it has none.
int32_t LocationVersion(pfa* f, int32_t request, int32_t* number, char16_t* revision) {
    pfa_method_fn fn = nullptr;
    // The lookup gets the address of f, so the call below uses the object the lookup leaves there.
    // The cast must match the PLM_CALL_FIIPP shape: object, two integers, two pointers.
    if (!pfaloc_get_func(PfaGetFileVersion, &f, PLM_CALL_FIIPP, &fn) || fn == nullptr) {
        return -1;
    }
    return reinterpret_cast<int32_t (*)(pfa*, int32_t, int32_t, void*, void*)>(fn)(f, request, 0, number,
                                                                                   revision);
}

bool StringRevisions(pfa* f) {
    const int32_t v = pfaloc_call_F(f, PfaLocGetVersioning);
    return v != -1 && (v & 0x4);
}

// The per-thread scratch record of the filter and the pool of the thread's
// scan results, reused by its next scan.
struct ThreadScan {
    pfa scratch{};
    bool scratch_ready = false;
    // Owns its records and only grows while the thread lives; the first `used` of them are handed
    // out, the rest wait for reuse.
    std::vector<pfa*> pool;
    // Borrowed pointers into the pool, closed by a null once a scan has succeeded.
    std::vector<pfa*> result;
    size_t used = 0;
    ~ThreadScan() {
        // Only the pool is walked, because result points at the same records and freeing both
        // would free them twice.
        for (pfa*& f : pool) {
            pfa_free_ozm_file(&f);
        }
    }
};

ThreadScan& Thread() {
    thread_local ThreadScan scan;
    return scan;
}

pfa* Scratch() {
    ThreadScan& t = Thread();
    if (!t.scratch_ready) {
        pfa_init_record(&t.scratch);
        t.scratch_ready = true;
    }
    return &t.scratch;
}

struct FilterCall {
    // Null accepts every file, whatever its name or version.
    const pfa_scan_filter* filter;
    int32_t flags;
    pfa* entry; // parsed into with PFA_SCAN_ENTRY_PARSE, else the thread's scratch record is
};

std::u16string LowerCopy(const char16_t* s) {
    std::u16string out = s;
    for (char16_t& c : out) {
        c = btk::u16::lower(c);
    }
    return out;
}

// 0 accepts the entry, non-zero skips it.
int FilterEntry(const char16_t* name, int is_dir, void* argument) {
    const FilterCall* call = static_cast<const FilterCall*>(argument);
    // Folders are decided by the flag alone; patterns and version do not apply to them.
    if (is_dir) {
        return (call->flags & PFA_SCAN_DIRS) ? 0 : 1;
    }
    if (!(call->flags & PFA_SCAN_FILES)) {
        return 1;
    }
    const pfa_scan_filter* f = call->filter;
    if (f == nullptr) {
        return 0;
    }
    // pfa_scandir sets both the flag and the entry, so a name accepted here has already been
    // parsed into the object that joins the result.
    pfa* scratch = (call->flags & PFA_SCAN_ENTRY_PARSE) && call->entry != nullptr ? call->entry : Scratch();
    if (pfa_parse_components(name, 1, (call->flags & PFA_SCAN_CASELESS) ? 0 : 1, -1, scratch, PFA_LOC_NONE) !=
        PFA_OK) {
        return 1;
    }
    // Only mode 0 compares versions here. Mode 1 must let every version through, since the highest
    // is known only after pfa_scandir has merged them.
    if (f->version_mode == 0 && scratch->version != f->version) {
        return 1;
    }
    if (f->patterns.empty()) {
        return 0;
    }
    const int32_t type = scratch->obj_type;
    // Patterns name files without their version: "*.prt" selects every
    // version of box.prt.
    std::u16string plain(pfa_comp_ptr(scratch, PFA_C_NAME), size_t(pfa_comp_len(scratch, PFA_C_NAME)));
    if (pfa_comp_len(scratch, PFA_C_EXT) > 0) {
        plain += u'.';
        plain.append(pfa_comp_ptr(scratch, PFA_C_EXT), size_t(pfa_comp_len(scratch, PFA_C_EXT)));
    }
    // A second spelling to try, so that "*.prt" can also select BOX.PRT in a caseless scan. The
    // pattern itself is not lowered, and an empty string means there is no second try.
    const std::u16string lower = (call->flags & PFA_SCAN_CASELESS) || obj_type_keeps_case(type)
                                     ? LowerCopy(plain.c_str())
                                     : std::u16string();
    for (size_t i = 0; i < f->patterns.size(); ++i) {
        // A pattern whose extension names a registered type passes over files whose own extension
        // was not recognised, even where the text would match.
        if (f->typed[i] && type == PFA_TYPE_UNKNOWN_EXT) {
            continue;
        }
        const char16_t* pattern = f->patterns[i].c_str();
        if (ozm_glob_match_w(pattern, plain.c_str(), 0) ||
            (!lower.empty() && ozm_glob_match_w(pattern, lower.c_str(), 0))) {
            return 0;
        }
    }
    return 1;
}

// Builds the text that entries are ordered by, without version or revision, so that all versions
// of a name share one key. The folder "/work/parts/" gives "parts." and the file box.prt.3 gives
// "box.prt".
std::u16string SortKey(pfa* f) {
    std::u16string key;
    if (pfa_is_dir(f)) {
        std::u16string path(pfa_comp_ptr(f, 2), size_t(pfa_comp_len(f, 2)));
        // Trailing separators go first, or the part after the last separator would be empty. A
        // path of "/" alone ends up with the key ".".
        while (!path.empty() && pfa_text::IsSep(path.back())) {
            path.pop_back();
        }
        const size_t cut = path.find_last_of(u"/\\");
        key = cut == std::u16string::npos ? path : path.substr(cut + 1);
        key += u'.';
    } else {
        key.assign(pfa_comp_ptr(f, PFA_C_NAME), size_t(pfa_comp_len(f, PFA_C_NAME)));
        key += u'.';
        key.append(pfa_comp_ptr(f, PFA_C_EXT), size_t(pfa_comp_len(f, PFA_C_EXT)));
    }
    // Types that do not keep case are folded, so Box.PRT and box.prt get one key and count as the
    // same name when merging.
    if (f->obj_type > 0 && !obj_type_keeps_case(f->obj_type)) {
        for (char16_t& c : key) {
            c = btk::u16::lower(c);
        }
    }
    return key;
}

std::u16string Revision(pfa* f) {
    return std::u16string(pfa_comp_ptr(f, PFA_C_ITER), size_t(pfa_comp_len(f, PFA_C_ITER)));
}

int32_t Cmp(const std::u16string& a, const std::u16string& b) {
    return a < b ? -1 : (a == b ? 0 : 1);
}

using Comparator = int32_t (*)(pfa*, pfa*);

// The order of the scan's red-black index: the comparison chosen for the scan, per thread.
thread_local Comparator index_order = nullptr;

// The tree's comparison callback has no argument for context, so the chosen order comes from the
// thread-local pointer. That must be set before the first insert or find, and must not change
// while the index is in use.
int IndexCompare(const void* key, const void* node_data) {
    return index_order(static_cast<pfa*>(const_cast<void*>(key)),
                       static_cast<pfa*>(const_cast<void*>(node_data)));
}

// The result refilled from the index in order; false (the result unchanged) when the walk does not
// give back every entry.
bool FillFromIndex(const rbtree* index, std::vector<pfa*>* result) {
    std::vector<pfa*> ordered;
    ordered.reserve(result->size());
    for (const rbtree_node* node = rbtree_successor(index, nullptr); node != nullptr;
         node = rbtree_successor(index, node)) {
        ordered.push_back(static_cast<pfa*>(node->data));
    }
    // The result is replaced only after this check, so on failure pfa_scandir can still reach and
    // free every entry through it.
    if (ordered.size() != result->size()) {
        return false;
    }
    *result = std::move(ordered);
    return true;
}

// Supplies the next empty record for a scan. Owned records are allocated singly and never enter
// the pool; others are reused from the pool before it grows, so with 5 records and used at 3 the
// caller gets pool[3] and used becomes 4. A null ends the scan's loop.
pfa* NextEntry(ThreadScan& t, bool owned) {
    pfa* entry = nullptr;
    if (owned) {
        pfa_alloc_ozm_file(&entry);
        return entry;
    }
    if (t.used < t.pool.size()) {
        entry = t.pool[t.used++];
        // A reused record was cleared when its last scan was discarded or its last entry dropped,
        // and still has to be set up again before parsing.
        pfa_init_record(entry);
        return entry;
    }
    if (pfa_alloc_ozm_file(&entry) != PFA_OK) {
        return nullptr;
    }
    if (run_mode_is_active(9998)) {
        std::printf("Created new pfa at: %p\n", static_cast<void*>(entry));
    }
    t.pool.push_back(entry);
    ++t.used;
    return entry;
}

// The containing folder of a file, as a directory object.
pfa* ContainingDir(pfa* file) {
    // Works on a duplicate, so the file itself keeps its name. The location and path stay, while
    // name, extension and revision are blanked. The caller frees the result.
    pfa* dir = pfa_dup(file);
    if (dir == nullptr) {
        return nullptr;
    }
    pfa_comp_set(dir, PFA_C_NAME, u"", 0, 1);
    pfa_comp_set(dir, PFA_C_EXT, u"", 0, 1);
    pfa_comp_set(dir, PFA_C_ITER, u"", 0, 1);
    dir->obj_type = PFA_TYPE_DIR;
    dir->version = 0;
    return dir;
}

// Versions found for one base name, split by how the name matched. For the base "box.prt" the
// entry box.prt.3 puts 3 in exact, and BOX.PRT.4 puts 4 in caseless.
struct VersionScan {
    std::u16string base;
    std::vector<int32_t> exact;
    std::vector<int32_t> caseless;
};

// Reads what follows the base name as a version: nothing is 0, ".12" is 12, and ".", ".bak" or
// "_old.3" give -1, which the caller drops.
int32_t VersionOfRest(const std::u16string& rest) {
    if (rest.empty()) {
        return 0;
    }
    if (rest[0] != u'.' || rest.size() < 2 ||
        rest.find_first_not_of(u"0123456789", 1) != std::u16string::npos) {
        return -1;
    }
    return parse_short_int_w(rest.c_str() + 1);
}

int CollectVersion(const char16_t* name, int, void* argument) {
    VersionScan* scan = static_cast<VersionScan*>(argument);
    const std::u16string entry = name;
    const size_t n = scan->base.size();
    // A shorter entry cannot hold the base name, and the test keeps substr and the view of n
    // characters within the entry.
    if (entry.size() >= n) {
        const std::u16string rest = entry.substr(n);
        // The exact comparison comes first, so a name lands in one list at most and caseless holds
        // only names spelled differently.
        if (entry.compare(0, n, scan->base) == 0) {
            if (const int32_t v = VersionOfRest(rest); v >= 0) {
                scan->exact.push_back(v);
            }
        } else if (btk::u16::compare_nocase(std::u16string_view(entry.c_str(), n),
                                            std::u16string_view(scan->base.c_str(), n)) == 0) {
            if (const int32_t v = VersionOfRest(rest); v >= 0) {
                scan->caseless.push_back(v);
            }
        }
    }
    // Nothing is handed out: the listing is only looked at.
    return 1;
}

// Reads the open directory once, collecting the versions of `base`.
bool ScanVersions(pfa* dir, const std::u16string& base, VersionScan* out) {
    out->base = base;
    // The read method needs an object to fill, though CollectVersion turns every name down and the
    // object is thrown away afterwards. The directory must already be open, and closing it stays
    // with the caller.
    pfa* entry = nullptr;
    if (pfa_alloc_ozm_file(&entry) != PFA_OK) {
        return false;
    }
    const int32_t rc =
        pfaloc_call_FLPPPI(dir, PfaDirReadNext, entry, reinterpret_cast<void*>(CollectVersion), out, 0);
    pfa_free_ozm_file(&entry);
    // PFA_EOF is the usual end, since no entry is ever accepted.
    return rc == PFA_EOF || rc == PFA_OK;
}

std::u16string BaseName(pfa* file) {
    char16_t text[PFA_NAME_SIZE] = {};
    pfa_get_full_name_low(file, text, pfa_case_rule(file), PFA_P_NAME | PFA_P_EXT);
    return text;
}

} // namespace

int32_t pfa_scan_filter_build(const char16_t* list, int32_t version_mode, int32_t version,
                              pfa_scan_filter* out) {
    if (out == nullptr) {
        return PFA_BAD_ARG;
    }
    *out = pfa_scan_filter{};
    out->version_mode = version_mode;
    out->version = version;
    const std::u16string text = list ? list : u"";
    // An empty pattern list is how FilterEntry knows to accept every name, so these texts need no
    // pattern of their own. The version settings above still apply.
    if (text.empty() || text == u"*" || text == u"Select Dir") {
        return PFA_OK;
    }
    if (text.size() > kPatternListMax) {
        return PFA_NO_MEMORY;
    }
    size_t at = 0;
    while (at < text.size()) {
        // Without a further comma, find gives npos and the minimum turns it into the end of the
        // text. For "*.prt,*.asm" the items end at 5 and 11, and `at` goes from 0 to 6 to 12,
        // which stops the loop.
        const size_t end = std::min(text.find(u',', at), text.size());
        const std::u16string item = text.substr(at, end - at);
        at = end + 1;
        if (item.empty()) {
            continue;
        }
        bool typed = false;
        // The extension starts after the first dot. A closing star is taken off before the lookup,
        // so "*.prt*" is looked up as "prt", while "*.*" leaves nothing and stays untyped.
        const size_t dot = item.find(u'.');
        if (dot != std::u16string::npos) {
            std::u16string ext = item.substr(dot + 1);
            if (!ext.empty() && ext.back() == u'*') {
                ext.pop_back();
            }
            const int32_t type = ext.empty() ? -1 : obj_type_of_extension_w(ext.c_str());
            typed = type != -1 && type != -2;
        }
        out->patterns.push_back(item);
        // typed runs parallel to patterns; FilterEntry reads both with the same index, so they
        // must grow together.
        out->typed.push_back(typed);
    }
    return PFA_OK;
}

int32_t pfautl_comp_entry_names(pfa* a, pfa* b) {
    const bool da = pfa_is_dir(a), db = pfa_is_dir(b);
    // Files come before folders, whatever their names.
    if (da != db) {
        return da ? 1 : -1;
    }
    return Cmp(SortKey(a), SortKey(b));
}

int32_t pfautl_comp_all_versions(pfa* a, pfa* b) {
    int32_t d = pfautl_comp_entry_names(a, b);
    if (d != 0) {
        return d;
    }
    const std::u16string ra = Revision(a), rb = Revision(b);
    if (!ra.empty() || !rb.empty()) {
        d = ra == rb ? 0 : -1;
    } else {
        // Lower versions come first: 3 against 10 gives -7. Subtracting as 32-bit integers keeps
        // the difference from wrapping.
        d = int32_t(a->version) - int32_t(b->version);
    }
    if (d == 0) {
        dbg_info_msg("pfautl_comp_all_versions", "duplicates in file list!");
    }
    return d;
}

int32_t pfautl_comp_string_versions(pfa* a, pfa* b) {
    int32_t d = pfautl_comp_entry_names(a, b);
    if (d != 0) {
        return d;
    }
    const std::u16string ra = Revision(a), rb = Revision(b);
    // Revisions compare as text, so "10" comes before "9", and an entry without a revision comes
    // before one that has it. Numbers decide only when neither has a revision.
    d = (!ra.empty() || !rb.empty()) ? Cmp(ra, rb) : int32_t(a->version) - int32_t(b->version);
    if (d == 0) {
        dbg_info_msg("pfautl_comp_string_versions", "duplicates in file list!");
    }
    return d;
}

// Folds `added` into `existing` when both are the same file name, and otherwise returns their name
// order. With versions 2 and 5 the existing object becomes 5; with 5 and 2 it stays as it is, and
// both cases return 0.
int32_t pfautl_merge_versions(pfa* existing, pfa* added) {
    const int32_t d = pfautl_comp_entry_names(existing, added);
    if (d != 0) {
        return d;
    }
    // Folders have no versions to fold, so they are never reported as merged.
    if (pfa_is_dir(existing)) {
        return -1;
    }
    if (added->version > existing->version) {
        existing->version = added->version;
        // The keyed data moves along with the version it belongs to. Setting the source to null
        // leaves one object holding it when pfa_scandir clears the added entry.
        existing->keyed_data = added->keyed_data;
        added->keyed_data = nullptr;
    }
    return 0;
}

int32_t pfa_scandir(pfa* dir, int32_t flags, const pfa_scan_filter* filter, void* value, int32_t* count,
                    pfa*** out) {
    if (count == nullptr || out == nullptr) {
        return PFA_BAD_ARG;
    }
    *count = 0;
    *out = nullptr;
    if ((flags & PFA_SCAN_INSTANCES) && pfaloc_call_F(dir, PfaLocUsesInstIndex) > 0) {
        flags &= ~PFA_SCAN_INSTANCES;
    }
    flags |= PFA_SCAN_DIR_FLAG | PFA_SCAN_ENTRY_PARSE;
    if (filter && filter->version_mode == 1) {
        flags |= PFA_SCAN_MERGE;
    }
    if (!pfa_loc_case_sensitive(dir)) {
        flags |= PFA_SCAN_CASELESS;
    }
    // The open comes before the thread's old results are cleared, so a scan that fails here leaves
    // the previous list usable.
    if (pfa_open_dir_subset(nullptr, dir, value, flags) != PFA_OK) {
        return PFA_CANT_OPEN;
    }
    const bool owned = (flags & PFA_SCAN_CALLER_OWNS) != 0;
    ThreadScan& t = Thread();
    std::vector<pfa*> own_result;
    // A caller-owned scan collects into a local list and leaves the thread's current results
    // alone.
    std::vector<pfa*>& result = owned ? own_result : t.result;
    if (!owned) {
        // From here on, arrays and objects returned by this thread's last scan without
        // PFA_SCAN_CALLER_OWNS are no longer valid. The records stay in the pool for reuse.
        for (size_t i = 0; i < t.used; ++i) {
            if (run_mode_is_active(9998)) {
                std::printf("Freeing pfa at: %p\n", static_cast<void*>(t.pool[i]));
            }
            pfa_clear(t.pool[i]);
        }
        t.used = 0;
        t.result.clear();
    }
    Comparator compare = pfautl_comp_all_versions;
    if ((flags & PFA_SCAN_BY_REVISION) && (flags & PFA_SCAN_SORT) && !(flags & PFA_SCAN_MERGE)) {
        compare = pfautl_comp_string_versions;
    } else if (filter && filter->version_mode == 1) {
        compare = pfautl_merge_versions;
    }
    // Merging needs the index even without sorting, to find the entry already kept. The result
    // then stays in the order the directory was read.
    const bool indexed = (flags & (PFA_SCAN_SORT | PFA_SCAN_MERGE)) != 0;
    // The index orders by name alone when merging; the merge itself is done
    // on the entry already kept, whatever order the index compares in.
    const bool merging = compare == pfautl_merge_versions;
    // With names alone as the order, box.prt.3 and box.prt.7 collide in the index, and that
    // collision leads to the merge below. This must be set before the first insert.
    index_order = merging ? pfautl_comp_entry_names : compare;
    rbtree* index = indexed ? rbtree_create(0) : nullptr;
    if (indexed && index == nullptr) {
        pfa_dir_close(dir);
        dbg_err_crash("pfa_scandir", "error in red black tree");
        return PFA_FAILED;
    }
    FilterCall call{filter, flags, nullptr};
    pfa* entry = NextEntry(t, owned);
    while (entry) {
        // The callback parses into the current entry, so this has to follow each new record.
        call.entry = entry;
        // Any answer but PFA_OK ends the loop, so a read error stops the list in the same way as
        // the end of the directory.
        if (pfaloc_call_FLPPPI(dir, PfaDirReadNext, entry, reinterpret_cast<void*>(FilterEntry), &call,
                               flags) != PFA_OK) {
            break;
        }
        // Taken before the entry is settled, so the instance test relies on the type as the read
        // left it.
        const bool folder = entry->obj_type == PFA_TYPE_DIR;
        pfa_dir_settle_entry(dir, entry);
        if (!folder && (flags & PFA_SCAN_INSTANCES) && obj_type_has_instances(entry->obj_type)) {
            char generic[PFA_MB_SIZE] = {}, instance[PFA_MB_SIZE] = {};
            if (pfa_split_instance(entry, generic, instance, sizeof generic) == PFA_OK && instance[0]) {
                entry->flags |= PFA_F_INSTANCE;
            }
        }
        // A null from the insert means an equal entry is already in the index. When merging, that
        // one takes over the higher version; otherwise the later entry is dropped.
        if (indexed && rbtree_insert(index, entry, IndexCompare) == nullptr) {
            if (merging) {
                if (const rbtree_node* kept = rbtree_find(index, entry, IndexCompare)) {
                    pfautl_merge_versions(static_cast<pfa*>(kept->data), entry);
                }
            }
            // The refused record is emptied and used again for the next name, so it is neither
            // added to the result nor allocated anew.
            pfa_clear(entry);
            pfa_init_record(entry);
            continue;
        }
        result.push_back(entry);
        entry = NextEntry(t, owned);
    }
    // The last record was fetched for a name that did not come. An owned one is freed; a pooled
    // one is given back by lowering used, which works because it was the last handed out.
    if (entry) {
        if (owned) {
            pfa_free_ozm_file(&entry);
        } else {
            pfa_clear(entry);
            --t.used;
        }
    }
    if (!(flags & PFA_SCAN_LEAVE_OPEN)) {
        pfa_dir_close(dir);
    }
    // Only a sorted scan takes its order from the index, and it has to do so before the index is
    // destroyed.
    const bool walked = !(flags & PFA_SCAN_SORT) || FillFromIndex(index, &result);
    rbtree_destroy(index);
    if (!walked) {
        dbg_err_crash("pfa_scandir", "error in red black tree");
        if (owned) {
            for (pfa* f : result) {
                pfa_free_ozm_file(&f);
            }
        }
        return PFA_FAILED;
    }
    if (flags & PFA_SCAN_PRINT) {
        std::printf("\nA list of %d entries from pfa_scandir():\n", int(result.size()));
        std::printf("----------------------------------------\n");
        for (pfa* f : result) {
            pfa_dump(f, nullptr);
        }
    }
    *count = int32_t(result.size());
    if (owned) {
        // One more slot than the count, for the closing null at which pfa_free_array stops.
        pfa** array = new pfa*[result.size() + 1];
        std::copy(result.begin(), result.end(), array);
        array[result.size()] = nullptr;
        *out = array;
    } else {
        // Added after the count was taken, so the count leaves out the null. The array is the
        // vector's own storage and must not be passed to pfa_free_array.
        t.result.push_back(nullptr);
        *out = t.result.data();
    }
    return PFA_OK;
}

int32_t pfa_scandir_pattern(pfa* dir, int32_t flags, const char16_t* patterns, int32_t* count, pfa*** out,
                            int32_t version_mode) {
    pfa_scan_filter filter;
    // The version is fixed at 0, so with version_mode 0 only files whose name parses to version 0
    // are kept.
    const int32_t rc = pfa_scan_filter_build(patterns, version_mode, 0, &filter);
    if (rc != PFA_OK) {
        return rc;
    }
    return pfa_scandir(dir, flags, &filter, nullptr, count, out);
}

// For arrays from a PFA_SCAN_CALLER_OWNS scan only: it frees each object up to the closing null,
// then the array made with new[].
void pfa_free_array(pfa** array) {
    if (array == nullptr) {
        return;
    }
    for (pfa** p = array; *p; ++p) {
        pfa_free_ozm_file(p);
    }
    delete[] array;
}

// Returns how many versions were found, so 0 means the folder was read but holds none, while -1
// means it could not be read.
int32_t pfa_get_versions(pfa* file, std::vector<int32_t>* out) {
    if (!ScanValid(file) || out == nullptr) {
        return -1;
    }
    if (run_mode_is_active(9998)) {
        dbg_info_msg("pfa_get_versions", "Find all versions of this file.");
    }
    pfa* dir = ContainingDir(file);
    if (dir == nullptr) {
        return -1;
    }
    int32_t result = -1;
    if (pfa_open_dir_subset(nullptr, dir, nullptr, PFA_SCAN_FILES) == PFA_OK) {
        VersionScan scan;
        if (ScanVersions(dir, BaseName(file), &scan)) {
            out->assign(scan.exact.begin(), scan.exact.end());
            // Names differing in case count only where the location ignores case. They go after
            // the exact matches, so the list as a whole need not be sorted, and
            // pfa_resolve_version sorts it before picking.
            if (!pfa_loc_case_sensitive(file)) {
                out->insert(out->end(), scan.caseless.begin(), scan.caseless.end());
            }
            result = int32_t(out->size());
        }
        pfa_dir_close(dir);
    }
    pfa_free_ozm_file(&dir);
    return result;
}

// Finds the highest version of `name` in the folder and turns it into the answer to the request.
// If the folder holds versions 1 and 3, request 1 gives 3 and request 2 gives 4; request 5 is
// treated as 2.
int32_t pfa_get_file_vers_low(pfa* dir, const char16_t* name, int32_t request, int32_t* out, int try_location,
                              pfa* file) {
    if (!ScanValid(dir) || name == nullptr) {
        return PFA_REFUSED;
    }
    if (request == 5) {
        request = 2;
    }
    int32_t v = -1;
    bool known = false;
    if (try_location) {
        pfa* probe = nullptr;
        if (pfa_alloc_ozm_file(&probe) == PFA_OK &&
            pfa_w_parse_to_ozm_file_private(probe, dir, name, 0) == PFA_OK) {
            int32_t answer = -1;
            if (LocationVersion(probe, request, &answer, nullptr) == PFA_OK) {
                v = answer;
                known = true;
            }
        }
        pfa_free_ozm_file(&probe);
    }
    if (!known) {
        if (pfa_open_dir_subset(nullptr, dir, nullptr, PFA_SCAN_FILES) != PFA_OK) {
            return PFA_REFUSED;
        }
        VersionScan scan;
        ScanVersions(dir, name, &scan);
        const int32_t exact =
            scan.exact.empty() ? -1 : *std::max_element(scan.exact.begin(), scan.exact.end());
        const int32_t caseless =
            scan.caseless.empty() ? -1 : *std::max_element(scan.caseless.begin(), scan.caseless.end());
        // A differently spelled name wins only if its version is higher and the location ignores
        // case.
        v = caseless > exact && !pfa_loc_case_sensitive(dir) ? caseless : exact;
        pfa_dir_close(dir);
    }
    // The numbering style is judged on the file when one is given, else on the folder.
    pfa* about = file ? file : dir;
    const bool numeric = NumericVersions(about);
    int32_t result = 0;
    // Here v is -1 when no such file was found and 0 when it exists only without a number. The
    // next version after none is 1, and after an unnumbered file 2, as that one takes the place of
    // version 1. Without numeric versions both give 0.
    if (v < 0) {
        result = request == 1 ? 2 : (numeric ? 1 : 0);
    } else if (v > 0) {
        result = request == 2 ? v + 1 : v;
    } else {
        result = request == 2 ? (numeric ? 2 : 0) : 0;
    }
    if (request == 2 && !numeric && v <= 0) {
        dbg_info_msg("pfa_get_file_vers_low", "omitting next version for %s", btk::u16::narrow(name).c_str());
    }
    if (out) {
        *out = result;
    }
    if (result > 0) {
        // Extensions ".1" up to this number open with the product from the desktop.
        uses_morvelFileVers(result);
    }
    // Only a request for the highest version fails when nothing was found; asking for the next
    // version of a new file is a normal case.
    return v < 0 && request == 1 ? PFA_NOT_FOUND : PFA_OK;
}

int32_t pfa_get_version_for(pfa* file, int32_t request, int32_t* out) {
    if (!ScanValid(file) || out == nullptr) {
        return PFA_BAD_ARG;
    }
    // The object's own number is returned as it stands, without looking at the location. Request 5
    // is refused here, unlike in pfa_get_file_vers_low.
    if (request == 0) {
        *out = file->version;
        return PFA_OK;
    }
    if (request != 1 && request != 2) {
        return PFA_BAD_ARG;
    }
    int32_t answer = -1;
    if (LocationVersion(file, request, &answer, nullptr) == PFA_OK) {
        *out = answer;
        return PFA_OK;
    }
    pfa* dir = ContainingDir(file);
    if (dir == nullptr) {
        return PFA_NO_MEMORY;
    }
    // try_location is 0 because the location has just been asked and gave no answer, so the folder
    // is read directly.
    const int32_t rc = pfa_get_file_vers_low(dir, BaseName(file).c_str(), request, out, 0, nullptr);
    pfa_free_ozm_file(&dir);
    return rc;
}

int32_t pfa_set_version_from_location(int32_t request, pfa* file, int32_t* out) {
    if (!ScanValid(file)) {
        return PFA_INVALID;
    }
    // Request 5 is mapped to 2 before the location is asked, so the location never sees a 5.
    const int32_t asked = request == 5 ? 2 : request;
    int32_t number = -1;
    char16_t revision[PFA_NAME_SIZE] = {};
    int32_t rc = LocationVersion(file, asked, &number, revision);
    if (rc == PFA_OK) {
        if (revision[0]) {
            pfa_put_string_version(file, revision);
        }
        if (number < 0) {
            number = 2;
        }
    } else {
        pfa* dir = ContainingDir(file);
        if (dir == nullptr) {
            return PFA_NO_MEMORY;
        }
        rc = pfa_get_file_vers_low(dir, BaseName(file).c_str(), asked, &number, 0, file);
        pfa_free_ozm_file(&dir);
    }
    // The file's version changes only on success. The output below is written in either case, so a
    // caller must check the return code before using it.
    if (rc == PFA_OK) {
        file->version = int16_t(number);
        file->flags &= ~PFA_F_EXACT_CASE;
    }
    if (out) {
        *out = number;
    }
    return rc;
}

int32_t pfa_set_highest_version(pfa* file, int32_t* out) {
    return pfa_set_version_from_location(1, file, out);
}

int32_t pfa_set_next_version(pfa* file) {
    return pfa_set_version_from_location(2, file, nullptr);
}

// Turns the version in the object into one that exists: 0 means the highest, a negative number
// counts down from the top, and a positive one must be present.
int32_t pfa_resolve_version(pfa* file) {
    if (!ScanValid(file)) {
        return PFA_INVALID;
    }
    const int32_t v = file->version;
    if (v == 0) {
        // A file that already carries a string revision is definite, so its version of 0 is not
        // replaced.
        if (pfa_comp_len(file, PFA_C_ITER) > 0) {
            return PFA_OK;
        }
        return pfa_set_highest_version(file, nullptr);
    }
    if (v < 0) {
        std::vector<int32_t> versions;
        if (pfa_get_versions(file, &versions) < 0) {
            return PFA_NOT_FOUND;
        }
        std::sort(versions.begin(), versions.end());
        // -1 is the highest, -k the k-th from the top.
        const size_t k = size_t(-v);
        // Must come before the subtraction below, which would wrap for a k above the size. With
        // versions 1, 3 and 7, version -1 picks index 2, which is 7, -3 picks 1, and -4 is not
        // found.
        if (versions.size() < k) {
            return PFA_NOT_FOUND;
        }
        file->version = int16_t(versions[versions.size() - k]);
        return PFA_OK;
    }
    if (pfaloc_call_FII(file, PfaAccess, 0, 0) == 1) {
        return PFA_OK;
    }
    // Version 1 may be stored without a number, so box.prt is accepted for box.prt.1. The object
    // then keeps version 0; if that is missing too, the 1 is put back.
    if (v == 1) {
        file->version = 0;
        if (pfaloc_call_FII(file, PfaAccess, 0, 0) == 1) {
            return PFA_OK;
        }
        file->version = 1;
    }
    return PFA_NOT_FOUND;
}

int32_t pfa_set_version_if_missing(pfa* file) {
    if (!ScanValid(file) || !StringRevisions(file)) {
        return PFA_INVALID;
    }
    // An existing revision is never replaced; the caller learns of it through PFA_IS_FOLDER.
    if (pfa_comp_len(file, PFA_C_ITER) > 0) {
        return PFA_IS_FOLDER;
    }
    int32_t number = -1;
    char16_t revision[PFA_NAME_SIZE] = {};
    const int32_t rc = LocationVersion(file, 1, &number, revision);
    if (rc != PFA_OK) {
        return rc;
    }
    if (number < 0) {
        return PFA_NOT_FOUND;
    }
    // The location answered but has no revision text. This counts as success, and the file stays
    // unchanged.
    if (revision[0] == 0) {
        dbg_info_msg("pfa_set_version_if_missing", "no string version");
        return PFA_OK;
    }
    return pfa_put_string_version(file, revision);
}

int32_t pfa_library_search(pfa* dir, int32_t count, void* a, void* b, void* c) {
    if (!pfa_is_dir(dir) || count <= 0) {
        dbg_err_crash("pfa_library_search", "invalid input");
        return PFA_BAD_ARG;
    }
    pfa_method_fn fn = nullptr;
    // The lookup may leave another object in dir, and the call uses that one. Without such a
    // method the answer is -1; otherwise a, b and c are passed on untouched.
    if (!pfaloc_get_func(PfaLibrarySearch, &dir, PLM_CALL_FIPPP, &fn) || fn == nullptr) {
        return -1;
    }
    return reinterpret_cast<int32_t (*)(pfa*, int32_t, void*, void*, void*)>(fn)(dir, count, a, b, c);
}
