// A component class that the application registers: its do_operation comes first, its items are found
// only through it, and each simple item keeps a child view at its position.
#include "ui/containers/user_defined.h"
#include "ui/events/desktop/help.h"
#include "ui/events/keyboard/keyboard.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/args.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/focus.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/native/base/dnd.h"
#include "ui/native/drag_drop.h"
#include "ui/native/events.h"
#include "ui/native/routing.h"
#include "ui/native/views.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

namespace {

using ui_testing::component;

constexpr int kAddComponentOp = 2053;
constexpr int kDeleteComponentOp = 2085;
constexpr int kItemModifyOp = 2201;

// What the class's do_operation does with an AddComponent: leave it, take it over, or make an item of
// its own through the component's operation before leaving the rest to the toolkit.
enum class Mode { leave, take, nested };
Mode mode = Mode::leave;
std::vector<std::string> taken;

int BoxOperation(const char* dialog, const char* name, int* handled, int operation, ui_krn_args* arguments) {
    if (operation != kAddComponentOp) {
        return 0;
    }
    const auto* child = static_cast<const char*>(arguments->next_pointer());
    switch (mode) {
    case Mode::take:
        taken.push_back(child != nullptr ? child : "");
        *handled = 1;
        return 0;
    case Mode::nested:
        // Its own call on its own component goes to the built-in creation.
        *handled = 1;
        return ui_do_operation(dialog, name, kAddComponentOp, (std::string(child) + "_own").c_str(), "Label", 0);
    case Mode::leave:
        return 0;
    }
    return 0;
}

int BoxSetup(const char*, int*, void**, int*, int32_t**, int*, int32_t**, void** words, int* accepting_count,
             int32_t** accepting, int* child_count, int32_t** children) {
    static int32_t parents[] = {UI_CLASS_DIALOG};
    static int32_t kids[] = {UI_CLASS_LABEL, UI_CLASS_PUSH_BUTTON};
    words[UI_USERDEF_DO_OPERATION] = reinterpret_cast<void*>(BoxOperation);
    *accepting_count = 1;
    *accepting = parents;
    *child_count = 2;
    *children = kids;
    return 0;
}

// A Strip lays its items out in a row, 60 pixels apart, each 50 by 20; it asks for 200 by 30.
constexpr int kSetComponentRectOp = 2297;

int StripSize(const char*, const char*, ui_krn_size* size, ui_krn_size* minimum) {
    *size = {200, 30};
    *minimum = {200, 30};
    return 0;
}

int StripResize(const char* dialog, const char* name, int, int, int, int) {
    const DBHandle strip = component(dialog, name);
    int i = 0;
    for (DBHandle item = db_first_subkey(strip); item != DB_NULL_HANDLE; item = db_next_subkey(strip, item), ++i) {
        ui_krn_rect rect{i * 60, 0, 50, 20};
        _ui_krn_do_operation_v(item, kSetComponentRectOp, &rect);
    }
    return 0;
}

int StripSetup(const char*, int* default_count, void** defaults, int* appl_count, int32_t** appl_attrs, int*,
               int32_t**, void** words, int* accepting_count, int32_t** accepting, int* child_count,
               int32_t** children) {
    // A strip can be dragged and has help; the application may make it insensitive.
    static ui_attr_default own[] = {
        {uiattr::kValidDragSite, 0}, {uiattr::kHelpText, ui_default_empty_wide}, {UI_ATTR_NONE, 0}};
    static int32_t settable[] = {uiattr::kSensitive, uiattr::kValidDragSite, uiattr::kHelpText};
    *default_count = 2;
    *defaults = own;
    *appl_count = 3;
    *appl_attrs = settable;
    static int32_t parents[] = {UI_CLASS_DIALOG};
    static int32_t kids[] = {UI_CLASS_LABEL, UI_CLASS_PUSH_BUTTON};
    words[UI_USERDEF_GET_SIZE] = reinterpret_cast<void*>(StripSize);
    words[UI_USERDEF_RESIZE] = reinterpret_cast<void*>(StripResize);
    *accepting_count = 1;
    *accepting = parents;
    *child_count = 2;
    *children = kids;
    return 0;
}

// A Holder takes Layouts, which hold Labels, and asks for 100 by 40.
int HolderSize(const char*, const char*, ui_krn_size* size, ui_krn_size* minimum) {
    *size = {100, 40};
    *minimum = {100, 40};
    return 0;
}

int HolderSetup(const char*, int*, void**, int*, int32_t**, int*, int32_t**, void** words, int* accepting_count,
                int32_t** accepting, int* child_count, int32_t** children) {
    static int32_t parents[] = {UI_CLASS_DIALOG};
    static int32_t kids[] = {UI_CLASS_LAYOUT, UI_CLASS_LABEL};
    words[UI_USERDEF_GET_SIZE] = reinterpret_cast<void*>(HolderSize);
    *accepting_count = 1;
    *accepting = parents;
    *child_count = 2;
    *children = kids;
    return 0;
}

DBHandle Strip(const std::string& device, const char* item_class) {
    const std::string text = "(Dialog " + device + " (Components (Strip strip)) (Resources"
                             " (.Layout (Grid (Rows 1) (Cols 1) strip))))";
    if (ui_testing::create_device(device, text) != 0) {
        return DB_NULL_HANDLE;
    }
    for (const char* name : {"a", "b", "c"}) {
        if (ui_do_operation(device.c_str(), "strip", kAddComponentOp, name, item_class, 0) != 0) {
            return DB_NULL_HANDLE;
        }
    }
    ui_testing::run_until_idle();
    // Laid out again with its items, as a parent does when the strip changes.
    const DBHandle strip = component(device, "strip");
    _ui_krn_resize(strip, 0, 0, 200, 30);
    ui_testing::run_until_idle();
    return strip;
}

class UserDefined : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        // The new class id.
        ASSERT_GE(_ui_krn_register_component_class("Box", BoxSetup), UI_BUILTIN_CLASS_COUNT);
        ASSERT_GE(_ui_krn_register_component_class("Strip", StripSetup), UI_BUILTIN_CLASS_COUNT);
        ASSERT_GE(_ui_krn_register_component_class("Holder", HolderSetup), UI_BUILTIN_CLASS_COUNT);
    }
    void SetUp() override {
        mode = Mode::leave;
        taken.clear();
    }
};

