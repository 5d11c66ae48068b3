// The module table: absent system libraries, registered fakes and load counts; the shell finds
// nothing.
#include "platform/win/modules.h"
#include "platform/win/tests/win_fixture.h"
#include "platform/win/theme.h"

namespace plat::win::testing {
namespace {

using Modules = WinTest;

// The fixed handle is a mark: getting 0x7E back through the looked-up pointer proves that this
// function was the one called.
Htheme fake_open_theme(Hwnd, const char16_t*) {
    return reinterpret_cast<Htheme>(0x7E);
}

TEST_F(Modules, ThemeLibraryAbsent) {
    for (const char16_t* name : {u"UXTHEME", u"DWMAPI", u"RICHED20.DLL", u"uxtheme.dll"}) {
        // Clearing the last error first makes sure that the code checked below was set by this
        // call.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryW(name), nullptr);
        EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    }

    // Registering makes the name loadable but hands out no handle; LoadLibraryW does that and
    // counts the load.
    test::register_module(u"UXTHEME", {{"OpenThemeData", reinterpret_cast<FarProc>(&fake_open_theme)}});
    const Hmodule theme = LoadLibraryW(u"uxtheme.dll");
    ASSERT_NE(theme, nullptr) << "names ignore case and the .dll a bare name implies";
    EXPECT_EQ(GetModuleHandleW(u"UXTHEME"), theme);
    const auto open = reinterpret_cast<OpenThemeDataFn>(GetProcAddress(theme, "OpenThemeData"));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open(nullptr, u"BUTTON"), reinterpret_cast<Htheme>(0x7E));
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(theme, "Nope"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);

    EXPECT_TRUE(FreeLibrary(theme));
    EXPECT_FALSE(FreeLibrary(theme)) << "one load, so the second release finds nothing";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    // After the last release the handle is dead for lookups as well, and the name no longer counts
    // as loaded although it is still registered.
    EXPECT_EQ(GetProcAddress(theme, "OpenThemeData"), nullptr);
    EXPECT_EQ(GetModuleHandleW(u"UXTHEME"), nullptr);
}

TEST_F(Modules, LoadsCountAndResetForgetsFakes) {
    test::register_module(u"FAKE", {});
    const Hmodule first = LoadLibraryW(u"FAKE");
    // A second load returns the same handle and raises the count to two, so two releases are
    // needed before the module is gone.
    EXPECT_EQ(LoadLibraryW(u"fake.DLL"), first);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_EQ(GetModuleHandleW(u"FAKE"), first) << "one load is still held";
    EXPECT_TRUE(FreeLibrary(first));
    const Hmodule again = LoadLibraryW(u"FAKE");
    EXPECT_NE(again, first) << "a stale handle never comes back";
    // A null name asks for the program itself, which needs no load.
    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);

    test::reset();
    EXPECT_EQ(LoadLibraryW(u"FAKE"), nullptr);
}

TEST_F(Modules, ShellFindsNothing) {
    ShFileInfoW info;
    // The values set before each call here are non-zero on purpose, so the zeros and nulls checked
    // afterwards show that the call cleared its outputs even though it found nothing.
    info.iIcon = 5;
    EXPECT_EQ(SHGetFileInfoW(u"/tmp", 0, &info, sizeof info, 0), 0u);
    EXPECT_EQ(info.iIcon, 0);
    Hicon large = reinterpret_cast<Hicon>(1), small = reinterpret_cast<Hicon>(1);
    EXPECT_EQ(ExtractIconExW(u"/bin/sh", 0, &large, &small, 1), 0u);
    EXPECT_EQ(large, nullptr);
    EXPECT_EQ(small, nullptr);
    ItemIdList* folder = reinterpret_cast<ItemIdList*>(1);
    EXPECT_EQ(SHGetFolderLocation(nullptr, 5, nullptr, 0, &folder), E_FAIL);
    EXPECT_EQ(folder, nullptr);
}

} // namespace
} // namespace plat::win::testing
