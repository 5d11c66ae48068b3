// Time routines of the libraries: wall-clock time with microsecond fields,
// milliseconds since start, sleeping, a time-based seed, and conversions
// between broken-down time records and seconds since 1970.
#pragma once

#include <cstdint>

// The C runtime's broken-down layout; on input the weekday field says
// whether the fields are UTC (1) or local time (0).
struct time_record {
    int32_t second, minute, hour, day, month, year, weekday, yearday, dst;
};

struct time_value {
    int64_t seconds;
    int64_t microseconds; // a multiple of 1000
};

int ct_gettimeofday(time_value* out);
int timeval_set_now(time_value* value);
int timeval_elapsed(time_value* value);
double now_seconds_double();
int64_t ct_elapsed_msec();
int64_t time_seed();
int ct_sleep(int64_t seconds, int64_t microseconds);

int64_t tm_to_utc_seconds(const time_record* record);
int64_t tm_to_local_seconds(time_record* record);
int64_t tm_to_utc_seconds_cached(time_record* record);
void tm_copy(const time_record* source, time_record* destination);
void tm_copy_with_dst(const time_record* source, time_record* destination);
int64_t tm_fill_dst(time_record* record, int use_utc);
