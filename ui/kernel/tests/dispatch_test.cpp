// The kernel's wrappers of the instance methods: empty slots, missing method tables, geometry, size
// groups and the wheel.
#include "ui/graphics/base/component_fonts.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/tests/kernel_fixture.h"
#include "ui/native/base/window_services.h"

#include <map>
#include <string>

namespace {

using kernel_test::Errors;
using kernel_test::KernelTest;

// Drives the kernel's instance-method wrappers against a stub class whose methods record each call
// in this map, under a key of method and component name such as "resize box". The fixture
// registers a plain class and a container class, builds a device, and makes components under it
// whose attributes steer the wrappers. A test then calls a wrapper and compares its return value,
// the recorded calls, the stored attributes and the reported errors. The map is global, so set-up
// empties it before each test.
std::map<std::string, int> calls;
int shadow_resize_result = 0;

std::string NameOf(DBHandle key) {
    return db_key_name(key);
}

// Only a component named "shadow" can be made to fail, so a test can break the shadow's resize
// while its owner's succeeds.
int Resize(DBHandle component, int, int, int, int) {
    ++calls["resize " + NameOf(component)];
    return NameOf(component) == "shadow" ? shadow_resize_result : 0;
}

// Reports the component's own IdealWidth and a fixed height of 20 in both sizes, so a width that
// differs from IdealWidth must have come from the kernel's wrapper.
int GetSize(DBHandle component, ui_krn_size* size, ui_krn_size* second) {
    ++calls["get_size " + NameOf(component)];
    size->width = _ui_attr_retrieve_int(component, uiattr::kIdealWidth);
    size->height = 20;
    *second = *size;
    return 0;
}

// The 7 lets a test tell this answer, passed through unchanged, from the 0 given when nobody takes
// the wheel.
int Wheel(DBHandle component, intptr_t, intptr_t, intptr_t, intptr_t) {
    ++calls["wheel " + NameOf(component)];
    return 7;
}

int FailingNotify(DBHandle, int) {
    return -1;
}

// The refresh sees what the style and font layers did before it.
int RefreshColors(DBHandle component, int) {
    // Stores the style id found at refresh time instead of a count: a value of 3 means style 3 was
    // in force, not that three refreshes ran.
    calls["refresh " + NameOf(component)] = _ui_attr_retrieve_int(component, uiattr::k_StyleID);
    return 0;
}

int ResolveStyle(DBHandle component) {
    ++calls["style " + NameOf(component)];
    return _ui_attr_modify(component, uiattr::k_StyleID, 3, 0);
}

int RescaleFont(DBHandle component) {
    ++calls["rescale " + NameOf(component)];
    return 0;
}

// Fills five slots and leaves the others alone. The tests of empty slots depend on that, for
// example those for post callback, unrealize and foreground drawing.
int BoxSetup(DBHandle, ui_class_methods*, ui_creation_methods*, ui_inst_methods* methods) {
    methods->resize = Resize;
    methods->get_size = GetSize;
    methods->mousewheel = Wheel;
    methods->modify_notify = FailingNotify;
    methods->refresh_colors = RefreshColors;
    return 0;
}

// Differs from SimpleClass only in reporting one child class, which is what makes the registered
// class a container. The array is static because its address is handed to the caller and must stay
// valid after the return.
int ContainerClass(const char*, int*, void**, int*, int32_t**, int*, int32_t**, void**, int*, int32_t**,
                   int* child_count, int32_t** children) {
    static int32_t kChildren[] = {UI_CLASS_LABEL};
    *child_count = 1;
    *children = kChildren;
    return 0;
}

// Writes none of its out-parameters, so the class is registered with whatever the caller set
// beforehand and has no child classes of its own to report.
int SimpleClass(const char*, int*, void**, int*, int32_t**, int*, int32_t**, void**, int*, int32_t**, int*,
                int32_t**) {
    return 0;
}

class Dispatch : public KernelTest {
protected:
    void SetUp() override {
        // The class setup and resource hooks go in before the base set-up and come out after the
        // base tear-down, so both base steps run with them in place. The class setup must also be
        // known before the two classes are registered below.
        _ui_krn_set_class_setup(UI_USER_CLASS_SETUP, BoxSetup);
        _ui_krn_set_resource_hooks(&kernel_test::kInstanceHooks);
        KernelTest::SetUp();
        calls.clear();
        shadow_resize_result = 0;
        box_class_ = _ui_krn_register_component_class("Box", SimpleClass);
        frame_class_ = _ui_krn_register_component_class("Frame", ContainerClass);
        ASSERT_GT(box_class_, 0);
        ASSERT_GT(frame_class_, 0);
        device_ = db_add_key_by_handle(kernel_test::instance_root, "dlg", DB_DIRECT_KEY);
        ASSERT_EQ(_ui_attr_modify(device_, uiattr::k_ClassId, frame_class_, 0), 0);
        // The device is its own device: its DeviceValue holds its own handle, while components
        // made later hold the handle of this key.
        ASSERT_EQ(_ui_attr_modify(device_, uiattr::k_DeviceValue, intptr_t(device_), 0), 0);
    }
    void TearDown() override {
        // A device's name hash goes with the device, which these tests never destroy: it would
        // hold the names of a database that ends here.
        if (_ui_krn_has_device_hash(device_) == 1) {
            _ui_krn_delete_device_hash(device_);
        }
        KernelTest::TearDown();
        _ui_krn_set_resource_hooks(nullptr);
        _ui_krn_set_class_setup(UI_USER_CLASS_SETUP, nullptr);
    }

