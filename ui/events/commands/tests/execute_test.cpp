// Executing commands: access refused, refusing brackets, value type changes, groups, toggles with a
// mixed state, a trail's command line reaching every linked component, and commands on the action queue.
#include "ui/events/commands/commands.h"
#include "basictk/rtlcore/srcwrappers/memory.h"

#include "platform/win/input.h"
#include "start.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/events/keyboard/shortcuts/shortcuts.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/commands.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gathers what the test callbacks did, in call order, so that a test compares one whole sequence
// instead of separate counters. Action, the palette hooks, the brackets and the command hooks
// append to it, and the fixture empties it before each test. Tests whose own setup may already run
// commands empty it again just before the call they measure. The toolkit reaches the callbacks
// through plain function pointers, which carry no test object, so state shared between a callback
// and a test lives at namespace scope like this.
std::vector<std::string> log;

// The result is the extra pointer read back as a number, so whoever executes the command picks the
// action's result: passing 1 as the last argument of _uicmd_cmd_execute makes it answer 1, and a
// null extra makes it 0.
int Action(uiCmdCommand* command, uiCmdValue*, void* extra) {
    log.push_back(std::string("action ") + command->name);
    return int(intptr_t(extra));
}

// Refuses for mode 1 only and answers available for every other mode. The executions tested with
// it are refused, so they ask with mode 1; a test that needs a refusal whatever the mode uses
// Unavailable instead.
int Refuse(int mode, void*) {
    return mode == 1 ? ACCESS_UNAVAILABLE : ACCESS_AVAILABLE;
}

// The user pointer is the text to log and must stay valid for as long as the hook can run, which
// is why the tests hand in string literals. The const_cast at the registrations only fits the
// void* parameter; the text is read, not written. Answering 1 lets the execution go on.
int PaletteHook(uiCmdPaletteId, void* user) {
    log.push_back(static_cast<const char*>(user));
    return 1;
}

// "name" answers 1, "name!" refuses; each call is logged with the palette it got.
uiCmdPaletteId hooked_palette = 0;
// A refusal applies to the pre call alone: "second!" answers 0 before the action and 1 on its post
// call. The name must not be empty, since its last character is read.
int PaletteBracket(uiCmdPaletteId palette, int pre, void* user) {
    std::string name = static_cast<const char*>(user);
    const bool refuses = name.back() == '!';
    // A call that carries a palette other than the one Palette() defined last gets " (other
    // palette)" appended, so a wrong palette shows as a mismatch in the expected sequence and
    // needs no check of its own.
    log.push_back(name + (pre != 0 ? " pre" : " post") +
                  (palette == hooked_palette ? "" : " (other palette)"));
    return refuses && pre != 0 ? 0 : 1;
}

// Changes the type tag alone and leaves the data as it was. It answers 1, so the execution meets a
// changed type and not a refusing bracket.
int ChangesType(uiCmdCommand*, uiCmdValue* value, int, void*) {
    value->type = UI_CMD_VAL_DOUBLE;
    return 1;
}

// Base fixture for executing commands. The palettes and commands that a test defines are not
// removed here and outlive it, so a new test needs names of its own unless it means to share a
// command, as the Linked tests share "bold".
class Execute : public ::testing::Test {
protected:
    // googletest calls this once per suite, and Linked inherits it, so StartToolkit is called
    // again when both suites run in one process.
    static void SetUpTestSuite() { ASSERT_TRUE(StartToolkit()); }
    void SetUp() override { log.clear(); }

    // Defines "p." plus the name without a context, makes the palette active and notes it in
    // hooked_palette. A second call moves hooked_palette on, after which PaletteBracket marks
    // calls for the earlier palette as foreign.
    uiCmdPaletteId Palette(const std::string& name) {
        hooked_palette = uicmd_define_palette(("p." + name).c_str(), UI_PAL_GUI_UPDATE, nullptr);
        _uicmd_palette_set_active(hooked_palette, 1);
        return hooked_palette;
    }
    // The command is defined first because the palette takes the command itself and not its name.
    // Its function is Action, so running it adds "action " and the name to the log.
    uiCmdCommand* Command(uiCmdPaletteId palette, const std::string& name, int32_t type = UI_CMD_TYPE_PUSH) {
        uiCmdCommand* command = uicmd_define_command(name.c_str(), type, Action, "Action");
        _uicmd_palette_add_command(palette, command);
        return command;
    }
};

// The access functions nest like brackets: pre hook, bracket pre, bracket post, post hook. They
// run to their end although the command's own access function refuses.
TEST_F(Execute, RefusedAccessRunsNoActionButItsAccessHooks) {
    const uiCmdPaletteId palette = Palette("refused");
    uiCmdCommand* command = Command(palette, "refused");
    uicmd_command_add_access(command, Refuse, nullptr, "refuse");
    uicmd_palette_add_hook(palette, UICMD_ACCESS_PRE, PaletteHook, const_cast<char*>("access pre"), "pre");
    uicmd_palette_add_bracket(palette, UICMD_ACCESS_BRACKET, PaletteBracket,
                              const_cast<char*>("access bracket"), "bracket");
    uicmd_palette_add_hook(palette, UICMD_ACCESS_POST, PaletteHook, const_cast<char*>("access post"), "post");
    // Registered for its absence: had the execution gone past the access check, "palette pre"
    // would stand in the log.
    uicmd_palette_add_hook(palette, UICMD_PRE, PaletteHook, const_cast<char*>("palette pre"), "pre");
    // The extra argument is null, so the action would have answered 0. The -1 can therefore only
    // come from the refusal.
    EXPECT_EQ(_uicmd_cmd_execute(command, palette, nullptr, None(), nullptr), -1);
    EXPECT_EQ(log, (std::vector<std::string>{"access pre", "access bracket pre", "access bracket post",
                                             "access post"}));
}

// "name" answers 1, "name!" refuses; each call is logged.
int CommandHook(uiCmdCommand*, void* user) {
    const std::string name = static_cast<const char*>(user);
    log.push_back(name);
    return name.back() == '!' ? 0 : 1;
}

// A command attribute's pre functions run before the palette's, its post functions after everything
// else; a refusing one is reported and the command runs on, its action giving the result.
TEST_F(Execute, AttributeHooksRunAroundTheWholeExecution) {
    struct Case {
        const char* pre;
        const char* post;
        // Text that must occur somewhere in the captured stderr; null leaves the output unchecked
        // for that case.
        const char* report;
    };
    const Case cases[] = {
        {"attribute pre", "attribute post", nullptr},
        {"attribute pre!", "attribute post", "Attribute pre func did not return success - Command 'c.hooked1' aborted"},
        {"attribute pre", "attribute post!", "error doing post func for attibute on command 'c.hooked2'"},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pre + std::string(" ") + c.post);
        // The palette name uses the counter before the command name raises it, so both get the
        // same number. The second case makes "p.hooked1" and "c.hooked1", and its expected report
        // quotes "c.hooked1", so moving a case means changing the number in its report.
        const uiCmdPaletteId palette = Palette("hooked" + std::to_string(made));
        uiCmdCommand* command = Command(palette, "c.hooked" + std::to_string(made++));
        uicmd_palette_add_hook(palette, UICMD_PRE, PaletteHook, const_cast<char*>("palette pre"), "pre");
        uicmd_palette_add_hook(palette, UICMD_POST, PaletteHook, const_cast<char*>("palette post"), "post");
        // The hooks hang on an attribute entry of the command and not on the command itself, so an
        // entry has to be added first and its index passed along; a negative index means that none
        // was added.
        const int attribute = uicmd_command_add_attribute(command);
        ASSERT_GE(attribute, 0);
        ASSERT_EQ(uicmd_attribute_add_hook(command, attribute, UICMD_PRE, CommandHook, const_cast<char*>(c.pre), c.pre),
                  0);
        ASSERT_EQ(uicmd_attribute_add_hook(command, attribute, UICMD_POST, CommandHook, const_cast<char*>(c.post),
                                           c.post),
                  0);
        // The fixture empties the log once per test, not per case; without this the second case
        // would still hold the first one's five entries.
        log.clear();
        ::testing::internal::CaptureStderr();
        // The extra argument 1 becomes the action's result. The expected 1 thus differs from the
        // -1 of a refused access and from the 0 of a refusing hook.
        EXPECT_EQ(_uicmd_cmd_execute(command, palette, nullptr, None(), reinterpret_cast<void*>(1)), 1);
        const std::string reports = ::testing::internal::GetCapturedStderr();
        // The list is built from the case's own texts, so the second case expects "attribute pre!"
        // first and still the palette functions, the action and "attribute post" after it,
        // whatever the word "aborted" in its report suggests.
        EXPECT_EQ(log, (std::vector<std::string>{c.pre, "palette pre", "action " + std::string(command->name),
                                                 "palette post", c.post}));
        if (c.report != nullptr) {
            EXPECT_NE(reports.find(c.report), std::string::npos) << reports;
        }
    }
}

// Trace: "first" accepts and stays open, "second!" refuses, so "third" is not entered and the
// action does not run. The posts then run backwards over the brackets entered, the refusing one
// included, and the palette's post hook still runs at the end.
TEST_F(Execute, ARefusingPaletteBracketGetsItsOwnPostOnly) {
    const uiCmdPaletteId palette = Palette("bracket");
    uiCmdCommand* command = Command(palette, "bracketed");
    for (const char* name : {"first", "second!", "third"}) {
        uicmd_palette_add_bracket(palette, UICMD_BRACKET, PaletteBracket, const_cast<char*>(name), name);
    }
    uicmd_palette_add_hook(palette, UICMD_POST, PaletteHook, const_cast<char*>("palette post"), "post");
    _uicmd_cmd_execute(command, palette, nullptr, None(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"first pre", "second! pre", "second! post", "first post",
                                             "palette post"}));
}

