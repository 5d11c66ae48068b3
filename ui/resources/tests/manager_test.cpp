// Devices made from the fixture resource file: the component DB against its
// golden dump, one parse for two devices, and destruction that keeps the resource.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/graphics/base/images.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/device_manage.h"
#include "ui/resources/manager/resource_files.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A value of the test dialog's class, which its instances have a place for.
constexpr int kMarker = uiattr::k_CompSetID;
// An action of push buttons.
constexpr int kQueuedAction = 1;

TEST(ResourceManager, DevicesShareOneParsedResource) {
    // Everything below goes through the handles of this component DB, and the exact counts of 1
    // and 0 further down hold only while no other resource sits under the resource root.
    const DBHandle component_db = restest::World();
    ::testing::internal::CaptureStderr();
    // The name is given with its extension here and as plain "demo" for d2. Both lead to the one
    // resource key "demo", which the count of 1 further down confirms.
    const DBHandle d1 = _ui_mgr_create_device_in_context("d1", "demo.res", 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(d1, DB_NULL_HANDLE) << messages;
    // The golden comparison has to come before the mark and before d2, because both add keys or
    // values to the tree being dumped.
    EXPECT_EQ(restest::DumpKeys(component_db),
              restest::ReadText(restest::Fixtures() + "/golden/demo_db.txt"));

    // A mark on the resource shows in a second device only when that device is copied from it.
    const DBHandle resource = db_subkey_by_name(_ui_mgr_resource_root(), "demo");
    ASSERT_NE(resource, DB_NULL_HANDLE);
    // The value 7 exists only on the parsed resource in memory and not in the file. If d2 were
    // built by parsing demo.res again, the lookup of kMarker on d2 could not give 7.
    ASSERT_NE(db_add_value(resource, kMarker, DB_Int32, db_int(7), 1), DB_NULL_HANDLE);
    const DBHandle d2 = _ui_mgr_create_device_in_context("d2", "demo", 0);
    ASSERT_NE(d2, DB_NULL_HANDLE);
    EXPECT_EQ(_ui_attr_retrieve_int(d2, kMarker), 7);
    EXPECT_EQ(db_num_subkeys(_ui_mgr_resource_root()), 1);

    ::testing::internal::CaptureStderr();
    // A taken device name is refused with a null handle and a message, and the device already
    // holding the name stays as it was. The lookups on d1 that follow depend on that.
    EXPECT_EQ(_ui_mgr_create_device_in_context("d1", "demo", 0), DB_NULL_HANDLE);
    EXPECT_NE(
        ::testing::internal::GetCapturedStderr().find("_ui_mgr_create_device: Non unique device name <d1>"),
        std::string::npos);

    // The lookup by device and component name must give the same key as the full path, so
    // instances live under _UI_INSTANCE_DB as device, then component.
    EXPECT_EQ(_ui_mgr_find_component("d1", "ok"),
              db_key_by_name("/UI/UI_COMPONENT_DB/_UI_INSTANCE_DB/d1/ok"));
    EXPECT_EQ(_ui_mgr_get_device(_ui_mgr_find_component("d1", "ok")), d1);
    EXPECT_EQ(_ui_mgr_get_resource(d1), resource);

    // This dump is taken after the mark was added, so it differs from the golden text. It is
    // compared only with the state right after d1 is destroyed.
    const std::string resource_before = restest::DumpKeys(resource);
    EXPECT_EQ(_ui_mgr_destroy(d1), 0);
    // A device is known in two places, the instance tree and the global device hash. Destruction
    // has to clear both, or a lookup by name would yield a handle to a deleted key.
    EXPECT_EQ(db_subkey_by_name(_ui_mgr_instance_root(), "d1"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_global_device_hash_find("d1"), DB_NULL_HANDLE);
    EXPECT_EQ(restest::DumpKeys(resource), resource_before);
    // With d1 gone, d2 is the one device left that was made from "demo", so the search from
    // resource to dialog has a single possible answer.
    EXPECT_EQ(_ui_mgr_find_dialog_of_resource("demo"), d2);

    EXPECT_EQ(_ui_mgr_destroy(d2), 0);
    // The resource does not go with its last device; it takes this separate call, made once
    // neither d1 nor d2 needs it. Only then does the count under the resource root fall to 0.
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("demo"), 0);
    EXPECT_EQ(db_num_subkeys(_ui_mgr_resource_root()), 0);
}

// Components are notified in reverse order of their listing and the device last: a, b under n1
// gives b, a, n1. A refusal stops the walk at once and makes the call return -1, so for n2 the log
// ends at c, refuse and neither a nor n2 is told.
TEST(ResourceManager, DestroyNotificationReachesChildrenBeforeTheirDevice) {
    restest::World();
    const DBHandle n1 = _ui_mgr_create_device_from_string(
        "n1", "notes", "(Dialog notes (Components (Label a) (PushButton b)) (Resources))");
    const DBHandle n2 = _ui_mgr_create_device_from_string(
        "n2", "refusing", "(Dialog refusing (Components (Label a) (Label refuse) (Label c)) (Resources))");
    ASSERT_NE(n1, DB_NULL_HANDLE);
    ASSERT_NE(n2, DB_NULL_HANDLE);
    // Notified() hands out a reference to one shared log, so it is emptied before each walk.
    // Otherwise entries from earlier calls would stand in front of the expected ones.
    restest::Notified().clear();
    EXPECT_EQ(_ui_mgr_destroy_notify("n1"), 0);
    EXPECT_EQ(restest::Notified(), (std::vector<std::string>{"b", "a", "n1"}));

    restest::Notified().clear();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_ui_mgr_destroy_notify("n2"), -1);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Unable to notify destroy to all parts of dialog <"), std::string::npos)
        << messages;
    EXPECT_EQ(restest::Notified(), (std::vector<std::string>{"c", "refuse"}));

    // Notifying destroys nothing by itself, and a refused notification does not block a later
    // destroy: n2 goes with result 0 just as n1 does.
    for (const DBHandle device : {n1, n2}) {
        EXPECT_EQ(_ui_mgr_destroy(device), 0);
    }
    // Resources are addressed by the second argument of the creating call, "notes" and "refusing",
    // not by the device names n1 and n2.
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("notes"), 0);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("refusing"), 0);
}

