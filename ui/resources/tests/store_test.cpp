// The DB store's keys, handles, values, keyclasses and copies.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "ui/resources/db/db.h"
#include "ui/resources/db/detail/store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Gives each test a newly made store and takes it down afterwards. The store is shared by the
// whole process, and several tests count on a fresh one: they expect exact slot numbers, keyclass
// number 0 for the first class, or a given slot to be next. A handle carries its slot in the bits
// of DB_SLOT_MASK and a generation from bit 20 upwards.
class Store : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(db_initialize(29), 1); }
    void TearDown() override { db_terminate(); }

    // Creates a key below an existing path. The result is not checked here, so a test that could
    // get DB_NULL_HANDLE has to check it itself.
    static DBHandle Key(const char* path, const char* name, int32_t keyclass = DB_DIRECT_KEY) {
        return db_add_key(path, name, keyclass);
    }
    // Subkey names in order, checking that each index field equals its position.
    static std::string Children(DBHandle key) {
        std::string names;
        for (int i = 0; i < db_num_subkeys(key); ++i) {
            const DBHandle sub = db_subkey_by_index(key, i);
            // Inserting, moving and deleting shift records within the parent's array, so the
            // stored index has to be renumbered each time. Checking it here makes each use of this
            // helper test that as well.
            EXPECT_EQ(db_key_index(sub), i);
            names += db_key_name(sub);
        }
        return names;
    }
};

// The root has handle 0, which is a valid key and not DB_NULL_HANDLE. It cannot be deleted: the
// call answers 0 and reports it.
TEST_F(Store, FreshStoreHasOnlyTheRoot) {
    EXPECT_STREQ(db_key_path(0), "/");
    EXPECT_EQ(db_key_by_name("/"), 0u);
    EXPECT_EQ(db_get_version(), 29);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db_del_key(0), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("DB: db_del_key - Cannot delete root key"),
              std::string::npos);
}

TEST_F(Store, TableGrowsAtSlot1024) {
    char name[16];
    // Slot 0 is the root; slot 1 is never handed out, as value 0 of a classed key there would have
    // the null handle.
    for (int i = 2; i <= 1023; ++i) {
        // The first key gets handle 2 and the last one 1023. These 1022 keys, the root and the
        // reserved slot 1 fill a table of 1024 entries exactly, so the next key forces it to grow.
        std::snprintf(name, sizeof name, "k%d", i);
        ASSERT_EQ(db_add_key_by_handle(0, name, DB_DIRECT_KEY), DBHandle(i));
    }
    // The capacity is worked out from the size of the allocated block, divided by the size of one
    // entry.
    EXPECT_EQ(getmem_size(db_store().table) / int32_t(sizeof(DBHandleEntry)), 1024);
    EXPECT_EQ(db_add_key_by_handle(0, "next", DB_DIRECT_KEY), 1024u);
    EXPECT_GE(getmem_size(db_store().table) / int32_t(sizeof(DBHandleEntry)), 2048);
    // The entry count covers slots 0 to 1024, including slot 1, which gives 1025. The root has
    // 1022 keys from the loop and "next", which gives 1023 subkeys.
    EXPECT_EQ(db_store().entries, 1025);
    EXPECT_EQ(db_num_subkeys(0), 1023);
    // Moving the root's subkey array kept every handle on its record.
    EXPECT_STREQ(db_key_name(512), "k512");
    EXPECT_STREQ(db_key_path(1024), "/next");
}

// The key is the first in a fresh store and so has the lowest slot a key can get, and value 0 is
// the lowest position. If slot 1 were handed out, this would be the pair whose handle collides
// with the null handle.
TEST_F(Store, ClassedValueZeroNeverHasTheNullHandle) {
    const DBHandle t = db_add_key_by_handle(0, "first", DB_DIRECT_KEY);
    db_add_value(t, 0, DB_Int32, db_int(12), 0);
    uint16_t number = 0;
    ASSERT_EQ(db_add_keyclass(t, &number), 1);
    const DBHandle value = db_value_by_name(t, 0);
    EXPECT_NE(value, DB_NULL_HANDLE);
    int32_t out = 0;
    ASSERT_NE(db_inquire_value(value, &out, 0), nullptr);
    EXPECT_EQ(out, 12);
}

// What db_add_keyclass would refuse as a member already, without its report.
TEST_F(Store, KeyInKeyclassTellsClassedKeysFromDirectOnes) {
    const DBHandle direct = Key("/", "direct");
    const DBHandle converted = Key("/", "converted");
    db_add_value(converted, 0, DB_Int32, db_int(1), 0);
    uint16_t number = 0;
    ASSERT_EQ(db_add_keyclass(converted, &number), 1);
    const DBHandle classed = Key("/", "classed", number);
    const DBHandle of_direct_class = Key("/", "of_direct_class", DB_DIRECT_KEYCLASS);
    // This key is created and deleted after the others, so no later key takes its slot and the
    // handle stays dead while the cases run.
    const DBHandle deleted = Key("/", "deleted");
    ASSERT_EQ(db_del_key(deleted), 1);
    struct Case {
        const char* what;
        DBHandle key;
        int in_keyclass;
    };
    const Case cases[] = {
        {"direct key", direct, 0},        {"converted template", converted, 1},
        {"key made classed", classed, 1}, {"key of the direct keyclass", of_direct_class, 1},
        {"deleted key", deleted, 0},      {"null handle", DB_NULL_HANDLE, 0},
    };
    ::testing::internal::CaptureStderr();
    for (const Case& c : cases) {
        EXPECT_EQ(db_key_in_keyclass(c.key), c.in_keyclass) << c.what;
        if (c.in_keyclass == 1) {
            // A key reported as classed must also be refused by db_add_keyclass. That refusal
            // prints a message of its own, so the check after the loop looks only for the text
            // about invalid key handles.
            EXPECT_EQ(db_add_keyclass(c.key, &number), 0) << c.what << ": the conversion agrees";
        }
    }
    const std::string logged = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(logged.find("invalid key handle"), std::string::npos) << "the question reports nothing";
}

TEST_F(Store, ReusedSlotRefusesTheStaleHandle) {
    const DBHandle old_key = Key("/", "old");
    ASSERT_EQ(db_key_is_valid(old_key), 1);
    ASSERT_EQ(db_del_key(old_key), 1);
    EXPECT_EQ(db_key_is_valid(old_key), 0);
    const DBHandle reused = Key("/", "new");
    // The slot freed last is the next one handed out. The generation goes up by one with each
    // reuse, and that difference alone makes the old handle invalid while the slot is occupied
    // again.
    EXPECT_EQ(reused & DB_SLOT_MASK, old_key & DB_SLOT_MASK);
    EXPECT_EQ(reused >> 20, (old_key >> 20) + 1);
    EXPECT_EQ(db_key_is_valid(old_key), 0);
    EXPECT_EQ(db_key_is_valid(reused), 1);
    EXPECT_EQ(db_key_is_valid(DB_NULL_HANDLE), 0);

    // The generation wraps after 2048 reuses.
    DBHandle h = reused;
    // Each round deletes the key and makes another in the same slot, adding one to the generation.
    // After DB_GENERATIONS rounds the generation is back where it began, so the handle equals the
    // one held before the loop.
    for (int i = 0; i < DB_GENERATIONS; ++i) {
        ASSERT_EQ(db_del_key(h), 1);
        h = Key("/", "again");
    }
    EXPECT_EQ(h, reused);
}

TEST_F(Store, KeyOperationsRefuseFreedReusedAndValueHandles) {
    const DBHandle freed = Key("/", "gone");
    ASSERT_EQ(db_del_key(freed), 1);
    const DBHandle stale = Key("/", "kept");
    ASSERT_EQ(db_del_key(stale), 1);
    const DBHandle reused = Key("/", "reused");
    ASSERT_EQ(reused & DB_SLOT_MASK, stale & DB_SLOT_MASK);
    // The value belongs to a direct key and so has a slot and a handle of its own. That handle is
    // live, yet the key operations must refuse it because its slot holds no key.
    const DBHandle value = db_add_value(reused, 1, DB_Int32, db_int(7), 0);
    ASSERT_NE(value, DB_NULL_HANDLE);
    struct Case {
        const char* what;
        DBHandle handle;
    };
    // freed: the slot's word is the free chain's; stale: another key lives there now; value: a value's record.
    for (const Case& c : {Case{"freed", freed}, Case{"stale", stale}, Case{"value", value}}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(db_key_name(c.handle), nullptr) << c.what;
        EXPECT_EQ(db_first_subkey(c.handle), DB_NULL_HANDLE) << c.what;
        EXPECT_EQ(db_parent_key(c.handle), DB_NULL_HANDLE) << c.what;
        const std::string logged = ::testing::internal::GetCapturedStderr();
        // The message looked for is the one of db_first_subkey. The other two calls are checked by
        // their answers alone.
        EXPECT_NE(logged.find("DB: db_first_subkey - handle is not a key handle"), std::string::npos)
            << c.what << ": " << logged;
    }
    // The living key in the same slot still answers after the refusals.
    EXPECT_STREQ(db_key_name(reused), "reused");
}

TEST_F(Store, DeletingASubtreeReleasesEveryKeyAndValueSlot) {
    const DBHandle a = Key("/", "A");
    const DBHandle b = Key("/A", "B");
    const DBHandle v1 = db_add_value(a, 1, DB_Int32, db_int(7), 0);
    const DBHandle v2 = db_add_value(b, 2, DB_Ascii, "text", 0);
    ASSERT_NE(v1, DB_NULL_HANDLE);
    ASSERT_NE(v2, DB_NULL_HANDLE);
    ASSERT_EQ(db_del_key(a), 1);
    // The handles no longer decode after the deletion, so the test looks at the table entries
    // themselves. Deleting A must also release its subkey B and the value held by B.
    for (DBHandle h : {a, b, v1, v2}) {
        EXPECT_EQ(db_store().table[h & DB_SLOT_MASK].type, DB_SLOT_FREE) << h;
    }
}