    // A placed, realized component of a class under a parent.
    DBHandle Make(DBHandle parent, const char* name, int class_id) {
        // Gives the new key the attributes the wrappers look at: class, device, an explicit null
        // shadow and native parts. Tests that need a component lacking some of these add the key
        // themselves.
        const DBHandle key = db_add_key_by_handle(parent, name, DB_DIRECT_KEY);
        // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
        // function that returns a handle.
        EXPECT_EQ(_ui_attr_modify(key, uiattr::k_ClassId, class_id, 0), 0);
        EXPECT_EQ(_ui_attr_modify(key, uiattr::k_DeviceValue, intptr_t(device_), 0), 0);
        EXPECT_EQ(_ui_attr_modify(key, uiattr::k_Shadow, intptr_t(DB_NULL_HANDLE), 0), 0);
        // Every component made here points at the same fixture array, so its native parts are
        // shared and last only as long as the fixture.
        EXPECT_EQ(_ui_attr_modify(key, uiattr::k_ClassParts, intptr_t(&realized_), 0), 0);
        return key;
    }

    int box_class_ = -1;
    int frame_class_ = -1;
    // Stands for native parts, words as a class keeps them: a view (not null) first, no nursery third.
    void* realized_[3] = {this, nullptr, nullptr};
    DBHandle device_ = DB_NULL_HANDLE;
};

TEST_F(Dispatch, ResizingToTheSameRectangleCallsNothingButAContainer) {
    const DBHandle box = Make(device_, "box", box_class_);
    const DBHandle frame = Make(device_, "frame", frame_class_);
    // The second call repeats the rectangle exactly. The box's method is skipped then and its
    // count stays 1, while the frame's runs again and reaches 2.
    for (DBHandle key : {box, frame}) {
        ASSERT_EQ(_ui_krn_resize(key, 1, 2, 30, 40), 0);
        ASSERT_EQ(_ui_krn_resize(key, 1, 2, 30, 40), 0);
    }
    EXPECT_EQ(calls["resize box"], 1);
    EXPECT_EQ(calls["resize frame"], 2);
    EXPECT_EQ(_ui_attr_retrieve_int(box, uiattr::k_Width), 30);
    EXPECT_EQ(_ui_krn_is_resized(box), 1);
}

// A refresh for a new look (flags bit 2) resolves the style and rescales the font before the class
// repaints; a colour-only refresh does neither.
TEST_F(Dispatch, ANewLookRestylesTheComponentBeforeItsRefresh) {
    static const ui_style_hooks hooks = {ResolveStyle, nullptr, nullptr, nullptr, nullptr};
    _ui_style_set_hooks(&hooks);
    _ui_krn_set_font_rescale(RescaleFont);
    const DBHandle box = Make(device_, "box", box_class_);
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_StyleID, 1, 0), 0);
    // Flags 1 lack bit 2, so the refresh sees style 1 as stored above. The wrapper answers 1
    // although the class method returned 0.
    EXPECT_EQ(_ui_krn_refresh_colors(box, 1), 1);
    EXPECT_EQ(calls["refresh box"], 1) << "colours only: the style stays";
    // Uses count() because indexing the map would insert the missing entries.
    EXPECT_EQ(calls.count("style box") + calls.count("rescale box"), 0u);
    // 3 is 1 | 2, so the new-look bit is set: ResolveStyle stores style 3 first and the refresh
    // then records 3. Had the refresh run first, it would have recorded 1.
    EXPECT_EQ(_ui_krn_refresh_colors(box, 3), 1);
    EXPECT_EQ(calls["style box"], 1);
    EXPECT_EQ(calls["rescale box"], 1);
    EXPECT_EQ(calls["refresh box"], 3) << "the refresh draws in the style resolved again";
    // Both hooks are global and would otherwise stay installed for later tests.
    _ui_krn_set_font_rescale(nullptr);
    _ui_style_set_hooks(nullptr);
}

