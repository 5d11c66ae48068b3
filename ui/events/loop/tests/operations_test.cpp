// Component operations through the operation table: the debug-APIs trace, the trace taken after the
// call for operations with outputs, and the answer to an operation no table knows.
#include "ui/events/loop/tests/events_world.h"

#include "coretools/tests/core/report_capture.h"
#include "ui/kernel/args.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"

#include <cstdarg>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using events_test::EventsTest;
using kernel_test::Errors;

// Reads the whole expected text from the golden directory. A file that cannot be opened gives an
// empty string, so a comparison with a trace that holds text fails.
std::string Golden(const char* name) {
    std::ifstream file(std::string(UI_EVENTS_GOLDEN) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

std::string seen_label;

// Takes the arguments strictly in the order they were passed: the item as char text, then the
// label as UTF-16. Each unit of the label is cut down to a char, which keeps plain ASCII such as
// "New label"; the test with the accented text does not compare seen_label.
int RecordLabel(DBHandle, int operation, ui_krn_args* arguments) {
    if (operation != 2001) {
        return -1;
    }
    const auto* item = static_cast<const char*>(arguments->next_pointer());
    const auto* label = static_cast<const char16_t*>(arguments->next_pointer());
    seen_label =
        std::string(item) + "=" + std::string(label, label + std::char_traits<char16_t>::length(label));
    return 0;
}

// Writes the outputs through the caller's pointers, width first, so a trace taken after the call
// can show 120 and 40.
int AnswerSize(DBHandle, int operation, ui_krn_args* arguments) {
    if (operation != 2003) {
        return -1;
    }
    *static_cast<int32_t*>(arguments->next_pointer()) = 120;
    *static_cast<int32_t*>(arguments->next_pointer()) = 40;
    return 0;
}

class OperationsTest : public EventsTest {
protected:
    void TearDown() override {
        // Switched off before the base tears down, so that destroying the dialog is not traced and
        // the next test starts without the trace.
        _ui_set_debug_apis(0);
        EventsTest::TearDown();
    }
};

TEST_F(OperationsTest, DebugApisTraceShowsTheOperationAndItsArguments) {
    events_test::push_button_operation = RecordLabel;
    _ui_set_debug_apis(1);
    const std::string errors =
        Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(go_, 2001, "item", u"New label"), 0); });
    EXPECT_EQ(errors, Golden("change_item_label.txt"));
    // The trace reads a copy of the arguments: the class still sees them all.
    EXPECT_EQ(seen_label, "item=New label");
}

TEST_F(OperationsTest, ALongTextShowsItsFirst1024CharactersAndAPrivateOperationItsCode) {
    events_test::push_button_operation = RecordLabel;
    _ui_set_debug_apis(1);
    // 1100 characters, 76 more than the trace shows, so the text is cut and marked with dots.
    const std::u16string label(1100, u'\u00e9');
    const std::string traced =
        Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(go_, 2001, "item", label.c_str()), 0); });
    std::string shown;
    for (int i = 0; i < 1024; ++i) {
        // One accented character is two bytes in UTF-8. The limit counts characters, so 1024 of
        // them make 2048 bytes of trace.
        shown += "\xc3\xa9";
    }
    EXPECT_NE(traced.find("Arg [1]: \"" + shown + "...\""), std::string::npos) << traced.substr(0, 200);

    // 2004 has no row: it is performed all the same.
    events_test::push_button_operation = [](DBHandle, int operation, ui_krn_args*) {
        return operation == 2004 ? 0 : -1;
    };
    const std::string private_op = Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(go_, 2004, 0), 0); });
    EXPECT_NE(private_op.find("private operation 2004"), std::string::npos) << private_op;
}

TEST_F(OperationsTest, OutputsAreTracedAfterASuccessfulCallOnly) {
    _ui_set_debug_apis(1);
    int32_t width = 0;
    int32_t height = 0;
    events_test::push_button_operation = AnswerSize;
    const std::string answered =
        Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(go_, 2003, &width, &height), 0); });
    EXPECT_NE(answered.find("UI_get_component_size_Op"), std::string::npos) << answered;
    EXPECT_NE(answered.find("Arg [0]: (OUT) 120"), std::string::npos) << answered;
    EXPECT_NE(answered.find("Arg [1]: (OUT) 40"), std::string::npos) << answered;

    // The refusing call gets the same pointers, which still hold 120 and 40. The operation's name
    // must be missing from the trace, since there are no new outputs to show.
    events_test::push_button_operation = [](DBHandle, int, ui_krn_args*) { return -1; };
    const std::string refused =
        Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(go_, 2003, &width, &height), -1); });
    EXPECT_EQ(refused.find("UI_get_component_size_Op"), std::string::npos) << refused;
}

