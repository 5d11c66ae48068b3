// The backdrop devices of the virtual screen switches: the program's switch asks for one, which stands
// managed as soon as the toolkit is up, covering the virtual screen or the work area of the two
// virtual displays.
#include "ui/kernel/api/ui_api.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/settings/display.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;

class Backdrops : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    static int Int(DBHandle component, int attribute) { return _ui_attr_retrieve_int(component, attribute); }
    static std::u16string Label(const char* device, const char* name) {
        char16_t* text = nullptr;
        EXPECT_EQ(ui_inquire(device, name, a::kLabel, &text, 0), 0) << name;
        std::u16string value = text != nullptr ? text : u"";
        ui_free(a::kLabel, &text, 0);
        return value;
    }
};

TEST_F(Backdrops, TheSwitchesBackdropStandsManagedOverItsArea) {
    const bool dual = std::getenv("UI_VIRTUAL_DUAL_DISPLAY") != nullptr;
    const char* name = dual ? "Virtual Dual Display" : "Virtual Screen";
    const DBHandle device = ui_testing::component(name, name);
    ASSERT_NE(device, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_is_managed(device), 1);
    EXPECT_EQ(Label(name, name), u"Desktop");
    EXPECT_EQ(Int(device, a::kDialogStyle), 4);
    EXPECT_EQ(Int(device, a::kTitleBar), 0);
    EXPECT_EQ(Int(device, a::kAutoFocus), 2);
    EXPECT_EQ(Int(device, a::kBackgroundColor), 15);
    ui_monitor_rect works[UI_MAX_MONITORS] = {};
    const int monitors = _ui_get_monitors(nullptr, works, nullptr);
    if (!dual) {
        EXPECT_EQ(monitors, 1);
        EXPECT_EQ(Int(device, a::kX_Pos), 0);
        EXPECT_EQ(Int(device, a::kY_Pos), 0);
        EXPECT_EQ(Int(device, a::k_Width), 640);
        EXPECT_EQ(Int(device, a::k_Height), 480);
        EXPECT_EQ(Label(name, "0"), u"640x480");
        return;
    }
    ASSERT_EQ(monitors, 2);
    EXPECT_EQ(Int(device, a::kX_Pos), works[0].x);
    EXPECT_EQ(Int(device, a::k_Width), works[0].width + works[1].width) << "both halves of the work area";
    EXPECT_EQ(ui_testing::child_names(device), (std::vector<std::string>{"1", "s", "2"}));
    EXPECT_EQ(Label(name, "1"), u"1");
    EXPECT_EQ(Label(name, "2"), u"2");
    EXPECT_EQ(Int(ui_testing::component(name, "s"), a::kOrientation), 1);
}

} // namespace