TEST(ResourceManager, DestroyingADeviceDropsItsQueuedActions) {
    restest::World();
    const DBHandle device = _ui_mgr_create_device_from_string(
        "q1", "queued", "(Dialog queued (Components (PushButton go)) (Resources))");
    ASSERT_NE(device, DB_NULL_HANDLE);
    const DBHandle go = _ui_mgr_find_component("q1", "go");
    // Written to the trail, the action is queued even without a callback set.
    ASSERT_EQ(_ui_krn_push_action(go, kQueuedAction, 1, 0), 0);
    // Without this check the final count of 0 would prove nothing, since it would also hold if the
    // action had never been queued.
    ASSERT_EQ(_ui_krn_count_queued_actions(go, kQueuedAction), 1);
    EXPECT_EQ(_ui_mgr_destroy(device), 0);
    // The component go no longer exists at this point, so the count is asked with a null handle
    // and action 0 instead of with its handle.
    EXPECT_EQ(_ui_krn_count_queued_actions(DB_NULL_HANDLE, 0), 0);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("queued"), 0);
}

// A component that fails its set-up fails the device, made from text or by its resource's name:
// nothing of the device stays, neither in the instance tree nor in the device tables, so the name
// can be used again.
TEST(ResourceManager, ADeviceWhoseComponentFailsItsSetUpLeavesNothingBehind) {
    restest::World();
    // The failing label stands between two good ones, so a device left half built could show up as
    // u1 with a stray component a. The checks in the loop look for exactly that.
    ASSERT_NE(_ui_mgr_preload_resource_from_string(
                  "unmaking", "(Dialog unmaking (Components (Label a) (Label unmade) (Label c)) (Resources))", 0),
              DB_NULL_HANDLE);
    // This resource has the same good components a and c but lacks the failing one. It serves to
    // show that the name u1 can be used again after the failure.
    ASSERT_NE(
        _ui_mgr_preload_resource_from_string("making", "(Dialog making (Components (Label a) (Label c)) (Resources))", 0),
        DB_NULL_HANDLE);
    // The lambdas capture nothing, so they convert to plain function pointers and both ways of
    // creating a device can share one signature and one loop body.
    const struct {
        const char* what;
        DBHandle (*create)(const char* device, const char* resource);
    } creators[] = {
        {"from text",
         [](const char* device, const char* resource) {
             return _ui_mgr_create_device_from_string(device, resource, "");
         }},
        {"from the resource's name",
         [](const char* device, const char* resource) {
             return _ui_mgr_create_device_in_context(device, resource, 0);
         }},
    };
    // Both passes use the name u1, so the second also depends on the first having given the name
    // back completely.
    for (const auto& creator : creators) {
        SCOPED_TRACE(creator.what);
        ::testing::internal::CaptureStderr();
        const DBHandle made = creator.create("u1", "unmaking");
        std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(made, DB_NULL_HANDLE) << messages;
        // This is the message a name hash table prints when it is deleted with entries still in
        // it. Its absence shows that the component names were taken out before the device's table
        // went.
        EXPECT_EQ(messages.find("still on hash queue"), std::string::npos) << messages;
        EXPECT_EQ(db_subkey_by_name(_ui_mgr_instance_root(), "u1"), DB_NULL_HANDLE) << "no half-made device";
        EXPECT_EQ(_ui_krn_global_device_hash_find("u1"), DB_NULL_HANDLE);
        EXPECT_EQ(_ui_mgr_find_component("u1", "a"), DB_NULL_HANDLE);

        // The name is free: the next device of that name is made, whole.
        const DBHandle again = creator.create("u1", "making");
        // The checks that follow use this handle as a parent key, so the test stops here if it is
        // null.
        ASSERT_NE(again, DB_NULL_HANDLE);
        EXPECT_EQ(_ui_krn_global_device_hash_find("u1"), again);
        // The component table must point into the new device. Comparing with the child of "again"
        // would reveal an entry left over from the failed attempt.
        EXPECT_EQ(_ui_mgr_find_component("u1", "a"), db_subkey_by_name(again, "a"));
        EXPECT_NE(_ui_mgr_find_component("u1", "c"), DB_NULL_HANDLE);
        ::testing::internal::CaptureStderr();
        // Ordinary destruction is held to the same standard as the failed creation: no names left
        // in the table and none in the global device hash.
        EXPECT_EQ(_ui_mgr_destroy(again), 0);
        messages = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(messages.find("still on hash queue"), std::string::npos) << messages;
        EXPECT_EQ(_ui_krn_global_device_hash_find("u1"), DB_NULL_HANDLE);
    }
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("unmaking"), 0);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("making"), 0);

    // A device that fails its own set-up is no device by that name either.
    ::testing::internal::CaptureStderr();
    // Here the name that fails belongs to the device and its only component is a good one, so the
    // failure comes from the device's own set-up.
    const DBHandle refused = _ui_mgr_create_device_from_string(
        "unmade", "unmadedialog", "(Dialog unmadedialog (Components (Label a)) (Resources))");
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(refused, DB_NULL_HANDLE) << messages;
    EXPECT_EQ(db_subkey_by_name(_ui_mgr_instance_root(), "unmade"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_krn_global_device_hash_find("unmade"), DB_NULL_HANDLE);
    // The failed device leaves its resource behind, as the text itself was loaded without trouble.
    // It is therefore destroyed by name like any other.
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("unmadedialog"), 0);
}

