// With text-origin tracking on (the process starts with TEXT_ORIGIN_TRACKING set), a translated text
// carries the mark of where it came from: the translation file and the text's key. A text without a
// translation is marked too.
#include "coretools/text_origin.h"
#include "ui/resources/manager/translations.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextOrigins, TranslatedTextsCarryTheirFileAndKey) {
    ASSERT_EQ(text_origin_tracking_enabled(), 1);
    restest::World();
    _ui_trans_start("lookups");
    struct Case {
        const char* key;
        const char* source;
        const char16_t* shown;
    };
    for (const Case c :
         {Case{"l1.Label", "Name:", u"Ihr Name:"}, Case{"none.Label", "Untranslated", u"Untranslated"}}) {
        SCOPED_TRACE(c.key);
        const char16_t* text = _ui_trans_string(c.key, c.source);
        ASSERT_NE(text, nullptr);
        int32_t number = -1;
        EXPECT_EQ(text_origin_of(text, &number), TEXT_ORIGIN_NAMES);
        intptr_t file = 0;
        const char* key = nullptr;
        EXPECT_EQ(text_origin_get(number, &file, &key), TEXT_ORIGIN_NAMES);
        EXPECT_STREQ(reinterpret_cast<const char*>(file), "lookups");
        EXPECT_STREQ(key, c.key);
        EXPECT_EQ(std::u16string(text_origin_strip(text)), c.shown);
    }
    _ui_trans_close();
}

} // namespace
