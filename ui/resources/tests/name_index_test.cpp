// The builder's name index of a dialog resource answers every search exactly as the walk it stands
// for (pre-order, virtual subtrees left out, ExternalFile keys passed over), with the same reports,
// also after the dialog changed behind its back.
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/resources/db/db.h"
#include "ui/resources/manager/name_index.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each test builds a dialog below the shared resource root, searches it by name through the
// database walk and through a ResourceNameIndex, and compares the two answers. Handles are turned
// into paths relative to the dialog, and in the table test the stderr text of both searches is
// compared too. There the same index answers before and after a change to the dialog, so an answer
// remembered wrongly from the first pass shows up in the second. The other tests carry one index
// from a deleted dialog to its successor and search a dialog that is itself virtual. Every dialog
// is deleted again once its searches are done.
constexpr int kNoClass = -1;
// The virtual flag is or'ed into the class number, so one k_ClassId value tells both the class and
// that the walk skips the key with all below it.
constexpr int kVirtualLayout = UI_CLASS_LAYOUT | UI_CLASS_VIRTUAL;

// The key at a path below the dialog ("a/b"; "" for the dialog).
DBHandle At(DBHandle dialog, const std::string& path) {
    // An empty path never enters the loop and gives the dialog itself; a part that does not exist
    // ends it early with DB_NULL_HANDLE.
    DBHandle key = dialog;
    size_t from = 0;
    while (key != DB_NULL_HANDLE && from < path.size()) {
        const size_t slash = path.find('/', from);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        key = db_subkey_by_name(key, path.substr(from, end - from).c_str());
        // For "b/c/y" from goes 0, 2, 4 and then 6, one past the size of 5, so the loop has to
        // test with < and not for equality.
        from = end + 1;
    }
    return key;
}

// Appends a key of that class (kNoClass: none) at the path, whose last part is its name.
DBHandle Add(DBHandle dialog, const std::string& path, int class_id) {
    // Just the last part is created, so the parent must exist already: for "a/z/x" the slash is at
    // 3, the parent is looked up as "a/z" and the name starts at 4.
    const size_t slash = path.rfind('/');
    const DBHandle parent = slash == std::string::npos ? dialog : At(dialog, path.substr(0, slash));
    const DBHandle key =
        db_add_key_by_handle(parent, slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1,
                             DB_DIRECT_KEY);
    // A key of no class gets no k_ClassId attribute at all; the marker -1 is never written to the
    // database.
    if (class_id != kNoClass) {
        _ui_attr_modify(key, uiattr::k_ClassId, class_id, 0);
    }
    return key;
}

// What one search gave: the key, or DB_NULL_HANDLE for no match, and the text it wrote to stderr
// meanwhile.
struct Answer {
    DBHandle key;
    std::string reports;
};

// The reference answer. found starts as null, so a walk that never sets it reads as nothing found.
// gtest allows one stderr capture at a time, so each capture is collected before the next search
// begins.
Answer Walk(DBHandle dialog, const char* name) {
    ::testing::internal::CaptureStderr();
    DBHandle found = DB_NULL_HANDLE;
    _ui_mgr_descend_database(dialog, &found, _ui_krn_is_virtual, _ui_compare_comp_name, const_cast<char*>(name));
    return {found, ::testing::internal::GetCapturedStderr()};
}

// Captures in the same way as Walk, which lets the reports be compared as plain strings. The index
// comes by reference because what it has learned must last into the next search.
Answer Indexed(ResourceNameIndex& index, DBHandle dialog, const char* name) {
    ::testing::internal::CaptureStderr();
    const DBHandle found = index.find(dialog, name);
    return {found, ::testing::internal::GetCapturedStderr()};
}

// Climbs from the key to the dialog and puts each name in front: x below a becomes "/x", then
// "/a/x", and is returned as "./a/x". The dialog itself gives ".", and a key whose parents run out
// before the dialog is met gives "<outside>". Comparing paths makes a failed check show the place
// of both keys.
std::string PathOf(DBHandle dialog, DBHandle key) {
    if (key == DB_NULL_HANDLE) {
        return "<none>";
    }
    std::string path;
    for (; key != dialog && key != DB_NULL_HANDLE; key = db_parent_key(key)) {
        path = "/" + std::string(db_key_name(key) ? db_key_name(key) : "<nameless>") + path;
    }
    return key == dialog ? "." + path : "<outside>";
}