// A dialog holding a Label "top" and a Box "box" added after creation.
DBHandle Box(const std::string& device) {
    const std::string text = "(Dialog " + device +
                             " (Components (Label top)) (Resources (top.Label \"Top\")"
                             " (.Layout (Grid (Rows 1) (Cols 1) top))))";
    if (ui_testing::create_device(device, text) != 0 ||
        ui_do_operation(device.c_str(), device.c_str(), kAddComponentOp, "box", "Box", 0) != 0) {
        return DB_NULL_HANDLE;
    }
    ui_testing::run_until_idle();
    return component(device, "box");
}

int Int(DBHandle key, int attribute) {
    return _ui_attr_retrieve_int(key, attribute);
}

std::string Captured(const std::function<void()>& run) {
    ::testing::internal::CaptureStderr();
    run();
    return ::testing::internal::GetCapturedStderr();
}

TEST_F(UserDefined, TheClassOperationComesFirstAndItsOwnCallsReachTheToolkit) {
    const DBHandle box = Box("first");
    ASSERT_NE(box, DB_NULL_HANDLE);
    mode = Mode::take;
    EXPECT_EQ(ui_do_operation("first", "box", kAddComponentOp, "kept", "Label", 0), 0);
    EXPECT_EQ(taken, std::vector<std::string>{"kept"});
    EXPECT_EQ(db_subkey_by_name(box, "kept"), DB_NULL_HANDLE);
    mode = Mode::nested;
    EXPECT_EQ(ui_do_operation("first", "box", kAddComponentOp, "inner", "Label", 0), 0);
    EXPECT_EQ(db_subkey_by_name(box, "inner"), DB_NULL_HANDLE);
    const DBHandle own = db_subkey_by_name(box, "inner_own");
    ASSERT_NE(own, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_is_virtual(own), 1);
    mode = Mode::leave;
    EXPECT_EQ(ui_do_operation("first", "box", kAddComponentOp, "plain", "Label", 0), 0);
    EXPECT_NE(db_subkey_by_name(box, "plain"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(box, uiattr::k_ComponentFlags), 0);
    EXPECT_EQ(ui_testing::destroy_device("first"), 0);
}

TEST_F(UserDefined, ItemsAreFoundOnlyThroughTheirOwner) {
    const DBHandle box = Box("items");
    ASSERT_NE(box, DB_NULL_HANDLE);
    ASSERT_EQ(ui_do_operation("items", "items", kAddComponentOp, "box2", "Box", 0), 0);
    // Two items named alike, one in each box, and then a dialog component of that name: the items
    // stay out of the dialog's name table, so its look-up finds the dialog's own.
    EXPECT_EQ(ui_do_operation("items", "box", kAddComponentOp, "same", "Label", 0), 0);
    EXPECT_EQ(ui_do_operation("items", "box2", kAddComponentOp, "same", "Label", 0), 0);
    ASSERT_EQ(ui_do_operation("items", "items", kAddComponentOp, "same", "Label", 0), 0);
    const DBHandle own = component("items", "same");
    ASSERT_NE(own, DB_NULL_HANDLE);
    EXPECT_EQ(db_parent_key(own), component("items", "items"));
    EXPECT_EQ(ui_do_operation("items", "box", kItemModifyOp, "same", uiattr::kLabel, u"Item", 0), 0);
    const auto* item_label =
        static_cast<const char16_t*>(_ui_attr_retrieve_ptr(db_subkey_by_name(box, "same"), uiattr::kLabel));
    ASSERT_NE(item_label, nullptr);
    EXPECT_EQ(std::u16string(item_label), u"Item");
    const auto* own_label = static_cast<const char16_t*>(_ui_attr_retrieve_ptr(own, uiattr::kLabel));
    EXPECT_TRUE(own_label == nullptr || std::u16string(own_label) != u"Item");
    // A child the kernel created the ordinary way is no item.
    ASSERT_NE(_ui_krn_create_component(box, "ordinary", uintptr_t(UI_CLASS_LABEL), 0), DB_NULL_HANDLE);
    const std::string messages = Captured(
        [] { EXPECT_EQ(ui_do_operation("items", "box", kItemModifyOp, "ordinary", uiattr::kLabel, u"x", 0), -1); });
    EXPECT_NE(messages.find("ItemModify: name 'ordinary' is not a sub-component of"), std::string::npos) << messages;
    EXPECT_EQ(ui_testing::destroy_device("items"), 0);
}

// An attribute refused when an item is made does not stop the ones after it; an item's modify goes
// straight to its class, which takes the list whole.
TEST_F(UserDefined, AnItemsAttributeListIsAppliedWhole) {
    constexpr int32_t kBlue = 0x01F0C080, kRed = 0x010000F0;
    const DBHandle box = Box("refusals");
    ASSERT_NE(box, DB_NULL_HANDLE);
    Captured([] {
        EXPECT_EQ(ui_do_operation("refusals", "box", kAddComponentOp, "item", "Label", uiattr::kMaxLen, 5,
                                  uiattr::kBackgroundColor, kBlue, 0),
                  0);
    });
    const DBHandle item = db_subkey_by_name(box, "item");
    ASSERT_NE(item, DB_NULL_HANDLE);
    EXPECT_EQ(Int(item, uiattr::kBackgroundColor), kBlue);
    EXPECT_EQ(ui_do_operation("refusals", "box", kItemModifyOp, "item", uiattr::kMaxLen, 5,
                              uiattr::kBackgroundColor, kRed, 0),
              0);
    EXPECT_EQ(Int(item, uiattr::kBackgroundColor), kRed);
    EXPECT_EQ(ui_testing::destroy_device("refusals"), 0);
}

// Items made before their owner is managed are managed with all they hold when it is sized.
TEST_F(UserDefined, AnItemMadeBeforeItsOwnerIsManagedIsManagedWithItsSubTree) {
    constexpr int kItemDoOperationOp = 2287;
    const std::string text = "(Dialog held (Components (Holder holder)) (Resources"
                             " (.Layout (Grid (Rows 1) (Cols 1) holder))))";
    ASSERT_EQ(ui_create_device_from_string("held", "held", text.c_str()), 0);
    const DBHandle holder = component("held", "holder");
    ASSERT_NE(holder, DB_NULL_HANDLE);
    ASSERT_NE(_ui_krn_is_managed(holder), 1);
    ASSERT_EQ(ui_do_operation("held", "holder", kAddComponentOp, "pane", "Layout", 0), 0);
    ASSERT_EQ(ui_do_operation("held", "holder", kItemDoOperationOp, "pane", kAddComponentOp, "inner", "Label", 0), 0);
    const DBHandle pane = db_subkey_by_name(holder, "pane");
    ASSERT_NE(pane, DB_NULL_HANDLE);
    const DBHandle inner = db_subkey_by_name(pane, "inner");
    ASSERT_NE(inner, DB_NULL_HANDLE);
    ui_krn_size size{}, minimum{};
    ASSERT_EQ(_ui_krn_get_size(holder, &size, &minimum), 0);
    EXPECT_EQ(_ui_krn_is_managed(pane), 1);
    EXPECT_EQ(_ui_krn_is_managed(inner), 1) << "the item's own children with it";
    EXPECT_EQ(size.width, 100);
    EXPECT_EQ(ui_testing::destroy_device("held"), 0);
}

TEST_F(UserDefined, DeletingTheSecondOfThreeItemsMovesTheThirdsViewUp) {
    const DBHandle box = Box("views");
    ASSERT_NE(box, DB_NULL_HANDLE);
    for (const char* name : {"one", "two", "three"}) {
        ASSERT_EQ(ui_do_operation("views", "box", kAddComponentOp, name, "Label", 0), 0);
    }
    const DBHandle three = db_subkey_by_name(box, "three");
    void* before = nullptr;
    ASSERT_EQ(_ui_krn_get_nursery(box, three, &before), 0);
    ASSERT_NE(before, nullptr);
    void* second = nullptr;
    ASSERT_EQ(_ui_krn_get_nursery(box, db_subkey_by_name(box, "two"), &second), 0);
    EXPECT_NE(second, before);
    ASSERT_EQ(ui_do_operation("views", "box", kDeleteComponentOp, "two"), 0);
    EXPECT_EQ(db_subkey_by_name(box, "two"), DB_NULL_HANDLE);
    EXPECT_EQ(db_key_index(three), 1);
    void* after = nullptr;
    ASSERT_EQ(_ui_krn_get_nursery(box, three, &after), 0);
    EXPECT_EQ(after, before);
    const std::string messages =
        Captured([] { EXPECT_EQ(ui_do_operation("views", "box", kDeleteComponentOp, "two"), -1); });
    EXPECT_NE(messages.find("UserDefined DeleteComponent: Could not find component named <two>"), std::string::npos)
        << messages;
    EXPECT_EQ(ui_testing::destroy_device("views"), 0);
}

uiView* ViewOf(DBHandle key) {
    void* parts = nullptr;
    return _ui_attr_retrieve(key, uiattr::k_ClassParts, &parts) >= 0 && parts != nullptr ? static_cast<uiView**>(parts)[0]
                                                                                          : nullptr;
}

uiView* ChildView(DBHandle strip, const char* item) {
    void* view = nullptr;
    _ui_krn_get_nursery(strip, db_subkey_by_name(strip, item), &view);
    return static_cast<uiView*>(view);
}

// The strip's shown item views from the topmost down (a hidden item's 0 by 0 view is left out), and
// the size of item c's view.
std::vector<std::string> ShownOrder(DBHandle strip) {
    std::vector<std::string> order;
    for (uiView* view = ViewOf(strip)->first_child; view != nullptr; view = view->next) {
        for (const char* name : {"a", "b", "c"}) {
            if (view == ChildView(strip, name) && view->width > 0 && view->height > 0) {
                order.emplace_back(name);
            }
        }
    }
    return order;
}

// An AlwaysOnTop item stays in front however often the others are placed again; a hidden item keeps
// its view, sized 0 by 0 and out of the stacking, and comes back with its size when shown.
TEST_F(UserDefined, AnItemOnTopStaysInFrontAndAHiddenOneKeepsAnEmptyView) {
    const DBHandle strip = Strip("stacked", "Label");
    ASSERT_NE(strip, DB_NULL_HANDLE);
    ASSERT_NE(ViewOf(strip), nullptr);
    EXPECT_EQ(ShownOrder(strip), (std::vector<std::string>{"a", "b", "c"}));
    uiView* c_view = ChildView(strip, "c");
    struct Step {
        const char* what;
        const char* item;
        int attribute;
        int value;
        std::vector<std::string> shown;
        int c_width;
    } const kSteps[] = {
        {"b on top", "b", uiattr::kAlwaysOnTop, 1, {"b", "a", "c"}, 50},
        {"a placed again", "a", uiattr::kAlwaysOnTop, 0, {"b", "a", "c"}, 50},
        {"c hidden", "c", uiattr::kVisible, 0, {"b", "a"}, 0},
        {"c shown", "c", uiattr::kVisible, 1, {"b", "a", "c"}, 50},
    };
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.what);
        ASSERT_EQ(ui_do_operation("stacked", "strip", kItemModifyOp, step.item, step.attribute, step.value, 0), 0);
        // Laid out again by its parent: the strip places every item.
        ASSERT_EQ(_ui_krn_resize(strip, 0, 0, 200, 30), 0);
        ui_testing::run_until_idle();
        EXPECT_EQ(ShownOrder(strip), step.shown);
        EXPECT_EQ(ChildView(strip, "c"), c_view) << "the item keeps its view";
        EXPECT_EQ(c_view->width, step.c_width);
        EXPECT_EQ(c_view->parent, ViewOf(strip));
    }
    EXPECT_EQ(ui_testing::destroy_device("stacked"), 0);
}

