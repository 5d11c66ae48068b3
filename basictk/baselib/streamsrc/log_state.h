// The process-wide state of logging, shared by the logging units and not meant for callers. It is made
// once by the initialisation and lives for the process. Lock order: areas, loggers, streams, format,
// then one log stream's own lock; the configuration list's lock is taken last and alone.
#pragma once

#include "basictk/baselib/streamsrc/log_stream.h"
#include "basictk/baselib/streamsrc/logging.h"
#include "basictk/baselib/streamsrc/logging_config.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

class btkImplLogSubStream;

struct btkLogTie {
    std::string pattern;
    std::string exclusion;
    btkLogStream* stream = nullptr;
    std::vector<btkImplLogger*> loggers;

    bool Matches(const std::string& full_name) const;
};

struct btkLogState {
    bool applied = false;

    std::mutex areas_lock;
    std::map<std::string, btkLogArea*> areas;
    std::map<std::string, int32_t> level_table;
    btkLogArea* primary = nullptr;

    std::recursive_mutex format_lock;
    btkLogFormat format;
    std::string log_dir;
    std::string base_name;

    std::recursive_mutex streams_lock;
    std::map<std::string, btkLogStream*> streams;
    std::vector<btkImplLogSubStream*> pool;
    std::vector<btkLogTie*> ties;

    std::recursive_mutex loggers_lock;
    std::map<std::string, btkImplLogger*> loggers;
    std::map<btkImplLogger*, btkLogTie*> logger_ties;
    std::vector<btkImplLogger*> released;

    std::mutex configs_lock;
    std::vector<btkLogConfig*> configs;
};

// Runs the initialisation on first use; every entry point calls it first.
void btk_log_hook();
// Null until initialisation found logging active.
btkLogState* btk_log_active_state();

// The logger factory behind the manager's and the loggers' operations.
btkLogger* btk_log_make_logger(const std::string& parent, const char* name, const char* description,
                               int32_t* status);
// Finishes the main thread's operations, releases its loggers and empties the message stream pool.
void btk_log_shutdown();

// Variants for callers that already hold the areas lock.
void btk_log_set_area_level_locked(btkLogArea* area, int32_t level);
void btk_log_set_verbose_level_locked(int32_t level);
// Variant for callers that already hold the format lock.
void btk_log_set_time_precision_locked(int32_t digits);
int32_t btk_log_set_dir_locked(const char* path);

// The name the configuration search looks for.
void btk_log_set_config_name(const std::string& name);