// One key to be made by Add: its path below the dialog and its class, which may carry the virtual
// flag or be kNoClass.
struct Shape {
    std::string path;
    int class_id;
};

// The keys are created in list order, so a parent stands before its children. The change runs
// once, between the two passes; without one, x_after is the answer for the dialog as first built.
struct Case {
    const char* what;
    std::vector<Shape> keys;
    // Changes the dialog after a first round of searches (may be empty); it may tell the index.
    std::function<void(DBHandle dialog, ResourceNameIndex& index)> change;
    // What the walk answers for x after the change.
    const char* x_after;
};

// Two names occur twice here: x below a and b, and a as a layout and as a list inside b. Moving,
// deleting or hiding the first branch therefore changes the answer for both.
const std::vector<Shape> kBranches = {
    {"a", UI_CLASS_LAYOUT}, {"a/x", UI_CLASS_LABEL}, {"b", UI_CLASS_LAYOUT}, {"b/x", UI_CLASS_LABEL},
    {"b/a", UI_CLASS_LIST}, {"b/c", UI_CLASS_LAYOUT}, {"b/c/y", UI_CLASS_LABEL}};

// The builder's own making of a key: the index was current before, and is told afterwards.
std::function<void(DBHandle, ResourceNameIndex&)> Made(std::vector<Shape> keys) {
    // The lambda keeps its own copy of the keys, since the parameter is gone by the time the
    // change runs.
    return [keys](DBHandle dialog, ResourceNameIndex& index) {
        // Checked before the first Add, because that changes the database before the index is
        // told. A failed assertion returns from this lambda and not from the test.
        ASSERT_TRUE(index.current());
        DBHandle top = DB_NULL_HANDLE;
        for (const Shape& shape : keys) {
            const DBHandle key = Add(dialog, shape.path, shape.class_id);
            // top stays the first key made, and the others must lie below it, as nothing else is
            // told to the index. For "a/l" and "a/l/x" the index gets one call, for a/l below a,
            // with x already inside.
            top = top == DB_NULL_HANDLE ? key : top;
        }
        index.added(db_parent_key(top), top);
    };
}

// The builder's making of keys one after another, each told to the index as it is made.
std::function<void(DBHandle, ResourceNameIndex&)> MadeInTurn(std::vector<Shape> keys) {
    // Unlike Made, this tells each key while it still has no children, and asks before every step
    // that the index is still current after the step before. A key may then go below one just
    // told, as "a/l/x" after "a/l".
    return [keys](DBHandle dialog, ResourceNameIndex& index) {
        for (const Shape& shape : keys) {
            ASSERT_TRUE(index.current()) << shape.path;
            const DBHandle key = Add(dialog, shape.path, shape.class_id);
            index.added(db_parent_key(key), key);
        }
    };
}

