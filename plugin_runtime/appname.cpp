#include "plugin_runtime/appname.h"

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
    static std::mutex lock;
    static std::set<std::string> names;
    std::lock_guard<std::mutex> guard(lock);
    return names.insert(name).first->c_str();
}

// The manager's stack; made when `create` is set.
NameStack* stack_of(btk_memmgr* mgr, bool create) {
    void** slot = nullptr;
    if (debugmem_objdata_get(mgr, kStackKey, create ? 1 : 0, &slot) == 0) {
        return nullptr;
    }
    if (*slot == nullptr && create) {
        *slot = new NameStack;
    }
    return static_cast<NameStack*>(*slot);
}

const NameStack* copy_of(void** word) {
    return static_cast<const NameStack*>(*word);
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
    if (stack != nullptr) {
        *word = new NameStack(*stack);
    }
}

void appname_tracker_release(void** word, void*) {
    delete copy_of(word);
    *word = nullptr;
}

int appname_tracker_compare(void** a, void** b, void*) {
    static const NameStack none;
    const NameStack& x = *a != nullptr ? *copy_of(a) : none;
    const NameStack& y = *b != nullptr ? *copy_of(b) : none;
    for (size_t i = 0; i < x.size() && i < y.size(); ++i) {
        if (const int order = std::strcmp(x[i], y[i]); order != 0) {
            return order < 0 ? -1 : 1;
        }
    }
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

void appname_tracker_print(FILE* file, void** word, void*) {
    if (*word == nullptr) {
        return;
    }
    const NameStack& stack = *copy_of(word);
    for (auto name = stack.rbegin(); name != stack.rend(); ++name) {
        std::fprintf(file, "! %s\n", *name);
    }
}
}
