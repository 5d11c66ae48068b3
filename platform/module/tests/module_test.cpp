#include "platform/module/module.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

namespace mod = plat::module;

std::string probe_path() {
    const char* path = std::getenv("MODULE_PROBE");
    return path != nullptr ? path : "";
}

using Answer = int (*)();
using OwnAddress = const void* (*)();

TEST(Load, FindsAndCallsAFunctionOfALoadedLibrary) {
    mod::Library library(probe_path().c_str());
    ASSERT_TRUE(library) << mod::last_error();
    auto answer = reinterpret_cast<Answer>(library.symbol("module_probe_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(library.symbol("no_such_function"), nullptr);
    EXPECT_NE(mod::last_error(), "");
}

TEST(Load, RefusesWhatCannotBeLoaded) {
    struct Case {
        const char* path;
        int how;
        bool gives_reason; // the loader explains only a failed load
    };
    const std::string probe = probe_path();
    std::ofstream("not_a_library.so") << "text\n";
    const Case cases[] = {
        {"/no/such/library.so", mod::kNow, true},
        {"./not_a_library.so", mod::kLazy, true},
        {probe.c_str(), mod::kNoLoad, false}, // not loaded yet, so not found
    };
    for (const Case& c : cases) {
        void* handle = mod::open(c.path, c.how);
        EXPECT_EQ(handle, nullptr) << c.path;
        EXPECT_EQ(!mod::last_error().empty(), c.gives_reason) << c.path;
        mod::close(handle);
    }
    EXPECT_EQ(mod::open(nullptr), nullptr);
    EXPECT_EQ(mod::symbol(nullptr, "module_probe_answer"), nullptr);
    EXPECT_NE(mod::close(nullptr), 0);
}

TEST(Load, NoLoadFindsALibraryAlreadyLoaded) {
    mod::Library first(probe_path().c_str());
    ASSERT_TRUE(first);
    mod::Library again(probe_path().c_str(), mod::kNoLoad);
    EXPECT_TRUE(again);
}

TEST(Info, NamesTheFileAndBaseOfTheModuleThatHoldsAnAddress) {
    mod::Library library(probe_path().c_str(), mod::kLazy);
    ASSERT_TRUE(library);
    auto own = reinterpret_cast<OwnAddress>(library.symbol("module_probe_own_address"));
    ASSERT_NE(own, nullptr);
    mod::Info info;
    ASSERT_TRUE(mod::info_of(own(), info));
    EXPECT_EQ(info.path, probe_path());
    EXPECT_NE(info.base, nullptr);
    EXPECT_LE(info.base, own());

    // An address of this program lies in another module than the library.
    static int local = 0;
    mod::Info program;
    ASSERT_TRUE(mod::info_of(&local, program));
    EXPECT_NE(program.path, info.path);
    EXPECT_NE(program.base, info.base);
}

TEST(Info, NothingForAnAddressOutsideEveryModule) {
    mod::Info info;
    EXPECT_FALSE(mod::info_of(nullptr, info));
    EXPECT_FALSE(mod::info_of(reinterpret_cast<const void*>(std::uintptr_t{16}), info));
    EXPECT_EQ(mod::path_of(nullptr), "");
}

} // namespace
