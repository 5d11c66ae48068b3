// CheckButton in a dialog, driven by injected pointer and key input: the value each gesture leaves,
// the actions it fires, the mixed state, the changes refused once managed, and the look.
#include "ui/testing/fixture.h"
#include "ui/testing/fades.h"
#include "ui/graphics/styles/styles.h"

#include "platform/win/input.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/dispatch.h"
#include "ui/graphics/draw/gc.h"
#include "platform/win/gdi.h"
#include "platform/win/user.h"
#include "ui/native/text/composite_label.h"
#include "ui/menus/detail/push_button.h"
#include "ui/menus/tests/image_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::KeyAction;
using win::test::MouseButton;

// Callback lines in the order they fired. It sits outside the fixture because Log, a plain
// function, writes it. SetUp clears it before each test, and Take empties it on reading.
std::vector<std::string> fired;

// Each entry carries the value the callback saw: the toggle happens before the callbacks run.
int Log(void* button, void* action) {
    // Watch packs the component handle into the first pointer and the action code into the second,
    // so both are cast back here. Set is read while the callback runs, which is what lets a test
    // tell a toggle before the callbacks from one after them.
    const int value = _ui_attr_retrieve_int(DBHandle(uintptr_t(button)), uiattr::kSet);
    fired.push_back(std::string(_ui_action_short_name(int(intptr_t(action)))) + " " + std::to_string(value));
    return 0;
}

// A device's resource text is read once per name: every dialog gets a new name.
const char kDialog[] =
    "(Components (CheckButton wrap) (PushButton start))"
    " (Resources (.Label \"Checks\") (.Layout (Grid (Rows 1) (Cols 1 1) wrap start))"
    " (wrap.Label \"&Wrap\") (start.Label \"Start\")))";

