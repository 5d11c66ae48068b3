/*
 * Carries out the stream, file and folder operations of the standard file system on top of system
 * calls and C streams. An open puts a new pfafs_stream in holder->loc, holding either a descriptor
 * or a FILE; the reading, writing and positioning methods fetch it through Rec and branch on
 * whether `file` is set, and CloseFile frees it. Methods that work by name form the system name
 * afresh from the pfa record. What creates, removes or renames an entry also drops the cached
 * listing of the folder concerned. pfafs_register_stream_methods enters the local functions in the
 * method table.
 */
#include "basictk/baselib/streamsrc/sandbox.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "pfa/internal/pfa_dir_methods.h"
#include "pfa/internal/pfafs_methods.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {

// What the file layer makes, removes or moves drops the kept listing of the folder it lies in, so that
// the next listing shows it even where the folder's time does not move.
void ForgetFolderListing(pfa* file) {
    pfa_dir_cache_invalidate(file, 0);
}

// The invalidation works on a pfa object, so a temporary one is made from the path and freed here.
// When no object can be made, the listings stay as they are.
void ForgetFolderListingOfPath(const char* path) {
    pfa* object = pfa_new_file_from_name(path);
    if (object != nullptr) {
        ForgetFolderListing(object);
        pfa_free_ozm_file(&object);
    }
}

// Gives null both for a missing holder and for one with nothing open, so callers need a single
// test.
pfafs_stream* Rec(pfa_stream* holder) {
    return holder ? static_cast<pfafs_stream*>(holder->loc) : nullptr;
}

// Composition lower-cases the names of some types; when that exact name is
// missing, a name in the same folder that differs only in case is used.
std::string WithCaseFallback(pfa* file, const std::string& name) {
    struct stat info;
    // The folder is read only when a case rule applies, the exact-case flag is not set and the
    // exact name is missing. An exact match therefore wins over one that differs in case.
    if (!pfa_case_rule(file) || (file->flags & PFA_F_EXACT_CASE) || btk_stat(name.c_str(), &info) == 0) {
        return name;
    }
    const size_t cut = name.rfind('/');
    // A slash at index 0 needs its own case, because cutting there would leave an empty folder
    // name instead of "/".
    const std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : name.substr(0, cut));
    const std::string tail = cut == std::string::npos ? name : name.substr(cut + 1);
    btk_dir* listing = btk_opendir(dir.c_str());
    if (listing == nullptr) {
        return name;
    }
    // Stays as the result when nothing matches, so a new file is created under the composed name
    // and a missing one fails in the caller's own system call.
    std::string found = name;
    while (dirent* entry = btk_readdir(listing)) {
        // With several candidates the first in directory order is taken. If only "/w/PART.PRT"
        // exists, "/w/part.prt" becomes "/w/PART.PRT"; the folder part is not changed.
        if (strcasecmp(entry->d_name, tail.c_str()) == 0) {
            found = (cut == std::string::npos ? std::string() : name.substr(0, cut + 1)) + entry->d_name;
            break;
        }
    }
    btk_closedir(listing);
    return found;
}

// For operations on a file that may already exist under another case. Making, removing and moving
// folders and renaming call pfafs_system_name directly and keep the case as given.
int32_t OpenName(pfa* file, std::string* name) {
    const int32_t rc = pfafs_system_name(file, name);
    if (rc == PFA_OK) {
        *name = WithCaseFallback(file, *name);
    }
    return rc;
}

// A buffer, when given, must hold PFA_NAME_SIZE UTF-16 units. The openers call this before the
// sandbox may swap the path, so the caller sees the name it asked for.
void CopyName(const std::string& name, void* buffer) {
    if (buffer) {
        btk::u16::copy(static_cast<char16_t*>(buffer), PFA_NAME_SIZE,
                       btk::u16::view(btk::u16::widen(name.c_str()).c_str()));
    }
}

// Under the sandbox every open is reported to the thread's controller, and a replayed run opens the
// recorded copy of the file in place of the file itself.
struct SandboxedOpen {
    // Outside the sandbox the controller is null, which turns the two report methods into no-ops
    // and leaves `opened` equal to the requested name.
    SandboxedOpen(const std::string& name, bool writing)
        : controller(btk_sb_get_mode() != 0 ? btk_sb_get_controller() : nullptr), asked(name), opened(name) {
        if (controller != nullptr && (btk_sb_get_mode() & BTK_SB_REPLAY) != 0) {
            // Calls into the controller stand between btk_sb_guard(1) and btk_sb_guard(0); a
            // return added between them would leave the guard set.
            btk_sb_guard(1);
            opened = writing ? controller->ReplayWritePath(name.c_str())
                             : controller->ReplayReadPath(name.c_str());
            btk_sb_guard(0);
        }
    }
    void Stream(FILE* stream, const char* mode) const {
        if (controller != nullptr) {
            btk_sb_guard(1);
            controller->OpenedStream(stream, asked.c_str(), opened.c_str(), mode);
            btk_sb_guard(0);
        }
    }
    void Descriptor(int fd, int flags) const {
        if (controller != nullptr) {
            btk_sb_guard(1);
            controller->OpenedDescriptor(fd, asked.c_str(), opened.c_str(), flags);
            btk_sb_guard(0);
        }
    }

