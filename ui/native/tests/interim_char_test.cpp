// In a session whose language uses an input method (Korean here), a character the input method
// inserts without moving the caret comes back to the window as an interim character, which only a
// window that takes text hears.
#include "ui/native/events.h"
#include "ui/native/window.h"

#include "platform/win/ime.h"
#include "platform/win/user.h"
#include "ui/events/settings/display.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;

// One entry per text event, as kind and first character code: "11:44032" is kind 11 with the
// character 0xAC00.
std::vector<std::string> heard;

int Record(uiEvent* event) {
    if (event->type == UI_EVENT_TEXT) {
        heard.push_back(std::to_string(event->kind) + ":" + std::to_string(int(event->data.text[0])));
    }
    return 0;
}

TEST(InterimCharacters, AnInsertedCharacterThatKeepsTheCaretComesBackToAWindowThatTakesText) {
    // The table means nothing outside a session with an input method, so the test ends here if the
    // language does not fit.
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(_ui_lang_is_multibyte_or_generic(), 1);
    ASSERT_NE(_ui_check_language(), 1);
    // Bits of the composition message's lParam, CS_INSERTCHAR and CS_NOMOVECARET; only both
    // together give an interim character.
    constexpr win::Lparam kInsert = 0x2000;
    constexpr win::Lparam kKeepCaret = 0x4000;
    const struct {
        const char* what;
        uint32_t flags;
        win::Lparam lp;
        std::vector<std::string> heard;
    } cases[] = {
        {"inserted, caret kept", UI_WIN_TEXT_INPUT, kInsert | kKeepCaret, {"11:44032"}},
        {"inserted, caret moved", UI_WIN_TEXT_INPUT, kInsert, {}},
        {"caret kept, nothing inserted", UI_WIN_TEXT_INPUT, kKeepCaret, {}},
        {"a window without text input", 0, kInsert | kKeepCaret, {}},
    };
    for (const auto& c : cases) {
        // The flags are fixed when a window is made, so each row gets its own window.
        uiWindowCallbacks callbacks;
        callbacks.event = Record;
        uiNativeWindow* window = _uint_window_new(sizeof(uiNativeWindow), &callbacks, c.flags, nullptr);
        const uiRect rect{100, 100, 80, 60};
        _uint_window_set_rect(window, &rect);
        _uint_window_show(window, 0, 0, 0);
        ui_testing::run_until_idle();
        // Whatever showing the window caused is dropped first.
        heard.clear();
        // SendMessageW returns only after the window procedure has finished, so an event already
        // heard at this point would have been delivered directly rather than through the queue.
        win::SendMessageW(window->hwnd, win::WM_IME_COMPOSITION, 0xAC00, c.lp);
        EXPECT_TRUE(heard.empty()) << c.what << ": posted, not sent";
        ui_testing::run_until_idle();
        EXPECT_EQ(heard, c.heard) << c.what;
        _uint_window_release(&window);
    }
}

} // namespace
