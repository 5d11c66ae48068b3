#include "basictk/baselib/stack_trace.h"

#include "basictk/rtlcore/srcwrappers/thread_frames.h"

#include <algorithm>
#include <cinttypes>
#include <cstring>

namespace {

// The file as its last two path components.
const char* last_two_components(const char* path) {
    const char* last = std::strrchr(path, '/');
    if (last == nullptr) return path;
    const char* before = last;
    while (before > path && before[-1] != '/') --before;
    return before > path ? before - 1 : path;
}

} // namespace

int StackTrace_Init_sysdep() {
    // Symbols come from the process's own libraries; probing one of ours tells whether they can be read.
    btk_frame_symbol symbol;
    btk_frame_symbolize(reinterpret_cast<const void*>(&StackTrace_Init_sysdep), true, &symbol);
    return symbol.module[0] != '\0' ? 1 : 0;
}

int stack_trace_init() {
    static const int usable = StackTrace_Init_sysdep();
    return usable;
}

__attribute__((noinline)) int stack_trace_capture(void** frames, int count) {
    if (frames == nullptr || count <= 0) return 0;
    static thread_local btk_thread_frames captured;
    int taken = 0;
    // The list starts at this function's caller.
    if (stack_trace_init() != 0 && btk_thread_capture(0, &captured) == 0 && captured.count > 1) {
        taken = std::min(captured.count - 1, count - 1);
        std::copy(captured.frames + 1, captured.frames + 1 + taken, frames);
    }
    frames[taken] = nullptr;
    return taken;
}

void stack_trace_print(void* const* frames, const char* prefix, std::FILE* out) {
    if (frames == nullptr || stack_trace_init() == 0) return;
    if (prefix == nullptr) prefix = "";
    for (int i = 0; frames[i] != nullptr; ++i) {
        btk_frame_symbol symbol;
        btk_frame_symbolize(frames[i], false, &symbol);
        if (symbol.name[0] != '\0' && symbol.file[0] != '\0') {
            std::fprintf(out, "%s%s : %s : %u :\n", prefix, symbol.name, last_two_components(symbol.file),
                         static_cast<unsigned>(symbol.line));
        } else if (symbol.name[0] != '\0') {
            std::fprintf(out, "%s%s + 0x%llx\n", prefix, symbol.name,
                         static_cast<unsigned long long>(symbol.displacement));
        } else {
            std::fprintf(out, "%sUnNamed : 0x%" PRIXPTR "\n", prefix, reinterpret_cast<uintptr_t>(frames[i]));
        }
    }
    std::fflush(out);
}

void stack_trace_dump(int count) {
    void* frames[257];
    stack_trace_capture(frames, std::min(count, 256) + 1);
    stack_trace_print(frames, "", stderr);
}

__attribute__((noinline)) int stack_trace_frame_symbol(const void* address, int index, char* out, size_t size) {
    if (out == nullptr || size == 0 || stack_trace_init() == 0) return 0;
    out[0] = '\0';
    if (address == nullptr) {
        void* frames[kBtkMaxFrames + 1];
        const int taken = stack_trace_capture(frames, kBtkMaxFrames + 1);
        // frames[0] lies in this function, frames[1] in its caller.
        if (index < 0 || index + 1 >= taken) return 0;
        address = frames[index + 1];
    }
    btk_frame_symbol symbol;
    btk_frame_symbolize(address, false, &symbol);
    if (symbol.name[0] == '\0') return 0;
    std::snprintf(out, size, "%s", symbol.name);
    return 1;
}
