// The NakedWindow and the GifWindow without a display (class level 0): they take their sizes and
// their children their places, with no views and no native window to hand out.
#include "ui/graphics/images/image.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace uiattr;

enum : int { kGetCompDepInfo = 2092 };

int Int(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

TEST(SurfacesHeadless, SizesAndPlacesWithoutViews) {
    ui_testing::StartOptions options;
    options.level = 0;
    ASSERT_TRUE(ui_testing::start(options));
    const char* golden = std::getenv("ULMAR_GOLDEN_DIR");
    ASSERT_NE(golden, nullptr);
    std::ifstream in(std::string(golden) + "/../fixtures/spin.gif", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    ASSERT_EQ(_ui_image_load_data("spin.gif", data.data(), int32_t(data.size())), 0);

    ASSERT_EQ(ui_testing::create_device(
                  "h", "(Dialog h (Components (NakedWindow naked) (GifWindow gif)) (Resources"
                       " (.Layout (Grid (Rows 1 1) (Cols 1) naked gif)) (gif.GifImage \"spin.gif\")"
                       " (gif.Decorated False)))"
                       " (NakedWindowLayout naked (Components (PushButton press)) (Resources (.UseAttachments True)"
                       " (.UseOffsets True) (press.AttachLeft True) (press.LeftOffset 7)))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle naked = ui_testing::component("h", "naked");
    const DBHandle gif = ui_testing::component("h", "gif");
    ASSERT_NE(naked, DB_NULL_HANDLE);
    ASSERT_NE(gif, DB_NULL_HANDLE);
    EXPECT_EQ(Int(naked, k_Width), 100);
    EXPECT_EQ(Int(naked, k_Height), 100);
    EXPECT_EQ(Int(gif, k_Width), 40);
    EXPECT_EQ(Int(gif, k_Height), 30);
    EXPECT_EQ(Int(ui_testing::component("h", "press"), k_X), 7);
    EXPECT_EQ(_ui_krn_image_get_companion_pointer(_ui_krn_image_handle("spin.gif")), nullptr)
        << "nothing shows, so nothing is watched";
    void* outputs[3] = {reinterpret_cast<void*>(1), reinterpret_cast<void*>(1), reinterpret_cast<void*>(1)};
    _ui_krn_do_operation_v(naked, kGetCompDepInfo, &outputs[0], &outputs[1], &outputs[2]);
    EXPECT_EQ(outputs[0], nullptr);
    EXPECT_EQ(outputs[1], nullptr) << "no native window without a display";
    EXPECT_EQ(outputs[2], nullptr);
    EXPECT_EQ(ui_testing::destroy_device("h"), 0);
}

} // namespace
