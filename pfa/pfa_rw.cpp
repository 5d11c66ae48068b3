/*
 * Reading, writing and positioning on open file objects, plus loading a whole file into memory.
 * The operations on an open file pass RwCheck first, so a bad or closed object is reported before
 * the transfer. Reads meet in pfa_read_file_low and writes in pfa_write_file, which hand over to
 * the converting layer; position calls go to the pfa_xc functions, while flushing and buffering go
 * to the location's own operations. The whole-file readers open and close the file themselves and
 * leave the caller a heap block.
 */
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_format.h"
#include "pfa/internal/transcode.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_transcode.h"

#include <cstring>
#include <string>

namespace {

// 0 when the object may be read or written: 11 invalid or a directory, 10
// not open.
int32_t RwCheck(const pfa* file) {
    // The null test must stay first, as the magic number is read through the pointer.
    if (file == nullptr || file->magic != PFA_MAGIC || pfa_is_dir(file)) {
        return PFA_INVALID;
    }
    if (!(file->flags & PFA_F_OPEN) || file->stream == nullptr) {
        return PFA_NOT_OPEN;
    }
    return PFA_OK;
}

constexpr int32_t kRwScanLine = 260;
constexpr int32_t kRwWholePiece = 4096;

} // namespace

// Common base of the block and line reads; a `stop` of '\n' selects line reading, and any other
// value a plain read. `count` may be null and is zeroed first, so it is valid on early returns
// too.
extern "C" int32_t pfa_read_file_low(pfa* file, int32_t maximum, int32_t* count, char* buffer, int32_t stop) {
    if (count) {
        *count = 0;
    }
    const int32_t check = RwCheck(file);
    if (check != PFA_OK) {
        return check;
    }
    if (maximum <= 0 || buffer == nullptr) {
        return PFA_OK;
    }
    int32_t n = 0;
    const int32_t rc = pfa_read_and_convert(file, maximum, &n, buffer, stop == '\n');
    // The terminator is written only where it fits: with a maximum of 10, 4 bytes read put a zero
    // at index 4, but 10 bytes read leave the buffer unterminated.
    if (n < maximum) {
        buffer[n] = 0;
    }
    if (count) {
        *count = n;
    }
    return rc;
}

extern "C" int32_t pfa_read_file(pfa* file, int32_t maximum, int32_t* count, char* buffer) {
    return pfa_read_file_low(file, maximum, count, buffer, 0);
}

// Unlike the C function, a line that fills `maximum` gets no terminator, so callers must go by
// `count` or keep a spare byte.
extern "C" int32_t pfa_fgets(pfa* file, int32_t maximum, int32_t* count, char* buffer) {
    return pfa_read_file_low(file, maximum, count, buffer, '\n');
}

// Returns the number of complete items, not bytes: 10 bytes read with an item size of 4 give 2,
// though the 2 left-over bytes are in the buffer as well. Bad arguments and read errors give 0.
extern "C" int32_t pfa_fread(void* buffer, int32_t item_size, int32_t item_count, pfa* file) {
    if (item_size <= 0 || item_count <= 0 || buffer == nullptr) {
        return 0;
    }
    // The product is formed in 64 bits, as 65536 items of 65536 bytes would overflow 32.
    const int64_t wanted = int64_t(item_size) * item_count;
    if (wanted > INT32_MAX) {
        return 0;
    }
    char* out = static_cast<char*>(buffer);
    int32_t total = 0;
    // A transcoding read may deliver less than asked before the end.
    while (total < wanted) {
        int32_t n = 0;
        const int32_t rc = pfa_read_file_low(file, int32_t(wanted) - total, &n, out + total, 0);
        total += n;
        // End of file after some data keeps that data, while any other error discards the count.
        // Stopping on n == 0 also prevents an endless loop when a read succeeds without delivering
        // anything.
        if (rc != PFA_OK || n == 0) {
            if (total == 0 || (rc != PFA_OK && rc != PFA_EOF)) {
                return 0;
            }
            break;
        }
    }
    return total / item_size;
}

