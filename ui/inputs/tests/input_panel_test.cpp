// InputPanel in a dialog from resource text: texts read into integers, doubles and fractions (as
// expressions where a number is wanted), bounds in either order, the shown text from Digits,
// DoubleFormat and ShowSign, the refusals, the mixed-value state and typing into the field.
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "platform/win/test.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Drives an InputPanel through modify, inquire and operation calls and compares the value read
// back with the text on show. Create makes a dialog under a new device name and keeps that name in
// a static which the other helpers address, so it must run before them. Most tests walk a table of
// cases and destroy the dialog at the end of a round; TearDown removes one that is still standing.
// Refusals are checked from both sides: the result -1 with its message on stderr, and the value
// and text left as they were.
enum : int { kSetFractionValue = 2051, kGetFractionValue = 2052 };

// Turns one char into one char16_t, which is right for ASCII; the callers pass the digits and
// minus sign that std::to_string gives for an int.
std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class InputPanels : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void TearDown() override {
        // The dialog carries the name of its device, so finding it tells whether the device still
        // stands. A test that has destroyed its own device skips the call.
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    static int Create(const std::string& resources) {
        // The counter runs on through the whole suite (p1, p2, ...). A name's resource text is
        // read once, so a reused name would not take up the resources of the new case.
        device = "p" + std::to_string(++made);
        // The caller's resources are spliced in before the closing brackets: they must be complete
        // bracketed entries, and an empty string adds nothing to the two-cell layout and the
        // button's label.
        return ui_testing::create_device(
            device, "(Dialog " + device +
                        " (Components (InputPanel field) (PushButton ok)) (Resources"
                        " (.Layout (Grid (Rows 1) (Cols 1 1) field ok)) (ok.Label \"OK\") " +
                        resources + "))");
    }
    static DBHandle Field() { return ui_testing::component(device, "field"); }
    static std::u16string Shown() {
        // The text is copied into a string, so a result kept by a test does not change with a
        // later modify. A null attribute reads as an empty text.
        const auto* text = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(Field(), uiattr::kValue));
        return text != nullptr ? text : u"";
    }
    static int SetText(const char16_t* text) { return ui_modify(device.c_str(), "field", uiattr::kValue, text, 0); }
    static int SetInt(int attribute, int value) { return ui_modify(device.c_str(), "field", attribute, value, 0); }
    static int SetDouble(int attribute, double value) {
        // A double goes by its address where an integer goes by value. The local has to live only
        // for the call.
        return ui_modify(device.c_str(), "field", attribute, &value, 0);
    }
    static int SetFormat(const char* format) {
        return ui_modify(device.c_str(), "field", uiattr::kDoubleFormat, format, 0);
    }
    static int GetInt(int attribute, int* out) { return ui_inquire(device.c_str(), "field", attribute, out, 0); }
    static int Integer() {
        // No case expects -99, so an inquiry that stores nothing cannot pass for a result. EXPECT
        // is used because a fatal assertion needs a function returning void.
        int value = -99;
        EXPECT_EQ(GetInt(uiattr::kInteger, &value), 0);
        return value;
    }
    static double Double() {
        double value = -99;
        EXPECT_EQ(ui_inquire(device.c_str(), "field", uiattr::kDouble, &value, 0), 0);
        return value;
    }
    // Handed by address to both fraction operations, so the order and the 32-bit width of the
    // three members are part of the call.
    struct Fraction {
        int32_t whole, numerator, denominator;
        bool operator==(const Fraction&) const = default;
    };
    static Fraction GetFraction() {
        // Starts from values that no case expects, so parts left unwritten show up in the
        // comparison.
        Fraction f{-9, -9, -9};
        EXPECT_EQ(ui_do_operation(device.c_str(), "field", kGetFractionValue, &f), 0);
        return f;
    }
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(InputPanels, IntegerTextsAreReadAsExpressionsRoundedAndClamped) {
    struct Case {
        const char* resources;
        const char16_t* text;
        int integer;
        const char16_t* shown;
    };
    // 3.6 rounds to 4 and -3.5 to -4, halves going away from zero. -1e12 stops at -2147483647, one
    // above the smallest int. Bounds given as 10 and 0 act as 0..10, so 50 becomes 10 and -5
    // becomes 0. A text that is no number keeps the 7 set before, and zero gets no sign under
    // ShowSign.
    const Case cases[] = {
        {"", u"2*(3+4)", 14, u"14"},
        {"", u"3.6", 4, u"4"},
        {"", u"-3.5", -4, u"-4"},
        {"", u"1e12", 2147483647, u"2147483647"},
        {"", u"-1e12", -2147483647, u"-2147483647"},
        {"", u"99999999999999999999", 2147483647, u"2147483647"},
        {"(field.MinInteger 0) (field.MaxInteger 10)", u"50", 10, u"10"},
        {"(field.MinInteger 10) (field.MaxInteger 0)", u"50", 10, u"10"},
        {"(field.MinInteger 10) (field.MaxInteger 0)", u"-5", 0, u"0"},
        {"(field.Integer 7)", u"abc", 7, u"7"},
        {"(field.Digits 3)", u"7", 7, u"007"},
        {"(field.ShowSign 1)", u"5", 5, u"+5"},
        {"(field.ShowSign 1)", u"0", 0, u"0"},
        {"(field.ShowSign 1)", u"-5", -5, u"-5"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(field.InputType 2) ") + c.resources), 0) << c.resources;
        ASSERT_EQ(SetText(c.text), 0);
        // The value is inquired before the text is looked at; for doubles it is this reading that
        // rewrites the text, so keep the order.
        EXPECT_EQ(Integer(), c.integer) << c.resources;
        EXPECT_EQ(Shown(), c.shown) << c.resources;
        ui_testing::destroy_device(device);
    }
}

// Tutorial playback hands the panel each recorded text; an ACTIVATE line's is read as an UPDATE line's.
TEST_F(InputPanels, ReplayedTextsAreReadIntoTheValue) {
    struct Case {
        int action;
        const char16_t* text;
        int integer;
    };
    // The expression is worked out first and clamped after: 2*(3+4) is 14 and becomes 10 on 0..10,
    // and -3 becomes 0. No case expects the starting 5, so a replay that did nothing would fail.
    const Case cases[] = {
        {UI_UPDATE_ACTION, u"2*(3+4)", 10},
        {UI_ACTIVATE_ACTION, u"2*(3+4)", 10},
        {UI_ACTIVATE_ACTION, u"-3", 0},
        {UI_INPUT_ACTION, u"4", 4},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create("(field.InputType 2) (field.MinInteger 0) (field.MaxInteger 10) (field.Integer 5)"), 0);
        EXPECT_EQ(ui_do_operation(device.c_str(), "field", 2182, c.action, c.text), 0) << c.action;
        ui_testing::run_until_idle();
        EXPECT_EQ(Integer(), c.integer) << c.action;
        EXPECT_EQ(Shown(), Wide(std::to_string(c.integer))) << c.action;
        ui_testing::destroy_device(device);
    }
}