// The members are static, so the device name and the counter outlive a single test. A test calls
// Create first, then Watch for the actions it wants to see, then injects input and compares with
// Take.
class CheckButtons : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override { fired.clear(); }
    // Runs after tests that have already destroyed their dialog too; the component check in
    // Destroy turns that second call into a no-op.
    void TearDown() override { Destroy(); }

    // Builds a one-dialog resource text and creates the device from it. The extra argument holds
    // further resources in the same parenthesised form, for example (wrap.Set 2).
    static void Create(const std::string& extra = "") {
        // The counter is never reset, so loops that create a dialog for each case also get a fresh
        // name each time: c1, c2, c3 and so on.
        device = "c" + std::to_string(++made);
        std::string text = "(Dialog " + device + " " + kDialog;
        // The text ends in three closing parentheses: one for start.Label, one for Resources, one
        // for Dialog. Inserting two characters from the end puts the extra entries after
        // start.Label and still inside the Resources list. A change to the tail of kDialog must
        // keep those last two characters.
        text.insert(text.size() - 2, " " + extra);
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
    }
    static void Destroy() {
        // The dialog component carries the same name as its device, so one string serves for both
        // lookups.
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // Needs a created dialog, since the current handle of wrap is stored with each action. A
    // second call adds to the actions already watched: ACTIVATE from an earlier call goes on
    // firing.
    static void Watch(std::initializer_list<int> actions) {
        for (const int action : actions) {
            ASSERT_EQ(ui_add_action(device.c_str(), "wrap", action, Log, reinterpret_cast<void*>(uintptr_t(Wrap())),
                                    reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
    }
    static DBHandle Wrap() { return ui_testing::component(device, "wrap"); }
    // Reads the attribute by handle, not through ui_inquire, which refuses Set while the button is
    // in the mixed state.
    static int Int(int attribute) { return _ui_attr_retrieve_int(Wrap(), attribute); }
    // Lets pending work finish before collecting, so callbacks still queued are included. The swap
    // leaves the log empty, so the next Take reports what fired since this one.
    static std::vector<std::string> Take() {
        ui_testing::run_until_idle();
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
    static inline std::string device;
    static inline int made = 0;
};

// Compares two records of the same clicks: the value read after each click and the value each
// ACTIVATE callback saw. A toggle that came after the callbacks would leave the first right and
// the second wrong.
TEST_F(CheckButtons, ClicksCycleTheValue) {
    struct Case {
        const char* resources;
        std::vector<int> values;
    };
    // From 0, two states give 1, 0, 1, and 3State gives 1, 2, 0, 1. The last case starts at 2
    // without 3State: the first click goes to 0, and the cycle then continues with two states.
    const Case cases[] = {
        {"", {1, 0, 1}},
        {"(wrap.3State True)", {1, 2, 0, 1}},
        {"(wrap.Set 2)", {0, 1}},
    };
    for (const Case& c : cases) {
        Create(c.resources);
        Watch({UI_ACTIVATE_ACTION});
        std::vector<int> seen;
        std::vector<std::string> expected;
        for (size_t i = 0; i < c.values.size(); ++i) {
            ASSERT_TRUE(ui_testing::click(Wrap()));
            ui_testing::run_until_idle();
            // Moves the clock on so that the next click counts as a new single click. The
            // double-click test further down advances by only 200 between its two clicks on this
            // button.
            ui_testing::advance(1000);
            seen.push_back(Int(uiattr::kSet));
            expected.push_back("ACTIVATE " + std::to_string(c.values[i]));
        }
        EXPECT_EQ(seen, c.values) << c.resources;
        EXPECT_EQ(Take(), expected) << c.resources << ": ACTIVATE already sees the new value";
        Destroy();
    }
}

// Follows one button through three key gestures, so each expected value depends on the one before:
// 0 to 1 by Space, still 1 after the second Space, then 0 by Alt+W.
TEST_F(CheckButtons, SpaceAndTheMnemonicToggleOnce) {
    Create();
    Watch({UI_ACTIVATE_ACTION});
    // Injected keys go to the component with the focus, so it has to be on the check button before
    // Space is sent.
    ASSERT_EQ(_ui_krn_set_focus(Wrap()), 0);
    ui_testing::run_until_idle();
    ui_testing::key(win::VK_SPACE, KeyAction::down);
    // A second down without an up is what a held key produces by repeating. It must neither toggle
    // nor add a second ACTIVATE at the release.
    ui_testing::key(win::VK_SPACE, KeyAction::down);
    EXPECT_EQ(Int(uiattr::kSet), 0) << "nothing before the release";
    ui_testing::key(win::VK_SPACE, KeyAction::up);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ACTIVATE 1"})) << "Space toggles at the release";

    // With an ARM action the value changes at ARM: Space, which does not arm, leaves it.
    Watch({UI_ARM_ACTION, UI_DISARM_ACTION});
    // The value is 1 from the first part. ACTIVATE still fires, and reporting 1 instead of 0 shows
    // that this press changed nothing.
    ui_testing::key(win::VK_SPACE);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ACTIVATE 1"})) << "Space with an ARM action";
    ui_testing::key(win::VK_MENU, KeyAction::down);
    // W is the mnemonic marked by the ampersand in the label "&Wrap". All three callbacks see 0,
    // so the change from 1 happened before ARM was reported and was not repeated at ACTIVATE.
    ui_testing::key('W');
    ui_testing::key(win::VK_MENU, KeyAction::up);
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM 0", "DISARM 0", "ACTIVATE 0"}))
        << "Alt+W with an ARM action: toggled once, at ARM";
}

// Watches DISARM and ACTIVATE as well, so that the single ARM entry proves a mouse click fires
// neither of them once an ARM action exists. The mnemonic in the test above does fire all three.
TEST_F(CheckButtons, AnArmActionTakesTheClickAndTheToggle) {
    Create();
    Watch({UI_ARM_ACTION, UI_DISARM_ACTION, UI_ACTIVATE_ACTION, UI_RBUTTON_ARM_ACTION});
    ASSERT_TRUE(ui_testing::click(Wrap()));
    EXPECT_EQ(Take(), (std::vector<std::string>{"ARM 1"}));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(Wrap(), &x, &y));
    // Separates the right press from the left click before it.
    ui_testing::advance(1000);
    win::test::mouse_press(MouseButton::right, x, y);
    win::test::mouse_release(MouseButton::right, x, y);
    EXPECT_EQ(Take(), (std::vector<std::string>{"RBUTTON_ARM 1"})) << "a right click leaves the value";
}

// While the state is mixed, ui_inquire must fail with a message. Either way of setting the value
// ends the state and makes the inquiry work again.
TEST_F(CheckButtons, TheMixedStateHidesTheValueUntilItIsSet) {
    struct Case {
        const char* what;
        bool by_click;
        int value;
    };
    // The stored value is 0 in both cases. The click moves it to 1; the modify writes the 0 that
    // is already there, so a shortcut for unchanged values must not skip clearing the mixed state.
    for (const Case& c : {Case{"a click", true, 1}, Case{"a modify to the stored value", false, 0}}) {
        Create();
        ASSERT_EQ(_ui_krn_class_modify(Wrap(), uiattr::k_MixedValue, intptr_t(1), 0), 0);
        int value = -1;
        // Capturing covers just the refused inquiry, so the searches below see its message and no
        // output of later steps.
        testing::internal::CaptureStderr();
        EXPECT_EQ(ui_inquire(device.c_str(), "wrap", uiattr::kSet, &value, 0), -1);
        const std::string said = testing::internal::GetCapturedStderr();
        // The message is checked in two pieces, and the text between them, after "of component: ",
        // is left open because the device name differs for each case.
        EXPECT_NE(said.find("checkbtn_inquire - Cannot inquire attribute Set, of component: "), std::string::npos)
            << said;
        EXPECT_NE(said.find("when it is in mixed-value state"), std::string::npos) << said;
        if (c.by_click) {
            ASSERT_TRUE(ui_testing::click(Wrap()));
        } else {
            ASSERT_EQ(ui_modify(device.c_str(), "wrap", uiattr::kSet, 0, 0), 0);
        }
        ui_testing::run_until_idle();
        EXPECT_EQ(Int(uiattr::k_MixedValue), 0) << c.what;
        EXPECT_EQ(ui_inquire(device.c_str(), "wrap", uiattr::kSet, &value, 0), 0) << c.what;
        EXPECT_EQ(value, c.value) << c.what;
        Destroy();
    }
}

// Styles 0, 1 and 4 take keyboard input, 2 and 3 do not. The second half tries changes on a live
// dialog: ButtonStyle is refused and keeps its default 0, while FontClass is accepted.
TEST_F(CheckButtons, CreationDecidesKeyboardInputAndButtonStyleIsFixedOnceManaged) {
    struct Case {
        const char* resources;
        int keyboard_input;
    };
    const Case cases[] = {
        {"", 1}, {"(wrap.ButtonStyle 1)", 1}, {"(wrap.ButtonStyle 2)", 0},
        {"(wrap.ButtonStyle 3)", 0}, {"(wrap.ButtonStyle 4)", 1},
    };
    for (const Case& c : cases) {
        Create(c.resources);
        EXPECT_EQ(Int(uiattr::kKeyboardInput), c.keyboard_input) << c.resources;
        EXPECT_EQ(Int(uiattr::kWidthGroup), 0) << c.resources << ": no standard width by default";
        Destroy();
    }
    Create();
    EXPECT_EQ(ui_modify(device.c_str(), "wrap", uiattr::kButtonStyle, 1, 0), -1);
    EXPECT_EQ(Int(uiattr::kButtonStyle), 0);
    EXPECT_EQ(ui_modify(device.c_str(), "wrap", uiattr::kFontClass, 2, 0), 0) << "the font may change";
}

// The push button "start" beside the check button shows the push button's own rule.
TEST_F(CheckButtons, CreationLoadsTheImagesOfTheStyleAndDestructionDropsThem) {
    // The names start with "w " for the check button and "s " for the push button, so the recorded
    // calls can be filtered by owner. The empty names must produce no call at all, which is why
    // the expected lists have no entry for them.
    const std::string cursors = "(wrap.Cursor \"w hand\") (wrap.DragCursor \"w drag\") (wrap.IllegalDragCursor \"\")"
                                " (start.Cursor \"s hand\") (start.DragCursor \"\")"
                                " (start.IllegalDragCursor \"s no\") (start.Bitmap \"s go\")"
                                " (start.SymbolNames \"x\") (start.SymbolImages \"s x\")";
    const std::string check_images =
        " (wrap.Unselected_image \"w off\") (wrap.Selected_image \"\") (wrap.Dont_care_image \"w mixed\")"
        " (wrap.Bitmap \"w picture\") (wrap.SymbolNames \"a\" \"b\") (wrap.SymbolImages \"w a\" \"w b\")";
    struct Case {
        std::string resources;
        std::vector<std::string> created;
        std::vector<std::string> destroyed;
    };
    // Both cases name the check images and the bitmap; the style picks between them. The default
    // style loads "w off" and "w mixed" and ignores "w picture", and ButtonStyle 1 does the
    // reverse. Selected_image is empty, so no third check image appears.
    const Case cases[] = {
        {check_images,
         {"cursor w hand", "cursor w drag", "image w a", "image w b", "image w off", "image w mixed"},
         {"destroy w off", "destroy w mixed", "destroy w a", "destroy w b", "destroy w hand", "destroy w drag"}},
        {check_images + " (wrap.ButtonStyle 1)",
         {"cursor w hand", "cursor w drag", "image w a", "image w b", "image w picture"},
         {"destroy w picture", "destroy w a", "destroy w b", "destroy w hand", "destroy w drag"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.resources);
        // Has to exist before Create so that the loads during creation are recorded. Each case
        // gets its own.
        ImageCalls calls;
        Create(cursors + c.resources);
        EXPECT_EQ(ImageCalls::of("w "), c.created) << "the check style loads its check images, not the bitmap";
        Destroy();
        // The destroy calls are compared after pending work has run, and the list covers the calls
        // since the previous comparison.
        ui_testing::run_until_idle();
        EXPECT_EQ(ImageCalls::of("w "), c.destroyed) << "the style's images, the symbol images, the cursors";
    }
    ImageCalls calls;
    // No check images here: this dialog is about start, whose bitmap and symbol image are dropped
    // in the opposite order to those of the check button.
    Create(cursors);
    EXPECT_EQ(ImageCalls::of("s "), (std::vector<std::string>{"cursor s hand", "cursor s no", "image s x", "image s go"}));
    Destroy();
    ui_testing::run_until_idle();
    EXPECT_EQ(ImageCalls::of("s "),
              (std::vector<std::string>{"destroy s x", "destroy s go", "destroy s hand", "destroy s no"}))
        << "a push button lets its symbol images go first";
}

// Setting the value changes the check part, which the style may time: the box fades from the old
// picture to the new one, and the look drawn last holds the value and the mixed state first.
TEST_F(CheckButtons, SettingTheValueCrossFadesTheCheckWhenTheStyleTimesIt) {
    Create();
    ui_testing::run_until_idle();
    const auto Picture = [] { return ui_testing::snapshot(ui_testing::component(device, device)); };
    const win::test::Image before = Picture();
    // Made after the first paint, so that painting is not counted among the started fades. It
    // stays in force to the end of the test.
    ui_testing::FadeScope fades(Int(uiattr::k_StyleID), 200);
    ASSERT_EQ(ui_modify(device.c_str(), "wrap", uiattr::kSet, 1, 0), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(fades.started.size(), 1u) << "only the value changed";
    // A fade has begun but not been stepped, so the picture must equal the old one although Set is
    // already 1.
    EXPECT_EQ(Picture(), before) << "a fade shows the old look first";
    // Steps run up to 255, so 128 is about halfway. The middle picture must differ from both ends,
    // and between checks it against the two.
    fades.Step(128);
    const win::test::Image middle = Picture();
    fades.Step(255);
    const win::test::Image after = Picture();
    EXPECT_NE(after, before);
    EXPECT_NE(middle, before);
    EXPECT_NE(middle, after);
    EXPECT_TRUE(ui_testing::between(middle, before, after));
    // The look drawn last is kept as seven integers; the first is the value (1 after the modify)
    // and the second the mixed state (0).
    const auto* look = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(Wrap(), uiattr::k_StyleStates));
    ASSERT_EQ(_ui_attr_count(Wrap(), uiattr::k_StyleStates), 7);
    EXPECT_EQ(look[0], 1);
    EXPECT_EQ(look[1], 0);
    // This stores the mixed state without a repaint, so the drawn look still says value 1, not
    // mixed. When the modify below ends the state, old and new look are equal and the count of
    // fades stays at 1.
    ASSERT_EQ(_ui_attr_modify(Wrap(), uiattr::k_MixedValue, 1, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "wrap", uiattr::kSet, 1, 0), 0) << "the same value ends the mixed state";
    ui_testing::run_until_idle();
    EXPECT_EQ(fades.started.size(), 1u) << "never drawn mixed, the look is the one drawn last";
}

// Drawing into another context shows the look drawn last, not a state stored since without a repaint.
TEST_F(CheckButtons, DrawingIntoAContextShowsTheLookDrawnLast) {
    Create();
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_krn_draw_foreground(Wrap(), nullptr, nullptr), -1) << "no rectangle";
    const win::Hdc desktop = win::GetDC(nullptr);
    uiGC screen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    const int width = Int(uiattr::k_Width);
    const int height = Int(uiattr::k_Height);
    // Draws the button into a new offscreen context and returns its pixels row by row, so two
    // calls can be compared as plain vectors. If the context cannot be made, the vector is empty.
    const auto Draw = [&] {
        uiGC offscreen{};
        std::vector<uint32_t> pixels;
        if (_ui_gfx_create_offscreen_gc(&screen, width, height, &offscreen) != 0) {
            return pixels;
        }
        const ui_krn_rect area{0, 0, width, height};
        // EXPECT, not ASSERT: the lambda returns a value, and ASSERT macros need a void function.
        EXPECT_EQ(_ui_krn_draw_foreground(Wrap(), const_cast<ui_krn_rect*>(&area), &offscreen), 0);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Keeps the low 24 bits, the three colour bytes of the pixel.
                pixels.push_back(win::GetPixel(offscreen.dc, x, y) & 0xFFFFFF);
            }
        }
        _ui_gfx_destroy_offscreen_gc(&offscreen);
        return pixels;
    };
    const std::vector<uint32_t> sensitive = Draw();
    // Fails when all pixels are black, as on a surface nothing was drawn to. An empty vector fails
    // as well, since both counts are then 0. Without this the equality below could hold for two
    // blank drawings.
    ASSERT_NE(std::count(sensitive.begin(), sensitive.end(), 0u), std::ptrdiff_t(sensitive.size())) << "the text is drawn";
    ASSERT_EQ(_ui_attr_modify(Wrap(), uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(Draw(), sensitive) << "stored without a repaint, the insensitive look was never drawn";
    // The stored value is already 0, so setting 0 alone would be no change. Going through 1 makes
    // the second modify a real one, which repaints.
    ASSERT_EQ(ui_modify(device.c_str(), "wrap", uiattr::kSensitive, 1, 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "wrap", uiattr::kSensitive, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_NE(Draw(), sensitive) << "repainted insensitive: grey text";
    win::ReleaseDC(nullptr, desktop);
}

// First compares two whole-dialog pictures with golden images, then checks the label fields that
// choose the picture, without drawing, for combinations of value, style, image and sensitivity.
TEST_F(CheckButtons, LooksOfTheSetAndTheInsensitiveButton) {
    Create("(wrap.Set 1)");
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)), "check_set",
                                          "a dialog titled \"Checks\": a white check box with a black tick, "
                                          "then \"Wrap\" with its W underlined in a dotted focus rectangle "
                                          "(the check button, first in the dialog, has the focus from the "
                                          "start), then the text \"Start\" of the push button"));
    ASSERT_EQ(_ui_krn_set_focus(Wrap()), 0);
    _ui_krn_class_modify(ui_testing::component(device, device), uiattr::k_DisplayFlags, intptr_t(0xF), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)),
                                          "check_focused",
                                          "the same dialog with the check button focused: a dotted rectangle "
                                          "around \"Wrap\" only, clear of its letters and of the box"));
    struct Case {
        const char* resources;
        const char* image;
        int part;
        int state;
        bool fill;
    };
    // The part and state the label is drawn with: check parts 4 to 6 follow the value, a radio image
    // draws a radio part (RadioButtonUnset, 7, for any index but 1); a set toggle button is a
    // ToggleButton (2) that stays Checked (5), and CheckedDisabled (8) when insensitive. Only the
    // toggle button draws its part behind the label (a check box has its box as the label's image).
    const Case cases[] = {
        {"", "UI CheckButton unsel image", 4, 0, false},
        {"(wrap.Set 1) (wrap.Sensitive False)", "UI CheckButton sel image", 5, 4, false},
        {"(wrap.3State True) (wrap.Set 2) (wrap.Dont_care_image \"UI RadioGroup sel image\")",
         "UI RadioGroup sel image", 7, 0, false},
        {"(wrap.Set 1) (wrap.Selected_image \"UI RadioGroup sel image\")", "UI RadioGroup sel image", 8, 0, false},
        {"mixed", "UI CheckButton mv image", 6, 0, false},
        {"(wrap.ButtonStyle 1) (wrap.Set 1)", nullptr, 2, 5, true},
        {"(wrap.ButtonStyle 1) (wrap.Set 1) (wrap.Sensitive False)", nullptr, 2, 8, true},
    };
    for (const Case& c : cases) {
        // Destroys first because the dialog of the golden pictures is still up in the first round.
        // The dialog of the last case is left to TearDown.
        Destroy();
        // "mixed" is a marker, not resource text: the state is set by a modify after creating a
        // plain dialog.
        const bool mixed = std::string(c.resources) == "mixed";
        Create(mixed ? "" : c.resources);
        if (mixed) {
            ASSERT_EQ(_ui_krn_class_modify(Wrap(), uiattr::k_MixedValue, intptr_t(1), 0), 0);
        }
        uiCompositeLabel label{};
        const uint32_t flags = push_button::FillLabel(Wrap(), &label, 0, Int(uiattr::kSensitive), 0, 0, 0);
        // Both sides turn a null image into an empty string, because a std::string must not be
        // built from a null pointer. The toggle button cases expect null.
        EXPECT_EQ(label.image == nullptr ? std::string() : std::string(label.image),
                  c.image == nullptr ? std::string() : std::string(c.image))
            << c.resources;
        EXPECT_EQ(label.format.style_part, c.part) << c.resources;
        EXPECT_EQ(label.format.style_state, c.state) << c.resources;
        EXPECT_EQ((flags & UI_LABEL_FILL) != 0, c.fill) << c.resources;
    }
}

