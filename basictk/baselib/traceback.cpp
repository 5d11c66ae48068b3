/*
 * Turns a fault into a text file holding a crash header, the exception's name and the stack of
 * each listed thread. Installation keeps the header and registers a hook and a fault handler; a
 * fault then goes through the thread pool's filter, the hook and the file writer, which walks the
 * threads one after another. The writer must first win a claim, so a second faulting thread only
 * prints a message. Walkers and frame buffers are static to spare the small signal stack, which
 * makes the walking code unfit for concurrent calls.
 */
#include "basictk/baselib/traceback.h"
#include "basictk/baselib/stack_walker.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "basictk/baselib/timeval.h"

#include "basictk/rtlcore/srcwrappers/private_file.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>
#include <string>

namespace {

// Linux signal numbers as on x86 and ARM; some other systems number the bus error differently.
constexpr int kSignalSegv = 11;
constexpr int kSignalBus = 7;
constexpr int kSignalFpe = 8;
constexpr int kSignalIll = 4;
constexpr int kSignalTrap = 5;
constexpr int kSignalAbort = 6;

// The exception names of the faults this platform reports, by signal and code.
const char* exception_name(const btk_fault_record& fault) {
    switch (fault.signal) {
    case kSignalSegv:
        return "ACCESS_VIOLATION";
    case kSignalBus:
        return fault.code == 1 ? "DATATYPE_MISALIGNMENT" : "IN_PAGE_ERROR"; // BUS_ADRALN
    case kSignalIll:
        return fault.code == 5 ? "PRIV_INSTRUCTION" : "ILLEGAL_INSTRUCTION"; // ILL_PRVOPC
    case kSignalTrap:
        return "BREAKPOINT";
    case kSignalAbort:
        return "NONCONTINUABLE_EXCEPTION";
    case kSignalFpe:
        // The cases follow the order of Linux's FPE_ codes, from FPE_INTDIV to FPE_FLTSUB.
        switch (fault.code) {
        case 1:
            return "INT_DIVIDE_BY_ZERO";
        case 2:
            return "INT_OVERFLOW";
        case 3:
            return "FLT_DIVIDE_BY_ZERO";
        case 4:
            return "FLT_OVERFLOW";
        case 5:
            return "FLT_UNDERFLOW";
        case 6:
            return "FLT_INEXACT_RESULT";
        case 7:
            return "FLT_INVALID_OPERATION";
        case 8:
            return "ARRAY_BOUNDS_EXCEEDED";
        default:
            return nullptr;
        }
    default:
        // Null makes the writer print the bare signal number instead of a name.
        return nullptr;
    }
}

// Returns a pointer into `path`, so it lives no longer than the argument; "/var/log/a.log" gives
// "a.log", and a path without a slash comes back whole.
const char* base_name(const char* path) {
    const char* cut = std::strrchr(path, '/');
    return cut != nullptr ? cut + 1 : path;
}

constexpr int32_t kPauseAfterThreadMs = 100;

// A faulting thread's first frame is the faulting instruction itself, not a return address.
void write_thread(std::FILE* out, btkStackWalker& walker, PrintStackToFILE& sink, const char* title,
                  int32_t thread_id, const btk_thread_frames* fault, int max_frames) {
    std::fprintf(out, "\n%s %d\n=====================\n", title, thread_id);
    // Flushed before the capture, so the title is already in the file if walking this stack ends
    // the process.
    std::fflush(out);
    static void* frames[kBtkMaxFrames]; // kept off the (alternate) stack
    int count = 0;
    if (!walker.Capture(frames, std::min(max_frames, kBtkMaxFrames), &count, thread_id, fault)) {
        std::fprintf(out, "btkWinTraceback: Couldn't capture the context of the thread ...\n");
    } else {
        // The last argument marks the first frame as exact, which holds only for the thread that
        // faulted.
        walker.Show(&sink, frames, count, fault != nullptr);
    }
    std::fflush(out);
    // Gives the thread just read time to go on before the next is stopped.
    btkTimeVal{0, kPauseAfterThreadMs * 1000}.Sleep();
}

// Null until installation, which points it at a static copy; the hook passes an empty header while
// it is null.
const sys_crash_header* g_header = nullptr;

// The crash-trace writer behind the traceback hook: the log is named at its first call.
int sys_crash_traceback_write(void* record) {
    // The record must not be null here, because the thread id is read from it, although the writer
    // itself accepts a null fault.
    const auto* fault = static_cast<const btk_fault_record*>(record);
    return btk_traceback_write(fault, fault->frames.thread_id, sys_tracelog_name_init(),
                               g_header != nullptr ? *g_header : sys_crash_header{});
}

void on_fault(const btk_fault_record* fault) {
    // A non-zero result means the pool has dealt with a fault in one of its own threads, so the
    // hook must not run a second time for it.
    if (thr_pool_fault_filter(fault) != 0)
        return;
    btk_call_traceback_hook(const_cast<btk_fault_record*>(fault));
}

} // namespace

void btk_traceback_frame_line(const void* address, bool exact, char* line, size_t size) {
    // One frame shown by a walker whose sink keeps the line.
    struct Keep : btkStackWalker::PrintSink {
        char* line;
        size_t size;
        // Each call overwrites the line, so the last text shown stays, cut to `size`. The text
        // goes through "%s" because a percent sign in a symbol would otherwise be read as a
        // format.
        void Emit(const char* text) override { std::snprintf(line, size, "%s", text); }
    } keep;
    keep.line = line;
    keep.size = size;
    // Leaves an empty string should the walker emit nothing; `size` must therefore be at least 1.
    line[0] = '\0';
    static btkStackWalker walker;
    void* frames[1] = {const_cast<void*>(address)};
    walker.Show(&keep, frames, 1, exact);
}

