// Tutorial playback on the native layer: the recorded action runs once, while the component's own
// raises are left out, so that a replayed step does not run twice.
#include "coretools/bind.h"
#include "ui/events/commands/commands.h"
#include "ui/events/desktop_services.h"
#include "ui/events/settings/display.h"
#include "ui/events/startup_services.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail_files.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/callback_steps.h"
#include "ui/native/base/window_services.h"
#include "platform/win/user.h"
#include "platform/win/test.h"
#include "ui/kernel/class.h"
#include "ui/kernel/detail/class_record.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

int activations = 0;

int CountActivate(void*, void*) {
    ++activations;
    return 0;
}

TEST(TutorialPlayback, TheRecordedActionRunsAndTheComponentsOwnRaiseDoesNot) {
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("tour", "(Dialog tour (Components (PushButton ok)) (Resources))"), 0);
    ASSERT_EQ(ui_set_action("tour", "ok", UI_ACTIVATE_ACTION, CountActivate, nullptr, nullptr), 0);
    const DBHandle ok = ui_testing::component("tour", "ok");
    // Before any trail was opened the mode is undecided and a raise goes through.
    EXPECT_EQ(_ui_trail_tutorial_mode(), 0);
    EXPECT_EQ(_ui_get_popup_autoclose(), 1);
    EXPECT_EQ(_ui_krn_callback(ok, UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, 1);

    std::ofstream("tour_trail.txt", std::ios::binary)
        << "!UI trail file version 1\n!Application name  `tour`\n~ Activate `tour` `ok`\n";
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file("tour_trail.txt"), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    EXPECT_EQ(_ui_trail_tutorial_mode(), 1);
    EXPECT_EQ(_ui_get_popup_autoclose(), 0) << "a popup shown by the tutorial stays open";
    EXPECT_EQ(_ui_krn_callback(ok, UI_ACTIVATE_ACTION), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(_ui_trail_play_step(), 1);
    ui_testing::run_until_idle();
    EXPECT_EQ(activations, 2);
    _ui_trail_stop_playback();
    ui_testing::destroy_device("tour");
}

// A keyboard macro being typed, which the program's bound functions keep; bound before the key layer
// first asks for them.
int macro_typed = 0;
int macro_clears = 0;
int MacroTyped() {
    return macro_typed;
}
int ClearMacro() {
    ++macro_clears;
    macro_typed = 0;
    return 0;
}
const bool macro_bound = [] {
    ozm_bind("_ui_keyboard_macro_input", reinterpret_cast<ozm_bound_fn>(MacroTyped));
    ozm_bind("_ui_keyboard_macro_clear", reinterpret_cast<ozm_bound_fn>(ClearMacro));
    return true;
}();

std::vector<std::string> steps;
int (*button_operation)(DBHandle, int, ui_krn_args*) = nullptr;
int NoteReplay(DBHandle component, int operation, ui_krn_args* arguments) {
    if (operation == 2182) {
        steps.push_back("shown " + std::to_string(arguments->next_int()));
        return 0;
    }
    return button_operation(component, operation, arguments);
}
int Ran(uiCmdCommand* command, uiCmdValue*, void*) {
    steps.push_back(std::string("ran ") + command->name);
    return 0;
}

// A played command line is an action of no component: it ends a macro being typed (a hover line
// does not), and in tutorial mode the component the command replays on shows the step first.
TEST(TutorialPlayback, APlayedCommandShowsItsStepAndEndsAMacroBeingTyped) {
    ASSERT_TRUE(macro_bound);
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_NE(uicmd_define_command("go", UI_CMD_TYPE_PUSH, Ran, "Ran"), nullptr);
    ASSERT_EQ(ui_testing::create_device("guide", "(Dialog guide (Components (PushButton ok))"
                                                 " (Resources (ok.ActivateCommand \"go\")))"),
              0);
    ui_testing::run_until_idle();
    _uicmd_palette_set_flags(_uicmd_default_palette(), UI_PAL_GUI_UPDATE);
    _uicmd_palette_set_active(_uicmd_default_palette(), 1);
    auto& slot = ui_krn_class_record(UI_CLASS_PUSH_BUTTON)->methods.do_operation;
    button_operation = std::exchange(slot, NoteReplay);
    struct Case {
        const char* line;
        std::vector<std::string> steps;
        int clears;
    };
    const Case cases[] = {
        {"~ Command `go`", {"shown " + std::to_string(UI_ACTIVATE_ACTION), "ran go"}, 1},
        {"~ CommandHover `go` 1", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        steps.clear();
        macro_typed = 1;
        macro_clears = 0;
        std::ofstream("guide_command.txt", std::ios::binary) << "!UI trail file version 1\n" << c.line << "\n";
        ui_testing::reset_trail();
        ASSERT_EQ(_ui_trail_set_input_file("guide_command.txt"), 0);
        ASSERT_EQ(_ui_krn_open_trail(), 0);
        EXPECT_EQ(_ui_trail_play_step(), 1);
        ui_testing::run_until_idle();
        _ui_trail_stop_playback();
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(macro_clears, c.clears);
    }
    slot = button_operation;
    macro_typed = 0;
    ui_testing::destroy_device("guide");
}

// Played in tutorial mode, a focus line shows where the focus goes by putting the pointer on the
// component's corner and telling its dialog, a drag-over line puts it at the drag's point, and an
// enter line is shown by the check button itself, with the pointer on it.
TEST(TutorialPlayback, ReplayedActionsLeaveThePointerWhereTheyShowThem) {
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device(
                  "show", "(Dialog show (Components (CheckButton one) (CheckButton two)) (Resources (.Layout (Grid "
                          "(Rows 1) (Cols 1 1) one two))))"),
              0);
    const DBHandle one = ui_testing::component("show", "one");
    const DBHandle two = ui_testing::component("show", "two");
    ASSERT_NE(two, DB_NULL_HANDLE);
    int x = 0, y = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(two, &x, &y), 1);
    const int w = _ui_attr_retrieve_int(two, uiattr::k_Width);
    const int h = _ui_attr_retrieve_int(two, uiattr::k_Height);
    ASSERT_GT(w, 0);
    int ox = 0, oy = 0;
    ASSERT_EQ(_ui_get_comp_screen_pos(one, &ox, &oy), 1);
    // The pointer starts on the other button.
    plat::win::test::mouse_move(ox + 3, oy + 3);
    ui_testing::run_until_idle();

    std::ofstream("show_trail.txt", std::ios::binary)
        << "!UI trail file version 1\n!Application name  `show`\n"
        << "~ FocusIn `show` `two`\n~ DragOver `show` `two` 4 500 500 1 0\n~ Enter `show` `two`\n";
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file("show_trail.txt"), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    ASSERT_EQ(_ui_trail_tutorial_mode(), 1);
    struct Step {
        const char* what;
        int x, y;
    };
    const Step steps[] = {
        {"focus: the component's corner", x, y},
        {"drag over: half way across and down", x + (w + 1) / 2, y + (h + 1) / 2},
        {"enter: the check button's own replay puts it on the button", x, y},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(_ui_trail_play_step(), 1);
        ui_testing::run_until_idle();
        // The toolkit's pointer: in tutorial mode the replayed one, not the system's.
        plat::win::Point at{};
        ASSERT_EQ(_ui_get_mouse_position(&at), 0);
        EXPECT_LE(std::abs(at.x - step.x), 1) << at.x;
        EXPECT_LE(std::abs(at.y - step.y), 1) << at.y;
    }
    const char* focus = nullptr;
    _ui_attr_retrieve(ui_testing::component("show", "show"), uiattr::kFocus, &focus);
    EXPECT_STREQ(focus, "two") << "the replayed focus is stored on the dialog";
    _ui_trail_stop_playback();
    ui_testing::destroy_device("show");
}

