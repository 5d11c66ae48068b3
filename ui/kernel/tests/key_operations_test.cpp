// The global operations of key codes: display texts, accelerator keys and key codes from texts.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// These tests take "Ctrl+A" and "Tab" from text to key code and back through the numbered global
// operations, with _ui_split_key_text and _ui_key_to_text called directly as the yardstick.
// Answers start at -1, so a later 0 must have been written by the operation.
TEST(KeyOperations, TextsAndCodesGoBothWays) {
    const uint32_t code = _ui_split_key_text(u"Ctrl+A");
    ASSERT_NE(code, 0u);
    int answer = -1;
    EXPECT_EQ(_ui_krn_global_do_operation(6095, u"Ctrl+A", &answer), 0);
    EXPECT_EQ(uint32_t(answer), code);
    EXPECT_EQ(_ui_krn_global_do_operation(6096, static_cast<const char16_t*>(nullptr), &answer), 0);
    EXPECT_EQ(answer, 0);
    char16_t* text = nullptr;
    EXPECT_EQ(_ui_krn_global_do_operation(6014, int(code), &text), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), std::u16string(_ui_key_to_text(code, 0, 0)));
    // The text is handed over to the caller, who releases it with freemem once it has been
    // compared.
    freemem(text);
    EXPECT_EQ(_ui_krn_global_do_operation(6036, int(code), static_cast<char16_t**>(nullptr)), 0);
}

TEST(KeyOperations, AcceleratorKeysAreToldApart) {
    int answer = -1;
    EXPECT_EQ(_ui_krn_global_do_operation(6086, int(_ui_split_key_text(u"Ctrl+A")), &answer), 0);
    EXPECT_EQ(answer, 1);
    // Tab is never an accelerator.
    EXPECT_EQ(_ui_krn_global_do_operation(6086, int(_ui_split_key_text(u"Tab")), &answer), 0);
    EXPECT_EQ(answer, 0);
}

} // namespace
