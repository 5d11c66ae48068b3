/*
 * Implements the directory methods over plain file-system folders: open reads every entry into
 * memory, read-next hands out one stored entry per call, and close frees the lot. The state of a
 * stream hangs from the holder's loc field, where a non-null value means the stream is already
 * open and a further open only rewinds it. The same record can also carry the drive list or copies
 * of objects a search found. After a full folder read its modification time is stored, and a later
 * validity check compares that with the disk. The drive look-ups at the end decide whether such
 * times can be relied on, and share two tables under one lock.
 */
#include "pfa/internal/pfa_dir_methods.h"

#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "coretools/objdata.h"
#include "pfa/pfa.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"
#include "platform/clock/clock.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>
#include <vector>

namespace {

constexpr uint32_t kAttrHidden = 0x2, kAttrDirectory = 0x10, kAttrLink = 0x400;
// Longest name prefix honoured, in bytes after narrowing; a longer one is dropped and the listing
// is then unfiltered.
constexpr size_t kFilterMax = 36;
// The distance from 1601 to 1970 in 100-ns ticks: 11,644,473,600 seconds times 10,000,000.
constexpr int64_t kEpoch1601 = 116444736000000000LL;

// Parallel arrays: index i describes one entry in all of them. names and attributes always grow
// together, while sizes and times stay empty unless sizes were asked for.
struct Listing {
    std::vector<std::string> names;
    size_t cursor = 0;
    std::vector<uint32_t> attributes;
    std::vector<int64_t> sizes;
    std::vector<int64_t> times;
};

// What a directory stream holds: the entries read at open (or the objects
// a search found, handed out as copies), the freshness facts taken then, and
// the name-prefix filter.
struct DirHandle {
    Listing listing;
    // Owned copies held as raw pointers, so FreeFound must run before the record is deleted.
    std::vector<pfa*> found;
    size_t found_cursor = 0;
    bool search_list = false;
    // True only for an unfiltered folder whose change time could be read and was old enough; drive
    // lists and search results keep it false, and mtime means nothing without it.
    bool eligible = false;
    int64_t mtime = 0; // 100-ns units since 1601
    std::string system_name;
    std::string filter;
};

// What a listing read with sizes says of one entry, kept on the entry.
struct ListedEntry {
    // Position in the listing, or -1 when the entry was last filled from a listing without sizes.
    int32_t index;
    int64_t size;
    int64_t time;
};

void FreeListed(void* value) {
    delete static_cast<ListedEntry*>(value);
}

// Registered as the copy handler, it gives a duplicated entry a record of its own, so that two
// entries never free the same one.
void CopyListed(void* value, void** destination) {
    *destination = value ? new ListedEntry(*static_cast<ListedEntry*>(value)) : nullptr;
}

// Registers the key on first use; the function-local static makes that happen once even when
// several threads arrive together.
int32_t ListedKey() {
    static const int32_t key = [] {
        int32_t k = -1;
        objdata_key_register(FreeListed, CopyListed, nullptr, &k);
        return k;
    }();
    return key;
}

// Stores the entry's place in the listing, or marks a kept one as gone when
// the listing has no sizes.
void MarkListed(pfa* entry, const Listing& l, size_t i) {
    const bool sized = i < l.sizes.size();
    // The last argument asks for the slot to be created, which is wanted only when there are sizes
    // to store. An entry object is often reused from read to read, so a record left by an earlier
    // listing must be overwritten with -1 or it would describe the wrong file.
    void** slot = objdata_slot_get(reinterpret_cast<objdata_pair**>(&entry->keyed_data), ListedKey(), sized);
    if (slot == nullptr) {
        return;
    }
    auto* listed = static_cast<ListedEntry*>(*slot);
    if (listed == nullptr) {
        listed = new ListedEntry{};
        *slot = listed;
    }
    *listed = sized ? ListedEntry{int32_t(i), l.sizes[i], l.times[i]} : ListedEntry{-1, 0, 0};
}

void FreeFound(DirHandle* h) {
    for (pfa*& f : h->found) {
        pfa_free_ozm_file(&f);
    }
    h->found.clear();
}

// Hands out the next search result as a copy, leaving the stored object with the stream so that a
// rewind can serve it again. Name filters and callbacks are not applied here.
int32_t ReadFound(DirHandle* h, pfa* entry) {
    static const char* const kName = "pfafs_dir_read_next";
    if (h->found_cursor >= h->found.size()) {
        return PFA_EOF;
    }
    // The cursor moves before the checks, so an object that fails is passed over by the next call
    // instead of failing again.
    pfa* next = h->found[h->found_cursor++];
    char16_t name[PFA_NAME_SIZE] = {};
    if (pfa_get_full_name(next, name) != PFA_OK) {
        dbg_err_crash(kName, "problem with search pfa name");
        return PFA_INVALID;
    }
    if (pfa_copy(next, entry) != PFA_OK) {
        dbg_err_crash(kName, "problem copying search pfa");
        return PFA_INVALID;
    }
    // Search results are handed out as visible, whatever the stored object says.
    entry->flags &= ~PFA_F_HIDDEN;
    return PFA_OK;
}

// Null stands for both a missing holder and a stream that is not open yet.
DirHandle* Handle(pfa_stream* holder) {
    return holder ? static_cast<DirHandle*>(holder->loc) : nullptr;
}

// The variable is read once and kept for the life of the process; any value not starting with f or
// F, even an empty one, turns tracing on.
bool dir_cache_debug() {
    static const bool on = [] {
        const char* v = btk_getenv("___DIR_CACHE_DEBUG");
        return v != nullptr && v[0] != 'f' && v[0] != 'F';
    }();
    return on;
}

// The current time on the scale of DirHandle::mtime, so the two can be subtracted directly.
int64_t NowTicks() {
    const plat::clock::WallTime now = plat::clock::wall_now();
    return (now.seconds * 1000000000 + now.nanoseconds) / 100 + kEpoch1601;
}

void nt_cache_trace(const std::string& name, const char* verdict, int64_t ticks) {
    if (!dir_cache_debug()) {
        return;
    }
    const int64_t ms = (ticks - kEpoch1601) / 10000;
    const time_t seconds = time_t(ms / 1000);
    std::tm t{};
    localtime_r(&seconds, &t);
    std::printf("nt_cache> %s %s %d/%d/%d %02d:%02d:%02d:%03d\n", name.c_str(), verdict, t.tm_mon + 1,
                t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec, int(ms % 1000));
}

// A folder counts as changed too recently for caching within this many
// milliseconds of its last change (a setting, so tests need not wait).
int64_t LocalThresholdTicks() {
    // Read afresh at each call, so a change of the setting takes effect at the next check.
    const char* value = btk_getenv("PFA_DIR_CACHE_RECENT_MS");
    long long ms = 2000;
    if (value && *value) {
        char* end = nullptr;
        const long long parsed = std::strtoll(value, &end, 10);
        // The number must reach the end of the text and not be negative: "500" gives 500 ms, while
        // "500x" and "-1" leave the default of 2000.
        if (end && *end == 0 && parsed >= 0) {
            ms = parsed;
        }
    }
    // One millisecond is 10,000 ticks, so the default of 2000 ms becomes 20,000,000.
    return int64_t(ms) * 10000;
}

bool get_dir_mtime(const std::string& name, int64_t* ticks) {
    struct stat info;
    if (btk_stat(name.c_str(), &info) != 0) {
        return false;
    }
    *ticks = int64_t(info.st_mtim.tv_sec) * 10000000 + info.st_mtim.tv_nsec / 100 + kEpoch1601;
    return true;
}

// Too recent: changed within the threshold, or stamped in the future (a
// clock set back, or a file server ahead of this machine), whose listing
// could change again without the time moving past the stored one.
bool dir_mtime_too_recent(const std::string& name, int64_t mtime) {
    const drive_record* record = get_path_drive_record(name.c_str());
    if (record && record->info.type == DRIVE_TYPE_REMOTE) {
        int64_t skew = 0;
        if (!remote_time_skew(record->info.server, &skew)) {
            if (dir_cache_debug()) {
                std::printf("nt_cache> can't get remote system time for %s\n", name.c_str());
            }
            return true;
        }
    }
    // With the default threshold, a folder changed 1.5 s ago has an age of 15,000,000 ticks and is
    // too recent, and one changed 3 s ago has 30,000,000 and passes. A stamp in the future gives a
    // negative age, which also fails the test.
    const int64_t age = NowTicks() - mtime;
    if (age > LocalThresholdTicks()) {
        nt_cache_trace(name, "NOT TOO RECENT", mtime);
        return false;
    }
    nt_cache_trace(name, "TOO RECENT", mtime);
    return true;
}

// Decides whether a listing just read may be kept. The file system must stamp folders when their
// entries change, the time must be readable, and the last change must lie far enough back; *mtime
// may be filled even when the answer is false.
bool dir_cache_check_mtime(const std::string& name, int64_t* mtime) {
    const drive_record* record = get_path_drive_record(name.c_str());
    if (record == nullptr || !record->keeps_dir_times) {
        return false;
    }
    if (!get_dir_mtime(name, mtime)) {
        return false;
    }
    return !dir_mtime_too_recent(name, *mtime);
}

bool dir_mtime_unchanged(const std::string& name, int64_t stored) {
    int64_t now = 0;
    // Equality is required, so a time that moved backwards counts as a change too, as does a
    // folder that can no longer be read. In that last case `now` stays 0 and the trace shows a
    // date around 1601.
    const bool same = get_dir_mtime(name, &now) && now == stored;
    nt_cache_trace(name, same ? "OK" : "STALE", now);
    return same;
}

bool KeepsDirTimes(const drive_info& info) {
    const std::string fs = info.file_system;
    // An empty name means the file system could not be determined, which counts as not keeping
    // times.
    if (fs.empty() || info.type == DRIVE_TYPE_NO_ROOT || info.type == DRIVE_TYPE_CDROM) {
        return false;
    }
    // The FAT family does not stamp a folder when its entries change.
    return fs != "vfat" && fs != "msdos" && fs != "exfat" && fs != "fat";
}

std::mutex drive_lock;
// Neither table ever drops a record, so the plain pointers handed out stay valid for the life of
// the process. The price is that a record keeps the facts from its first look-up.
std::map<char, std::unique_ptr<drive_record>> letter_records;
std::map<dev_t, std::unique_ptr<drive_record>> device_records;

void pfafs_list_drives(Listing* out) {
    const uint32_t hidden = pfa_no_drives_mask();
    for (int i = 0; i < 26; ++i) {
        const char letter = char('A' + i);
        const std::string root = pfafs_drive_root(char16_t(letter));
        struct stat info;
        // Bit 0 of the mask is A and bit 25 is Z, so a mask of 4 hides C. A letter without a root,
        // or whose root cannot be reached, is left out as well.
        if ((hidden & (1u << i)) || root.empty() || btk_stat(root.c_str(), &info) != 0) {
            continue;
        }
        out->names.push_back(std::string(1, letter) + ":/");
        out->attributes.push_back(kAttrDirectory);
    }
}

bool StartsWithCi(const std::string& name, const std::string& prefix) {
    return name.size() >= prefix.size() && strncasecmp(name.c_str(), prefix.c_str(), prefix.size()) == 0;
}

// Reads a folder in one pass and appends to *out in the order the system returns the entries;
// nothing is sorted. The prefix is matched without regard to ASCII case.
int32_t pfafs_list_dir(const std::string& name, const std::string& filter, bool want_sizes, Listing* out) {
    if (name.size() + filter.size() + 4 >= size_t(PFA_MB_SIZE)) {
        return PFA_BAD_ARG;
    }
    btk_dir* dir = btk_opendir(name.empty() ? "." : name.c_str());
    if (dir == nullptr) {
        return PFA_CANT_OPEN;
    }
    const int fd = btk_dirfd(dir);
    while (dirent* entry = btk_readdir(dir)) {
        const std::string item = entry->d_name;
        // Names too long for an entry's name buffer are skipped silently, and the rest of the
        // folder is still listed.
        if (item == "." || item == ".." || item.size() >= size_t(PFA_NAME_SIZE)) {
            continue;
        }
        if (!filter.empty() && !StartsWithCi(item, filter)) {
            continue;
        }
        // Links are entries of their own and never followed, so that walks
        // over listings (recursive removal, sizes) stay inside the tree. The
        // entry's type comes with it on most file systems; others are asked.
        struct stat info {};
        bool known = false;
        unsigned char kind = entry->d_type;
        if (kind == DT_UNKNOWN || want_sizes) {
            // Asked relative to the open folder, so no path has to be built. If it fails, for
            // example because the entry has just been deleted, the entry is still listed, with
            // neither the folder nor the link attribute and with zero size and time.
            known = btk_fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0;
            // Anything that is neither folder nor link, such as a socket or a device, is treated
            // as a regular file.
            kind = !known                  ? DT_UNKNOWN
                   : S_ISDIR(info.st_mode) ? DT_DIR
                   : S_ISLNK(info.st_mode) ? DT_LNK
                                           : DT_REG;
        }
        uint32_t attributes = 0;
        if (kind == DT_DIR) {
            attributes |= kAttrDirectory;
        } else if (kind == DT_LNK) {
            attributes |= kAttrLink;
        }
        if (item[0] == '.') {
            attributes |= kAttrHidden;
        }
        out->names.push_back(item);
        out->attributes.push_back(attributes);
        // Both arrays get an element even when the query failed, since a gap would shift the facts
        // of all later entries by one.
        if (want_sizes) {
            out->sizes.push_back(known ? int64_t(info.st_size) : 0);
            out->times.push_back(known ? int64_t(info.st_mtime) : 0);
        }
    }
    btk_closedir(dir);
    return PFA_OK;
}

int32_t BuildListing(const std::string& name, pfafs_listing_kind kind, const std::string& filter,
                     bool want_sizes, Listing* out) {
    switch (kind) {
    case pfafs_listing_kind::kDrives:
        pfafs_list_drives(out);
        return PFA_OK;
    case pfafs_listing_kind::kNetwork:
        // No network provider can be enumerated here: the level is empty.
        return PFA_OK;
    case pfafs_listing_kind::kFolder:
        break;
    }
    return pfafs_list_dir(name, filter, want_sizes, out);
}

// The open method. It sorts a request into rewinding an open stream, listing the drives or reading
// a folder, and leaves the work to pfafs_dir_open_named.
int32_t FsDirOpen(pfa* dir, pfa_stream* holder, void*, void* filter, void* want_sizes, int32_t) {
    // On a stream that is already open the name and kind are not looked at, so the empty string
    // passed here does no harm.
    if (holder && Handle(holder)) {
        return pfafs_dir_open_named(dir, holder, std::string(), pfafs_listing_kind::kFolder,
                                    static_cast<const char16_t*>(filter), want_sizes);
    }
    if (!pfa_is_valid(dir)) {
        return PFA_NO_NAME;
    }
    if (pfa_comp_len(dir, 0) > 0) {
        return PFA_CANT_OPEN;
    }
    const std::u16string device(pfa_comp_ptr(dir, 1), size_t(pfa_comp_len(dir, 1)));
    // A device part that is just "/" stands for the level above the drives and has no folder on
    // disk to open.
    if (device == u"/") {
        return pfafs_dir_open_named(dir, holder, "pfafs:drives", pfafs_listing_kind::kDrives,
                                    static_cast<const char16_t*>(filter), want_sizes);
    }
    std::string name;
    const int32_t rc = pfafs_system_name(dir, &name);
    if (rc == PFA_BUSY) {
        return PFA_CANT_OPEN;
    }
    if (rc != PFA_OK) {
        return PFA_NO_NAME;
    }
    return pfafs_dir_open_named(dir, holder, name, pfafs_listing_kind::kFolder,
                                static_cast<const char16_t*>(filter), want_sizes);
}

using EntryFilter = int (*)(const char16_t* name, int is_dir, void* argument);

// Returns the next entry that passes the filters, or PFA_EOF. Entries come from memory, so files
// created or deleted since the open do not show.
int32_t FsDirReadNext(pfa* dir, pfa_stream* holder, void* output, void* callback, void* argument,
                      int32_t flags) {
    DirHandle* h = Handle(holder);
    pfa* entry = static_cast<pfa*>(output);
    if (h == nullptr || entry == nullptr) {
        return PFA_BAD_ARG;
    }
    if (h->search_list) {
        return ReadFound(h, entry);
    }
    const bool drives = pfa_comp_len(dir, 1) == 1 && pfa_comp_ptr(dir, 1)[0] == u'/';
    auto accept = reinterpret_cast<EntryFilter>(callback);
    Listing& l = h->listing;
    while (l.cursor < l.names.size()) {
        // The cursor advances before any test, so skipped entries and entries that fail to parse
        // are not met again until a rewind.
        const size_t i = l.cursor++;
        const bool is_dir = (l.attributes[i] & kAttrDirectory) != 0;
        // Needed although a folder may have been read with the prefix already: a rewind can set
        // another filter on a listing that was read whole.
        if (!h->filter.empty() && !StartsWithCi(l.names[i], h->filter)) {
            continue;
        }
        const std::u16string wide = btk::u16::widen(l.names[i].c_str());
        // A non-zero answer from the callback skips the entry. It is told that an entry is a
        // folder only when flag 0x100 is set; otherwise it gets 0 for folders too.
        if (accept && accept(wide.c_str(), (flags & 0x100) && is_dir ? 1 : 0, argument) != 0) {
            continue;
        }
        int32_t rc = PFA_OK;
        if (drives) {
            rc = pfa_parse_components(wide.c_str(), 1, 0, 1, entry, dir->loc_type);
        } else {
            rc = pfa_parse_components(wide.c_str(), 1, (flags & 0x40) ? 0 : 1, is_dir ? 1 : 0, entry,
                                      PFA_LOC_NONE);
            entry->loc_type = dir->loc_type;
            if (rc == PFA_OK && is_dir) {
                // Settled into a folder path once it has its location.
                entry->obj_type = PFA_TYPE_DIR;
            }
        }
        if (rc != PFA_OK) {
            return rc;
        }
        // Set or cleared explicitly, because the caller may pass the same entry object again and a
        // flag from the previous read would stick.
        if (l.attributes[i] & kAttrHidden) {
            entry->flags |= PFA_F_HIDDEN;
        } else {
            entry->flags &= ~PFA_F_HIDDEN;
        }
        MarkListed(entry, l, i);
        return PFA_OK;
    }
    return PFA_EOF;
}

int32_t FsDirClose(pfa*, pfa_stream* holder) {
    DirHandle* h = Handle(holder);
    if (h == nullptr) {
        return PFA_BAD_ARG;
    }
    FreeFound(h);
    delete h;
    // Cleared so that the holder reads as closed; a second close then returns PFA_BAD_ARG instead
    // of freeing twice.
    holder->loc = nullptr;
    return PFA_OK;
}

// Tells from the location alone, before anything is read, whether caching is worth trying. A yes
// is not final: the open can still refuse the listing because its folder changed too recently.
int32_t FsDirCacheEligible(pfa* dir, void* location) {
    const char16_t* text = static_cast<const char16_t*>(location);
    if (!pfa_is_valid(dir) || text == nullptr || text[0] == 0 || text[0] >= 128) {
        return 0;
    }
    if (pfa_comp_len(dir, 1) == 1 && pfa_comp_ptr(dir, 1)[0] == u'/') {
        return 0;
    }
    std::string name;
    // Locations outside the standard file system, and those whose system name cannot be had, are
    // looked up by the location text itself.
    if (dir->loc_type == PFA_LOC_STD_FS ? pfafs_system_name(dir, &name) != PFA_OK : true) {
        name = btk::u16::narrow(text);
    }
    const drive_record* record = get_path_drive_record(name.c_str());
    return record && record->keeps_dir_times ? 1 : 0;
}

// Returns 0 when the kept listing still matches the disk and 1 when it must be read again. The
// cost is one stat of the folder, not a new read.
int32_t FsDirCacheInvalid(pfa*, pfa_stream* holder, void*) {
    DirHandle* h = Handle(holder);
    if (h == nullptr) {
        return PFA_BAD_ARG;
    }
    if (!h->eligible) {
        return 1;
    }
    return dir_mtime_unchanged(h->system_name, h->mtime) ? 0 : 1;
}

// Uses the remote flag remembered on the object when there is one, and asks the location's method
// otherwise.
int32_t FsDirCanOpenSubset(pfa* dir) {
    if (dir->flags & PFA_F_REMOTE_KNOWN) {
        return (dir->flags & PFA_F_REMOTE) ? 1 : 0;
    }
    return pfaloc_call_F(dir, PfaIsRemoteMounted);
}

// The cast erases the function's type, so the compiler cannot check the signature code; it must
// describe the parameters of `fn` exactly, or the call through the table passes the wrong
// arguments.
template <typename Fn> void DirReg(int32_t type, int32_t method, int32_t signature, Fn fn) {
    pfa_loc_method_register(type, method, signature, reinterpret_cast<pfa_method_fn>(fn));
}

drive_record* NewRecord(const drive_info& info) {
    auto* record = new drive_record{info, KeepsDirTimes(info) ? 1 : 0};
    return record;
}

} // namespace

