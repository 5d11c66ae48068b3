// The shortcut overlay, switched on for this program: a key with several owners shows a balloon
// naming the key, which waits two seconds, fades out and goes.
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace win = plat::win;

DBHandle C(const char* name) {
    return ui_testing::component("s", name);
}

// A failed read and a null text both come back as an empty string, so a missing label shows as a
// mismatch in the comparison.
std::u16string LabelOf(DBHandle component) {
    void* text = nullptr;
    if (_ui_attr_retrieve(component, uiattr::kLabel, &text) < 0 || text == nullptr) {
        return {};
    }
    return static_cast<const char16_t*>(text);
}

// The fade steps on timers of its own: the clock moves a frame at a time.
void Wait(int ms) {
    // Time moves in whole steps of 50 ms, so Wait(2500) makes 50 of them. The queue is drained
    // after each step so that whatever one timer sets off is done before the clock moves again.
    for (int at = 0; at < ms; at += 50) {
        ui_testing::advance(50);
        ui_testing::run_until_idle();
    }
}

TEST(ShortcutOverlay, AChosenMnemonicShowsABalloonThatFadesAway) {
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
    options.keyboard = true;
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("s", "(Dialog s (Components (PushButton x) (PushButton save)"
                                             " (PushButton send)) (Resources))"),
              0);
    // The focus moves only among the components of a dialog that counts as shown, and the dialog
    // has to be marked so by hand.
    ASSERT_EQ(_ui_attr_modify(C("s"), uiattr::kMapped, 1, 0), 0);
    // Both buttons get the same key, Alt+S. A key with one owner would run that button's mnemonic;
    // only the tie moves the focus and brings up the balloon.
    ASSERT_EQ(_ui_krn_set_mnemonic(C("save"), 's'), 0);
    ASSERT_EQ(_ui_krn_set_mnemonic(C("send"), 's'), 0);
    // The search goes on after the component that has the focus, so starting from x makes save the
    // first in turn.
    win::SetFocus(ui_testing::test_class_window(C("x")));
    ui_testing::run_until_idle();

    ui_testing::key(win::VK_MENU, win::test::KeyAction::down);
    ui_testing::key('S');
    ui_testing::key(win::VK_MENU, win::test::KeyAction::up);
    ui_testing::run_until_idle();
    EXPECT_EQ(win::GetFocus(), ui_testing::test_class_window(C("save"))) << "the overlay leaves the choice";

    // The name ends in a running number that goes up with each overlay of the program, so the
    // names 1, 2 and 3 below hold only as long as nothing earlier has shown an overlay.
    const DBHandle balloon = _ui_krn_global_device_hash_find("UI Show Shortcut 1");
    ASSERT_NE(balloon, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(balloon, uiattr::kDialogStyle), 4);
    EXPECT_EQ(_ui_attr_retrieve_int(balloon, uiattr::kTrailOutput), 0) << "no trail lines for it";
    const DBHandle label = ui_testing::component("UI Show Shortcut 1", "x");
    ASSERT_NE(label, DB_NULL_HANDLE);
    EXPECT_EQ(LabelOf(label), u"<img src=\"UI small info image\"> Mnemonic: Alt+S");

    // 2.5 seconds is past the two-second wait and inside the fade. The balloon must still exist
    // with an alpha strictly between 0 and 255, and after one second more it must be gone.
    Wait(2500);
    ASSERT_NE(_ui_krn_global_device_hash_find("UI Show Shortcut 1"), DB_NULL_HANDLE) << "still fading";
    const int alpha = _ui_attr_retrieve_int(balloon, uiattr::kAlphaValue);
    EXPECT_GT(alpha, 0);
    EXPECT_LT(alpha, 255);
    Wait(1000);
    EXPECT_EQ(_ui_krn_global_device_hash_find("UI Show Shortcut 1"), DB_NULL_HANDLE) << "faded out and gone";

    // The focus is on save by now, so this press goes on to send; the key still has two owners,
    // which is enough for a second balloon.
    ui_testing::key(win::VK_MENU, win::test::KeyAction::down);
    ui_testing::key('S');
    ui_testing::key(win::VK_MENU, win::test::KeyAction::up);
    ui_testing::run_until_idle();
    EXPECT_NE(_ui_krn_global_device_hash_find("UI Show Shortcut 2"), DB_NULL_HANDLE) << "each overlay counts on";
    // One taken down before its wait is over leaves nothing behind, and the next one fades as before.
    ASSERT_EQ(ui_destroy_device("UI Show Shortcut 2"), 0);
    // This is as long as the first balloon needed from start to end (2500 + 1000 ms), so a timer
    // left over from the destroyed balloon would fire in this span, before the third one is made.
    Wait(3500);
    ui_testing::key(win::VK_MENU, win::test::KeyAction::down);
    ui_testing::key('S');
    ui_testing::key(win::VK_MENU, win::test::KeyAction::up);
    ui_testing::run_until_idle();
    ASSERT_NE(_ui_krn_global_device_hash_find("UI Show Shortcut 3"), DB_NULL_HANDLE);
    // The full 3.5 seconds again: the third balloon has to go by its own timers, although the one
    // before it never finished.
    Wait(3500);
    EXPECT_EQ(_ui_krn_global_device_hash_find("UI Show Shortcut 3"), DB_NULL_HANDLE) << "faded out and gone";
    ui_testing::destroy_device("s");
}

} // namespace
