// Label in a dialog from resource text: its mnemonic handed to the component its Focus names, its
// named alternatives (shown one at a time, sized for the largest), the changes it refuses, its look.
#include "ui/testing/fixture.h"
#include "ui/inputs/tests/images_let_go.h"
#include "ui/inputs/tests/overlap_listener.h"

#include "platform/win/gdi.h"
#include "platform/win/input.h"
#include "ui/events/help_bubble.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/draw/gc.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/images.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::KeyAction;

// Makes small dialogs with a Label beside a PushButton and observes the label from outside: its
// stored attributes, the stderr text of its refusals, the pixels it draws, and what actions,
// listeners and hooks hear. Create keeps the current device name in a static that Name and Shown
// look up, so it must come before them. The callbacks are plain functions that write to variables
// of this file, which a test clears before it triggers anything. Tables of cases make and destroy
// their dialogs themselves, and TearDown takes away one left over.
int activated = 0;

// Registered without data, so it counts in the file's variable, which must be set to zero before
// the keys of a case are sent.
int Count(void*, void*) {
    ++activated;
    return 0;
}

class Labels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    // A device's resource text is read once per name: every dialog gets a new name.
    static int Create(const std::string& resources) {
        device = "l" + std::to_string(++made);
        // The .Label entry belongs to the dialog and not to the label. With empty resources the
        // label has no content of its own, which the size test relies on for its "empty" size.
        return ui_testing::create_device(
            device, "(Dialog " + device +
                        " (Components (Label name) (PushButton ok)) (Resources (.Label \"Label\")"
                        " (.Layout (Grid (Rows 1) (Cols 1 1) name ok)) (ok.Label \"OK\") " +
                        resources + "))");
    }
    static DBHandle Name() { return ui_testing::component(device, "name"); }
    static std::u16string Shown() {
        // A null attribute reads as an empty text, so comparisons need no case for a label that
        // has none.
        const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Name(), uiattr::kLabel));
        return text != nullptr ? text : u"";
    }
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(Labels, TheMnemonicGoesToTheComponentThatFocusNames) {
    struct Case {
        const char* focus;
        int activations;
    };
    // The button's own text "Go" has no mnemonic, so an activation can come only by way of the
    // label's N. With an empty Focus the same keys must activate nothing.
    for (const Case& c : {Case{"ok", 1}, Case{"", 0}}) {
        ASSERT_EQ(Create(std::string("(name.Label \"&Name\") (name.Focus \"") + c.focus + "\") (ok.Label \"Go\")"), 0);
        ASSERT_EQ(ui_add_action(device.c_str(), "ok", UI_ACTIVATE_ACTION, Count, nullptr, nullptr), 0);
        activated = 0;
        // Alt is held while N is pressed and let go afterwards, so that the next case does not
        // begin with the key still down.
        ui_testing::key(win::VK_MENU, KeyAction::down);
        ui_testing::key('N');
        ui_testing::key(win::VK_MENU, KeyAction::up);
        EXPECT_EQ(activated, c.activations) << "Focus \"" << c.focus << "\"";
        ui_testing::destroy_device(device);
    }
}

TEST_F(Labels, AlternativesShowOneAtATimeAndSizeForTheLargest) {
    ASSERT_EQ(Create("(name.Names \"short\" \"long\") (name.Labels \"Hi\" \"A much longer text\")"), 0);
    EXPECT_EQ(Shown(), u"Hi");
    // Measured while the short text is on show. Taken after the selection, it would say nothing
    // about room kept for the longer one.
    const int width = _ui_attr_retrieve_int(Name(), uiattr::k_Width);
    // A list attribute takes two arguments, the count and then the array, so the count must agree
    // with the array's length.
    const char* second[] = {"long"};
    ASSERT_EQ(ui_modify(device.c_str(), "name", uiattr::k_SelectedNames, 1, second, 0), 0);
    EXPECT_EQ(Shown(), u"A much longer text");
    EXPECT_EQ(_ui_attr_retrieve_int(Name(), uiattr::k_Width), width) << "sized for the largest from the start";

    struct Case {
        const char* what;
        int attribute;
        const char* const* names;
        int count;
    };
    const char* both[] = {"short", "long"};
    const char* missing[] = {"other"};
    // Both refusals start from "long" being selected, so the text compared after them is the
    // second one and not the first.
    const Case refused[] = {
        {"two names selected", uiattr::k_SelectedNames, both, 2},
        {"a name that is not there", uiattr::k_SelectedNames, missing, 1},
    };
    for (const Case& c : refused) {
        EXPECT_EQ(ui_modify(device.c_str(), "name", c.attribute, c.count, c.names, 0), -1) << c.what;
        EXPECT_EQ(Shown(), u"A much longer text") << c.what;
    }
    // The counts are compared on a later modify too: three texts cannot replace the two that
    // belong to "short" and "long".
    const char16_t* three[] = {u"a", u"b", u"c"};
    EXPECT_EQ(ui_modify(device.c_str(), "name", uiattr::kLabels, 3, three, 0), -1) << "three texts, two names";
}

