/*
 * Puts the XDR stream interface over system handles in two ways, with numbers travelling as four
 * big-endian bytes. A file stream keeps the handle itself in x_private and passes each call
 * straight to file I/O, while a pipe stream keeps a heap record there and moves bytes through its
 * 320-byte buffer. Coders reach either one through the operation table that the create functions
 * install. Output on a pipe stream can stay in the buffer after a put succeeds, so xdrpipe_flush
 * has to run before the stream is destroyed. The open functions pair a new handle with a heap XDR,
 * which xdrfile_close releases.
 */
#include "toolkit/async/xdr_handles.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/sys_records.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/async/handle_io.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace {

constexpr int32_t kRingSize = 320;

// The waiting bytes are bytes[start] up to bytes[start + count], and that end never passes
// kRingSize: data does not wrap round. Since bytes points into storage of the same record, a
// record copied elsewhere would still use the old one's buffer.
struct PipeBuffer {
    char* bytes;
    int32_t count;
    int32_t start;
    int handle;
    char storage[kRingSize];
};

using XdrOps = std::remove_const_t<std::remove_pointer_t<decltype(XDR::x_ops)>>;

int handle_of(XDR* xdrs) {
    return static_cast<int>(reinterpret_cast<intptr_t>(xdrs->x_private));
}

PipeBuffer* pipe_of(XDR* xdrs) {
    return static_cast<PipeBuffer*>(xdrs->x_private);
}

// A record found out of range is reset and the operation fails.
bool pipe_state_ok(PipeBuffer* pipe) {
    // A start of 300 with a count of 40 would end at 340, past the 320 bytes, and is refused even
    // though each value is in range alone.
    if (pipe->start < 0 || pipe->start >= kRingSize || pipe->count < 0 || pipe->count > kRingSize ||
        pipe->start + pipe->count > kRingSize) {
        pipe->start = 0;
        pipe->count = 0;
        return false;
    }
    return true;
}

bool_t file_getbytes(XDR* xdrs, char* data, u_int count) {
    // An empty request succeeds without touching the handle; a short read counts as failure.
    return count == 0 ||
           nt_file_read(data, 1, static_cast<int>(count), handle_of(xdrs)) == static_cast<int>(count);
}

bool_t file_putbytes(XDR* xdrs, const char* data, u_int count) {
    return count == 0 ||
           nt_file_write(data, 1, static_cast<int>(count), handle_of(xdrs)) == static_cast<int>(count);
}

// The swapped word goes through int32_t so that the sign survives in a wider long: bytes FF FF FF
// FE give -2, not 4294967294.
bool_t file_getlong(XDR* xdrs, long* value) {
    uint32_t word = 0;
    if (!file_getbytes(xdrs, reinterpret_cast<char*>(&word), 4)) {
        return 0;
    }
    *value = static_cast<int32_t>(__builtin_bswap32(word));
    return 1;
}

bool_t file_putlong(XDR* xdrs, const long* value) {
    // Only the low 32 bits of the long are sent.
    const uint32_t word = __builtin_bswap32(static_cast<uint32_t>(*value));
    return file_putbytes(xdrs, reinterpret_cast<const char*>(&word), 4);
}

u_int getpos(XDR* xdrs, int handle) {
    (void)xdrs;
    return static_cast<u_int>(nt_file_tell(handle));
}

u_int file_getpos(XDR* xdrs) {
    return getpos(xdrs, handle_of(xdrs));
}

bool_t file_setpos(XDR* xdrs, u_int position) {
    return nt_file_seek(handle_of(xdrs), position, 0) == 0 && nt_file_tell(handle_of(xdrs)) >= 0;
}

void file_destroy(XDR* xdrs) {
    nt_file_flush(handle_of(xdrs));
}

