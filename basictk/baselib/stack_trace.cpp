/*
 * Records the calling thread's stack as a null-ended list of addresses and turns such lists into
 * text. stack_trace_capture fills the list and stack_trace_print walks it to the null, so the two
 * depend on that end mark. Both first go through stack_trace_init, which sets up the symbol
 * library once and keeps the outcome. Names come from btk_frame_symbolize or, when
 * STACK_TRACE_SYMBOL_FILE_ENV is set, from a binary search in one symbol file per module. That
 * second way shares a module list and a name cache under one lock.
 */
#include "basictk/baselib/stack_trace.h"

#include "basictk/baselib/redir_printf.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/thread_frames.h"

#include <algorithm>
#include <cinttypes>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The file as its last two path components.
const char* last_two_components(const char* path) {
    const char* last = std::strrchr(path, '/');
    if (last == nullptr)
        return path;
    const char* before = last;
    while (before > path && before[-1] != '/')
        --before;
    // The result points into `path` and keeps the slash before the directory: "/src/lib/a.cpp"
    // gives "/lib/a.cpp", while "lib/a.cpp" comes back whole.
    return before > path ? before - 1 : path;
}

// Symbol-file mode: the modules of the process by base, each with its symbol file's name, and the
// names found so far by address.
struct SymbolModule {
    uintptr_t base;
    uintptr_t size;
    std::string name;
    // Empty until a frame of this module first needs a lookup.
    std::string symbol_file;
};

struct CachedSymbol {
    // The full run-time address, not the offset from the module's base that the symbol file is
    // searched for.
    uintptr_t address;
    std::string name;
};

struct SymbolFileState {
    // Guards both the module list and the buckets.
    std::mutex lock;
    std::vector<SymbolModule> modules;
    std::vector<CachedSymbol> buckets[kStackTraceSymbolBuckets];
};

SymbolFileState& symbol_file_state() {
    // Never deleted, so a trace printed while static objects are being destroyed still finds it.
    static SymbolFileState* state = new SymbolFileState;
    return *state;
}

// Rebuilds the list from nothing, so pointers into the old list become invalid and the symbol file
// names are worked out again. Cached symbols stay.
void load_modules(std::vector<SymbolModule>* modules) {
    modules->clear();
    btk_module_list(
        [](const char* path, uintptr_t base, uintptr_t size, void* data) {
            auto* list = static_cast<std::vector<SymbolModule>*>(data);
            const char* slash = std::strrchr(path, '/');
            // The program comes first.
            list->push_back(
                {base, size, list->empty() ? "a.out" : (slash != nullptr ? slash + 1 : path), ""});
        },
        modules);
    // find_module's binary search needs this order. The sort has to follow the naming above, which
    // gives "a.out" to the module reported first.
    std::sort(modules->begin(), modules->end(),
              [](const SymbolModule& a, const SymbolModule& b) { return a.base < b.base; });
}

const SymbolModule* find_module(const std::vector<SymbolModule>& modules, uintptr_t address) {
    // Finds the first module based above the address, so the one before it is the sole candidate.
    // With a module at 0x1000 of size 0x200, address 0x1100 lies 0x100 inside and matches; 0x1300
    // lies 0x300 in and gives null.
    auto after = std::upper_bound(modules.begin(), modules.end(), address,
                                  [](uintptr_t a, const SymbolModule& m) { return a < m.base; });
    if (after == modules.begin())
        return nullptr;
    const SymbolModule& module = *(after - 1);
    // The base is not above the address here, so the subtraction cannot wrap, and no sum of base
    // and size is needed that could overflow.
    return address - module.base < module.size ? &module : nullptr;
}

std::string symbol_file_of(const SymbolModule& module) {
    const char* dir = std::getenv("TMPDIR");
    std::string name = (dir != nullptr && dir[0] != '\0') ? dir : "/tmp";
    name += "/sym_tbl_" + std::to_string(static_cast<long>(btk_process_id()));
    // For process 123 under /tmp the program's file is "/tmp/sym_tbl_123Main" and that of libx.so
    // "/tmp/sym_tbl_123_dll_libx.so".
    name += module.name == "a.out" ? std::string("Main") : "_dll_" + module.name;
    return name;
}

