// Start-up outcomes of the message system, each in a process of its own (msg_init runs once): a
// missing index, a duplicate key and a key without text stop start-up; corrupt compiled files are
// refused and start-up goes on; a compiled text that does not survive the round trip is reported.
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "msgcat/msg.h"
#include "msgcat/tests/catalogue_writer.h"
#include "pfa/pfa_dir.h"
#include "testing/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A text folder of its own for each case, which is also the current folder (msgerror.txt).
fs::path Installation(const std::string& name, const std::map<std::string, std::string>& files) {
    fs::path root = fs::current_path() / name;
    fs::create_directories(root / "text/usascii");
    for (const auto& [file, bytes] : files) {
        std::ofstream(root / "text/usascii" / file, std::ios::binary) << bytes;
    }
    fs::remove(root / "msgerror.txt");
    return root;
}

// Runs in the child: standard output joins the error stream that the death test reads, and the
// serious and fatal errors are reported there as a started program reports them.
void Start(const fs::path& root, const char16_t* index) {
    dup2(2, 1);
    dbg_err_reporting_set(1);
    fatal_error_log_set(1, nullptr);
    msgtest::SetTextDir(u"OZM_TEXT_DIR", (root / "text/usascii").string());
    fs::current_path(root);
    msg_init(index);
}

