#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/inc/containers.h"
#include "basictk/baselib/inc/dsdatcol.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

TEST(XArray, RoundsCapacitiesAndShrinksAtOnce) {
    struct Case {
        int32_t asked, capacity;
    };
    for (const Case& c : {Case{5, 8}, Case{0, 0}, Case{1, 1}, Case{8, 8}, Case{9, 16}}) {
        btkXArray<int32_t> array(c.asked);
        EXPECT_EQ(array.Capacity(), c.capacity) << c.asked;
    }
    btkXArray<int32_t> array;
    for (int32_t i = 0; i < 5; ++i) {
        array.Append(i);
    }
    EXPECT_EQ(array.Capacity(), 8);
    array.RemoveAt(0, 1);
    EXPECT_EQ(array.Capacity(), 4);
    EXPECT_EQ(array[0], 1);
    array.RemoveAt(0, 4);
    EXPECT_EQ(array.Capacity(), 0);
    EXPECT_EQ(array.Count(), 0);
}

TEST(XArray, BinarySearchGivesTheInsertionIndexInEitherOrder) {
    btkXArray<int32_t> array;
    int32_t index = -1;
    EXPECT_FALSE(array.BinarySearch(&index, btk_compare_int, &index));
    EXPECT_EQ(index, 0);
    for (int32_t v : {10, 20, 30, 40}) {
        array.Append(v);
    }
    struct Case {
        int32_t key;
        bool found;
        int32_t index;
    };
    for (const Case& c : {Case{30, true, 2}, Case{5, false, 0}, Case{25, false, 2}, Case{99, false, 4}}) {
        EXPECT_EQ(array.BinarySearch(&c.key, btk_compare_int, &index), c.found) << c.key;
        EXPECT_EQ(index, c.index) << c.key;
    }
    btkXArray<int32_t> descending;
    for (int32_t v : {40, 30, 20, 10}) {
        descending.Append(v);
    }
    descending.SetDescending(true);
    int32_t key = 20;
    EXPECT_TRUE(descending.BinarySearch(&key, btk_compare_int, &index));
    EXPECT_EQ(index, 2);
    key = 35;
    EXPECT_FALSE(descending.BinarySearch(&key, btk_compare_int, &index));
    EXPECT_EQ(index, 1);
}

