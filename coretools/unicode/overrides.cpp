/*
 * Supplies UTF-8 versions of C runtime, Win32 and registry calls and installs them in the
 * runtime's table of operations. Registration waits for the runtime's notification, whose callback
 * fills a table, hands it to install_base and marks the standard streams. The C file wrappers
 * check a name and pass it on unchanged, while the process, find, Win32 and registry wrappers call
 * the wide functions with UTF-16 copies and turn text results back into UTF-8. A name that fails
 * the check or the conversion stops the call and is reported through errno or a registry code.
 * Unregistering removes the callback and resets the runtime's table.
 */
#include "coretools/unicode/overrides.h"

#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/notify.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/unicode/charclass.h"
#include "coretools/unicode/charset.h"
#include "coretools/unicode/entry_points.h"
#include "coretools/unicode/utf8_crt.h"
#include "coretools/unicode/utf8_utf16.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The record that Registered copies onto streams. It is null until the overrides are installed,
// and until then streams are left as they are.
const btk_stdio_record* g_template = nullptr;

// Narrow text already is UTF-8 on this platform, so a wrapper passes a name on as it is once it is
// known to be valid UTF-8; an invalid name never reaches the system.
bool ValidName(const char* text) {
    // Null passes the check; what becomes of it is left to the call that follows.
    if (text == nullptr) {
        return true;
    }
    // Without an output buffer the conversion is run for its status alone.
    if (btkStrMultibyteToWideLow(nullptr, 0, nullptr, text, -1) != 0) {
        errno = EILSEQ;
        return false;
    }
    return true;
}

// Returns its argument, so an open call can be wrapped in it directly; the null of a failed open
// passes straight through.
FILE* Registered(FILE* stream) {
    if (stream != nullptr && g_template != nullptr) {
        *btk_stdio_record_of(stream) = *g_template;
    }
    return stream;
}

// The simple wrappers from here on share one pattern: when ValidName refuses the name it has set
// errno to EILSEQ, and the wrapper returns the failure value without making the call.
int w_access(const char* p, int m) {
    return ValidName(p) ? btk_sys_access(p, m) : -1;
}
int w_chdir(const char* p) {
    return ValidName(p) ? btk_sys_chdir(p) : -1;
}
int w_chmod(const char* p, int m) {
    return ValidName(p) ? btk_sys_chmod(p, m) : -1;
}
// Unlike the usual creat, which opens for writing only, this one gives a descriptor that can also
// be read.
int w_creat(const char* p, int m) {
    return ValidName(p) ? btk_sys_open(p, O_CREAT | O_TRUNC | O_RDWR, m) : -1;
}
int w_mkdir(const char* p) {
    return ValidName(p) ? btk_sys_mkdir(p, 0777) : -1;
}
int w_rmdir(const char* p) {
    return ValidName(p) ? btk_sys_rmdir(p) : -1;
}
int w_unlink(const char* p) {
    return ValidName(p) ? btk_sys_unlink(p) : -1;
}
int w_remove(const char* p) {
    return ValidName(p) ? std::remove(p) : -1;
}
int w_rename(const char* a, const char* b) {
    return ValidName(a) && ValidName(b) ? std::rename(a, b) : -1;
}
// The permission is read only with O_CREAT (the entry passes 0 otherwise).
int w_open(const char* p, int flags, int mode) {
    return ValidName(p) ? btk_sys_open(p, flags, (flags & O_CREAT) ? mode : 0) : -1;
}
int w_stat(const char* p, struct stat* s) {
    return ValidName(p) ? btk_sys_stat(p, s) : -1;
}
int w_system(const char* c) {
    return ValidName(c) ? std::system(c) : -1;
}

FILE* w_fopen(const char* p, const char* mode) {
    if (!ValidName(p) || mode == nullptr) {
        return nullptr;
    }
    std::string m(mode);
    // With glibc the added 'e' opens the file close-on-exec, so programs started later do not
    // inherit it.
    m.push_back('e');
    return Registered(std::fopen(p, m.c_str()));
}
FILE* w_freopen(const char* p, const char* mode, FILE* s) {
    if (!ValidName(p)) {
        return nullptr;
    }
    // The stream carries the record while freopen closes the old file, and gets it again once the
    // stream comes back.
    Registered(s);
    return Registered(std::freopen(p, mode, s));
}
FILE* w_fdopen(int fd, const char* mode) {
    return Registered(btk_sys_fdopen(fd, mode));
}
int w_fclose(FILE* s) {
    // The record has to be written before the close, since the stream must not be touched
    // afterwards.
    Registered(s);
    return std::fclose(s);
}
FILE* w_tmpfile() {
    return Registered(std::tmpfile());
}

// The byte length of at most n bytes of UTF-8 text cut at a character boundary.
size_t WholeCharacters(const char* text, size_t n) {
    size_t len = std::strlen(text);
    if (len <= n) {
        return len;
    }
    len = n;
    // text[len] is the first byte left out. While it is a continuation byte the cut lies inside a
    // character and moves back: "a" followed by a three-byte character, cut at 3, goes from 3 to 2
    // to 1 and keeps just the "a".
    while (len > 0 && (static_cast<unsigned char>(text[len]) & 0xC0) == 0x80) {
        --len;
    }
    return len;
}

char* w_getcwd(char* buffer, int size) {
    // A size of zero or less is refused even with a null buffer, before the directory is looked
    // up.
    if (size <= 0) {
        errno = EILSEQ;
        return nullptr;
    }
    // Asks for an allocated copy of whatever length is needed. It must be freed on each path that
    // does not return it.
    char* current = btk_sys_getcwd(nullptr, 0);
    if (current == nullptr) {
        if (buffer) {
            buffer[0] = 0;
        }
        return nullptr;
    }
    const size_t n = std::strlen(current);
    // n leaves out the terminator, so an equal size is already too small: a path of 10 bytes needs
    // a size of 11.
    if (n >= static_cast<size_t>(size)) {
        std::free(current);
        if (buffer) {
            buffer[0] = 0;
        }
        errno = ERANGE;
        return nullptr;
    }
    // Without a buffer the allocated copy itself becomes the result and the caller has to free it.
    // The size still acted as a limit above.
    if (buffer == nullptr) {
        return current;
    }
    std::memcpy(buffer, current, n + 1);
    std::free(current);
    return buffer;
}

// The format result is cut at a whole character and the rest of the buffer zero-filled.
size_t w_strftime(char* out, size_t size, const char* format, const struct tm* time) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    out[0] = 0;
    if (!ValidName(format)) {
        return 0;
    }
    // strftime gives 0 when its buffer is too small, so the text is first formatted into a larger
    // one and cut afterwards. A size of 10 gives 4 * 10 + 64 = 104 bytes to work in.
    std::string text(4 * size + 64, '\0');
    const size_t n = std::strftime(text.data(), text.size(), format ? format : "", time);
    // 0 stands for an empty result as well as for one too long for the work buffer; out stays the
    // empty string set above.
    if (n == 0) {
        return 0;
    }
    text.resize(n);
    const size_t keep = WholeCharacters(text.c_str(), size - 1);
    std::memcpy(out, text.data(), keep);
    // keep is at most size - 1, so at least one zero is written and ends the text.
    std::memset(out + keep, 0, size - keep);
    return keep;
}

// The environment holds UTF-8 already: its values are returned as they stand, so there is no copy
// that a later lookup could free under another thread.
char* w_getenv(const char* name) {
    if (name == nullptr || *name == 0) {
        return nullptr;
    }
    return std::getenv(name);
}

