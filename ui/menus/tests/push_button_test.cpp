// PushButton and StdButton in a dialog, driven by injected pointer and key input: the actions each
// gesture fires, the attributes creation decides, the changes refused once managed, and the looks.
#include "ui/testing/fixture.h"
#include "ui/testing/fades.h"

#include "platform/win/input.h"
#include "ui/inputs/tests/overlap_listener.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/component_set_hooks.h"
#include "ui/kernel/global_flags.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/menus/detail/push_button.h"
#include "ui/events/focus/focus_events.h"
#include "ui/events/help_bubble.h"
#include "ui/inputs/tests/help_heard.h"
#include "ui/events/trail/playback.h"
#include "ui/events/settings/display.h"
#include "ui/events/trail/recording.h"
#include "ui/events/desktop_services.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/images.h"
#include "ui/native/base/dnd.h"
#include "ui/native/text/composite_label.h"
#include "ui/menus/tests/see_through_parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <iterator>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

namespace win = plat::win;
using win::test::KeyAction;
using win::test::MouseButton;

std::vector<std::string> fired;

int Log(void* name, void* action) {
    fired.push_back(std::string(static_cast<const char*>(name)) + " " +
                    _ui_action_short_name(int(intptr_t(action))));
    return 0;
}

// A device's resource text is read once per name: every dialog gets a new name.
const char kDialog[] =
    "(Components (PushButton start) (StdButton cancel))"
    " (Resources (.Label \"Buttons\") (.Layout (Grid (Rows 1) (Cols 1 1) start cancel))"
    " (start.Label \"&Start\") (cancel.Label \"Cancel\")))";

class PushButtons : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ui_testing::start()); }
    void SetUp() override { fired.clear(); }
    void TearDown() override { Destroy(); }

    static void Create(const std::string& extra = "") {
        device = "b" + std::to_string(++made);
        std::string text = "(Dialog " + device + " " + kDialog;
        text.insert(text.size() - 2, " " + extra);
        ASSERT_EQ(ui_testing::create_device(device, text), 0);
    }
    static void Destroy() {
        if (ui_testing::component(device, device) != DB_NULL_HANDLE) {
            ui_testing::destroy_device(device);
        }
    }
    static void SetAccelerator(const char16_t* text) {
        ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kAccelerator, text, 0), 0);
        ASSERT_NE(Int("start", uiattr::kAcceleratorCode), 0);
    }
    static void Watch(const char* name, std::initializer_list<int> actions) {
        for (const int action : actions) {
            ASSERT_EQ(ui_add_action(device.c_str(), name, action, Log, const_cast<char*>(name),
                                    reinterpret_cast<void*>(intptr_t(action))),
                      0);
        }
    }
    static DBHandle C(const char* name) { return ui_testing::component(device, name); }
    static int Int(const char* name, int attribute) { return _ui_attr_retrieve_int(C(name), attribute); }
    // Screen points on the start button and off it, on the cancel button.
    struct Points {
        int x = 0;
        int y = 0;
        int out_x = 0;
        int out_y = 0;
    };
    static Points OnAndOff() {
        Points p;
        EXPECT_TRUE(ui_testing::point_of(C("start"), &p.x, &p.y));
        EXPECT_TRUE(ui_testing::point_of(C("cancel"), &p.out_x, &p.out_y));
        return p;
    }
    static inline std::string device;
    static inline int made = 0;

    static std::vector<std::string> Take() {
        ui_testing::run_until_idle();
        std::vector<std::string> taken;
        taken.swap(fired);
        return taken;
    }
};

// ARM is not watched here: a button with an ARM action gives the whole click to it.
// The focus ring is drawn only in the dialog that holds the focus: a button that keeps its window's
// focus while another dialog has taken it shows none.
TEST_F(PushButtons, TheFocusShowsOnlyInTheFocusDialog) {
    Create();
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::click(C("start")));
    ui_testing::run_until_idle();
    _ui_comp_show_focus_cues(C("start"), 1);
    uiCompositeLabel label{};
    EXPECT_NE(push_button::FillLabel(C("start"), &label, 0, 1, 0, 1, 0) & UI_LABEL_FOCUS, 0u);
    const std::string other = device + "x";
    ASSERT_EQ(ui_testing::create_device(other, "(Dialog " + other + " (Components (PushButton go))"
                                                   " (Resources (.Layout (Grid (Rows 1) (Cols 1) go))"
                                                   " (go.Label \"Go\")))"),
              0);
    ui_testing::run_until_idle();
    ASSERT_TRUE(ui_testing::click(ui_testing::component(other, "go")));
    ui_testing::run_until_idle();
    ASSERT_NE(_ui_krn_get_dialog_parent(_ui_get_focus_component()), _ui_krn_get_dialog_parent(C("start")));
    EXPECT_EQ(push_button::FillLabel(C("start"), &label, 0, 1, 0, 1, 0) & UI_LABEL_FOCUS, 0u);
    ui_testing::destroy_device(other);
}

TEST_F(PushButtons, APressActivatesOnlyWhenReleasedInside) {
    struct Case {
        const char* what;
        bool back_inside;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"press, leave, release", false, {"start DISARM"}},
        {"press, leave, re-enter, release", true,
         {"start DISARM", "start ACTIVATE", "start LBUTTON_ACTIVATE"}},
    };
    for (const Case& c : cases) {
        Create();
        Watch("start", {UI_DISARM_ACTION, UI_ACTIVATE_ACTION, UI_LBUTTON_ACTIVATE_ACTION});
        const auto [x, y, out_x, out_y] = OnAndOff();
        win::test::mouse_press(MouseButton::left, x, y);
        ui_testing::run_until_idle();
        win::test::mouse_move(out_x, out_y);
        ui_testing::run_until_idle();
        if (c.back_inside) {
            win::test::mouse_move(x, y);
            ui_testing::run_until_idle();
        }
        win::test::mouse_release(MouseButton::left, c.back_inside ? x : out_x, c.back_inside ? y : out_y);
        EXPECT_EQ(Take(), c.expected) << c.what;
        Destroy();
    }
}

// Pointer positions come in the window's coordinates: the second button of the row is inside itself
// from its left to its right edge.
TEST_F(PushButtons, AButtonAwayFromTheWindowCornerActivatesAcrossItsWidth) {
    Create();
    Watch("cancel", {UI_ACTIVATE_ACTION});
    ASSERT_GT(Int("cancel", uiattr::k_X), 0);
    const int width = Int("cancel", uiattr::k_Width);
    const int middle = Int("cancel", uiattr::k_Height) / 2;
    for (const int dx : {1, width / 2, width - 2}) {
        ASSERT_TRUE(ui_testing::click_at(C("cancel"), dx, middle));
        EXPECT_EQ(Take(), std::vector<std::string>{"cancel ACTIVATE"}) << dx << " of " << width;
        ui_testing::advance(1000);
    }
}

