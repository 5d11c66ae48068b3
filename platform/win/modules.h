// Libraries loaded at run time and the shell's look-ups. No system library is present: LoadLibraryW
// finds only the modules a test registers, so "UXTHEME", "DWMAPI" and "RICHED20.DLL" are absent
// (ERROR_MOD_NOT_FOUND) and callers take their paths for a missing library.
#pragma once

#include "platform/win/types.h"

#include <string>
#include <utility>
#include <vector>

namespace plat::win {

// A function of any type, cast to its own type before the call.
using FarProc = void (*)();

inline constexpr Dword ERROR_PROC_NOT_FOUND = 127;

// Names compare without regard to ASCII case, and a name without an extension means its ".DLL". Each
// load counts; the module goes with the last FreeLibrary, after which its handle is stale.
Hmodule LoadLibraryW(const char16_t* name);
// A loaded module without counting a load; null names the program itself.
Hmodule GetModuleHandleW(const char16_t* name);
FarProc GetProcAddress(Hmodule module, const char* name);
Bool FreeLibrary(Hmodule module);

// The shell finds no file information, icons or folders here.
struct ShFileInfoW {
    Hicon hIcon = nullptr;
    int32_t iIcon = 0;
    Dword dwAttributes = 0;
    char16_t szDisplayName[260] = {};
    char16_t szTypeName[80] = {};
};
struct ItemIdList;
inline constexpr Hresult E_FAIL = static_cast<Hresult>(0x80004005);
uintptr_t SHGetFileInfoW(const char16_t* path, Dword attributes, ShFileInfoW* info, Uint size, Uint flags);
Uint ExtractIconExW(const char16_t* file, int index, Hicon* large, Hicon* small, Uint count);
Hresult SHGetFolderLocation(Hwnd owner, int folder, void* token, Dword reserved, ItemIdList** out);

namespace test {

// Adds a module that LoadLibraryW finds from now until reset, with its exported functions.
void register_module(const std::u16string& name, const std::vector<std::pair<std::string, FarProc>>& exports);

} // namespace test

} // namespace plat::win
