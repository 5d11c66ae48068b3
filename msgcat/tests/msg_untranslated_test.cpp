// The message system with message translation switched off before start-up: translation lines are
// not used and the language text folders are not searched.
#include "coretools/unicode/wide_tables.h"
#include "msgcat/msg.h"
#include "msgcat/tests/catalogue_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

TEST(UntranslatedMessages, KeepTheOriginalTextsAndSkipTheLanguageFolders) {
    const fs::path text = fs::current_path() / "inst/text/usascii";
    const fs::path lang = fs::current_path() / "lang";
    fs::create_directories(text);
    fs::create_directories(lang);
    // The first entry has a translation as its third line; the second has none and must come
    // through unchanged.
    write(text / "app.txt", "translated\nOriginal %0d\nTraduit %0d\n\nplain\nPlain text\n");
    write(lang / "lang.txt", "language only\nFrom the language folder\n");
    // The index names lang.txt although it lies in the language folder alone, so a miss on its key
    // shows that the folder was not searched, not that the file was unlisted.
    write(text / "app.ndx", "app.txt\nlang.txt\n");
    msgtest::SetTextDir(u"OZM_TEXT_DIR", text.string());
    msgtest::SetTextDir(u"OZM_LANG_TEXT_DIR", lang.string());

    // Translation starts switched on, so the results below come from the call that turns it off,
    // which has to precede msg_init.
    EXPECT_EQ(get__msg_trans(), 1);
    set__msg_trans(0);
    msg_init(u"app");

    const char16_t* found = msg_find_by_key(u"translated", nullptr, 0);
    // Stops the test before a string is built from a null pointer.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::u16string(found), u"Original %0d");
    found = msg_find_by_key(u"plain", nullptr, 0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::u16string(found), u"Plain text");
    EXPECT_EQ(msg_find_by_key(u"language only", nullptr, 0), nullptr)
        << "OZM_LANG_TEXT_DIR is not on the lists without translation";
}

} // namespace