// The component whose view holds the keyboard focus: an item is virtual, so its device records the
// strip as its focus and only the views tell the items apart.
DBHandle ViewFocus() {
    const uiView* view = _ui_view_get_focus();
    return view != nullptr ? view->component : DB_NULL_HANDLE;
}

// Tab in the strip moves the focus from item to item in child order and stops at the last outside a
// popup; the left arrow walks back and stops at the first.
TEST_F(UserDefined, FocusMovesAmongTheItemsInChildOrderAndStopsAtTheEnds) {
    const DBHandle strip = Strip("focused", "PushButton");
    ASSERT_NE(strip, DB_NULL_HANDLE);
    const int tab = int(ui_key_code(0, UI_KEY_TAB));
    const int left = int(ui_key_code(0, UI_KEY_LEFT));
    struct Case {
        const char* from;
        int key;
        int answer;
        const char* focused;
    } const kCases[] = {
        {"a", tab, 0, "b"},
        {"b", tab, 0, "c"},
        {"c", tab, -1, "c"},
        {"c", left, 0, "b"},
        {"a", left, -1, "a"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.from) + (c.key == tab ? " Tab" : " Left"));
        const DBHandle from = db_subkey_by_name(strip, c.from);
        ASSERT_EQ(_ui_krn_set_focus(from), 0);
        ui_testing::run_until_idle();
        ASSERT_EQ(ViewFocus(), from);
        EXPECT_EQ(_ui_krn_call_move_focus(strip, from, c.key), c.answer);
        ui_testing::run_until_idle();
        EXPECT_EQ(ViewFocus(), db_subkey_by_name(strip, c.focused));
    }
    EXPECT_EQ(ui_testing::destroy_device("focused"), 0);
}