// A Resize line played in tutorial mode is shown by the dialog itself, which takes the line's size
// from the four values the reader passes on.
TEST(TutorialPlayback, AResizeLineTakesTheDialogToTheRecordedSize) {
    ASSERT_TRUE(ui_testing::start());
    ASSERT_EQ(ui_testing::create_device("grow", "(Dialog grow (Components (PushButton ok)) (Resources (ok.Label "
                                                "\"OK\") (.Layout (Grid (Rows 1) (Cols 1) ok))))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle dialog = ui_testing::component("grow", "grow");
    const int32_t x = _ui_attr_retrieve_int(dialog, uiattr::kX_Pos);
    const int32_t y = _ui_attr_retrieve_int(dialog, uiattr::kY_Pos);
    const int32_t width = _ui_attr_retrieve_int(dialog, uiattr::k_Width) + 60;
    const int32_t height = _ui_attr_retrieve_int(dialog, uiattr::k_Height) + 40;
    double units[4] = {0, 0, 0, 0};
    _ui_trail_pixels_to_units(&x, &y, &units[0], &units[1]);
    _ui_trail_pixels_to_units(&width, &height, &units[2], &units[3]);
    std::ofstream trail("grow_trail.txt", std::ios::binary);
    trail << "!UI trail file version 1\n!Application name  `grow`\n~ Resize `grow` `grow` 4";
    trail.precision(9);
    for (const double unit : units) {
        trail << ' ' << std::fixed << unit;
    }
    trail << "\n";
    trail.close();
    ui_testing::reset_trail();
    ASSERT_EQ(_ui_trail_set_input_file("grow_trail.txt"), 0);
    ASSERT_EQ(_ui_krn_open_trail(), 0);
    ASSERT_EQ(_ui_trail_tutorial_mode(), 1);
    ASSERT_EQ(_ui_trail_play_step(), 1);
    ui_testing::run_until_idle();
    EXPECT_LE(std::abs(_ui_attr_retrieve_int(dialog, uiattr::k_Width) - width), 1);
    EXPECT_LE(std::abs(_ui_attr_retrieve_int(dialog, uiattr::k_Height) - height), 1);
    _ui_trail_stop_playback();
    ui_testing::destroy_device("grow");
}

// The step a played command shows depends on its type: a toggle command shows its component's
// activation with the value played, a push command a slider holds for ARM only brings the pointer
// onto the slider; either way the command then runs.
std::vector<std::string> shown;
using operation_fn = int (*)(DBHandle, int, ui_krn_args*);
operation_fn check_operation = nullptr;
operation_fn slider_operation = nullptr;
bool NoteShown(DBHandle component, int operation, ui_krn_args* arguments) {
    if (operation == 2182) {
        const int action = arguments->next_int();
        shown.push_back(std::string(db_key_name(component)) + " shown " + std::to_string(action) +
                        (action == UI_ACTIVATE_ACTION ? " " + std::to_string(arguments->next_int()) : ""));
        return true;
    }
    if (operation == 2185) {
        const int x = arguments->next_int();
        const int y = arguments->next_int();
        shown.push_back(std::string(db_key_name(component)) + " pointer " + std::to_string(x) + " " +
                        std::to_string(y));
        return true;
    }
    return false;
}
int CheckShown(DBHandle component, int operation, ui_krn_args* arguments) {
    return NoteShown(component, operation, arguments) ? 0 : check_operation(component, operation, arguments);
}
int SliderShown(DBHandle component, int operation, ui_krn_args* arguments) {
    return NoteShown(component, operation, arguments) ? 0 : slider_operation(component, operation, arguments);
}
int RanShown(uiCmdCommand* command, uiCmdValue*, void*) {
    shown.push_back(std::string("ran ") + command->name);
    return 0;
}

TEST(TutorialPlayback, APlayedCommandShowsTheStepOfItsType) {
    ui_testing::StartOptions options;
    options.test_classes = {{UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::button}};
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_NE(uicmd_define_command("wrap", UI_CMD_TYPE_TOGGLE, RanShown, "RanShown"), nullptr);
    ASSERT_NE(uicmd_define_command("arm", UI_CMD_TYPE_PUSH, RanShown, "RanShown"), nullptr);
    ASSERT_EQ(ui_testing::create_device("typed", "(Dialog typed (Components (CheckButton wrap) (Slider press))"
                                                 " (Resources (wrap.ActivateCommand \"wrap\")"
                                                 " (press.ArmCommand \"arm\")))"),
              0);
    _uicmd_palette_set_flags(_uicmd_default_palette(), UI_PAL_GUI_UPDATE);
    _uicmd_palette_set_active(_uicmd_default_palette(), 1);
    auto& check_slot = ui_krn_class_record(UI_CLASS_CHECK_BUTTON)->methods.do_operation;
    auto& slider_slot = ui_krn_class_record(UI_CLASS_SLIDER)->methods.do_operation;
    check_operation = std::exchange(check_slot, CheckShown);
    slider_operation = std::exchange(slider_slot, SliderShown);
    struct Case {
        const char* line;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"~ Command `wrap` 1", {"wrap shown " + std::to_string(UI_ACTIVATE_ACTION) + " 1", "ran wrap"}},
        {"~ Command `arm`", {"press pointer -32768 -32768", "ran arm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        shown.clear();
        std::ofstream("typed_command.txt", std::ios::binary) << "!UI trail file version 1\n" << c.line << "\n";
        ui_testing::reset_trail();
        ASSERT_EQ(_ui_trail_set_input_file("typed_command.txt"), 0);
        ASSERT_EQ(_ui_krn_open_trail(), 0);
        EXPECT_EQ(_ui_trail_play_step(), 1);
        ui_testing::run_until_idle();
        _ui_trail_stop_playback();
        EXPECT_EQ(shown, c.shown);
    }
    check_slot = check_operation;
    slider_slot = slider_operation;
    ui_testing::destroy_device("typed");
}

} // namespace
