#include "plugin_runtime/date_time.h"

#include "coretools/dbg_err.h"
#include "coretools/lang/lang.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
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
    out->zone_minutes = 9999;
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

} // extern "C"
