// A popup pane without a display: it is measured, posted on the active menu stack and closed, with the
// shared placeholder for its native parts and no window.
#include "ui/testing/fixture.h"

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/menu_stack.h"
#include "ui/menus/detail/menu_pane.h"

#include <gtest/gtest.h>

namespace {

TEST(MenuPaneWithoutDisplay, PostsWithThePlaceholderPartsAndNoWindow) {
    ui_testing::StartOptions options;
    // At level 0 the pane is still realized and measured, but its parts record has a null outer
    // view, so the test checks attributes and the menu stack and does not look at a window.
    options.level = 0;
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("nod", "(Dialog nod (Components) (Resources (.Label \"No display\")))"
                                               " (MenuPane ctx (Components (PushButton a) (PushButton b))"
                                               " (Resources (a.Label \"A\") (b.Label \"B\")))"
                                               " (MenuPane two (Components (PushButton c)) (Resources (c.Label \"C\")))"),
              0);
    const DBHandle pane = ui_testing::component("nod", "ctx");
    const DBHandle other = ui_testing::component("nod", "two");
    // Operation 2024 pops the pane up and 2025 closes it. The queue is run before the checks
    // because a popup asked for while actions are pending is posted later, from the queue.
    ASSERT_EQ(ui_do_operation("nod", "ctx", 2024), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(pane, uiattr::k_Managed), 1);
    EXPECT_EQ(_ui_active_menu_top(), pane);
    const menu_pane::Parts* parts = menu_pane::PartsOf(pane);
    ASSERT_NE(parts, nullptr) << "realized";
    EXPECT_EQ(parts->outer, nullptr) << "no views, no window";
    // A maximum of 0 stands for no limit here, so the height checked on the next line comes from
    // the two buttons alone.
    EXPECT_EQ(_ui_attr_retrieve_int(pane, uiattr::k_MaxHeight), 0) << "no screen bounds the pane";
    EXPECT_GT(_ui_attr_retrieve_int(pane, uiattr::k_Height), 0);
    ASSERT_EQ(ui_do_operation("nod", "ctx", 2025), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(pane, uiattr::k_Managed), 0);
    EXPECT_EQ(_ui_active_menu_top(), DB_NULL_HANDLE);
    ASSERT_EQ(ui_do_operation("nod", "two", 2024), 0);
    ui_testing::run_until_idle();
    // The same pointer is expected for both panes: without a display the parts are one shared
    // placeholder, so it cannot tell one pane from another.
    EXPECT_EQ(menu_pane::PartsOf(other), parts) << "one record for every pane";
    ASSERT_EQ(ui_do_operation("nod", "two", 2025), 0);
    ui_testing::destroy_device("nod");
}

} // namespace
