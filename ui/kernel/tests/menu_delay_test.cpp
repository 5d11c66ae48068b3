// The menu show delay that the native open stores: the switch wins over the desktop setting.
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/tests/desktop_settings.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

namespace {

// The test opens an application natively with a desktop menu delay of 250 in place, then asks for
// the stored delay through this helper, which turns its variable arguments into the va_list that
// the kernel's inquiry takes by address.
int InquireGlobal(int attribute, ...) {
    va_list list;
    va_start(list, attribute);
    const int result = _ui_krn_global_vinquire(attribute, &list);
    va_end(list);
    return result;
}

TEST(MenuDelay, TheSwitchOverridesTheDesktopSetting) {
    kernel_test::ShowAllMessages();
    setenv("T_DIRECTORY", ".", 1);
    kernel_test::SetDesktopText("MenuShowDelay", "250");
    char name[] = "t";
    char* words[] = {name, nullptr};
    int argc = 1;
    const std::string errors = kernel_test::Errors([&] {
        ASSERT_EQ(_ui_initialize(&argc, words, "T", "t"), 0);
        ASSERT_EQ(_ui_open_application("T", "t"), 0);
    });
    // A failed ASSERT inside the lambda leaves only the lambda. This check stops the test itself
    // and prints the errors caught on the way.
    ASSERT_NE(_uint_app_window(), nullptr) << errors;
    int32_t delay = 0;
    ASSERT_EQ(InquireGlobal(4008, &delay), 0);
    EXPECT_EQ(delay, 120);
    _ui_shutdown();
    _ui_set_sysdep_level(-1);
    kernel_test::SetDesktopText("MenuShowDelay", nullptr);
}

} // namespace
