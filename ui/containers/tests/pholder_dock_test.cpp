// Placeholders filled from a second resource file, and docks that hold one modeless dialog.
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/operations.h"
#include "ui/containers/detail/dialog.h"
#include "ui/containers/detail/dialog_frame.h"
#include "ui/native/view_parts.h"
#include "ui/native/views.h"
#include "ui/native/window.h"
#include "ui/resources/db/db.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using ui_testing::component;

// Operation numbers that the tests pass to ui_do_operation for a Dock, followed by the name of one
// dialog. The call gives 0 when the dock did it and -1 when it refused.
constexpr int kAddDialogOp = 2310;
constexpr int kRemoveDialogOp = 2311;

// The second resource file the placeholders name: a layout whose Label shows what it was given.
constexpr char kPanes[] = R"((Layout side
  (Components (PushButton inner))
  (Resources (.Label "Side") (inner.Label "Inner")))
)";

// The toolkit is started once for the whole suite, so a device outlives the test that made it
// unless that test destroys it. The tests therefore end by destroying their devices by name, and
// no two tests share a device name.
class Containers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const char* folder : {".", "text/resource"}) {
            std::filesystem::create_directories(folder);
            // The placeholders say "panes", with neither folder nor extension, so a copy goes into
            // both folders. The temporary stream closes at the end of this statement, so the text
            // is on disk before the toolkit starts.
            std::ofstream(std::string(folder) + "/panes.res") << kPanes;
        }
        ui_testing::StartOptions options;
        // Labels, layouts and push buttons run as plain test classes. Dialog, PHolder and Dock are
        // not replaced here.
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain},
                                {UI_CLASS_LAYOUT, ui_testing::TestVariant::plain},
                                {UI_CLASS_PUSH_BUTTON, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
    }
};

// Reads the Label of a component or of a placeholder's ".values" key alike, as both are database
// keys. The text is copied, so the result stays usable after the component is gone.
std::u16string Label(DBHandle key) {
    const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(key, uiattr::kLabel));
    // A missing Label reads as an empty string, so a comparison fails cleanly instead of following
    // a null pointer.
    return label != nullptr ? label : u"";
}

// The mask leaves the part of the id that can be compared with the UI_CLASS_ constants.
int ClassOf(DBHandle key) {
    return _ui_krn_get_class_id(key) & UI_CLASS_ID_MASK;
}

// Builds the resource text of a dialog with Label top above placeholder slot, in two rows of one
// column. `extra` lands inside the Resources list, so it must consist of complete entries such as
// (slot.FileName "panes"), with balanced parentheses.
std::string Dialog(const std::string& name, const std::string& extra = "") {
    return "(Dialog " + name + " (Components (Label top) (PHolder slot)) (Resources (top.Label \"Top\")" + extra +
           " (.Layout (Grid (Rows 1 1) (Cols 1) top slot))))";
}

// Gives the placeholder its file name, a Label and the layout's name in three separate calls and
// checks between them, which shows that the last one triggers the filling.
TEST_F(Containers, APlaceholderIsFilledOnceBothNamesAreKnownAndPassesOnWhatItWasGiven) {
    ASSERT_EQ(ui_testing::create_device("filled", Dialog("filled")), 0);
    const DBHandle slot = component("filled", "slot");
    ASSERT_EQ(ClassOf(slot), UI_CLASS_PHOLDER);
    // A file name alone changes nothing.
    EXPECT_EQ(ui_modify("filled", "slot", uiattr::kFileName, "panes", 0), 0);
    // The component is looked up by name again, because the handle in slot could not show that the
    // name now leads to another component.
    EXPECT_EQ(ClassOf(component("filled", "slot")), UI_CLASS_PHOLDER);
    // The Label is kept for the component that will replace the placeholder, not put on it.
    EXPECT_EQ(ui_modify("filled", "slot", uiattr::kLabel, u"Given", 0), 0);
    // This has to be read while the placeholder is still there: the kept values are a subkey of
    // its own key.
    const DBHandle values = db_subkey_by_name(slot, ".values");
    ASSERT_NE(values, DB_NULL_HANDLE);
    EXPECT_EQ(Label(values), u"Given");
    EXPECT_EQ(_ui_attr_retrieve_int(values, uiattr::k_ClassId), -1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_modify("filled", "slot", uiattr::kResName, "side", 0), 0);
    // No text is expected here. It is captured to be shown with the checks below, where it can
    // tell why the filling failed.
    const std::string messages = ::testing::internal::GetCapturedStderr();
    ui_testing::run_until_idle();
    DBHandle filled = component("filled", "slot");
    // Either name is accepted for the result: the placeholder's, slot, or the layout's own, side.
    // The trail test below is stricter and addresses the button as slot.inner.
    if (filled == DB_NULL_HANDLE || ClassOf(filled) == UI_CLASS_PHOLDER) {
        filled = component("filled", "side");
    }
    ASSERT_NE(filled, DB_NULL_HANDLE) << messages;
    EXPECT_EQ(ClassOf(filled), UI_CLASS_LAYOUT) << messages;
    EXPECT_EQ(Label(filled), u"Given");
    EXPECT_EQ(ui_testing::destroy_device("filled"), 0);
}