TEST_F(Execute, ABracketThatChangesTheValueTypeIsReportedAndTheActionRuns) {
    const uiCmdPaletteId palette = Palette("type");
    uiCmdCommand* command = Command(palette, "retyped");
    // This bracket sits on the command, not on the palette. The message about the value is only a
    // report: the action is still expected to run exactly once.
    uicmd_command_add_bracket(command, ChangesType, nullptr, "retype");
    ::testing::internal::CaptureStderr();
    _uicmd_cmd_execute(command, palette, nullptr, None(), nullptr);
    EXPECT_NE(
        ::testing::internal::GetCapturedStderr().find("_uicmd_cmd_execute: Value change not implemented"),
        std::string::npos);
    EXPECT_EQ(log, (std::vector<std::string>{"action retyped"}));
}

// The first member is refused in both rounds. With the first-success flag the group goes on to
// "a", whose action answers 0 and counts as not failed, and stops there; without the flag it runs
// "a" and "b", the refused member holding up neither.
TEST_F(Execute, AGroupWithFirstSuccessStopsAtTheFirstMemberThatDidNotFail) {
    const uiCmdPaletteId palette = Palette("group");
    // Both elements are cast because a braced list in a range-based for needs a single element
    // type; the bare constant and 0 could differ.
    for (uint8_t flags : {uint8_t(UI_CMD_GROUP_FIRST_SUCCESS), uint8_t(0)}) {
        // Separate prefixes give each round its own commands, so the second round does not meet
        // the access function or the group members that the first one registered.
        const std::string prefix = flags != 0 ? "first." : "all.";
        uiCmdCommand* failing = Command(palette, prefix + "failing");
        uicmd_command_add_access(failing, Refuse, nullptr, "refuse");
        uiCmdCommand* group = uicmd_define_group((prefix + "group").c_str(), flags);
        _uicmd_palette_add_command(palette, group);
        for (uiCmdCommand* member :
             {failing, Command(palette, prefix + "a"), Command(palette, prefix + "b")}) {
            uicmd_group_add_member(group, member);
        }
        log.clear();
        _uicmd_cmd_execute(group, palette, nullptr, None(), nullptr);
        const std::vector<std::string> expected =
            flags != 0 ? std::vector<std::string>{"action first.a"}
                       : std::vector<std::string>{"action all.a", "action all.b"};
        EXPECT_EQ(log, expected);
    }
}

// Fixture with a dialog "cmds" whose two check buttons both name the command "bold". The dialog is
// made anew for each test while the command stays defined, so a test that needs "bold" gets it
// from DefinedBold and does not define it a second time.
class Linked : public Execute {
protected:
    void SetUp() override {
        // The override hides the base version, so it is called by hand; otherwise the log would
        // keep the entries of the test before.
        Execute::SetUp();
        ::testing::internal::CaptureStderr();
        ASSERT_EQ(ui_testing::create_device("cmds",
                                            "(Dialog cmds (Components (CheckButton one) (CheckButton two))"
                                            " (Resources (one.ActivateCommand \"bold\")"
                                            " (two.ActivateCommand \"bold\")))"),
                  0);
        undefined_report_ = ::testing::internal::GetCapturedStderr();
        // Lets whatever the creation left queued finish, so that the test body starts from a
        // settled device.
        ui_testing::run_until_idle();
    }
    // What creating the dialog wrote to stderr. It mentions "bold" only while the command is not
    // yet defined. ATrailCommandLineSetsEveryLinkedToggle looks for that mention and defines the
    // command itself, so it has to run before any test that goes through DefinedBold.
    std::string undefined_report_;
    void TearDown() override { ui_testing::destroy_device("cmds"); }
    static int Int(const char* name, int attribute) {
        return _ui_attr_retrieve_int(ui_testing::component("cmds", name), attribute);
    }
};

// Refuses whatever the mode, so the update tests do not depend on the mode with which an update
// asks for access.
int Unavailable(int, void*) {
    return ACCESS_UNAVAILABLE;
}

// One component's commands brought up to date on their own: only that component changes, and its
// palette stays open until the component update is ended.
TEST_F(Execute, OneComponentsCommandsAreUpdatedWithoutTheOthers) {
    uiCmdCommand* gate = uicmd_define_command("gate", UI_CMD_TYPE_TOGGLE, Action, "Action");
    ASSERT_NE(gate, nullptr);
    // The command is unavailable before the dialog exists, yet both buttons start out sensitive:
    // linking a button does not apply the command's state, only an update does.
    ASSERT_EQ(uicmd_command_add_access(gate, Unavailable, nullptr, "unavailable"), 0);
    ASSERT_EQ(ui_testing::create_device("gates", "(Dialog gates (Components (CheckButton one) (CheckButton two))"
                                                 " (Resources (one.ActivateCommand \"gate\")"
                                                 " (two.ActivateCommand \"gate\")))"),
              0);
    const DBHandle one = ui_testing::component("gates", "one");
    const DBHandle two = ui_testing::component("gates", "two");
    // The attribute holds the palette ID as a pointer-sized value, hence the pointer read and the
    // cast back to an ID.
    const uiCmdPaletteId palette = uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(one, uiattr::k_PaletteID)));
    ASSERT_NE(palette, uiCmdPaletteId(0));
    _uicmd_palette_set_flags(palette, UI_PAL_GUI_UPDATE);
    // The starting state matters: if the button were insensitive already, the 0 expected after the
    // update would prove nothing.
    ASSERT_EQ(_ui_attr_retrieve_int(one, uiattr::kSensitive), 1);
    // The record depth is taken as a baseline and compared relatively, so the test does not depend
    // on how many frames are open when it starts.
    const int depth = _ui_krn_action_record_depth();
    EXPECT_EQ(_ui_krn_update_component_commands(one), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(one, uiattr::kSensitive), 0) << "the unavailable command greys it";
    EXPECT_EQ(_ui_attr_retrieve_int(two, uiattr::kSensitive), 1) << "the other link waits for its update";
    EXPECT_EQ(_uicmd_get_update_palette(), palette);
    EXPECT_EQ(_ui_krn_action_record_depth(), depth + 1) << "the open palette acts under a frame of its own";
    EXPECT_EQ(_uicmd_end_component_update(), 1);
    // Closing ends the palette's hooks and frame; the palette stays the current one.
    EXPECT_EQ(_uicmd_get_update_palette(), palette);
    EXPECT_EQ(_ui_krn_action_record_depth(), depth);
    // A refusing access post function makes the closing answer 0 (the palette is shared: it refuses
    // only here).
    static bool refusing = true;
    ASSERT_EQ(uicmd_palette_add_hook(
                  palette, UICMD_ACCESS_POST, [](uiCmdPaletteId, void*) { return refusing ? 0 : 1; }, nullptr,
                  "refuse"),
              0);
    // Opens the palette again, this time through the second button, so that closing it runs the
    // access post function just added.
    EXPECT_EQ(_ui_krn_update_component_commands(two), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_uicmd_end_component_update(), 0);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("error doing access post funcs for palette"), std::string::npos) << report;
    // The closing answers 0 and still ends the frame: a refusing post function leaves no record
    // open.
    EXPECT_EQ(_ui_krn_action_record_depth(), depth);
    // The hook stays on a palette that other tests use too. Clearing the flag turns its answer
    // back to 1, so later closings of that palette are not refused by it.
    refusing = false;
    ui_testing::destroy_device("gates");
}

// Components that name a command and hold no palette of their own go to the default palette, which
// belongs to no context: the update pass still greys them when their command turns unavailable.
TEST_F(Execute, TheUpdatePassReachesComponentsOfTheDefaultPalette) {
    uiCmdCommand* shut = uicmd_define_command("shut", UI_CMD_TYPE_TOGGLE, Action, "Action");
    ASSERT_NE(shut, nullptr);
    ASSERT_EQ(ui_testing::create_device("shutters", "(Dialog shutters (Components (CheckButton one))"
                                                    " (Resources (one.ActivateCommand \"shut\")))"),
              0);
    const DBHandle one = ui_testing::component("shutters", "one");
    const uiCmdPaletteId palette =
        uiCmdPaletteId(reinterpret_cast<uintptr_t>(_ui_attr_retrieve_ptr(one, uiattr::k_PaletteID)));
    // Pins down the precondition of the test: a component without a palette resource was given the
    // default palette, and that palette has no context.
    ASSERT_EQ(palette, _uicmd_default_palette());
    ASSERT_EQ(_uicmd_palette_get_context(palette), nullptr);
    // The default palette is not one the test defined, so it gets here what Palette() gives to its
    // own: the GUI update flag and the active state.
    _uicmd_palette_set_flags(palette, UI_PAL_GUI_UPDATE);
    _uicmd_palette_set_active(palette, 1);
    ASSERT_EQ(_ui_attr_retrieve_int(one, uiattr::kSensitive), 1);
    // The refusal is added only after the button was seen sensitive, so the change to 0 must come
    // from the update pass that follows.
    ASSERT_EQ(uicmd_command_add_access(shut, Unavailable, nullptr, "unavailable"), 0);
    EXPECT_EQ(_uicmd_palette_update_interface(), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(one, uiattr::kSensitive), 0);
    ui_testing::destroy_device("shutters");
}

// A command is as good as a callback for the actions that sliders and spin boxes raise only when
// something listens: the user's step runs the command held for ARM.
TEST_F(Execute, AValueComponentsStepRunsTheCommandItHoldsForArm) {
    // The names are built from the kind: the first round uses the device "stepper_Slider" and the
    // command "c.arm.Slider", the second its SpinBox counterparts, so neither round can log the
    // other's command.
    for (const std::string kind : {"Slider", "SpinBox"}) {
        SCOPED_TRACE(kind);
        const std::string device = "stepper_" + kind;
        const std::string name = "c.arm." + kind;
        ASSERT_NE(uicmd_define_command(name.c_str(), UI_CMD_TYPE_PUSH, Action, "Action"), nullptr);
        ASSERT_EQ(ui_testing::create_device(device,
                                            "(Dialog " + device + " (Components (" + kind +
                                                " value)) (Resources (.Layout (Grid (Rows 1) (Cols 1) value))"
                                                " (value.ArmCommand \"" +
                                                name + "\")))"),
                  0);
        const DBHandle value = ui_testing::component(device, "value");
        ShowingPaletteOf(value);
        // The click comes before the log is emptied, so anything it runs is not counted. The one
        // key press afterwards has to log the command, and exactly once.
        ASSERT_TRUE(ui_testing::click(value));
        log.clear();
        // The step key depends on the kind: Right moves the slider, Up the spin box.
        ui_testing::key(kind == "Slider" ? plat::win::VK_RIGHT : plat::win::VK_UP);
        EXPECT_EQ(log, (std::vector<std::string>{"action " + name}));
        ui_testing::destroy_device(device);
    }
}

