// Application actions and timers on components, run from the action queue and the virtual clock, and
// trail actions, whose data goes to the trail and comes back from it.
#include "start.h"

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/operations.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kSetAppAction = 2365;
constexpr int kRemoveAppAction = 2247;
constexpr int kSetTimer = 2216;
constexpr int kTimerIsSet = 2089;
constexpr int kKillTimer = 2217;
constexpr int kSetTrailAction = 2260;
constexpr int kReadTrail = 2261;
constexpr int kWriteTrail = 2262;
constexpr int kTrailActionIsSet = 2093;
constexpr int kRemoveTrailAction = 2246;

std::vector<std::string> ran;

int Note(void* text, void* answer) {
    ran.push_back(static_cast<const char*>(text));
    return int(intptr_t(answer));
}

class Callbacks : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartToolkit()); }
    void SetUp() override {
        ran.clear();
        ASSERT_EQ(ui_testing::create_device("cb", "(Dialog cb (Components (CheckButton box)) (Resources))"),
                  0);
    }
    void TearDown() override { ui_testing::destroy_device("cb"); }

    static int TimerIsSet(const char* component, const char* name) {
        int flag = -1;
        EXPECT_EQ(ui_do_operation("cb", component, kTimerIsSet, name, &flag), 0);
        return flag;
    }
};

TEST_F(Callbacks, ApplicationActionsRunLaterInTheOrderAddedAndARemovedOneCallsNothing) {
    static char first[] = "first";
    static char second[] = "second";
    static char removed[] = "removed";
    for (char* text : {first, removed, second}) {
        ASSERT_EQ(ui_do_operation("cb", "box", kSetAppAction, Note, text, nullptr), 0);
    }
    ASSERT_EQ(ui_do_operation("cb", "box", kRemoveAppAction, Note, removed, nullptr), 0);
    EXPECT_TRUE(ran.empty()) << "nothing runs inside the operation";
    ui_testing::run_until_idle();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
}

TEST_F(Callbacks, ATimerAnsweringZeroIsGoneAfterOneFiringAndOneAnsweringOneStays) {
    static char once[] = "once";
    static char again[] = "again";
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTimer, "once", 100, Note, once, nullptr), 0);
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTimer, "again", 100, Note, again, reinterpret_cast<void*>(1)),
              0);
    ui_testing::advance(100);
    ui_testing::advance(100);
    EXPECT_EQ(TimerIsSet("box", "once"), 0);
    EXPECT_EQ(TimerIsSet("box", "again"), 1);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "once"), 1);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "again"), 2);
    ASSERT_EQ(ui_do_operation("cb", "box", kKillTimer, "again"), 0);
    EXPECT_EQ(TimerIsSet("box", "again"), 0);
}

// The records are the component's _TimerTrailList: an application action goes in front, timers and
// trail actions after; each taken away leaves the list; a destroyed component stops its timers.
TEST_F(Callbacks, TheRecordsAreTheComponentsTimerTrailList) {
    const DBHandle box = ui_testing::component("cb", "box");
    const auto count = [&] {
        void* records = nullptr;
        return _ui_attr_retrieve(box, uiattr::k_TimerTrailList, &records);
    };
    static char text[] = "t";
    ASSERT_EQ(count(), 0);
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTimer, "tick", 100, Note, text, reinterpret_cast<void*>(1)), 0);
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTrailAction, "trail", Note, text, nullptr), 0);
    EXPECT_EQ(count(), 2);
    ASSERT_EQ(ui_do_operation("cb", "box", kSetAppAction, Note, text, nullptr), 0);
    EXPECT_EQ(count(), 3);
    ui_testing::run_until_idle();
    EXPECT_EQ(count(), 2) << "the application action ran and is gone";
    ASSERT_EQ(ui_do_operation("cb", "box", kRemoveTrailAction, "trail"), 0);
    EXPECT_EQ(count(), 1);
    ui_testing::destroy_device("cb");
    ran.clear();
    ui_testing::advance(300);
    EXPECT_TRUE(ran.empty()) << "the destroyed component's timer was stopped";
    ASSERT_EQ(ui_testing::create_device("cb", "(Dialog cb (Components (CheckButton box)) (Resources))"), 0);
}