TEST_F(Store, PathsResolveDotsAndReportMissingComponents) {
    const DBHandle ui = Key("/", "UI");
    Key("/UI", "UI_CLASS");
    const DBHandle kernel = Key("/UI", "UI_KERNEL");
    struct Case {
        const char* path;
        DBHandle expected;
    };
    // Empty components are skipped, so a missing leading slash, a doubled one and a trailing one
    // make no difference. Going up from the root stays at the root, which is handle 0.
    const Case cases[] = {
        {"/UI/./UI_CLASS/../UI_KERNEL", kernel},
        {"UI//UI_KERNEL/", kernel},
        {"/..", 0},
        {"/UI/..", 0},
        {"/UI", ui},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(db_key_by_name(c.path), c.expected) << c.path;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db_key_by_name("/UI/NOPE/X"), DB_NULL_HANDLE);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("DB: db_key_by_name - No such path </UI/NOPE/X>"),
              std::string::npos);
    EXPECT_STREQ(db_key_path(kernel), "/UI/UI_KERNEL");
}

// A path looked up again is answered from the paths found before: after every change to the keys the
// answer must still be that of a walk level by level, twice in a row.
TEST_F(Store, RepeatedPathsFollowEveryChangeToTheKeys) {
    // Gives the expected answer without db_key_by_name, by looking up one level at a time. For
    // "UI//B/X/" it takes UI, skips the empty part at offset 3, then takes B and X, and the
    // trailing slash ends the loop. It knows nothing of dots, so the paths below contain none.
    auto walk = [](const std::string& path) {
        DBHandle at = 0;
        size_t from = 0;
        while (from < path.size()) {
            const size_t end = std::min(path.find('/', from), path.size());
            if (end > from) {
                at = db_subkey_by_name(at, path.substr(from, end - from).c_str());
                if (at == DB_NULL_HANDLE) {
                    return at;
                }
            }
            from = end + 1;
        }
        return at;
    };
    auto build = [] {
        Key("/", "UI");
        Key("/UI", "A");
        Key("/UI", "B");
        Key("/UI/A", "X");
        Key("/UI/B", "X");
    };
    build();
    // The changes build on each other and must run in this order. The rename, for instance, needs
    // the second X that the step before it added. The first entry changes nothing and checks the
    // keys as built.
    const std::function<void()> changes[] = {
        [] {},
        [] { Key("/UI/A", "X"); },                                              // a second X: the first stays
        [] { db_rename_key_name(db_key_by_name("/UI/A/X"), "Y"); },             // the second X is now found
        [] { Key("/UI/A", "X"); },                                              // and a third after it
        [] { db_move_key_by_index(db_key_by_name("/UI/A"), DB_BEFORE, 0, 2); }, // the third first
        [] { db_del_key(db_key_by_name("/UI/B/X")); },                          // gone
        [] { Key("/UI/B", "X"); },                                              // a new key of the old name
        [] {
            Key("/UI", "C");
            Key("/UI/C", "X");
        }, // missing paths appear
        [build] {
            // Handles of the new store can repeat those of the old one, so paths remembered from
            // before must not be answered after the store is set up anew.
            db_terminate();
            db_initialize(29);
            build();
        },
    };
    const char* paths[] = {"/UI/A/X", "/UI/A/Y", "/UI/B/X", "/UI/C", "/UI/C/X", "UI//B/X/", "/UI/A"};
    int step = 0;
    for (const std::function<void()>& change : changes) {
        ::testing::internal::CaptureStderr();
        change();
        // In the first round a path may have to be resolved afresh after the change. The second
        // round asks again, when the answer may come from what the first one remembered.
        for (int round = 0; round < 2; ++round) {
            for (const char* path : paths) {
                const DBHandle expected = walk(path);
                EXPECT_EQ(db_key_by_name(path), expected) << path << " after change " << step;
            }
        }
        ::testing::internal::GetCapturedStderr();
        ++step;
    }
}

TEST_F(Store, RefusesBadNames) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"a/b", "DB: db_name_is_valid - Name 'a/b' contains delimiter character"},
        {"", "DB: db_name_is_valid - Name '' is reserved"},
    };
    // A slash would make a key that no path could reach, as paths are split at slashes. A refused
    // name gives the null handle and a message that quotes it.
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(db_add_key_by_handle(0, c.name, DB_DIRECT_KEY), DB_NULL_HANDLE);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find(c.message), std::string::npos) << c.name;
    }
}

TEST_F(Store, SixthSubkeyGrowsTheArrayAndKeepsHandles) {
    const DBHandle parent = Key("/", "P");
    std::vector<DBHandle> kids;
    for (const char* n : {"a", "b", "c", "d", "e", "f"}) {
        kids.push_back(db_add_key_by_handle(parent, n, DB_DIRECT_KEY));
    }
    // Capacity is measured as block size divided by record size. Growing may move the records, so
    // the loop below checks that the handles taken earlier still lead to the right index and
    // parent.
    EXPECT_GE(getmem_size(db_slot_key(parent)->subkeys) / int32_t(sizeof(DBKey)), 6);
    for (size_t i = 0; i < kids.size(); ++i) {
        EXPECT_EQ(db_key_index(kids[i]), int(i));
        EXPECT_EQ(db_parent_key(kids[i]), parent);
    }
    EXPECT_EQ(Children(parent), "abcdef");
    // Same-named siblings: the first wins.
    const DBHandle second_a = db_add_key_by_handle(parent, "a", DB_DIRECT_KEY);
    // A repeated name is accepted and becomes the seventh subkey, but a search by name keeps
    // finding the older one. The newer key is reached by position or as the neighbour of f.
    EXPECT_EQ(db_subkey_by_name(parent, "a"), kids[0]);
    EXPECT_EQ(db_next_subkey(parent, kids[5]), second_a);
    EXPECT_EQ(db_prev_subkey(parent, kids[0]), DB_NULL_HANDLE);
    // A negative index is treated as the first position, while an index past the end gives the
    // null handle. With seven subkeys the last valid index is 6, so 7 is the first to fail.
    EXPECT_EQ(db_subkey_by_index(parent, -5), kids[0]);
    EXPECT_EQ(db_subkey_by_index(parent, 7), DB_NULL_HANDLE);
}

TEST_F(Store, MovesPlaceTheSubkeyAndRenumber) {
    struct Case {
        const char* name;
        int where;
        const char* reference;
        const char* expected;
    };
    // For the first case, taking a out of abcd leaves bcd, and putting it after c gives bcad.
    // Without a reference, DB_AFTER means the last place and DB_BEFORE the first.
    const Case cases[] = {
        {"a", DB_AFTER, "c", "bcad"},     {"a", DB_BEFORE, "c", "bacd"},     {"c", DB_BEFORE, "a", "cabd"},
        {"a", DB_AFTER, nullptr, "bcda"}, {"d", DB_BEFORE, nullptr, "dabc"}, {"d", DB_AFTER, "a", "adbc"},
    };
    for (const Case& c : cases) {
        const DBHandle parent = Key("/", "P");
        std::vector<DBHandle> kids;
        for (const char* n : {"a", "b", "c", "d"}) {
            kids.push_back(db_add_key_by_handle(parent, n, DB_DIRECT_KEY));
        }
        ASSERT_EQ(db_move_key(parent, c.where, c.reference, c.name), 1) << c.name << " " << c.expected;
        EXPECT_EQ(Children(parent), c.expected);
        // Handles follow their records.
        for (DBHandle kid : kids) {
            // A move shifts the records between the old and the new place. Each handle must follow
            // its record, so going from handle to index and back must return the same handle.
            EXPECT_EQ(db_subkey_by_index(parent, db_key_index(kid)), kid);
        }
        // Removing the parent lets the next case start again from a key P with the order abcd.
        ASSERT_EQ(db_del_key(parent), 1);
    }
    const DBHandle parent = Key("/", "Q");
    for (const char* n : {"a", "b", "c"}) {
        db_add_key_by_handle(parent, n, DB_DIRECT_KEY);
    }
    // The third argument is the reference index and the fourth the index of the subkey to move. A
    // reference of -1 stands for none, so a goes from index 0 to the end and abc becomes bca.
    EXPECT_EQ(db_move_key_by_index(parent, DB_AFTER, -1, 0), 1);
    EXPECT_EQ(Children(parent), "bca");
    ::testing::internal::CaptureStderr();
    // Both an unknown placement and an unknown reference are refused with 0 and a message, and the
    // last check shows that the order stayed bca.
    EXPECT_EQ(db_move_key(parent, 2, "a", "b"), 0);
    EXPECT_EQ(db_move_key(parent, DB_AFTER, "zz", "b"), 0);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Invalid value for insert <2>, must be DB_BEFORE (0) or DB_AFTER (1)"),
              std::string::npos);
    EXPECT_NE(errors.find("DB: db_move_key - no such child <zz>"), std::string::npos);
    EXPECT_EQ(Children(parent), "bca");
}

TEST_F(Store, LongPathGivesNull) {
    DBHandle key = 0;
    const std::string name(100, 'n');
    // Each level adds 101 characters, a slash and the name. Eleven levels make 1111 characters,
    // for which the answer is null, while the parent's 1010 characters still fit.
    for (int i = 0; i < 11; ++i) {
        key = db_add_key_by_handle(key, name.c_str(), DB_DIRECT_KEY);
    }
    EXPECT_EQ(db_key_path(key), nullptr);
    EXPECT_NE(db_key_path(db_parent_key(key)), nullptr);
}

