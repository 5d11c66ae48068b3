// The library-unload gate: whether libraries may be unloaded now, and the marks of an unload of
// libraries (starting, then in progress or called off, then ended) that the gate answers by. The
// marks live in the process root's runtime context, so every module of the process sees them.
#pragma once

#include <cstdint>

// Flag bits of the root context's flag word.
constexpr uint32_t kBtkCtxUnloadStarting = 1u << 13;
constexpr uint32_t kBtkCtxUnloadInProgress = 1u << 14;

// Under the runtime's lock: false while an unload of libraries is in progress (it first waits while
// one is starting); true otherwise.
bool btk_library_unload_gate();

// One unload of libraries at a time: the constructor marks it starting (waiting while another one is
// under way), `Proceed` marks it in progress or calls it off, the destructor ends it.
class btkLibraryUnload {
public:
    btkLibraryUnload();
    ~btkLibraryUnload();
    btkLibraryUnload(const btkLibraryUnload&) = delete;
    btkLibraryUnload& operator=(const btkLibraryUnload&) = delete;

    void Proceed(bool unload);

private:
    bool marked_ = false;
};