// With the reload switch on, loading a resource discards an older one of that name, unless a live
// device was made from it: then it is kept. The switch is read once per process, so this runs in a
// program started afresh.
TEST(ResourceManager, ReloadingDiscardsAnUnusedResourceAndKeepsOneInUse) {
    // The death test style is a flag of the whole test program, so the present value is kept and
    // put back after the check.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    // In the "threadsafe" style the child runs the test binary anew instead of continuing from a
    // fork, so the environment variable is set before the switch is first read there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expectations failing in the child would not count in the parent, so the child folds its
    // findings into the exit code, and the last argument is matched against its stderr. While r1
    // lives, r2 asks for the second text but still gets component one. Once both devices are gone,
    // the preload yields two and no longer one.
    EXPECT_EXIT(
        {
            setenv("UI_RELOAD_RESOURCES", "true", 1);
            restest::World();
            const char* first = "(Dialog rel (Components (Label one)) (Resources (one.Label \"1\")))";
            const char* second = "(Dialog rel (Components (Label two)) (Resources (two.Label \"2\")))";
            const DBHandle r1 = _ui_mgr_create_device_from_string("r1", "rel", first);
            const DBHandle kept = db_subkey_by_name(_ui_mgr_resource_root(), "rel");
            // In use by r1: the old resource serves the new device too.
            const DBHandle r2 = _ui_mgr_create_device_from_string("r2", "rel", second);
            const bool reused = r1 != DB_NULL_HANDLE && r2 != DB_NULL_HANDLE &&
                                db_subkey_by_name(_ui_mgr_resource_root(), "rel") == kept &&
                                db_subkey_by_name(r2, "one") != DB_NULL_HANDLE;
            _ui_mgr_destroy(r1);
            _ui_mgr_destroy(r2);
            // Unused now: the text given replaces it.
            const DBHandle fresh = _ui_mgr_preload_resource_from_string("rel", second, 0);
            const bool replaced = fresh != DB_NULL_HANDLE && db_subkey_by_name(fresh, "two") != DB_NULL_HANDLE &&
                                  db_subkey_by_name(fresh, "one") == DB_NULL_HANDLE;
            std::exit(reused && replaced ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Error reloading resource <rel>, dialog exists");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(ResourceManager, DeviceFromTextHasNoFileBehindIt) {
    restest::World();
    const DBHandle device = _ui_mgr_create_device_from_string(
        "t1", "texted", "(Dialog texted (Components (PushButton go)) (Resources (go.Label \"Go\")))");
    ASSERT_NE(device, DB_NULL_HANDLE);
    // The device is reachable at the same kind of path as one made from a file, with the device
    // name t1 and not the resource name "texted" in it.
    EXPECT_NE(db_key_by_name("/UI/UI_COMPONENT_DB/_UI_INSTANCE_DB/t1/go"), DB_NULL_HANDLE);
    EXPECT_EQ(_ui_mgr_destroy(device), 0);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("texted"), 0);
}

// The load hook captures nothing, so it needs a place outside itself to record its calls. The
// static vector keeps its contents between calls and has to be cleared before use.
std::vector<std::string>& LoadedImages() {
    static std::vector<std::string> names;
    return names;
}

TEST(ResourceManager, PreloadingFromTextLoadsTheImagesOnlyWhenAsked) {
    restest::World();
    // The braces zero every member, so load is the only hook that gets a function.
    ui_image_hooks hooks{};
    hooks.load = [](const char* name, int search_id) {
        // Each entry joins name and search id, so one string comparison checks both: "arrow" asked
        // for with id 0 is recorded as "arrow@0".
        LoadedImages().push_back(std::string(name) + "@" + std::to_string(search_id));
        return 0;
    };
    // The application may set a push button's image; only such attributes are preloaded.
    const int32_t bitmap[] = {uiattr::kBitmap};
    ASSERT_EQ(_ui_krn_add_appl_attrs(_ui_krn_get_class_handle("PushButton"), bitmap, 1), 0);
    const ui_image_hooks* before = _ui_image_get_hooks();
    _ui_image_set_hooks(&hooks);
    LoadedImages().clear();
    // Both preloads use the same component and bitmap and differ in the last argument: 0 builds
    // the resource without touching the image, 1 also loads it.
    ASSERT_NE(
        _ui_mgr_preload_resource_from_string(
            "plain", "(Dialog plain (Components (PushButton go)) (Resources (go.Bitmap \"arrow\")))", 0),
        DB_NULL_HANDLE);
    EXPECT_TRUE(LoadedImages().empty());
    ASSERT_NE(_ui_mgr_preload_resource_from_string(
                  "pictured",
                  "(Dialog pictured (Components (PushButton go)) (Resources (go.Bitmap \"arrow\")))", 1),
              DB_NULL_HANDLE);
    // The log was not cleared between the preloads, so exactly one entry also shows that the image
    // was loaded once and not a second time.
    EXPECT_EQ(LoadedImages(), (std::vector<std::string>{"arrow@0"}));
    _ui_image_set_hooks(before);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("plain"), 0);
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("pictured"), 0);
}