TEST_F(PushButtons, AnArmActionTakesTheWholeClick) {
    Create();
    Watch("start", {UI_ARM_ACTION, UI_DISARM_ACTION, UI_ACTIVATE_ACTION, UI_LBUTTON_ACTIVATE_ACTION});
    ASSERT_TRUE(ui_testing::click(C("start")));
    EXPECT_EQ(Take(), (std::vector<std::string>{"start ARM"}));
}

TEST_F(PushButtons, TwoClicksWithinTheDoubleClickTimeGiveADoubleClick) {
    ASSERT_EQ(_ui_get_double_click_time(), 500) << "the pinned double-click time";
    struct Case {
        uint64_t apart_ms;
        const char* second;
    };
    for (const Case& c : {Case{499, "start LBUTTON_DBLCLK"}, Case{501, "start LBUTTON_ACTIVATE"}}) {
        Create();
        Watch("start", {UI_ACTIVATE_ACTION, UI_LBUTTON_ACTIVATE_ACTION, UI_LBUTTON_DBLCLK_ACTION});
        ASSERT_TRUE(ui_testing::click(C("start")));
        ui_testing::advance(c.apart_ms);
        ASSERT_TRUE(ui_testing::click(C("start")));
        EXPECT_EQ(Take(), (std::vector<std::string>{"start ACTIVATE", "start LBUTTON_ACTIVATE", "start ACTIVATE",
                                                     c.second}))
            << c.apart_ms << " ms apart";
        Destroy();
        ui_testing::advance(1000);
    }
}

TEST_F(PushButtons, SpaceActivatesAtReleaseWithoutArmingAndOnceWhenHeld) {
    Create();
    Watch("start", {UI_ARM_ACTION, UI_DISARM_ACTION, UI_ACTIVATE_ACTION,
                    UI_LBUTTON_ACTIVATE_ACTION});
    ASSERT_EQ(_ui_krn_set_focus(C("start")), 0);
    ui_testing::run_until_idle();
    ui_testing::key(win::VK_SPACE, KeyAction::down);
    ui_testing::key(win::VK_SPACE, KeyAction::down);
    ui_testing::key(win::VK_SPACE, KeyAction::down);
    EXPECT_EQ(Take(), std::vector<std::string>{}) << "nothing before the release";
    ui_testing::key(win::VK_SPACE, KeyAction::up);
    EXPECT_EQ(Take(), (std::vector<std::string>{"start ACTIVATE", "start LBUTTON_ACTIVATE"}));
}

// A look with a Hot state for the push button part: the states it is drawn in are recorded.
class HotLook {
public:
    explicit HotLook(int style) : record_(_ui_style_record(style)), saved_(*record_) {
        original = saved_;
        drawn.clear();
        record_->has_part = [](void* data, const int32_t* map, int part, int state) {
            if (part == 0 && state == 1) {
                return 0;
            }
            return original.has_part != nullptr ? original.has_part(data, map, part, state) : -1;
        };
        record_->draw_part = [](uiGC* gc, void* data, const int32_t* map, int part, int state, int flags,
                                const uiRect* rect, win::Hrgn clip) {
            if (part == 0) {
                drawn.push_back(state);
            }
            return original.draw_part != nullptr ? original.draw_part(gc, data, map, part, state, flags, rect, clip)
                                                  : -1;
        };
    }
    ~HotLook() { *record_ = saved_; }
    HotLook(const HotLook&) = delete;
    HotLook& operator=(const HotLook&) = delete;
    static inline std::vector<int> drawn;

private:
    static inline uiStyle original{};
    uiStyle* record_;
    uiStyle saved_;
};

// In a look with a Hot state the button shows it while the pointer is over it and drops it once the
// pointer has left, although EXIT asks for no repaint.
TEST_F(PushButtons, TheHotLookComesWithThePointerAndGoesWithIt) {
    Create();
    ui_testing::run_until_idle();
    ASSERT_EQ(Int("start", uiattr::k_StyleID), 0);
    const HotLook look(0);
    ASSERT_EQ(_ui_style_has_part(0, 0, 1), 1);
    const auto [x, y, out_x, out_y] = OnAndOff();
    // The pointer bits of the look the button was drawn in last.
    const auto drawn_pointer = [&] {
        const DBHandle start = C("start");
        const int count = _ui_attr_count(start, uiattr::k_StyleStates);
        const auto* look = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(start, uiattr::k_StyleStates));
        return look != nullptr && count > 0 ? look[count - 1] : -1;
    };
    win::test::mouse_move(out_x, out_y);
    ui_testing::run_until_idle();
    HotLook::drawn.clear();
    win::test::mouse_move(x, y);
    ui_testing::run_until_idle();
    EXPECT_NE(std::find(HotLook::drawn.begin(), HotLook::drawn.end(), 1), HotLook::drawn.end())
        << "drawn Hot as the pointer came";
    EXPECT_EQ(drawn_pointer() & int32_t(push_button::kInside), int32_t(push_button::kInside));
    win::test::mouse_move(out_x, out_y);
    ui_testing::run_until_idle();
    EXPECT_EQ(drawn_pointer() & int32_t(push_button::kInside), 0) << "drawn again once the pointer left";
}

// A pointer click while Space holds the button pressed ends the press: the button activates once,
// at the pointer's release, and the key's release after it does nothing more.
TEST_F(PushButtons, AClickWhileSpaceIsHeldActivatesOnce) {
    Create();
    Watch("start", {UI_DISARM_ACTION, UI_ACTIVATE_ACTION});
    ASSERT_EQ(_ui_krn_set_focus(C("start")), 0);
    ui_testing::run_until_idle();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(C("start"), &x, &y));
    ui_testing::key(win::VK_SPACE, KeyAction::down);
    win::test::mouse_press(MouseButton::left, x, y);
    ui_testing::run_until_idle();
    win::test::mouse_release(MouseButton::left, x, y);
    EXPECT_EQ(Take(), (std::vector<std::string>{"start DISARM", "start ACTIVATE"}));
    ui_testing::key(win::VK_SPACE, KeyAction::up);
    EXPECT_EQ(Take(), std::vector<std::string>{}) << "the key's release";
    ui_testing::key(win::VK_SPACE, KeyAction::down);
    ui_testing::key(win::VK_SPACE, KeyAction::up);
    EXPECT_EQ(Take(), std::vector<std::string>{"start ACTIVATE"}) << "the next press of the key";
}