// Filled while the command runs, since the answer is wanted for that moment and the action being
// processed is gone again once the click returns.
intptr_t acting_command = 0;
intptr_t acting_component = 0;
// Asks from inside the running command. The answer to 4010 is later compared with the command's
// pointer, that to 4004 with the component's handle.
int ReadsTheAction(uiCmdCommand*, uiCmdValue*, void*) {
    ui_global_inquire(4010, &acting_command, 0);
    ui_global_inquire(4004, &acting_component, 0);
    return 0;
}

// A command a component's action runs is the action being processed while it runs: it can ask which
// command and component it runs for.
TEST_F(Execute, ARunningCommandIsTheActionBeingProcessed) {
    uiCmdCommand* framed =
        uicmd_define_command("c.framed", UI_CMD_TYPE_PUSH, ReadsTheAction, "ReadsTheAction");
    ASSERT_NE(framed, nullptr);
    ASSERT_EQ(ui_testing::create_device("framing", "(Dialog framing (Components (CheckButton one))"
                                                   " (Resources (one.ActivateCommand \"c.framed\")))"),
              0);
    const DBHandle one = ui_testing::component("framing", "one");
    ShowingPaletteOf(one);
    // Cleared first, so that a command that did not run cannot pass on values left from before.
    acting_command = acting_component = 0;
    const int depth = _ui_krn_action_record_depth();
    ASSERT_TRUE(ui_testing::click(one));
    EXPECT_EQ(acting_command, reinterpret_cast<intptr_t>(framed));
    EXPECT_EQ(DBHandle(acting_component), one);
    // The frame that named the command during its run must be gone afterwards, leaving the depth
    // as it was before the click.
    EXPECT_EQ(_ui_krn_action_record_depth(), depth);
    ui_testing::destroy_device("framing");
}

// A dialog's whole tree brought up to date at once: every linked component below it changes.
TEST_F(Execute, ATreesCommandsAreUpdatedDownToEveryComponent) {
    uiCmdCommand* latch = uicmd_define_command("latch", UI_CMD_TYPE_TOGGLE, Action, "Action");
    ASSERT_NE(latch, nullptr);
    ASSERT_EQ(uicmd_command_add_access(latch, Unavailable, nullptr, "unavailable"), 0);
    ASSERT_EQ(ui_testing::create_device("latches", "(Dialog latches (Components (CheckButton one) (CheckButton two))"
                                                   " (Resources (one.ActivateCommand \"latch\")"
                                                   " (two.ActivateCommand \"latch\")))"),
              0);
    const DBHandle one = ui_testing::component("latches", "one");
    const DBHandle two = ui_testing::component("latches", "two");
    _uicmd_palette_set_flags(PaletteOf(one), UI_PAL_GUI_UPDATE);
    ASSERT_EQ(_ui_attr_retrieve_int(two, uiattr::kSensitive), 1);
    // The component "latches" of the device "latches" is the dialog itself, so the update starts
    // at the root of the tree and has to reach both buttons below it.
    EXPECT_EQ(_ui_krn_update_commands_in_tree(ui_testing::component("latches", "latches")), 0);
    // Closes the palette that the update may have left open, with the same call that ends the
    // update of a single component.
    _uicmd_end_component_update();
    EXPECT_EQ(_ui_attr_retrieve_int(one, uiattr::kSensitive), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(two, uiattr::kSensitive), 0);
    ui_testing::destroy_device("latches");
}

// Covers the command line from an undefined command to its effect: the links exist before the
// definition, defining the command takes them over, and one trail line then sets both toggles.
TEST_F(Linked, ATrailCommandLineSetsEveryLinkedToggle) {
    EXPECT_NE(undefined_report_.find("Command 'bold' of component"), std::string::npos) << undefined_report_;
    uiCmdCommand* bold = uicmd_define_command("bold", UI_CMD_TYPE_TOGGLE, Action, "Action");
    ASSERT_NE(bold, nullptr);
    const uiCmdPaletteId palette = _uicmd_default_palette();
    _uicmd_palette_set_flags(palette, UI_PAL_GUI_UPDATE);
    _uicmd_palette_set_active(palette, 1);
    // Both links were made while "bold" was still undefined, so a count of 2 shows that the
    // definition kept them.
    ASSERT_EQ(bold->component_count, 2);
    const char* trails = std::getenv("UI_TESTING_TRAILS");
    // The variable must name the folder that holds bold_on.txt. Checking it here stops the test
    // before a std::string is built from a null pointer.
    ASSERT_NE(trails, nullptr);
    const ui_testing::TrailResult result = ui_testing::play_trail(std::string(trails) + "/bold_on.txt");
    EXPECT_TRUE(result.ok()) << "line " << result.failed_line;
    EXPECT_EQ(Int("one", uiattr::kSet), 1);
    EXPECT_EQ(Int("two", uiattr::kSet), 1);
    // Two toggles change but the action is logged once: the command runs a single time and its
    // value is spread over the links.
    EXPECT_EQ(log, (std::vector<std::string>{"action bold"}));

    // A mixed value shows as _MixedValue on a toggle that can show one.
    uicmd_command_set_flags(bold, UI_CMD_TOGGLE_MIXED);
    uiCmdValue mixed;
    uicmd_init_value(&mixed, UI_CMD_VAL_BOOL);
    // The value keeps the type BOOL and carries the third state as the number 2, beside 0 and 1.
    // Both linked toggles must turn it into 1 in _MixedValue.
    mixed.data.integer = 2;
    EXPECT_EQ(_uicmd_cmd_execute(bold, palette, nullptr, mixed, nullptr), 0);
    EXPECT_EQ(Int("one", uiattr::k_MixedValue), 1);
    EXPECT_EQ(Int("two", uiattr::k_MixedValue), 1);
}

// "bold" defined (once in the program) and shown through the active default palette.
uiCmdCommand* DefinedBold() {
    uiCmdCommand* bold = uicmd_cmd_find("bold");
    if (bold != nullptr && bold->definition == nullptr) {
        bold = uicmd_define_command("bold", UI_CMD_TYPE_TOGGLE, Action, "Action");
    }
    _uicmd_palette_set_flags(_uicmd_default_palette(), UI_PAL_GUI_UPDATE);
    _uicmd_palette_set_active(_uicmd_default_palette(), 1);
    return bold;
}

// Maps the context name "old" to "main" and answers null for other names, which leaves a name as
// it was written: "main" is still found as itself and "nowhere" still fails under its own name.
// The answer is a literal, so the pointer stays valid after the call.
const char* OldIsMain(const char* context) {
    return std::string(context) == "old" ? "main" : nullptr;
}