    btkSbController* controller;
    // `asked` is the requested name, `opened` the one handed to the system. Openers use a pointer
    // into `opened`, so the object has to outlive the open call.
    std::string asked;
    std::string opened;
};

// Opens a plain descriptor. holder->loc is set only on success, and the record then belongs to the
// holder until CloseFile.
int32_t pfafs_open_wide(pfa* file, pfa_stream* holder, void* name_buffer, int32_t flags, int32_t permission) {
    if (holder == nullptr) {
        return PFA_BAD_ARG;
    }
    std::string name;
    const int32_t rc = OpenName(file, &name);
    if (rc != PFA_OK) {
        return rc == PFA_NO_NAME ? PFA_NO_NAME : rc;
    }
    CopyName(name, name_buffer);
    // The access mode is a masked value and not a set of separate bits, so everything other than
    // read-only, O_RDWR included, counts as writing.
    const SandboxedOpen sandboxed(name, (flags & O_ACCMODE) != O_RDONLY);
    const char* path = sandboxed.opened.c_str();
    // A permission of 0 means none was given. O_CLOEXEC keeps the descriptor from being inherited
    // by programs started later.
    const int fd =
        permission ? btk_open(path, flags | O_CLOEXEC, permission) : btk_open(path, flags | O_CLOEXEC);
    if (fd < 0) {
        // Running out of descriptors, in the process or in the whole system, gets its own code so
        // that it is not mistaken for a missing file.
        if (errno == EMFILE || errno == ENFILE) {
            dbg_err_crash("pfafs_open_low", "try 'unlimit descriptors'; too many fds in use");
            return PFA_TOO_MANY_FILES;
        }
        return PFA_FAILED;
    }
    sandboxed.Descriptor(fd, flags);
    holder->loc = new pfafs_stream{fd, nullptr};
    // The flag alone decides; whether the file was there before is not known at this point.
    if ((flags & O_CREAT) != 0) {
        ForgetFolderListing(file);
    }
    return PFA_OK;
}

int32_t Fopen(pfa* file, pfa_stream* holder, void* name_buffer, void* mode, int32_t, void*, int32_t,
              int32_t) {
    if (holder == nullptr || mode == nullptr) {
        return PFA_BAD_ARG;
    }
    std::string name;
    const int32_t rc = OpenName(file, &name);
    if (rc != PFA_OK) {
        return rc;
    }
    CopyName(name, name_buffer);
    // This platform has no text mode: "r" and "rb" open alike.
    const char* mode_text = static_cast<const char*>(mode);
    // One of these characters anywhere in the mode means writing: "rb+" counts, "rb" does not.
    const SandboxedOpen sandboxed(name, std::strpbrk(mode_text, "wa+") != nullptr);
    FILE* stream = std::fopen(sandboxed.opened.c_str(), mode_text);
    if (stream == nullptr) {
        if (errno == EMFILE || errno == ENFILE) {
            dbg_err_crash("pfafs_fopen_low", "try 'unlimit descriptors'; too many fds in use");
            return PFA_TOO_MANY_FILES;
        }
        return PFA_FAILED;
    }
    clearerr(stream);
    sandboxed.Stream(stream, mode_text);
    // The descriptor stays -1 because the FILE owns the real one; closing goes through the FILE.
    holder->loc = new pfafs_stream{-1, stream};
    // Modes that begin with "r", "r+" included, never create a file, so the folder's listing stays
    // valid.
    if (mode_text[0] != 'r' && mode_text[0] != 'R') {
        ForgetFolderListing(file);
    }
    return PFA_OK;
}

int32_t CloseFile(pfa*, pfa_stream* holder) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr) {
        return PFA_BAD_ARG;
    }
    // Closing a FILE flushes its buffer, so a failed last write may show up only here. The record
    // is freed either way, and clearing holder->loc makes a second close return PFA_BAD_ARG.
    const int failed = rec->file ? std::fclose(rec->file) : btk_close(rec->descriptor);
    delete rec;
    holder->loc = nullptr;
    return failed ? PFA_FAILED : PFA_OK;
}