// The line starting at `start`, without its end of line.
std::string read_line(std::FILE* file, long start) {
    std::string line;
    char window[200];
    if (std::fseek(file, start, SEEK_SET) != 0)
        return line;
    // Gathers lines longer than the window piece by piece; a last line without a newline ends at
    // the end of the file.
    for (;;) {
        const size_t got = std::fread(window, 1, sizeof window, file);
        if (got == 0)
            break;
        const char* end = static_cast<const char*>(std::memchr(window, '\n', got));
        if (end != nullptr) {
            line.append(window, end - window);
            break;
        }
        line.append(window, got);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

// The start of the line holding `position`, never before `low` (itself a line start).
long line_start(std::FILE* file, long low, long position) {
    char window[200];
    // Searches backwards a window at a time for the newline before `position`. In "10 a\n20 b\n"
    // with position 7, the newline at 4 gives line start 5. A failed read falls back to `low`,
    // which is a line start too.
    while (position > low) {
        const long from = std::max(low, position - static_cast<long>(sizeof window));
        const size_t want = static_cast<size_t>(position - from);
        if (std::fseek(file, from, SEEK_SET) != 0 || std::fread(window, 1, want, file) != want)
            return low;
        for (size_t i = want; i > 0; --i) {
            if (window[i - 1] == '\n')
                return from + static_cast<long>(i);
        }
        position = from;
    }
    return low;
}

} // namespace

// Mixes the address in 32-bit arithmetic that wraps by definition. Each multiplier is a power of
// two plus one, so it adds a shifted copy of the value, and the right shifts bring high bits down
// to where the remainder sees them. The result is below kStackTraceSymbolBuckets.
unsigned stack_trace_symbol_bucket(uint32_t address) {
    uint32_t h = address;
    h *= 4097u;
    h ^= h >> 22;
    h *= 17u;
    h ^= h >> 9;
    h *= 1025u;
    h ^= h >> 2;
    h *= 129u;
    h ^= h >> 12;
    return h % kStackTraceSymbolBuckets;
}

// Needs a file whose lines start with decimal addresses in ascending order. The match is exact: an
// address between two lines returns 0 and leaves `out` empty.
int stack_trace_symbol_file_lookup(const char* path, long address, char* out, size_t size) {
    if (out == nullptr || size == 0)
        return 0;
    out[0] = '\0';
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        redir_printf("ERROR : Cannot open %s \n", path);
        return 0;
    }
    long low = 0;
    long high = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : 0;
    // An unknown size counts as an empty file, so the search below does not start.
    if (high < 0)
        high = 0;
    int found = 0;
    // Halve the byte range: the line around its middle tells which half holds the address.
    while (low < high) {
        // `low` stays at a line start. With three lines of five bytes for 10, 20 and 30, a search
        // for 30 probes byte 7, reads the line at 5, finds 20 and moves `low` to 10; the next
        // probe, byte 12, reads the line at 10 and matches.
        const long start = line_start(file, low, low + (high - low) / 2);
        const std::string line = read_line(file, start);
        long value = 0;
        // A line without a leading number ends the search as not found.
        if (std::sscanf(line.c_str(), "%ld", &value) != 1)
            break;
        if (value == address) {
            // The name runs from the line's eighth character to its end.
            std::snprintf(out, size, "%s", line.c_str() + std::min<size_t>(7, line.size()));
            found = 1;
            break;
        }
        if (value < address) {
            // Skips the line's text and its newline.
            low = start + static_cast<long>(line.size()) + 1;
        } else {
            high = start;
        }
    }
    std::fclose(file);
    return found;
}

namespace {

// Set at the initialisation from STACK_WALK_QUICK.
bool g_quick_walk = false;

} // namespace

int StackTrace_Init_sysdep() {
    // The debugging library names the frames: DEBUG_HLP_DLL_PATH, else the one of the ZAVUZIVU tree,
    // else the loader's search.
    std::string library = "libdw.so.1";
    if (const char* chosen = std::getenv("DEBUG_HLP_DLL_PATH")) {
        library = chosen;
    } else if (const char* tree = std::getenv("ZAVUZIVU")) {
        library = std::string(tree) + "/auxobjs/i486_nt/MS_EMBEDBROWSER/DebugHelpDll/libdw.so.1";
    }
    btk_frame_symbols_bind_path(library.c_str());
    switch (btk_frame_symbols_state()) {
    case 0: {
        // Demangled names, modules read when first needed, source lines.
        btk_frame_symbols_set_options(22);
        const char* walk = std::getenv("STACK_WALK_QUICK");
        // Set to anything that does not begin with f or F, the variable turns the quick walk on;
        // "0" does so too.
        g_quick_walk = walk != nullptr && walk[0] != 'f' && walk[0] != 'F';
        return 1;
    }
    case 1:
        std::fprintf(stderr, "StackTrace_Init_sysdep : failed to load dbghelp.dll;  Check env var "
                             "DEBUG_HLP_DLL_PATH\n");
        return 0;
    case 2:
        std::fprintf(stderr, "dbghelp.dll is too old; Make sure env var DEBUG_HLP_DLL_PATHpoints to "
                             "dbghelp.dll version 8.0 or above\n");
        return 0;
    // Other states fail without a message.
    default:
        return 0;
    }
}

int stack_trace_init() {
    // Runs once even when several threads arrive together. A failure is kept as well, so changing
    // the environment variables afterwards has no effect.
    static const int usable = StackTrace_Init_sysdep();
    return usable;
}