TEST_F(Store, DirectValuesKeepNameOrderAndTypedReads) {
    const DBHandle key = Key("/", "V");
    // The values are added as 5, 1, 3 but held in name order, so index 0 is name 1. Narrow
    // integers are read back with their sign: 0xFF as Int8 gives -1 and 0x8000 as Int16 gives
    // -32768.
    db_add_value(key, 5, DB_Int8, db_int(0xFF), 0);
    db_add_value(key, 1, DB_Int16, db_int(0x8000), 0);
    db_add_value(key, 3, DB_Int32, db_int(-7), 0);
    EXPECT_EQ(db_num_values(key), 3);
    int name = -1;
    db_value_info_name(db_value_by_index(key, 0), &name);
    EXPECT_EQ(name, 1);
    struct Case {
        int name;
        int32_t expected;
    };
    for (const Case& c : {Case{5, -1}, Case{1, -32768}, Case{3, -7}}) {
        int32_t out = 0;
        ASSERT_NE(db_inquire_value_by_name(key, c.name, &out, 0), nullptr);
        EXPECT_EQ(out, c.expected) << c.name;
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db_add_value(key, 3, DB_Int32, db_int(1), 0), DB_NULL_HANDLE);
    // The name 809 is the first one refused and 808 the highest accepted, as the later successful
    // add shows.
    EXPECT_EQ(db_add_value(key, 809, DB_Int32, db_int(1), 0), DB_NULL_HANDLE);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("DB: db_add_value - value name (3) already exists on key '/V'"), std::string::npos);
    EXPECT_NE(errors.find("DB: db_add_value: value name '809' is out for range, must be between 0 and 809"),
              std::string::npos);
    EXPECT_NE(db_add_value(key, 808, DB_Int32, db_int(1), 0), DB_NULL_HANDLE);

    // A freed value slot is the next one taken, with the next generation.
    const DBHandle v3 = db_value_by_name(key, 3);
    // Keys and values of direct keys draw their slots from the same table, so the slot freed by
    // value 3 goes to the next key created.
    ASSERT_EQ(db_del_value(key, 3), 1);
    const DBHandle next = Key("/", "after");
    EXPECT_EQ(next & DB_SLOT_MASK, v3 & DB_SLOT_MASK);
    EXPECT_EQ(next >> 20, (v3 >> 20) + 1);
}

// Removing several values of a direct key at once keeps the others as they were, by name and by the
// handles taken before; the removed handles are gone. Only a key of direct values takes it.
TEST_F(Store, SeveralValuesGoInOnePass) {
    const DBHandle key = Key("/", "Several");
    const char* words[] = {"a", "b"};
    const int32_t numbers[] = {7, 8, 9};
    ASSERT_NE(db_add_value(key, 1, DB_Int32, db_int(11), 0), DB_NULL_HANDLE);
    const DBHandle gone_text = db_add_value(key, 2, DB_Ascii, "two", 0);
    const DBHandle kept_text = db_add_value(key, 3, DB_Ascii, "three", 0);
    ASSERT_NE(db_add_value(key, 4, DB_AsciiArray, words, 2), DB_NULL_HANDLE);
    ASSERT_NE(db_add_value(key, 5, DB_Int32, db_int(55), 0), DB_NULL_HANDLE);
    const DBHandle kept_array = db_add_value(key, 6, DB_IntArray, numbers, 3);
    // The name 700 is not on the key. A name that is not held is passed over and does not make the
    // call fail.
    const int names[] = {2, 4, 5, 700};
    ASSERT_EQ(db_del_values(key, names, 4), 1);
    EXPECT_EQ(db_num_values(key), 3);
    for (const int name : {2, 4, 5}) {
        EXPECT_EQ(db_value_by_name(key, name), DB_NULL_HANDLE) << name;
    }
    int32_t out = 0;
    ASSERT_NE(db_inquire_value_by_name(key, 1, &out, 0), nullptr);
    EXPECT_EQ(out, 11);
    // The surviving values close up when the others leave, so their records may move. The handles
    // taken before must still reach the same contents, both for a text and for an element of an
    // array.
    EXPECT_STREQ(static_cast<const char*>(db_inquire_value(kept_text, nullptr, 0)), "three");
    EXPECT_EQ(db_value_by_name(key, 3), kept_text);
    ASSERT_NE(db_inquire_value(kept_array, &out, 2), nullptr);
    EXPECT_EQ(out, 9);
    int name = 0;
    ::testing::internal::CaptureStderr();
    // The call still runs for a dead handle and answers the name -1. Its report is captured so
    // that it does not clutter the output.
    db_value_info_name(gone_text, &name);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(name, -1) << "the removed value's handle is gone";
    // An empty list of names is a success, even with a null pointer.
    EXPECT_EQ(db_del_values(key, nullptr, 0), 1);

    const DBHandle direct_class = Key("/", "SeveralClass", DB_DIRECT_KEYCLASS);
    ASSERT_NE(db_add_value(direct_class, 0, DB_Int32, db_int(1), 0), DB_NULL_HANDLE);
    const int first[] = {0};
    // A key of the direct keyclass is refused with 0 and keeps its value, because its values are
    // identified by position and have no records of their own.
    EXPECT_EQ(db_del_values(direct_class, first, 1), 0);
    EXPECT_NE(db_value_by_name(direct_class, 0), DB_NULL_HANDLE);
}

TEST_F(Store, StringAndArrayValues) {
    const DBHandle key = Key("/", "S");
    const char* three[] = {"one", "two", "three"};
    const DBHandle strings = db_add_value(key, 1, DB_AsciiArray, three, 3);
    const char* two[] = {"four", "five"};
    // Appending keeps the three old texts and puts the new ones behind them, so the count is 5 and
    // index 4 is "five".
    ASSERT_EQ(db_append_to_value_array(strings, two, 2), 1);
    int count = 0;
    db_value_info_count(strings, &count);
    EXPECT_EQ(count, 5);
    EXPECT_STREQ(static_cast<const char*>(db_inquire_value(strings, nullptr, 4)), "five");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db_remove_from_value_array(strings, 4, 3), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Invalid array index given (4)"),
              std::string::npos);

    // An array may start with no elements and no source. It still has its type, so elements can be
    // appended later.
    const DBHandle empty = db_add_value(key, 2, DB_IntArray, nullptr, 0);
    db_value_info_count(empty, &count);
    EXPECT_EQ(count, 0);
    const int32_t nums[] = {4, 5};
    ASSERT_EQ(db_append_to_value_array(empty, nums, 2), 1);
    int32_t out = 0;
    db_inquire_value(empty, &out, 1);
    EXPECT_EQ(out, 5);

    const DBHandle text = db_add_value(key, 3, DB_Ascii, "hello", 0);
    // Changing a text to the empty string leaves an empty string and not a null pointer.
    ASSERT_EQ(db_modify_value(text, "", 0), 1);
    EXPECT_STREQ(static_cast<const char*>(db_inquire_value(text, nullptr, 0)), "");
    const DBHandle number = db_add_value(key, 4, DB_Int32, db_int(9), 0);
    // Integers travel inside the pointer argument itself, which is what db_int produces, so a null
    // pointer simply means 0. A Float is passed by address, so the same null pointer further down
    // has no number behind it and is refused.
    EXPECT_EQ(db_modify_value(number, nullptr, 0), 1);
    db_inquire_value(number, &out, 0);
    EXPECT_EQ(out, 0);
    const double half = 0.5;
    const DBHandle real = db_add_value(key, 5, DB_Float, &half, 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db_modify_value(real, nullptr, 0), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("NULL pointer given as address for data"),
              std::string::npos);
    int kind = 0;
    // A single value answers a count of 0, while an array answers its number of elements. Null may
    // be passed for the outputs that are not wanted.
    EXPECT_EQ(db_retrieve_value_and_info(key, 4, nullptr, &kind, nullptr, &count), 0u);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(db_retrieve_value_and_info(key, 1, nullptr, &kind, nullptr, &count), 0u);
    EXPECT_EQ(count, 5);
}

TEST_F(Store, AnArrayAddedWithACountAndNoSourceHoldsThatManyZeros) {
    const DBHandle key = Key("/", "Z");
    const DBHandle zeros = db_add_value(key, 1, DB_IntArray, nullptr, 3);
    int count = 0;
    ASSERT_EQ(db_value_info_count(zeros, &count), 1);
    ASSERT_EQ(count, 3);
    for (int i = 0; i < 3; ++i) {
        // The output starts at -1, so a read that wrote nothing would not pass for a zero element.
        int32_t out = -1;
        ASSERT_NE(db_inquire_value(zeros, &out, i), nullptr);
        EXPECT_EQ(out, 0) << i;
    }
}

// Every operation on a value handle names itself when the handle does not decode, and answers failure.
TEST_F(Store, ABadValueHandleIsReportedUnderTheOperationsOwnName) {
    const DBHandle key = Key("/", "B");
    const DBHandle text = db_add_value(key, 1, DB_Ascii, "a", 0);
    // Deleting the value leaves text as a handle that no longer decodes, which each of the cases
    // below then uses.
    ASSERT_EQ(db_del_value(key, 1), 1);
    struct Case {
        const char* op;
        std::function<bool()> fails;
    };
    const int32_t one = 1;
    char slot[sizeof(void*)];
    const Case cases[] = {
        {"db_modify_value_array", [&] { return db_modify_value_array(text, &one, 1) == 0; }},
        {"db_inquire_value_copy", [&] { return db_inquire_value_copy(text, slot, 0) == nullptr; }},
        {"db_retrieve_value", [&] { return db_retrieve_value(text, slot) == nullptr; }},
        {"db_value_info_tsc", [&] { return db_value_info_tsc(text, nullptr, nullptr, nullptr) == 0; }},
        {"db_value_info_name",
         [&] {
             // This operation differs from the others: it answers 1 even for a bad handle, and the
             // failure shows only in the name -1.
             int name = 0;
             return db_value_info_name(text, &name) == 1 && name == -1;
         }},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(c.fails()) << c.op;
        const std::string errors = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(errors.find(std::string("DB: ") + c.op + " - vh is not a value handle"), std::string::npos)
            << c.op << ": " << errors;
    }
}

