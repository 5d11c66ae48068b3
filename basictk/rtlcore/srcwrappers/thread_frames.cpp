#include "basictk/rtlcore/srcwrappers/thread_frames.h"

#include <cxxabi.h>
#include <dirent.h>
#include <dlfcn.h>
#include <dwarf.h>
#include <elfutils/libdwfl.h>
#include <execinfo.h>
#include <link.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <pthread.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// The private signal a capture request is sent with.
int capture_signal() {
    return SIGRTMIN + 7;
}

// One request at a time: the requester fills the slot, the target thread takes it and answers into
// it. Whoever takes the slot first decides: the handler answers, or the requester that gave up
// withdraws it, so a late answer never lands in a slot its requester has left.
std::mutex g_capture_mutex;
std::atomic<btk_thread_frames*> g_capture_slot{nullptr};
std::atomic<int> g_capture_done{0};

// The alternate signal stack this code gave the thread, freed when the thread ends; switched off
// first only while it is still the thread's one.
struct AltStack {
    void* block = nullptr;
    bool installed = false;
    ~AltStack() {
        if (block == nullptr)
            return;
        stack_t current = {};
        if (sigaltstack(nullptr, &current) == 0 && current.ss_sp == block &&
            (current.ss_flags & SS_DISABLE) == 0) {
            stack_t off = {};
            off.ss_flags = SS_DISABLE;
            sigaltstack(&off, nullptr);
        }
        std::free(block);
    }
};
thread_local AltStack t_altstack;

// Read afresh each time: a cached id would be the parent's in a forked child.
int32_t current_thread_id() {
    return static_cast<int32_t>(syscall(SYS_gettid));
}

void copy_frames(btk_thread_frames* out, void* const* frames, int count, const void* first) {
    int start = 0;
    if (first != nullptr) {
        // Drop the handler's own frames: the list starts at the interrupted instruction.
        for (int i = 0; i < count; ++i) {
            if (frames[i] == first) {
                start = i;
                break;
            }
        }
    }
    out->count = 0;
    if (first != nullptr && (start == 0 && frames[0] != first))
        out->frames[out->count++] = const_cast<void*>(first);
    for (int i = start; i < count && out->count < kBtkMaxFrames; ++i)
        out->frames[out->count++] = frames[i];
}

const void* interrupted_pc(void* context) {
    if (context == nullptr)
        return nullptr;
    const auto* uc = static_cast<const ucontext_t*>(context);
    return reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]);
}

void on_capture(int, siginfo_t*, void* context) {
    btk_thread_frames* slot = g_capture_slot.exchange(nullptr, std::memory_order_acq_rel);
    if (slot == nullptr)
        return;
    void* frames[kBtkMaxFrames + 8];
    const int count = backtrace(frames, kBtkMaxFrames + 8);
    copy_frames(slot, frames, count, interrupted_pc(context));
    slot->thread_id = current_thread_id();
    g_capture_done.store(1, std::memory_order_release);
}

void install_capture_handler() {
    static std::once_flag once;
    std::call_once(once, [] {
        void* warm[4];
        backtrace(warm, 4); // loads the unwinder now, not inside a handler
        struct sigaction action = {};
        action.sa_sigaction = on_capture;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(capture_signal(), &action, nullptr);
    });
}

std::atomic<btk_fault_handler> g_fault_handler{nullptr};
const int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A fault's traceback reads the debug information, which takes well over 64 KiB of stack; the
// handler runs on a stack of this size at least.
constexpr size_t kFaultStackSize = 512 * 1024;

// Taken by the first thread whose fault arrives on a smaller alternate stack (a sanitizer's, a
// host's); made once, kept for the life of the process.
void* g_fault_stack = nullptr;
std::atomic<bool> g_fault_stack_taken{false};
// The thread running the fault handler: a fault of its own inside it ends the process at once.
std::atomic<int32_t> g_faulting_thread{0};

