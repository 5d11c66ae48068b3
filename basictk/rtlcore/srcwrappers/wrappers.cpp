// The system wrapper table: slots, built-in defaults on POSIX, the installers of base and override
// layers, the standard streams, the per-descriptor stdio records and the engines' sink tables.
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/current_op.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/utf.h"
#include "basictk/rtlcore/srcwrappers/wrappers_slots.h"
#include "platform/clock/clock.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <string>
#include <string_view>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace btk::conv {
// The converters that the built-in layer puts in the slots. Those returning int32_t give 0 on
// success; a source length of -1 stands for terminated text, and a null output is used below to
// measure only. The six-argument pair serves both the plain entries, which pass flags 0, and the
// _flags entries.
int32_t builtin_mbs_to_wcs(char16_t*, int32_t, int32_t*, const char*, int32_t, uint32_t);
int32_t builtin_wcs_to_native(char*, int32_t, int32_t*, const char16_t*, int32_t, uint32_t);
int32_t builtin_mbs_to_wcs_alloc(char16_t**, int32_t*, const char*, int32_t);
int32_t builtin_wcs_to_native_alloc(char**, int32_t*, const char16_t*, int32_t);
long builtin_mbs_to_wcs_esc(char16_t*, const char*, size_t);
long builtin_wcs_to_mbs_esc(char*, const char16_t*, size_t);
} // namespace btk::conv

namespace {

// 2050 records cover descriptors -2 to 2047, as the index is the descriptor plus 2.
constexpr int kStdioRecords = 2050;

// g_current holds what the entries call; g_base holds what lies beneath the overrides, for the
// positions that has_base_slot names. Both store untyped pointers, so a function put at a position
// must have exactly the signature its entry casts to.
void* g_current[kBtkOpPositions];
void* g_base[kBtkOpPositions];
// The first defaults of positions 38 to 143 and 247 to 280, kept so that btk_rtl_reset_base can
// return to them after a base layer has replaced them.
btk_op_record g_builtin;
btk_op_record g_base_record;
btk_op_record g_override_record;
// The runtime's own stdin, stdout and stderr, in that order. btk_set_stdin and its fellows change
// these and leave the C library's variables alone.
FILE* g_std[3];
// The functions a fresh record starts with. A later change to it reaches only the descriptors
// whose record has not been filled yet, and those beyond the array, which use the template
// directly.
btk_stdio_record g_template;
// Descriptor -2 is g_records[0]. Kept in the module's own storage: a module that carries the runtime
// and is unloaded takes its records with it.
btk_stdio_record g_records[kStdioRecords];
// What btk_rtlcore_published_record hands out: the streams, the stdio records, the template and
// the four functions that install and remove layers.
btk_rtlcore_record g_rtlcore;

// The positions that get a base at start-up. They have to cover whatever btk_rtl_install_overrides
// accepts, or the function under an override could not be found again.
bool has_base_slot(int p) {
    return (p >= 93 && p <= 182) || (p >= 247 && p <= 280) || (p >= 347 && p <= 392) ||
           (p >= 455 && p <= 493);
}

// g_filled says that the table has its defaults, g_bound only that binding has been started, not
// that it is complete. The lock guards the fill and, later, the filling of single stdio records.
std::atomic<bool> g_filled{false};
std::atomic<bool> g_bound{false};
std::mutex g_fill_lock;

int32_t fill_table();

// The first load keeps the lock off the common path. The second, under the lock, stops a thread
// that waited from filling again and wiping what was installed meanwhile. The release store comes
// last, so whoever sees the flag also sees the slots.
void ensure_filled() {
    if (g_filled.load(std::memory_order_acquire))
        return;
    std::lock_guard<std::mutex> guard(g_fill_lock);
    if (!g_filled.load(std::memory_order_relaxed)) {
        fill_table();
        g_filled.store(true, std::memory_order_release);
    }
}

// The first call of any entry binds the runtime, which fills the table; the table is filled here
// first so that entries called during the binding itself already work.
void lazy_bind() {
    ensure_filled();
    // The flag is raised before btk_rtl_bind runs, so entries called during the binding go
    // straight to the filled table instead of coming back here. One thread alone gets false from
    // the exchange; others carry on without waiting for the binding to end.
    if (!g_bound.exchange(true) && btk_rtl_state() == BTK_E_NOT_INITIALIZED)
        btk_rtl_bind();
}

// The acquire load pairs with the exchange in lazy_bind, which comes after the fill, so a true
// flag means that the defaults are visible. The position is not range-checked and must lie within
// the table. A call with position 0 and its result dropped is the way used below to force the
// fill.
void* slot(int p) {
    if (!g_bound.load(std::memory_order_acquire))
        lazy_bind();
    return g_current[p];
}

// Gives the function beneath an override; null for a position that has no base.
void* base_slot(int p) {
    if (!g_bound.load(std::memory_order_acquire))
        lazy_bind();
    return g_base[p];
}

// POSIX lets a function pointer travel through void*. Nothing checks the type on the way back, so
// the F given here must match the function that was stored.
template <class F> F as(void* p) {
    return reinterpret_cast<F>(p);
}

// Wide paths are converted to the narrow (UTF-8) form the system calls take.
struct NarrowPath {
    // The text lies in the object itself, so each NarrowPath takes PATH_MAX bytes of stack and its
    // text lives no longer than the object. ok must be tested before text is used.
    char text[PATH_MAX];
    bool ok;
    explicit NarrowPath(const char16_t* w) {
        int32_t n = 0;
        // The length -1 takes the source as terminated. A null path sets EINVAL and a failed
        // conversion of whatever kind ENAMETOOLONG, so a caller need only return its own failure
        // value.
        ok = w && btk::conv::builtin_wcs_to_native(text, sizeof text, &n, w, -1, 0) == 0;
        if (!ok)
            errno = w ? ENAMETOOLONG : EINVAL;
    }
};

bool widen_into(char16_t* out, int size, const char* text) {
    int32_t n = 0;
    return btk::conv::builtin_mbs_to_wcs(out, size, &n, text, -1, 0) == 0;
}

// Character classes of the built-in layer: ASCII rules; the Unicode layer installs the full ones.
bool ascii(int c) {
    return c >= 0 && c < 0x80;
}
// From C0 upwards every unit counts as a letter or digit: E9 is accepted, and so is the
// multiplication sign D7. d_iswalpha draws the same line.
int d_iswalnum(int c) {
    return ascii(c) ? isalnum(c) != 0 : c >= 0xC0;
}
int d_iswalpha(int c) {
    return ascii(c) ? isalpha(c) != 0 : c >= 0xC0;
}
int d_iswascii(int c) {
    return ascii(c);
}
int d_iswcntrl(int c) {
    // 80 to 9F are the C1 control characters.
    return ascii(c) ? iscntrl(c) != 0 : (c >= 0x80 && c < 0xA0);
}
int d_iswdigit(int c) {
    return c >= '0' && c <= '9';
}
// Strictly above A0, so the no-break space is printable for d_iswprint but not graphic here.
int d_iswgraph(int c) {
    return ascii(c) ? isgraph(c) != 0 : c > 0xA0;
}
int d_iswlower(int c) {
    return c >= 'a' && c <= 'z';
}
int d_iswprint(int c) {
    return ascii(c) ? isprint(c) != 0 : c >= 0xA0;
}
int d_iswpunct(int c) {
    return ascii(c) ? ispunct(c) != 0 : 0;
}
// 9 to 13 are tab, line feed, vertical tab, form feed and carriage return. The no-break space does
// not count.
int d_iswspace(int c) {
    return c == ' ' || (c >= 9 && c <= 13);
}
int d_iswupper(int c) {
    return c >= 'A' && c <= 'Z';
}
int d_iswxdigit(int c) {
    return ascii(c) && isxdigit(c) != 0;
}
// Stands at both the plain and the _lang position; no character is right-to-left in this layer.
int d_iswrtl(int) {
    return 0;
}
// Only A to Z move, as d_iswupper accepts nothing else; a fixed distance of 32 does not hold for
// letters in general.
int d_towlower(int c) {
    return d_iswupper(c) ? c + 32 : c;
}
int d_towupper(int c) {
    return d_iswlower(c) ? c - 32 : c;
}
// An ASCII character has the same value as a byte and as a unit, so it is passed through in both
// directions; the rest gives -1.
int d_btowc(int c) {
    return c >= 0 && c < 0x80 ? c : -1;
}
int d_wctob(int c) {
    return c >= 0 && c < 0x80 ? c : -1;
}

// Compares lower-case forms, so '_' (95) sorts before 'A' (taken as 97), the reverse of
// btk::u16::compare_nocase, which uses upper case. A terminator in both texts ends the comparison;
// in one alone it is the smaller unit, so a prefix sorts first.
int d_wcsnicmp(const char16_t* a, const char16_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const int x = d_towlower(a[i]), y = d_towlower(b[i]);
        if (x != y)
            return x - y;
        if (!x)
            return 0;
    }
    return 0;
}
int d_wcsicmp(const char16_t* a, const char16_t* b) {
    // The largest size_t puts no limit on the count, so the terminator ends the comparison.
    return d_wcsnicmp(a, b, static_cast<size_t>(-1));
}

// Null or empty text gives 0; an invalid or cut-off sequence gives -1, here without setting errno.
int d_mblen(const char* s, size_t n) {
    if (!s || !*s)
        return 0;
    char32_t cp;
    return btk::utf::decode_utf8(reinterpret_cast<const unsigned char*>(s), n, &cp);
}

int d_mbtowc(char16_t* out, const char* s, size_t n) {
    if (!s)
        return 0;
    char32_t cp;
    const int len = btk::utf::decode_utf8(reinterpret_cast<const unsigned char*>(s), n, &cp);
    // One char16_t cannot hold a character above FFFF, so a four-byte sequence is refused like an
    // invalid one. The euro sign E2 82 AC gives 3, U+1F600 gives -1.
    if (len < 0 || cp > 0xFFFF) {
        errno = EILSEQ;
        return -1;
    }
    if (out)
        *out = static_cast<char16_t>(cp);
    // As mbtowc demands, the terminator reports 0 although one byte was decoded.
    return cp == 0 ? 0 : len;
}

int d_mbtowc_buf(char16_t* out, const char* s, size_t n) {
    if (out && n > 1)
        out[1] = 0;
    return d_mbtowc(out, s, n);
}

// A null out is the standard's question whether the encoding has shift states; 0 says that it has
// none.
int d_wctomb(char* out, int c) {
    if (!out)
        return 0;
    // Halves of a surrogate pair are refused because they have no UTF-8 form of their own. What
    // passes needs at most three bytes of out.
    if (c < 0 || c > 0xFFFF || btk::utf::is_high_surrogate(c) || btk::utf::is_low_surrogate(c)) {
        errno = EILSEQ;
        return -1;
    }
    return btk::utf::encode_utf8(static_cast<char32_t>(c), out);
}

