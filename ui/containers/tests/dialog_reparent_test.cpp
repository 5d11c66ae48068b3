// Moving a component of the dialog's device under the dialog itself: a class the Dialog takes moves and
// gets the attributes given with it; a class that only a Layout takes is refused and stays where it was.
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ui_testing::component;

// Builds a small device for each of two child classes, puts an item of that class in the layout
// nested in the dialog, and then asks the dialog itself to take the item. Parent, attribute and
// error output are read afterwards and compared with the case's one expectation. The suite's
// set-up has to register the second class first, because the item is created by its class name.
constexpr int kAddComponent = 2053;
constexpr int kReparentComponent = 2368;

// A class the application registers for layouts only.
int BeadSetup(const char*, int*, void**, int*, int32_t**, int*, int32_t**, void**, int* accepting_count,
              int32_t** accepting, int*, int32_t**) {
    // Static because the caller gets a pointer to this array and reads it after the function has
    // returned.
    static int32_t parents[] = {UI_CLASS_LAYOUT};
    *accepting_count = 1;
    *accepting = parents;
    return 0;
}

class DialogReparent : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        // A result below the built-in class count, such as a negative error, stops the suite here.
        ASSERT_GE(_ui_krn_register_component_class("Bead", BeadSetup), UI_BUILTIN_CLASS_COUNT);
    }
};

TEST_F(DialogReparent, OnlyAClassTheDialogTakesLeavesItsLayout) {
    struct Case {
        const char* type;
        bool moves;
    };
    const Case cases[] = {{"Label", true}, {"Bead", false}};
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The devices are reparent1 and reparent2, so the cases share no components.
        const std::string device = "reparent" + std::to_string(++made);
        ASSERT_EQ(ui_testing::create_device(device, "(Dialog " + device +
                                                        " (Components (SubLayout panel)) (Resources"
                                                        " (.Layout (Grid (Rows 1) (Cols 1) panel))))"
                                                        " (Layout panel (Components (Label a)) (Resources"
                                                        " (.Layout (Grid (Rows 1) (Cols 1) a))))"),
                  0);
        ASSERT_EQ(ui_do_operation(device.c_str(), "panel", kAddComponent, "item", c.type, 0), 0);
        ui_testing::run_until_idle();
        const DBHandle dialog = component(device, device);
        const DBHandle panel = component(device, "panel");
        const DBHandle item = component(device, "item");
        // The starting state matters: with Sensitive at 1 here, a 0 found later can only have come
        // with the move.
        ASSERT_EQ(db_parent_key(item), panel);
        ASSERT_EQ(_ui_attr_retrieve_int(item, uiattr::kSensitive), 1);

        ::testing::internal::CaptureStderr();
        const int result = _ui_krn_do_operation_v(dialog, kReparentComponent, "item", uiattr::kSensitive,
                                                  intptr_t(0), 0);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        // The operation answers 0 for the refused class too, so only the parent and the message
        // tell the two outcomes apart.
        EXPECT_EQ(result, 0) << messages;
        EXPECT_EQ(db_parent_key(item), c.moves ? dialog : panel);
        const std::string refusal = "Component <item> of class <Bead> not allowed as child of Dialog <" + device + ">";
        // This checks both directions: the text must appear for Bead and must be absent for Label.
        EXPECT_EQ(messages.find(refusal) != std::string::npos, !c.moves) << messages;
        EXPECT_EQ(_ui_attr_retrieve_int(item, uiattr::kSensitive), c.moves ? 0 : 1)
            << "the attributes come only with the move";
        ui_testing::destroy_device(device);
    }
}

} // namespace
