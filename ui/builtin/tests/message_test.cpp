// The message box run by queued actions while its blocking loop is up: the button pressed is the
// result, only the asked buttons show, a box raised from inside another gets a numbered dialog of
// its own, and the recording trail holds the box's kind and each line of its text as comments.
#include "ui/builtin/tests/colour_drive.h"
#include "ui/testing/fixture.h"

#include "testing/files.h"
#include "ui/events/trail/recording.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/action_calls.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;
using colour_drive::Drive;
using colour_drive::Step;

constexpr const char* kBox = "UI Message Dialog";
// Shown reports names in this order, so expected lists must follow it too. The button bits used
// below rise the same way: abort 1, retry 2, yes 8, no 16, ok 32, cancel 128, close 256.
const char* const kButtonNames[] = {"abort", "retry", "ignore", "yes", "no", "ok", "confirm", "cancel", "close"};

// The returned step copies the two pointers, not the text behind them, so the names must outlive
// the step; string literals do. Nothing is pushed until the step is run.
Step Press(const char* device, const char* button) {
    return [=] { ui_push_action(device, button, UI_ACTIVATE_ACTION); };
}
// Giving the device name again as the component addresses the dialog itself, as Exists and the
// reads of the default button and focus do.
Step CloseFrame(const char* device) {
    return [=] { ui_push_action(device, device, UI_CLOSE_ACTION); };
}

// Copies the attribute's text before handing the buffer back to ui_free. The status of the inquiry
// is ignored, so a text left null and an empty one both come back as "".
std::string Ascii(const char* device, const char* component, int attribute) {
    char* text = nullptr;
    ui_inquire(device, component, attribute, &text, 0);
    std::string out = text != nullptr ? text : "";
    if (text != nullptr) {
        ui_free(attribute, &text, 0);
    }
    return out;
}

// The buttons shown now, in table order.
std::vector<std::string> Shown(const char* device) {
    std::vector<std::string> shown;
    for (const char* name : kButtonNames) {
        // Reset for each name, so a button whose inquiry writes nothing counts as hidden instead
        // of inheriting the previous one's answer.
        int visible = 0;
        ui_inquire(device, name, a::kVisible, &visible, 0);
        if (visible != 0) {
            shown.emplace_back(name);
        }
    }
    return shown;
}

bool Exists(const char* device) {
    return ui_testing::component(device, device) != DB_NULL_HANDLE;
}

// Every box of the program writes into one recording trail; a test reads what was added after a mark.
constexpr const char* kRecorded = "message_recorded.txt";
// The mark is the trail's length in bytes, so it stays meaningful only while the file is appended
// to.
size_t Mark() {
    return ulmar::test::read_file(kRecorded).size();
}
std::string RecordedSince(size_t mark) {
    const std::string all = ulmar::test::read_file(kRecorded);
    // With nothing added the result is empty. The comparison also keeps substr from throwing when
    // the file is shorter than the mark.
    return mark < all.size() ? all.substr(mark) : "";
}

// The trail is opened once for the suite and the tests reuse the dialog kBox, so a test that reads
// the trail takes a mark first.
class MessageBox : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        // Removed before the stream is opened, so text left by an earlier run cannot satisfy a
        // search.
        std::remove(kRecorded);
        _ui_trail_set_output_file_name(kRecorded);
        _ui_trail_output_enable(1);
        ASSERT_EQ(_ui_trail_open_output_stream("msgtest"), 0);
    }
};

TEST_F(MessageBox, ShowsTheAskedButtonsAndAnswersThePressedOnesBit) {
    struct Case {
        const char* what;
        int buttons;
        int default_button;
        std::vector<std::string> shown;
        // Empty means that the default button and the focus are not compared, as for the
        // close-only box, which passes 0 as its default.
        const char* default_component;
        // A plain function pointer, so the lambdas in the table cannot capture; they name kBox,
        // which is a constant.
        std::vector<Step> (*steps)();
        int result;
    };
    // The masks are sums of button bits: 8 | 16 | 128 is 152. Closing the frame answers 128 with
    // cancel on show, and also for the box that has only close, where the mask was 256.
    const Case cases[] = {
        // No close action: closing the frame leaves the box up, OK then ends it.
        {"ok only", 32, 32, {"ok"}, "ok", [] { return std::vector<Step>{CloseFrame(kBox), Press(kBox, "ok")}; }, 32},
        {"yes no cancel closed", 8 | 16 | 128, 8, {"yes", "no", "cancel"}, "yes",
         [] { return std::vector<Step>{CloseFrame(kBox)}; }, 128},
        {"yes no cancel, no pressed", 8 | 16 | 128, 8, {"yes", "no", "cancel"}, "yes",
         [] { return std::vector<Step>{Press(kBox, "no")}; }, 16},
        {"close only closed", 256, 0, {"close"}, "", [] { return std::vector<Step>{CloseFrame(kBox)}; }, 128},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> shown;
        std::string default_button;
        std::string focus;
        // The state has to be read while the box is up, so this step comes ahead of those that end
        // it.
        std::vector<Step> steps = {[&] {
            shown = Shown(kBox);
            default_button = Ascii(kBox, kBox, a::kDefaultButton);
            focus = Ascii(kBox, kBox, a::kFocus);
        }};
        for (const Step& s : c.steps()) {
            steps.push_back(s);
        }
        EXPECT_EQ(Drive(steps, [&] { return ui_message_dialog(2, u"T", u"text", nullptr, c.buttons, c.default_button); }),
                  c.result);
        EXPECT_EQ(shown, c.shown);
        if (*c.default_component != 0) {
            EXPECT_EQ(default_button, c.default_component);
            EXPECT_EQ(focus, c.default_component);
        }
        // Once the call has returned, the dialog keeps neither its close action nor a default
        // button.
        EXPECT_EQ(ui_action_is_set(kBox, kBox, UI_CLOSE_ACTION), 0);
        EXPECT_EQ(Ascii(kBox, kBox, a::kDefaultButton), "");
    }
}