// The list starts in this function, as a context captured here would.
__attribute__((noinline, optimize("no-omit-frame-pointer"))) int stack_trace_capture(void** frames, int count) {
    // `count` is the number of slots including the one for the closing null: 4 slots hold at most
    // 3 frames. With no slots, nothing is written.
    if (frames == nullptr || count <= 0)
        return 0;
    int taken = 0;
    if (stack_trace_init() != 0 && count > 1) {
        if (g_quick_walk) {
            // Starts from this function's own frame pointer, which is why the attribute above
            // keeps it from being optimised away.
            taken = btk_thread_frame_walk(__builtin_frame_address(0), frames, count - 1);
        } else {
            // One record per thread, so captures in different threads do not overwrite each other,
            // and it takes no room on the stack being recorded.
            static thread_local btk_thread_frames captured;
            if (btk_thread_capture(0, &captured) == 0) {
                taken = std::min(captured.count, count - 1);
                std::copy(captured.frames, captured.frames + taken, frames);
            }
        }
    }
    // Reached even when the setup failed, so the list is then empty but still ended.
    frames[taken] = nullptr;
    return taken;
}

void stack_trace_print(void* const* frames, const char* prefix, std::FILE* out) {
    if (frames == nullptr || stack_trace_init() == 0)
        return;
    if (prefix == nullptr)
        prefix = "";
    // Read at each print, unlike the setup variables, so the mode can change while the process
    // runs.
    if (std::getenv("STACK_TRACE_SYMBOL_FILE_ENV") != nullptr) {
        SymbolFileState& state = symbol_file_state();
        // Held for the whole loop because `module` and `bucket` refer into the shared state.
        std::lock_guard<std::mutex> hold(state.lock);
        for (int i = 0; frames[i] != nullptr; ++i) {
            const uintptr_t address = reinterpret_cast<uintptr_t>(frames[i]);
            const SymbolModule* module = find_module(state.modules, address);
            if (module == nullptr) {
                // A library loaded since the list was made.
                load_modules(&state.modules);
                module = find_module(state.modules, address);
            }
            // Stays empty for an address in no module; the line then shows the address alone.
            std::string name;
            if (module != nullptr) {
                // Every module here is placed at run time, so its symbols are relative to its base.
                const uintptr_t key = address - module->base;
                // The bucket comes from the low 32 bits, so addresses that differ only above them
                // share one; the full comparison below tells them apart.
                std::vector<CachedSymbol>& bucket =
                    state.buckets[stack_trace_symbol_bucket(static_cast<uint32_t>(address))];
                auto hit = std::find_if(bucket.begin(), bucket.end(),
                                        [&](const CachedSymbol& c) { return c.address == address; });
                if (hit != bucket.end()) {
                    name = hit->name;
                } else {
                    // The list itself is not const, only find_module's view of it, so storing the
                    // name here is allowed.
                    auto& kept = const_cast<SymbolModule*>(module)->symbol_file;
                    if (kept.empty())
                        kept = symbol_file_of(*module);
                    char found[1024];
                    stack_trace_symbol_file_lookup(kept.c_str(), static_cast<long>(key), found, sizeof found);
                    name = found;
                    // An empty name is cached as well, so an address that was not found does not
                    // cause another file search.
                    bucket.push_back({address, name});
                }
            }
            std::fprintf(out, "%s[%02d] %016lx %s \n", prefix, i, static_cast<unsigned long>(address),
                         name.c_str());
        }
        std::fflush(out);
        return;
    }
    for (int i = 0; frames[i] != nullptr; ++i) {
        btk_frame_symbol symbol;
        btk_frame_symbolize(frames[i], false, &symbol);
        // Falls back by what is known: name with file and line, as in "main : /src/main.cpp : 42
        // :", then name with offset, then the bare address.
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
    // Asking for 10 frames passes 11 slots, the last for the null; the cap of 256 fills the 257
    // slots exactly. A count of 0 prints nothing.
    stack_trace_capture(frames, std::min(count, 256) + 1);
    stack_trace_print(frames, "", stderr);
}

// Names either the given address, ignoring `index`, or with a null address the frame `index`
// levels above the caller. It must not be inlined, since its own frame is one of the two skipped
// below.
__attribute__((noinline, optimize("no-omit-frame-pointer"))) int stack_trace_frame_symbol(const void* address, int index, char* out,
                                                       size_t size) {
    if (out == nullptr || size == 0 || stack_trace_init() == 0)
        return 0;
    out[0] = '\0';
    if (address == nullptr) {
        void* frames[kBtkMaxFrames + 1];
        const int taken = stack_trace_capture(frames, kBtkMaxFrames + 1);
        // frames[0] lies in the capture, frames[1] in this function, frames[2] in its caller.
        if (index < 0 || index + 2 >= taken)
            return 0;
        address = frames[index + 2];
    }
    btk_frame_symbol symbol;
    btk_frame_symbolize(address, false, &symbol);
    if (symbol.name[0] == '\0')
        return 0;
    // A name longer than the buffer is cut to fit, still ended by a null, and counts as success.
    std::snprintf(out, size, "%s", symbol.name);
    return 1;
}