// A sub-component's timer belongs to its nearest non-virtual ancestor: the component asked about
// it has it, and it fires there.
TEST_F(Callbacks, ASubComponentsTimerIsItsRealComponents) {
    ASSERT_EQ(ui_testing::create_device("parts", "(Dialog parts (Components (SpinBox spin))"
                                                 " (Resources (.Layout (Grid (Rows 1) (Cols 1) spin))))"),
              0);
    const DBHandle spin = ui_testing::component("parts", "spin");
    int32_t* parts = nullptr;
    const int count = _ui_attr_retrieve(spin, uiattr::k_SubComponents, &parts);
    ASSERT_GT(count, 0);
    const DBHandle part = DBHandle(parts[0]);
    ASSERT_TRUE(_ui_krn_is_virtual(part));
    static char fired[] = "fired";
    ASSERT_EQ(_ui_krn_do_operation_v(part, kSetTimer, "blink", 100, Note, fired, nullptr), 0);
    int on_spin = -1;
    ASSERT_EQ(ui_do_operation("parts", "spin", kTimerIsSet, "blink", &on_spin), 0);
    EXPECT_EQ(on_spin, 1);
    int on_part = -1;
    ASSERT_EQ(_ui_krn_do_operation_v(part, kTimerIsSet, "blink", &on_part), 0);
    EXPECT_EQ(on_part, 1);
    ui_testing::advance(100);
    EXPECT_EQ(ran, (std::vector<std::string>{"fired"}));
    ui_testing::destroy_device("parts");
}

TEST_F(Callbacks, ASecondTimerOfOneNameIsRefusedUntilTheFirstIsKilled) {
    static char text[] = "t";
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTimer, "tick", 1000, Note, text, reinterpret_cast<void*>(1)),
              0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(ui_do_operation("cb", "box", kSetTimer, "tick", 1000, Note, text, nullptr), -1);
    EXPECT_NE(
        ::testing::internal::GetCapturedStderr().find("SetTimer: A timer named \"tick\" already exists on"),
        std::string::npos);
    ASSERT_EQ(ui_do_operation("cb", "box", kKillTimer, "tick"), 0);
    EXPECT_EQ(ui_do_operation("cb", "box", kSetTimer, "tick", 1000, Note, text, nullptr), 0);
}

int TrailActionIsSet(const char* name) {
    int flag = -1;
    EXPECT_EQ(ui_do_operation("cb", "box", kTrailActionIsSet, name, &flag), 0);
    return flag;
}

// What the trail action's function read back while its line played.
std::u16string replayed;

int ReadBack(void* name, void*) {
    const char16_t* text = nullptr;
    const int result = ui_do_operation("cb", "box", kReadTrail, static_cast<const char*>(name), &text);
    replayed = result == 0 && text != nullptr ? text : u"<none>";
    return result;
}

