// The colour chooser run as a person runs it: clicks on its grids, keys on its controls, OK or
// Cancel, while its blocking loop is up.
#include "ui/builtin/colour_chooser.h"
#include "ui/builtin/tests/colour_drive.h"
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/focus.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using colour_drive::Drive;
using colour_drive::Step;

constexpr const char* kDevice = colour_chooser::kDevice;
// Three pairs, one for each colour part: the name ending in 1 is the slider, the one ending in 2
// its spin box. The tests add up the sensitivity of all six, so 6 means all enabled and 0 all
// disabled.
const char* const kControls[] = {"red1", "red2", "green1", "green2", "blue1", "blue2"};

// Custom colours of their own, so that a test sees what a run restores.
const int32_t kCustom[8] = {0x01102030, 0x01405060, 0x01708090, 0x01A0B0C0,
                            0x01C0D0E0, 0x01E0F000, 0x0100F0E0, 0x01000000};

// Reads the colour at an index of the palette, the counterpart of the write in SetUp. The lowest
// byte is red, then green, then blue: 0x01102030 has red 0x30, green 0x20 and blue 0x10.
int32_t Value(int index) {
    int32_t value = 0;
    ui_global_do_operation(6018, index, &value);
    return value;
}

DBHandle Part(const char* name) {
    return ui_testing::component(kDevice, name);
}

int Int(const char* name, int attribute) {
    return _ui_attr_retrieve_int(Part(name), attribute);
}

// A step that clicks the drawing area's pixel (x, y).
std::vector<Step> ClickCell(const char* area, int x, int y) {
    // The component is looked up when the step runs, not when it is built, because the steps are
    // put together before the dialog is opened. The area's name is kept as a pointer, so it must
    // outlive the step, as a literal does.
    return {[=] {
        int sx = 0;
        int sy = 0;
        colour_drive::AreaPoint(Part(area), x, y, &sx, &sy);
        colour_drive::ClickAt(sx, sy);
    }};
}

// A control given a value as its own input would give it, and its UPDATE raised through the action
// queue (an injected press on a slider or spin box does not come back to the blocking loop here).
Step Set(const char* control, int value) {
    // The value is set before the action is queued, so that the chooser finds the new value when
    // it handles the update.
    return [control, value] {
        ui_modify(kDevice, control, uiattr::kInteger, value, 0);
        ui_push_action(kDevice, control, UI_UPDATE_ACTION);
    };
}

Step Press(const char* button) {
    return [button] { colour_drive::Click(Part(button)); };
}

std::vector<Step> Then(std::vector<Step> first, std::vector<Step> rest) {
    first.insert(first.end(), rest.begin(), rest.end());
    return first;
}

class ColourChooser : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override {
        // Written before every test, since a test that ends with OK leaves its edit in the
        // palette. The eight custom colours have the indices 128 to 135.
        for (int i = 0; i < 8; ++i) {
            ui_global_do_operation(6017, 128 + i, kCustom[i]);
        }
    }
    // Returns what the dialog returns: the chosen index after OK, -1 after Cancel. The dialog
    // blocks, so the steps work it from inside the call, and the last of them has to close it.
    // What a test wants to see of the controls must be read in a step.
    static int Run(std::vector<Step> steps, int initial = -1) {
        return Drive(std::move(steps), [initial] { return ui_color_select_dialog(u"", initial); });
    }
};

// With no initial colour the chooser starts at index 128. `red` starts at -1, which no colour byte
// can be, so a step that did not run would show.
TEST_F(ColourChooser, MinusOneSelectsTheFirstCustomColourWithTheControlsEnabled) {
    int current = 0;
    int sensitive = 0;
    int red = -1;
    const int result = Run({[&] {
                                current = colour_chooser::current();
                                for (const char* c : kControls) {
                                    sensitive += Int(c, uiattr::kSensitive);
                                }
                                red = Int("red2", uiattr::kInteger);
                            },
                            Press("cancel")});
    EXPECT_EQ(result, -1);
    EXPECT_EQ(current, 128);
    EXPECT_EQ(sensitive, 6);
    EXPECT_EQ(red, 0x30) << "the red byte of custom colour 128";
}

// A pick in a grid, and what it leaves: the index chosen, the controls' sensitivity and the focus.
struct Pick {
    const char* what;
    const char* area;
    int x;
    int y;
    // The colour the chooser opens with. A click that hits no cell must leave it chosen.
    int initial;
    int current;
    // The sum over the six controls: 0 for a basic colour, which cannot be edited, 6 for a custom
    // one.
    int sensitive;
    // Null when the focus is not checked.
    const char* focus;
};

// Basic cells are 20 x 17 with gaps of 5 from (2, 2); custom cells 21 x 19 (hit areas).
const Pick kPicks[] = {
    {"a basic colour", "basic_colors", 2 + 3 * 25 + 5, 2 + 22 + 5, 130, 11, 0, "ok"},
    {"the first basic colour", "basic_colors", 2, 2, -1, 0, 0, "ok"},
    {"between two basic cells", "basic_colors", 2 + 20 + 2, 8, -1, 128, 6, nullptr},
    {"between the basic rows", "basic_colors", 30, 2 + 19 + 1, -1, 128, 6, nullptr},
    {"a custom colour from a basic one", "custom_colors", 2 + 2 * 26 + 4, 2 + 24 + 4, 4, 134, 6, nullptr},
    {"between two custom cells", "custom_colors", 2 + 21 + 1, 8, 4, 4, 0, nullptr},
    {"right of the last custom column", "custom_colors", 2 + 3 * 26 + 22, 8, 129, 129, 6, nullptr},
};