TEST_F(InputPanels, RefusedModifiesNameTheRuleAndKeepTheValue) {
    ASSERT_EQ(Create("(field.InputType 2) (field.MinInteger 0) (field.MaxInteger 10) (field.Integer 3)"), 0);
    // The modify is a plain function pointer, so the lambdas below may capture nothing; they reach
    // the dialog through the fixture's static device name.
    struct Case {
        const char* what;
        int (*modify)();
        const char* message;
    };
    // One dialog serves all the cases, since a refusal must leave the range 0..10 in place for the
    // next one. Setting Integer to 50 is refused here, whereas the typed text "50" is clamped to
    // 10.
    const Case cases[] = {
        {"Integer 50 on 0..10", [] { return SetInt(uiattr::kInteger, 50); },
         "Invalid integer value 50 for attribute: Integer"},
        {"Double on type 2", [] { return SetDouble(uiattr::kDouble, 1.0); },
         "Attribute: Double cannot be modified for the current input type for component: "},
        {"minimum at the maximum", [] { return SetInt(uiattr::kMinInteger, 10); },
         "Cannot set the minimum value to be the same as the maximum value"},
        {"maximum at the minimum", [] { return SetInt(uiattr::kMaxInteger, 0); },
         "Cannot set the maximum value to be the same as the minimum value"},
        {"a denominator of -4", [] { return SetInt(uiattr::k_Denominator, -4); }, "_Denominator"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(c.modify(), -1) << c.what;
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << c.what << ": " << messages;
    }
    // Checked once after all the refusals: a single one that slipped through and changed the value
    // would show here.
    EXPECT_EQ(Integer(), 3);
    EXPECT_EQ(Shown(), u"3");
    Fraction f{};
    ::testing::internal::CaptureStderr();
    // An integer panel does not convert its value for this operation: the 3 is not handed out as 3
    // 0/1, the call fails.
    EXPECT_EQ(ui_do_operation(device.c_str(), "field", kGetFractionValue, &f), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot get a fraction from an InputPanel of type 2"),
              std::string::npos);
}

TEST_F(InputPanels, DoublesShowTheirDigitsAndFormat) {
    struct Case {
        const char* resources;
        double value;
        const char16_t* shown;
        double read_back;
    };
    // A double set by attribute keeps the decimals shown: 1.23456 with Digits 2 reads back as
    // 1.23. Without Digits six decimals appear. In "x=%.*lf%%" the star takes the Digits, so 2.5
    // shows as x=2.50%, and the value still reads back as 2.5 despite the characters around it.
    const Case cases[] = {
        {"(field.Digits 2)", 1.23456, u"1.23", 1.23},
        {"", 1.5, u"1.500000", 1.5},
        {"(field.DoubleFormat \"%8.3e\")", 1.5, u"1.500e+00", 1.5},
        {"(field.Digits 2) (field.DoubleFormat \"x=%.*lf%%\")", 2.5, u"x=2.50%", 2.5},
        {"(field.ShowSign 1) (field.Digits 1)", 5, u"+5.0", 5},
        {"(field.ShowSign 1) (field.Digits 1)", -5, u"-5.0", -5},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Create(std::string("(field.InputType 3) ") + c.resources), 0) << c.resources;
        ASSERT_EQ(SetDouble(uiattr::kDouble, c.value), 0) << c.resources;
        EXPECT_EQ(Shown(), c.shown) << c.resources;
        EXPECT_DOUBLE_EQ(Double(), c.read_back) << c.resources;
        ui_testing::destroy_device(device);
    }
}