TEST_F(Callbacks, TrailActionOperationsRefuseWhatTheyCannotServe) {
    static char select[] = "select";
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTrailAction, "select", ReadBack, select, nullptr), 0);
    ASSERT_EQ(ui_do_operation("cb", "box", kWriteTrail, "select", u"1 2 3"), 0);
    struct Case {
        const char* what;
        std::function<int()> call;
        int result;
        const char* report; // null: none
    };
    const char16_t* none = nullptr;
    const char16_t** no_out = nullptr;
    const char16_t* out = nullptr;
    const Case kCases[] = {
        {"a second trail action of one name",
         [] { return ui_do_operation("cb", "box", kSetTrailAction, "select", ReadBack, select, nullptr); }, -1,
         "SetTrailAction: A trail action named \"select\" already exists on"},
        {"a trail action without a name",
         [] { return ui_do_operation("cb", "box", kSetTrailAction, "", ReadBack, select, nullptr); }, -1,
         "SetTrailAction: No trail name given for"},
        {"a timer may share the trail action's name",
         [] { return ui_do_operation("cb", "box", kSetTimer, "select", 1000, Note, select, nullptr); }, 0, nullptr},
        {"writing without a name", [] { return ui_do_operation("cb", "box", kWriteTrail, "", u"1"); }, -1,
         "WriteTrail: No trail name given for"},
        {"writing without data", [&] { return ui_do_operation("cb", "box", kWriteTrail, "select", none); }, -1,
         "WriteTrail: No trail data given for"},
        {"writing for an unknown trail action",
         [] { return ui_do_operation("cb", "box", kWriteTrail, "other", u"1"); }, -1,
         "WriteTrail: A trail action named \"other\" does not exist on"},
        {"reading under another name than the line's",
         [&] { return ui_do_operation("cb", "box", kReadTrail, "other", &out); }, -1,
         "ReadTrail: Trail data does not match name for"},
        {"reading into nothing", [&] { return ui_do_operation("cb", "box", kReadTrail, "select", no_out); }, -1,
         "ReadTrail: No trail data given for"},
        {"removing by a null function",
         [] { return ui_do_operation("cb", "box", kSetTrailAction, "select", nullptr, nullptr, nullptr); }, 0,
         nullptr},
        {"removing it again",
         [] { return ui_do_operation("cb", "box", kSetTrailAction, "select", nullptr, nullptr, nullptr); }, -1,
         "SetTrailAction: A trail action named \"select\" does not exist on"},
        {"remove_trail_action of a missing one",
         [] { return ui_do_operation("cb", "box", kRemoveTrailAction, "select"); }, -1,
         "RemoveTrailAction: A trail action named \"select\" does not exist on"},
        {"remove_trail_action without a name", [] { return ui_do_operation("cb", "box", kRemoveTrailAction, ""); },
         -1, "RemoveTrailAction: No trail name given for"},
        {"trail_action_is_set without a name",
         [] {
             int flag = 0;
             return ui_do_operation("cb", "box", kTrailActionIsSet, "", &flag);
         },
         -1, "TrailActionIsSet: No trail name given for"},
    };
    for (const Case& c : kCases) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(c.call(), c.result) << c.what;
        const std::string messages = ::testing::internal::GetCapturedStderr();
        if (c.report != nullptr) {
            EXPECT_NE(messages.find(c.report), std::string::npos) << c.what << ": " << messages;
        } else {
            EXPECT_EQ(messages.find("Trail"), std::string::npos) << c.what << ": " << messages;
        }
    }
    EXPECT_EQ(TrailActionIsSet("select"), 0);
    EXPECT_EQ(TimerIsSet("box", "select"), 1) << "the timer of the same name stayed";
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTrailAction, "select", ReadBack, select, nullptr), 0);
    EXPECT_EQ(TrailActionIsSet("select"), 1);
    ASSERT_EQ(ui_do_operation("cb", "box", kRemoveTrailAction, "select"), 0);
    EXPECT_EQ(TrailActionIsSet("select"), 0);
}

// The written line goes to the recorded trail; played back, it hands its data to the function of the
// trail action of that name, which reads it with read_trail.
TEST_F(Callbacks, AWrittenTrailLinePlaysBackIntoItsTrailAction) {
    static char pick[] = "pick";
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTrailAction, "pick", ReadBack, pick, nullptr), 0);
    ASSERT_EQ(ui_do_operation("cb", "box", kWriteTrail, "pick", u"0 128 255"), 0);
    std::ifstream in("commands_recorded.txt");
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::string text = recorded.str();
    const size_t at = text.rfind("`cb` `box`");
    ASSERT_NE(at, std::string::npos) << text;
    const size_t begin = text.rfind('\n', at) + 1;
    std::string line = text.substr(begin);
    EXPECT_NE(line.find("pick"), std::string::npos) << line;
    EXPECT_NE(line.find("0 128 255"), std::string::npos) << line;
    replayed.clear();
    std::ofstream("trail_action.txt") << "!UI trail file version 1\n" << line;
    EXPECT_TRUE(ui_testing::play_trail("trail_action.txt").ok()) << line;
    EXPECT_EQ(replayed, u"0 128 255") << line;
}

std::string RecordedLineOf(const std::string& device, const std::string& needle) {
    std::ifstream in("commands_recorded.txt");
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::string text = recorded.str();
    size_t at = std::string::npos;
    for (size_t from = text.find("`" + device + "`"); from != std::string::npos;
         from = text.find("`" + device + "`", from + 1)) {
        const size_t begin = text.rfind('\n', from) + 1;
        const size_t end = text.find('\n', from);
        if (text.substr(begin, end - begin).find(needle) != std::string::npos) {
            at = begin;
        }
    }
    if (at == std::string::npos) {
        return {};
    }
    // A line ending in a backslash goes on in the next.
    size_t end = text.find('\n', at);
    while (end != std::string::npos && end > at && text[end - 1] == '\\') {
        end = text.find('\n', end + 1);
    }
    return text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
}

