#include "basictk/rtlcore/srcwrappers/library_unload.h"

#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <chrono>
#include <thread>

namespace {

// A start is short (the unloader decides whether to go on): waiters look again this often, with the
// lock left meanwhile.
constexpr auto kStartingLookSlice = std::chrono::microseconds(200);

class UnloadLock {
public:
    UnloadLock() : ctx_(btk_rtl_context()) {
        if (ctx_ != nullptr) {
            rtl_mutex_lock(&ctx_->context_lock);
        }
    }
    ~UnloadLock() {
        if (ctx_ != nullptr) {
            rtl_mutex_unlock(&ctx_->context_lock);
        }
    }
    UnloadLock(const UnloadLock&) = delete;
    UnloadLock& operator=(const UnloadLock&) = delete;

    // The flag word the marks live in; null without a runtime.
    uint32_t* Flags() const { return ctx_ != nullptr ? &ctx_->root->flags : nullptr; }
    void Pause() {
        rtl_mutex_unlock(&ctx_->context_lock);
        std::this_thread::sleep_for(kStartingLookSlice);
        rtl_mutex_lock(&ctx_->context_lock);
    }

private:
    btkRtlContext* ctx_;
};

} // namespace

bool btk_library_unload_gate() {
    UnloadLock held;
    uint32_t* flags = held.Flags();
    if (flags == nullptr) {
        return true;
    }
    while ((*flags & kBtkCtxUnloadStarting) != 0) {
        held.Pause();
    }
    return (*flags & kBtkCtxUnloadInProgress) == 0;
}

btkLibraryUnload::btkLibraryUnload() {
    UnloadLock held;
    uint32_t* flags = held.Flags();
    if (flags == nullptr) {
        return;
    }
    while ((*flags & (kBtkCtxUnloadStarting | kBtkCtxUnloadInProgress)) != 0) {
        held.Pause();
    }
    *flags |= kBtkCtxUnloadStarting;
    marked_ = true;
}

btkLibraryUnload::~btkLibraryUnload() {
    if (marked_) {
        UnloadLock held;
        *held.Flags() &= ~(kBtkCtxUnloadStarting | kBtkCtxUnloadInProgress);
    }
}

void btkLibraryUnload::Proceed(bool unload) {
    if (!marked_) {
        return;
    }
    UnloadLock held;
    uint32_t* flags = held.Flags();
    *flags &= ~kBtkCtxUnloadStarting;
    if (unload) {
        *flags |= kBtkCtxUnloadInProgress;
    } else {
        *flags &= ~kBtkCtxUnloadInProgress;
    }
}