// Action callback that counts its calls. data1 is the int given to ui_add_action, so that int must
// live as long as the action can fire; the tests use locals and destroy the device before they go
// out of scope.
int Counter(void* data1, void*) {
    ++*static_cast<int*>(data1);
    return 0;
}

// The trail files are read from the folder that UI_CONTAINERS_TRAILS names, so the environment of
// the test run has to set it.
std::string Trail(const char* name) {
    return std::string(std::getenv("UI_CONTAINERS_TRAILS")) + "/" + name;
}

TEST_F(Containers, ATrailDrivesTheComponentThatFilledAPlaceholder) {
    // Here the file name comes with the dialog's own resource, so naming the layout afterwards
    // completes the pair and fills the placeholder in that one call.
    ASSERT_EQ(ui_testing::create_device("pfilled", Dialog("pfilled", " (slot.FileName \"panes\")")), 0);
    // Kept for the layout: a label and room enough to show it beside its button.
    ASSERT_EQ(ui_modify("pfilled", "slot", uiattr::kLabel, u"From panes", uiattr::k_InitWidth, 120,
                        uiattr::k_InitHeight, 50, uiattr::kResName, "side", 0),
              0);
    ui_testing::run_until_idle();
    // The layout took the placeholder's name; its children carry it as a prefix.
    int activations = 0;
    // slot.inner exists only once the placeholder is filled, so the action cannot be added
    // earlier, and it must be in place before the trail plays.
    ASSERT_EQ(ui_add_action("pfilled", "slot.inner", UI_ACTIVATE_ACTION, Counter, &activations, nullptr), 0);
    const ui_testing::TrailResult played = ui_testing::play_trail(Trail("pholder_activate.txt"));
    EXPECT_TRUE(played.ok()) << "failed at line " << played.failed_line;
    // Exactly one: the trail's activation reached the button that came from the second file, and
    // was not reported twice.
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(component("pfilled", "pfilled")), "pholder_filled",
                                          "a dialog with Top above the 120 by 50 layout from panes.res, which "
                                          "shows the Label given to the placeholder, From panes, and its button "
                                          "Inner at its top left"));
    EXPECT_EQ(ui_testing::destroy_device("pfilled"), 0);
}

