#include "toolkit/async/net_log.h"

#include "basictk/baselib/sysquery.h"
#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/printf.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "platform/clock/clock.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr int kModules = 5;
constexpr int kLevels = 3;

struct LevelState {
    int enabled = 0;
    FILE* stream = nullptr;
};

struct ModuleRow {
    bool made = false;
    LevelState levels[kLevels];
};

struct StatusTable {
    ModuleRow rows[kModules];
};

StatusTable* status_table = nullptr;

StatusTable* table_for_update() {
    if (status_table == nullptr) {
        status_table = new StatusTable();
    }
    return status_table;
}

ModuleRow* row_for_update(int module) {
    ModuleRow& row = table_for_update()->rows[module];
    if (!row.made) {
        row.made = true;
        for (LevelState& level : row.levels) {
            level = {0, btk_stderr()};
        }
    }
    return &row;
}

void write_line(FILE* stream, const char* area, const char* format, va_list args) {
    static int32_t pid = 0;
    static char host[65] = {};
    if (pid == 0) {
        pid = sys_get_pid();
        if (btk_gethostname(host, 64) != 0) {
            host[0] = '\0';
        }
    }
    int64_t seconds = 0;
    int32_t milliseconds = 0;
    ozm_time_now(&seconds, &milliseconds);
    char message[256];
    btk_vsnprintf(message, sizeof message, format, args);
    char line[384];
    btk_snprintf(line, sizeof line, "%9lld %6d > %s - %d < %s: %s", static_cast<long long>(seconds),
                 milliseconds, host, pid, area != nullptr ? area : "", message);
    btk_fprintf(stream, "%s\n", line);
    btk_fflush(stream);
}

} // namespace

extern "C" {

int ozm_net_log_enabled() {
    static const int enabled = btk_getenv("OZM_NET_LOG") != nullptr;
    return enabled;
}

FILE* ozm_net_log_stream() {
    static FILE* const stream = [] {
        FILE* file = nullptr;
        if (const char* folder = btk_getenv("OZM_NET_LOG")) {
            char path[1100];
            btk_snprintf(path, sizeof path, "%s/%s_%d.log", folder, "ozmnet", sys_get_pid());
            file = btk_fopen(path, "w");
        }
        return file != nullptr ? file : btk_stderr();
    }();
    return stream;
}

int ozm_log_status_update(int action, int module, int level, FILE* stream, const char* caller,
                          const char* data) {
    if (!ozm_net_log_enabled() || module < 0 || module >= kModules || level < 0 || level >= kLevels) {
        return 1;
    }
    ModuleRow* row = row_for_update(module);
    switch (action) {
    case 1:
        row->levels[level].stream = stream;
        break;
    case 2:
        row->levels[level] = {1, stream};
        break;
    case 3:
        for (LevelState& each : row->levels) {
            each = {1, stream};
        }
        break;
    case 4:
        row->levels[level] = {0, nullptr};
        break;
    case 5:
        for (LevelState& each : row->levels) {
            each = {0, nullptr};
        }
        break;
    default:
        break;
    }
    if (stream != nullptr) {
        char stat[128];
        btk_snprintf(
            stat, sizeof stat,
            "\nAction     : %d\nApp Module : %d\nDbg Level  : %d\nCaller     : %s\nData       : %s\n", action,
            module, level, caller != nullptr ? caller : "", data != nullptr ? data : "");
        btk_fprintf(stream, "LOGGING STAT\n%s\n", stat);
        btk_fflush(stream);
    }
    return 1;
}

int ozm_log_get_stream(int module, int level, FILE** stream) {
    if (!ozm_net_log_enabled()) {
        return 0;
    }
    if (status_table == nullptr) {
        redir_fprintf(btk_stderr(), "%s", "DEBUG UTILITY NOT INITIALIZED:");
        redir_fprintf(btk_stderr(), "%s", " first call ozm_log_status_update()\n");
        return 0;
    }
    if (module < 0 || module >= kModules || !status_table->rows[module].made) {
        return 0;
    }
    const ModuleRow& row = status_table->rows[module];
    for (int lowest = 0; lowest < kLevels; ++lowest) {
        if (row.levels[lowest].enabled) {
            if (level < lowest || row.levels[lowest].stream == nullptr) {
                return 0;
            }
            if (stream != nullptr) {
                *stream = row.levels[lowest].stream;
            }
            return 1;
        }
    }
    return 0;
}

// Writes the line when the module's level is on; always 1.
static int net_log_line(int module, int level, const char* area, const char* format, va_list args) {
    FILE* stream = nullptr;
    if (ozm_log_get_stream(module, level, &stream)) {
        write_line(stream, area, format, args);
    }
    return 1;
}

int ozm_log_printf(int module, int level, const char* area, const char* format, ...) {
    va_list args;
    va_start(args, format);
    net_log_line(module, level, area, format, args);
    va_end(args);
    return 1;
}

int ozm_net_log_at(int level, const char* area, const char* format, ...) {
    va_list args;
    va_start(args, format);
    net_log_line(kNetLogModule, level, area, format, args);
    va_end(args);
    return 1;
}

int ozm_log_fprintf(FILE* stream, const char* area, const char* format, ...) {
    if (stream == nullptr) {
        return 1;
    }
    va_list args;
    va_start(args, format);
    write_line(stream, area, format, args);
    va_end(args);
    return 1;
}

int ozm_max_path_chars() {
    return 260;
}

int ozm_max_path_bytes() {
    return 520;
}

void ozm_time_now(int64_t* seconds, int32_t* milliseconds) {
    const plat::clock::WallTime now = plat::clock::wall_now();
    if (seconds != nullptr) {
        *seconds = now.seconds;
    }
    if (milliseconds != nullptr) {
        *milliseconds = now.nanoseconds / 1000000;
    }
}

} // extern "C"
