// The value rules of attributes: which values each rule takes and what it reports for the others.
#include "ui/kernel/tests/kernel_fixture.h"

#include "ui/events/keyboard/keyboard.h"

namespace {

using kernel_test::Errors;
using kernel_test::KernelTest;

using ValueRules = KernelTest;

// Checks the value rules by running tables of cases through them and comparing two outcomes: the
// returned code and the text reported meanwhile. Errors runs a lambda and hands back that text,
// while the code comes out through a variable captured by reference, so one call yields both. An
// IntCase row is one call to _ui_krn_validate_int with its outcome. The later tests bring tables
// for the other rules, and the last one works outside the KernelTest fixture.
struct IntCase {
    int id;
    int value;
    // Independent of message: k_GridRow with 40 is reported as out of range and still returns 0,
    // so a report does not by itself mean that the value is refused.
    int result;
    const char* message; // a part of the report, or null when nothing is reported
};

TEST_F(ValueRules, IntegerRulesTakeTheirValuesAndReportTheOthers) {
    // WidthGroup takes 32767 but refuses 0x18000, and the report must print it as 98304, not as
    // the -32768 that its low 16 bits would give. Neighbouring rules differ in small ways that the
    // rows pin down: Rows takes 0 while VisibleRows refuses it, Set takes 2 while Visible refuses
    // it, and Enter is refused as an accelerator alone but taken with Ctrl.
    const IntCase cases[] = {
        {uiattr::kButtonAlignment, 9, 0, nullptr},
        {uiattr::kButtonAlignment, 91, 0, nullptr},
        {uiattr::kButtonAlignment, 914, 0, nullptr},
        {uiattr::kButtonAlignment, 9146, 0, nullptr},
        {uiattr::kButtonAlignment, 10, -1, "Invalid button alignment attribute: 10"},
        {uiattr::kButtonAlignment, 915, -1, "Invalid button alignment attribute: 915"},
        {uiattr::kButtonAlignment, 9156, -1, "Invalid button alignment attribute: 9156"},
        {uiattr::kButtonAlignment, 10000, -1, "Invalid button alignment attribute: 10000"},
        {uiattr::kButtonAlignment, 0, -1, "Invalid button alignment attribute: 0"},
        {uiattr::kStartLocation, 100, 0, nullptr},
        {uiattr::kStartLocation, 18, 0, nullptr},
        {uiattr::kStartLocation, 99, -1,
         "Invalid value: 99, found for attribute: StartLocation. Must be one of: UI_DEFAULT_LOCATION (0), "
         "UI_TOP_LEFT (1) to UI_BOTTOM_RIGHT (9), UI_CURSOR_LOCATION_TOP_LEFT (10) to "
         "UI_CURSOR_LOCATION_BOTTOM_RIGHT (18) or > 100"},
        {uiattr::kStartLocation, -1, -1, "Invalid value: -1, found for attribute: StartLocation"},
        {uiattr::kDialogStyle, 21, 0, nullptr},
        {uiattr::kDialogStyle, 7, -1,
         "Invalid style: 7, found for attribute: DialogStyle. Must be one of: UI_MENU_MODAL (0), UI_MODELESS "
         "(1), "
         "UI_MESSAGE_MODELESS (4), UI_MENU_MODELESS (5), UI_PARENT_MODAL (2), UI_APPLICATION_MODAL (3), "
         "UI_WORKING (6)"},
        {uiattr::kSelectionPolicy, 5, 0, nullptr},
        {uiattr::kRowSelectionPolicy, 5, -1, "Invalid value: 5, found for attribute: RowSelectionPolicy"},
        {uiattr::kWidthGroup, -32768, -1, "Invalid value: -32768, for attribute: WidthGroup"},
        {uiattr::kWidthGroup, 0x18000, -1, "Invalid value: 98304, for attribute: WidthGroup"},
        {uiattr::kWidthGroup, 32767, 0, nullptr},
        {uiattr::k_GridRow, 40, 0,
         "Invalid value (40),found for attribute: _GridRow, Must be >= -32 and < 32"},
        {uiattr::k_GridHorzCells, 0, 0,
         "Invalid value (0),found for attribute: _GridHorzCells, Must be > 0 and <= 32"},
        {uiattr::kModalOverride, 3, -1,
         "Invalide modal override value, must be one of UI_NORMAL (0), UI_ASYNC (1), UI_ALWAYS_DISMISS_MENUS "
         "(4), "
         "UI_CAN_DISMISS_MENUS (2)"},
        {uiattr::kModalOverride, 4, 0, nullptr},
        {uiattr::k_UserInput, 4, -1,
         "Invalid user input state: 4. Must be UI_ACTIVE (0) or combination of UI_BLOCKED (2) and "
         "UI_IN_CALLBACK (1)"},
        {uiattr::kProgressStyle, 0x43, 0, nullptr},
        {uiattr::kProgressStyle, 0x14, -1, "Invalid progress style: 20"},
        {uiattr::kRate, 0, -1,
         "Invalid value: 0, found for attribute: Rate. Must be in the range: 1 to 1000"},
        {uiattr::kHorzPosOffset, -1001, -1, "Must be between -1000 and +1000"},
        {uiattr::kFontClass, 6, 0, nullptr},
        {uiattr::kFontClass, 7, -1,
         "UI_DEFAULT_FONT (0), UI_MENU_FONT (1), UI_DESKTOP_FONT (6), UI_POPUPHELP_FONT (2)"},
        {uiattr::k_ClassId, 3, -1, "UI_class_id_Attr cannot be modified"},
        {uiattr::kRows, -1, -1, "Negative value (-1), found for attribute: Rows. Must be >= 0"},
        {uiattr::kRows, 0, 0, nullptr},
        {uiattr::kVisibleRows, 0, -1,
         "Negative or zero value (0), found for attribute: VisibleRows. Must be > 0"},
        {uiattr::kInteger, -77, 0, nullptr},
        {uiattr::kVisible, 2, -1, "Value: 2, found for attribute: Visible. Must be TRUE or FALSE"},
        {uiattr::kSet, 2, 0, nullptr},
        {uiattr::kSet, 3, -1, "Value: 3, found for attribute: Set. Must be TRUE or FALSE"},
        {uiattr::kOrientation, 1, 0, nullptr},
        {uiattr::kHelpTimer, -5, 0, nullptr}, // no rule
        {uiattr::kAcceleratorCode, 0, 0, nullptr},
        {uiattr::kAcceleratorCode, int(ui_key_code(UI_KEY_CTRL, 'S')), 0, nullptr},
        {uiattr::kAcceleratorCode, int(ui_key_code(UI_KEY_ALT, 'S')), -1, "Invalid Accelerator \"Alt+S\""},
        {uiattr::kAcceleratorCode, int(ui_key_code(0, UI_KEY_TAB)), -1, "Invalid Accelerator \"Tab\""},
        {uiattr::kAcceleratorCode, int(ui_key_code(0, UI_KEY_ENTER)), -1, "Invalid Accelerator \"Enter\""},
        {uiattr::kAcceleratorCode, int(ui_key_code(UI_KEY_CTRL, UI_KEY_ENTER)), 0, nullptr},
    };
    for (const IntCase& c : cases) {
        int result = 0;
        const std::string errors = Errors([&] { result = _ui_krn_validate_int(c.id, c.value); });
        EXPECT_EQ(result, c.result) << c.id << " " << c.value;
        if (c.message == nullptr) {
            // A row without a message demands complete silence, so stray text fails it even when
            // the result is right.
            EXPECT_EQ(errors, "") << c.id << " " << c.value;
        } else {
            EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
            // rfind with position 0 can match at the very start and nowhere else, so this is a
            // starts-with test. It also holds for the grid rows, which return 0 but must still be
            // logged as application errors.
            EXPECT_EQ(errors.rfind("%UIMSG-APPLICATION-ERROR, ", 0), 0u) << errors;
        }
    }
}

// Unlike _ui_krn_validate_int, which reports 2 for Visible, this check must stay silent even when
// it returns -1. Set has a third state, so 2 passes there. Label and Rows are not two-state
// attributes, and their values 7 and 9 pass unjudged.
TEST_F(ValueRules, TwoStateTestIsSilentAndKnowsTheThreeStateAttributes) {
    struct Case {
        int id;
        int value;
        int result;
    };
    const Case cases[] = {
        {uiattr::kVisible, 1, 0},           {uiattr::kVisible, 2, -1}, {uiattr::kSet, 2, 0},
        {uiattr::kCascadeSensitive, 3, -1}, {uiattr::kLabel, 7, 0},    {uiattr::kRows, 9, 0},
    };
    for (const Case& c : cases) {
        int result = 0;
        EXPECT_EQ(Errors([&] { result = _ui_krn_validate_bool(c.id, c.value); }), "");
        EXPECT_EQ(result, c.result) << c.id << " " << c.value;
    }
}

TEST_F(ValueRules, TextDoubleAndArrayRules) {
    // Two items are below zero. The int-array row looks for item #3 with -7, which shows that the
    // report counts items from 0: -7 is the fourth.
    const int32_t negative[] = {3, -1, 0, -7};
    const int32_t fine[] = {0, 5};
    const double values[] = {1.0};
    struct Case {
        const char* what;
        // std::function lets rules with different parameters share one table. The lambdas that
        // capture by reference use the arrays above, which live until the loop has called them.
        std::function<int()> check;
        int result;
        const char* message;
    };
    // Count and pointer are judged against each other: 2 with null is an error, but 0 with a
    // non-null array returns 0 and leaves an informational report. The value -0.5 must appear as
    // -0.500000, with the six decimals of printf's %f.
    const Case cases[] = {
        {"null file name", [] { return _ui_krn_validate_char(uiattr::kFileName, nullptr); }, -1,
         "Attribute <FileName> has Null value"},
        {"null label", [] { return _ui_krn_validate_char(uiattr::kLabel, nullptr); }, 0, nullptr},
        {"huge double", [] { return _ui_krn_validate_double(uiattr::kDouble, 1e38); }, -1,
         "found for attribute: Double. Must be in the range: -"},
        {"negative increment", [] { return _ui_krn_validate_double(uiattr::kDoubleIncrement, -0.5); }, -1,
         "Negative value (-0.500000), found for attribute: DoubleIncrement. Must be >= 0.0"},
        {"negative items", [&] { return _ui_krn_validate_int_array(uiattr::k_ItemImageBG, negative, 4); }, -1,
         "Negative value (-7), found for item #3, for attribute: _ItemImageBG. Must be >= 0"},
        {"array with a bad item",
         [&] { return _ui_krn_validate_array(uiattr::k_ItemImageFG, 0x101, negative, 4); }, -1,
         "Invalid value found in array for attribute: _ItemImageFG"},
        {"good items", [&] { return _ui_krn_validate_array(uiattr::k_ItemImageFG, 0x101, fine, 2); }, 0,
         nullptr},
        {"negative count", [&] { return _ui_krn_validate_array(uiattr::kNames, 0x103, nullptr, -1); }, -1,
         "Negative count for attribute: Names"},
        {"count without values", [&] { return _ui_krn_validate_array(uiattr::kNames, 0x103, nullptr, 2); },
         -1, "No values found but count is: 2, for attribute: Names"},
        {"values without count", [&] { return _ui_krn_validate_array(uiattr::kDoubles, 0x102, values, 0); },
         0, "%UIMSG-UI-INTERNAL-INFO, Values found but count is zero, for attribute: Doubles"},
    };
    for (const Case& c : cases) {
        int result = 0;
        const std::string errors = Errors([&] { result = c.check(); });
        EXPECT_EQ(result, c.result) << c.what;
        if (c.message == nullptr) {
            EXPECT_EQ(errors, "") << c.what;
        } else {
            // No prefix is required here, since the last row expects an INTERNAL-INFO report
            // instead of an application error.
            EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        }
    }
}

// Has a suite name of its own because googletest does not allow TEST and TEST_F in the same suite.
// One refused and one accepted value together rule out a fixed answer.
TEST(ValueRulesWithoutKernel, RulesHoldBeforeStartUp) {
    EXPECT_EQ(_ui_krn_validate_bool(uiattr::kVisible, 2), -1);
    EXPECT_EQ(_ui_krn_validate_bool(uiattr::kVisible, 1), 0);
}

} // namespace
