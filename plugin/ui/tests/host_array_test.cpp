// The host-array list on kormo's own array calls: which operations delete the objects pointed to,
// that deletion runs from the last element, and that the host array goes with DeleteAll.
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/ui/host_array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr int app_id = 7;

struct Tracked {
    explicit Tracked(int id, std::vector<int>* log) : id(id), log(log) {}
    virtual ~Tracked() { log->push_back(id); }
    int id;
    std::vector<int>* log;
};

class HostArray : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tvq::testing::register_with_kormo(app_id); }
    void SetUp() override { ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0); }
    void TearDown() override { tvq::detach_from_host(); }
};

TEST_F(HostArray, DeletesOnlyThroughItsDeleteOperations) {
    std::vector<int> deleted;
    Tracked* kept[2] = {nullptr, nullptr};
    {
        CKRZ_Array<Tracked*> list;
        list.Create();
        EXPECT_EQ(list.GetCount(), 0);
        for (int id : {1, 2, 3}) {
            list.Append(new Tracked(id, &deleted));
        }
        ASSERT_EQ(list.GetCount(), 3);
        list.RemoveAt(1);
        EXPECT_EQ(deleted, std::vector<int>{2});
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetAt(1)->id, 3);
        kept[0] = list.GetAt(0);
        kept[1] = list.GetAt(1);
    }
    // The list's end freed the host array but left both objects alive.
    EXPECT_EQ(deleted, std::vector<int>{2});
    delete kept[0];
    delete kept[1];
}

TEST_F(HostArray, DeleteAllRunsFromTheLastElementAndFreesTheArray) {
    std::vector<int> deleted;
    CKRZ_Array<Tracked*> list;
    list.Create();
    for (int id : {1, 2, 3}) {
        list.Append(new Tracked(id, &deleted));
    }
    list.DeleteAll();
    EXPECT_EQ(deleted, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(list.Data(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);

    CKRZ_Array<Tracked*> empty;
    empty.Create();
    ASSERT_NE(empty.Data(), nullptr);
    empty.DeleteAll();
    EXPECT_EQ(empty.Data(), nullptr);
    empty.Create(); // usable again after a fresh create
    empty.Append(new Tracked(9, &deleted));
    EXPECT_EQ(empty.GetCount(), 1);
    empty.DeleteAll();
    EXPECT_EQ(deleted.back(), 9);
}

TEST_F(HostArray, HoldsPlainNumbers) {
    CKRZ_Array<int> numbers;
    numbers.Create();
    for (int n : {4, 5, 6}) {
        numbers.Append(n);
    }
    numbers.RemoveAt(0);
    ASSERT_EQ(numbers.GetCount(), 2);
    EXPECT_EQ(numbers.GetAt(0), 5);
    EXPECT_EQ(numbers.GetAt(1), 6);
    numbers.Refresh();
    EXPECT_EQ(numbers.GetCount(), 2);
}

} // namespace
