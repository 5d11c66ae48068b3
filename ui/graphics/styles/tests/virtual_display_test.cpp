// A user style's named fonts in a session whose language is not western: they apply because the display
// is virtual. The language and the display are fixed once per process, so this is a program of its own.
#include "coretools/lang/lang.h"
#include "ui/events/settings/display.h"
#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/fonts.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

TEST(VirtualDisplay, AUserStylesFontsApplyInANonWesternSessionOnAVirtualDisplay) {
    ASSERT_TRUE(ui_testing::start());
    lang_set_language(lang_code_from_name("russian"));
    ASSERT_NE(_ui_get_display_flags() & UI_DISPLAY_VIRTUAL, 0);
    ASSERT_NE(_ui_font_charset_for_language(_ui_check_language()), 0x0B);
    const std::string path = ::testing::TempDir() + "virtual.sdf";
    std::ofstream(path) << "Name = Virtual\nMenuFont = dejavu serif, 14\n[PushButton]\nFGColor = Red\n";
    _ui_style_set_user_file(path.c_str());
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(_ui_style_init(5), 0);
    ::testing::internal::GetCapturedStderr();
    DBHandle family = DB_NULL_HANDLE;
    double size = 0;
    ASSERT_EQ(_ui_krn_font_get_info(_ui_krn_font_by_index(UI_FONT_MENU), &family, nullptr, &size, nullptr), 0);
    EXPECT_STREQ(db_key_name(family), "DejaVu Serif");
    EXPECT_EQ(size, 14);
    std::remove(path.c_str());
}

} // namespace
