// Tab and Shift+Tab through dialogs whose text fields are parts of other components (the InputPanel's
// and the SpinBox's text): the focus leaves a part for the component after or before its owner, as it
// leaves a plain TextArea, a Tab from a Slider onto a SpinBox lands in the box's text, and Tab and
// Shift+Tab move on from a PushButton in a dialog whose layout does not take the key.
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::KeyAction;

class TabOrder : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    static int Create(const std::string& components, const std::string& names, const std::string& resources) {
        device = "tabs" + std::to_string(++made);
        std::string cols;
        for (size_t i = 0, n = 1 + size_t(std::count(names.begin(), names.end(), ' ')); i < n; ++i) {
            cols += " 1";
        }
        return ui_testing::create_device(device, "(Dialog " + device + " (Components " + components +
                                                     ") (Resources (.Layout (Grid (Rows 1) (Cols" + cols +
                                                     ") " + names + ")) " + resources + "))");
    }
    // The component that has the focus: the owner when the focus is on a part of one.
    static std::string Focused() {
        const DBHandle focus = _ui_get_focus_component();
        return focus != DB_NULL_HANDLE ? db_key_name(_ui_krn_get_real_component(focus)) : "(none)";
    }
    static void Tab(bool backward) {
        if (backward) {
            ui_testing::key(win::VK_SHIFT, KeyAction::down);
        }
        ui_testing::key(win::VK_TAB);
        if (backward) {
            ui_testing::key(win::VK_SHIFT, KeyAction::up);
        }
        ui_testing::run_until_idle();
    }
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(TabOrder, TabLeavesTextPartsForTheComponentAfterOrBeforeTheirOwner) {
    struct Case {
        const char* components;
        const char* names;
        const char* resources;
        const char* start; // clicked first
        bool backward;
        std::vector<std::string> visited;
    };
    const char* const texts = "(TextArea first) (InputPanel field) (SpinBox spin) (TextArea last)";
    const char* const values = "(SpinBox spin) (Slider level) (ThumbWheel wheel) (ProgressBar done)";
    const char* const buttons = "(PushButton left) (PushButton middle) (PushButton right)";
    const char* const lengths = "(level.Length 22) (wheel.Length 22) (done.Length 22)";
    const Case cases[] = {
        {texts, "first field spin last", "", "first", false, {"field", "spin", "last", "first"}},
        {texts, "first field spin last", "", "last", true, {"spin", "field", "first", "last"}},
        // An editable text that keeps the keyboard does not hand a plain Tab on.
        {texts, "first field spin last", "(first.AllowKbdNavigate 0)", "first", false, {"first"}},
        // The wheel and the bar take no focus: a Tab from the slider wraps to the spin box's text.
        {values, "spin level wheel done", lengths, "level", false, {"spin", "level", "spin"}},
        {values, "spin level wheel done", lengths, "spin", true, {"level", "spin"}},
        // Buttons in a plain dialog: both ways, and round the ends.
        {buttons, "left middle right", "", "middle", false, {"right", "left", "middle"}},
        {buttons, "left middle right", "", "middle", true, {"left", "right", "middle"}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(c.components, c.names, c.resources), 0);
        for (const char* text : {"first", "last"}) {
            if (ui_testing::component(device, text) != DB_NULL_HANDLE) {
                ASSERT_EQ(ui_modify(device.c_str(), text, uiattr::k_AllowTab, 0, 0), 0);
            }
        }
        ui_testing::run_until_idle();
        ASSERT_TRUE(ui_testing::click(ui_testing::component(device, c.start)));
        ui_testing::run_until_idle();
        ASSERT_EQ(Focused(), c.start);
        std::vector<std::string> visited;
        for (size_t i = 0; i < c.visited.size(); ++i) {
            Tab(c.backward);
            visited.push_back(Focused());
        }
        EXPECT_EQ(visited, c.visited)
            << c.components << (c.backward ? " Shift+Tab from " : " Tab from ") << c.start;
        ui_testing::destroy_device(device);
    }
}

} // namespace
