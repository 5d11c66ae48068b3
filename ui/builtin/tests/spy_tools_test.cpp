// The flashing outline on the desktop: a tiny component is outlined larger, and a second highlight
// while one runs keeps the one timer.
#include "ui/builtin/spy_tools.h"
#include "ui/builtin/tests/colour_drive.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "testing/files.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A dialog holding a 1 x 1 pixel test component, standing in for a class the message box does not use.
const char* const kDialog = "(Dialog spot (Components (ThumbWheel dot)) (Resources (dot.Label \"\")))";

class SpyTools : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_THUMB_WHEEL, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
        // The test class takes its size from these before the dialog is managed.
        ASSERT_EQ(ui_create_device_from_string("spot", "spot", kDialog), 0);
        const DBHandle dot = ui_testing::component("spot", "dot");
        _ui_attr_modify(dot, uiattr::k_InitWidth, 1, 0);
        _ui_attr_modify(dot, uiattr::k_InitHeight, 1, 0);
        ASSERT_EQ(_ui_krn_manage_sub_tree(ui_testing::component("spot", "spot")), 0);
        ASSERT_EQ(ui_manage_device("spot"), 0);
        ui_testing::run_until_idle();
    }
};

TEST_F(SpyTools, OnePixelComponentFlashesAFiveByFiveOutlineAndASecondHighlightKeepsOneTimer) {
    const DBHandle dot = ui_testing::component("spot", "dot");
    int32_t rect[4] = {};
    ASSERT_EQ(_ui_krn_do_operation_v(dot, 2348, rect), 0);
    ASSERT_EQ(rect[2], 1);
    ASSERT_EQ(rect[3], 1);

    ASSERT_EQ(spy_tools::flash_component(dot), 0);
    const spy_tools::Flash& f = spy_tools::flash_state();
    EXPECT_EQ(f.x, rect[0] - 2);
    EXPECT_EQ(f.y, rect[1] - 2);
    EXPECT_EQ(f.width, 5);
    EXPECT_EQ(f.height, 5);

    ui_testing::advance(125);
    ui_testing::advance(125);
    EXPECT_EQ(f.countdown, 6);
    ASSERT_EQ(spy_tools::flash_component(dot), 0);
    EXPECT_EQ(f.countdown, 8);
    // One tick per 125 ms: a second timer would count down twice as fast.
    for (int tick = 1; tick <= 8; ++tick) {
        ui_testing::advance(125);
        EXPECT_EQ(f.countdown, 8 - tick);
    }
    ui_testing::advance(500);
    EXPECT_EQ(f.countdown, 0);
}

