// The coordinator's physical and logical lines, read and written through real files.
#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/playback.h"
#include "ui/events/trail/recording.h"

#include "coretools/run_mode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::u16string> ReadAll(const std::string& body) {
    const std::string name = "coordinator_in.txt";
    std::ofstream(name, std::ios::binary) << body;
    EXPECT_TRUE(tc_open_input(name));
    std::vector<std::u16string> lines;
    std::u16string line;
    while (tc_read_line(&line)) {
        lines.push_back(line);
    }
    return lines;
}

// One input at a time: opening a second while one is open is refused and leaves the first playing.
TEST(TrailCoordinator, ASecondInputWaitsUntilTheFirstIsClosed) {
    std::ofstream("coordinator_first.txt", std::ios::binary) << "~ Activate `d` `a`\n~ Activate `d` `b`\n";
    std::ofstream("coordinator_second.txt", std::ios::binary) << "~ Activate `d` `z`\n";
    EXPECT_EQ(tc_input_file_name(), "");
    ASSERT_TRUE(tc_open_input("coordinator_first.txt"));
    EXPECT_EQ(tc_input_file_name(), "coordinator_first.txt");
    std::u16string line;
    ASSERT_TRUE(tc_read_line(&line));
    EXPECT_FALSE(tc_open_input("coordinator_second.txt"));
    EXPECT_EQ(tc_input_file_name(), "coordinator_first.txt");
    ASSERT_TRUE(tc_read_line(&line));
    EXPECT_EQ(line, u"~ Activate `d` `b`\n") << "the first goes on where it was";
    tc_close_input();
    EXPECT_EQ(tc_input_file_name(), "");
    ASSERT_TRUE(tc_open_input("coordinator_second.txt"));
    ASSERT_TRUE(tc_read_line(&line));
    EXPECT_EQ(line, u"~ Activate `d` `z`\n");
    tc_close_input();
}

TEST(TrailCoordinator, LogicalLines) {
    struct Case {
        const char* what;
        std::string body;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {"continued", "~ A `d` \\\n `c`\n~ B\n", {u"~ A `d`  `c`\n", u"~ B\n"}},
        {"a comment line is never continued", "!x \\\n~ B\n", {u"!x \\\n", u"~ B\n"}},
        {"CR LF stays text when line 1 has no CR", "~ A\n~ B\r\n", {u"~ A\n", u"~ B\r\n"}},
        {"CR LF is a line end when line 1 has one", "~ A\r\n~ B\r\n", {u"~ A\n", u"~ B\n"}},
        {"the last line needs no LF", "~ A\n~ B", {u"~ A\n", u"~ B"}},
        {"reserved lines drop out", "!mem_use 12345\n~ A\n", {u"~ A\n"}},
        {"a bare reserved line drops out too", "!mem_use\n~ A\n", {u"~ A\n"}},
        {"sync lines belong to the next line", "~ Sync t1\n~ Sync t2\n~ A\n", {u"~ A\n"}},
        {"a UTF-8 character across byte 259 survives",
         "~ " + std::string(256, 'x') + "\xC3\xA9" + "\n",
         {u"~ " + std::u16string(256, u'x') + u"\u00E9\n"}},
    };
    for (const Case& c : cases) {
        tc_set_comment_hook(nullptr);
        EXPECT_EQ(ReadAll(c.body), c.lines) << c.what;
    }
}

// A recording without a given name takes one version above the highest present, gaps or not.
TEST(TrailCoordinator, TheDefaultRecordingNameTakesTheNextVersion) {
    const std::string folder = "default_names";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    EXPECT_EQ(_ui_trail_default_file_name("app", folder.c_str()), "app_trl.txt.1");
    for (const char* name : {"app_trl.txt.1", "app_trl.txt.3", "app_trl.txt.x", "app_trl.txt.", "other_trl.txt.7"}) {
        std::ofstream(folder + "/" + name) << "!\n";
    }
    EXPECT_EQ(_ui_trail_default_file_name("app", folder.c_str()), "app_trl.txt.4");
    EXPECT_EQ(_ui_trail_default_file_name("other", folder.c_str()), "other_trl.txt.8");
}

