// Dates and times of the plug-in's library: configurable date formats with a small %-token language,
// month names, the broken-down time record that knows whether it holds local time or UTC, the compact
// short record with its text form, leap years and sleeps.
#pragma once

#include <cstdint>
#include <ctime>

extern "C" {

struct ptime {
    int tm_sec;
    int tm_min;
    int tm_hour;
    int tm_mday;
    int tm_mon;      // 0-based
    int tm_year;     // since 1900
    int tm_is_local; // 1 local time, 0 UTC
    int spare;
    int tm_isdst;
};

struct short_time_record {
    uint8_t sec;
    uint8_t min;
    uint8_t hour;
    uint8_t day;
    uint8_t month; // 0-based
    uint8_t isdst;
    uint16_t year;        // since 1900
    int16_t zone_minutes; // 9999 unknown
};

int date_format_set(const char16_t* format);
int date_time_format_set(const char16_t* format);
// The format set, else the default; the text lives until the next set.
const char16_t* date_format_get();
const char16_t* date_time_format_get();
// Month 1-12. 1 when written, 0 without a format.
int date_time_format(const char16_t* format, int year, int month, int day, int with_time, int hour,
                     int minute, int second, char16_t* out, int32_t size);
int date_format(const char16_t* format, int year, int month, int day, char16_t* out, int32_t size);

// Month 1-12; "???" otherwise.
const char* month_name_full(int month);
const char* month_name_abbrev(int month);
// Upper-cases the text in place; 1-12, 0 when no rule matches.
int month_from_abbrev(char* text);
int is_leap_year(int year);

ptime* ptime_from_time(ptime* out, time_t value);
// Seconds since 1970 of the fields taken as UTC.
int64_t ptime_fields_to_seconds(const ptime* t);
int64_t ptime_seconds_since_epoch(const ptime* t);
time_t ptime_to_time(const ptime* t);
int ptime_to_utc(const ptime* t, ptime* out);
int ptime_to_local(const ptime* t, ptime* out);
int ptime_compare(const ptime* t1, const ptime* t2);
int64_t ptime_diff(const ptime* t1, const ptime* t2);

int ptime_to_short_time(const ptime* t, short_time_record* out);
int short_time_to_ptime(const short_time_record* r, ptime* out);
void short_time_text(const short_time_record* r, char* out);

// Sleeps (seconds, microseconds): 0 for negative or all-zero values, else at least a millisecond; 1.
int sleep_timeval(const int32_t* interval);
}
