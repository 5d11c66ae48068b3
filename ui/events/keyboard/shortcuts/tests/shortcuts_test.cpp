// Shortcut tables and the key processing, with keys injected into the test class's windows.
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/events/keyboard/shortcuts/key_processing.h"
#include "ui/testing/fixture.h"

#include "platform/win/input.h"
#include "platform/win/test.h"
#include "platform/win/user.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;

// Kept outside the fixture because Record is a plain function registered by pointer. SetUp empties
// it, and tests that press several keys clear it between the presses.
std::vector<std::string> raised;

// The first argument is the pointer given when the action was registered and is read as a C
// string, so only text may be registered with this function.
int Record(void* data1, void*) {
    raised.emplace_back(static_cast<const char*>(data1));
    return 0;
}

// Leaves the character in the low 16 bits at zero, since tables compare bits 16-31 only. The
// results therefore equal the keys that Accelerators() returns.
constexpr uint32_t Key(uint32_t modifiers, uint32_t value) {
    return ui_key_code(modifiers, value);
}

// The native layer and the keyboard are started once for the suite, while the dialog "s" is made
// anew for each test, so entries in its table don't reach the next test. Tests register keys,
// inject presses or call the key processing, and then look at the slot log, the raised actions or
// the focus.
class Shortcuts : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
        options.keyboard = true;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void SetUp() override {
        ASSERT_EQ(ui_testing::create_device("s", "(Dialog s (Components (PushButton x) (PushButton save)"
                                                 " (PushButton send) (PushButton ok) (PushButton acc))"
                                                 " (Resources (save.Label \"&Save\") (send.Label \"&Send\")"
                                                 " (s.DefaultButton \"ok\")))"),
                  0);
        // The dialog has no window of its own here: it counts as shown, so that the focus moves.
        ASSERT_EQ(_ui_attr_modify(C("s"), uiattr::kMapped, 1, 0), 0);
        // DEFAULT_BUTTON is the dialog's own action, which the Dialog class sets up; it stands in here.
        ASSERT_EQ(_ui_krn_class_add_action(C("s"), UI_DEFAULT_BUTTON_ACTION, reinterpret_cast<void*>(Record),
                                           const_cast<char*>("ok pressed"), nullptr),
                  0);
        // Done last, so that anything logged while the dialog was being made isn't taken for the
        // result of a key.
        raised.clear();
        ui_testing::slot_log_take();
    }
    void TearDown() override { ui_testing::destroy_device("s"); }

    static DBHandle C(const char* name) { return ui_testing::component("s", name); }
    static void Focus(const char* name) {
        win::SetFocus(ui_testing::test_class_window(C(name)));
        // The focus change is worked off before a key follows; otherwise the key could still start
        // from the component focused before.
        ui_testing::run_until_idle();
    }
    static int Entries(DBHandle owner) { return _ui_attr_count(owner, uiattr::k_ShortcutTable); }
    // The slot log's lines of one kind.
    static std::vector<std::string> Logged(const char* kind) {
        // Taking the log empties it, lines of other kinds included. Two calls after one press
        // can't both see its lines, and each call reports only what came since the last take.
        std::vector<std::string> lines;
        for (const std::string& line : ui_testing::slot_log_take()) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. The added space keeps a kind from matching a longer word that begins with it.
            if (line.rfind(std::string(kind) + " ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    // The accelerator lines with the keys' character left out.
    static std::vector<std::string> Accelerators() {
        std::vector<std::string> lines;
        for (const std::string& line : Logged("accelerator")) {
            // The key is the last word of the line, in decimal. The prefix test has already made
            // sure that there is a space, so the position is valid.
            const size_t at = line.rfind(' ');
            // Masking drops the character that a real press carries, such as 10 for Ctrl+Enter, so
            // the line can be compared with a key made by Key().
            lines.push_back(line.substr(0, at + 1) +
                            std::to_string(std::stoul(line.substr(at + 1)) & 0xFFFF0000u));
        }
        return lines;
    }
    static void Chord(win::Uint modifier, win::Uint vk) {
        // The modifier has to be down before the key and up after it: the first makes the key
        // carry it, the second lets the next press start without it.
        ui_testing::key(modifier, win::test::KeyAction::down);
        ui_testing::key(vk);
        ui_testing::key(modifier, win::test::KeyAction::up);
        ui_testing::run_until_idle();
    }
};

TEST_F(Shortcuts, AddingTwiceKeepsOneEntryAndSettingReplacesOnlyTheAccelerator) {
    const DBHandle x = C("x");
    const DBHandle device = C("s");
    // The counts are taken relative to this one, so entries that the dialog already has don't
    // matter.
    const int before = Entries(device);
    ASSERT_EQ(_ui_krn_shortcut_set(x, Key(UI_KEY_CTRL, 'K'), device, 1), 0);
    ASSERT_EQ(_ui_krn_shortcut_set(x, Key(UI_KEY_CTRL, 'K'), device, 1), 0);
    EXPECT_EQ(Entries(device), before + 1);
    // The character becomes Alt+Q. As x is in no menu pane or popup, the entry lands in the same
    // device table, next to the accelerator.
    ASSERT_EQ(_ui_krn_set_mnemonic(x, 'q'), 0);
    EXPECT_EQ(Entries(device), before + 2);
    // Setting looks for an entry of the same kind, so Ctrl+L takes the place of Ctrl+K and the
    // Alt+Q mnemonic isn't touched: still two entries more than before.
    ASSERT_EQ(_ui_krn_set_accelerator(x, Key(UI_KEY_CTRL, 'L')), 0);
    EXPECT_EQ(Entries(device), before + 2) << "the accelerator was replaced";
    EXPECT_EQ(_ui_krn_has_shortcut(x, Key(UI_KEY_CTRL, 'K')), 0);
    EXPECT_EQ(_ui_krn_has_shortcut(x, Key(UI_KEY_CTRL, 'L')), 1);
    EXPECT_EQ(_ui_krn_has_shortcut(x, Key(UI_KEY_ALT, 'Q')), 1) << "the mnemonic stays";
    // A null owner is refused without an entry being made, which the final count confirms.
    EXPECT_EQ(_ui_krn_shortcut_set(x, Key(UI_KEY_CTRL, 'K'), DB_NULL_HANDLE, 0), -1);
    ASSERT_EQ(_ui_krn_remove_accelerator(x, Key(UI_KEY_CTRL, 'L')), 0);
    // Set with 'q' and removed with 'Q': both calls turn the character into upper case, so they
    // mean the same entry.
    ASSERT_EQ(_ui_krn_remove_mnemonic(x, 'Q'), 0);
    EXPECT_EQ(Entries(device), before);
}

TEST_F(Shortcuts, AnAcceleratorOfTheDesktopWinsOverTheFocusDevice) {
    ASSERT_EQ(_ui_krn_set_accelerator(C("acc"), Key(UI_KEY_CTRL, 'K')), 0);
    // The same key now stands in two tables, the dialog's and the desktop's. The desktop is asked
    // first, so send wins although the focus is in the dialog.
    ASSERT_EQ(_ui_krn_shortcut_set(C("send"), Key(UI_KEY_CTRL, 'K'), _ui_krn_get_desktop(), 0), 0);
    Focus("x");
    Chord(win::VK_CONTROL, 'K');
    EXPECT_EQ(Accelerators(),
              (std::vector<std::string>{"accelerator send " + std::to_string(Key(UI_KEY_CTRL, 'K'))}));
    // With the desktop's entry gone the same press reaches acc. It is also needed as cleanup,
    // since TearDown destroys only the dialog and not the desktop's table.
    _ui_krn_delete_shortcut_table(_ui_krn_get_desktop());
    Chord(win::VK_CONTROL, 'K');
    EXPECT_EQ(Accelerators(),
              (std::vector<std::string>{"accelerator acc " + std::to_string(Key(UI_KEY_CTRL, 'K'))}));
}

TEST_F(Shortcuts, TwoButtonsWithOneMnemonicTakeTurnsOnTheFocus) {
    ASSERT_EQ(_ui_krn_set_mnemonic(C("save"), 's'), 0);
    ASSERT_EQ(_ui_krn_set_mnemonic(C("send"), 's'), 0);
    Focus("x");
    std::vector<win::Hwnd> focused;
    // Three presses for two owners, so that the last one shows the turn wrapping round: x to save,
    // save to send, send back to save.
    for (int i = 0; i < 3; ++i) {
        Chord(win::VK_MENU, 'S');
        focused.push_back(win::GetFocus());
    }
    const win::Hwnd save = ui_testing::test_class_window(C("save"));
    const win::Hwnd send = ui_testing::test_class_window(C("send"));
    EXPECT_EQ(focused, (std::vector<win::Hwnd>{save, send, save}));
    EXPECT_EQ(Logged("mnemonic"), (std::vector<std::string>{})) << "several owners: the focus moves";
}

TEST_F(Shortcuts, EnterPressesTheDefaultButtonUnlessModifiersAskForAnAccelerator) {
    const uint32_t ctrl_enter = Key(UI_KEY_CTRL, UI_KEY_ENTER);
    // An entry for plain Enter exists from the start, yet the key processing must not use it:
    // Enter without modifiers isn't an accelerator key.
    ASSERT_EQ(_ui_krn_set_accelerator(C("acc"), Key(0, UI_KEY_ENTER)), 0);
    Focus("x");
    ui_testing::key(win::VK_RETURN);
    ui_testing::run_until_idle();
    EXPECT_EQ(raised, (std::vector<std::string>{"ok pressed"})) << "Enter despite an Enter accelerator";
    EXPECT_EQ(Logged("accelerator"), (std::vector<std::string>{}));
    raised.clear();
    // Ctrl+Enter is offered to the accelerators first and falls back to the default button,
    // because the only entry so far is for plain Enter.
    Chord(win::VK_CONTROL, win::VK_RETURN);
    EXPECT_EQ(raised, (std::vector<std::string>{"ok pressed"})) << "no accelerator takes Ctrl+Enter";
    raised.clear();
    // Adding keeps the plain Enter entry, where setting would overwrite it. Now acc takes
    // Ctrl+Enter and the default button isn't pressed.
    ASSERT_EQ(_ui_krn_add_accelerator(C("acc"), ctrl_enter), 0);
    Chord(win::VK_CONTROL, win::VK_RETURN);
    EXPECT_EQ(Accelerators(), (std::vector<std::string>{"accelerator acc " + std::to_string(ctrl_enter)}));
    EXPECT_EQ(raised, (std::vector<std::string>{}));
    // Enter's key value is 13, below 32, so Alt+Enter is no mnemonic but an accelerator key.
    // Unlike Ctrl+Enter it has no fallback, so without an entry nothing is raised.
    Chord(win::VK_MENU, win::VK_RETURN);
    EXPECT_EQ(raised, (std::vector<std::string>{})) << "Alt+Enter goes to the accelerators alone";
    ASSERT_EQ(_ui_krn_add_accelerator(C("acc"), Key(UI_KEY_ALT, UI_KEY_ENTER)), 0);
    Chord(win::VK_MENU, win::VK_RETURN);
    EXPECT_EQ(Accelerators(),
              (std::vector<std::string>{"accelerator acc " + std::to_string(Key(UI_KEY_ALT, UI_KEY_ENTER))}));
}

// An arrow that moves no focus (the dialog itself has nothing to move it among) goes on as any
// other key: with Alt to its accelerator; without, it is a typing key, an accelerator only while
// typing keys may be accelerators.
TEST_F(Shortcuts, AnArrowThatMovesNoFocusGoesOnAsAnyOtherKey) {
    // The key value of the left arrow.
    constexpr uint32_t kArrow = 4;
    struct Case {
        uint32_t modifiers;
        int typing_accelerators;
        bool accelerated;
    };
    // Alt+arrow is accelerated even with the switch off; the plain arrow only with it on. The last
    // two rows differ in nothing but the switch.
    const Case cases[] = {{UI_KEY_ALT, 0, true}, {0, 0, false}, {0, 1, true}};
    for (const Case& c : cases) {
        const uint32_t key = Key(c.modifiers, kArrow);
        ASSERT_EQ(_ui_krn_set_accelerator(C("acc"), key), 0);
        ASSERT_EQ(_ui_krn_global_modify(4056, c.typing_accelerators, 0), 0);
        ui_testing::slot_log_take();
        // The key is handed straight to the processing with the dialog itself as the component,
        // because an arrow on one of the buttons could move the focus and be used up there. The
        // result is 1 when the key was taken.
        EXPECT_EQ(_ui_process_key(C("s"), key, 0), c.accelerated ? 1 : 0) << c.modifiers << c.typing_accelerators;
        EXPECT_EQ(Accelerators().size(), c.accelerated ? 1u : 0u) << c.modifiers << c.typing_accelerators;
        // The entry is removed in each round, so every case begins without one of its own.
        ASSERT_EQ(_ui_krn_remove_accelerator(C("acc"), key), 0);
    }
    // The setting is global and outlives the dialog, so it is put back for the tests that follow.
    ASSERT_EQ(_ui_krn_global_modify(4056, 0, 0), 0);
}

TEST_F(Shortcuts, AltWithKeypadDigitsIsConsumedWithoutAMnemonic) {
    // The low bit is the toggle state. The test depends on Num Lock being off, so it stops here if
    // an earlier key has switched it on.
    ASSERT_EQ(win::GetKeyState(int(win::VK_NUMLOCK)) & 1, 0) << "Num Lock is off";
    ASSERT_EQ(_ui_krn_set_mnemonic(C("save"), '6'), 0);
    Focus("x");
    // Windows uses Alt with keypad digits to enter a character by its number, so the digit must
    // not set off the Alt+6 mnemonic, and the focus stays on x.
    Chord(win::VK_MENU, win::VK_NUMPAD0 + 6);
    EXPECT_EQ(Logged("mnemonic"), (std::vector<std::string>{}));
    EXPECT_EQ(win::GetFocus(), ui_testing::test_class_window(C("x")));
    // 54 is the character code of '6'. The key has a single owner, so its mnemonic runs, and the
    // same entry proves that only the keypad press was held back.
    Chord(win::VK_MENU, '6');
    EXPECT_EQ(Logged("mnemonic"), (std::vector<std::string>{"mnemonic save 54"})) << "the digit row's 6";
}

TEST_F(Shortcuts, AnApplicationCommandGoesToTheAcceleratorThatOwnsIt) {
    // WM_APPCOMMAND carries the command in the high word of lParam, hence the shift by 16; command
    // 1 is the browser's Back.
    constexpr win::Lparam kBrowserBack = win::Lparam(1) << 16;
    // The command is looked up as an ordinary key without modifiers, with key value 128, so it is
    // registered like any other accelerator.
    const uint32_t back = Key(0, 128);
    Focus("x");
    const win::Hwnd window = ui_testing::test_class_window(C("x"));
    win::PostMessageW(window, win::WM_APPCOMMAND, win::Wparam(window), kBrowserBack);
    ui_testing::run_until_idle();
    EXPECT_EQ(Accelerators(), (std::vector<std::string>{})) << "no owner: nothing taken";
    ASSERT_EQ(_ui_krn_set_accelerator(C("acc"), back), 0);
    win::PostMessageW(window, win::WM_APPCOMMAND, win::Wparam(window), kBrowserBack);
    ui_testing::run_until_idle();
    EXPECT_EQ(Accelerators(), (std::vector<std::string>{"accelerator acc " + std::to_string(back)}));
}

TEST_F(Shortcuts, AMenuLikeContainerLooksACharacterUpAsTheMnemonicOfItsUpperCase) {
    constexpr int kShortcutKeyOp = 2196;
    ASSERT_EQ(ui_testing::create_device("r", "(Dialog r (Components (SubLayout row)) (Resources))"
                                             " (Layout row (Components (PushButton one) (PushButton two)"
                                             " (PushButton three)) (Resources))"),
              0);
    const DBHandle row = ui_testing::component("r", "row");
    // The operation below is asked of the row and not of a button, and the test relies on the row
    // having this attribute.
    ASSERT_EQ(_ui_krn_has_attr(row, uiattr::k_MenuSelection), 1);
    ASSERT_EQ(_ui_krn_set_mnemonic(ui_testing::component("r", "one"), 'o'), 0);
    ASSERT_EQ(_ui_krn_set_mnemonic(ui_testing::component("r", "two"), 'w'), 0);
    ASSERT_EQ(_ui_krn_set_mnemonic(ui_testing::component("r", "three"), 'w'), 0);
    win::SetFocus(ui_testing::test_class_window(ui_testing::component("r", "one")));
    ui_testing::run_until_idle();
    struct Case {
        int key;
        int handled;
        int several;
        const char* why;
    };
    // The character is turned into upper case and combined with Alt, so 'o' and 'O' both find the
    // key Alt+O. 0xE9 is 233, beyond the limit of 128, and is turned away.
    const Case cases[] = {
        {'o', 1, 0, "lower case finds the Alt+O mnemonic"},
        {'O', 1, 0, "upper case too"},
        {'w', 1, 1, "two owners of Alt+W"},
        {'q', 0, 0, "nobody owns Alt+Q"},
        {0xE9, 0, 0, "a character from 128 on is no shortcut"},
    };
    for (const Case& c : cases) {
        // The outputs start at -1, a value no case expects, so one that was left unwritten can't
        // pass for 0.
        int handled = -1;
        int keep_open = -1;
        int several = -1;
        // The operation returns 0 whether or not an owner was found; the answer is in handled. The
        // other two outputs are looked at only when it is 1.
        EXPECT_EQ(_ui_krn_do_operation_v(row, kShortcutKeyOp, c.key, &handled, &keep_open, &several), 0);
        EXPECT_EQ(handled, c.handled) << c.why;
        if (c.handled == 1) {
            EXPECT_EQ(keep_open, 0) << c.why << ": a button owns it, not a container";
            EXPECT_EQ(several, c.several) << c.why;
        }
    }
    // TearDown knows only the dialog "s", so this one is destroyed here.
    ui_testing::destroy_device("r");
}

} // namespace