// A Resizeable label given new content later takes the size of a label made with it; any other label
// keeps its size.
TEST_F(Labels, AResizeableLabelTakesTheSizeOfNewContent) {
    // Gives the size of a label made with its content from the start, as the measure for labels
    // that get it later. It returns a value, so it uses EXPECT, a fatal assertion needing a void
    // function.
    auto size = [&](const std::string& resources) {
        EXPECT_EQ(Create(resources), 0);
        const std::pair<int, int> wh{_ui_attr_retrieve_int(Name(), uiattr::k_Width),
                                     _ui_attr_retrieve_int(Name(), uiattr::k_Height)};
        ui_testing::destroy_device(device);
        return wh;
    };
    const auto hello = size("(name.Label \"Hello there\")");
    const auto image = size("(name.Bitmap \"UI CheckButton sel image\")");
    const auto empty = size("");
    // If both sizes were equal, a label that ignored its new content would pass the cases below.
    ASSERT_NE(hello, empty);
    struct Case {
        const char* what;
        const char* resources;
        int attribute;
        // Wide enough for a pointer, so one table can hold both kinds of content: a UTF-16 text
        // for Label and a plain char name for Bitmap.
        intptr_t value;
        std::pair<int, int> expected;
    };
    // Growing and shrinking are both covered: a text replaced by an empty one must bring the label
    // back to the empty size. The last case gets the same text without Resizeable and must stay as
    // it was.
    const Case cases[] = {
        {"empty, then a text", "(name.Resizeable True)", uiattr::kLabel, intptr_t(u"Hello there"), hello},
        {"empty, then an image", "(name.Resizeable True)", uiattr::kBitmap, intptr_t("UI CheckButton sel image"),
         image},
        {"a text, then none", "(name.Resizeable True) (name.Label \"Hello there\")", uiattr::kLabel, intptr_t(u""),
         empty},
        {"not Resizeable", "", uiattr::kLabel, intptr_t(u"Hello there"), empty},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(c.resources), 0) << c.what;
        ASSERT_EQ(ui_modify(device.c_str(), "name", c.attribute, c.value, 0), 0) << c.what;
        // Lets pending work finish first, so a size that is settled only after the modify has
        // returned is measured too.
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_attr_retrieve_int(Name(), uiattr::k_Width), c.expected.first) << c.what;
        EXPECT_EQ(_ui_attr_retrieve_int(Name(), uiattr::k_Height), c.expected.second) << c.what;
        ui_testing::destroy_device(device);
    }
}

// The label's resource is refused as the text is built: the dialog is made without the label, as
// without any component whose resource fails, and keeps the rest.
TEST_F(Labels, AResourceWithMoreTextsThanNamesIsRefused) {
    EXPECT_EQ(Create("(name.Names \"a\" \"b\") (name.Labels \"A\" \"B\" \"C\")"), 0);
    EXPECT_EQ(Name(), DB_NULL_HANDLE);
    EXPECT_NE(ui_testing::component(device, "ok"), DB_NULL_HANDLE);
    ui_testing::destroy_device(device);
}

