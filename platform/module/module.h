// Stand-in for the Windows module services: loading a library and finding its
// functions (LoadLibrary, GetProcAddress, FreeLibrary) and module information
// (GetModuleHandleEx from an address, GetModuleFileName) over dlopen and dladdr.
#pragma once

#include <string>

namespace plat::module {

// How a library is loaded: symbols bound at once or on first use; its symbols
// kept to itself or offered to later loads; or only found when already loaded.
enum Load : int {
    kNow = 0x1,
    kLazy = 0x2,
    kGlobal = 0x4,
    kNoLoad = 0x8,
};

// Loads a library (a path, or a bare name searched as the dynamic loader
// does); null when it cannot be loaded, with the reason in last_error().
void* open(const char* path, int how = kNow);
// The program's own image (GetModuleHandle of no name): its symbols and those of the libraries loaded
// with it. Valid for the whole process; nothing to release.
void* program();
// The address of a symbol of a loaded library, null when it has none.
void* symbol(void* handle, const char* name);
// Releases a handle of open(); 0 on success.
int close(void* handle);
// The loader's reason for the last failure of this thread, empty when none.
std::string last_error();

// Finds a symbol of a loaded library as a function of the given type; false when it has none.
template <typename Call> bool bind(void* handle, const char* name, Call& call) {
    void* address = symbol(handle, name);
    call = reinterpret_cast<Call>(address);
    return address != nullptr;
}

// A table of a library's calls, filled once by `bind_all` (library handle, table) from the library
// opened by name; null when the library or one of its calls cannot be found. The library stays open.
template <typename Calls, typename BindAll>
const Calls* open_calls(const char* library_name, BindAll bind_all) {
    static Calls calls{};
    void* library = open(library_name, kNow);
    return library != nullptr && bind_all(library, calls) ? &calls : nullptr;
}

// A loaded library owned by one object: closed when the object goes.
class Library {
public:
    Library() = default;
    explicit Library(const char* path, int how = kNow) : handle_(open(path, how)) {}
    ~Library() { reset(); }
    Library(Library&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Library& operator=(Library&& other) noexcept;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    explicit operator bool() const { return handle_ != nullptr; }
    void* handle() const { return handle_; }
    void* symbol(const char* name) const { return plat::module::symbol(handle_, name); }
    void reset();

private:
    void* handle_ = nullptr;
};

// The module that holds an address: the file it was loaded from and the
// address it was loaded at (the module handle of Windows).
struct Info {
    std::string path;
    void* base = nullptr;
};
// False when the address lies in no loaded module.
bool info_of(const void* address, Info& info);
// The path of the module that holds an address, empty when there is none.
std::string path_of(const void* address);

} // namespace plat::module
