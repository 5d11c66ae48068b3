// The Dialog class on the native layer: which attribute changes it refuses and how, the window
// states it reports as actions, and the first dialog laid out by its grid, resized by a trail and
// rendered.
#include "ui/containers/detail/dialog.h"
#include "ui/containers/grid_layout.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/menu_stack.h"
#include "ui/kernel/operations.h"
#include "ui/native/window.h"
#include "ui/testing/fixture.h"

#include "platform/win/user.h"
#include "platform/win/winpos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using ui_testing::component;

// The search goes on behind the inserted text, so a replacement that itself contains the searched
// text is not replaced again and the loop ends. The searched text must not be empty, as an empty
// one matches everywhere; the callers pass {d} and {o}.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

int32_t Stored(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

// A text attribute that is not set reads as "", so the tables can write "" for both a cleared and
// a never set value.
std::string StoredText(DBHandle component, int attribute) {
    const char* text = static_cast<const char*>(_ui_attr_retrieve_ptr(component, attribute));
    return text != nullptr ? text : "";
}

class DialogClass : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain},
                                {UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button},
                                {UI_CLASS_NAKED_WINDOW, ui_testing::TestVariant::popup}};
        ASSERT_TRUE(ui_testing::start(options));
    }
};

// {d} stands for the dialog's name, {o} for the second dialog's.
struct Case {
    // Shown by SCOPED_TRACE when a check fails, so it should say what is expected of the case.
    const char* what;
    const char* resources;
    // False takes the dialog out of management again before the change is made.
    bool managed;
    const char* other; // resources of a second dialog, or null
    int raw;           // an attribute stored as it stands before the change (0: none), with its value
    int raw_value;
    int attribute;
    int number;
    const char* text; // the value when set, else number
    // What ui_modify returns: 0 when the change is accepted, -1 when it is refused.
    int result;
    const char* message; // a line the change reports, null for none
    int check;           // the attribute read back
    int check_number;
    // Compared exactly as written: {d} and {o} are not filled in here, unlike in the resources,
    // the text and the message.
    const char* check_text; // its text value when set, else check_number
};

// A refused case reads back the old value, which shows that nothing was stored before the refusal:
// _Width stays at the laid-out 80 and DefaultButton at the "ok" every dialog is created with. A
// message does not always mean a refusal, as the ToolStyle case reports a conflict and still
// returns 0.
const Case kCases[] = {
    {"_Width on a managed dialog is refused", "", true, nullptr, 0, 0, uiattr::k_Width, 300, nullptr, -1,
     "Cannot modify _Width for Dialog: {d} once it has been managed", uiattr::k_Width, 80, nullptr},
    {"_Width before manage is accepted", "", false, nullptr, 0, 0, uiattr::k_Width, 300, nullptr, 0, nullptr,
     uiattr::k_Width, 300, nullptr},
    {"DialogStyle modeless while the dialog runs its own loop is refused", "(.DialogStyle 3)", true, nullptr,
     uiattr::k_InEventloop, 1, uiattr::kDialogStyle, 1, nullptr, -1,
     "Cannot modify DialogStyle for Dialog: {d} from 3 to 1 whilst running", uiattr::kDialogStyle, 3,
     nullptr},
    {"DialogStyle working while the dialog runs its own loop is accepted", "(.DialogStyle 3)", true, nullptr,
     uiattr::k_InEventloop, 1, uiattr::kDialogStyle, 6, nullptr, 0, nullptr, uiattr::kDialogStyle, 6,
     nullptr},
    {"_Maximized without a maximize button is refused", "", true, nullptr, 0, 0, uiattr::k_Maximized, 1,
     nullptr, -1, "Attempt to maximize a dialog with no maximize button: {d}", uiattr::k_Maximized, 0,
     nullptr},
    {"a change of a set MinimizeButton while ToolStyle is set clears ToolStyle",
     "(.MinimizeButton True) (.ToolStyle True)", true, nullptr, 0, 0, uiattr::kMinimizeButton, 0, nullptr, 0,
     "Conflicting attributes: cannot have Min/Maximize button and ToolStyle", uiattr::kToolStyle, 0, nullptr},
    {"DefaultButton naming a non-button is refused", "", true, nullptr, 0, 0, uiattr::kDefaultButton, 0, "a",
     -1, "Attempt to set non-button <a> as default button in dialog <{d}>", uiattr::kDefaultButton, 0, "ok"},
    {"DefaultButton naming nothing clears it", "", true, nullptr, 0, 0, uiattr::kDefaultButton, 0, "", 0,
     nullptr, uiattr::kDefaultButton, 0, ""},
    {"ButtonAlignment 5 is stored as 0", "", false, nullptr, 0, 0, uiattr::kButtonAlignment, 5, nullptr, 0,
     nullptr, uiattr::kButtonAlignment, 0, nullptr},
    {"AlwaysAbove naming the dialog itself is refused", "", true, nullptr, 0, 0, uiattr::kAlwaysAbove, 0,
     "{d}", -1, "Dialog <{d}> cannot be AlwaysAbove itself", uiattr::kAlwaysAbove, 0, ""},
    {"AlwaysAbove naming an unknown device is refused", "", true, nullptr, 0, 0, uiattr::kAlwaysAbove, 0,
     "nosuch", -1, "Dialog <nosuch> does not exist: {d}", uiattr::kAlwaysAbove, 0, ""},
    {"AlwaysAbove naming a dialog that names it back is refused", "", true, "(.AlwaysAbove \"{d}\")", 0, 0,
     uiattr::kAlwaysAbove, 0, "{o}", -1, "Dialog <{o}> is mutually AlwaysAbove: {d}", uiattr::kAlwaysAbove, 0,
     ""},
};