int32_t DbgShowStream(pfa*, pfa_stream* holder) {
    pfafs_stream* rec = Rec(holder);
    // One of the two lines is a filler: a C stream shows fid -1, a plain descriptor shows a null
    // stream.
    if (rec) {
        std::printf("       fid:  %d\n", rec->descriptor);
        std::printf("    stream:  %p\n", static_cast<void*>(rec->file));
    }
    return PFA_OK;
}

int32_t Fgetc(pfa* file, pfa_stream* holder) {
    pfafs_stream* rec = Rec(holder);
    // Single characters need a FILE. Folders and streams opened as a descriptor answer -1, which
    // the caller cannot tell from the end of the file.
    if (file->obj_type == PFA_TYPE_DIR || rec == nullptr || rec->file == nullptr) {
        return -1;
    }
    return std::fgetc(rec->file);
}

int32_t Ungetc(pfa* file, pfa_stream* holder, int32_t c) {
    pfafs_stream* rec = Rec(holder);
    if (file->obj_type == PFA_TYPE_DIR || rec == nullptr || rec->file == nullptr) {
        return -1;
    }
    return std::ungetc(c, rec->file);
}

// A short read is a success with the smaller count. With 30 bytes left and 100 asked for, the call
// gives PFA_OK and 30, and the next one PFA_EOF and 0. A size of 0 also gives PFA_EOF. The count
// is not written on failure.
int32_t ReadFile(pfa*, pfa_stream* holder, void* buffer, void* count, int32_t size) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr || buffer == nullptr) {
        return PFA_BAD_ARG;
    }
    ssize_t n = 0;
    if (rec->file) {
        n = ssize_t(std::fread(buffer, 1, size_t(size), rec->file));
        // A failed read is not the end of the file.
        if (n == 0 && std::ferror(rec->file)) {
            return PFA_FAILED;
        }
    } else {
        n = btk_read(rec->descriptor, buffer, size_t(size));
        if (n < 0) {
            return PFA_FAILED;
        }
    }
    if (count) {
        *static_cast<int32_t*>(count) = int32_t(n);
    }
    return n == 0 ? PFA_EOF : PFA_OK;
}

// `size` includes the terminator, and the count includes the newline when one was read. A count of
// 0 is reported as PFA_EOF.
int32_t Fgets(pfa*, pfa_stream* holder, void* buffer, void* count, int32_t size) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr || buffer == nullptr || size < 1) {
        return PFA_BAD_ARG;
    }
    char* out = static_cast<char*>(buffer);
    int32_t n = 0;
    if (rec->file) {
        // At the end fgets leaves the buffer untouched, so it is emptied here and the length below
        // becomes 0.
        if (std::fgets(out, size, rec->file) == nullptr) {
            out[0] = 0;
            if (std::ferror(rec->file)) {
                return PFA_FAILED;
            }
        }
        n = int32_t(std::strlen(out));
    } else {
        // A descriptor has no buffer to read lines from, so a whole block is read and the surplus
        // handed back by seeking. Reading "ab\ncd" gives n = 5 and line = 3; the seek goes back by
        // 2 and the text is cut after the newline.
        const ssize_t got = btk_read(rec->descriptor, out, size_t(size - 1));
        if (got < 0) {
            return PFA_FAILED;
        }
        n = int32_t(got);
        out[n] = 0;
        if (char* newline = static_cast<char*>(std::memchr(out, '\n', size_t(n)))) {
            const int32_t line = int32_t(newline - out) + 1;
            if (btk_lseek(rec->descriptor, off_t(line - n), SEEK_CUR) < 0) {
                dbg_info_msg("pfafs_fgets", "lseek failed");
            }
            n = line;
            out[n] = 0;
        }
    }
    if (count) {
        *static_cast<int32_t*>(count) = n;
    }
    return n == 0 ? PFA_EOF : PFA_OK;
}

int32_t WriteFile(pfa*, pfa_stream* holder, void* data, int32_t size, int32_t) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr || (data == nullptr && size > 0)) {
        return PFA_BAD_ARG;
    }
    // fwrite returns 0 for a size of 0, which the test below would take for a failure.
    if (size == 0) {
        return PFA_OK;
    }
    if (rec->file) {
        // The data goes out as one item of `size` bytes, so the result is 1 only when all of it
        // was accepted.
        return std::fwrite(data, size_t(size), 1, rec->file) == 1 ? PFA_OK : PFA_FAILED;
    }
    return btk_write(rec->descriptor, data, size_t(size)) < 0 ? PFA_FAILED : PFA_OK;
}