// A handle of a key of the direct keyclass names no value once its key or its position is gone.
TEST_F(Store, TheNameOfAPositionHandleIsCheckedAgainstItsKey) {
    // For such a key a value handle stands for the key and a position, not for a record. Deleting
    // value 0 leaves one value, so the handle for position 1 now points past the end and the name
    // comes back as -1.
    const DBHandle key = Key("/", "P", DB_DIRECT_KEYCLASS);
    db_add_value(key, 0, DB_Int32, db_int(7), 0);
    const DBHandle second = db_add_value(key, 1, DB_Int32, db_int(8), 0);
    int name = -1;
    ASSERT_EQ(db_value_info_name(second, &name), 1);
    ASSERT_EQ(name, 1);
    ASSERT_EQ(db_del_value(key, 0), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db_value_info_name(second, &name), 1);
    EXPECT_EQ(name, -1);
    std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("DB: db_value_info_name - index 1 out of range (1) in direct keyclass"),
              std::string::npos)
        << errors;
    // Position 0 is still valid when this handle is taken. Deleting the key then makes the handle
    // fail at an earlier step, where the key itself cannot be found, with a different message.
    const DBHandle first = db_value_by_index(key, 0);
    ASSERT_EQ(db_del_key(key), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db_value_info_name(first, &name), 1);
    EXPECT_EQ(name, -1);
    errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("DB: db_value_info_name - can't find key for classed value handle"),
              std::string::npos)
        << errors;
}

// Values 7 Float, 3 Int32, 1 Ascii, 5 Int1, 2 Int1, 9 Int16, 4 Int8.
DBHandle LayoutTemplate(DBHandle parent) {
    // The values are added neither in name order nor by size. The layout test expects the keyclass
    // to sort them, and the copy test expects seven values that come back in name order on a
    // direct key.
    const DBHandle t = db_add_key_by_handle(parent, "template", DB_DIRECT_KEY);
    const double seven = 7.5;
    db_add_value(t, 7, DB_Float, &seven, 0);
    db_add_value(t, 3, DB_Int32, db_int(33), 0);
    db_add_value(t, 1, DB_Ascii, "one", 0);
    db_add_value(t, 5, DB_Int1, db_int(1), 0);
    db_add_value(t, 2, DB_Int1, db_int(0), 0);
    db_add_value(t, 9, DB_Int16, db_int(-9), 0);
    db_add_value(t, 4, DB_Int8, db_int(4), 0);
    return t;
}

TEST_F(Store, KeyclassLaysOutTheTemplate) {
    const DBHandle parent = Key("/", "classes");
    const DBHandle sub = Key("/classes", "keep");
    const DBHandle t = LayoutTemplate(parent);
    db_add_key_by_handle(t, "child", DB_DIRECT_KEY);
    uint16_t number = 0xFFFF;
    ASSERT_EQ(db_add_keyclass(t, &number), 1);
    const DBKeyClass& k = db_store().keyclasses[number];
    const std::vector<uint16_t> order(k.names, k.names + k.value_count);
    // The order goes from the widest storage to the narrowest, and by name within one width: the
    // Float 7, then the text 1 and the Int32 3, the Int16 9, the Int8 4, and last the flags 2 and
    // 5.
    EXPECT_EQ(order, (std::vector<uint16_t>{7, 1, 3, 9, 4, 2, 5}));
    struct Place {
        int name;
        int place;
    };
    // The offsets follow from the widths: 7 takes bytes 0 to 7, 1 starts at 8, 3 at 12, 9 at 16
    // and 4 at 18, so the flags begin at byte 19. A flag's place has its flag byte in the upper
    // part and its position within that byte in the lower part. One flag byte brings the data to
    // 20 bytes.
    for (const Place& p : {Place{7, 0}, Place{1, 8}, Place{3, 12}, Place{9, 16}, Place{4, 18},
                           Place{2, (0 << 8) | 1}, Place{5, (0 << 8) | 2}}) {
        EXPECT_EQ(k.place[p.name], p.place) << p.name;
    }
    EXPECT_EQ(k.bit_base, 19);
    EXPECT_EQ(k.data_size, 20);

    // The template is now classed, keeps handle, name and subkeys, and its values read back.
    EXPECT_EQ(db_key_is_valid(t), 1);
    EXPECT_STREQ(db_key_name(t), "template");
    EXPECT_EQ(db_num_subkeys(t), 1);
    // No helper key may remain beside the template after the conversion, and the sibling made
    // before it must still be found under its old handle.
    EXPECT_EQ(db_subkey_by_name(parent, "__kcdummy"), DB_NULL_HANDLE);
    EXPECT_EQ(db_subkey_by_name(parent, "keep"), sub);
    double real = 0;
    db_inquire_value_by_name(t, 7, &real, 0);
    EXPECT_EQ(real, 7.5);
    EXPECT_STREQ(static_cast<const char*>(db_inquire_value_by_name(t, 1, nullptr, 0)), "one");
    struct Int {
        int name;
        int32_t value;
    };
    for (const Int& c : {Int{3, 33}, Int{5, 1}, Int{2, 0}, Int{9, -9}, Int{4, 4}}) {
        int32_t out = -100;
        db_inquire_value_by_name(t, c.name, &out, 0);
        EXPECT_EQ(out, c.value) << c.name;
    }
    ::testing::internal::CaptureStderr();
    // A key can be converted once. The message names keyclass 0, the number that the first
    // conversion in this fresh store was given.
    EXPECT_EQ(db_add_keyclass(t, &number), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("is a member of keyclass 0"), std::string::npos);
}

TEST_F(Store, NineBitsTakeASecondByte) {
    const DBHandle t = Key("/", "bits");
    // Eight flags fill one byte, so the ninth, value 8, opens the second. Its place has 1 in the
    // upper part for that byte and 1 in the lower part, like the first flag of byte 0. The data
    // then ends two bytes after bit_base.
    for (int n = 0; n < 9; ++n) {
        db_add_value(t, n, DB_Int1, db_int(n % 2), 0);
    }
    uint16_t number = 0;
    ASSERT_EQ(db_add_keyclass(t, &number), 1);
    const DBKeyClass& k = db_store().keyclasses[number];
    EXPECT_EQ(k.place[8], (1 << 8) | 1);
    EXPECT_EQ(k.data_size, k.bit_base + 2);
    for (int n = 0; n < 9; ++n) {
        int32_t out = -1;
        db_inquire_value_by_name(t, n, &out, 0);
        EXPECT_EQ(out, n % 2) << n;
    }
}

// Every value of a key, in index order, as its name, kind, count and contents.
std::string ClassedValues(DBHandle key) {
    std::string out;
    // A missing text is written as null without quotes and an empty one as a pair of quotes, so
    // the two stay distinct in the listing. Wide characters are cut to one byte, which is enough
    // for the plain letters used by the tests.
    const auto text = [](const void* p, bool wide) {
        if (p == nullptr) {
            return std::string("null");
        }
        std::string s = "\"";
        if (wide) {
            for (const char16_t* c = static_cast<const char16_t*>(p); *c != 0; ++c) {
                s += char(*c);
            }
        } else {
            s += static_cast<const char*>(p);
        }
        return s + "\"";
    };
    for (int i = 0; i < db_num_values(key); ++i) {
        int name = 0;
        db_value_info_name(db_value_by_index(key, i), &name);
        // One 64-bit word receives the answer for each kind: an integer, the bits of a double or a
        // pointer. It is copied out with memcpy into a variable of the right type, which avoids
        // reading the word through a pointer of another type.
        int64_t raw = 0;
        int kind = 0, size = 0, count = 0;
        if (db_retrieve_value_and_info(key, name, &raw, &kind, &size, &count) == DB_NULL_HANDLE) {
            out += std::to_string(name) + " unreadable\n";
            continue;
        }
        out += std::to_string(name) + " kind " + std::to_string(kind) + " count " + std::to_string(count);
        out += ":";
        void* p = nullptr;
        std::memcpy(&p, &raw, sizeof p);
        // With the array bit removed, 3 is narrow text, 4 wide text, 2 a double and 5 an address.
        // The remaining kinds are printed as 32-bit integers.
        const int base = kind & ~DB_KIND_ARRAY;
        if (kind & DB_KIND_ARRAY) {
            out += p == nullptr ? " null" : "";
            for (int e = 0; p != nullptr && e < count; ++e) {
                if (base == 3 || base == 4) {
                    out += " " + text(static_cast<void**>(p)[e], base == 4);
                } else if (base == 2) {
                    out += " " + std::to_string(static_cast<double*>(p)[e]);
                } else if (base == 5) {
                    out += " " + std::to_string(reinterpret_cast<uintptr_t>(static_cast<void**>(p)[e]));
                } else {
                    out += " " + std::to_string(static_cast<int32_t*>(p)[e]);
                }
            }
        } else if (base == 3 || base == 4) {
            out += " " + text(p, base == 4);
        } else if (base == 2) {
            double d = 0;
            std::memcpy(&d, &raw, sizeof d);
            out += " " + std::to_string(d);
        } else if (base == 5) {
            out += " " + std::to_string(reinterpret_cast<uintptr_t>(p));
        } else {
            out += " " + std::to_string(int32_t(raw));
        }
        out += "\n";
    }
    return out;
}

