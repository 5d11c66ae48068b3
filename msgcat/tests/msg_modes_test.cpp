// The lookups' debugging modes over a small text folder: run mode 744 hands out pseudo-translated
// texts, run mode 43 marks them with their catalogue, and with TEXT_ORIGIN_TRACKING set (by the
// test's registration) every looked-up text carries the mark of its origin.
#include "coretools/lang/lang.h"
#include "coretools/run_mode.h"
#include "coretools/text_origin.h"
#include "msgcat/msg.h"
#include "msgcat/tests/catalogue_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int32_t kFile = 9 << 20;

void start_messages() {
    static const bool started = [] {
        auto dir = std::filesystem::current_path() / "modes";
        auto text = dir / "text/usascii";
        std::filesystem::create_directories(text);
        std::ofstream(text / "modes.txt", std::ios::binary) << "open file\nOpen file\n\ndisk\nDisk %0s\n\n";
        std::ofstream(text / "modes.msg", std::ios::binary)
            << msgtest::IdBased(9, 2, {{1, "Disk space"}, {2, "Save all|||alt"}});
        std::ofstream(text / "modes.ndx") << "modes.txt\nmodes.msg\n";
        msgtest::SetTextDir(u"OZM_TEXT_DIR", text.string());
        msg_init(u"modes");
        return true;
    }();
    ASSERT_TRUE(started);
}

class RunMode {
public:
    explicit RunMode(int32_t code) : previous_(run_mode_set(code)) {}
    ~RunMode() { run_mode_set(previous_); }

private:
    int32_t previous_;
};

std::u16string after_mark(const char16_t* text) {
    return text_origin_strip(text);
}