TEST_F(Containers, APlaceholderThatCannotBeFilledSaysSoAndStays) {
    ASSERT_EQ(ui_testing::create_device("unfilled", Dialog("unfilled", " (slot.FileName \"panes\")")), 0);
    ::testing::internal::CaptureStderr();
    // The file panes.res exists but holds just the layout side, so it is the resource name that
    // cannot be resolved. The call must report this with -1 as well as on stderr.
    EXPECT_EQ(ui_modify("unfilled", "slot", uiattr::kResName, "nothing", 0), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    // The search text stops at the opening quote, which leaves the component's printed name out of
    // the check.
    EXPECT_NE(messages.find("Failed to fix up placeholder resource 'panes' on component '"), std::string::npos)
        << messages;
    // After the failure the name still leads to a placeholder, so the dialog keeps its slot
    // component.
    EXPECT_EQ(ClassOf(component("unfilled", "slot")), UI_CLASS_PHOLDER);
    EXPECT_EQ(ui_testing::destroy_device("unfilled"), 0);
}

TEST_F(Containers, UseOffsetsHandsThePlaceholdersOffsetsOnUnlessOneWasGiven) {
    // No file or layout is named, so the placeholder stays unfilled and the values it would hand
    // on can be read from its ".values" key.
    ASSERT_EQ(ui_testing::create_device(
                  "offsets", Dialog("offsets", " (slot.UseOffsets True) (slot.LeftOffset 7) (slot.TopOffset 3)")),
              0);
    const DBHandle slot = component("offsets", "slot");
    const DBHandle values = db_subkey_by_name(slot, ".values");
    ASSERT_NE(values, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(values, uiattr::kLeftOffset), 7);
    EXPECT_EQ(_ui_attr_retrieve_int(values, uiattr::kTopOffset), 3);
    // Visibility goes on only when UseVisible asks for it.
    EXPECT_EQ(db_value_by_name(values, uiattr::kVisible), DB_NULL_HANDLE);
    EXPECT_EQ(ui_testing::destroy_device("offsets"), 0);
}

// A host dialog whose dock sits in its grid, and dialogs to dock of the given style.
void Host(const std::string& name) {
    // A failed ASSERT leaves just this helper, not the test that called it. The dock is called
    // dock in every host, so the host's name is enough to tell two docks apart.
    ASSERT_EQ(ui_testing::create_device(name, "(Dialog " + name +
                                                  " (Components (Label top) (Dock dock))"
                                                  " (Resources (top.Label \"Top\")"
                                                  " (.Layout (Grid (Rows 1 1) (Cols 1) top dock))))"),
              0);
}

// Only creates the dialog; putting it into a dock is left to kAddDialogOp. The tests use style 1
// for a dialog that a dock accepts and style 3 for one that it refuses as not modeless.
void Docked(const std::string& name, int style) {
    ASSERT_EQ(ui_testing::create_device(name, "(Dialog " + name + " (Components (PushButton body))"
                                                  " (Resources (body.Label \"Body\")"
                                                  " (.Layout (Grid (Rows 1) (Cols 1) body))"
                                                  " (.DialogStyle " + std::to_string(style) + ")))"),
              0);
}

// Follows one dock from empty through refusals and an accepted dialog back to empty, comparing
// sizes, views and the host's height on the way.
TEST_F(Containers, ADockRefusesWhatItCannotHoldAndSaysWhy) {
    Host("harbour");
    Docked("tool", 1);
    Docked("modal", 3);
    const DBHandle dock = component("harbour", "dock");
    const DBHandle host = component("harbour", "harbour");
    // Taken before anything is docked, as the measure for the end of the test: the host must be
    // higher than this while the dock is occupied and exactly this high again afterwards.
    const int empty_height = _ui_attr_retrieve_int(host, uiattr::k_Height);
    ASSERT_EQ(ClassOf(dock), UI_CLASS_DOCK);
    // Empty, it is 0 by 0 and its view stays hidden, also when Visible is set again.
    EXPECT_EQ(_ui_attr_retrieve_int(dock, uiattr::k_Width), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(dock, uiattr::k_Height), 0);
    ASSERT_EQ(ui_modify("harbour", "dock", uiattr::kVisible, 1, 0), 0);
    ASSERT_NE(_uint_view_part(dock), nullptr);
    EXPECT_NE(_uint_view_part(dock)->hidden, 0u);
    // One attempt to dock: the dialog's name, the expected result, and the start of the expected
    // message, or null where stderr is not checked.
    struct Case {
        const char* dialog;
        int result;
        const char* message;
    };
    // The order matters. The fourth row docks tool, and the fifth repeats it to be refused because
    // the dock is now taken; moved before the fourth, it would succeed.
    const Case cases[] = {
        {"modal", -1, "AddDialog: Dialog 'modal' is not modeless"},
        {"nowhere", -1, "AddDialog: Dialog 'nowhere' not found for Dock '"},
        {"", -1, "AddDialog: No Dialog name specified for Dock '"},
        {"tool", 0, nullptr},
        {"tool", -1, "AddDialog: Dock '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(ui_do_operation("harbour", "dock", kAddDialogOp, c.dialog), c.result);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        if (c.message != nullptr) {
            EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        }
    }
    const DBHandle tool = component("tool", "tool");
    // While docked, the dialog refers back to its dock. The same read must give DB_NULL_HANDLE
    // after the removal below.
    EXPECT_EQ(DBHandle(_ui_attr_retrieve_int(tool, 627)), dock);
    // The application-modal dialog served only to be refused; left up, it would block the others.
    ASSERT_EQ(ui_testing::destroy_device("modal"), 0);
    // A trail drives the docked dialog as any other.
    int activations = 0;
    // Added after the docking, so the count shows that the button still reports activations from
    // inside the dock.
    ASSERT_EQ(ui_add_action("tool", "body", UI_ACTIVATE_ACTION, Counter, &activations, nullptr), 0);
    const ui_testing::TrailResult played = ui_testing::play_trail(Trail("dock_activate.txt"));
    EXPECT_TRUE(played.ok()) << "failed at line " << played.failed_line;
    EXPECT_EQ(activations, 1);
    // The docked dialog's view lives in the dock's; its own window is kept aside, hidden.
    const auto* docked_view = static_cast<const uiView*>(_ui_dialog_main_view(tool));
    ASSERT_NE(docked_view, nullptr);
    EXPECT_EQ(docked_view->parent, _uint_view_part(dock));
    EXPECT_EQ(docked_view->window, nullptr);
    EXPECT_TRUE(ui_testing::expect_golden(ui_testing::snapshot(host), "dock_occupied",
                                          "the host dialog with Top and, below it, the dock's area grown to the "
                                          "docked dialog's size and showing the docked dialog's grey face (its "
                                          "test-class button keeps a window of its own, which does not show)"));
    // Docked, the dock takes the dialog's size.
    EXPECT_EQ(_ui_attr_retrieve_int(dock, uiattr::k_Width), _ui_attr_retrieve_int(tool, uiattr::k_Width));
    EXPECT_EQ(_ui_attr_retrieve_int(dock, uiattr::k_Height), _ui_attr_retrieve_int(tool, uiattr::k_Height));
    EXPECT_GT(_ui_attr_retrieve_int(dock, uiattr::k_Width), 0);
    ui_testing::run_until_idle();
    // Read after the idle run, when the host has been laid out around the docked dialog, and kept
    // because the removal below shrinks the host again.
    const int docked_height = _ui_attr_retrieve_int(host, uiattr::k_Height);
    EXPECT_EQ(_uint_view_part(dock)->hidden, 0u);
    EXPECT_EQ(ui_do_operation("harbour", "dock", kRemoveDialogOp, "tool"), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(DBHandle(_ui_attr_retrieve_int(tool, 627)), DB_NULL_HANDLE);
    // docked_view was fetched while the dialog was docked and is still valid here: undocking
    // detaches the same view object and does not make a new one.
    EXPECT_EQ(docked_view->parent, nullptr) << "out of the dock";
    EXPECT_NE(docked_view->window, nullptr) << "with its own window back";
    EXPECT_EQ(_ui_attr_retrieve_int(dock, uiattr::k_Width), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(dock, uiattr::k_Height), 0);
    // The host heard of it both times: it grew by the docked dialog and shrank back.
    EXPECT_GT(docked_height, empty_height);
    EXPECT_EQ(_ui_attr_retrieve_int(host, uiattr::k_Height), empty_height);
    // A dialog that is not docked there cannot be removed.
    EXPECT_EQ(ui_do_operation("harbour", "dock", kRemoveDialogOp, "tool"), -1);
    for (const char* name : {"tool", "harbour"}) {
        EXPECT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// A shown dialog moves from one dock into another, its view following; taken out, it shows in its own
// window again.
TEST_F(Containers, AShownDialogMovesBetweenDocksAndShowsInItsWindowWhenUndocked) {
    Host("north");
    Host("south");
    Docked("roamer", 1);
    const DBHandle roamer = component("roamer", "roamer");
    auto* view = static_cast<const uiView*>(_ui_dialog_main_view(roamer));
    ASSERT_NE(view, nullptr);
    // Fetched before the first docking, because view->window is null while the dialog is docked.
    // The pointer then serves to check that the window is hidden in the meantime and that the very
    // same one comes back.
    uiNativeWindow* own = view->window;
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->hidden, 0u) << "shown before it is docked";
    struct Step {
        const char* host;
        int operation;
        const char* into; // the dock host whose view holds the dialog's view after the step, or none
    } const kSteps[] = {
        {"north", kAddDialogOp, "north"},
        {"south", kAddDialogOp, "south"},
        {"south", kRemoveDialogOp, nullptr},
    };
    // The second step adds roamer to south while north still holds it, with no removal between.
    // Another dock may take over a docked dialog, whereas adding it twice to the same dock is
    // refused, as the harbour test shows.
    for (const Step& step : kSteps) {
        SCOPED_TRACE(std::string(step.operation == kAddDialogOp ? "into " : "out of ") + step.host);
        ASSERT_EQ(ui_do_operation(step.host, "dock", step.operation, "roamer"), 0);
        ui_testing::run_until_idle();
        if (step.into != nullptr) {
            // The dock is looked up in the host that should hold the view after this step, so a
            // view left behind in north fails at the second step.
            EXPECT_EQ(view->parent, _uint_view_part(component(step.into, "dock")));
            EXPECT_EQ(view->window, nullptr);
            EXPECT_NE(own->hidden, 0u) << "its own window kept aside, hidden";
        } else {
            EXPECT_EQ(view->parent, nullptr);
            EXPECT_EQ(view->window, own);
            EXPECT_EQ(own->hidden, 0u) << "a managed, mapped dialog shows again";
            EXPECT_EQ(view->hidden, 0u);
        }
    }
    for (const char* name : {"roamer", "north", "south"}) {
        EXPECT_EQ(ui_testing::destroy_device(name), 0);
    }
}

// A dialog hears of being docked and undocked; its own title bar, drawn when the system draws none,
// gives way to the dock while it is docked and shows again once it is out.
TEST_F(Containers, ADockedDialogHearsItAndItsOwnTitleBarGivesWayToTheDock) {
    Host("quay");
    // SystemTitleBar 0 makes the dialog draw a title bar of its own, which is the part this test
    // watches. Docked() does not set it, so the resource is written out here.
    ASSERT_EQ(ui_testing::create_device("titled", "(Dialog titled (Components (PushButton body))"
                                                  " (Resources (body.Label \"Body\") (.Label \"Titled\")"
                                                  " (.Layout (Grid (Rows 1) (Cols 1) body))"
                                                  " (.DialogStyle 1) (.SystemTitleBar 0)))"),
              0);
    const DBHandle titled = component("titled", "titled");
    const DBHandle bar = _ui_dialog_system_part(titled, UI_PART_TITLE_BAR);
    ASSERT_NE(bar, DB_NULL_HANDLE) << "the dialog draws its own title bar";
    int docked = 0;
    int undocked = 0;
    // Both counters are attached before the first docking. They must read 1 and 0 after it and 1
    // and 1 after the removal, so an action sent twice or for the wrong change is noticed.
    ASSERT_EQ(ui_add_action("titled", "titled", UI_DOCKED_ACTION, Counter, &docked, nullptr), 0);
    ASSERT_EQ(ui_add_action("titled", "titled", UI_UNDOCKED_ACTION, Counter, &undocked, nullptr), 0);
    // Layouts are a plain test class here: what shows is the bar's Visible.
    const auto bar_shows = [bar] { return _ui_attr_retrieve_int(bar, uiattr::kVisible) != 0; };
    ui_testing::run_until_idle();
    // Checked before docking, since the later check that the bar is gone would mean nothing if it
    // had not shown at first.
    EXPECT_TRUE(bar_shows());

    ASSERT_EQ(ui_do_operation("quay", "dock", kAddDialogOp, "titled"), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(docked, 1);
    EXPECT_EQ(undocked, 0);
    EXPECT_FALSE(bar_shows()) << "docked, the dock shows no title bar of the dialog's own";

    ASSERT_EQ(ui_do_operation("quay", "dock", kRemoveDialogOp, "titled"), 0);
    ui_testing::run_until_idle();
    EXPECT_EQ(docked, 1);
    EXPECT_EQ(undocked, 1);
    // The handle in bar is still the one from the start: docking switches the bar's Visible off
    // and on and leaves the component in place.
    EXPECT_TRUE(bar_shows()) << "in its own window again, with its title bar";
    for (const char* name : {"titled", "quay"}) {
        EXPECT_EQ(ui_testing::destroy_device(name), 0);
    }
}

TEST_F(Containers, AManagedDialogCannotGoIntoAnUnmanagedDock) {
    // The host is created straight from the string and not managed afterwards, which makes its
    // dock an unmanaged one. Host() is not used for that reason.
    ASSERT_EQ(ui_create_device_from_string("idle", "idle",
                                           "(Dialog idle (Components (Dock dock)) (Resources"
                                           " (.Layout (Grid (Rows 1) (Cols 1) dock))))"),
              0);
    Docked("busy", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation("idle", "dock", kAddDialogOp, "busy"), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    // This refusal differs from those in the harbour test: it returns -1 but prints no line
    // starting with AddDialog:, so the result is what tells the caller.
    EXPECT_EQ(messages.find("AddDialog:"), std::string::npos) << messages;
    EXPECT_EQ(ui_testing::destroy_device("busy"), 0);
    EXPECT_EQ(ui_testing::destroy_device("idle"), 0);
}

} // namespace
