// Command values: lookups by name, comparisons and typed setters.
#include "ui/events/commands/commands.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "start.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks what name lookup, comparison and the string setter do with null, mismatched or untyped
// input. Text and Texts build the values for the comparison table, whose test frees them after
// use. Rejected input is checked both by its effect and by the message on stderr.
uiCmdValue Text(const char* text) {
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_STRING);
    if (text != nullptr) {
        uicmd_set_char_value(&value, text);
    }
    return value;
}

uiCmdValue Texts(int count) {
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_STRING_ARRAY);
    char** array = static_cast<char**>(xar_alloc(count, int32_t(sizeof(char*)), 3));
    // All slots share one word, so arrays built here differ in their count alone.
    static char word[] = "w";
    for (int i = 0; i < count; ++i) {
        array[i] = word;
    }
    uicmd_set_char_array_value(&value, array);
    // The local array is released here, so a caller has just the returned value to free.
    xar_free(&array);
    return value;
}

class CommandValues : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartToolkit()); }
};

TEST_F(CommandValues, AnEmptyNameIsABadCommandName) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_uicmd_command_find(""), nullptr);
    EXPECT_EQ(_uicmd_command_find(nullptr), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("_uicmd_command_find: Bad Command name"),
              std::string::npos);
}

TEST_F(CommandValues, ComparisonsOrderNullsAndArrayCounts) {
    struct Case {
        uiCmdValue a, b;
        int expected;
    };
    // A null text equals another null and sorts before "x". Arrays give the difference of their
    // counts, 5 - 2 = 3 and 1 - 4 = -3, so a result is not limited to -1, 0 and 1.
    Case cases[] = {{Text(nullptr), Text(nullptr), 0}, {Text(nullptr), Text("x"), -1},
                    {Text("x"), Text(nullptr), 1},     {Texts(5), Texts(2), 3},
                    {Texts(1), Texts(4), -3},          {Texts(2), Texts(2), 0}};
    // Taken by non-const reference because the values are freed in place, through their addresses.
    for (Case& c : cases) {
        EXPECT_EQ(uicmd_value_compare(c.a, c.b), c.expected);
        uicmd_free_value(&c.a);
        uicmd_free_value(&c.b);
    }
}

TEST_F(CommandValues, TwoValuesOfNoTypeDoNotCompare) {
    uiCmdValue a;
    uiCmdValue b;
    uicmd_init_value(&a, UI_CMD_VAL_NONE);
    uicmd_init_value(&b, UI_CMD_VAL_NONE);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(uicmd_value_compare(a, b), -2);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(": unrecognized data type for value"),
              std::string::npos);
}

TEST_F(CommandValues, AStringSetOnAnIntegerChangesNothing) {
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_INT);
    // Stored first, so a setter that wrote despite the wrong type would show.
    value.data.integer = 42;
    ::testing::internal::CaptureStderr();
    uicmd_set_char_value(&value, "text");
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("is not type UI_CMD_VAL_STRING"),
              std::string::npos);
    EXPECT_EQ(value.type, uint32_t(UI_CMD_VAL_INT));
    EXPECT_EQ(value.data.integer, 42);
}

} // namespace
