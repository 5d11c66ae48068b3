#include "plugin_runtime/date_time.h"

#include "coretools/run_mode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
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

// The buffer forms give what the static forms give, a format of the full 80 characters included.
TEST(DateFormat, TheBufferFormsCopyTheFormatInForce) {
    const std::u16string longest = u"%yyyy" + std::u16string(75, u'.');
    struct Case {
        const char* what;
        const char16_t* set; // null: nothing set
        std::string date, date_time;
    } cases[] = {
        {"defaults", nullptr, "%dd-%Mmm-%yy", narrow(date_time_format_get())},
        {"set", u"%dd.%mm.", "%dd.%mm.", "%dd.%mm."},
        {"80 characters", longest.c_str(), narrow(longest.c_str()), narrow(longest.c_str())},
    };
    for (const Case& c : cases) {
        date_format_set(c.set ? c.set : u"");
        date_time_format_set(c.set ? c.set : u"");
        char16_t out[DATE_FORMAT_SIZE + 1];
        out[DATE_FORMAT_SIZE] = u'#';
        EXPECT_EQ(date_format_copy(out), out);
        EXPECT_EQ(narrow(out), c.date) << c.what;
        EXPECT_EQ(narrow(date_time_format_copy(out)), c.date_time) << c.what;
        EXPECT_EQ(out[DATE_FORMAT_SIZE], u'#') << c.what << ": nothing written past the buffer";
    }
    date_format_set(u"");
    date_time_format_set(u"");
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

TEST(TimeStamps, NowInTheirLayouts) {
    int year = 0;
    int month = 0;
    int day = 0;
    EXPECT_EQ(today_date(&year, &month, &day), 0);
    EXPECT_EQ(today_date(nullptr, nullptr, nullptr), 0);
    char stamp[32];
    EXPECT_TRUE(std::regex_match(ctime_stamp(stamp),
                                 std::regex("[0-3][0-9]-[A-Z]{3}-[0-9]{2} [0-2][0-9]:[0-5][0-9]:[0-6][0-9]")))
        << stamp;
    EXPECT_EQ(std::string(stamp, 2), (day < 10 ? "0" : "") + std::to_string(day));
    EXPECT_TRUE(std::regex_match(compact_time_stamp(stamp), std::regex("[0-9]{8}\\.[0-9]{6}"))) << stamp;
    char date[16];
    std::snprintf(date, sizeof date, "%04d%02d%02d", year, month, day);
    EXPECT_EQ(std::string(stamp, 8), date);
    EXPECT_TRUE(std::regex_match(ctime_text(stamp),
                                 std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [0-3][0-9] [0-9:]{8} [0-9]{4}\n")))
        << stamp;
}

TEST(TimeStamps, TheClockOffsetMovesNow) {
    ptime plain{};
    ptime later{};
    ASSERT_NE(ptime_now_utc(&plain), nullptr);
    clock_set_offset(86400);
    ASSERT_NE(ptime_now_utc(&later), nullptr);
    EXPECT_NEAR(static_cast<double>(ptime_diff(&later, &plain)), 86400.0, 5.0);
    ptime* kept = ptime_now_local(nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->tm_is_local, 1);
    clock_set_offset(-4000000000LL);
    EXPECT_EQ(ptime_now_utc(nullptr), nullptr);
    clock_set_offset(0);
    EXPECT_EQ(plain.tm_is_local, 0);
}

TEST(TimeRecords, ShortRecordParsing) {
    struct Case {
        const char* text;
        int result;
        int day, month, year, hour, minute, second;
    };
    const Case cases[] = {
        {"7-Dec-126 15:04:59", 1, 7, 11, 126, 15, 4, 59},   {"17-jan-99 00:00:00", 1, 17, 0, 99, 0, 0, 0},
        {"1-Xyz-126 01:02:03", 0, 1, 255, 126, 1, 2, 3},    {"1-Dec-126 01:02", 0, -1, -1, -1, -1, -1, -1},
        {"32-Dec-126 01:02:03", 0, -1, -1, -1, -1, -1, -1}, {"1-Dec-126 24:02:03", 0, -1, -1, -1, -1, -1, -1},
        {"1-Dec--5 01:02:03", 0, -1, -1, -1, -1, -1, -1},   {"", 0, -1, -1, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        short_time_record r{};
        EXPECT_EQ(short_time_parse(c.text, &r), c.result) << c.text;
        if (c.day < 0)
            continue;
        EXPECT_EQ(r.day, c.day) << c.text;
        EXPECT_EQ(r.month, c.month) << c.text;
        EXPECT_EQ(r.year, c.year) << c.text;
        EXPECT_EQ(r.hour, c.hour) << c.text;
        EXPECT_EQ(r.min, c.minute) << c.text;
        EXPECT_EQ(r.sec, c.second) << c.text;
        EXPECT_EQ(r.zone_minutes, 9999) << c.text;
    }
    time_t value = 0;
    short_time_record now{};
    EXPECT_EQ(short_time_now(&now, &value), 1);
    EXPECT_NE(value, 0);
    char text[40];
    short_time_text(&now, text);
    short_time_record back{};
    EXPECT_EQ(short_time_parse(text, &back), 1) << text;
    EXPECT_EQ(std::memcmp(&back.sec, &now.sec, 5), 0) << text;
    EXPECT_EQ(back.year, now.year);
}

TEST(Clocks, ReportsAndMarks) {
    const int64_t interval[2] = {3, 250};
    testing::internal::CaptureStdout();
    report_elapsed(interval, "load");
    const int64_t half[2] = {0, 500000};
    report_frames_per_second(half, "draw");
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "elapsed time for load was 3 seconds, 250 microseconds\nframes per second for draw was 2.000\n");

    int64_t seconds = 5;
    int64_t micros = 6;
    timing_mark(1, &seconds, &micros);
    seconds = micros = 0;
    timing_mark(0, &seconds, &micros);
    EXPECT_EQ(seconds, 5);
    EXPECT_EQ(micros, 6);

    int64_t start[2] = {0, 0};
    EXPECT_EQ(clock_now(start), 0);
    EXPECT_EQ(start[1] % 1000, 0);
    EXPECT_LT(start[1], 1000000);
    start[1] = 999000; // the elapsed microseconds go negative and borrow a second
    clock_elapsed(start);
    EXPECT_GE(start[1], 0);
    EXPECT_LT(start[1], 1000000);
    EXPECT_GT(clock_now_seconds(), 1.7e9);

    int64_t user[2] = {-1, -1};
    int64_t kernel[2] = {-1, -1};
    EXPECT_EQ(process_user_time(user), 0);
    EXPECT_EQ(process_kernel_time(kernel), 0);
    for (const int64_t* t : {user, kernel}) {
        EXPECT_GE(t[0], 0);
        EXPECT_GE(t[1], 0);
        EXPECT_LT(t[1], 1000000);
    }
}

TEST(Clocks, TimingReportsOnlyWhenAskedFor) {
    testing::internal::CaptureStdout();
    timing_report("step", "before init");
    setenv("OZM_DISPLAY_TIMING", "1", 1);
    timing_init();
    unsetenv("OZM_DISPLAY_TIMING");
    timing_report("step", "done");
    timing_stamp("Here");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(
        std::regex_search(out, std::regex("^\nRunning Application, time is [0-9]+\\.[0-9]{2} seconds\\.\n")))
        << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("\n {23}step: +[0-9]+\\.[0-9]{3} seconds: done\n"))) << out;
    EXPECT_TRUE(std::regex_search(out, std::regex("\nHere, time is [0-9]+\\.[0-9]{2} seconds\\.\n$"))) << out;
    EXPECT_EQ(out.find("before init"), std::string::npos);
}

TEST(Delays, NegativeRefusedAndQuickModesSkip) {
    EXPECT_EQ(voz_delay(-1), -1);
    const int32_t old = run_mode_set(9029);
    ASSERT_EQ(run_mode_get(), 9029);
    testing::internal::CaptureStdout();
    EXPECT_EQ(voz_delay(31), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "voz_delay: More than a 3 second delay requested.\n");
    run_mode_set(old);
    EXPECT_EQ(voz_delay(1), 0);
    EXPECT_EQ(sleep_usec_f2(1500), 1);
}

TEST(Randoms, ClockSeedAndThirtyTwoBits) {
    EXPECT_LT(random_seed_from_clock(), 100000u * 4096u + 100000u);
    uint32_t seen_or = 0;
    uint32_t seen_and = ~0u;
    for (int i = 0; i < 16; ++i) {
        const uint32_t r = random_32();
        seen_or |= r;
        seen_and &= r;
    }
    EXPECT_NE(seen_or, seen_and);
    EXPECT_NE(seen_or >> 16, 0u);
}

TEST(Modules, OwnFileName) {
    char16_t name[4096];
    ASSERT_EQ(own_module_file_name(name, 4096), 1);
    EXPECT_EQ(std::filesystem::path(narrow(name)), std::filesystem::canonical("/proc/self/exe"));
    EXPECT_EQ(own_module_file_name(name, 3), 0);
}

} // namespace
