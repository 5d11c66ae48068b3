// The light stack trace: frames captured from a named function print with its name, file and line;
// the count bounds the list; addresses without a symbol print as "UnNamed"; a frame's symbol by
// index or by address.
#include "basictk/baselib/stack_trace.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string printed(void* const* frames, const char* prefix) {
    std::FILE* out = std::tmpfile();
    stack_trace_print(frames, prefix, out);
    std::rewind(out);
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0) text.append(buffer, got);
    std::fclose(out);
    return text;
}

__attribute__((noinline)) int named_capture_site(void** frames, int count) {
    const int taken = stack_trace_capture(frames, count);
    asm volatile("" ::: "memory");
    return taken;
}

__attribute__((noinline)) std::string named_symbol_site(int index) {
    char name[256];
    const int found = stack_trace_frame_symbol(nullptr, index, name, sizeof name);
    asm volatile("" ::: "memory");
    return found != 0 ? name : "";
}

TEST(StackTrace, CapturedFramesPrintNameFileAndLine) {
    ASSERT_EQ(stack_trace_init(), 1);
    void* frames[64];
    const int taken = named_capture_site(frames, 64);
    ASSERT_GT(taken, 2);
    EXPECT_EQ(frames[taken], nullptr);
    const std::string text = printed(frames, "> ");
    const std::string first = text.substr(0, text.find('\n'));
    EXPECT_TRUE(std::regex_match(first, std::regex(R"(> .*named_capture_site.* : /tests/stack_trace_test\.cpp : [0-9]+ :)")))
        << text;
    EXPECT_NE(text.find("StackTrace_CapturedFramesPrintNameFileAndLine_Test::TestBody"), std::string::npos) << text;
    // Frames without a line show their distance from the symbol.
    EXPECT_TRUE(std::regex_search(text, std::regex(R"(testing::Test::Run\(\) \+ 0x[1-9a-f][0-9a-f]*\n)"))) << text;
}

TEST(StackTrace, CountBoundsTheList) {
    struct Case {
        int count;
        int most;
    };
    const Case cases[] = {{1, 0}, {2, 1}, {3, 2}};
    for (const Case& c : cases) {
        void* frames[8] = {};
        frames[c.count - 1] = &frames; // must be overwritten by the end marker
        EXPECT_EQ(named_capture_site(frames, c.count), c.most) << c.count;
        EXPECT_EQ(frames[c.most], nullptr) << c.count;
    }
    testing::internal::CaptureStderr();
    stack_trace_dump(1000);
    const std::string dumped = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (char ch : dumped) lines += ch == '\n' ? 1 : 0;
    EXPECT_GT(lines, 2u);
    EXPECT_LE(lines, 256u);
}

TEST(StackTrace, AddressesWithoutSymbolAndSymbolsOfFrames) {
    void* frames[] = {reinterpret_cast<void*>(0x10), nullptr};
    EXPECT_EQ(printed(frames, "* "), "* UnNamed : 0x10\n");
    EXPECT_NE(named_symbol_site(0).find("named_symbol_site"), std::string::npos);
    EXPECT_NE(named_symbol_site(1).find("AddressesWithoutSymbolAndSymbolsOfFrames"), std::string::npos);
    EXPECT_EQ(named_symbol_site(100000), "");
    char name[256];
    ASSERT_EQ(stack_trace_frame_symbol(reinterpret_cast<const char*>(&stack_trace_dump) + 1, 0, name, sizeof name), 1);
    EXPECT_EQ(std::string(name), "stack_trace_dump(int)");
}

} // namespace