int32_t Fputs(pfa* file, pfa_stream* holder, void* text) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr || text == nullptr) {
        return PFA_BAD_ARG;
    }
    if (rec->file) {
        return std::fputs(static_cast<const char*>(text), rec->file) < 0 ? 13 : PFA_OK;
    }
    // An empty text has length 0 and succeeds in WriteFile without a write.
    return WriteFile(file, holder, text, int32_t(std::strlen(static_cast<const char*>(text))), 0);
}

int32_t FlushFile(pfa*, pfa_stream* holder) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr) {
        return PFA_BAD_ARG;
    }
    // Writes through a descriptor go to the system directly, so there is no buffer here to flush.
    return rec->file && std::fflush(rec->file) != 0 ? PFA_FAILED : PFA_OK;
}

int32_t GetFilePosition(pfa*, pfa_stream* holder, void* position) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr || position == nullptr) {
        return PFA_BAD_ARG;
    }
    // The FILE has to be asked itself: its descriptor may already be ahead by the bytes that were
    // read into the buffer.
    const int64_t at =
        rec->file ? int64_t(ftello(rec->file)) : int64_t(btk_lseek(rec->descriptor, 0, SEEK_CUR));
    if (at < 0) {
        return PFA_FAILED;
    }
    *static_cast<int64_t*>(position) = at;
    return PFA_OK;
}

int32_t SetFilePosition(pfa*, pfa_stream* holder, void* position) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr || position == nullptr) {
        return PFA_BAD_ARG;
    }
    const int64_t target = *static_cast<int64_t*>(position);
    if (rec->file == nullptr) {
        return btk_lseek(rec->descriptor, off_t(target), SEEK_SET) < 0 ? PFA_FAILED : PFA_OK;
    }
    // Far into a file, a stream already at the target is left as it is, so its buffer is kept.
    // Unlike a real seek, this shortcut clears no end-of-file mark and drops no character pushed
    // back by Ungetc.
    if (target > 5000000 && int64_t(ftello(rec->file)) == target) {
        return PFA_OK;
    }
    return fseeko(rec->file, off_t(target), SEEK_SET) != 0 ? PFA_FAILED : PFA_OK;
}

int32_t RewindFile(pfa*, pfa_stream* holder) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr) {
        return PFA_BAD_ARG;
    }
    if (rec->file) {
        // rewind returns nothing and also clears the error mark, so this branch has no failure to
        // report.
        std::rewind(rec->file);
        return PFA_OK;
    }
    return btk_lseek(rec->descriptor, 0, SEEK_SET) < 0 ? PFA_FAILED : PFA_OK;
}

// The counterpart of RewindFile: it moves to the end of the file, from where GetFilePosition gives
// the size.
int32_t UnwindFile(pfa*, pfa_stream* holder) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr) {
        return PFA_BAD_ARG;
    }
    if (rec->file) {
        return fseeko(rec->file, 0, SEEK_END) != 0 ? PFA_FAILED : PFA_OK;
    }
    return btk_lseek(rec->descriptor, 0, SEEK_END) < 0 ? PFA_FAILED : PFA_OK;
}

// Seeks from the start of the file and reads one block in the same call. The block must be
// complete: with fewer than `size` bytes left the result is PFA_FAILED. Only C streams are served.
int32_t Fseek(pfa*, pfa_stream* holder, void* buffer, int32_t, int64_t offset, int32_t size) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr || rec->file == nullptr) {
        dbg_err_crash("pfafs_fseek", "NULL fp");
        return PFA_FAILED;
    }
    if (fseeko(rec->file, off_t(offset), SEEK_SET) != 0) {
        return PFA_FAILED;
    }
    return std::fread(buffer, size_t(size), 1, rec->file) == 1 ? PFA_OK : PFA_FAILED;
}

int32_t Setbuf(pfa*, pfa_stream* holder, void* buffer) {
    pfafs_stream* rec = Rec(holder);
    if (rec && rec->file) {
        // A null buffer turns buffering off. Any other must have at least BUFSIZ bytes and stay
        // alive until the stream is closed, as the stream keeps using it.
        std::setbuf(rec->file, static_cast<char*>(buffer));
    }
    return PFA_OK;
}