// The pre-order walk over a root that its visitor rearranges: an answer 3 visits the root again, and
// a root that went is fetched anew at its old place.
TEST(ResourceManager, ARearrangedRootIsVisitedAgain) {
    const DBHandle world = restest::World();
    // The walk gets a parent of its own, because the visitor deletes the root itself and needs a
    // surviving key to put the replacement under.
    const DBHandle parent = db_add_key_by_handle(world, "walk_parent", DB_DIRECT_KEY);
    ASSERT_NE(parent, DB_NULL_HANDLE);
    const DBHandle root = db_add_key_by_handle(parent, "old", DB_DIRECT_KEY);
    ASSERT_NE(db_add_key_by_handle(root, "old_child", DB_DIRECT_KEY), DB_NULL_HANDLE);
    // The visitor is handed over as a plain function with a user pointer, so the parent handle and
    // the log of visited names travel in this struct.
    struct Walk {
        DBHandle parent;
        std::vector<std::string> seen;
    } walk{parent, {}};
    const auto visit = [](DBHandle key, void* user) {
        auto* w = static_cast<Walk*>(user);
        // The name is copied into a string before the key may be deleted, so that the comparison
        // and the log do not depend on the key still existing.
        const std::string name = db_key_name(key);
        w->seen.push_back(name);
        if (name == "old") {
            // From here on key is a dead handle; the replacement is added through w->parent, and
            // nothing below may use key again.
            db_del_key(key);
            const DBHandle fresh = db_add_key_by_handle(w->parent, "new", DB_DIRECT_KEY);
            (void)db_add_key_by_handle(fresh, "new_child", DB_DIRECT_KEY);
            return 3;
        }
        // The answer 1 lets the walk go on into the children, which is how new_child is reached
        // after new.
        return 1;
    };
    DBHandle stop = root;
    EXPECT_EQ(_ui_mgr_descend_database(root, &stop, nullptr, visit, &walk), 0);
    // The visit to old answers 3, the walk finds new in its place and visits it, then descends to
    // new_child. The name old_child must not appear, because it went together with old.
    EXPECT_EQ(walk.seen, (std::vector<std::string>{"old", "new", "new_child"}));
    // The variable went in holding the root's handle, which no longer exists; a walk that ran to
    // its end leaves it null.
    EXPECT_EQ(stop, DB_NULL_HANDLE);
    // The parent hangs in the same component DB that another test compares with the golden dump,
    // so it must not stay there.
    db_del_key(parent);
}

} // namespace

