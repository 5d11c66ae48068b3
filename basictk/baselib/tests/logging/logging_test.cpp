// Logging: configuration files as read, the record format, logging while inactive, and child processes
// that log from several threads into numbered files under the configuration in their folder.
#include "basictk/baselib/streamsrc/log_stream.h"
#include "basictk/baselib/streamsrc/logging.h"
#include "basictk/baselib/streamsrc/logging_config.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// A fresh folder under the test's working folder.
fs::path fresh_folder(const std::string& name) {
    const fs::path folder = fs::current_path() / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

fs::path write_config(const fs::path& folder, const std::string& text) {
    const fs::path path = folder / "logging.cfg";
    write_file(path, text);
    return path;
}

int32_t load_config(btkLogFileConfig& config, const std::string& text) {
    const fs::path path = write_config(fresh_folder("config"), text);
    return config.Load(path.c_str());
}

std::string entry_of(btkLogConfig& config, const char* directive, const char* name) {
    for (const auto& entry : config.Entries(directive)) {
        if (entry.first == name) {
            return entry.second;
        }
    }
    return "<none>";
}

std::string dump_of(btkLogConfig& config, const char* key, int32_t* status) {
    btkString text;
    *status = config.DumpKey(key, &text);
    return text.c_str();
}

TEST(LogConfigTest, ReplacesLevelNamesAsPlainSubstrings) {
    btkLogFileConfig config;
    const int32_t status = load_config(config, "enable Core DEBUG\n"
                                               "enable DEBUGGER INFO\n"
                                               "enable Quoted \"TRACE\"\n"
                                               "enable LevelsInside xDEBUGx\n"
                                               "enable Both ERRORTRACE\n"
                                               "log_dir_path \"/data/INFO/logs\"\n"
                                               "log_base_name DEBUG_run\n"
                                               "tie Core.* /var/WARNING/core.log\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(entry_of(config, "enable", "Core"), "3");
    EXPECT_EQ(entry_of(config, "enable", "DEBUGGER"), "<none>");
    EXPECT_EQ(entry_of(config, "enable", "3GER"), "2");
    EXPECT_EQ(entry_of(config, "enable", "Quoted"), "4");
    EXPECT_EQ(entry_of(config, "enable", "LevelsInside"), "x3x");
    EXPECT_EQ(entry_of(config, "enable", "Both"), "04");
    EXPECT_EQ(entry_of(config, "tie", "Core.*"), "/var/1/core.log");
    std::string text;
    EXPECT_EQ(config.GetText("log_dir_path", &text), 0);
    EXPECT_EQ(text, "/data/2/logs");
    EXPECT_EQ(config.GetText("log_base_name", &text), 0);
    EXPECT_EQ(text, "3_run");
}

TEST(LogConfigTest, ReadsValuesByTheirKeyType) {
    struct Case {
        const char* line;
        int32_t status;
        const char* dump;
    };
    const Case cases[] = {
        {"use_local_time yes", 0, "use_local_time YES"},
        {"use_local_time F", 0, "use_local_time NO"},
        {"use_local_time 1", 433, nullptr},
        {"time_precision 2", 0, "time_precision 2"},
        {"time_precision two", 435, nullptr},
        {"tm_comp_sep ' '", 0, "tm_comp_sep ' '"},
        {"tm_comp_sep _", 0, "tm_comp_sep '_'"},
        {"columns_sep \": \"", 0, "columns_sep \": \""},
        {"columns_sep \"\"", 439, nullptr},
        {"verbose_level WARNING", 0, "verbose_level 1"},
        {"log_dir_path logs // a comment", 0, "log_dir_path \"logs\""},
        {"log_dir_path http://host/x", 0, "log_dir_path \"http:\""},
        {"no_such_key 1", 34, nullptr},
        {"   // blanks before a comment leave an empty key", 35, nullptr},
        {"// a whole-line comment", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        btkLogFileConfig config;
        EXPECT_EQ(load_config(config, std::string(c.line) + "\n"), c.status);
        if (c.dump != nullptr) {
            const std::string key = std::string(c.line).substr(0, std::string(c.line).find(' '));
            int32_t status = -1;
            EXPECT_EQ(dump_of(config, key.c_str(), &status), c.dump);
            EXPECT_EQ(status, 0);
        }
    }
}

TEST(LogConfigTest, DisableAndUntieCancelEarlierLinesOfTheSameFile) {
    btkLogFileConfig config;
    const int32_t status = load_config(config, "enable Quiet INFO\n"
                                               "disable Quiet\n"
                                               "disable Never\n"
                                               "tie A.* a.log\n"
                                               "untie A.*\n");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(entry_of(config, "enable", "Quiet"), "<none>");
    EXPECT_EQ(entry_of(config, "disable", "Never"), "");
    EXPECT_EQ(entry_of(config, "tie", "A.*"), "<none>");
    int32_t dumped = -1;
    EXPECT_EQ(dump_of(config, "disable", &dumped), "disable Never \n");
    EXPECT_EQ(dumped, 0);
    EXPECT_EQ(dump_of(config, "tie", &dumped), "");
    EXPECT_EQ(dumped, 0) << "the table stays, empty";
    EXPECT_EQ(dump_of(config, "untie", &dumped), "");
    EXPECT_EQ(dumped, 43);
    EXPECT_EQ(dump_of(config, "report_areas", &dumped), "");
    EXPECT_EQ(dumped, 34);
    int32_t type = 0;
    EXPECT_EQ(config.GetKeyType("tm_comp_sep", &type), 0);
    EXPECT_EQ(type, 26);
    EXPECT_EQ(config.GetKeyType("other", &type), 34);
    EXPECT_EQ(config.GetKeyType("", &type), 35);
}

TEST(LogConfigTest, ABadLineIsReportedAfterTheRestIsRead) {
    btkLogFileConfig config;
    EXPECT_EQ(load_config(config, "time_precision x\nverbose_level 2\n"), 435);
    int32_t level = 0;
    EXPECT_EQ(config.GetInt("verbose_level", &level), 0);
    EXPECT_EQ(level, 2);

    btkLogFileConfig missing;
    EXPECT_EQ(missing.Load("/nonexistent/logging.cfg"), 43);
    EXPECT_EQ(missing.Load(fs::current_path().c_str()), 256);
    EXPECT_EQ(missing.Load(nullptr), 35);
    EXPECT_EQ(missing.Reload(), 161);
}

TEST(LogConfigTest, ReloadFollowsTheFileUntilItIsGone) {
    const fs::path path = write_config(fresh_folder("reload"), "verbose_level 1\n");
    btkLogFileConfig config;
    EXPECT_FALSE(config.IsStale());
    ASSERT_EQ(config.Load(path.c_str()), 0);
    EXPECT_FALSE(config.IsStale());
    write_file(path, "verbose_level 3\n");
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(5));
    EXPECT_TRUE(config.IsStale());
    EXPECT_EQ(config.Reload(), 0);
    int32_t level = 0;
    EXPECT_EQ(config.GetInt("verbose_level", &level), 0);
    EXPECT_EQ(level, 3);
    fs::remove(path);
    EXPECT_TRUE(config.IsStale());
    EXPECT_EQ(config.Reload(), 0);
    EXPECT_EQ(config.Count(), 0);
    EXPECT_EQ(config.Reload(), 161);
    EXPECT_EQ(btkLogMemConfig({}).Reload(), 32);
}

TEST(LogConfigTest, MergedConfigurationDumpsTenKeysWithDefaults) {
    btkLogFileConfig config;
    ASSERT_EQ(load_config(config, "time_precision 2\nsuppress_mute_loggers no\nenable A 1\n"), 0);
    btkLogMemConfig merged({&config});
    std::vector<std::string> lines;
    for (int32_t i = 0; i < merged.Count(); ++i) {
        int32_t status = -1;
        const std::string text = dump_of(merged, merged.FieldAt(i)->name.c_str(), &status);
        if (status == 0) {
            lines.push_back(text);
        }
    }
    const std::vector<std::string> expected = {
        "columns \"date time tz msgtype logid tid area message\"",
        "columns_sep \": \"",
        "date_format \"%Y-%m-%d\"",
        "log_base_name \"baselib_logging_test\"",
        "log_dir_path \".\"",
        "time_format \"%T\"",
        "time_precision 2",
        "tm_comp_sep 'T'",
        "use_local_time NO",
        "verbose_level 0",
    };
    EXPECT_EQ(lines, expected);
}

// 2026-03-04 05:06:07 UTC.
constexpr int64_t kMoment = 1772600767;

std::string format_at(btkLogFormat& format, int32_t millis, uint32_t mask = BTK_LOG_COL_TIME) {
    format.column_mask = mask;
    return format.FormatLine({kMoment, millis}, 'I', "", "ozme", -1, "text");
}

TEST(LogFormatTest, TimeFractionIsRoundedUpToItsDigits) {
    struct Case {
        int32_t digits;
        int32_t millis;
        const char* line;
    };
    const Case cases[] = {
        {3, 123, "05:06:07.123: text"}, {2, 123, "05:06:07.13: text"}, {1, 999, "05:06:08.0: text"},
        {0, 999, "05:06:07: text"},     {3, 0, "05:06:07.000: text"},  {7, 5, "05:06:07.005: text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digits);
        btkLogFormat format;
        format.SetPrecisionDigits(c.digits);
        EXPECT_EQ(format_at(format, c.millis), c.line);
    }
}

TEST(LogFormatTest, PatternsShowUnknownConversionsAsWritten) {
    btkLogFormat format;
    ASSERT_TRUE(btk_log_prepare_time_format(format, "%H %j %%"));
    EXPECT_EQ(format_at(format, 0), "05 %j %%: text");

    format.SetPrecisionDigits(2);
    ASSERT_TRUE(btk_log_prepare_time_format(format, "%I:%M:%S"));
    EXPECT_EQ(format_at(format, 500), "05:06:07.50TAM: text");

    ASSERT_TRUE(format.SetDateFormat("%D %j"));
    format.UpdateDateText(kMoment);
    EXPECT_EQ(format.date_text, "03/04/26 %j");

    EXPECT_FALSE(btk_log_prepare_time_format(format, std::string(200, 'x')));
    EXPECT_EQ(format.time_pattern, "%I:%M:%S");
}

TEST(LogFormatTest, ColumnsFollowTheirFixedOrder) {
    btkLogFormat format;
    ASSERT_TRUE(format.SetDateFormat("%Y-%m-%d"));
    format.UpdateDateText(kMoment);
    format.column_mask = 0x1EF;
    EXPECT_EQ(std::regex_replace(format.FormatLine({kMoment, 42}, 'D', "Core", "ozme", 7, "m"),
                                 std::regex("T[0-9a-f]{4,}: "), "T<tid>: "),
              "2026-03-04T05:06:07.042Z: D: T<tid>: ozme.7: Core: m");
    // The primary area's empty key writes no area column.
    EXPECT_EQ(std::regex_replace(format.FormatLine({kMoment, 42}, 'D', "", "ozme", -1, "m"),
                                 std::regex("T[0-9a-f]{4,}: "), "T<tid>: "),
              "2026-03-04T05:06:07.042Z: D: T<tid>: ozme: m");
    EXPECT_EQ(format_at(format, 0, BTK_LOG_COL_MSGTYPE | BTK_LOG_COL_AREA), "I: text");
    EXPECT_EQ(format_at(format, 0, 0), "text");
    format.columns_sep = " | ";
    EXPECT_EQ(format_at(format, 0, BTK_LOG_COL_DATE | BTK_LOG_COL_LOGID), "2026-03-04 | ozme | text");
}

TEST(LogFormatTest, LocalTimeShowsTheZoneOffsetOfTheDay) {
    const char* saved = std::getenv("TZ");
    const std::string old = saved != nullptr ? saved : "";
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    tzset();
    btkLogFormat format;
    format.use_local_time = true;
    format.UpdateForDay(kMoment);
    EXPECT_EQ(format.zone_text, "+1:00");
    EXPECT_EQ(format_at(format, 0, BTK_LOG_COL_TIME | BTK_LOG_COL_TZ), "06:06:07.000+1:00: text");
    // 2026-04-03 is in summer time; the boundary is the next local midnight.
    const int64_t summer = kMoment + 30 * 86400;
    format.UpdateForDay(summer);
    EXPECT_EQ(format.zone_text, "+2:00");
    EXPECT_GT(format.next_day, summer);
    EXPECT_LE(format.next_day, summer + 86400);
    if (saved != nullptr) {
        setenv("TZ", old.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST(LogInactiveTest, EveryCallAnswersWithInertObjects) {
    // The first logging call of the process decides; this test makes it with logging off.
    unsetenv("ULMAR_LOG_ACTIVATE");
    EXPECT_FALSE(btk_log_level_enabled(nullptr, BTK_LOG_ERROR));
    EXPECT_EQ(btk_log_get_area("Core", "core"), nullptr);
    int32_t status = 0;
    btkLogManager* manager = btk_log_configure(&status);
    EXPECT_EQ(status, 0);
    btkLogger* logger = manager->GetLogger("ozme", "event log", &status);
    EXPECT_EQ(logger->FullName(), "$AutoDummy$");
    btkLogger* previous = btkLogger::SetCurrent(logger);
    EXPECT_EQ(previous->FullName(), "$AutoDummy$");
    btkLogger::OStream* stream = btk_log_get_stream(nullptr, BTK_LOG_ERROR);
    stream->Printf("dropped %d", 1);
    stream->Write("dropped too");
    stream->Release();
    EXPECT_EQ(btk_log_tie_file("*", nullptr, "x.log"), 0);
    EXPECT_FALSE(fs::exists("x.log.1"));
}

// Starts the child in `folder` with the environment without ULMAR_ and HOME settings, plus `extra`.
int run_child(const fs::path& folder, const std::vector<std::string>& extra) {
    std::vector<std::string> words;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (entry.rfind("ULMAR_LOG", 0) != 0 && entry.rfind("HOME=", 0) != 0 &&
            entry.rfind("OZM_DIRECTORY=", 0) != 0 && entry.rfind("BTK_LOG", 0) != 0) {
            words.push_back(entry);
        }
    }
    words.push_back("HOME=" + (folder / "home").string());
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> env;
    for (std::string& word : words) {
        env.push_back(word.data());
    }
    env.push_back(nullptr);
    std::string program = LOGGING_CHILD;
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return -1;
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
}

struct Record {
    std::string date, time, type, pid, tid, logger, rest;
};

// Lines of the child's format: every column, the time with two fraction digits.
std::vector<Record> parse_records(const fs::path& path, std::vector<std::string>* bad) {
    static const std::regex line_form(
        R"(^(\d{4}-\d{2}-\d{2})T(\d{2}:\d{2}:\d{2}\.\d{2})Z: ([A-Z]): P([0-9a-f]{4,}): T([0-9a-f]{4,}): ([^ :]+): (.*)$)");
    std::vector<Record> records;
    std::istringstream in(ulmar::test::read_file(path));
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, line_form)) {
            bad->push_back(line);
            continue;
        }
        records.push_back({m[1], m[2], m[3], m[4], m[5], m[6], m[7]});
    }
    return records;
}

const char kChildConfig[] = "// the child's logging: its own folder and an own file for the Core loggers\n"
                            "log_dir_path \"logs/INFO\"\n"
                            "columns \"message area tid pid logid msgtype tz time date\"\n"
                            "time_precision 2\n"
                            "\n"
                            "enable Core.Comm DEBUG   // the workers' area\n"
                            "enable DEBUGGER TRACE\n"
                            "enable Quiet INFO\n"
                            "disable Quiet\n"
                            "tie Core.* core.log\n";

const char* const kHeader[] = {
    "columns \"message area tid pid logid msgtype tz time date\"",
    "columns_sep \": \"",
    "date_format \"%Y-%m-%d\"",
    "log_base_name \"baselib_logging_child\"",
    "log_dir_path \"logs/2\"", // level names are replaced inside values too
    "time_format \"%T\"",
    "time_precision 2",
    "tm_comp_sep 'T'",
    "use_local_time NO",
    "verbose_level 0",
};

void expect_header(const std::vector<Record>& records) {
    ASSERT_GE(records.size(), std::size(kHeader));
    for (size_t i = 0; i < std::size(kHeader); ++i) {
        EXPECT_EQ(records[i].type, "C");
        EXPECT_EQ(records[i].logger, "$generic");
        EXPECT_EQ(records[i].rest, std::string("$default: ") + kHeader[i]);
    }
}

TEST(LogChildTest, ChildLogsFromFourThreadsIntoNumberedFiles) {
    const fs::path folder = fresh_folder("child");
    write_config(folder, kChildConfig);
    ASSERT_EQ(run_child(folder, {"ULMAR_LOG_ACTIVATE=t"}), 0);

    const fs::path logs = folder / "logs" / "2";
    std::vector<std::string> bad;
    const std::vector<Record> main_records = parse_records(logs / "baselib_logging_child.log.1", &bad);
    const std::vector<Record> core_records = parse_records(logs / "core.log.1", &bad);
    EXPECT_TRUE(bad.empty()) << bad.front();
    expect_header(main_records);
    expect_header(core_records);

    std::vector<std::string> main_texts;
    for (size_t i = std::size(kHeader); i < main_records.size(); ++i) {
        const Record& r = main_records[i];
        EXPECT_EQ(r.logger, "ozme");
        EXPECT_EQ(std::stoul(r.pid, nullptr, 16), std::stoul(main_records[0].pid, nullptr, 16));
        main_texts.push_back(r.type + " " + r.rest);
    }
    const std::vector<std::string> expected_main = {
        // "enable DEBUGGER TRACE" reads as "enable 3GER 4", so the DEBUGGER area stays quiet.
        "X event log created", "D Core.Comm: main starts", "E line one",
        "E line two",          "I Core.Comm: main ends",   "Y event log destroyed",
    };
    EXPECT_EQ(main_texts, expected_main);

    std::set<std::string> worker_tids;
    std::map<std::string, int> per_logger;
    int started = 0, finished = 0;
    for (size_t i = std::size(kHeader); i < core_records.size(); ++i) {
        const Record& r = core_records[i];
        if (r.type == "D") {
            EXPECT_EQ(r.rest.rfind("Core.Comm: worker ", 0), 0u) << r.rest;
            worker_tids.insert(r.tid);
            ++per_logger[r.logger];
        }
        started += r.type == "S" && r.rest == "job started";
        finished += r.type == "F" && r.rest == "job finished";
    }
    EXPECT_EQ(worker_tids.size(), 4u);
    EXPECT_EQ(started, 4);
    EXPECT_EQ(finished, 4);
    EXPECT_EQ(worker_tids.count(main_records.back().tid), 0u);
    // Records inside the operation carry the logger id and the operation number.
    ASSERT_EQ(per_logger.size(), 4u);
    for (const auto& entry : per_logger) {
        EXPECT_TRUE(std::regex_match(entry.first, std::regex(R"(Core\.W[0-3]\.\d+)"))) << entry.first;
        EXPECT_EQ(entry.second, 25);
    }

    ASSERT_EQ(run_child(folder, {"ULMAR_LOG_ACTIVATE=t"}), 0);
    EXPECT_TRUE(fs::exists(logs / "baselib_logging_child.log.2"));
    EXPECT_TRUE(fs::exists(logs / "core.log.2"));
    expect_header(parse_records(logs / "baselib_logging_child.log.2", &bad));
    EXPECT_TRUE(bad.empty());
}

TEST(LogChildTest, NextFileNumberFollowsTheLargestNumberedFile) {
    const fs::path folder = fresh_folder("numbers");
    write_config(folder, kChildConfig);
    write_file(folder / "logs/2/baselib_logging_child.log.7", "old\n");
    write_file(folder / "logs/2/baselib_logging_child.log.x", "other\n");
    ASSERT_EQ(run_child(folder, {"ULMAR_LOG_ACTIVATE=t"}), 0);
    EXPECT_TRUE(fs::exists(folder / "logs/2/baselib_logging_child.log.8"));
    EXPECT_EQ(ulmar::test::read_file(folder / "logs/2/baselib_logging_child.log.7"), "old\n");
}

TEST(LogChildTest, ActivationNeedsTheExactSwitchAndAFoundConfiguration) {
    struct Case {
        const char* name;
        const char* activate;
        const char* config_at;       // where logging.cfg is written, relative to the case folder
        const char* config_variable; // ULMAR_LOG_CONFIG, with {} for the case folder
        const char* install;         // OZM_DIRECTORY, with {} for the case folder
        bool logs;
        const char* extra_line = ""; // appended to the configuration
        int exit_code = 0;
    };
    const Case cases[] = {
        {"upper", "T", "logging.cfg", nullptr, nullptr, false},
        {"word", "true", "logging.cfg", nullptr, nullptr, false},
        {"blank", " t", "logging.cfg", nullptr, nullptr, false},
        {"nofile", "t", nullptr, nullptr, nullptr, false},
        {"cwd", "t", "logging.cfg", nullptr, nullptr, true},
        {"home", "t", "home/logging.cfg", nullptr, nullptr, true},
        {"absolute", "t", "elsewhere/mine.cfg", "{}/elsewhere/mine.cfg", nullptr, true},
        {"leaf_only", "t", "install/text/mine.cfg", "some/dir/mine.cfg", "{}/install", true},
        {"leaf_not_dir", "t", "some/dir/mine.cfg", "some/dir/mine.cfg", nullptr, false},
        // A bad line is reported and nothing of the file is applied.
        {"bad_line", "t", "logging.cfg", nullptr, nullptr, false, "use_local_time 1\n", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = fresh_folder(std::string("activation_") + c.name);
        fs::create_directories(folder / "home");
        if (c.config_at != nullptr) {
            write_file(folder / c.config_at,
                       "log_dir_path \"" + (folder / "logs").string() + "\"\n" + c.extra_line);
        }
        auto expand = [&folder](std::string text) {
            const size_t at = text.find("{}");
            return at == std::string::npos ? text : text.replace(at, 2, folder.string());
        };
        std::vector<std::string> env = {std::string("ULMAR_LOG_ACTIVATE=") + c.activate};
        if (c.config_variable != nullptr) {
            env.push_back("ULMAR_LOG_CONFIG=" + expand(c.config_variable));
        }
        if (c.install != nullptr) {
            env.push_back("OZM_DIRECTORY=" + expand(c.install));
        }
        ASSERT_EQ(run_child(folder, env), c.exit_code);
        EXPECT_EQ(fs::exists(folder / "logs" / "baselib_logging_child.log.1"), c.logs);
    }
}

} // namespace
