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
// The address of a symbol of a loaded library, null when it has none.
void* symbol(void* handle, const char* name);
// Releases a handle of open(); 0 on success.
int close(void* handle);
// The loader's reason for the last failure of this thread, empty when none.
std::string last_error();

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