// The built-in set answers the class and transform keys for ASCII only, collates by unit, and has no
// restartable whole-text conversions.
int d_iswctype(int c, wctype_t key) {
    return ascii(c) ? ::iswctype(static_cast<wint_t>(c), key) != 0 : 0;
}
int d_towctrans(int c, wctrans_t key) {
    return ascii(c) ? static_cast<int>(::towctrans(static_cast<wint_t>(c), key)) : c;
}
int d_wcscoll(const char16_t* a, const char16_t* b) {
    // Stops at the first difference or at the end of a. The terminators take part in the
    // subtraction, so a prefix sorts before the longer text.
    for (; *a != 0 && *a == *b; ++a, ++b) {
    }
    return static_cast<int>(*a) - static_cast<int>(*b);
}
// This and the next two ignore the state argument, so each call must be given a whole character.
int d_mbrlen(const char* s, size_t n, mbstate_t*) {
    return d_mblen(s, n);
}
int d_mbrtowc(char16_t* out, const char* s, size_t n, mbstate_t*) {
    return d_mbtowc(out, s, n);
}
int d_wcrtomb(char* out, int c, mbstate_t*) {
    return d_wctomb(out, c);
}
// No byte is reported as a lead byte, and the set, count and substring functions below accordingly
// work on single bytes.
int d_ismbblead(int) {
    return 0;
}
size_t d_mbscspn(const char* t, const char* set) {
    return std::strcspn(t, set);
}
size_t d_mbsspn(const char* t, const char* set) {
    return std::strspn(t, set);
}
size_t d_mbsncnt(const char* t, size_t n) {
    return strnlen(t, n);
}
const char* d_mbsstr(const char* t, const char* part) {
    return std::strstr(t, part);
}
// Whole-text restartable conversion is refused for any input, and neither the output nor the
// source pointer is touched.
int d_wcsrtombs(char*, const char16_t**, size_t, mbstate_t*) {
    return -1;
}
int d_mbsrtowcs(char16_t*, const char**, size_t, mbstate_t*) {
    return -1;
}

// The cast matters: toupper is undefined for negative values, which bytes above 7F would be where
// char is signed. A null text is returned as it came.
char* d_strupr(char* s) {
    for (char* p = s; p && *p; ++p)
        *p = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
    return s;
}
char* d_strlwr(char* s) {
    for (char* p = s; p && *p; ++p)
        *p = static_cast<char>(tolower(static_cast<unsigned char>(*p)));
    return s;
}

// Runtime-library defaults.
int d_mkdir(const char* p) {
    // The process's umask takes its bits off the 0777.
    return ::mkdir(p, 0777);
}
int d_stat(const char* p, struct stat* st) {
    return ::stat(p, st);
}
int d_creat(const char* p, int mode) {
    // Unlike the C library's creat, this opens the file for reading as well and marks it
    // close-on-exec.
    return ::open(p, O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, mode);
}
int d_chmod(const char* p, int mode) {
    return ::chmod(p, static_cast<mode_t>(mode));
}
int d_access(const char* p, int mode) {
    return ::access(p, mode);
}
int d_rmdir(const char* p) {
    return ::rmdir(p);
}
int d_chdir(const char* p) {
    return ::chdir(p);
}
char* d_getcwd(char* b, int size) {
    // With a null buffer and size 0, glibc allocates a block as large as needed, which the caller
    // must free; the size argument plays no part then.
    if (!b)
        return ::getcwd(nullptr, 0);
    return ::getcwd(b, static_cast<size_t>(size));
}
int d_open(const char* p, int flags, int mode) {
    return ::open(p, flags | O_CLOEXEC, mode);
}
int d_unlink(const char* p) {
    return ::unlink(p);
}
int d_remove(const char* p) {
    return ::remove(p);
}
int d_rename(const char* a, const char* b) {
    return ::rename(a, b);
}
int d_system(const char* c) {
    return ::system(c);
}
char* d_getenv(const char* n) {
    return ::getenv(n);
}
// "NAME=VALUE" sets, "NAME=" removes, as the runtime library's _putenv does.
int d_putenv(const char* a) {
    const char* eq = a ? std::strchr(a, '=') : nullptr;
    // An empty name is refused in the same way as a missing '='.
    if (!eq || eq == a) {
        errno = EINVAL;
        return -1;
    }
    // The name is copied out because setenv needs it terminated; one of 256 bytes or more is
    // refused. setenv copies the value too, so unlike with putenv the caller may reuse its string
    // afterwards.
    const std::string_view name(a, static_cast<size_t>(eq - a));
    char key[256];
    if (name.size() >= sizeof key) {
        errno = EINVAL;
        return -1;
    }
    std::memcpy(key, name.data(), name.size());
    key[name.size()] = 0;
    return eq[1] ? ::setenv(key, eq + 1, 1) : ::unsetenv(key);
}
// Descriptors of opened files are not inherited by started programs.
FILE* d_fopen(const char* p, const char* mode) {
    char m[16];
    const size_t n = std::strlen(mode);
    // The added letter and the terminator need two places, so a mode of up to 14 characters fits.
    // A longer one is passed on unchanged.
    if (n + 2 > sizeof m)
        return ::fopen(p, mode);
    std::memcpy(m, mode, n);
    // In glibc the letter 'e' asks for close-on-exec: "rb" becomes "rbe".
    m[n] = 'e';
    m[n + 1] = 0;
    return ::fopen(p, m);
}
FILE* d_freopen(const char* p, const char* mode, FILE* s) {
    return ::freopen(p, mode, s);
}
FILE* d_fdopen(int fd, const char* mode) {
    return ::fdopen(fd, mode);
}
int d_fclose(FILE* s) {
    return ::fclose(s);
}
FILE* d_tmpfile() {
    return ::tmpfile();
}

// Goes through the narrow slot, so a replacement of the narrow call sees wide callers too; the
// same holds for mkdir, rmdir and chdir below. The wide open, rename, remove, unlink and stat call
// the system directly, past the narrow slots.
int d_waccess(const char16_t* p, int mode) {
    NarrowPath n(p);
    return n.ok ? as<int (*)(const char*, int)>(slot(BTK_OP_ACCESS))(n.text, mode) : -1;
}
int d_wmkdir(const char16_t* p) {
    NarrowPath n(p);
    return n.ok ? as<int (*)(const char*)>(slot(BTK_OP_MKDIR))(n.text) : -1;
}
int d_wrmdir(const char16_t* p) {
    NarrowPath n(p);
    return n.ok ? as<int (*)(const char*)>(slot(BTK_OP_RMDIR))(n.text) : -1;
}
int d_wchdir(const char16_t* p) {
    NarrowPath n(p);
    return n.ok ? as<int (*)(const char*)>(slot(BTK_OP_CHDIR))(n.text) : -1;
}
char16_t* d_wgetcwd(char16_t* b, int size) {
    char cwd[PATH_MAX];
    // Unlike the narrow form this never allocates: a null buffer is an error and sets EINVAL.
    if (!::getcwd(cwd, sizeof cwd) || !b || size <= 0 || !widen_into(b, size, cwd)) {
        errno = b ? ERANGE : EINVAL;
        return nullptr;
    }
    return b;
}
int d_wopen(const char16_t* p, int flags, int mode) {
    NarrowPath n(p);
    return n.ok ? ::open(n.text, flags | O_CLOEXEC, mode) : -1;
}
int d_wrename(const char16_t* a, const char16_t* b) {
    // Both names are converted before the system is called, so a bad second name leaves the first
    // file where it was.
    NarrowPath x(a), y(b);
    return x.ok && y.ok ? ::rename(x.text, y.text) : -1;
}
int d_wremove(const char16_t* p) {
    NarrowPath n(p);
    return n.ok ? ::remove(n.text) : -1;
}
int d_wunlink(const char16_t* p) {
    NarrowPath n(p);
    return n.ok ? ::unlink(n.text) : -1;
}
int d_wstat(const char16_t* p, struct stat* st) {
    NarrowPath n(p);
    return n.ok ? ::stat(n.text, st) : -1;
}
// The value is converted once per name and kept, as the runtime library keeps its wide environment.
char16_t* d_wgetenv(const char16_t* name) {
    NarrowPath n(name);
    const char* v = n.ok ? ::getenv(n.text) : nullptr;
    if (!v)
        return nullptr;
    // A ring of 64 results: each successful call converts afresh, stores its block and frees the
    // one stored 64 calls earlier. A returned pointer is therefore valid only until 64 more
    // lookups have succeeded, in whatever thread. The lock covers the ring alone; the conversion
    // is done before it is taken.
    static std::mutex lock;
    static char16_t* last[64];
    static int next;
    char16_t* w = nullptr;
    int32_t count = 0;
    if (btk::conv::builtin_mbs_to_wcs_alloc(&w, &count, v, -1) != 0)
        return nullptr;
    std::lock_guard<std::mutex> guard(lock);
    freemem(last[next]);
    last[next] = w;
    next = (next + 1) % 64;
    return w;
}