// A key turned into the first member of its new keyclass holds what the general copy of the same
// values into a member of that keyclass holds: every type, flags set, cleared and set then cleared,
// missing and empty texts, empty arrays and text arrays with missing texts. The handles given out
// after the conversion are the ones given out when the conversion copied through a scratch key.
TEST_F(Store, AConvertedKeyHoldsWhatACopyIntoAMemberHolds) {
    int anchor = 0;
    void* address = &anchor;
    void* none = nullptr;
    // Both keys are filled by the same function and hold the same address, so a difference in
    // their listings can only come from the conversion or the copy.
    const auto fill = [&](DBHandle key) {
        db_add_value(key, 1, DB_Int1, db_int(1), 0);
        db_add_value(key, 2, DB_Int1, db_int(0), 0);
        // Value 3 is created set and then cleared, which takes a different path from value 2,
        // created clear. Both must end as 0 in the keyclass.
        db_add_value(key, 3, DB_Int1, db_int(1), 0);
        db_modify_value_by_name(key, 3, db_int(0), 0);
        db_add_value(key, 4, DB_Int8, db_int(-5), 0);
        db_add_value(key, 5, DB_Int16, db_int(-300), 0);
        db_add_value(key, 6, DB_Int32, db_int(-70000), 0);
        const double real = 2.5;
        db_add_value(key, 7, DB_Float, &real, 0);
        db_add_value(key, 8, DB_Void, &address, 0);
        db_add_value(key, 9, DB_Void, &none, 0);
        db_add_value(key, 10, DB_Ascii, "text", 0);
        db_add_value(key, 11, DB_Ascii, "", 0);
        db_add_value(key, 12, DB_Ascii, nullptr, 0);
        db_add_value(key, 13, DB_Wchar, u"wide", 0);
        db_add_value(key, 14, DB_Wchar, u"", 0);
        const int32_t ints[] = {7, 8, 9};
        db_add_value(key, 15, DB_IntArray, ints, 3);
        // A count of 0 makes an empty array even though a source is given.
        db_add_value(key, 16, DB_IntArray, ints, 0);
        db_add_value(key, 17, DB_Int1Array, ints, 2);
        const double reals[] = {1.5, -2.0};
        db_add_value(key, 18, DB_FloatArray, reals, 2);
        void* const addresses[] = {address, nullptr};
        db_add_value(key, 19, DB_VoidArray, addresses, 2);
        const char* const texts[] = {"one", nullptr, "", "two"};
        db_add_value(key, 20, DB_AsciiArray, texts, 4);
        const char16_t* const wide[] = {nullptr, u"w"};
        db_add_value(key, 21, DB_WcharArray, wide, 2);
        db_add_value(key, 22, DB_AsciiArray, texts, 0);
        // These twelve flags and values 1 to 3 make fifteen, so the flags spread over two bytes of
        // the class data. With values 1 to 22 the key holds 34 values, the number checked below.
        for (int n = 23; n < 35; ++n) {
            db_add_value(key, n, DB_Int1, db_int(n % 3 == 0), 0);
        }
    };
    const DBHandle parent = Key("/", "classes");
    const DBHandle converted = Key("/classes", "converted");
    const DBHandle original = Key("/classes", "original");
    fill(converted);
    fill(original);
    ASSERT_EQ(db_num_values(converted), 34);

    // The slot the next key takes; the conversion must leave it the next again.
    const DBHandle probe = Key("/classes", "probe");
    ASSERT_EQ(db_del_key(probe), 1);
    uint16_t number = 0;
    ASSERT_EQ(db_add_keyclass(converted, &number), 1);
    const DBHandle next = Key("/classes", "next");
    EXPECT_EQ(next & DB_SLOT_MASK, probe & DB_SLOT_MASK);
    EXPECT_NE(next, probe) << "a later generation";

    // The original is still a direct key, so this goes through the general copy, value by value,
    // into the keyclass made from the other key. Its listing is the yardstick for the conversion.
    const DBHandle member = db_copy_node(parent, "member", number, original);
    ASSERT_NE(member, DB_NULL_HANDLE);
    EXPECT_EQ(db_key_in_keyclass(converted), 1);
    const std::string expected = ClassedValues(member);
    EXPECT_EQ(ClassedValues(converted), expected);
    // Both stay independent: a change to one shows in the other only where they share memory.
    db_modify_value_by_name(converted, 10, "changed", 0);
    EXPECT_STREQ(static_cast<const char*>(db_inquire_value_by_name(member, 10, nullptr, 0)), "text");
    // Deleting the converted key must not release texts or arrays that the member still uses, so
    // the member is listed once more afterwards.
    EXPECT_EQ(db_del_key(converted), 1);
    EXPECT_EQ(ClassedValues(member), expected);
}

// db_read_value reads integers of every kind straight from the record or the data block: it answers
// as the general read does, for direct, direct-class and classed keys and for a value shared from the
// parent, and reads texts and arrays too.
TEST_F(Store, ReadValueAnswersAsTheGeneralReadForEveryKindOfKey) {
    struct Value {
        int name;
        int32_t type;
        intptr_t value;
    };
    // Values 4 to 12 are nine flags, so on the classed key the last one lies in a second flag
    // byte. Names 0, 15 and 22 are left out of the whole fill, which lets the loop below also ask
    // for values that the keys made by fill do not hold.
    const Value values[] = {{1, DB_Int32, -70000}, {2, DB_Int8, -5}, {3, DB_Int16, -300}, {4, DB_Int1, 1},
                            {5, DB_Int1, 0},       {6, DB_Int1, 1},  {7, DB_Int1, 1},     {8, DB_Int1, 0},
                            {9, DB_Int1, 1},       {10, DB_Int1, 1}, {11, DB_Int1, 0},    {12, DB_Int1, 1}};
    int number_of_fills = 0;
    const auto fill = [&](DBHandle key) {
        for (const Value& v : values) {
            ASSERT_NE(db_add_value(key, v.name, v.type, db_int(v.value), 0), DB_NULL_HANDLE) << v.name;
        }
        ASSERT_NE(db_add_value(key, 13, DB_Ascii, "text", 0), DB_NULL_HANDLE);
        const int32_t elements[] = {7, 8, 9};
        ASSERT_NE(db_add_value(key, 14, DB_IntArray, elements, 3), DB_NULL_HANDLE);
        ASSERT_NE(db_add_value(key, 16, DB_Wchar, u"wide", 0), DB_NULL_HANDLE);
        // The address is the same in both fills and is only compared, never read through by the
        // test.
        void* address = &number_of_fills;
        ASSERT_NE(db_add_value(key, 17, DB_Void, &address, 0), DB_NULL_HANDLE);
        void* none = nullptr;
        ASSERT_NE(db_add_value(key, 18, DB_Void, &none, 0), DB_NULL_HANDLE);
        ASSERT_NE(db_add_value(key, 19, DB_Ascii, "", 0), DB_NULL_HANDLE);
        ASSERT_NE(db_add_value(key, 20, DB_IntArray, elements, 0), DB_NULL_HANDLE);
        const char* const texts[] = {"one", "two"};
        ASSERT_NE(db_add_value(key, 21, DB_AsciiArray, texts, 2), DB_NULL_HANDLE);
        ++number_of_fills;
    };
    const DBHandle direct = Key("/", "direct");
    fill(direct);
    const DBHandle classed = Key("/", "classed");
    fill(classed);
    uint16_t number = 0;
    ASSERT_EQ(db_add_keyclass(classed, &number), 1);
    // The duplicate has the same values as the first class, but 2 and 9 are then marked as shared.
    // A child of this class reads those two from its parent and holds the others itself, such as
    // value 1, which is set to 123 on the child alone.
    const uint16_t sharing = db_duplicate_keyclass(number);
    const int32_t shared[] = {2, 9};
    db_set_shared_values(sharing, 2, shared);
    const DBHandle child = db_add_key_by_handle(classed, "child", sharing);
    db_modify_value_by_name(child, 1, db_int(123), 0);
    const DBHandle direct_class = Key("/", "direct_class", DB_DIRECT_KEYCLASS);
    db_add_value(direct_class, 0, DB_Int16, db_int(-2), 0);
    db_add_value(direct_class, 1, DB_Int1, db_int(1), 0);

    for (const DBHandle key : {direct, classed, child, direct_class}) {
        for (int name = 0; name <= 22; ++name) {
            // Both words start with the same pattern in all their bytes. If one read filled only
            // the low half and the other the whole word, the comparison would show it.
            int64_t fast = 0x5555555555555555;
            int64_t general = 0x5555555555555555;
            int fast_kind = -9, general_kind = -9, fast_count = -9, general_count = -9, size = 0;
            const int read = db_read_value(key, name, &fast, &fast_kind, &fast_count);
            const bool found = db_retrieve_value_and_info(key, name, &general, &general_kind, &size,
                                                          &general_count) != DB_NULL_HANDLE;
            SCOPED_TRACE(std::string(db_key_name(key)) + " value " + std::to_string(name));
            // The two calls signal success differently: db_read_value with 0, the general read
            // with a result other than DB_NULL_HANDLE.
            ASSERT_EQ(read == 0, found);
            if (found) {
                EXPECT_EQ(fast, general);
                EXPECT_EQ(fast_kind, general_kind);
                EXPECT_EQ(fast_count, general_count);
            }
        }
    }
    int64_t out = 0;
    // The kind and count outputs may be null. The child never stored value 2, so -5 can only have
    // come from the parent.
    ASSERT_EQ(db_read_value(child, 2, &out, nullptr, nullptr), 0);
    EXPECT_EQ(int32_t(out), -5) << "shared from the parent";
    ASSERT_EQ(db_read_value(classed, 3, &out, nullptr, nullptr), 0);
    EXPECT_EQ(int32_t(out), -300);
}

