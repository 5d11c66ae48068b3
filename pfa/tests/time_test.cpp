// Time conversions against the C runtime, the sleep rules, and the local-time
// cache across a daylight-saving change.
#include "pfa/pfa_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

time_record Record(int year, int month, int day, int hour, int minute, int second) {
    return {second, minute, hour, day, month - 1, year - 1900, 0, 0, 0};
}

TEST(PfaTime, UtcSecondsOfRecords) {
    struct Case {
        time_record record;
        int64_t expected;
    };
    const Case cases[] = {
        {Record(1970, 1, 1, 0, 0, 0), 0},          {Record(2000, 3, 1, 0, 0, 0), 951868800},
        {Record(1969, 12, 31, 23, 59, 59), 0},     {Record(2024, 2, 29, 12, 30, 15), 1709209815},
        {Record(2100, 3, 1, 0, 0, 0), 4107542400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tm_to_utc_seconds(&c.record), c.expected) << c.record.year + 1900;
    }
}

TEST(PfaTime, LocalConversionFollowsDaylightSavingWithinADay) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 31 March 2024: clocks go from 02:00 CET to 03:00 CEST. Both times
    // fall on one date; the second must not reuse the first one's offset.
    time_record before = Record(2024, 3, 31, 1, 30, 0);
    time_record after = Record(2024, 3, 31, 3, 30, 0);
    EXPECT_EQ(tm_to_local_seconds(&before), 1711845000);
    EXPECT_EQ(before.dst, 0);
    EXPECT_EQ(tm_to_local_seconds(&after), 1711848600);
    EXPECT_EQ(after.dst, 1);
    // An ordinary day is served from the cache, with the same answers.
    time_record morning = Record(2024, 7, 1, 8, 0, 0);
    time_record evening = Record(2024, 7, 1, 20, 0, 0);
    EXPECT_EQ(tm_to_local_seconds(&morning), 1719813600);
    EXPECT_EQ(tm_to_local_seconds(&evening), 1719856800);
    EXPECT_EQ(evening.dst, 1);

    time_record winter{};
    tm_copy_with_dst(&before, &winter);
    EXPECT_EQ(winter.dst, 0);
    time_record summer{};
    tm_copy_with_dst(&morning, &summer);
    EXPECT_EQ(summer.dst, 1);
    unsetenv("TZ");
    tzset();
}

TEST(PfaTime, SleepAndElapsed) {
    EXPECT_EQ(ct_sleep(0, 0), 0);
    EXPECT_EQ(ct_sleep(-1, 5), 0);
    EXPECT_EQ(ct_sleep(0, 500), 1);
    EXPECT_EQ(ct_elapsed_msec(), 0);
    EXPECT_GE(ct_elapsed_msec(), 0);
    time_value start{};
    timeval_set_now(&start);
    EXPECT_EQ(start.microseconds % 1000, 0);
    timeval_elapsed(&start);
    EXPECT_GE(start.seconds, 0);
    EXPECT_GE(start.microseconds, 0);
}

TEST(PfaTime, CopiesClearTheUtcFlag) {
    time_record source = Record(2020, 5, 6, 7, 8, 9);
    source.weekday = 1;
    time_record out{};
    out.weekday = 5;
    tm_copy(&source, &out);
    EXPECT_EQ(out.hour, 7);
    EXPECT_EQ(out.weekday, 0);
    tm_copy(nullptr, &out);
    EXPECT_EQ(out.hour, 0);
    time_record utc{};
    tm_copy_with_dst(&source, &utc);
    EXPECT_EQ(utc.dst, 0);
}

} // namespace
