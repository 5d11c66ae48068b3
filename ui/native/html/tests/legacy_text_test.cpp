// Text runs with the Unicode layer switched off: UTF-8 documents still read, with "?" for bytes that
// are no UTF-8, and entities and blanks work as ever.
#include "ui/native/html/html_doc.h"
#include "ui/native/html/html_text.h"

#include "basictk/rtlcore/srcwrappers/conversion.h"
#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LegacyText, Utf8DocumentsReadWithAQuestionMarkForBadBytes) {
    ASSERT_FALSE(btk_unicode_enabled());
    uiHtmlStyle style{};
    style.zoom = 100;
    style.charset = 1;
    char16_t* text = _ui_html_convert_text(&style, "caf\xc3\xa9 \xff&amp;  x", nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"caf\u00e9 ?& x");
    freemem_and_clear(&text);
}

} // namespace
