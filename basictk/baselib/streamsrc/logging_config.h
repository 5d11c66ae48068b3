// Logging configurations: the key set and its typed values, configurations read from a logging file,
// the merged configuration with defaults written at the head of each log file, and how a configuration
// is found and applied to the running logging.
#pragma once

#include "basictk/baselib/object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Value types of the keys.
enum : int32_t {
    BTK_LOG_TYPE_TEXT = 31,
    BTK_LOG_TYPE_CHAR = 26,
    BTK_LOG_TYPE_INT = 14,
    BTK_LOG_TYPE_BOOL = 21,
    BTK_LOG_TYPE_TABLE = -2,
};

// The entry table of one directive (enable, disable, tie, untie): entry name -> text, sorted.
class btkLogLevel2Config : public btkObject {
public:
    int32_t SetFromText(const std::string& name, const std::string& text);
    bool Has(const std::string& name) const { return entries_.count(name) != 0; }
    void Remove(const std::string& name) { entries_.erase(name); }
    const std::map<std::string, std::string>& Entries() const { return entries_; }

private:
    std::map<std::string, std::string> entries_;
};

class btkLogConfig : public btkObject {
public:
    struct Field {
        int32_t type = 0;
        std::string text;
        char character = 0;
        int32_t number = 0;
        bool flag = false;
        std::shared_ptr<btkLogLevel2Config> table;
    };

    static bool IsValidKey(const std::string& key);
    // 34 for a key outside the table, 35 for an empty key or a null out-pointer.
    static int32_t GetKeyType(const std::string& key, int32_t* type);

    // The key and its value in file syntax; directives give one line per entry.
    int32_t DumpKey(const std::string& key, std::string* text) const;
    int32_t SetFromText(const std::string& key, const std::string& value);

    // 40 on a type mismatch, 43 when absent.
    int32_t GetText(const std::string& key, std::string* value) const;
    int32_t GetChar(const std::string& key, char* value) const;
    int32_t GetInt(const std::string& key, int32_t* value) const;
    int32_t GetBool(const std::string& key, bool* value) const;
    // The directive's table, or null with 43 (or 40 when the key is no directive).
    btkLogLevel2Config* GetSubMap(const std::string& name, int32_t* status) const;
    virtual btkLogLevel2Config* CreateSubMap(const std::string& name, int32_t* status);

    // True when the key holds a value of the table's type.
    bool HoldsTyped(const std::string& key) const;
    bool IsEmpty() const { return fields_.empty(); }
    void Clear() { fields_.clear(); }
    // Fields in key order.
    const std::map<std::string, Field>& Fields() const { return fields_; }

protected:
    std::map<std::string, Field> fields_;
};

class btkLogFileConfig : public btkLogConfig {
public:
    // 35 null path, 43 missing, 256 not a file, 192 unreadable; else the status of the last bad line.
    int32_t Load(const char* path);
    btkLogLevel2Config* CreateSubMap(const std::string& name, int32_t* status) override;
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
    btkLogLevel2Config* CreateSubMap(const std::string& name, int32_t* status) override;
    bool IsStale() const { return false; }
    int32_t Reload() { return 32; }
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
// Level names standing as whole words in `line` become their numbers.
std::string btk_log_replace_level_names(const std::string& line);
