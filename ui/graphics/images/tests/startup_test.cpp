// The image start-up with the Windows XP look: the built-in menu images are redrawn at the system's
// menu check size once the built-ins are entered.
#include "ui/events/settings/display.h"
#include "ui/graphics/images/tests/image_fixture.h"

#include <gtest/gtest.h>

namespace {

using images_test::ImageTest;

// At level 2 for the system's menu check size; without the toolkit's application window the window
// system keeps the cleaning pass's timer, which the reset at the end drops.
class LookStartupTest : public ImageTest {
protected:
    void SetUp() override {
        plat::win::test::reset();
        ImageTest::SetUp();
        _ui_set_sysdep_level(2);
    }
    void TearDown() override {
        _ui_image_destroy_all();
        _ui_set_sysdep_level(0);
        ImageTest::TearDown();
        plat::win::test::reset();
    }
};

TEST_F(LookStartupTest, TheMenuImagesAreRedrawnAtTheMenuCheckSize) {
    ASSERT_EQ(_ui_get_look_and_feel(), 6);
    plat::win::test::set_metric(plat::win::SM_CXMENUCHECK, 26);
    plat::win::test::set_metric(plat::win::SM_CYMENUCHECK, 26);
    ASSERT_EQ(_ui_image_initialize(), 0);
    const struct {
        const char* name;
        int side;
    } cases[] = {{"UI Menu Cascade sel image", 26}, {"UI Menu CheckButton sel image", 26},
                 {"UI Menu RadioGroup sel image", 26}, {"UI CheckButton sel image", 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ui_images::Entry e = ui_images::entry_read(_ui_image_find(c.name));
        EXPECT_EQ(e.width, c.side);
        EXPECT_EQ(e.height, c.side);
    }
}

} // namespace
