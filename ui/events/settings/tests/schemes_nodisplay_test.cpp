// Colour schemes without a display: the toolkit opens in "Modern", with nothing left to refresh, and
// the system's high-contrast setting is no question for the display-less driver.
#include "ui/events/settings/colors.h"
#include "ui/events/settings/display.h"
#include "ui/events/settings/schemes.h"
#include "ui/testing/fixture.h"

#include "platform/win/test.h"
#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

namespace win = plat::win;

// Opens the toolkit at level 0 and checks the current scheme, the refreshes still due and who
// answers the high-contrast question. A recording hook stores the two arguments of each refresh
// call in this list. The toolkit starts once for the suite, so the current scheme is shared, and
// the last test makes "Modern" current again.
std::vector<std::pair<int, int>> refreshes;
void RecordRefresh(int mode, int look_changed) {
    refreshes.emplace_back(mode, look_changed);
}

class SchemesWithoutDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.level = 0;
        ASSERT_TRUE(ui_testing::start(options));
    }
};

TEST_F(SchemesWithoutDisplay, ModernIsCurrentAtOpenWithNothingLeftToRefresh) {
    ASSERT_NE(_ui_get_display_type(), UI_DISPLAY_WINDOWS);
    const char* name = nullptr;
    ASSERT_EQ(_ui_get_scheme_name(&name), 0);
    EXPECT_STREQ(name, "Modern");
    // Modern maps the window background (20) onto its user colour 0, D4D0C8.
    int32_t rgb = 0;
    ASSERT_EQ(_ui_get_color_by_index(20, &rgb), 0);
    // The RGB part has red in its lowest byte, so D4D0C8 reads as 0xC8D0D4.
    EXPECT_EQ(rgb & 0xFFFFFF, 0xC8D0D4);
    // A copy, so that all the other hooks stay as they were while one is replaced, and the whole
    // set can be put back afterwards.
    const ui_settings_hooks kept = _ui_settings_hooks();
    ui_settings_hooks recording = kept;
    recording.refresh_colors = RecordRefresh;
    _ui_settings_set_hooks(&recording);
    refreshes.clear();
    _ui_color_apply_changes();
    _ui_settings_set_hooks(&kept);
    EXPECT_EQ(refreshes, (std::vector<std::pair<int, int>>{})) << "the opening scheme is what components start with";
}

TEST_F(SchemesWithoutDisplay, TheSystemsHighContrastIsNotAsked) {
    // The system says yes, so the 0 expected next shows that it was not asked.
    win::test::set_spi(win::SPI_GETHIGHCONTRAST, int(win::HCF_HIGHCONTRASTON));
    EXPECT_EQ(_ui_color_high_contrast(1), 0);
    ASSERT_EQ(_ui_set_color_scheme("Standard"), 0);
    EXPECT_EQ(_ui_color_high_contrast(0), 0) << "Standard leaves the question to the driver";
    win::test::set_spi(win::SPI_GETHIGHCONTRAST, 0);
    // The system's flag is off again by now, so a 1 can come from the scheme's name alone.
    ASSERT_EQ(_ui_set_color_scheme("High Contrast Black"), 0);
    EXPECT_EQ(_ui_color_high_contrast(0), 1) << "a scheme's own name still decides";
    ASSERT_EQ(_ui_set_color_scheme("Modern"), 0);
}

} // namespace
