// Separator in a dialog from resource text: its size from the style part and its length in average
// characters, and the changes it refuses. The classic look gives its separator parts no size, so
// there is no picture of the groove yet.
#include "ui/testing/fixture.h"
#include "ui/inputs/tests/images_let_go.h"
#include "ui/menus/tests/reported.h"
#include "ui/inputs/tests/overlap_listener.h"

#include "ui/graphics/base/images.h"

#include "ui/graphics/styles/styles.h"
#include "ui/graphics/text/fonts.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>
#include <string>

namespace {

// Builds small dialogs from resource text and asks the separator in them for its size, its
// refusals, its cursor image and its redraw notices. The fixture makes dialog "s" afresh for each
// of its tests, while the plain tests start the toolkit themselves and build their own devices.
// PartSizedLook swaps one callback of a style record, so that a measured size names the part
// behind it. TearDown removes only "s", so a test destroys whatever else it creates.
constexpr int kSetFontOp = 2121;
constexpr int kHorzSeparatorPart = 159;

class Separators : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override {
        // Length has to stand in the text, because a change to it is refused once the separator is
        // managed. The 10 that the tests below expect comes from here.
        ASSERT_EQ(ui_testing::create_device(
                      "s", "(Dialog s (Components (PushButton above) (Separator line) (PushButton below))"
                           " (Resources (.Label \"Lines\") (.Layout (Grid (Rows 1 1 1) (Cols 1) above line below))"
                           " (above.Label \"Above\") (below.Label \"Below\") (line.Length 10)))"),
                  0);
    }
    void TearDown() override { ui_testing::destroy_device("s"); }
    static DBHandle Line() { return ui_testing::component("s", "line"); }
};

TEST_F(Separators, LengthCountsAverageCharactersAndTheHeightIsTheStylePart) {
    ui_font_metrics metrics{0, 0};
    ASSERT_EQ(_ui_font_get_metrics(_ui_krn_font_by_index(0), &metrics), 0);
    // With an average width of 0 the width check below would compare 0 with 0, whatever the
    // Length.
    ASSERT_GT(metrics.average_width, 0);
    int32_t part[2] = {0, 0};
    ASSERT_EQ(_ui_style_get_part_size(0, kHorzSeparatorPart, part), 0);
    ui_krn_size size{0, 0};
    ASSERT_EQ(_ui_krn_get_inst_methods(Line())->get_size(Line(), &size, nullptr), 0);
    EXPECT_EQ(size.width, 10 * metrics.average_width);
    EXPECT_EQ(size.height, part[1]);
    EXPECT_EQ(_ui_attr_retrieve_int(Line(), uiattr::k_Height), part[1]) << "as laid out";
}

TEST_F(Separators, RefusesUseOffsetsAndFontOrLengthChangesOnceManaged) {
    EXPECT_EQ(ui_modify("s", "line", uiattr::kUseOffsets, 1, 0), -1);
    EXPECT_EQ(ui_modify("s", "line", uiattr::kLength, 4, 0), -1);
    // A refusal must leave the stored value alone: still 10 from the resource text, not the 4 just
    // asked for.
    EXPECT_EQ(_ui_attr_retrieve_int(Line(), uiattr::kLength), 10);
    EXPECT_EQ(ui_do_operation("s", "line", kSetFontOp, "dejavu sans", 0, 12.0), -1);
}

} // namespace