// The system's one clock, as btk_ftime reads it, so the two never disagree.
time_t d_time(time_t* t) {
    const time_t now = static_cast<time_t>(plat::clock::wall_now().seconds);
    if (t)
        *t = now;
    return now;
}
int d_close(int fd) {
    return ::close(fd);
}
int d_socket(int d, int t, int p) {
    // The flag keeps started programs from inheriting the socket; d_set_inherit can take it off
    // again.
    return ::socket(d, t | SOCK_CLOEXEC, p);
}
int d_bind(int s, const sockaddr* a, unsigned l) {
    return ::bind(s, a, l);
}
long d_send(int s, const void* d, size_t l, int f) {
    // Without MSG_NOSIGNAL a send on a broken connection would raise SIGPIPE, which by default
    // ends the process; with it the call fails with EPIPE.
    return ::send(s, d, l, f | MSG_NOSIGNAL);
}
long d_sendto(int s, const void* d, size_t l, int f, const sockaddr* a, unsigned al) {
    return ::sendto(s, d, l, f | MSG_NOSIGNAL, a, al);
}
long d_recv(int s, void* d, size_t l, int f) {
    return ::recv(s, d, l, f);
}
long d_recvfrom(int s, void* d, size_t l, int f, sockaddr* a, unsigned* al) {
    return ::recvfrom(s, d, l, f, a, al);
}
int d_connect(int s, const sockaddr* a, unsigned l) {
    return ::connect(s, a, l);
}
int d_accept(int s, sockaddr* a, unsigned* l) {
    // accept4 marks the new socket in the same step, since it does not inherit the close-on-exec
    // flag from the listening one.
    return ::accept4(s, a, l, SOCK_CLOEXEC);
}
int d_listen(int s, int b) {
    return ::listen(s, b);
}
int d_shutdown(int s, int h) {
    return ::shutdown(s, h);
}
int d_getsockopt(int s, int l, int n, void* v, unsigned* len) {
    return ::getsockopt(s, l, n, v, len);
}
int d_setsockopt(int s, int l, int n, const void* v, unsigned len) {
    return ::setsockopt(s, l, n, v, len);
}
int d_set_inherit(int s, int inherit) {
    // The flags are read first so that just the one bit changes. d_set_nonblocking does the same
    // with the file status flags.
    const int flags = ::fcntl(s, F_GETFD);
    if (flags < 0)
        return -1;
    return ::fcntl(s, F_SETFD, inherit ? (flags & ~FD_CLOEXEC) : (flags | FD_CLOEXEC)) < 0 ? -1 : 0;
}
int d_set_nonblocking(int s, int on) {
    const int flags = ::fcntl(s, F_GETFL);
    if (flags < 0)
        return -1;
    return ::fcntl(s, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) < 0 ? -1 : 0;
}
int d_getsockname(int s, sockaddr* a, unsigned* l) {
    return ::getsockname(s, a, l);
}
int d_getpeername(int s, sockaddr* a, unsigned* l) {
    return ::getpeername(s, a, l);
}
// Turns the counted socket lists into the system's bit sets, waits, and packs each list down to
// its ready sockets. The lists are rewritten in place, so a caller that waits repeatedly must fill
// them again each time. The first argument is ignored; the highest descriptor is worked out here.
int d_select(int, btk_fd_set* r, btk_fd_set* w, btk_fd_set* e, timeval* t) {
    fd_set sets[3];
    btk_fd_set* ours[3] = {r, w, e};
    int top = -1;
    for (int k = 0; k < 3; ++k) {
        FD_ZERO(&sets[k]);
        for (unsigned i = 0; ours[k] && i < ours[k]->count; ++i) {
            // FD_SET with a descriptor outside 0 to FD_SETSIZE - 1 would write outside the bit
            // set. The call is refused before any of the caller's lists has been changed.
            if (ours[k]->sockets[i] < 0 || ours[k]->sockets[i] >= FD_SETSIZE) {
                errno = EINVAL;
                return -1;
            }
            FD_SET(ours[k]->sockets[i], &sets[k]);
            if (ours[k]->sockets[i] > top)
                top = ours[k]->sockets[i];
        }
    }
    // A list that was not given stays null for select too. With no sockets at all top is still -1,
    // and select with 0 descriptors only waits.
    const int n =
        ::select(top + 1, r ? &sets[0] : nullptr, w ? &sets[1] : nullptr, e ? &sets[2] : nullptr, t);
    if (n < 0)
        return n;
    for (int k = 0; k < 3; ++k) {
        if (!ours[k])
            continue;
        // kept never runs ahead of i, which makes packing in place possible: {5, 7, 9} with 5 and
        // 9 ready becomes {5, 9} with count 2. After a timeout the bit sets are empty and so the
        // counts become 0.
        unsigned kept = 0;
        for (unsigned i = 0; i < ours[k]->count; ++i) {
            if (FD_ISSET(ours[k]->sockets[i], &sets[k]))
                ours[k]->sockets[kept++] = ours[k]->sockets[i];
        }
        ours[k]->count = kept;
    }
    return n;
}
// Gives the socket's index in the list. One that is already there keeps its index and is not
// stored twice; -1 reports a list that holds 64 already.
int d_fd_set(int s, btk_fd_set* set) {
    for (unsigned i = 0; i < set->count; ++i) {
        if (set->sockets[i] == s)
            return static_cast<int>(i);
    }
    if (set->count >= 64)
        return -1;
    set->sockets[set->count] = s;
    return static_cast<int>(set->count++);
}
void d_fd_clr(int s, btk_fd_set* set) {
    for (unsigned i = 0; i < set->count; ++i) {
        if (set->sockets[i] == s) {
            // Closing the gap keeps the order of the others and leaves the used entries at the
            // front, where the count expects them. Removing index 1 of 4 moves two ints.
            std::memmove(set->sockets + i, set->sockets + i + 1, (set->count - i - 1) * sizeof(int));
            --set->count;
            return;
        }
    }
}
int d_fd_isset(int s, btk_fd_set* set) {
    for (unsigned i = 0; i < set->count; ++i) {
        if (set->sockets[i] == s)
            return 1;
    }
    return 0;
}
int d_gethostname(char* n, size_t l) {
    return ::gethostname(n, l);
}
int d_bytes_available(int s, int* count) {
    // The number of bytes goes to count; the return value tells only success or failure.
    return ::ioctl(s, FIONREAD, count) < 0 ? -1 : 0;
}
int d_getaddrinfo(const char* n, const char* s, const addrinfo* h, addrinfo** r) {
    return ::getaddrinfo(n, s, h, r);
}
void d_freeaddrinfo(addrinfo* a) {
    ::freeaddrinfo(a);
}
int d_getnameinfo(const sockaddr* a, unsigned l, char* h, unsigned hl, char* s, unsigned sl, int f) {
    return ::getnameinfo(a, l, h, hl, s, sl, f);
}

// The temporary-name alphabet; names are drawn until one is free.
char* d_tempnam(const char* directory, const char* prefix) {
    const char* dir = nullptr;
    struct stat st;
    // The first variable that names an existing path wins, then the caller's directory, then /tmp.
    // The environment thus goes before the argument.
    for (const char* var : {"TMPDIR", "TMP", "TEMP"}) {
        const char* v = ::getenv(var);
        if (v && *v && ::stat(v, &st) == 0) {
            dir = v;
            break;
        }
    }
    if (!dir)
        dir = directory && ::stat(directory, &st) == 0 ? directory : "/tmp";
    if (!prefix)
        prefix = "";
    const size_t dl = std::strlen(dir), pl = std::strlen(prefix);
    // The 10 extra bytes are the slash, the eight drawn characters and the terminator.
    char* name = static_cast<char*>(std::malloc(dl + pl + 10));
    if (!name)
        return nullptr;
    std::memcpy(name, dir, dl);
    size_t n = dl;
    if (n == 0 || name[n - 1] != '/')
        name[n++] = '/';
    std::memcpy(name + n, prefix, pl);
    n += pl;
    static constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyz_-";
    static std::once_flag seeded;
    std::call_once(seeded, [] { std::srand(static_cast<unsigned>(::time(nullptr))); });
    // The search ends on a failed access call, so errno is put back afterwards; a successful
    // return leaves it as it was.
    const int saved = errno;
    for (;;) {
        // Scales rand() to 0 to 37, the indexes of the 38 characters: the largest value, RAND_MAX,
        // gives 37. The size_t arithmetic keeps the product from overflowing int.
        for (int i = 0; i < 8; ++i)
            name[n + i] =
                kAlphabet[static_cast<size_t>(std::rand()) * 38 / (static_cast<size_t>(RAND_MAX) + 1)];
        name[n + 8] = 0;
        if (::access(name, F_OK) != 0 && errno != EACCES)
            break;
    }
    errno = saved;
    return name;
}

// Win32 file defaults.
int w_copy_file(const char* from, const char* to, int fail_if_exists) {
    // From here on results follow Win32, non-zero for success and 0 for failure, the reverse of
    // the 0 and -1 of the functions above.
    const int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return 0;
    struct stat st;
    if (::fstat(in, &st) != 0) {
        ::close(in);
        return 0;
    }
    // O_EXCL makes the refusal of an existing target part of the open itself, so no file can
    // appear between a test and the creation. A new file gets the source's permission bits, less
    // the umask.
    const int out = ::open(to, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (fail_if_exists ? O_EXCL : 0),
                           st.st_mode & 0777);
    if (out < 0) {
        ::close(in);
        return 0;
    }
    char buf[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n == 0)
            break;
        // A write that stores fewer bytes than it was given counts as a failure, just like a read
        // error.
        if (n < 0 || ::write(out, buf, static_cast<size_t>(n)) != n) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // close can report a write error that was held back until then, so it has a say in the result.
    if (::close(out) != 0)
        ok = false;
    return ok ? 1 : 0;
}
int w_create_directory(const char* p, void*) {
    return ::mkdir(p, 0777) == 0;
}
int w_delete_file(const char* p) {
    return ::unlink(p) == 0;
}
uint32_t w_current_directory(uint32_t size, char* buffer) {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return 0;
    const uint32_t n = static_cast<uint32_t>(std::strlen(cwd));
    // With /tmp (n = 4) a size of 4 gives 5, the room needed with the terminator, while a size of
    // 5 copies the text and gives 4. When a buffer was given, a result not below its size means
    // that nothing was stored.
    if (!buffer || size <= n)
        return n + 1;
    std::memcpy(buffer, cwd, n + 1);
    return n;
}
uint32_t w_file_attributes(const char* p) {
    struct stat st;
    if (::stat(p, &st) != 0)
        return kBtkInvalidFileAttributes;
    uint32_t a = S_ISDIR(st.st_mode) ? 0x10 : 0;
    // Only a refusal of permission sets 0x1; a read-only file system fails with EROFS and does
    // not. 0x80 is given just when neither other bit applies, so the answer is never 0.
    if (::access(p, W_OK) != 0 && errno == EACCES)
        a |= 0x1;
    return a ? a : 0x80;
}
int w_move_file_ex(const char* from, const char* to, uint32_t flags) {
    // With bit 0x1 an existing target is replaced, as rename does. Otherwise RENAME_NOREPLACE
    // makes the call fail when the target exists, the test and the move being one step. Neither
    // call moves a file to another file system.
    if (flags & 0x1)
        return ::rename(from, to) == 0;
    return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0;
}
int w_move_file(const char* from, const char* to) {
    return w_move_file_ex(from, to, 0);
}
int w_remove_directory(const char* p) {
    return ::rmdir(p) == 0;
}
int w_set_current_directory(const char* p) {
    return ::chdir(p) == 0;
}
// The full name of a name that ends in a separator ends in one too, and so has no file part.
bool full_path_of(char* full, const char* name, size_t size) {
    if (!btk_fullpath(full, name, size))
        return false;
    // realpath drops a trailing separator, so a slash is put back when the given name ended in
    // either kind. The root already ends in one and is not doubled.
    const size_t given = std::strlen(name), n = std::strlen(full);
    if (given > 0 && (name[given - 1] == '/' || name[given - 1] == '\\') && n > 0 && full[n - 1] != '/') {
        // The added slash and the terminator take two places after the n characters.
        if (n + 1 >= size)
            return false;
        full[n] = '/';
        full[n + 1] = '\0';
    }
    return true;
}
uint32_t w_full_path_name(const char* name, uint32_t size, char* buffer, char** file_part) {
    char full[PATH_MAX];
    if (!full_path_of(full, name, sizeof full))
        return 0;
    const uint32_t n = static_cast<uint32_t>(std::strlen(full));
    if (!buffer || size <= n)
        return n + 1;
    std::memcpy(buffer, full, n + 1);
    // The part points into the caller's buffer, just behind the last slash, and is null when
    // nothing follows that slash. It is not written when the buffer was too small.
    if (file_part) {
        char* slash = std::strrchr(buffer, '/');
        *file_part = slash && slash[1] ? slash + 1 : nullptr;
    }
    return n;
}
int w_copy_file_w(const char16_t* a, const char16_t* b, int f) {
    // Both names are converted before a file is opened, so a bad target name creates nothing.
    NarrowPath x(a), y(b);
    return x.ok && y.ok && w_copy_file(x.text, y.text, f);
}
int w_create_directory_w(const char16_t* p, void* s) {
    NarrowPath n(p);
    return n.ok && w_create_directory(n.text, s);
}
int w_delete_file_w(const char16_t* p) {
    NarrowPath n(p);
    return n.ok && w_delete_file(n.text);
}
// Sizes in characters of UTF-16, as the wide calls report them.
uint32_t w_current_directory_w(uint32_t size, char16_t* buffer) {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd))
        return 0;
    int32_t n = 0;
    // The first pass has no output and only counts units. The count leaves out the terminator,
    // hence the <= and the + 1 below. A two-byte character counts as one here, while the narrow
    // call counts two.
    if (btk::conv::builtin_mbs_to_wcs(nullptr, 0, &n, cwd, -1, 0) != 0)
        return 0;
    if (!buffer || size <= static_cast<uint32_t>(n))
        return static_cast<uint32_t>(n) + 1;
    btk::conv::builtin_mbs_to_wcs(buffer, static_cast<int32_t>(size), &n, cwd, -1, 0);
    return static_cast<uint32_t>(n);
}
uint32_t w_file_attributes_w(const char16_t* p) {
    NarrowPath n(p);
    return n.ok ? w_file_attributes(n.text) : kBtkInvalidFileAttributes;
}
int w_move_file_ex_w(const char16_t* a, const char16_t* b, uint32_t flags) {
    NarrowPath x(a), y(b);
    return x.ok && y.ok && w_move_file_ex(x.text, y.text, flags);
}
int w_move_file_w(const char16_t* a, const char16_t* b) {
    return w_move_file_ex_w(a, b, 0);
}
int w_remove_directory_w(const char16_t* p) {
    NarrowPath n(p);
    return n.ok && w_remove_directory(n.text);
}
int w_set_current_directory_w(const char16_t* p) {
    NarrowPath n(p);
    return n.ok && w_set_current_directory(n.text);
}
uint32_t w_full_path_name_w(const char16_t* name, uint32_t size, char16_t* buffer, char16_t** file_part) {
    NarrowPath n(name);
    char full[PATH_MAX];
    int32_t count = 0;
    // The name is resolved in its narrow form, and the result is then measured and converted as
    // for the current directory.
    if (!n.ok || !full_path_of(full, n.text, sizeof full) ||
        btk::conv::builtin_mbs_to_wcs(nullptr, 0, &count, full, -1, 0) != 0)
        return 0;
    if (!buffer || size <= static_cast<uint32_t>(count))
        return static_cast<uint32_t>(count) + 1;
    btk::conv::builtin_mbs_to_wcs(buffer, static_cast<int32_t>(size), &count, full, -1, 0);
    if (file_part) {
        char16_t* last = nullptr;
        // The last slash is looked up afresh in the converted text, because offsets in the narrow
        // text do not carry over once a character takes several bytes.
        for (char16_t* q = buffer; *q; ++q) {
            if (*q == u'/')
                last = q;
        }
        *file_part = last && last[1] ? last + 1 : nullptr;
    }
    return static_cast<uint32_t>(count);
}