// Ctrl+Space that is the button's own accelerator works as the accelerator, at the key's press: it
// does not press the button and wait for the release.
TEST_F(PushButtons, TheButtonsOwnCtrlSpaceAcceleratorIsNotAPress) {
    Create();
    SetAccelerator(u"Ctrl+Space");
    Watch("start", {UI_ACTIVATE_ACTION});
    ASSERT_EQ(_ui_krn_set_focus(C("start")), 0);
    ui_testing::run_until_idle();
    ui_testing::key(win::VK_CONTROL, KeyAction::down);
    ui_testing::key(win::VK_SPACE, KeyAction::down);
    EXPECT_EQ(Take(), std::vector<std::string>{"start ACTIVATE"}) << "at the press";
    const push_button::View* view = push_button::ViewOf(C("start"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->pointer & push_button::kPressed, 0u) << "not drawn pressed";
    ui_testing::key(win::VK_SPACE, KeyAction::up);
    ui_testing::key(win::VK_CONTROL, KeyAction::up);
    EXPECT_EQ(Take(), std::vector<std::string>{}) << "nothing at the release";
}

TEST_F(PushButtons, ReturnOutsideAMenuGoesToKeyThenToTheDialog) {
    Create("(.DefaultButton \"cancel\")");
    Watch("start", {UI_KEY_ACTION, UI_ACTIVATE_ACTION});
    ASSERT_EQ(_ui_krn_class_add_action(C(device.c_str()), UI_DEFAULT_BUTTON_ACTION, reinterpret_cast<void*>(Log),
                                       const_cast<char*>("dialog"),
                                       reinterpret_cast<void*>(intptr_t(UI_DEFAULT_BUTTON_ACTION))),
              0);
    ASSERT_EQ(_ui_krn_set_focus(C("start")), 0);
    ui_testing::run_until_idle();
    ui_testing::key(win::VK_RETURN);
    EXPECT_EQ(Take(), (std::vector<std::string>{"start KEY", "dialog DEFAULT_BUTTON"}));
}

TEST_F(PushButtons, AnInsensitiveButtonFiresNothingAndDrawsDisabled) {
    Create("(start.Sensitive False)");
    SetAccelerator(u"Ctrl+T");
    Watch("start", {UI_ARM_ACTION, UI_DISARM_ACTION, UI_ACTIVATE_ACTION, UI_KEY_ACTION});
    ASSERT_TRUE(ui_testing::click(C("start")));
    ui_testing::key(win::VK_MENU, KeyAction::down);
    ui_testing::key('S');
    ui_testing::key(win::VK_MENU, KeyAction::up);
    ui_testing::key(win::VK_CONTROL, KeyAction::down);
    ui_testing::key('T');
    ui_testing::key(win::VK_CONTROL, KeyAction::up);
    ui_testing::key(win::VK_SPACE);
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_EQ(Int("start", uiattr::k_Highlight), 0);
    const auto* look = static_cast<const int32_t*>(_ui_attr_retrieve_ptr(C("start"), uiattr::k_StyleStates));
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look[1], 0) << "drawn insensitive";
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(C(device.c_str())), "buttons_insensitive",
                                          "two raised buttons \"Start\" and \"Cancel\": the classic look draws the Disabled "
                                          "state of \"Start\" with the normal face and grey text; \"Cancel\", "
                                          "the first that takes the focus, has a dotted focus rectangle"));

    ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSensitive, 1, 0), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_krn_class_modify(C("start"), uiattr::k_Highlight, intptr_t(1), 0), 0);
    ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSensitive, 0, 0), 0);
    EXPECT_EQ(Int("start", uiattr::k_Highlight), 0) << "an insensitive button loses its highlight";
}

TEST_F(PushButtons, MnemonicAndAcceleratorRunTheWholeActivationSequence) {
    Create();
    SetAccelerator(u"Ctrl+T");
    Watch("start", {UI_ARM_ACTION, UI_DISARM_ACTION, UI_ACTIVATE_ACTION, UI_LBUTTON_ACTIVATE_ACTION});
    const std::vector<std::string> sequence{"start ARM", "start DISARM", "start ACTIVATE",
                                            "start LBUTTON_ACTIVATE"};
    ui_testing::key(win::VK_MENU, KeyAction::down);
    ui_testing::key('S');
    ui_testing::key(win::VK_MENU, KeyAction::up);
    EXPECT_EQ(Take(), sequence) << "Alt+S";
    ui_testing::key(win::VK_CONTROL, KeyAction::down);
    ui_testing::key('T');
    ui_testing::key(win::VK_CONTROL, KeyAction::up);
    EXPECT_EQ(Take(), sequence) << "Ctrl+T";
}

TEST_F(PushButtons, CreationDecidesKeyboardInputAndTheStandardWidthGroup) {
    struct Case {
        const char* resources;
        const char* name;
        int keyboard_input;
        int width_group;
    };
    const Case cases[] = {
        {"(start.ButtonStyle 1)", "start", 1, -32768},
        {"(start.ButtonStyle 2)", "start", 0, 0},
        {"(start.ButtonStyle 3)", "start", 0, 0},
        {"(start.ButtonStyle 4)", "start", 0, 0},
        {"(start.ButtonStyle 0)", "start", 1, 0},
        {"(start.AttachLeft True)", "start", 1, 0},
        {"(cancel.AttachLeft True) (cancel.AttachTop True)", "cancel", 1, -32768},
        {"(start.UseStandardWidth 0)", "start", 1, 0},
        {"(start.KeyboardInput 0)", "start", 0, -32768},
    };
    for (const Case& c : cases) {
        Create(c.resources);
        EXPECT_EQ(Int(c.name, uiattr::kKeyboardInput), c.keyboard_input) << c.resources;
        EXPECT_EQ(Int(c.name, uiattr::kWidthGroup), c.width_group) << c.resources;
        Destroy();
    }
}

TEST_F(PushButtons, ButtonStyleAndFontAreFixedOnceManaged) {
    Create();
    for (const int attribute : {uiattr::kButtonStyle, uiattr::kFontClass}) {
        const int before = Int("start", attribute);
        EXPECT_EQ(ui_modify(device.c_str(), "start", attribute, 3, 0), -1);
        EXPECT_EQ(Int("start", attribute), before);
    }
}

// A managed button turned into a title-bar button: drawn with the title-bar part and let through
// by the event filter while its dialog is blocked; back at 0 it is a plain button again.
TEST_F(PushButtons, ASystemFunctionSetWhileManagedMakesATitleBarButton) {
    struct Case {
        int function;
        const char* part;
        int allowed;
    };
    const Case cases[] = {
        {5, "MinButton", 1},
        {5 | 0x40, "InactiveMinButton", 1},
        {4 | 0x20, "CloseButton", 1},
        {8, nullptr, 0},
        {0, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        Create();
        const int plain = push_button::PartOf(C("start"));
        ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSystemFunction, 5, 0), 0);
        ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSystemFunction, c.function, 0), 0);
        EXPECT_EQ(Int("start", uiattr::kSystemFunction), c.function);
        EXPECT_EQ(push_button::PartOf(C("start")), c.part != nullptr ? _ui_style_part_id(c.part) : plain);
        EXPECT_EQ(_ui_krn_allow_event(C("start"), nullptr), c.allowed);
        EXPECT_EQ(_ui_krn_allow_event(C("cancel"), nullptr), 0);
        Destroy();
    }
}