// Basic cells repeat every 25 pixels across and 22 down, eight in a row: the first pick falls in
// column 3 of row 1, index 8 + 3 = 11. Custom cells repeat every 26 and 24, four in a row: column
// 2 of row 1 is 128 + 4 + 2 = 134. The picks in a gap keep the initial index.
TEST_F(ColourChooser, PicksInTheGrids) {
    for (const Pick& p : kPicks) {
        // -2 is neither an index nor the result of Cancel, so a value that was not read stands
        // out.
        int current = -2;
        int sensitive = -1;
        DBHandle focus = DB_NULL_HANDLE;
        const int result = Run(Then(ClickCell(p.area, p.x, p.y), {[&] {
                                    current = colour_chooser::current();
                                    sensitive = 0;
                                    for (const char* c : kControls) {
                                        sensitive += Int(c, uiattr::kSensitive);
                                    }
                                    focus = _ui_get_focus_component();
                                },
                                Press("ok")}),
                               p.initial);
        EXPECT_EQ(current, p.current) << p.what;
        EXPECT_EQ(result, p.current) << p.what << ": OK returns the chosen index";
        EXPECT_EQ(sensitive, p.sensitive) << p.what;
        if (p.focus != nullptr) {
            EXPECT_EQ(focus, Part(p.focus)) << p.what;
        }
    }
}

// The click falls in column 2 of the first custom row, index 130. Setting its red to 0x42 turns
// 0x01708090 into 0x01708042 at once, while the dialog is still up. Cancel must undo that, and the
// loop checks the seven untouched colours as well.
TEST_F(ColourChooser, EditingACustomColourThenCancelRestoresAllEight) {
    int32_t during = 0;
    int spin = -1;
    int slider = -1;
    const int result = Run(Then(ClickCell("custom_colors", 2 + 2 * 26 + 5, 7), {Set("red1", 0x42),
                            [&] {
                                during = Value(130);
                                spin = Int("red2", uiattr::kInteger);
                                slider = Int("red1", uiattr::kInteger);
                            },
                            Press("cancel")}));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(slider, 0x42);
    EXPECT_EQ(during, 0x01708042) << "the red byte of 130 changed while the chooser ran";
    EXPECT_EQ(spin, 0x42) << "the spin box of the pair follows";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Value(128 + i), kCustom[i]) << "custom colour " << 128 + i;
    }
}

// The pair is tested from the other side here: the spin box is set and the slider has to follow.
// Green of colour 128 goes from 0x20 to 0x07.
TEST_F(ColourChooser, AnEditKeptByOkAndTheSpinBoxMovesItsSlider) {
    int spin = -1;
    int slider = -1;
    const int result = Run({Set("green2", 0x07),
                            [&] {
                                slider = Int("green1", uiattr::kInteger);
                                spin = Int("green2", uiattr::kInteger);
                            },
                            Press("ok")});
    EXPECT_EQ(result, 128);
    EXPECT_EQ(spin, 0x07);
    EXPECT_EQ(slider, 0x07) << "the slider of the pair follows";
    EXPECT_EQ((Value(128) >> 8) & 0xFF, slider) << "the edit stays after OK";
    // The mask 0xFF00FF leaves out green, so this checks that red and blue kept their values.
    EXPECT_EQ(Value(128) & 0xFF00FF, kCustom[0] & 0xFF00FF);
}

// The kept trail presses the second basic colour and then OK.
TEST_F(ColourChooser, TrailPicksABasicColourAndPressesOk) {
    ui_testing::TrailResult played;
    // No Press follows, because the trail itself has to press OK and so end the blocking call.
    // `played` is filled inside the step and read once the dialog has returned.
    const int result = Run({[&] { played = ui_testing::play_trail(colour_drive::Trail("colour_pick.txt")); }});
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(result, 1);
}

// The click falls in column 1 of the second custom row, index 128 + 4 + 1 = 133. Its colour
// 0x01E0F000 has red 0, green 240 and blue 224, the numbers the picture must show. The snapshot is
// taken in a step before Cancel, while the dialog still exists.
TEST_F(ColourChooser, Picture) {
    bool matched = false;
    Run(Then(ClickCell("custom_colors", 2 + 26 + 5, 2 + 24 + 5), {[&] {
             matched = ui_testing::expect_golden(
                 ui_testing::snapshot(Part(kDevice)), "colour_chooser",
                 "a dialog titled \"Color\": Red, Green and Blue rows of a label, a slider and a spin box showing 0, "
                 "240 and 224, the green and blue thumbs far right; the 16 basic colours in two rows of eight "
                 "sunken cells on the dialog's grey (no black between them); the eight custom cells in two rows of four (dark browns and greys above; light "
                 "beige, cyan, yellow and black below) with the cyan one framed; \"Preview:\" and a cyan "
                 "preview beside them; OK and Cancel along the bottom");
         },
         Press("cancel")}));
    EXPECT_TRUE(matched);
}

} // namespace