// Stdio record defaults: the runtime library's functions.
size_t t_fread(void* b, size_t s, size_t c, FILE* f, btk_stdio_record*) {
    // Each function of a record is handed the record as its last argument; these defaults ignore
    // it.
    return std::fread(b, s, c, f);
}
size_t t_fwrite(const void* b, size_t s, size_t c, FILE* f, btk_stdio_record*) {
    return std::fwrite(b, s, c, f);
}
int t_fflush(FILE* f, btk_stdio_record*) {
    return std::fflush(f);
}
int t_fseek(FILE* f, long o, int w, btk_stdio_record*) {
    return std::fseek(f, o, w);
}
int t_fseeki64(FILE* f, int64_t o, int w, btk_stdio_record*) {
    return ::fseeko(f, o, w);
}
long t_ftell(FILE* f, btk_stdio_record*) {
    return std::ftell(f);
}
int64_t t_ftelli64(FILE* f, btk_stdio_record*) {
    return ::ftello(f);
}
int t_fgetpos(FILE* f, fpos_t* p, btk_stdio_record*) {
    return std::fgetpos(f, p);
}
int t_fsetpos(FILE* f, const fpos_t* p, btk_stdio_record*) {
    return std::fsetpos(f, p);
}
int t_flushall(btk_stdio_record*) {
    // Given a null stream, fflush writes out every open output stream.
    return std::fflush(nullptr);
}
char* t_fgets(char* b, int n, FILE* f, btk_stdio_record*) {
    return std::fgets(b, n, f);
}
// Wide stream text is UTF-8 in the file, UTF-16 in the program.
char16_t* t_fgetws(char16_t* b, int n, FILE* f, btk_stdio_record*) {
    if (n <= 0)
        return nullptr;
    std::string line;
    int c;
    while (static_cast<int>(line.size()) < (n - 1) * 3 && (c = std::fgetc(f)) != EOF) {
        line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    if (line.empty())
        return nullptr;
    int32_t count = 0;
    const int32_t st = btk::conv::builtin_mbs_to_wcs(b, n, &count, line.c_str(), -1, 0);
    return st == 0 || st == BTK_E_BUFFER_OVERFLOW ? b : nullptr;
}
int t_fputs(const char* s, FILE* f, btk_stdio_record*) {
    return std::fputs(s, f);
}
int t_fputws(const char16_t* s, FILE* f, btk_stdio_record*) {
    char* text = nullptr;
    int32_t n = 0;
    // The whole text is converted into a block first, so nothing reaches the file when it cannot
    // be converted.
    if (btk::conv::builtin_wcs_to_native_alloc(&text, &n, s, -1) != 0)
        return EOF;
    const int r = std::fputs(text, f);
    freemem(text);
    return r;
}
int t_fgetc(FILE* f, btk_stdio_record*) {
    return std::fgetc(f);
}
int t_fgetwc(FILE* f, btk_stdio_record*) {
    unsigned char b[4];
    int c = std::fgetc(f);
    if (c == EOF)
        return EOF;
    b[0] = static_cast<unsigned char>(c);
    // The lead byte tells how many more bytes to read: E2 asks for two more. A byte that starts no
    // character gives 1, is read alone, and is then refused by decode_utf8.
    const int len = btk::utf::utf8_lead_length(b[0]);
    for (int i = 1; i < len; ++i) {
        c = std::fgetc(f);
        if (c == EOF)
            return EOF;
        b[i] = static_cast<unsigned char>(c);
    }
    char32_t cp;
    return btk::utf::decode_utf8(b, static_cast<size_t>(len), &cp) < 0 || cp > 0xFFFF ? EOF
                                                                                      : static_cast<int>(cp);
}
int t_fputc(int c, FILE* f, btk_stdio_record*) {
    return std::fputc(c, f);
}
int t_fputwc(int c, FILE* f, btk_stdio_record*) {
    char b[4];
    // Writes one to three bytes. Half of a surrogate pair has no encoding, so it gives EOF and
    // nothing is written.
    const int n = d_wctomb(b, c);
    return n < 0 || std::fwrite(b, 1, static_cast<size_t>(n), f) != static_cast<size_t>(n) ? EOF : c;
}
int t_ungetc(int c, FILE* f, btk_stdio_record*) {
    return std::ungetc(c, f);
}
int t_ungetwc(int c, FILE* f, btk_stdio_record*) {
    char b[4];
    const int n = d_wctomb(b, c);
    // The last byte goes back first: reading returns the byte pushed back most recently, so the
    // character comes out in its proper order. With n = -1 the loop does not run at all.
    for (int i = n - 1; i >= 0; --i) {
        if (std::ungetc(static_cast<unsigned char>(b[i]), f) == EOF)
            return EOF;
    }
    return n < 0 ? EOF : c;
}

// Stream sink: pieces go straight to the stream's record; finish flushes.
int stream_write(void* sink, const char* bytes, int count) {
    auto* s = static_cast<btk_stream_sink*>(sink);
    btk_stdio_record* r = btk_stdio_record_of(s->stream);
    // A sink with a buffer collects small pieces. With 90 of 100 bytes in use, a piece of 20 sends
    // the 90 out and then goes to the stream itself, leaving the buffer empty. Without a buffer
    // (start is null) each piece goes straight out.
    if (s->start && s->end + count <= s->limit) {
        std::memcpy(s->end, bytes, static_cast<size_t>(count));
        s->end += count;
        return count;
    }
    // What is buffered has to leave before the new piece, or the output would change its order.
    if (s->start && s->end > s->start) {
        r->fwrite(s->start, 1, static_cast<size_t>(s->end - s->start), s->stream, r);
        s->end = s->start;
    }
    return static_cast<int>(r->fwrite(bytes, 1, static_cast<size_t>(count), s->stream, r));
}
int stream_finish(void* sink) {
    auto* s = static_cast<btk_stream_sink*>(sink);
    if (!s->stream)
        return std::fflush(nullptr);
    btk_stdio_record* r = btk_stdio_record_of(s->stream);
    // The rest of the buffer must reach the stream before the flush. end is set back so that
    // another call does not write the same bytes twice.
    if (s->start && s->end > s->start) {
        r->fwrite(s->start, 1, static_cast<size_t>(s->end - s->start), s->stream, r);
        s->end = s->start;
    }
    return r->fflush(s->stream, r);
}
int stream_push_back(int byte, void* source) {
    auto* s = static_cast<btk_scan_source*>(source);
    // Goes through the stream's record, so a byte pushed back lands wherever the record's own read
    // function will look for it.
    btk_stdio_record* r = btk_stdio_record_of(s->stream);
    return r->ungetc(byte, s->stream, r);
}
int stream_refill(void* source) {
    auto* s = static_cast<btk_scan_source*>(source);
    btk_stdio_record* r = btk_stdio_record_of(s->stream);
    // Takes a single byte per call, so the stream is never read further than the scanner has
    // asked. When nothing came, -1 stands for end or error and 0 for neither.
    const size_t n = r->fread(&s->one_byte, 1, 1, s->stream, r);
    if (n == 0)
        return (std::feof(s->stream) || std::ferror(s->stream)) ? -1 : 0;
    // The pointers lead into the source object itself, so a copy of that object would still point
    // at the first one's byte.
    s->start = s->pos = &s->one_byte;
    s->end = s->pos + 1;
    return 1;
}
constexpr btk_io_ops kStreamOps = {stream_write, stream_finish, stream_push_back, stream_refill};

int string_write(void* sink, const char* bytes, int count) {
    auto* s = static_cast<btk_stream_sink*>(sink);
    const long room = s->limit - s->end;
    // Cuts the piece to the room that is left: with 3 bytes free, a piece of 5 stores 3 and
    // returns 3. No terminator is written here.
    const long k = count < room ? count : room;
    if (k > 0) {
        std::memcpy(s->end, bytes, static_cast<size_t>(k));
        s->end += k;
    }
    return static_cast<int>(k);
}
int string_finish(void*) {
    return 0;
}
// No stream stands behind a string, so there is nothing to push back into and nothing more to
// fetch; both answers are -1.
int string_push_back(int, void*) {
    return -1;
}
int string_refill(void*) {
    return -1;
}
constexpr btk_io_ops kStringOps = {string_write, string_finish, string_push_back, string_refill};

struct Default {
    int position;
    void* function;
};

template <class F> void* fn(F f) {
    return reinterpret_cast<void*>(f);
}

// Built on first use, so that a static initialiser of another unit that binds the runtime finds it filled.
const Default* default_table(size_t* count) {
    // The position is stored with each function, so the order of the lines does not matter. One
    // function may serve several positions, as d_close does for descriptors and sockets, provided
    // that the entries cast to the same signature.
    static const Default kDefaults[] = {
        {BTK_OP_MBTOWC_BUF, fn(d_mbtowc_buf)},
        {BTK_OP_BTOWC, fn(d_btowc)},
        {BTK_OP_WCTOB, fn(d_wctob)},
        {BTK_OP_ISWALNUM, fn(d_iswalnum)},
        {BTK_OP_ISWALPHA, fn(d_iswalpha)},
        {BTK_OP_ISWASCII, fn(d_iswascii)},
        {BTK_OP_ISWCNTRL, fn(d_iswcntrl)},
        {BTK_OP_ISWDIGIT, fn(d_iswdigit)},
        {BTK_OP_ISWGRAPH, fn(d_iswgraph)},
        {BTK_OP_ISWLOWER, fn(d_iswlower)},
        {BTK_OP_ISWPRINT, fn(d_iswprint)},
        {BTK_OP_ISWPUNCT, fn(d_iswpunct)},
        {BTK_OP_ISWSPACE, fn(d_iswspace)},
        {BTK_OP_ISWUPPER, fn(d_iswupper)},
        {BTK_OP_ISWXDIGIT, fn(d_iswxdigit)},
        {BTK_OP_ISWRTL, fn(d_iswrtl)},
        {BTK_OP_ISWRTL_LANG, fn(d_iswrtl)},
        {BTK_OP_TOWLOWER, fn(d_towlower)},
        {BTK_OP_TOWUPPER, fn(d_towupper)},
        {BTK_OP_ISWCTYPE, fn(d_iswctype)},
        {BTK_OP_TOWCTRANS, fn(d_towctrans)},
        {BTK_OP_WCSICMP, fn(d_wcsicmp)},
        {BTK_OP_WCSNICMP, fn(d_wcsnicmp)},
        {BTK_OP_WCSCOLL, fn(d_wcscoll)},
        {BTK_OP_MBLEN, fn(d_mblen)},
        {BTK_OP_MBRLEN, fn(d_mbrlen)},
        {BTK_OP_MBTOWC, fn(d_mbtowc)},
        {BTK_OP_MBRTOWC, fn(d_mbrtowc)},
        {BTK_OP_WCTOMB, fn(d_wctomb)},
        {BTK_OP_WCRTOMB, fn(d_wcrtomb)},
        {BTK_OP_WCSRTOMBS, fn(d_wcsrtombs)},
        {BTK_OP_MBSRTOWCS, fn(d_mbsrtowcs)},
        {BTK_OP_MBSTOWCS, fn(btk::conv::builtin_mbs_to_wcs_esc)},
        {BTK_OP_WCSTOMBS, fn(btk::conv::builtin_wcs_to_mbs_esc)},
        {BTK_OP_MBS_TO_WCS_ESC, fn(btk::conv::builtin_mbs_to_wcs_esc)},
        {BTK_OP_WCS_TO_MBS_ESC, fn(btk::conv::builtin_wcs_to_mbs_esc)},
        {BTK_OP_STRICMP, fn(::strcasecmp)},
        {BTK_OP_STRNICMP, fn(::strncasecmp)},
        {BTK_OP_STRCOLL, fn(::strcoll)},
        {BTK_OP_STRUPR, fn(d_strupr)},
        {BTK_OP_STRLWR, fn(d_strlwr)},
        {BTK_OP_STRNCOLL, fn(::strncmp)},
        {BTK_OP_STRICOLL, fn(::strcasecmp)},
        {BTK_OP_STRNICOLL, fn(::strncasecmp)},
        {BTK_OP_MBSUPR, fn(d_strupr)},
        {BTK_OP_MBSLWR, fn(d_strlwr)},
        {BTK_OP_ISMBBLEAD, fn(d_ismbblead)},
        {BTK_OP_MBSCSPN, fn(d_mbscspn)},
        {BTK_OP_MBSSPN, fn(d_mbsspn)},
        {BTK_OP_MBSNBCNT, fn(d_mbsncnt)},
        {BTK_OP_MBSNCCNT, fn(d_mbsncnt)},
        {BTK_OP_MBSSTR, fn(d_mbsstr)},
        {BTK_OP_STRFTIME, fn(::strftime)},
        {BTK_OP_TEMPNAM, fn(d_tempnam)},
        {BTK_OP_MKDIR, fn(d_mkdir)},
        {BTK_OP_STAT64, fn(d_stat)},
        {BTK_OP_CREAT, fn(d_creat)},
        {BTK_OP_CHMOD, fn(d_chmod)},
        {BTK_OP_ACCESS, fn(d_access)},
        {BTK_OP_RMDIR, fn(d_rmdir)},
        {BTK_OP_CHDIR, fn(d_chdir)},
        {BTK_OP_GETCWD, fn(d_getcwd)},
        {BTK_OP_OPEN, fn(d_open)},
        {BTK_OP_UNLINK, fn(d_unlink)},
        {BTK_OP_REMOVE, fn(d_remove)},
        {BTK_OP_RENAME, fn(d_rename)},
        {BTK_OP_SYSTEM, fn(d_system)},
        {BTK_OP_GETENV, fn(d_getenv)},
        {BTK_OP_PUTENV, fn(d_putenv)},
        {BTK_OP_STAT, fn(d_stat)},
        {BTK_OP_FOPEN, fn(d_fopen)},
        {BTK_OP_FREOPEN, fn(d_freopen)},
        {BTK_OP_FDOPEN, fn(d_fdopen)},
        {BTK_OP_FCLOSE, fn(d_fclose)},
        {BTK_OP_TMPFILE, fn(d_tmpfile)},
        {BTK_OP_WACCESS, fn(d_waccess)},
        {BTK_OP_WMKDIR, fn(d_wmkdir)},
        {BTK_OP_WRMDIR, fn(d_wrmdir)},
        {BTK_OP_WCHDIR, fn(d_wchdir)},
        {BTK_OP_WGETCWD, fn(d_wgetcwd)},
        {BTK_OP_WOPEN, fn(d_wopen)},
        {BTK_OP_WRENAME, fn(d_wrename)},
        {BTK_OP_WREMOVE, fn(d_wremove)},
        {BTK_OP_WUNLINK, fn(d_wunlink)},
        {BTK_OP_WSTAT, fn(d_wstat)},
        {BTK_OP_WGETENV, fn(d_wgetenv)},
        {BTK_OP_COPYFILEA, fn(w_copy_file)},
        {BTK_OP_CREATEDIRECTORYA, fn(w_create_directory)},
        {BTK_OP_DELETEFILEA, fn(w_delete_file)},
        {BTK_OP_GETCURRENTDIRECTORYA, fn(w_current_directory)},
        {BTK_OP_GETFILEATTRIBUTESA, fn(w_file_attributes)},
        {BTK_OP_MOVEFILEA, fn(w_move_file)},
        {BTK_OP_MOVEFILEEXA, fn(w_move_file_ex)},
        {BTK_OP_REMOVEDIRECTORYA, fn(w_remove_directory)},
        {BTK_OP_SETCURRENTDIRECTORYA, fn(w_set_current_directory)},
        {BTK_OP_GETFULLPATHNAMEA, fn(w_full_path_name)},
        {BTK_OP_COPYFILEW, fn(w_copy_file_w)},
        {BTK_OP_CREATEDIRECTORYW, fn(w_create_directory_w)},
        {BTK_OP_DELETEFILEW, fn(w_delete_file_w)},
        {BTK_OP_GETCURRENTDIRECTORYW, fn(w_current_directory_w)},
        {BTK_OP_GETFILEATTRIBUTESW, fn(w_file_attributes_w)},
        {BTK_OP_MOVEFILEW, fn(w_move_file_w)},
        {BTK_OP_MOVEFILEEXW, fn(w_move_file_ex_w)},
        {BTK_OP_REMOVEDIRECTORYW, fn(w_remove_directory_w)},
        {BTK_OP_SETCURRENTDIRECTORYW, fn(w_set_current_directory_w)},
        {BTK_OP_GETFULLPATHNAMEW, fn(w_full_path_name_w)},
        {BTK_OP_TIME, fn(d_time)},
        {BTK_OP_CLOSE, fn(d_close)},
        {BTK_OP_SOCKET, fn(d_socket)},
        {BTK_OP_BIND, fn(d_bind)},
        {BTK_OP_SEND, fn(d_send)},
        {BTK_OP_SENDTO, fn(d_sendto)},
        {BTK_OP_RECV, fn(d_recv)},
        {BTK_OP_RECVFROM, fn(d_recvfrom)},
        {BTK_OP_CONNECT, fn(d_connect)},
        {BTK_OP_ACCEPT, fn(d_accept)},
        {BTK_OP_LISTEN, fn(d_listen)},
        {BTK_OP_CLOSESOCKET, fn(d_close)},
        {BTK_OP_SHUTDOWN, fn(d_shutdown)},
        {BTK_OP_GETSOCKOPT, fn(d_getsockopt)},
        {BTK_OP_SETSOCKOPT, fn(d_setsockopt)},
        {BTK_OP_SOCKET_SET_INHERIT, fn(d_set_inherit)},
        {BTK_OP_SOCKET_SET_NONBLOCKING, fn(d_set_nonblocking)},
        {BTK_OP_GETSOCKNAME, fn(d_getsockname)},
        {BTK_OP_GETPEERNAME, fn(d_getpeername)},
        {BTK_OP_SELECT, fn(d_select)},
        {BTK_OP_FD_SET, fn(d_fd_set)},
        {BTK_OP_FD_CLR, fn(d_fd_clr)},
        {BTK_OP_FD_ISSET, fn(d_fd_isset)},
        {BTK_OP_GETHOSTNAME, fn(d_gethostname)},
        {BTK_OP_SOCKET_BYTES_AVAILABLE, fn(d_bytes_available)},
        {BTK_OP_GETADDRINFO, fn(d_getaddrinfo)},
        {BTK_OP_FREEADDRINFO, fn(d_freeaddrinfo)},
        {BTK_OP_GETNAMEINFO, fn(d_getnameinfo)},
    };
    *count = sizeof kDefaults / sizeof kDefaults[0];
    return kDefaults;
}

// The positions with and without flags share one function, as their entries call it with the same
// six arguments. Whatever is not listed gets the allocating multibyte converter, so only converter
// positions may be asked for.
void* builtin_converter(int p) {
    switch (p) {
    case BTK_OP_WCS_TO_NATIVE:
    case BTK_OP_BUILTIN_WCS_TO_NATIVE:
    case BTK_OP_WCS_TO_NATIVE_FLAGS:
        return fn(btk::conv::builtin_wcs_to_native);
    case BTK_OP_WCS_TO_NATIVE_ALLOC:
    case BTK_OP_BUILTIN_WCS_TO_NATIVE_ALLOC:
        return fn(btk::conv::builtin_wcs_to_native_alloc);
    case BTK_OP_MBS_TO_WCS:
    case BTK_OP_BUILTIN_MBS_TO_WCS:
    case BTK_OP_MBS_TO_WCS_FLAGS:
        return fn(btk::conv::builtin_mbs_to_wcs);
    default:
        return fn(btk::conv::builtin_mbs_to_wcs_alloc);
    }
}

bool in(int p, int lo, int hi) {
    return p >= lo && p <= hi;
}

// Visits the table above first, then the system defaults. The visitors below assign what they are
// given, so where both name a position the system default is the one that stays.
template <class F> void for_each_default(F f) {
    size_t n = 0;
    const Default* table = default_table(&n);
    for (size_t i = 0; i < n; ++i)
        f(table[i].position, table[i].function);
    const btk::wrappers::DefaultSlot* system = btk::wrappers::system_defaults(&n);
    for (size_t i = 0; i < n; ++i)
        f(system[i].position, system[i].function);
}

} // namespace