// Opens a stream or rewinds an open one. Besides PFA_OK, 19 and 22 also leave an open stream
// behind, which has to be closed; on the other codes the holder is unchanged.
int32_t pfafs_dir_open_named(pfa* dir, pfa_stream* holder, const std::string& name, pfafs_listing_kind kind,
                             const char16_t* filter, void* want_sizes) {
    if (holder == nullptr) {
        return PFA_BAD_ARG;
    }
    std::string prefix;
    if (filter && filter[0]) {
        prefix = btk::u16::narrow(filter);
        if (prefix.size() > kFilterMax) {
            prefix.clear();
        }
    }
    // A rewind keeps the entries from the first open and only replaces the filter, which read-next
    // then applies.
    if (DirHandle* h = Handle(holder)) {
        h->listing.cursor = 0;
        h->found_cursor = 0;
        h->filter = prefix;
        return PFA_OK;
    }
    if (!pfa_is_local_host(dir) && dir->loc_type == PFA_LOC_STD_FS) {
        return PFA_CANT_OPEN;
    }
    bool ignored_filter = false;
    if (!prefix.empty() && pfa_dir_cache_get_auto()) {
        // The cache keeps whole listings only.
        prefix.clear();
        ignored_filter = true;
    }
    auto handle = std::make_unique<DirHandle>();
    if (BuildListing(name, kind, prefix, want_sizes != nullptr, &handle->listing) != PFA_OK) {
        return PFA_CANT_OPEN;
    }
    handle->system_name = name;
    // A listing cut down by a prefix would be wrong for a later open without one, so it never
    // qualifies. The time is taken after the entries were read, so a change shortly before this
    // point shows as a recent stamp and keeps the listing out of the cache.
    if (prefix.empty() && kind == pfafs_listing_kind::kFolder) {
        handle->eligible = dir_cache_check_mtime(name, &handle->mtime);
    }
    // Copied first, because release() leaves `handle` empty.
    const bool eligible = handle->eligible;
    holder->loc = handle.release();
    // Comes before the ignored-filter answer: a listing that is both whole against the request and
    // not cacheable reports 19.
    if (!eligible) {
        return 19;
    }
    return ignored_filter ? 22 : PFA_OK;
}

