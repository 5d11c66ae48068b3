/*
 * Turns log records into text lines and writes them to numbered files. Patterns are first prepared
 * into strftime formats; FormatLine then joins the enabled columns, taking the date and zone from
 * cached texts. WriteRecord renews these caches once the day boundary has passed, formats the line
 * and asks GetOutput where to write it. A file stream opens its file on the first such request,
 * under a number above those found in the directory, and starts it with a dump of the applied
 * configuration. Setup has to succeed first, as it fixes the directory and name that GetOutput
 * uses.
 */
#include "basictk/baselib/streamsrc/log_stream.h"

#include "basictk/baselib/streamsrc/log_state.h"
#include "basictk/baselib/streamsrc/logging_config.h"
#include "basictk/baselib/sys_utils.h"
#include "basictk/rtlcore/srcmtbase/thread_data.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/status.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "platform/clock/clock.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Patterns are prepared in buffers of this size, the terminator included.
constexpr size_t kLogPatternBuffer = 128;

std::tm log_calendar(int64_t seconds, bool local) {
    std::tm tm{};
    const time_t t = static_cast<time_t>(seconds);
    if (local) {
        localtime_r(&t, &tm);
    } else {
        gmtime_r(&t, &tm);
    }
    return tm;
}

bool log_all_digits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "/a/b" gives "/a", "/a" gives "/" and "a" gives ".", so repeated calls end at "/" or ".".
std::string log_parent_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool log_is_directory(const std::string& path) {
    btk_file_status st{};
    return btk_file_status_of(path.c_str(), &st) == 0 && st.type == BTK_FILE_DIRECTORY;
}

} // namespace

btkLogTime btk_log_now() {
    const plat::clock::WallTime now = plat::clock::wall_now();
    return {now.seconds, now.nanoseconds / 1000000};
}

btkLogFormat::btkLogFormat() {
    btk_log_prepare_time_format(*this, time_pattern);
    SetDateFormat(date_pattern);
    UpdateForDay(btk_log_now().seconds);
}

bool btk_log_prepare_time_format(btkLogFormat& format, const std::string& pattern) {
    // With a fraction the strftime result is a printf format too, so escapes need a second level.
    const char* escape = format.fraction_unit > 1 ? "%%%%" : "%%";
    // The doubled percent sign survives strftime as one: with a unit of 1000, ".%%03d" becomes
    // ".%03d", which the printf step in FormatLine turns into ".045" for 45 milliseconds.
    const char* fraction = format.fraction_unit > 100  ? ".%%03d"
                           : format.fraction_unit > 10 ? ".%%02d"
                           : format.fraction_unit > 1  ? ".%%d"
                                                       : "";
    std::string out;
    bool twelve_hour = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 == pattern.size()) {
            out += escape;
            continue;
        }
        const char conversion = pattern[++i];
        switch (conversion) {
        case 'H':
        case 'M':
            out += '%';
            out += conversion;
            break;
        case 'I':
            out += "%I";
            twelve_hour = true;
            break;
        case 'S':
            out += "%S";
            out += fraction;
            break;
        case 'T':
            out += "%H:%M:%S";
            out += fraction;
            break;
        default:
            out += escape;
            if (conversion == '%') {
                out += escape;
            } else {
                out += conversion;
            }
            break;
        }
    }
    if (twelve_hour) {
        if (format.tm_comp_sep == '%') {
            out += escape;
        } else {
            out += format.tm_comp_sep;
        }
        out += "%p";
    }
    // A pattern that is too long changes nothing: both fields below keep their old values and the
    // caller gets false.
    if (out.size() >= kLogPatternBuffer) {
        return false;
    }
    format.time_pattern = pattern;
    format.prepared_time = out;
    return true;
}

// The unit is ten to the power of the clamped digits, so 2 gives 100 and 7 gives 1000. The
// prepared time has the fraction field built in, hence it must be made anew on each change.
void btkLogFormat::SetPrecisionDigits(int32_t digits) {
    digits = std::clamp(digits, 0, 3);
    fraction_unit = 1;
    for (int32_t i = 0; i < digits; ++i) {
        fraction_unit *= 10;
    }
    if (!btk_log_prepare_time_format(*this, time_pattern)) {
        // The old pattern no longer fits with the new fraction field: fall back to the plain time.
        btk_log_prepare_time_format(*this, "%T");
    }
}

