// TextArea hiding the pointer while the user types: only with the system's setting on and no trail
// playing, until the pointer next moves, and never left hidden by a text area that goes away.
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/events/help_bubble.h"
#include "ui/events/trail/playback.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"
#include "platform/win/test.h"
#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace win = plat::win;

// Builds a dialog with one text area, rests the pointer over it and types "ab" while the setting
// and the playback state vary, then asks GetCursor whether the pointer still shows. SetUp installs
// the help hooks, makes the dialog and zeroes the counter; a case then sets the playback flag and
// its hook before TypeWithSetting sets the system value and types. Hooks and setting outlive a
// dialog, so TearDown puts them back.
constexpr win::Uint kSpiMouseVanish = 0x1020; // the system's hide-while-typing setting

int help_inputs = 0;
void CountHelp(uint32_t, int event) {
    help_inputs += event == UI_HELP_INPUT ? 1 : 0;
}
int NoHelp() {
    return 0;
}
const ui_help_hooks kHelpHooks = {CountHelp, NoHelp, NoHelp};

bool playing = false;
// Reads the flag at the time of the call, so a case can change it without installing the hook
// again.
int Playing() {
    return playing ? 1 : 0;
}

class HiddenPointer : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override {
        _ui_help_set_hooks(&kHelpHooks);
        device = "p" + std::to_string(++made);
        ASSERT_EQ(ui_testing::create_device(device, "(Dialog " + device +
                                                        " (Components (TextArea text))"
                                                        " (Resources (.Layout (Grid (Rows 1) (Cols 1) text))"
                                                        " (text.Columns 20) (text.Rows 3)))"),
                  0);
        ui_testing::run_until_idle();
        // The pointer rests over the text, which has the focus.
        ASSERT_TRUE(ui_testing::click_at(Text(), 12, 8));
        ui_testing::run_until_idle();
        ASSERT_NE(win::GetCursor(), nullptr);
        // Zeroed after the click, so that help events from placing the pointer do not enter a
        // case's count.
        help_inputs = 0;
    }
    // The table test also calls this between its cases, so it must leave nothing behind, and it
    // destroys the dialog only if one is still there.
    void TearDown() override {
        playing = false;
        _ui_trail_set_playback_state_hook(nullptr);
        _ui_help_set_hooks(nullptr);
        win::test::set_spi(kSpiMouseVanish, 0);
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    static DBHandle Text() { return ui_testing::component(device, "text"); }
    static std::u16string Value() {
        char16_t* value = nullptr;
        EXPECT_EQ(ui_inquire(device.c_str(), "text", uiattr::kValue, &value, 0), 0);
        std::u16string copy = value != nullptr ? value : u"";
        freemem(value);
        return copy;
    }
    static void TypeWithSetting(int setting) {
        win::test::set_spi(kSpiMouseVanish, setting);
        ui_testing::type(u"ab");
        ui_testing::run_until_idle();
        ASSERT_EQ(Value(), u"ab");
    }
    static inline std::string device;
    static inline int made = 0;
};

TEST_F(HiddenPointer, TypingHidesThePointerOnlyWithTheSettingOnAndNoTrailPlaying) {
    struct Case {
        const char* name;
        int setting;
        bool trail_playing;
        bool hidden;
    };
    const Case cases[] = {
        {"setting off", 0, false, false},
        {"setting on", 1, false, true},
        {"setting on, trail playing", 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp has already run once for the test itself. This pair gives each case a fresh dialog
        // with an empty text, which the check for exactly "ab" needs.
        TearDown();
        SetUp();
        playing = c.trail_playing;
        _ui_trail_set_playback_state_hook(Playing);
        TypeWithSetting(c.setting);
        EXPECT_EQ(win::GetCursor() == nullptr, c.hidden);
        // Two keys are typed, so a hidden pointer goes with two help events and a visible one with
        // none.
        EXPECT_EQ(help_inputs, c.hidden ? 2 : 0) << "help hears each typed key that hid the pointer";
        // Whatever typing did, a move shows the pointer.
        ASSERT_TRUE(ui_testing::move_at(Text(), 40, 20));
        ui_testing::run_until_idle();
        EXPECT_NE(win::GetCursor(), nullptr);
    }
}

TEST_F(HiddenPointer, UnmanagingTheTextShowsThePointerAgain) {
    TypeWithSetting(1);
    ASSERT_EQ(win::GetCursor(), nullptr);
    ASSERT_EQ(_ui_krn_unmanage(Text()), 1);
    ui_testing::run_until_idle();
    EXPECT_NE(win::GetCursor(), nullptr);
}

} // namespace