// The refusal says which attribute's count disagrees with the Names, for which label.
TEST_F(Labels, TheRefusalOfMismatchedTextsNamesTheAttributeAndTheLabel) {
    ::testing::internal::CaptureStderr();
    // The result is kept and checked after the capture has ended. An ASSERT failing here would
    // leave the test with stderr still captured, and googletest allows one such capture at a time.
    const int result = Create("(name.Names \"a\" \"b\") (name.Labels \"A\" \"B\" \"C\")");
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Name(), DB_NULL_HANDLE);
    EXPECT_NE(said.find("Number of: Labels does not match number of Names for Label: name"), std::string::npos)
        << said;
    // Two reports are expected: the one above gives the reason, this one the consequence, that the
    // component is left out.
    EXPECT_NE(said.find("cannot create component resource: name"), std::string::npos) << said;
    ui_testing::destroy_device(device);
}

TEST_F(Labels, ALabelBesideAButton) {
    ASSERT_EQ(Create("(name.Label \"&Name:\")"), 0);
    // The component named like the device is the dialog itself, so the picture holds the label,
    // the button and the frame together.
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(ui_testing::component(device, device)),
                                          "label_beside_button",
                                          "a dialog titled \"Label\": the text \"Name:\" with its N underlined, "
                                          "left of a raised button \"OK\" whose right edge meets the frame, the "
                                          "button, which the label does not take the focus from, in the dotted "
                                          "focus mark"));
}

// With no placement code of its own the Alignment places the text: 1 at the right (661), 2 in the
// middle (551), 3 at the left (441) of a label wider than its text.
TEST_F(Labels, TheAlignmentPlacesTheTextWhenNoPlacementCodeIsGiven) {
    // The bands overlap a little: a centre at 0.62 fits both 1 and 2. They tell right, middle and
    // left apart but do not pin the exact position.
    struct Case {
        int alignment;
        double low;
        double high; // where the text's ink centre lies, as a share of the width
    };
    for (const Case& c : {Case{1, 0.6, 1.0}, Case{2, 0.35, 0.65}, Case{3, 0.0, 0.4}}) {
        SCOPED_TRACE(c.alignment);
        // Twenty columns leave free space around the short "Hi"; in a label just as wide as its
        // text the three alignments would look the same.
        ASSERT_EQ(Create("(name.Label \"Hi\") (name.Columns 20) (name.Alignment " + std::to_string(c.alignment) + ")"),
                  0);
        const plat::win::test::Image image = ui_testing::on_screen(Name());
        ASSERT_GT(image.width, 0);
        double sum = 0;
        int count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const uint8_t* p = &image.rgba[size_t(y * image.width + x) * 4];
                // Dark in all three colour channels counts as text, which leaves lighter edge
                // pixels and the background out of the average.
                if (p[0] < 96 && p[1] < 96 && p[2] < 96) {
                    sum += x;
                    ++count;
                }
            }
        }
        // Has to stop the case here, because the count is the divisor in the next step.
        ASSERT_GT(count, 0) << "the text draws dark pixels";
        // The mean column divided by the width: dark pixels averaging x 150 in a label 200 wide
        // give 0.75, which passes for Alignment 1.
        const double centre = sum / count / image.width;
        EXPECT_GE(centre, c.low);
        EXPECT_LE(centre, c.high);
        ui_testing::destroy_device(device);
    }
}

} // namespace