// A change of look that the style times fades from the old picture to the new one; placing the
// button ends the fade; without a time the new look stands at once.
TEST_F(PushButtons, AChangeOfLookCrossFadesWhenTheStyleTimesIt) {
    Create();
    // Out of the way of the button under test: its focus moving on would start a fade of its own.
    ASSERT_EQ(_ui_krn_set_focus(C("cancel")), 0);
    ui_testing::run_until_idle();
    const auto Picture = [] { return ui_testing::snapshot(ui_testing::component(device, device)); };
    const win::test::Image before = Picture();
    {
        ui_testing::FadeScope fades(Int("start", uiattr::k_StyleID), 200);
        ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSensitive, 0, 0), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(fades.started.size(), 1u);
        EXPECT_EQ(fades.started[0].duration, 200);
        EXPECT_EQ(Picture(), before) << "a fade shows the old look first";
        fades.Step(128);
        const win::test::Image middle = Picture();
        fades.Step(255);
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
        const win::test::Image after = Picture();
        EXPECT_NE(after, before);
        EXPECT_NE(middle, before);
        EXPECT_NE(middle, after);
        EXPECT_TRUE(ui_testing::between(middle, before, after));

        ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSensitive, 1, 0), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 1);
        const DBHandle start = C("start");
        ASSERT_EQ(_ui_krn_resize(start, Int("start", uiattr::k_X), Int("start", uiattr::k_Y),
                                 Int("start", uiattr::k_Width) + 1, Int("start", uiattr::k_Height)),
                  0);
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
        EXPECT_EQ(fades.stopped, 1);
    }
    ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSensitive, 0, 0), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 0) << "the plain style times nothing";
}

// A highlight that comes and goes raises ENTER and EXIT: queued only for a button that listens, unless the
// kernel's global flag asks for every highlight callback, when the kernel's action steps run regardless.
TEST_F(PushButtons, TheGlobalFlagRaisesTheHighlightActionsForAButtonThatDoesNotListen) {
    static std::vector<std::string> stepped;
    static const ui_krn_component_set_hooks hooks = {
        [](DBHandle) {},
        [](DBHandle) {},
        [](DBHandle, int, intptr_t, int) { return 0; },
        [](DBHandle, int, const ui_krn_args*, int result) { return result; },
        [](int, DBHandle, int, void*, void*, void*) { return 0; },
        [](DBHandle component, int action) {
            stepped.push_back(std::string(db_key_name(component)) + " " + _ui_action_short_name(action));
        },
        [](DBHandle, int, int) {},
    };
    struct Case {
        uint32_t flag;
        bool listens;
        std::vector<std::string> steps;
        std::vector<std::string> heard;
    };
    const std::vector<std::string> both = {"start ENTER", "start EXIT"};
    const Case cases[] = {
        {0, false, {}, {}},
        {1, false, both, {}},
        {0, true, both, both},
        {1, true, both, both},
    };
    const ui_krn_component_set_hooks* saved = _ui_krn_get_component_set_hooks();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << (c.listens ? ", listening" : ""));
        Create();
        if (c.listens) {
            Watch("start", {UI_ENTER_ACTION, UI_EXIT_ACTION});
        }
        ui_testing::run_until_idle();
        // A set id makes the kernel show this button's action steps to the hooks.
        ASSERT_EQ(_ui_attr_modify(C("start"), uiattr::k_CompSetID, 1, 0), 0);
        _ui_krn_set_component_set_hooks(&hooks);
        stepped.clear();
        ui_global_flag_b_set(c.flag);
        _ui_krn_class_modify(C("start"), uiattr::k_Highlight, intptr_t(1), 0);
        ui_testing::run_until_idle();
        _ui_krn_class_modify(C("start"), uiattr::k_Highlight, intptr_t(0), 0);
        const std::vector<std::string> heard = Take();
        ui_global_flag_b_set(0);
        _ui_krn_set_component_set_hooks(saved);
        EXPECT_EQ(stepped, c.steps);
        EXPECT_EQ(heard, c.heard);
        Destroy();
    }
}

TEST_F(PushButtons, LooksOfThePressedAndTheFocusedButton) {
    Create("(.DefaultButton \"start\")");
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(C(device.c_str())), "buttons_normal",
                                          "a dialog titled \"Buttons\": \"Start\", the default button with the "
                                          "focus, in a black frame with a dotted focus rectangle; \"Cancel\" raised"));
    int x = 0;
    int y = 0;
    ASSERT_TRUE(ui_testing::point_of(C("start"), &x, &y));
    win::test::mouse_press(MouseButton::left, x, y);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(C(device.c_str())), "buttons_pressed",
                                          "\"Start\" held down: its face drawn pressed, the text one pixel down "
                                          "and right"));
    win::test::mouse_release(MouseButton::left, x, y);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_krn_set_focus(C("cancel")), 0);
    _ui_krn_class_modify(C(device.c_str()), uiattr::k_DisplayFlags, intptr_t(0xF), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(C(device.c_str())), "buttons_focused",
                                          "the focus moved to \"Cancel\": drawn Focused, in a black frame; "
                                          "\"Start\" keeps the default button's frame, without the dotted rectangle"));
}

