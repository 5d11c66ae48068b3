// Built-in defaults of the wrapper table's temporary-name, process, directory-scan, handle,
// registry and time positions, on POSIX calls, the registry stand-in and the process stand-in.
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/star_match.h"
#include "basictk/rtlcore/srcwrappers/wrappers_slots.h"
#include "platform/clock/clock.h"
#include "platform/process/process.h"
#include "platform/registry/registry.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace btk::conv {
// Both converters are called below with -1 as the length of NUL-terminated input, and a zero
// return means success. A null output with capacity 0 asks just for the count, which excludes the
// terminator, so callers add one when sizing a buffer.
int32_t builtin_mbs_to_wcs(char16_t*, int32_t, int32_t*, const char*, int32_t, uint32_t);
int32_t builtin_wcs_to_native(char*, int32_t, int32_t*, const char16_t*, int32_t, uint32_t);
} // namespace btk::conv

namespace {

using CStrList = const char* const*;
using WStrList = const char16_t* const*;

// The caller's F must be exactly the type the function had when ws_fn erased it; calling through
// any other signature is undefined behaviour. POSIX systems allow function pointers to pass
// through void*.
template <class F> F ws_as(void* p) {
    return reinterpret_cast<F>(p);
}
// Erases the signature so that functions of different types fit in one DefaultSlot table. Nothing
// checks the type afterwards, so the table row and its entry must agree by hand.
template <class F> void* ws_fn(F f) {
    return reinterpret_cast<void*>(f);
}

// Wide text handed to the narrow system calls; invalid or NULL text fails with EINVAL.
struct WsNarrow {
    // Owns the converted bytes; the pointer from c_str() is valid only while this object lives and
    // is unchanged.
    std::string text;
    // Stays false until the second conversion succeeds. Test it before using c_str(), since a
    // failed object still yields a string.
    bool ok = false;
    // Converts in two passes, one to learn the length and one to fill the string. A null pointer
    // counts as a failure here, so callers for whom null has a meaning must handle it before
    // constructing.
    explicit WsNarrow(const char16_t* w) {
        if (!w) {
            errno = EINVAL;
            return;
        }
        int32_t n = 0;
        if (btk::conv::builtin_wcs_to_native(nullptr, 0, &n, w, -1, 0) != 0) {
            errno = EINVAL;
            return;
        }
        // The extra byte takes the terminator the converter writes; it is trimmed again below. For
        // a three-byte result n is 3, the buffer is 4 bytes during conversion and the string ends
        // with size 3.
        text.resize(static_cast<size_t>(n) + 1);
        ok = btk::conv::builtin_wcs_to_native(text.data(), n + 1, &n, w, -1, 0) == 0;
        text.resize(static_cast<size_t>(n));
        if (!ok)
            errno = EINVAL;
    }
    const char* c_str() const { return text.c_str(); }
};

// The capacity counts char16_t units, not bytes, and includes the terminator. Whatever makes the
// conversion fail, the caller sees ERANGE.
bool ws_widen(char16_t* out, size_t capacity, const char* text) {
    int32_t n = 0;
    if (btk::conv::builtin_mbs_to_wcs(out, static_cast<int32_t>(capacity), &n, text, -1, 0) != 0) {
        errno = ERANGE;
        return false;
    }
    return true;
}

// Word lists (argv, environment) of the wide forms; NULL list stays NULL.
struct WsWords {
    // Owns the text that the pointers list refers to, so the list is valid only as long as this
    // object.
    std::vector<std::string> words;
    std::vector<const char*> pointers;
    bool ok = true;
    // Separates an absent list from an empty one: an absent environment means inherit, while an
    // empty one means start with no variables.
    bool null = false;
    explicit WsWords(const char16_t* const* list) {
        if (!list) {
            null = true;
            return;
        }
        // The list ends at its first null pointer. One word that does not convert stops the work
        // with ok false and no pointer list built, so ok must be checked before get().
        for (const char16_t* const* p = list; *p; ++p) {
            WsNarrow n(*p);
            if (!n.ok) {
                ok = false;
                return;
            }
            words.push_back(n.text);
        }
        // The pointers are taken in a second loop because growing the words vector moves its
        // strings, which would leave earlier c_str() results dangling.
        for (const std::string& w : words)
            pointers.push_back(w.c_str());
        // The exec and spawn conventions need a null pointer after the last word.
        pointers.push_back(nullptr);
    }
    const char* const* get() const { return null ? nullptr : pointers.data(); }
};

// Takes the first of the three variables that names an existing directory, in this order, and
// falls back to /tmp. The result can point into the environment, so it must be used before the
// variable is changed and must not be freed.
const char* ws_temp_folder() {
    struct stat st;
    for (const char* var : {"TMPDIR", "TMP", "TEMP"}) {
        const char* v = ::getenv(var);
        // An empty value is treated like an unset one, and a value naming a missing path or a
        // plain file is passed over in favour of the next variable.
        if (v && *v && ::stat(v, &st) == 0 && S_ISDIR(st.st_mode))
            return v;
    }
    return "/tmp";
}

// Makes the file named by the template (final "XXXXXX" replaced) exclusively and closes it.
bool ws_make_unique(char* name) {
    // Creating the file, rather than just picking a name, reserves it against other processes. The
    // file stays behind empty, and removing it is up to whoever receives the name. O_CLOEXEC keeps
    // the descriptor out of programs started by another thread before the close.
    const int fd = ::mkostemp(name, O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// With a null buffer the name goes into storage owned by the calling thread, which its next such
// call overwrites. A buffer passed in must hold kBtkTmpNameMax characters, because that is the
// only limit checked.
char* ws_tmpnam(char* buffer) {
    thread_local char own[kBtkTmpNameMax];
    char* out = buffer ? buffer : own;
    const char* dir = ws_temp_folder();
    const size_t dl = std::strlen(dir);
    const bool slash = dl > 0 && dir[dl - 1] == '/';
    // The longer ending, "/tXXXXXX", has 8 characters plus a terminator, hence 9. For "/tmp" that
    // gives 4 + 9 = 13 bytes. An exact fit is refused as well. The test comes before any write to
    // the buffer.
    if (dl + 9 >= kBtkTmpNameMax) {
        errno = ENAMETOOLONG;
        return nullptr;
    }
    std::memcpy(out, dir, dl);
    // A folder that already ends in a slash gets the shorter ending, so the name has no double
    // slash.
    std::strcpy(out + dl, slash ? "tXXXXXX" : "/tXXXXXX");
    return ws_make_unique(out) ? out : nullptr;
}

// Rewrites the caller's template in place and leaves an empty file of that name, so the argument
// must be writable memory.
char* ws_mktemp(char* name) {
    const size_t n = name ? std::strlen(name) : 0;
    // A null name has length 0 and fails here too. The length test must come first, since it keeps
    // name + n - 6 from pointing before the string.
    if (n < 6 || std::strcmp(name + n - 6, "XXXXXX") != 0) {
        errno = EINVAL;
        return nullptr;
    }
    return ws_make_unique(name) ? name : nullptr;
}

// The narrow name is built in a local buffer, so the narrow call's per-thread storage is left
// alone. A null buffer selects this function's own per-thread storage, reused by the next call.
char16_t* ws_wtmpnam(char16_t* buffer) {
    thread_local char16_t own[kBtkTmpNameMax];
    char16_t* out = buffer ? buffer : own;
    char name[kBtkTmpNameMax];
    if (!ws_tmpnam(name))
        return nullptr;
    // By now the file exists. If its name cannot be handed back, it is removed, because the caller
    // would have no way to find it.
    if (!ws_widen(out, kBtkTmpNameMax, name)) {
        ::unlink(name);
        return nullptr;
    }
    return out;
}

// Works on a narrow copy and writes to the caller's text only after the file was created, so a
// failed call leaves the template as it was.
char16_t* ws_wmktemp(char16_t* name) {
    WsNarrow n(name);
    if (!n.ok)
        return nullptr;
    std::string t = n.text;
    if (!ws_mktemp(t.data()))
        return nullptr;
    // Only the six X's change, and they become ASCII, so the wide text keeps its length.
    size_t len = 0;
    while (name[len])
        ++len;
    // Both texts are indexed from their own ends, because characters before the X's may take a
    // different number of bytes than UTF-16 units.
    for (size_t i = 0; i < 6; ++i)
        name[len - 6 + i] = static_cast<unsigned char>(t[t.size() - 6 + i]);
    return name;
}

// The result comes from malloc and the caller must free it. A null directory is passed on as null,
// so the narrow function sees that no folder was given, whereas a null prefix becomes an empty
// one.
char16_t* ws_wtempnam(const char16_t* directory, const char16_t* prefix) {
    // The empty text stands in for null because WsNarrow would report null as a conversion
    // failure.
    WsNarrow d(directory ? directory : u""), p(prefix ? prefix : u"");
    if (!d.ok || !p.ok)
        return nullptr;
    char* name = btk::wrappers::default_tempnam(directory ? d.c_str() : nullptr, p.c_str());
    if (!name)
        return nullptr;
    int32_t count = 0;
    char16_t* wide = nullptr;
    const int32_t st = btk::conv::builtin_mbs_to_wcs(nullptr, 0, &count, name, -1, 0);
    // The count leaves out the terminator, so one more unit is allocated. If measuring or
    // allocating fails, wide stays null, the narrow name is still freed and null is returned.
    if (st == 0)
        wide = static_cast<char16_t*>(std::malloc((static_cast<size_t>(count) + 1) * sizeof(char16_t)));
    if (wide)
        btk::conv::builtin_mbs_to_wcs(wide, count + 1, &count, name, -1, 0);
    std::free(name);
    return wide;
}

// Programs: one argv list, started through the process stand-in (posix_spawn).
intptr_t ws_spawn(int mode, const char* program, const char* const* argv, const char* const* envp,
                  bool search) {
    // All the spawn and exec defaults end up here. The result is -1 with errno set on failure;
    // otherwise it is an exit code when waiting and a process id when not.
    if (!program || !*program || !argv) {
        errno = EINVAL;
        return -1;
    }
    // Overlay replaces the current process, so the exec calls return only when they fail, and the
    // -1 below carries their errno. Here the caller's argv is used unchanged, including argv[0],
    // and a null envp means the current environment.
    if (mode == kBtkSpawnOverlay) {
        if (search)
            ::execvpe(program, const_cast<char* const*>(argv),
                      const_cast<char* const*>(envp ? envp : const_cast<const char* const*>(environ)));
        else
            ::execve(program, const_cast<char* const*>(argv),
                     const_cast<char* const*>(envp ? envp : const_cast<const char* const*>(environ)));
        return -1;
    }
    // Unknown modes are refused before anything is started.
    if (mode != kBtkSpawnWait && mode != kBtkSpawnNoWait && mode != kBtkSpawnNoWaitO &&
        mode != kBtkSpawnDetach) {
        errno = EINVAL;
        return -1;
    }
    plat::proc::SpawnRequest request;
    // Without the search, a bare name means the current folder, never PATH.
    const bool bare = std::strchr(program, '/') == nullptr;
    // The program path also becomes the child's argv[0], in place of the one the caller supplied.
    // Without search, "tool" with arguments {"x", "a"} starts as {"./tool", "a"}; with search it
    // is {"tool", "a"}.
    request.argv.push_back(bare && !search ? std::string("./") + program : std::string(program));
    // Skips the caller's argv[0], already replaced above. If the list is empty, argv[0] is null,
    // the start is not advanced and the loop does not run, so nothing past the end is read.
    for (const char* const* a = argv + (argv[0] ? 1 : 0); argv[0] && *a; ++a)
        request.argv.emplace_back(*a);
    // Declared outside the if because the request keeps only its address; it has to outlive the
    // spawn call below.
    std::vector<std::string> environment;
    if (envp) {
        for (const char* const* e = envp; *e; ++e)
            environment.emplace_back(*e);
        request.environment = &environment;
    }
    plat::proc::Process process;
    int error = 0;
    if (plat::proc::spawn(request, process, &error) != plat::proc::Result::kOk) {
        // Falls back to ENOENT when the spawn fails without giving an error number, so errno is
        // not set to 0 on failure.
        errno = error ? error : ENOENT;
        return -1;
    }
    // The three modes that do not wait are handled alike: the child's process id is returned at
    // once.
    if (mode != kBtkSpawnWait)
        return process.pid();
    int code = -1;
    if (process.wait(-1, &code) != plat::proc::Result::kOk) {
        errno = ECHILD;
        return -1;
    }
    // A child's exit code is returned as the result, so callers in wait mode have to look at the
    // code and not just at whether the call worked.
    return code;
}

// The endings of this family select the last two arguments of ws_spawn: a "p" turns the PATH
// search on, an "e" passes the caller's environment, and without the "e" a null environment means
// the current one.
intptr_t ws_spawnv(int mode, const char* path, const char* const* argv) {
    return ws_spawn(mode, path, argv, nullptr, false);
}
intptr_t ws_spawnvp(int mode, const char* file, const char* const* argv) {
    return ws_spawn(mode, file, argv, nullptr, true);
}
intptr_t ws_spawnve(int mode, const char* path, const char* const* argv, const char* const* envp) {
    return ws_spawn(mode, path, argv, envp, false);
}
intptr_t ws_spawnvpe(int mode, const char* file, const char* const* argv, const char* const* envp) {
    return ws_spawn(mode, file, argv, envp, true);
}
// The exec forms are spawns with the overlay mode fixed, so a return from one of them means
// failure.
intptr_t ws_execv(const char* path, const char* const* argv) {
    return ws_spawn(kBtkSpawnOverlay, path, argv, nullptr, false);
}
intptr_t ws_execvp(const char* file, const char* const* argv) {
    return ws_spawn(kBtkSpawnOverlay, file, argv, nullptr, true);
}
intptr_t ws_execve(const char* path, const char* const* argv, const char* const* envp) {
    return ws_spawn(kBtkSpawnOverlay, path, argv, envp, false);
}
intptr_t ws_execvpe(const char* file, const char* const* argv, const char* const* envp) {
    return ws_spawn(kBtkSpawnOverlay, file, argv, envp, true);
}

// Converts everything to narrow text and shares ws_spawn. The converted objects are locals of this
// function, which keeps their pointers valid for the whole call, including the wait.
intptr_t ws_wspawn(int mode, const char16_t* program, const char16_t* const* argv,
                   const char16_t* const* envp, bool search) {
    WsNarrow p(program);
    WsWords a(argv), e(envp);
    // A missing argument list is an error, but a missing environment is not: e.get() then gives
    // null, and the child gets the current environment. All conversions are checked before any
    // process starts.
    if (!p.ok || !a.ok || !e.ok || a.null) {
        errno = EINVAL;
        return -1;
    }
    return ws_spawn(mode, p.c_str(), a.get(), e.get(), search);
}
// The wide forms follow the same ending rules as the narrow ones and differ just in the text
// conversion.
intptr_t ws_wspawnv(int mode, const char16_t* path, const char16_t* const* argv) {
    return ws_wspawn(mode, path, argv, nullptr, false);
}
intptr_t ws_wspawnvp(int mode, const char16_t* file, const char16_t* const* argv) {
    return ws_wspawn(mode, file, argv, nullptr, true);
}
intptr_t ws_wspawnve(int mode, const char16_t* path, const char16_t* const* argv,
                     const char16_t* const* envp) {
    return ws_wspawn(mode, path, argv, envp, false);
}
intptr_t ws_wspawnvpe(int mode, const char16_t* file, const char16_t* const* argv,
                      const char16_t* const* envp) {
    return ws_wspawn(mode, file, argv, envp, true);
}
intptr_t ws_wexecv(const char16_t* path, const char16_t* const* argv) {
    return ws_wspawn(kBtkSpawnOverlay, path, argv, nullptr, false);
}
intptr_t ws_wexecvp(const char16_t* file, const char16_t* const* argv) {
    return ws_wspawn(kBtkSpawnOverlay, file, argv, nullptr, true);
}
intptr_t ws_wexecve(const char16_t* path, const char16_t* const* argv, const char16_t* const* envp) {
    return ws_wspawn(kBtkSpawnOverlay, path, argv, envp, false);
}
intptr_t ws_wexecvpe(const char16_t* file, const char16_t* const* argv, const char16_t* const* envp) {
    return ws_wspawn(kBtkSpawnOverlay, file, argv, envp, true);
}
int ws_wsystem(const char16_t* command) {
    // Null is passed on as null, since WsNarrow would turn it into a conversion failure.
    if (!command)
        return btk_system(nullptr);
    WsNarrow c(command);
    return c.ok ? btk_system(c.c_str()) : -1;
}

// Directory scans.
char ws_fold(char c) {
    // Folds ASCII letters only, independent of the locale: 'A' (65) becomes 'a' (97). Bytes of
    // multi-byte characters pass through unchanged, so accented letters still compare by case.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// State of one open scan. Its address is the handle given to callers, so it must stay at the same
// place on the heap until the scan is closed.
struct WsFind {
    // Owned by the scan and closed in ws_close_find, or in ws_open_find when nothing matches.
    DIR* dir;
    std::string folder;
    std::string pattern;
};

// One matched name with its status, the common form from which each of the four record layouts is
// filled.
struct WsEntry {
    std::string name;
    struct stat st;
};

// Moves the scan on to the next matching name, in the order readdir delivers, without sorting. "."
// and ".." get no special treatment and are reported when the pattern matches them.
bool ws_next_entry(WsFind* f, WsEntry* out) {
    while (dirent* d = ::readdir(f->dir)) {
        if (!btk::find_name_matches(f->pattern.c_str(), d->d_name))
            continue;
        const std::string path = f->folder + "/" + d->d_name;
        // stat describes the target of a link; lstat is the fallback that still reports a link
        // whose target is gone. If both fail, for instance because the entry was deleted since
        // readdir, it is skipped.
        if (::stat(path.c_str(), &out->st) != 0 && ::lstat(path.c_str(), &out->st) != 0)
            continue;
        out->name = d->d_name;
        return true;
    }
    // The normal end of a scan is reported as ENOENT, the same error as a search that matches
    // nothing.
    errno = ENOENT;
    return false;
}

// Splits the spec into folder and pattern, opens the folder and fetches the first match in the
// same step. A null result therefore covers a bad spec, a folder that cannot be opened and a
// search without matches, and leaves nothing to close.
WsFind* ws_open_find(const char* spec, WsEntry* first) {
    if (!spec || !*spec) {
        errno = EINVAL;
        return nullptr;
    }
    const std::string s(spec);
    // Either kind of slash separates. "a\b\*.c" gives folder "a/b" and pattern "*.c"; "*.c" alone
    // gives folder "."; "/x*" gives an empty folder, which becomes "/" below.
    const size_t cut = s.find_last_of("/\\");
    std::string folder = cut == std::string::npos ? "." : s.substr(0, cut);
    std::string pattern = cut == std::string::npos ? s : s.substr(cut + 1);
    // Just the folder needs its backslashes turned, since the pattern starts after the last
    // separator and cannot contain one.
    for (char& c : folder) {
        if (c == '\\')
            c = '/';
    }
    // One-character assigns: g++ 12 reports a false overlap (-Wrestrict) for the literal forms at -O3.
    if (folder.empty())
        folder.assign(1, '/');
    // "*.*" traditionally means all files, including names without a dot, which a literal match
    // would miss. A spec ending in a separator leaves an empty pattern and also lists everything.
    if (pattern == "*.*" || pattern.empty())
        pattern.assign(1, '*');
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return nullptr;
    auto* f = new WsFind{dir, folder, pattern};
    if (!ws_next_entry(f, first)) {
        ::closedir(dir);
        delete f;
        return nullptr;
    }
    return f;
}

// Ends the scan and frees the object behind the handle, so the handle value must not be used
// again.
void ws_close_find(WsFind* f) {
    ::closedir(f->dir);
    delete f;
}

// Sets 0x10 for a directory and 0x01 when nobody has write permission. Mode 0644 gives 0 for a
// file, 0444 gives 0x01, and a directory with 0555 gives 0x11. It looks at mode bits, not at
// whether this process may write.
uint32_t ws_crt_attributes(const WsEntry& e) {
    uint32_t a = S_ISDIR(e.st.st_mode) ? 0x10 : 0;
    if (!(e.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
        a |= 0x01;
    return a;
}

// The ws_fill overloads are chosen by record type, which is what lets the find templates below
// serve all layouts.
void ws_fill(const WsEntry& e, btk_finddata* d) {
    d->attrib = ws_crt_attributes(e);
    // POSIX stat has no creation time; st_ctime is the last status change, so this value moves
    // when permissions or links change.
    d->time_create = e.st.st_ctime;
    d->time_access = e.st.st_atime;
    d->time_write = e.st.st_mtime;
    d->size = e.st.st_size;
    // A name that does not fit is cut to leave one byte for the terminator, and no error is
    // reported.
    const size_t n = e.name.size() < sizeof d->name - 1 ? e.name.size() : sizeof d->name - 1;
    std::memcpy(d->name, e.name.data(), n);
    d->name[n] = 0;
}

// Fills a narrow record first and copies from it, so the narrow name's limit applies before
// widening. A name that cannot be widened comes out empty while the other fields stay usable.
void ws_fill(const WsEntry& e, btk_wfinddata* d) {
    btk_finddata n;
    ws_fill(e, &n);
    d->attrib = n.attrib;
    d->time_create = n.time_create;
    d->time_access = n.time_access;
    d->time_write = n.time_write;
    d->size = n.size;
    if (!ws_widen(d->name, sizeof d->name / sizeof d->name[0], n.name))
        d->name[0] = 0;
}

// Counts 100-nanosecond steps since 1601; 11644473600 is the number of seconds from there to 1970.
// Time 0 becomes 116444736000000000, split into high 0x019DB1DE and low 0xD53E8000. Another 250
// nanoseconds would add 2, the rest being dropped.
btk_filetime ws_filetime(const timespec& t) {
    const uint64_t v = (static_cast<uint64_t>(t.tv_sec) + 11644473600ull) * 10000000ull +
                       static_cast<uint64_t>(t.tv_nsec) / 100;
    return btk_filetime{static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
}

// Fills the fields that the narrow and wide records share; the name is left to the caller because
// its character type differs.
template <class D> void ws_fill_win32(const WsEntry& e, D* d) {
    // Zeroing first also provides the terminator that the narrow overload relies on when it copies
    // the name without adding one.
    std::memset(d, 0, sizeof *d);
    d->attributes = ws_crt_attributes(e);
    // 0x80 marks an entry with no other attribute, so the field is not zero. A directory or
    // read-only file does not get it.
    if (!d->attributes)
        d->attributes = 0x80;
    d->creation_time = ws_filetime(e.st.st_ctim);
    d->last_access_time = ws_filetime(e.st.st_atim);
    d->last_write_time = ws_filetime(e.st.st_mtim);
    // The size is split into two 32-bit halves: 5 GiB is 0x140000000, giving high 1 and low
    // 0x40000000.
    d->size_high = static_cast<uint32_t>(static_cast<uint64_t>(e.st.st_size) >> 32);
    d->size_low = static_cast<uint32_t>(e.st.st_size);
}
void ws_fill(const WsEntry& e, btk_find_data_a* d) {
    ws_fill_win32(e, d);
    // Copies at most one byte less than the array, so the last zero from the memset remains as
    // terminator.
    const size_t n = e.name.size() < sizeof d->file_name - 1 ? e.name.size() : sizeof d->file_name - 1;
    std::memcpy(d->file_name, e.name.data(), n);
}
void ws_fill(const WsEntry& e, btk_find_data_w* d) {
    ws_fill_win32(e, d);
    if (!ws_widen(d->file_name, sizeof d->file_name / sizeof d->file_name[0], e.name.c_str()))
        d->file_name[0] = 0;
}

// On success the handle is the address of a WsFind, and data already holds the first match. The
// caller must pass the handle to the matching close call, also after the scan has run out, or the
// directory stays open.
template <class D> intptr_t ws_findfirst(const char* spec, D* data) {
    WsEntry e;
    WsFind* f = ws_open_find(spec, &e);
    if (!f)
        return -1;
    ws_fill(e, data);
    return reinterpret_cast<intptr_t>(f);
}
template <class D> int ws_findnext(intptr_t handle, D* data) {
    // Only the two values that cannot be a scan are caught. Any other value is used as a pointer,
    // so it must come from a find-first call and not have been closed yet.
    if (handle == -1 || handle == 0) {
        errno = EINVAL;
        return -1;
    }
    WsEntry e;
    // At the end this returns -1 with ENOENT but keeps the scan open; closing remains the caller's
    // job.
    if (!ws_next_entry(reinterpret_cast<WsFind*>(handle), &e))
        return -1;
    ws_fill(e, data);
    return 0;
}
intptr_t ws_findfirst_a(const char* spec, btk_finddata* data) {
    return ws_findfirst(spec, data);
}
int ws_findnext_a(intptr_t handle, btk_finddata* data) {
    return ws_findnext(handle, data);
}
intptr_t ws_findfirst_w(const char16_t* spec, btk_wfinddata* data) {
    WsNarrow n(spec);
    // The narrow text is needed just during the call, because the scan keeps its own copies of
    // folder and pattern.
    return n.ok ? ws_findfirst(n.c_str(), data) : -1;
}
int ws_findnext_w(intptr_t handle, btk_wfinddata* data) {
    return ws_findnext(handle, data);
}
int ws_findclose(intptr_t handle) {
    if (handle == -1 || handle == 0) {
        errno = EINVAL;
        return -1;
    }
    ws_close_find(reinterpret_cast<WsFind*>(handle));
    return 0;
}

// The FindFirstFile family uses the same scans and differs in its results: kBtkInvalidHandle for a
// failed start, and nonzero for success in the next and close calls, where the findnext family
// returns 0.
btk_handle ws_find_first_file_a(const char* spec, btk_find_data_a* data) {
    const intptr_t h = ws_findfirst(spec, data);
    return h == -1 ? kBtkInvalidHandle : reinterpret_cast<btk_handle>(h);
}
int ws_find_next_file_a(btk_handle h, btk_find_data_a* data) {
    return ws_findnext(reinterpret_cast<intptr_t>(h), data) == 0;
}
btk_handle ws_find_first_file_w(const char16_t* spec, btk_find_data_w* data) {
    WsNarrow n(spec);
    const intptr_t h = n.ok ? ws_findfirst(n.c_str(), data) : -1;
    return h == -1 ? kBtkInvalidHandle : reinterpret_cast<btk_handle>(h);
}
int ws_find_next_file_w(btk_handle h, btk_find_data_w* data) {
    return ws_findnext(reinterpret_cast<intptr_t>(h), data) == 0;
}
// Find handles are heap addresses and file handles are descriptors, so a scan must be closed here
// and not through ws_close_handle.
int ws_find_close(btk_handle h) {
    return ws_findclose(reinterpret_cast<intptr_t>(h)) == 0;
}

// Handles.
btk_handle ws_create_file(const char* path, uint32_t access, uint32_t, void*, uint32_t disposition, uint32_t,
                          btk_handle) {
    // The top bit asks for reading and the next one for writing. With neither, the file is opened
    // for reading. The unnamed parameters have no influence on the open.
    const bool r = access & 0x80000000u, w = access & 0x40000000u;
    int flags = O_CLOEXEC | (r && w ? O_RDWR : w ? O_WRONLY : O_RDONLY);
    // 1 creates and fails if the file exists, 2 creates or empties, 3 opens an existing file, 4
    // opens or creates, 5 opens an existing file and empties it.
    switch (disposition) {
    case 1:
        flags |= O_CREAT | O_EXCL;
        break;
    case 2:
        flags |= O_CREAT | O_TRUNC;
        break;
    case 3:
        break;
    case 4:
        flags |= O_CREAT;
        break;
    case 5:
        flags |= O_TRUNC;
        break;
    default:
        errno = EINVAL;
        return kBtkInvalidHandle;
    }
    // The 0666 is reduced by the process umask and matters only if the file is created.
    const int fd = path ? ::open(path, flags, 0666) : -1;
    if (!path)
        errno = EINVAL;
    // The handle is the descriptor number itself. Descriptor 0 is therefore a valid result that
    // looks like a null pointer, so failure must be tested against kBtkInvalidHandle.
    return fd < 0 ? kBtkInvalidHandle : reinterpret_cast<btk_handle>(static_cast<intptr_t>(fd));
}
btk_handle ws_create_file_w(const char16_t* path, uint32_t access, uint32_t share, void* security,
                            uint32_t disposition, uint32_t flags, btk_handle t) {
    WsNarrow n(path);
    return n.ok ? ws_create_file(n.c_str(), access, share, security, disposition, flags, t)
                : kBtkInvalidHandle;
}
int ws_close_handle(btk_handle h) {
    const intptr_t fd = reinterpret_cast<intptr_t>(h);
    // Refuses negative values and those that do not fit an int, because the cast below would
    // otherwise shorten a larger value to some unrelated descriptor.
    if (fd < 0 || fd > INT_MAX) {
        errno = EBADF;
        return 0;
    }
    return ::close(static_cast<int>(fd)) == 0;
}

// On entry *size is the capacity with terminator, on success it becomes the length without it, and
// if the buffer is too small it becomes the capacity needed. For "host", size 4 fails and returns
// 5, while size 5 succeeds and returns 4.
int ws_computer_name_a(char* buffer, uint32_t* size) {
    char name[HOST_NAME_MAX + 1];
    if (!size || ::gethostname(name, sizeof name) != 0)
        return 0;
    // gethostname need not terminate a name it had to cut, so the last byte is set before strlen
    // runs.
    name[HOST_NAME_MAX] = 0;
    const uint32_t n = static_cast<uint32_t>(std::strlen(name));
    // A null buffer takes the same path, which makes it a way to ask for the needed size.
    if (!buffer || *size <= n) {
        *size = n + 1;
        errno = ENAMETOOLONG;
        return 0;
    }
    std::memcpy(buffer, name, n + 1);
    *size = n;
    return 1;
}
// Keeps the same size protocol as the narrow call, counted in UTF-16 units. The local buffer has
// room for the longest host name, so the narrow call does not fail for lack of space.
int ws_computer_name_w(char16_t* buffer, uint32_t* size) {
    char name[HOST_NAME_MAX + 1];
    uint32_t n = sizeof name;
    if (!size || !ws_computer_name_a(name, &n))
        return 0;
    int32_t count = 0;
    btk::conv::builtin_mbs_to_wcs(nullptr, 0, &count, name, -1, 0);
    if (!buffer || *size <= static_cast<uint32_t>(count)) {
        *size = static_cast<uint32_t>(count) + 1;
        errno = ENAMETOOLONG;
        return 0;
    }
    btk::conv::builtin_mbs_to_wcs(buffer, static_cast<int32_t>(*size), &count, name, -1, 0);
    *size = static_cast<uint32_t>(count);
    return 1;
}

// Of the attributes, only 0x01 (read-only) has an effect. Setting and clearing it is not
// symmetric: 0664 becomes 0444, and clearing then gives 0644, because write permission returns to
// the owner alone.
int ws_set_file_attributes(const char* path, uint32_t attributes) {
    struct stat st;
    if (!path || ::stat(path, &st) != 0)
        return 0;
    // Drops the file type and keeps the permission bits together with set-id and sticky, so chmod
    // does not lose them.
    mode_t mode = st.st_mode & 07777;
    if (attributes & 0x01)
        mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
    else
        mode |= S_IWUSR;
    return ::chmod(path, mode) == 0;
}
int ws_set_file_attributes_w(const char16_t* path, uint32_t attributes) {
    WsNarrow n(path);
    return n.ok && ws_set_file_attributes(n.c_str(), attributes);
}

// The longest ending is a separator, 3 prefix characters, 4 hex digits and ".TMP", 12 in all; with
// the terminator that is 13, so 14 leaves one to spare.
constexpr size_t kTempFolderMax = kBtkTmpNameMax - 14;

// With a nonzero number this just composes a name and touches no file. With zero it searches for a
// free number and leaves an empty file behind. The out buffer must hold kBtkTmpNameMax bytes, and
// 0 is the failure result.
uint32_t ws_temp_file_name(const char* folder, const char* prefix, uint32_t unique, char* out) {
    if (!folder || !out) {
        errno = EINVAL;
        return 0;
    }
    // Room for the separator, the prefix, the number and the ".TMP" of any name: a longer folder is
    // refused before anything is tried.
    if (std::strlen(folder) > kTempFolderMax) {
        errno = ERANGE;
        return 0;
    }
    std::string base(folder);
    if (base.empty() || (base.back() != '/' && base.back() != '\\'))
        base.push_back('/');
    // Uses at most three bytes of the prefix, and none when it is null. Folder "/tmp", prefix
    // "abcd" and number 0x1A2B give "/tmp/abc1A2B.TMP".
    base.append(prefix ? prefix : "", prefix ? std::min<size_t>(std::strlen(prefix), 3) : 0);
    auto name_of = [&](uint32_t number) {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%X.TMP", number);
        return base + hex;
    };
    if (unique != 0) {
        // Only the low 16 bits are used, which keeps the number to four hex digits.
        const std::string name = name_of(unique & 0xFFFF);
        if (name.size() >= kBtkTmpNameMax) {
            errno = ENAMETOOLONG;
            return 0;
        }
        std::memcpy(out, name.c_str(), name.size() + 1);
        return unique & 0xFFFF;
    }
    // Mixing process id and time gives different processes different starting points, so they
    // seldom walk through the same taken names.
    const uint32_t start = static_cast<uint32_t>(::getpid() ^ ::time(nullptr)) & 0xFFFF;
    for (uint32_t i = 0; i < 0xFFFF; ++i) {
        // Visits each number from 1 to 0xFFFF once and avoids 0, which would read as failure.
        // Starting at 0xFFFE, the first number is 0xFFFF and the next wraps to 1.
        const uint32_t number = (start + i) % 0xFFFF + 1;
        const std::string name = name_of(number);
        if (name.size() >= kBtkTmpNameMax) {
            errno = ENAMETOOLONG;
            return 0;
        }
        // O_EXCL joins the check for an existing file and its creation in one step, so two
        // processes cannot both get the same name. Access is limited to the owner.
        const int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            std::memcpy(out, name.c_str(), name.size() + 1);
            return number;
        }
        // Only a taken name is worth another try. Errors such as a missing folder would repeat for
        // all numbers, so they end the search with the errno from open.
        if (errno != EEXIST)
            return 0;
    }
    errno = EEXIST;
    return 0;
}
uint32_t ws_temp_file_name_w(const char16_t* folder, const char16_t* prefix, uint32_t unique, char16_t* out) {
    WsNarrow f(folder), p(prefix ? prefix : u"");
    char name[kBtkTmpNameMax];
    if (!f.ok || !p.ok || !out)
        return 0;
    // The prefix's first three characters, counted in UTF-16 units as the wide call counts them.
    std::u16string short_prefix;
    for (size_t i = 0; prefix && prefix[i] && i < 3; ++i)
        short_prefix.push_back(prefix[i]);
    // If the shortened prefix does not convert, for example when the cut splits a surrogate pair,
    // the name is made without a prefix instead of failing the call.
    WsNarrow sp(short_prefix.c_str());
    const uint32_t number = ws_temp_file_name(f.c_str(), sp.ok ? sp.c_str() : "", unique, name);
    if (number == 0)
        return 0;
    if (!ws_widen(out, kBtkTmpNameMax, name)) {
        // Only a zero number made this call create the file. With a number from the caller, a file
        // of that name would be somebody else's and must stay.
        if (unique == 0)
            ::unlink(name);
        return 0;
    }
    return number;
}

int ws_ftime(btk_timeb* out) {
    // Seconds and milliseconds from one reading of the clock btk_time reads.
    const plat::clock::WallTime now = plat::clock::wall_now();
    const time_t seconds = static_cast<time_t>(now.seconds);
    tm local;
    ::localtime_r(&seconds, &local);
    out->time = seconds;
    // Whole milliseconds, rounded down.
    out->millitm = static_cast<unsigned short>(now.nanoseconds / 1000000);
    // Minutes west of UTC, without the daylight-saving hour, as the runtime library reports it.
    const long west = -local.tm_gmtoff / 60 + (local.tm_isdst > 0 ? 60 : 0);
    out->timezone = static_cast<short>(west);
    out->dstflag = static_cast<short>(local.tm_isdst > 0);
    return 0;
}

} // namespace

namespace btk {

// The callbacks tell star_match that a pattern item is one byte long and how to compare it: the
// next pattern position on a match, null otherwise. '?' accepts any one byte, so a multi-byte
// character needs several.
bool find_name_matches(const char* pattern, const char* name) {
    return star_match(
        pattern, name, [](const char*) { return 1; },
        [](const char* p, const char* s) {
            return *p == '?' || ws_fold(*p) == ws_fold(*s) ? p + 1 : nullptr;
        });
}

} // namespace btk

namespace btk::wrappers {

// Returns a table that lives as long as the program, so the caller must not free it, and stores
// the number of rows in count.
const DefaultSlot* system_defaults(size_t* count) {
    // The function in a row must have the signature that the entry for the same position uses
    // further down, because ws_fn hides a mismatch from the compiler. Several find positions share
    // one function, as their records are the same type here.
    static const DefaultSlot kSystemDefaults[] = {
        {BTK_OP_TMPNAM, ws_fn(ws_tmpnam)},
        {BTK_OP_MKTEMP, ws_fn(ws_mktemp)},
        {BTK_OP_EXECV, ws_fn(ws_execv)},
        {BTK_OP_EXECVP, ws_fn(ws_execvp)},
        {BTK_OP_EXECVE, ws_fn(ws_execve)},
        {BTK_OP_SPAWNV, ws_fn(ws_spawnv)},
        {BTK_OP_SPAWNVP, ws_fn(ws_spawnvp)},
        {BTK_OP_SPAWNVE, ws_fn(ws_spawnve)},
        {BTK_OP_EXECVPE, ws_fn(ws_execvpe)},
        {BTK_OP_SPAWNVPE, ws_fn(ws_spawnvpe)},
        {BTK_OP_FINDFIRST64I32, ws_fn(ws_findfirst_a)},
        {BTK_OP_FINDFIRST64, ws_fn(ws_findfirst_a)},
        {BTK_OP_FINDFIRSTI64, ws_fn(ws_findfirst_a)},
        {BTK_OP_FINDNEXT64I32, ws_fn(ws_findnext_a)},
        {BTK_OP_FINDNEXT64, ws_fn(ws_findnext_a)},
        {BTK_OP_FINDNEXTI64, ws_fn(ws_findnext_a)},
        {BTK_OP_FINDCLOSE, ws_fn(ws_findclose)},
        {BTK_OP_WFINDFIRST64I32, ws_fn(ws_findfirst_w)},
        {BTK_OP_WFINDFIRST64, ws_fn(ws_findfirst_w)},
        {BTK_OP_WFINDFIRSTI64, ws_fn(ws_findfirst_w)},
        {BTK_OP_WFINDNEXT64I32, ws_fn(ws_findnext_w)},
        {BTK_OP_WFINDNEXT64, ws_fn(ws_findnext_w)},
        {BTK_OP_WFINDNEXTI64, ws_fn(ws_findnext_w)},
        {BTK_OP_WMKTEMP, ws_fn(ws_wmktemp)},
        {BTK_OP_WTEMPNAM, ws_fn(ws_wtempnam)},
        {BTK_OP_WTMPNAM, ws_fn(ws_wtmpnam)},
        {BTK_OP_WEXECV, ws_fn(ws_wexecv)},
        {BTK_OP_WEXECVP, ws_fn(ws_wexecvp)},
        {BTK_OP_WEXECVE, ws_fn(ws_wexecve)},
        {BTK_OP_WEXECVPE, ws_fn(ws_wexecvpe)},
        {BTK_OP_WSPAWNV, ws_fn(ws_wspawnv)},
        {BTK_OP_WSPAWNVP, ws_fn(ws_wspawnvp)},
        {BTK_OP_WSPAWNVE, ws_fn(ws_wspawnve)},
        {BTK_OP_WSPAWNVPE, ws_fn(ws_wspawnvpe)},
        {BTK_OP_WSYSTEM, ws_fn(ws_wsystem)},
        {BTK_OP_CREATEFILEA, ws_fn(ws_create_file)},
        {BTK_OP_FINDFIRSTFILEA, ws_fn(ws_find_first_file_a)},
        {BTK_OP_FINDNEXTFILEA, ws_fn(ws_find_next_file_a)},
        {BTK_OP_GETCOMPUTERNAMEA, ws_fn(ws_computer_name_a)},
        {BTK_OP_SETFILEATTRIBUTESA, ws_fn(ws_set_file_attributes)},
        {BTK_OP_REGCONNECTREGISTRYA, ws_fn(plat::reg::connect_registry_a)},
        {BTK_OP_REGCREATEKEYEXA, ws_fn(plat::reg::create_key_ex_a)},
        {BTK_OP_REGDELETEKEYA, ws_fn(plat::reg::delete_key_a)},
        {BTK_OP_REGDELETEVALUEA, ws_fn(plat::reg::delete_value_a)},
        {BTK_OP_REGENUMKEYEXA, ws_fn(plat::reg::enum_key_ex_a)},
        {BTK_OP_REGENUMVALUEA, ws_fn(plat::reg::enum_value_a)},
        {BTK_OP_REGOPENKEYA, ws_fn(plat::reg::open_key_a)},
        {BTK_OP_REGOPENKEYEXA, ws_fn(plat::reg::open_key_ex_a)},
        {BTK_OP_REGQUERYINFOKEYA, ws_fn(plat::reg::query_info_key_a)},
        {BTK_OP_REGQUERYVALUEEXA, ws_fn(plat::reg::query_value_ex_a)},
        {BTK_OP_REGSETVALUEEXA, ws_fn(plat::reg::set_value_ex_a)},
        {BTK_OP_GETTEMPFILENAMEA, ws_fn(ws_temp_file_name)},
        {BTK_OP_CREATEFILEW, ws_fn(ws_create_file_w)},
        {BTK_OP_FINDFIRSTFILEW, ws_fn(ws_find_first_file_w)},
        {BTK_OP_FINDNEXTFILEW, ws_fn(ws_find_next_file_w)},
        {BTK_OP_GETCOMPUTERNAMEW, ws_fn(ws_computer_name_w)},
        {BTK_OP_SETFILEATTRIBUTESW, ws_fn(ws_set_file_attributes_w)},
        {BTK_OP_REGCONNECTREGISTRYW, ws_fn(plat::reg::connect_registry_w)},
        {BTK_OP_REGCREATEKEYEXW, ws_fn(plat::reg::create_key_ex_w)},
        {BTK_OP_REGDELETEKEYW, ws_fn(plat::reg::delete_key_w)},
        {BTK_OP_REGDELETEVALUEW, ws_fn(plat::reg::delete_value_w)},
        {BTK_OP_REGENUMKEYEXW, ws_fn(plat::reg::enum_key_ex_w)},
        {BTK_OP_REGENUMVALUEW, ws_fn(plat::reg::enum_value_w)},
        {BTK_OP_REGOPENKEYW, ws_fn(plat::reg::open_key_w)},
        {BTK_OP_REGOPENKEYEXW, ws_fn(plat::reg::open_key_ex_w)},
        {BTK_OP_REGQUERYINFOKEYW, ws_fn(plat::reg::query_info_key_w)},
        {BTK_OP_REGQUERYVALUEEXW, ws_fn(plat::reg::query_value_ex_w)},
        {BTK_OP_REGSETVALUEEXW, ws_fn(plat::reg::set_value_ex_w)},
        {BTK_OP_FINDCLOSEW32, ws_fn(ws_find_close)},
        {BTK_OP_CLOSEHANDLE, ws_fn(ws_close_handle)},
        {BTK_OP_REGCLOSEKEY, ws_fn(plat::reg::close_key)},
        {BTK_OP_GETTEMPFILENAMEW, ws_fn(ws_temp_file_name_w)},
        {BTK_OP_FTIME, ws_fn(ws_ftime)},
    };
    *count = sizeof kSystemDefaults / sizeof kSystemDefaults[0];
    return kSystemDefaults;
}

} // namespace btk::wrappers

// Entries: one jump through the current slot.
#define BTK_SYS_ENTRY(ret, name, pos, params, args)                                                          \
    ret btk_##name params {                                                                                  \
        return ws_as<ret(*) params>(btk::wrappers::current_slot(pos)) args;                                  \
    }

// The parameter list of each line serves as both the function's signature and the type its slot is
// cast to, so an override must match it exactly. The slot is looked up on every call, so a changed
// slot applies from the next call on.
BTK_SYS_ENTRY(char*, tmpnam, BTK_OP_TMPNAM, (char* b), (b))
BTK_SYS_ENTRY(char*, mktemp, BTK_OP_MKTEMP, (char* t), (t))
BTK_SYS_ENTRY(char16_t*, wtmpnam, BTK_OP_WTMPNAM, (char16_t* b), (b))
BTK_SYS_ENTRY(char16_t*, wmktemp, BTK_OP_WMKTEMP, (char16_t* t), (t))
BTK_SYS_ENTRY(char16_t*, wtempnam, BTK_OP_WTEMPNAM, (const char16_t* d, const char16_t* p), (d, p))
BTK_SYS_ENTRY(intptr_t, spawnv, BTK_OP_SPAWNV, (int m, const char* p, CStrList a), (m, p, a))
BTK_SYS_ENTRY(intptr_t, spawnvp, BTK_OP_SPAWNVP, (int m, const char* p, CStrList a), (m, p, a))
BTK_SYS_ENTRY(intptr_t, spawnve, BTK_OP_SPAWNVE, (int m, const char* p, CStrList a, CStrList e), (m, p, a, e))
BTK_SYS_ENTRY(intptr_t, spawnvpe, BTK_OP_SPAWNVPE, (int m, const char* p, CStrList a, CStrList e),
              (m, p, a, e))
BTK_SYS_ENTRY(intptr_t, execv, BTK_OP_EXECV, (const char* p, CStrList a), (p, a))
BTK_SYS_ENTRY(intptr_t, execvp, BTK_OP_EXECVP, (const char* p, CStrList a), (p, a))
BTK_SYS_ENTRY(intptr_t, execve, BTK_OP_EXECVE, (const char* p, CStrList a, CStrList e), (p, a, e))
BTK_SYS_ENTRY(intptr_t, execvpe, BTK_OP_EXECVPE, (const char* p, CStrList a, CStrList e), (p, a, e))
BTK_SYS_ENTRY(intptr_t, wspawnv, BTK_OP_WSPAWNV, (int m, const char16_t* p, WStrList a), (m, p, a))
BTK_SYS_ENTRY(intptr_t, wspawnvp, BTK_OP_WSPAWNVP, (int m, const char16_t* p, WStrList a), (m, p, a))
BTK_SYS_ENTRY(intptr_t, wspawnve, BTK_OP_WSPAWNVE, (int m, const char16_t* p, WStrList a, WStrList e),
              (m, p, a, e))
BTK_SYS_ENTRY(intptr_t, wspawnvpe, BTK_OP_WSPAWNVPE, (int m, const char16_t* p, WStrList a, WStrList e),
              (m, p, a, e))
BTK_SYS_ENTRY(intptr_t, wexecv, BTK_OP_WEXECV, (const char16_t* p, WStrList a), (p, a))
BTK_SYS_ENTRY(intptr_t, wexecvp, BTK_OP_WEXECVP, (const char16_t* p, WStrList a), (p, a))
BTK_SYS_ENTRY(intptr_t, wexecve, BTK_OP_WEXECVE, (const char16_t* p, WStrList a, WStrList e), (p, a, e))
BTK_SYS_ENTRY(intptr_t, wexecvpe, BTK_OP_WEXECVPE, (const char16_t* p, WStrList a, WStrList e), (p, a, e))
BTK_SYS_ENTRY(int, wsystem, BTK_OP_WSYSTEM, (const char16_t* c), (c))
BTK_SYS_ENTRY(intptr_t, findfirst64, BTK_OP_FINDFIRST64, (const char* p, btk_finddata* d), (p, d))
BTK_SYS_ENTRY(intptr_t, findfirst64i32, BTK_OP_FINDFIRST64I32, (const char* p, btk_finddata* d), (p, d))
BTK_SYS_ENTRY(intptr_t, findfirsti64, BTK_OP_FINDFIRSTI64, (const char* p, btk_finddata* d), (p, d))
BTK_SYS_ENTRY(int, findnext64, BTK_OP_FINDNEXT64, (intptr_t h, btk_finddata* d), (h, d))
BTK_SYS_ENTRY(int, findnext64i32, BTK_OP_FINDNEXT64I32, (intptr_t h, btk_finddata* d), (h, d))
BTK_SYS_ENTRY(int, findnexti64, BTK_OP_FINDNEXTI64, (intptr_t h, btk_finddata* d), (h, d))
BTK_SYS_ENTRY(intptr_t, wfindfirst64, BTK_OP_WFINDFIRST64, (const char16_t* p, btk_wfinddata* d), (p, d))
BTK_SYS_ENTRY(intptr_t, wfindfirst64i32, BTK_OP_WFINDFIRST64I32, (const char16_t* p, btk_wfinddata* d),
              (p, d))
BTK_SYS_ENTRY(intptr_t, wfindfirsti64, BTK_OP_WFINDFIRSTI64, (const char16_t* p, btk_wfinddata* d), (p, d))
BTK_SYS_ENTRY(int, wfindnext64, BTK_OP_WFINDNEXT64, (intptr_t h, btk_wfinddata* d), (h, d))
BTK_SYS_ENTRY(int, wfindnext64i32, BTK_OP_WFINDNEXT64I32, (intptr_t h, btk_wfinddata* d), (h, d))
BTK_SYS_ENTRY(int, wfindnexti64, BTK_OP_WFINDNEXTI64, (intptr_t h, btk_wfinddata* d), (h, d))
BTK_SYS_ENTRY(int, findclose, BTK_OP_FINDCLOSE, (intptr_t h), (h))
BTK_SYS_ENTRY(btk_handle, CreateFileA, BTK_OP_CREATEFILEA,
              (const char* p, uint32_t a, uint32_t s, void* sec, uint32_t d, uint32_t f, btk_handle t),
              (p, a, s, sec, d, f, t))
BTK_SYS_ENTRY(btk_handle, CreateFileW, BTK_OP_CREATEFILEW,
              (const char16_t* p, uint32_t a, uint32_t s, void* sec, uint32_t d, uint32_t f, btk_handle t),
              (p, a, s, sec, d, f, t))
BTK_SYS_ENTRY(int, CloseHandle, BTK_OP_CLOSEHANDLE, (btk_handle h), (h))
BTK_SYS_ENTRY(btk_handle, FindFirstFileA, BTK_OP_FINDFIRSTFILEA, (const char* p, btk_find_data_a* d), (p, d))
BTK_SYS_ENTRY(int, FindNextFileA, BTK_OP_FINDNEXTFILEA, (btk_handle h, btk_find_data_a* d), (h, d))
BTK_SYS_ENTRY(btk_handle, FindFirstFileW, BTK_OP_FINDFIRSTFILEW, (const char16_t* p, btk_find_data_w* d),
              (p, d))
BTK_SYS_ENTRY(int, FindNextFileW, BTK_OP_FINDNEXTFILEW, (btk_handle h, btk_find_data_w* d), (h, d))
BTK_SYS_ENTRY(int, FindClose, BTK_OP_FINDCLOSEW32, (btk_handle h), (h))
BTK_SYS_ENTRY(int, GetComputerNameA, BTK_OP_GETCOMPUTERNAMEA, (char* b, uint32_t* n), (b, n))
BTK_SYS_ENTRY(int, GetComputerNameW, BTK_OP_GETCOMPUTERNAMEW, (char16_t* b, uint32_t* n), (b, n))
BTK_SYS_ENTRY(int, SetFileAttributesA, BTK_OP_SETFILEATTRIBUTESA, (const char* p, uint32_t a), (p, a))
BTK_SYS_ENTRY(int, SetFileAttributesW, BTK_OP_SETFILEATTRIBUTESW, (const char16_t* p, uint32_t a), (p, a))
BTK_SYS_ENTRY(uint32_t, GetTempFileNameA, BTK_OP_GETTEMPFILENAMEA,
              (const char* f, const char* p, uint32_t u, char* o), (f, p, u, o))
BTK_SYS_ENTRY(uint32_t, GetTempFileNameW, BTK_OP_GETTEMPFILENAMEW,
              (const char16_t* f, const char16_t* p, uint32_t u, char16_t* o), (f, p, u, o))
BTK_SYS_ENTRY(int32_t, RegConnectRegistryA, BTK_OP_REGCONNECTREGISTRYA,
              (const char* m, btk_hkey k, btk_hkey* r), (m, k, r))
BTK_SYS_ENTRY(int32_t, RegCreateKeyExA, BTK_OP_REGCREATEKEYEXA,
              (btk_hkey k, const char* s, uint32_t r, const char* c, uint32_t o, uint32_t a, const void* sec,
               btk_hkey* res, uint32_t* d),
              (k, s, r, c, o, a, sec, res, d))
BTK_SYS_ENTRY(int32_t, RegDeleteKeyA, BTK_OP_REGDELETEKEYA, (btk_hkey k, const char* s), (k, s))
BTK_SYS_ENTRY(int32_t, RegDeleteValueA, BTK_OP_REGDELETEVALUEA, (btk_hkey k, const char* v), (k, v))
BTK_SYS_ENTRY(int32_t, RegEnumKeyExA, BTK_OP_REGENUMKEYEXA,
              (btk_hkey k, uint32_t i, char* n, uint32_t* nc, uint32_t* r, char* c, uint32_t* cc,
               uint64_t* t),
              (k, i, n, nc, r, c, cc, t))
BTK_SYS_ENTRY(int32_t, RegEnumValueA, BTK_OP_REGENUMVALUEA,
              (btk_hkey k, uint32_t i, char* n, uint32_t* nc, uint32_t* r, uint32_t* ty, void* d,
               uint32_t* s),
              (k, i, n, nc, r, ty, d, s))
BTK_SYS_ENTRY(int32_t, RegOpenKeyA, BTK_OP_REGOPENKEYA, (btk_hkey k, const char* s, btk_hkey* r), (k, s, r))
BTK_SYS_ENTRY(int32_t, RegOpenKeyExA, BTK_OP_REGOPENKEYEXA,
              (btk_hkey k, const char* s, uint32_t o, uint32_t a, btk_hkey* r), (k, s, o, a, r))
BTK_SYS_ENTRY(int32_t, RegQueryInfoKeyA, BTK_OP_REGQUERYINFOKEYA,
              (btk_hkey k, char* c, uint32_t* cc, uint32_t* r, uint32_t* sk, uint32_t* msk, uint32_t* mc,
               uint32_t* v, uint32_t* mvn, uint32_t* mv, uint32_t* sd, uint64_t* t),
              (k, c, cc, r, sk, msk, mc, v, mvn, mv, sd, t))
BTK_SYS_ENTRY(int32_t, RegQueryValueExA, BTK_OP_REGQUERYVALUEEXA,
              (btk_hkey k, const char* n, uint32_t* r, uint32_t* t, void* d, uint32_t* s), (k, n, r, t, d, s))
BTK_SYS_ENTRY(int32_t, RegSetValueExA, BTK_OP_REGSETVALUEEXA,
              (btk_hkey k, const char* n, uint32_t r, uint32_t t, const void* d, uint32_t s),
              (k, n, r, t, d, s))
BTK_SYS_ENTRY(int32_t, RegConnectRegistryW, BTK_OP_REGCONNECTREGISTRYW,
              (const char16_t* m, btk_hkey k, btk_hkey* r), (m, k, r))
BTK_SYS_ENTRY(int32_t, RegCreateKeyExW, BTK_OP_REGCREATEKEYEXW,
              (btk_hkey k, const char16_t* s, uint32_t r, const char16_t* c, uint32_t o, uint32_t a,
               const void* sec, btk_hkey* res, uint32_t* d),
              (k, s, r, c, o, a, sec, res, d))
BTK_SYS_ENTRY(int32_t, RegDeleteKeyW, BTK_OP_REGDELETEKEYW, (btk_hkey k, const char16_t* s), (k, s))
BTK_SYS_ENTRY(int32_t, RegDeleteValueW, BTK_OP_REGDELETEVALUEW, (btk_hkey k, const char16_t* v), (k, v))
BTK_SYS_ENTRY(int32_t, RegEnumKeyExW, BTK_OP_REGENUMKEYEXW,
              (btk_hkey k, uint32_t i, char16_t* n, uint32_t* nc, uint32_t* r, char16_t* c, uint32_t* cc,
               uint64_t* t),
              (k, i, n, nc, r, c, cc, t))
BTK_SYS_ENTRY(int32_t, RegEnumValueW, BTK_OP_REGENUMVALUEW,
              (btk_hkey k, uint32_t i, char16_t* n, uint32_t* nc, uint32_t* r, uint32_t* ty, void* d,
               uint32_t* s),
              (k, i, n, nc, r, ty, d, s))
BTK_SYS_ENTRY(int32_t, RegOpenKeyW, BTK_OP_REGOPENKEYW, (btk_hkey k, const char16_t* s, btk_hkey* r),
              (k, s, r))
BTK_SYS_ENTRY(int32_t, RegOpenKeyExW, BTK_OP_REGOPENKEYEXW,
              (btk_hkey k, const char16_t* s, uint32_t o, uint32_t a, btk_hkey* r), (k, s, o, a, r))
BTK_SYS_ENTRY(int32_t, RegQueryInfoKeyW, BTK_OP_REGQUERYINFOKEYW,
              (btk_hkey k, char16_t* c, uint32_t* cc, uint32_t* r, uint32_t* sk, uint32_t* msk, uint32_t* mc,
               uint32_t* v, uint32_t* mvn, uint32_t* mv, uint32_t* sd, uint64_t* t),
              (k, c, cc, r, sk, msk, mc, v, mvn, mv, sd, t))
BTK_SYS_ENTRY(int32_t, RegQueryValueExW, BTK_OP_REGQUERYVALUEEXW,
              (btk_hkey k, const char16_t* n, uint32_t* r, uint32_t* t, void* d, uint32_t* s),
              (k, n, r, t, d, s))
BTK_SYS_ENTRY(int32_t, RegSetValueExW, BTK_OP_REGSETVALUEEXW,
              (btk_hkey k, const char16_t* n, uint32_t r, uint32_t t, const void* d, uint32_t s),
              (k, n, r, t, d, s))
BTK_SYS_ENTRY(int32_t, RegCloseKey, BTK_OP_REGCLOSEKEY, (btk_hkey k), (k))
BTK_SYS_ENTRY(int, ftime, BTK_OP_FTIME, (btk_timeb * t), (t))

#undef BTK_SYS_ENTRY

// ---------------------------------------------------------------------------------------------------
// System entries of the file layer, the core services and the launcher, and the system calls behind
// the file positions: direct calls, no table positions.
#include "basictk/rtlcore/srcwrappers/sys_records.h"

#include <grp.h>
#include <langinfo.h>
#include <netdb.h>
#include <pwd.h>

static_assert(kBtkAccessExists == F_OK && kBtkAccessExecute == X_OK && kBtkAccessWrite == W_OK &&
              kBtkAccessRead == R_OK);
// The folder argument of the *at calls below goes to the system untranslated, so this constant
// must have the system's value.
static_assert(kBtkCurrentFolder == AT_FDCWD);

namespace {

// Room for one account record: what the system suggests, else enough for any name seen.
size_t AccountBufferSize() {
    // sysconf gives -1 when it has no suggestion. A suggestion of 1024 yields 4096 bytes; zero, a
    // negative value or anything from 1 MiB up yields 16384.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    return suggested > 0 && suggested < 1L << 20 ? size_t(suggested) * 4 : 16384;
}

// Copies whole or not at all. The length must be less than the size to leave room for the
// terminator: "root" needs 5 bytes, and with 4 the call fails with ERANGE.
int CopyName(const char* name, char* out, size_t size) {
    if (out == nullptr || size == 0 || std::strlen(name) >= size) {
        errno = ERANGE;
        return -1;
    }
    std::memcpy(out, name, std::strlen(name) + 1);
    return 0;
}

// btk_dir is an opaque face for DIR. The cast undoes the one in btk_opendir and btk_fdopendir, so
// only pointers from those two may come in here.
DIR* AsDir(btk_dir* dir) {
    return reinterpret_cast<DIR*>(dir);
}

} // namespace

// Follows links, so a link to a directory counts. A 0 also covers a null path and a failed stat,
// so it does not prove that the path exists.
int btk_is_directory(const char* path) {
    struct stat info {};
    return path != nullptr && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
}
// Checks with the effective user and group, unlike btk_sys_access, which uses the real ones. The
// two can differ in a set-id program.
int btk_access_effective(const char* path, int mode) {
    return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS);
}
// Describes a link itself rather than its target.
int btk_lstat(const char* path, struct stat* out) {
    return ::lstat(path, out);
}
int btk_fstatat(int folder, const char* name, struct stat* out, int flags) {
    return ::fstatat(folder, name, out, flags);
}
// May deliver fewer bytes than asked for, with 0 at the end of the file. Interrupted or partial
// reads are not retried here, so callers needing an exact amount must loop.
long btk_read(int fd, void* buffer, size_t size) {
    return long(::read(fd, buffer, size));
}
// Can write less than requested, so the caller has to continue with the remaining bytes.
long btk_write(int fd, const void* data, size_t size) {
    return long(::write(fd, data, size));
}
int64_t btk_lseek(int fd, int64_t offset, int origin) {
    return int64_t(::lseek(fd, off_t(offset), origin));
}
int btk_ftruncate(int fd, int64_t length) {
    return ::ftruncate(fd, off_t(length));
}
// Picks the lowest free descriptor and sets close-on-exec in the same step, which plain dup does
// not. The copy shares its file position with the original.
int btk_dup(int fd) {
    return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
}
// Close-on-exec is added to whatever flags the caller gives. The mode matters only when the flags
// can create a file.
int btk_openat(int folder, const char* name, int flags, int mode) {
    return ::openat(folder, name, flags | O_CLOEXEC, mode_t(mode));
}
// Removing a directory this way needs AT_REMOVEDIR in flags; with 0 just non-directories are
// removed.
int btk_unlinkat(int folder, const char* name, int flags) {
    return ::unlinkat(folder, name, flags);
}
// An id with all bits set is (uid_t)-1 or (gid_t)-1, which chown takes as leave this one
// unchanged.
int btk_chown(const char* path, uint32_t user, uint32_t group) {
    return ::chown(path, uid_t(user), gid_t(group));
}
// Expects two entries, access time first and modification time second; null sets both to the
// current time. Links are followed.
int btk_utimens(const char* path, const struct timespec* times) {
    return ::utimensat(AT_FDCWD, path, times, 0);
}
// Returns an open descriptor and rewrites the template in place. The suffix length counts the
// characters after the X's: 4 for "aXXXXXX.txt".
int btk_mkostemps(char* name_template, int suffix_length) {
    return ::mkostemps(name_template, suffix_length, O_CLOEXEC);
}
char* btk_mkdtemp(char* name_template) {
    return ::mkdtemp(name_template);
}
// The result is allocated by realpath and must be freed by the caller. Each part of the path has
// to exist, otherwise the result is null.
char* btk_realpath(const char* path) {
    return path != nullptr ? ::realpath(path, nullptr) : nullptr;
}
btk_dir* btk_opendir(const char* path) {
    return reinterpret_cast<btk_dir*>(::opendir(path));
}
// On success the stream takes over the descriptor, and btk_closedir closes both; on failure the
// descriptor still belongs to the caller.
btk_dir* btk_fdopendir(int fd) {
    return reinterpret_cast<btk_dir*>(::fdopendir(fd));
}
// Null means the end of the directory, an error or a null stream. Clearing errno beforehand is the
// way to tell an error from the end. The record may be overwritten by the next read of the same
// stream.
struct dirent* btk_readdir(btk_dir* dir) {
    return dir != nullptr ? ::readdir(AsDir(dir)) : nullptr;
}
void btk_rewinddir(btk_dir* dir) {
    ::rewinddir(AsDir(dir));
}
// The descriptor still belongs to the stream, so it must not be closed separately.
int btk_dirfd(btk_dir* dir) {
    return ::dirfd(AsDir(dir));
}
// Closing null counts as success, which lets cleanup code run without checking whether the open
// worked.
int btk_closedir(btk_dir* dir) {
    return dir != nullptr ? ::closedir(AsDir(dir)) : 0;
}
int btk_statfs(const char* path, struct statfs* out) {
    return ::statfs(path, out);
}
int btk_statvfs(const char* path, struct statvfs* out) {
    return ::statvfs(path, out);
}
int btk_uname(struct utsname* out) {
    return ::uname(out);
}

// The name found points into the local buffer, so it has to be copied out before the function
// returns.
int btk_user_name_of(uint32_t user, char* out, size_t size) {
    std::vector<char> buffer(AccountBufferSize());
    passwd entry{};
    passwd* found = nullptr;
    // An unknown id is not an error to getpwuid_r: it returns 0 and leaves found null, so both
    // must be tested. The group and name lookups below follow the same rule.
    if (::getpwuid_r(uid_t(user), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return -1;
    }
    return CopyName(found->pw_name, out, size);
}
int btk_group_name_of(uint32_t group, char* out, size_t size) {
    std::vector<char> buffer(AccountBufferSize());
    struct group entry {};
    struct group* found = nullptr;
    if (::getgrgid_r(gid_t(group), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) {
        return -1;
    }
    return CopyName(found->gr_name, out, size);
}
// The output is written on success only, so a caller's preset value survives a failed lookup.
int btk_user_id_of(const char* name, uint32_t* user) {
    std::vector<char> buffer(AccountBufferSize());
    passwd entry{};
    passwd* found = nullptr;
    if (name == nullptr || ::getpwnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return -1;
    }
    *user = uint32_t(found->pw_uid);
    return 0;
}
int btk_group_id_of(const char* name, uint32_t* group) {
    std::vector<char> buffer(AccountBufferSize());
    struct group entry {};
    struct group* found = nullptr;
    if (name == nullptr || ::getgrnam_r(name, &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr) {
        return -1;
    }
    *group = uint32_t(found->gr_gid);
    return 0;
}
int btk_canonical_host_name(const char* host, char* out, size_t size) {
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    // getaddrinfo reports failure through its return value, which is dropped here, so errno need
    // not explain a -1.
    if (::getaddrinfo(host, nullptr, &hints, &found) != 0 || found == nullptr) {
        return -1;
    }
    // The canonical name is carried by the first result only. It is copied before the list that
    // owns it is freed, and a missing name becomes an empty string with a successful return.
    const int copied = CopyName(found->ai_canonname != nullptr ? found->ai_canonname : "", out, size);
    ::freeaddrinfo(found);
    return copied;
}
uint32_t btk_user_id() {
    return uint32_t(::getuid());
}
// Reflects the locale set by setlocale, which is "C" until the program selects another. The text
// belongs to the library, must not be freed and may change with a later call.
const char* btk_locale_codeset() {
    return ::nl_langinfo(CODESET);
}

int btk_sys_access(const char* path, int mode) {
    return ::access(path, mode);
}
// Changes the folder for the whole process, so relative paths in other threads are affected too.
int btk_sys_chdir(const char* path) {
    return ::chdir(path);
}
int btk_sys_chmod(const char* path, int mode) {
    return ::chmod(path, mode_t(mode));
}
// The umask removes bits from the mode, and missing parent folders are not created.
int btk_sys_mkdir(const char* path, int mode) {
    return ::mkdir(path, mode_t(mode));
}
int btk_sys_rmdir(const char* path) {
    return ::rmdir(path);
}
int btk_sys_unlink(const char* path) {
    return ::unlink(path);
}
int btk_sys_open(const char* path, int flags, int mode) {
    return ::open(path, flags | O_CLOEXEC, mode_t(mode));
}
int btk_sys_stat(const char* path, struct stat* out) {
    return ::stat(path, out);
}
// Returns null with ERANGE when the path and its terminator do not fit.
char* btk_sys_getcwd(char* buffer, size_t size) {
    return ::getcwd(buffer, size);
}
// The stream takes over the descriptor, so closing the stream closes it as well; after a failure
// the caller still has to close it.
FILE* btk_sys_fdopen(int fd, const char* mode) {
    return ::fdopen(fd, mode);
}
int btk_sys_fileno(FILE* stream) {
    return ::fileno(stream);
}
// A null value removes the variable, while an empty string sets it to empty. An existing value is
// replaced, and pointers obtained earlier from getenv, such as the result of ws_temp_folder, may
// no longer hold.
int btk_sys_setenv(const char* name, const char* value) {
    return value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
}
