// Logging inside the test process, switched on by the test's environment: loggers and their ties,
// operations, area groups and message streams, checked in the records of the log files.
#include "basictk/baselib/streamsrc/logging.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The log folder, made fresh before the first logging call of the process.
const fs::path& log_folder() {
    // The initialiser runs once per process, so the folder is not wiped between tests and their
    // records pile up in the same files. setenv copies the text, so a local path is enough.
    static const fs::path folder = [] {
        fs::path path = fs::current_path() / "logs";
        fs::remove_all(path);
        setenv("ULMAR_LOG_DIR", path.c_str(), 1);
        btk_log_configure(nullptr);
        return path;
    }();
    return folder;
}

struct Record {
    // The type is one letter: in the expectations below X is created, Y destroyed, S started, F
    // finished, D debug and E error.
    std::string type, logger, rest;
};

// Records of `file` in the log folder, without the time, thread id and separators.
std::vector<Record> records_of(const std::string& file) {
    // The logger name has no spaces, so in "Lines: Tests.Area: one" the logger is Lines and the
    // rest is "Tests.Area: one". Lines of another form are skipped, and a file that cannot be
    // opened yields no records.
    static const std::regex form(R"(^\S+Z: (.): T[0-9a-f]+: (\S+): (.*)$)");
    std::ifstream in(log_folder() / file);
    std::vector<Record> records;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_match(line, m, form)) {
            records.push_back({m[1], m[2], m[3]});
        }
    }
    return records;
}

// The records of the default file written after the record whose text is `mark`.
std::vector<Record> after_mark(const std::string& file, const std::string& mark) {
    std::vector<Record> all = records_of(file);
    // The search stops at the first match, so each mark must be used once per process. An unknown
    // mark gives an empty list, just like a mark with nothing after it.
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].rest == mark) {
            return {all.begin() + static_cast<ptrdiff_t>(i) + 1, all.end()};
        }
    }
    return {};
}

// The library adds the number: a tie to moved.log further down is likewise read back from
// moved.log.1.
std::string default_file() {
    return "baselib_logging_active_test.log.1";
}

// Writes `text` through a logger kept for the process, so marks add no logger records.
void mark(const std::string& text) {
    static btkLogger* logger = btkLogManager::Instance()->GetLogger("Mark", "marks", nullptr);
    // A null area lets ERROR through but not WARNING, so a mark at a lower level would be lost.
    btkLogger::OStream* stream = logger->GetStream(nullptr, BTK_LOG_ERROR);
    stream->Printf("%s", text.c_str());
    stream->Release();
}

std::vector<std::string> texts(const std::vector<Record>& records, const std::string& logger) {
    std::vector<std::string> out;
    for (const Record& r : records) {
        // Names must match exactly, and an empty name selects all loggers. A logger inside an
        // operation is recorded with a number, as in OpsInner.12, so asking for OpsInner would
        // miss it.
        if (r.logger == logger || logger.empty()) {
            out.push_back(r.type + " " + r.logger + " " + r.rest);
        }
    }
    return out;
}

class LogActiveTest : public ::testing::Test {
protected:
    void SetUp() override { log_folder(); }
    btkLogManager* manager() { return btkLogManager::Instance(); }
};

TEST_F(LogActiveTest, LoggersAreFoundByTheirFullNames) {
    int32_t status = -1;
    btkLogger* core = manager()->GetLogger("Core", "core", &status);
    EXPECT_EQ(status, 0);
    // A second request returns the same object with status 261, and it counts as a reference of
    // its own that must be released.
    btkLogger* again = manager()->GetLogger("Core", "core", &status);
    EXPECT_EQ(status, 261);
    EXPECT_EQ(again, core);
    // The status is also an input: a value other than 0 on entry makes the call refuse and return
    // the inert logger, as the 5 below shows. The 261 from the last call must therefore be cleared
    // first.
    status = 0;
    btkLogger* child = core->GetChildLogger("CommApi", "comm", &status);
    EXPECT_EQ(child->FullName(), "Core.CommApi");
    EXPECT_STREQ(child->OwnName(), "CommApi");
    btkLogger* sibling = child->GetSiblingLogger("Other", "other", &status);
    EXPECT_EQ(sibling->FullName(), "Core.Other");
    btkLogger* found = manager()->FindLogger("Core.CommApi");
    EXPECT_EQ(found, child);
    status = 5;
    EXPECT_EQ(core->GetChildLogger("Refused", "x", &status)->FullName(), "$AutoDummy$");
    // Five handles for three loggers: found is child and again is core, so those two are released
    // twice, once for each time they were obtained.
    for (btkLogger* l : {found, sibling, child, again, core}) {
        l->Release();
    }
}