// Every case gets a new pair of names and destroys its dialogs at the end, so no attribute change
// can carry over into the next case.
TEST_F(DialogClass, AttributeChangesAreCheckedByTheTable) {
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "attr" + std::to_string(++number);
        const std::string other = "other" + std::to_string(number);
        // Names the dialogs of this case in a table text: in the first case "Dialog: {d} once"
        // becomes "Dialog: attr1 once".
        const auto fill = [&](const char* text) { return Replace(Replace(text, "{d}", name), "{o}", other); };
        ASSERT_EQ(
            ui_testing::create_device(name, "(Dialog " + name + " (Components (Label a) (PushButton ok))" +
                                                " (Resources (.Layout (Grid (Rows 1) (Cols 0 0) a ok))" +
                                                " (.DefaultButton \"ok\") " + fill(c.resources) + "))"),
            0);
        // The second dialog comes after the first because its own resources may name the first. In
        // the mutual AlwaysAbove case, other already stands above attr when attr is asked to stand
        // above other.
        if (c.other != nullptr) {
            ASSERT_EQ(ui_testing::create_device(other, "(Dialog " + other +
                                                           " (Components) (Resources (.DialogStyle 1) " +
                                                           fill(c.other) + "))"),
                      0);
        }
        // Creating the device also manages it, so the unmanaged cases are reached by going back.
        // Accepting _Width then shows that the refusal depends on the present state and not on the
        // dialog ever having been managed.
        if (!c.managed) {
            ASSERT_EQ(ui_unmanage_device(name.c_str()), 0);
        }
        const DBHandle dialog = component(name, name);
        if (c.raw != 0) {
            // Written straight into the attribute store, past the checks that ui_modify runs. This
            // lets a dialog look as if it were running its own loop without the test having to
            // enter one.
            ASSERT_EQ(_ui_attr_modify(dialog, c.raw, c.raw_value, 0), 0);
        }
        // Kept in a variable because ui_modify gets a pointer into it, which must stay valid for
        // the whole call.
        const std::string text = c.text != nullptr ? fill(c.text) : "";
        ::testing::internal::CaptureStderr();
        // ui_modify takes attribute and value pairs ended by a 0. A variadic argument is passed
        // with the type it is written with, so a text and a number need two separate calls.
        const int result = c.text != nullptr
                               ? ui_modify(name.c_str(), name.c_str(), c.attribute, text.c_str(), 0)
                               : ui_modify(name.c_str(), name.c_str(), c.attribute, c.number, 0);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, c.result) << messages;
        if (c.message != nullptr) {
            EXPECT_NE(messages.find(fill(c.message)), std::string::npos) << messages;
        }
        if (c.check_text != nullptr) {
            EXPECT_EQ(StoredText(dialog, c.check), c.check_text);
        } else {
            EXPECT_EQ(Stored(dialog, c.check), c.check_number);
        }
        // Takes back the loop mark some cases set by hand, so that the dialog is not destroyed
        // while it still claims to be running a loop.
        _ui_attr_modify(dialog, uiattr::k_InEventloop, 0, 0);
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
        if (c.other != nullptr) {
            ASSERT_EQ(ui_testing::destroy_device(other), 0);
        }
    }
}

