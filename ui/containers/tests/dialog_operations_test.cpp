// The Dialog's operations on the native layer: raising without touching the stacking list, geometry
// by rectangle and by anchor, grid items moved in and out of the grid, children added and deleted,
// and the argument errors each reports.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/containers/blocking_dialogs.h"
#include "ui/containers/detail/dialog.h"
#include "ui/containers/tests/memory_blocks.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/grid.h"
#include "ui/kernel/operations.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ui_testing::component;

// Sends the Dialog's numbered operations to live dialogs and checks the result, the text on stderr
// and the state left behind. A test builds its dialog with Make, sends operations through Run, and
// reads the outcome back with Stored, StackingList or a lookup by name. The toolkit is started
// once for the whole suite, so the tests share its devices and stacking list. Hence the tests use
// distinct device names and destroy their devices at the end.
constexpr int kRaiseAfter = 2119;
constexpr int kAddComponent = 2053;
constexpr int kDeleteComponent = 2085;
constexpr int kAnchorPos = 2158;
constexpr int kItemModify = 2201;
constexpr int kGridSize = 2213;
constexpr int kSetRect = 2297;

// Reads the attribute store directly instead of asking an operation, so a test sees what the
// operation really left there.
int32_t Stored(DBHandle component, int attribute) {
    return _ui_attr_retrieve_int(component, attribute);
}

// A null handle asks for the whole list, and the return value is then its length; with a dialog
// the same call answers that dialog's place. The handles are copied into a vector, so a list taken
// earlier can be compared with one taken after an operation has changed the order.
std::vector<DBHandle> StackingList() {
    DBHandle* list = nullptr;
    const int count = _ui_dialog_stack_index(DB_NULL_HANDLE, &list);
    return list != nullptr ? std::vector<DBHandle>(list, list + count) : std::vector<DBHandle>();
}

class DialogOperations : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        // The descriptions used here contain Labels, so the class has to be registered before the
        // first Make. The 40 by 20 cell expected in the inquiry test comes from this test class.
        options.test_classes = {{UI_CLASS_LABEL, ui_testing::TestVariant::plain}};
        ASSERT_TRUE(ui_testing::start(options));
    }

    // A managed dialog of two labels: a in the grid, b outside it.
    DBHandle Make(const std::string& name) {
        // The layout names only a, which leaves b as a component without a cell in a grid of one
        // row and one column. EXPECT is used because GoogleTest's ASSERT macros return without a
        // value and so do not compile in a method that returns a handle.
        EXPECT_EQ(ui_testing::create_device(name, "(Dialog " + name +
                                                      " (Components (Label a) (Label b)) (Resources (.Layout "
                                                      "(Grid (Rows 1) (Cols 1) a)) (.DialogStyle 1)))"),
                  0);
        // Pending work is run before the handle is given out, because tests read positions and
        // frame sizes straight after Make.
        ui_testing::run_until_idle();
        return component(name, name);
    }

    // The operation's result and what it reported on stderr.
    template <typename... Args>
    static int Run(DBHandle dialog, int operation, std::string* messages, Args... arguments) {
        ::testing::internal::CaptureStderr();
        // The arguments are taken by value, so a string literal arrives as a plain pointer.
        // GoogleTest allows one stderr capture at a time, so Run must not be called while another
        // capture is open.
        const int result = _ui_krn_do_operation_v(dialog, operation, arguments...);
        *messages = ::testing::internal::GetCapturedStderr();
        // The text replaces what the string held before; after several calls it shows the messages
        // of the last one only.
        return result;
    }
};

TEST_F(DialogOperations, RaiseDialogAfterRaisesNativelyAndLeavesTheStackingList) {
    // The order of creation matters: the dialog made last stands nearer the front, which the index
    // check below confirms.
    const DBHandle back = Make("raise_back");
    const DBHandle front = Make("raise_front");
    const std::vector<DBHandle> before = StackingList();
    ASSERT_GE(_ui_dialog_stack_index(back, nullptr), 1);
    // A lower index is nearer the front. With back behind front, a raise that did change the list
    // would show in the comparison.
    ASSERT_LT(_ui_dialog_stack_index(front, nullptr), _ui_dialog_stack_index(back, nullptr));
    std::string messages;
    EXPECT_EQ(Run(back, kRaiseAfter, &messages, "raise_front"), 0) << messages;
    // Compares the whole list, order included, so a move of some other dialog would fail here too.
    EXPECT_EQ(StackingList(), before);
    // RaiseDialog, by contrast, moves the dialog to the front of the list.
    EXPECT_EQ(Run(back, dialog::kRaiseDialogOp, &messages), 0) << messages;
    // Places count from 1, and 1 is the front.
    EXPECT_EQ(_ui_dialog_stack_index(back, nullptr), 1);
    ui_testing::destroy_device("raise_back");
    ui_testing::destroy_device("raise_front");
}

