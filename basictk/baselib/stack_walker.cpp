#include "basictk/baselib/stack_walker.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <cinttypes>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr int kDefaultShowCount = 200;
constexpr int kLineSize = 1024;
constexpr size_t kSearchPathSize = 4096;

// Capture and show of every walker run one at a time. Recursive: a fault inside a walk may still
// walk its own thread.
std::recursive_mutex& walk_lock() {
    static std::recursive_mutex lock;
    return lock;
}

// printf-style into a line of 1024 bytes, cut to its first 1023 characters.
void bounded(char (&line)[kLineSize], const char* format, ...) __attribute__((format(printf, 2, 3)));
void bounded(char (&line)[kLineSize], const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
}

void copy_cut(char (&out)[1024], const char* text) {
    std::snprintf(out, sizeof out, "%s", text != nullptr ? text : "");
}

const char* base_name(const char* path) {
    const char* cut = std::strrchr(path, '/');
    return cut != nullptr ? cut + 1 : path;
}

// The function's name without its parameter list: up to the '(' that opens the last outermost group.
std::string without_parameters(const char* name) {
    const std::string text = name;
    int depth = 0;
    for (size_t i = text.size(); i-- > 0;) {
        if (text[i] == ')') {
            ++depth;
        } else if (text[i] == '(' && --depth == 0) {
            return text.substr(0, i);
        }
    }
    return text;
}

struct ModuleVisit {
    btkStackWalker* walker;
};

} // namespace

btkStackWalker::btkStackWalker(int32_t process_id, int32_t process_handle, const char* symbol_path)
    : library_(this, process_handle != 0 ? process_handle : btk_process_id()),
      process_handle_(process_handle != 0 ? process_handle : btk_process_id()),
      process_id_(process_id != 0 ? process_id : btk_process_id()),
      symbol_path_(symbol_path != nullptr ? symbol_path : ""), entry_{} {
    (void)cross_architecture_;
}

bool btkStackWalker::DebugLibrary::Load() {
    if (!loaded_) {
        loaded_ = btk_frame_symbols_bind();
    }
    return loaded_;
}

void btkStackWalker::OnSymbolsReady(const char*, uint32_t, const char*) {}

void btkStackWalker::OnModule(const char*, const char*, uint64_t, uint32_t, int32_t, const char*, const char*,
                              uint64_t) {}

void btkStackWalker::OnFrame(int32_t kind, const FrameEntry& entry) {
    if (kind == kLastFrame || entry.address == 0) {
        return;
    }
    const bool lines = entry.symbol_type == kSymbolsDwarf;
    const char* name = !lines                           ? "NULL"
                       : entry.full_undecorated[0] != 0 ? entry.full_undecorated
                       : entry.undecorated[0] != 0      ? entry.undecorated
                       : entry.name[0] != 0             ? entry.name
                                                        : "NULL";
    const char* file = lines && entry.file[0] != 0 ? base_name(entry.file) : "NULL";
    char line[kLineSize];
    bounded(line, "0x%016" PRIX64 "\t%s (%s:%d) (%s:0x%016" PRIX64 ") ( 0x%x, 0x%x, 0x%x, 0x%x ) ",
            entry.address, name, file, lines ? entry.line : 0, entry.module[0] != 0 ? entry.module : "NULL",
            entry.module_base, entry.parameters[0], entry.parameters[1], entry.parameters[2],
            entry.parameters[3]);
    Emit(line);
}

void btkStackWalker::OnError(const char* function, int32_t last_error, uint64_t address) {
    char line[kLineSize];
    bounded(line, "ERROR: %s, GetLastError: %d (Address: 0x%016" PRIX64 ")", function, last_error, address);
    Emit(line);
}

void btkStackWalker::Emit(const char* text) {
    if (sink_ != nullptr) {
        sink_->Emit(text);
    }
}