// Copies up to the two-byte cookie (its first byte is not written), a NUL
// byte or the end.
int32_t CopyThruCookie(pfa*, pfa_stream* holder, pfa*, pfa_stream* target, void* cookie, void* found) {
    // Keeps one byte in hand and compares it with the next. With the cookie "#!", the source
    // "ab#!c" writes "ab" and stops with the source at "c". *found becomes 1 together with
    // PFA_NOT_FOUND, when the source ended first; it stays 0 when the cookie or a NUL stopped the
    // copy.
    pfafs_stream* from = Rec(holder);
    pfafs_stream* to = Rec(target);
    if (found) {
        *static_cast<int32_t*>(found) = 0;
    }
    if (from == nullptr || to == nullptr || from->file == nullptr || to->file == nullptr ||
        cookie == nullptr) {
        return PFA_BAD_ARG;
    }
    const unsigned char* pair = static_cast<const unsigned char*>(cookie);
    int previous = std::fgetc(from->file);
    while (previous != EOF && previous != 0) {
        const int next = std::fgetc(from->file);
        if (next == EOF) {
            // The byte in hand can no longer begin a cookie, so it is written before the end is
            // reported.
            std::fputc(previous, to->file);
            if (std::ferror(to->file)) {
                return PFA_FAILED;
            }
            if (found) {
                *static_cast<int32_t*>(found) = 1;
            }
            return PFA_NOT_FOUND;
        }
        if (previous == pair[0] && next == pair[1]) {
            return PFA_OK;
        }
        if (std::fputc(previous, to->file) == EOF) {
            return PFA_FAILED;
        }
        // Moves on by one byte, not by a pair, so a cookie "ab" is found in "aab" too.
        previous = next;
    }
    // Only an empty source gets here with EOF, since a later end returns inside the loop. A NUL
    // falls through to PFA_OK, consumed but not written.
    if (previous == EOF) {
        if (found) {
            *static_cast<int32_t*>(found) = 1;
        }
        return PFA_NOT_FOUND;
    }
    return PFA_OK;
}

// Hidden files are those whose name starts with '.'; there is no attribute
// to add, and renaming would leave this object and every other holder of the
// name pointing at a missing file, so other files are refused.
int32_t MakeHidden(pfa* file) {
    if (pfa_is_valid(file) && pfa_comp_len(file, PFA_C_LOC1) > 0) {
        return PFA_BUSY;
    }
    std::string name;
    if (OpenName(file, &name) != PFA_OK) {
        return PFA_BAD_ARG;
    }
    struct stat info;
    if (btk_stat(name.c_str(), &info) != 0) {
        dbg_info_msg("pfa_make_file_hidden", "Could not find attributes, %d", errno);
        return PFA_FAILED;
    }
    // The search starts before the last character, so a closing slash is not taken for the
    // separator: in "/a/.b/" it finds index 2 and tests the '.' at 3.
    const size_t cut = name.find_last_of('/', name.size() > 1 ? name.size() - 2 : 0);
    const char first = name[cut == std::string::npos ? 0 : cut + 1];
    return first == '.' ? PFA_OK : PFA_FAILED;
}

int32_t DeleteFile(pfa* file) {
    std::string name;
    const int32_t rc = OpenName(file, &name);
    if (rc != PFA_OK) {
        return rc;
    }
    const bool failed = btk_unlink(name.c_str()) != 0;
    // Dropped even after a failure; the cost is just a fresh listing.
    ForgetFolderListing(file);
    return failed ? PFA_FAILED : PFA_OK;
}

// Works by name: closes the stream, cuts the file through a temporary descriptor and opens it
// again. The record stays, but its FILE is a new one positioned at the start, so a FILE pointer or
// position kept from before is no longer valid.
int32_t TruncateFile(pfa* file, pfa_stream* holder, void* length) {
    pfafs_stream* rec = Rec(holder);
    if (rec == nullptr || length == nullptr) {
        return PFA_BAD_ARG;
    }
    std::string name;
    const int32_t rc = OpenName(file, &name);
    if (rc != PFA_OK) {
        return rc;
    }
    // Closing first writes out the buffer; data flushed after the cut could make the file longer
    // again. A FILE is gone even when fclose fails, hence the null before the return.
    if (rec->file && std::fclose(rec->file) != 0) {
        rec->file = nullptr;
        return PFA_FAILED;
    }
    rec->file = nullptr;
    const int fd = btk_open(name.c_str(), O_RDWR | O_CLOEXEC);
    int32_t result = PFA_OK;
    if (fd < 0) {
        dbg_info_msg("pfafs_truncate_file_low", "%d failure for %s", errno, name.c_str());
        result = PFA_CANT_OPEN;
    } else {
        // A length beyond the present size extends the file with zero bytes.
        result = btk_ftruncate(fd, off_t(*static_cast<int64_t*>(length))) != 0 ? PFA_FAILED : PFA_OK;
        btk_close(fd);
    }
    // Reopened even when the cut failed, so that the holder can still be used; `result` carries
    // the earlier error.
    rec->file = std::fopen(name.c_str(), "rb+");
    if (rec->file == nullptr) {
        return PFA_CANT_OPEN;
    }
    return result;
}

