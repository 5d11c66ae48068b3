// The installed archive handler and the calls that forward to it.
#include "pfa/pfa_archive.h"

#include <atomic>

namespace {

// The release store pairs with the acquire loads, so a thread that sees the pointer also sees the
// table filled in before it was installed. Only the pointer is kept, not a copy of the table.
std::atomic<const pfa_archive_handler*> g_handler{nullptr};

} // namespace

extern "C" {

void pfa_archive_install(const pfa_archive_handler* handler) {
    g_handler.store(handler, std::memory_order_release);
}

int pfa_archive_hook_installed() {
    return g_handler.load(std::memory_order_acquire) != nullptr ? 1 : 0;
}

int32_t pfa_archive_open(pfa* file, pfa** folder) {
    if (folder == nullptr) {
        return PFA_INVALID;
    }
    *folder = nullptr;
    // Loaded once into a local, so a handler removed between the test and the call cannot turn the
    // pointer null.
    const pfa_archive_handler* handler = g_handler.load(std::memory_order_acquire);
    if (handler == nullptr) {
        return PFA_NO_ARCHIVE_HANDLER;
    }
    if (pfa_is_valid(file) == 0) {
        return PFA_INVALID;
    }
    return handler->open(file, folder);
}

int32_t pfa_archive_read_member(pfa* folder, const char* member, int64_t cap, void** data, int64_t* size) {
    // Output pointers are checked before the handler, so a null one gives 11 even when none is
    // installed.
    if (data == nullptr || size == nullptr) {
        return PFA_INVALID;
    }
    *data = nullptr;
    *size = 0;
    const pfa_archive_handler* handler = g_handler.load(std::memory_order_acquire);
    if (handler == nullptr) {
        return PFA_NO_ARCHIVE_HANDLER;
    }
    if (pfa_is_valid(folder) == 0 || member == nullptr || cap < 0) {
        return PFA_INVALID;
    }
    return handler->read_member(folder, member, cap, data, size);
}

int32_t pfa_archive_close(pfa** folder) {
    // Here the missing handler is reported first, even for a null folder.
    const pfa_archive_handler* handler = g_handler.load(std::memory_order_acquire);
    if (handler == nullptr) {
        return PFA_NO_ARCHIVE_HANDLER;
    }
    if (folder == nullptr || pfa_is_valid(*folder) == 0) {
        return PFA_INVALID;
    }
    return handler->close(folder);
}

} // extern "C"