int btkWinTraceback(const btk_fault_record* fault, int32_t fault_thread, std::FILE* out, int max_frames) {
    int32_t ids[512];
    const int count = btk_thread_list(ids, 512);
    if (count <= 0) {
        std::fprintf(out, "btkWinTraceback: Couldn't get the snapshot of the current process. Error: %i\n",
                     0);
        std::fprintf(out, "Fatal error occured. Cannot continue with traceback mechanism...\n");
        return 0;
    }
    const bool have_fault = fault != nullptr && fault_thread != 0;
    // On Linux the main thread's id equals the process id.
    const int32_t main_thread = btk_process_id();
    static btkStackWalker walker; // large: kept off the (alternate) stack
    PrintStackToFILE sink(out);
    // A faulting secondary thread is written ahead of the loop, which then skips it, so it appears
    // once. With process 100, threads 100, 101, 102 and a fault in 102, the order is 102, 100,
    // 101. A faulting main thread is instead written at its place in the list, with the fault's
    // own frames.
    if (have_fault && fault_thread != main_thread) {
        write_thread(out, walker, sink, "Thread", fault_thread, &fault->frames, max_frames);
    }
    for (int i = 0; i < count; ++i) {
        const int32_t id = ids[i];
        const char* title = id == main_thread ? "Main Thread" : "Thread";
        if (have_fault && id == fault_thread) {
            if (id == main_thread)
                write_thread(out, walker, sink, title, id, &fault->frames, max_frames);
            continue;
        }
        write_thread(out, walker, sink, title, id, nullptr, max_frames);
    }
    return 1;
}

const char* btk_traceback_folder() {
    // Worked out at the first call and kept, so later changes to the environment have no effect
    // and the returned pointer stays valid until static destruction.
    static const std::string folder = [] {
        const char* chosen = btk_getenv("ULMAR_TRACEBACK_DIR");
        if (chosen != nullptr && chosen[0] != '\0')
            return std::string(chosen);
        const char* state = btk_getenv("XDG_STATE_HOME");
        std::string base;
        // A relative or empty value is passed over. With HOME=/home/u and nothing else set, the
        // folder is /home/u/.local/state/ulmar/tracebacks.
        if (state != nullptr && state[0] == '/') {
            base = state;
        } else {
            const char* home = btk_getenv("HOME");
            base = std::string(home != nullptr ? home : "/tmp") + "/.local/state";
        }
        return base + "/ulmar/tracebacks";
    }();
    return folder.c_str();
}

int btk_traceback_write(const btk_fault_record* fault, int32_t thread_id, const char* file_name,
                        const sys_crash_header& header) {
    const btkRtlUse runtime;
    // Claimed before any file is touched; both returns further down call btk_traceback_done.
    if (!btk_traceback_claim(false)) {
        if (fault != nullptr) {
            std::printf(
                "Traceback generation for thread %d with exception code %d was skipped. Traceback was "
                "already created by another thread\n",
                thread_id, fault->signal);
        } else {
            std::printf("Traceback generation for thread %d was skipped. Traceback was already created by "
                        "another thread\n",
                        thread_id);
        }
        std::fflush(stdout);
        return 0;
    }
    const std::string folder = btk_traceback_folder();
    // Parent folders of a chosen folder are made as any; the folder itself is private.
    for (size_t at = folder.find('/', 1); at != std::string::npos; at = folder.find('/', at + 1)) {
        // For "/a/b/c" this makes "/a" and then "/a/b"; the search starts at 1 to pass the leading
        // slash. The result is ignored since a parent mostly exists already, and a real failure
        // shows when the file cannot be created.
        btk_mkdir(folder.substr(0, at).c_str());
    }
    const std::string base = base_name(file_name);
    int fd = -1;
    // Tries the plain name, then ".1" up to ".99". Any failure moves on to the next name, not just
    // a name already taken.
    for (int n = 0; n < 100 && fd < 0; ++n) {
        const std::string name = n == 0 ? base : base + "." + std::to_string(n);
        fd = btk_private_file_create(folder.c_str(), name.c_str());
    }
    std::FILE* out = fd >= 0 ? btk_fdopen(fd, "w") : nullptr;
    if (out == nullptr) {
        btk_traceback_done();
        return 0;
    }
    sys_crash_trace_header(out, header);
    const char* name = fault != nullptr ? exception_name(*fault) : nullptr;
    if (fault == nullptr) {
        std::fprintf(out, "Exception information not proper...\n");
    } else if (name != nullptr) {
        std::fprintf(out, "Exception EXCEPTION_%s has occurred in the thread %d.\n", name, thread_id);
    } else {
        // The signal is printed in hexadecimal: 31 appears as 0000001f.
        std::fprintf(out, "Exception %08x (unknown) has occurred in the thread %d.\n",
                     static_cast<unsigned>(fault->signal), thread_id);
    }
    btkWinTraceback(fault, thread_id, out, kBtkMaxFrames);
    btk_fclose(out);
    btk_traceback_done();
    return 1;
}

void btk_traceback_install(const sys_crash_header& header) {
    static sys_crash_header kept;
    // Copied because a fault can come long after the caller's header has gone.
    kept = header;
    g_header = &kept;
    btk_rtl_ensure_init_for_module();
    btk_set_traceback_hook(sys_crash_traceback_write, 1);
    // Now, not at the first fault: loading a library inside the fault handler could wait forever on
    // a loader lock that the faulting thread holds.
    btk_frame_symbols_bind();
    // Installed last, so that a fault arriving at once finds the header, the hook and the symbols
    // ready.
    btk_fault_handler_install(on_fault);
}
