#include "basictk/rtlcore/srcwrappers/library_unload.h"

#include "basictk/rtlcore/srcwrappers/rtl_context.h"

#include <chrono>
#include <thread>

namespace {

// A start is short (the unloader decides whether to go on): waiters look again this often, with the
// lock left meanwhile.
constexpr auto kStartingLookSlice = std::chrono::microseconds(200);

// Leaves the held context lock for a moment, so that the unloader can decide.
void pause_held(btkRtlContext* ctx) {
    rtl_mutex_unlock(&ctx->context_lock);
    std::this_thread::sleep_for(kStartingLookSlice);
    rtl_mutex_lock(&ctx->context_lock);
}

} // namespace

bool btk_library_unload_gate() {
    btkRtlContext* ctx = btk_rtl_context();
    if (ctx == nullptr) {
        return true;
    }
    btkRtlContextLock held(ctx);
    const uint32_t& flags = ctx->root->flags;
    while ((flags & kBtkCtxUnloadStarting) != 0) {
        pause_held(ctx);
    }
    return (flags & kBtkCtxUnloadInProgress) == 0;
}

btkLibraryUnload::btkLibraryUnload() {
    btkRtlContext* ctx = btk_rtl_context();
    if (ctx == nullptr) {
        return;
    }
    btkRtlContextLock held(ctx);
    uint32_t& flags = ctx->root->flags;
    while ((flags & (kBtkCtxUnloadStarting | kBtkCtxUnloadInProgress)) != 0) {
        pause_held(ctx);
    }
    flags |= kBtkCtxUnloadStarting;
    marked_ = true;
}

btkLibraryUnload::~btkLibraryUnload() {
    if (marked_) {
        btkRtlContext* ctx = btk_rtl_context();
        btkRtlContextLock held(ctx);
        ctx->root->flags &= ~(kBtkCtxUnloadStarting | kBtkCtxUnloadInProgress);
    }
}

void btkLibraryUnload::Proceed(bool unload) {
    if (!marked_) {
        return;
    }
    btkRtlContext* ctx = btk_rtl_context();
    btkRtlContextLock held(ctx);
    uint32_t& flags = ctx->root->flags;
    flags &= ~kBtkCtxUnloadStarting;
    if (unload) {
        flags |= kBtkCtxUnloadInProgress;
    } else {
        flags &= ~kBtkCtxUnloadInProgress;
    }
}
