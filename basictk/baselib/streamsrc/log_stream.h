// Log records and their destinations: the record format that decides a line's columns and texts, the
// inert "$NUL" destination and the file destination that writes numbered log files.
#pragma once

#include "basictk/baselib/object.h"
#include "basictk/baselib/streamsrc/filestream.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class btkImplLogger;

// Column bits of the record format.
enum : uint32_t {
    BTK_LOG_COL_DATE = 0x1,
    BTK_LOG_COL_TIME = 0x2,
    BTK_LOG_COL_TZ = 0x4,
    BTK_LOG_COL_MSGTYPE = 0x8,
    BTK_LOG_COL_PID = 0x10,
    BTK_LOG_COL_TID = 0x20,
    BTK_LOG_COL_LOGID = 0x40,
    BTK_LOG_COL_AREA = 0x80,
    BTK_LOG_COL_MESSAGE = 0x100,
};

// A moment: seconds since 1970 and milliseconds.
struct btkLogTime {
    int64_t seconds = 0;
    int32_t millis = 0;
};
btkLogTime btk_log_now();

class btkLogFormat {
public:
    // The starting format, with its texts computed for the current time.
    btkLogFormat();

    void SetPrecisionDigits(int32_t digits);
    bool SetDateFormat(const std::string& pattern);
    void UpdateDateText(int64_t now);
    void UpdateDayBoundary(int64_t now);
    void UpdateZoneText(int64_t now);
    // Boundary, zone and date text again, for a day change or a change of the time basis.
    void UpdateForDay(int64_t now);

    // One line of the record, without its line end.
    std::string FormatLine(const btkLogTime& time, char type, const std::string& area_key,
                           const std::string& logger_id, int32_t operation, const std::string& message);

    std::string time_pattern = "%T";
    std::string date_pattern = "%Y-%m-%d";
    std::string date_text;
    std::string zone_text = "Z";
    std::string prepared_time;
    std::string prepared_date;
    std::string columns_sep = ": ";
    bool use_local_time = false;
    bool suppress_mute_loggers = true;
    bool report_areas = false;
    uint32_t column_mask = 0x1EF;
    char tm_comp_sep = 'T';
    int32_t fraction_unit = 1000;
    int32_t zone_hours = 0;
    int32_t zone_minutes = 0;
    int64_t next_day = 0;
    int32_t verbose_level = 0;
};

// Prepares the format's time pattern; false (and nothing changes) when the prepared form would not fit
// its 128-character buffer.
bool btk_log_prepare_time_format(btkLogFormat& format, const std::string& pattern);

class btkLogStream : public virtual btkObject {
public:
    virtual const std::string& GetName() const = 0;
    virtual int32_t GetVerboseLevel() = 0;
    virtual bool DefersCreation() = 0;
    // Callers hold the stream's lock.
    virtual void WriteRecord(const btkLogTime& time, char type, const std::string& area_key,
                             const std::string& logger_id, int32_t operation, const std::string& message) = 0;
    virtual void Close() = 0;
    virtual void AttachLogger(btkImplLogger* logger) = 0;
    virtual void DetachLogger(btkImplLogger* logger) = 0;
    virtual btkOStream* GetOutput() = 0;

    std::recursive_mutex& Lock() { return lock_; }

private:
    std::recursive_mutex lock_;
};

// "$NUL": writes nothing, reports the verbose level -1 and defers creation records; lives for the process.
class btkDummyLogStream : public btkLogStream {
public:
    const std::string& GetName() const override { return name_; }
    int32_t GetVerboseLevel() override { return -1; }
    bool DefersCreation() override { return true; }
    void WriteRecord(const btkLogTime&, char, const std::string&, const std::string&, int32_t,
                     const std::string&) override {}
    void Close() override {}
    void AttachLogger(btkImplLogger*) override {}
    void DetachLogger(btkImplLogger*) override {}
    btkOStream* GetOutput() override { return nullptr; }
    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }

private:
    std::string name_ = "$NUL";
};

class btkImplLogStream : public btkLogStream {
public:
    explicit btkImplLogStream(const btkLogFormat& format) : format_(format) {}

    int32_t GetVerboseLevel() override { return format_.verbose_level; }
    bool DefersCreation() override { return format_.suppress_mute_loggers; }
    void WriteRecord(const btkLogTime& time, char type, const std::string& area_key,
                     const std::string& logger_id, int32_t operation, const std::string& message) override;
    void AttachLogger(btkImplLogger* logger) override;
    void DetachLogger(btkImplLogger* logger) override;

protected:
    btkLogFormat format_;
    std::vector<btkImplLogger*> loggers_;
};

// Writes <path base>.N, opening the next free number at its first record. It stays known for the
// process: when the last reference goes it only closes its file.
class btkFileLogStream : public btkImplLogStream {
public:
    btkFileLogStream(const std::string& directory, const std::string& file_name, const btkLogFormat& format,
                     int32_t* status);

    int32_t Setup(const std::string& directory, const std::string& file_name, const btkLogFormat& format);
    const std::string& GetName() const override { return path_base_; }
    void Close() override;
    btkOStream* GetOutput() override;
    int32_t Release() override;

private:
    // The merged configuration, one 'C' record a key, at the head of a new file.
    void WriteConfigDump();

    std::string directory_;
    std::string file_name_;
    std::string path_base_;
    std::unique_ptr<btkFileStream> file_;
    int32_t last_number_ = 0;
};

// Creates `directory` with its missing parents: 0, 266 when its nearest existing ancestor (or the
// directory itself) is not writable, 257 when it names something else, 1 when creating fails.
int32_t btk_log_make_directory(const std::string& directory);