bool btkStackWalker::InitSymbols() {
    if (modules_loaded_) {
        return library_.Loaded();
    }
    modules_loaded_ = true;
    if (!library_.Load()) {
        OnError("Error while initializing dbghelp.dll", 0, 0);
        return false;
    }
    std::string path;
    if ((options_ & kOptionSearchPath) != 0) {
        // Each part once, each followed by ';', in at most 4095 characters.
        auto add = [&path](const std::string& part) {
            if (!part.empty() && (";" + path).find(";" + part + ";") == std::string::npos &&
                path.size() + part.size() + 1 < kSearchPathSize) {
                path += part + ";";
            }
        };
        add(symbol_path_);
        add(".");
        char here[4096];
        if (btk_getcwd(here, sizeof here) != nullptr) {
            add(here);
        }
        // The main module's folder, then those of the other modules outside the system's folder.
        using Add = decltype(add);
        struct Folders {
            Add* to_path;
            std::string system;
            bool main = true;
        } folders{&add, btk_getenv("WINDIR") != nullptr ? btk_getenv("WINDIR") : ""};
        btk_module_list(
            [](const char* image, uintptr_t, uintptr_t, void* data) {
                auto* f = static_cast<Folders*>(data);
                const char* cut = std::strrchr(image, '/');
                const std::string folder = cut != nullptr ? std::string(image, cut) : std::string(".");
                const bool system = !f->system.empty() && folder.rfind(f->system, 0) == 0 &&
                                    (folder.size() == f->system.size() || folder[f->system.size()] == '/' ||
                                     f->system.back() == '/');
                if (f->main || !system) {
                    (*f->to_path)(folder);
                }
                f->main = false;
            },
            &folders);
        for (const char* name : {"_NT_SYMBOL_PATH", "_NT_ALTERNATE_SYMBOL_PATH"}) {
            if (const char* value = btk_getenv(name)) {
                add(value);
            }
        }
    }
    char user[256] = {};
    btk_password_user_name(user, sizeof user);
    OnSymbolsReady(path.c_str(), options_, user);
    ModuleVisit visit{this};
    btk_module_list(
        [](const char* image, uintptr_t base, uintptr_t size, void* data) {
            // The line tables are read as the frames need them: the module's symbols are deferred.
            // No version resource here: the file version reads 0.
            static_cast<ModuleVisit*>(data)->walker->OnModule(
                image, base_name(image), base, static_cast<uint32_t>(size), 0, "-deferred-", image, 0);
        },
        &visit);
    return true;
}

bool btkStackWalker::Capture(void** frames, int max, int* count, int32_t thread_id,
                             const btk_thread_frames* fault) {
    std::lock_guard<std::recursive_mutex> held(walk_lock());
    InitSymbols();
    *count = 0;
    static btk_thread_frames captured; // large: kept off the (alternate) stack
    const btk_thread_frames* source = fault;
    if (source == nullptr) {
        if (btk_thread_capture(thread_id, &captured) != 0) {
            OnError("StackWalk64", -1, 0);
            return false;
        }
        source = &captured;
    }
    for (int i = 0; i < source->count && *count < max; ++i) {
        if (source->frames[i] == nullptr) {
            break;
        }
        frames[(*count)++] = source->frames[i];
    }
    return true;
}

void btkStackWalker::Show(PrintSink* sink, void* const* frames, int count, bool faulted) {
    std::lock_guard<std::recursive_mutex> held(walk_lock());
    sink_ = sink;
    InitSymbols();
    if (count < 0) {
        count = kDefaultShowCount;
    }
    int32_t repeats = 0;
    for (int i = 0; i < count; ++i) {
        const void* address = frames[i];
        if (address == nullptr && i > 0) {
            break;
        }
        // A frame that returns to itself, again and again, is a walk that cannot end.
        repeats = i > 0 && frames[i] == frames[i - 1] ? repeats + 1 : 0;
        if (repeats > endless_limit_) {
            OnError("StackWalk64-Endless-Callstack!", 0, reinterpret_cast<uintptr_t>(address));
            break;
        }
        btk_frame_symbol symbol;
        btk_frame_symbolize(address, faulted && i == 0, &symbol);
        if (symbol.module[0] == '\0') {
            OnError("Module information could not be found", 0, reinterpret_cast<uintptr_t>(address));
            continue;
        }
        FrameEntry& entry = entry_;
        entry = FrameEntry{};
        entry.address = reinterpret_cast<uintptr_t>(address);
        copy_cut(entry.name, symbol.name);
        copy_cut(entry.undecorated, without_parameters(symbol.name).c_str());
        copy_cut(entry.full_undecorated, symbol.name);
        entry.displacement = symbol.displacement;
        entry.line = symbol.line;
        copy_cut(entry.file, symbol.file);
        entry.symbol_type = symbol.file[0] != '\0' ? kSymbolsDwarf : kSymbolsNone;
        entry.symbol_type_name = symbol.file[0] != '\0' ? "DWARF" : "-nosymbols-";
        copy_cut(entry.module, base_name(symbol.module));
        entry.module_base = symbol.module_base;
        copy_cut(entry.image, symbol.module);
        OnFrame(i == 0 ? kFirstFrame : kNextFrame, entry);
    }
    entry_ = FrameEntry{};
    OnFrame(kLastFrame, entry_);
}

void PrintStackToFILE::Emit(const char* text) {
    std::fprintf(out_, "%s\n", text);
    std::fflush(out_);
}
