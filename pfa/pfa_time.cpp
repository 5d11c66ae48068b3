/*
 * Supplies the time of day, elapsed time, sleeping, and conversions between time records and
 * seconds. Readings returned as a time_value go through ct_gettimeofday, so switching the tick
 * clock to virtual mode moves the differences, the seed and the double value together;
 * ct_elapsed_msec reads the tick clock directly. The conversions let mktime work out the zone and
 * compare its answer with tm_to_utc_seconds, which does plain calendar arithmetic. The difference
 * is kept for one date per cache, so repeated conversions within a day skip the C runtime.
 */
#include "pfa/pfa_time.h"

#include "platform/clock/clock.h"
#include "platform/clock/tick.h"

#include <atomic>
#include <chrono>
#include <climits>
#include <ctime>
#include <thread>

namespace {

constexpr int64_t kEpochMs = 11644473600000LL;
// Under the virtual clock the time of day is 2020-01-01 00:00 UTC plus the clock's reading, so time-outs
// measured with it follow the window system's timers.
constexpr int64_t kVirtualDayMs = 1577836800000LL;
constexpr int kCommonDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kLeapDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Milliseconds since 1970, through the 100-ns count since 1601.
int64_t NowMs() {
    const plat::clock::WallTime now = plat::clock::wall_now();
    // Counting from 1601 keeps the number positive for dates back to then, so the division rounds
    // down to the millisecond before 1970 too.
    const int64_t ticks = (now.seconds * 1000000000 + now.nanoseconds) / 100 + kEpochMs * 10000;
    return ticks / 10000 - kEpochMs;
}

bool IsLeap(int64_t year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::tm ToTm(const time_record& r) {
    std::tm t{};
    t.tm_sec = r.second;
    t.tm_min = r.minute;
    t.tm_hour = r.hour;
    t.tm_mday = r.day;
    t.tm_mon = r.month;
    t.tm_year = r.year;
    // -1 makes mktime decide about daylight saving itself; the record's own dst is not consulted.
    t.tm_isdst = -1;
    return t;
}

time_record FromTm(const std::tm& t) {
    return {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday, t.tm_isdst};
}

// Cache of one date's offset between the record's fields read as UTC and
// their value as local time (or as UTC through the C runtime). The offset is
// kept only for dates with one offset from midnight to midnight, so a day on
// which daylight saving changes is converted afresh each time.
struct DateCache {
    // -1 in all three fields marks the cache as empty, since no real date has them.
    int32_t day = -1, month = -1, year = -1;
    int64_t offset = 0;
    int32_t dst = -1;
};
DateCache local_cache, utc_cache;

bool SameDate(const DateCache& c, const time_record& r) {
    return c.day == r.day && c.month == r.month && c.year == r.year;
}

// Local value minus the same fields read as UTC: a zone one hour east of UTC gives -3600.
// INT64_MIN stands for a time mktime rejects.
int64_t LocalOffsetAt(const time_record& r, int hour, int minute, int second) {
    time_record edge = r;
    edge.hour = hour;
    edge.minute = minute;
    edge.second = second;
    std::tm t = ToTm(edge);
    const time_t value = std::mktime(&t);
    return value == time_t(-1) ? INT64_MIN : int64_t(value) - tm_to_utc_seconds(&edge);
}

bool OneOffsetAllDay(const time_record& r) {
    const int64_t first = LocalOffsetAt(r, 0, 0, 0);
    return first != INT64_MIN && first == LocalOffsetAt(r, 23, 59, 59);
}

// Holds -1 until the first ct_elapsed_msec call.
std::atomic<int64_t> start_ms{-1};

} // namespace

int ct_gettimeofday(time_value* out) {
    if (out) {
        const int64_t ms = plat::clock::tick_mode() == plat::clock::TickMode::virtual_
                               ? kVirtualDayMs + static_cast<int64_t>(plat::clock::tick_ms())
                               : NowMs();
        out->seconds = ms / 1000;
        out->microseconds = (ms % 1000) * 1000;
    }
    return 0;
}

int timeval_set_now(time_value* value) {
    return ct_gettimeofday(value);
}

int timeval_elapsed(time_value* value) {
    if (value == nullptr) {
        return 0;
    }
    time_value now{};
    ct_gettimeofday(&now);
    value->seconds = now.seconds - value->seconds;
    value->microseconds = now.microseconds - value->microseconds;
    // Borrows a second: from 10 s 900000 to 12 s 100000 gives 2 s and -800000, which becomes 1 s
    // 200000.
    if (value->microseconds < 0) {
        value->microseconds += 1000000;
        value->seconds -= 1;
    }
    return 0;
}

double now_seconds_double() {
    time_value now{};
    ct_gettimeofday(&now);
    return double(now.seconds) + double(now.microseconds) * 1e-6;
}

int64_t ct_elapsed_msec() {
    // The tick clock, not the time of day, so setting the system's clock does not move it.
    const int64_t now = static_cast<int64_t>(plat::clock::tick_ms());
    int64_t expected = -1;
    // On the first call the exchange stores the start; on later ones it fails and puts the stored
    // start into expected.
    if (start_ms.compare_exchange_strong(expected, now)) {
        return 0;
    }
    return now - expected;
}

int64_t time_seed() {
    time_value now{};
    ct_gettimeofday(&now);
    return (now.seconds % 100000) * 4096 + (now.microseconds % 100000);
}

int ct_sleep(int64_t seconds, int64_t microseconds) {
    if (seconds < 0 || microseconds < 0 || (seconds == 0 && microseconds == 0)) {
        return 0;
    }
    if (seconds > 1000000) {
        seconds = 1000000;
    }
    int64_t ms = seconds * 1000 + microseconds / 1000;
    // Less than a millisecond, such as 500 microseconds, still sleeps for one.
    if (ms < 1) {
        ms = 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 1;
}

// Month counts from 0, day from 1, year from 1900. 1 March 2020 is year 120, month 2, day 1: 18262
// days to 2020, plus 31 and 29, times 86400 gives 1583020800. Null and years before 1970 give 0.
int64_t tm_to_utc_seconds(const time_record* r) {
    if (r == nullptr || r->year < 70) {
        return 0;
    }
    const int64_t year = 1900 + int64_t(r->year);
    int64_t days = 0;
    for (int64_t y = 1970; y < year; ++y) {
        days += IsLeap(y) ? 366 : 365;
    }
    const int months = r->month > 12 ? 12 : r->month;
    const int* lengths = IsLeap(year) ? kLeapDays : kCommonDays;
    for (int m = 0; m < months && m < 12; ++m) {
        days += lengths[m];
    }
    days += r->day - 1;
    return days * 86400 + int64_t(r->hour) * 3600 + int64_t(r->minute) * 60 + r->second;
}

int64_t tm_to_local_seconds(time_record* r) {
    if (r == nullptr) {
        return -1;
    }
    if (SameDate(local_cache, *r)) {
        r->dst = local_cache.dst;
        return tm_to_utc_seconds(r) + local_cache.offset;
    }
    std::tm t = ToTm(*r);
    const time_t value = std::mktime(&t);
    if (value == time_t(-1)) {
        return -1;
    }
    // The value is taken apart and put together again, and a difference between the two is added
    // to the result.
    std::tm back{};
    localtime_r(&value, &back);
    const time_t again = std::mktime(&back);
    const int64_t correction = int64_t(value) - int64_t(again);
    r->dst = t.tm_isdst;
    const int64_t result = int64_t(value) + correction;
    if (OneOffsetAllDay(*r)) {
        local_cache = {r->day, r->month, r->year, result - tm_to_utc_seconds(r), r->dst};
    } else {
        local_cache = DateCache{};
    }
    return result;
}

int64_t tm_to_utc_seconds_cached(time_record* r) {
    if (r == nullptr) {
        return 0;
    }
    if (SameDate(utc_cache, *r)) {
        r->dst = utc_cache.dst;
        return tm_to_utc_seconds(r) + utc_cache.offset;
    }
    std::tm t = ToTm(*r);
    const time_t value = std::mktime(&t);
    std::tm utc{};
    gmtime_r(&value, &utc);
    const time_record as_utc = FromTm(utc);
    // Measures how far the C runtime's UTC breakdown, read back by plain calendar arithmetic, lies
    // from mktime's value.
    const int64_t offset = int64_t(value) - tm_to_utc_seconds(&as_utc);
    r->dst = t.tm_isdst;
    if (OneOffsetAllDay(*r)) {
        utc_cache = {r->day, r->month, r->year, offset, r->dst};
    } else {
        utc_cache = DateCache{};
    }
    return tm_to_utc_seconds(r) + offset;
}

// yearday and dst keep their old values, and weekday 0 marks the copy as local time whatever the
// source said. A null source clears the copied fields.
void tm_copy(const time_record* source, time_record* destination) {
    if (destination == nullptr) {
        return;
    }
    const time_record zero{};
    const time_record& s = source ? *source : zero;
    destination->second = s.second;
    destination->minute = s.minute;
    destination->hour = s.hour;
    destination->day = s.day;
    destination->month = s.month;
    destination->year = s.year;
    destination->weekday = 0;
}

void tm_copy_with_dst(const time_record* source, time_record* destination) {
    if (source == nullptr || destination == nullptr) {
        return;
    }
    destination->second = source->second;
    destination->minute = source->minute;
    destination->hour = source->hour;
    destination->day = source->day;
    destination->month = source->month;
    destination->year = source->year;
    if (source->weekday == 1) {
        destination->dst = 0;
        return;
    }
    // The flag belongs to the date: one kept for the process would be wrong
    // for every record on the other side of a daylight-saving change.
    time_record probe = *destination;
    // Works on a copy because tm_fill_dst overwrites weekday and yearday, which the destination
    // keeps as they were.
    tm_fill_dst(&probe, 0);
    destination->dst = probe.dst;
}

int64_t tm_fill_dst(time_record* record, int use_utc) {
    if (record == nullptr) {
        static const bool zone_ready = [] {
            tzset();
            return true;
        }();
        (void)zone_ready;
        return plat::clock::wall_now().seconds;
    }
    // The fields are read as local time even with use_utc, which selects only how the result is
    // broken down again.
    std::tm t = ToTm(*record);
    const time_t value = std::mktime(&t);
    std::tm back{};
    if (use_utc) {
        gmtime_r(&value, &back);
    } else {
        localtime_r(&value, &back);
    }
    // From here weekday is a day of the week, 0 to 6, and no longer the UTC flag.
    record->weekday = back.tm_wday;
    record->yearday = back.tm_yday;
    record->dst = back.tm_isdst;
    return int64_t(value);
}
