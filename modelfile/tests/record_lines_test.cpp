// Record lines read by level with one line of look-ahead, field-name lines,
// end marks and the user data after them.
#include "coretools/bind.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "pfa/pfa_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Each instance rewrites records.prt in the working directory and owns the file opened on it,
// which the destructor disposes of.
struct Records {
    ugc_file* file = nullptr;
    // `prime` reads up to the first record line, as a structure reader starts.
    explicit Records(const std::string& text, int32_t format = 0, bool prime = true) {
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the next line opens it.
        std::ofstream("records.prt", std::ios::binary) << text;
        file = ugc_file_new(pfa_fopen_name("records.prt", "rb", 0), u"records");
        // The text has no header to supply these two values, so they are set by hand, and before
        // the priming read, which already parses a line.
        file->version = 1883;
        file->data_format = format;
        if (prime) {
            ugc_read_next_level(file);
        }
    }
    ~Records() { ugc_dispose(&file); }

    // The record at a level as text, "-" for none.
    std::string at(int32_t level) {
        char buffer[UGC_LINE_SIZE];
        // The record is copied into the returned string before the local buffer goes out of scope.
        const char* record = ugc_get_level_record(file, buffer, level);
        return record == nullptr ? "-" : record;
    }
};

TEST(RecordLines, ReadsByLevelWithLookAhead) {
    // The reads of a case run in order on one open file, so each starts from the look-ahead the
    // previous one left. In the first case, the second read at level 3 meets "2 second" and gives
    // "-" without consuming it; the next read at level 2 still gets "second".
    struct Case {
        const char* what;
        const char* text;
        int32_t format;
        std::vector<std::pair<int32_t, std::string>> reads;
        int32_t error;
    };
    const Case cases[] = {
        {"a shallower line ends the structure",
         "2 first\n3 deep\n2 second\n#END_OF_UGC\n",
         0,
         {{2, "first"}, {3, "deep"}, {3, "-"}, {2, "second"}, {2, "-"}},
         0},
        {"deeper lines are skipped",
         "3 a\n5 skipped\n3 b\r\n#END_OF_UGC\n",
         0,
         {{3, "a"}, {3, "b"}, {3, "-"}},
         0},
        {"comments and field names between records",
         "1 a\n# note\n@name 7\n1 b\n#END_OF_UGC\n",
         0,
         {{1, "a"}, {1, "b"}},
         0},
        {"dollar lines one level below the last numbered line in format 1",
         "1 11 x\n$12 y\n$13 z\n#END_OF_UGC\n",
         1,
         {{1, "11 x"}, {2, "12 y"}, {2, "13 z"}, {2, "-"}},
         0},
        {"dollar lines have no level in other formats",
         "1 a\n$b\n",
         0,
         {{1, "a"}, {1, "-"}},
         UGC_CORRUPT_FILE},
        {"a line without a blank", "1 a\n1\n", 0, {{1, "a"}, {1, "-"}}, UGC_CORRUPT_FILE},
        {"the data ends after a record", "1 a\n", 0, {{1, "a"}, {1, "-"}}, 0},
        {"binary data ends the text", "1 a\n\xE0 binary\n1 b\n", 0, {{1, "a"}, {1, "-"}}, 0},
        {"raw lines at level -1", "1 a\n# kept\n", 0, {{-1, "1 a\n"}, {-1, "# kept\n"}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Raw lines are read from the start, with nothing looked ahead.
        Records records(c.text, c.format, c.reads.front().first != -1);
        for (const auto& [level, expected] : c.reads) {
            EXPECT_EQ(records.at(level), expected) << "level " << level;
        }
        // A missing record reads as "-" both at a plain end of data and at a malformed line; only
        // the error code tells "1 a\n" (0) from "1 a\n1\n" (UGC_CORRUPT_FILE).
        EXPECT_EQ(records.file->error, c.error);
    }
}

TEST(RecordLines, EndMarksAndInstanceFlag) {
    Records instance("1 a\n#INST_P_OBJ\n");
    EXPECT_EQ(instance.at(1), "a");
    // Returning "a" has already looked ahead to the mark, so the flag is set before the next read
    // is asked for.
    EXPECT_EQ(instance.file->instance, 1);
    EXPECT_EQ(instance.at(1), "-");

    Records end("1 a\n#END_OF_UGC\n");
    EXPECT_EQ(end.at(1), "a");
    EXPECT_EQ(end.file->instance, 0);
    EXPECT_EQ(end.file->lookahead_level, -1);
}

std::string user_data_line;

// Copies the line, since the pointer belongs to the caller, and sets a result of 1 so the test can
// tell later which line was handed over.
int user_data_reader(int32_t* result, ugc_file*, const char* line, int32_t) {
    user_data_line = line;
    *result = 1;
    return 0;
}

TEST(RecordLines, UserDataGoesToTheBoundReader) {
    {
        Records other("1 a\n#END_OF_UGC\nsomething else\n");
        EXPECT_EQ(other.at(1), "a");
        EXPECT_EQ(other.file->error, 0);
        EXPECT_EQ(user_data_line, "");
    }
    // The cast removes compile-time checking, so the reader's signature must match the one used by
    // the library's call.
    ASSERT_EQ(ozm_bind("unload_user_data", reinterpret_cast<ozm_bound_fn>(user_data_reader)), 1);
    Records data("1 a\n#END_OF_UGC\n#UGC_USER_DATA 3\nabc\n");
    // This one read is enough: its look-ahead passes the end mark and calls the reader with the
    // heading line alone, newline included, not "abc".
    EXPECT_EQ(data.at(1), "a");
    EXPECT_EQ(user_data_line, "#UGC_USER_DATA 3\n");
}

TEST(RecordLines, FieldNameLines) {
    // A result of 0 covers two outcomes. With error 0 the entry is stored, its name cut to 35
    // characters or its overlong declarator dropped whole; with UGC_CORRUPT_FILE nothing is
    // stored. Ids run up to 409599, and a missing number counts as id 0.
    struct Case {
        std::string line;
        int result;
        int32_t id;
        std::string name;
        std::string declarator;
        int32_t error;
    };
    const Case cases[] = {
        {"@radius(2) 4097\n", 1, 4097, "radius", "(2)", 0},
        {"@plain   12\n", 1, 12, "plain", "", 0},
        {"@" + std::string(35, 'n') + " 3\n", 1, 3, std::string(35, 'n'), "", 0},
        // A name too long for its slot is kept cut to the slot and reported; the file reads on.
        {"@" + std::string(36, 'n') + "(1) 3\n", 0, 3, std::string(35, 'n'), "(1)", 0},
        {"@a(" + std::string(40, '9') + ") 5\n", 0, 5, "a", "", 0},
        {"@big 409600\n", 0, -1, "", "", UGC_CORRUPT_FILE},
        {"@last 409599\n", 1, 409599, "last", "", 0},
        {"@neg -1\n", 0, -1, "", "", UGC_CORRUPT_FILE},
        {"@nonumber x\n", 1, 0, "nonumber", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Records records("", 0, false);
        // The line goes straight into the file's line buffer, so the parser is tested without
        // reading; hence the empty text and no priming.
        std::snprintf(records.file->line, UGC_LINE_SIZE, "%s", c.line.c_str());
        EXPECT_EQ(ugc_process_field_name(records.file), c.result);
        EXPECT_EQ(records.file->error, c.error);
        const ugc_field_name_entry* entry = ugc_field_name(records.file, c.id);
        // An empty expected name stands for a refused line: no entry, or a blank one, may exist
        // under that id.
        if (c.name.empty()) {
            EXPECT_TRUE(entry == nullptr || entry->name[0] == '\0');
            continue;
        }
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(std::string(entry->name), c.name);
        EXPECT_EQ(std::string(entry->declarator), c.declarator);
        // Each case has a fresh file, so the highest id is the one just stored.
        EXPECT_EQ(records.file->highest_field_id, c.id);
    }
}

// The limit is 256 characters without the added "#" and newline. The short comment after the
// refused one shows that the file can still be written.
TEST(RecordLines, CommentsAreBounded) {
    ugc_file* file = ugc_file_new(pfa_fopen_name("comment.prt", "wb", 0), u"comment");
    EXPECT_EQ(ugc_comment(file, std::string(256, 'c').c_str()), 0);
    EXPECT_EQ(ugc_comment(file, std::string(257, 'c').c_str()), UGC_BAD_ARGS);
    EXPECT_EQ(ugc_comment(file, "short"), 0);
    // Disposing first closes the output, so the whole text can be read back.
    ugc_dispose(&file);
    std::ifstream in("comment.prt", std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The refused comment leaves no bytes behind, not even its "#".
    EXPECT_EQ(text, "#" + std::string(256, 'c') + "\n#short\n");
}

} // namespace