// Painted into a context of its own, a button whose style part leaves its rectangle uncovered shows
// its dialog's background there; a context that already holds what lies behind keeps it.
TEST_F(PushButtons, APartThatLeavesTheButtonUncoveredShowsTheDialogsBackground) {
    constexpr int32_t kRed = 0x01000000 | 0xFF;
    constexpr uint32_t kBlue = 0xFF0000; // as the dc holds it
    const SeeThroughParts look(0, {0, 1}); // PushButton, DefaultButton
    Create("(.BackgroundColor " + std::to_string(kRed) + ")");
    ui_testing::run_until_idle();
    ASSERT_EQ(Int("start", uiattr::k_StyleID), 0);
    ASSERT_EQ(Int("start", uiattr::kBackgroundColor), 255);
    push_button::View* view = push_button::ViewOf(C("start"));
    ASSERT_NE(view, nullptr);
    const win::Hdc desktop = win::GetDC(nullptr);
    uiGC screen{};
    ASSERT_EQ(_ui_gfx_wrap_dc(nullptr, desktop, &screen), 0);
    for (const bool preserved : {false, true}) {
        uiGC offscreen{};
        ASSERT_EQ(_ui_gfx_create_offscreen_gc(&screen, view->width, view->height, &offscreen), 0);
        _ui_gfx_set_foreground(&offscreen, int32_t(0x01000000 | 0xFF0000));
        _ui_gfx_fill_rect(&offscreen, nullptr, 0, 0, view->width, view->height);
        if (preserved) {
            offscreen.flags |= UI_GC_PRESERVE;
        }
        view->draw(view, &offscreen);
        EXPECT_EQ(uint32_t(win::GetPixel(offscreen.dc, 1, 1)) & 0xFFFFFFu, preserved ? kBlue : 0x0000FFu)
            << (preserved ? "what the context held stays" : "the dialog's red in the button's corner");
        offscreen.flags &= ~UI_GC_PRESERVE;
        _ui_gfx_destroy_offscreen_gc(&offscreen);
    }
    win::ReleaseDC(nullptr, desktop);
}

// The dialog's DefaultButton names the button drawn as the default one; "/" makes every button of
// the dialog one.
TEST_F(PushButtons, TheDefaultButtonNameChoosesWhichButtonsDrawTheDefaultPart) {
    constexpr int kPushButtonPart = 0;
    constexpr int kDefaultButtonPart = 1;
    struct Case {
        const char* resources;
        int start;
        int cancel;
    };
    const Case cases[] = {
        {"", kPushButtonPart, kPushButtonPart},
        {"(.DefaultButton \"start\")", kDefaultButtonPart, kPushButtonPart},
        {"(.DefaultButton \"cancel\")", kPushButtonPart, kDefaultButtonPart},
        {"(.DefaultButton \"/\")", kDefaultButtonPart, kDefaultButtonPart},
    };
    for (const Case& c : cases) {
        Create(c.resources);
        EXPECT_EQ(push_button::PartOf(C("start")), c.start) << c.resources;
        EXPECT_EQ(push_button::PartOf(C("cancel")), c.cancel) << c.resources;
        Destroy();
    }
}

TEST_F(PushButtons, HtmlActionsCarryTheLinkToTheTrail) {
    const std::vector<int32_t> link{uiattr::k_HTMLID, uiattr::k_HTMLAction};
    for (const int class_id : {int(UI_CLASS_PUSH_BUTTON), int(UI_CLASS_STD_BUTTON)}) {
        for (const int action : {UI_HTML_ENTER_ACTION, UI_HTML_EXIT_ACTION, UI_HTML_ACTIVATE_ACTION,
                                 UI_HTML_RBUTTON_ARM_ACTION}) {
            const std::vector<int32_t>* written = _ui_trail_class_action_attrs(class_id, action);
            ASSERT_NE(written, nullptr) << class_id << " " << action;
            EXPECT_EQ(*written, link) << class_id << " " << action;
        }
    }
}

TEST_F(PushButtons, SizeQueriesNeedBothArguments) {
    Create();
    constexpr int kGetStringSize = 2074;
    ui_krn_size size{-1, -1};
    EXPECT_EQ(ui_do_operation(device.c_str(), "start", kGetStringSize, u"Start", &size), 0);
    EXPECT_GT(size.width, 0);
    EXPECT_GT(size.height, 0);
    ui_krn_size empty{-1, -1};
    EXPECT_EQ(ui_do_operation(device.c_str(), "start", kGetStringSize, u"", &empty), 0);
    EXPECT_LT(empty.width, size.width) << "an empty text is narrower";
    EXPECT_EQ(ui_do_operation(device.c_str(), "start", kGetStringSize, u"Start", nullptr), -1);
    EXPECT_EQ(ui_do_operation(device.c_str(), "start", kGetStringSize, nullptr, &size), -1);
}

// trails/activate_both.txt: one Activate line for each button, played in order.
TEST_F(PushButtons, ATrailActivatesTheButtons) {
    ASSERT_EQ(ui_testing::create_device("pushtrail", std::string("(Dialog pushtrail ") + kDialog), 0);
    for (const char* name : {"start", "cancel"}) {
        ASSERT_EQ(ui_add_action("pushtrail", name, UI_ACTIVATE_ACTION, Log, const_cast<char*>(name),
                                reinterpret_cast<void*>(intptr_t(UI_ACTIVATE_ACTION))),
                  0);
    }
    const ui_testing::TrailResult played =
        ui_testing::play_trail(std::string(std::getenv("UI_MENUS_TRAILS")) + "/activate_both.txt");
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line;
    EXPECT_EQ(played.lines_played, 2);
    EXPECT_EQ(Take(), (std::vector<std::string>{"start ACTIVATE", "cancel ACTIVATE"}));
    ui_testing::destroy_device("pushtrail");
}

// The keys a menu hands its item: Left, Right and Return are the menu's to act on; Up and Down
// toggle the highlight, which an insensitive button gives back at once; other keys are not answered.
TEST_F(PushButtons, MenuItemKeyAnswersByTheKindOfKey) {
    constexpr int kMenuItemKey = 2016;
    struct Case {
        uint32_t kind;
        int sensitive;
        int highlighted;
        int answer;
        int highlight;
    };
    const Case cases[] = {
        {4, 1, 0, 1, 0},  {5, 1, 0, 1, 0},  {13, 1, 0, 1, 0}, // Left, Right, Return
        {7, 1, 0, 1, 1},  {6, 1, 0, 1, 1},                    // Down, Up onto the button
        {7, 1, 1, 0, 0},  {6, 1, 1, 0, 0},                    // and away from it
        {7, 0, 0, 0, 0},                                      // insensitive: passed over
        {0, 1, 0, -7, 0},                                     // a letter: no answer
    };
    Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " sensitive " << c.sensitive << " lit "
                                        << c.highlighted);
        ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSensitive, c.sensitive, 0), 0);
        _ui_attr_modify(C("start"), uiattr::k_Highlight, c.highlighted, 0);
        int answer = -7;
        EXPECT_EQ(ui_do_operation(device.c_str(), "start", kMenuItemKey, int(c.kind << 16 | 'a'), &answer), 0);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(Int("start", uiattr::k_Highlight), c.highlight);
    }
}