int w_putenv(const char* text) {
    const char* eq = text ? std::strchr(text, '=') : nullptr;
    // The text must have the form NAME=VALUE with a name that is not empty.
    if (eq == nullptr || eq == text) {
        errno = EINVAL;
        return -1;
    }
    if (!ValidName(text)) {
        return -1;
    }
    const std::string name(text, static_cast<size_t>(eq - text));
    // The split is at the first '=', so A=B=C sets A to B=C. An empty value is handed over as null
    // and not as an empty string.
    return btk_sys_setenv(name.c_str(), eq[1] ? eq + 1 : nullptr);
}

int w_wctomb(char* out, int c) {
    return btk_utf8_wctomb(out, static_cast<char16_t>(c));
}
long w_mbstowcs(char16_t* out, const char* text, size_t n) {
    // The converter takes a 32-bit count. Without the limit a count such as SIZE_MAX would arrive
    // as -1.
    return btk_utf8_mbstowcs(out, text, static_cast<int32_t>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n));
}
long w_wcstombs(char* out, const char16_t* text, size_t n) {
    return btk_utf8_wcstombs(out, text, static_cast<int32_t>(n > 0x7FFFFFFF ? 0x7FFFFFFF : n));
}

// errno for a conversion status that is not success.
int ConversionErrno(int32_t status) {
    // Any other failure status becomes EINVAL.
    return status == BTK_E_INVALID_CHAR_SEQUENCE ? EILSEQ : status == BTK_E_NO_MEMORY ? ENOMEM : EINVAL;
}

// A narrow text read as UTF-8, as wide text for the wide call; a null text stays null.
class Wide {
public:
    // A failed conversion is kept as a status, and errno is left to the user of the object, who
    // must check ok() or status() before using get(). The copy belongs to the object, so a pointer
    // from get() is valid only while the object lives.
    explicit Wide(const char* text) {
        if (text != nullptr) {
            int32_t length = 0;
            status_ = btkStrMultibyteToWideDup(&text_, &length, text, -1);
        }
    }
    ~Wide() { freemem(text_); }
    // A copied object would free the same text a second time.
    Wide(const Wide&) = delete;
    Wide& operator=(const Wide&) = delete;
    bool ok() const { return status_ == 0; }
    int32_t status() const { return status_; }
    const char16_t* get() const { return text_; }

private:
    char16_t* text_ = nullptr;
    int32_t status_ = 0;
};

// A null-ended list of narrow words (arguments, environment entries) as wide words.
class WideWords {
public:
    // A null list leaves words_ empty and get() gives null. An empty list differs: its get()
    // points at the closing null.
    explicit WideWords(const char* const* words) {
        if (words == nullptr) {
            return;
        }
        // Stops after the first word that fails. Its pointer is stored too, so the destructor
        // deals with whatever the conversion left in it.
        for (; *words != nullptr && status_ == 0; ++words) {
            char16_t* word = nullptr;
            int32_t length = 0;
            status_ = btkStrMultibyteToWideDup(&word, &length, *words, -1);
            words_.push_back(word);
        }
        // The wide calls expect the same closing null as the narrow list has.
        words_.push_back(nullptr);
    }
    ~WideWords() {
        for (char16_t* word : words_) {
            freemem(word);
        }
    }
    WideWords(const WideWords&) = delete;
    WideWords& operator=(const WideWords&) = delete;
    int32_t status() const { return status_; }
    const char16_t* const* get() const { return words_.empty() ? nullptr : words_.data(); }
    const char16_t* first() const { return words_.empty() ? nullptr : words_[0]; }

private:
    std::vector<char16_t*> words_;
    int32_t status_ = 0;
};

// Starts a program through the wide call with the words converted; a program path that is the first
// argument itself uses that argument's copy.
template <class Call>
intptr_t StartWide(const char* program, const char* const* argv, const char* const* envp, Call call) {
    WideWords args(argv);
    WideWords env(envp);
    // The test compares pointers, not text: only when the caller passed argv[0] itself is the
    // second copy saved. own is then empty with status 0, and the path below comes from
    // args.first().
    Wide own(program != nullptr && argv != nullptr && program == argv[0] ? nullptr : program);
    // If several conversions fail, the first in the order arguments, environment, program decides
    // errno.
    const int32_t status = args.status() != 0  ? args.status()
                           : env.status() != 0 ? env.status()
                                               : own.status();
    if (status != 0) {
        errno = ConversionErrno(status);
        return -1;
    }
    const char16_t* path = own.get() != nullptr ? own.get() : program != nullptr ? args.first() : nullptr;
    // The UTF-16 copies are freed when this function returns, so the wide call must have finished
    // with them by then.
    return call(path, args.get(), envp != nullptr ? env.get() : nullptr);
}

// The spawn and exec wrappers differ only in the wide call named in their lambda and in whether an
// environment goes along. m is handed on as it is.
intptr_t w_spawnv(int m, const char* p, const char* const* a) {
    return StartWide(p, a, nullptr, [m](auto path, auto args, auto) { return btk_wspawnv(m, path, args); });
}
intptr_t w_spawnvp(int m, const char* p, const char* const* a) {
    return StartWide(p, a, nullptr, [m](auto path, auto args, auto) { return btk_wspawnvp(m, path, args); });
}
intptr_t w_spawnve(int m, const char* p, const char* const* a, const char* const* e) {
    return StartWide(p, a, e,
                     [m](auto path, auto args, auto env) { return btk_wspawnve(m, path, args, env); });
}
intptr_t w_spawnvpe(int m, const char* p, const char* const* a, const char* const* e) {
    return StartWide(p, a, e,
                     [m](auto path, auto args, auto env) { return btk_wspawnvpe(m, path, args, env); });
}
intptr_t w_execv(const char* p, const char* const* a) {
    return StartWide(p, a, nullptr, [](auto path, auto args, auto) { return btk_wexecv(path, args); });
}
intptr_t w_execvp(const char* p, const char* const* a) {
    return StartWide(p, a, nullptr, [](auto path, auto args, auto) { return btk_wexecvp(path, args); });
}
intptr_t w_execve(const char* p, const char* const* a, const char* const* e) {
    return StartWide(p, a, e, [](auto path, auto args, auto env) { return btk_wexecve(path, args, env); });
}
intptr_t w_execvpe(const char* p, const char* const* a, const char* const* e) {
    return StartWide(p, a, e, [](auto path, auto args, auto env) { return btk_wexecvpe(path, args, env); });
}

// The wide find record into the narrow one: the name as UTF-8 cut at a whole character to 259 bytes.
bool NarrowFind(const btk_wfinddata& wide, btk_finddata* out) {
    // The plain fields are copied before the name is converted, so after a failure the record is
    // partly filled and only the result tells that it must not be used.
    out->attrib = wide.attrib;
    out->time_create = wide.time_create;
    out->time_access = wide.time_access;
    out->time_write = wide.time_write;
    out->size = wide.size;
    char* name = nullptr;
    int32_t length = 0;
    const int32_t status = btkStrWideToMultibyteDup(&name, &length, wide.name, -1);
    if (status != 0) {
        freemem(name);
        errno = ConversionErrno(status);
        return false;
    }
    // One byte of the field is kept back for the terminator.
    const size_t keep = WholeCharacters(name, sizeof out->name - 1);
    std::memcpy(out->name, name, keep);
    out->name[keep] = 0;
    freemem(name);
    return true;
}

