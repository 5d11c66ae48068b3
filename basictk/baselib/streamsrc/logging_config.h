// Logging configurations: the key set and its typed values, configurations read from a logging file,
// the merged configuration with defaults written at the head of each log file, and how a configuration
// is found and applied to the running logging.
#pragma once

#include "basictk/baselib/streamsrc/propmap.h"
#include "basictk/rtlcore/srcwrappers/status.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The entry table of one directive (enable, disable, tie, untie): text entries, no nested tables.
class btkLogLevel2Config : public btkPropertyMap {
public:
    btkPropertyMap* CreateSubMap(const char* name, int32_t* status) override;
};

// A logging configuration: a property map that accepts only the logging keys, each with its type.
class btkLogConfig : public btkPropertyMap {
public:
    bool IsValidKey(const char* key) const override;
    // The type from the key table; 34 for other keys, 35 for an empty key or a null out-pointer.
    int32_t GetKeyType(const char* key, int32_t* type) override;
    // The key and its value in file syntax; directives give one line per entry.
    int32_t DumpKey(const char* key, btkString* text) override;
    int32_t SetFromText(const char* key, const char* value) override;

    // 40 on a type mismatch, 43 when absent.
    int32_t GetText(const char* key, std::string* value) const;
    int32_t GetChar(const char* key, char* value) const;
    int32_t GetInt(const char* key, int32_t* value) const;
    int32_t GetBool(const char* key, bool* value) const;
    // True when the key holds a value of the table's type.
    bool HoldsTyped(const char* key) const;
    // The entries of a directive's table in name order; empty when it has none.
    std::vector<std::pair<std::string, std::string>> Entries(const char* directive);

protected:
    // A field of the key's type that replaces any old one.
    PropField* Store(const char* key, int32_t type);
};

class btkLogFileConfig : public btkLogConfig {
public:
    // 35 null path, 43 missing, 256 not a file, 192 unreadable; else the status of the last bad line.
    int32_t Load(const char* path);
    // A directive's table for the four directive names; 34 for any other.
    btkPropertyMap* CreateSubMap(const char* name, int32_t* status) override;
    bool IsStale() const;
    int32_t Reload();

    const std::string& Path() const { return path_; }
    int64_t ModificationTime() const { return modification_time_; }

private:
    std::string path_;
    int64_t modification_time_ = 0;
};

// The applied configurations merged, newest first, with the table's defaults for what none sets.
class btkLogMemConfig : public btkLogConfig {
public:
    explicit btkLogMemConfig(const std::vector<btkLogConfig*>& applied);
    btkPropertyMap* CreateSubMap(const char* name, int32_t* status) override;
    bool IsStale() const { return false; }
    int32_t Reload() { return BTK_E_NOT_IMPLEMENTED; }
};

// Remembers the first readable candidate; true when a file is known afterwards.
bool btk_log_find_config_file(const char* name, const char* directory);
// Appends the configuration and makes the running logging follow all applied ones. Callers hold the
// areas lock.
int32_t btk_log_apply_config(btkLogConfig* config);
// The applied configurations, oldest first (they live for the process).
std::vector<btkLogConfig*> btk_log_applied_configs();
// The level number of a whole word that names a level, or -2.
int32_t btk_log_level_of_name(const std::string& word);
// Every level name in `line`, inside longer words too, becomes its number.
std::string btk_log_replace_level_names(const std::string& line);
