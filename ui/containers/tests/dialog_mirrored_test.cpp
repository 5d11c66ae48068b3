// Start locations under UI_MIRROR_START_LOCATION (set for this program): 1 to 9 are mirrored left to
// right and the change is logged; the middle column and the pointer locations stay.
#include "ui/containers/dialog_placement.h"

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MirroredStartLocation, MirrorsTheColumnsOfOneToNine) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("mirrored", "(Dialog mirrored (Components) (Resources))"), 0);
    const DBHandle dialog = ui_testing::component("mirrored", "mirrored");
    struct Case {
        int given, used;
    };
    const Case cases[] = {{1, 3}, {3, 1}, {4, 6}, {9, 7}, {2, 2}, {5, 5}, {0, 0}, {10, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kStartLocation, c.given, 0), 0);
        ::testing::internal::CaptureStderr();
        int location = -1;
        EXPECT_EQ(_ui_get_start_location(dialog, &location), 0);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(location, c.used);
        const std::string note =
            "StartLocation changed from " + std::to_string(c.given) + " to " + std::to_string(c.used);
        EXPECT_EQ(messages.find(note) != std::string::npos, c.given != c.used) << messages;
    }
    ASSERT_EQ(ui_testing::destroy_device("mirrored"), 0);
}

} // namespace