bool_t pipe_getbytes(XDR* xdrs, char* data, u_int count) {
    PipeBuffer* pipe = pipe_of(xdrs);
    if (!pipe_state_ok(pipe)) {
        return 0;
    }
    while (count > 0) {
        if (pipe->count == 0) {
            pipe->start = 0;
            // Refill: at least what is missing, or as much as the buffer takes.
            const int32_t want =
                count < static_cast<u_int>(kRingSize) ? static_cast<int32_t>(count) : kRingSize;
            // One read may bring less than is needed, so this repeats until want is reached, yet
            // each read offers all the free room. If 4 bytes are wanted and 100 arrive, 96 stay
            // for later calls.
            while (pipe->count < want) {
                int got = 0;
                if (nt_pipe_read_1(pipe->bytes + pipe->count, 1, kRingSize - pipe->count, pipe->handle,
                                   &got) <= 0) {
                    return 0;
                }
                pipe->count += got;
            }
        }
        const u_int take = count < static_cast<u_int>(pipe->count) ? count : static_cast<u_int>(pipe->count);
        std::memcpy(data, pipe->bytes + pipe->start, take);
        data += take;
        count -= take;
        pipe->count -= static_cast<int32_t>(take);
        // Going back to 0 when the buffer empties keeps start below kRingSize, which pipe_state_ok
        // demands on the next call.
        pipe->start = pipe->count == 0 ? 0 : pipe->start + static_cast<int32_t>(take);
    }
    return 1;
}

// Sends until nothing waits, allowing for partial writes. On failure start and count still mark
// the unsent bytes, so a later call resumes there.
bool write_waiting(PipeBuffer* pipe) {
    while (pipe->count > 0) {
        int put = 0;
        if (nt_pipe_write_1(pipe->bytes + pipe->start, 1, pipe->count, pipe->handle, &put) <= 0) {
            return false;
        }
        pipe->start += put;
        pipe->count -= put;
    }
    pipe->start = 0;
    return true;
}

bool_t pipe_putbytes(XDR* xdrs, const char* data, u_int count) {
    PipeBuffer* pipe = pipe_of(xdrs);
    if (!pipe_state_ok(pipe)) {
        return 0;
    }
    while (count > 0) {
        const u_int room = static_cast<u_int>(kRingSize - pipe->start - pipe->count);
        const u_int take = count < room ? count : room;
        std::memcpy(pipe->bytes + pipe->start + pipe->count, data, take);
        pipe->count += static_cast<int32_t>(take);
        data += take;
        count -= take;
        // Writes only when the buffer is full and more data remains. Putting 500 bytes into an
        // empty buffer sends 320 and leaves 180 waiting; putting exactly 320 sends nothing yet.
        if (count > 0 && !write_waiting(pipe)) {
            return 0;
        }
    }
    return 1;
}

bool_t pipe_getlong(XDR* xdrs, long* value) {
    uint32_t word = 0;
    if (!pipe_getbytes(xdrs, reinterpret_cast<char*>(&word), 4)) {
        return 0;
    }
    *value = static_cast<int32_t>(__builtin_bswap32(word));
    return 1;
}

bool_t pipe_putlong(XDR* xdrs, const long* value) {
    const uint32_t word = __builtin_bswap32(static_cast<uint32_t>(*value));
    return pipe_putbytes(xdrs, reinterpret_cast<const char*>(&word), 4);
}

u_int pipe_getpos(XDR* xdrs) {
    return getpos(xdrs, pipe_of(xdrs)->handle);
}

bool_t pipe_setpos(XDR* xdrs, u_int position) {
    const int handle = pipe_of(xdrs)->handle;
    return nt_file_seek(handle, position, 0) == 0 && nt_file_tell(handle) >= 0;
}

// Frees the record but leaves the handle open and does not send waiting bytes. Clearing x_private
// makes a second destroy harmless.
void pipe_destroy(XDR* xdrs) {
    PipeBuffer* pipe = pipe_of(xdrs);
    if (pipe == nullptr) {
        return;
    }
    nt_file_flush(pipe->handle);
    freemem(pipe);
    xdrs->x_private = nullptr;
}