// trails/toggle_wrap.txt: three Activate lines for the check box, each one step of the cycle.
TEST_F(CheckButtons, ATrailTogglesTheButton) {
    // The device has a fixed name, unlike those from Create, since the trail file has to name it.
    // The fixture does not track it, so the test destroys it itself.
    ASSERT_EQ(ui_testing::create_device("checktrail", std::string("(Dialog checktrail ") + kDialog), 0);
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_MENUS_TRAILS")) + "/toggle_wrap.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 3);
    // Three steps from 0 go 1, 0, 1.
    EXPECT_EQ(_ui_attr_retrieve_int(ui_testing::component("checktrail", "wrap"), uiattr::kSet), 1);
    ui_testing::destroy_device("checktrail");
}

// A click is recorded as ACTIVATE with the new Set; playing that line back gives the button the
// recorded value, whatever it held.
TEST_F(CheckButtons, TheTrailRecordsTheNewSetAndPlaysItBack) {
    Create();
    ui_testing::run_until_idle();
    _ui_trail_set_output_file_name("check_button_set.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("check_button");
    ASSERT_TRUE(ui_testing::click(Wrap()));
    ui_testing::run_until_idle();
    // Recording ends before the file is read and before the playback below, whose own activations
    // must not be recorded.
    _ui_trail_output_enable(0);
    ASSERT_EQ(_ui_attr_retrieve_int(Wrap(), uiattr::kSet), 1);
    std::ifstream file(_ui_trail_output_file_name());
    const std::string trail((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::ofstream kept("check_button_set_kept.txt");
    std::istringstream lines(trail);
    int activates = 0;
    for (std::string row; std::getline(lines, row);) {
        // Keeps the lines starting with "!" and the one Activate line for this button, and drops
        // the rest, so playback cannot set the value by another route. Just the Activate lines are
        // counted.
        if (row.starts_with("!") || row.find("Activate `" + device + "` `wrap`") != std::string::npos) {
            kept << row << "\n";
            activates += row.starts_with("!") ? 0 : 1;
        }
    }
    // Closing writes out what is buffered before play_trail opens the file by name.
    kept.close();
    ASSERT_EQ(activates, 1) << trail;
    EXPECT_NE(trail.find("Activate `" + device + "` `wrap` 1"), std::string::npos) << trail;
    // Starting from 1 is the telling case: a step of the cycle would give 0, while the recorded
    // value keeps it at 1.
    for (const int before : {0, 1}) {
        ASSERT_EQ(ui_modify(device.c_str(), "wrap", uiattr::kSet, before, 0), 0);
        const ui_testing::TrailResult played = ui_testing::play_trail("check_button_set_kept.txt");
        EXPECT_TRUE(played.ok()) << "line " << played.failed_line << ":\n" << trail;
        EXPECT_EQ(_ui_attr_retrieve_int(Wrap(), uiattr::kSet), 1) << "from " << before;
    }
}

// Tutorial playback of a recorded ACTIVATE shows the recorded value: the button takes it whatever its
// own cycle would give next.
TEST_F(CheckButtons, AReplayedActivateTakesTheRecordedValue) {
    constexpr int kReplayAction = 2182;
    struct Case {
        const char* resources;
        int value;
    };
    // The first case separates the recorded value from the cycle: a three-state button at 0 would
    // go to 1 next, but must show 2. In the other two the recorded value is also the next step.
    for (const Case& c : {Case{"(wrap.3State True)", 2}, Case{"(wrap.Set 1)", 0}, Case{"", 1}}) {
        Create(c.resources);
        EXPECT_EQ(ui_do_operation(device.c_str(), "wrap", kReplayAction, UI_ACTIVATE_ACTION, c.value), 0);
        EXPECT_EQ(Int(uiattr::kSet), c.value) << c.resources;
        EXPECT_EQ(ui_do_operation(device.c_str(), "wrap", kReplayAction, UI_EXIT_ACTION), 0);
        Destroy();
    }
}

// Check buttons keep a double-click memo of their own: a click on a push button between two quick
// clicks on the check button does not break its double click.
TEST_F(CheckButtons, APushButtonClickBetweenTwoQuickClicksKeepsTheDoubleClick) {
    Create();
    Watch({UI_LBUTTON_ACTIVATE_ACTION, UI_LBUTTON_DBLCLK_ACTION});
    ASSERT_TRUE(ui_testing::click(Wrap()));
    ui_testing::advance(100);
    ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "start")));
    ui_testing::advance(100);
    ASSERT_TRUE(ui_testing::click(Wrap()));
    // The first click sets 1. The second, 200 later, is reported as a double click in place of
    // another LBUTTON_ACTIVATE, and still toggles, back to 0.
    EXPECT_EQ(Take(), (std::vector<std::string>{"LBUTTON_ACTIVATE 1", "LBUTTON_DBLCLK 0"}));
}