// Each trail holds the header and one command line, which runs in the palette of its context that
// holds the command: "one" shows the default context's palette, "two" that of "main". A refused line
// fails at line 2 and runs nothing.
TEST_F(Linked, CommandLinesPlayByNameAndContext) {
    uiCmdCommand* bold = DefinedBold();
    ASSERT_NE(bold, nullptr);
    uiCmdContext* main = uicmd_define_context("main", ui_testing::component("cmds", "cmds"));
    ASSERT_NE(main, nullptr);
    const uiCmdPaletteId main_palette = uicmd_define_palette("main.p", UI_PAL_GUI_UPDATE, main);
    ASSERT_EQ(_uicmd_palette_set_active(main_palette, 1), 0);
    ASSERT_EQ(_uicmd_palette_add_command(main_palette, bold), 0);
    // Moves the second button to the palette of "main". Both buttons stay linked to the same
    // command, but from here on a line for one context no longer reaches the button of the other.
    ASSERT_EQ(_ui_attr_modify(ui_testing::component("cmds", "two"), uiattr::k_PaletteID, intptr_t(main_palette), 1),
              0);
    ASSERT_EQ(_ui_krn_global_do_operation(6097, reinterpret_cast<void*>(&OldIsMain)), 0);
    struct Case {
        const char* line;
        int failed_line;
        int one; // Set of each toggle afterwards
        int two;
        const char* report;
    };
    // The cases build on one another, as the toggles keep their state between them. The first sets
    // "one", the second "two", and the third clears "two" through the renamed context. The refused
    // lines must leave 1 and 0 standing, and the last clears "one". The number 99999999999 is
    // refused because it is beyond a 32-bit integer, whose largest value is 2147483647. Reordering
    // the cases changes the expected states.
    const Case cases[] = {
        {"~ Command `bold` 1", 0, 1, 0, nullptr},
        {"~ Command `bold@main` 1", 0, 1, 1, nullptr},
        {"~ Command `bold@old` 0", 0, 1, 0, nullptr},
        {"~ Command `bold@nowhere` 1", 2, 1, 0, "Invalid trail file command action, 'bold@nowhere'"},
        {"~ Command `nothing` 0", 2, 1, 0, "Invalid trail file command action, 'nothing'"},
        {"~ Commands `bold` 0", 2, 1, 0, "Invalid trail file command action type 'Commands'"},
        {"~ Command `bold` 99999999999", 2, 1, 0, "Invalid trail file data for command 'bold'"},
        // A word that is no number reads as 0.
        {"~ Command `bold` x", 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.clear();
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before the playback opens it.
        std::ofstream("command_line.txt") << "!UI trail file version 1\n" << c.line << "\n";
        ::testing::internal::CaptureStderr();
        const ui_testing::TrailResult result = ui_testing::play_trail("command_line.txt");
        const std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(result.failed_line, c.failed_line) << messages;
        // An accepted line runs the action once however many toggles it reaches; a refused one
        // must not run it at all.
        EXPECT_EQ(log.size(), c.failed_line == 0 ? 1u : 0u);
        EXPECT_EQ(Int("one", uiattr::kSet), c.one);
        EXPECT_EQ(Int("two", uiattr::kSet), c.two);
        if (c.report != nullptr) {
            EXPECT_NE(messages.find(c.report), std::string::npos) << messages;
        }
    }
    // A context none of whose palettes holds the command plays nothing.
    ASSERT_NE(uicmd_define_context("bare", DB_NULL_HANDLE), nullptr);
    log.clear();
    std::ofstream("command_line.txt") << "!UI trail file version 1\n~ Command `bold@bare` 1\n";
    ::testing::internal::CaptureStderr();
    const ui_testing::TrailResult bare = ui_testing::play_trail("command_line.txt");
    const std::string bare_messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(bare.failed_line, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_NE(bare_messages.find("Invalid trail file line : No palette found for command 'bold' in context 'bare'"),
              std::string::npos)
        << bare_messages;
    // A hover line sets and clears the hover flag and executes nothing.
    log.clear();
    // On comes before off, so the second round proves that the flag is cleared and not merely
    // unset from the start.
    for (int on : {1, 0}) {
        std::ofstream("command_line.txt") << "!UI trail file version 1\n~ CommandHover `bold` " << on << "\n";
        EXPECT_TRUE(ui_testing::play_trail("command_line.txt").ok());
        EXPECT_EQ((bold->flags & UI_CMD_HOVER) != 0, on == 1);
    }
    EXPECT_TRUE(log.empty());
}

// A command line needs no linked component: the command runs in its context's palette, as the
// program ran it, and the line is recorded again.
TEST_F(Linked, ACommandWithoutComponentsPlaysInItsPalette) {
    // Called for its side effect only: it sets the update flag of the default palette and makes it
    // active, which the new command then relies on.
    DefinedBold();
    uiCmdCommand* lonely = uicmd_define_command("lonely", UI_CMD_TYPE_PUSH, Action, "Action");
    ASSERT_NE(lonely, nullptr);
    ASSERT_EQ(_uicmd_palette_add_command(_uicmd_default_palette(), lonely), 0);
    // Makes sure that nothing is linked, as otherwise the line could have reached the command
    // through a component.
    ASSERT_EQ(lonely->component_count, 0);
    log.clear();
    std::ofstream("lonely_line.txt") << "!UI trail file version 1\n~ Command `lonely`\n";
    const ui_testing::TrailResult result = ui_testing::play_trail("lonely_line.txt");
    EXPECT_TRUE(result.ok()) << "line " << result.failed_line;
    EXPECT_EQ(log, (std::vector<std::string>{"action lonely"}));
    // The test does not write this file itself: it holds what was recorded, and is read only after
    // the playback has finished.
    std::ifstream in("commands_recorded.txt");
    std::stringstream recorded;
    recorded << in.rdbuf();
    // The leading newline ties the match to the start of a line. The blank before the closing
    // newline belongs to the head of the line, which ends in one even when no value follows.
    EXPECT_NE(recorded.str().find("\n~ Command `lonely` \n"), std::string::npos) << recorded.str();
}

// A toggle that runs a command is recorded as the command's line, not as its own action line, and
// that line plays back on the linked toggles.
TEST_F(Linked, AToggleRunningACommandRecordsTheCommandLine) {
    uiCmdCommand* bold = DefinedBold();
    ASSERT_NE(bold, nullptr);
    // The value 0 is the state the toggle takes, and the same 0 has to reappear in the recorded
    // command line.
    std::ofstream("toggle_one.txt") << "!UI trail file version 1\n~ Activate `cmds` `one` 0\n";
    ASSERT_TRUE(ui_testing::play_trail("toggle_one.txt").ok());
    EXPECT_EQ(log, (std::vector<std::string>{"action bold"}));
    std::ifstream in("commands_recorded.txt");
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::string text = recorded.str();
    EXPECT_NE(text.find("\n~ Command `bold`  0\n"), std::string::npos) << text;
    // The whole recording is searched, not only its last line, so an Activate line for this toggle
    // anywhere in the file fails the test.
    EXPECT_EQ(text.find("~ Activate `cmds` `one`"), std::string::npos) << text;
}

// A toggle whose action runs the command it holds takes the focus for it, as one without a command
// would: the command is queued and the focus moves at once.
TEST_F(Linked, AToggleRunningACommandTakesTheFocus) {
    ASSERT_NE(DefinedBold(), nullptr);
    // Uses a dialog of its own with a layout, next to the fixture's "cmds". Its buttons name
    // "bold" as well, so the command now has links in two devices.
    ASSERT_EQ(ui_testing::create_device("placed", "(Dialog placed (Components (CheckButton one) (CheckButton two))"
                                                  " (Resources (.Layout (Grid (Rows 1) (Cols 1 1) one two))"
                                                  " (one.ActivateCommand \"bold\") (two.ActivateCommand \"bold\")))"),
              0);
    ui_testing::run_until_idle();
    // The test class's windows take the native focus only with the keyboard on.
    ui_testing::set_test_class_keyboard(true);
    const DBHandle one = ui_testing::component("placed", "one");
    const DBHandle two = ui_testing::component("placed", "two");
    // The focus is put on the first button and checked there, so that finding it on the second one
    // later shows a real move.
    ASSERT_EQ(_ui_update_focus(one), 0);
    ui_testing::run_until_idle();
    ASSERT_EQ(_ui_krn_get_focus(two), one);
    log.clear();
    // Raises the action without processing the queue. That gap is what the next checks rely on:
    // the focus has moved already while the log is still empty.
    EXPECT_EQ(_ui_krn_callback(two, UI_ACTIVATE_ACTION), 0);
    EXPECT_EQ(_ui_krn_get_focus(two), two);
    EXPECT_EQ(_ui_get_focus_component(), two);
    EXPECT_TRUE(log.empty()) << "the command waits in the queue";
    ui_testing::run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"action bold"}));
    // The setting belongs to the window class and not to this device, so it would outlast the
    // dialog and change how the windows of later tests take the focus.
    ui_testing::set_test_class_keyboard(false);
    ui_testing::destroy_device("placed");
}

// The default context goes unwritten, so that a line without a context plays in it: the program's
// hook names it (global operation 6051); without the hook the command layer's, which here is none.
uiCmdContext* default_context = nullptr;
// Answers from the variable, so each case can change the default context without registering
// another function.
void* DefaultContext() {
    return default_context;
}

TEST_F(Linked, TheDefaultContextGoesUnwrittenAndALineWithoutOnePlaysThere) {
    uiCmdCommand* bold = DefinedBold();
    ASSERT_NE(bold, nullptr);
    uiCmdContext* left = uicmd_define_context("left", DB_NULL_HANDLE);
    uiCmdContext* right = uicmd_define_context("right", DB_NULL_HANDLE);
    // Each dialog's palette says when a command runs in it.
    // "l" comes last, so that no dialog blocks it.
    for (auto [name, context] : {std::pair{"r", right}, std::pair{"l", left}}) {
        const uiCmdPaletteId palette = uicmd_define_palette(name, UI_PAL_GUI_UPDATE, context);
        ASSERT_NE(palette, 0u);
        _uicmd_palette_set_active(palette, 1);
        uicmd_palette_add_hook(palette, UICMD_PRE, PaletteHook, const_cast<char*>(name), "runs in");
        ASSERT_EQ(ui_testing::create_device(name, std::string("(Dialog ") + name + " (Components (CheckButton t))"
                                                      " (Resources (.Palette \"" + name + "\")"
                                                      " (t.ActivateCommand \"bold\")))"),
                  0);
    }
    ui_testing::run_until_idle();
    struct Case {
        uiCmdContext* hooked; // the hook's answer; null: no hook
        const char* played;   // an Activate line gets the new state of l's toggle
        const char* recorded; // null: nothing recorded
        const char* ran_in;
    };
    // The first two cases run the same toggle, whose palette belongs to the left context. While
    // the default is "right" the line is recorded as `bold@left`; once the default is "left" the
    // context is dropped and it becomes plain `bold`. The command cases show the way back: plain
    // `bold` runs in "r" or "l" depending on the default, and a written context wins over it.
    // Without a hook there is no default, so the context is written again.
    const Case cases[] = {
        {right, "~ Activate `l` `t`", "~ Command `bold@left`", "l"},
        {left, "~ Activate `l` `t`", "~ Command `bold`", "l"},
        {right, "~ Command `bold` 0", nullptr, "r"},
        {right, "~ Command `bold@left` 0", nullptr, "l"},
        {left, "~ Command `bold` 1", nullptr, "l"},
        {left, "~ Command `bold@right` 1", nullptr, "r"},
        {nullptr, "~ Activate `l` `t`", "~ Command `bold@left`", "l"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        default_context = c.hooked;
        // A null function takes the hook away, which is how the last case gets no default context
        // at all.
        ASSERT_EQ(_ui_krn_global_do_operation(6051, c.hooked != nullptr ? reinterpret_cast<void*>(&DefaultContext)
                                                                         : nullptr),
                  0);
        EXPECT_EQ(_ui_krn_default_context(), c.hooked);
        std::string line = c.played;
        std::string state;
        if (c.recorded != nullptr) {
            // An Activate line carries the state after the click, so the opposite of the current
            // one is written: a toggle that is off (0) gives "~ Activate `l` `t` 1".
            state = std::to_string(1 - _ui_attr_retrieve_int(ui_testing::component("l", "t"), uiattr::kSet));
            line += " " + state;
        }
        log.clear();
        std::ofstream("default_context.txt") << "!UI trail file version 1\n" << line << "\n";
        ASSERT_TRUE(ui_testing::play_trail("default_context.txt").ok());
        EXPECT_EQ(log, (std::vector<std::string>{c.ran_in, "action bold"}));
        if (c.recorded != nullptr) {
            std::stringstream text;
            // The temporary file stream lives until the end of this statement, long enough for its
            // buffer to be copied.
            text << std::ifstream("commands_recorded.txt").rdbuf();
            // The head ends in a blank and the value brings its own.
            const std::string tail = std::string(c.recorded) + "  " + state + "\n";
            // Guards the subtraction below. The sizes are unsigned, so a recording shorter than
            // the expected tail would wrap round to a huge position and make substr throw.
            ASSERT_GE(text.str().size(), tail.size());
            // Only the end is compared, since the recording may hold more lines before it. For the
            // first case with the new state 1 the tail is "~ Command `bold@left`", two blanks, "1"
            // and a newline.
            EXPECT_EQ(text.str().substr(text.str().size() - tail.size()), tail) << text.str();
        }
    }
    // Takes the hook away again, as it would otherwise stay registered after the test.
    ASSERT_EQ(_ui_krn_global_do_operation(6051, nullptr), 0);
    ui_testing::destroy_device("l");
    ui_testing::destroy_device("r");
}


// A command's attribute in a palette comes from the key, else from the linked components of that
// palette, whose value the key then keeps.
TEST_F(Execute, APaletteAttributeIsTakenFromALinkedComponentWhenTheKeyLacksIt) {
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(ui_testing::create_device("ital", "(Dialog ital (Components (CheckButton three))"
                                                " (Resources (three.ActivateCommand \"italic\")))"),
              0);
    ::testing::internal::GetCapturedStderr();
    const DBHandle three = ui_testing::component("ital", "three");
    // The command is not defined in this test: being named by the check button is enough for it to
    // exist and to be found. The capture around the creation keeps the report about it out of the
    // test output.
    uiCmdCommand* italic = uicmd_cmd_find("italic");
    ASSERT_NE(italic, nullptr);
    const uiCmdPaletteId palette = PaletteOf(three);
    ASSERT_NE(palette, 0u);
    // Shows that the key starts without the attribute, so the value read next must come from the
    // linked button.
    EXPECT_EQ(_uicmd_attr_stored_in_palette(italic, palette, uiattr::kSensitive), 0);

    // Starts at -1, which is neither state of the attribute, so an inquiry that wrote nothing
    // would be noticed.
    int32_t sensitive = -1;
    ASSERT_EQ(uicmd_cmd_inquire(italic, palette, uiattr::kSensitive, &sensitive, 0), 0);
    EXPECT_EQ(sensitive, 1);
    EXPECT_EQ(_uicmd_attr_stored_in_palette(italic, palette, uiattr::kSensitive), 1) << "the key keeps it";
    // The button is made insensitive behind the key's back. The inquiry still answers 1, because
    // the first one stored its result in the key and a stored value is used before the components
    // are asked.
    ASSERT_EQ(ui_modify("ital", "three", uiattr::kSensitive, 0, 0), 0);
    ASSERT_EQ(uicmd_cmd_inquire(italic, palette, uiattr::kSensitive, &sensitive, 0), 0);
    EXPECT_EQ(sensitive, 1) << "a stored value is not taken again";

    struct Refused {
        uiCmdPaletteId palette;
        int attribute;
        const char* report;
    };
    // Two ways to fail: a palette ID of 0, and an attribute that neither the key nor the linked
    // button can supply. The output variable is a double, so there is room for either attribute.
    for (const Refused& r : {Refused{0, uiattr::kSensitive, "Invalid NULL palette ID"},
                             Refused{palette, uiattr::kDouble, "error getting value of attribute"}}) {
        double out = 0;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(uicmd_cmd_inquire(italic, r.palette, r.attribute, &out, 0), -1);
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(r.report), std::string::npos) << errors;
    }
    ui_testing::destroy_device("ital");
}