// Opens a stream over search results. The objects are duplicated, so the caller keeps its own; if
// one copy fails, those already made are freed and the holder stays closed.
int32_t pfafs_dir_open_found(pfa_stream* holder, pfa* const* objects, int32_t count) {
    if (holder == nullptr || Handle(holder) != nullptr || (objects == nullptr && count > 0)) {
        return PFA_BAD_ARG;
    }
    auto handle = std::make_unique<DirHandle>();
    handle->search_list = true;
    for (int32_t i = 0; i < count; ++i) {
        pfa* copy = pfa_dup(objects[i]);
        if (copy == nullptr) {
            FreeFound(handle.get());
            return PFA_NO_MEMORY;
        }
        handle->found.push_back(copy);
    }
    holder->loc = handle.release();
    return PFA_OK;
}

int pfa_dir_entry_listed(pfa* entry, int32_t* index, int64_t* size, int64_t* time) {
    if (!pfa_is_valid(entry) || entry->keyed_data == nullptr) {
        return 0;
    }
    // The 0 asks only for an existing record, so a query does not attach an empty one to the
    // entry.
    void** slot = objdata_slot_get(reinterpret_cast<objdata_pair**>(&entry->keyed_data), ListedKey(), 0);
    const auto* listed = slot ? static_cast<const ListedEntry*>(*slot) : nullptr;
    if (listed == nullptr || listed->index < 0) {
        return 0;
    }
    if (index) {
        *index = listed->index;
    }
    if (size) {
        *size = listed->size;
    }
    if (time) {
        *time = listed->time;
    }
    return 1;
}