TEST_F(Dispatch, RepositioningWhatWasNeverResizedResizesIt) {
    const DBHandle box = Make(device_, "box", box_class_);
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_Width, 11, 0), 0);
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_Height, 12, 0), 0);
    // With Resized at 0 the reposition goes through the resize method, taking the size from the
    // stored 11 by 12 and the position from the arguments.
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_Resized, 0, 0), 0);
    EXPECT_EQ(_ui_krn_reposition(box, 5, 6), 0);
    EXPECT_EQ(calls["resize box"], 1);
    EXPECT_EQ(_ui_attr_retrieve_int(box, uiattr::k_X), 5);
    EXPECT_EQ(_ui_attr_retrieve_int(box, uiattr::k_Width), 11);
}

TEST_F(Dispatch, AFailingShadowLeavesTheResizeSuccessful) {
    const DBHandle box = Make(device_, "box", box_class_);
    const DBHandle shadow = Make(device_, "shadow", box_class_);
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_Shadow, intptr_t(shadow), 0), 0);
    shadow_resize_result = -1;
    // Starts at the failure value, so the 0 checked below must come from the resize. The shadow's
    // -1 shows up only in the reported error, not in the result.
    int result = -1;
    const std::string errors = Errors([&] { result = _ui_krn_resize(box, 0, 0, 10, 10); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(calls["resize shadow"], 1);
    EXPECT_NE(errors.find("_ui_krn_resize - failed to resize shadow: shadow@dlg, of component: box@dlg"),
              std::string::npos)
        << errors;
}

TEST_F(Dispatch, ComponentsOfAWidthGroupTakeTheWidestWidth) {
    const DBHandle narrow = Make(device_, "narrow", box_class_);
    const DBHandle wide = Make(device_, "wide", box_class_);
    const struct {
        DBHandle key;
        int width;
    } members[] = {{narrow, 60}, {wide, 80}};
    for (const auto& member : members) {
        // Both components share group number 7; this is what ties their widths together.
        ASSERT_EQ(_ui_attr_modify(member.key, uiattr::kWidthGroup, 7, 0), 0);
        ASSERT_EQ(_ui_attr_modify(member.key, uiattr::kIdealWidth, member.width, 0), 0);
    }
    ui_krn_size size{}, second{};
    // The group's width grows as members are measured, not when their attributes are set. The
    // narrow one gets its own 60 while the wide one is still unmeasured; once that has reported
    // 80, the same query gives 80.
    ASSERT_EQ(_ui_krn_get_size(narrow, &size, &second), 0);
    EXPECT_EQ(size.width, 60);
    ASSERT_EQ(_ui_krn_get_size(wide, &size, &second), 0);
    EXPECT_EQ(size.width, 80);
    ASSERT_EQ(_ui_krn_get_size(narrow, &size, &second), 0);
    EXPECT_EQ(size.width, 80);
    // The second size is widened along with the first, while the height of 20 stays as the class
    // reported it.
    EXPECT_EQ(second.width, 80);
    EXPECT_EQ(size.height, 20);
}

TEST_F(Dispatch, WrappersOfClassesWithoutMethodsAnswerTheirDefaults) {
    // Added without Make, so it has a class id but no device, shadow or parts. The fixture
    // installs a setup for the user class only, which leaves the label class without a method
    // table. Messages therefore show the bare name "plain", whereas the box appears as "box@dlg".
    const DBHandle label = db_add_key_by_handle(device_, "plain", DB_DIRECT_KEY);
    ASSERT_EQ(_ui_attr_modify(label, uiattr::k_ClassId, UI_CLASS_LABEL, 0), 0);
    const DBHandle box = Make(device_, "box", box_class_);
    // One row per wrapper. The default differs between them when the method table is missing: -1
    // for the pre callback and get_size, 0 for allow event and dock notify, 1 for allow resize,
    // destroy notify and refresh. Some report the missing table and others stay silent, so both
    // are checked.
    struct Case {
        const char* what;
        std::function<int()> call;
        int result;
        const char* message; // null: nothing reported
    };
    // Two drawing rows depend on this record: a null record gives -1, while a record passed to a
    // class with an empty slot gives 0.
    intptr_t paint = 1; // the paint record's first word
    const Case cases[] = {
        {"pre callback", [&] { return _ui_krn_pre_callback(label, 4); }, -1,
         "_ui_krn_pre_callback - failed to get instance methods from component: plain"},
        {"allow event", [&] { return _ui_krn_allow_event(label, nullptr); }, 0,
         "_ui_krn_allow_event - failed to get instance methods"},
        {"allow resize", [&] { return _ui_krn_allow_resize(label, nullptr); }, 1,
         "_ui_krn_allow_resize - failed to get instance methods"},
        {"destroy notify", [&] { return _ui_krn_destroy_notify(label); }, 1,
         "%UIMSG-UI-INTERNAL-INFO, _ui_krn_destroy_notify - failed to get instance methods"},
        {"dock notify", [&] { return _ui_krn_dock_notify(label, 0, 1); }, 0, nullptr},
        {"refresh colours", [&] { return _ui_krn_refresh_colors(label, 0); }, 1,
         "_ui_krn_refresh_colors - failed to get instance methods"},
        {"draw without paint record", [&] { return _ui_krn_draw_foreground(label, nullptr, nullptr); }, -1,
         nullptr},
        {"draw with an empty slot", [&] { return _ui_krn_draw_foreground(box, nullptr, &paint); }, 0,
         nullptr},
        {"empty post callback", [&] { return _ui_krn_post_callback(box, 4, 0); }, 0, nullptr},
        {"empty unrealize", [&] { return _ui_krn_unrealize(box); }, 1, nullptr},
        {"failing modify notify", [&] { return _ui_krn_modify_notify(box, uiattr::kLabel); }, -1,
         "_ui_krn_modify_notify - failed to notify of modify: Label, for component: box@dlg"},
        {"no get_size",
         [&] {
             ui_krn_size size{}, second{};
             return _ui_krn_get_size(label, &size, &second);
         },
         -1, "_ui_krn_get_size - failed to get instance methods from component: plain"},
        {"nursery without out-parameter", [&] { return _ui_krn_get_nursery(box, label, nullptr); }, -1,
         "_ui_krn_get_nursery - nursery is NULL for component: box@dlg"},
    };
    for (const Case& c : cases) {
        int result = 0;
        // The call runs inside Errors so that what it reports is captured as text for the checks
        // below.
        const std::string errors = Errors([&] { result = c.call(); });
        EXPECT_EQ(result, c.result) << c.what;
        if (c.message == nullptr) {
            EXPECT_EQ(errors, "") << c.what;
        } else {
            // Looks for the message as a part of the text, since the captured output may hold more
            // around it.
            EXPECT_NE(errors.find(c.message), std::string::npos) << c.what << ": " << errors;
        }
    }
}

TEST_F(Dispatch, AComponentNeverPlacedIsNotResized) {
    const DBHandle box = db_add_key_by_handle(device_, "loose", DB_DIRECT_KEY);
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_ClassId, box_class_, 0), 0);
    // An X of -32768 counts as never placed. Changing X alone to 3 turns the answer to 1, with no
    // resize call in between.
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_X, -32768, 0), 0);
    EXPECT_EQ(_ui_krn_is_resized(box), 0);
    ASSERT_EQ(_ui_attr_modify(box, uiattr::k_X, 3, 0), 0);
    EXPECT_EQ(_ui_krn_is_resized(box), 1);
}