// The object the method is called on is not used. Both names arrive as UTF-16 text and go through
// temporary objects, so drive letters are mapped as for any other file.
int32_t RenameFile(pfa*, void* from, void* to) {
    if (from == nullptr || to == nullptr) {
        return PFA_BAD_ARG;
    }
    std::string names[2];
    const void* texts[2] = {from, to};
    for (int i = 0; i < 2; ++i) {
        pfa* object = pfa_new_file_from_wname(static_cast<const char16_t*>(texts[i]));
        const int32_t rc = object ? pfafs_system_name(object, &names[i]) : PFA_NO_NAME;
        pfa_free_ozm_file(&object);
        if (rc != PFA_OK) {
            return rc;
        }
    }
    // rename replaces an existing target file without asking.
    const bool failed = std::rename(names[0].c_str(), names[1].c_str()) != 0;
    // The file leaves one folder and appears in another, so both listings are dropped.
    for (const void* text : texts) {
        pfa_dir_cache_invalidate_wname(static_cast<const char16_t*>(text));
    }
    return failed ? PFA_FAILED : PFA_OK;
}

int32_t MakeDir(pfa* file) {
    std::string name;
    // OpenName would not do here: where a folder differing only in case exists, it could return
    // that folder's name instead of the new one.
    const int32_t rc = pfafs_system_name(file, &name);
    if (rc != PFA_OK) {
        return rc;
    }
    const bool failed = btk_mkdir(name.c_str()) != 0;
    ForgetFolderListing(file);
    return failed ? PFA_FAILED : PFA_OK;
}

int32_t RemoveDir(pfa* file) {
    std::string name;
    if (pfafs_system_name(file, &name) != PFA_OK || name.empty()) {
        return PFA_OK;
    }
    // rmdir takes only empty folders; one with content gives PFA_FAILED.
    const bool failed = btk_rmdir(name.c_str()) != 0;
    pfa_dir_cache_invalidate(file, 1);
    return failed ? PFA_FAILED : PFA_OK;
}

int32_t MoveDir(pfa* file, pfa* target) {
    std::string from, to;
    if (pfafs_system_name(file, &from) != PFA_OK || pfafs_system_name(target, &to) != PFA_OK) {
        return PFA_NO_NAME;
    }
    for (std::string* s : {&from, &to}) {
        // The system name of a folder can end in a slash; the bare name is used for both calls.
        // The root "/" keeps its only character.
        if (s->size() > 1 && s->back() == '/') {
            s->pop_back();
        }
    }
    struct stat info;
    // rename would silently replace an existing empty folder, so any existing target is refused
    // first.
    if (btk_stat(to.c_str(), &info) == 0) {
        return PFA_FAILED;
    }
    const bool failed = std::rename(from.c_str(), to.c_str()) != 0;
    pfa_dir_cache_invalidate(file, 1);
    pfa_dir_cache_invalidate(target, 1);
    return failed ? PFA_FAILED : PFA_OK;
}

// Tells two failures apart: false with *rc other than PFA_OK means no name could be formed, false
// with PFA_OK means the stat failed. `info` is filled only when the result is true.
bool StatOf(pfa* file, struct stat* info, int32_t* rc) {
    std::string name;
    *rc = OpenName(file, &name);
    if (*rc != PFA_OK) {
        return false;
    }
    if (name.size() > 1 && name.back() == '/') {
        name.pop_back();
    }
    return btk_stat(name.c_str(), info) == 0;
}

// Times are seconds since the epoch, 64 bits wide.
int32_t GetFileTime(pfa* file, void* access, void* modify, void* change) {
    struct stat info;
    int32_t rc = PFA_OK;
    if (!StatOf(file, &info, &rc)) {
        // A failed stat gives PFA_FAILED, a name that cannot be formed PFA_INVALID. Any of the
        // three time pointers may be null.
        return rc == PFA_OK ? PFA_FAILED : PFA_INVALID;
    }
    if (access) {
        *static_cast<int64_t*>(access) = int64_t(info.st_atime);
    }
    if (modify) {
        *static_cast<int64_t*>(modify) = int64_t(info.st_mtime);
    }
    if (change) {
        *static_cast<int64_t*>(change) = int64_t(info.st_ctime);
    }
    return PFA_OK;
}

int32_t SetFileMTime(pfa* file, void* seconds) {
    std::string name;
    if (OpenName(file, &name) != PFA_OK) {
        return PFA_INVALID;
    }
    // A null time means now.
    if (seconds == nullptr) {
        return btk_utimens(name.c_str(), nullptr) != 0 ? PFA_FAILED : PFA_OK;
    }
    // The call sets access and modification time together, so both get the given second.
    const timespec both[2] = {{time_t(*static_cast<int64_t*>(seconds)), 0},
                              {time_t(*static_cast<int64_t*>(seconds)), 0}};
    return btk_utimens(name.c_str(), both) != 0 ? PFA_FAILED : PFA_OK;
}

