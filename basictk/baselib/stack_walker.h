// The stack walker behind tracebacks: it captures a thread's return addresses, turns each into a
// frame entry (symbol, source file and line from the DWARF line tables, module) and hands the
// entries, the loaded modules and its errors to overridable hooks; the default hooks format one line
// each and give it to a print sink.
#pragma once

#include "basictk/rtlcore/srcwrappers/thread_frames.h"

#include <cstdint>
#include <cstdio>
#include <string>

class btkStackWalker {
public:
    class PrintSink {
    public:
        virtual ~PrintSink() = default;
        virtual void Emit(const char* text) = 0;
    };

    // Texts are cut at 1023 characters.
    struct FrameEntry {
        uint64_t address;
        char name[1024];             // as the symbol table has it
        char undecorated[1024];      // the function's name alone
        char full_undecorated[1024]; // with its scope and parameters
        uint64_t displacement;       // from the symbol
        int32_t line_displacement;
        int32_t line;
        char file[1024];
        int32_t symbol_type;
        const char* symbol_type_name; // "DWARF" with line tables, else "-nosymbols-"
        char module[1024];
        uint64_t module_base;
        char image[1024];
        // The first four argument words: not kept on this platform's stack (arguments travel in
        // registers), so they read 0.
        uint32_t parameters[4];
    };

    // OnFrame's kinds.
    enum : int32_t { kFirstFrame = 0, kNextFrame = 1, kLastFrame = 2 };
    enum : int32_t { kSymbolsNone = 0, kSymbolsDwarf = 7 };

    // Options: 0x10 builds the symbol search path, 0x08 reads each module's file version.
    enum : uint32_t { kOptionSearchPath = 0x10, kOptionFileVersion = 0x08, kDefaultOptions = 63 };

    // The binding of the debugging library that names frames (libdw here), one per walker: empty
    // until the first walk loads and binds it. The library itself is loaded once per process;
    // btk_traceback_install loads it ahead so that a fault handler never runs the loader.
    class DebugLibrary {
    public:
        DebugLibrary(btkStackWalker* walker, int32_t process) : walker_(walker), process_(process) {}
        // Loads and binds the library; the first success is kept.
        bool Load();
        bool Loaded() const { return loaded_; }

    private:
        btkStackWalker* walker_;
        int32_t process_;
        bool loaded_ = false;
    };

    // The walker of a process (its id, 0 for this one, and its handle: on this platform the id
    // again) with an optional user symbol path: options 63, a repeat limit of 1000, no sink.
    explicit btkStackWalker(int32_t process_id = 0, int32_t process_handle = 0,
                            const char* symbol_path = nullptr);
    virtual ~btkStackWalker() = default;
    btkStackWalker(const btkStackWalker&) = delete;
    btkStackWalker& operator=(const btkStackWalker&) = delete;

    // Once, before the first capture or show: the search path (the user's path, ".", the current
    // folder, the folder of every module, _NT_SYMBOL_PATH, _NT_ALTERNATE_SYMBOL_PATH), the options
    // and the user's name.
    virtual void OnSymbolsReady(const char* search_path, uint32_t options, const char* user_name);
    // Once per loaded module at the same time.
    virtual void OnModule(const char* image, const char* module, uint64_t base, uint32_t size, int32_t result,
                          const char* symbol_type, const char* symbol_file, uint64_t file_version);
    // Formats a frame's line and emits it; the last-frame call and zero addresses print nothing.
    virtual void OnFrame(int32_t kind, const FrameEntry& entry);
    // Formats "ERROR: <function>, GetLastError: <error> (Address: <address>)" and emits it.
    virtual void OnError(const char* function, int32_t last_error, uint64_t address);
    // Forwards to the print sink, when there is one.
    virtual void Emit(const char* text);

    // The frames of thread `thread_id` (0: the caller's own, from its caller on) into frames, at
    // most `max`; with `fault` given, the faulting thread's frames as the fault handler caught them.
    bool Capture(void** frames, int max, int* count, int32_t thread_id,
                 const btk_thread_frames* fault = nullptr);
    // Makes sink the print sink and shows the frames (-1: up to 200); `faulted` when the first frame
    // is a faulting instruction rather than a return address.
    void Show(PrintSink* sink, void* const* frames, int count, bool faulted = false);

    void SetEndlessLimit(int32_t limit) { endless_limit_ = limit; }
    uint32_t Options() const { return options_; }

private:
    bool InitSymbols();

    DebugLibrary library_;
    PrintSink* sink_ = nullptr;
    int32_t process_handle_;
    int32_t process_id_;
    bool modules_loaded_ = false;
    std::string symbol_path_;
    uint32_t options_ = kDefaultOptions;
    int32_t endless_limit_ = 1000;
    // Another architecture's threads and modules: never the case on this platform.
    bool cross_architecture_ = false;
    FrameEntry entry_;
};

// A print sink over an open stdio stream: each text as a line, flushed at once.
class PrintStackToFILE : public btkStackWalker::PrintSink {
public:
    explicit PrintStackToFILE(std::FILE* out) : out_(out) {}
    void Emit(const char* text) override;

private:
    std::FILE* out_;
};
