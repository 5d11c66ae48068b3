// The module table behind LoadLibraryW: only what tests register, counted by loads.
#include "platform/win/modules.h"
#include "platform/win/internal/extras.h"
#include "platform/win/internal/handles.h"
#include "platform/win/internal/state.h"
#include "platform/win/messages.h"

#include <deque>
#include <map>
#include <mutex>

namespace plat::win {

namespace detail {

namespace {

// Keeps a list of registered modules and a table of the loaded ones, both under one mutex.
// Registering only makes a name known; the first LoadLibraryW gives it a handle and the last
// FreeLibrary takes that away, while the registration stays and can be loaded again. Look-ups go
// either by name through the list or by handle through the table. The shell functions share none
// of this and report that nothing was found.
inline constexpr uint32_t kKindModule = 12;
// The program's own module, which GetModuleHandleW(nullptr) names.
inline constexpr uintptr_t kProgramModule = uintptr_t(kKindModule) << 28;

// A module's value is non-zero just while its loads count is above zero.
struct Module {
    std::u16string name; // upper case, with its extension
    std::map<std::string, FarProc> exports;
    int loads = 0;
    uint32_t value = 0; // the handle while loaded
};

struct Modules {
    std::mutex mutex;
    std::deque<Module> registered; // stays in place as it grows: the loaded table points into it
    HandleTable<Module*> loaded{kKindModule};
};

Modules& modules() {
    // Allocated and not deleted, so the table can still be used while other statics are destroyed
    // at exit.
    static Modules* state = new Modules;
    return *state;
}

// An extension is looked for only after the last slash, so a dot in a folder does not count:
// "v1.2/theme" becomes "V1.2/THEME.DLL". The folder stays in the key, so that name does not match
// plain "theme".
std::u16string module_key(const char16_t* name) {
    std::u16string key;
    for (; *name; ++name)
        key += *name >= u'a' && *name <= u'z' ? static_cast<char16_t>(*name - u'a' + u'A') : *name;
    const size_t slash = key.find_last_of(u"\\/");
    if (key.find(u'.', slash == std::u16string::npos ? 0 : slash + 1) == std::u16string::npos)
        key += u".DLL";
    return key;
}

// The caller holds the mutex, and must keep it while using the returned pointer.
Module* registered_module(Modules& m, const char16_t* name) {
    const std::u16string key = module_key(name);
    for (Module& module : m.registered)
        if (module.name == key)
            return &module;
    return nullptr;
}

Module* loaded_module(Modules& m, Hmodule handle) {
    Module** module = m.loaded.get(handle_value(handle));
    return module ? *module : nullptr;
}

} // namespace

void reset_modules() {
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    // The loaded table goes first because its entries point into the registered list.
    m.loaded.clear();
    m.registered.clear();
}

} // namespace detail

using namespace detail;

Hmodule LoadLibraryW(const char16_t* name) {
    if (!name || !*name) {
        set_last_error(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    Module* module = registered_module(m, name);
    if (!module) {
        set_last_error(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Only the first load makes a handle; later ones return the same one. The count rises after
    // that has succeeded, so a failed load leaves the module unloaded.
    if (module->loads == 0) {
        module->value = m.loaded.add(std::make_unique<Module*>(module));
        if (!module->value) {
            set_last_error(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }
    ++module->loads;
    return to_handle<Hmodule>(module->value);
}

Hmodule GetModuleHandleW(const char16_t* name) {
    if (!name)
        return reinterpret_cast<Hmodule>(kProgramModule);
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    const Module* module = registered_module(m, name);
    // A module that is registered but not loaded is reported just like an unknown one.
    if (!module || module->loads == 0) {
        set_last_error(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    return to_handle<Hmodule>(module->value);
}

FarProc GetProcAddress(Hmodule handle, const char* name) {
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    const Module* module = loaded_module(m, handle);
    if (!module) {
        // The program's handle is a valid one without exports here, so it gets a different error
        // from a stale or foreign handle.
        set_last_error(handle_value(handle) == kProgramModule ? ERROR_PROC_NOT_FOUND : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A null name counts as not found. Unlike module names, symbols compare with their case.
    const auto found = name ? module->exports.find(name) : module->exports.end();
    if (found == module->exports.end()) {
        set_last_error(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return found->second;
}

Bool FreeLibrary(Hmodule handle) {
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    Module* module = loaded_module(m, handle);
    if (!module) {
        set_last_error(ERROR_INVALID_HANDLE);
        return 0;
    }
    // After two loads the first call leaves the count at 1 and the handle usable; the second
    // removes it from the table.
    if (--module->loads == 0) {
        m.loaded.remove(module->value);
        module->value = 0;
    }
    return 1;
}

uintptr_t SHGetFileInfoW(const char16_t*, Dword, ShFileInfoW* info, Uint, Uint) {
    if (info)
        *info = ShFileInfoW{};
    return 0;
}

Uint ExtractIconExW(const char16_t*, int, Hicon* large, Hicon* small, Uint count) {
    // Either array may be null; one that is given must have room for count entries, and all of
    // them are cleared.
    for (Uint i = 0; i < count; ++i) {
        if (large)
            large[i] = nullptr;
        if (small)
            small[i] = nullptr;
    }
    return 0;
}

Hresult SHGetFolderLocation(Hwnd, int, void*, Dword, ItemIdList** out) {
    if (out)
        *out = nullptr;
    return E_FAIL;
}

namespace test {

void register_module(const std::u16string& name,
                     const std::vector<std::pair<std::string, FarProc>>& exports) {
    Modules& m = modules();
    std::lock_guard lock(m.mutex);
    // Registering a name again adds to the same module and replaces symbols of equal name, so a
    // handle already given out sees the new exports.
    Module* module = registered_module(m, name.c_str());
    if (!module) {
        module = &m.registered.emplace_back();
        module->name = module_key(name.c_str());
    }
    for (const auto& [symbol, address] : exports)
        module->exports[symbol] = address;
}

} // namespace test

} // namespace plat::win
