// The message system over a text folder written by the test: a UTF-8-with-BOM CRLF source catalogue,
// an ID-based and a compiled catalogue made by the writer below (from the file layout), one index.
#include "coretools/msg/msg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string header(const char* tag, long a, long b, long c, const std::string& d) {
    auto field = [](const std::string& s) { return s + std::string(20 - s.size(), ' '); };
    std::string h = std::string(tag) + " ";
    h += field(std::to_string(a)) + field(std::to_string(b)) + field(std::to_string(c)) + field(d) + "\n\n";
    return h;
}

void write(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string id_file(int file_number) {
    // Messages 1 and 3; 2 is missing.
    std::string texts = std::string("Hello %0s") + '\0' + "Sum %0(5.1)f and %1d|||alt" + '\0';
    std::string index;
    long size = 0;
    for (;;) {
        index = std::to_string(-1) + "\n" + std::to_string(size + 91) + "\n-1\n" +
                std::to_string(10 + size + 91) + "\n";
        if (static_cast<long>(index.size()) == size) {
            break;
        }
        size = static_cast<long>(index.size());
    }
    return header("#ID-based", 3, static_cast<long>(texts.size()), size, std::to_string(file_number)) +
           index + texts;
}

std::string compiled_file(bool corrupt) {
    std::u16string block = std::u16string(u"compiled key") + u'\0' + u"Compiled text" + u'\0';
    std::string bytes = header("#compiled", 2, static_cast<long>(block.size()), 12, "0");
    for (char16_t c : block) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    auto word = [&](int32_t v) {
        for (int k = 0; k < 4; ++k) {
            bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
        }
    };
    word(0);
    word(corrupt ? 5000 : 13);
    word(0);
    return bytes;
}

class MessageSystem : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto dir = std::filesystem::current_path() / "inst";
        std::filesystem::create_directories(dir / "text/usascii");
        auto text = dir / "text/usascii";
        write(text / "app.txt", "\xEF\xBB\xBF# keyed messages\r\n%CEHole Count\r\nHoles: %0d\r\n\r\n"
                                "greeting\r\nHello\r\nBonjour %0s\r\n\r\n");
        write(text / "app.msg", id_file(7));
        write(text / "bad.cmp", compiled_file(true));
        write(text / "app.ndx", "app.txt\napp.msg\napp.txt\nbad.cmp\n../escape.txt\n");
        setenv("OZM_DIRECTORY", dir.c_str(), 1);
        msg_init(u"app");
    }
};

TEST_F(MessageSystem, FindsKeysByTheirLettersAndDigits) {
    struct Case {
        const char16_t* key;
        const char16_t* text;
        int class_letter;
    } cases[] = {
        {u"hole count", u"Holes: %0d", 'E'},
        {u"HOLE-COUNT", u"Holes: %0d", 'E'},
        {u"Hole %1Count", u"Holes: %0d", 'E'},
        // The translation asks for an argument the original does not: the original stays.
        {u"greeting", u"Hello", -1},
    };
    for (const Case& c : cases) {
        int letter = 0;
        const char16_t* found = msg_find_by_key(c.key, &letter, 0);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(std::u16string(found), c.text);
        EXPECT_EQ(letter, c.class_letter);
    }
    EXPECT_EQ(msg_find_by_key(u"compiled key", nullptr, 0), nullptr) << "a corrupt compiled file is refused";
}

TEST_F(MessageSystem, LooksUpAndFormatsById) {
    const int32_t file7 = 7 << 20;
    char16_t buffer[64];
    const char* name = "world";
    ASSERT_NE(
        msg_get_fmt_text(buffer, 64, file7 | 1, reinterpret_cast<intptr_t>(name), 0, 0, 0, 0, 0, 0, 0, 0, 0),
        nullptr);
    EXPECT_EQ(std::u16string(buffer), u"Hello world");
    double value = 3.14159;
    int32_t count = 4;
    ASSERT_NE(msg_get_fmt_text(buffer, 64, file7 | ('E' << 12) | 3, reinterpret_cast<intptr_t>(&value),
                               reinterpret_cast<intptr_t>(&count), 0, 0, 0, 0, 0, 0, 0, 0),
              nullptr);
    EXPECT_EQ(std::u16string(buffer), u"Sum   3.1 and 4");
    for (int32_t id : {file7 | 0, file7 | 2, file7 | 4, (8 << 20) | 1}) {
        EXPECT_EQ(msg_get_fmt_text(buffer, 64, id, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), nullptr) << id;
    }
}

TEST(MessageFormat, FillsPlaceholders) {
    double pi = 3.14159, half = 2.5, tiny = 0.00001;
    int32_t n = 12;
    const char* s = "ab";
    struct Case {
        const char16_t* tmpl;
        intptr_t words[10];
        const char16_t* expected;
    } cases[] = {
        {u"%1s-%0d", {reinterpret_cast<intptr_t>(&n), reinterpret_cast<intptr_t>(s)}, u"ab-12"},
        {u"%0d%0d", {reinterpret_cast<intptr_t>(&n)}, u"1212"},
        {u"%0(5.1)f", {reinterpret_cast<intptr_t>(&pi)}, u"  3.1"},
        {u"%0f", {reinterpret_cast<intptr_t>(&half)}, u"2.5000"},
        {u"%0f", {reinterpret_cast<intptr_t>(&tiny)}, u"1.0000e-05"},
        {u"100%% %0w", {reinterpret_cast<intptr_t>(u"wide")}, u"100% wide"},
        {u"%%Q%%3qred",
         {},
         u"\x03"
         u"3red"},
    };
    for (const Case& c : cases) {
        char16_t buffer[64];
        ASSERT_EQ(msg_fmt_words(buffer, 64, c.tmpl, c.words), 0);
        EXPECT_EQ(std::u16string(buffer), c.expected);
    }
    char16_t small[4];
    ASSERT_EQ(msg_fmt_words(small, 4, u"%0s", cases[0].words + 1), 0);
    EXPECT_EQ(std::u16string(small), u"ab");
    EXPECT_EQ(msg_fmt_words(small, 4, u"%x", cases[0].words), -1);
    EXPECT_EQ(msg_fmt_words(small, 4, u"%0(x", cases[0].words), -1);
}

TEST(MessageFormat, ChecksPlaceholders) {
    struct Case {
        const char* text;
        int strict;
        int errors;
        int code;
        int column;
    } cases[] = {
        {"%0(5.1f", 0, 1, 3, 7},
        {"%12d", 1, 1, 8, 1},
        {"50% off", 0, 1, 0, 4},
        {"%Qred", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(msg_check_format(c.text, c.strict), c.errors) << c.text;
        int code = -1, column = -1;
        if (c.errors > 0 && msg_check_format_error(0, &code, &column)) {
            EXPECT_EQ(code, c.code) << c.text;
            EXPECT_EQ(column, c.column) << c.text;
        }
    }
}

} // namespace