std::vector<std::string> told;

// A link to a whole component comes with a null item and is written as "-". For example, "listen
// watch four - 1" is a new link to the button and "listen watch four x 0" an ended link to its
// item "x".
void Listen(uiCmdCommand*, const char* device, const char* component, const char* item, int linked, void*) {
    told.push_back(std::string("listen ") + device + " " + component + " " + (item != nullptr ? item : "-") +
                   " " + std::to_string(linked));
}

void OnUpdate(uiCmdCommand*, const char* device, const char* component, const char*, void*) {
    told.push_back(std::string("updated ") + device + " " + component);
}

// Supplies the command's value on request. The value is initialised before its data is set, and 0
// reports success; an update then finds 1 and writes it to the Set attribute of the linked toggle.
int SetOn(uiCmdCommand*, uiCmdValue* value) {
    uicmd_init_value(value, UI_CMD_VAL_BOOL);
    value->data.integer = 1;
    return 0;
}

// Listen functions hear of each link made and undone, once per link; on-update functions of each
// value an update changed.
TEST_F(Execute, LinksAndChangedValuesAreToldToTheCommandsFunctions) {
    // The fixture empties only the common log, so this list is emptied here.
    told.clear();
    uiCmdCommand* watched = uicmd_define_command("watched", UI_CMD_TYPE_TOGGLE, Action, "Action");
    ASSERT_NE(watched, nullptr);
    ASSERT_EQ(uicmd_command_add_listen(watched, Listen, nullptr, "Listen"), 0);
    ASSERT_EQ(uicmd_command_add_on_update(watched, OnUpdate, nullptr, "OnUpdate"), 0);
    ASSERT_EQ(uicmd_command_set_value_function(watched, SetOn, "SetOn"), 0);
    ASSERT_EQ(ui_testing::create_device("watch", "(Dialog watch (Components (CheckButton four))"
                                                 " (Resources (four.ActivateCommand \"watched\")))"),
              0);
    EXPECT_EQ(told, std::vector<std::string>{"listen watch four - 1"});
    const DBHandle four = ui_testing::component("watch", "four");
    ASSERT_EQ(watched->component_count, 1);
    // The command's own member is the head of the link queue and holds no link itself, so the
    // first real link is the one after it. Its action is reused below to ask for exactly the same
    // link again.
    const int action = watched->components.next->action;
    told.clear();
    EXPECT_EQ(_uicmd_cmd_register_action(watched, four, action), 0);
    EXPECT_TRUE(told.empty()) << "an existing link is not added again";
    // The item is part of what makes a link distinct: the same component and action with the item
    // "x" is a new link, so making it and ending it are both told.
    EXPECT_EQ(_uicmd_cmd_register_item_action(watched, four, "x", action), 0);
    EXPECT_EQ(_uicmd_cmd_unregister_item_action(watched, four, "x", action), 0);
    EXPECT_EQ(told, (std::vector<std::string>{"listen watch four x 1", "listen watch four x 0"}));

    const uiCmdPaletteId palette = ShowingPaletteOf(four);
    told.clear();
    EXPECT_EQ(_uicmd_command_update(watched, palette, _uicmd_palette_get_context(palette)), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(four, uiattr::kSet), 1);
    // The second update also answers 1: the result says that the update went well, not that
    // something changed. Only the list of calls tells the two apart.
    EXPECT_EQ(_uicmd_command_update(watched, palette, _uicmd_palette_get_context(palette)), 1);
    EXPECT_EQ(told, std::vector<std::string>{"updated watch four"}) << "the second update changed nothing";
    ui_testing::destroy_device("watch");
}

std::vector<int> hovers;
// What the action-processing stack named while the hover ran.
struct Frame {
    void* command = nullptr;
    void* palette = nullptr;
    void* context = nullptr;
    int action = 0;
};
Frame hover_frame;

// Notes the hover flag and then asks for the action being processed while its frame is still open.
// The first two outputs are not needed here and are passed as null. The 1 it answers is what the
// test expects back from the executing call.
int Hover(uiCmdCommand*, void*, int hover) {
    hovers.push_back(hover);
    _ui_krn_current_action(nullptr, nullptr, &hover_frame.command, &hover_frame.palette, &hover_frame.context,
                           &hover_frame.action);
    return 1;
}

TEST_F(Execute, AHoverActionCallsTheHoverFunctionWithTheFlagAndRunsNothingElse) {
    const uiCmdPaletteId palette = Palette("hover");
    uiCmdCommand* hovered = Command(palette, "hovered");
    uiCmdCommand* plain = Command(palette, "unhovered");
    ASSERT_EQ(uicmd_command_set_hover(hovered, Hover, "Hover"), 0);
    hovers.clear();
    uiCmdContext* context = uicmd_define_context("hover context", DB_NULL_HANDLE);
    ASSERT_NE(context, nullptr);
    // Action 136 leads to the hover function here, while the same command with action 1 runs its
    // ordinary action further down. The context is given explicitly, as the palette was defined
    // without one.
    EXPECT_EQ(_uicmd_cmd_action_execute(hovered, palette, context, None(), 136), 1);
    // The hover runs in a frame of its own that names the command, the palette and the context.
    EXPECT_EQ(hover_frame.command, static_cast<void*>(hovered));
    EXPECT_EQ(uintptr_t(hover_frame.palette), uintptr_t(palette));
    EXPECT_EQ(hover_frame.context, static_cast<void*>(context));
    EXPECT_EQ(hover_frame.action, 136);
    EXPECT_EQ(_ui_krn_current_action(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), -1) << "and pops it";
    // The function is handed the state of this flag: the first call ran with it clear and gave 0,
    // this one gives 1.
    hovered->flags |= UI_CMD_HOVER;
    EXPECT_EQ(_uicmd_cmd_action_execute(hovered, palette, nullptr, None(), 136), 1);
    hovered->flags &= ~UI_CMD_HOVER;
    // A command without a hover function answers 0 and must not fall back to its ordinary action,
    // which the empty log confirms.
    EXPECT_EQ(_uicmd_cmd_action_execute(plain, palette, nullptr, None(), 136), 0) << "no hover function";
    EXPECT_EQ(hovers, (std::vector<int>{0, 1}));
    EXPECT_TRUE(log.empty()) << "a hover executes no action";
    EXPECT_EQ(_uicmd_cmd_action_execute(hovered, palette, nullptr, None(), 1), 0);
    EXPECT_EQ(log, std::vector<std::string>{"action hovered"});
}