TEST(ResourceNameIndex, AnswersEverySearchAsTheWalkDoes) {
    restest::World();
    const std::vector<Case> cases = {
        {"the same name in two branches: the first in pre-order", kBranches, nullptr, "./a/x"},
        {"a virtual subtree hides its same-named key",
         {{"v", kVirtualLayout}, {"v/x", UI_CLASS_LABEL}, {"w", UI_CLASS_LAYOUT}, {"w/x", UI_CLASS_LABEL}},
         nullptr,
         "./w/x"},
        {"an ExternalFile key of the name is passed over, its subtree is walked",
         {{"x", UI_CLASS_EXTERNAL_FILE}, {"x/x", UI_CLASS_LABEL}},
         nullptr,
         "./x/x"},
        {"a PHolder before a Label of the same name",
         {{"x", UI_CLASS_PHOLDER}, {"l", UI_CLASS_LAYOUT}, {"l/x", UI_CLASS_LABEL}},
         nullptr,
         "./x"},
        {"a key of no class is reported and walked into",
         {{"a", UI_CLASS_LAYOUT}, {"a/n", kNoClass}, {"a/n/x", UI_CLASS_LABEL}, {"x", UI_CLASS_LABEL}},
         nullptr,
         "./a/n/x"},
        {"a key added outside the builder earlier in pre-order",
         {{"a", UI_CLASS_LAYOUT}, {"a/z", UI_CLASS_LAYOUT}, {"b", UI_CLASS_LAYOUT}, {"b/x", UI_CLASS_LABEL}},
         [](DBHandle dialog, ResourceNameIndex&) { Add(dialog, "a/z/x", UI_CLASS_LABEL); }, "./a/z/x"},
        {"a branch moved before another", kBranches,
         [](DBHandle dialog, ResourceNameIndex&) { db_move_key(dialog, DB_BEFORE, "a", "b"); }, "./b/x"},
        {"the first match deleted", kBranches,
         [](DBHandle dialog, ResourceNameIndex&) { db_del_key(At(dialog, "a")); }, "./b/x"},
        {"a key renamed to the name", kBranches,
         [](DBHandle dialog, ResourceNameIndex&) {
             // Both keys named x go first, so the renamed one is the single match left.
             db_del_key(At(dialog, "a/x"));
             db_del_key(At(dialog, "b/x"));
             db_rename_key_name(At(dialog, "b/c/y"), "x");
         },
         "./b/c/x"},
        {"a branch made virtual", kBranches,
         [](DBHandle dialog, ResourceNameIndex&) {
             // No key is added, moved or renamed here: one attribute of a changes, and a/x drops
             // out although nothing was written to it.
             _ui_attr_modify(At(dialog, "a"), uiattr::k_ClassId, kVirtualLayout, 0);
         },
         "./b/x"},
        {"the builder appends a key of a name that comes later", kBranches,
         Made({{"b/a/y", UI_CLASS_LABEL}}), "./a/x"},
        {"the builder appends a subtree holding an earlier same-named key",
         {{"a", UI_CLASS_LAYOUT}, {"b", UI_CLASS_LAYOUT}, {"b/x", UI_CLASS_LABEL}},
         Made({{"a/l", UI_CLASS_LAYOUT}, {"a/l/x", UI_CLASS_PHOLDER}}), "./a/l/x"},
        {"the builder appends a virtual key of the name",
         {{"a", UI_CLASS_LAYOUT}, {"b", UI_CLASS_LAYOUT}, {"b/x", UI_CLASS_LABEL}},
         Made({{"a/x", kVirtualLayout}}), "./b/x"},
        {"the builder appends a key of no class",
         {{"a", UI_CLASS_LAYOUT}, {"x", UI_CLASS_LABEL}},
         Made({{"a/n", kNoClass}}), "./x"},
        {"the builder appends under a key it made, then beside it",
         {{"a", UI_CLASS_LAYOUT}, {"b", UI_CLASS_LAYOUT}, {"b/x", UI_CLASS_LABEL}},
         MadeInTurn({{"a/l", UI_CLASS_LAYOUT}, {"a/l/x", UI_CLASS_LABEL}, {"a/m", UI_CLASS_LABEL}}), "./a/l/x"},
        {"the builder appends keys in turn, the last under a virtual key",
         {{"a", UI_CLASS_LAYOUT}, {"v", kVirtualLayout}, {"b", UI_CLASS_LAYOUT}, {"b/x", UI_CLASS_LABEL}},
         MadeInTurn({{"a/l", UI_CLASS_LAYOUT}, {"a/l/y", UI_CLASS_LABEL}, {"v/x", UI_CLASS_LABEL}}), "./b/x"},
        {"the builder appends keys in turn below a virtual key it made",
         {{"a", UI_CLASS_LAYOUT}, {"b", UI_CLASS_LAYOUT}, {"b/x", UI_CLASS_LABEL}},
         MadeInTurn({{"a/v", kVirtualLayout}, {"a/w", UI_CLASS_LAYOUT}, {"a/v/x", UI_CLASS_LABEL}}), "./b/x"},
    };
    // Besides x these cover other names the cases use, the dialog's own name through the
    // placeholder "names", and a name no case has.
    const char* probes[] = {"x", "y", "a", "b", "l", "names", "missing"};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = "names" + std::to_string(round++);
        const DBHandle dialog = db_add_key_by_handle(_ui_mgr_resource_root(), name.c_str(), DB_DIRECT_KEY);
        _ui_attr_modify(dialog, uiattr::k_ClassId, UI_CLASS_DIALOG, 0);
        for (const Shape& shape : c.keys) {
            Add(dialog, shape.path, shape.class_id);
        }
        // A new index for each case, but the same one for both passes: the first pass fills it and
        // the second must not answer from what has gone out of date.
        ResourceNameIndex index;
        for (int pass = 0; pass < 2; ++pass) {
            // An empty function tests as false, so a case without a change simply repeats its
            // searches on the unchanged dialog.
            if (pass == 1 && c.change) {
                c.change(dialog, index);
            }
            for (const char* probe : probes) {
                const char* sought = std::strcmp(probe, "names") == 0 ? name.c_str() : probe;
                const Answer walked = Walk(dialog, sought);
                const Answer indexed = Indexed(index, dialog, sought);
                EXPECT_EQ(PathOf(dialog, indexed.key), PathOf(dialog, walked.key)) << "pass " << pass << ", " << probe;
                EXPECT_EQ(indexed.reports, walked.reports) << "pass " << pass << ", " << probe;
            }
        }
        // Agreement alone would also hold if walk and index were wrong in the same way, so the
        // walk is held to a fixed path as well.
        EXPECT_EQ(PathOf(dialog, Walk(dialog, "x").key), c.x_after);
        EXPECT_EQ(PathOf(dialog, index.find(dialog, name.c_str())), ".");
        db_del_key(dialog);
    }
}