TEST_F(MessageBox, DefaultButtonFollowsTheFocus) {
    std::string before;
    std::string after;
    // The default button is read on both sides of the focus change. Pressing cancel ends the box
    // with 128, whichever button is the default by then.
    EXPECT_EQ(Drive({[&] { before = Ascii(kBox, kBox, a::kDefaultButton); },
                     [] { ui_modify(kBox, kBox, a::kFocus, "no", 0); },
                     [&] { after = Ascii(kBox, kBox, a::kDefaultButton); }, Press(kBox, "cancel")},
                    [] { return ui_message_dialog(3, u"Q", u"which?", nullptr, 8 | 16 | 128, 8); }),
              128);
    EXPECT_EQ(before, "yes");
    EXPECT_EQ(after, "no");
}

TEST_F(MessageBox, ButtonsNotAskedAgainAreHiddenAndLoseTheirExitAction) {
    EXPECT_EQ(Drive({Press(kBox, "retry")}, [] { return ui_message_dialog(0, u"", u"x", nullptr, 1 | 2, 1); }), 2);
    // The exit actions outlast the box that set them. This check gives meaning to the zeros
    // further down: it is the next call, asking for ok alone, that removes them.
    EXPECT_EQ(ui_action_is_set(kBox, "abort", UI_ACTIVATE_ACTION), 1);
    std::vector<std::string> shown;
    EXPECT_EQ(Drive({[&] { shown = Shown(kBox); }, Press(kBox, "ok")},
                    [] { return ui_message_dialog(0, u"", u"x", nullptr, 32, 32); }),
              32);
    EXPECT_EQ(shown, std::vector<std::string>{"ok"});
    EXPECT_EQ(ui_action_is_set(kBox, "abort", UI_ACTIVATE_ACTION), 0);
    EXPECT_EQ(ui_action_is_set(kBox, "retry", UI_ACTIVATE_ACTION), 0);
    EXPECT_EQ(ui_action_is_set(kBox, "ok", UI_ACTIVATE_ACTION), 1);
}