TEST_F(OperationsTest, UnknownOperationIsReportedWithTheComponent) {
    core_test::collect_reports();
    // No test function is set here, so ButtonOperation hands the operation to the superclass.
    const std::string errors = Errors([&] { EXPECT_EQ(_ui_krn_do_operation_v(go_, 2449, 0), -1); });
    EXPECT_NE(errors.find("ui_do_operation: Found unknown operation: (2449), accessing component: go@dlg"),
              std::string::npos)
        << errors;
    // The message goes both to the error output and to the collected reports, and there exactly
    // once.
    ASSERT_EQ(core_test::reports().size(), 1u);
    EXPECT_EQ(core_test::reports()[0],
              "ui_do_operation: Found unknown operation: (2449), accessing component: go@dlg");
}

TEST_F(OperationsTest, TheTablesHoldEveryRowOnce) {
    // Both counts are exact: a row added to or taken from either table has to be matched here.
    EXPECT_EQ(_ui_krn_operation_row_count(), 417);
    EXPECT_EQ(_ui_krn_ghost_operation_row_count(), 240);
    const ui_operation_row* row = _ui_krn_operation_row(2001);
    ASSERT_NE(row, nullptr);
    EXPECT_STREQ(row->name, "change_item_label");
    EXPECT_EQ(_ui_krn_operation_row(2449), nullptr);
}

// The pairs after the leading word, up to the id 0.
int GlobalModifyList(int leading, ...) {
    va_list list;
    // `leading` carries no data; va_start needs a named parameter to start after.
    va_start(list, leading);
    const int result = _ui_krn_global_vmodify_list(&list);
    va_end(list);
    return result;
}

int GlobalInquire(int attribute, ...) {
    va_list list;
    // Here the named parameter is the attribute itself, and the list holds only the pointer for
    // the answer.
    va_start(list, attribute);
    const int result = _ui_krn_global_vinquire(attribute, &list);
    va_end(list);
    return result;
}

// Only its address matters: the test stores it under a code and compares the pointer it gets back.
int StartHere(void*, void*) {
    return 0;
}

TEST_F(OperationsTest, GlobalAttributesAndOperationsRefuseWhatTheyCannotDo) {
    // The pairs are taken in turn: 4016 is set to 250, 4001 is refused, and the second 4016 with 0
    // is not reached. The last 0 ends the list.
    std::string errors =
        Errors([&] { EXPECT_EQ(GlobalModifyList(0, 4016, 250, 4001, 800, 4016, 0, 0), -1); });
    EXPECT_NE(errors.find("Cannot modify the width or height of the screen"), std::string::npos) << errors;
    // The list stops at the refused pair: the idle delay stays as its first pair set it.
    int idle_delay = -1;
    ASSERT_EQ(GlobalInquire(4016, &idle_delay), 0);
    EXPECT_EQ(idle_delay, 250);
    // Sets the idle delay to 0, so that the 250 does not stay behind.
    EXPECT_EQ(GlobalModifyList(0, 4016, 0, 0), 0);
    int ignored = 0;
    errors = Errors([&] { EXPECT_EQ(GlobalInquire(4009, &ignored), -1); });
    EXPECT_NE(errors.find("Found unknown global attribute: 4009"), std::string::npos) << errors;

    errors = Errors([&] {
        // The two sides of the limit: 99 is refused with the message, 100 is stored. The lookups
        // below confirm that the refused code left no entry.
        EXPECT_EQ(_ui_krn_global_do_operation(6007, 99, reinterpret_cast<void*>(StartHere)), -1);
        EXPECT_EQ(_ui_krn_global_do_operation(6007, 100, reinterpret_cast<void*>(StartHere)), 0);
    });
    EXPECT_NE(errors.find("Invalid start_location code specified, must be > 100"), std::string::npos)
        << errors;
    EXPECT_EQ(_ui_krn_get_start_location_func(100), reinterpret_cast<void*>(StartHere));
    EXPECT_EQ(_ui_krn_get_start_location_func(99), nullptr);
}

} // namespace