TEST_F(DialogOperations, GeometryByRectangleAndByAnchor) {
    const DBHandle dialog = Make("geometry");
    std::string messages;
    // Taken before the call with a null rectangle, to show that the refused call returns 0 and
    // reports the error but leaves the position alone.
    const int32_t x = Stored(dialog, uiattr::kX_Pos);
    EXPECT_EQ(Run(dialog, kSetRect, &messages, static_cast<void*>(nullptr)), 0);
    EXPECT_NE(messages.find("SetComponentRect: Arguments are NULL for geometry"), std::string::npos)
        << messages;
    EXPECT_EQ(Stored(dialog, uiattr::kX_Pos), x);

    // Anchor 5 puts the middle of the outer rectangle, frame included, on the point.
    const int32_t outer_width = Stored(dialog, uiattr::k_Width) + Stored(dialog, uiattr::k_LeftDecorDim) +
                                Stored(dialog, uiattr::k_RightDecorDim);
    const int32_t outer_height = Stored(dialog, uiattr::k_Height) + Stored(dialog, uiattr::k_TopDecorDim) +
                                 Stored(dialog, uiattr::k_BottomDecorDim);
    // Without a frame the inner and outer widths would be equal, and the anchor checks could not
    // tell which one the operation uses.
    ASSERT_GT(outer_width, Stored(dialog, uiattr::k_Width));
    EXPECT_EQ(Run(dialog, kAnchorPos, &messages, 600, 400, 5), 0) << messages;
    // Integer division drops the half: an outer width of 411 gives 600 - 205 = 395.
    EXPECT_EQ(Stored(dialog, uiattr::kX_Pos), 600 - outer_width / 2);
    EXPECT_EQ(Stored(dialog, uiattr::kY_Pos), 400 - outer_height / 2);
    // Anchor 9 puts the bottom right corner of the outer rectangle on the point, so the full size
    // is subtracted: an outer width of 410 gives x = 190. The dialog has already been moved once,
    // which shows that the result does not depend on where it stood.
    EXPECT_EQ(Run(dialog, kAnchorPos, &messages, 600, 400, 9), 0) << messages;
    EXPECT_EQ(Stored(dialog, uiattr::kX_Pos), 600 - outer_width);
    EXPECT_EQ(Stored(dialog, uiattr::kY_Pos), 400 - outer_height);
    ui_testing::destroy_device("geometry");
}

TEST_F(DialogOperations, ItemModifyMovesItemsInAndOutOfTheGrid) {
    struct Case {
        const char* what;
        const char* item;
        // With give_column false the column value is not sent at all, which differs from sending
        // the unset value.
        bool give_row, give_column;
        int row, column;
        int result;
        bool in_grid;
    };
    // In the grid of Make, a holds row 0, column 0 and b has no cell. The third case therefore
    // puts b in column 1, beyond the single column of the layout, and the fourth is refused with
    // -1 while a keeps its cell.
    const Case kCases[] = {
        {"an unset row alone changes nothing", "a", true, false, -32768, 0, 0, true},
        {"an unset row and column take the item out", "a", true, true, -32768, -32768, 0, false},
        {"a row and column put an item in", "b", true, true, 0, 1, 0, true},
        {"an item with a cell cannot take a second one", "a", true, true, 0, 2, -1, true},
    };
    int number = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        // A new dialog for each case, items1 to items4, so no case starts from a grid that an
        // earlier one changed.
        const std::string name = "items" + std::to_string(++number);
        const DBHandle dialog = Make(name);
        std::string messages;
        int result = 0;
        if (c.give_row && c.give_column) {
            // The item name is followed by pairs of attribute and value, and a single 0 ends the
            // list; leaving it out would make the operation read past the arguments.
            result = Run(dialog, kItemModify, &messages, c.item, uiattr::k_GridRow, c.row, uiattr::k_GridCol,
                         c.column, 0);
        } else {
            result = Run(dialog, kItemModify, &messages, c.item, uiattr::k_GridRow, c.row, 0);
        }
        EXPECT_EQ(result, c.result) << messages;
        EXPECT_EQ(_ui_krn_comp_in_grid(component(name, c.item)) == 1, c.in_grid);
        ui_testing::destroy_device(name);
    }
}