// A BrowseSelect command with nothing chosen yet says so when its components are brought up to date.
TEST_F(Execute, ABrowseSelectCommandWithoutAValueIsReportedOnUpdate) {
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(ui_testing::create_device("browse", "(Dialog browse (Components (CheckButton six))"
                                                  " (Resources (six.ActivateCommand \"chooser\")))"),
              0);
    ::testing::internal::GetCapturedStderr();
    // The command gets its type only now, after the button was linked, and no value is set for it
    // before the update below asks for one.
    uiCmdCommand* chooser = uicmd_define_command("chooser", UI_CMD_TYPE_BROWSE_SELECT, Action, "Action");
    ASSERT_NE(chooser, nullptr);
    const uiCmdPaletteId palette = ShowingPaletteOf(ui_testing::component("browse", "six"));
    ::testing::internal::CaptureStderr();
    _uicmd_command_update(chooser, palette, _uicmd_palette_get_context(palette));
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("no value set for BrowseSelect command <chooser>"), std::string::npos) << errors;
    ui_testing::destroy_device("browse");
}

// Link records on their own: the null component is refused, the queue head is never freed, and a
// link still queued is reported but freed.
TEST_F(Execute, LinkRecordsRefuseTheNullComponentAndTheQueueHead) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_uicmd_component_alloc(DB_NULL_HANDLE, nullptr, 1), nullptr);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("_uicmd_component_alloc: Null component id"),
              std::string::npos);

    // A record only keeps the handle it is given.
    const DBHandle some = DBHandle(1);
    char item[] = "row";
    _uiCmdComponent* link = _uicmd_component_alloc(some, item, 3);
    ASSERT_NE(link, nullptr);
    // Compares addresses, not text: the record must hold its own copy, so the caller's buffer may
    // change or go away.
    EXPECT_NE(link->item, item) << "the item name is copied";
    EXPECT_STREQ(link->item, "row");
    EXPECT_EQ(link->cached.type, UI_CMD_VAL_NONE);
    EXPECT_EQ(link->next, nullptr);
    EXPECT_EQ(link->palette, 0u);
    ::testing::internal::CaptureStderr();
    // Freeing a record that is in no queue must be silent, which sets it apart from the queued one
    // further down.
    EXPECT_EQ(_uicmd_component_free(link), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    uiCmdCommand* command = Command(Palette("links"), "linked.records");
    ::testing::internal::CaptureStderr();
    // The head is a member of the command and not a record allocated on its own, so freeing it has
    // to be refused.
    EXPECT_EQ(_uicmd_component_free(&command->components), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Cannot free queue head"), std::string::npos);

    _uiCmdComponent* queued = _uicmd_component_alloc(some, nullptr, 3);
    ASSERT_NE(queued, nullptr);
    // Pointing the record at itself makes both of its links non-null, as if it were queued,
    // without drawing in a neighbour that would be left with a dangling pointer. Each direction
    // has its own report, and the call still answers 0.
    queued->next = queued;
    queued->previous = queued;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_uicmd_component_free(queued), 0);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("is not unliked from com_flink"), std::string::npos) << errors;
    EXPECT_NE(errors.find("is not unliked from com_blink"), std::string::npos) << errors;
}

std::vector<std::string> walked_links;

// A null user means that the walk is never stopped. Otherwise it points at the number of links
// after which to answer 0: with 1, the first link is still noted and then ends the walk.
int NameLink(uiCmdCommand*, _uiCmdComponent* link, void* user) {
    walked_links.push_back(db_key_name(link->component));
    return user != nullptr && walked_links.size() == *static_cast<size_t*>(user) ? 0 : 1;
}

// A command's links are walked in queue order within the context of the palette asked for: any
// palette of that context, or the palette itself when it has none; a callback's 0 ends the walk.
TEST_F(Execute, TheLinksOfAPalettesContextAreWalkedInQueueOrder) {
    uiCmdContext* first = uicmd_define_context("walk.first", DB_NULL_HANDLE);
    uiCmdContext* second = uicmd_define_context("walk.second", DB_NULL_HANDLE);
    const uiCmdPaletteId a1 = uicmd_define_palette("walk.a1", UI_PAL_GUI_UPDATE, first);
    const uiCmdPaletteId a2 = uicmd_define_palette("walk.a2", UI_PAL_GUI_UPDATE, first);
    const uiCmdPaletteId b = uicmd_define_palette("walk.b", UI_PAL_GUI_UPDATE, second);
    const uiCmdPaletteId lone = uicmd_define_palette("walk.lone", UI_PAL_GUI_UPDATE, nullptr);
    uiCmdCommand* command = uicmd_define_command("walked", UI_CMD_TYPE_PUSH, Action, "Action");
    ASSERT_EQ(ui_testing::create_device("walks", "(Dialog walks (Components (CheckButton x) (CheckButton y)"
                                                 " (CheckButton z) (CheckButton w)) (Resources))"),
              0);
    // "x" and "z" sit in two palettes of the same context, "y" in another context and "w" in a
    // palette without one. The links are made in this order, which is the order the walks have to
    // keep.
    const std::pair<const char*, uiCmdPaletteId> placed[] = {{"x", a1}, {"y", b}, {"z", a2}, {"w", lone}};
    for (const auto& [name, palette] : placed) {
        const DBHandle component = ui_testing::component("walks", name);
        ASSERT_EQ(_ui_attr_modify(component, uiattr::k_PaletteID, intptr_t(palette), 1), 0) << name;
        ASSERT_EQ(_uicmd_cmd_register_action(command, component, UI_ACTIVATE_ACTION), 0) << name;
    }
    struct Case {
        uiCmdPaletteId palette;
        // Number of links after which the callback ends the walk; 0 lets it run through.
        size_t stop_after;
        std::vector<std::string> walked;
        int result;
    };
    // Asking for a2 also finds "x", which sits in a1, since both palettes belong to the first
    // context. The palette 0 puts no limit on the walk and gives all four links. A walk ended by
    // its callback answers -1 instead of 0.
    const Case cases[] = {
        {a2, 0, {"x", "z"}, 0},
        {b, 0, {"y"}, 0},
        {lone, 0, {"w"}, 0},
        {0, 0, {"x", "y", "z", "w"}, 0},
        {a1, 1, {"x"}, -1},
    };
    for (const Case& c : cases) {
        walked_links.clear();
        // A copy, because the cases are const and the callback takes a pointer to non-const data.
        size_t stop = c.stop_after;
        EXPECT_EQ(_uicmd_command_enum_links(command, c.palette, NameLink, stop != 0 ? &stop : nullptr), c.result);
        EXPECT_EQ(walked_links, c.walked) << c.palette;
    }
    ui_testing::destroy_device("walks");
}

int Invisible(int, void*) {
    return ACCESS_INVISIBLE;
}

// A command that hides its components leaves a cascade button shown, unless its defaults name the
// cascade button's class; a shown one follows its child menu. CascadeSensitive is kept to 0 or 1.
TEST_F(Execute, ACascadeButtonHidesOnlyForACommandThatNamesItsClass) {
    ASSERT_EQ(ui_testing::create_device("casc", "(Dialog casc (Components (MenuBar bar File)) (Resources))"
                                                " (MenuPane File (Components (CascadeButton recent) (CascadeButton plain))"
                                                " (Resources (recent.PopupMenu \"recent_pane\")))"
                                                " (MenuPane recent_pane (Components (PushButton one)) (Resources))"),
              0);
    const DBHandle recent = ui_testing::component("casc", "recent");
    const DBHandle plain = ui_testing::component("casc", "plain");
    ASSERT_NE(recent, DB_NULL_HANDLE);
    ASSERT_NE(plain, DB_NULL_HANDLE);
    uiCmdCommand* command = uicmd_define_command("cascade", UI_CMD_TYPE_PUSH, Action, "Action");
    ASSERT_EQ(uicmd_command_add_access(command, Invisible, nullptr, "invisible"), 0);
    for (const DBHandle button : {recent, plain}) {
        ASSERT_EQ(_uicmd_cmd_register_action(command, button, UI_ACTIVATE_ACTION), 0);
        // The attribute starts at 2, outside its range of 0 and 1, so finding the old sensitivity
        // in it at the end shows that the update rewrote it.
        ASSERT_EQ(_ui_attr_modify(button, uiattr::kCascadeSensitive, 2, 1), 0);
    }
    // The child menu, as if not shown.
    const DBHandle pane = ui_testing::component("casc", "recent_pane");
    ASSERT_NE(pane, DB_NULL_HANDLE);
    // Ties the pane to the button by hand if that has not happened yet, so the visibility checks
    // do not depend on when the toolkit does it.
    if (_ui_attr_retrieve_int(recent, uiattr::k_ChildMenuID) == 0) {
        ASSERT_EQ(_ui_attr_modify(recent, uiattr::k_ChildMenuID, intptr_t(pane), 1), 0);
    }
    const int shown = _ui_attr_retrieve_int(pane, uiattr::k_Shown);
    ASSERT_EQ(_ui_attr_modify(pane, uiattr::k_Shown, 0, 1), 0);
    // Read before the first update, because the update makes the button insensitive and the old
    // value is needed for the comparison with CascadeSensitive.
    const int sensitive_before = _ui_attr_retrieve_int(plain, uiattr::kSensitive);
    uiCmdValue none;
    uicmd_init_value(&none, UI_CMD_VAL_NONE);
    // Hands the access and an empty value straight to the update of one link, so each step below
    // depends only on the button, its child menu and the command's defaults.
    const auto update = [&](DBHandle button) {
        _uiCmdComponent* link = _uicmd_command_find_link(command, button, UI_ACTIVATE_ACTION);
        ASSERT_NE(link, nullptr);
        EXPECT_EQ(_uicmd_command_update_component(command, 0, link, ACCESS_INVISIBLE, &none), 1);
    };
    update(plain);
    update(recent);
    EXPECT_EQ(_ui_attr_retrieve_int(plain, uiattr::kVisible), 1) << "no child menu: stays shown";
    EXPECT_EQ(_ui_attr_retrieve_int(recent, uiattr::kVisible), 0) << "its child menu is not shown";
    // Only the pane's shown state changes between the two updates of this button, so its return to
    // visible can have no other cause.
    ASSERT_EQ(_ui_attr_modify(pane, uiattr::k_Shown, 1, 1), 0);
    update(recent);
    EXPECT_EQ(_ui_attr_retrieve_int(recent, uiattr::kVisible), 1) << "its child menu is shown";
    ASSERT_EQ(_ui_attr_modify(pane, uiattr::k_Shown, shown, 1), 0);
    // Taken from Sensitive as it was before the update made the button insensitive.
    for (const DBHandle button : {recent, plain}) {
        EXPECT_EQ(_ui_attr_retrieve_int(button, uiattr::kCascadeSensitive), sensitive_before);
        EXPECT_EQ(_ui_attr_retrieve_int(button, uiattr::kSensitive), 0);
    }
    // Adds the class to the command's defaults. The same button that stayed visible under the same
    // access is now hidden.
    ASSERT_EQ(uicmd_default_modify(command, nullptr, int(uiattr::k_ClassId), int(UI_CLASS_CASCADE_BUTTON), 0), 0);
    update(plain);
    EXPECT_EQ(_ui_attr_retrieve_int(plain, uiattr::kVisible), 0) << "the command names the class";
    ui_testing::destroy_device("casc");
}