intptr_t w_findfirst(const char* pattern, btk_finddata* data) {
    const Wide wanted(pattern != nullptr ? pattern : "");
    if (!wanted.ok()) {
        errno = ConversionErrno(wanted.status());
        return -1;
    }
    btk_wfinddata wide{};
    // The handle belongs to the wide search. w_findnext passes the same value on, so no table of
    // narrow searches is needed.
    const intptr_t handle = btk_wfindfirst64(wanted.get(), &wide);
    if (handle == -1) {
        return -1;
    }
    // The search is already open but the caller gets no handle to close it with, so it is closed
    // here. errno is saved first because closing may change it.
    if (!NarrowFind(wide, data)) {
        const int saved = errno;
        btk_findclose(handle);
        errno = saved;
        return -1;
    }
    return handle;
}

int w_findnext(intptr_t handle, btk_finddata* data) {
    btk_wfinddata wide{};
    if (btk_wfindnext64(handle, &wide) != 0) {
        return -1;
    }
    // A name that cannot be converted gives -1 as well, with errno set by NarrowFind. The handle
    // is not closed here in either case.
    return NarrowFind(wide, data) ? 0 : -1;
}

// The name a thread's slot holds, freed when the thread ends. Made after the slot's first value is
// set, so it goes before the thread's slot values do. The name is kept here as well: the layer's end
// deletes its key, and a thread may end (or call again) after it.
struct SlotRelease {
    char* kept = nullptr;
    // Takes ownership of a malloc'd name and frees the previous one, which ends the life of the
    // pointer that this thread's earlier w_tmpnam call returned.
    void Keep(char* name) {
        std::free(kept);
        kept = name;
    }
    ~SlotRelease() {
        std::free(kept);
        // The freed name must not stay behind in the slot. With no name kept, or no key left,
        // there is nothing to clear.
        if (thrLocalObject* slot = kept != nullptr ? btk_unicode_layer_key() : nullptr) {
            thr_local_set(slot, nullptr);
        }
    }
};
thread_local SlotRelease slot_release;

// With a buffer the name must fit its 260 bytes; without, the thread's slot keeps it until the
// thread's next such call, which releases it, or the thread's end.
char* w_tmpnam(char* buffer) {
    char16_t wide[kBtkTmpNameMax];
    if (btk_wtmpnam(wide) == nullptr) {
        return nullptr;
    }
    char* name = nullptr;
    int32_t length = 0;
    const int32_t status = btkStrWideToMultibyteDup(&name, &length, wide, -1);
    if (status != 0) {
        freemem(name);
        errno = status == BTK_E_NO_MEMORY ? ENOMEM : EILSEQ;
        return nullptr;
    }
    char* result = nullptr;
    if (buffer != nullptr) {
        // length leaves out the terminator, hence the + 1. A name that fitted as UTF-16 can still
        // be too long here, since one unit may take up to three bytes in UTF-8.
        if (static_cast<size_t>(length) + 1 > kBtkTmpNameMax) {
            errno = E2BIG;
        } else {
            std::memcpy(buffer, name, static_cast<size_t>(length) + 1);
            result = buffer;
        }
    } else if (thrLocalObject* slot = btk_unicode_layer_key()) {
        // The name is copied into malloc'd memory because SlotRelease frees it with std::free,
        // while the converted text has to go back through freemem.
        result = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
        if (result == nullptr) {
            errno = ENOMEM;
        } else {
            std::memcpy(result, name, static_cast<size_t>(length) + 1);
            // The slot first: the thread's slot values must be made before this record.
            thr_local_set(slot, result);
            // From here slot_release owns the name, and the caller must not free it.
            slot_release.Keep(result);
        }
    } else {
        // There is no slot that could keep the name, which is reported like a lack of memory.
        errno = ENOMEM;
    }
    freemem(name);
    return result;
}

// Made by the runtime's wide temporary name; the result is the C runtime's to free.
char* w_tempnam(const char* directory, const char* prefix) {
    // A null directory or prefix stays null and reaches the wide call that way.
    const Wide folder(directory);
    const Wide start(prefix);
    if (!folder.ok() || !start.ok()) {
        errno = ConversionErrno(!folder.ok() ? folder.status() : start.status());
        return nullptr;
    }
    char16_t* wide = btk_wtempnam(folder.get(), start.get());
    if (wide == nullptr) {
        return nullptr;
    }
    char* name = nullptr;
    int32_t length = 0;
    const int32_t status = btkStrWideToMultibyteDup(&name, &length, wide, -1);
    // Two allocators meet here: the wide name goes back with std::free and the converted one with
    // freemem. The result is a third, malloc'd copy, so that its caller can use free.
    std::free(wide);
    char* result = status == 0 ? static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1)) : nullptr;
    if (result != nullptr) {
        std::memcpy(result, name, static_cast<size_t>(length) + 1);
    } else {
        // A status of 0 at this point means that the malloc for the result failed.
        errno = status == 0 || status == BTK_E_NO_MEMORY ? ENOMEM : EILSEQ;
    }
    freemem(name);
    return result;
}

// The Win32 calls: each narrow text becomes a UTF-16 copy for the wide call, and text results come back
// as UTF-8. A text that is not valid UTF-8 refuses the call (EILSEQ) before the system sees it.
class WideText {
public:
    // Unlike Wide, this class sets errno itself and keeps just a yes or no. Null counts as valid
    // and stays null; every failed conversion, for whatever cause, is reported as EILSEQ.
    explicit WideText(const char* text) {
        if (text != nullptr) {
            int32_t length = 0;
            valid_ = btkStrMultibyteToWideDup(&wide_, &length, text, -1) == 0 && wide_ != nullptr;
            if (!valid_) {
                errno = EILSEQ;
            }
        }
    }
    // The failed call's reason stays what the system said, whatever releasing the copy does.
    ~WideText() {
        const int reason = errno;
        freemem(wide_);
        errno = reason;
    }
    WideText(const WideText&) = delete;
    WideText& operator=(const WideText&) = delete;
    bool valid() const { return valid_; }
    const char16_t* get() const { return wide_; }

private:
    char16_t* wide_ = nullptr;
    bool valid_ = true;
};

// The UTF-8 form of a wide result; empty when it cannot be converted.
std::string Utf8Of(const char16_t* wide) {
    char* narrow = btk_wide_to_utf8_dup(wide);
    std::string text = narrow != nullptr ? narrow : "";
    freemem(narrow);
    return text;
}