void pfafs_register_dir_methods(int32_t t) {
    DirReg(t, PfaDirOpen, PLM_CALL_FLPPPI, FsDirOpen);
    DirReg(t, PfaDirReadNext, PLM_CALL_FLPPPI, FsDirReadNext);
    DirReg(t, PfaDirClose, PLM_CALL_FL, FsDirClose);
    DirReg(t, PfaDirCacheEligible, PLM_CALL_FP, FsDirCacheEligible);
    DirReg(t, PfaDirCacheInvalid, PLM_CALL_FLP, FsDirCacheInvalid);
    DirReg(t, PfaDirCanOpenSubset, PLM_CALL_F, FsDirCanOpenSubset);
}

// Finds the record of a drive letter, in either case, and keeps it for later calls. A failed
// look-up is not stored, so a drive that appears later is found by the next call.
const drive_record* get_drive_record(char letter) {
    if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) {
        return nullptr;
    }
    // Clearing bit 0x20 makes an ASCII letter upper case: 'c' is 0x63 and becomes 0x43, 'C'.
    const char upper = char(letter & ~0x20);
    std::lock_guard<std::mutex> hold(drive_lock);
    auto found = letter_records.find(upper);
    if (found != letter_records.end()) {
        return found->second.get();
    }
    drive_info info{};
    // Runs with drive_lock held, so a hook must not call get_drive_record or
    // get_path_drive_record: the mutex is not recursive. The 1 asks for the file-system name,
    // which the Samba test and KeepsDirTimes need.
    if (drive_info_hook(upper, &info, 1) != 0) {
        return nullptr;
    }
    return (letter_records[upper] = std::unique_ptr<drive_record>(NewRecord(info))).get();
}

