// The services beside the callback steps: command steps without bound functions, trail coordinates and
// the user-data check when a component goes.
#include "ui/kernel/callback_steps.h"

#include "coretools/bind.h"

#include "ui/events/event_driver.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each call of the bound function adds one inner list, so an empty outer list means no call at
// all, which differs from a call with no names.
std::vector<std::vector<std::string>> shown_images;

// Copies the names into strings, so the record stays readable whatever the caller does with its
// array after the call.
int ShowImages(const char** names, int count) {
    shown_images.emplace_back(names, names + count);
    return 0;
}

class CallbackServices : public ::testing::Test {
protected:
    // Runs once for the whole suite, so the started toolkit, its level and the bound function are
    // shared by the tests below; only device "c" is made anew for each.
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        // At level 0 popups do not use the overlay plane. The overlay test relies on this: its
        // dialog "c" is made in SetUp, before that test sets a level itself.
        options.level = 0;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        // Bound before the first image is set: the toolkit looks the function up once.
        ozm_bind("dbg_show_image", reinterpret_cast<ozm_bound_fn>(ShowImages));
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("c", "(Dialog c (Components (PushButton b)) (Resources))"), 0);
    }
    void TearDown() override { ui_testing::destroy_device("c"); }
};

TEST_F(CallbackServices, CommandStepsMarkTheComponentsDeviceOrNothing) {
    // The start value of -1 is neither of the outcomes checked, so finding 1234 proves that the
    // step writes flags even without a component.
    int flags = -1;
    EXPECT_EQ(_ui_pre_command_func(nullptr, nullptr, nullptr, nullptr, 0, 0, DB_NULL_HANDLE, &flags), 1);
    EXPECT_EQ(flags, 1234);
    EXPECT_EQ(_ui_post_command_func(0, 0, DB_NULL_HANDLE, DB_NULL_HANDLE, flags), 1);
    const DBHandle button = ui_testing::component("c", "b");
    // flags still holds 1234 from the first call, so the inequality below shows that a step with a
    // component overwrites it. The value is then handed on to the matching post step.
    EXPECT_EQ(_ui_pre_command_func(nullptr, nullptr, nullptr, nullptr, 0, 0, button, &flags), 1);
    EXPECT_NE(flags, 1234);
    EXPECT_EQ(_ui_post_command_func(0, 0, button, ui_testing::component("c", "c"), flags), 1);
    int revision = -1;
    EXPECT_EQ(_ui_command_update_revnum_hook(&revision), 0);
}

// The two directions use different factors. One unit is 30 pixels, so 5.0 gives 150, but a pixel
// counts as 0.033 units: 303 gives 9.999, where a division by 30 would give 10.1. The tolerance of
// 0.001 tells the two apart.
TEST_F(CallbackServices, TrailUnitsAndPixels) {
    const double units[] = {1.0, 5.0};
    int32_t x = 0;
    int32_t y = 0;
    _ui_trail_units_to_pixels(&units[0], &units[1], &x, &y);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 150);
    double back_x = 0;
    // A value no conversion here would give, so that finding it afterwards shows the vertical
    // output was left alone.
    double back_y = -7;
    const int32_t pixels = 303;
    _ui_trail_pixels_to_units(&pixels, nullptr, &back_x, &back_y);
    EXPECT_NEAR(back_x, 9.999, 0.001);
    EXPECT_EQ(back_y, -7); // no vertical input: nothing converted
}

TEST_F(CallbackServices, WithoutTheSwitchTheCurrentLevelSaysWhetherPopupsUseTheOverlayPlane) {
    // Asked on every call: only the window system's level offers the plane.
    const struct {
        // Level 0 stands at both ends: the last case shows that the answer falls back after level
        // 2 had switched it on, and it leaves the shared toolkit at the level the suite started
        // with.
        int level;
        int enabled;
    } cases[] = {{0, 0}, {2, 1}, {1, 0}, {3, 0}, {0, 0}};
    for (const auto& c : cases) {
        _ui_set_sysdep_level(c.level);
        EXPECT_EQ(_ui_get_overlay_plane_enabled(), c.enabled) << c.level;
    }
    // A dialog and a menu pane take the answer when they are made (the classes' default is the plane).
    EXPECT_EQ(_ui_attr_retrieve_int(ui_testing::component("c", "c"), uiattr::k_OverlayPlane), 0);
    // Made after the loop, thus at level 0 again, so the pane must take 0 over its class's
    // default.
    ASSERT_EQ(ui_testing::create_device("popups", "(Dialog popups (Components) (Resources))\n"
                                                  "(MenuPane pane (Components) (Resources))"),
              0);
    EXPECT_EQ(_ui_attr_retrieve_int(ui_testing::component("popups", "pane"), uiattr::k_OverlayPlane), 0);
    ui_testing::destroy_device("popups");
}