TEST(PseudoMode, HandsOutPseudoTranslatedTexts) {
    start_messages();
    RunMode mode(744);
    char16_t* text = nullptr;
    ASSERT_EQ(msg_translate(kFile | 1, &text), 1);
    EXPECT_EQ(after_mark(text), u"[D\u00EDsk sp\u00E1c\u00E9\u30BD]");
    ASSERT_EQ(msg_translate(kFile | 2, &text), 1);
    EXPECT_EQ(after_mark(text), u"[S\u00E1v\u00E9 \u00E1ll\u30BD\u2116]|||alt");
    EXPECT_EQ(after_mark(msg_find_by_key(u"open file", nullptr, 0)),
              u"[\u00D3p\u00E9n f\u00EDl\u00E9\u30BD]");

    // Formatting bounds the text by the caller's buffer: no room for the brackets in 12 (and the
    // origin mark takes two of them).
    char16_t small[12];
    ASSERT_NE(msg_get_fmt_text(small, 12, kFile | 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(after_mark(small), u"D\u00EDsk sp\u00E1c");
    char16_t buffer[64];
    ASSERT_NE(msg_get_fmt_text(buffer, 64, kFile | 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(after_mark(buffer), u"[S\u00E1v\u00E9 \u00E1ll\u30BD\u2116]");
}

// Run mode 43 marks each text with where it comes from: an ID-based text with its file, a keyed one
// as hash-based; out of it the texts are plain again.
TEST(SourceMode, MarksTextsWithTheirCatalogue) {
    start_messages();
    char16_t* text = nullptr;
    {
        RunMode mode(43);
        ASSERT_EQ(msg_translate(kFile | 1, &text), 1);
        EXPECT_EQ(after_mark(text), u"modes.msg_Disk space");
        EXPECT_EQ(after_mark(msg_find_by_key(u"open file", nullptr, 0)), u"hash-based_Open file");
    }
    ASSERT_EQ(msg_translate(kFile | 1, &text), 1);
    EXPECT_EQ(after_mark(text), u"Disk space");
}

// A regression run stops at a message missing from an English session; in a translated session
// the message counts as missing from the language version of its file.
TEST(RegressionRunDeathTest, AMissingMessageStopsEnglishAndIsReportedElsewhere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            ::dup2(2, 1); // the reports go to standard output
            start_messages();
            lang_set_language(0);
            RunMode mode(9029);
            char16_t* text = nullptr;
            msg_translate(kFile | 7, &text);
        },
        "message 7 not found in file 9");
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            start_messages();
            lang_set_language(2);
            RunMode mode(9029);
            char16_t* text = nullptr;
            const bool missing = msg_translate(kFile | 7, &text) == 0;
            std::fflush(nullptr);
            std::_Exit(missing ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "MISSING_TRANS_ENTRY:  Item 'msg_translate: ERROR: message 7 not found in file 9 \\(\"modes\"\\)' is "
        "missing from the language version of modes");
}

TEST(TrackedOrigins, MarksTextsWithTheirMessageIdOrKey) {
    start_messages();
    ASSERT_EQ(text_origin_tracking_enabled(), 1);
    const char16_t* first = nullptr;
    const char16_t* again = nullptr;
    int letter = 0;
    int32_t id = kFile | 1;
    int32_t id_out = 0;
    ASSERT_EQ(msg_lookup(1, &id, &letter, &first, &id_out), 1);
    ASSERT_EQ(msg_lookup(1, &id, &letter, &again, &id_out), 1);
    EXPECT_EQ(first, again);
    int32_t number = 0;
    ASSERT_EQ(text_origin_of(first, &number), TEXT_ORIGIN_ID);
    intptr_t origin = 0;
    ASSERT_EQ(text_origin_get(number, &origin, nullptr), TEXT_ORIGIN_ID);
    // The id names the message file and the message's line in it.
    EXPECT_EQ((origin >> 20) & 0xFFF, 9);
    EXPECT_EQ(origin & 0xFFF, 1);
    EXPECT_EQ(std::u16string(text_origin_strip(first)), u"Disk space");

    const char16_t* keyed = nullptr;
    ASSERT_EQ(msg_lookup(0, "open file", &letter, &keyed, &id_out), 1);
    ASSERT_EQ(text_origin_of(keyed, &number), TEXT_ORIGIN_KEY);
    const char16_t* text = nullptr;
    EXPECT_EQ(text_origin_get_text(number, &text), TEXT_ORIGIN_KEY);
    EXPECT_EQ(std::u16string(text), u"Open file");
    ASSERT_EQ(text_origin_get(number, &origin, nullptr), TEXT_ORIGIN_KEY);
    EXPECT_STREQ(reinterpret_cast<const char*>(origin), "open file");

    // Formatted texts keep the mark in front.
    char16_t buffer[64];
    const char* name = "C:";
    ASSERT_NE(
        msg_get_fmt_text(buffer, 64, kFile | 1, reinterpret_cast<intptr_t>(name), 0, 0, 0, 0, 0, 0, 0, 0, 0),
        nullptr);
    EXPECT_EQ(text_origin_of(buffer, &number), TEXT_ORIGIN_ID);
    EXPECT_EQ(std::u16string(text_origin_strip(buffer)), u"Disk space");
}

TEST(TrackedOrigins, KeepsOneRecordPerTextAndOrigin) {
    ASSERT_EQ(text_origin_tracking_enabled(), 1);
    struct Case {
        int32_t kind;
        intptr_t origin1;
        const char* origin2;
    } cases[] = {
        {TEXT_ORIGIN_ID, 5, nullptr},
        {TEXT_ORIGIN_ID, 6, nullptr},
        {TEXT_ORIGIN_KEY, reinterpret_cast<intptr_t>("a key"), nullptr},
        {TEXT_ORIGIN_NAMES, reinterpret_cast<intptr_t>("dialog"), "button"},
        {TEXT_ORIGIN_NAMES, reinterpret_cast<intptr_t>("dialog"), nullptr},
    };
    std::vector<int32_t> numbers;
    for (const Case& c : cases) {
        const char16_t* text = u"Same text";
        const int32_t n = text_origin_track(&text, c.kind, c.origin1, c.origin2);
        ASSERT_NE(n, TEXT_ORIGIN_NONE);
        const char16_t* twice = u"Same text";
        EXPECT_EQ(text_origin_track(&twice, c.kind, c.origin1, c.origin2), n);
        EXPECT_EQ(twice, text);
        EXPECT_EQ(text_origin_find(std::u16string(u"x: " + std::u16string(text)).c_str()) != nullptr, true);
        intptr_t origin1 = 0;
        const char* origin2 = "unset";
        EXPECT_EQ(text_origin_get(n, &origin1, &origin2), c.kind);
        if (c.kind == TEXT_ORIGIN_ID) {
            EXPECT_EQ(origin1, c.origin1);
        } else {
            EXPECT_STREQ(reinterpret_cast<const char*>(origin1), reinterpret_cast<const char*>(c.origin1));
        }
        EXPECT_EQ(origin2 == nullptr, c.origin2 == nullptr);
        numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::unique(numbers.begin(), numbers.end()), numbers.end());

    // A real supplementary character beyond the record count is no mark.
    const char16_t emoji[] = u"\U0001F600 smile";
    int32_t number = 0;
    EXPECT_EQ(text_origin_of(emoji, &number), -1);
    EXPECT_EQ(text_origin_strip(emoji), emoji);
    EXPECT_EQ(text_origin_find(emoji), nullptr);
    const char16_t* empty = u"";
    EXPECT_EQ(text_origin_track(&empty, TEXT_ORIGIN_ID, 1, nullptr), TEXT_ORIGIN_NONE);
}

} // namespace