namespace {

// For as long as it lives, every style part of the look is `part` pixels wide and `part` + 1000 high,
// so that a size tells which part was asked.
class PartSizedLook {
public:
    // Saves just the part_size pointer, the one entry replaced. The lambda needs no state: part
    // 159 answers 159 wide and 1159 high, part 183 answers 183 wide and 1183 high.
    explicit PartSizedLook(int style) : record_(_ui_style_record(style)), saved_(record_->part_size) {
        record_->part_size = [](void*, const int32_t*, int part, int32_t* out) {
            out[0] = part;
            out[1] = part + 1000;
            return 0;
        };
    }
    ~PartSizedLook() { record_->part_size = saved_; }
    PartSizedLook(const PartSizedLook&) = delete;
    PartSizedLook& operator=(const PartSizedLook&) = delete;

private:
    uiStyle* record_;
    decltype(uiStyle::part_size) saved_;
};

// The line's part follows its orientation and its parent: across a dialog 159 (along it 160), in a
// tool bar 179 (183); the Length, in average character widths, runs along the line.
TEST(SeparatorParts, ThePartFollowsTheOrientationAndTheParent) {
    ASSERT_TRUE(ui_testing::start());
    struct Case {
        const char* what;
        const char* device;
        bool vertical;
        int part;
    };
    const Case cases[] = {
        {"horizontal in a dialog", "sp1", false, 159},
        {"vertical in a dialog", "sp2", true, 160},
        {"horizontal in a tool bar", "sp3", false, 179},
        {"vertical in a tool bar", "sp4", true, 183},
    };
    ui_font_metrics metrics{0, 0};
    ASSERT_EQ(_ui_font_get_metrics(_ui_krn_font_by_index(0), &metrics), 0);
    for (const Case& c : cases) {
        // The parent is read from the wording of the row: a new tool bar case must have "tool bar"
        // in its text, or it is built as a dialog.
        const bool bar = std::string(c.what).find("tool bar") != std::string::npos;
        const std::string name = c.device;
        const std::string line = std::string("(v.Length 3) (v.Orientation ") + (c.vertical ? "1" : "0") + ")";
        // A bar takes two definitions in one text: a dialog with a SubToolBar named tb, and the
        // ToolBar tb itself. The separator is v in both forms, so one lookup serves both.
        const std::string text =
            bar ? "(Dialog " + name + " (Components (SubToolBar tb)) (Resources (.Layout (Grid (Rows 1) (Cols 1) tb))))" +
                      " (ToolBar tb (Components (PushButton a) (Separator v)) (Resources (a.Label \"A\") " + line + "))"
                : "(Dialog " + name + " (Components (PushButton a) (Separator v)) (Resources" +
                      " (.Layout (Grid (Rows 1 1) (Cols 1) a v)) (a.Label \"A\") " + line + "))";
        ASSERT_EQ(ui_testing::create_device(name, text), 0) << c.what;
        const DBHandle separator = ui_testing::component(name, "v");
        ASSERT_NE(separator, DB_NULL_HANDLE) << c.what;
        {
            // Installed after the device is built and taken off at the end of this block, before
            // the device is destroyed. The style changed is the one the separator itself uses.
            const PartSizedLook look(_ui_attr_retrieve_int(separator, uiattr::k_StyleID));
            ui_krn_size size{0, 0};
            ASSERT_EQ(_ui_krn_get_inst_methods(separator)->get_size(separator, &size, nullptr), 0) << c.what;
            // The side across the line names the part: 160 as a width when vertical, 159 + 1000 =
            // 1159 as a height when horizontal. The other side must be 3 average characters, which
            // shows that Length turns with the line.
            if (c.vertical) {
                EXPECT_EQ(size.width, c.part) << c.what;
                EXPECT_EQ(size.height, 3 * metrics.average_width) << c.what;
            } else {
                EXPECT_EQ(size.width, 3 * metrics.average_width) << c.what;
                EXPECT_EQ(size.height, c.part + 1000) << c.what;
            }
        }
        ui_testing::destroy_device(name);
    }
}

// Each refusal answers -1 and says why, except for UseOffsets, which is refused silently.
TEST_F(Separators, EachRefusalSaysWhy) {
    ASSERT_EQ(ui_testing::create_device("sm", "(Dialog sm (Components (PushButton go)) (Resources (go.Label \"Go\")"
                                              " (.Layout (Grid (Rows 1) (Cols 1) go))))"
                                              " (MenuPane ctx (Components (PushButton a) (Separator gap) (PushButton b))"
                                              " (Resources (a.Label \"A\") (b.Label \"B\")))"),
              0);
    struct Case {
        const char* what;
        std::function<int()> call;
        // Null means that no report is expected; otherwise this is text that must occur somewhere
        // in stderr, so other output around it does no harm.
        const char* message;
    };
    const Case cases[] = {
        {"UseOffsets", [] { return ui_modify("s", "line", uiattr::kUseOffsets, 1, 0); }, nullptr},
        {"Length once managed", [] { return ui_modify("s", "line", uiattr::kLength, 4, 0); },
         "Cannot modify Length after managing Separator: line@s"},
        {"the font once managed", [] { return ui_do_operation("s", "line", kSetFontOp, "dejavu sans", 0, 12.0); },
         "Cannot change the font after managing Separator: line@s"},
        {"Orientation in a menu", [] { return ui_modify("sm", "gap", uiattr::kOrientation, 1, 0); },
         "Cannot modify Orientation of a Separator within a MenuPane: gap@sm"},
    };
    for (const Case& c : cases) {
        int result = 0;
        const std::string said = menus_testing::Reported(c.call, &result);
        EXPECT_EQ(result, -1) << c.what;
        if (c.message != nullptr) {
            EXPECT_NE(said.find(c.message), std::string::npos) << c.what << ": " << said;
        } else {
            EXPECT_EQ(said.find("Cannot"), std::string::npos) << c.what << ": " << said;
        }
    }
    EXPECT_EQ(_ui_attr_retrieve_int(ui_testing::component("sm", "gap"), uiattr::kOrientation), 0);
    ui_testing::destroy_device("sm");
}

// The Cursor image is loaded with the separator and let go with it.
TEST(SeparatorCursor, TheCursorImageLivesAsLongAsTheSeparator) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("sc", "(Dialog sc (Components (Separator line)) (Resources (.Label \"Lines\")"
                                              " (line.Length 10) (line.Cursor \"separator_cursor\")))"),
              0);
    EXPECT_NE(_ui_image_handle_by_name("separator_cursor"), 0u) << "loaded at creation";
    // Has to exist before the dialog is destroyed, and is asked only after run_until_idle, so that
    // work put off by the destruction has been done by then.
    const ImagesLetGo let_go;
    ui_testing::destroy_device("sc");
    ui_testing::run_until_idle();
    EXPECT_TRUE(let_go.Holds("separator_cursor")) << "let go with it";
}