TEST_F(LogActiveTest, LoggersLeaveCreatedAndDestroyedRecords) {
    mark("lifecycle");
    btkLogger* logger = manager()->GetLogger("Life", "short life", nullptr);
    logger->Release();
    EXPECT_EQ(texts(after_mark(default_file(), "lifecycle"), "Life"),
              (std::vector<std::string>{"X Life short life created", "Y Life short life destroyed"}));
}

TEST_F(LogActiveTest, TieMovesMatchingLoggersAndUntieMovesThemBack) {
    btkLogger* a = manager()->GetLogger("Move", "mover", nullptr);
    btkLogger* a_child = a->GetChildLogger("A", "child a", nullptr);
    btkLogger* other = manager()->GetLogger("Other", "stays", nullptr);
    mark("tie");
    // The pattern needs the dot, so it takes Move.A but neither Move itself nor Other. The
    // unfiltered check of the default file shows that only one logger left it.
    ASSERT_EQ(btk_log_tie_file("Move.*", nullptr, (log_folder() / "moved.log").c_str()), 0);
    EXPECT_EQ(texts(after_mark(default_file(), "tie"), ""),
              (std::vector<std::string>{"Y Move.A child a destroyed (AUTO)"}));
    EXPECT_EQ(texts(records_of("moved.log.1"), "Move.A"),
              (std::vector<std::string>{"X Move.A child a created (AUTO)"}));

    mark("untie");
    // Untying is the tie in reverse: the old file gets a destroyed record and the default file a
    // created one, both marked AUTO because no caller made or released the logger. A second untie
    // finds nothing and returns 43.
    ASSERT_EQ(btk_log_untie("Move.*", nullptr), 0);
    EXPECT_EQ(btk_log_untie("Move.*", nullptr), 43);
    EXPECT_EQ(texts(after_mark(default_file(), "untie"), ""),
              (std::vector<std::string>{"X Move.A child a created (AUTO)"}));
    EXPECT_EQ(texts(records_of("moved.log.1"), "Move.A").back(), "Y Move.A child a destroyed (AUTO)");
    EXPECT_EQ(btk_log_tie_file("", nullptr, "x.log"), 35);
    EXPECT_EQ(btk_log_tie_file("*", nullptr, nullptr), 35);
    for (btkLogger* l : {other, a_child, a}) {
        l->Release();
    }
}

TEST_F(LogActiveTest, AMessageOfSeveralLinesBecomesSeveralRecords) {
    btkLogArea* area = btk_log_get_area("Tests.Area", "test area");
    ASSERT_TRUE(btk_log_level_enabled(area, BTK_LOG_DEBUG));
    EXPECT_FALSE(btk_log_level_enabled(area, BTK_LOG_TRACE));
    btkLogger* logger = manager()->GetLogger("Lines", "lines", nullptr);
    // Streams obtained through an area write to the thread's current logger, so it is switched for
    // this test and the previous one put back at the end.
    btkLogger* previous = btkLogger::SetCurrent(logger);
    mark("lines");
    btkLogger::OStream* stream = btk_log_get_stream(area, BTK_LOG_DEBUG);
    // Printf ends its last line, so "three " starts a new record. Write does not, so the 3 joins
    // it in the same record.
    stream->Printf("one\ntwo");
    stream->Write("three ").Write(int32_t{3});
    stream->Release();
    // A stream released without any text must leave no record.
    btkLogger::OStream* empty = btk_log_get_stream(area, BTK_LOG_DEBUG);
    empty->Release();
    EXPECT_EQ(texts(after_mark(default_file(), "lines"), "Lines"),
              (std::vector<std::string>{"D Lines Tests.Area: one", "D Lines Tests.Area: two",
                                        "D Lines Tests.Area: three 3"}));
    // SetCurrent hands back the logger it replaces together with a reference. The logger is thus
    // released twice, once for that reference and once for GetLogger.
    btkLogger* mine = btkLogger::SetCurrent(previous);
    EXPECT_EQ(mine, logger);
    mine->Release();
    logger->Release();
}

TEST_F(LogActiveTest, AStreamCopyCarriesTheTextIntoTheSameRecord) {
    btkLogArea* area = btk_log_get_area("Tests.Copy", "copied stream");
    btkLogger* logger = manager()->GetLogger("Copies", "copies", nullptr);
    btkLogger* previous = btkLogger::SetCurrent(logger);
    mark("copy");
    btkLogger::OStream* stream = btk_log_get_stream(area, BTK_LOG_DEBUG);
    btkLogger::OStream* copy = btkLogStreamCopy(stream, "zst oper 1 : ");
    // The copy outlives the stream it came from, and so does a copy of the copy. The prefix and
    // "commit" are written through different handles but must end up in one record.
    stream->Release();
    btkLogger::OStream* again = btkLogStreamCopy(copy, nullptr);
    again->Printf("commit");
    again->Release();
    copy->Release();
    EXPECT_EQ(btkLogStreamCopy(nullptr, "lost"), nullptr);
    EXPECT_EQ(texts(after_mark(default_file(), "copy"), "Copies"),
              (std::vector<std::string>{"D Copies Tests.Copy: zst oper 1 : commit"}));
    btkLogger::SetCurrent(previous)->Release();
    logger->Release();
}

