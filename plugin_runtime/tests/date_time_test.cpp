#include "plugin_runtime/date_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string narrow(const char16_t* text) {
    std::string out;
    for (; *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

TEST(DateFormat, TokensGiveTheirPiecesAndKeepTheirRest) {
    struct Case {
        const char16_t* format;
        int with_time;
        int year, month, day, hour, minute, second;
        const char* expected;
    };
    const Case cases[] = {
        {u"%dd-%Mmm-%yy", 0, 2026, 3, 5, 0, 0, 0, "05-Mar-26"},
        {u"%dd-%Mmm-%yy %Hh:%mi:%ss %PM", 1, 2026, 3, 5, 0, 7, 9, "05-Mar-26 12:07:09 AM"},
        {u"%dd-%Mmm-%yy %Hh:%mi:%ss %PM", 1, 2026, 3, 5, 12, 0, 0, "05-Mar-26 12:00:00 PM"},
        {u"%Hh %PM", 1, 2026, 1, 1, 15, 0, 0, "03 PM"},
        {u"%yyyy/%mm/%dd %hh:%mi:%ss", 1, 2026, 12, 31, 23, 59, 58, "2026/12/31 23:59:58"},
        {u"[% d|% m]", 0, 2026, 7, 5, 0, 0, 0, "[ 5| 7]"},
        {u"%Month %MONTH %MMM %m/%d", 1, 2026, 9, 4, 0, 0, 0, "September SEPTEMBER SEP 9/4"},
        {u"%dd %hh:%mi", 0, 2026, 1, 2, 10, 11, 0, "02 "},
        {u"x%qq-%dd", 0, 2026, 1, 2, 0, 0, 0, "x02"},
        {u"%d.%m.%yy.%yyyy.extra", 0, 2026, 1, 2, 0, 0, 0, "2.1.26."},
    };
    for (const Case& c : cases) {
        char16_t out[128];
        ASSERT_EQ(date_time_format(c.format, c.year, c.month, c.day, c.with_time, c.hour, c.minute, c.second,
                                   out, 128),
                  1);
        EXPECT_EQ(narrow(out), c.expected) << narrow(c.format);
    }
    char16_t small[6];
    date_time_format(u"%yyyy-%mm-%dd", 2026, 1, 2, 0, 0, 0, 0, small, 6);
    EXPECT_EQ(narrow(small), "2026-");
    EXPECT_EQ(date_time_format(nullptr, 2026, 1, 2, 0, 0, 0, 0, small, 6), 0);
}

TEST(DateFormat, DefaultsUntilSet) {
    EXPECT_EQ(narrow(date_format_get()), "%dd-%Mmm-%yy");
    date_format_set(u"%yyyy");
    EXPECT_EQ(narrow(date_format_get()), "%yyyy");
    date_format_set(u"");
    EXPECT_EQ(narrow(date_format_get()), "%dd-%Mmm-%yy");
}

TEST(MonthNames, AbbreviationsMapBackByTheirLetters) {
    for (int m = 1; m <= 12; ++m) {
        char text[8];
        std::strcpy(text, month_name_abbrev(m));
        text[1] = static_cast<char>(text[1] - 'A' + 'a');
        EXPECT_EQ(month_from_abbrev(text), m) << month_name_abbrev(m);
        EXPECT_EQ(std::strncmp(month_name_full(m), month_name_abbrev(m), 3), 0);
    }
    struct Case {
        const char* text;
        int month;
    };
    const Case cases[] = {{"Dxx", 12}, {"JOL", 7}, {"jun", 6}, {"", 0}, {"Q", 0}};
    for (const Case& c : cases) {
        char text[8];
        std::strcpy(text, c.text);
        EXPECT_EQ(month_from_abbrev(text), c.month) << c.text;
    }
    EXPECT_STREQ(month_name_full(13), "???");
    EXPECT_STREQ(month_name_abbrev(0), "???");
}

TEST(TimeRecords, LeapYearsAndFieldArithmeticAgreeWithTheCalendar) {
    struct Case {
        int year;
        int leap;
    };
    const Case leap[] = {{1900, 0}, {2000, 1}, {2024, 1}, {2026, 0}, {2100, 0}};
    for (const Case& c : leap)
        EXPECT_EQ(is_leap_year(c.year), c.leap) << c.year;
    const time_t values[] = {0, 86399, 951782400 /* 2000-02-29 */, 1709251199, 1798675200};
    for (time_t v : values) {
        ptime t{};
        ASSERT_NE(ptime_from_time(&t, v), nullptr);
        EXPECT_EQ(t.tm_is_local, 0);
        EXPECT_EQ(ptime_fields_to_seconds(&t), v);
        EXPECT_EQ(ptime_to_time(&t), v);
    }
}

TEST(TimeRecords, LocalAndUtcOfOneInstantCompareEqual) {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    ptime utc{};
    ptime_from_time(&utc, 1782000000); // a summer day
    ptime local{};
    ASSERT_EQ(ptime_to_local(&utc, &local), 1);
    EXPECT_EQ(local.tm_is_local, 1);
    EXPECT_EQ(local.tm_hour, (utc.tm_hour + 2) % 24);
    EXPECT_EQ(ptime_compare(&local, &utc), 0);
    EXPECT_EQ(ptime_diff(&local, &utc), 0);
    ptime later = utc;
    later.tm_min += 1;
    EXPECT_EQ(ptime_compare(&later, &utc), 1);
    EXPECT_EQ(ptime_diff(&later, &utc), 60);
    ptime back{};
    ASSERT_EQ(ptime_to_utc(&local, &back), 1);
    EXPECT_EQ(ptime_compare(&back, &utc), 0);
    unsetenv("TZ");
    tzset();
}

TEST(TimeRecords, ShortRecordTextAndRoundTrip) {
    ptime t{};
    ptime_from_time(&t, 951782400 + 3 * 3600 + 4 * 60 + 5);
    short_time_record r{};
    ASSERT_EQ(ptime_to_short_time(&t, &r), 1);
    EXPECT_EQ(r.zone_minutes, 9999);
    char text[64];
    short_time_text(&r, text);
    EXPECT_STREQ(text, "29-Feb-100 03:04:05");
    ptime back{};
    ASSERT_EQ(short_time_to_ptime(&r, &back), 1);
    EXPECT_EQ(back.tm_is_local, -1);
    EXPECT_EQ(back.tm_mday, 29);
    EXPECT_EQ(back.tm_mon, 1);
}

TEST(Sleeps, RefusesNegativeAndEmptyIntervals) {
    const int32_t none[2] = {0, 0};
    const int32_t negative[2] = {-1, 0};
    const int32_t tiny[2] = {0, 500};
    EXPECT_EQ(sleep_timeval(none), 0);
    EXPECT_EQ(sleep_timeval(negative), 0);
    EXPECT_EQ(sleep_timeval(tiny), 1);
}

} // namespace
