/*
 * Moves data over descriptors in two styles: the nt_file_ calls transfer all that was asked for
 * and count whole items, while the nt_pipe_ calls count bytes. Handles are checked before use,
 * with -1 as no handle. Short transfers and interrupted calls are absorbed by the loops in
 * read_fully and write_fully; nt_pipe_read_1 alone settles for a single successful read. Nothing
 * here closes a handle, so that stays with the caller.
 */
#include "toolkit/async/handle_io.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/run_mode.h"
#include "platform/handles/handles.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

constexpr int kNoHandle = -1;
constexpr int kPipeBuffer = 2048;

// Reads until all bytes came, the end of the data, or an error (-1).
long read_fully(int handle, char* buffer, long wanted) {
    long done = 0;
    while (done < wanted) {
        const long got = btk_read(handle, buffer + done, static_cast<size_t>(wanted - done));
        if (got < 0) {
            // A signal arrived before any byte of this call was moved, so the same remainder is
            // asked for again.
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        // The data ended early; the shorter total is returned as a success.
        if (got == 0) {
            break;
        }
        done += got;
    }
    return done;
}

// Writes until all bytes are out. An error gives -1 even when earlier rounds have already written
// part of the data.
long write_fully(int handle, const char* buffer, long wanted) {
    long done = 0;
    while (done < wanted) {
        const long put = btk_write(handle, buffer + done, static_cast<size_t>(wanted - done));
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        done += put;
    }
    return done;
}

} // namespace

extern "C" {

int nt_pipe_create(int* read_handle, int* write_handle) {
    if (!plat::handles::create_pipe(read_handle, write_handle, kPipeBuffer)) {
        return -1;
    }
    if (run_mode_get() != 0) {
        redir_printf("Handles are 0x%p and 0x%p\n",
                     reinterpret_cast<void*>(static_cast<intptr_t>(*read_handle)),
                     reinterpret_cast<void*>(static_cast<intptr_t>(*write_handle)));
    }
    return 0;
}

int nt_file_read(void* buffer, int item_size, int item_count, int handle) {
    if (handle == kNoHandle || buffer == nullptr) {
        return -1;
    }
    if (item_size <= 0 || item_count <= 0) {
        return 0;
    }
    const long got =
        read_fully(handle, static_cast<char*>(buffer), static_cast<long>(item_size) * item_count);
    // The division drops a trailing partial item: 10 bytes read with items of 4 give 2, although
    // all 10 have been taken from the handle.
    return got < 0 ? -1 : static_cast<int>(got / item_size);
}

int nt_pipe_read_1(void* buffer, int item_size, int item_count, int handle, int* bytes) {
    if (handle == kNoHandle || buffer == nullptr) {
        return -1;
    }
    if (item_size <= 0 || item_count <= 0) {
        return 0;
    }
    // One read: a pipe hands over what it holds, and the caller asks again for the rest.
    long got = -1;
    // Only an interruption repeats the read; a result of 0 or a short count ends the loop.
    do {
        got = btk_read(handle, buffer, static_cast<size_t>(item_size) * static_cast<size_t>(item_count));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        redir_fprintf(btk_stderr(), "Error in nt_pipe_read_1, returned %d", errno);
        return -1;
    }
    if (bytes != nullptr) {
        *bytes = static_cast<int>(got);
    }
    return static_cast<int>(got);
}

int nt_file_write(const void* buffer, int item_size, int item_count, int handle) {
    if (handle == kNoHandle || buffer == nullptr || item_size <= 0 || item_count <= 0) {
        return -1;
    }
    const long put =
        write_fully(handle, static_cast<const char*>(buffer), static_cast<long>(item_size) * item_count);
    return put < 0 ? -1 : static_cast<int>(put / item_size);
}

int nt_pipe_write_1(const void* buffer, int item_size, int item_count, int handle, int* bytes) {
    if (handle == kNoHandle || buffer == nullptr) {
        return -1;
    }
    if (item_size <= 0 || item_count <= 0) {
        return 0;
    }
    const long put =
        write_fully(handle, static_cast<const char*>(buffer), static_cast<long>(item_size) * item_count);
    if (put < 0) {
        return -1;
    }
    if (bytes != nullptr) {
        *bytes = static_cast<int>(put);
    }
    return static_cast<int>(put);
}

int nt_file_seek(int handle, int64_t offset, int origin) {
    if (handle == kNoHandle) {
        return -1;
    }
    // The outcome of the seek is not passed on, so a 0 from this function says only that there was
    // a handle; nt_file_tell gives the actual position.
    if (origin >= 0 && origin <= 2) {
        btk_lseek(handle, offset, origin);
    }
    return 0;
}

// Seeking by 0 from the current position, origin 1, moves nothing and yields the offset.
int64_t nt_file_tell(int handle) {
    return handle == kNoHandle ? -1 : btk_lseek(handle, 0, 1);
}

int nt_file_flush(int handle) {
    if (handle != kNoHandle) {
        // A pipe or terminal has nothing to write through; that is no failure for the caller.
        (void)plat::handles::flush(handle);
    }
    return 0;
}

int sleep_seconds(int seconds) {
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return seconds;
}

} // extern "C"