int32_t GetMode(pfa* file, void* mode) {
    struct stat info;
    int32_t rc = PFA_OK;
    if (mode == nullptr || !StatOf(file, &info, &rc)) {
        return PFA_REFUSED;
    }
    *static_cast<int32_t*>(mode) = int32_t(info.st_mode);
    return PFA_OK;
}

int32_t GetFileSize(pfa* file, void* size) {
    // An entry of a listing read with sizes answers from it.
    if (size && pfa_dir_entry_listed(file, nullptr, static_cast<int64_t*>(size), nullptr)) {
        return PFA_OK;
    }
    struct stat info;
    int32_t rc = PFA_OK;
    if (size == nullptr || !StatOf(file, &info, &rc)) {
        return PFA_REFUSED;
    }
    *static_cast<int64_t*>(size) = int64_t(info.st_size);
    return PFA_OK;
}

int32_t Chmod(pfa* file, int32_t mode) {
    std::string name;
    if (OpenName(file, &name) != PFA_OK) {
        return PFA_INVALID;
    }
    // The mask drops the file type bits, so a value from GetMode can be passed straight back:
    // octal 100644 becomes 644.
    return btk_chmod(name.c_str(), mode_t(mode & 07777)) != 0 ? PFA_FAILED : PFA_OK;
}

int32_t GetAvailBlocks(pfa* file, void* blocks, void* block_size) {
    if (pfa_comp_len(file, 0) > 0) {
        return PFA_BUSY;
    }
    std::string name;
    // An object without a system name is answered for the current folder, and so is a path that
    // cannot be queried.
    if (pfafs_system_name(file, &name) != PFA_OK) {
        name = ".";
    }
    struct statvfs info;
    if (btk_statvfs(name.c_str(), &info) != 0 && btk_statvfs(".", &info) != 0) {
        return PFA_FAILED;
    }
    // Free space in bytes is the product of both values: 1000 blocks of 4096 are 4096000 bytes.
    // The count is what ordinary users may still fill, without the reserve for the superuser.
    if (blocks) {
        *static_cast<int64_t*>(blocks) = int64_t(info.f_bavail);
    }
    if (block_size) {
        *static_cast<int64_t*>(block_size) = int64_t(info.f_frsize);
    }
    return PFA_OK;
}

// The record of the object's drive letter; without one, of the file system
// holding the object's nearest existing folder.
const drive_record* ObjectDriveRecord(pfa* file) {
    // A device of one character is a drive letter, except "/", which marks the drive list.
    if (pfa_comp_len(file, 1) == 1 && pfa_comp_ptr(file, 1)[0] != u'/') {
        return get_drive_record(char(pfa_comp_ptr(file, 1)[0]));
    }
    std::string name;
    if (pfafs_system_name(file, &name) != PFA_OK) {
        return nullptr;
    }
    // Shortens the name folder by folder until something exists: "/data/new/f" is followed by
    // "/data/new" and "/data". A relative name runs out of slashes and ends at the current folder.
    while (!name.empty()) {
        struct stat info;
        if (btk_stat(name.c_str(), &info) == 0) {
            return get_path_drive_record(name.c_str());
        }
        const size_t cut = name.find_last_of('/');
        if (cut == std::string::npos) {
            break;
        }
        name.resize(cut == 0 ? 1 : cut);
        // Needed to end the loop: cutting "/" gives "/" again.
        if (name == "/") {
            return get_path_drive_record("/");
        }
    }
    return get_path_drive_record(".");
}

// Everything but a fixed or RAM disk counts as remote, and a missing record as local. The answer
// is also kept in the object's flags, with a second bit that marks it as determined.
int32_t IsRemoteMounted(pfa* file) {
    const drive_record* record = ObjectDriveRecord(file);
    const bool remote =
        record && record->info.type != DRIVE_TYPE_FIXED && record->info.type != DRIVE_TYPE_RAMDISK;
    file->flags = (file->flags & ~PFA_F_REMOTE) | (remote ? uint32_t(PFA_F_REMOTE) : 0u) | PFA_F_REMOTE_KNOWN;
    return remote ? 1 : 0;
}

// As with the location methods, the cast hides the function's type, so the signature constant has
// to be kept in step by hand.
template <typename Fn> void StreamReg(int32_t type, int32_t method, int32_t signature, Fn fn) {
    pfa_loc_method_register(type, method, signature, reinterpret_cast<pfa_method_fn>(fn));
}

} // namespace