// One index kept from dialog to dialog, as the builder keeps it: a dialog of hundreds of names, some
// repeated deeper down, then a smaller one sharing part of them. Names of the first dialog alone must
// not be found in the second.
TEST(ResourceNameIndex, KeepsAnsweringAsTheWalkAcrossBigAndSmallDialogs) {
    restest::World();
    // Declared outside the loop, so the second round begins with whatever the index kept of a
    // dialog that has been deleted since.
    ResourceNameIndex index;
    const int sizes[] = {300, 40};
    for (int round = 0; round < 2; ++round) {
        const std::string dialog_name = "many" + std::to_string(round);
        const DBHandle dialog =
            db_add_key_by_handle(_ui_mgr_resource_root(), dialog_name.c_str(), DB_DIRECT_KEY);
        _ui_attr_modify(dialog, uiattr::k_ClassId, UI_CLASS_DIALOG, 0);
        // Ten names to a group: 30 groups hold n0 to n299 in the first dialog, 4 groups hold n0 to
        // n39 in the second.
        for (int group = 0; group < sizes[round] / 10; ++group) {
            const std::string layout = "g" + std::to_string(group);
            Add(dialog, layout, UI_CLASS_LAYOUT);
            for (int i = 0; i < 10; ++i) {
                // Every third name comes again in the next group, below a layout of its own.
                const int n = group * 10 + i;
                Add(dialog, layout + "/n" + std::to_string(n), UI_CLASS_LABEL);
                // For n = 3 this adds g0/d3/n13, which comes before g1/n13 in pre-order, so the
                // deeper key has to win.
                if (n % 3 == 0) {
                    Add(dialog, layout + "/d" + std::to_string(n), UI_CLASS_LAYOUT);
                    Add(dialog, layout + "/d" + std::to_string(n) + "/n" + std::to_string(n + 10), UI_CLASS_LIST);
                }
            }
        }
        // Steps of 7 meet names of every sort: in the first dialog n301 exists just as the deeper
        // key made for n291, and n308 not at all. In the second, n56 and all above it are missing.
        for (int n = 0; n < 320; n += 7) {
            const std::string sought = "n" + std::to_string(n);
            SCOPED_TRACE(dialog_name + " " + sought);
            EXPECT_EQ(PathOf(dialog, index.find(dialog, sought.c_str())),
                      PathOf(dialog, Walk(dialog, sought.c_str()).key));
        }
        EXPECT_EQ(PathOf(dialog, index.find(dialog, dialog_name.c_str())), ".");
        // In the second round "many0" names the deleted dialog, so an answer other than null would
        // come from the round before.
        EXPECT_EQ(index.find(dialog, "many0"), round == 0 ? dialog : DB_NULL_HANDLE);
        db_del_key(dialog);
    }
}

// A virtual dialog is left out by the walk: nothing is found in it, not even itself.
TEST(ResourceNameIndex, FindsNothingInAVirtualDialog) {
    restest::World();
    const DBHandle dialog = db_add_key_by_handle(_ui_mgr_resource_root(), "hidden", DB_DIRECT_KEY);
    // The flag sits on the dialog alone and x is an ordinary Label, so x can be hidden only
    // through its parent.
    _ui_attr_modify(dialog, uiattr::k_ClassId, UI_CLASS_DIALOG | UI_CLASS_VIRTUAL, 0);
    Add(dialog, "x", UI_CLASS_LABEL);
    ResourceNameIndex index;
    EXPECT_EQ(index.find(dialog, "x"), DB_NULL_HANDLE);
    EXPECT_EQ(index.find(dialog, "hidden"), DB_NULL_HANDLE);
    db_del_key(dialog);
}

} // namespace