TEST_F(Dispatch, WheelGoesToTheFirstComponentThatTakesIt) {
    const DBHandle pane = Make(device_, "pane", frame_class_);
    const DBHandle list = Make(pane, "list", box_class_);
    // Both components allow the wheel, and the list sits inside the pane, so the pane can take
    // whatever the list passes up.
    ASSERT_EQ(_ui_attr_modify(pane, uiattr::kAllowMouseWheel, 1, 0), 0);
    ASSERT_EQ(_ui_attr_modify(list, uiattr::kAllowMouseWheel, 1, 0), 0);
    // The list is insensitive itself but cascade-sensitive, which leaves AllowActivate to decide.
    // With 1 the list still takes the wheel; with 0, or without the attribute, the pane gets it.
    ASSERT_EQ(_ui_attr_modify(list, uiattr::kSensitive, 0, 0), 0);
    ASSERT_EQ(_ui_attr_modify(list, uiattr::kCascadeSensitive, 1, 0), 0);
    struct Case {
        int allow_activate; // -1: the list has no AllowActivate
        intptr_t flags;
        intptr_t count;
        DBHandle target;
        int result;
    };
    // The result is 7 where a stub method ran and 0 where none did. In the last two rows the list
    // would qualify, so only the flags or the count of 0 can stop the call.
    const Case cases[] = {
        {1, 0x10000, 1, list, 7},           {0, 0x10000, 1, pane, 7},
        {-1, 0x10000, 1, pane, 7},          {1, 0x1000000, 1, DB_NULL_HANDLE, 0}, // no wheel bits
        {1, 0x10000, 0, DB_NULL_HANDLE, 0},                                       // nothing to turn
    };
    for (const Case& c : cases) {
        // Removes the value left by the previous row; without this the -1 row would still see the
        // 0 set before it.
        db_del_value(list, uiattr::kAllowActivate);
        if (c.allow_activate >= 0) {
            ASSERT_EQ(_ui_attr_modify(list, uiattr::kAllowActivate, c.allow_activate, 0), 0);
        }
        DBHandle target = 0;
        EXPECT_EQ(_ui_krn_mousewheel(list, 0, 0, c.flags, c.count, &target), c.result) << c.allow_activate;
        EXPECT_EQ(target, c.target) << c.allow_activate;
    }
}

} // namespace