// A plain fopen without drive mapping, case fallback or sandbox report. The folder's listing is
// dropped for modes that may create the file, even if the open failed.
FILE* pfa_c_fopen(const char* path, const char* mode) {
    if (path == nullptr || mode == nullptr) {
        return nullptr;
    }
    // The output redirection opens "std.out" through here, also from inside the invalidation's own
    // reports: that nested open leaves the listings alone.
    static thread_local int depth = 0;
    // The count is kept per thread and must be lowered again on the way out; a return in between
    // would make later opens of "std.out" look nested.
    ++depth;
    FILE* stream = std::fopen(path, mode);
    const char* base = std::strrchr(path, '/');
    // Both conditions are needed: an outermost open of "std.out" still drops the listing, and so
    // does a nested open of any other file.
    const bool redirection = depth > 1 && std::strcmp(base != nullptr ? base + 1 : path, "std.out") == 0;
    if (mode[0] != 'r' && mode[0] != 'R' && !redirection) {
        ForgetFolderListingOfPath(path);
    }
    --depth;
    return stream;
}

int pfa_c_open(const char* path, int flags, int permission) {
    if (path == nullptr) {
        // Sets errno as a failed open does, so callers can handle both cases alike.
        errno = EINVAL;
        return -1;
    }
    // The flags are passed on as given. O_CLOEXEC is not added as in pfafs_open_wide, so a caller
    // that wants it must pass it.
    const int fd = permission ? btk_open(path, flags, permission) : btk_open(path, flags);
    if ((flags & O_CREAT) != 0) {
        ForgetFolderListingOfPath(path);
    }
    return fd;
}

// The letters of a signature follow the parameters in order. Fopen's FLPPIPII stands for the file,
// the stream holder, two pointers, an integer, a pointer and two integers. A changed parameter
// list needs a matching constant here.
void pfafs_register_stream_methods(int32_t t) {
    StreamReg(t, PfaOpen, PLM_CALL_FLPII, pfafs_open_wide);
    StreamReg(t, PfaFopen, PLM_CALL_FLPPIPII, Fopen);
    StreamReg(t, PfaCloseFile, PLM_CALL_FL, CloseFile);
    StreamReg(t, PfaDbgShowStream, PLM_CALL_FL, DbgShowStream);
    StreamReg(t, PfaFgetc, PLM_CALL_FL, Fgetc);
    StreamReg(t, PfaUngetc, PLM_CALL_FLI, Ungetc);
    StreamReg(t, PfaReadFile, PLM_CALL_FLPPI, ReadFile);
    StreamReg(t, PfaFgets, PLM_CALL_FLPPI, Fgets);
    StreamReg(t, PfaWriteFile, PLM_CALL_FLPII, WriteFile);
    StreamReg(t, PfaFputs, PLM_CALL_FLP, Fputs);
    StreamReg(t, PfaFlushFile, PLM_CALL_FL, FlushFile);
    StreamReg(t, PfaGetFilePosition, PLM_CALL_FLP, GetFilePosition);
    StreamReg(t, PfaSetFilePosition, PLM_CALL_FLP, SetFilePosition);
    StreamReg(t, PfaRewindFile, PLM_CALL_FL, RewindFile);
    StreamReg(t, PfaUnwindFile, PLM_CALL_FL, UnwindFile);
    StreamReg(t, PfaFseek, PLM_CALL_FLPIII, Fseek);
    StreamReg(t, PfaSetbuf, PLM_CALL_FLP, Setbuf);
    StreamReg(t, PfaCopyThruCookie, PLM_CALL_FLFLPP, CopyThruCookie);
    StreamReg(t, PfaMakeHidden, PLM_CALL_F, MakeHidden);
    StreamReg(t, PfaDeleteFile, PLM_CALL_F, DeleteFile);
    StreamReg(t, PfaTruncateFile, PLM_CALL_FLP, TruncateFile);
    StreamReg(t, PfaRenameFile, PLM_CALL_FPP, RenameFile);
    StreamReg(t, PfaMakeDir, PLM_CALL_F, MakeDir);
    StreamReg(t, PfaRemoveDir, PLM_CALL_F, RemoveDir);
    StreamReg(t, PfaMoveDir, PLM_CALL_FF, MoveDir);
    StreamReg(t, PfaGetFileTime, PLM_CALL_FPPP, GetFileTime);
    StreamReg(t, PfaSetFileMTime, PLM_CALL_FP, SetFileMTime);
    StreamReg(t, PfaGetMode, PLM_CALL_FP, GetMode);
    StreamReg(t, PfaGetFileSize, PLM_CALL_FP, GetFileSize);
    StreamReg(t, PfaChmod, PLM_CALL_FI, Chmod);
    StreamReg(t, PfaGetAvailBlocks, PLM_CALL_FPP, GetAvailBlocks);
    StreamReg(t, PfaIsRemoteMounted, PLM_CALL_F, IsRemoteMounted);
}
