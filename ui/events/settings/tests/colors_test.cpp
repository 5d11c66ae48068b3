// The colour table on the native layer: literal and indexed colours, logical colours following
// basic, user and system colours, and the hue/lightness/saturation model.
#include "ui/events/settings/colors.h"
#include "ui/testing/fixture.h"

#include "platform/registry/registry.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace win = plat::win;

// Checks the colour table against the native layer, with system colours and parameters set through
// win::test and the appearance scheme written to the user's registry. The toolkit starts once for
// the suite, so the tests share one table, and what a test leaves set is there for the next. A
// change of system colour is followed by a run of the event loop before the table is read again.
class Colors : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
};

TEST_F(Colors, TransparentAndBadColoursPaintTheStandInYellow) {
    // Pixels carry red in the lowest byte, so 0xA5ECFD is red FD, green EC and blue A5, and the
    // literal colour 1, 2, 3 below becomes 0x030201.
    EXPECT_EQ(_ui_color_to_pixel(UI_COLOR_BAD), 0xA5ECFD);
    EXPECT_EQ(_ui_color_to_pixel(UI_COLOR_TRANSPARENT), 0xA5ECFD);
    EXPECT_EQ(_ui_color_to_pixel(ui_color_rgb(1, 2, 3)), 0x030201) << "a literal colour is its own pixel";
    EXPECT_EQ(_ui_krn_color_by_index(300), _ui_krn_color_by_index(0)) << "an index out of range is black";
}

TEST_F(Colors, HighContrastIsTheSystemParametersFlag) {
    EXPECT_EQ(_ui_detect_high_contrast(), 0);
    win::test::set_spi(win::SPI_GETHIGHCONTRAST, int(win::HCF_HIGHCONTRASTON));
    EXPECT_EQ(_ui_detect_high_contrast(), 1);
    win::test::set_spi(win::SPI_GETHIGHCONTRAST, 0x2);
    EXPECT_EQ(_ui_detect_high_contrast(), 0) << "another flag alone is no high contrast";
    // Put back for the tests after this one: the next needs the flag off, or the scheme's name
    // would not decide.
    win::test::set_spi(win::SPI_GETHIGHCONTRAST, 0);
}

// Without the flag, the user's appearance scheme decides by the first 14 characters of its name.
TEST_F(Colors, HighContrastIsElseTheUsersAppearanceScheme) {
    namespace reg = plat::reg;
    reg::Key key = nullptr;
    ASSERT_EQ(reg::create_key_ex_a(reg::kCurrentUser, "Control Panel\\Appearance", 0, nullptr, 0, reg::kAllAccess,
                                   nullptr, &key, nullptr),
              reg::kSuccess);
    struct Case {
        const char* current;
        int high_contrast;
    };
    // The 14 characters include the space after "Contrast". The bare "High Contrast" has 13 and so
    // does not match, while the second row shows that letter case is ignored.
    const Case cases[] = {
        {"High Contrast Black", 1}, {"high contrast white", 1}, {"High Contrast", 0}, {"Windows Standard", 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(reg::set_value_ex_a(key, "Current", 0, reg::kSz, c.current, uint32_t(std::strlen(c.current) + 1)),
                  reg::kSuccess);
        EXPECT_EQ(_ui_detect_high_contrast(), c.high_contrast) << c.current;
    }
    // With the value gone there is no scheme name left to match, which the last check expects to
    // read as 0.
    ASSERT_EQ(reg::delete_value_a(key, "Current"), reg::kSuccess);
    reg::close_key(key);
    EXPECT_EQ(_ui_detect_high_contrast(), 0);
}

TEST_F(Colors, LogicalColoursFollowTheSystemColoursTheyStandFor) {
    EXPECT_EQ(_ui_krn_color_by_index(UI_COLOR_WINDOW_BACKGROUND),
              int32_t(win::GetSysColor(win::COLOR_BTNFACE)));
    EXPECT_EQ(_ui_krn_color_by_index(UI_COLOR_SUNKEN_BACKGROUND),
              int32_t(win::GetSysColor(win::COLOR_WINDOW)));
    plat::win::test::set_sys_color(win::COLOR_WINDOW, 0x123456);
    // Lets the toolkit handle the change before the colour is read.
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_krn_color_by_index(UI_COLOR_SUNKEN_BACKGROUND), 0x123456)
        << "a system colour change reaches the logical colours still at their system value";
    EXPECT_EQ(_ui_color_is_changed(UI_COLOR_SUNKEN_BACKGROUND), 0);
    // Kept so that the button face can be put back at the end, since the suite shares one toolkit.
    const win::Dword face = win::GetSysColor(win::COLOR_BTNFACE);
    plat::win::test::set_sys_color(win::COLOR_BTNFACE, 0x654321);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_krn_color_by_index(UI_COLOR_WINDOW_BACKGROUND), 0x654321) << "index 20 follows the button face";
    plat::win::test::set_sys_color(win::COLOR_BTNFACE, face);
    ui_testing::run_until_idle();
}