namespace {

int mnemonic_calls = 0;

// Answers 0 for 'S' and 1 for any other key. The wrapper hands both on unchanged, and its own -1
// marks an empty slot.
int TakeMnemonic(DBHandle, int key) {
    ++mnemonic_calls;
    return key == 'S' ? 0 : 1;
}

TEST_F(Dispatch, ReparentingKeepsTheComponentFoundByItsName) {
    const DBHandle frame = Make(device_, "frame", frame_class_);
    const DBHandle box = Make(device_, "box", box_class_);
    // The hash must exist and hold the box before the move, or the lookup by name below would not
    // test that the move keeps the entry up to date.
    ASSERT_EQ(_ui_krn_init_device_hash(device_), 0);
    ASSERT_EQ(_ui_krn_device_hash_add(device_, box), 0);
    ASSERT_EQ(_ui_krn_reparent(box, frame), 0);
    // Finds the component again by name instead of reusing the old handle, and the parent check
    // then shows that the entry leads to the moved key.
    const DBHandle moved = _ui_krn_find_instance(device_, "box");
    ASSERT_NE(moved, DB_NULL_HANDLE);
    EXPECT_EQ(db_parent_key(moved), frame);
    // A parent that answers no nursery leaves the native parts as they are.
    void* parts = nullptr;
    EXPECT_EQ(_ui_attr_retrieve(moved, uiattr::k_ClassParts, &parts), 1);
    EXPECT_EQ(parts, &realized_);
}

// The name text of a moved key is a new one: the device's own hash and the global hash take it up.
TEST_F(Dispatch, AReparentedDeviceIsStillFoundByItsName) {
    const DBHandle holder = db_add_key_by_handle(kernel_test::instance_root, "holder", DB_DIRECT_KEY);
    ASSERT_EQ(_ui_attr_modify(holder, uiattr::k_ClassId, frame_class_, 0), 0);
    // The device is entered in its own hash, so both the device lookup and the global lookup have
    // an entry for "dlg" that the move must carry over.
    ASSERT_EQ(_ui_krn_device_hash_add(device_, device_), 0);
    ASSERT_EQ(_ui_krn_global_device_hash_find("dlg"), device_);
    ASSERT_EQ(_ui_krn_reparent(device_, holder), 0);
    // The device keeps its handle across the move, which is why device_ can be used for all later
    // checks and by the tear-down.
    EXPECT_EQ(db_parent_key(device_), holder);
    EXPECT_EQ(_ui_krn_find_instance(device_, "dlg"), device_);
    EXPECT_EQ(_ui_krn_global_device_hash_find("dlg"), device_);
    // Renamed afterwards, it is found by the new name only.
    ASSERT_EQ(_ui_krn_rename_component(device_, "moved"), 0);
    EXPECT_EQ(_ui_krn_find_instance(device_, "moved"), device_);
    // The old name must be gone from both hashes, not merely joined by the new one.
    EXPECT_EQ(_ui_krn_find_instance(device_, "dlg"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_global_device_hash_find("moved"), device_);
    EXPECT_EQ(_ui_krn_global_device_hash_find("dlg"), DB_NULL_HANDLE);
}

// These are globals because the replaced functions are lambdas stored in plain function pointers,
// and only a lambda without captures converts to one.
void* moved_view = nullptr;
void* moved_into = nullptr;
// Only its address matters: it serves as the nursery that the parent hands out.
int nursery_word = 0;

// A parent with a nursery takes the moved component's native parts into it.
TEST_F(Dispatch, ReparentingIntoANurseryMovesTheNativeParts) {
    const DBHandle frame = Make(device_, "frame", frame_class_);
    const DBHandle box = Make(device_, "box", box_class_);
    ui_inst_methods* frame_methods = _ui_krn_get_inst_methods(frame);
    // The method table belongs to the class, not to this one frame, so the old slot is kept and
    // put back before the checks.
    const auto saved_nursery = frame_methods->get_nursery;
    frame_methods->get_nursery = [](DBHandle, DBHandle, void** nursery) {
        *nursery = &nursery_word;
        return 0;
    };
    // Starts from a copy of the current services and replaces one entry, so the others keep
    // working. The copy is local and is installed by address, so null is put back before it goes
    // out of scope.
    ui_view_services row = _ui_view_services();
    row.reparent_view = [](void* view, void* parent) {
        moved_view = view;
        moved_into = parent;
    };
    _ui_set_view_services(&row);
    moved_view = moved_into = nullptr;
    EXPECT_EQ(_ui_krn_reparent(box, frame), 0);
    _ui_set_view_services(nullptr);
    frame_methods->get_nursery = saved_nursery;
    // The view that moves is the first word of the component's parts, and its new parent is
    // exactly the address the nursery method gave.
    EXPECT_EQ(moved_view, realized_[0]);
    EXPECT_EQ(moved_into, &nursery_word);
}

TEST_F(Dispatch, AMnemonicReachesOnlyAClassThatTakesMnemonics) {
    const DBHandle box = Make(device_, "box", box_class_);
    // The slot lies in the table shared by the class, so the test empties it before the first call
    // and again at the end.
    _ui_krn_get_inst_methods(box)->mnemonic = nullptr;
    EXPECT_EQ(_ui_krn_call_mnemonic(box, 'S'), -1) << "an empty slot";
    _ui_krn_get_inst_methods(box)->mnemonic = TakeMnemonic;
    mnemonic_calls = 0;
    EXPECT_EQ(_ui_krn_call_mnemonic(box, 'S'), 0) << "taken";
    EXPECT_EQ(_ui_krn_call_mnemonic(box, 'X'), 1) << "not its mnemonic";
    // Both keys reached the class: refusing 'X' was the method's decision, not the wrapper's.
    EXPECT_EQ(mnemonic_calls, 2);
    _ui_krn_get_inst_methods(box)->mnemonic = nullptr;
}

} // namespace