namespace btk::wrappers {

void* current_slot(int position) {
    return slot(position);
}

char* default_tempnam(const char* directory, const char* prefix) {
    return d_tempnam(directory, prefix);
}

void reset_conversion_slots() {
    // btk_rtl_reset_base leaves these ten positions alone, so this is the way back to the built-in
    // converters. Only g_current is changed.
    for (int p : {482, 483, 484, 485, 486, 487, 488, 489, 502, 503})
        g_current[p] = builtin_converter(p);
}

} // namespace btk::wrappers

// Fills the table without starting the binding, so it may be called while the runtime is being
// bound.
int32_t btk_rtl_wrappers_init() {
    ensure_filled();
    return 0;
}

void* btk_rtl_current_op(int position) {
    return slot(position);
}

namespace {

// Runs once per process, so the records are still as static storage starts them: zero, and untouched
// until a slot is written.
int32_t fill_table() {
    // Runs under g_fill_lock with g_filled still false, so nothing called from here may go through
    // slot(): it would try to take the same lock again.
    btk::wrappers::reset_conversion_slots();
    for_each_default([](int position, void* function) {
        // One default can land in three places: what runs now, what lies beneath an override, and
        // the copy that btk_rtl_reset_base goes back to.
        g_current[position] = function;
        if (has_base_slot(position))
            g_base[position] = function;
        if (in(position, 38, 143) || in(position, 247, 280))
            g_builtin.op[position] = function;
    });
    // The members are given in order, so this list has to follow the declaration of
    // btk_stdio_record. fread also marks a record as filled and so must not be null in the
    // template.
    g_template =
        btk_stdio_record{t_fread,   t_fwrite,  t_fflush,   t_fseek,  t_fseeki64, t_ftell,   t_ftelli64,
                         t_fgetpos, t_fsetpos, t_flushall, t_fgets,  t_fgetws,   t_fputs,   t_fputws,
                         t_fgetc,   t_fgetwc,  t_fputc,    t_fputwc, t_ungetc,   t_ungetwc, nullptr};
    // Records start empty and take the template when first asked for (btk_stdio_record_of), so the
    // start-up writes none of the 2,050 records; the number tables are built on first use too.
    g_std[0] = stdin;
    g_std[1] = stdout;
    g_std[2] = stderr;
    // g_records + 2 is the record of descriptor 0, so the array can be indexed by descriptor from
    // there, down to -2.
    g_rtlcore = btk_rtlcore_record{{nullptr, nullptr},
                                   g_std[0],
                                   g_std[1],
                                   g_std[2],
                                   g_records + 2,
                                   &g_template,
                                   btk_rtl_install_base,
                                   btk_rtl_reset_base,
                                   btk_rtl_install_overrides,
                                   btk_rtl_remove_overrides};
    return 0;
}

} // namespace