// Asks for attributes whose answers are worked out from other state: sizes relative to the screen,
// Visible from Mapped, and names for other dialogs.
TEST_F(DialogClass, ComputedAttributesAreAnsweredWhenAsked) {
    ASSERT_EQ(ui_testing::create_device("asked",
                                        "(Dialog asked (Components (Label a)) (Resources (.DialogStyle 1)"
                                        " (.Layout (Grid (Rows 1) (Cols 1) a))))"),
              0);
    ASSERT_EQ(ui_testing::create_device("boss", "(Dialog boss (Components) (Resources (.DialogStyle 1)))"),
              0);
    ASSERT_EQ(ui_modify("asked", "asked", uiattr::k_Owner, "boss", 0), 0);
    // Starting at -1, which is none of the expected answers, makes a value the inquiry failed to
    // write show up in the checks.
    int32_t horz = -1;
    int32_t vert = -1;
    int32_t visible = -1;
    char* owner = nullptr;
    char* parent = nullptr;
    ASSERT_EQ(ui_inquire("asked", "asked", uiattr::k_HorzSize, &horz, uiattr::k_VertSize, &vert,
                         uiattr::kVisible, &visible, uiattr::k_Owner, &owner, uiattr::k_ParentName, &parent,
                         0),
              0);
    // 40 by 20 on the 1280 by 1024 screen, in per mille rounded to nearest.
    EXPECT_EQ(horz, 31);
    EXPECT_EQ(vert, 20);
    EXPECT_EQ(visible, 1) << "Visible answers Mapped";
    ASSERT_NE(owner, nullptr);
    EXPECT_STREQ(owner, "boss");
    ASSERT_NE(parent, nullptr);
    EXPECT_STREQ(parent, "") << "no parent dialog";
    // The two names belong to the caller after the inquiry and are handed back here. The numbers
    // were written into the test's own variables and need no release.
    ui_free(uiattr::k_Owner, &owner, uiattr::k_ParentName, &parent, 0);
    ASSERT_EQ(ui_testing::destroy_device("asked"), 0);
    ASSERT_EQ(ui_testing::destroy_device("boss"), 0);
}

// The counters are globals because actions are plain functions without a test object. Minimizable
// sets both to 0, so each part of a test counts from its own dialog.
int minimized_calls = 0;
int restored_calls = 0;

int CountMinimize(void*, void*) {
    ++minimized_calls;
    return 0;
}

int CountRestore(void*, void*) {
    ++restored_calls;
    return 0;
}

// Asks the dialog for its native window through an operation that fills two out parameters; the
// second is needed for the call but not used. The result stays null when the operation writes
// nothing, so tests that work on the window check it first.
win::Hwnd WindowOf(DBHandle dialog) {
    win::Hwnd window = nullptr;
    void* view = nullptr;
    _ui_krn_do_operation_v(dialog, dialog::kDependentInfoOp, nullptr, &window, &view);
    return window;
}