// Tutorial playback shows a recorded ENTER by moving the pointer onto the button.
TEST_F(PushButtons, AReplayedEnterPutsThePointerOnTheButton) {
    constexpr int kReplayAction = 2182;
    Create();
    plat::win::Point away{1, 1};
    _ui_set_mouse_position(away.x, away.y);
    EXPECT_EQ(ui_do_operation(device.c_str(), "cancel", kReplayAction, UI_ENTER_ACTION), 0);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    ASSERT_TRUE(push_button::ScreenRect(C("cancel"), &x, &y, &width, &height));
    plat::win::Point at{};
    ASSERT_EQ(_ui_get_mouse_position(&at), 0);
    EXPECT_TRUE(at.x >= x && at.x <= x + width && at.y >= y && at.y <= y + height)
        << at.x << "," << at.y << " on " << x << "," << y << " " << width << "x" << height;
    EXPECT_EQ(ui_do_operation(device.c_str(), "cancel", kReplayAction, UI_EXIT_ACTION), 0);
}

// Only a Resizeable button follows a longer label or a larger font once it is managed.
TEST_F(PushButtons, AResizeableButtonTakesTheSizeOfItsNewContent) {
    constexpr int kSetFont = 2121;
    for (const int resizeable : {0, 1}) {
        SCOPED_TRACE(resizeable);
        Create("(start.Resizeable " + std::string(resizeable != 0 ? "True" : "False") + ")");
        const int width = Int("start", uiattr::k_Width);
        ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kLabel, u"&Start the long run now", 0), 0);
        const int longer = Int("start", uiattr::k_Width);
        EXPECT_EQ(longer > width, resizeable != 0) << width << " -> " << longer;
        const int height = Int("start", uiattr::k_Height);
        ASSERT_EQ(ui_do_operation(device.c_str(), "start", kSetFont, "Sans", 0, 30.0), 0);
        EXPECT_EQ(Int("start", uiattr::k_Height) > height, resizeable != 0);
        Destroy();
    }
}

// The Bitmap's animation is watched while the button is realized, shown and sensitive; each frame
// repaints it.
TEST_F(PushButtons, AnAnimatedBitmapIsWatchedWhileTheButtonIsShownAndSensitive) {
    std::vector<uint8_t> pixels(4 * 4 * 4, 0x80);
    auto frame = [&](const char* name) {
        const uiImageFrame f{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 4, 4, 32, -1, -1,
                             pixels.data()};
        return _ui_image_add(name, &f);
    };
    const DBHandle first = frame("pb spin");
    std::vector<int32_t> members{int32_t(first)};
    for (const char* name : {"pb spin:1", "pb spin:2"}) {
        const DBHandle next = frame(name);
        _ui_krn_image_set_related(next, first);
        members.push_back(int32_t(next));
    }
    const int32_t delays[] = {100, 100, 100};
    _ui_krn_image_set_arrays(first, 3, members.data(), delays);
    _ui_krn_image_set_flag(first, UI_IMAGE_HAS_MEMBERS | UI_IMAGE_ANIMATED);

    Create("(start.Bitmap \"pb spin\")");
    EXPECT_TRUE(push_button::WatchesAnimation(C("start")));
    EXPECT_FALSE(push_button::WatchesAnimation(C("cancel"))) << "no Bitmap";
    struct Step {
        int attribute;
        int value;
        bool watched;
    };
    const Step steps[] = {{uiattr::kSensitive, 0, false}, {uiattr::kSensitive, 1, true},
                          {uiattr::kVisible, 0, false},   {uiattr::kVisible, 1, true}};
    for (const Step& step : steps) {
        ASSERT_EQ(ui_modify(device.c_str(), "start", step.attribute, step.value, 0), 0);
        EXPECT_EQ(push_button::WatchesAnimation(C("start")), step.watched) << step.attribute << "=" << step.value;
    }
    const DBHandle button = C("start");
    Destroy();
    EXPECT_FALSE(push_button::WatchesAnimation(button)) << "a destroyed button leaves the animation";
}

// A button that takes a title-bar role once managed becomes that frame part of its dialog (which then
// handles its presses), and stops being one when the role goes.
TEST_F(PushButtons, TheDialogTakesATitleBarButtonAndLetsItGoAgain) {
    constexpr int k_SystemFunctions = 696;
    constexpr int kMinimize = 5;
    Create("(.SystemFrame False)");
    auto part = [](int code) {
        int32_t* table = nullptr;
        const int count = _ui_attr_retrieve(C(device.c_str()), k_SystemFunctions, &table);
        return table != nullptr && code < count ? DBHandle(uint32_t(table[code])) : DB_NULL_HANDLE;
    };
    ASSERT_NE(part(kMinimize), C("start"));
    ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSystemFunction, kMinimize, 0), 0);
    EXPECT_EQ(part(kMinimize), C("start"));
    EXPECT_EQ(Int("start", uiattr::kKeyboardInput), 0) << "a frame part takes no keyboard focus";
    ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSystemFunction, 0, 0), 0);
    EXPECT_NE(part(kMinimize), C("start"));
}

// While its dialog is blocked a title-bar button still takes the pointer (its press reaches it and
// presses it in); an ordinary button of the dialog gets nothing.
TEST_F(PushButtons, ATitleBarButtonTakesThePointerWhileItsDialogIsBlocked) {
    constexpr int kBlocked = 2;
    Create("(.DialogStyle 1)");
    ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kSystemFunction, 7, 0), 0);
    ASSERT_EQ(_ui_attr_modify(C(device.c_str()), uiattr::k_UserInput, kBlocked, 0), 0);
    for (const char* name : {"cancel", "start"}) {
        int x = 0;
        int y = 0;
        ASSERT_TRUE(ui_testing::point_of(C(name), &x, &y));
        win::test::mouse_press(MouseButton::left, x, y);
        ui_testing::run_until_idle();
        const push_button::View* view = push_button::ViewOf(C(name));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ((view->pointer & push_button::kPressed) != 0, std::string(name) == "start") << name;
        win::test::mouse_release(MouseButton::left, x, y);
        ui_testing::run_until_idle();
    }
    ASSERT_EQ(_ui_attr_modify(C(device.c_str()), uiattr::k_UserInput, 0, 0), 0);
}