TEST(TrailCoordinator, SyncTagsHoldTheirLineUntilReady) {
    // Two sync lines both belong to the line after them.
    std::ofstream("coordinator_sync.txt", std::ios::binary) << "~ Sync a\n~ Sync b\n~ A\n~ B\n";
    ASSERT_TRUE(tc_open_input("coordinator_sync.txt"));
    EXPECT_FALSE(tc_line_may_proceed());
    tc_tag_ready("a");
    EXPECT_FALSE(tc_line_may_proceed());
    tc_tag_ready("b");
    EXPECT_TRUE(tc_line_may_proceed());
    std::u16string line;
    ASSERT_TRUE(tc_read_line(&line));
    EXPECT_EQ(line, u"~ A\n");
    EXPECT_EQ(tc_current_line(), 3);
    EXPECT_TRUE(tc_line_may_proceed());
    tc_close_input();
}

// A piece of text goes out as it stands and is counted; without a file nothing is written.
TEST(TrailCoordinator, PutTextIsWrittenAsItStandsAndCounted) {
    EXPECT_EQ(tc_open_input_file("no_such_folder/coordinator_put.txt", "r"), nullptr);
    FILE* file = tc_open_input_file("coordinator_put.txt", "w");
    ASSERT_NE(file, nullptr);
    int counter = 0;
    EXPECT_EQ(tc_put_line(file, &counter, u"~ Activate `d` \\\n"), 1);
    EXPECT_EQ(tc_put_line(file, &counter, u" `a`"), 1);
    EXPECT_EQ(tc_put_line(nullptr, &counter, u"lost\n"), 0);
    EXPECT_EQ(std::fclose(file), 0);
    EXPECT_EQ(counter, 2);
    std::ifstream in("coordinator_put.txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "~ Activate `d` \\\n `a`");
}

TEST(TrailCoordinator, CommentsAreCutIntoPieces) {
    ASSERT_TRUE(tc_open_output("coordinator_out.txt"));
    tc_write_comment(std::u16string(600, u'c'));
    tc_write_comment(u"two\nlines");
    tc_flush_output();
    std::ifstream in("coordinator_out.txt");
    std::vector<size_t> lengths;
    for (std::string line; std::getline(in, line);) {
        ASSERT_EQ(line[0], '!');
        lengths.push_back(line.size() - 1);
    }
    EXPECT_EQ(lengths, (std::vector<size_t>{257, 257, 86, 3, 5}));
}

std::string ReadOutput() {
    tc_flush_output();
    std::ifstream in(tc_output_file_name(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(TrailCoordinator, VariablesStandForTheirValues) {
    ASSERT_TRUE(tc_set_variable(u"user", u"alice"));
    EXPECT_FALSE(tc_set_variable(std::u16string(31, u'n'), u"x"));
    tc_set_comment_hook(nullptr);
    EXPECT_EQ(ReadAll("~ Input `d` `c` `${user}` ${nope} ${}\n"),
              (std::vector<std::u16string>{u"~ Input `d` `c` `alice` ${nope} ${}\n"}));
    // A line that would reach 260 characters stays as it was.
    ASSERT_TRUE(tc_set_variable(u"long", std::u16string(250, u'v')));
    const std::string line = "~ Input `d` `c` `${long}`\n";
    EXPECT_EQ(ReadAll(line), (std::vector<std::u16string>{std::u16string(line.begin(), line.end())}));
    // Each physical line of a continued line is replaced on its own: two of 200 characters each
    // make one line of more than 260.
    ASSERT_TRUE(tc_set_variable(u"half", std::u16string(200, u'h')));
    EXPECT_EQ(ReadAll("~ Input `d` `c` `${half} \\\n${half}`\n"),
              (std::vector<std::u16string>{u"~ Input `d` `c` `" + std::u16string(200, u'h') + u" " +
                                           std::u16string(200, u'h') + u"`\n"}));
}

// A physical line longer than 259 bytes counts as a line read for each of its pieces, a reserved or
// comment line once; a continued line has the number of its last physical line.
TEST(TrailCoordinator, LineNumbersCountThePiecesRead) {
    struct Case {
        const char* what;
        std::string body;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {"one piece each", "~ A\n~ B\n", {1, 2}},
        {"a line of three pieces", "~ " + std::string(600, 'x') + "\n~ B\n", {3, 4}},
        {"a continued line", "~ A \\\n b\n~ B\n", {2, 3}},
        {"a long reserved line counts once", "!mem_use " + std::string(600, '0') + "\n~ B\n", {2}},
    };
    for (const Case& c : cases) {
        tc_set_comment_hook(nullptr);
        std::ofstream("coordinator_numbers.txt", std::ios::binary) << c.body;
        ASSERT_TRUE(tc_open_input("coordinator_numbers.txt"));
        std::vector<int> numbers;
        std::u16string line;
        while (tc_read_line(&line)) {
            numbers.push_back(tc_current_line());
        }
        EXPECT_EQ(numbers, c.numbers) << c.what;
        EXPECT_EQ(tc_current_line(), c.numbers.back()) << c.what << ": the last line is still named once closed";
    }
}

// The tag table holds 256 records; names beyond give no tag. No line may proceed without an input.
TEST(TrailCoordinator, TheTagTableIsBounded) {
    std::ofstream("coordinator_bounded.txt", std::ios::binary) << "~ A\n";
    ASSERT_TRUE(tc_open_input("coordinator_bounded.txt"));
    std::string names;
    for (int i = 0; i < 300; ++i) {
        names += "bounded" + std::to_string(i) + " ";
    }
    std::vector<size_t> indices;
    EXPECT_EQ(tc_register_tag(names, &indices), 256);
    const std::vector<size_t> all = indices;
    EXPECT_EQ(tc_register_tag("bounded0 another", &indices), 1) << "a known name still answers";
    for (const size_t i : all) {
        tc_unregister_tag(int(i));
    }
    EXPECT_EQ(tc_register_tag("another", &indices), 1) << "a freed record is taken again";
    tc_unregister_tag(int(indices[0]));
    tc_close_input();
    EXPECT_FALSE(tc_line_may_proceed());
}

TEST(TrailCoordinator, TagsOfAComponentGoInFrontOfItsNextLine) {
    ASSERT_TRUE(tc_open_output("coordinator_out.txt"));
    std::vector<size_t> indices;
    ASSERT_EQ(tc_register_tag("tagA tagB", &indices), 2);
    const int32_t tags[] = {int32_t(indices[0]), int32_t(indices[1]), 999};
    tc_tags_written(tags, 3);
    ASSERT_TRUE(tc_write_line(u"~ Activate `d` `ok`\n"));
    ASSERT_TRUE(tc_write_line(u"~ Activate `d` `ok`\n"));
    const std::string written = ReadOutput();
    EXPECT_EQ(written.substr(written.size() - 57),
              "~ Sync tagA tagB\n~ Activate `d` `ok`\n~ Activate `d` `ok`\n")
        << written;
}

std::vector<std::string> offered;
int Offered(void* data, intptr_t value) {
    offered.push_back(static_cast<const char*>(data) + std::to_string(value));
    return 0;
}
void FellBack() {
    offered.push_back("fallback");
}
int step_codes = 0;
int StepHook(int code) {
    step_codes = step_codes * 10 + code;
    return 1;
}

// A line nobody could play goes to every handler in the order they came, then to the fallback; with
// the continue flag it is handed out once more instead.
TEST(TrailCoordinator, AnUnplayableLineIsOfferedToTheHandlersThenTheFallback) {
    std::ofstream("coordinator_unknown.txt", std::ios::binary) << "~ A\n~ B\n";
    ASSERT_TRUE(tc_open_input("coordinator_unknown.txt"));
    std::u16string line;
    ASSERT_TRUE(tc_read_line(&line));
    char one[] = "one";
    char two[] = "two";
    EXPECT_EQ(tc_add_handler(nullptr, one, 0), -1);
    ASSERT_EQ(tc_add_handler(Offered, one, 1), 0);
    ASSERT_EQ(tc_add_handler(Offered, two, 2), 0);
    tc_set_fallback_hook(nullptr);
    EXPECT_EQ(tc_handle_unknown_line(), 1);
    tc_set_fallback_hook(FellBack);
    EXPECT_EQ(tc_handle_unknown_line(), 1);
    EXPECT_EQ(offered, (std::vector<std::string>{"one1", "two2", "one1", "two2", "fallback"}));

    offered.clear();
    EXPECT_EQ(tc_remove_handler(Offered, one), 1);
    EXPECT_EQ(tc_remove_handler(Offered, one), 0);
    tc_set_continue(true);
    EXPECT_EQ(tc_handle_unknown_line(), 1);
    tc_set_continue(false);
    EXPECT_EQ(offered, (std::vector<std::string>{"two2"}));
    ASSERT_TRUE(tc_read_line(&line));
    EXPECT_EQ(line, u"~ A\n");
    EXPECT_EQ(tc_current_line(), 1);
    // Failing once more, the line handed out again goes on to the fallback and is not handed out
    // a third time.
    offered.clear();
    tc_set_continue(true);
    tc_set_fallback_hook(FellBack);
    EXPECT_EQ(tc_handle_unknown_line(), 1);
    tc_set_continue(false);
    EXPECT_EQ(offered, (std::vector<std::string>{"two2", "fallback"}));
    ASSERT_TRUE(tc_read_line(&line));
    EXPECT_EQ(line, u"~ B\n");
    EXPECT_EQ(tc_remove_handler(Offered, two), 1);
    tc_set_fallback_hook(nullptr);
    EXPECT_EQ(tc_handle_unknown_line(), 0);
    tc_close_input();
}

// Outside the normal run mode a line held by its tags says what it waits for; under the driven-mode
// switch in a run mode with code -1 active, a line nobody plays turns on driven input and asks the
// step hook.
TEST(TrailCoordinator, OutsideTheNormalRunModeWaitsAreShownAndDrivenModeAsksTheStepHook) {
    const int32_t previous = run_mode_set(-1);
    std::ofstream("coordinator_wait.txt", std::ios::binary) << "~ A\n~ Sync w1 w2\n~ B\n";
    ASSERT_TRUE(tc_open_input("coordinator_wait.txt"));
    std::u16string line;
    ASSERT_TRUE(tc_read_line(&line));
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(tc_line_may_proceed());
    EXPECT_FALSE(tc_line_may_proceed());
    tc_tag_ready("w1");
    tc_tag_ready("w2");
    EXPECT_TRUE(tc_line_may_proceed());
    const std::string shown = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown, "2:: Waiting for trail tags: w1 (NOT_READY), w2 (NOT_READY)\n")
        << "shown once; a line let go shows nothing without the tag messages";

    tc_set_status_hook(StepHook);
    tc_set_fallback_hook(nullptr);
    tc_set_driven(false);
    EXPECT_EQ(tc_handle_unknown_line(), 0);
    EXPECT_FALSE(tc_is_driven());
    setenv("UI_TRAIL_DRIVEN", "", 1);
    tc_handle_unknown_line();
    unsetenv("UI_TRAIL_DRIVEN");
    EXPECT_TRUE(tc_is_driven());
    EXPECT_EQ(step_codes, 1);
    tc_set_driven(false);
    tc_set_status_hook(nullptr);
    tc_close_input();
    run_mode_set(previous);
}

// A tag lives until the line that waited for it has gone, so the next sync line on it waits anew; a
// tag whose sync line is still to be written lives until it has been written.
// After the tests that read the whole output file, which this one writes to as well.
TEST(TrailCoordinator, ATagIsUsedUpByTheLineThatWaitedForIt) {
    std::ofstream("coordinator_reuse.txt", std::ios::binary) << "~ Sync a\n~ A\n~ Sync a\n~ B\n";
    ASSERT_TRUE(tc_open_input("coordinator_reuse.txt"));
    tc_tag_ready("a");
    std::u16string line;
    ASSERT_TRUE(tc_line_may_proceed());
    ASSERT_TRUE(tc_read_line(&line));
    EXPECT_EQ(line, u"~ A\n");
    EXPECT_FALSE(tc_line_may_proceed());
    tc_tag_ready("a");
    EXPECT_TRUE(tc_line_may_proceed());
    tc_close_input();

    EXPECT_EQ(tc_unregister_tag(-1), 0);
    EXPECT_EQ(tc_unregister_tag(100000), 0);
    ASSERT_TRUE(tc_open_output("coordinator_out.txt"));
    std::vector<size_t> indices;
    ASSERT_EQ(tc_register_tag("kept", &indices), 1);
    const int32_t tag = int32_t(indices[0]);
    tc_tags_written(&tag, 1);
    EXPECT_EQ(tc_unregister_tag(tag), 1);
    ASSERT_TRUE(tc_write_line(u"~ Activate `d` `one`\n"));
    tc_tags_written(&tag, 1);
    ASSERT_TRUE(tc_write_line(u"~ Activate `d` `two`\n"));
    tc_flush_output();
    std::stringstream written;
    written << std::ifstream(tc_output_file_name(), std::ios::binary).rdbuf();
    const std::string tail = "~ Sync kept\n~ Activate `d` `one`\n~ Activate `d` `two`\n";
    ASSERT_GE(written.str().size(), tail.size());
    EXPECT_EQ(written.str().substr(written.str().size() - tail.size()), tail) << written.str();
}

} // namespace

namespace {

// The names of each kind of "~" line, the cursor left where the values start; lines that are no
// action or command line are refused.
TEST(TrailLineNames, ActionAndCommandLinesGiveTheirNames) {
    struct Case {
        const char16_t* text; // after the "~"
        int result;
        int action;
        const char* device;
        const char* component;
        const char* command;
        const char* context;
        bool has_context;
        const char16_t* rest;
    };
    const Case cases[] = {
        {u" Activate `login` `ok`", 0, 4, "login", "ok", "", "", false, u""},
        {u" Input `login` `name` `alice`", 0, 8, "login", "name", "", "", false, u"`alice`"},
        {u" UserDefined3 `d` `c` 7", 0, 130, "d", "c", "", "", false, u"7"},
        {u" Command `save@editor` 1", 0, -1, "", "", "save", "editor", true, u"1"},
        {u" Command `save`", 0, -1, "", "", "save", "", false, u""},
        {u" CommandHover `save` 1", 0, 136, "", "", "save", "", false, u"1"},
        {u" None `d` `c`", -1, -1, "", "", "", "", false, nullptr},
        {u" Bogus `d` `c`", -1, -1, "", "", "", "", false, nullptr},
        {u" CommandX `save`", -1, -1, "", "", "", "", false, nullptr},
        {u" Activate `d`", -1, 4, "d", "", "", "", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        const char16_t* at = c.text;
        std::string device, component, context, command;
        int action = 99;
        bool has_context = false;
        ASSERT_EQ(parse_action(&at, &device, &component, &action, &context, &command, &has_context), c.result);
        EXPECT_EQ(action, c.action);
        if (c.result != 0) {
            continue;
        }
        EXPECT_EQ(device, c.device);
        EXPECT_EQ(component, c.component);
        EXPECT_EQ(command, c.command);
        EXPECT_EQ(context, c.context);
        EXPECT_EQ(has_context, c.has_context);
        EXPECT_EQ(std::u16string(at != nullptr ? at : u""), c.rest);
    }
    const char16_t* none = nullptr;
    std::string device, component, context, command;
    int action = 0;
    bool has_context = false;
    EXPECT_EQ(parse_action(&none, &device, &component, &action, &context, &command, &has_context), -1);
    EXPECT_EQ(parse_action(nullptr, &device, &component, &action, &context, &command, &has_context), -1);
}

} // namespace