// Reading a typed double rewrites the text with the shown decimals; the value read keeps the typed ones.
TEST_F(InputPanels, ATypedDoubleIsReadAsTypedAndShownWithItsDigits) {
    ASSERT_EQ(Create("(field.InputType 3) (field.Digits 2)"), 0);
    ASSERT_EQ(SetText(u"1.23456"), 0);
    // Must come before the look at the text, because the reading is what shortens it. The same
    // number set through the Double attribute would read back as 1.23.
    EXPECT_DOUBLE_EQ(Double(), 1.23456);
    EXPECT_EQ(Shown(), u"1.23");
}

TEST_F(InputPanels, ADoubleFormatMustBeOneConversionOfADouble) {
    ASSERT_EQ(Create("(field.InputType 3) (field.Digits 2) (field.Double 1.5)"), 0);
    // %s and %n would take the double for a pointer and %d for an int, %f%f asks for a second
    // argument, and %99999f is a single conversion but would give a text of at least 99999
    // characters.
    for (const char* refused : {"%s", "%n", "%d", "%f%f", "%99999f"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(SetFormat(refused), -1) << refused;
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("Invalid value"), std::string::npos) << refused;
        EXPECT_EQ(Shown(), u"1.50") << refused;
    }
    for (const char* accepted : {"%8.3e", "x=%.*lf%%"}) {
        EXPECT_EQ(SetFormat(accepted), 0) << accepted;
    }
    // The later of the two accepted formats is in force, and it is applied to the 1.5 set at
    // creation without the value being set again.
    EXPECT_EQ(Shown(), u"x=1.50%");
    // A resource's refused format falls back to the default one.
    ::testing::internal::CaptureStderr();
    // Creation succeeds in spite of the report, and Digits still counts: 2 with one decimal is
    // shown as 2.0.
    ASSERT_EQ(Create("(field.InputType 3) (field.Digits 1) (field.DoubleFormat \"%s%n\") (field.Double 2)"), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Invalid DoubleFormat %s%n"), std::string::npos);
    EXPECT_EQ(Shown(), u"2.0");
}

TEST_F(InputPanels, FractionsReadMixedNumbersAndKeepTheOldOneForOtherTexts) {
    ASSERT_EQ(Create("(field.InputType 4)"), 0);
    ASSERT_EQ(SetText(u"1 3/4"), 0);
    EXPECT_EQ(GetFraction(), (Fraction{1, 3, 4}));
    EXPECT_EQ(Shown(), u"1 3/4");
    ASSERT_EQ(SetText(u"abc"), 0);
    EXPECT_EQ(GetFraction(), (Fraction{1, 3, 4})) << "a text that is no fraction keeps the old one";
    EXPECT_EQ(Shown(), u"1 3/4") << "and shows it again";
    struct Case {
        Fraction set;
        const char16_t* shown;
    };
    // A zero whole part is left out (3/4), and so is a zero numerator (2). In -1 1/2 the sign
    // stands on the whole part while the numerator stays positive.
    const Case cases[] = {{{0, 3, 4}, u"3/4"}, {{2, 0, 1}, u"2"}, {{-1, 1, 2}, u"-1 1/2"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ui_do_operation(device.c_str(), "field", kSetFractionValue, &c.set), 0);
        EXPECT_EQ(Shown(), c.shown);
        EXPECT_EQ(GetFraction(), c.set);
    }
    // The fraction expected afterwards is the last one of the loop above, so reordering those
    // cases changes this check.
    const Fraction zero_denominator{1, 1, 0};
    EXPECT_EQ(ui_do_operation(device.c_str(), "field", kSetFractionValue, &zero_denominator), -1);
    EXPECT_EQ(GetFraction(), (Fraction{-1, 1, 2}));
    // A part set so that its text does not read back as a fraction: 0 0/1 and the report.
    ::testing::internal::CaptureStderr();
    // The modify itself returns 0 and the failure is only reported. Unlike the typed "abc", which
    // brings the old fraction back, this leaves 0 0/1.
    EXPECT_EQ(SetInt(uiattr::k_Numerator, -3), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Error converting to fraction for component"),
              std::string::npos);
    EXPECT_EQ(GetFraction(), (Fraction{0, 0, 1}));
    ui_testing::destroy_device(device);
    ASSERT_EQ(Create("(field.InputType 2)"), 0);
    Fraction none{};
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation(device.c_str(), "field", kGetFractionValue, &none), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot get a fraction from an InputPanel of type 2"),
              std::string::npos);
}