// A component in a closed popup that updates its commands as it opens waits for it: a command linked
// only there is left alone by an update, unless the popup updates on opening no more; once a
// component outside the popup is linked too, every link is updated, the waiting one with it.
TEST_F(Execute, ComponentsInAClosedPopupWaitForALinkOutsideIt) {
    ASSERT_EQ(ui_testing::create_device("wait", "(Dialog wait (Components (MenuBar bar File) (PushButton out))"
                                                " (Resources)) (MenuPane File (Components (PushButton inside))"
                                                " (Resources))"),
              0);
    const DBHandle inside = ui_testing::component("wait", "inside");
    const DBHandle out = ui_testing::component("wait", "out");
    const DBHandle pane = ui_testing::component("wait", "File");
    // These checks fix the situation under test: the inner button lies in the pane's popup, the
    // pane is closed, and it updates its commands on opening.
    ASSERT_EQ(_ui_krn_get_popup_ancestor(inside), pane);
    ASSERT_NE(_ui_krn_is_managed(pane), 1) << "the pane is closed";
    ASSERT_EQ(_ui_attr_retrieve_int(pane, uiattr::kCmdUpdateOnOpen), 1);
    const uiCmdPaletteId palette = ShowingPaletteOf(out);
    ASSERT_EQ(PaletteOf(inside), palette);
    struct Case {
        // Serves as the trace text and as the command's name, so each case works on a new command
        // without links left from the one before.
        const char* what;
        int update_on_open;
        bool link_outside;
        int inside_sensitive;
    };
    // A sensitivity of 1 means that the update passed the inner button by, and 0 that the
    // unavailable command greyed it. The second case changes only the pane's setting and the third
    // only adds the outside link, so each shows one reason for not waiting.
    const Case cases[] = {
        {"linked in the closed popup only: it waits", 1, false, 1},
        {"a popup that does not update on opening does not wait", 0, false, 0},
        {"linked outside it too: both are updated", 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uiCmdCommand* command = uicmd_define_command(c.what, UI_CMD_TYPE_PUSH, Action, "Action");
        ASSERT_EQ(uicmd_command_add_access(command, Unavailable, nullptr, "unavailable"), 0);
        ASSERT_EQ(_ui_attr_modify(pane, uiattr::kCmdUpdateOnOpen, c.update_on_open, 1), 0);
        for (const DBHandle button : {inside, out}) {
            // Undoes the greying of the case before; otherwise a waiting button could already be
            // insensitive when its case starts.
            ASSERT_EQ(_ui_attr_modify(button, uiattr::kSensitive, 1, 1), 0);
        }
        ASSERT_EQ(_uicmd_cmd_register_action(command, inside, UI_ACTIVATE_ACTION), 0);
        if (c.link_outside) {
            ASSERT_EQ(_uicmd_cmd_register_action(command, out, UI_ACTIVATE_ACTION), 0);
        }
        // Answers 1 in all cases, also when the only link was left waiting, so skipping is not a
        // failure.
        EXPECT_EQ(_uicmd_command_update(command, palette, _uicmd_palette_get_context(palette)), 1);
        EXPECT_EQ(_ui_attr_retrieve_int(inside, uiattr::kSensitive), c.inside_sensitive);
        EXPECT_EQ(_ui_attr_retrieve_int(out, uiattr::kSensitive), c.link_outside ? 0 : 1);
        _uicmd_cmd_unregister_action(command, inside, UI_ACTIVATE_ACTION);
        if (c.link_outside) {
            _uicmd_cmd_unregister_action(command, out, UI_ACTIVATE_ACTION);
        }
    }
    ASSERT_EQ(_ui_attr_modify(pane, uiattr::kCmdUpdateOnOpen, 1, 1), 0);
    ui_testing::destroy_device("wait");
}

// A dialog of that name with the menu bar "bar" of the titles File and Edit.
int CreateBarDialog(const std::string& name) {
    return ui_testing::create_device(name, "(Dialog " + name + " (Components (MenuBar bar File Edit)) (Resources))"
                                           " (MenuPane File (Components (PushButton open)) (Resources))"
                                           " (MenuPane Edit (Components (PushButton copy)) (Resources))");
}

// Builds a string array value. The caller owns the result and ends it with uicmd_free_value.
uiCmdValue Names(std::vector<const char*> names) {
    char** array = static_cast<char**>(xar_alloc(int32_t(names.size()), int32_t(sizeof(char*)), 3));
    for (size_t i = 0; i < names.size(); ++i) {
        array[i] = const_cast<char*>(names[i]);
    }
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_STRING_ARRAY);
    uicmd_set_char_array_value(&value, array);
    // Frees the array of pointers only; the strings belong to the caller. The value is used after
    // this point, so it must not depend on this array.
    xar_free(&array);
    return value;
}

// Copies the names into strings so that they compare easily with an expected list. An attribute
// without names gives an empty list, and a null entry shows up as "<null>" instead of being
// dereferenced.
std::vector<std::string> SelectedNames(DBHandle component) {
    char** names = nullptr;
    const int count = _ui_attr_retrieve(component, uiattr::k_SelectedNames, &names);
    std::vector<std::string> out;
    for (int i = 0; i < count && names != nullptr; ++i) {
        out.emplace_back(names[i] != nullptr ? names[i] : "<null>");
    }
    return out;
}

// A MultiSelect command writes its list when it differs; a list holding an empty name is reported
// and written whatever the component holds (the bar then refuses the name it has no title for).
TEST_F(Execute, AMultiSelectListWithAnEmptyNameIsReportedAndWritten) {
    ASSERT_EQ(CreateBarDialog("multi"), 0);
    const DBHandle bar = ui_testing::component("multi", "bar");
    uiCmdCommand* command = uicmd_define_command("picked", UI_CMD_TYPE_MULTI_SELECT, Action, "Action");
    ASSERT_EQ(_uicmd_cmd_register_action(command, bar, UI_SELECT_ACTION), 0);
    _uiCmdComponent* link = _uicmd_command_find_link(command, bar, UI_SELECT_ACTION);
    ASSERT_NE(link, nullptr);
    struct Case {
        std::vector<const char*> value;
        bool reported;
        int result;
        std::vector<std::string> selected;
    };
    // The first case writes the list, and the second finds it already there and still answers 1.
    // The third is reported for its empty name, is written all the same and is refused by the bar,
    // so it answers 0 and the selection stays at "File".
    const Case cases[] = {
        {{"File"}, false, 1, {"File"}},
        {{"File"}, false, 1, {"File"}},
        {{"File", ""}, true, 0, {"File"}},
    };
    for (const Case& c : cases) {
        uiCmdValue value = Names(c.value);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_uicmd_command_update_component(command, 0, link, ACCESS_AVAILABLE, &value), c.result);
        const std::string reports = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(reports.find("invalid NULL or empty string in value string array on command 'picked'") !=
                      std::string::npos,
                  c.reported)
            << reports;
        // The whole line, as a reader of the log sees it.
        const std::string refused = std::string("_uicmd_command_update_component: error modifying UI_sel_names_Attr "
                                                "of component <") +
                                    _ui_msg_component_path(bar) + ">";
        // The failure line must appear exactly when the update answers 0, so a silent failure is
        // caught as well as a needless message.
        EXPECT_EQ(reports.find(refused) != std::string::npos, c.result == 0) << reports;
        EXPECT_EQ(SelectedNames(bar), c.selected);
        uicmd_free_value(&value);
    }
    ui_testing::destroy_device("multi");
}

// Reads an attribute of one item of a component. The value stays -1 if the operation writes
// nothing, which matches neither 0 nor 1 in the comparisons.
int ItemInt(DBHandle component, const char* item, int attribute) {
    int32_t value = -1;
    EXPECT_EQ(_ui_krn_do_operation_v(component, 2202, item, attribute, &value, 0), 0) << item;
    return value;
}

// A link that names an item is updated on that item through the item operations: the item becomes
// insensitive, the component and its other items stay as they were.
TEST_F(Execute, AnItemLinkIsUpdatedOnItsItemOnly) {
    ASSERT_EQ(CreateBarDialog("items"), 0);
    const DBHandle bar = ui_testing::component("items", "bar");
    ASSERT_NE(bar, DB_NULL_HANDLE);
    // The bar keeps its items' sensitivity as the list of selectable names.
    const char* selectable[] = {"File", "Edit"};
    // Both titles are made selectable first, so "Edit" starts out sensitive and the later 0 is a
    // change.
    ASSERT_EQ(_ui_krn_class_modify(bar, uiattr::kSelectableNames, 2, selectable, 0), 0);
    uiCmdCommand* command = uicmd_define_command("itemized", UI_CMD_TYPE_PUSH, Action, "Action");
    ASSERT_EQ(uicmd_command_add_access(command, Unavailable, nullptr, "unavailable"), 0);
    ASSERT_EQ(_uicmd_cmd_register_item_action(command, bar, "Edit", UI_ACTIVATE_ACTION), 0);
    ASSERT_EQ(ItemInt(bar, "Edit", uiattr::kSensitive), 1);
    _uiCmdComponent* link = nullptr;
    // The queue is a ring that ends where it began, at the head inside the command. The walk is
    // done by hand because the lookup used in other tests takes no item; only one link to the bar
    // was registered, so the match is the one for "Edit".
    for (_uiCmdComponent* each = command->components.next; each != &command->components; each = each->next) {
        link = each->component == bar ? each : link;
    }
    ASSERT_NE(link, nullptr);
    uiCmdValue none;
    uicmd_init_value(&none, UI_CMD_VAL_NONE);
    EXPECT_EQ(_uicmd_command_update_component(command, 0, link, ACCESS_UNAVAILABLE, &none), 1);
    EXPECT_EQ(ItemInt(bar, "Edit", uiattr::kSensitive), 0);
    EXPECT_EQ(ItemInt(bar, "File", uiattr::kSensitive), 1);
    EXPECT_EQ(_ui_attr_retrieve_int(bar, uiattr::kSensitive), 1);
    ui_testing::destroy_device("items");
}