// One record for each thread that faults, made before any fault: the signal handler allocates nothing.
constexpr int kFaultRecords = 16;
btk_fault_record g_fault_records[kFaultRecords];
std::atomic<int> g_fault_records_taken{0};

// On an alternate stack too small for the handler.
bool on_small_signal_stack() {
    stack_t current = {};
    return sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_ONSTACK) != 0 &&
           current.ss_size < kFaultStackSize;
}

[[noreturn]] void die_of(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

// The traceback reads debug information and allocates, which no signal handler may do: the handler
// returns into this, which runs in the faulting thread's ordinary context and never returns.
[[noreturn]] void handle_fault_and_die(btk_fault_record* record) {
    const btk_fault_handler handler = g_fault_handler.load();
    if (handler != nullptr)
        handler(record);
    die_of(record->signal);
}

// Free stack this far below the handler's own frame is left to what it still calls (a sanitizer's
// memory hooks) before it returns.
constexpr uintptr_t kHandlerReserve = 4096;

void on_fault(int signal, siginfo_t* info, void* context) {
    const int32_t self = current_thread_id();
    int32_t none = 0;
    if (!g_faulting_thread.compare_exchange_strong(none, self)) {
        // The handler faulted (overflow, a corrupted heap): writing again would fault again.
        if (none == self)
            die_of(signal);
        // Another thread's handler is running; this one waits in it for the traceback to be written.
    }
    const int taken = g_fault_records_taken.fetch_add(1);
    if (taken >= kFaultRecords || context == nullptr) {
        // No record left for yet another faulting thread: the first one's end ends the process.
        for (;;)
            pause();
    }
    btk_fault_record& record = g_fault_records[taken];
    record.signal = signal;
    record.code = info != nullptr ? info->si_code : 0;
    record.address = info != nullptr ? info->si_addr : nullptr;
    void* frames[kBtkMaxFrames + 8];
    const int count = backtrace(frames, kBtkMaxFrames + 8);
    copy_frames(&record.frames, frames, count, interrupted_pc(context));
    record.frames.thread_id = self;

    uintptr_t top = 0;
    bool expected = false;
    if (g_fault_stack != nullptr && on_small_signal_stack() &&
        g_fault_stack_taken.compare_exchange_strong(expected, true)) {
        top = reinterpret_cast<uintptr_t>(g_fault_stack) + kFaultStackSize;
    } else {
        // The stack this handler runs on, below its own frame: all of it is free once it returns.
        uintptr_t here = 0;
        asm volatile("mov %%rsp, %0" : "=r"(here));
        top = here - kHandlerReserve;
    }
    // Entered as if called: the stack 16-byte aligned before the call, a null return address so that
    // an unwinder stops there.
    const uintptr_t entry = (top & ~uintptr_t{15}) - sizeof(void*);
    *reinterpret_cast<void**>(entry) = nullptr;
    auto* uc = static_cast<ucontext_t*>(context);
    uc->uc_mcontext.gregs[REG_RSP] = static_cast<greg_t>(entry);
    uc->uc_mcontext.gregs[REG_RBP] = 0;
    uc->uc_mcontext.gregs[REG_RDI] = reinterpret_cast<greg_t>(&record);
    uc->uc_mcontext.gregs[REG_RIP] = reinterpret_cast<greg_t>(&handle_fault_and_die);
}

void copy_text(char* to, const char* from) {
    if (from == nullptr) {
        to[0] = '\0';
        return;
    }
    std::strncpy(to, from, 1023);
    to[1023] = '\0';
}

// The symbol options: 0x02 demangled names, 0x04 modules read when first needed (libdw's only way),
// 0x10 source lines.
constexpr uint32_t kSymbolsUndecorate = 0x02;
constexpr uint32_t kSymbolsLines = 0x10;
std::atomic<uint32_t> g_symbol_options{0x16};

void demangled_into(char* to, const char* name) {
    if ((g_symbol_options.load(std::memory_order_relaxed) & kSymbolsUndecorate) == 0) {
        copy_text(to, name);
        return;
    }
    int status = 0;
    char* plain = name != nullptr ? abi::__cxa_demangle(name, nullptr, nullptr, &status) : nullptr;
    copy_text(to, plain != nullptr ? plain : name);
    std::free(plain);
}

// elfutils' libdw, opened on first use so that a process that never names a frame does not map it
// and the libraries behind it (the launcher's plain start maps few).
struct DwCalls {
    decltype(&::dwfl_begin) dwfl_begin = nullptr;
    decltype(&::dwfl_report_begin) dwfl_report_begin = nullptr;
    decltype(&::dwfl_linux_proc_report) dwfl_linux_proc_report = nullptr;
    decltype(&::dwfl_report_end) dwfl_report_end = nullptr;
    decltype(&::dwfl_addrmodule) dwfl_addrmodule = nullptr;
    decltype(&::dwfl_module_addrdie) dwfl_module_addrdie = nullptr;
    decltype(&::dwarf_cu_info) dwarf_cu_info = nullptr;
    decltype(&::dwarf_tag) dwarf_tag = nullptr;
    decltype(&::dwarf_getscopes) dwarf_getscopes = nullptr;
    decltype(&::dwarf_attr_integrate) dwarf_attr_integrate = nullptr;
    decltype(&::dwarf_formstring) dwarf_formstring = nullptr;
    decltype(&::dwfl_module_getsrc) dwfl_module_getsrc = nullptr;
    decltype(&::dwfl_lineinfo) dwfl_lineinfo = nullptr;
    decltype(&::dwfl_module_addrinfo) dwfl_module_addrinfo = nullptr;
    decltype(&::dwfl_linux_proc_find_elf) dwfl_linux_proc_find_elf = nullptr;
    decltype(&::dwfl_standard_find_debuginfo) dwfl_standard_find_debuginfo = nullptr;
    decltype(&::dwfl_module_nextcu) dwfl_module_nextcu = nullptr;
    decltype(&::dwarf_haspc) dwarf_haspc = nullptr;
    decltype(&::dwarf_getsrc_die) dwarf_getsrc_die = nullptr;
    decltype(&::dwarf_lineno) dwarf_lineno = nullptr;
    decltype(&::dwarf_linesrc) dwarf_linesrc = nullptr;
};
DwCalls g_dw;

// With DEBUG_HLP_DLL_PATH set: that file when it exists, else a libdw beside the program; then the
// loader's own search.
void* open_libdw() {
    const char* chosen = std::getenv("DEBUG_HLP_DLL_PATH");
    if (chosen != nullptr && chosen[0] != '\0') {
        if (access(chosen, F_OK) == 0) {
            if (void* library = dlopen(chosen, RTLD_NOW | RTLD_LOCAL))
                return library;
        }
        char beside[4096];
        const ssize_t n = readlink("/proc/self/exe", beside, sizeof beside - 16);
        if (n > 0) {
            beside[n] = '\0';
            if (char* slash = std::strrchr(beside, '/')) {
                std::strcpy(slash + 1, "libdw.so.1");
                if (access(beside, F_OK) == 0) {
                    if (void* library = dlopen(beside, RTLD_NOW | RTLD_LOCAL))
                        return library;
                }
            }
        }
    }
    return dlopen("libdw.so.1", RTLD_NOW | RTLD_LOCAL);
}

// A file named by btk_frame_symbols_bind_path, taken instead of the search when the library is first
// needed.
const char* g_chosen_library = nullptr;

// Under g_symbol_mutex.
void* dw_library() {
    static void* library = g_chosen_library != nullptr ? dlopen(g_chosen_library, RTLD_NOW | RTLD_LOCAL)
                                                       : open_libdw();
    return library;
}

template <typename Call> bool load(Call& call, const char* name) {
    void* library = dw_library();
    call = library != nullptr ? reinterpret_cast<Call>(dlsym(library, name)) : nullptr;
    return call != nullptr;
}

// Under g_symbol_mutex.
bool dw_loaded() {
    static int state = 0; // 0 not tried, 1 loaded, -1 missing
    if (state == 0) {
        const bool all =
            load(g_dw.dwfl_begin, "dwfl_begin") && load(g_dw.dwfl_report_begin, "dwfl_report_begin") &&
            load(g_dw.dwfl_linux_proc_report, "dwfl_linux_proc_report") &&
            load(g_dw.dwfl_report_end, "dwfl_report_end") && load(g_dw.dwfl_addrmodule, "dwfl_addrmodule") &&
            load(g_dw.dwfl_module_addrdie, "dwfl_module_addrdie") &&
            load(g_dw.dwarf_cu_info, "dwarf_cu_info") && load(g_dw.dwarf_tag, "dwarf_tag") &&
            load(g_dw.dwarf_getscopes, "dwarf_getscopes") &&
            load(g_dw.dwarf_attr_integrate, "dwarf_attr_integrate") &&
            load(g_dw.dwarf_formstring, "dwarf_formstring") &&
            load(g_dw.dwfl_module_getsrc, "dwfl_module_getsrc") &&
            load(g_dw.dwfl_lineinfo, "dwfl_lineinfo") &&
            load(g_dw.dwfl_module_addrinfo, "dwfl_module_addrinfo") &&
            load(g_dw.dwfl_linux_proc_find_elf, "dwfl_linux_proc_find_elf") &&
            load(g_dw.dwfl_standard_find_debuginfo, "dwfl_standard_find_debuginfo") &&
            load(g_dw.dwfl_module_nextcu, "dwfl_module_nextcu") && load(g_dw.dwarf_haspc, "dwarf_haspc") &&
            load(g_dw.dwarf_getsrc_die, "dwarf_getsrc_die") && load(g_dw.dwarf_lineno, "dwarf_lineno") &&
            load(g_dw.dwarf_linesrc, "dwarf_linesrc");
        state = all ? 1 : -1;
    }
    return state == 1;
}

// The process's modules as the DWARF library sees them, made when first needed and told again about
// modules loaded since (an address in none of the known ones). The library is not thread-safe.
std::mutex g_symbol_mutex;
Dwfl* g_dwfl = nullptr;

bool report_modules() {
    if (!dw_loaded())
        return false;
    if (g_dwfl == nullptr) {
        static char* debuginfo_path = nullptr;
        static const Dwfl_Callbacks callbacks = {g_dw.dwfl_linux_proc_find_elf,
                                                 g_dw.dwfl_standard_find_debuginfo, nullptr, &debuginfo_path};
        g_dwfl = g_dw.dwfl_begin(&callbacks);
        if (g_dwfl == nullptr)
            return false;
    }
    g_dw.dwfl_report_begin(g_dwfl);
    const int failed = g_dw.dwfl_linux_proc_report(g_dwfl, getpid());
    g_dw.dwfl_report_end(g_dwfl, nullptr, nullptr);
    return failed == 0;
}

Dwfl_Module* module_of(uintptr_t pc) {
    if (g_dwfl == nullptr && !report_modules())
        return nullptr;
    Dwfl_Module* module = g_dw.dwfl_addrmodule(g_dwfl, pc);
    if (module == nullptr && report_modules())
        module = g_dw.dwfl_addrmodule(g_dwfl, pc);
    return module;
}

// The compile unit that holds the address. The library finds it through the address ranges table,
// which not every compiler writes (clang leaves it out unless asked); without one each unit's own
// ranges are searched.
Dwarf_Die* unit_of(Dwfl_Module* module, uintptr_t pc, Dwarf_Addr* bias) {
    if (Dwarf_Die* unit = g_dw.dwfl_module_addrdie(module, pc, bias))
        return unit;
    for (Dwarf_Die* unit = g_dw.dwfl_module_nextcu(module, nullptr, bias); unit != nullptr;
         unit = g_dw.dwfl_module_nextcu(module, unit, bias)) {
        if (g_dw.dwarf_haspc(unit, pc - *bias) > 0)
            return unit;
    }
    return nullptr;
}

// The source file and line of the address; false when the debug information has none.
bool source_of(Dwfl_Module* module, uintptr_t pc, char* file, int32_t* line) {
    int number = 0;
    if (Dwfl_Line* found = g_dw.dwfl_module_getsrc(module, pc)) {
        if (const char* name = g_dw.dwfl_lineinfo(found, nullptr, &number, nullptr, nullptr, nullptr)) {
            copy_text(file, name);
            *line = number;
            return true;
        }
    }
    Dwarf_Addr bias = 0;
    Dwarf_Die* unit = unit_of(module, pc, &bias);
    Dwarf_Line* found = unit != nullptr ? g_dw.dwarf_getsrc_die(unit, pc - bias) : nullptr;
    const char* name = found != nullptr ? g_dw.dwarf_linesrc(found, nullptr, nullptr) : nullptr;
    if (name == nullptr || g_dw.dwarf_lineno(found, &number) != 0)
        return false;
    copy_text(file, name);
    *line = number;
    return true;
}

// The name of the innermost function, inlined or not, that holds the address, from the debug
// information (a split unit's own part when the unit is split off); false when none is known.
bool innermost_function(Dwfl_Module* module, uintptr_t pc, char* name) {
    Dwarf_Addr bias = 0;
    Dwarf_Die* unit = unit_of(module, pc, &bias);
    if (unit == nullptr)
        return false;
    Dwarf_Die split = {};
    uint8_t unit_type = 0;
    if (g_dw.dwarf_cu_info(unit->cu, nullptr, &unit_type, nullptr, &split, nullptr, nullptr, nullptr) == 0 &&
        unit_type == DW_UT_skeleton && g_dw.dwarf_tag(&split) == DW_TAG_compile_unit)
        unit = &split;
    Dwarf_Die* scopes = nullptr;
    const int count = g_dw.dwarf_getscopes(unit, pc - bias, &scopes);
    bool found = false;
    for (int i = 0; i < count && !found; ++i) {
        const int tag = g_dw.dwarf_tag(&scopes[i]);
        if (tag != DW_TAG_subprogram && tag != DW_TAG_inlined_subroutine)
            continue;
        Dwarf_Attribute attribute;
        const char* text = nullptr;
        if (g_dw.dwarf_attr_integrate(&scopes[i], DW_AT_linkage_name, &attribute) != nullptr)
            text = g_dw.dwarf_formstring(&attribute);
        if (text == nullptr && g_dw.dwarf_attr_integrate(&scopes[i], DW_AT_name, &attribute) != nullptr)
            text = g_dw.dwarf_formstring(&attribute);
        if (text != nullptr) {
            demangled_into(name, text);
            found = true;
        }
    }
    std::free(scopes);
    return found;
}

} // namespace