// The point of the window's frame that answers the hit-test code, false when none does.
bool FramePoint(win::Hwnd window, int code, int* x, int* y) {
    win::Rect rect;
    if (!win::GetWindowRect(window, &rect)) {
        return false;
    }
    // Only the top 40 pixels are searched, as the buttons looked for sit in the title bar. Rows
    // are scanned from the top and each from the left, so the point found is the leftmost one in
    // the highest row that answers.
    for (int py = rect.top; py < rect.top + 40 && py < rect.bottom; ++py) {
        for (int px = rect.left; px < rect.right; ++px) {
            // WM_NCHITTEST expects screen coordinates with x in the low word and y in the high
            // word: x = 100, y = 5 becomes 0x00050064. Going through uint16_t keeps a negative x,
            // which screens left of the main one have, from spilling into y's half.
            const win::Lparam at = win::Lparam((uint32_t(uint16_t(py)) << 16) | uint16_t(px));
            if (win::SendMessageW(window, win::WM_NCHITTEST, 0, at) == code) {
                *x = px;
                *y = py;
                return true;
            }
        }
    }
    return false;
}

// The hit-test answer for a frame's minimize button, HTMINBUTTON in the Windows headers.
constexpr int kMinimizeButtonHit = 8;

std::u16string Title(win::Hwnd window) {
    // Holds 63 characters and the terminator, so a longer title would come back cut off. The zeros
    // make a failed call read as an empty title.
    char16_t text[64] = {};
    win::GetWindowTextW(window, text, 64);
    return text;
}

