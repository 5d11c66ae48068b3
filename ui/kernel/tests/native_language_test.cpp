// The application window in native character mode: the keyboard starts in a language the toolkit's
// code page can show, and input-language changes to other keyboards are refused.
#include "coretools/lang/lang.h"
#include "platform/win/messages.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/events/settings/keyboard_language.h"
#include "ui/kernel/msg/msg.h"
#include "ui/kernel/native.h"
#include "ui/kernel/operations.h"
#include "ui/kernel/tests/desktop_settings.h"
#include "ui/kernel/tests/kernel_fixture.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Each test installs a set of simulated keyboards, opens the application in a chosen toolkit
// language and checks which keyboard is active and which input language the toolkit has recorded.
// One test looks at the state right after start-up, the other sends language-change requests to
// the application window. Keyboards, environment and desktop settings belong to the process, so
// TearDown puts them back after the shutdown.
plat::win::Hkl Layout(uintptr_t id) {
    return reinterpret_cast<plat::win::Hkl>(id);
}

// The low word of a layout handle is the language identifier and the high word names the keyboard
// device; here both are the same, as in 0x0409 twice for US English.
const plat::win::Hkl kUs = Layout(0x04090409);
const plat::win::Hkl kRussian = Layout(0x04190419);
const plat::win::Hkl kJapanese = Layout(0x04110411);
const plat::win::Hkl kHebrew = Layout(0x040D040D);
// Afrikaans: a language the toolkit has no code for.
const plat::win::Hkl kUnknown = Layout(0x04360436);

int GlobalInquire(int attribute, ...) {
    va_list list;
    va_start(list, attribute);
    const int result = _ui_krn_global_vinquire(attribute, &list);
    va_end(list);
    return result;
}

class NativeLanguage : public ::testing::Test {
protected:
    void SetUp() override {
        kernel_test::ShowAllMessages();
        setenv("T_DIRECTORY", ".", 1);
        // Russian comes first and is the keyboard that the start-up test begins with.
        plat::win::test::set_keyboard_layouts({kRussian, kUs, kJapanese, kHebrew, kUnknown});
        kernel_test::SetDesktopText("MenuShowDelay", "250");
        // Clears the recorded input language, so that the 0 found after start-up must have been
        // stored by the start-up itself.
        _ui_set_input_language(-1);
    }
    void TearDown() override {
        _ui_shutdown();
        _ui_set_sysdep_level(-1);
        unsetenv("OZM_LANG");
        // A reset would drop the window classes that the kernel keeps registered for the process.
        plat::win::test::set_keyboard_layouts({kUs});
        kernel_test::SetDesktopText("MenuShowDelay", nullptr);
    }

    void Open(const char* language) {
        // The language has to be in the environment before _ui_initialize runs.
        setenv("OZM_LANG", language, 1);
        char name[] = "t";
        char* words[] = {name, nullptr};
        int argc = 1;
        int result = -1;
        const std::string errors = kernel_test::Errors([&] {
            result = _ui_initialize(&argc, words, "T", "t");
            ASSERT_EQ(_ui_open_application("T", "t"), 0);
        });
        // An ASSERT inside the lambda ends only the lambda, so the result is carried out and
        // checked here.
        ASSERT_EQ(result, 0) << errors;
        ASSERT_NE(_uint_app_window(), nullptr);
    }
};

TEST_F(NativeLanguage, StartUpMovesTheKeyboardToALanguageTheToolkitCanShow) {
    Open("hebrew");
    ASSERT_EQ(lang_get_language(), 12);
    EXPECT_EQ(plat::win::GetKeyboardLayout(0), kUs) << "a Russian keyboard under Hebrew becomes English";
    // Starts at -2, which is neither the cleared value -1 nor the expected 0, so an inquiry that
    // writes nothing is noticed.
    int32_t recorded = -2;
    ASSERT_EQ(GlobalInquire(4034, &recorded), 0);
    EXPECT_EQ(recorded, 0);
    int32_t delay = 0;
    ASSERT_EQ(GlobalInquire(4008, &delay), 0);
    EXPECT_EQ(delay, 250);
}

TEST_F(NativeLanguage, InputLanguageChangesFollowTheToolkitLanguage) {
    constexpr int kUsascii = 0, kJapaneseCode = 1, kGerman = 3, kRussianCode = 4, kGeneric = 11;
    struct Case {
        int toolkit;
        plat::win::Hkl layout;
        bool let_through;
    };
    // German refuses Russian, Japanese, Hebrew and the language without a code, but accepts US
    // English. Russian and Japanese pass under their own toolkit language, and the generic and
    // usascii settings let through keyboards that German refuses.
    const Case cases[] = {
        {kGerman, kRussian, false},  {kRussianCode, kRussian, true},   {kGeneric, kRussian, true},
        {kGerman, kJapanese, false}, {kJapaneseCode, kJapanese, true}, {kGerman, kHebrew, false},
        {kGerman, kUnknown, false},  {kUsascii, kUnknown, true},       {kGerman, kUs, true},
    };
    Open("usascii");
    for (const Case& c : cases) {
        lang_set_language(c.toolkit);
        // A case that was let through leaves its keyboard active, so each case starts again from
        // US English, the keyboard a refusal must leave in place.
        ASSERT_NE(plat::win::ActivateKeyboardLayout(kUs, 0), nullptr);
        const int before = _ui_get_input_language();
        const plat::win::Lresult answer = plat::win::SendMessageW(
            _uint_app_window(), plat::win::WM_INPUTLANGCHANGEREQUEST, 0, plat::win::Lparam(c.layout));
        // The answer is 0 whether or not the change goes through, so the outcome shows only in the
        // active keyboard and the recorded language.
        EXPECT_EQ(answer, 0) << c.toolkit;
        EXPECT_EQ(plat::win::GetKeyboardLayout(0), c.let_through ? c.layout : kUs) << c.toolkit;
        EXPECT_EQ(_ui_get_input_language(), c.let_through ? _ui_layout_language(uintptr_t(c.layout)) : before)
            << c.toolkit;
    }
}

} // namespace