class MessageStart : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// The directory cache is on only while the catalogues load; the message lock's exit handler leaves
// lookups working without it.
TEST_F(MessageStart, LoadingKeepsTheCacheSettingAndTheLockEndsAtExit) {
    fs::path root =
        Installation("cache_setting", {{"app.txt", "greeting\nHello\n"}, {"app.ndx", "app.txt\n"}});
    for (int before : {0, 1}) {
        EXPECT_EXIT(
            {
                pfa_dir_cache_set_auto(before);
                Start(root, u"app");
                const bool kept = pfa_dir_cache_get_auto() == before;
                exit_handlers_run(0);
                std::exit(kept && msg_find_by_key(u"greeting", nullptr, 0) != nullptr ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << before;
    }
}

TEST_F(MessageStart, MissingIndexStopsStartUp) {
    fs::path root = Installation("no_index", {{"app.txt", "key\ntext\n"}});
    EXPECT_DEATH(Start(root, u"absent"), "Cannot initialize message system; index file absent not found\\.");
}

TEST_F(MessageStart, LoadingErrorsStopStartUpWithTheLog) {
    struct Case {
        const char* name;
        int32_t run_mode;
        std::string source;
        const char* printed;
        std::string logged;
    } cases[] = {
        {"duplicate", 1958, "first\none\n\nFIRST\ntwo\n\n", "Duplicate message: 'FIRST'",
         "\nDuplicate Message: on line 4 in file app.txt\n  FIRST\n"},
        {"no_text", 0, "key\ntext\n\nlast key\n",
         "Missing message, after key string on line 5 in file app.txt",
         "\nMissing Message (after key string): on line 5 in file app.txt\n"},
        {"text_is_comment", 0, "key\n# not a text\n\nother\ntext\n",
         "Missing message, after key string on line 2 in file app.txt",
         "\nMissing Message (after key string): on line 2 in file app.txt\n"},
    };
    for (const Case& c : cases) {
        fs::path root = Installation(c.name, {{"app.ndx", "app.txt\n"}, {"app.txt", c.source}});
        EXPECT_DEATH(
            {
                run_mode_set(c.run_mode);
                Start(root, u"app");
            },
            std::string(c.printed) + "(.|\n)*OzmIDMsgInit: errors have been written to file msgerror\\.txt")
            << c.name;
        // A new log is a new text file of the file layer: it starts with its mark.
        EXPECT_EQ(ulmar::test::read_file(root / "msgerror.txt"), "\xEF\xBB\xBF" + c.logged) << c.name;
    }
}

// The compile report lists what the check refused: under MSG_COMP_STRICT a translation that only the
// strict check refuses is reported with its error and column, like the plain check's errors.
TEST_F(MessageStart, TheCompileReportListsWhatTheStrictCheckRefused) {
    struct Case {
        const char* name;
        bool strict;
        const char* translation;
        const char* error; // null: nothing reported
    } cases[] = {
        {"strict_ws", true, "Hallo %0ws", "Format is not Ozm/E compliant"},
        {"plain_ws", false, "Hallo %0ws", nullptr},
        {"plain_bad", false, "Hallo %0q", "Illegal conversion character"},
    };
    for (const Case& c : cases) {
        fs::path root =
            Installation(c.name, {{"app.ndx", "app.txt\n"},
                                  {"app.txt", std::string("hello\nHello %0s\n") + c.translation + "\n"}});
        EXPECT_EXIT(
            {
                if (c.strict) {
                    setenv("MSG_COMP_STRICT", "1", 1);
                }
                Start(root, u"app");
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
        const std::string report = ulmar::test::read_file(root / "msgerror.txt");
        if (c.error == nullptr) {
            EXPECT_EQ(report.find("Compile Errors"), std::string::npos) << c.name << report;
            continue;
        }
        EXPECT_NE(report.find("**** app.txt Compile Errors ****"), std::string::npos) << c.name << report;
        EXPECT_NE(report.find(std::string(c.error) + "\n   app.txt(3): " + c.translation), std::string::npos)
            << c.name << report;
        EXPECT_NE(report.find("^\n"), std::string::npos) << c.name << report;
    }
}

// The error log is appended through the file layer, so a log that exists already keeps its
// encoding; appends from many threads each land whole.
TEST_F(MessageStart, TheErrorLogAppendsInTheLogsOwnEncodingOneEntryAtATime) {
    const std::string utf16_start("\xFF\xFE"
                                  "a\0\n\0",
                                  6);
    struct Case {
        const char* name;
        const char* existing; // null: no log yet
        std::string expected;
    } cases[] = {
        {"utf16_log", "utf16", utf16_start + std::string("Z\0\xF6\0\xAC\x20\n\0x\0\n\0", 12)},
        {"new_log", nullptr, "\xEF\xBB\xBFZ\xC3\xB6\xE2\x82\xAC\nx\n"},
    };
    for (const Case& c : cases) {
        fs::path root = Installation(c.name, {});
        if (c.existing != nullptr) {
            std::ofstream(root / "msgerror.txt", std::ios::binary) << utf16_start;
        }
        EXPECT_EXIT(
            {
                fs::current_path(root);
                const bool first = msg_append_error(u"Z\u00F6\u20AC\n") == 1;
                msg_close_error_log();
                const bool second = msg_append_error(u"x\n") == 1;
                msg_close_error_log();
                std::exit(first && second ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << c.name;
        EXPECT_EQ(ulmar::test::read_file(root / "msgerror.txt"), c.expected) << c.name;
    }

    fs::path root = Installation("threads_log", {});
    EXPECT_EXIT(
        {
            fs::current_path(root);
            thr_threading_enable(); // the log's lock is the thread library's, live once threads are
            std::vector<std::thread> writers;
            for (int t = 0; t < 8; ++t) {
                writers.emplace_back([t] {
                    for (int i = 0; i < 200; ++i) {
                        const std::string line = "entry " + std::to_string(t) + "-" + std::to_string(i) + "\n";
                        msg_append_error(std::u16string(line.begin(), line.end()).c_str());
                    }
                });
            }
            for (std::thread& w : writers) {
                w.join();
            }
            msg_close_error_log();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    const std::string log = ulmar::test::read_file(root / "msgerror.txt");
    ASSERT_EQ(log.rfind("\xEF\xBB\xBF", 0), 0u) << "one mark, at the start";
    std::vector<std::string> lines;
    for (size_t at = 3; at < log.size();) {
        const size_t end = log.find('\n', at);
        lines.push_back(log.substr(at, end - at));
        at = end == std::string::npos ? log.size() : end + 1;
    }
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected;
    for (int t = 0; t < 8; ++t) {
        for (int i = 0; i < 200; ++i) {
            expected.push_back("entry " + std::to_string(t) + "-" + std::to_string(i));
        }
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

TEST_F(MessageStart, RefusesCorruptCompiledFilesAndGoesOn) {
    std::string good = msgtest::Compiled({{u"kept", u"Kept text"}}, 7);
    auto with_word = [](long entry, int field, int32_t value) {
        std::string file = msgtest::Compiled({{u"first", u"One"}, {u"second", u"Two"}}, 7);
        msgtest::SetWord(file, msgtest::CompiledIndexField(file, entry, field), value);
        return file;
    };
    std::string full = msgtest::Compiled({{u"whole", u"Whole text"}}, 7);
    std::map<std::string, std::string> files = {
        {"app.ndx", "good.cmp\nkey_out.cmp\ntext_out.cmp\nnegative.cmp\ntruncated.cmp\nno_index.cmp\n"},
        {"good.cmp", good},
        {"key_out.cmp", with_word(1, 0, 1 << 20)},
        {"text_out.cmp", with_word(0, 1, 5000)},
        {"negative.cmp", with_word(1, 1, -3)},
        {"truncated.cmp", full.substr(0, full.size() - 5)},
        {"no_index.cmp", full.substr(0, 100)},
    };
    fs::path root = Installation("corrupt", files);
    EXPECT_EXIT(
        {
            Start(root, u"app");
            bool refused = true;
            for (const char16_t* key : {u"first", u"second", u"whole"}) {
                refused = refused && msg_find_by_key(key, nullptr, 0) == nullptr;
            }
            const char16_t* kept = msg_find_by_key(u"kept", nullptr, 0);
            std::_Exit(refused && kept != nullptr && std::u16string(kept) == u"Kept text" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0),
        "key_out.cmp refused(.|\n)*text_out.cmp refused(.|\n)*negative.cmp refused(.|\n)*truncated.cmp "
        "refused(.|\n)*no_index.cmp refused");
}

// Header numbers far beyond the file (some chosen so that unchecked sums and products wrap) are
// refused before they size or index anything; the good files beside them still load.
TEST_F(MessageStart, RefusesHeadersThatDoNotFitTheFile) {
    auto with_header = [](std::string file, const char* tag, long a, long b, long c, const std::string& d) {
        return file.replace(0, 92, msgtest::Header(tag, a, b, c, d));
    };
    const std::string two = msgtest::Compiled({{u"first", u"One"}, {u"second", u"Two"}}, 7);
    const long two_units = std::strtol(two.c_str() + 30, nullptr, 10);
    const std::string id = msgtest::IdBased(3, 1, {{1, "One"}});
    const long id_texts = std::strtol(id.c_str() + 30, nullptr, 10);
    const long id_index = std::strtol(id.c_str() + 50, nullptr, 10);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        // 92 + units * 2 wraps to 0.
        {"units_wrap.cmp", with_header(two, "#compiled", 4, 9223372036854775762L, 24, "7")},
        // (strings / 2) * 12 wraps to the 28 bytes of index there are.
        {"strings_wrap.cmp",
         with_header(two + std::string(4, '\0'), "#compiled", 6148914691236517210L, two_units, 28, "7")},
        {"strings_huge.cmp", with_header(two, "#compiled", 9223372036854775807L, two_units, 24, "7")},
        {"index_huge.cmp", with_header(two, "#compiled", 4, two_units, 9223372036854775800L, "7")},
        // A DB size that, added up in the counting pass, would size the DB at 32 GB or wrap the sum.
        {"db_huge.cmp", with_header(two, "#compiled", 4, two_units, 24, "2000000000")},
        {"db_wrap.cmp", with_header(two, "#compiled", 4, two_units, 24, "9223372036854775807")},
        {"db_negative.cmp", with_header(two, "#compiled", 4, two_units, 24, "-9223372036854775807")},
        {"highest_negative.msg", with_header(id, "#ID-based", -2, id_texts, id_index, "4")},
        {"highest_huge.msg", with_header(id, "#ID-based", 2000000000, id_texts, id_index, "5")},
        // index size + 91 wraps, and with it the start of the texts.
        {"index_wrap.msg", with_header(id, "#ID-based", 1, 9223372036854775807L, 9223372036854775757L, "6")},
        {"texts_huge.msg", with_header(id, "#ID-based", 1, 9223372036854775807L, id_index, "8")},
    };
    std::map<std::string, std::string> files = {{"good.cmp", msgtest::Compiled({{u"kept", u"Kept text"}}, 7)},
                                                {"good.msg", msgtest::IdBased(9, 1, {{1, "Kept by id"}})}};
    std::string index = "good.cmp\ngood.msg\n", refusals;
    for (const Case& c : cases) {
        files[c.name] = c.bytes;
        index += std::string(c.name) + "\n";
        refusals += std::string(c.name) + " refused(.|\n)*";
    }
    files["app.ndx"] = index;
    fs::path root = Installation("bad_headers", files);
    EXPECT_EXIT(
        {
            Start(root, u"app");
            char16_t buffer[64];
            bool refused = msg_find_by_key(u"first", nullptr, 0) == nullptr;
            for (int file : {4, 5, 6, 8}) {
                refused = refused && msg_get_fmt_text(buffer, 64, (file << 20) | 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                      0) == nullptr;
            }
            const char16_t* kept = msg_find_by_key(u"kept", nullptr, 0);
            const bool by_id = msg_get_fmt_text(buffer, 64, (9 << 20) | 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0) &&
                               std::u16string(buffer) == u"Kept by id";
            std::_Exit(refused && by_id && kept != nullptr && std::u16string(kept) == u"Kept text" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), refusals);
}

// Each compiled file placed its keys for a DB of its own size; loaded together into a DB of the sum
// of the sizes, every key goes through placement instead, and the second file's keys are found too.
TEST_F(MessageStart, TwoCompiledFilesPlaceTheirKeysAnew) {
    std::vector<msgtest::Keyed> first, second;
    for (int i = 0; i < 6; ++i) {
        first.push_back({u"alpha key " + std::u16string(1, char16_t(u'a' + i)),
                         u"Alpha " + std::u16string(1, char16_t(u'0' + i))});
        second.push_back({u"beta key " + std::u16string(1, char16_t(u'a' + i)),
                          u"Beta " + std::u16string(1, char16_t(u'0' + i))});
    }
    fs::path root = Installation("two_compiled", {{"app.ndx", "first.cmp\nsecond.cmp\n"},
                                                  {"first.cmp", msgtest::Compiled(first, 7)},
                                                  {"second.cmp", msgtest::Compiled(second, 11)}});
    EXPECT_EXIT(
        {
            Start(root, u"app");
            int found = 0;
            for (const auto* messages : {&first, &second}) {
                for (const msgtest::Keyed& m : *messages) {
                    const char16_t* text = msg_find_by_key(m.key.c_str(), nullptr, 0);
                    found += text != nullptr && m.text == text;
                }
            }
            std::_Exit(found);
        },
        ::testing::ExitedWithCode(12), "");
}

// The index and the catalogues are looked for along the named folders in list order: the index in
// the second folder, a catalogue in either, the first folder's copy of one in both; a compiled file
// is not looked for in USER_TEXT_DIR, a source file is.
TEST_F(MessageStart, FindsTheIndexAndCataloguesAlongTheSearchList) {
    fs::path root =
        Installation("two_folders", {{"app.ndx", "lang.txt\nboth.txt\nplain.txt\nuser.cmp\nuser.txt\n"},
                                     {"plain.txt", "plain\nFrom the text folder\n"},
                                     {"both.txt", "both\nSecond folder\n"}});
    const fs::path lang = root / "lang", user = root / "user";
    fs::create_directories(lang);
    fs::create_directories(user);
    std::ofstream(lang / "lang.txt") << "lang\nFrom the language folder\n";
    std::ofstream(lang / "both.txt") << "both\nFirst folder\n";
    std::ofstream(user / "user.cmp", std::ios::binary) << msgtest::Compiled({{u"user cmp", u"Compiled"}}, 7);
    std::ofstream(user / "user.txt") << "user txt\nFrom the user folder\n";
    EXPECT_EXIT(
        {
            msgtest::SetTextDir(u"OZM_LANG_TEXT_DIR", lang.string());
            msgtest::SetTextDir(u"USER_TEXT_DIR", user.string());
            Start(root, u"app");
            auto text = [](const char16_t* key) {
                const char16_t* found = msg_find_by_key(key, nullptr, 0);
                return found != nullptr ? std::u16string(found) : std::u16string(u"(none)");
            };
            const bool ok = text(u"lang") == u"From the language folder" &&
                            text(u"both") == u"First folder" && text(u"plain") == u"From the text folder" &&
                            text(u"user cmp") == u"(none)" && text(u"user txt") == u"From the user folder";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MessageStart, ReportsCompiledTextsThatFailTheRoundTrip) {
    std::u16string lone = u"bad ";
    lone += static_cast<char16_t>(0xD800);
    fs::path root =
        Installation("round_trip", {{"app.ndx", "app.cmp\n"},
                                    {"app.cmp", msgtest::Compiled({{u"fine", u"Fine"}, {u"bad", lone}}, 7)}});
    EXPECT_DEATH(
        {
            run_mode_set(1958);
            Start(root, u"app");
        },
        "    62   00   0x[0-9a-f]+\n(.|\n)*msgfile_doublecheck: mismatch in 1 messages\\.\n(.|\n)*"
        "Incorrectly generated message\\.cmp");
}

// The legacy running mode is chosen when the process starts: the child inherits the setting.
class LegacyMessageStart : public MessageStart {
protected:
    void SetUp() override {
        MessageStart::SetUp();
        const char* lang = std::getenv("LANG");
        kept_lang = lang != nullptr ? lang : "";
        setenv("BTK_UNICODE_DISABLED", "1", 1);
        setenv("LANG", "de_DE.ISO-8859-15", 1);
    }
    void TearDown() override {
        unsetenv("BTK_UNICODE_DISABLED");
        setenv("LANG", kept_lang.c_str(), 1);
    }
    std::string kept_lang;
};

// Texts the session's encoding cannot hold are reported (as lossy, or as failed where the session
// has no legacy tables); a text longer than the conversion buffer fails without overrunning it.
TEST_F(LegacyMessageStart, ReportsTextsThatDoNotConvert) {
    std::u16string long_text(1100, u'x');
    struct Case {
        const char* name;
        std::string file;
        const char* report;
    } cases[] = {
        {"far_compiled", msgtest::Compiled({{u"far", u"\u65E5\u672C"}}, 7),
         "msg_load_hash_file:  (untranslatable Unicode wchar, file app.cmp, msg 0|revert-to-EUC failed: file "
         "app.cmp msg 0 key 'far')"},
        {"far_id", msgtest::IdBased(3, 1, {{1, "\xE6\x97\xA5\xE6\x9C\xAC"}}),
         "msg_read_ID_file:  (untranslatable Unicode char, file 3, msg 1|revert of file 3 msg 1 to EUC "
         "failed)"},
        {"long_compiled", msgtest::Compiled({{u"long", long_text}}, 7),
         "1041 wchar_t: status +[0-9]+\n(.|\n)*msg_load_hash_file:  revert-to-EUC failed: file app.cmp msg 0 "
         "key 'long'"},
    };
    for (const Case& c : cases) {
        fs::path root = Installation(c.name, {{"app.ndx", "app.cmp\n"}, {"app.cmp", c.file}});
        EXPECT_DEATH(
            {
                run_mode_set(1958);
                Start(root, u"app");
            },
            c.report)
            << c.name;
    }
}

// ID-based texts come out as the session's wide text, converted at the call; run mode 43 marks
// them with their file.
TEST_F(LegacyMessageStart, TranslatesIdTextsAtTheCall) {
    fs::path root =
        Installation("legacy_id", {{"app.ndx", "app.msg\n"},
                                   {"app.msg", msgtest::IdBased(3, 2, {{1, "Start"}, {2, "Cancel"}})}});
    EXPECT_EXIT(
        {
            Start(root, u"app");
            auto translated = [](int32_t number) {
                char16_t* text = nullptr;
                return msg_translate((3 << 20) | number, &text) == 1 ? std::u16string(text)
                                                                     : std::u16string(u"(none)");
            };
            bool ok = translated(1) == u"Start" && translated(2) == u"Cancel" && translated(3) == u"(none)";
            run_mode_set(43);
            ok = ok && translated(1) == u"app.msg_Start" && translated(2) == u"app.msg_Cancel";
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
