/*
 * Checks three kinds of data records: simplified representations with their items, typed parameter
 * values, and small tagged values. The representation tests allocate a record, add items built by
 * a shared helper, then look up, walk or delete them and free the record at the end. The value
 * tests reuse one record through several calls, so later checks depend on what the earlier ones
 * stored. Refused calls are checked for their status and, in several places, for leaving the
 * record as it was.
 */
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/local_calls.h"
#include "toolkit/utils/simprep_data.h"
#include <array>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fill copies a whole 25-identifier path, as callers hand it over.
OzmSimprepitem path_item(std::initializer_list<int32_t> ids, int action_kind) {
    OzmSimprepaction action{};
    EXPECT_EQ(OzmSimprepActionFill(action_kind, nullptr, &action), 0);
    // The unused places stay zero; only the length passed below says how many ids count.
    std::array<int32_t, 25> path{};
    std::copy(ids.begin(), ids.end(), path.begin());
    OzmSimprepitem item{};
    // The item is named by its path, so the feature id is -1.
    EXPECT_EQ(OzmSimprepdataitemFill(path.data(), static_cast<int>(ids.size()), -1, &action, &item), 0);
    return item;
}

// Starts at -1, so a failed size call cannot pass for an empty list.
int item_count(const OzmSimprepdata* record) {
    int count = -1;
    EXPECT_EQ(OzmArraySizeGet(record->items, &count), 0);
    return count;
}

TEST(Simprep, ItemFillChecksPathLengthAndFeature) {
    OzmSimprepaction action{};
    ASSERT_EQ(OzmSimprepActionFill(3, nullptr, &action), 0);
    // One more than the 25 allowed, so the refusal of 26 rests on the length and not on a short
    // buffer.
    std::vector<int32_t> path(26, 7);
    OzmSimprepitem item{};
    EXPECT_EQ(OzmSimprepdataitemFill(path.data(), 25, -1, &action, &item), 0);
    EXPECT_EQ(item.path_length, 25);
    EXPECT_EQ(OzmSimprepdataitemFill(path.data(), 26, -1, &action, &item), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmSimprepdataitemFill(nullptr, -1, -1, &action, &item), OZM_TK_BAD_INPUTS)
        << "no path and no feature";
    // A null path with length -1 is valid once a feature id is given. Another negative length, -3
    // below, is refused even with a feature.
    EXPECT_EQ(OzmSimprepdataitemFill(nullptr, -1, 12, &action, &item), 0);
    EXPECT_EQ(item.path_length, -1);
    EXPECT_EQ(item.feature_id, 12);
    EXPECT_EQ(OzmSimprepdataitemFill(path.data(), -3, 12, &action, &item), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmSimprepdataitemFill(path.data(), 2, -1, nullptr, &item), OZM_TK_BAD_INPUTS);
}