extern "C" int32_t pfa_fscanf(pfa* file, const char* format, ...) {
    // The spare byte holds the terminator that pfa_read_file_low leaves out when a line fills all
    // 260 bytes.
    char line[kRwScanLine + 1];
    int32_t n = 0;
    const int32_t rc = pfa_read_file_low(file, kRwScanLine, &n, line, '\n');
    if (rc != PFA_OK && rc != PFA_EOF) {
        return rc;
    }
    line[n] = 0;
    va_list arguments;
    va_start(arguments, format);
    const int items = format ? ct_vsscanf(line, format, arguments) : 0;
    va_end(arguments);
    // The result is a status, not the number of converted items. No conversion, or a null format,
    // is PFA_FAILED; otherwise the read's own status is passed on, so PFA_EOF can accompany
    // converted values.
    return items <= 0 ? PFA_FAILED : rc;
}

extern "C" int32_t pfa_write_file(pfa* file, int32_t count, const void* bytes) {
    const int32_t check = RwCheck(file);
    if (check != PFA_OK) {
        return check;
    }
    // Nothing to write counts as success, but only after the file itself has passed the check.
    if (bytes == nullptr || count <= 0) {
        return PFA_OK;
    }
    return pfa_write_and_convert(file, count, static_cast<const char*>(bytes));
}

extern "C" int32_t pfa_fputs(pfa* file, const char* text) {
    const int32_t check = RwCheck(file);
    if (check != PFA_OK) {
        return check;
    }
    if (text == nullptr) {
        return PFA_BAD_ARG;
    }
    // Writes the text without its terminating zero and adds no line end.
    return pfa_write_file(file, int32_t(std::strlen(text)), text);
}

extern "C" int32_t pfa_vfprintf(pfa* file, const char* format, va_list arguments) {
    const int32_t check = RwCheck(file);
    if (check != PFA_OK) {
        return check;
    }
    if (format == nullptr) {
        return PFA_INVALID;
    }
    va_list copy;
    // Formatting consumes the copy, so the caller's argument list is left as it was and stays the
    // caller's to end.
    va_copy(copy, arguments);
    const char* text = ct_vsprintf(nullptr, format, copy);
    va_end(copy);
    if (text == nullptr) {
        return PFA_FAILED;
    }
    // The finished text goes out as plain bytes, so percent signs in it are not interpreted again.
    return pfa_write_file(file, int32_t(std::strlen(text)), text);
}

extern "C" int32_t pfa_fprintf(pfa* file, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int32_t rc = pfa_vfprintf(file, format, arguments);
    va_end(arguments);
    return rc;
}

extern "C" int32_t pfa_fflush(pfa* file) {
    const int32_t check = RwCheck(file);
    return check != PFA_OK ? check : pfaloc_call_FL(file, PfaFlushFile);
}

extern "C" int32_t pfa_get_file_position(pfa* file, int64_t* position) {
    const int32_t check = RwCheck(file);
    if (check != PFA_OK) {
        return check;
    }
    return position == nullptr ? PFA_BAD_ARG : pfa_xc_get_position(file, position);
}

extern "C" int32_t pfa_set_file_position(pfa* file, int64_t position) {
    const int32_t check = RwCheck(file);
    if (check != PFA_OK) {
        return check;
    }
    return position < 0 ? PFA_BAD_ARG : pfa_xc_set_position(file, position);
}

extern "C" int32_t pfa_rewind(pfa* file) {
    const int32_t check = RwCheck(file);
    return check != PFA_OK ? check : pfa_xc_rewind(file);
}

extern "C" int32_t pfa_seek_end(pfa* file) {
    const int32_t check = RwCheck(file);
    return check != PFA_OK ? check : pfa_xc_seek_end(file);
}

extern "C" int32_t pfa_setbuf(pfa* file, char* buffer) {
    const int32_t check = RwCheck(file);
    return check != PFA_OK ? check : pfaloc_call_FLP(file, PfaSetbuf, buffer);
}

// Only an unusable file is reported; any other result of the buffering request is turned into
// success.
extern "C" int32_t pfa_set_unbuffered(pfa* file) {
    const int32_t rc = pfa_setbuf(file, nullptr);
    return rc == PFA_INVALID || rc == PFA_NOT_OPEN ? rc : PFA_OK;
}