// A press on a drag site that leaves the button starts a drag of it: the button no longer shows
// pressed and the release activates nothing. Without the drag site the press only pops out.
TEST_F(PushButtons, ADragFromThePressEndsThePressWithoutActivating) {
    for (const bool site : {false, true}) {
        SCOPED_TRACE(site);
        Create(site ? "(start.ValidDragSite True)" : "");
        Watch("start", {UI_DISARM_ACTION, UI_ACTIVATE_ACTION});
        int x = 0;
        int y = 0;
        int out_x = 0;
        int out_y = 0;
        ASSERT_TRUE(ui_testing::point_of(C("start"), &x, &y));
        ASSERT_TRUE(ui_testing::point_of(C("cancel"), &out_x, &out_y));
        win::test::mouse_press(MouseButton::left, x, y);
        ui_testing::run_until_idle();
        win::test::mouse_move(out_x, out_y);
        ui_testing::run_until_idle();
        const push_button::View* view = push_button::ViewOf(C("start"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(_ui_dnd_get_source() == C("start"), site);
        EXPECT_EQ((view->pointer & push_button::kPressed) != 0, !site);
        win::test::mouse_release(MouseButton::left, out_x, out_y);
        EXPECT_EQ(Take(), site ? std::vector<std::string>{} : std::vector<std::string>{"start DISARM"});
        Destroy();
        ui_testing::advance(1000);
    }
}

// A press on the link of an HTML label is the link's (HTML_ACTIVATE, no ACTIVATE); a press on the
// rest of the label activates the button.
TEST_F(PushButtons, APressOnALinkOfAnHtmlLabelIsTheLinks) {
    Create("(start.RichText 2) (start.Columns 30)");
    ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kLabel,
                        u"<HTML><A ID='go' ONCLICK='run'>Go</A> on and on and on</HTML>", 0),
              0);
    ui_testing::run_until_idle();
    Watch("start", {UI_ACTIVATE_ACTION, UI_HTML_ACTIVATE_ACTION});
    // Not one of the class's actions: only a callback set through the kernel hears it.
    ASSERT_EQ(_ui_krn_class_add_action(C("start"), UI_LBUTTON_ARM_ACTION, reinterpret_cast<void*>(Log),
                                       const_cast<char*>("start"),
                                       reinterpret_cast<void*>(intptr_t(UI_LBUTTON_ARM_ACTION))),
              0);
    uiCompositeLabel label{};
    const uint32_t flags = push_button::FillLabel(C("start"), &label, 0, 1, 0, 0, 0);
    label.rect = uiRect{0, 0, Int("start", uiattr::k_Width), Int("start", uiattr::k_Height)};
    ASSERT_EQ(_ui_label_layout(&label, flags), 0);
    ASSERT_GT(label.text_width, 40) << "button " << label.rect.width << " text_x " << label.text_x;
    const int middle = label.text_y + label.text_height / 2;
    struct Case {
        int x;
        const char* fired;
    };
    // The press is the button's first: LBUTTON_ARM fires also when the link takes it.
    for (const Case& c : {Case{label.text_x + 3, "start HTML_ACTIVATE"},
                          Case{label.text_x + label.text_width - 3, "start ACTIVATE"}}) {
        ASSERT_TRUE(ui_testing::move_at(C("start"), c.x, middle));
        ui_testing::run_until_idle();
        ASSERT_TRUE(ui_testing::click_at(C("start"), c.x, middle));
        std::vector<std::string> taken = Take();
        std::sort(taken.begin(), taken.end());
        std::vector<std::string> expected{"start LBUTTON_ARM", c.fired};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(taken, expected) << "at " << c.x;
        ui_testing::advance(1000);
    }
}

// FOCUSIN asks for a repaint only from a button that takes the keyboard; a dialog that shows focus
// cues has both focus changes repaint.
TEST_F(PushButtons, AFocusChangeRepaintsOnlyAButtonThatTakesTheKeyboard) {
    struct Case {
        const char* resources;
        int focus_in;
    };
    for (const Case& c : {Case{"(start.KeyboardInput 0)", 0}, Case{"(start.KeyboardInput 1)", 1}}) {
        SCOPED_TRACE(c.resources);
        Create(c.resources);
        const DBHandle dialog = C(device.c_str());
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::k_DisplayFlags, 0xC, 0), 0);
        EXPECT_EQ(push_button::Event(C("start"), UI_FOCUSIN_ACTION), c.focus_in);
        EXPECT_EQ(push_button::Event(C("start"), UI_FOCUSOUT_ACTION), 1);
        Destroy();
    }
}

// A dialog title drawn by a button stands centred over the whole dialog where it fits: in the left
// one of two buttons it moves right, to the edge nearest the dialog's middle, against the middle
// of the button where an ordinary label stands.
TEST_F(PushButtons, ATitleButtonCentresItsTextOverTheDialog) {
    auto ink_centre = [](const plat::win::test::Image& image) {
        // The text is what differs most from the face colour, the most common one.
        std::map<uint32_t, int> counts;
        auto at = [&](int x, int y) {
            const uint8_t* p = &image.rgba[size_t(y * image.width + x) * 4];
            return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        };
        for (int y = 2; y < image.height - 2; ++y) {
            for (int x = 2; x < image.width - 2; ++x) {
                ++counts[at(x, y)];
            }
        }
        uint32_t face = 0;
        int most = 0;
        for (const auto& [colour, count] : counts) {
            if (count > most) {
                most = count;
                face = colour;
            }
        }
        double sum = 0;
        int inked = 0;
        for (int y = 2; y < image.height - 2; ++y) {
            for (int x = 2; x < image.width - 2; ++x) {
                const uint32_t c = at(x, y);
                const int d = std::abs(int(c >> 16) - int(face >> 16)) + std::abs(int((c >> 8) & 0xFF) - int((face >> 8) & 0xFF)) +
                              std::abs(int(c & 0xFF) - int(face & 0xFF));
                if (d > 200) {
                    sum += x;
                    ++inked;
                }
            }
        }
        return inked > 0 ? sum / inked / image.width : -1.0;
    };
    struct Case {
        const char* resources;
        double low;
        double high;
    };
    for (const Case& c : {Case{"(start.Columns 20) (start.Label \"T\")", 0.35, 0.65},
                          Case{"(start.Columns 20) (start.Label \"T\") (start.SystemFunction 3)", 0.7, 1.0}}) {
        SCOPED_TRACE(c.resources);
        Create(c.resources);
        // The focus rectangle would count as ink.
        ASSERT_EQ(_ui_krn_set_focus(C("cancel")), 0);
        ui_testing::run_until_idle();
        const double centre = ink_centre(ui_testing::on_screen(C("start")));
        EXPECT_GE(centre, c.low);
        EXPECT_LE(centre, c.high);
        Destroy();
    }
}

} // namespace