struct Check {
    const char* what;
    const char* text;
    // The expected result of the check itself: 1 when the file is accepted, 0 when it is rejected.
    int passes;
    // Fragments that must occur in stderr, in no particular order. An empty list says nothing
    // about the output, and further messages go unnoticed.
    std::vector<std::string> messages;
};

TEST(ResourceManager, ChecksFilesBeforeCompiling) {
    restest::World();
    // The first two cases carry the same mismatch, three names against two labels. It fails the
    // file on a component and passes as a layout's own values. The third case is sound in itself
    // and fails only because the dialog is called other while the file is check.res.
    const Check checks[] = {
        {"radio group with three names and two labels",
         "(Dialog check (Components (RadioGroup r)) (Resources (r.Names \"a\" \"b\" \"c\") (r.Labels \"A\" "
         "\"B\")))",
         0,
         {"Attribute array count mismatch on component r.",
          "Attribute Names has count of 3, Attribute Labels has count of 2",
          "Failed to parse resource file: check.res"}},
        {"the same counts on a layout",
         "(Dialog check (Components (SubLayout l)) (Resources))\n"
         "(Layout l (Components (Label x)) (Resources (.Names \"a\" \"b\" \"c\") (.Labels \"A\" \"B\")))",
         1,
         {}},
        {"dialog named unlike its file",
         "(Dialog other (Components (Label x)) (Resources))",
         0,
         {"The Dialog name doesn't match the resource file name: check.res"}},
    };
    for (const Check& check : checks) {
        SCOPED_TRACE(check.what);
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before the check opens it. Each case overwrites the previous text.
        std::ofstream("check.res") << check.text;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_ui_mgr_check_resource_file("check.res"), check.passes);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        for (const std::string& message : check.messages) {
            EXPECT_NE(messages.find(message), std::string::npos) << messages;
        }
    }
}

