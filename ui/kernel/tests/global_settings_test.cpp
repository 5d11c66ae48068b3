// The global attributes that show the display settings and the shortcut choice being made.
#include "ui/kernel/tests/kernel_fixture.h"

#include "ui/events/settings/display.h"
#include "ui/kernel/key_hooks.h"
#include "ui/kernel/native.h"
#include "ui/kernel/operations.h"

#include <string>
#include <vector>

namespace {

using kernel_test::Errors;
using kernel_test::KernelTest;

using GlobalSettings = KernelTest;

// Writes and reads global attributes for scaling, the dialog offset, the display flags, the
// application instance and the shortcut choice, and compares each with the getter or record behind
// it. The modify call takes a variable argument list of pointer-sized words, so integers are
// passed through this cast, while Inquired reads a single integer back. Some attributes accept a
// write and ignore it, so the tests check the stored value as well as the result code.
void* Word(intptr_t value) {
    return reinterpret_cast<void*>(value);
}

// The odd start value shows when an inquiry succeeds without writing an answer.
int Inquired(int attribute) {
    int value = -12345;
    EXPECT_EQ(_ui_krn_global_inquire(attribute, &value, 0), 0) << attribute;
    return value;
}

TEST_F(GlobalSettings, ScaleFactorsAndTheStoredValueAreSystemValues) {
    EXPECT_EQ(Inquired(4064), _ui_get_sys_value(4064));
    EXPECT_EQ(Inquired(4070), _ui_get_sys_value(4070));

    // A write to 4064 goes to system value 490, the scaling switch, and not to the factor, so the
    // factor is read first and compared after writing 0.
    const int factor = _ui_get_sys_value(4064);
    ASSERT_EQ(_ui_krn_global_modify(4064, Word(0), 0), 0);
    EXPECT_EQ(_ui_get_sys_value(490), 0) << "modifying the factor turns scaling off";
    EXPECT_EQ(Inquired(4064), factor) << "the factor itself stays";
    ASSERT_EQ(_ui_krn_global_modify(4064, Word(1), 0), 0);
    EXPECT_EQ(_ui_get_sys_value(490), 1);

    ASSERT_EQ(_ui_krn_global_modify(4069, Word(77), 0), 0);
    EXPECT_EQ(Inquired(4069), 77);
    // Read after 77 has been stored, so that the comparison concerns nothing but the ignored write
    // of 5.
    const int applied = _ui_get_sys_value(4070);
    EXPECT_EQ(_ui_krn_global_modify(4070, Word(5), 0), 0) << "ignored, with success";
    EXPECT_EQ(Inquired(4070), applied);
}

TEST_F(GlobalSettings, TheDialogTopOffsetCanOnlyBeWrittenAndTheDisplayFlagsOnlyRead) {
    ASSERT_EQ(_ui_krn_global_modify(4009, Word(12), 0), 0);
    EXPECT_EQ(_ui_get_dialog_top_offset(), 12);
    int value = 0;
    std::string errors = Errors([&] { EXPECT_EQ(_ui_krn_global_inquire(4009, &value, 0), -1); });
    EXPECT_NE(errors.find("Found unknown global attribute: 4009"), std::string::npos) << errors;
    // The offset outlives the test, so it is set back to 0.
    ASSERT_EQ(_ui_krn_global_modify(4009, Word(0), 0), 0);

    EXPECT_EQ(Inquired(4058), _ui_get_display_flags());
    errors = Errors([&] { EXPECT_EQ(_ui_krn_global_modify(4058, Word(0x100), 0), -1); });
    EXPECT_NE(errors.find("Bad global attribute: 4058"), std::string::npos) << errors;
}

TEST_F(GlobalSettings, TheApplicationInstanceIsRecordedOnce) {
    // The addresses merely serve as two distinct non-null handles. They are static because the
    // recorded instance outlives this test.
    static int modules[2];
    const auto first = reinterpret_cast<plat::win::Hinstance>(&modules[0]);
    const auto other = reinterpret_cast<plat::win::Hinstance>(&modules[1]);
    // The instance may have been recorded earlier in the process; the test then works with the one
    // it finds.
    if (_ui_get_app_instance() == nullptr) {
        EXPECT_EQ(_ui_set_app_instance(first), 0);
    }
    const plat::win::Hinstance recorded = _ui_get_app_instance();
    ASSERT_NE(recorded, nullptr);
    // Recording the same instance again succeeds; a different one is refused.
    EXPECT_EQ(_ui_set_app_instance(recorded), 0);
    EXPECT_EQ(_ui_set_app_instance(other), -1);
    EXPECT_EQ(_ui_krn_global_modify(4041, static_cast<void*>(other), 0), 0) << "the modify succeeds";
    void* inquired = nullptr;
    ASSERT_EQ(_ui_krn_global_inquire(4041, &inquired, 0), 0);
    EXPECT_EQ(inquired, static_cast<void*>(recorded)) << "the recorded instance stays";
}

TEST_F(GlobalSettings, TheShortcutCandidatesAreNamedWhileAChoiceIsMade) {
    int count = -1;
    const char** names = nullptr;
    ASSERT_EQ(_ui_krn_global_inquire(4068, &count, &names, 0), 0);
    EXPECT_EQ(count, 0) << "no choice is being made";
    EXPECT_EQ(names, nullptr);

    // The candidates are database keys, and the names that are inquired later are the names of
    // these keys.
    const DBHandle candidates[] = {db_add_key_by_handle(root_, "save", DB_DIRECT_KEY),
                                   db_add_key_by_handle(root_, "send", DB_DIRECT_KEY)};
    // The record is pushed by address, so it must stay alive until it is popped.
    ui_krn_shortcut_choice record;
    record.candidates = candidates;
    record.count = 2;
    record.key = 0x4530053u;
    _ui_krn_push_shortcut_choice(&record);
    ASSERT_EQ(_ui_krn_global_inquire(4068, &count, &names, 0), 0);
    ASSERT_EQ(count, 2);
    ASSERT_NE(names, nullptr);
    // The names belong to the choice: the test copies them, does not free them, and must not use
    // the array after the pop.
    EXPECT_EQ(std::vector<std::string>(names, names + count), (std::vector<std::string>{"save", "send"}));
    // In a list the names take two words: the key that follows is read from its own place.
    int key = 0;
    ASSERT_EQ(_ui_krn_global_inquire(4068, &count, &names, 4067, &key, 0), 0);
    EXPECT_EQ(uint32_t(key), record.key);
    EXPECT_EQ(_ui_krn_global_modify(4068, Word(0), Word(0), 0), -1) << "the names cannot be written";
    _ui_krn_pop_shortcut_choice(&record);
    EXPECT_EQ(record.scratch, nullptr) << "the names went with the choice";
}

} // namespace
