// The coordinator's physical and logical lines, read and written through real files.
#include "ui/events/trail/coordinator.h"

#include <gtest/gtest.h>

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

} // namespace