TEST_F(InputPanels, MixedValueShowsNothingUntilTheUserTypes) {
    ASSERT_EQ(Create("(field.InputType 2) (field.Integer 5)"), 0);
    ASSERT_EQ(SetInt(uiattr::k_MixedValue, 1), 0);
    EXPECT_EQ(Shown(), u"");
    // In the mixed state there is no single value to hand out, so the inquiry fails instead of
    // giving the 5 set before.
    int value = 0;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetInt(uiattr::kInteger, &value), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("when it is in mixed-value state"), std::string::npos);
    ASSERT_TRUE(ui_testing::click(Field()));
    // The typed character ends the mixed state. The field was showing nothing, so the result is 8
    // and not 58 or 85.
    ui_testing::type(u"8");
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(Field(), uiattr::k_MixedValue), 0);
    EXPECT_EQ(Integer(), 8);
}

TEST_F(InputPanels, TextsKeepTheirFirstLineAndFollowANewInputType) {
    ASSERT_EQ(Create(""), 0);
    ASSERT_EQ(SetText(u"42\nsecond"), 0);
    EXPECT_EQ(Shown(), u"42");
    // The text already in the field is read under the new type; no new text is set between the
    // switch and the inquiry.
    ASSERT_EQ(SetInt(uiattr::kInputType, 2), 0);
    EXPECT_EQ(Integer(), 42);
    ::testing::internal::CaptureStderr();
    // Forty digits against a limit of 32: the modify still returns 0 and the excess is just
    // reported. Even 32 digits are far beyond an int, so the value ends at the upper limit.
    ASSERT_EQ(SetText(u"1234567890123456789012345678901234567890"), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("is longer than maxlen (32)"), std::string::npos);
    EXPECT_EQ(Integer(), 2147483647);
}

// Passed to the action by address, so it must outlive the dialog it is registered on. It carries
// the device name because the action is a free function outside the fixture.
struct FocusOut {
    std::string device;
    bool write_back;
    int runs = 0;
};

// A focus-out action; a host's writes the field's value back as it reads it.
int LeftField(void* data, void*) {
    auto* out = static_cast<FocusOut*>(data);
    // Counted before the write-back, so a second run set off by that modify would be seen as well.
    ++out->runs;
    if (out->write_back) {
        ui_modify(out->device.c_str(), "field", uiattr::kValue, u"again", 0);
    }
    return 0;
}

int Count(void* data, void*) {
    ++*static_cast<int*>(data);
    return 0;
}