bool btkLogFormat::SetDateFormat(const std::string& pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 == pattern.size()) {
            out += "%%";
            continue;
        }
        const char conversion = pattern[++i];
        // Only these conversions reach strftime, with %D spelled out; others are shown as literal
        // text. The result never passes through printf, so one level of escaping is enough.
        if (std::strchr("BYbdmy", conversion) != nullptr) {
            out += '%';
            out += conversion;
        } else if (conversion == 'D') {
            out += "%m/%d/%y";
        } else {
            out += "%%";
            if (conversion == '%') {
                out += "%%";
            } else {
                out += conversion;
            }
        }
    }
    if (out.size() >= kLogPatternBuffer) {
        return false;
    }
    date_pattern = pattern;
    prepared_date = out;
    UpdateDateText(btk_log_now().seconds);
    return true;
}

void btkLogFormat::UpdateDateText(int64_t now) {
    const std::tm tm = log_calendar(now, use_local_time);
    if (prepared_date.empty()) {
        date_text.clear();
        return;
    }
    // strftime returns 0 both when the buffer is too small and when the result is empty, so the
    // buffer doubles from 64 bytes up to 64 KiB before the text is given up and cleared.
    for (size_t size = 64; size <= 64 * 1024; size *= 2) {
        std::string buffer(size, '\0');
        const size_t length = std::strftime(buffer.data(), size, prepared_date.c_str(), &tm);
        if (length > 0) {
            buffer.resize(length);
            date_text = buffer;
            return;
        }
    }
    date_text.clear();
}

void btkLogFormat::UpdateDayBoundary(int64_t now) {
    if (!use_local_time) {
        // Division rounds toward zero, so times before 1970 need the shift to round down: -1 gives
        // day -1 and a boundary of 0, while 90000 gives day 1 and a boundary of 172800.
        next_day = (now >= 0 ? now / 86400 : (now - 86399) / 86400) * 86400 + 86400;
        return;
    }
    std::tm tm = log_calendar(now, true);
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    // -1 makes mktime work out daylight saving for midnight itself, since it may differ from that
    // at `now`.
    tm.tm_isdst = -1;
    next_day = static_cast<int64_t>(std::mktime(&tm)) + 86400;
}

void btkLogFormat::UpdateZoneText(int64_t now) {
    if (!use_local_time) {
        zone_text = "Z";
        zone_hours = 0;
        zone_minutes = 0;
        return;
    }
    const std::tm tm = log_calendar(now, true);
    const long minutes = tm.tm_gmtoff / 60;
    zone_hours = static_cast<int32_t>(minutes / 60);
    // The remainder carries the sign of the offset, which the hours already show: -12600 seconds
    // are -210 minutes, giving -3 and 30 and the text "-3:30".
    zone_minutes = static_cast<int32_t>(std::labs(minutes % 60));
    char text[32];
    btk_snprintf(text, sizeof text, "%+d:%02d", zone_hours, zone_minutes);
    zone_text = text;
}

void btkLogFormat::UpdateForDay(int64_t now) {
    UpdateDayBoundary(now);
    UpdateZoneText(now);
    UpdateDateText(now);
}