// A managed dialog, and a new image on a component, hand the bound function the images the dialog
// shows from there down: hidden components and the toolkit's own images are left out.
TEST_F(CallbackServices, ANewImageShowsTheImagesOfTheVisiblePartOfItsDialog) {
    // The image of the "inside" case below. It has to be in the table before that case sets it, or
    // it would not count as one of the toolkit's own.
    ASSERT_NE(_ui_krn_image_add("own_img", 1), DB_NULL_HANDLE);
    // The list outlives a single test, so it is emptied to leave just the calls that creating this
    // device causes.
    shown_images.clear();
    ASSERT_EQ(ui_testing::create_device(
                  "shown",
                  "(Dialog shown (Components (Label seen) (SubLayout box) (Label hidden))"
                  " (Resources (.TitleBarImage \"title_img\") (seen.Bitmap \"seen_img\")"
                  " (hidden.Bitmap \"hidden_img\") (hidden.Visible 0)))\n"
                  "(Layout box (Components (Label inside)) (Resources (inside.Bitmap \"inside_img\")))"),
              0);
    // Managing the mapped dialog shows them first.
    EXPECT_EQ(shown_images, (std::vector<std::vector<std::string>>{{"title_img", "seen_img", "inside_img"}}));
    // The order is the dialog's own bitmap, its title bar image, then the components as listed,
    // with the content of "box" at the place of "box". hidden_img is absent although the component
    // has it set.
    const std::vector<std::string> whole = {"dialog_img", "title_img", "seen_img", "inside_img"};
    const struct {
        const char* component;
        int attribute;
        const char* value;
        std::vector<std::string> shown;
    } cases[] = {
        {"shown", uiattr::kBitmap, "dialog_img", whole},
        {"seen", uiattr::kBitmap, "seen_img", {"seen_img"}},
        {"hidden", uiattr::kBitmap, "hidden_img", whole}, // from its nearest visible ancestor
        {"inside", uiattr::kBitmap, "own_img", {}},       // nothing to show: no call
        {"shown", uiattr::kVisible, "", {"dialog_img", "title_img", "seen_img"}},
    };
    // The cases build on each other and must keep their order. The first gives the dialog
    // dialog_img, which the later lists contain; the fourth replaces inside_img with own_img, so
    // the last expects three images instead of four.
    for (const auto& c : cases) {
        shown_images.clear();
        // Visibility takes a number, so the table's string is ignored for it and 1 is passed; a
        // bitmap takes the pointer to its name.
        const intptr_t value = c.attribute == uiattr::kVisible ? 1 : intptr_t(c.value);
        ASSERT_EQ(ui_modify("shown", c.component, c.attribute, value, 0), 0) << c.component;
        std::vector<std::vector<std::string>> expected;
        if (!c.shown.empty()) {
            expected.push_back(c.shown);
        }
        EXPECT_EQ(shown_images, expected) << c.component;
    }
    ui_testing::destroy_device("shown");
}

// Two dialogs overlapping, "high" made after "low" and so above it; "c" lies far away.
TEST_F(CallbackServices, TheDeviceUnderAPointIsTheTopmostManagedOneAboveTheGivenDevice) {
    for (const char* name : {"low", "high"}) {
        ASSERT_EQ(
            ui_testing::create_device(name, std::string("(Dialog ") + name + " (Components) (Resources))"),
            0);
    }
    const DBHandle low = ui_testing::component("low", "low");
    const DBHandle high = ui_testing::component("high", "high");
    const DBHandle c = ui_testing::component("c", "c");
    // "low" covers x 100 to 299 and y 100 to 199, "high" x 150 to 249 and y 120 to 219. So (160,
    // 130) lies in both, while (110, 110) and (299, 199) lie in "low" alone.
    const struct {
        DBHandle device;
        int x, y, width, height;
    } placed[] = {{low, 100, 100, 200, 100}, {high, 150, 120, 100, 100}, {c, 1000, 1000, 10, 10}};
    for (const auto& p : placed) {
        ASSERT_EQ(_ui_attr_modify_int(p.device, uiattr::k_X, p.x), 0);
        ASSERT_EQ(_ui_attr_modify_int(p.device, uiattr::k_Y, p.y), 0);
        ASSERT_EQ(_ui_attr_modify_int(p.device, uiattr::k_Width, p.width), 0);
        ASSERT_EQ(_ui_attr_modify_int(p.device, uiattr::k_Height, p.height), 0);
    }
    const struct {
        const char* what;
        // Only devices stacked above this one are searched, and the device itself is not a
        // candidate; the null handle searches them all.
        DBHandle above;
        int x, y;
        DBHandle found;
    } cases[] = {
        {"where both lie: the upper", DB_NULL_HANDLE, 160, 130, high},
        {"the same above the lower one", low, 160, 130, high},
        {"nothing lies above the upper one", high, 160, 130, DB_NULL_HANDLE},
        {"only the lower one", DB_NULL_HANDLE, 110, 110, low},
        {"the right edge is outside", DB_NULL_HANDLE, 300, 110, DB_NULL_HANDLE},
        {"the last pixel inside", DB_NULL_HANDLE, 299, 199, low},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(_ui_krn_device_under_point(k.above, k.x, k.y), k.found) << k.what;
    }
    // "high" still exists and keeps its place and size, so being unmanaged is the one reason for
    // the point to fall through to "low".
    ASSERT_EQ(_ui_krn_unmanage_sub_tree(high), 0);
    EXPECT_EQ(_ui_krn_device_under_point(DB_NULL_HANDLE, 160, 130), low) << "an unmanaged one is passed over";
    ui_testing::destroy_device("high");
    ui_testing::destroy_device("low");
}

// The check returns 1 when there is nothing to report, which covers both unset user data and a
// small number such as 12, and 0 once it has written its message. It destroys nothing itself, so
// the dialog can be asked repeatedly.
TEST_F(CallbackServices, UserDataAboveAPlainNumberIsReportedOnDestroy) {
    const DBHandle dialog = ui_testing::component("c", "c");
    EXPECT_EQ(_ui_krn_check_user_data_on_destroy(dialog), 1);
    static int data = 0;
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_UserData, 12, 0), 0);
    EXPECT_EQ(_ui_krn_check_user_data_on_destroy(dialog), 1); // a plain number
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_UserData, intptr_t(&data), 0), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_krn_check_user_data_on_destroy(dialog), 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Non-NULL user-data on Dialog: c@c, which is being destroyed"), std::string::npos)
        << messages;
    // TearDown destroys this dialog, and the pointer would otherwise still be set on it then.
    ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_UserData, 0, 0), 0);
}

} // namespace