int btk_thread_list(int32_t* ids, int max) {
    DIR* folder = opendir("/proc/self/task");
    if (folder == nullptr)
        return 0;
    int count = 0;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9' || count >= max)
            continue;
        ids[count++] = static_cast<int32_t>(std::atoi(entry->d_name));
    }
    closedir(folder);
    std::sort(ids, ids + count);
    // The main thread's id is the process id, the smallest of them.
    return count;
}

void btk_thread_altstack_install() {
    if (t_altstack.installed)
        return;
    t_altstack.installed = true;
    // A stack the thread already has (a sanitizer's, a host's) is its owner's to keep and free.
    stack_t current = {};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0)
        return;
    // Pages never touched cost nothing.
    const size_t size = kFaultStackSize;
    stack_t stack = {};
    stack.ss_sp = std::malloc(size);
    stack.ss_size = size;
    if (stack.ss_sp != nullptr && sigaltstack(&stack, nullptr) == 0) {
        t_altstack.block = stack.ss_sp;
    } else {
        std::free(stack.ss_sp);
    }
}

// Reads slots of frames anywhere on the stack, also the sanitizer's red zones between them.
__attribute__((noinline, no_sanitize_address)) int btk_thread_frame_walk(const void* frame, void** out, int max) {
    if (out == nullptr || max <= 0)
        return 0;
    int n = 0;
    out[n++] = __builtin_return_address(0);
    // A caller built without frame pointers leaves any value in the chain: nothing outside this
    // thread's stack is read.
    uintptr_t low = 0;
    uintptr_t high = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* base = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &base, &size) == 0) {
            low = reinterpret_cast<uintptr_t>(base);
            high = low + size;
        }
        pthread_attr_destroy(&attr);
    }
    constexpr uintptr_t kMostAbove = 40000;
    constexpr uintptr_t kStackWords = 99999 * 4;
    auto fp = reinterpret_cast<uintptr_t>(frame);
    while (n < max && fp != 0 && fp % sizeof(void*) == 0 && fp >= low && fp + 2 * sizeof(void*) <= high) {
        const auto* slots = reinterpret_cast<const uintptr_t*>(fp);
        const uintptr_t next = slots[0];
        const uintptr_t ret = slots[1];
        if (ret == 0 || (ret > fp ? ret - fp : fp - ret) <= kStackWords)
            break;
        out[n++] = reinterpret_cast<void*>(ret);
        if (next <= fp || next - fp > kMostAbove)
            break;
        fp = next;
    }
    return n;
}