namespace {

// A selection names one of the Names, else it is refused with the reason and the text stays.
TEST_F(Labels, ASelectionNamesExactlyOneOfTheNames) {
    struct Case {
        const char* what;
        std::vector<const char*> names;
        const char* resources;
        const char* message;
    };
    // The expected messages end at the @, so whatever follows it is not compared. The first case
    // names two entries that both exist, which shows that the number alone is refused; the last
    // has a text but no Names, and is reported as empty.
    const Case cases[] = {
        {"two at once", {"a", "b"}, "(name.Names \"a\" \"b\") (name.Labels \"A\" \"B\")",
         "Attempt to select 2 labels(s) in Label: name@"},
        {"a name not listed", {"c"}, "(name.Names \"a\" \"b\") (name.Labels \"A\" \"B\")",
         "Attempt to select non-existent entry: c, in Label: name@"},
        {"a label without names", {"a"}, "(name.Label \"Plain\")", "Attempt to select a in empty Label: name@"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(c.resources), 0) << c.what;
        const std::u16string before = Shown();
        // The call gets an array of char pointers, so the constness is cast away. They still point
        // at string literals, which must not be written to.
        std::vector<char*> names;
        for (const char* name : c.names) {
            names.push_back(const_cast<char*>(name));
        }
        ::testing::internal::CaptureStderr();
        // The count is cast to int because arguments after the attribute are passed without
        // conversion, and a size_t may have another width.
        const int result =
            ui_modify(device.c_str(), "name", uiattr::k_SelectedNames, int(names.size()), names.data(), 0);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, -1) << c.what;
        EXPECT_NE(said.find(c.message), std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(Shown(), before) << c.what;
        ui_testing::destroy_device(device);
    }
}

// The size of a text as the label would show it needs both the text and somewhere to put the size.
TEST_F(Labels, TheSizeOfATextNeedsTheTextAndTheOutput) {
    constexpr int kGetStringSizeOp = 2074;
    ASSERT_EQ(Create("(name.Label \"Name\")"), 0);
    // A size is never negative, so -7 still being there shows that the refused call stored
    // nothing.
    ui_krn_size size{-7, -7};
    EXPECT_EQ(ui_do_operation(device.c_str(), "name", kGetStringSizeOp, nullptr, &size), -1);
    EXPECT_EQ(size.width, -7) << "nothing stored";
    // The other half of the rule: with a text but nowhere to put the size, the call must fail and
    // not write.
    EXPECT_EQ(ui_do_operation(device.c_str(), "name", kGetStringSizeOp, u"Wide text", nullptr), -1);
    ASSERT_EQ(ui_do_operation(device.c_str(), "name", kGetStringSizeOp, u"Wide text", &size), 0);
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
}

// The images a label shows are loaded with it and let go with it: its cursor, its bitmap and the
// images of its alternatives.
TEST_F(Labels, TheImagesItShowsLiveAsLongAsTheLabel) {
    // Create raises the counter before using it, so made + 1 is the number of the dialog about to
    // be made. Image names carrying it are not shared with another dialog of this fixture, whose
    // hold on an image could blur the result.
    const std::string n = std::to_string(made + 1);
    const std::vector<std::string> images = {"label_cursor_" + n, "label_first_" + n, "label_second_" + n};
    ASSERT_EQ(Create("(name.Cursor \"" + images[0] + "\") (name.Names \"a\" \"b\") (name.ItemImage \"" +
                     images[1] + "\" \"" + images[2] + "\")"),
              0);
    for (const std::string& image : images) {
        EXPECT_NE(_ui_image_handle_by_name(image.c_str()), 0u) << image << " loaded at creation";
    }
    // Must stand after the creation and before the destruction: its constructor empties the list
    // and takes over the image hooks, and releases before that are not recorded. It puts the hooks
    // back at the end of the test.
    const ImagesLetGo let_go;
    ui_testing::destroy_device(device);
    // Gives releases that are put off until the program is idle the chance to be recorded before
    // the list is searched.
    ui_testing::run_until_idle();
    for (const std::string& image : images) {
        EXPECT_TRUE(let_go.Holds(image)) << image << " let go";
    }
}

// An ancestor drawn over the label hears of each change it must draw again above: hidden, shown,
// a new text, made insensitive, placed again.
TEST_F(Labels, AnOverlappingAncestorHearsOfEveryDrawing) {
    ASSERT_EQ(Create("(name.Label \"Name\")"), 0);
    ui_testing::run_until_idle();
    OverlapListener ancestor(Name(), ui_testing::component(device, device));
    // The first Take throws away what was heard earlier, so the second counts what this change
    // alone has caused. An ASSERT failing in a change leaves just that lambda; the check after it
    // still runs.
    const auto heard = [&](const char* what, const std::function<void()>& change) {
        ancestor.Take();
        change();
        EXPECT_GT(ancestor.Take(), 0) << what;
    };
    heard("hidden", [] { ASSERT_EQ(ui_modify(device.c_str(), "name", uiattr::kVisible, 0, 0), 0); });
    // The label must be visible again before the steps that follow, since they expect a drawing
    // and a hidden label has none to make.
    heard("shown", [] { ASSERT_EQ(ui_modify(device.c_str(), "name", uiattr::kVisible, 1, 0), 0); });
    heard("a new text", [] { ASSERT_EQ(ui_modify(device.c_str(), "name", uiattr::kLabel, u"Other", 0), 0); });
    heard("insensitive", [] { ASSERT_EQ(ui_modify(device.c_str(), "name", uiattr::kSensitive, 0, 0), 0); });
    heard("placed again", [] {
        // The position stays and the width shrinks by 2, so the new placement really differs from
        // the old one.
        ASSERT_EQ(_ui_krn_resize(Name(), _ui_attr_retrieve_int(Name(), uiattr::k_X),
                                 _ui_attr_retrieve_int(Name(), uiattr::k_Y), _ui_attr_retrieve_int(Name(), uiattr::k_Width) - 2,
                                 _ui_attr_retrieve_int(Name(), uiattr::k_Height)),
                  0);
    });
}

// Drawn into a context of its own (as a menu or a captured dialog draws it) the label shows its text.
TEST_F(Labels, DrawingIntoAContextShowsTheText) {
    // Run with and without a background colour of the label's own; in both the text must stand out
    // from what is behind it.
    for (const char* resources : {"(name.Label \"Name\")", "(name.Label \"Name\") (name.BackgroundColor 12)"}) {
        ASSERT_EQ(Create(resources), 0);
        ui_testing::run_until_idle();
        const int width = _ui_attr_retrieve_int(Name(), uiattr::k_Width);
        const int height = _ui_attr_retrieve_int(Name(), uiattr::k_Height);
        // A null window gives the context of the whole screen. Here it serves as the model for the
        // offscreen one, and it must be handed back with ReleaseDC.
        const plat::win::Hdc desktop = plat::win::GetDC(nullptr);
        uiGC screen{};
        uiGC offscreen{};
        ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, width, height, &offscreen), 0);
        ui_krn_rect area{0, 0, width, height};
        EXPECT_EQ(_ui_krn_draw_foreground(Name(), &area, &offscreen), 0);
        std::vector<uint32_t> pixels;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // GetPixel gives the colour in the low 24 bits, and the mask keeps just those. The
                // pixels must be read before the offscreen context is destroyed below.
                pixels.push_back(uint32_t(plat::win::GetPixel(offscreen.dc, x, y)) & 0xFFFFFFu);
            }
        }
        _ui_gfx_destroy_offscreen_gc(&offscreen);
        plat::win::ReleaseDC(nullptr, desktop);
        // Guards the call to front() below, which is undefined on an empty vector; a label of zero
        // width or height would lead there.
        ASSERT_FALSE(pixels.empty());
        // Compares all pixels with the first: if every one is equal, there is a plain area and no
        // text. A single pixel of another colour is enough to pass.
        EXPECT_NE(std::count(pixels.begin(), pixels.end(), pixels.front()), long(pixels.size()))
            << "the text is drawn: " << resources;
        ui_testing::destroy_device(device);
    }
}