TEST(Simprep, SamePathTwiceKeepsOneItemWithTheSecondAction) {
    OzmSimprepdata* record = nullptr;
    ASSERT_EQ(OzmSimprepdataAlloc(u"rep", 1, 2, &record), 0);
    // Items are told apart by their path and not by their action. Adding {1, 2, 3} again replaces
    // action 4 by 9 and keeps one item.
    OzmSimprepitem first = path_item({1, 2, 3}, 4);
    OzmSimprepitem second = path_item({1, 2, 3}, 9);
    ASSERT_EQ(OzmSimprepdataitemAdd(record, &first), 0);
    ASSERT_EQ(OzmSimprepdataitemAdd(record, &second), 0);
    ASSERT_EQ(item_count(record), 1);
    EXPECT_EQ(static_cast<OzmSimprepitem*>(record->items)[0].action.kind, 9);
    // {1, 2} is only the beginning of {1, 2, 3}; the lengths differ, so it becomes an item of its
    // own.
    OzmSimprepitem other = path_item({1, 2}, 5);
    ASSERT_EQ(OzmSimprepdataitemAdd(record, &other), 0);
    EXPECT_EQ(item_count(record), 2);
    // The stored action is now 9 while this item still carries 4, yet it is found, since the
    // delete also matches by path alone. The second attempt finds nothing.
    EXPECT_EQ(OzmSimprepdataitemDelete(record, &first), 0);
    EXPECT_EQ(item_count(record), 1);
    EXPECT_EQ(OzmSimprepdataitemDelete(record, &first), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(OzmSimprepdataitemAdd(nullptr, &first), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmSimprepdataFree(&record), 0);
    EXPECT_EQ(record, nullptr);
    // The first free set the pointer to null, so a repeated one is refused and does not release
    // the memory twice.
    EXPECT_EQ(OzmSimprepdataFree(&record), OZM_TK_BAD_INPUTS);
}

// Filter and visit get the same data pointer and so share this log. The count of visits starts at
// 1 when compared, so a stop_at of -1 never ends the walk.
struct WalkLog {
    int filtered = 0;
    int visited = 0;
    int stop_at = -1;
};

// OZM_TK_CONTINUE from a filter drops the item but not the walk: all three items are still
// filtered.
int skip_all(OzmSimprepitem*, void* data) {
    ++static_cast<WalkLog*>(data)->filtered;
    return OZM_TK_CONTINUE;
}

// Zero from a filter passes the item on to the visit.
int keep_all(OzmSimprepitem*, void* data) {
    ++static_cast<WalkLog*>(data)->filtered;
    return 0;
}

// A result other than 0 ends the walk and becomes its return value; 17 is easy to tell from the
// status codes checked here.
int visit(OzmSimprepitem*, int, void* data) {
    auto* log = static_cast<WalkLog*>(data);
    ++log->visited;
    return log->visited == log->stop_at ? 17 : 0;
}

TEST(Simprep, WalkFilterSkipsAndVisitEndsTheWalk) {
    OzmSimprepdata* record = nullptr;
    ASSERT_EQ(OzmSimprepdataAlloc(u"walk", 0, 0, &record), 0);
    for (int i = 1; i <= 3; ++i) {
        OzmSimprepitem item = path_item({i}, i);
        ASSERT_EQ(OzmSimprepdataitemAdd(record, &item), 0);
    }
    WalkLog skipped;
    EXPECT_EQ(OzmSimprepdataitemWalk(record, skip_all, visit, &skipped), 0);
    EXPECT_EQ(skipped.filtered, 3);
    EXPECT_EQ(skipped.visited, 0);
    WalkLog stopped;
    // The second visit returns 17, so the third item is never visited.
    stopped.stop_at = 2;
    EXPECT_EQ(OzmSimprepdataitemWalk(record, keep_all, visit, &stopped), 17);
    EXPECT_EQ(stopped.visited, 2);
    WalkLog all;
    // Without a filter every item is visited.
    EXPECT_EQ(OzmSimprepdataitemWalk(record, nullptr, visit, &all), 0);
    EXPECT_EQ(all.visited, 3);
    EXPECT_EQ(OzmSimprepdataFree(&record), 0);
}

TEST(Simprep, NameIsCutTo31UnitsAndSettingsRoundTrip) {
    // 40 units are cut to 31 without an error, and the 40-unit buffer below has room for these and
    // the closing zero.
    const std::u16string long_name(40, u'n');
    OzmSimprepdata* record = nullptr;
    ASSERT_EQ(OzmSimprepdataAlloc(long_name.c_str(), 5, 6, &record), 0);
    char16_t name[40] = {};
    ASSERT_EQ(OzmSimprepdataNameGet(record, name), 0);
    EXPECT_EQ(std::u16string(name), std::u16string(31, u'n'));
    ASSERT_EQ(OzmSimprepdataNameSet(record, u"short"), 0);
    ASSERT_EQ(OzmSimprepdataNameGet(record, name), 0);
    EXPECT_EQ(std::u16string(name), u"short");
    int value = 0;
    EXPECT_EQ(OzmSimprepdataSettingAGet(record, &value), 0);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(OzmSimprepdataSettingBSet(record, 8), 0);
    EXPECT_EQ(OzmSimprepdataSettingBGet(record, &value), 0);
    EXPECT_EQ(value, 8);
    // Without a record the getter still writes its output: the 8 from before becomes -1.
    EXPECT_EQ(OzmSimprepdataSettingAGet(nullptr, &value), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(value, -1);
    EXPECT_EQ(OzmSimprepdataFree(&record), 0);
}

TEST(ParamValue, StoreAndReadEachType) {
    OzmParamvalue record{};
    const double real = 2.5;
    ASSERT_EQ(OzmParamvalueStore(&record, &real, OZM_PARAM_DOUBLE), 0);
    int type = 0;
    ASSERT_EQ(OzmParamvalueTypeRead(&record, &type), 0);
    EXPECT_EQ(type, OZM_PARAM_DOUBLE);
    double real_out = 0;
    EXPECT_EQ(OzmParamvalueRead(&record, OZM_PARAM_DOUBLE, &real_out), 0);
    EXPECT_EQ(real_out, 2.5);
    int int_out = 0;
    // A read must name the stored type; a double is not converted to an integer.
    EXPECT_EQ(OzmParamvalueRead(&record, OZM_PARAM_INTEGER, &int_out), OZM_TK_BAD_INPUTS) << "other type";

    ASSERT_EQ(OzmParamvalueStore(&record, u"line", OZM_PARAM_STRING), 0);
    char16_t text[81] = {};
    EXPECT_EQ(OzmParamvalueValueGet(&record, OZM_PARAM_STRING, text), 0);
    EXPECT_EQ(std::u16string(text), u"line");

    // The void type takes a null value, while the integer type below refuses one.
    ASSERT_EQ(OzmParamvalueStore(&record, nullptr, OZM_PARAM_VOID), 0);
    ASSERT_EQ(OzmParamvalueTypeRead(&record, &type), 0);
    EXPECT_EQ(type, OZM_PARAM_VOID);
    EXPECT_EQ(OzmParamvalueValueGet(&record, OZM_PARAM_VOID, &int_out), 0);

    const int number = 4;
    EXPECT_EQ(OzmParamvalueStore(&record, &number, 55), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmParamvalueSet(&record, &number, 56), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(OzmParamvalueStore(&record, nullptr, OZM_PARAM_INTEGER), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(OzmParamvalueTypeRead(&record, &type), 0);
    EXPECT_EQ(type, OZM_PARAM_VOID) << "a refused store leaves the record as it was";
}

TEST(ParamValue, TypeCheck) {
    // The range runs past both ends of the valid types 50 to 54 and 57, and so covers the gap at
    // 55 and 56 too.
    for (int type = 48; type <= 58; ++type) {
        const bool valid = (type >= 50 && type <= 54) || type == 57;
        EXPECT_EQ(tk_paramvalue_type_check(type), valid ? 1 : 0) << type;
    }
}

TEST(TaggedValue, ConstructorsCopyTheirPayload) {
    OzmTaggedValue value{};
    // 31 characters and the closing zero are the most that fit. A text of 32 is refused, not cut
    // as a representation's name is.
    ASSERT_EQ(tk_tagged_text_init(u"thirty-one characters, no more.", &value), 0);
    EXPECT_EQ(value.kind, 1);
    EXPECT_EQ(std::u16string(value.payload.text), u"thirty-one characters, no more.");
    EXPECT_EQ(tk_tagged_text_init(u"thirty-two characters, one more.", &value), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(value.kind, 1) << "a refused text leaves the record";
    // A null record is accepted here when the text is valid.
    EXPECT_EQ(tk_tagged_text_init(u"no record", nullptr), 0);

    const int32_t number = 77;
    ASSERT_EQ(tk_tagged_integer_init(&number, &value), 0);
    EXPECT_EQ(value.kind, 3);
    EXPECT_EQ(value.payload.integer, 77);

    unsigned char block[40];
    for (int i = 0; i < 40; ++i) {
        // Bytes run from 1 to 40, none of them zero, so byte 23 must be 24 and a copy that ran too
        // far would show.
        block[i] = static_cast<unsigned char>(i + 1);
    }
    // A fresh zeroed record, because the check of byte 24 needs a known zero behind the copied
    // bytes.
    OzmTaggedValue small{};
    ASSERT_EQ(tk_tagged_block24_init(block, &small), 0);
    EXPECT_EQ(small.kind, 4);
    EXPECT_EQ(small.payload.block40[23], 24);
    EXPECT_EQ(small.payload.block40[24], 0) << "24 bytes only";
    ASSERT_EQ(tk_tagged_block40_init(block, &value), 0);
    EXPECT_EQ(value.kind, 5);
    EXPECT_EQ(value.payload.block40[39], 40);

    // All four constructors refuse a null source.
    EXPECT_EQ(tk_tagged_text_init(nullptr, &value), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_tagged_integer_init(nullptr, &value), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_tagged_block24_init(nullptr, &value), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(tk_tagged_block40_init(nullptr, &value), OZM_TK_BAD_INPUTS);
}

} // namespace
