#include "platform/module/module.h"

#include <dlfcn.h>

namespace plat::module {

void* open(const char* path, int how) {
    if (path == nullptr) {
        return nullptr;
    }
    int flags = (how & kLazy) ? RTLD_LAZY : RTLD_NOW;
    flags |= (how & kGlobal) ? RTLD_GLOBAL : RTLD_LOCAL;
    if (how & kNoLoad) {
        flags |= RTLD_NOLOAD;
    }
    return dlopen(path, flags);
}

void* program() {
    // The main image is never unloaded, so the handle outlives the reference given back here.
    void* self = dlopen(nullptr, RTLD_LAZY);
    if (self != nullptr) {
        dlclose(self);
    }
    return self;
}

void* symbol(void* handle, const char* name) {
    if (handle == nullptr || name == nullptr) {
        return nullptr;
    }
    // A symbol may be null; clearing first keeps an older failure from
    // standing for this lookup.
    dlerror();
    return dlsym(handle, name);
}

int close(void* handle) {
    return handle != nullptr ? dlclose(handle) : -1;
}

std::string last_error() {
    const char* text = dlerror();
    return text != nullptr ? text : "";
}

Library& Library::operator=(Library&& other) noexcept {
    if (this != &other) {
        reset();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

void Library::reset() {
    if (handle_ != nullptr) {
        close(handle_);
        handle_ = nullptr;
    }
}

bool info_of(const void* address, Info& info) {
    Dl_info found{};
    if (address == nullptr || dladdr(address, &found) == 0) {
        return false;
    }
    info.path = found.dli_fname != nullptr ? found.dli_fname : "";
    info.base = found.dli_fbase;
    return true;
}

std::string path_of(const void* address) {
    Info info;
    return info_of(address, info) ? info.path : std::string();
}

} // namespace plat::module