// The record is filled together with the table, so the fill is forced before its address is given
// out.
const btk_rtlcore_record* btk_rtlcore_published_record() {
    (void)slot(0);
    return &g_rtlcore;
}

// Puts a base layer in. The table is filled first, since a later fill would overwrite what is
// installed here. A null member leaves its slot as it is, so a record need not be complete.
void btk_rtl_install_base(const btk_op_record* record) {
    (void)slot(0);
    for (int p = 1; p < kBtkOpPositions; ++p) {
        void* w = record->op[p];
        // Functions at positions outside these ranges are passed over without notice.
        if (!w || !(in(p, 38, 143) || in(p, 247, 280) || in(p, 482, 489) || p == 502 || p == 503))
            continue;
        g_base_record.op[p] = w;
        // The current slot is replaced even where an override is in force, so a base layer has to
        // be installed before the overrides that are to lie on it.
        g_current[p] = w;
        // For positions below 93 and for the converters no base is noted, as
        // btk_rtl_install_overrides does not accept them.
        if (in(p, 93, 143) || in(p, 247, 280))
            g_base[p] = w;
    }
}

// Lays functions over the table without touching g_base, so the layer beneath can still be reached
// through base_slot. A second override at a position replaces the first; overrides do not stack.
void btk_rtl_install_overrides(const btk_op_record* record) {
    (void)slot(0);
    for (int p = 1; p < kBtkOpPositions; ++p) {
        void* w = record->op[p];
        // The gap from 482 to 489 keeps the converters out of an override's reach.
        if (!w ||
            !(in(p, 93, 182) || in(p, 247, 280) || in(p, 347, 392) || in(p, 455, 481) || in(p, 490, 493)))
            continue;
        g_override_record.op[p] = w;
        g_current[p] = w;
    }
}

void btk_rtl_remove_overrides() {
    (void)slot(0);
    for (int p = 144; p <= 493; ++p) {
        if (in(p, 144, 182) || in(p, 347, 392) || in(p, 455, 493))
            g_current[p] = g_base[p] = nullptr;
    }
    for_each_default([](int position, void* function) {
        if (in(position, 144, 182) || in(position, 347, 392) || in(position, 455, 493))
            g_current[position] = g_base[position] = function;
    });
    // In these two ranges a base layer may have been installed, so the slots return to g_base and
    // not to the first defaults.
    for (int p = 93; p <= 280; ++p) {
        if (in(p, 93, 143) || in(p, 247, 280))
            g_current[p] = g_base[p];
    }
}

void btk_rtl_reset_base() {
    (void)slot(0);
    // These positions take no overrides, so what is current here can be replaced without a test.
    for (int p = 38; p <= 92; ++p)
        g_current[p] = g_builtin.op[p];
    for (int p = 93; p <= 280; ++p) {
        if (!(in(p, 93, 143) || in(p, 247, 280)))
            continue;
        // Equal pointers mean that no override is in force, so the current slot follows the base
        // back to the default; a different pointer is an override and stays. The test has to come
        // before g_base is changed below, or it would compare with the new value.
        if (g_current[p] == g_base[p])
            g_current[p] = g_builtin.op[p];
        g_base[p] = g_builtin.op[p];
    }
}

// Finds a stream's record by its descriptor: 0 has index 2, and 2047 has the last index, 2049. A
// null stream and a stream without a descriptor share index 0. Larger descriptors all get the
// template itself, so a function replaced there affects every one of them.
btk_stdio_record* btk_stdio_record_of(FILE* stream) {
    (void)slot(0);
    const int fd = stream ? ::fileno(stream) : -2;
    if (fd < -2 || fd >= kStdioRecords - 2)
        return &g_template;
    btk_stdio_record* record = &g_records[(fd < 0 ? -2 : fd) + 2];
    // The read function is written last, so a record that has one is whole.
    std::atomic_ref<decltype(record->fread)> filled(record->fread);
    if (filled.load(std::memory_order_acquire) == nullptr) {
        std::lock_guard<std::mutex> guard(g_fill_lock);
        // While this thread waited for the lock another may have filled the record, and a function
        // in it may have been replaced since; copying again would undo that.
        if (filled.load(std::memory_order_relaxed) == nullptr) {
            btk_stdio_record copy = g_template;
            // The copy goes in with a null fread, so a thread that looks without the lock takes
            // the record for unfilled until the release store below publishes it.
            copy.fread = nullptr;
            *record = copy;
            filled.store(g_template.fread, std::memory_order_release);
        }
    }
    return record;
}

FILE* btk_stdin() {
    return (void)slot(0), g_std[0];
}
FILE* btk_stdout() {
    return (void)slot(0), g_std[1];
}
FILE* btk_stderr() {
    return (void)slot(0), g_std[2];
}
// The fill comes first, because it sets all three streams and would undo a change made before it.
// A null stream is refused with 0 and the old one stays. The stream replaced is neither flushed
// nor closed.
static int set_std(int i, FILE* s) {
    (void)slot(0);
    if (!s)
        return 0;
    g_std[i] = s;
    return 1;
}
int btk_set_stdin(FILE* s) {
    return set_std(0, s);
}
int btk_set_stdout(FILE* s) {
    return set_std(1, s);
}
int btk_set_stderr(FILE* s) {
    return set_std(2, s);
}

// The stdio entries look the record up on each call, so a function replaced in a record takes
// effect with the next one.
size_t btk_fread(void* b, size_t s, size_t c, FILE* f) {
    btk_stdio_record* r = btk_stdio_record_of(f);
    return r->fread(b, s, c, f, r);
}
size_t btk_fwrite(const void* b, size_t s, size_t c, FILE* f) {
    btk_stdio_record* r = btk_stdio_record_of(f);
    return r->fwrite(b, s, c, f, r);
}
int btk_fputs(const char* t, FILE* f) {
    btk_stdio_record* r = btk_stdio_record_of(f);
    return r->fputs(t, f, r);
}
char16_t* btk_fgetws(char16_t* b, int n, FILE* f) {
    btk_stdio_record* r = btk_stdio_record_of(f);
    return r->fgetws(b, n, f, r);
}
int btk_fseeki64(FILE* f, int64_t o, int w) {
    btk_stdio_record* r = btk_stdio_record_of(f);
    return r->fseeki64(f, o, w, r);
}
int64_t btk_ftelli64(FILE* f) {
    btk_stdio_record* r = btk_stdio_record_of(f);
    return r->ftelli64(f, r);
}
int btk_fflush(FILE* f) {
    // Null stands for all streams; this goes to the C library directly, past any function replaced
    // in a record.
    if (!f)
        return std::fflush(nullptr);
    btk_stdio_record* r = btk_stdio_record_of(f);
    return r->fflush(f, r);
}
// The end and error marks are read from the C library's stream itself and not through the record.
int btk_feof(FILE* f) {
    return std::feof(f);
}
int btk_ferror(FILE* f) {
    return std::ferror(f);
}
char* btk_fullpath(char* out, const char* path, size_t size) {
    char resolved[PATH_MAX];
    // realpath resolves links and dots but needs the path to exist. A relative name that does not
    // exist is joined to the current directory as written, so any dots in it stay.
    if (!path || !::realpath(path, resolved)) {
        if (!path || path[0] == '/' || !::getcwd(resolved, sizeof resolved))
            return nullptr;
        const size_t n = std::strlen(resolved);
        // The slash, the path and the terminator must fit, as strcpy below checks nothing.
        if (n + 1 + std::strlen(path) >= sizeof resolved)
            return nullptr;
        resolved[n] = '/';
        std::strcpy(resolved + n + 1, path);
    }
    const size_t n = std::strlen(resolved);
    // Without an output buffer the size is ignored and the caller gets a block from strdup, to be
    // released with free.
    if (!out)
        return ::strdup(resolved);
    if (n + 1 > size) {
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(out, resolved, n + 1);
    return out;
}

const btk_io_ops* btk_stream_io_ops() {
    return &kStreamOps;
}
const btk_io_ops* btk_string_io_ops() {
    return &kStringOps;
}

// Entries: one jump through the current slot (or the base slot for the _base forms).
#define BTK_ENTRY(ret, name, pos, params, args)                                                              \
    ret btk_##name params {                                                                                  \
        return as<ret(*) params>(slot(pos)) args;                                                            \
    }