TEST_F(DialogOperations, ChildrenAreAddedAndDeleted) {
    const DBHandle dialog = Make("children");
    std::string messages;
    // Name and class come first, then the attribute pairs. Of the last two zeros, the first is the
    // value for kSensitive and the second ends the list.
    ASSERT_EQ(
        Run(dialog, kAddComponent, &messages, "c", "Label", uiattr::k_GridRow, 0, uiattr::k_GridCol, 1,
            uiattr::kLabel, u"Added", uiattr::kSensitive, 0, 0), 0)
        << messages;
    const DBHandle added = component("children", "c");
    ASSERT_NE(added, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_comp_in_grid(added), 1);
    // Values the class keeps defaults for come from the list too.
    const auto* label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(added, uiattr::kLabel));
    // The fallback text keeps a null label from reaching the string constructor, so a missing
    // label fails the comparison instead of crashing the test.
    EXPECT_EQ(std::u16string(label != nullptr ? label : u"(none)"), u"Added");
    EXPECT_EQ(Stored(added, uiattr::kSensitive), 0);
    int columns = 0;
    int rows = 0;
    // A null name asks for the dialog's own grid; a text would name a sub-grid.
    EXPECT_EQ(Run(dialog, kGridSize, &messages, static_cast<const char*>(nullptr), &columns, &rows), 0);
    // The new label went into column 1 of a grid with one column, so there are now two columns and
    // still one row.
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(Run(dialog, kDeleteComponent, &messages, "c"), 0) << messages;
    EXPECT_EQ(component("children", "c"), DB_NULL_HANDLE);
    ui_testing::destroy_device("children");
}

TEST_F(DialogOperations, ItemInquireAnswersTheItemsCell) {
    const DBHandle dialog = Make("inquire");
    constexpr int kItemInquire = 2202;
    // The start values differ from the expected answers, so an output the operation never wrote
    // would fail its check.
    int row = 7, column = 7, spans = 0, class_id = 0;
    char* class_name = nullptr;
    char* name = nullptr;
    int32_t rect[4] = {-1, -1, -1, -1};
    std::string messages;
    // Here each attribute is paired with the address that receives its value, and the type of the
    // variable has to suit the attribute, since the compiler cannot check it.
    ASSERT_EQ(Run(dialog, kItemInquire, &messages, "a", uiattr::k_GridRow, &row, uiattr::k_GridCol, &column,
                  uiattr::k_GridHorzCells, &spans, uiattr::k_ClassId, &class_id, uiattr::k_ClassName,
                  &class_name, uiattr::k_Name, &name, uiattr::k_Rectangle, rect, 0),
              0)
        << messages;
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(spans, 1);
    // Only the bits under the mask name the class, so the others are left out of the comparison.
    EXPECT_EQ(class_id & UI_CLASS_ID_MASK, UI_CLASS_LABEL);
    EXPECT_STREQ(class_name, "Label");
    EXPECT_STREQ(name, "a");
    // The test class is 40 by 20: the cell is its size.
    EXPECT_EQ(rect[2], 40);
    EXPECT_EQ(rect[3], 20);
    // The texts are copies for the caller.
    freemem(class_name);
    freemem(name);
    // Clears the freed pointer, so the check below can show that a refused attribute writes
    // nothing to its output.
    name = nullptr;
    EXPECT_EQ(Run(dialog, kItemInquire, &messages, "a", uiattr::kLabel, &name, 0), -1);
    EXPECT_EQ(name, nullptr);
    EXPECT_NE(messages.find("Invalid attribute for component 'a'"), std::string::npos) << messages;
    ui_testing::destroy_device("inquire");
}