// A label shown and sensitive follows the frames of an animated Bitmap: each frame draws it again,
// which an overlapping ancestor hears; an insensitive or hidden one is left alone.
TEST_F(Labels, AnAnimatedBitmapRepaintsTheLabelWhileItIsShownAndSensitive) {
    // One frame of 4 by 4 pixels at 32 bits, 64 bytes in all. The three frames share the same
    // grey, so a repaint is told by the listener and not by the picture.
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
    const auto frame = [&](const char* name) {
        const uiImageFrame f{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 4, 4, 32, -1, -1,
                             pixels.data()};
        return _ui_image_add(name, &f);
    };
    const DBHandle first = frame("label spin");
    // The first image is a member of its own list, so with the two added below there are three,
    // matching the count and the three delays.
    std::vector<int32_t> members{int32_t(first)};
    for (const char* name : {"label spin:1", "label spin:2"}) {
        const DBHandle next = frame(name);
        _ui_krn_image_set_related(next, first);
        members.push_back(int32_t(next));
    }
    const int32_t delays[] = {100, 100, 100};
    _ui_krn_image_set_arrays(first, 3, members.data(), delays);
    // Set after the members and delays are in place, and before the dialog is made, so the label
    // finds a complete animation under the name.
    _ui_krn_image_set_flag(first, UI_IMAGE_HAS_MEMBERS | UI_IMAGE_ANIMATED);

    ASSERT_EQ(Create("(name.Bitmap \"label spin\")"), 0);
    ui_testing::run_until_idle();
    OverlapListener ancestor(Name(), ui_testing::component(device, device));
    struct Step {
        int attribute;
        int value;
        bool repainted;
    };
    // The state carries over from step to step. Sensitive is switched back on before Visible is
    // switched off, so each repaint that stays away has a single cause.
    const Step steps[] = {{uiattr::kSensitive, 1, true}, {uiattr::kSensitive, 0, false}, {uiattr::kSensitive, 1, true},
                          {uiattr::kVisible, 0, false},  {uiattr::kVisible, 1, true}};
    for (const Step& step : steps) {
        ASSERT_EQ(ui_modify(device.c_str(), "name", step.attribute, step.value, 0), 0);
        // The modify may itself have the label drawn, as the steps of the overlap test show.
        // Emptying the listener here leaves what the tick causes.
        ancestor.Take();
        // The frame is advanced by hand, so the test does not wait for the delays to pass.
        _ui_image_animation_tick(first);
        EXPECT_EQ(ancestor.Take() > 0, step.repainted) << step.attribute << "=" << step.value;
    }
}