// Each use defines one function, btk_ followed by the name. Position, parameters and return type
// must agree with the function stored in the table, since the cast through void* hides a mismatch
// from the compiler. The form also serves void functions, as C++ lets those return a void
// expression.
BTK_ENTRY(int, mbtowc_buf, BTK_OP_MBTOWC_BUF, (char16_t* o, const char* t, size_t n), (o, t, n))
BTK_ENTRY(int, btowc, BTK_OP_BTOWC, (int c), (c))
BTK_ENTRY(int, wctob, BTK_OP_WCTOB, (int c), (c))
BTK_ENTRY(int, iswalnum, BTK_OP_ISWALNUM, (int c), (c))
BTK_ENTRY(int, iswalpha, BTK_OP_ISWALPHA, (int c), (c))
BTK_ENTRY(int, iswascii, BTK_OP_ISWASCII, (int c), (c))
BTK_ENTRY(int, iswcntrl, BTK_OP_ISWCNTRL, (int c), (c))
BTK_ENTRY(int, iswdigit, BTK_OP_ISWDIGIT, (int c), (c))
BTK_ENTRY(int, iswgraph, BTK_OP_ISWGRAPH, (int c), (c))
BTK_ENTRY(int, iswlower, BTK_OP_ISWLOWER, (int c), (c))
BTK_ENTRY(int, iswprint, BTK_OP_ISWPRINT, (int c), (c))
BTK_ENTRY(int, iswpunct, BTK_OP_ISWPUNCT, (int c), (c))
BTK_ENTRY(int, iswspace, BTK_OP_ISWSPACE, (int c), (c))
BTK_ENTRY(int, iswupper, BTK_OP_ISWUPPER, (int c), (c))
BTK_ENTRY(int, iswxdigit, BTK_OP_ISWXDIGIT, (int c), (c))
BTK_ENTRY(int, iswrtl, BTK_OP_ISWRTL, (int c), (c))
BTK_ENTRY(int, iswrtl_lang, BTK_OP_ISWRTL_LANG, (int c), (c))
BTK_ENTRY(int, towlower, BTK_OP_TOWLOWER, (int c), (c))
BTK_ENTRY(int, towupper, BTK_OP_TOWUPPER, (int c), (c))
BTK_ENTRY(int, iswctype, BTK_OP_ISWCTYPE, (int c, wctype_t k), (c, k))
BTK_ENTRY(int, towctrans, BTK_OP_TOWCTRANS, (int c, wctrans_t k), (c, k))
BTK_ENTRY(int, wcscoll, BTK_OP_WCSCOLL, (const char16_t* a, const char16_t* b), (a, b))
BTK_ENTRY(int, mbrlen, BTK_OP_MBRLEN, (const char* t, size_t n, mbstate_t* s), (t, n, s))
BTK_ENTRY(int, mbrtowc, BTK_OP_MBRTOWC, (char16_t* o, const char* t, size_t n, mbstate_t* s), (o, t, n, s))
BTK_ENTRY(int, wcrtomb, BTK_OP_WCRTOMB, (char* o, int c, mbstate_t* s), (o, c, s))
BTK_ENTRY(int, wcsrtombs, BTK_OP_WCSRTOMBS, (char* o, const char16_t** t, size_t n, mbstate_t* s), (o, t, n, s))
BTK_ENTRY(int, mbsrtowcs, BTK_OP_MBSRTOWCS, (char16_t* o, const char** t, size_t n, mbstate_t* s), (o, t, n, s))
BTK_ENTRY(int, strncoll, BTK_OP_STRNCOLL, (const char* a, const char* b, size_t n), (a, b, n))
BTK_ENTRY(int, stricoll, BTK_OP_STRICOLL, (const char* a, const char* b), (a, b))
BTK_ENTRY(int, strnicoll, BTK_OP_STRNICOLL, (const char* a, const char* b, size_t n), (a, b, n))
BTK_ENTRY(int, wcsicmp, BTK_OP_WCSICMP, (const char16_t* a, const char16_t* b), (a, b))
BTK_ENTRY(int, wcsnicmp, BTK_OP_WCSNICMP, (const char16_t* a, const char16_t* b, size_t n), (a, b, n))
BTK_ENTRY(int, mblen, BTK_OP_MBLEN, (const char* t, size_t n), (t, n))
BTK_ENTRY(int, mbtowc, BTK_OP_MBTOWC, (char16_t* o, const char* t, size_t n), (o, t, n))
BTK_ENTRY(int, wctomb, BTK_OP_WCTOMB, (char* o, int c), (o, c))
BTK_ENTRY(long, mbstowcs, BTK_OP_MBSTOWCS, (char16_t* o, const char* t, size_t n), (o, t, n))
BTK_ENTRY(long, wcstombs, BTK_OP_WCSTOMBS, (char* o, const char16_t* t, size_t n), (o, t, n))
BTK_ENTRY(long, mbs_to_wcs_esc, BTK_OP_MBS_TO_WCS_ESC, (char16_t* o, const char* t, size_t n), (o, t, n))
BTK_ENTRY(long, wcs_to_mbs_esc, BTK_OP_WCS_TO_MBS_ESC, (char* o, const char16_t* t, size_t n), (o, t, n))
BTK_ENTRY(int, stricmp, BTK_OP_STRICMP, (const char* a, const char* b), (a, b))
BTK_ENTRY(int, strnicmp, BTK_OP_STRNICMP, (const char* a, const char* b, size_t n), (a, b, n))
BTK_ENTRY(int, strcoll, BTK_OP_STRCOLL, (const char* a, const char* b), (a, b))
BTK_ENTRY(char*, strupr, BTK_OP_STRUPR, (char* t), (t))
BTK_ENTRY(char*, strlwr, BTK_OP_STRLWR, (char* t), (t))
BTK_ENTRY(char*, mbsupr, BTK_OP_MBSUPR, (char* t), (t))
BTK_ENTRY(char*, mbslwr, BTK_OP_MBSLWR, (char* t), (t))
BTK_ENTRY(int, ismbblead, BTK_OP_ISMBBLEAD, (int c), (c))
BTK_ENTRY(size_t, mbscspn, BTK_OP_MBSCSPN, (const char* t, const char* c), (t, c))
BTK_ENTRY(size_t, mbsspn, BTK_OP_MBSSPN, (const char* t, const char* c), (t, c))
BTK_ENTRY(size_t, mbsnbcnt, BTK_OP_MBSNBCNT, (const char* t, size_t n), (t, n))
BTK_ENTRY(size_t, mbsnccnt, BTK_OP_MBSNCCNT, (const char* t, size_t n), (t, n))
BTK_ENTRY(const char*, mbsstr, BTK_OP_MBSSTR, (const char* t, const char* p), (t, p))
BTK_ENTRY(size_t, strftime, BTK_OP_STRFTIME, (char* o, size_t n, const char* f, const struct tm* t),
          (o, n, f, t))
BTK_ENTRY(char*, tempnam, BTK_OP_TEMPNAM, (const char* d, const char* p), (d, p))
BTK_ENTRY(int, mkdir, BTK_OP_MKDIR, (const char* p), (p))
BTK_ENTRY(int, stat64, BTK_OP_STAT64, (const char* p, struct stat* s), (p, s))
BTK_ENTRY(int, creat, BTK_OP_CREAT, (const char* p, int m), (p, m))
BTK_ENTRY(int, chmod, BTK_OP_CHMOD, (const char* p, int m), (p, m))
BTK_ENTRY(int, access, BTK_OP_ACCESS, (const char* p, int m), (p, m))
BTK_ENTRY(int, rmdir, BTK_OP_RMDIR, (const char* p), (p))
BTK_ENTRY(int, chdir, BTK_OP_CHDIR, (const char* p), (p))
BTK_ENTRY(char*, getcwd, BTK_OP_GETCWD, (char* b, int n), (b, n))
BTK_ENTRY(int, unlink, BTK_OP_UNLINK, (const char* p), (p))
BTK_ENTRY(int, remove, BTK_OP_REMOVE, (const char* p), (p))
BTK_ENTRY(int, rename, BTK_OP_RENAME, (const char* a, const char* b), (a, b))
BTK_ENTRY(int, system, BTK_OP_SYSTEM, (const char* c), (c))
BTK_ENTRY(char*, getenv, BTK_OP_GETENV, (const char* n), (n))
BTK_ENTRY(int, putenv, BTK_OP_PUTENV, (const char* a), (a))
BTK_ENTRY(int, stat, BTK_OP_STAT, (const char* p, struct stat* s), (p, s))
BTK_ENTRY(FILE*, fopen, BTK_OP_FOPEN, (const char* p, const char* m), (p, m))
BTK_ENTRY(FILE*, freopen, BTK_OP_FREOPEN, (const char* p, const char* m, FILE* s), (p, m, s))
BTK_ENTRY(FILE*, fdopen, BTK_OP_FDOPEN, (int fd, const char* m), (fd, m))
BTK_ENTRY(int, fclose, BTK_OP_FCLOSE, (FILE * s), (s))
BTK_ENTRY(FILE*, tmpfile, BTK_OP_TMPFILE, (), ())
BTK_ENTRY(int, waccess, BTK_OP_WACCESS, (const char16_t* p, int m), (p, m))
BTK_ENTRY(int, wmkdir, BTK_OP_WMKDIR, (const char16_t* p), (p))
BTK_ENTRY(int, wrmdir, BTK_OP_WRMDIR, (const char16_t* p), (p))
BTK_ENTRY(int, wchdir, BTK_OP_WCHDIR, (const char16_t* p), (p))
BTK_ENTRY(char16_t*, wgetcwd, BTK_OP_WGETCWD, (char16_t* b, int n), (b, n))
BTK_ENTRY(int, wrename, BTK_OP_WRENAME, (const char16_t* a, const char16_t* b), (a, b))
BTK_ENTRY(int, wremove, BTK_OP_WREMOVE, (const char16_t* p), (p))
BTK_ENTRY(int, wunlink, BTK_OP_WUNLINK, (const char16_t* p), (p))
BTK_ENTRY(int, wstat, BTK_OP_WSTAT, (const char16_t* p, struct stat* s), (p, s))
BTK_ENTRY(char16_t*, wgetenv, BTK_OP_WGETENV, (const char16_t* n), (n))
BTK_ENTRY(int, CopyFileA, BTK_OP_COPYFILEA, (const char* a, const char* b, int f), (a, b, f))
BTK_ENTRY(int, CreateDirectoryA, BTK_OP_CREATEDIRECTORYA, (const char* p, void* s), (p, s))
BTK_ENTRY(int, DeleteFileA, BTK_OP_DELETEFILEA, (const char* p), (p))
BTK_ENTRY(uint32_t, GetCurrentDirectoryA, BTK_OP_GETCURRENTDIRECTORYA, (uint32_t n, char* b), (n, b))
BTK_ENTRY(uint32_t, GetFileAttributesA, BTK_OP_GETFILEATTRIBUTESA, (const char* p), (p))
BTK_ENTRY(int, MoveFileA, BTK_OP_MOVEFILEA, (const char* a, const char* b), (a, b))
BTK_ENTRY(int, MoveFileExA, BTK_OP_MOVEFILEEXA, (const char* a, const char* b, uint32_t f), (a, b, f))
BTK_ENTRY(int, RemoveDirectoryA, BTK_OP_REMOVEDIRECTORYA, (const char* p), (p))
BTK_ENTRY(int, SetCurrentDirectoryA, BTK_OP_SETCURRENTDIRECTORYA, (const char* p), (p))
BTK_ENTRY(uint32_t, GetFullPathNameA, BTK_OP_GETFULLPATHNAMEA, (const char* p, uint32_t n, char* b, char** f),
          (p, n, b, f))
