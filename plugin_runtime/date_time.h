// Dates and times of the plug-in's library: configurable date formats with a small %-token language,
// month names, the broken-down time record that knows whether it holds local time or UTC, the compact
// short record with its text form and parser, stamps of now, clocks and timing reports, process
// times, leap years, delays, sleeps and a clock-seeded random number.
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
// The same into the caller's buffer of DATE_FORMAT_SIZE wide characters; each returns `out`.
enum { DATE_FORMAT_SIZE = 81 };
char16_t* date_format_copy(char16_t* out);
char16_t* date_time_format_copy(char16_t* out);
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

// The zone's minutes from UTC: 1 when known. The library knows no zone and answers 0.
int time_zone_minutes_get(int16_t* minutes);
int ptime_to_short_time(const ptime* t, short_time_record* out);
int short_time_to_ptime(const short_time_record* r, ptime* out);
void short_time_text(const short_time_record* r, char* out);

// Sleeps (seconds, microseconds): 0 for negative or all-zero values, else at least a millisecond; 1.
int sleep_timeval(const int32_t* interval);
// Sleeps the whole milliseconds of `microseconds`; 1.
int sleep_usec_f2(int64_t microseconds);

// Text stamps of now (local time): "17-DEC-26 15:30:12", "20261217.153012" and the calendar text
// "Thu Dec 07 15:30:12 2026\n" (27 bytes with the terminator). Each returns `out`.
char* ctime_stamp(char* out);
char* compact_time_stamp(char* out);
char* ctime_text(char* out);
// Year (four digits), month 1-12 and day of today; each out may be null. 0.
int today_date(int* year, int* month, int* day);

// Seconds added to the current time by the two calls below.
void clock_set_offset(int64_t seconds);
// Now plus the offset, into `out` or a static record when `out` is null; null when not positive.
ptime* ptime_now_utc(ptime* out);
ptime* ptime_now_local(ptime* out);
// The short record of `*value` (now when it is 0, written back), local time, zone unknown. 1.
int short_time_now(short_time_record* out, time_t* value);
// Reads "17-Dec-126 15:30:12" (the text form): 1, or 0 when a field is missing or out of range
// or the month is not known (the month is then stored as 255).
int short_time_parse(const char* text, short_time_record* out);

// Intervals are (seconds, microseconds) pairs.
// Now, to the millisecond. 0.
int clock_now(int64_t* interval);
double clock_now_seconds();
// Replaces a start time by the time passed since.
void clock_elapsed(int64_t* interval);
void report_elapsed(const int64_t* interval, const char* label);
void report_frames_per_second(const int64_t* interval, const char* label);
// The processor time this process has used in kernel and in user mode. 0, or -1 when unknown.
int process_kernel_time(int64_t* interval);
int process_user_time(int64_t* interval);

// Timing reports on standard output, switched on by the variable OZM_DISPLAY_TIMING.
void timing_init();
// With `restore` the mark is set from the pair; otherwise the old mark is returned in it and the mark
// becomes now.
void timing_mark(int restore, int64_t* seconds, int64_t* microseconds);
// The time since the mark.
void timing_elapsed(int64_t* interval);
void timing_report(const char* label, const char* text);
void timing_stamp(const char* label);

// Busy-waits `tenths` of a second (at most 30); 0, -1 for a negative argument.
int voz_delay(int tenths);
// (Seconds mod 100,000) x 4096 + microseconds mod 100,000 of now.
uint32_t random_seed_from_clock();
// 32 random bits of the runtime generator, seeded from the clock on first use.
uint32_t random_32();
// The file name of the module holding this library: 1, or 0 when none holds it or it does not fit.
int own_module_file_name(char16_t* out, int32_t size);
}