// A key pressed on the strip's own view: Tab goes to the focus keys and moves the focus on from the
// strip, Enter goes to the key dispatch, which presses the dialog's default button.
int Count(void* counter, void*) {
    ++*static_cast<int*>(counter);
    return 0;
}

TEST_F(UserDefined, TheStripsViewHandsTabToTheFocusKeysAndOtherKeysToTheKeyDispatch) {
    const std::string text = "(Dialog keyed (Components (Strip strip) (PushButton ok)) (Resources"
                             " (ok.Label \"OK\") (.DefaultButton \"ok\") (.Layout (Grid (Rows 1 1) (Cols 1) strip ok))))";
    ASSERT_EQ(ui_testing::create_device("keyed", text), 0);
    const DBHandle strip = component("keyed", "strip");
    const DBHandle ok = component("keyed", "ok");
    uiView* view = ViewOf(strip);
    ASSERT_NE(view, nullptr);
    int pressed = 0;
    ASSERT_EQ(ui_add_action("keyed", "ok", UI_ACTIVATE_ACTION, Count, &pressed, nullptr), 0);
    struct Case {
        const char* what;
        uint32_t key;
        DBHandle focus;
        int presses;
    } const kCases[] = {
        {"Tab: on to the button", ui_key_code(0, UI_KEY_TAB), ok, 0},
        {"Enter: the default button", ui_key_code(0, UI_KEY_ENTER), ok, 1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        pressed = 0;
        uiEvent event;
        event.type = UI_EVENT_KEY_PRESS;
        event.key = c.key;
        _ui_view_call_handler(view, &event);
        ui_testing::run_until_idle();
        EXPECT_EQ(_ui_krn_get_focus(strip), c.focus);
        EXPECT_EQ(pressed, c.presses);
    }
    EXPECT_EQ(ui_testing::destroy_device("keyed"), 0);
}

// Moving with the first button held over an armed strip starts its drag once the pointer leaves it,
// and only while the strip is sensitive.
TEST_F(UserDefined, AMoveWithTheButtonHeldStartsTheStripsDrag) {
    for (const bool sensitive : {true, false}) {
        SCOPED_TRACE(sensitive ? "sensitive" : "insensitive");
        const DBHandle strip = Strip("dragged", "Label");
        ASSERT_NE(strip, DB_NULL_HANDLE);
        ASSERT_EQ(ui_modify("dragged", "strip", uiattr::kValidDragSite, 1, uiattr::kSensitive, sensitive ? 1 : 0, 0), 0);
        uiView* view = ViewOf(strip);
        ASSERT_NE(view, nullptr);
        // Armed as a press on it does.
        ASSERT_EQ(_ui_dnd_arm(strip, 10, 10, nullptr), 0);
        int x = 0;
        int y = 0;
        _ui_view_translate_coords(_ui_view_root(view), view, &x, &y);
        uiEvent inside;
        inside.type = UI_EVENT_BUTTON1_MOTION;
        inside.x = x + 20;
        inside.y = y + 10;
        _ui_view_call_handler(view, &inside);
        EXPECT_EQ(_ui_dnd_get_source(), DB_NULL_HANDLE) << "still over the strip";
        uiEvent outside = inside;
        outside.y = y + 40;
        _ui_view_call_handler(view, &outside);
        EXPECT_EQ(_ui_dnd_get_source() == strip, sensitive);
        _ui_dnd_start(DB_NULL_HANDLE);
        _ui_dnd_arm(DB_NULL_HANDLE, 0, 0, nullptr);
        ui_testing::run_until_idle();
        EXPECT_EQ(ui_testing::destroy_device("dragged"), 0);
    }
}

// The pointer entering the strip's view brings up its help bubble after the help time; not while the
// strip is insensitive, nor for a crossing that is only virtual.
TEST_F(UserDefined, ThePointerOnTheStripsViewBringsUpItsHelp) {
    struct Case {
        const char* what;
        int sensitive;
        int32_t detail;
        int shown;
    } const kCases[] = {
        {"entered", 1, 0, 1},
        {"insensitive", 0, 0, 0},
        {"a virtual crossing", 1, 2, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const DBHandle strip = Strip("helped", "Label");
        ASSERT_NE(strip, DB_NULL_HANDLE);
        const DBHandle dialog = component("helped", "helped");
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpType, UI_POP_HELP, 1), 0);
        ASSERT_EQ(_ui_attr_modify(dialog, uiattr::kHelpTimer, 1000, 1), 0);
        ASSERT_EQ(ui_modify("helped", "strip", uiattr::kHelpText, u"About the strip", uiattr::kSensitive, c.sensitive, 0),
                  0);
        ui_testing::run_until_idle();
        uiEvent enter;
        enter.type = UI_EVENT_ENTER;
        enter.detail = c.detail;
        _ui_view_call_handler(ViewOf(strip), &enter);
        ui_testing::advance(3000);
        EXPECT_EQ(_ui_help_bubble_view().visible, c.shown);
        uiEvent leave;
        leave.type = UI_EVENT_LEAVE;
        _ui_view_call_handler(ViewOf(strip), &leave);
        ui_testing::advance(3000);
        EXPECT_EQ(_ui_help_bubble_view().visible, 0) << "gone once the pointer left";
        EXPECT_EQ(ui_testing::destroy_device("helped"), 0);
    }
}

} // namespace