BTK_ENTRY(int, CopyFileW, BTK_OP_COPYFILEW, (const char16_t* a, const char16_t* b, int f), (a, b, f))
BTK_ENTRY(int, CreateDirectoryW, BTK_OP_CREATEDIRECTORYW, (const char16_t* p, void* s), (p, s))
BTK_ENTRY(int, DeleteFileW, BTK_OP_DELETEFILEW, (const char16_t* p), (p))
BTK_ENTRY(uint32_t, GetCurrentDirectoryW, BTK_OP_GETCURRENTDIRECTORYW, (uint32_t n, char16_t* b), (n, b))
BTK_ENTRY(uint32_t, GetFileAttributesW, BTK_OP_GETFILEATTRIBUTESW, (const char16_t* p), (p))
BTK_ENTRY(int, MoveFileW, BTK_OP_MOVEFILEW, (const char16_t* a, const char16_t* b), (a, b))
BTK_ENTRY(int, MoveFileExW, BTK_OP_MOVEFILEEXW, (const char16_t* a, const char16_t* b, uint32_t f), (a, b, f))
BTK_ENTRY(int, RemoveDirectoryW, BTK_OP_REMOVEDIRECTORYW, (const char16_t* p), (p))
BTK_ENTRY(int, SetCurrentDirectoryW, BTK_OP_SETCURRENTDIRECTORYW, (const char16_t* p), (p))
BTK_ENTRY(uint32_t, GetFullPathNameW, BTK_OP_GETFULLPATHNAMEW,
          (const char16_t* p, uint32_t n, char16_t* b, char16_t** f), (p, n, b, f))
BTK_ENTRY(time_t, time, BTK_OP_TIME, (time_t * t), (t))
BTK_ENTRY(int, close, BTK_OP_CLOSE, (int fd), (fd))
BTK_ENTRY(int, socket, BTK_OP_SOCKET, (int d, int t, int p), (d, t, p))
BTK_ENTRY(int, bind, BTK_OP_BIND, (int s, const struct sockaddr* a, unsigned l), (s, a, l))
BTK_ENTRY(long, send, BTK_OP_SEND, (int s, const void* d, size_t l, int f), (s, d, l, f))
BTK_ENTRY(long, sendto, BTK_OP_SENDTO,
          (int s, const void* d, size_t l, int f, const struct sockaddr* a, unsigned al), (s, d, l, f, a, al))
BTK_ENTRY(long, recv, BTK_OP_RECV, (int s, void* d, size_t l, int f), (s, d, l, f))
BTK_ENTRY(long, recvfrom, BTK_OP_RECVFROM,
          (int s, void* d, size_t l, int f, struct sockaddr* a, unsigned* al), (s, d, l, f, a, al))
BTK_ENTRY(int, connect, BTK_OP_CONNECT, (int s, const struct sockaddr* a, unsigned l), (s, a, l))
BTK_ENTRY(int, accept, BTK_OP_ACCEPT, (int s, struct sockaddr* a, unsigned* l), (s, a, l))
BTK_ENTRY(int, listen, BTK_OP_LISTEN, (int s, int b), (s, b))
BTK_ENTRY(int, closesocket, BTK_OP_CLOSESOCKET, (int s), (s))
BTK_ENTRY(int, shutdown, BTK_OP_SHUTDOWN, (int s, int h), (s, h))
BTK_ENTRY(int, getsockopt, BTK_OP_GETSOCKOPT, (int s, int l, int n, void* v, unsigned* len),
          (s, l, n, v, len))
BTK_ENTRY(int, setsockopt, BTK_OP_SETSOCKOPT, (int s, int l, int n, const void* v, unsigned len),
          (s, l, n, v, len))
BTK_ENTRY(int, socket_set_inherit, BTK_OP_SOCKET_SET_INHERIT, (int s, int i), (s, i))
BTK_ENTRY(int, socket_set_nonblocking, BTK_OP_SOCKET_SET_NONBLOCKING, (int s, int o), (s, o))
BTK_ENTRY(int, getsockname, BTK_OP_GETSOCKNAME, (int s, struct sockaddr* a, unsigned* l), (s, a, l))
BTK_ENTRY(int, getpeername, BTK_OP_GETPEERNAME, (int s, struct sockaddr* a, unsigned* l), (s, a, l))
BTK_ENTRY(int, select, BTK_OP_SELECT, (int n, btk_fd_set* r, btk_fd_set* w, btk_fd_set* e, struct timeval* t),
          (n, r, w, e, t))
BTK_ENTRY(int, FD_SET, BTK_OP_FD_SET, (int s, btk_fd_set* set), (s, set))
BTK_ENTRY(void, FD_CLR, BTK_OP_FD_CLR, (int s, btk_fd_set* set), (s, set))
BTK_ENTRY(int, FD_ISSET, BTK_OP_FD_ISSET, (int s, btk_fd_set* set), (s, set))
BTK_ENTRY(int, gethostname, BTK_OP_GETHOSTNAME, (char* n, size_t l), (n, l))
BTK_ENTRY(int, socket_bytes_available, BTK_OP_SOCKET_BYTES_AVAILABLE, (int s, int* c), (s, c))
BTK_ENTRY(int, getaddrinfo, BTK_OP_GETADDRINFO,
          (const char* n, const char* s, const struct addrinfo* h, struct addrinfo** r), (n, s, h, r))
BTK_ENTRY(void, freeaddrinfo, BTK_OP_FREEADDRINFO, (struct addrinfo * a), (a))
BTK_ENTRY(int, getnameinfo, BTK_OP_GETNAMEINFO,
          (const struct sockaddr* a, unsigned l, char* h, unsigned hl, char* s, unsigned sl, int f),
          (a, l, h, hl, s, sl, f))

#undef BTK_ENTRY

char* btk_getenv_base(const char* name) {
    // Reads past any override, so a function that overrides getenv can ask the layer beneath
    // without calling itself.
    return as<char* (*)(const char*)>(base_slot(BTK_OP_GETENV))(name);
}

// The permission argument is read only when the flags ask for creation.
int btk_open(const char* path, int flags, ...) {
    int mode = 0;
    // Without O_CREAT the caller need not pass a mode, and reading an argument that is not there
    // would be undefined. It is read as int because smaller types are promoted in a variable
    // argument list.
    if (flags & O_CREAT) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, int);
        va_end(ap);
    }
    return as<int (*)(const char*, int, int)>(slot(BTK_OP_OPEN))(path, flags, mode);
}

int btk_wopen(const char16_t* path, int flags, ...) {
    int mode = 0;
    // The same rule as in btk_open. Both are written out because the entry macro cannot pass on
    // variable arguments.
    if (flags & O_CREAT) {
        va_list ap;
        va_start(ap, flags);
        mode = va_arg(ap, int);
        va_end(ap);
    }
    return as<int (*)(const char16_t*, int, int)>(slot(BTK_OP_WOPEN))(path, flags, mode);
}

btk_fd_set* btk_FD_ZERO(btk_fd_set* set) {
    // The count alone decides what is in the set; older socket numbers behind it are never looked
    // at.
    set->count = 0;
    return set;
}

// Conversion entries.
int32_t btkStrMultibyteToWide(char16_t* out, int32_t capacity, int32_t* count, const char* source,
                              int32_t length) {
    // The plain and the _flags entry use one function type at two positions, and this one passes
    // 0. A converter installed at either position must take all six arguments.
    return as<int32_t (*)(char16_t*, int32_t, int32_t*, const char*, int32_t, uint32_t)>(
        slot(BTK_OP_MBS_TO_WCS))(out, capacity, count, source, length, 0);
}
int32_t btk_mbs_to_wcs_flags(char16_t* out, int32_t capacity, int32_t* count, const char* source,
                             int32_t length, uint32_t flags) {
    return as<int32_t (*)(char16_t*, int32_t, int32_t*, const char*, int32_t, uint32_t)>(
        slot(BTK_OP_MBS_TO_WCS_FLAGS))(out, capacity, count, source, length, flags);
}
int32_t btk_wcs_to_native(char* out, int32_t capacity, int32_t* count, const char16_t* source,
                          int32_t length) {
    return as<int32_t (*)(char*, int32_t, int32_t*, const char16_t*, int32_t, uint32_t)>(
        slot(BTK_OP_WCS_TO_NATIVE))(out, capacity, count, source, length, 0);
}
int32_t btk_wcs_to_native_flags(char* out, int32_t capacity, int32_t* count, const char16_t* source,
                                int32_t length, uint32_t flags) {
    return as<int32_t (*)(char*, int32_t, int32_t*, const char16_t*, int32_t, uint32_t)>(
        slot(BTK_OP_WCS_TO_NATIVE_FLAGS))(out, capacity, count, source, length, flags);
}
int32_t btk_mbs_to_wcs_alloc(char16_t** result, int32_t* count, const char* source, int32_t length) {
    // The allocating forms take no capacity and hand their block out through result. Blocks from
    // the built-in converters are released above with freemem.
    return as<int32_t (*)(char16_t**, int32_t*, const char*, int32_t)>(slot(BTK_OP_MBS_TO_WCS_ALLOC))(
        result, count, source, length);
}
int32_t btk_wcs_to_native_alloc(char** result, int32_t* count, const char16_t* source, int32_t length) {
    return as<int32_t (*)(char**, int32_t*, const char16_t*, int32_t)>(slot(BTK_OP_WCS_TO_NATIVE_ALLOC))(
        result, count, source, length);
}

// Small wide-string helpers.
static char16_t* wcsdup_with(const char16_t* text, void* (*alloc)(size_t)) {
    if (!text)
        return nullptr;
    // The units are counted first and then n + 1 are copied, so the terminator comes along. The
    // block belongs to the allocator passed in; a null from it is handed on to the caller.
    size_t n = 0;
    while (text[n])
        ++n;
    auto* copy = static_cast<char16_t*>(alloc((n + 1) * sizeof(char16_t)));
    if (copy)
        std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
    return copy;
}
char16_t* btk_wcsdup(const char16_t* text) {
    return wcsdup_with(text, btk_malloc);
}
char16_t* btk_wcsdup_sys(const char16_t* text) {
    return wcsdup_with(text, btk_sys_alloc);
}

size_t btk_wcsnlen(const char16_t* text, size_t n) {
    size_t i = 0;
    // The bound is tested first, so text[n] is never read and the text need not be terminated
    // within n units.
    while (i < n && text[i])
        ++i;
    return i;
}
const char16_t* btk_wcsnchr(const char16_t* text, char16_t c, size_t n) {
    // The loop ends on a terminator before comparing it, so a search for 0 finds nothing.
    for (size_t i = 0; i < n && text[i]; ++i) {
        if (text[i] == c)
            return text + i;
    }
    return nullptr;
}
const char16_t* btk_wcsnrchr(const char16_t* text, char16_t c, size_t n) {
    const char16_t* found = nullptr;
    // Runs forward and remembers the latest match, because the end of the text is not known
    // beforehand.
    for (size_t i = 0; i < n && text[i]; ++i) {
        if (text[i] == c)
            found = text + i;
    }
    return found;
}
long btk_parse_digits(const char* text) {
    long v = 0;
    // Signs and spaces are not skipped: null, an empty text or one that starts with anything but a
    // digit gives 0.
    for (const char* p = text; p && *p >= '0' && *p <= '9'; ++p) {
        // Tested before multiplying, since a value above (LONG_MAX - 9) / 10 could overflow with
        // one more digit; parsing then stops with the value so far. For "42x" the value goes 4, 42
        // and ends at the x.
        if (v > (LONG_MAX - 9) / 10)
            break;
        v = v * 10 + (*p - '0');
    }
    return v;
}