// db_write_value changes a value where db_modify_value_by_name would, with the same answer and the
// same epoch moves: on direct, direct-class and classed keys, for own and shared values, for bits of
// Int1 values, texts and arrays, and for names the key does not hold. Two identical worlds take the
// same writes, one through each path.
TEST_F(Store, WriteValueChangesWhatTheGeneralModifyChanges) {
    struct Value {
        int name;
        int32_t type;
        intptr_t value;
    };
    const Value values[] = {{1, DB_Int32, -70000}, {2, DB_Int8, -5}, {3, DB_Int16, -300}, {4, DB_Int1, 1},
                            {5, DB_Int1, 0},       {6, DB_Int1, 1},  {9, DB_Int1, 1},     {12, DB_Int1, 0}};
    // Builds the same four keys under a given root and returns them in a fixed order: direct,
    // classed, child, direct_class. The checks at the end of the test rely on index 1 being the
    // parent of index 2.
    const auto world = [&](const char* root) {
        std::vector<DBHandle> keys;
        const DBHandle top = Key("/", root);
        const std::string path = std::string("/") + root;
        for (const char* name : {"direct", "classed"}) {
            const DBHandle key = Key(path.c_str(), name);
            for (const Value& v : values) {
                db_add_value(key, v.name, v.type, db_int(v.value), 0);
            }
            db_add_value(key, 13, DB_Ascii, "text", 0);
            const int32_t elements[] = {7, 8, 9};
            db_add_value(key, 14, DB_IntArray, elements, 3);
            keys.push_back(key);
        }
        uint16_t number = 0;
        EXPECT_EQ(db_add_keyclass(keys[1], &number), 1);
        const uint16_t sharing = db_duplicate_keyclass(number);
        const int32_t shared[] = {2, 9};
        db_set_shared_values(sharing, 2, shared);
        keys.push_back(db_add_key_by_handle(keys[1], "child", sharing));
        const DBHandle direct_class = Key(path.c_str(), "direct_class", DB_DIRECT_KEYCLASS);
        db_add_value(direct_class, 0, DB_Int16, db_int(-2), 0);
        db_add_value(direct_class, 1, DB_Int1, db_int(1), 0);
        keys.push_back(direct_class);
        (void)top;
        return keys;
    };
    const std::vector<DBHandle> fast_keys = world("a");
    const std::vector<DBHandle> general_keys = world("b");
    // Reads through db_read_value, names 0 to 15, and skips those a key does not hold. Array
    // elements are read as 32-bit integers, which holds here because the only array is an
    // IntArray. The bar between keys keeps values from seeming to belong to a neighbour.
    const auto dump = [](const std::vector<DBHandle>& keys) {
        std::string text;
        for (const DBHandle key : keys) {
            for (int name = 0; name <= 15; ++name) {
                int64_t word = 0;
                int kind = -9, count = -9;
                if (db_read_value(key, name, &word, &kind, &count) != 0) {
                    continue;
                }
                text += std::to_string(name) + ":";
                if (kind == 3) {
                    text += *reinterpret_cast<const char* const*>(&word);
                } else if (kind & DB_KIND_ARRAY) {
                    const auto* elements = *reinterpret_cast<const int32_t* const*>(&word);
                    for (int i = 0; i < count; ++i) {
                        text += std::to_string(elements[i]) + ",";
                    }
                } else {
                    text += std::to_string(int32_t(word));
                }
                text += " ";
            }
            text += "| ";
        }
        return text;
    };
    ASSERT_EQ(dump(fast_keys), dump(general_keys));
    for (size_t k = 0; k < fast_keys.size(); ++k) {
        for (int name = 0; name <= 15; ++name) {
            // For a flag, 0 clears it, while 1 and -77 both have the low bit set. For the text, 0
            // gives the empty string and the other two give the same word, so the third write
            // repeats the second. For the array, the general call writes element 0, and
            // db_write_value must do the same.
            for (const intptr_t given : {intptr_t(0), intptr_t(1), intptr_t(-77)}) {
                const char* text = given == 0 ? "" : "new";
                const void* source = name == 13 ? static_cast<const void*>(text) : db_int(given);
                SCOPED_TRACE(std::string(db_key_name(fast_keys[k])) + " value " + std::to_string(name) +
                             " given " + std::to_string(given));
                ::testing::internal::CaptureStderr();
                // Both worlds live in one store and share the epoch of a name, so the comparison
                // is between how far each write moved it and not between the values reached.
                const uint64_t fast_before = db_value_epoch(name);
                const int fast = db_write_value(fast_keys[k], name, source);
                const uint64_t fast_moved = db_value_epoch(name) - fast_before;
                const std::string fast_messages = ::testing::internal::GetCapturedStderr();
                ::testing::internal::CaptureStderr();
                const uint64_t general_before = db_value_epoch(name);
                // The general side looks the name up first and answers -1 itself when the key
                // lacks it. That is the answer db_write_value must give on its own, without a
                // message the general side would not print.
                const int general = db_value_by_name(general_keys[k], name) == DB_NULL_HANDLE
                                        ? -1
                                        : db_modify_value_by_name(general_keys[k], name, source, 0);
                const uint64_t general_moved = db_value_epoch(name) - general_before;
                const std::string general_messages = ::testing::internal::GetCapturedStderr();
                EXPECT_EQ(fast, general);
                EXPECT_EQ(fast_moved, general_moved);
                EXPECT_EQ(fast_messages, general_messages);
                // Comparing after each write stops the test at the first difference. Later writes
                // could otherwise cover it up, since the same value is written again and again.
                ASSERT_EQ(dump(fast_keys), dump(general_keys));
            }
        }
    }
    // A shared value written through the child is the parent's.
    ASSERT_EQ(db_write_value(fast_keys[2], 2, db_int(33)), 1);
    int64_t out = 0;
    ASSERT_EQ(db_read_value(fast_keys[1], 2, &out, nullptr, nullptr), 0);
    EXPECT_EQ(int32_t(out), 33);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db_write_value(DBHandle(0x7FFF0), 1, db_int(1)), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr(), "") << "a handle that is no key is reported";
}

TEST_F(Store, SharedValuesComeFromTheParent) {
    const DBHandle t = Key("/", "class");
    db_add_value(t, 10, DB_Int32, db_int(1), 0);
    db_add_value(t, 11, DB_Ascii, "own", 0);
    uint16_t base = 0;
    ASSERT_EQ(db_add_keyclass(t, &base), 1);
    // The shared mark is set on the duplicate only. The first class keeps its own place for value
    // 10, which the check below confirms with a place that is not negative.
    const uint16_t shared = db_duplicate_keyclass(base);
    const int32_t names[] = {10};
    db_set_shared_values(shared, 1, names);
    EXPECT_GE(db_store().keyclasses[base].place[10], 0);

    const DBHandle parent = Key("/", "parent", base);
    db_modify_value_by_name(parent, 10, db_int(42), 0);
    // The class of the child says that value 10 is shared, and the key above it supplies the
    // value. The parent was changed from 1 to 42 before, and the child reads 42.
    const DBHandle child = db_add_key_by_handle(parent, "child", shared);
    int32_t out = 0;
    db_inquire_value_by_name(child, 10, &out, 0);
    EXPECT_EQ(out, 42);
    EXPECT_EQ(db_value_on_parent(child, 10), 1);
    EXPECT_EQ(db_value_on_parent(parent, 10), 0);
    // A name held neither by the child nor by its parent gives the null handle.
    EXPECT_EQ(db_value_by_name(child, 500), DB_NULL_HANDLE);
}

TEST_F(Store, CopyOfAKeyIntoItselfHoldsItsFormerSubkeys) {
    const DBHandle a = Key("/", "A");
    Key("/A", "x");
    Key("/A/x", "deep");
    Key("/A", "y");
    db_add_value(a, 1, DB_Ascii, "value", 0);
    // The target lies inside the source. The copy must take the subkeys as they were before B was
    // added, or B would contain itself and the copy would not end. So A lists xyB, but B lists
    // only xy, and /A/B/B does not exist.
    const DBHandle b = db_copy(a, "B", a);
    ASSERT_NE(b, DB_NULL_HANDLE);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(Children(a), "xyB");
    EXPECT_EQ(Children(b), "xy");
    EXPECT_EQ(db_key_by_name("/A/B/B"), DB_NULL_HANDLE);
    EXPECT_NE(db_key_by_name("/A/B/x/deep"), DB_NULL_HANDLE);
    EXPECT_STREQ(static_cast<const char*>(db_inquire_value_by_name(b, 1, nullptr, 0)), "value");
    // This failure is answered with 0 and not with DB_NULL_HANDLE. That is why the copy above is
    // checked against both.
    EXPECT_EQ(db_copy(a, "C", DB_NULL_HANDLE), 0u);
}

TEST_F(Store, CopiesAreIndependentAndConvertBetweenKeyKinds) {
    const DBHandle parent = Key("/", "res");
    const DBHandle t = LayoutTemplate(parent);
    uint16_t number = 0;
    ASSERT_EQ(db_add_keyclass(t, &number), 1);
    const DBHandle direct = db_copy_node(parent, "direct", DB_DIRECT_KEY, t);
    ASSERT_NE(direct, DB_NULL_HANDLE);
    EXPECT_EQ(db_num_values(direct), 7);
    std::vector<int> names;
    for (int i = 0; i < db_num_values(direct); ++i) {
        int n = -1;
        db_value_info_name(db_value_by_index(direct, i), &n);
        names.push_back(n);
    }
    // The class lays its values out as 7, 1, 3, 9, 4, 2, 5. Copied to a direct key, they come back
    // in ascending name order.
    EXPECT_EQ(names, (std::vector<int>{1, 2, 3, 4, 5, 7, 9}));
    const DBHandle back = db_copy_node(parent, "back", number, direct);
    for (int n : {3, 5, 9, 4}) {
        // The two outputs start with different numbers, so two reads that both wrote nothing could
        // not look equal.
        int32_t a = -1;
        int32_t b = -2;
        db_inquire_value_by_name(t, n, &a, 0);
        db_inquire_value_by_name(back, n, &b, 0);
        EXPECT_EQ(a, b) << n;
    }
    EXPECT_STREQ(static_cast<const char*>(db_inquire_value_by_name(back, 1, nullptr, 0)), "one");

    const DBHandle src = Key("/", "src");
    const char* three[] = {"a", "b", "c"};
    db_add_value(src, 1, DB_AsciiArray, three, 3);
    const DBHandle copy = db_copy_node(0, "copy", DB_DIRECT_KEY, src);
    // The copy must have its own array and its own texts. Changing element 1 on the copy leaves
    // "b" on the source.
    ASSERT_EQ(db_modify_value(db_value_by_name(copy, 1), "changed", 1), 1);
    EXPECT_STREQ(static_cast<const char*>(db_inquire_value(db_value_by_name(src, 1), nullptr, 1)), "b");

    const int32_t two[] = {1, 2};
    const int32_t five[] = {9, 9, 9, 9, 9};
    const DBHandle small = db_add_value(src, 2, DB_IntArray, two, 2);
    const DBHandle large = db_add_value(src, 3, DB_IntArray, five, 5);
    // The first argument is the target and the second the source. The target's five elements are
    // replaced by two, so both the count and the contents must follow the source.
    ASSERT_EQ(db_copy_value(large, small), 1);
    int count = 0;
    db_value_info_count(large, &count);
    EXPECT_EQ(count, 2);
    int32_t out = 0;
    db_inquire_value(large, &out, 1);
    EXPECT_EQ(out, 2);
}