// A press on a button takes the focus from the field: the field's focus-out action runs first and
// the button still activates on the release, also when the action changes the field.
TEST_F(InputPanels, AClickOnAButtonStillActivatesItAfterTheFieldsFocusOutAction) {
    for (const bool write_back : {false, true}) {
        SCOPED_TRACE(write_back);
        ASSERT_EQ(Create(""), 0);
        ui_testing::run_until_idle();
        FocusOut left{device, write_back};
        int pressed = 0;
        ASSERT_EQ(ui_add_action(device.c_str(), "field", UI_FOCUSOUT_ACTION, LeftField, &left, nullptr), 0);
        ASSERT_EQ(ui_add_action(device.c_str(), "ok", UI_ACTIVATE_ACTION, Count, &pressed, nullptr), 0);
        // The field must hold the focus first, otherwise the press on the button would have
        // nothing to take away.
        ASSERT_TRUE(ui_testing::click(Field()));
        ui_testing::run_until_idle();
        ASSERT_TRUE(ui_testing::click(ui_testing::component(device, "ok")));
        ui_testing::run_until_idle();
        // Exactly one run in both rounds: writing the text back from inside the action must
        // neither start the action again nor swallow the button's activation.
        EXPECT_EQ(left.runs, 1);
        EXPECT_EQ(pressed, 1);
        ui_testing::destroy_device(device);
    }
}

// A capture of the field (as a print or a picture of the dialog takes it) shows the text that the
// screen shows inside the frame.
TEST_F(InputPanels, ACaptureOfTheFieldShowsItsText) {
    ASSERT_EQ(Create("(field.Value \"MWMWMW\")"), 0);
    ui_testing::run_until_idle();
    const plat::win::test::Image shown = ui_testing::on_screen(Field());
    ASSERT_GT(shown.width, 0);
    const plat::win::test::Image captured = ui_testing::capture(device, "field");
    // The loop below uses one offset for both buffers, so they must have the same size before any
    // pixel is compared.
    ASSERT_EQ(captured.rgba.size(), shown.rgba.size());
    // The frame's widths are kept by the field's first sub-component, while both images cover the
    // whole field; subtracting them leaves the area inside the frame.
    const DBHandle ta = _ui_krn_get_sub_component(Field(), 0);
    const int left = _ui_attr_retrieve_int(ta, uiattr::k_LeftDecorDim);
    const int top = _ui_attr_retrieve_int(ta, uiattr::k_TopDecorDim);
    const int right = shown.width - _ui_attr_retrieve_int(ta, uiattr::k_RightDecorDim);
    const int bottom = shown.height - _ui_attr_retrieve_int(ta, uiattr::k_BottomDecorDim);
    int inside = 0;
    int differing = 0;
    int dark = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            // Four bytes to a pixel, row by row: in an image 100 wide, x 3 and y 2 give (200 + 3)
            // * 4 = 812. Three of the four bytes are compared; the alpha is left out.
            const auto at = size_t(y * shown.width + x) * 4;
            ++inside;
            differing += std::equal(captured.rgba.begin() + int64_t(at), captured.rgba.begin() + int64_t(at) + 3,
                                    shown.rgba.begin() + int64_t(at))
                             ? 0
                             : 1;
            dark += captured.rgba[at] < 96 && captured.rgba[at + 1] < 96 && captured.rgba[at + 2] < 96 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20) << "the text's pixels in the capture";
    // Fewer than one pixel in fifty may differ: of 2000 inside, up to 39. Without the count of
    // dark pixels, two equally blank images would pass this.
    EXPECT_LT(differing, inside / 50) << "pixels inside the frame that differ from the screen";
}

// AlwaysHasFocus set on a shown field makes it the focus; cleared or destroyed, the field no longer
// waits for the focus.
TEST_F(InputPanels, AlwaysHasFocusGivesTheFocusAndLetsGoOfItWhenCleared) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        ASSERT_EQ(Create(""), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(SetInt(uiattr::kAlwaysHasFocus, 1), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_get_pending_focus(), Field());
        EXPECT_EQ(_ui_krn_get_focus(Field()), Field()) << "the dialog's Focus names the field";
        // The focus may rest on the field or on the text part inside it, and both count as the
        // field having it.
        const DBHandle focus = _ui_get_focus_component();
        EXPECT_TRUE(focus == Field() || focus == _ui_krn_get_sub_component(Field(), 0));
        if (destroy) {
            // Destroys the field alone; the dialog stays and is removed at the end of the round.
            // The pending focus is then checked without an idle run, so it must be let go within
            // the call itself.
            ASSERT_EQ(_ui_krn_destroy_sub_tree(Field()), 0);
        } else {
            ASSERT_EQ(SetInt(uiattr::kAlwaysHasFocus, 0), 0);
        }
        EXPECT_EQ(_ui_get_pending_focus(), DB_NULL_HANDLE);
        ui_testing::destroy_device(device);
    }
}

} // namespace
