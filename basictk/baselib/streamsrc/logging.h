// The logging calls: the log manager and its loggers, log areas with levels, and the message streams
// through which a caller writes one message. While logging is off every call answers with inert objects,
// and the level test costs one flag test.
#pragma once

#include "basictk/baselib/streamsrc/streams.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// A higher level is more verbose.
enum LogLevelT : int32_t {
    BTK_LOG_DISABLED = -1,
    BTK_LOG_ERROR = 0,
    BTK_LOG_WARNING = 1,
    BTK_LOG_INFO = 2,
    BTK_LOG_DEBUG = 3,
    BTK_LOG_TRACE = 4,
};

// A named area; never freed, callers keep it in a static. Its effective level is the largest of its
// own level and its members' effective levels.
struct btkLogArea {
    std::atomic<int32_t> own_level{BTK_LOG_DISABLED};
    std::atomic<int32_t> effective_level{BTK_LOG_DISABLED};
    std::string key;
    std::string description;
    std::vector<btkLogArea*> members;
    std::vector<btkLogArea*> groups;
};

class btkLogger;
class btkLogStream;

class btkLogManager : public btkObject {
public:
    // The current manager; it lives for the process, no reference is added.
    static btkLogManager* Instance();
    // Reached only through the initialisation hook.
    static void Init();

    // A top-level logger with a reference for the caller; status 261 when it existed.
    virtual btkLogger* GetLogger(const char* name, const char* description, int32_t* status) = 0;
    // The live logger of that full name, with a reference, or the inert logger.
    virtual btkLogger* FindLogger(const char* full_name) = 0;

    int32_t AddRef() override { return 1; }
    int32_t Release() override { return 1; }
};

class btkLogger : public btkObject {
public:
    // The stream of one message; releasing it writes the message as records.
    class OStream : public virtual btkOStream {
    public:
        virtual void VPrintf(const char* format, va_list args) = 0;
        void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    };

    // The calling thread's current logger with a reference (the inert logger when none).
    static btkLogger* Current();
    // Makes `logger` (null: the inert logger) current on the calling thread; the previous one is
    // returned and its reference passes to the caller.
    static btkLogger* SetCurrent(btkLogger* logger);

    virtual btkLogger* GetSiblingLogger(const char* name, const char* description, int32_t* status) = 0;
    virtual btkLogger* GetChildLogger(const char* name, const char* description, int32_t* status) = 0;
    virtual OStream* GetStream(btkLogArea* area, LogLevelT level) = 0;
    virtual void StartOperation(const char* name) = 0;
    virtual void FinishOperation() = 0;

    const std::string& ParentName() const { return parent_name_; }
    const std::string& FullName() const { return full_name_; }
    const char* OwnName() const { return full_name_.c_str() + prefix_length_; }

protected:
    void SetNames(const std::string& parent, const std::string& name);

private:
    std::string parent_name_;
    std::string full_name_;
    int32_t prefix_length_ = 0;
};

// False once logging has been found inactive; the only thing a disabled level test reads.
extern std::atomic<bool> btk_log_may_be_active;

bool btk_log_level_enabled_checked(btkLogArea* area, LogLevelT level);

// True when the area's (null: the primary area's) effective level is at least `level`. An area exists
// only once logging is initialised and active, so its level is read in place.
inline bool btk_log_level_enabled(btkLogArea* area, LogLevelT level) {
    if (!btk_log_may_be_active.load(std::memory_order_relaxed)) {
        return false;
    }
    return area != nullptr ? area->effective_level.load(std::memory_order_relaxed) >= level
                           : btk_log_level_enabled_checked(area, level);
}

// The manager after reading and applying the configuration file once.
btkLogManager* btk_log_configure(int32_t* status);

// Null while logging is inactive (every call accepts a null area).
btkLogArea* btk_log_get_area(const char* key, const char* description);
// Members follow the description; the list ends with null.
btkLogArea* btk_log_get_area_group(const char* key, const char* description, ...);
void btk_log_set_area_level(btkLogArea* area, LogLevelT level);

// The message stream of the calling thread's current logger, with a reference. It does not test the
// level; callers test it first.
btkLogger::OStream* btk_log_get_stream(btkLogArea* area, LogLevelT level);
// "stream << text" by value: `text` (null: nothing) is written to `stream`, and the result is a further
// reference to it, for the caller to release.
btkLogger::OStream* btkLogStreamCopy(btkLogger::OStream* stream, const char* text);

// Setters of the running configuration; no-ops while logging is inactive.
int32_t btk_log_set_dir(const char* path);
void btk_log_set_columns_sep(const char* separator);
void btk_log_set_tm_comp_sep(char separator);
void btk_log_set_time_precision(int32_t digits);
void btk_log_set_verbose_level(int32_t level);
void btk_log_set_use_local_time(bool local);
void btk_log_set_suppress_mute_loggers(bool suppress);

// Ties loggers whose full names match `pattern` and not `exclusion` to a log file.
int32_t btk_log_tie(const char* pattern, const char* exclusion, const char* directory, const char* file_name);
int32_t btk_log_tie_file(const char* pattern, const char* exclusion, const char* path);
int32_t btk_log_untie(const char* pattern, const char* exclusion);