// Entries are matched by position to the RPC library's operation struct, so their order must not
// change. The address of pipe_ops also identifies pipe streams in xdrpipe_has_input.
XdrOps file_ops = {file_getlong, file_putlong, file_getbytes, file_putbytes, file_getpos,
                   file_setpos,  nullptr,      file_destroy,  nullptr};
XdrOps pipe_ops = {pipe_getlong, pipe_putlong, pipe_getbytes, pipe_putbytes, pipe_getpos,
                   pipe_setpos,  nullptr,      pipe_destroy,  nullptr};

void fill(XDR* xdrs, XdrOps* ops, void* record, enum xdr_op op) {
    xdrs->x_op = op;
    xdrs->x_ops = ops;
    xdrs->x_public = nullptr;
    xdrs->x_private = record;
    xdrs->x_base = nullptr;
    xdrs->x_handy = 0;
}

bool open_args_ok(const char* name, int* handle, XDR** stream, int* flag) {
    return name != nullptr && handle != nullptr && stream != nullptr && flag != nullptr;
}

} // namespace

extern "C" {

void xdrfile_create(XDR* xdrs, int handle, enum xdr_op op) {
    fill(xdrs, &file_ops, reinterpret_cast<void*>(static_cast<intptr_t>(handle)), op);
}

int xdrpipe_create(XDR* xdrs, int handle, enum xdr_op op) {
    auto* pipe = static_cast<PipeBuffer*>(getmem(sizeof(PipeBuffer)));
    if (pipe == nullptr) {
        return 0;
    }
    pipe->bytes = pipe->storage;
    pipe->handle = handle;
    fill(xdrs, &pipe_ops, pipe, op);
    return 1;
}

int xdrpipe_has_input(XDR* xdrs) {
    // The table is compared first because a file stream holds a handle number in x_private, which
    // must not be followed as a pointer. Only bytes already buffered count; the pipe itself is not
    // asked.
    return xdrs->x_ops == &pipe_ops && pipe_of(xdrs)->count > 0;
}

// Valid only for streams made by xdrpipe_create, as x_private is used as a buffer record without a
// check.
int xdrpipe_flush(XDR* xdrs) {
    PipeBuffer* pipe = pipe_of(xdrs);
    return pipe_state_ok(pipe) && write_waiting(pipe) ? 1 : 0;
}

// Reads through the buffered pipe stream, although the source is a named file. The handle and
// stream outputs are set only on success; on failure the descriptor is closed again.
int xdrfile_open_read(const char* name, int* handle, XDR** stream, int* flag) {
    if (!open_args_ok(name, handle, stream, flag)) {
        return 0;
    }
    const int fd = btk_open(name, O_RDONLY);
    if (fd < 0) {
        return 0;
    }
    XDR* record = static_cast<XDR*>(getmem(sizeof(XDR)));
    if (record == nullptr || !xdrpipe_create(record, fd, XDR_DECODE)) {
        freemem(record);
        btk_close(fd);
        return 0;
    }
    *handle = fd;
    *stream = record;
    return 1;
}

int xdrfile_open_write(const char* name, int* handle, XDR** stream, int* flag) {
    if (!open_args_ok(name, handle, stream, flag)) {
        return 0;
    }
    // O_EXCL makes the open fail when the name already exists, so an existing file is never
    // overwritten.
    const int fd = btk_open(name, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) {
        return 0;
    }
    XDR* record = static_cast<XDR*>(getmem(sizeof(XDR)));
    if (record == nullptr) {
        btk_close(fd);
        return 0;
    }
    xdrfile_create(record, fd, XDR_ENCODE);
    *handle = fd;
    *stream = record;
    return 1;
}

int xdrfile_close(int handle, XDR* stream) {
    if (stream != nullptr) {
        // The destroy operation flushes through the handle, so it must come before btk_close. The
        // answer depends on the close alone, and a negative handle gives 0 even though the stream
        // has been released.
        XDR_DESTROY(stream);
        freemem(stream);
    }
    return handle >= 0 && btk_close(handle) == 0 ? 1 : 0;
}

} // extern "C"