// Opens the file, reads it to the end and closes it on every path after a successful open. On
// success the caller owns `*buffer`; on failure it is null and `size` and `encoding` are not
// written. The file must not be a directory.
extern "C" int32_t pfa_read_whole_file(pfa* file, const char* mode, int32_t version_request, char** buffer,
                                       int32_t* size, int32_t* encoding) {
    if (buffer == nullptr) {
        return PFA_BAD_ARG;
    }
    *buffer = nullptr;
    if (file == nullptr || file->magic != PFA_MAGIC || pfa_is_dir(file) || mode == nullptr) {
        return PFA_INVALID;
    }
    int32_t rc = pfa_fopen_mb(file, version_request, mode);
    if (rc != PFA_OK) {
        return rc;
    }
    int64_t estimate = 0;
    if (file->loc_type == PFA_LOC_STD_FS || file->loc_type == PFA_LOC_UNC || file->loc_type == 11) {
        // The size is only a hint for the first allocation. If it is unavailable or too large it
        // becomes 0, and the loop grows the block as needed.
        if (pfa_get_file_size(file, &estimate) != PFA_OK || estimate < 0 || estimate >= INT32_MAX) {
            estimate = 0;
        }
    }
    int32_t capacity = int32_t(estimate) + 1;
    char* block = static_cast<char*>(getmem_null(capacity));
    if (block == nullptr) {
        pfa_close(file);
        return PFA_NO_MEMORY;
    }
    int32_t used = 0;
    for (;;) {
        // Before each read there must be room for a full piece and one terminator. With an
        // estimate of 10000 the capacity is 10001: the reads at 0 and 4096 fit, but at 8192 the
        // need is 12289, so the block grows to that.
        if (used + kRwWholePiece + 1 > capacity) {
            const int64_t grown = int64_t(used) + kRwWholePiece + 1;
            char* bigger = grown < INT32_MAX ? static_cast<char*>(relocmem(block, int32_t(grown))) : nullptr;
            if (bigger == nullptr) {
                freemem(block);
                pfa_close(file);
                return PFA_NO_MEMORY;
            }
            block = bigger;
            capacity = int32_t(grown);
        }
        int32_t n = 0;
        rc = pfa_read_file_low(file, kRwWholePiece, &n, block + used, 0);
        // Added before the status is tested, so bytes that arrive together with PFA_EOF are kept.
        used += n;
        if (rc != PFA_OK) {
            break;
        }
    }
    if (rc != PFA_EOF) {
        // A failed read is not a shorter file.
        freemem(block);
        pfa_close(file);
        return rc;
    }
    // The encoding is fetched before the file is closed. Other than raw, the data gets a zero that
    // `size` includes: 5 bytes of text report 6, 5 raw bytes report 5. The room kept in the loop
    // guarantees space for it.
    const int32_t code = pfa_get_encode(file);
    if (code != PFA_ENC_RAW) {
        block[used++] = 0;
    }
    pfa_close(file);
    *buffer = block;
    if (size) {
        *size = used;
    }
    if (encoding) {
        *encoding = code;
    }
    return PFA_OK;
}

// Wraps pfa_read_whole_file with a temporary file object, disposed of on success and failure
// alike; the block stays with the caller. A null name gives PFA_CANT_OPEN and leaves the outputs
// untouched.
extern "C" int32_t pfa_read_whole_file_by_name(const char* name, const char* mode, int32_t version_request,
                                               char** buffer, int32_t* size, int32_t* encoding) {
    pfa* file = name ? pfa_new_file_from_name(name) : nullptr;
    if (file == nullptr) {
        return PFA_CANT_OPEN;
    }
    const int32_t rc = pfa_read_whole_file(file, mode, version_request, buffer, size, encoding);
    pfa_dispose(&file);
    return rc;
}

// Same contract as the narrow-name version; only the creation of the object differs.
extern "C" int32_t pfa_read_whole_file_by_wname(const char16_t* name, const char* mode,
                                                int32_t version_request, char** buffer, int32_t* size,
                                                int32_t* encoding) {
    pfa* file = name ? pfa_new_file_from_wname(name) : nullptr;
    if (file == nullptr) {
        return PFA_CANT_OPEN;
    }
    const int32_t rc = pfa_read_whole_file(file, mode, version_request, buffer, size, encoding);
    pfa_dispose(&file);
    return rc;
}