struct Built {
    const char* what;
    // The name the resource is loaded and destroyed under. In each case it equals the dialog's
    // name in the text.
    const char* resource;
    const char* text;
    std::vector<std::string> lines; // lines of the resource's dump, in order
};

TEST(ResourceManager, BuilderGivesEachClassItsValues) {
    restest::World();
    // Fragments such as "\n  t\n" match a whole key line: two spaces of indent for a component,
    // four for something inside it. For the tab, page b sets neither label nor bitmap, so its slot
    // in the arrays is an empty string and the positions of a and c are kept.
    const Built cases[] = {
        {"tab pages give the item arrays, a missing label empty",
         "tabs",
         "(Dialog tabs (Components (Tab t a b c)) (Resources))\n"
         "(Layout a (Components (Label x1)) (Resources (.Label \"A\")))\n"
         "(Layout b (Components (Label x2)) (Resources))\n"
         "(Layout c (Components (Label x3)) (Resources (.Label \"C\") (.Bitmap \"pic\")))",
         {"\n  t\n", "ItemHelpText(41) WcharArray [\"\" \"\" \"\"]",
          "Names(67) AsciiArray [\"a\" \"b\" \"c\"]", "Labels(68) WcharArray [\"A\" \"\" \"C\"]",
          "ItemImage(87) AsciiArray [\"\" \"\" \"pic\"]", "\n    a\n", "\n    b\n", "\n    c\n"}},
        {"a cascade button names its pane",
         "casc1",
         "(Dialog casc1 (Components (CascadeButton cb p)) (Resources))\n"
         "(MenuPane p (Components (PushButton q)) (Resources))",
         {"\n  cb\n", "PopupMenu(207) Ascii \"p\"", "\n  p\n", "\n    q\n"}},
        {"a set PopupMenu keeps its value and the pane goes to _ChildMenu",
         "casc2",
         "(Dialog casc2 (Components (CascadeButton cb p)) (Resources (cb.PopupMenu \"other\")))\n"
         "(MenuPane p (Components (PushButton q)) (Resources))",
         {"\n  cb\n", "PopupMenu(207) Ascii \"other\"", "_ChildMenu(431) Ascii \"p\""}},
        {"a table's layout wins over the component's values and adds its own",
         "tables",
         "(Dialog tables (Components (Table tt)) (Resources (tt.Label \"outer\") (tt.HelpText \"kept\")))\n"
         "(TableLayout tt (Components (Label inside)) (Resources (.Label \"inner\")))",
         {"\n  tt\n", "Label(2) Wchar \"inner\"", "HelpText(25) Wchar \"kept\"", "\n    inside\n"}},
        {"a scrolled reference makes a scrolled layout",
         "scrolled",
         "(Dialog scrolled (Components (ScrolledLayout s)) (Resources))\n"
         "(Layout s (Components (Label z)) (Resources))",
         {"\n  s\n", "_ClassId(551) Int8 24", "\n    z\n"}},
        {"a message id without a catalogue text becomes its message reference",
         "ids",
         "(Dialog ids (Components (Label l1)) (Resources (l1.LabelMsgID 42)))",
         {"\n  l1\n", "Label(2) Wchar \"\r0x2aL\""}},
    };
    for (const Built& built : cases) {
        SCOPED_TRACE(built.what);
        ::testing::internal::CaptureStderr();
        const DBHandle resource = _ui_mgr_preload_resource_from_string(built.resource, built.text, 0);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(resource, DB_NULL_HANDLE) << messages;
        const std::string dump = restest::DumpKeys(resource);
        size_t at = 0;
        for (const std::string& line : built.lines) {
            // The search resumes at the start of the last match, not behind it, so two
            // neighbouring key lines can share the newline between them. After a miss the position
            // stays put and the remaining fragments are still checked.
            const size_t found = dump.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << "\n" << dump;
            at = found == std::string::npos ? at : found;
        }
        EXPECT_EQ(_ui_msg_destroy_dialog_resource(built.resource), 0);
    }
}