__attribute__((noinline)) int btk_thread_capture(int32_t thread_id, btk_thread_frames* out) {
    out->thread_id = thread_id;
    out->count = 0;
    if (thread_id == 0 || thread_id == current_thread_id()) {
        out->thread_id = current_thread_id();
        void* frames[kBtkMaxFrames + 1];
        const int count = backtrace(frames, kBtkMaxFrames + 1);
        // The list starts at the caller: neither this function nor a wrapper that a sanitizer puts
        // around backtrace is in it.
        const void* caller = __builtin_return_address(0);
        int start = 1;
        for (int i = 0; i < count; ++i) {
            if (frames[i] == caller) {
                start = i;
                break;
            }
        }
        copy_frames(out, frames + start, count - start, nullptr);
        return 0;
    }
    install_capture_handler();
    std::lock_guard<std::mutex> lock(g_capture_mutex);
    g_capture_done.store(0);
    g_capture_slot.store(out, std::memory_order_release);
    int result = -1;
    if (syscall(SYS_tgkill, getpid(), thread_id, capture_signal()) == 0) {
        // A thread that is blocked with the signal masked never answers: give it up to 2 s.
        for (int waited = 0; waited < 2000; ++waited) {
            if (g_capture_done.load(std::memory_order_acquire) != 0) {
                result = 0;
                break;
            }
            timespec pause = {0, 1000000};
            nanosleep(&pause, nullptr);
        }
    }
    if (g_capture_slot.exchange(nullptr, std::memory_order_acq_rel) == nullptr && result != 0) {
        // The thread took the slot just now: its answer is on the way.
        while (g_capture_done.load(std::memory_order_acquire) == 0) {
            timespec pause = {0, 1000000};
            nanosleep(&pause, nullptr);
        }
        result = 0;
    }
    return result;
}