// An accelerator that the resource text gives chooses an item of a closed menu: the item first takes
// the state of its command, so a command made unavailable since the menu last showed neither runs
// nor leaves the item looking available.
TEST_F(Execute, AnAcceleratorOfAClosedMenuItemFirstTakesItsCommandsState) {
    // Both variables are static because the access function and the action are lambdas passed as
    // plain function pointers, which cannot capture locals.
    static bool available = true;
    static int activated = 0;
    uiCmdCommand* save = uicmd_define_command("menu.save", UI_CMD_TYPE_PUSH, Action, "Action");
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(uicmd_command_add_access(
                  save, [](int, void*) { return int(available ? ACCESS_AVAILABLE : ACCESS_UNAVAILABLE); },
                  nullptr, "switch"),
              0);
    ASSERT_EQ(ui_testing::create_device("accel", "(Dialog accel (Components (MenuBar bar File)) (Resources))"
                                                 " (MenuPane File (Components (PushButton save))"
                                                 " (Resources (save.Label \"Save\") (save.Accelerator \"Ctrl+S\")"
                                                 " (save.ActivateCommand \"menu.save\")))"),
              0);
    const DBHandle item = ui_testing::component("accel", "save");
    ASSERT_NE(item, DB_NULL_HANDLE);
    // The resource's text became the item's key code, which the item shows as its accelerator text.
    char16_t* shown = nullptr;
    ASSERT_EQ(ui_inquire("accel", "save", uiattr::kAccelerator, &shown, 0), 0);
    EXPECT_EQ(std::u16string(shown != nullptr ? shown : u""), u"Ctrl+S");
    // The inquiry handed out a text that the caller has to give back, and it is freed under the
    // same attribute with which it was asked for.
    ui_free(uiattr::kAccelerator, &shown, 0);
    // An action of the item's own beside the command, to show that the accelerator raises nothing
    // at all on an unavailable item and does not merely skip the command.
    ASSERT_EQ(ui_add_action("accel", "save", UI_ACTIVATE_ACTION,
                            [](void*, void*) {
                                ++activated;
                                return 0;
                            },
                            nullptr, nullptr),
              0);
    ShowingPaletteOf(item);
    const uint32_t key = _ui_split_key_text(u"Ctrl+S");
    // Switched only after the setup, with no update in between, so the accelerator itself has to
    // bring the item up to date.
    available = false;
    activated = 0;
    log.clear();
    _ui_krn_accelerator_activate(ui_testing::component("accel", "accel"), key);
    // The queue is drained before the checks; an empty log would otherwise only mean that the
    // command was still waiting.
    ui_testing::run_until_idle();
    EXPECT_EQ(_ui_attr_retrieve_int(item, uiattr::kSensitive), 0) << "the unavailable command greys the item";
    EXPECT_EQ(log, std::vector<std::string>{}) << "the command did not run";
    EXPECT_EQ(activated, 0) << "nor did the item's own action";
    ui_testing::destroy_device("accel");
}


// The first argument is the text given when the action was added, so one function can serve
// several buttons and still tell them apart in the log.
int LoggedCallback(void* text, void*) {
    log.push_back(static_cast<const char*>(text));
    return 0;
}

// Logs an integer value behind the name, as in "action c.remote 41", and "-" for a missing value
// or one of another type.
int LogsItsValue(uiCmdCommand* command, uiCmdValue* value, void*) {
    log.push_back(std::string("action ") + command->name + " " +
                  (value != nullptr && value->type == UI_CMD_VAL_INT ? std::to_string(value->data.integer) : "-"));
    return 0;
}

// A component's command waits on the action queue with the actions raised before and after it: the
// program can ask whether it is queued, and it runs once, in its place.
TEST_F(Execute, AQueuedCommandIsReportedQueuedAndRunsOnceInItsPlace) {
    uiCmdCommand* queued = uicmd_define_command("c.queued", UI_CMD_TYPE_PUSH, Action, "Action");
    ASSERT_NE(queued, nullptr);
    ASSERT_EQ(ui_testing::create_device("queueing", "(Dialog queueing (Components (PushButton one)"
                                                    " (PushButton two) (PushButton three))"
                                                    " (Resources (one.ActivateCommand \"c.queued\")))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle one = ui_testing::component("queueing", "one");
    const DBHandle two = ui_testing::component("queueing", "two");
    const DBHandle three = ui_testing::component("queueing", "three");
    ShowingPaletteOf(one);
    static char kTwo[] = "callback two";
    static char kThree[] = "callback three";
    ASSERT_EQ(_ui_krn_add_action(two, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(LoggedCallback), kTwo, nullptr), 0);
    ASSERT_EQ(_ui_krn_add_action(three, UI_ACTIVATE_ACTION, reinterpret_cast<void*>(LoggedCallback), kThree, nullptr),
              0);
    log.clear();
    EXPECT_EQ(_ui_krn_command_is_queued(queued, nullptr), 0);
    // Raised in the order two, one, three, so the command stands between two ordinary callbacks
    // and a run out of its place would show in the log.
    ASSERT_EQ(_ui_krn_callback(two, UI_ACTIVATE_ACTION), 0);
    ASSERT_EQ(_ui_krn_callback(one, UI_ACTIVATE_ACTION), 0);
    ASSERT_EQ(_ui_krn_callback(three, UI_ACTIVATE_ACTION), 0);
    EXPECT_TRUE(log.empty()) << "nothing runs where it is raised";
    EXPECT_EQ(_ui_krn_command_is_queued(queued, nullptr), 1);
    int state = -1;
    EXPECT_EQ(ui_global_do_operation(6090, queued, nullptr, &state), 0);
    EXPECT_EQ(state, 1);
    // Only its address matters: it stands for a context that the queued command was not raised
    // for. A null context in the checks above matches the command whatever its context.
    static int other_context = 0;
    EXPECT_EQ(_ui_krn_command_is_queued(queued, &other_context), 0) << "another context's command is not this one";
    uiCmdCommand* head = nullptr;
    EXPECT_EQ(_ui_krn_queued_command_action(&head, nullptr, nullptr), 0) << "the head is two's action";
    // Takes exactly one entry off the queue, the callback of "two", which brings the command to
    // the head.
    ASSERT_EQ(_ui_krn_process_queued_action(), 1);
    // Looks at the head without taking it off, since the command still runs once when the queue is
    // drained below.
    EXPECT_EQ(_ui_krn_queued_command_action(&head, nullptr, nullptr), 1);
    EXPECT_EQ(head, queued);
    ui_testing::run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"callback two", "action c.queued", "callback three"}));
    EXPECT_EQ(_ui_krn_command_is_queued(queued, nullptr), 0);
    EXPECT_EQ(ui_global_do_operation(6090, queued, nullptr, &state), 0);
    EXPECT_EQ(state, 0);
    ui_testing::destroy_device("queueing");
}

// An action raised for no component carries a command of its own: it runs with its value in the
// palette of the context it names, and a context that offers the command nowhere refuses it.
TEST_F(Execute, ACommandForNoComponentRunsWithItsValueInItsContextsPalette) {
    uiCmdCommand* remote = uicmd_define_command("c.remote", UI_CMD_TYPE_INTEGER_VALUE, LogsItsValue, "LogsItsValue");
    ASSERT_NE(remote, nullptr);
    uiCmdContext* context = uicmd_define_context("ctx.remote", DB_NULL_HANDLE);
    uiCmdContext* elsewhere = uicmd_define_context("ctx.elsewhere", DB_NULL_HANDLE);
    const uiCmdPaletteId palette = uicmd_define_palette("p.remote", UI_PAL_GUI_UPDATE, context);
    _uicmd_palette_set_active(palette, 1);
    ASSERT_EQ(_uicmd_palette_add_command(palette, remote), 0);
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_INT);
    value.data.integer = 41;
    ui_testing::run_until_idle();
    log.clear();
    // There is no component to take a palette from, so the context passed along decides: the
    // command runs in that context's palette that holds it.
    EXPECT_EQ(_ui_krn_callback_regardless(DB_NULL_HANDLE, UI_ACTIVATE_ACTION, context, remote, &value, 0), 0);
    value.data.integer = 7; // the queued entry keeps its own copy
    EXPECT_EQ(_ui_krn_command_is_queued(remote, context), 1);
    EXPECT_EQ(_ui_krn_command_is_queued(remote, elsewhere), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(log, (std::vector<std::string>{"action c.remote 41"}));

    log.clear();
    ::testing::internal::CaptureStderr();
    // The refusal comes at the raising and not when the queue is processed: the call answers -1
    // and nothing is left pending.
    EXPECT_EQ(_ui_krn_callback_regardless(DB_NULL_HANDLE, UI_ACTIVATE_ACTION, elsewhere, remote, &value, 0), -1);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("No palette found for command 'c.remote' in context 'ctx.elsewhere'"), std::string::npos)
        << report;
    EXPECT_EQ(_ui_krn_actions_pending(), 0);
    ui_testing::run_until_idle();
    EXPECT_TRUE(log.empty());
    uicmd_free_value(&value);
}

} // namespace