// Copies at most capacity - 1 bytes and a terminator.
void CopyCut(char* out, size_t capacity, const std::string& text) {
    // Without this test capacity - 1 would wrap to the largest size_t, and there is no room even
    // for the terminator.
    if (capacity == 0) {
        return;
    }
    const size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// When a text does not convert, each of these wrappers returns the failure value of its own call:
// 0 here, kBtkInvalidHandle or kBtkInvalidFileAttributes in others. The UTF-16 copies live until
// the result has been worked out.
int w_CopyFileA(const char* from, const char* to, int fail_if_exists) {
    WideText a(from), b(to);
    return a.valid() && b.valid() ? btk_CopyFileW(a.get(), b.get(), fail_if_exists) : 0;
}
int w_CreateDirectoryA(const char* path, void* security) {
    WideText a(path);
    return a.valid() ? btk_CreateDirectoryW(a.get(), security) : 0;
}
btk_handle w_CreateFileA(const char* path, uint32_t access, uint32_t share, void* security,
                         uint32_t disposition, uint32_t flags, btk_handle template_file) {
    WideText a(path);
    return a.valid() ? btk_CreateFileW(a.get(), access, share, security, disposition, flags, template_file)
                     : kBtkInvalidHandle;
}
int w_DeleteFileA(const char* path) {
    WideText a(path);
    return a.valid() ? btk_DeleteFileW(a.get()) : 0;
}
uint32_t w_GetFileAttributesA(const char* path) {
    WideText a(path);
    return a.valid() ? btk_GetFileAttributesW(a.get()) : kBtkInvalidFileAttributes;
}
int w_MoveFileA(const char* from, const char* to) {
    WideText a(from), b(to);
    return a.valid() && b.valid() ? btk_MoveFileW(a.get(), b.get()) : 0;
}
int w_MoveFileExA(const char* from, const char* to, uint32_t flags) {
    WideText a(from), b(to);
    return a.valid() && b.valid() ? btk_MoveFileExW(a.get(), b.get(), flags) : 0;
}
int w_RemoveDirectoryA(const char* path) {
    WideText a(path);
    return a.valid() ? btk_RemoveDirectoryW(a.get()) : 0;
}
int w_SetCurrentDirectoryA(const char* path) {
    WideText a(path);
    return a.valid() ? btk_SetCurrentDirectoryW(a.get()) : 0;
}
int w_SetFileAttributesA(const char* path, uint32_t attributes) {
    WideText a(path);
    return a.valid() ? btk_SetFileAttributesW(a.get(), attributes) : 0;
}

// The wide find record field by field; the names converted and cut to their fields.
void NarrowFindData(const btk_find_data_w& wide, btk_find_data_a* data) {
    data->attributes = wide.attributes;
    data->creation_time = wide.creation_time;
    data->last_access_time = wide.last_access_time;
    data->last_write_time = wide.last_write_time;
    data->size_high = wide.size_high;
    data->size_low = wide.size_low;
    data->reserved0 = wide.reserved0;
    data->reserved1 = wide.reserved1;
    // Utf8Of gives an empty string for a name it cannot convert, so such an entry is still
    // returned, with an empty field. NarrowFind, by contrast, fails.
    CopyCut(data->file_name, sizeof data->file_name, Utf8Of(wide.file_name));
    CopyCut(data->alternate_name, sizeof data->alternate_name, Utf8Of(wide.alternate_name));
}
btk_handle w_FindFirstFileA(const char* pattern, btk_find_data_a* data) {
    WideText a(pattern);
    if (!a.valid()) {
        return kBtkInvalidHandle;
    }
    btk_find_data_w wide{};
    btk_handle found = btk_FindFirstFileW(a.get(), &wide);
    // The record is filled only for a search that was opened. A null data is accepted, and the
    // handle is returned all the same.
    if (found != kBtkInvalidHandle && data != nullptr) {
        NarrowFindData(wide, data);
    }
    return found;
}
int w_FindNextFileA(btk_handle find, btk_find_data_a* data) {
    btk_find_data_w wide{};
    if (btk_FindNextFileW(find, &wide) == 0) {
        return 0;
    }
    if (data != nullptr) {
        NarrowFindData(wide, data);
    }
    return 1;
}

int w_GetComputerNameA(char* buffer, uint32_t* size) {
    if (size == nullptr) {
        errno = EINVAL;
        return 0;
    }
    // The extra unit gives the vector an element even for a size of 0 and keeps a zero behind the
    // name if the call fills each unit it was told of.
    std::vector<char16_t> wide(*size + 1);
    uint32_t units = *size;
    if (btk_GetComputerNameW(wide.data(), &units) == 0) {
        return 0;
    }
    const std::string name = Utf8Of(wide.data());
    // The size handed back counts the bytes copied, without the terminator. "büro" is 5 bytes in
    // UTF-8, so with a size of 5 only 4 are copied and 4 is reported.
    CopyCut(buffer, *size, name);
    *size = static_cast<uint32_t>(std::min<size_t>(name.size(), *size > 0 ? *size - 1 : 0));
    return 1;
}

// The length of a narrow result that fits the caller's size with its terminator, else the size it needs.
uint32_t GiveText(const std::string& text, uint32_t size, char* buffer) {
    const auto length = static_cast<uint32_t>(text.size());
    // For a text of 4 bytes a size of 5 gives 4 and copies it, while a size of 4 or a null buffer
    // gives 5 and leaves the buffer alone.
    if (buffer == nullptr || size < length + 1) {
        return length + 1;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return length;
}

uint32_t w_GetCurrentDirectoryA(uint32_t size, char* buffer) {
    // At least one unit, so that the call has a real buffer even when the caller only asks for the
    // size.
    std::vector<char16_t> wide(std::max<uint32_t>(size, 1));
    uint32_t got = btk_GetCurrentDirectoryW(static_cast<uint32_t>(wide.size()), wide.data());
    // A result that does not fit is the size needed, terminator included, so the call is made
    // again with exactly that much room.
    if (got >= wide.size()) {
        wide.resize(got);
        got = btk_GetCurrentDirectoryW(static_cast<uint32_t>(wide.size()), wide.data());
    }
    // The directory can change to a longer one between the two calls; it is not tried a third
    // time.
    if (got == 0 || got >= wide.size()) {
        return 0;
    }
    return GiveText(Utf8Of(wide.data()), size, buffer);
}

uint32_t w_GetFullPathNameA(const char* name, uint32_t size, char* buffer, char** file_part) {
    WideText a(name);
    if (!a.valid()) {
        return 0;
    }
    std::vector<char16_t> wide(std::max<uint32_t>(size, 1));
    char16_t* wide_part = nullptr;
    uint32_t got = btk_GetFullPathNameW(a.get(), static_cast<uint32_t>(wide.size()), wide.data(), &wide_part);
    if (got == 0) {
        return 0;
    }
    // As with the current directory, a result that does not fit is the size to try again with. The
    // second call also sets wide_part anew, since resize may have moved the buffer it pointed
    // into.
    if (got >= wide.size()) {
        wide.resize(got);
        got = btk_GetFullPathNameW(a.get(), static_cast<uint32_t>(wide.size()), wide.data(), &wide_part);
        if (got == 0 || got >= wide.size()) {
            return 0;
        }
    }
    const std::string full = Utf8Of(wide.data());
    const uint32_t result = GiveText(full, size, buffer);
    // GiveText returns full.size() only if it copied the text, so buffer then holds something to
    // point into. The file part is found from the end in UTF-8 bytes: /é/ab has 6 bytes and its
    // part 2, so the offset is 4, where UTF-16 units would give 3.
    if (file_part != nullptr && result == full.size()) {
        *file_part = wide_part != nullptr ? buffer + full.size() - Utf8Of(wide_part).size() : nullptr;
    }
    return result;
}

uint32_t w_GetTempFileNameA(const char* folder, const char* prefix, uint32_t unique, char* out) {
    // The limit counts UTF-8 bytes. It leaves 260 - 246 = 14 bytes of the result for the
    // separator, the file name and the terminator.
    if (folder != nullptr && std::strlen(folder) > 246) {
        errno = ERANGE;
        return 0;
    }
    WideText a(folder), b(prefix);
    if (!a.valid() || !b.valid()) {
        return 0;
    }
    char16_t wide[260] = {};
    const uint32_t result = btk_GetTempFileNameW(a.get(), b.get(), unique, wide);
    if (result != 0 && out != nullptr) {
        // There is no size argument, so out must have room for 260 bytes.
        CopyCut(out, 260, Utf8Of(wide));
    }
    return result;
}

// The registry calls: the names go over as UTF-16; string data is converted both ways. Their result
// is the code; a text that is not UTF-8 gives ERROR_NO_UNICODE_TRANSLATION without a call.
constexpr int32_t kRegNoUnicodeTranslation = 1113;
constexpr int32_t kRegMoreData = 234;
constexpr int32_t kRegInvalidParameter = 87;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegMultiSz = 7;

// Only these types hold text that is converted; values of other types pass through the wrappers as
// plain bytes.
bool IsRegString(uint32_t type) {
    return type == kRegSz || type == kRegExpandSz || type == kRegMultiSz;
}

// The UTF-16 form of `length` bytes of UTF-8; false when they are not UTF-8.
bool WideOf(const char* text, size_t length, std::u16string* out) {
    out->clear();
    // Empty text succeeds with an empty result and needs no conversion.
    if (length == 0) {
        return true;
    }
    // The converter reads up to a zero, which a part of a larger buffer may not have, so the copy
    // supplies one. The callers cut at the first zero, so there is none within the length.
    const std::string copy(text, length);
    char16_t* wide = nullptr;
    int32_t units = 0;
    const bool valid = btkStrMultibyteToWideDup(&wide, &units, copy.c_str(), -1) == 0 && wide != nullptr;
    if (valid) {
        *out = wide;
    }
    freemem(wide);
    if (!valid) {
        errno = EILSEQ;
    }
    return valid;
}

// A name or class result into the caller's buffer: too small gives 234 with the byte length as the
// capacity; else the text is copied and the capacity is its length.
int32_t NarrowName(const char16_t* wide, char* out, uint32_t* capacity) {
    const std::string text = Utf8Of(wide);
    // The capacity comes back without the terminator in both cases, so a caller who tries again
    // must add one: "abcde" with a capacity of 5 gives 234 and 5, and needs 6.
    if (*capacity < text.size() + 1) {
        *capacity = static_cast<uint32_t>(text.size());
        return kRegMoreData;
    }
    std::memcpy(out, text.c_str(), text.size() + 1);
    *capacity = static_cast<uint32_t>(text.size());
    return 0;
}

// String data fetched as UTF-16 (`bytes` of it), given back as UTF-8; the size is the UTF-8 need.
int32_t NarrowStringData(uint32_t type, const std::vector<char16_t>& wide, uint32_t bytes, void* data,
                         uint32_t* size) {
    // Limits the walk to whole units that were really fetched; an odd last byte is left out.
    const size_t units = std::min<size_t>(bytes / 2, wide.size());
    auto* out = static_cast<char*>(data);
    const uint32_t capacity = *size;
    if (type != kRegMultiSz) {
        // Registry text may lack its terminator, so the search for the zero also stops at the end
        // of the data.
        const std::u16string text(wide.data(), std::find(wide.data(), wide.data() + units, u'\0'));
        const std::string narrow = Utf8Of(text.c_str());
        int32_t result = 0;
        // With a null buffer this is a question for the size: the result is 0 and *size gets the
        // bytes needed, terminator included.
        if (out != nullptr && capacity < narrow.size() + 1) {
            result = kRegMoreData;
        } else if (out != nullptr) {
            std::memcpy(out, narrow.c_str(), narrow.size() + 1);
        }
        *size = static_cast<uint32_t>(narrow.size() + 1);
        return result;
    }
    int32_t result = 0;
    // total counts what the whole list needs and used what has been written. The walk goes on
    // after the buffer has run out, so that the caller learns the full size: "ab" and "c" need 3 +
    // 2 + 1 = 6 bytes.
    size_t total = 0;
    size_t used = 0;
    for (size_t at = 0; at < units && wide[at] != u'\0';) {
        const size_t end = std::find(wide.data() + at, wide.data() + units, u'\0') - wide.data();
        const std::u16string piece(wide.data() + at, wide.data() + end);
        const std::string narrow = Utf8Of(piece.c_str());
        total += narrow.size() + 1;
        if (out != nullptr && result == 0) {
            // used never passes capacity, so the unsigned difference cannot wrap.
            if (narrow.size() + 1 <= capacity - used) {
                std::memcpy(out + used, narrow.c_str(), narrow.size() + 1);
                used += narrow.size() + 1;
            } else {
                result = kRegMoreData;
            }
        }
        at = end + 1;
    }
    if (out != nullptr && result == 0) {
        // The list's end needs its own byte.
        if (used < capacity) {
            out[used] = '\0';
        } else {
            result = kRegMoreData;
        }
    }
    *size = static_cast<uint32_t>(total + 1);
    return result;
}

int32_t w_RegConnectRegistryA(const char* machine, btk_hkey root, btk_hkey* result) {
    WideText a(machine);
    return a.valid() ? btk_RegConnectRegistryW(a.get(), root, result) : kRegNoUnicodeTranslation;
}
int32_t w_RegCreateKeyExA(btk_hkey key, const char* sub_key, uint32_t reserved, const char* class_name,
                          uint32_t options, uint32_t access, const void* security, btk_hkey* result,
                          uint32_t* disposition) {
    // A null sub key or class counts as valid and stays null, so leaving one out means the same to
    // the wide call.
    WideText a(sub_key), b(class_name);
    return a.valid() && b.valid() ? btk_RegCreateKeyExW(key, a.get(), reserved, b.get(), options, access, security,
                                                        result, disposition)
                                  : kRegNoUnicodeTranslation;
}
int32_t w_RegDeleteKeyA(btk_hkey key, const char* sub_key) {
    WideText a(sub_key);
    return a.valid() ? btk_RegDeleteKeyW(key, a.get()) : kRegNoUnicodeTranslation;
}
int32_t w_RegDeleteValueA(btk_hkey key, const char* value_name) {
    WideText a(value_name);
    return a.valid() ? btk_RegDeleteValueW(key, a.get()) : kRegNoUnicodeTranslation;
}
int32_t w_RegOpenKeyA(btk_hkey key, const char* sub_key, btk_hkey* result) {
    WideText a(sub_key);
    return a.valid() ? btk_RegOpenKeyW(key, a.get(), result) : kRegNoUnicodeTranslation;
}
int32_t w_RegOpenKeyExA(btk_hkey key, const char* sub_key, uint32_t options, uint32_t access, btk_hkey* result) {
    WideText a(sub_key);
    return a.valid() ? btk_RegOpenKeyExW(key, a.get(), options, access, result) : kRegNoUnicodeTranslation;
}

int32_t w_RegEnumKeyExA(btk_hkey key, uint32_t index, char* name, uint32_t* name_capacity, uint32_t* reserved,
                        char* class_name, uint32_t* class_capacity, uint64_t* last_write_time) {
    // Without a name buffer or its capacity there is nothing to convert, so the wide call answers
    // alone; no class name is returned in that case.
    if (name == nullptr || name_capacity == nullptr) {
        return btk_RegEnumKeyExW(key, index, nullptr, name_capacity, reserved, nullptr, class_capacity,
                                 last_write_time);
    }
    const bool with_class = class_name != nullptr && class_capacity != nullptr;
    // Text never has more UTF-16 units than UTF-8 bytes, so a buffer of the caller's capacity in
    // units holds each name that could fit the caller's bytes. The extra unit keeps a zero at the
    // end.
    std::vector<char16_t> wide_name(*name_capacity + 1u);
    std::vector<char16_t> wide_class(with_class ? *class_capacity + 1u : 1u);
    uint32_t name_units = *name_capacity;
    uint32_t class_units = with_class ? *class_capacity : 0;
    const int32_t result = btk_RegEnumKeyExW(key, index, wide_name.data(), &name_units, reserved,
                                             with_class ? wide_class.data() : nullptr,
                                             with_class ? &class_units : nullptr, last_write_time);
    // The call worked on local counts, so after a failure the caller's capacities are unchanged.
    if (result != 0) {
        return result;
    }
    // The class is only converted once the name has fitted; if the name is too long, the class
    // buffer and its capacity are not touched.
    const int32_t named = NarrowName(wide_name.data(), name, name_capacity);
    if (named != 0 || !with_class) {
        return named;
    }
    return NarrowName(wide_class.data(), class_name, class_capacity);
}

int32_t w_RegEnumValueA(btk_hkey key, uint32_t index, char* name, uint32_t* name_capacity, uint32_t* reserved,
                        uint32_t* type, void* data, uint32_t* size) {
    if (name == nullptr || name_capacity == nullptr) {
        return btk_RegEnumValueW(key, index, nullptr, name_capacity, reserved, type, data, size);
    }
    std::vector<char16_t> wide_name(*name_capacity + 1u);
    uint32_t name_units = *name_capacity;
    uint32_t value_type = 0;
    uint32_t bytes = 0;
    // The first call fetches the name, the type and the data's size but no data, because the type
    // decides how the data has to be fetched.
    int32_t result =
        btk_RegEnumValueW(key, index, wide_name.data(), &name_units, reserved, &value_type, nullptr, &bytes);
    if (result != 0) {
        return result;
    }
    if (type != nullptr) {
        *type = value_type;
    }
    // NarrowName overwrites *name_capacity with the length of the name, while the second call
    // needs the size of wide_name again.
    const uint32_t capacity = *name_capacity;
    result = NarrowName(wide_name.data(), name, name_capacity);
    if (result != 0 || size == nullptr) {
        return result;
    }
    name_units = capacity;
    // Data that is not text goes straight into the caller's buffer, measured by the caller's size.
    if (!IsRegString(value_type)) {
        return btk_RegEnumValueW(key, index, wide_name.data(), &name_units, reserved, nullptr, data, size);
    }
    // The extra unit covers an odd size: 5 bytes give 3 units, which is 6 bytes. It also gives the
    // call a real buffer when the value is empty.
    std::vector<char16_t> wide(bytes / 2 + 1u);
    result = btk_RegEnumValueW(key, index, wide_name.data(), &name_units, reserved, nullptr, wide.data(), &bytes);
    return result != 0 ? result : NarrowStringData(value_type, wide, bytes, data, size);
}

int32_t w_RegQueryInfoKeyA(btk_hkey key, char* class_name, uint32_t* class_capacity, uint32_t* reserved,
                           uint32_t* sub_keys, uint32_t* max_sub_key_len, uint32_t* max_class_len, uint32_t* values,
                           uint32_t* max_value_name_len, uint32_t* max_value_len, uint32_t* security_descriptor_size,
                           uint64_t* last_write_time) {
    // The capacity is read just below, so a class buffer without one has to be refused first.
    if (class_name != nullptr && class_capacity == nullptr) {
        return kRegInvalidParameter;
    }
    std::vector<char16_t> wide_class(class_name != nullptr ? *class_capacity + 1u : 1u);
    uint32_t class_units = class_name != nullptr ? *class_capacity : 0;
    const int32_t result = btk_RegQueryInfoKeyW(
        key, class_name != nullptr ? wide_class.data() : nullptr, class_name != nullptr ? &class_units : nullptr,
        reserved, sub_keys, max_sub_key_len, max_class_len, values, max_value_name_len, max_value_len,
        security_descriptor_size, last_write_time);
    if (result != 0 || class_name == nullptr) {
        return result;
    }
    // *class_capacity still holds the caller's own value here, since the call was given
    // class_units.
    return NarrowName(wide_class.data(), class_name, class_capacity);
}

int32_t w_RegQueryValueExA(btk_hkey key, const char* value_name, uint32_t* reserved, uint32_t* type, void* data,
                           uint32_t* size) {
    WideText a(value_name);
    if (!a.valid()) {
        return kRegNoUnicodeTranslation;
    }
    uint32_t value_type = 0;
    uint32_t bytes = 0;
    // Asks for type and size first, as w_RegEnumValueA does: strings need a buffer of their own
    // before conversion, other data does not.
    int32_t result = btk_RegQueryValueExW(key, a.get(), reserved, &value_type, nullptr, &bytes);
    if (result != 0) {
        return result;
    }
    if (type != nullptr) {
        *type = value_type;
    }
    // Without a size only the question for the type is answered, and data is left alone.
    if (size == nullptr) {
        return 0;
    }
    if (!IsRegString(value_type)) {
        return btk_RegQueryValueExW(key, a.get(), reserved, nullptr, data, size);
    }
    std::vector<char16_t> wide(bytes / 2 + 1u);
    // bytes goes in as the room available and comes back as the length fetched. The caller's *size
    // is left alone until NarrowStringData reads it as the capacity.
    result = btk_RegQueryValueExW(key, a.get(), reserved, nullptr, wide.data(), &bytes);
    return result != 0 ? result : NarrowStringData(value_type, wide, bytes, data, size);
}

int32_t w_RegSetValueExA(btk_hkey key, const char* value_name, uint32_t reserved, uint32_t type, const void* data,
                         uint32_t size) {
    WideText a(value_name);
    if (!a.valid()) {
        return kRegNoUnicodeTranslation;
    }
    const auto* text = static_cast<const char*>(data);
    // Other types, and a null data pointer, go over with the caller's size as they are.
    if (!IsRegString(type) || text == nullptr) {
        return btk_RegSetValueExW(key, a.get(), reserved, type, data, size);
    }
    std::u16string wide;
    if (type != kRegMultiSz) {
        // The text ends at its first zero or after size bytes, so data sent without a terminator
        // is accepted.
        const size_t length = std::find(text, text + size, '\0') - text;
        if (!WideOf(text, length, &wide)) {
            return kRegNoUnicodeTranslation;
        }
        // c_str() has a zero behind the text, and the + 2 counts it: "abc" is stored as 8 bytes.
        return btk_RegSetValueExW(key, a.get(), reserved, type, wide.c_str(),
                                  static_cast<uint32_t>(2 * wide.size() + 2));
    }
    // Each string up to the empty one, then the list's end.
    std::u16string piece;
    for (size_t at = 0; at < size && text[at] != '\0';) {
        const size_t end = std::find(text + at, text + size, '\0') - text;
        // One string that is not UTF-8 refuses the whole list, before anything has been written to
        // the registry.
        if (!WideOf(text + at, end - at, &piece)) {
            return kRegNoUnicodeTranslation;
        }
        wide += piece;
        wide.push_back(u'\0');
        at = end + 1;
    }
    // "ab" and "c" make 5 units with their zeros, which is 10 bytes; the unit that ends the list
    // brings it to 12. An empty list is stored as that one unit, 2 bytes.
    const size_t used = 2 * wide.size();
    wide.push_back(u'\0');
    return btk_RegSetValueExW(key, a.get(), reserved, type, wide.data(),
                              static_cast<uint32_t>((used + 2) & ~size_t{1}));
}

constexpr int32_t kHebrewSessionRow = 11;

// This adapter and the next few take the character as int and cast it to the type used by the
// function behind them. Functions that need no such cast go into the table directly.
int w_iswrtl(int c) {
    return btk_utf8_is_rtl(static_cast<uint32_t>(c));
}
int w_iswctype(int c, wctype_t key) {
    return btk_utf8_iswctype(static_cast<uint32_t>(c), key);
}
int w_towctrans(int c, wctrans_t key) {
    return static_cast<int>(btk_utf8_towctrans(static_cast<uint32_t>(c), key));
}
int w_wcrtomb(char* out, int c, mbstate_t* state) {
    return btk_utf8_wcrtomb(out, static_cast<char16_t>(c), state);
}

// The table holds untyped pointers, so the compiler does not check signatures: a function must
// have exactly the form in which its slot is called.
template <class F> void* Fn(F f) {
    return reinterpret_cast<void*>(f);
}

// -1 means that no registration is held.
int64_t g_rtlcore_registration = -1;
// The record that the overrides were installed on, kept so that unregistering resets the same one.
// It has to stay valid until then.
const btk_rtlcore_record* g_installed_on = nullptr;

// The notification's data is the runtime's record; the other arguments are ignored.
void OnRuntimeReady(const char*, void*, void* data, void*) {
    btk_unicode_install_overrides(static_cast<const btk_rtlcore_record*>(data));
}

} // namespace

// Writes just the slots named here and leaves the rest as the caller set them. Several choices
// depend on the session language, the running mode and the native code page, which must be settled
// before the call, as later changes do not reach a filled table.
void btk_unicode_fill_overrides(btk_op_record* t) {
    void** op = t->op;
    op[BTK_OP_ACCESS] = Fn(w_access);
    op[BTK_OP_CHDIR] = Fn(w_chdir);
    op[BTK_OP_CHMOD] = Fn(w_chmod);
    op[BTK_OP_CREAT] = Fn(w_creat);
    op[BTK_OP_MKDIR] = Fn(w_mkdir);
    op[BTK_OP_RMDIR] = Fn(w_rmdir);
    op[BTK_OP_UNLINK] = Fn(w_unlink);
    op[BTK_OP_REMOVE] = Fn(w_remove);
    op[BTK_OP_RENAME] = Fn(w_rename);
    op[BTK_OP_OPEN] = Fn(w_open);
    // Both stat slots get the same function and so fill the same struct stat.
    op[BTK_OP_STAT] = Fn(w_stat);
    op[BTK_OP_STAT64] = Fn(w_stat);
    op[BTK_OP_SYSTEM] = Fn(w_system);
    op[BTK_OP_FOPEN] = Fn(w_fopen);
    op[BTK_OP_FREOPEN] = Fn(w_freopen);
    op[BTK_OP_FDOPEN] = Fn(w_fdopen);
    op[BTK_OP_FCLOSE] = Fn(w_fclose);
    op[BTK_OP_TMPFILE] = Fn(w_tmpfile);
    op[BTK_OP_GETCWD] = Fn(w_getcwd);
    op[BTK_OP_STRFTIME] = Fn(w_strftime);
    op[BTK_OP_GETENV] = Fn(w_getenv);
    op[BTK_OP_PUTENV] = Fn(w_putenv);
    op[BTK_OP_TMPNAM] = Fn(w_tmpnam);
    op[BTK_OP_TEMPNAM] = Fn(w_tempnam);
    op[BTK_OP_SPAWNV] = Fn(w_spawnv);
    op[BTK_OP_SPAWNVP] = Fn(w_spawnvp);
    op[BTK_OP_SPAWNVE] = Fn(w_spawnve);
    op[BTK_OP_SPAWNVPE] = Fn(w_spawnvpe);
    op[BTK_OP_EXECV] = Fn(w_execv);
    op[BTK_OP_EXECVP] = Fn(w_execvp);
    op[BTK_OP_EXECVE] = Fn(w_execve);
    op[BTK_OP_EXECVPE] = Fn(w_execvpe);
    // The three variants share one wrapper, so each of them fills the same btk_finddata.
    for (int32_t slot : {BTK_OP_FINDFIRST64I32, BTK_OP_FINDFIRST64, BTK_OP_FINDFIRSTI64}) {
        op[slot] = Fn(w_findfirst);
    }
    for (int32_t slot : {BTK_OP_FINDNEXT64I32, BTK_OP_FINDNEXT64, BTK_OP_FINDNEXTI64}) {
        op[slot] = Fn(w_findnext);
    }
    // Win32 calls over their wide forms.
    op[BTK_OP_COPYFILEA] = Fn(w_CopyFileA);
    op[BTK_OP_CREATEDIRECTORYA] = Fn(w_CreateDirectoryA);
    op[BTK_OP_CREATEFILEA] = Fn(w_CreateFileA);
    op[BTK_OP_DELETEFILEA] = Fn(w_DeleteFileA);
    op[BTK_OP_FINDFIRSTFILEA] = Fn(w_FindFirstFileA);
    op[BTK_OP_FINDNEXTFILEA] = Fn(w_FindNextFileA);
    op[BTK_OP_GETCOMPUTERNAMEA] = Fn(w_GetComputerNameA);
    op[BTK_OP_GETCURRENTDIRECTORYA] = Fn(w_GetCurrentDirectoryA);
    op[BTK_OP_GETFILEATTRIBUTESA] = Fn(w_GetFileAttributesA);
    op[BTK_OP_GETFULLPATHNAMEA] = Fn(w_GetFullPathNameA);
    op[BTK_OP_GETTEMPFILENAMEA] = Fn(w_GetTempFileNameA);
    op[BTK_OP_MOVEFILEA] = Fn(w_MoveFileA);
    op[BTK_OP_MOVEFILEEXA] = Fn(w_MoveFileExA);
    op[BTK_OP_REMOVEDIRECTORYA] = Fn(w_RemoveDirectoryA);
    op[BTK_OP_SETCURRENTDIRECTORYA] = Fn(w_SetCurrentDirectoryA);
    op[BTK_OP_SETFILEATTRIBUTESA] = Fn(w_SetFileAttributesA);
    op[BTK_OP_REGCONNECTREGISTRYA] = Fn(w_RegConnectRegistryA);
    op[BTK_OP_REGCREATEKEYEXA] = Fn(w_RegCreateKeyExA);
    op[BTK_OP_REGDELETEKEYA] = Fn(w_RegDeleteKeyA);
    op[BTK_OP_REGDELETEVALUEA] = Fn(w_RegDeleteValueA);
    op[BTK_OP_REGENUMKEYEXA] = Fn(w_RegEnumKeyExA);
    op[BTK_OP_REGENUMVALUEA] = Fn(w_RegEnumValueA);
    op[BTK_OP_REGOPENKEYA] = Fn(w_RegOpenKeyA);
    op[BTK_OP_REGOPENKEYEXA] = Fn(w_RegOpenKeyExA);
    op[BTK_OP_REGQUERYINFOKEYA] = Fn(w_RegQueryInfoKeyA);
    op[BTK_OP_REGQUERYVALUEEXA] = Fn(w_RegQueryValueExA);
    op[BTK_OP_REGSETVALUEEXA] = Fn(w_RegSetValueExA);
    // Character level: the Unicode classes and case transforms; the right-to-left letter test, the
    // language's one only in a Hebrew session (else its default answers 0).
    op[BTK_OP_ISWRTL] = Fn(w_iswrtl);
    if (btk_session_language.row.row == kHebrewSessionRow) {
        op[BTK_OP_ISWRTL_LANG] = Fn(w_iswrtl);
    }
    op[BTK_OP_BTOWC] = Fn(btk_utf8_btowc);
    op[BTK_OP_WCTOB] = Fn(btk_utf8_wctob);
    // The table's order: alnum, alpha, blank, cntrl, digit, graph, lower, print, punct, space, upper,
    // xdigit; the ASCII test keeps the runtime's own.
    constexpr struct {
        int position;
        int klass;
    } kClassTests[] = {{BTK_OP_ISWALNUM, 0},  {BTK_OP_ISWALPHA, 1},  {BTK_OP_ISWCNTRL, 3},
                       {BTK_OP_ISWDIGIT, 4},  {BTK_OP_ISWGRAPH, 5},  {BTK_OP_ISWLOWER, 6},
                       {BTK_OP_ISWPRINT, 7},  {BTK_OP_ISWPUNCT, 8},  {BTK_OP_ISWSPACE, 9},
                       {BTK_OP_ISWUPPER, 10}, {BTK_OP_ISWXDIGIT, 11}};
    // klass is an index into btk_int_class_table. Class 2, blank, is not in the list, which is why
    // the numbers jump from 1 to 3.
    for (const auto& test : kClassTests) {
        op[test.position] = Fn(btk_int_class_table[test.klass]);
    }
    // Entry 0 of the case table is used for upper case and entry 1 for lower case.
    op[BTK_OP_TOWUPPER] = Fn(btk_int_case_table[0]);
    op[BTK_OP_TOWLOWER] = Fn(btk_int_case_table[1]);
    op[BTK_OP_ISWCTYPE] = Fn(w_iswctype);
    op[BTK_OP_TOWCTRANS] = Fn(w_towctrans);
    op[BTK_OP_WCSCOLL] = Fn(btk_utf8_wcscoll);
    op[BTK_OP_MBRLEN] = Fn(btk_utf8_mbrlen);
    op[BTK_OP_MBRTOWC] = Fn(btk_utf8_mbrtowc);
    op[BTK_OP_WCRTOMB] = Fn(w_wcrtomb);
    op[BTK_OP_WCSRTOMBS] = Fn(btk_utf8_wcsrtombs);
    op[BTK_OP_MBSRTOWCS] = Fn(btk_utf8_mbsrtowcs);
    op[BTK_OP_STRNCOLL] = Fn(btk_utf8_strncoll);
    // The case-blind collating slots take the same functions as stricmp and strnicmp below, so
    // both kinds of comparison give the same order.
    op[BTK_OP_STRICOLL] = Fn(btk_utf8_stricmp);
    op[BTK_OP_STRNICOLL] = Fn(btk_utf8_strnicmp);
    op[BTK_OP_MBLEN] = Fn(btk_utf8_mblen);
    op[BTK_OP_MBTOWC] = Fn(btk_utf8_mbtowc);
    op[BTK_OP_WCTOMB] = Fn(w_wctomb);
    op[BTK_OP_STRICMP] = Fn(btk_utf8_stricmp);
    op[BTK_OP_STRNICMP] = Fn(btk_utf8_strnicmp);
    op[BTK_OP_STRCOLL] = Fn(btk_utf8_strcoll);
    op[BTK_OP_WCSICMP] = Fn(btk_utf8_wcsicmp);
    op[BTK_OP_WCSNICMP] = Fn(btk_utf8_wcsnicmp);
    op[BTK_OP_MBSUPR] = Fn(btk_utf8_mbsupr);
    op[BTK_OP_MBSLWR] = Fn(btk_utf8_mbslwr);
    op[BTK_OP_MBSCSPN] = Fn(btk_utf8_mbscspn);
    op[BTK_OP_MBSSPN] = Fn(btk_utf8_mbsspn);
    op[BTK_OP_MBSNBCNT] = Fn(btk_utf8_mbsnbcnt);
    op[BTK_OP_MBSNCCNT] = Fn(btk_utf8_mbsnccnt);
    op[BTK_OP_MBSSTR] = Fn(btk_utf8_mbsstr);
    // Native and wide text by running mode and process code page.
    if (btk_unicode_enabled()) {
        op[BTK_OP_MBS_TO_WCS] = Fn(btkStrMultibyteToWideEx);
        op[BTK_OP_MBS_TO_WCS_FLAGS] = Fn(btkStrMultibyteToWideEx);
        op[BTK_OP_MBS_TO_WCS_ALLOC] = Fn(btkStrMultibyteToWideDup);
        op[BTK_OP_WCS_TO_NATIVE] = Fn(btkStrWideToMultibyteEx);
        op[BTK_OP_WCS_TO_NATIVE_FLAGS] = Fn(btkStrWideToMultibyteEx);
        op[BTK_OP_WCS_TO_NATIVE_ALLOC] = Fn(btkStrWideToMultibyteDup);
    } else {
        op[BTK_OP_MBS_TO_WCS] = Fn(btk_native_to_euc_flags);
        op[BTK_OP_MBS_TO_WCS_FLAGS] = Fn(btk_native_to_euc_flags);
        op[BTK_OP_MBS_TO_WCS_ALLOC] = Fn(btk_native_to_euc_dup);
        op[BTK_OP_WCS_TO_NATIVE] = Fn(btk_euc_to_native_flags);
        op[BTK_OP_WCS_TO_NATIVE_FLAGS] = Fn(btk_euc_to_native_flags);
        op[BTK_OP_WCS_TO_NATIVE_ALLOC] = Fn(btk_euc_to_native_dup);
    }
    // This is a separate question from the one above: btk_unicode_enabled chooses the ordinary
    // conversion slots, the native code page the BUILTIN ones along with mbstowcs and wcstombs, so
    // the two groups can differ.
    if (btk_native_is_utf8()) {
        op[BTK_OP_BUILTIN_MBS_TO_WCS] = Fn(btkStrMultibyteToWideEx);
        op[BTK_OP_BUILTIN_MBS_TO_WCS_ALLOC] = Fn(btkStrMultibyteToWideDup);
        op[BTK_OP_BUILTIN_WCS_TO_NATIVE] = Fn(btkStrWideToMultibyteEx);
        op[BTK_OP_BUILTIN_WCS_TO_NATIVE_ALLOC] = Fn(btkStrWideToMultibyteDup);
        op[BTK_OP_MBSTOWCS] = Fn(w_mbstowcs);
        op[BTK_OP_WCSTOMBS] = Fn(w_wcstombs);
    } else {
        op[BTK_OP_BUILTIN_MBS_TO_WCS] = Fn(btk_native_to_euc_flags);
        op[BTK_OP_BUILTIN_MBS_TO_WCS_ALLOC] = Fn(btk_native_to_euc_dup);
        op[BTK_OP_BUILTIN_WCS_TO_NATIVE] = Fn(btk_euc_to_native_flags);
        op[BTK_OP_BUILTIN_WCS_TO_NATIVE_ALLOC] = Fn(btk_euc_to_native_dup);
        op[BTK_OP_MBSTOWCS] = Fn(btk_legacy_mbstowcs_entry);
        op[BTK_OP_WCSTOMBS] = Fn(btk_legacy_wcstombs_entry);
    }
}

void btk_unicode_install_overrides(const btk_rtlcore_record* record) {
    // A record that offers no install function is left alone, and nothing is remembered about it.
    if (record == nullptr || record->install_base == nullptr) {
        return;
    }
    // Starts out zeroed, so slots without an override reach install_base as null. The table is a
    // local and is gone when this function returns.
    btk_op_record table{};
    btk_unicode_fill_overrides(&table);
    record->install_base(&table);
    g_installed_on = record;
    // Has to be set before the loop, because Registered copies from it.
    g_template = record->stdio_template;
    for (FILE* s : {record->std_in, record->std_out, record->std_err}) {
        // A standard stream that is missing or has no open descriptor is not marked.
        if (s != nullptr && btk_sys_fileno(s) >= 0) {
            Registered(s);
        }
    }
}

int btk_unicode_register_overrides() {
    int32_t error = 0;
    g_rtlcore_registration = btk_ntf_register("rtlcore", OnRuntimeReady, nullptr, nullptr, &error);
    // 0 means that the callback is registered. The overrides themselves are installed when
    // OnRuntimeReady is called.
    return g_rtlcore_registration < 0 ? error : 0;
}

void btk_unicode_unregister_overrides() {
    if (g_rtlcore_registration >= 0) {
        // A registration that already ran is gone; removing it again changes nothing.
        (void)btk_ntf_remove_callback(g_rtlcore_registration);
        // Back to the "none held" value, so a second call does not try to remove it again.
        g_rtlcore_registration = -1;
    }
    // Depends on an installation having taken place and not on the registration, so it is tested
    // separately.
    if (g_installed_on != nullptr && g_installed_on->reset_base != nullptr) {
        g_installed_on->reset_base();
    }
    // Forgetting the record keeps a repeated call from resetting the table twice.
    g_installed_on = nullptr;
}