TEST_F(Callbacks, AFiredTimerIsRecordedAndItsLinePlaysItBackOnce) {
    static char tick[] = "tick";
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTimer, "tick", 100, Note, tick, reinterpret_cast<void*>(1)), 0);
    ui_testing::advance(100);
    ASSERT_EQ(ran, std::vector<std::string>{"tick"});
    const std::string line = RecordedLineOf("cb", "tick");
    ASSERT_FALSE(line.empty()) << "the firing is a trail line naming the timer";

    ran.clear();
    std::ofstream("timer_line.txt") << "!UI trail file version 1\n" << line;
    EXPECT_TRUE(ui_testing::play_trail("timer_line.txt").ok()) << line;
    EXPECT_EQ(ran, std::vector<std::string>{"tick"}) << "the played line runs the timer at once";
    EXPECT_EQ(TimerIsSet("box", "tick"), 1) << "an answer of 1 keeps it";

    // A line naming a timer the component no longer has reports it and runs nothing.
    ASSERT_EQ(ui_do_operation("cb", "box", kKillTimer, "tick"), 0);
    ran.clear();
    ::testing::internal::CaptureStderr();
    ui_testing::play_trail("timer_line.txt");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("Timer: A timer named \"tick\" does not exist on"), std::string::npos) << errors;
    EXPECT_TRUE(ran.empty());
}

TEST_F(Callbacks, TracedCallbacksAreBracketedByEnteringAndLeavingNotes) {
    static char traced[] = "traced";
    static char pick[] = "pick";
    ASSERT_EQ(ui_global_modify(4048, reinterpret_cast<void*>(1), 0), 0);
    ::testing::internal::CaptureStderr();
    ASSERT_EQ(ui_do_operation("cb", "box", kSetAppAction, Note, traced, nullptr), 0);
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTimer, "once", 100, Note, traced, nullptr), 0);
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTrailAction, "pick", ReadBack, pick, nullptr), 0);
    ui_testing::run_until_idle();
    ui_testing::advance(100);
    ASSERT_EQ(ui_do_operation("cb", "box", kWriteTrail, "pick", u"1"), 0);
    const std::string line = RecordedLineOf("cb", "pick");
    std::ofstream("traced_line.txt") << "!UI trail file version 1\n" << line;
    ui_testing::play_trail("traced_line.txt");
    const std::string notes = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(ui_global_modify(4048, nullptr, 0), 0);
    EXPECT_EQ(replayed, u"1") << line;
    // Each note names the function it runs.
    const std::pair<const char*, const char*> kinds[] = {
        {"application", "Note("}, {"timer", "Note("}, {"trail", "ReadBack("}};
    for (const auto& [kind, function] : kinds) {
        for (const char* side : {"Entering", "Leaving"}) {
            const std::string note = std::string(side) + " component " + kind + " callback ";
            const size_t at = notes.find(note);
            ASSERT_NE(at, std::string::npos) << note << "\n" << notes;
            const std::string named = notes.substr(at, notes.find('\n', at) - at);
            EXPECT_NE(named.find(function), std::string::npos) << named;
        }
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"traced", "traced"}));
}

// A played Timer line runs the timer it names at once, though the program set no timer function on
// the component's action; a name without a timer is reported and runs nothing.
TEST_F(Callbacks, APlayedTimerLineRunsTheTimerItNames) {
    static char tick[] = "tick";
    ASSERT_EQ(ui_do_operation("cb", "box", kSetTimer, "tick", 100000, Note, tick, reinterpret_cast<void*>(1)), 0);
    std::ofstream("timer_line.txt") << "!UI trail file version 1\n~ Timer `cb` `box` `tick`\n";
    EXPECT_TRUE(ui_testing::play_trail("timer_line.txt").ok());
    EXPECT_EQ(ran, (std::vector<std::string>{"tick"}));
    EXPECT_EQ(TimerIsSet("box", "tick"), 1) << "a timer answering 1 stays";
    std::ofstream("timer_line.txt") << "!UI trail file version 1\n~ Timer `cb` `box` `tock`\n";
    ::testing::internal::CaptureStderr();
    ui_testing::play_trail("timer_line.txt");
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("Timer: A timer named \"tock\" does not exist on"), std::string::npos) << messages;
    EXPECT_EQ(ran.size(), 1u);
}

} // namespace

