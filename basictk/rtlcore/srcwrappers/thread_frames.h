// The call stacks of this process's threads. Another thread cannot be suspended and read here, so
// each thread captures its own return addresses in the handler of a private signal, on its
// alternate signal stack; the addresses are turned into names, files and lines afterwards.
#pragma once

#include <cstdint>

constexpr int kBtkMaxFrames = 200;

struct btk_thread_frames {
    int32_t thread_id = 0;
    int32_t count = 0;
    void* frames[kBtkMaxFrames];
};

// The ids of the process's threads, the main thread first; their number, at most `max`.
int btk_thread_list(int32_t* ids, int max);

// Gives the calling thread an alternate signal stack, once, so that a fault on an exhausted stack
// can still be handled and captured; a thread that has one keeps it.
void btk_thread_altstack_install();

// Captures the frames of thread `thread_id` of this process (the caller's own, without a signal, for
// its own id or 0; the list then starts at the caller of this function).
// 0, or -1 when the thread is gone or did not answer in time.
int btk_thread_capture(int32_t thread_id, btk_thread_frames* out);

// The quick walk of the calling thread: out[0] is the caller's own instruction (where this call
// returns to), then the return addresses along the frame-pointer chain from `frame`, the caller's
// frame (__builtin_frame_address(0)). It stops at a null frame, at a next frame below the current
// one or more than 40000 bytes above it, at a return address within 99999 four-byte words of its
// frame (a stack address, not code), at a frame outside the thread's stack, or after `max` entries.
// The number stored.
int btk_thread_frame_walk(const void* frame, void** out, int max);

// What a fault handler is told: the signal, its code, the faulting data address, and the frames of
// the faulting thread from the faulting instruction on.
struct btk_fault_record {
    int32_t signal = 0;
    int32_t code = 0;
    const void* address = nullptr;
    btk_thread_frames frames;
};
using btk_fault_handler = void (*)(const btk_fault_record* fault);

// Installs `handler` for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT. The signal handler only takes
// the faulting thread's frames and returns into `handler`, which then runs in that thread's ordinary
// context (it may allocate), on the stack the signal arrived on or on a reserved one where that is
// small; after it returns the process dies of the signal.
void btk_fault_handler_install(btk_fault_handler handler);

// A frame's module, symbol and source position; texts are empty when unknown.
struct btk_frame_symbol {
    char module[1024];
    uintptr_t module_base;
    char name[1024]; // demangled
    uintptr_t displacement;
    char file[1024];
    int32_t line;
};
// `exact` for an instruction's own address (a fault's), else it is taken as a return address.
// Loads the debugging library on first use unless btk_frame_symbols_bind did before.
void btk_frame_symbolize(const void* address, bool exact, btk_frame_symbol* out);

// Loads and binds the debugging library that names frames (once per process); false when it is
// missing. A fault handler must not be the first to load it: the loader's lock may be held by the
// faulting thread.
bool btk_frame_symbols_bind();
// The same with the library's file named by the caller (its name alone for the loader's search); a
// library bound before stays.
bool btk_frame_symbols_bind_path(const char* path);
// The process's symbol options, as the debugging library's: 0x02 demangled names, 0x04 modules read
// when first needed (always so here), 0x10 source files and lines; 0x16 until set. Setting gives the
// options now in force.
uint32_t btk_frame_symbols_set_options(uint32_t options);
uint32_t btk_frame_symbols_options();
// Why the binding failed: 0 bound, 1 the library could not be loaded, 2 it has no symbol look-up by
// address (too old), 3 another entry point is missing.
int btk_frame_symbols_state();

// Calls visit for each module loaded in this process (the program first, its path from /proc), with
// its file, load base and the size its segments span; the number of modules.
int btk_module_list(void (*visit)(const char* path, uintptr_t base, uintptr_t size, void* data), void* data);
