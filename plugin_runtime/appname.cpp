/*
 * Keeps a vector of interned name pointers in a manager's debug record and takes snapshots of it
 * for recorded blocks. Push, pop and the queries reach the vector through stack_of, where push
 * alone creates it; the tracker functions copy the pointers into a block's word, compare and print
 * those copies, and release them. As names are never removed from the intern set, a copy needs
 * only the pointers.
 */
#include "plugin_runtime/appname.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "plugin_runtime/debugmem.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// The object-data key of the stack in a manager's debug record.
constexpr int32_t kStackKey = 0x61707073;

using NameStack = std::vector<const char*>;

// Names live for the process, so that the copies in tracker words stay valid after a pop.
const char* intern(const char* name) {
    // A set node does not move when others are inserted, so each returned pointer holds, and
    // pushing an equal name again gives the same pointer. The lock guards the set alone, not the
    // managers' stacks.
    static std::mutex lock;
    static std::set<std::string> names;
    std::lock_guard<std::mutex> guard(lock);
    return names.insert(name).first->c_str();
}

// The manager's stack; made when `create` is set.
NameStack* stack_of(btk_memmgr* mgr, bool create) {
    void** slot = nullptr;
    // Null comes back when there is no slot, or no stack yet and create is not set; the queries
    // answer both like an empty stack.
    if (debugmem_objdata_get(mgr, kStackKey, create ? 1 : 0, &slot) == 0) {
        return nullptr;
    }
    if (*slot == nullptr && create) {
        *slot = new NameStack;
    }
    return static_cast<NameStack*>(*slot);
}

// A tracker word holds a growable array of the name pointers (top last), made on the allocating manager.
const char* const* copy_of(void** word, int32_t* count) {
    *count = *word != nullptr ? xar_count(word) : 0;
    return static_cast<const char* const*>(*word);
}

} // namespace

extern "C" {

void appname_push(btk_memmgr* mgr, const char* name) {
    if (name == nullptr) {
        return;
    }
    if (NameStack* stack = stack_of(mgr, true)) {
        stack->push_back(intern(name));
    }
}

void appname_pop(btk_memmgr* mgr) {
    NameStack* stack = stack_of(mgr, false);
    if (stack != nullptr && !stack->empty()) {
        stack->pop_back();
    }
}

const char* appname_top(btk_memmgr* mgr) {
    const NameStack* stack = stack_of(mgr, false);
    return stack != nullptr && !stack->empty() ? stack->back() : nullptr;
}

int32_t appname_depth(btk_memmgr* mgr) {
    const NameStack* stack = stack_of(mgr, false);
    return stack != nullptr ? static_cast<int32_t>(stack->size()) : 0;
}

void appname_register_tracker() {
    static std::once_flag once;
    std::call_once(once, [] {
        debugmem_add_app_tracker(appname_tracker_alloc, appname_tracker_release, appname_tracker_print,
                                 appname_tracker_compare, nullptr);
    });
}

void appname_tracker_alloc(void** word, void*, void*, btk_memmgr* mgr) {
    const NameStack* stack = stack_of(mgr, false);
    if (stack == nullptr) {
        return;
    }
    const auto n = static_cast<int32_t>(stack->size());
    // The word gets its own array because the stack goes on changing while the block lives.
    void* copy = memmgr_xar_alloc(mgr, n, int32_t(sizeof(const char*)), 1);
    if (copy != nullptr && n > 0) {
        std::memcpy(copy, stack->data(), size_t(n) * sizeof(const char*));
    }
    *word = copy;
}

void appname_tracker_release(void** word, void*) {
    // Clearing the word afterwards makes a second release do nothing.
    if (*word != nullptr) {
        xar_free(word);
    }
    *word = nullptr;
}

int appname_tracker_compare(void** a, void** b, void*) {
    int32_t nx = 0;
    int32_t ny = 0;
    const char* const* x = copy_of(a, &nx);
    const char* const* y = copy_of(b, &ny);
    for (int32_t i = 0; i < nx && i < ny; ++i) {
        if (const int order = std::strcmp(x[i], y[i]); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    // With the shared names equal, the shorter stack goes first: {"a"} before {"a", "b"}, but
    // {"b"} after both. A null word counts as no names.
    return nx < ny ? -1 : (nx > ny ? 1 : 0);
}

void appname_tracker_print(FILE* file, void** word, void*) {
    int32_t n = 0;
    const char* const* names = copy_of(word, &n);
    for (int32_t i = n - 1; i >= 0; --i) {
        std::fprintf(file, "! %s\n", names[i]);
    }
}
}