// While help texts carry the label prefix, a component built from text shows its label as the
// resource gave it in angle brackets before its help text, which a component without one gets.
TEST(ResourceManager, TheLabelMarkingPutsTheLabelBeforeTheHelpText) {
    restest::World();
    // One button has both a label and a help text, the other only a label, which covers both the
    // prefixing of a text and the making of one from nothing.
    const char* text = "(Dialog marked (Components (PushButton tip) (PushButton bare))"
                       " (Resources (tip.Label \"Go\") (tip.HelpText \"Starts it\") (bare.Label \"Stop\")))";
    ASSERT_EQ(_ui_krn_global_modify(4032, intptr_t(1), 0), 0);
    ::testing::internal::CaptureStderr();
    const DBHandle resource = _ui_mgr_preload_resource_from_string("marked", text, 0);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    // The setting is switched off before the resource is checked, so a failed load cannot leave it
    // on for the tests that follow.
    ASSERT_EQ(_ui_krn_global_modify(4032, intptr_t(0), 0), 0);
    ASSERT_NE(resource, DB_NULL_HANDLE) << messages;
    const std::string dump = restest::DumpKeys(resource);
    // For tip, "Go" in angle brackets is joined directly to "Starts it" without a space. For bare
    // there is nothing to join, so "<Stop>" is the whole help text.
    EXPECT_NE(dump.find("HelpText(25) Wchar \"<Go>Starts it\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("HelpText(25) Wchar \"<Stop>\""), std::string::npos) << dump;
    // The first resource has to go before the same name is loaded again, so that the second dump
    // shows a resource built with the setting off.
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("marked"), 0);

    // Without the marking the help texts are the resource's own.
    ::testing::internal::CaptureStderr();
    const DBHandle plain = _ui_mgr_preload_resource_from_string("marked", text, 0);
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(plain, DB_NULL_HANDLE);
    const std::string plain_dump = restest::DumpKeys(plain);
    EXPECT_NE(plain_dump.find("HelpText(25) Wchar \"Starts it\""), std::string::npos) << plain_dump;
    // The search covers the whole dump, so no help text may have been derived from the label of
    // bare at all.
    EXPECT_EQ(plain_dump.find("<Stop>"), std::string::npos) << plain_dump;
    EXPECT_EQ(_ui_msg_destroy_dialog_resource("marked"), 0);
}

TEST(ResourceManager, ImageFilesComeFromTheSearchPathWithEitherExtension) {
    restest::World();
    void* data = nullptr;
    int32_t size = 0;
    int owned = 0;
    // The two extensions are alternatives for the same base name. The contents are compared with
    // dot.gif, so the second one has to be found even though .png is asked for first.
    ASSERT_EQ(_ui_mgr_read_image_file("dot", ".png", ".gif", "rb", &data, &size, &owned, 0), 0);
    const std::string expected = restest::ReadText(restest::Fixtures() + "/install/text/resource/dot.gif");
    // The string is built from pointer and size because image data may contain zero bytes, at
    // which a plain C string would end.
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), expected);
    // An owned value of 1 means the buffer belongs to the caller, which is why it is released with
    // freemem afterwards.
    EXPECT_EQ(owned, 1);
    freemem(data);

    ::testing::internal::CaptureStderr();
    // A null second extension leaves a single one to try. Failure shows as a non-zero result
    // together with a message naming the image as it was asked for.
    EXPECT_NE(_ui_mgr_read_image_file("nowhere", ".png", nullptr, "rb", &data, &size, &owned, 0), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Could not open image file 'nowhere'"),
              std::string::npos);
}