// Records are keyed by device number, so all paths on one file system share one. The path must
// exist, and an empty one means the current folder.
const drive_record* get_path_drive_record(const char* path) {
    struct stat info;
    if (path == nullptr || btk_stat(path[0] ? path : ".", &info) != 0) {
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(drive_lock);
    auto found = device_records.find(info.st_dev);
    if (found != device_records.end()) {
        return found->second.get();
    }
    drive_info record{};
    if (get_path_drive_info(path[0] ? path : ".", &record) != 0) {
        return nullptr;
    }
    return (device_records[info.st_dev] = std::unique_ptr<drive_record>(NewRecord(record))).get();
}

int drive_is_remote(char letter) {
    const drive_record* r = get_drive_record(letter);
    return r && r->info.type == DRIVE_TYPE_REMOTE ? 1 : 0;
}

int drive_is_samba(char letter) {
    const drive_record* r = get_drive_record(letter);
    return r && std::strcmp(r->info.file_system, "Samba") == 0 ? 1 : 0;
}

int path_is_samba(const char* path) {
    const drive_record* r = get_path_drive_record(path);
    return r && std::strcmp(r->info.file_system, "Samba") == 0 ? 1 : 0;
}

int remote_time_skew(const char*, int64_t*) {
    return 0;
}

// Accepts either slash: "\\srv\docs\" becomes "//srv/docs", and the server looked for is "srv".
// The share's own name is not compared.
int net_resource_exists(const char* name) {
    if (name == nullptr) {
        return 0;
    }
    std::string text = name;
    for (char& c : text) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (text.rfind("//", 0) != 0) {
        return 0;
    }
    while (text.size() > 2 && text.back() == '/') {
        text.pop_back();
    }
    if (text == "//") {
        return 1;
    }
    // A server is known when one of its shares is mounted.
    std::string mount, rest;
    // Without a second slash find gives npos, and the resulting huge count simply takes the rest
    // of the text.
    const std::string server = text.substr(2, text.find('/', 2) - 2);
    return pfa_unc_mount_point(server, std::string(), &mount, &rest) ? 1 : 0;
}