// A value changed on a direct key survives the copies that make a keyclass, copy or move the key: a
// true Int1 is created as a whole byte and changed through its low bit alone.
TEST_F(Store, ChangedValuesSurviveKeyclassCopyAndReparent) {
    struct Case {
        int32_t type;
        int32_t first;
        int32_t changed;
    };
    const Case cases[] = {
        {DB_Int1, 1, 0}, {DB_Int1, 0, 1}, {DB_Int8, 5, -3}, {DB_Int16, 300, -2}, {DB_Int32, 7, 70000},
    };
    const double first_real = 1.5;
    const double changed_real = -2.25;
    // Each value is added with one number and then changed, so a copy that took the first state
    // would be caught. The names run from 0 to 6: five integers, then the Float, then the text.
    // The check below walks them in the same order and must stay in step with this.
    const auto fill = [&](DBHandle key) {
        int name = 0;
        for (const Case& c : cases) {
            const DBHandle value = db_add_value(key, name++, c.type, db_int(c.first), 0);
            ASSERT_EQ(db_modify_value(value, db_int(c.changed), 0), 1);
        }
        ASSERT_EQ(db_modify_value(db_add_value(key, name++, DB_Float, &first_real, 0), &changed_real, 0), 1);
        ASSERT_EQ(db_modify_value(db_add_value(key, name, DB_Ascii, "first", 0), "changed", 0), 1);
    };
    const auto check = [&](DBHandle key, const char* what) {
        int name = 0;
        for (const Case& c : cases) {
            int32_t out = -100;
            ASSERT_NE(db_inquire_value_by_name(key, name, &out, 0), nullptr) << what << " " << name;
            EXPECT_EQ(out, c.changed) << what << " " << name;
            ++name;
        }
        double real = 0;
        db_inquire_value_by_name(key, name++, &real, 0);
        EXPECT_EQ(real, changed_real) << what;
        EXPECT_STREQ(static_cast<const char*>(db_inquire_value_by_name(key, name, nullptr, 0)), "changed")
            << what;
    };

    const DBHandle parent = Key("/", "changed");
    const DBHandle classed = db_add_key_by_handle(parent, "classed", DB_DIRECT_KEY);
    fill(classed);
    uint16_t number = 0;
    ASSERT_EQ(db_add_keyclass(classed, &number), 1);
    check(classed, "keyclass");

    const DBHandle direct = db_add_key_by_handle(parent, "direct", DB_DIRECT_KEY);
    fill(direct);
    check(db_copy_node(parent, "direct copy", DB_DIRECT_KEY, direct), "direct copy");
    // The class was made from a key filled in the same way, so its names and types match those of
    // the direct key and each value finds its place.
    check(db_copy_node(parent, "classed copy", number, direct), "classed copy");
    check(db_copy(0, "tree copy", direct), "tree copy");
    // Moving keeps the handle, so the same variable is checked again and not a returned one.
    ASSERT_EQ(db_reparent_key(direct, 0), 1);
    check(direct, "reparent");
}

TEST_F(Store, ReparentKeepsHandles) {
    const DBHandle from = Key("/", "from");
    const DBHandle to = Key("/", "to");
    const DBHandle key = db_add_key_by_handle(from, "moving", DB_DIRECT_KEY);
    const DBHandle sub = db_add_key_by_handle(key, "sub", DB_DIRECT_KEY);
    db_add_value(key, 2, DB_Int32, db_int(5), 0);
    // With a subkey already present, the moved key must be appended behind it and get index 1, not
    // keep the index 0 it had under its old parent.
    db_add_key_by_handle(to, "first", DB_DIRECT_KEY);
    ASSERT_EQ(db_reparent_key(key, to), 1);
    EXPECT_EQ(db_key_is_valid(key), 1);
    EXPECT_EQ(db_key_is_valid(sub), 1);
    EXPECT_EQ(db_parent_key(sub), key);
    EXPECT_EQ(db_parent_key(key), to);
    EXPECT_EQ(db_key_index(key), 1);
    EXPECT_EQ(db_num_subkeys(from), 0);
    // The path of the subkey is built through the moved key, so it shows the new parent although
    // the subkey itself was not touched.
    EXPECT_STREQ(db_key_path(sub), "/to/moving/sub");
    int32_t out = 0;
    db_inquire_value_by_name(key, 2, &out, 0);
    EXPECT_EQ(out, 5);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(db_reparent_key(key, to), 0);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("new parent and existing parent are the same"),
              std::string::npos);
}

// The first subkey of the name, by walking the subkeys in order.
DBHandle FirstNamed(DBHandle parent, const std::string& name) {
    // Serves as the reference answer: it goes by position and compares names itself, so it does
    // not depend on the lookup being tested.
    for (int i = 0; i < db_num_subkeys(parent); ++i) {
        const DBHandle sub = db_subkey_by_index(parent, i);
        if (name == db_key_name(sub)) {
            return sub;
        }
    }
    return DB_NULL_HANDLE;
}

// Keys with many subkeys are looked up through a name index: after every kind of change, including
// repeated names, each name must still find the first subkey of that name, by name and by path.
TEST_F(Store, ManySubkeysFindTheFirstOfEachNameAfterEveryChange) {
    const DBHandle parent = Key("/", "many");
    const DBHandle other = Key("/", "other");
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
        // The numbers 30 to 39 give k0 to k9 a second time. Once the first of such a pair is
        // renamed, moved or removed, the other one has to be found.
        names.push_back("k" + std::to_string(i % 30)); // ten names twice
        db_add_key_by_handle(parent, names.back().c_str(), DB_DIRECT_KEY);
    }
    for (int i = 0; i < 12; ++i) {
        db_add_key_by_handle(other, ("o" + std::to_string(i)).c_str(), DB_DIRECT_KEY);
    }
    const auto agree = [&](const char* after) {
        SCOPED_TRACE(after);
        // The list keeps names that have since been renamed away or removed, so the lookups are
        // also asked for names that no longer exist. The name k1x begins like an existing one but
        // must not match it.
        std::vector<std::string> probes = names;
        probes.push_back("absent");
        probes.push_back("k1x");
        ::testing::internal::CaptureStderr();
        for (const std::string& name : probes) {
            const DBHandle expected = FirstNamed(parent, name);
            EXPECT_EQ(db_subkey_by_name(parent, name.c_str()), expected) << name;
            EXPECT_EQ(db_key_by_name(("/many/" + name).c_str()), expected) << name;
            EXPECT_EQ(db_subkey_index_by_name(parent, name.c_str()),
                      expected == DB_NULL_HANDLE ? -1 : db_key_index(expected))
                << name;
        }
        ::testing::internal::GetCapturedStderr();
    };
    agree("adding");
    ASSERT_EQ(db_rename_key_name(db_subkey_by_index(parent, 3), "k7"), 1); // now before the first k7
    names.push_back("renamed-to-a-much-longer-name");
    // Index 4 was the first k4. After the rename a search for k4 must find the later one, at index
    // 34.
    ASSERT_EQ(db_rename_key_name(db_subkey_by_index(parent, 4), names.back().c_str()), 1);
    agree("renaming");
    // Here k25 goes to the front, which puts the first k0 at index 1. The next call sends that k0
    // to the end, so the former second k0 is now the first of its name.
    ASSERT_EQ(db_move_key(parent, DB_BEFORE, "k0", "k25"), 1);
    ASSERT_EQ(db_move_key_by_index(parent, DB_AFTER, -1, 1), 1);
    agree("moving");
    // The first k7 is the renamed key, so the original k7 takes its place as the answer. Index 0
    // is k25, which existed once, so that name must now give the null handle.
    ASSERT_EQ(db_del_key(db_subkey_by_name(parent, "k7")), 1);
    ASSERT_EQ(db_del_key(db_subkey_by_index(parent, 0)), 1);
    agree("removing");
    names.push_back("o5");
    // One subkey comes in and one leaves. The index of both parents has to change: o5 appears
    // under many, and k12 disappears there and is found under other.
    ASSERT_EQ(db_reparent_key(db_subkey_by_name(other, "o5"), parent), 1);
    ASSERT_EQ(db_reparent_key(db_subkey_by_name(parent, "k12"), other), 1);
    agree("reparenting");
    EXPECT_EQ(db_key_by_name("/other/k12"), FirstNamed(other, "k12"));
    for (int i = 0; i < 60; ++i) { // grows the index past its first size
        names.push_back("n" + std::to_string(i));
        db_add_key_by_handle(parent, names.back().c_str(), DB_DIRECT_KEY);
    }
    agree("growing");
}