// A retrieval answers as an inquiry does, but its text copies go with the caller's frame.
TEST_F(DialogOperations, ItemRetrieveHandsItsTextsToTheCallersFrame) {
    const DBHandle dialog = Make("retrieve");
    constexpr int kItemRetrieve = 2203;
    const auto blocks = containers_test::MemoryBlocks;
    // The baseline is taken before the frame is opened, so the last comparison covers the frame as
    // well as the texts.
    const int32_t before = blocks();
    _ui_krn_push_retrieve_frame();
    char* class_name = nullptr;
    char* name = nullptr;
    int row = -1;
    std::string messages;
    ASSERT_EQ(Run(dialog, kItemRetrieve, &messages, "a", uiattr::k_ClassName, &class_name, uiattr::k_GridRow,
                  &row, uiattr::k_Name, &name, 0),
              0)
        << messages;
    EXPECT_STREQ(class_name, "Label");
    EXPECT_STREQ(name, "a");
    EXPECT_EQ(row, 0);
    // Two blocks for the two texts; the row is written straight into the caller's variable.
    EXPECT_EQ(blocks() - before, 2);
    // The texts are gone after this, so they are compared before it and are not passed to freemem,
    // unlike those of an inquiry.
    _ui_krn_pop_retrieve_frame();
    EXPECT_EQ(blocks(), before) << "the frame's end frees the texts the retrieval handed out";
    ui_testing::destroy_device("retrieve");
}

TEST_F(DialogOperations, ArgumentErrorsAreReported) {
    EXPECT_EQ(ui_testing::create_device(
                  "nogrid", "(Dialog nogrid (Components (Label a)) (Resources (.DialogStyle 1)))"),
              0);
    // This dialog has no layout and so no grid, which the last case needs.
    const DBHandle bare = component("nogrid", "nogrid");
    const DBHandle dialog = Make("errors");
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so both dialogs are passed
        // to each case, which uses the one it needs.
        int (*run)(DBHandle, DBHandle, std::string*);
        int result;
        const char* message;
    };
    const Case kCases[] = {
        {"ItemModify without a name",
         [](DBHandle d, DBHandle, std::string* m) {
             return Run(d, kItemModify, m, static_cast<const char*>(nullptr), 0);
         },
         -1, "Dialog ItemModify: Item name is NULL for errors"},
        {"ItemModify of an unknown item",
         [](DBHandle d, DBHandle, std::string* m) { return Run(d, kItemModify, m, "zz", 0); }, -1,
         "Dialog: errors does not contain an item named zz"},
        {"AddComponent without a name",
         [](DBHandle d, DBHandle, std::string* m) {
             return Run(d, kAddComponent, m, static_cast<const char*>(nullptr), "Label", 0);
         },
         -1, "Dialog AddComponent: New component name is NULL"},
        {"AddComponent of an unknown class",
         [](DBHandle d, DBHandle, std::string* m) { return Run(d, kAddComponent, m, "n", "NoSuchClass", 0); },
         -1, "Dialog AddComponent: New component class is NULL"},
        {"DeleteComponent of an unknown child",
         [](DBHandle d, DBHandle, std::string* m) { return Run(d, kDeleteComponent, m, "zz"); }, -1,
         "DeleteComponent: Failed to find component named 'zz' in Dialog 'errors'"},
        {"get_grid_size of an unknown sub-grid",
         [](DBHandle d, DBHandle, std::string* m) {
             int c = 0, r = 0;
             return Run(d, kGridSize, m, "nosub", &c, &r);
         },
         -1, "Dialog GetGridSize: sub-grid 'nosub' not found"},
        {"get_grid_size without a grid answers 0 by 0",
         [](DBHandle, DBHandle b, std::string* m) {
             int c = 7, r = 7;
             const int result = Run(b, kGridSize, m, static_cast<const char*>(nullptr), &c, &r);
             // The outputs start at 7, so 0 by 0 must have been written by the operation. The
             // value -2 marks a wrong answer and cannot be mistaken for the operation's own -1.
             return result == 0 && c == 0 && r == 0 ? 0 : -2;
         },
         0, nullptr},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        std::string messages;
        EXPECT_EQ(c.run(dialog, bare, &messages), c.result) << messages;
        // A null message means that the case expects no particular text.
        if (c.message != nullptr) {
            EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
        }
    }
    ui_testing::destroy_device("errors");
    ui_testing::destroy_device("nogrid");
}

} // namespace