std::string btkLogFormat::FormatLine(const btkLogTime& time, char type, const std::string& area_key,
                                     const std::string& logger_id, int32_t operation,
                                     const std::string& message) {
    std::string line;
    if ((column_mask & BTK_LOG_COL_DATE) != 0) {
        line += date_text;
    }
    if ((column_mask & BTK_LOG_COL_TIME) != 0) {
        int64_t seconds = time.seconds;
        int32_t fraction = 0;
        if (fraction_unit > 1) {
            // The fraction is rounded up: with a unit of 100, 45 ms give 5. From 991 ms on the
            // result reaches 100, which does not fit two digits, so it carries into the next
            // second.
            fraction = (time.millis * fraction_unit + 999) / 1000;
            if (fraction == fraction_unit) {
                ++seconds;
                fraction = 0;
            }
        }
        const std::tm tm = log_calendar(seconds, use_local_time);
        char text[kLogPatternBuffer];
        size_t length = std::strftime(text, sizeof text, prepared_time.c_str(), &tm);
        text[length] = '\0';
        char with_fraction[kLogPatternBuffer];
        const char* shown = text;
        if (fraction_unit > 1) {
            btk_snprintf(with_fraction, sizeof with_fraction, text, fraction);
            shown = with_fraction;
        }
        if (!line.empty()) {
            line += tm_comp_sep;
        }
        line += shown;
        if ((column_mask & BTK_LOG_COL_TZ) != 0) {
            line += use_local_time ? zone_text : std::string("Z");
        }
    }
    if (!line.empty()) {
        line += columns_sep;
    }
    char number[32];
    if ((column_mask & BTK_LOG_COL_MSGTYPE) != 0) {
        line += type;
        line += columns_sep;
    }
    if ((column_mask & BTK_LOG_COL_PID) != 0) {
        btk_snprintf(number, sizeof number, "P%04x", static_cast<unsigned>(btk_process_id()));
        line += number;
        line += columns_sep;
    }
    if ((column_mask & BTK_LOG_COL_TID) != 0) {
        btk_snprintf(number, sizeof number, "T%04x", static_cast<unsigned>(btk_thread_id()));
        line += number;
        line += columns_sep;
    }
    if ((column_mask & BTK_LOG_COL_LOGID) != 0) {
        line += logger_id;
        if (operation != -1) {
            btk_snprintf(number, sizeof number, ".%d", operation);
            line += number;
        }
        line += columns_sep;
    }
    if ((column_mask & BTK_LOG_COL_AREA) != 0 && !area_key.empty()) {
        line += area_key;
        line += ": ";
    }
    line += message;
    return line;
}

void btkImplLogStream::WriteRecord(const btkLogTime& time, char type, const std::string& area_key,
                                   const std::string& logger_id, int32_t operation,
                                   const std::string& message) {
    const btkLogTime now = btk_log_now();
    // The check must precede FormatLine, which takes the cached date and zone as it finds them.
    if (now.seconds >= format_.next_day) {
        format_.UpdateForDay(now.seconds);
    }
    std::string line = format_.FormatLine(time, type, area_key, logger_id, operation, message);
    // In a file stream the first call may open the file and write the configuration dump through
    // this same method, so those records land ahead of `line`.
    btkOStream* output = GetOutput();
    if (output == nullptr) {
        return;
    }
    line += '\n';
    output->WriteBytes(line.data(), static_cast<int64_t>(line.size()));
    output->Flush();
}

void btkImplLogStream::AttachLogger(btkImplLogger* logger) {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    loggers_.push_back(logger);
}

// Removes one entry at most, so a logger attached twice must be detached twice; an unknown logger
// is ignored.
void btkImplLogStream::DetachLogger(btkImplLogger* logger) {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    auto at = std::find(loggers_.begin(), loggers_.end(), logger);
    if (at != loggers_.end()) {
        loggers_.erase(at);
    }
}

int32_t btk_log_make_directory(const std::string& directory) {
    btk_file_status st{};
    if (btk_file_status_of(directory.c_str(), &st) == 0) {
        if (st.type != BTK_FILE_DIRECTORY) {
            return BTK_E_NOT_FOLDER;
        }
        return btk_access(directory.c_str(), BTK_W_OK) == 0 ? 0 : BTK_E_READ_ONLY_LOCATION;
    }
    // Missing levels are gathered from the deepest up and created in reverse: for "/var/a/b" with
    // only "/var" present, "/var/a" is made before "/var/a/b".
    std::vector<std::string> missing{directory};
    std::string ancestor = log_parent_of(directory);
    while (!log_is_directory(ancestor)) {
        if (btk_file_status_of(ancestor.c_str(), &st) == 0) {
            return BTK_E_ERROR;
        }
        missing.push_back(ancestor);
        ancestor = log_parent_of(ancestor);
    }
    if (btk_access(ancestor.c_str(), BTK_W_OK) != 0) {
        return BTK_E_READ_ONLY_LOCATION;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST counts as success, since another process may have made the directory after the
        // check above.
        if (btk_mkdir(it->c_str()) != 0 && errno != EEXIST) {
            return BTK_E_ERROR;
        }
    }
    return 0;
}