TEST_F(SpyTools, SnapshotFormatFollowsTheExtensionWithoutCase) {
    struct Case {
        const char* name;
        int32_t code;
    };
    const Case cases[] = {{"a.pcx", 0x01000000}, {"a.BMP", 0x03000000}, {"a.rle", 0x03000000},
                          {"a.jpg", 0x06000000}, {"a.JpEg", 0x06000000}, {"a.png", 0x07000000},
                          {"a.gif", 0},          {"noext", 0},           {"dir.png/a", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(spy_tools::snapshot_format(c.name), c.code) << c.name;
    }
}

// PNG and JPEG files read back through the toolkit's own image reader at the component's size.
TEST_F(SpyTools, SnapshotsReadBackAtTheComponentsSize) {
    ASSERT_EQ(ui_testing::create_device("shot", "(Dialog shot (Components (Label face)) (Resources (face.Label \"snapshot\")"
                                                 " (.Layout (Grid (Rows 1) (Cols 1) face))))"),
              0);
    const DBHandle face = ui_testing::component("shot", "shot");
    const int width = _ui_attr_retrieve_int(face, uiattr::k_Width);
    const int height = _ui_attr_retrieve_int(face, uiattr::k_Height);
    ASSERT_GT(width, 0);
    for (const char* name : {"shot.png", "shot.jpeg"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(spy_tools::snapshot_component(face, name), 0);
        const std::string bytes = ulmar::test::read_file(name);
        uiImageFrame frame{};
        ASSERT_EQ(_ui_image_parse_data(name, bytes.data(), int32_t(bytes.size()), &frame), 0);
        EXPECT_EQ(frame.width, width);
        EXPECT_EQ(frame.height, height);
        freemem(frame.pixels);
    }
    EXPECT_EQ(ulmar::test::read_file("shot.png").substr(1, 3), "PNG");
    EXPECT_EQ(ulmar::test::read_file("shot.jpeg").substr(0, 2), "\xFF\xD8");
}

TEST_F(SpyTools, SnapshotThatCannotBeWrittenIsReported) {
    ASSERT_EQ(ui_testing::create_device("shot2", "(Dialog shot2 (Components (Label face)) (Resources (face.Label \"x\")"
                                                  " (.Layout (Grid (Rows 1) (Cols 1) face))))"),
              0);
    std::u16string said;
    const int result = colour_drive::Drive({[&] { said = colour_drive::Wide("UI Message Dialog", "message", uiattr::kLabel); },
                                           [] { ui_push_action("UI Message Dialog", "ok", UI_ACTIVATE_ACTION); }},
                                          [] {
                                              return spy_tools::snapshot_component(
                                                  ui_testing::component("shot2", "shot2"), "no/such/folder/shot.png");
                                          });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(said, u"Cannot open the selected file for writing");
}

// Eighteen more dialogs than the text may show rows for: one line each, at most 16 rows.
TEST_F(SpyTools, FocusReportHasALineAManagedDialogAndAtMostSixteenRows) {
    for (int i = 0; i < 18; ++i) {
        const std::string name = "f" + std::to_string(i);
        ASSERT_EQ(ui_testing::create_device(name, "(Dialog " + name + " (Components (PushButton go)) (Resources (go.Label \"go\")"
                                                      " (.Layout (Grid (Rows 1) (Cols 1) go))))"),
                  0);
    }
    int devices = 0;
    const std::u16string expected = spy_tools::focus_report_text(&devices);
    ASSERT_GE(devices, 18);
    std::u16string shown;
    int rows = -1;
    const int result = colour_drive::Drive({[&] {
                                               shown = colour_drive::Wide("UI Spy Focus", "text", uiattr::kValue);
                                               ui_inquire("UI Spy Focus", "text", uiattr::kRows, &rows, 0);
                                           },
                                           [] { ui_push_action("UI Spy Focus", "ok", UI_ACTIVATE_ACTION); }},
                                          [] { return spy_tools::show_focus(); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(rows, 16);
    // The report is taken before its own dialog is made.
    int lines = 0;
    for (const char16_t c : shown) {
        lines += c == u'\n' ? 1 : 0;
    }
    EXPECT_EQ(lines, devices) << btk::u16::to_utf8(shown);
    EXPECT_EQ(shown, expected);
    EXPECT_NE(shown.find(u"Focus "), std::u16string::npos);
    EXPECT_EQ(ui_testing::component("UI Spy Focus", "UI Spy Focus"), DB_NULL_HANDLE);
    for (int i = 0; i < 18; ++i) {
        ui_testing::destroy_device("f" + std::to_string(i));
    }
}

// A dialog whose focus stands on a component names it; one without a focus component names itself.
TEST_F(SpyTools, FocusReportLinesNameTheFocusOrItsAbsence) {
    ASSERT_EQ(ui_testing::create_device("focused", "(Dialog focused (Components (PushButton go))"
                                                   " (Resources (go.Label \"go\") (.Layout (Grid (Rows 1) (Cols 1) go))))"),
              0);
    ASSERT_EQ(ui_testing::create_device("bare", "(Dialog bare (Components (Label words))"
                                                " (Resources (words.Label \"words\") (.Layout (Grid (Rows 1) (Cols 1) words))))"),
              0);
    const DBHandle go = ui_testing::component("focused", "go");
    const DBHandle bare = ui_testing::component("bare", "bare");
    // A Label takes no focus, so the bare dialog records none.
    ASSERT_EQ(ui_modify("focused", "focused", uiattr::kFocus, "go", 0), 0);
    int devices = 0;
    const std::string report = btk::u16::to_utf8(spy_tools::focus_report_text(&devices));
    const struct {
        std::string line;
    } lines[] = {
        {std::string("Focus on ") + _ui_msg_component_path(go) + "\n"},
        {std::string("Focus in ") + _ui_msg_component_path(bare) + ", but component is DB_HANDLE_ERROR\n"},
    };
    for (const auto& l : lines) {
        EXPECT_NE(report.find(l.line), std::string::npos) << l.line << " in\n" << report;
    }
    ui_testing::destroy_device("focused");
    ui_testing::destroy_device("bare");
}

// The report goes to a new file of its own in the temporary folder (TMPDIR is this test's folder),
// never to a fixed name in the current folder.
TEST_F(SpyTools, MemoryReportGoesToANewTemporaryFile) {
    std::remove("ui_memory.txt");
    const std::string first = spy_tools::dump_component_db();
    const std::string second = spy_tools::dump_component_db();
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_NE(first.find("ui_memory"), std::string::npos);
    EXPECT_FALSE(ulmar::test::read_file(first).empty());
    EXPECT_TRUE(ulmar::test::read_file("ui_memory.txt").empty());
    std::remove(first.c_str());
    std::remove(second.c_str());
}

TEST_F(SpyTools, InvalidKeyFlashesNothing) {
    EXPECT_EQ(spy_tools::flash_component(DB_NULL_HANDLE), -1);
}

} // namespace