// A right click fires RBUTTON_ARM and leaves the value alone; the press's modifier state goes into
// _KeyPressed, for the trail.
TEST_F(CheckButtons, ARightClickFiresRButtonArmWithTheModifiersAndKeepsTheValue) {
    constexpr uint32_t kShiftState = 0x4;
    Create("(wrap.Set 1)");
    // ACTIVATE is watched so that its absence from the log shows a right click does not activate.
    Watch({UI_RBUTTON_ARM_ACTION, UI_ACTIVATE_ACTION});
    ASSERT_TRUE(ui_testing::click(Wrap(), MouseButton::right));
    EXPECT_EQ(Take(), std::vector<std::string>{"RBUTTON_ARM 1"});
    EXPECT_EQ(Int(uiattr::kSet), 1);
    // Calls the event handler directly, so the test can choose the modifier state and see the
    // return value. The callback must fire here just as for the injected click.
    EXPECT_EQ(push_button::Event(Wrap(), UI_RBUTTON_ARM_ACTION, 0, kShiftState), 1);
    EXPECT_EQ(uint32_t(Int(uiattr::k_KeyPressed)), kShiftState);
    EXPECT_EQ(Take(), std::vector<std::string>{"RBUTTON_ARM 1"});
}

} // namespace

namespace {

// For as long as it lives, the button's look has exactly the given states for every part.
class OnlyStates {
public:
    // Replaces the has_part function of the style record, which affects whatever uses that record
    // while the object lives. record_ must stay declared before saved_: members are initialised in
    // declaration order, and saved_ is read through record_.
    OnlyStates(int style, std::vector<int> states) : record_(_ui_style_record(style)), saved_(record_->has_part) {
        present = std::move(states);
        // The lambda captures nothing, so it reads the states from the static member. It ignores
        // the part and answers 0 for a listed state and -1 for others.
        record_->has_part = [](void*, const int32_t*, int, int state) {
            return std::find(present.begin(), present.end(), state) != present.end() ? 0 : -1;
        };
    }
    // Puts the old function back. Copying is deleted because a copy would restore it too early,
    // when the first of the two objects is destroyed.
    ~OnlyStates() { record_->has_part = saved_; }
    OnlyStates(const OnlyStates&) = delete;
    OnlyStates& operator=(const OnlyStates&) = delete;

private:
    // Shared by all objects of the class, so two alive at once would both answer with the states
    // of the newer one.
    static inline std::vector<int> present;
    uiStyle* record_;
    decltype(uiStyle::has_part) saved_;
};

// The pointer entering or leaving a check button outside menus repaints it only where the look
// changes under the pointer: the style has a Hot (1), HotChecked (6) or Hover (7) state for its part.
// While the toolkit holds input back nothing is answered.
TEST_F(CheckButtons, EnterAndExitRepaintOnlyWhereTheStyleHasAHotLook) {
    struct Case {
        const char* what;
        std::vector<int> states;
        int user_input;
        int answer;
    };
    // An answer of 1 means the event led to a repaint. Each hot state is tried alone beside 0, so
    // any one of the three must be enough. The last case has a Hot state too and still expects 0,
    // because of the held-back input.
    const Case cases[] = {
        {"no hot look", {0, 2, 3, 4}, 0, 0},
        {"Hot", {0, 1}, 0, 1},
        {"HotChecked", {0, 6}, 0, 1},
        {"Hover", {0, 7}, 0, 1},
        {"Focused only", {0, 3}, 0, 0},
        {"Hot while input is held back", {0, 1}, 1, 0},
    };
    for (const char* style : {"0", "1"}) {
        Create(std::string("(wrap.ButtonStyle ") + style + ")");
        for (const Case& c : cases) {
            // Built inside the loop so that the style gets its own function back before the next
            // case. It needs a live button, whose style id selects the record.
            const OnlyStates looks(Int(uiattr::k_StyleID), c.states);
            ASSERT_EQ(_ui_attr_modify(Wrap(), uiattr::k_UserInput, c.user_input, 0), 0);
            EXPECT_EQ(push_button::Event(Wrap(), UI_ENTER_ACTION), c.answer) << c.what << ", ButtonStyle " << style;
            EXPECT_EQ(push_button::Event(Wrap(), UI_EXIT_ACTION), c.answer) << c.what << ", ButtonStyle " << style;
            // Lets input through again, so neither the next case nor Destroy runs with it held
            // back.
            ASSERT_EQ(_ui_attr_modify(Wrap(), uiattr::k_UserInput, 0, 0), 0);
        }
        Destroy();
    }
}

} // namespace
