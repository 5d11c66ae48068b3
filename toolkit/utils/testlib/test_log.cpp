#include "toolkit/utils/testlib/test_log.h"

#include "basictk/rtlcore/srcwrappers/format_calls.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr size_t kDirectoryChars = 260;
constexpr size_t kCountedNameChars = 38;

struct CallCount {
    int32_t count;
    int32_t status;
    char name[40];
};

struct Expected {
    const char* call;
    int status;
};

constexpr Expected kExpectedFailures[] = {
    {"OzmMenuProcess", -5},  {"OzmModelitemNameGet", -4},  {"OzmSelect", -14},       {"OzmSelect", -3},
    {"OzmSolidDisplay", -5}, {"OzmGraphicsColorSet", -12}, {"OzmLinestyleSet", -12},
};

FILE* log_stream = nullptr;
std::string log_path;
OzmArray counts = nullptr;
std::string trail_name;

bool is_console(FILE* stream) {
    return stream == btk_stderr() || stream == btk_stdout();
}

void put(const char* text) {
    btk_fputs(text, log_stream);
    btk_fflush(log_stream);
}

bool expected_failure(const char* call, int status) {
    const size_t length = std::strcspn(call, "(");
    for (const Expected& expected : kExpectedFailures) {
        if (std::strlen(expected.call) == length && std::strncmp(call, expected.call, length) == 0 &&
            status == expected.status) {
            return true;
        }
    }
    return false;
}

void write_line(const char* call, const char* caller, int status) {
    char line[256];
    btk_snprintf(line, sizeof line, "%-37s %-37.37s% -d\n", call, caller, status);
    tk_test_log_write(line);
}

void count_call(const char* call, int status) {
    if (log_stream == nullptr || counts == nullptr) {
        return;
    }
    int size = 0;
    if (OzmArraySizeGet(counts, &size) != 0) {
        return;
    }
    auto* records = static_cast<CallCount*>(counts);
    for (int i = 0; i < size; ++i) {
        if (std::strncmp(records[i].name, call, kCountedNameChars) == 0 && records[i].status == status) {
            ++records[i].count;
            return;
        }
    }
    CallCount record = {1, status, {}};
    const size_t length = std::strlen(call);
    if (length > 37) {
        std::memcpy(record.name, call, 34);
        std::memcpy(record.name + 34, "..", 3);
    } else {
        std::memcpy(record.name, call, length + 1);
    }
    if (OzmArrayObjectAdd(&counts, -1, 1, &record) != 0) {
        return;
    }
    records = static_cast<CallCount*>(counts);
    if (size + 1 > 2) {
        std::sort(records, records + size + 1, [](const CallCount& a, const CallCount& b) {
            const int order = std::strncmp(a.name, b.name, kCountedNameChars);
            return order != 0 ? order < 0 : a.status < b.status;
        });
    }
}

void crash(const char* call, const char* caller, int status) {
    btk_printf("\n*** CRASHING Ozm/TOOLKIT TEST ***\n");
    btk_printf("    Function         : %s\n", call);
    btk_printf("    Calling function : %s\n", caller);
    btk_printf("    Status           : %d\n", status);
    tk_test_log_write("** CRASHED **\n");
    tk_test_log_close();
    // A program without the hand-written client calls (the archive member can be pulled in for other
    // symbols) still ends here.
    if (&OzmEngineerAbort != nullptr) {
        OzmEngineerAbort();
    } else {
        std::abort();
    }
}

} // namespace

