#include "plugin_runtime/date_time.h"

#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/ctwcfun/ct_format.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"
#include "coretools/lang/lang.h"
#include "coretools/run_mode.h"
#include "platform/module/module.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <thread>

namespace {

constexpr size_t kFormatLength = 80;
constexpr const char* kFull[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                 "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
constexpr const char* kAbbrev[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
constexpr int kCumulativeDays[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// Seconds above this count as this many in a sleep.
constexpr int64_t kMaxSleepSeconds = 1000000;

std::u16string g_date_format;
std::u16string g_date_time_format;

std::u16string widen(const std::string& s) {
    return std::u16string(s.begin(), s.end());
}

std::string two(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.2d", value);
    return buf;
}

// A leading 0 shown as a blank.
std::string blank_two(int value) {
    std::string s = two(value);
    if (s[0] == '0')
        s[0] = ' ';
    return s;
}

std::string capitalized(const char* name) {
    std::string s(name);
    for (size_t i = 1; i < s.size(); ++i)
        s[i] = static_cast<char>(s[i] - 'A' + 'a');
    return s;
}

const char* month_index(const char* const* names, int month) {
    return month >= 1 && month <= 12 ? names[month - 1] : "???";
}

// The piece of one token and how many of its characters it took; -1 when no rule matches.
int piece_of(const std::u16string& token, bool with_time, int year, int month, int day, int hour, int minute,
             int second, std::string& piece) {
    auto starts = [&](const char* s) {
        const size_t n = std::strlen(s);
        return token.size() >= n && token.compare(0, n, widen(s)) == 0;
    };
    if (starts(" d")) {
        piece = blank_two(day);
        return 2;
    }
    if (starts(" m")) {
        piece = blank_two(month);
        return 2;
    }
    if (starts("hh")) {
        piece = with_time ? two(hour) : "";
        return with_time ? 2 : -1;
    }
    if (starts("Hh")) {
        piece = two(hour % 12 == 0 ? 12 : hour % 12);
        return with_time ? 2 : -1;
    }
    if (starts("MMM")) {
        piece = month_index(kAbbrev, month);
        return 3;
    }
    if (starts("Mmm")) {
        piece = capitalized(month_index(kAbbrev, month));
        return 3;
    }
    if (starts("Month")) {
        piece = capitalized(month_index(kFull, month));
        return 5;
    }
    if (starts("MONTH")) {
        piece = month_index(kFull, month);
        return 5;
    }
    if (starts("mm")) {
        piece = two(month);
        return 2;
    }
    if (starts("mi")) {
        piece = two(minute);
        return with_time ? 2 : -1;
    }
    if (starts("m")) {
        piece = std::to_string(month);
        return 1;
    }
    if (starts("PM")) {
        piece = hour / 12 != 0 ? "PM" : "AM";
        return with_time ? 2 : -1;
    }
    if (starts("dd")) {
        piece = two(day);
        return 2;
    }
    if (starts("d")) {
        piece = std::to_string(day);
        return 1;
    }
    if (starts("ss")) {
        piece = two(second);
        return with_time ? 2 : -1;
    }
    if (starts("yyyy")) {
        piece = std::to_string(year);
        return 4;
    }
    if (starts("yy")) {
        piece = two(year % 100);
        return 2;
    }
    return -1;
}

bool to_tm(const ptime* t, std::tm& out) {
    std::memset(&out, 0, sizeof out);
    out.tm_sec = t->tm_sec;
    out.tm_min = t->tm_min;
    out.tm_hour = t->tm_hour;
    out.tm_mday = t->tm_mday;
    out.tm_mon = t->tm_mon;
    out.tm_year = t->tm_year;
    out.tm_isdst = -1;
    return true;
}

void from_tm(const std::tm& tm, int is_local, ptime* out) {
    out->tm_sec = tm.tm_sec;
    out->tm_min = tm.tm_min;
    out->tm_hour = tm.tm_hour;
    out->tm_mday = tm.tm_mday;
    out->tm_mon = tm.tm_mon;
    out->tm_year = tm.tm_year;
    out->tm_is_local = is_local;
    out->spare = 0;
    out->tm_isdst = tm.tm_isdst;
}

bool before_1970(const ptime* t) {
    return t->tm_year < 70 || (t->tm_year == 70 && t->tm_mon == 0 && t->tm_mday == 1);
}

int convert(const ptime* t, ptime* out, int to_local) {
    if (t == nullptr || out == nullptr)
        return 0;
    if (t->tm_is_local == to_local || before_1970(t)) {
        *out = *t;
        out->tm_is_local = to_local;
        return 1;
    }
    const time_t value = ptime_to_time(t);
    if (value < 0)
        return 0;
    std::tm tm{};
    if ((to_local ? localtime_r(&value, &tm) : gmtime_r(&value, &tm)) == nullptr)
        return 0;
    from_tm(tm, to_local, out);
    return 1;
}

int64_t g_clock_offset = 0;
bool g_timing = false;
int64_t g_mark[2] = {0, 0};
bool g_seeded = false;

// Now as (seconds, microseconds) to the millisecond.
void now_pair(int64_t* interval) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    interval[0] = ms / 1000;
    interval[1] = (ms % 1000) * 1000;
}

// a - b with a borrowed second when the microseconds go negative.
void pair_minus(const int64_t* a, const int64_t* b, int64_t* out) {
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    if (out[1] < 0) {
        out[1] += 1000000;
        --out[0];
    }
}

std::tm local_now() {
    const time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    return tm;
}

ptime* now_record(ptime* out, bool local) {
    static ptime kept;
    const time_t now = std::time(nullptr) + static_cast<time_t>(g_clock_offset);
    if (now <= 0)
        return nullptr;
    std::tm tm{};
    if ((local ? localtime_r(&now, &tm) : gmtime_r(&now, &tm)) == nullptr)
        return nullptr;
    ptime* target = out != nullptr ? out : &kept;
    from_tm(tm, local ? 1 : 0, target);
    return target;
}

void print_stamp(const char* label) {
    int64_t now[2];
    now_pair(now);
    redir_printf("%s, time is %ld.%02ld seconds.\n", label, static_cast<long>(now[0]),
                 static_cast<long>(now[1] / 10000));
}

// Three letters equal regardless of case.
bool same_abbrev(const char* text, const char* abbrev) {
    for (int i = 0; i < 3; ++i) {
        if (std::toupper(static_cast<unsigned char>(text[i])) != abbrev[i])
            return false;
    }
    return true;
}

// The kernel or the user time of this process as (seconds, microseconds); 0, or -1 when unknown.
int process_time(bool kernel, int64_t* interval) {
    int64_t user = 0;
    int64_t system = 0;
    if (btk_process_times(&user, &system) != 0)
        return -1;
    const int64_t micros = kernel ? system : user;
    interval[0] = micros / 1000000;
    interval[1] = micros % 1000000;
    return 0;
}

// The process clock in milliseconds.
int64_t process_clock_ms() {
    return static_cast<int64_t>(std::clock()) * 1000 / CLOCKS_PER_SEC;
}

} // namespace

extern "C" {

int date_format_set(const char16_t* format) {
    g_date_format = std::u16string(format).substr(0, kFormatLength);
    return 0;
}

int date_time_format_set(const char16_t* format) {
    g_date_time_format = std::u16string(format).substr(0, kFormatLength);
    return 0;
}

const char16_t* date_format_get() {
    return g_date_format.empty() ? u"%dd-%Mmm-%yy" : g_date_format.c_str();
}

const char16_t* date_time_format_get() {
    if (!g_date_time_format.empty())
        return g_date_time_format.c_str();
    return lang_get_language() == 1 ? u"%yyyy/%mm/%dd %hh:%mi:%ss" : u"%dd-%Mmm-%yy %Hh:%mi:%ss %PM";
}

namespace {
char16_t* copy_format(const char16_t* format, char16_t* out) {
    const std::u16string_view text(format);
    const size_t n = std::min(text.size(), size_t(DATE_FORMAT_SIZE - 1));
    std::copy_n(text.data(), n, out);
    out[n] = 0;
    return out;
}
} // namespace

char16_t* date_format_copy(char16_t* out) {
    return copy_format(date_format_get(), out);
}

char16_t* date_time_format_copy(char16_t* out) {
    return copy_format(date_time_format_get(), out);
}

int date_time_format(const char16_t* format, int year, int month, int day, int with_time, int hour,
                     int minute, int second, char16_t* out, int32_t size) {
    if (format == nullptr)
        return 0;
    const std::u16string copy = std::u16string(format).substr(0, kFormatLength);
    const size_t max_tokens = with_time != 0 ? 8 : 4;
    std::u16string written;
    size_t start = 0;
    for (size_t token = 0; token < max_tokens && start <= copy.size(); ++token) {
        const size_t end = copy.find(u'%', start);
        const std::u16string text =
            copy.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        std::u16string piece_text;
        if (token == 0) {
            piece_text = text;
        } else {
            std::string piece;
            const int used = piece_of(text, with_time != 0, year, month, day, hour, minute, second, piece);
            if (used >= 0)
                piece_text = widen(piece) + text.substr(static_cast<size_t>(used));
        }
        const size_t room = static_cast<size_t>(size) - 1 - written.size();
        written += piece_text.substr(0, room);
        if (end == std::u16string::npos)
            break;
        start = end + 1;
    }
    std::memcpy(out, written.c_str(), (written.size() + 1) * sizeof(char16_t));
    return 1;
}

int date_format(const char16_t* format, int year, int month, int day, char16_t* out, int32_t size) {
    return date_time_format(format, year, month, day, 0, 0, 0, 0, out, size);
}

const char* month_name_full(int month) {
    return month_index(kFull, month);
}

const char* month_name_abbrev(int month) {
    return month_index(kAbbrev, month);
}

int month_from_abbrev(char* text) {
    for (char* p = text; *p != 0; ++p)
        if (*p >= 'a' && *p <= 'z')
            *p = static_cast<char>(*p - 'a' + 'A');
    const char a = text[0];
    const char b = a != 0 ? text[1] : 0;
    const char c = b != 0 ? text[2] : 0;
    switch (a) {
    case 'J':
        return b == 'A' ? 1 : c == 'N' ? 6 : 7;
    case 'F':
        return 2;
    case 'M':
        return c == 'Y' ? 5 : 3;
    case 'A':
        return b == 'U' ? 8 : 4;
    case 'S':
        return 9;
    case 'O':
        return 10;
    case 'N':
        return 11;
    case 'D':
        return 12;
    default:
        return 0;
    }
}

int is_leap_year(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 1 : 0;
}

ptime* ptime_from_time(ptime* out, time_t value) {
    std::tm tm{};
    if (out == nullptr || gmtime_r(&value, &tm) == nullptr)
        return nullptr;
    from_tm(tm, 0, out);
    return out;
}

int64_t ptime_fields_to_seconds(const ptime* t) {
    const int year = t->tm_year + 1900;
    int64_t days = 0;
    for (int y = 1970; y < year; ++y)
        days += 365 + is_leap_year(y);
    for (int y = year; y < 1970; ++y)
        days -= 365 + is_leap_year(y);
    days += kCumulativeDays[t->tm_mon] + (t->tm_mon > 1 ? is_leap_year(year) : 0) + t->tm_mday - 1;
    return days * 86400 + t->tm_hour * 3600 + t->tm_min * 60 + t->tm_sec;
}

int64_t ptime_seconds_since_epoch(const ptime* t) {
    if (t == nullptr || t->tm_year == 0)
        return -1;
    return t->tm_is_local != 0 ? static_cast<int64_t>(ptime_to_time(t)) : ptime_fields_to_seconds(t);
}

time_t ptime_to_time(const ptime* t) {
    if (t == nullptr)
        return -1;
    if (t->tm_is_local == 0)
        return static_cast<time_t>(ptime_fields_to_seconds(t));
    std::tm tm{};
    to_tm(t, tm);
    return std::mktime(&tm);
}

int ptime_to_utc(const ptime* t, ptime* out) {
    return convert(t, out, 0);
}

int ptime_to_local(const ptime* t, ptime* out) {
    return convert(t, out, 1);
}

int ptime_compare(const ptime* t1, const ptime* t2) {
    if (t1 == nullptr || t2 == nullptr) {
        dbg_err_crash("ptime_compare", "bad parameters");
        return 0;
    }
    ptime a = *t1;
    ptime b = *t2;
    if (a.tm_is_local != b.tm_is_local) {
        if (a.tm_is_local != 0)
            ptime_to_utc(t1, &a);
        else
            ptime_to_utc(t2, &b);
    }
    const int fa[] = {a.tm_year, a.tm_mon, a.tm_mday, a.tm_hour, a.tm_min, a.tm_sec};
    const int fb[] = {b.tm_year, b.tm_mon, b.tm_mday, b.tm_hour, b.tm_min, b.tm_sec};
    for (size_t i = 0; i < 6; ++i) {
        if (fa[i] == fb[i])
            continue;
        if (a.tm_is_local != b.tm_is_local) {
            dbg_err_crash("ptime_compare", "tm_is_local should be the same for time1 and time2");
            return 0;
        }
        return fa[i] - fb[i];
    }
    return 0;
}

int64_t ptime_diff(const ptime* t1, const ptime* t2) {
    if (t1 == nullptr || t2 == nullptr)
        return 0;
    return static_cast<int64_t>(ptime_to_time(t1)) - static_cast<int64_t>(ptime_to_time(t2));
}

int time_zone_minutes_get(int16_t* minutes) {
    (void)minutes;
    return 0;
}

namespace {
// The zone of a new short record: 9999 while the zone is not known.
int16_t short_record_zone() {
    int16_t minutes = 0;
    return time_zone_minutes_get(&minutes) != 0 ? minutes : int16_t(9999);
}
} // namespace

int ptime_to_short_time(const ptime* t, short_time_record* out) {
    if (t == nullptr || out == nullptr)
        return 0;
    out->sec = static_cast<uint8_t>(t->tm_sec);
    out->min = static_cast<uint8_t>(t->tm_min);
    out->hour = static_cast<uint8_t>(t->tm_hour);
    out->day = static_cast<uint8_t>(t->tm_mday);
    out->month = static_cast<uint8_t>(t->tm_mon);
    out->isdst = static_cast<uint8_t>(t->tm_isdst);
    out->year = static_cast<uint16_t>(t->tm_year);
    out->zone_minutes = short_record_zone();
    return 1;
}

int short_time_to_ptime(const short_time_record* r, ptime* out) {
    if (r == nullptr || out == nullptr)
        return 0;
    *out = {r->sec, r->min, r->hour, r->day, r->month, r->year, -1, -1, static_cast<int8_t>(r->isdst)};
    return 1;
}

void short_time_text(const short_time_record* r, char* out) {
    const std::string month = capitalized(month_index(kAbbrev, r->month + 1));
    std::sprintf(out, "%d-%3.3s-%2.2d %02d:%02d:%02d", r->day, month.c_str(), r->year, r->hour, r->min,
                 r->sec);
}

int sleep_timeval(const int32_t* interval) {
    const int64_t seconds = interval[0];
    const int64_t micros = interval[1];
    if (seconds < 0 || micros < 0 || (seconds == 0 && micros == 0))
        return 0;
    int64_t ms = (seconds > kMaxSleepSeconds ? kMaxSleepSeconds : seconds) * 1000 + micros / 1000;
    if (ms < 1)
        ms = 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 1;
}

int sleep_usec_f2(int64_t microseconds) {
    if (microseconds >= 1000)
        std::this_thread::sleep_for(std::chrono::milliseconds(microseconds / 1000));
    return 1;
}

char* ctime_stamp(char* out) {
    const std::tm tm = local_now();
    char day[12];
    char year[12];
    char clock[9];
    std::snprintf(day, sizeof day, "%.2d", tm.tm_mday);
    std::snprintf(year, sizeof year, "%.2d", (tm.tm_year + 1900) % 100);
    std::strftime(clock, sizeof clock, "%H:%M:%S", &tm);
    std::sprintf(out, "%2.2s-%3.3s-%2.2s %8.8s", day, kAbbrev[tm.tm_mon], year, clock);
    return out;
}

char* compact_time_stamp(char* out) {
    const std::tm tm = local_now();
    char text[16];
    std::strftime(text, sizeof text, "%Y%d%H%M%S", &tm);
    std::sprintf(out, "%.4s%.2d%.2s.%.2s%.2s%.2s", text, tm.tm_mon + 1, text + 4, text + 6, text + 8,
                 text + 10);
    return out;
}

char* ctime_text(char* out) {
    const std::tm tm = local_now();
    std::strftime(out, 27, "%a %b %d %H:%M:%S %Y\n", &tm);
    return out;
}

int today_date(int* year, int* month, int* day) {
    const std::tm tm = local_now();
    if (year != nullptr)
        *year = tm.tm_year + 1900;
    if (month != nullptr)
        *month = tm.tm_mon + 1;
    if (day != nullptr)
        *day = tm.tm_mday;
    return 0;
}

void clock_set_offset(int64_t seconds) {
    g_clock_offset = seconds;
}

ptime* ptime_now_utc(ptime* out) {
    return now_record(out, false);
}

ptime* ptime_now_local(ptime* out) {
    return now_record(out, true);
}

int short_time_now(short_time_record* out, time_t* value) {
    if (*value == 0)
        *value = std::time(nullptr);
    std::tm tm{};
    localtime_r(value, &tm);
    ptime t{};
    from_tm(tm, 1, &t);
    return ptime_to_short_time(&t, out);
}

int short_time_parse(const char* text, short_time_record* out) {
    int day = 0;
    int year = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    char month[4] = "";
    if (std::sscanf(text, "%2d-%3s-%d %2d:%2d:%2d", &day, month, &year, &hour, &minute, &second) != 6)
        return 0;
    if (day < 1 || day > 31 || year < 0 || year > 65535 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 60)
        return 0;
    out->day = static_cast<uint8_t>(day);
    out->year = static_cast<uint16_t>(year);
    out->hour = static_cast<uint8_t>(hour);
    out->min = static_cast<uint8_t>(minute);
    out->sec = static_cast<uint8_t>(second);
    out->isdst = 0;
    out->zone_minutes = short_record_zone();
    out->month = 255;
    for (int i = 0; i < 12; ++i) {
        if (same_abbrev(month, kAbbrev[i]))
            out->month = static_cast<uint8_t>(i);
    }
    return out->month == 255 ? 0 : 1;
}

int clock_now(int64_t* interval) {
    now_pair(interval);
    return 0;
}

double clock_now_seconds() {
    int64_t now[2];
    now_pair(now);
    return static_cast<double>(now[0]) + static_cast<double>(now[1]) / 1e6;
}

void clock_elapsed(int64_t* interval) {
    int64_t now[2];
    now_pair(now);
    pair_minus(now, interval, interval);
}

void report_elapsed(const int64_t* interval, const char* label) {
    ct_printf("elapsed time for %s was %ld seconds, %ld microseconds\n", label,
              static_cast<long>(interval[0]), static_cast<long>(interval[1]));
}

void report_frames_per_second(const int64_t* interval, const char* label) {
    const double seconds = static_cast<double>(interval[0]) + static_cast<double>(interval[1]) / 1e6;
    ct_printf("frames per second for %s was %.3lf\n", label, 1.0 / seconds);
}

int process_kernel_time(int64_t* interval) {
    return process_time(true, interval);
}

int process_user_time(int64_t* interval) {
    return process_time(false, interval);
}

void timing_init() {
    if (std::getenv("OZM_DISPLAY_TIMING") == nullptr)
        return;
    g_timing = true;
    now_pair(g_mark);
    print_stamp("\nRunning Application");
}

void timing_mark(int restore, int64_t* seconds, int64_t* microseconds) {
    if (restore) {
        g_mark[0] = *seconds;
        g_mark[1] = *microseconds;
        return;
    }
    *seconds = g_mark[0];
    *microseconds = g_mark[1];
    now_pair(g_mark);
}

void timing_elapsed(int64_t* interval) {
    int64_t now[2];
    now_pair(now);
    pair_minus(now, g_mark, interval);
}

void timing_report(const char* label, const char* text) {
    if (!g_timing)
        return;
    int64_t elapsed[2];
    timing_elapsed(elapsed);
    redir_printf("%27s: %3I64d.%03I64d seconds: %s\n", label, elapsed[0], elapsed[1] / 1000, text);
    now_pair(g_mark);
}

void timing_stamp(const char* label) {
    if (g_timing)
        print_stamp(label);
}

int voz_delay(int tenths) {
    static const auto first_call = std::chrono::steady_clock::now();
    if (tenths < 0)
        return -1;
    const int32_t mode = run_mode_get();
    if (tenths > 30) {
        if (mode != 0)
            redir_printf("voz_delay: More than a 3 second delay requested.\n");
        tenths = 30;
    }
    if (mode == 9029 || mode == 9129 || mode == 9229 || mode == 9329)
        return 0;
    const int64_t divisor = mode == 73 ? 100 : 10;
    const int64_t target = (tenths * 1000 + divisor / 2) / divisor;
    const auto progress = [] {
        const auto whole =
            std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - first_call)
                .count();
        return process_clock_ms() + 1000 * static_cast<int64_t>(whole);
    };
    const int64_t start = progress();
    while (progress() - start < target) {
    }
    return 0;
}

uint32_t random_seed_from_clock() {
    int64_t now[2];
    now_pair(now);
    return static_cast<uint32_t>((now[0] % 100000) * 4096 + now[1] % 100000);
}

uint32_t random_32() {
    if (!g_seeded) {
        std::srand(random_seed_from_clock());
        g_seeded = true;
    }
    const auto high = static_cast<uint32_t>(std::rand());
    const auto low = static_cast<uint32_t>(std::rand());
    return (high << 16) | low;
}

int own_module_file_name(char16_t* out, int32_t size) {
    const std::u16string path =
        btk::u16::from_utf8(plat::module::path_of(reinterpret_cast<const void*>(&own_module_file_name)));
    if (path.empty() || size <= 0 || path.size() >= static_cast<size_t>(size))
        return 0;
    std::copy(path.begin(), path.end(), out);
    out[path.size()] = u'\0';
    return 1;
}

} // extern "C"