// The same window handle is used from start to end, so the test also requires that showing,
// renaming and hiding act on the existing window and do not create another.
TEST_F(DialogClass, MappedAndLabelReachTheWindow) {
    ASSERT_EQ(ui_testing::create_device(
                  "shy", "(Dialog shy (Components (Label a)) (Resources (.DialogStyle 1)"
                         " (.Mapped False) (.Label \"First\") (.Layout (Grid (Rows 1) (Cols 1) a))))"),
              0);
    const win::Hwnd window = WindowOf(component("shy", "shy"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(win::IsWindowVisible(window), 0) << "managed but not mapped";
    EXPECT_EQ(Title(window), u"First");

    ASSERT_EQ(ui_modify("shy", "shy", uiattr::kMapped, 1, uiattr::kLabel, u"Second", 0), 0);
    // The window is examined only after the pending work has run, here and after the change of
    // Visible below.
    ui_testing::run_until_idle();
    EXPECT_NE(win::IsWindowVisible(window), 0);
    EXPECT_EQ(Title(window), u"Second");
    ASSERT_EQ(ui_modify("shy", "shy", uiattr::kVisible, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(win::IsWindowVisible(window), 0) << "Visible stands for Mapped";
    ASSERT_EQ(ui_testing::destroy_device("shy"), 0);
}

struct FlagCase {
    const char* what;
    const char* resources;
    // The bit of the native window's flags that the case looks at; other bits are ignored.
    uint32_t flag;
    bool set;
};

// Each attribute is tried with the value 2, where the outcome depends on other frame attributes. A
// close box needs the system menu button, and a taskbar button needs either a title bar or a
// minimize button, so the last case works without a title bar.
const FlagCase kFlagCases[] = {
    {"CloseButton 2 without SystemMenuButton gives no close box",
     "(.CloseButton 2) (.SystemMenuButton False)", UI_WIN_CLOSE, false},
    {"CloseButton 2 with SystemMenuButton gives a close box", "(.CloseButton 2) (.SystemMenuButton True)",
     UI_WIN_CLOSE, true},
    {"TaskBarButton 2 with a title bar gives a taskbar button", "(.TaskBarButton 2) (.TitleBar True)",
     UI_WIN_TASKBAR_BUTTON, true},
    {"TaskBarButton 2 without title bar or minimize button gives none",
     "(.TaskBarButton 2) (.TitleBar False)", UI_WIN_TASKBAR_BUTTON, false},
    {"TaskBarButton 2 with a minimize button gives one",
     "(.TaskBarButton 2) (.TitleBar False) (.MinimizeButton True)", UI_WIN_TASKBAR_BUTTON, true},
};

TEST_F(DialogClass, TheWindowFlagsFollowTheFrameAttributes) {
    int number = 0;
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(c.what);
        const std::string name = "flags" + std::to_string(++number);
        ASSERT_EQ(ui_testing::create_device(name, "(Dialog " + name +
                                                      " (Components) (Resources (.DialogStyle 1) " +
                                                      c.resources + "))"),
                  0);
        uiNativeWindow* window = nullptr;
        ASSERT_EQ(_uint_window_from_handle(WindowOf(component(name, name)), &window), 1);
        ASSERT_NE(window, nullptr);
        // The masked bit is turned into a bool first, since the flag's own value would not compare
        // equal to true.
        EXPECT_EQ((window->flags & c.flag) != 0, c.set);
        ASSERT_EQ(ui_testing::destroy_device(name), 0);
    }
}

int closes = 0;

int CountClose(void*, void*) {
    ++closes;
    return 0;
}

// The accelerator code is worked out from a key message by the toolkit's own translation and then
// written into the resources. The test so depends on both sides using the same coding and not on a
// particular number.
TEST_F(DialogClass, TheDialogsAcceleratorKeyClosesIt) {
    win::Msg f4;
    f4.message = win::WM_KEYDOWN;
    f4.wParam = win::VK_F4;
    const uint32_t key = _uint_msg_to_key_code(&f4);
    ASSERT_NE(key, 0u);
    ASSERT_EQ(ui_testing::create_device("quick",
                                        "(Dialog quick (Components (Label a)) (Resources (.DialogStyle 1)"
                                        " (.AcceleratorCode " +
                                            std::to_string(key) + ") (.Layout (Grid (Rows 1) (Cols 1) a))))"),
              0);
    ASSERT_EQ(ui_set_action("quick", "quick", UI_CLOSE_ACTION, CountClose, nullptr, nullptr), 0);
    closes = 0;
    // Keyboard input goes to the window with the focus, so without this line the key would not be
    // sure to reach this dialog.
    win::SetFocus(WindowOf(component("quick", "quick")));
    ui_testing::key(win::VK_F4);
    // Exactly one call is expected, so a key handled both as an accelerator and in some second way
    // would fail here.
    EXPECT_EQ(closes, 1);
    ASSERT_EQ(ui_testing::destroy_device("quick"), 0);
}

// A dialog with a minimize button whose MINIMIZE and RESTORE actions are counted.
DBHandle Minimizable(const std::string& name) {
    // Four boxes make the title bar wide enough to show its buttons.
    EXPECT_EQ(
        ui_testing::create_device(name, "(Dialog " + name +
                                            " (Components (Label a) (Label b) (Label c) (Label d)) (Resources"
                                            " (.MinimizeButton True)"
                                            " (.Layout (Grid (Rows 1) (Cols 0 0 0 0) a b c d))))"),
        0);
    // The actions are set by name once the dialog exists, and EXPECT is used because the function
    // returns a value. A failure here shows up again in the callers' counts.
    EXPECT_EQ(ui_set_action(name.c_str(), name.c_str(), UI_MINIMIZE_ACTION, CountMinimize, nullptr, nullptr),
              0);
    EXPECT_EQ(ui_set_action(name.c_str(), name.c_str(), UI_RESTORE_ACTION, CountRestore, nullptr, nullptr),
              0);
    // Reset last, so whatever creating the dialog may have triggered is not counted against the
    // test.
    minimized_calls = 0;
    restored_calls = 0;
    return component(name, name);
}

TEST_F(DialogClass, MinimizingThroughTheAttributeFiresNoActionAndTheUsersMinimizeOne) {
    const DBHandle by_program = Minimizable("mini_program");
    const win::Hwnd program_window = WindowOf(by_program);
    ASSERT_NE(program_window, nullptr);
    // The program's way to minimize. The window must become iconic and the attribute must read 1
    // exactly as after the user's click below, so the count of actions is the only difference
    // between the two halves.
    ASSERT_EQ(ui_modify("mini_program", "mini_program", uiattr::k_Minimized, 1, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_NE(win::IsIconic(program_window), 0);
    EXPECT_EQ(Stored(by_program, uiattr::k_Minimized), 1);
    EXPECT_EQ(minimized_calls, 0) << "the program's own minimize is no user action";
    ASSERT_EQ(ui_testing::destroy_device("mini_program"), 0);

    // The user presses the frame's minimize button.
    const DBHandle by_user = Minimizable("mini_user");
    const win::Hwnd user_window = WindowOf(by_user);
    ASSERT_NE(user_window, nullptr);
    int x = 0;
    int y = 0;
    // The button's place is found by asking the frame, so the test does not depend on the size or
    // style of the title bar. When no point answers, the test stops here and does not click at 0,
    // 0.
    ASSERT_TRUE(FramePoint(user_window, kMinimizeButtonHit, &x, &y));
    win::test::mouse_press(win::test::MouseButton::left, x, y);
    win::test::mouse_release(win::test::MouseButton::left, x, y);
    ui_testing::run_until_idle();
    EXPECT_NE(win::IsIconic(user_window), 0);
    // The attribute was not set by anyone here: the dialog must have followed what happened to its
    // window.
    EXPECT_EQ(Stored(by_user, uiattr::k_Minimized), 1);
    EXPECT_EQ(minimized_calls, 1);
    EXPECT_EQ(restored_calls, 0);
    ASSERT_EQ(ui_testing::destroy_device("mini_user"), 0);
}

// Copies the stack of open menus into a vector, the menu posted last at the end, so it can be
// compared as a whole. A count of 0 or less gives an empty vector.
std::vector<DBHandle> ActiveMenus() {
    const DBHandle* menus = nullptr;
    const int count = _ui_get_active_menus(&menus);
    return std::vector<DBHandle>(menus, menus + (count > 0 ? count : 0));
}

TEST_F(DialogClass, UnmanagingADialogClosesItsOpenMenusDownToAnotherDialogs) {
    ASSERT_EQ(ui_testing::create_device(
                  "owner", "(Dialog owner (Components (NakedWindow own)) (Resources (.DialogStyle 1)))"),
              0);
    ASSERT_EQ(
        ui_testing::create_device(
            "neighbour", "(Dialog neighbour (Components (NakedWindow theirs)) (Resources (.DialogStyle 1)))"),
        0);
    const DBHandle own = component("owner", "own");
    const DBHandle theirs = component("neighbour", "theirs");
    ASSERT_EQ(ui_testing::post_test_popup(theirs), 0);
    ASSERT_EQ(ui_testing::post_test_popup(own), 0);
    // Checks the starting order before anything is closed: the owner's menu lies on top, so
    // unmanaging the owner meets it first.
    ASSERT_EQ(ActiveMenus(), (std::vector<DBHandle>{theirs, own}));

    // Closing goes down from the top and stops at the first menu of another dialog. Here it takes
    // own away and stops at theirs.
    ASSERT_EQ(ui_unmanage_device("owner"), 0);
    EXPECT_EQ(ActiveMenus(), (std::vector<DBHandle>{theirs}))
        << "the owner's menu closed, the other stayed open";

    // With another dialog's menu on top, the owner's menu below it stays open.
    // The test class keeps its window up after the unmanage; only the stack matters here.
    ASSERT_EQ(ui_testing::unpost_test_popup(own), 0);
    ASSERT_EQ(ui_testing::unpost_test_popup(theirs), 0);
    ASSERT_EQ(ui_manage_device("owner"), 0);
    // The same two menus in the reverse order. Now theirs is on top, so the closing stops at once
    // and own stays in the stack although its dialog is unmanaged.
    ASSERT_EQ(ui_testing::post_test_popup(own), 0);
    ASSERT_EQ(ui_testing::post_test_popup(theirs), 0);
    ASSERT_EQ(ui_unmanage_device("owner"), 0);
    EXPECT_EQ(ActiveMenus(), (std::vector<DBHandle>{own, theirs}));
    // The menus are unposted from the top down before their dialogs are destroyed, so no entry is
    // left behind for the tests that follow.
    ASSERT_EQ(ui_testing::unpost_test_popup(theirs), 0);
    ASSERT_EQ(ui_testing::unpost_test_popup(own), 0);
    ASSERT_EQ(ui_testing::destroy_device("owner"), 0);
    ASSERT_EQ(ui_testing::destroy_device("neighbour"), 0);
}

// Collects the sizes of a grid's columns or rows, which are held in geometry[1] of each strip. A
// missing strip list gives an empty vector, which then fails the comparison instead of crashing
// the test.
std::vector<int> Strips(const GridStrip* strips) {
    std::vector<int> sizes;
    for (int i = 0; strips != nullptr && i < strips->count; ++i) {
        sizes.push_back(strips->elements[i].geometry[1]);
    }
    return sizes;
}

// Follows one dialog from its first layout through a replayed resize to its picture. The numbers
// are checked before the picture, so a layout error is reported as sizes and not just as a
// differing image.
TEST_F(DialogClass, TheFirstDialogIsLaidOutByItsGridResizedByATrailAndRendered) {
    // Literal colours (bit 24 set): red, green, blue, yellow.
    const char* kColours[] = {"31473728", "21020736", "20996320", "31506496"};
    std::string resources = "(.Label \"Grid\") (.Layout (Grid (Rows 1 2) (Cols 1 2) a b c d))";
    const char* kNames[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        const std::string n = kNames[i];
        // Each box is attached to all four sides of its cell without any offset, so it fills the
        // cell and the coloured areas in the picture show the strip sizes directly.
        resources += " (" + n + ".AttachLeft True) (" + n + ".AttachRight True) (" + n +
                     ".AttachTop True) (" + n + ".AttachBottom True) (" + n + ".LeftOffset 0) (" + n +
                     ".RightOffset 0) (" + n + ".TopOffset 0) (" + n + ".BottomOffset 0) (" + n +
                     ".BackgroundColor " + kColours[i] + ")";
    }
    ASSERT_EQ(
        ui_testing::create_device("Grid", "(Dialog Grid (Components (Label a) (Label b) (Label c) (Label d))"
                                          " (Resources " +
                                              resources + "))"),
        0);
    const DBHandle dialog = component("Grid", "Grid");
    // The pointer is fetched once and read again after the resize, so the test also relies on the
    // dialog adjusting this grid in place and not building a new one.
    const Grid* grid = _ui_krn_layout_grid(dialog);
    ASSERT_NE(grid, nullptr);
    // Both columns start at 40 although their weights are 1 and 2: the weights do not stretch the
    // strips beyond their contents, they only share out extra space.
    EXPECT_EQ(Strips(grid->cols), (std::vector<int>{40, 40}));
    EXPECT_EQ(Strips(grid->rows), (std::vector<int>{20, 20}));
    const int width = Stored(dialog, uiattr::k_Width);
    const int height = Stored(dialog, uiattr::k_Height);
    EXPECT_EQ(width, 80);
    EXPECT_EQ(height, 40);

    // One Resize line, 10 pixels wider and higher.
    ui_testing::write_resize_trail("grid_resize.txt", "Grid", width + 10, height + 10);
    const ui_testing::TrailResult played = ui_testing::play_trail("grid_resize.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 1);
    EXPECT_EQ(Stored(dialog, uiattr::k_Width), 90);
    EXPECT_EQ(Stored(dialog, uiattr::k_Height), 50);
    // The extra 10 pixels go 1:2, 3 and 6 truncated, the pixel left over to the first strip.
    EXPECT_EQ(Strips(grid->cols), (std::vector<int>{44, 46}));
    EXPECT_EQ(Strips(grid->rows), (std::vector<int>{24, 26}));

    EXPECT_TRUE(
        ui_testing::expect_golden(ui_testing::snapshot(dialog), "grid_dialog_resized",
                                  "a system frame titled \"Grid\" around four boxes in distinct colours, "
                                  "each with a black frame; the second column and the second row wider"));
    ASSERT_EQ(ui_testing::destroy_device("Grid"), 0);
}

} // namespace