TEST(XArray, RemovingEveryElementWhileIteratingSkipsNone) {
    btkXArray<int32_t> array;
    for (int32_t i = 0; i < 10; ++i) {
        array.Append(i);
    }
    std::vector<int32_t> seen;
    btkXArray<int32_t>::Iter it(array);
    for (it.First(); !it.IsDone(); it.Next()) {
        seen.push_back(it.Value());
        it.RemoveCurrent();
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(seen.back(), 9);
    EXPECT_EQ(array.Count(), 0);
}

TEST(ClassXArray, KeepsElementLifetimesThroughGrowthAndRemoval) {
    btkClassXArray<btkString> texts;
    for (int i = 0; i < 20; ++i) {
        texts.Append(btkString::FromInt(i));
    }
    texts.InsertAt(0, btkString("first"));
    texts.RemoveAt(5, 10);
    ASSERT_EQ(texts.Count(), 11);
    EXPECT_STREQ(texts[0].c_str(), "first");
    EXPECT_STREQ(texts[5].c_str(), "14");
    btkClassXArray<btkString> copy(texts);
    texts.SetAt(0, &copy[10]);
    EXPECT_STREQ(texts[0].c_str(), "19");
    EXPECT_STREQ(copy[0].c_str(), "first");
}

TEST(Map, SetsFindsAndRemovesWithTheCallback) {
    static int removed = 0;
    btkMap<const char*, int32_t> map(
        btk_compare_text, [](btkMap<const char*, int32_t>::Pair*, int32_t* value) { removed += *value; });
    map.Set("beta", 2);
    map.Set("alpha", 1);
    map.Set("gamma", 3);
    map.Set("beta", 20);
    ASSERT_EQ(map.Count(), 3);
    EXPECT_EQ(*map.Find("beta"), 20);
    EXPECT_EQ(map.Find("delta"), nullptr);
    EXPECT_STREQ(map.PairAt(0).key, "alpha");
    EXPECT_TRUE(map.Remove("gamma"));
    EXPECT_FALSE(map.Remove("gamma"));
    EXPECT_EQ(removed, 3);

    std::string keys;
    btkMap<const char*, int32_t>::Iter it(map);
    for (it.First(); !it.IsDone(); it.Next()) {
        keys += it.KeyValue();
        keys += "=" + std::to_string(it.Value()) + " ";
    }
    EXPECT_EQ(keys, "alpha=1 beta=20 ");
}

TEST(PairMap, SetReplacesTheValueOfAnExistingKeyAndInsertsInOrder) {
    btkMap<const char*, int32_t> map(btk_compare_text);
    const char first_key[] = "beta";
    const char same_text[] = "beta";
    struct Case {
        const char* key;
        int32_t value;
        int inserted;
        const char* order;
    };
    const Case cases[] = {
        {first_key, 2, 1, "beta=2"},
        {"delta", 4, 1, "beta=2 delta=4"},
        {"alpha", 1, 1, "alpha=1 beta=2 delta=4"},
        {same_text, 20, 0, "alpha=1 beta=20 delta=4"},
        {"charlie", 3, 1, "alpha=1 beta=20 charlie=3 delta=4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(btkPairMapSet(map, c.key, c.value), c.inserted) << c.key;
        std::string order;
        for (int32_t i = 0; i < map.Count(); ++i) {
            order +=
                std::string(i ? " " : "") + map.PairAt(i).key + "=" + std::to_string(map.PairAt(i).value);
        }
        EXPECT_EQ(order, c.order) << c.key;
    }
    EXPECT_EQ(map.PairAt(1).key, first_key) << "a replaced value leaves the entry's own key";
    map.Set(same_text, 21);
    EXPECT_EQ(map.PairAt(1).key, same_text) << "the map's own Set overwrites the whole pair";
    EXPECT_EQ(map.PairAt(1).value, 21);
}

TEST(PairMap, WideStringPairsShareTheirTexts) {
    btkClassMap<btkWString, btkWString> map([](const void* element, const void* key) {
        return std::u16string_view(static_cast<const btkWString*>(element)->Text())
            .compare(static_cast<const btkWString*>(key)->Text());
    });
    const btkWString key(u"name");
    const btkWString value(u"first");
    EXPECT_EQ(btkPairMapSet(map, key, value), 1);
    EXPECT_EQ(map.PairAt(0).value.Text(), value.Text()) << "the entry shares the value's text";
    EXPECT_EQ(btkPairMapSet(map, btkWString(u"name"), btkWString(u"second")), 0);
    ASSERT_EQ(map.Count(), 1);
    EXPECT_TRUE(map.PairAt(0).value == u"second");
    EXPECT_EQ(map.PairAt(0).key.Text(), key.Text());
    EXPECT_EQ(value.ShareCount(), 1) << "the replaced value's text was let go";
}

TEST(StringMap, OwnsItsKeys) {
    btkStringMap<btkString> map;
    {
        std::string key = "temporary";
        map.Set(btkString(key.c_str()), btkString("value"));
        map.Set(btkString("another"), btkString("second"));
    }
    ASSERT_NE(map.Find(btkString("temporary")), nullptr);
    EXPECT_STREQ(map.Find(btkString("temporary"))->c_str(), "value");
    EXPECT_STREQ(map.PairAt(0).key.c_str(), "another");
    EXPECT_TRUE(map.Remove(btkString("another")));
    EXPECT_EQ(map.Count(), 1);
}

TEST(Set, OverwritesEqualElementsAndSortedArraysKeepDuplicates) {
    btkSet<int32_t> set;
    EXPECT_EQ(set.Add(5), 1);
    EXPECT_EQ(set.Add(3), 1);
    EXPECT_EQ(set.Add(5), 0);
    EXPECT_EQ(set.Count(), 2);
    EXPECT_EQ(set.Find(5), 1);
    EXPECT_EQ(set.Find(4), -1);

    btkSortedXArray<int32_t> sorted;
    for (int32_t v : {3, 1, 3, 2}) {
        sorted.Add(v);
    }
    ASSERT_EQ(sorted.Count(), 4);
    EXPECT_EQ(sorted[0], 1);
    EXPECT_EQ(sorted[3], 3);

    btkStack<int32_t> stack;
    stack.Push(1);
    stack.Push(2);
    EXPECT_EQ(stack.Top(), 2);
    EXPECT_TRUE(stack.Pop());
    EXPECT_EQ(stack.Top(), 1);
}

TEST(Queue, DoublesWithOnePlaceFreeAndHalvesBackToEight) {
    for (int wrapped = 0; wrapped < 2; ++wrapped) {
        btkQueue<int32_t> queue;
        int32_t next = 0, expected = 0;
        if (wrapped != 0) {
            // Move the head on so that the elements wrap around the end.
            for (int i = 0; i < 5; ++i) {
                queue.Push(next++);
            }
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(queue.Front(), expected++);
                queue.Pop();
            }
        }
        while (queue.Count() < 7) {
            queue.Push(next++);
        }
        EXPECT_EQ(queue.Capacity(), 8);
        queue.Push(next++);
        EXPECT_EQ(queue.Capacity(), 16) << wrapped;
        while (queue.Count() < 15) {
            queue.Push(next++);
        }
        EXPECT_EQ(queue.Capacity(), 16);
        while (queue.Count() > 7) {
            EXPECT_EQ(queue.Front(), expected++);
            queue.Pop();
        }
        EXPECT_EQ(queue.Capacity(), 8) << wrapped;
        while (queue.Count() > 0) {
            EXPECT_EQ(queue.Front(), expected++);
            queue.Pop();
        }
        EXPECT_EQ(queue.Capacity(), 8);
        EXPECT_FALSE(queue.Pop());
    }
}

TEST(PlainMap, ReportsMissingKeysAndMissingMaps) {
    btk_cmap* map = nullptr;
    static int callbacks = 0;
    ASSERT_EQ(btk_cmap_create(
                  btk_compare_pointer, [](void*, void**) { ++callbacks; }, &map),
              0);
    int a = 0, b = 0;
    EXPECT_EQ(btk_cmap_put(map, &a, &b), 0);
    void* value = nullptr;
    EXPECT_EQ(btk_cmap_get(map, &a, &value), 0);
    EXPECT_EQ(value, &b);
    EXPECT_EQ(btk_cmap_remove(map, &a), 0);
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(btk_cmap_get(map, &a, &value), 43);
    EXPECT_EQ(btk_cmap_remove(map, &a), 43);
    EXPECT_EQ(btk_cmap_put(nullptr, &a, &b), 96);
    btk_cmap_destroy(map);
}

TEST(BlockList, KeepsCopiesNewestFirst) {
    btkBlockList list(sizeof(int32_t));
    for (int32_t v : {1, 2, 3}) {
        list.Push(&v);
    }
    std::vector<int32_t> seen;
    btkBlockList::Iter it(list);
    for (it.First(); !it.IsDone(); it.Next()) {
        seen.push_back(*static_cast<int32_t*>(it.Current()));
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 2, 1}));
}

struct trap {
    uint32_t mask;
};

TEST(DataCollection, StartsEmptyAndItsKeyedOperationsStop) {
    dsXArray<trap> traps;
    EXPECT_TRUE(traps.IsEmpty());
    dsBaseIter<trap>* it = traps.NewIterator();
    EXPECT_TRUE(it->IsDone());
    delete it;
    for (uint32_t i = 0; i < 7; ++i) {
        traps.Append(trap{i});
    }
    EXPECT_EQ(traps.Count(), 7);
    EXPECT_EQ(traps[6].mask, 6u);
    EXPECT_DEATH(
        {
            dup2(2, 1); // the runtime reports on standard output
            traps.Add(trap{1}, 1);
        },
        "dsDataMap::Add \\(\\)");
}

} // namespace