TEST_F(LogActiveTest, FinishingAnOuterOperationFinishesTheInnerOnesFirst) {
    btkLogger* outer = manager()->GetLogger("Ops", "operations", nullptr);
    btkLogger* inner = manager()->GetLogger("OpsInner", "inner operations", nullptr);
    mark("ops");
    // No operation is open yet, so this call must leave no record; the count of five below would
    // catch one.
    outer->FinishOperation();
    outer->StartOperation("outer");
    inner->StartOperation("inner");
    btkLogger::OStream* stream = inner->GetStream(nullptr, BTK_LOG_ERROR);
    stream->Printf("inside");
    stream->Release();
    // The inner operation is still open and belongs to another logger, yet its finished record
    // must come before the outer one.
    outer->FinishOperation();
    const std::vector<std::string> got = texts(after_mark(default_file(), "ops"), "");
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ(got[0], "S Ops outer started");
    EXPECT_EQ(got[1], "S OpsInner inner started");
    EXPECT_TRUE(std::regex_match(got[2], std::regex(R"(E OpsInner\.\d+ inside)"))) << got[2];
    EXPECT_EQ(got[3], "F OpsInner inner finished");
    EXPECT_EQ(got[4], "F Ops outer finished");
    inner->Release();
    outer->Release();
}

TEST_F(LogActiveTest, AGroupIsAsVerboseAsItsMostVerboseMember) {
    btkLogArea* a = btk_log_get_area("Group.A", "a");
    btkLogArea* b = btk_log_get_area("Group.B", "b");
    // The nullptr ends the variable list of members and must stay last.
    btkLogArea* group = btk_log_get_area_group("Group", "a and b", a, b, nullptr);
    EXPECT_FALSE(btk_log_level_enabled(group, BTK_LOG_ERROR));
    // Raising one member opens the group but not the other member. Lowering it again closes the
    // group, so the group follows later changes and does not keep the level it was made with.
    btk_log_set_area_level(a, BTK_LOG_DEBUG);
    EXPECT_TRUE(btk_log_level_enabled(group, BTK_LOG_DEBUG));
    EXPECT_FALSE(btk_log_level_enabled(b, BTK_LOG_ERROR));
    btk_log_set_area_level(a, BTK_LOG_DISABLED);
    EXPECT_FALSE(btk_log_level_enabled(group, BTK_LOG_ERROR));
    btkLogArea* traced = btk_log_get_area("Tests.Traced", "from the configuration");
    EXPECT_TRUE(btk_log_level_enabled(traced, BTK_LOG_TRACE));
}

TEST_F(LogActiveTest, EnabledLevelsAreClampedAndOtherWordsIgnored) {
    // A level above the scale acts as TRACE and one below it as disabled, while a word that is no
    // number leaves even ERROR off.
    EXPECT_TRUE(btk_log_level_enabled(btk_log_get_area("Tests.High", "9"), BTK_LOG_TRACE));
    EXPECT_FALSE(btk_log_level_enabled(btk_log_get_area("Tests.Low", "-5"), BTK_LOG_ERROR));
    EXPECT_FALSE(btk_log_level_enabled(btk_log_get_area("Tests.Word", "no number"), BTK_LOG_ERROR));
    EXPECT_TRUE(btk_log_level_enabled(nullptr, BTK_LOG_ERROR));
    EXPECT_FALSE(btk_log_level_enabled(nullptr, BTK_LOG_WARNING));
}

TEST_F(LogActiveTest, AThreadThatNeverLoggedHasTheInertLogger) {
    std::string name;
    std::thread([&name] {
        // The current logger belongs to the thread, so a new thread starts with none. SetCurrent
        // still returns an object, not null, and the stream obtained afterwards can be used
        // although its text goes nowhere.
        btkLogger* previous = btkLogger::SetCurrent(nullptr);
        name = previous->FullName();
        previous->Release();
        btkLogger::OStream* stream = btk_log_get_stream(nullptr, BTK_LOG_ERROR);
        stream->Printf("nowhere");
        stream->Release();
    }).join();
    EXPECT_EQ(name, "$AutoDummy$");
    // The raw text is searched, not the parsed records, so the word would also be found in a line
    // that the record pattern skips.
    const std::string text = ulmar::test::read_file(log_folder() / default_file());
    EXPECT_EQ(text.find("nowhere"), std::string::npos);
}

} // namespace