// The help bubbles hear the pointer over a label: entering, moving, leaving, and both presses,
// which hide the bubble; an insensitive label, which follows no links, is heard all the same.
std::vector<std::pair<uint32_t, int>> heard;
// Hooks are plain function pointers that can hold no state, so the events go to the file's list,
// which is cleared before the pointer moves.
void HearHelp(uint32_t component, int event) {
    heard.emplace_back(component, event);
}
// Fills the two hooks this test does not observe, so that they are not null if they are called.
int NoHelp() {
    return 0;
}

TEST_F(Labels, TheHelpBubblesHearThePointerOverTheLabel) {
    const ui_help_hooks hooks = {HearHelp, NoHelp, NoHelp};
    for (const bool sensitive : {true, false}) {
        SCOPED_TRACE(sensitive);
        ASSERT_EQ(Create(std::string("(name.Label \"Name\") (name.Sensitive ") + (sensitive ? "True" : "False") + ")"), 0);
        ui_testing::run_until_idle();
        // Installed after the idle run, so events from the dialog's appearance stay out of the
        // list.
        _ui_help_set_hooks(&hooks);
        heard.clear();
        // The first move enters the label and the second, still inside it, gives the move event.
        // The clicks stay at that same point, and the way to the button at the end makes the
        // pointer leave.
        ASSERT_TRUE(ui_testing::move_at(Name(), 2, 2));
        ASSERT_TRUE(ui_testing::move_at(Name(), 4, 3));
        ASSERT_TRUE(ui_testing::click_at(Name(), 4, 3));
        ASSERT_TRUE(ui_testing::click_at(Name(), 4, 3, ui_testing::MouseButton::right));
        ASSERT_TRUE(ui_testing::move_at(ui_testing::component(device, "ok"), 2, 2));
        ui_testing::run_until_idle();
        _ui_help_set_hooks(nullptr);
        std::vector<int> events;
        for (const auto& [component, event] : heard) {
            // The button may report the pointer as well; without this filter its events could come
            // last in place of the label's leaving.
            if (component == uint32_t(Name())) {
                events.push_back(event);
            }
        }
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), UI_HELP_ENTER);
        EXPECT_EQ(events.back(), UI_HELP_LEAVE);
        // Exactly two, one for the left press and one for the right: the releases must not be
        // heard as input. For the moves at least one is asked, as their number is left open.
        EXPECT_EQ(std::count(events.begin(), events.end(), int(UI_HELP_INPUT)), 2) << "both presses";
        EXPECT_GE(std::count(events.begin(), events.end(), int(UI_HELP_MOVE)), 1);
        ui_testing::destroy_device(device);
    }
}

} // namespace
