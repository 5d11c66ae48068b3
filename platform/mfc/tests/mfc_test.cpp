#include "platform/mfc/carray.h"
#include "platform/mfc/cstring.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(CArray, CopiesAreIndependent) {
    CArray<std::string> a;
    a.Add("one");
    a.Add("two");
    CArray<std::string> b(a);
    b[0] = "changed";
    b.Add("three");
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(a[0], "one");
    EXPECT_EQ(b.GetSize(), 3);
    b.Copy(b);
    EXPECT_EQ(b.GetSize(), 3);
}

TEST(CArray, GrowsInsertsAndRemovesInPlace) {
    CArray<int> a;
    a.SetAtGrow(3, 7);
    ASSERT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a[0], 0);
    EXPECT_EQ(a[3], 7);
    a.InsertAt(1, 5, 2);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a[1], 5);
    EXPECT_EQ(a[2], 5);
    a.RemoveAt(0, 3);
    EXPECT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[2], 7);
    EXPECT_EQ(a.Append(a), 3);
    EXPECT_EQ(a.GetSize(), 6);
    EXPECT_EQ(a.GetUpperBound(), 5);
}

TEST(CArray, RefusesIndexesOutsideTheArray) {
    CArray<int> a;
    a.Add(1);
    EXPECT_THROW(a.GetAt(1), std::out_of_range);
    EXPECT_THROW(a.GetAt(-1), std::out_of_range);
    EXPECT_THROW(a.RemoveAt(0, 2), std::out_of_range);
    EXPECT_THROW(a.SetSize(-1), std::invalid_argument);
}

TEST(CString, CopiesShareUntilOneChanges) {
    CString a(u"Bohrung");
    CString b = a;
    EXPECT_TRUE(a.SharesBufferWith(b));
    b += u" 1";
    EXPECT_FALSE(a.SharesBufferWith(b));
    EXPECT_EQ(a, u"Bohrung");
    EXPECT_EQ(b, u"Bohrung 1");
    CString empty(static_cast<const char16_t*>(nullptr));
    EXPECT_TRUE(empty.IsEmpty());
    EXPECT_EQ(std::u16string(empty.GetString()), u"");
}

} // namespace
