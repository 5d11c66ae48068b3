// Injected keys and wheel turns at a window of the native layer, as key codes.
#include "ui/events/keyboard/keyboard.h"
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

namespace win = plat::win;

// Global because the window procedure that fills it is a plain function without access to the
// fixture.
std::vector<uint32_t> codes;

// Records the key code of every key down and wheel turn as the window procedure sees it.
win::Lresult Recorder(win::Hwnd window, win::Uint message, win::Wparam wp, win::Lparam lp) {
    // Alt combinations and F10 arrive as WM_SYSKEYDOWN, not WM_KEYDOWN, so both messages are
    // needed to see each key down.
    if (message == win::WM_KEYDOWN || message == win::WM_SYSKEYDOWN || message == win::WM_MOUSEWHEEL) {
        // The procedure gets the message in pieces, while the conversion takes a whole message
        // structure, so one is put together again.
        win::Msg m;
        m.hwnd = window;
        m.message = message;
        m.wParam = wp;
        m.lParam = lp;
        codes.push_back(_uint_event_to_key_code(&m));
        // Recorded messages don't go on to the default procedure. Otherwise Alt+F4 would close the
        // window in the middle of a test and F10 would enter menu mode.
        return 0;
    }
    return win::DefWindowProcW(window, message, wp, lp);
}

// Each test gets a bare window with the focus, without any dialog, so what is checked is the
// conversion from message to key code alone. Injected input goes through Recorder into codes, and
// the tests read it through Keys() or directly.
class KeyCodes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override {
        win::WndClassExW wc;
        wc.lpfnWndProc = Recorder;
        wc.lpszClassName = u"KeyCodeRecorder";
        win::RegisterClassExW(&wc);
        // The window covers x 100 to 300 and y 100 to 200; the wheel test relies on the point
        // (150, 150) being inside.
        window_ = win::CreateWindowExW(0, u"KeyCodeRecorder", u"keys", win::WS_POPUP | win::WS_VISIBLE, 100,
                                       100, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        win::SetActiveWindow(window_);
        win::SetFocus(window_);
        ui_testing::run_until_idle();
        codes.clear();
    }
    void TearDown() override {
        // The window goes first, because a class can't be unregistered while a window of it
        // exists.
        win::DestroyWindow(window_);
        win::UnregisterClassW(u"KeyCodeRecorder", nullptr);
        // Puts back the US layout, as one test switches to the German one.
        win::test::set_keyboard_layouts({reinterpret_cast<win::Hkl>(uintptr_t(0x04090409))});
    }
    // The key codes of the key downs that are not modifiers alone.
    static std::vector<uint32_t> Keys() {
        std::vector<uint32_t> keys;
        for (uint32_t code : codes) {
            // A modifier pressed alone has neither a key value nor a character and is dropped:
            // Ctrl+A records two codes, and only the one for A is kept. The list is then emptied,
            // so a second call sees only later keys.
            if (ui_key_value(code) != 0 || (code & 0xFFFF) != 0) {
                keys.push_back(code);
            }
        }
        codes.clear();
        return keys;
    }
    static void Chord(win::Uint modifier, win::Uint key) {
        ui_testing::key(modifier, win::test::KeyAction::down);
        ui_testing::key(key);
        ui_testing::key(modifier, win::test::KeyAction::up);
    }
    win::Hwnd window_ = nullptr;
};

TEST_F(KeyCodes, CtrlAGivesItsControlCharacter) {
    Chord(win::VK_CONTROL, 'A');
    const std::vector<uint32_t> keys = Keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(ui_key_value(keys[0]), uint32_t('A'));
    // Ctrl+A types the control character 1, while the key value remains 'A'. The two halves of the
    // code are independent.
    EXPECT_EQ(keys[0] & 0xFFFF, 1u);
    EXPECT_EQ(ui_key_modifiers(keys[0]), UI_KEY_CTRL);
}

