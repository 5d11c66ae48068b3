// The Shadow without a display: the parts made on manage mark it realized, it associates with its
// component, a move starts and ends over nothing, and a played target comes back.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/surfaces/detail/shadow_internal.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ShadowWithoutDisplay, AssociatesMovesAndPlaysBack) {
    ui_testing::StartOptions options;
    options.level = 0;
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("nd", "(Dialog nd (Components (PushButton p))"
                                              " (Resources (.Layout (Grid (Rows 1) (Cols 1) p))))"),
              0);
    const DBHandle p = ui_testing::component("nd", "p");
    const DBHandle s =
        _ui_krn_create_component(ui_testing::component("nd", "nd"), "s", uintptr_t("Shadow"), uiattr::kComponent, "p", 0);
    ASSERT_NE(s, DB_NULL_HANDLE);
    ASSERT_EQ(_ui_krn_manage(s), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_krn_is_realized(s), 1);
    EXPECT_EQ(shadow::ViewOf(s), nullptr) << "no view without a display";
    EXPECT_EQ(DBHandle(uint32_t(_ui_attr_retrieve_int(s, uiattr::k_Associate))), p);
    EXPECT_EQ(DBHandle(uint32_t(_ui_attr_retrieve_int(p, uiattr::k_Shadow))), s);

    ASSERT_EQ(_ui_krn_do_operation_v(s, 2079), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(s, uiattr::k_Banding), 2);
    char* dialog = reinterpret_cast<char*>(1);
    char* name = reinterpret_cast<char*>(1);
    int32_t rect[4] = {1, 1, 1, 1};
    int32_t point[2] = {1, 1};
    ASSERT_EQ(_ui_krn_do_operation_v(s, 2080, &dialog, &name, rect, point), 0);
    EXPECT_EQ(dialog, nullptr);
    EXPECT_EQ(name, nullptr);
    EXPECT_EQ(std::vector<int32_t>(point, point + 2), std::vector<int32_t>(2, 0));
    EXPECT_EQ(_ui_attr_retrieve_int(s, uiattr::k_Banding), 0);

    _ui_attr_modify(p, uiattr::k_Width, 400, 0);
    const char* texts[] = {"nd", "p", "250", "0", "4"};
    ASSERT_EQ(_ui_krn_class_modify(s, shadow::k_TargetInfo, 5, intptr_t(texts), 0), 0);
    EXPECT_EQ(DBHandle(uint32_t(_ui_attr_retrieve_int(s, shadow::k_Target))), p);
    EXPECT_EQ(_ui_attr_retrieve_int(s, shadow::k_TargetX), 100);
    EXPECT_EQ(ui_testing::destroy_device("nd"), 0);
}

} // namespace