btkFileLogStream::btkFileLogStream(const std::string& directory, const std::string& file_name,
                                   const btkLogFormat& format, int32_t* status)
    : btkImplLogStream(format) {
    const int32_t result = Setup(directory, file_name, format);
    if (status != nullptr) {
        *status = result;
    }
}

int32_t btkFileLogStream::Setup(const std::string& directory, const std::string& file_name,
                                const btkLogFormat& format) {
    const int32_t status = btk_log_make_directory(directory);
    if (status == BTK_E_NOT_FOLDER) {
        return BTK_E_ERROR;
    }
    if (status != 0) {
        return status;
    }
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    // A numeric extension is dropped because GetOutput adds its own: "logs/app.log.12" becomes
    // "app.log".
    std::string name = file_name.substr(file_name.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && log_all_digits(name.substr(dot + 1))) {
        name.resize(dot);
    }
    // Nothing in the stream changes before this point, so a failed Setup leaves it as it was.
    // Closing the old file makes the next record open one under the new name.
    Close();
    directory_ = directory;
    file_name_ = name;
    path_base_ = directory + "/" + name;
    format_ = format;
    return 0;
}

void btkFileLogStream::Close() {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    file_.reset();
}

int32_t btkFileLogStream::Release() {
    const int32_t left = DecRef();
    if (left <= 0) {
        // Close gives back the hold it took on the stream's own lock before the streams lock is
        // taken, which keeps to the lock order.
        Close();
        // Whoever still walks the stream map under the streams lock finishes before the file is gone.
        if (btkLogState* state = btk_log_active_state()) {
            std::lock_guard<std::recursive_mutex> pass(state->streams_lock);
        }
    }
    return left;
}

btkOStream* btkFileLogStream::GetOutput() {
    if (file_ != nullptr) {
        return file_.get();
    }
    const std::string prefix = file_name_ + ".";
    if (sys_dir_scan* scan = sys_dir_scan_begin(directory_.c_str())) {
        while (sys_dir_scan_next(scan) == 0) {
            const std::string name = sys_dir_scan_name(scan);
            if (name.compare(0, prefix.size(), prefix) != 0) {
                continue;
            }
            const std::string extension = name.substr(prefix.size());
            // Nine digits at most keep the number within int32_t. With "app.log.3" and "app.log.7"
            // present and no higher `last_number_` so far, the next file is "app.log.8";
            // "app.log.old" is passed over.
            if (log_all_digits(extension) && extension.size() < 10) {
                last_number_ = std::max(last_number_, static_cast<int32_t>(std::atoi(extension.c_str())));
            }
        }
        sys_dir_scan_end(scan);
    }
    ++last_number_;
    const std::string path = path_base_ + "." + std::to_string(last_number_);
    auto file = std::make_unique<btkFileStream>();
    if (!file->OpenTruncate(path.c_str(), btkAsciiSerializer::Instance()) || !file->IsGood()) {
        // `file_` stays null, so the record is dropped and the next one tries again under a higher
        // number.
        return nullptr;
    }
    // The file must be stored before the dump: WriteConfigDump calls WriteRecord, which calls
    // GetOutput again, and with `file_` still null that would open yet another file without end.
    file_ = std::move(file);
    WriteConfigDump();
    return file_.get();
}

void btkFileLogStream::WriteConfigDump() {
    btkLogMemConfig merged(btk_log_applied_configs());
    for (int32_t i = 0; i < merged.Count(); ++i) {
        btkString text;
        // Keys that fail to dump or have no text get no line; the others become ordinary records
        // of type 'C', where -1 leaves out the operation suffix.
        if (merged.DumpKey(merged.FieldAt(i)->name.c_str(), &text) != 0 || text.IsEmpty()) {
            continue;
        }
        WriteRecord(btk_log_now(), 'C', "$default", "$generic", -1, text.c_str());
    }
}