// A reader keeps what it read of a value name while the name's epoch stays: every write of the name,
// and every change that can alter what a key reads, moves it; writes of other names do not.
TEST_F(Store, ValueEpochMovesWithEveryChangeThatCanAlterAValueOfItsName) {
    constexpr int kName = 5;
    const DBHandle direct = Key("/", "direct");
    ASSERT_NE(db_add_value(direct, kName, DB_Int8, db_int(3), 0), DB_NULL_HANDLE);
    ASSERT_NE(db_add_value(direct, 6, DB_IntArray, nullptr, 0), DB_NULL_HANDLE);
    const DBHandle classed = Key("/", "classed");
    db_add_value(classed, kName, DB_Int8, db_int(4), 0);
    db_add_value(classed, 6, DB_Int32, db_int(1), 0);
    // This key is still direct when its parent is converted. Later cases add a value to it and
    // then turn it into a class of its own.
    const DBHandle child = db_add_key_by_handle(classed, "child", DB_DIRECT_KEY);
    uint16_t number = 0;
    ASSERT_EQ(db_add_keyclass(classed, &number), 1);
    const DBHandle spare = Key("/", "spare");
    const DBHandle moved = db_add_key_by_handle(direct, "moved", DB_DIRECT_KEY);
    const int32_t one = 1;
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // The cases run in order on the same keys. The deletion needs the value written before it, and
    // the sharing uses the number of the class made one step earlier. The last case sets the store
    // up anew, after which none of these handles may be used.
    const Case cases[] = {
        {"another name written", [&] { db_modify_value_by_name(classed, 6, db_int(2), 0); }, false},
        {"another name's array grown",
         [&] { db_append_to_value_array(db_value_by_name(direct, 6), &one, 1); }, false},
        {"another name added", [&] { db_add_value(direct, 7, DB_Int32, db_int(1), 0); }, false},
        {"a key added", [&] { Key("/", "more"); }, false},
        {"a key renamed", [&] { db_rename_key_name(spare, "renamed"); }, false},
        {"written in a direct key", [&] { db_modify_value_by_name(direct, kName, db_int(8), 0); }, true},
        {"written in a classed key", [&] { db_modify_value_by_name(classed, kName, db_int(9), 0); }, true},
        {"copied onto",
         [&] { db_copy_value(db_value_by_name(direct, kName), db_value_by_name(classed, kName)); }, true},
        {"added", [&] { db_add_value(child, kName, DB_Int8, db_int(1), 0); }, true},
        {"deleted", [&] { db_del_value(direct, kName); }, true},
        {"a key removed", [&] { db_del_key(spare); }, true},
        {"a key given a keyclass", [&] { db_add_keyclass(child, &number); }, true},
        {"a value shared", [&] { db_set_shared_values(number, 1, &one); }, true},
        {"a key reparented", [&] { db_reparent_key(moved, classed); }, true},
        {"the store set up anew", [&] { db_terminate(), db_initialize(29); }, true},
    };
    for (const Case& c : cases) {
        // The epoch is read again for each case, so only the change of that case counts. Changes
        // to keys or classes move it even when they do not touch value 5: the removed key holds no
        // value, and the sharing case names value 1.
        const uint64_t before = db_value_epoch(kName);
        c.change();
        EXPECT_EQ(db_value_epoch(kName) != before, c.moves) << c.what;
    }
}

} // namespace

namespace {

// One run of BuildAndList: the values held first, those removed again, and those added as a batch.
// The members with defaults let a case name only what differs from a direct key with single
// values.
struct BatchCase {
    const char* what;
    std::vector<int> before; // names the key holds first, as Int32 values
    std::vector<int> batch;  // names then added together: odd ones as text, even ones as Int16
    std::vector<int> deleted = {}; // names taken off before the batch, which leaves the array room
    int count = 0;                 // the count every value of the batch is asked with
    int32_t keyclass = DB_DIRECT_KEY;
};

// Builds the key of the case in a fresh store, the batch one value after another or all at once, and
// lists each value in store order with its handle, type and contents, and what the store reported.
std::string BuildAndList(const BatchCase& c, bool together) {
    // Each run starts from a new store, so two runs that take the same steps get the same handle
    // numbers and their listings can be compared as text.
    db_initialize(29);
    const DBHandle key = db_add_key("/", "K", c.keyclass);
    for (int name : c.before) {
        db_add_value(key, name, DB_Int32, db_int(name * 10), 0);
    }
    for (int name : c.deleted) {
        db_del_value(key, name);
    }
    // The texts are completed before the next loop takes pointers into them. Adding to this vector
    // later could move the strings and leave those pointers dangling.
    std::vector<std::string> texts;
    for (int name : c.batch) {
        texts.push_back("text " + std::to_string(name));
    }
    std::vector<DBNewValue> values;
    for (size_t i = 0; i < c.batch.size(); ++i) {
        // An odd name gets a text and an even one a negative number: 7 becomes "text 7" and 30
        // becomes -30. The type and contents in the listing therefore show whether a value ended
        // up under the right name.
        const int name = c.batch[i];
        values.push_back(name % 2 != 0 ? DBNewValue{name, DB_Ascii, texts[i].c_str(), 0}
                                       : DBNewValue{name, DB_Int16, db_int(-name), 0});
        values.back().count = c.count;
    }
    ::testing::internal::CaptureStderr();
    int added = 1;
    if (together) {
        added = db_add_values(key, values.data(), int(values.size()));
    } else {
        for (const DBNewValue& v : values) {
            // Adding one by one stops at the first refusal and leaves the values before it on the
            // key.
            if (db_add_value(key, v.name, v.type, v.source, v.count) == DB_NULL_HANDLE) {
                added = 0;
                break;
            }
        }
    }
    std::string listing = "added " + std::to_string(added) + "\n" + ::testing::internal::GetCapturedStderr();
    // A later key takes the next free slot: the same one both ways when the values took the same slots.
    listing += "next key " + std::to_string(db_add_key("/", "after", DB_DIRECT_KEY)) + "\n";
    for (int i = 0; i < db_num_values(key); ++i) {
        const DBHandle value = db_value_by_index(key, i);
        int name = -1;
        db_value_info_name(value, &name);
        // The handle the name finds must be the one at this position, and lead back to its name.
        int found = -1;
        db_value_info_name(db_value_by_name(key, name), &found);
        int kind = 0;
        int count = 0;
        intptr_t word = 0;
        db_read_value(key, name, &word, &kind, &count);
        // The word holds a pointer for kind 3, narrow text, and otherwise a number, of which the
        // low 32 bits are printed. The handle in the line shows whether a value took the same slot
        // or position both ways.
        listing += std::to_string(name) + " handle " + std::to_string(value) + " found " + std::to_string(found) +
                   " kind " + std::to_string(kind) + " = " +
                   (kind == 3 ? std::string(reinterpret_cast<const char*>(word)) : std::to_string(int32_t(word))) +
                   "\n";
    }
    db_terminate();
    return listing;
}

// Gives falling names three apart. For 300 and 60 they run from 300 down to 123, so they are clear
// of the 2 and 100 already on the key, and each one belongs before those already added.
std::vector<int> Descending(int from, int count) {
    std::vector<int> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(from - 3 * i);
    }
    return names;
}

TEST(StoreBatch, ValuesAddedTogetherEndAsValuesAddedOneAfterAnother) {
    const BatchCase cases[] = {
        {"new names between, before and after the held ones", {5, 20, 40}, {30, 1, 45, 21, 6}},
        {"a key without values yet", {}, {9, 3, 4}},
        {"a batch that outgrows the array", {2, 100}, Descending(300, 60)},
        {"an array with room, the later values moving up in place",
         {10, 20, 30, 40, 50, 60, 70, 80, 90, 95}, {25, 75, 35}, {90, 95, 60, 70}},
        // A key of the direct keyclass holds its values in the order added, each at its position.
        {"a key of the direct keyclass without values yet", {}, {0, 1, 2, 3, 4}, {}, 0, DB_DIRECT_KEYCLASS},
        {"a key of the direct keyclass with values", {0, 1, 2}, {3, 4, 5, 6, 7, 8}, {}, 0,
         DB_DIRECT_KEYCLASS},
        {"a key of the direct keyclass given a name below its count", {0, 1, 2}, {3, 1, 4}, {}, 0,
         DB_DIRECT_KEYCLASS},
    };
    for (const BatchCase& c : cases) {
        const std::string one_by_one = BuildAndList(c, false);
        EXPECT_EQ(BuildAndList(c, true), one_by_one) << c.what;
        // A result of -1 would mean that a listed value could not be found by its own name. The
        // equality above would miss that if both ways had the same gap.
        EXPECT_EQ(one_by_one.find("found -1"), std::string::npos) << c.what;
    }
    // A batch the store would refuse in part is refused whole, silently: the caller then goes one
    // value at a time, where each refusal is reported.
    const BatchCase refused[] = {
        {"a name the key already holds", {5, 20}, {7, 20, 8}},
        {"a name the batch repeats", {5}, {7, 8, 7}},
        {"a name out of range", {5}, {6, 809}},
        {"a negative count", {5}, {6, 9}, {}, -1},
    };
    for (const BatchCase& c : refused) {
        // An empty batch gives the listing of the key as it was before. Only the first line
        // differs, so it is replaced with the answer -1. The rest must match exactly, which proves
        // that a refused batch adds no value, prints nothing and leaves the next free slot as it
        // was.
        BatchCase untouched = c;
        untouched.batch.clear();
        std::string unchanged = BuildAndList(untouched, true);
        unchanged.replace(0, unchanged.find('\n'), "added -1");
        EXPECT_EQ(BuildAndList(c, true), unchanged) << c.what;
    }
    ASSERT_EQ(db_initialize(29), 1);
    db_terminate();
}

} // namespace