TEST_F(KeyCodes, AltGrTypesACharacterWithoutCtrlAndAlt) {
    // On the German layout '@' is AltGr+Q, and Windows reports AltGr as Ctrl and Alt held
    // together. Both must be left out of the code, or typed text would look like a shortcut.
    win::test::set_keyboard_layouts({reinterpret_cast<win::Hkl>(uintptr_t(0x04070407))});
    ui_testing::type(u"@");
    const std::vector<uint32_t> keys = Keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0] & 0xFFFF, uint32_t(u'@'));
    EXPECT_EQ(ui_key_value(keys[0]), uint32_t('Q'));
    EXPECT_EQ(ui_key_modifiers(keys[0]) & (UI_KEY_CTRL | UI_KEY_ALT), 0u);
}

TEST_F(KeyCodes, SystemKeys) {
    Chord(win::VK_MENU, win::VK_F4);
    std::vector<uint32_t> keys = Keys();
    ASSERT_EQ(keys.size(), 1u);
    // Function keys count on from F1 at 15, so F4 is 15 + 3 = 18 and F10 below is 15 + 9 = 24.
    EXPECT_EQ(ui_key_value(keys[0]), 18u);
    EXPECT_EQ(ui_key_modifiers(keys[0]), UI_KEY_ALT);

    ui_testing::key(win::VK_F10);
    keys = Keys();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(ui_key_value(keys[0]), 24u);
    // Windows sends F10 as a system key even when Alt is up, so the kind of message alone doesn't
    // tell whether Alt is held.
    EXPECT_EQ(ui_key_modifiers(keys[0]) & UI_KEY_ALT, 0u) << "F10 alone has no Alt";
}

TEST_F(KeyCodes, AltWithKeypadDigitsKeepsTheDigits) {
    // With Num Lock off the keypad normally gives arrows and the like. The digits must come
    // through all the same while Alt is held.
    ASSERT_EQ(win::GetKeyState(int(win::VK_NUMLOCK)) & 1, 0) << "Num Lock is off";
    ui_testing::key(win::VK_MENU, win::test::KeyAction::down);
    ui_testing::key(win::VK_NUMPAD0 + 6);
    ui_testing::key(win::VK_NUMPAD0 + 5);
    ui_testing::key(win::VK_MENU, win::test::KeyAction::up);
    const std::vector<uint32_t> keys = Keys();
    ASSERT_EQ(keys.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(ui_key_value(keys[i]), uint32_t(i == 0 ? '6' : '5'));
        // The keypad flag is what tells this 6 from the one in the digit row, which may be a
        // mnemonic.
        EXPECT_NE(keys[i] & UI_KEY_KEYPAD, 0u);
        EXPECT_EQ(ui_key_modifiers(keys[i]), UI_KEY_ALT);
    }
}

TEST_F(KeyCodes, WheelNotchDownIsDownArrow) {
    // The pointer is placed over the window so that the wheel turn is meant for it.
    win::test::mouse_move(150, 150);
    // A negative turn is towards the user, which scrolls down; one notch is WHEEL_DELTA and gives
    // exactly one code.
    win::test::mouse_wheel(-win::WHEEL_DELTA);
    ui_testing::run_until_idle();
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(ui_key_value(codes[0]), UI_KEY_DOWN);
    EXPECT_EQ(codes[0] & 0xFFFF, 0u);
}

TEST_F(KeyCodes, NoMessageGivesTheModifiersHeld) {
    ui_testing::key(win::VK_SHIFT, win::test::KeyAction::down);
    // Without a message the code comes from the keys held at the moment, so the call must be made
    // before Shift is let go. Key value and character are both 0.
    EXPECT_EQ(_uint_msg_to_key_code(nullptr), ui_key_code(UI_KEY_SHIFT, 0));
    // Releasing Shift keeps it out of the key codes of later tests.
    ui_testing::key(win::VK_SHIFT, win::test::KeyAction::up);
}

} // namespace