TEST_F(Colors, ALogicalColourMappedOntoAUserColourFollowsItUntilReset) {
    // 130 is 0x82, the third user colour when counting from 0x80.
    ASSERT_EQ(_ui_color_map_index(50, 130), 0);
    ASSERT_EQ(_ui_color_set_user_rgb(130, 0x00FF80), 0);
    EXPECT_EQ(_ui_krn_color_by_index(50), _ui_krn_color_by_index(130));
    int32_t rgb = 0;
    ASSERT_EQ(_ui_get_color_by_index(130, &rgb), 0);
    // The mask drops the toolkit colour's bits above the 24 of its RGB part.
    EXPECT_EQ(rgb & 0xFFFFFF, 0x00FF80);
    EXPECT_EQ(_ui_color_is_changed(50), 1);
    ASSERT_EQ(_ui_color_reset_index(50), 0);
    EXPECT_EQ(_ui_color_is_changed(50), 0);
    // The user colour gets a new value after the reset, so that a link still in place would show
    // as equal colours.
    ASSERT_EQ(_ui_color_set_user_rgb(130, 0x0000FF), 0);
    EXPECT_NE(_ui_krn_color_by_index(50), _ui_krn_color_by_index(130)) << "reset, it no longer follows";
}

TEST_F(Colors, BadArgumentsChangeNothing) {
    const int32_t before = _ui_krn_color_by_index(16);
    struct Case {
        int logical;
        int target;
    };
    // The first two rows have a target just outside 0 to 255. The others have an index that cannot
    // be mapped: a basic colour, a user colour and one past the table.
    for (const Case c : {Case{16, 256}, Case{16, -1}, Case{5, 0}, Case{130, 0}, Case{256, 0}}) {
        EXPECT_EQ(_ui_color_map_index(c.logical, c.target), -1) << c.logical << " " << c.target;
    }
    EXPECT_EQ(_ui_color_set_user_rgb(127, 0), -1);
    EXPECT_EQ(_ui_color_set_user_rgb(144, 0), -1);
    // 15 is the last basic colour, just below the first logical one.
    EXPECT_EQ(_ui_color_reset_index(15), -1);
    EXPECT_EQ(_ui_krn_color_by_index(16), before);
}

TEST_F(Colors, TheModelRoundTripsAndWrapsTheHue) {
    double hls[3] = {};
    _ui_color_rgb_to_model(0x808080, hls);
    EXPECT_EQ(hls[0], -1) << "a grey has no hue";
    EXPECT_EQ(hls[2], 0);
    // The order is hue in degrees, lightness, saturation. Half lightness at full saturation gives
    // the pure colour, here FF0000.
    const double red[3] = {0, 0.5, 1};
    EXPECT_EQ(_ui_color_model_to_rgb(red), 0x3FFF0000) << "the model's values carry red in bits 16-23";
    // 400 is one full turn past 40, and -30 below is one turn short of 330.
    const double wrapped[3] = {400, 0.5, 1};
    const double plain[3] = {40, 0.5, 1};
    EXPECT_EQ(_ui_color_model_to_rgb(wrapped), _ui_color_model_to_rgb(plain));
    const double below[3] = {-30, 0.5, 1};
    const double above[3] = {330, 0.5, 1};
    EXPECT_EQ(_ui_color_model_to_rgb(below), _ui_color_model_to_rgb(above));
    _ui_color_rgb_to_model(0x00FF00, hls);
    EXPECT_NEAR(hls[0], 120, 1e-6);
    EXPECT_NEAR(hls[1], 0.5, 1e-6);
    EXPECT_NEAR(hls[2], 1, 1e-6);
}

} // namespace