namespace {

// The help bubbles hear the pointer over a button: 1 as it enters, 3 as it moves, 2 as it leaves,
// 4 for a press or release of any button and for a pressed activation key; 1 and 2 as the highlight
// comes and goes.
TEST_F(PushButtons, TheHelpBubblesHearThePointerAndTheKeysOverTheButton) {
    Create();
    ui_testing::run_until_idle();
    int x = 0;
    int y = 0;
    int out_x = 0;
    int out_y = 0;
    ASSERT_TRUE(ui_testing::point_of(C("start"), &x, &y));
    ASSERT_TRUE(ui_testing::point_of(C("cancel"), &out_x, &out_y));
    win::test::mouse_move(out_x, out_y);
    ui_testing::run_until_idle();
    const help_testing::HelpHeard help;
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> heard;
    };
    const Step steps[] = {
        // The window layer follows an enter with a motion to the same point.
        {"enter", [&] { win::test::mouse_move(x, y); }, {"start 1", "start 3"}},
        {"move", [&] { win::test::mouse_move(x + 1, y); }, {"start 3"}},
        {"press and release", [&] {
             win::test::mouse_press(MouseButton::left, x + 1, y);
             ui_testing::run_until_idle();
             win::test::mouse_release(MouseButton::left, x + 1, y);
         },
         {"start 4", "start 4"}},
        {"middle press", [&] {
             win::test::mouse_press(MouseButton::middle, x + 1, y);
             ui_testing::run_until_idle();
             win::test::mouse_release(MouseButton::middle, x + 1, y);
         },
         {"start 4"}},
        {"Space", [&] {
             ui_testing::key(win::VK_SPACE, KeyAction::down);
             ui_testing::run_until_idle();
             ui_testing::key(win::VK_SPACE, KeyAction::up);
         },
         {"start 4"}},
        {"leave", [&] { win::test::mouse_move(out_x, out_y); }, {"start 2"}},
        // Keyboard navigation's highlight stands for the pointer.
        {"highlight", [&] { _ui_krn_class_modify(C("start"), uiattr::k_Highlight, 1, 0); }, {"start 1"}},
        {"unhighlight", [&] { _ui_krn_class_modify(C("start"), uiattr::k_Highlight, 0, 0); }, {"start 2"}},
    };
    for (const Step& step : steps) {
        help_testing::HelpHeard::lines.clear();
        step.act();
        ui_testing::run_until_idle();
        EXPECT_EQ(help_testing::HelpHeard::Take("start"), step.heard) << step.what;
    }
}

} // namespace

namespace {

bool playing_back = false;
int PlayingBack() {
    return playing_back ? 1 : 0;
}

// A Tab that the button's KEY callback left alone moves the focus on, except while a trail plays
// back, whose own lines move it.
TEST_F(PushButtons, ATabLeftAloneByTheKeyCallbackMovesTheFocusUnlessATrailPlays) {
    for (const bool playing : {false, true}) {
        Create();
        Watch("start", {UI_KEY_ACTION});
        ASSERT_EQ(_ui_krn_set_focus(C("start")), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(_ui_get_focus_component(), C("start"));
        playing_back = playing;
        _ui_trail_set_playback_state_hook(PlayingBack);
        ui_testing::key(win::VK_TAB);
        ui_testing::run_until_idle();
        _ui_trail_set_playback_state_hook(nullptr);
        playing_back = false;
        EXPECT_EQ(Take(), std::vector<std::string>{"start KEY"}) << playing;
        EXPECT_EQ(_ui_get_focus_component(), playing ? C("start") : C("cancel")) << playing;
        Destroy();
    }
}

// An ancestor drawn over the button hears of each change it must draw again above: the button
// hidden, shown, given a new text, placed again and drawn after a press.
TEST_F(PushButtons, AnOverlappingAncestorHearsOfEveryDrawing) {
    Create();
    ui_testing::run_until_idle();
    OverlapListener ancestor(C("start"), C(device.c_str()));
    const auto heard = [&](const char* what, const std::function<void()>& change) {
        ancestor.Take();
        change();
        EXPECT_GT(ancestor.Take(), 0) << what;
    };
    heard("hidden", [] { ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kVisible, 0, 0), 0); });
    heard("shown", [] { ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kVisible, 1, 0), 0); });
    heard("a new text", [] { ASSERT_EQ(ui_modify(device.c_str(), "start", uiattr::kLabel, u"Go", 0), 0); });
    heard("placed again", [] {
        ASSERT_EQ(_ui_krn_resize(C("start"), Int("start", uiattr::k_X), Int("start", uiattr::k_Y),
                                 Int("start", uiattr::k_Width) - 2, Int("start", uiattr::k_Height)),
                  0);
    });
    heard("drawn after a click", [] {
        ASSERT_TRUE(ui_testing::click(C("start")));
        ui_testing::run_until_idle();
    });
}

// A click on a button with an LBUTTON_ACTIVATE action is recorded with `_KeyPressed` and its key text;
// playing the line back puts that key into `_KeyPressed` again.
TEST_F(PushButtons, TheLeftButtonActivationLineCarriesTheKeyPressed) {
    Create();
    Watch("start", {UI_LBUTTON_ACTIVATE_ACTION});
    ui_testing::run_until_idle();
    _ui_trail_set_output_file_name("push_button_lbutton.txt");
    _ui_trail_output_enable(1);
    _ui_trail_open_output_stream("push_button");
    ASSERT_TRUE(ui_testing::click(C("start")));
    ui_testing::run_until_idle();
    _ui_trail_output_enable(0);
    const int pressed = Int("start", uiattr::k_KeyPressed);
    std::ifstream file(_ui_trail_output_file_name());
    const std::string trail((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::ofstream kept("push_button_lbutton_kept.txt");
    std::istringstream lines(trail);
    std::string recorded;
    bool continued = false;
    for (std::string row; std::getline(lines, row);) {
        const bool ours = row.find("LButtonActivate `" + device + "` `start` " + std::to_string(pressed)) !=
                          std::string::npos;
        if (row.starts_with("!") || ours || continued) {
            kept << row << "\n";
            recorded += ours || continued ? row : "";
        }
        // A value that goes on to the next line ends its line with a backslash.
        continued = (ours || continued) && row.ends_with("\\");
    }
    kept.close();
    ASSERT_FALSE(recorded.empty()) << "no line with the key pressed " << pressed << ":\n" << trail;
    _ui_attr_modify(C("start"), uiattr::k_KeyPressed, pressed + 7, 0);
    Take();
    // The played key goes through the class's modify, as any change a subclass would hear of.
    ui_inst_methods* methods = _ui_krn_get_inst_methods(C("start"));
    ASSERT_NE(methods, nullptr);
    static decltype(methods->modify) inherited = nullptr;
    static std::vector<intptr_t> keys;
    keys.clear();
    inherited = methods->modify;
    methods->modify = [](DBHandle component, int attribute, intptr_t value, int count) {
        if (attribute == uiattr::k_KeyPressed) {
            keys.push_back(value);
        }
        return inherited(component, attribute, value, count);
    };
    const ui_testing::TrailResult played = ui_testing::play_trail("push_button_lbutton_kept.txt");
    methods->modify = inherited;
    EXPECT_TRUE(played.ok()) << "line " << played.failed_line << ":\n" << trail;
    EXPECT_EQ(Int("start", uiattr::k_KeyPressed), pressed) << recorded;
    EXPECT_EQ(keys, std::vector<intptr_t>{pressed});
}

} // namespace