// An ancestor drawn over the separator hears of each change it must draw again above: the line
// hidden, shown or recoloured, placed again.
TEST_F(Separators, AnOverlappingAncestorHearsOfEveryDrawing) {
    // Finishes the work left over from creating the dialog, so that its drawing is not heard as
    // the effect of a change.
    ui_testing::run_until_idle();
    OverlapListener ancestor(Line(), ui_testing::component("s", "s"));
    const auto heard = [&](const char* what, const std::function<void()>& change) {
        // Throws away what was heard earlier, so that the second Take answers for this change
        // alone.
        ancestor.Take();
        change();
        EXPECT_GT(ancestor.Take(), 0) << what;
    };
    // The order matters: the line must be hidden first for showing it to be a change, and visible
    // again for the colour and the resize to draw. A failing ASSERT leaves only its lambda, so the
    // later changes are still tried.
    heard("hidden", [] { ASSERT_EQ(ui_modify("s", "line", uiattr::kVisible, 0, 0), 0); });
    heard("shown", [] { ASSERT_EQ(ui_modify("s", "line", uiattr::kVisible, 1, 0), 0); });
    heard("recoloured", [] { ASSERT_EQ(ui_modify("s", "line", uiattr::kBackgroundColor, 1, 0), 0); });
    // Same place but 2 pixels narrower, so that the call does not ask for the geometry the line
    // already has.
    heard("placed again", [] {
        ASSERT_EQ(_ui_krn_resize(Line(), _ui_attr_retrieve_int(Line(), uiattr::k_X),
                                 _ui_attr_retrieve_int(Line(), uiattr::k_Y),
                                 _ui_attr_retrieve_int(Line(), uiattr::k_Width) - 2,
                                 _ui_attr_retrieve_int(Line(), uiattr::k_Height)),
                  0);
    });
}

} // namespace