// A box raised from a step of another is numbered, writes no comments and is destroyed after it.
TEST_F(MessageBox, BoxRaisedWhileOneIsUpGetsANumberedDialogOfItsOwn) {
    const size_t mark = Mark();
    constexpr const char* kInner = "UI Message Dialog 1";
    int inner_result = 0;
    // Starts false and is set from the timer only, so the test fails if the inner box was not
    // found up.
    bool inner_during = false;
    bool shared_during = false;
    // The timer must be set before the inner call, which blocks until its box is answered. The
    // timer's function receives inner_during through its data pointer and presses the inner ok,
    // which lets the call return 32.
    const Step open_inner = [&] {
        // The inner box runs its own loop inside this step, driven by a timer of its own.
        ui_set_timer(10, [](void* seen, void*) {
            *static_cast<bool*>(seen) = ui_testing::component("UI Message Dialog 1", "UI Message Dialog 1") !=
                                        DB_NULL_HANDLE;
            ui_push_action("UI Message Dialog 1", "ok", UI_ACTIVATE_ACTION);
            return 0;
        }, &inner_during, nullptr);
        inner_result = ui_message_dialog(0, u"inner", u"inside", nullptr, 32, 32);
        // Read after the inner box has ended, to show that the outer dialog survived it.
        shared_during = Exists(kBox);
    };
    // The default is no (16) but yes is pressed, so a result of 8 comes from the press and not
    // from the default.
    EXPECT_EQ(Drive({open_inner, Press(kBox, "yes")},
                    [] { return ui_message_dialog(1, u"outer", u"first", nullptr, 8 | 16, 16); }),
              8);
    EXPECT_EQ(inner_result, 32);
    EXPECT_TRUE(inner_during);
    EXPECT_TRUE(shared_during);
    EXPECT_FALSE(Exists(kInner));

    const std::string recorded = RecordedSince(mark);
    EXPECT_NE(recorded.find("! Message Dialog: Warning\n!               : first\n"), std::string::npos) << recorded;
    // The inner box was given kind 0 and the text "inside"; these two searches show that it left
    // neither an error heading nor its text in the trail.
    EXPECT_EQ(recorded.find("Error"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("inside"), std::string::npos) << recorded;
}

TEST_F(MessageBox, ThreeLinesWriteFourComments) {
    const size_t mark = Mark();
    EXPECT_EQ(Drive({Press(kBox, "ok")}, [] { return ui_message_dialog(3, u"Q", u"l1\nl2\nl3", nullptr, 32, 32); }),
              32);
    const std::string recorded = RecordedSince(mark);
    EXPECT_NE(recorded.find("! Message Dialog: Question\n"
                            "!               : l1\n"
                            "!               : l2\n"
                            "!               : l3\n"),
              std::string::npos)
        << recorded;
    // The search above proves that the block is there; the count proves that nothing else was
    // commented. One heading and three text lines make 4, and lines not starting with '!' are left
    // out.
    int comments = 0;
    std::istringstream lines(recorded);
    for (std::string line; std::getline(lines, line);) {
        comments += line.rfind('!', 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(comments, 4) << recorded;
}

// A screen whose work area (below the task bar) is 1024 pixels high: the text scrolls in a box of two
// thirds of that, truncated: 682.
TEST_F(MessageBox, MessageTallerThanTwoThirdsOfTheScreenScrollsInThatHeight) {
    // The task bar takes 40 of the 1064 rows, leaving 1024; two thirds of that is 682.67, cut to
    // 682.
    ASSERT_TRUE(plat::win::test::set_screen("1280x1064"));
    std::u16string tall;
    // With the closing "last" this makes 81 lines, which overrun 682 pixels as soon as a line is 9
    // high (729). The letter wraps after Z, so the 27th line has A again.
    for (int i = 0; i < 80; ++i) {
        tall += u"line " + std::u16string(1, char16_t(u'A' + i % 26)) + u"\n";
    }
    tall += u"last";
    int box_height = 0;
    int scroll_height = 0;
    std::string sizing;
    // Used for both boxes below, overwriting the same variables. It has to run while the box is
    // up, because the sizing template is cleared once the call returns.
    const Step look = [&] {
        box_height = _ui_attr_retrieve_int(ui_testing::component(kBox, "size"), a::k_Height);
        scroll_height = _ui_attr_retrieve_int(ui_testing::component(kBox, "scroll"), a::k_Height);
        sizing = Ascii(kBox, "scroll", a::kSizingTemplate);
    };
    EXPECT_EQ(Drive({look, Press(kBox, "ok")},
                    [&] { return ui_message_dialog(2, u"tall", tall.c_str(), nullptr, 32, 32); }),
              32);
    // The scroll component takes its height from the component named "size", whose k_Height
    // carries the limit.
    EXPECT_EQ(sizing, "size");
    EXPECT_EQ(box_height, 682);
    // The layout around the box adds its frame only, far less than the text's own height.
    EXPECT_LT(scroll_height, 700);
    EXPECT_EQ(Ascii(kBox, "scroll", a::kSizingTemplate), "");

    // A short text afterwards is not held to that height.
    EXPECT_EQ(Drive({look, Press(kBox, "ok")}, [] { return ui_message_dialog(2, u"short", u"one", nullptr, 32, 32); }),
              32);
    // No template this time, so the limit set for the tall text no longer applies to the scroll
    // component.
    EXPECT_EQ(sizing, "");
    EXPECT_LT(scroll_height, 100);
}

TEST_F(MessageBox, QuestionBoxWithYesNoCancel) {
    plat::win::test::Image picture;
    // The picture is taken while the box is up and kept by value, so it can be compared after
    // cancel has ended the box.
    const Step look = [&] { picture = ui_testing::snapshot(ui_testing::component(kBox, kBox)); };
    EXPECT_EQ(Drive({look, Press(kBox, "cancel")},
                    [] {
                        return ui_message_dialog(3, u"Save changes", u"Save the changes to the drawing?", nullptr,
                                                 8 | 16 | 128, 8);
                    }),
              128);
    EXPECT_TRUE(ui_testing::expect_golden(picture, "message_question",
                                          "a question box titled \"Save changes\": the question image left of "
                                          "the text on a plain field, then Yes, No and Cancel in a row at the"
                                          " bottom right"));
}

} // namespace