void btk_fault_handler_install(btk_fault_handler handler) {
    install_capture_handler();
    btk_thread_altstack_install();
    if (g_fault_stack == nullptr) {
        // A guard page below it: an overflow faults instead of writing over what lies there.
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* block = mmap(nullptr, kFaultStackSize + page, PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (block != MAP_FAILED && mprotect(block, page, PROT_NONE) == 0)
            g_fault_stack = static_cast<char*>(block) + page;
    }
    g_fault_handler.store(handler);
    for (int signal : kFaultSignals) {
        struct sigaction action = {};
        action.sa_sigaction = on_fault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

void btk_frame_symbolize(const void* address, bool exact, btk_frame_symbol* out) {
    std::memset(out, 0, sizeof *out);
    Dl_info info = {};
    if (dladdr(address, &info) != 0) {
        copy_text(out->module, info.dli_fname);
        out->module_base = reinterpret_cast<uintptr_t>(info.dli_fbase);
        if (info.dli_sname != nullptr) {
            demangled_into(out->name, info.dli_sname);
            out->displacement =
                reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(info.dli_saddr);
        }
    }
    // A return address points after its call: look up the byte before it.
    const uintptr_t pc = reinterpret_cast<uintptr_t>(address);
    const uintptr_t lookup = exact || pc == 0 ? pc : pc - 1;
    std::lock_guard<std::mutex> lock(g_symbol_mutex);
    Dwfl_Module* module = module_of(lookup);
    if (module == nullptr)
        return;
    if ((g_symbol_options.load(std::memory_order_relaxed) & kSymbolsLines) != 0)
        source_of(module, lookup, out->file, &out->line);
    if (out->name[0] != '\0')
        return;
    // Functions local to a unit are in the symbol table only, with their whole signature; what the
    // symbol table lacks the debug information may still name.
    GElf_Off offset = 0;
    GElf_Sym symbol = {};
    if (const char* name =
            g_dw.dwfl_module_addrinfo(module, lookup, &offset, &symbol, nullptr, nullptr, nullptr)) {
        demangled_into(out->name, name);
        out->displacement = static_cast<uintptr_t>(offset);
    } else {
        innermost_function(module, lookup, out->name);
    }
}

bool btk_frame_symbols_bind() {
    std::lock_guard<std::mutex> lock(g_symbol_mutex);
    return dw_loaded();
}

uint32_t btk_frame_symbols_set_options(uint32_t options) {
    g_symbol_options.store(options, std::memory_order_relaxed);
    return options;
}

uint32_t btk_frame_symbols_options() {
    return g_symbol_options.load(std::memory_order_relaxed);
}

bool btk_frame_symbols_bind_path(const char* path) {
    std::lock_guard<std::mutex> lock(g_symbol_mutex);
    g_chosen_library = path;
    const bool bound = dw_loaded();
    g_chosen_library = nullptr;
    return bound;
}

int btk_frame_symbols_state() {
    std::lock_guard<std::mutex> lock(g_symbol_mutex);
    if (dw_loaded())
        return 0;
    if (dw_library() == nullptr)
        return 1;
    return dlsym(dw_library(), "dwfl_module_addrinfo") == nullptr ? 2 : 3;
}

int btk_module_list(void (*visit)(const char* path, uintptr_t base, uintptr_t size, void* data), void* data) {
    struct Walk {
        void (*visit)(const char*, uintptr_t, uintptr_t, void*);
        void* data;
        int count;
    } walk{visit, data, 0};
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* context) -> int {
            auto* w = static_cast<Walk*>(context);
            uintptr_t low = UINTPTR_MAX;
            uintptr_t high = 0;
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr)& segment = info->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD) {
                    low = std::min<uintptr_t>(low, info->dlpi_addr + segment.p_vaddr);
                    high = std::max<uintptr_t>(high, info->dlpi_addr + segment.p_vaddr + segment.p_memsz);
                }
            }
            char program[1024];
            const char* path = info->dlpi_name;
            if (w->count == 0 && (path == nullptr || path[0] == '\0')) {
                const ssize_t n = readlink("/proc/self/exe", program, sizeof program - 1);
                program[n > 0 ? n : 0] = '\0';
                path = program;
            }
            if (path != nullptr && path[0] != '\0' && high > low) {
                w->visit(path, low, high - low, w->data);
            }
            ++w->count;
            return 0;
        },
        &walk);
    return walk.count;
}