extern "C" {

int tk_test_run_mode() {
    static const int mode = []() -> int {
        if (const char* regress = btk_getenv("R_OZMDEV_REGRESS")) {
            return std::strcmp(regress, "no_crash") == 0 ? TK_RUN_REPORT : TK_RUN_CRASH;
        }
        const char* debug = btk_getenv("OZMTOOL_DEBUG");
        int chosen = TK_RUN_REPORT;
        const char* name = "REPORT";
        if (debug == nullptr || btk_stricmp(debug, "silent") == 0) {
            chosen = TK_RUN_SILENT;
            name = "SILENT";
        } else if (btk_stricmp(debug, "crash") == 0) {
            chosen = TK_RUN_CRASH;
            name = "CRASH";
        } else if (btk_stricmp(debug, "stat") == 0) {
            chosen = TK_RUN_STATISTIC;
            name = "STATISTIC";
        } else if (btk_stricmp(debug, "crash_rep") == 0) {
            chosen = TK_RUN_CRASH_REPORT;
            name = "CRASH_REPORT";
        }
        btk_printf("\n   Ozm/TOOLKIT Run Mode %s\n\n", name);
        return chosen;
    }();
    return mode;
}

FILE* tk_test_marked_open(const char* file_name, const char* mode) {
    if (file_name == nullptr || mode == nullptr) {
        return nullptr;
    }
    const std::string how = mode;
    if (how == "r") {
        return btk_fopen(file_name, mode);
    }
    bool mark = false;
    if (how == "a" || how == "a+") {
        if (FILE* existing = btk_fopen(file_name, "r")) {
            btk_fclose(existing);
        } else {
            mark = true;
        }
    } else if (how == "w" || how == "w+" || how == "wt" || how == "w+t") {
        mark = true;
    } else {
        return nullptr;
    }
    FILE* stream = btk_fopen(file_name, mode);
    if (stream != nullptr && mark) {
        static const unsigned char kMark[] = {0xEF, 0xBB, 0xBF};
        btk_fwrite(kMark, 1, sizeof kMark, stream);
        btk_fflush(stream);
    }
    return stream;
}

int tk_test_log_start(const char* log_name, const char* version, const char* build) {
    if (tk_test_run_mode() == TK_RUN_SILENT) {
        return 0;
    }
    std::string directory;
    if (const char* set = btk_getenv("OZMTOOL_LOG_DIR")) {
        directory.assign(set, std::min(std::strlen(set), kDirectoryChars));
        if (!directory.empty() && directory.back() != '/') {
            directory += '/';
        }
    }
    btk_printf("   Logfile dir : %s\n", directory.c_str());
    const char* from_environment = btk_getenv("OZMTOOL_LOG_FILE");
    std::string name =
        from_environment != nullptr ? from_environment : (log_name != nullptr ? log_name : "regtest");
    if (name == "stderr") {
        log_stream = btk_stderr();
    } else if (name == "stdout") {
        log_stream = btk_stdout();
    } else {
        name = name.substr(0, name.find('.'));
        log_path = directory + name + ".log";
        log_stream = tk_test_marked_open(log_path.c_str(), "a");
    }
    if (log_stream == nullptr) {
        return 0;
    }
    char text[512];
    put("# Ozm/TOOLKIT Regression Test Log\n");
    put("#--------------------------------\n");
    btk_snprintf(text, sizeof text, "# Ozm/ENGINEER version : %s\n", version != nullptr ? version : "");
    put(text);
    btk_snprintf(text, sizeof text, "# Ozm/ENGINEER build   : %s\n", build != nullptr ? build : "");
    put(text);
    const std::time_t now = std::time(nullptr);
    char started[64] = {};
    btk_strftime(started, sizeof started, "%a %b %e %H:%M:%S %Y\n", std::localtime(&now));
    btk_snprintf(text, sizeof text, "# Started at           : %s", started);
    put(text);
    if (!trail_name.empty()) {
        btk_snprintf(text, sizeof text, "# Trail file name      : %s\n", trail_name.c_str());
        put(text);
    }
    put("#\n");
    put("# Ozm/TOOLKIT Function         Called From                   Status\n#\n");
    if (tk_test_run_mode() == TK_RUN_STATISTIC && counts == nullptr) {
        OzmArrayAlloc(0, sizeof(CallCount), 10, &counts);
    }
    return 0;
}

int tk_test_call_report(const char* call, const char* caller, int status, int failed) {
    if (call == nullptr || caller == nullptr) {
        return 0;
    }
    if (failed && expected_failure(call, status)) {
        failed = 0;
    }
    switch (tk_test_run_mode()) {
    case TK_RUN_REPORT:
        write_line(call, caller, status);
        break;
    case TK_RUN_CRASH:
        write_line(call, caller, status);
        if (failed) {
            crash(call, caller, status);
        }
        break;
    case TK_RUN_STATISTIC:
        count_call(call, status);
        break;
    case TK_RUN_CRASH_REPORT:
        if (failed) {
            write_line(call, caller, status);
        }
        break;
    default:
        break;
    }
    return 0;
}

int tk_test_log_write(const char* text) {
    if (log_stream == nullptr || text == nullptr) {
        return 0;
    }
    btk_fprintf(log_stream, "%s", text);
    btk_fflush(log_stream);
    if (!is_console(log_stream)) {
        btk_fclose(log_stream);
        log_stream = tk_test_marked_open(log_path.c_str(), "a");
    }
    return 0;
}

int tk_test_log_close() {
    if (counts != nullptr) {
        int size = 0;
        OzmArraySizeGet(counts, &size);
        const auto* records = static_cast<const CallCount*>(counts);
        for (int i = 0; i < size && log_stream != nullptr; ++i) {
            btk_fprintf(log_stream, "%-37s% -20s% -6d% -6d\n", records[i].name, "internal()",
                        records[i].status, records[i].count);
        }
        OzmArrayFree(&counts);
    }
    if (log_stream != nullptr) {
        btk_fflush(log_stream);
        if (!is_console(log_stream)) {
            btk_fclose(log_stream);
        }
        log_stream = nullptr;
    }
    return 0;
}

int tk_test_error_name(int status, char* out) {
    struct Name {
        int status;
        const char* name;
    };
    static constexpr Name kNames[] = {
        {0, "NO_ERROR"},        {-1, "GENERAL_ERROR"}, {-2, "BAD_INPUTS"},    {-3, "USER_ABORT"},
        {-4, "NOT_FOUND"},      {-5, "FOUND"},         {-8, "BAD_CONTEXT"},   {-9, "NOT_IMPLEMENTED"},
        {-10, "OUT_OF_MEMORY"}, {-11, "COMM_ERROR"},   {-18, "INVALID_TYPE"}, {-19, "INVALID_PTR"},
        {-20, "UNAV_SEC"},      {-22, "INVALID_NAME"}, {-23, "NOT_EXIST"},    {-26, "NOT_VALID"},
        {-27, "INVALID_ITEM"},  {-33, "CANT_ACCESS"},
    };
    if (out == nullptr) {
        return 0;
    }
    for (const Name& name : kNames) {
        if (name.status == status) {
            std::strcpy(out, name.name);
            return 0;
        }
    }
    btk_sprintf(out, "%d", status);
    return 0;
}

int tk_test_trail_scan(int count, char** arguments) {
    for (int i = 1; i < count && arguments != nullptr; ++i) {
        const char* found = arguments[i] != nullptr ? std::strstr(arguments[i], "+trail:") : nullptr;
        if (found != nullptr) {
            trail_name = std::strchr(found, ':') + 1;
        }
    }
    return 0;
}

} // extern "C"
