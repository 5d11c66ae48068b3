#include "basictk/baselib/traceback.h"
#include "basictk/baselib/threadlibsrc/threadlib.h"

#include "basictk/rtlcore/srcwrappers/private_file.h"
#include "basictk/rtlcore/srcwrappers/rtl_context.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cinttypes>
#include <cstring>
#include <string>

namespace {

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
        switch (fault.code) {
        case 1: return "INT_DIVIDE_BY_ZERO";
        case 2: return "INT_OVERFLOW";
        case 3: return "FLT_DIVIDE_BY_ZERO";
        case 4: return "FLT_OVERFLOW";
        case 5: return "FLT_UNDERFLOW";
        case 6: return "FLT_INEXACT_RESULT";
        case 7: return "FLT_INVALID_OPERATION";
        case 8: return "ARRAY_BOUNDS_EXCEEDED";
        default: return nullptr;
        }
    default:
        return nullptr;
    }
}

const char* base_name(const char* path) {
    const char* cut = std::strrchr(path, '/');
    return cut != nullptr ? cut + 1 : path;
}

// A faulting thread's first frame is the faulting instruction itself, not a return address.
void write_thread(std::FILE* out, const char* title, int32_t thread_id, const btk_thread_frames* frames,
                  int max_frames, bool faulted = false) {
    std::fprintf(out, "\n%s %d\n=====================\n", title, thread_id);
    if (frames == nullptr) {
        std::fprintf(out, "btkWinTraceback: Couldn't capture the context of the thread ...\n");
        return;
    }
    char line[1024];
    for (int i = 0; i < frames->count && i < max_frames; ++i) {
        if (frames->frames[i] == nullptr) break;
        btk_traceback_frame_line(frames->frames[i], faulted && i == 0, line, sizeof line);
        std::fprintf(out, "%s\n", line);
    }
    std::fflush(out);
}

const sys_crash_header* g_header = nullptr;

int traceback_from_hook(void* record) {
    const auto* fault = static_cast<const btk_fault_record*>(record);
    return btk_traceback_write(fault, fault->frames.thread_id, sys_tracelog_name_init(),
                               g_header != nullptr ? *g_header : sys_crash_header{});
}

void on_fault(const btk_fault_record* fault) {
    if (thr_pool_fault_filter(fault) != 0) return;
    btk_call_traceback_hook(const_cast<btk_fault_record*>(fault));
}

} // namespace

void btk_traceback_frame_line(const void* address, bool exact, char* line, size_t size) {
    btk_frame_symbol symbol;
    btk_frame_symbolize(address, exact, &symbol);
    const bool known = symbol.file[0] != '\0';
    const char* name = known && symbol.name[0] != '\0' ? symbol.name : "NULL";
    const char* file = known ? base_name(symbol.file) : "NULL";
    const char* module = symbol.module[0] != '\0' ? base_name(symbol.module) : "NULL";
    // Cut at the buffer's end like any bounded line; the walk goes on.
    std::snprintf(line, size, "0x%016" PRIXPTR "\t%s (%s:%d) (%s:0x%016" PRIXPTR ") ( 0x%x, 0x%x, 0x%x, 0x%x ) ",
                  reinterpret_cast<uintptr_t>(address), name, file, known ? symbol.line : 0, module,
                  symbol.module_base, 0u, 0u, 0u, 0u);
}

int btkWinTraceback(const btk_fault_record* fault, int32_t fault_thread, std::FILE* out, int max_frames) {
    int32_t ids[512];
    const int count = btk_thread_list(ids, 512);
    if (count <= 0) {
        std::fprintf(out, "btkWinTraceback: Couldn't get the snapshot of the current process. Error: %i\n", 0);
        std::fprintf(out, "Fatal error occured. Cannot continue with traceback mechanism...\n");
        return 0;
    }
    const bool have_fault = fault != nullptr && fault_thread != 0;
    const int32_t main_thread = btk_process_id();
    static btk_thread_frames frames; // large: kept off the (alternate) stack
    if (have_fault && fault_thread != main_thread) {
        write_thread(out, "Thread", fault_thread, &fault->frames, max_frames, true);
    }
    for (int i = 0; i < count; ++i) {
        const int32_t id = ids[i];
        const char* title = id == main_thread ? "Main Thread" : "Thread";
        if (have_fault && id == fault_thread) {
            if (id == main_thread) write_thread(out, title, id, &fault->frames, max_frames, true);
            continue;
        }
        write_thread(out, title, id, btk_thread_capture(id, &frames) == 0 ? &frames : nullptr, max_frames);
    }
    return 1;
}

const char* btk_traceback_folder() {
    static const std::string folder = [] {
        const char* chosen = btk_getenv("ULMAR_TRACEBACK_DIR");
        if (chosen != nullptr && chosen[0] != '\0') return std::string(chosen);
        const char* state = btk_getenv("XDG_STATE_HOME");
        std::string base;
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
    btk_rtl_ensure_init();
    if (!btk_traceback_claim(false)) {
        if (fault != nullptr) {
            std::printf("Traceback generation for thread %d with exception code %d was skipped. Traceback was "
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
        btk_mkdir(folder.substr(0, at).c_str());
    }
    const std::string base = base_name(file_name);
    int fd = -1;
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
    kept = header;
    g_header = &kept;
    btk_rtl_ensure_init();
    btk_set_traceback_hook(traceback_from_hook, 1);
    btk_fault_handler_install(on_fault);
}
