// Opening model files written by the test's own writer: the header is read and
// checked, the table of contents lists each chapter with the bytes and sums the
// writer put there, "\r\n" files open through a repaired copy only when the host
// agrees, and damaged tables of contents are refused.
#include "coretools/bind.h"
#include "model_writer.h"
#include "modelfile/codec/ugc_buffer_size.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_converters.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_struct_walk.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/storage/dbmsop_info.h"
#include "modelfile/tests/dd_fixture.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_hints.h"
#include "pfa/pfa_name.h"
#include "reports.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using modelfile_test::Chapter;
using modelfile_test::ModelFile;
using modelfile_test::reports_of;
using modelfile_test::write;

std::u16string wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// An opened file, disposed at the end of the test.
struct Opened {
    ugc_file* file = nullptr;
    bool ok = false;

    Opened(const std::string& path, int32_t expected = 2, int32_t pfa_type = 0) {
        pfa* stream = pfa_fopen_name(path.c_str(), "rb", 0);
        if (stream != nullptr && pfa_type != 0) {
            // A type the registry of this installation need not know.
            stream->obj_type = pfa_type;
        }
        if (stream != nullptr) {
            file = ugc_file_new(stream, wide(path).c_str());
            ok = ugc_get_header(expected, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr);
        }
    }
    ~Opened() { ugc_dispose(&file); }
};

ModelFile three_chapters() {
    ModelFile model;
    model.chapters = {
        {"FIRST", "abc"}, {"SECOND", std::string(300, 'x') + "\n"}, {"THIRD", "line one\nline two\n"}};
    return model;
}

std::u16string tag_of(const ugc_toc_entry* entry) {
    return entry->tag;
}

TEST(ModelFileRecord, ReleaseAnswersByTheRecordsState) {
    ugc_file* none = nullptr;
    EXPECT_EQ(ugc_dispose(&none), 0);
    EXPECT_EQ(ugc_close_input(nullptr), 0);

    ugc_file* freed = ugc_file_new(nullptr, u"freed");
    EXPECT_EQ(ugc_free(freed), 1);
    EXPECT_EQ(ugc_free(freed), UGC_BAD_ARGS) << "the magic is gone";
    EXPECT_EQ(ugc_dispose(&freed), UGC_BAD_ARGS);
    ASSERT_NE(freed, nullptr) << "an invalid record is not touched";
    EXPECT_EQ(ugc_close_input(freed), 0);
    EXPECT_EQ(ugc_set_string_truncated(freed, 1), 0);
    EXPECT_EQ(ugc_get_first_pfa(freed), nullptr);
    delete freed;

    ugc_file* file = ugc_file_new(nullptr, u"open");
    EXPECT_EQ(ugc_set_string_truncated(file, 1), 0);
    EXPECT_EQ(ugc_set_string_truncated(file, 0), 1);
    EXPECT_EQ(ugc_close_input(file), 0);
}

TEST(ModelFileSums, AbcGivesKnownSums) {
    uint16_t check1 = 0;
    uint16_t check2 = 0;
    ugc_chapter_checksum(&check1, &check2, "abc", 3);
    EXPECT_EQ(check1, 294);
    EXPECT_EQ(check2, 586);
}

TEST(ModelFileToc, ListsEachChapterWithItsBytesAndSums) {
    const ModelFile model = three_chapters();
    const std::string text = model.text();
    write("three.prt", text);
    Opened opened("three.prt");
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.file->version, 1883);
    EXPECT_EQ(opened.file->compat_num, 1260);
    EXPECT_EQ(opened.file->language, 5);
    EXPECT_EQ(opened.file->object_type, 2);

    const ugc_toc_entry* const* entries = nullptr;
    ASSERT_EQ(ugc_toc_get_entries(opened.file, &entries), 3);
    for (size_t i = 0; i < model.chapters.size(); ++i) {
        const Chapter& chapter = model.chapters[i];
        SCOPED_TRACE(chapter.tag);
        EXPECT_EQ(tag_of(entries[i]), wide(chapter.tag));
        EXPECT_EQ(ugc_toc_find(opened.file, wide(chapter.tag).c_str()), entries[i]);
        // The entry's place in the file holds exactly the chapter's bytes.
        const int64_t at = ugc_toc_absolute_offset(opened.file, entries[i]);
        EXPECT_EQ(text.substr(size_t(at), chapter.bytes.size()), chapter.bytes);
        int32_t check1 = 0;
        int32_t check2 = 0;
        modelfile_test::sums(chapter.bytes, &check1, &check2);
        EXPECT_EQ(entries[i]->check1, check1);
        EXPECT_EQ(entries[i]->check2, check2);
        std::string read(chapter.bytes.size(), '\0');
        EXPECT_EQ(ugc_toc_read_stored(opened.file, entries[i], read.data()), 0);
        EXPECT_EQ(read, chapter.bytes);
    }
    EXPECT_EQ(tag_of(entries[0]), u"FIRST");
    EXPECT_EQ(entries[0]->check1, 294);
    EXPECT_EQ(entries[0]->check2, 586);
}

TEST(ModelFileToc, EntriesByTagAndTheEndOfData) {
    ModelFile model = three_chapters();
    const std::string tag34(34, 'T');
    model.chapters.push_back({tag34, "34"});
    model.chapters.push_back({"EMPTY", ""});
    model.chapters.push_back({"EMPTY_SPACE_FOR_REUSE", "free"});
    model.slots = 7;
    const std::string text = model.text();
    write("tags.prt", text);
    Opened opened("tags.prt");
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(ugc_toc_get_entries(opened.file, nullptr), 6);
    EXPECT_TRUE(ugc_has_tag(opened.file, wide(tag34).c_str()));
    EXPECT_FALSE(ugc_has_tag(opened.file, wide(tag34 + "T").c_str()));
    // Indexed, but a chapter without bytes counts as absent.
    EXPECT_TRUE(ugc_has_tag(opened.file, u"EMPTY"));
    EXPECT_EQ(ugc_find_tag_entry(opened.file, u"EMPTY"), nullptr);
    EXPECT_NE(ugc_find_tag_entry(opened.file, u"SECOND"), nullptr);
    EXPECT_FALSE(ugc_has_tag(opened.file, u"EMPTY_SPACE_FOR_REUSE"));

    int64_t end = 0;
    ASSERT_EQ(ugc_toc_end_of_data(opened.file, &end), 0);
    EXPECT_EQ(end + 12, int64_t(text.size())) << "the end line follows the last chapter";

    ugc_toc_entry written{};
    std::u16string name = u"WRITTEN";
    std::copy(name.begin(), name.end(), written.tag);
    written.format = 0x40; // kind 0 with a flag is no valid format
    EXPECT_EQ(ugc_write_toc_entry(opened.file, &written), UGC_BAD_ARGS);
    written.format = 0x11;
    written.bytes = 5;
    EXPECT_EQ(ugc_write_toc_entry(opened.file, &written), 0);
    EXPECT_NE(ugc_find_tag_entry(opened.file, u"WRITTEN"), nullptr);
    EXPECT_EQ(ugc_toc_get_entries(opened.file, nullptr), 7);
}

// One entry line under both line formats, and lines that end early or stop parsing: each is appended
// and indexed, with the defaults for every field it does not give.
TEST(ModelFileToc, EntryLinesUnderBothFormatsKeepTheirDefaults) {
    struct Case {
        const char* line;
        int32_t file_version; // 1413 and older read format 1, later ones format 2
        const char16_t* tag;
        int32_t offset, bytes, datlen, struct_count, version, format, ratio, check1, check2;
    };
    const Case cases[] = {
        {"PART 10 20 30 1500 11 2 a b", 1400, u"PART", 0x10, 0x20, 0, 30, 1500, 11, 2, 0xa, 0xb},
        {"PART 10 20 30 1500 11 2 a b", 1500, u"PART", 0x10, 0x20, 0x30, 1, 1500, 0x11, 2, 0xa, 0xb},
        {"SHORT 10 20", 1400, u"SHORT", 0x10, 0x20, 0, 1, 1400, 0, 3, 0, 0},
        {"SHORT 10 20", 1500, u"SHORT", 0x10, 0x20, 0, 1, 1500, 0, 3, 0, 0},
        {"BROKEN 10 zz 5 1883", 1500, u"BROKEN", 0x10, 0, 0, 1, 1500, 0, 3, 0, 0},
        {"TAGONLY", 1500, u"TAGONLY", 0, 0, 0, 1, 1500, 0, 3, 0, 0},
    };
    write("lines.prt", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        pfa* stream = pfa_fopen_name("lines.prt", "rb", 0);
        ASSERT_NE(stream, nullptr);
        ugc_file* file = ugc_file_new(stream, u"lines.prt");
        file->version = c.file_version;
        ASSERT_EQ(ugc_init_toc_struct(file), 0);
        int stop = 0;
        const ugc_toc_entry* e = string_to_toc(file, c.line, &stop);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(stop, 0);
        EXPECT_EQ(ugc_toc_find(file, c.tag), e);
        EXPECT_EQ(tag_of(e), c.tag);
        EXPECT_EQ(e->offset, c.offset);
        EXPECT_EQ(e->bytes, c.bytes);
        EXPECT_EQ(e->datlen, c.datlen);
        EXPECT_EQ(e->struct_count, c.struct_count);
        EXPECT_EQ(e->version, c.version);
        EXPECT_EQ(e->format, c.format);
        EXPECT_EQ(e->ratio, c.ratio);
        EXPECT_EQ(e->check1, c.check1);
        EXPECT_EQ(e->check2, c.check2);
        EXPECT_EQ(string_to_toc(file, "# a free slot", &stop), nullptr);
        EXPECT_EQ(ugc_toc_get_entries(file, nullptr), 1);
        ugc_dispose(&file);
    }
}

// The end of the data is asked of a file whose table is not read yet: it is read first.
TEST(ModelFileToc, EndOfDataReadsTheTableFirst) {
    const std::string text = three_chapters().text();
    write("unread.prt", text);
    Opened opened("unread.prt");
    ASSERT_TRUE(opened.ok);
    ugc_toc_free(opened.file);
    int64_t end = 0;
    ASSERT_EQ(ugc_toc_end_of_data(opened.file, &end), 0);
    EXPECT_EQ(end + 12, int64_t(text.size()));
    EXPECT_EQ(ugc_toc_get_entries(opened.file, nullptr), 3);
}

// A file without a rights record of its own is answered 129 when its table is
// read, and the retrieve options learn it; the file itself stays readable.
TEST(ModelFileToc, FilesWithoutRightsRecordAnswer129) {
    struct Case {
        const char* name;
        bool rights_chapter;
        int32_t exempt;
        int32_t expected;
    };
    const Case cases[] = {
        {"plain file", false, 0, UGC_NO_RIGHTS},
        {"file with an AppendTOC chapter", true, 0, 0},
        {"exempt file", false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelFile model = three_chapters();
        model.slots = 5;
        if (c.rights_chapter) {
            model.chapters.push_back({"AppendTOC", "cookie"});
        }
        write("rights.prt", model.text());
        DbmsOp_Info options;
        dbmsop_info_init(&options, DBMSOP_RETRIEVE);
        ugc_file* file = ugc_file_new(pfa_fopen_name("rights.prt", "rb", 0), u"rights.prt");
        file->dbmsop = &options;
        file->exempt = c.exempt;
        ASSERT_TRUE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr));
        EXPECT_EQ(options.area.retrieve.status, c.expected);
        EXPECT_EQ(file->error, 0);
        ugc_toc_free(file);
        EXPECT_EQ(ugc_toc_ensure_read(file), c.expected);
        // Found and read as any other chapter.
        const ugc_toc_entry* entry = ugc_find_tag_entry(file, u"FIRST");
        ASSERT_NE(entry, nullptr);
        std::string read(3, '\0');
        EXPECT_EQ(ugc_toc_read_stored(file, entry, read.data()), 0);
        EXPECT_EQ(read, "abc");
        ugc_dispose(&file);
    }
}

TEST(ModelFileToc, EntryFormats) {
    struct Case {
        int32_t format;
        int valid;
    };
    const Case cases[] = {{0, 1},    {32, 1},   {1, 1},          {6, 1},    {7, 0},
                          {0x11, 1}, {0x19, 0}, {0x1000 | 1, 0}, {0x901, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(ugc_toc_format_valid(c.format), c.valid) << c.format;
    }
}

TEST(ModelFileToc, FailedReadsExplainedByTheFileLength) {
    struct Case {
        const char* what;
        int cut;
        const char* appended;
        int32_t read_status;
        int32_t truncated;
    };
    const Case cases[] = {
        {"cut into the last chapter", 12 + 4, "", UGC_SHORT_READ, 1},
        {"longer than expected", 0, "user data\n", 0, 0},
        {"as expected", 0, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = three_chapters().text();
        text.resize(text.size() - size_t(c.cut));
        write("length.prt", text + c.appended);
        Opened opened("length.prt");
        ASSERT_TRUE(opened.ok);
        const ugc_toc_entry* last = ugc_toc_find(opened.file, u"THIRD");
        ASSERT_NE(last, nullptr);
        std::string read(size_t(last->bytes), '\0');
        EXPECT_EQ(ugc_toc_read_stored(opened.file, last, read.data()), c.read_status);
        const int64_t start = ugc_toc_absolute_offset(opened.file, last);
        EXPECT_EQ(ugc_check_toc_error(opened.file, u"THIRD", c.read_status, start, start + last->bytes),
                  c.truncated);
    }
}

TEST(ModelFileToc, GoesToTheEndOfTheFirstBlock) {
    const std::string text = three_chapters().text();
    write("end.prt", text);
    Opened opened("end.prt");
    ASSERT_TRUE(opened.ok);
    ASSERT_EQ(ugc_toc_go_to_end(opened.file), 0);
    char first[4] = {};
    ASSERT_EQ(ugc_read_bytes(opened.file, first, 3, 0), 3);
    EXPECT_EQ(std::string(first), "abc") << "the first chapter follows the block";
}

TEST(ModelFileToc, ReportsSpoiledSumsAsCorruptChapter) {
    ModelFile model = three_chapters();
    model.spoiled = {1};
    write("spoiled.prt", model.text());
    Opened opened("spoiled.prt");
    ASSERT_TRUE(opened.ok);
    const ugc_toc_entry* const* entries = nullptr;
    ASSERT_EQ(ugc_toc_get_entries(opened.file, &entries), 3);
    std::string read(size_t(entries[1]->bytes), '\0');
    EXPECT_EQ(ugc_toc_read_stored(opened.file, entries[1], read.data()), UGC_CORRUPT_CHAPTER);
    std::string first(size_t(entries[0]->bytes), '\0');
    EXPECT_EQ(ugc_toc_read_stored(opened.file, entries[0], first.data()), 0);
}

TEST(ModelFileToc, RefusesBadBlockHeaders) {
    struct Case {
        const char* what;
        std::string from;
        std::string to;
    };
    const Case cases[] = {
        {"fourth number not 17", " 80 17\n", " 80 16\n"},
        {"version 3", "#UGC_TOC 2 ", "#UGC_TOC 3 "},
        {"one slot", "#UGC_TOC 2 4 ", "#UGC_TOC 2 1 "},
        {"no number", " 80 17\n", " 80 x\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text = three_chapters().text();
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.from.size(), c.to);
        write("bad_header.prt", text);
        Opened opened("bad_header.prt");
        EXPECT_FALSE(opened.ok);
        ASSERT_NE(opened.file, nullptr);
        EXPECT_NE(opened.file->flags & UGC_FLAG_CORRUPT, 0u) << "an unreadable TOC marks the file corrupt";
    }
}

// Blocks after the first are reached through the link in a block's last slot.
std::string with_link(bool loop) {
    const ModelFile model = three_chapters();
    std::string text = model.text();
    const size_t banner = text.find("#Ozm/");
    // A second block after the end line; the first block's spare last slot links to it.
    const size_t second = text.size();
    std::string block = "#UGC_TOC 2 2 80 17\n";
    block += ModelFile::slot("EXTRA 0 0 0 1883 11 -1 0 0");
    char link[128];
    std::snprintf(link, sizeof link, "LINK %x 0 0 1883 11 -1 0 0", unsigned(second - banner));
    // In the loop the second block links back to itself.
    block += loop ? ModelFile::slot(link) : ModelFile::slot("#");
    const size_t last_slot = text.find("#UGC_TOC") + std::string("#UGC_TOC 2 4 80 17\n").size() + 3 * 80;
    text.replace(last_slot, 80, ModelFile::slot(link));
    return text + block;
}

TEST(ModelFileToc, FollowsLinksAndDropsTheLinkEntry) {
    write("linked.prt", with_link(false));
    Opened opened("linked.prt");
    ASSERT_TRUE(opened.ok);
    const ugc_toc_entry* const* entries = nullptr;
    ASSERT_EQ(ugc_toc_get_entries(opened.file, &entries), 4);
    EXPECT_EQ(tag_of(entries[3]), u"EXTRA");
    EXPECT_EQ(ugc_toc_find(opened.file, u"LINK"), nullptr);
}

TEST(ModelFileToc, RefusesLinksThatFormALoop) {
    write("loop.prt", with_link(true));
    Opened opened("loop.prt");
    EXPECT_FALSE(opened.ok);
}

TEST(ModelFileHeader, ChecksTypeAndCompatibility) {
    struct Case {
        const char* first_line;
        int32_t expected_type;
        bool opens;
        int32_t error;
        // The file-access type of the opened file, 0 to leave it.
        int32_t pfa_type = 0;
    };
    const Case cases[] = {
        {"#UGC:2 PART 1883 1269 5 0 0 11 12 13 1ab", 2, true, 0},
        {"#UGC:2 PART 1883 1270 5 0 0 11 12 13 1ab", 2, false, UGC_TOO_NEW},
        {"#UGC:2 PART 1883 1260 5 0 0 11 12 13 1ab", 1, false, 0},
        {"#UGC:2 ASSEMBLY 1883 1260 5 0 0 11 12 13 1ab", 1, true, 0},
        {"#UGC:2 PART 1883", 2, true, 0},
        {"#UGD:2 PART 1883 1260 5 0 0 11 12 13 1ab", 2, false, 0},
        {"#UGC:2 PART", 2, false, 0},
        {"#UGC:2 PART 1883 1260 5 0 0 11 12 13 1ab", 1, true, 0, 886},
        {"#UGC:2 ASSEMBLY 1883 1260 5 0 0 11 12 13 1ab", 2, true, 0, 886},
        {"#UGC:2 DRAWING 1883 1260 5 0 0 11 12 13 1ab", 2, false, 0, 886},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_line);
        ModelFile model = three_chapters();
        model.first_line = c.first_line;
        write("checked.prt", model.text());
        Opened opened("checked.prt", c.expected_type, c.pfa_type);
        EXPECT_EQ(opened.ok, c.opens);
        ASSERT_NE(opened.file, nullptr);
        EXPECT_EQ(opened.file->error, c.error);
    }
}

TEST(ModelFileHeader, TooNewFileRefusedSilentlyWhenTheOptionsAllowIt) {
    ModelFile model = three_chapters();
    model.first_line = "#UGC:2 PART 1883 1270 5 0 0 11 12 13 1ab";
    write("too_new.prt", model.text());
    struct Case {
        int32_t too_new;
        bool reported;
        int32_t state_after;
    };
    const Case cases[] = {{0, true, 0}, {1, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.too_new);
        DbmsOp_Info options;
        dbmsop_info_init(&options, DBMSOP_RETRIEVE);
        options.area.retrieve.too_new = c.too_new;
        ugc_file* file = ugc_file_new(pfa_fopen_name("too_new.prt", "rb", 0), u"too_new.prt");
        file->dbmsop = &options;
        const std::string printed = reports_of([&] {
            EXPECT_FALSE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr));
        });
        EXPECT_EQ(file->error, UGC_TOO_NEW);
        // The refusal is told by the catalogue's too-new message (file 14, not installed here), nothing else.
        EXPECT_EQ(printed.find("message file 14") != std::string::npos, c.reported) << printed;
        EXPECT_EQ(printed.empty(), !c.reported) << printed;
        EXPECT_EQ(options.area.retrieve.too_new, c.state_after);
        ugc_dispose(&file);
    }
}

TEST(ModelFileToc, EntryTagsInTheFilesCodePage) {
    struct Case {
        const char* what;
        const char* language;
        std::string tag;
        const char16_t* found;
    };
    const Case cases[] = {
        {"Windows-1251 (Russian)", "4", "\xC0\xC1", u"\u0410\u0411"},
        {"UTF-8", "804", "\xD0\x90\xD0\x91", u"\u0410\u0411"},
        {"ASCII", "4", "PLAIN", u"PLAIN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFile model;
        model.first_line = std::string("#UGC:2 PART 1883 1260 ") + c.language + " 0 0 11 12 13 1ab";
        model.chapters = {{c.tag, "abc"}};
        write("tags.prt", model.text());
        Opened opened("tags.prt");
        ASSERT_TRUE(opened.ok);
        const ugc_toc_entry* entry = ugc_toc_find(opened.file, c.found);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->bytes, 3);
    }
}

TEST(ModelFileToc, HeaderWithoutWidthTakesTheFirstEntryLine) {
    std::string text = three_chapters().text();
    const size_t at = text.find("#UGC_TOC 2 4 80 17\n");
    ASSERT_NE(at, std::string::npos);
    // The stated width is 0; a second blank keeps the header's length and so every offset.
    text.replace(at, 19, "#UGC_TOC 2 4 0  17\n");
    write("no_width.prt", text);
    std::string printed;
    int64_t end = 0;
    int32_t entries = -1;
    printed = reports_of([&] {
        Opened opened("no_width.prt");
        ASSERT_TRUE(opened.ok);
        entries = ugc_toc_get_entries(opened.file, nullptr);
        ASSERT_EQ(ugc_toc_end_of_data(opened.file, &end), 0);
        ASSERT_EQ(ugc_toc_go_to_end(opened.file), 0);
        int64_t after = 0;
        ugc_tell(opened.file, &after);
        EXPECT_EQ(after, int64_t(at) + 19 + 4 * 80);
    });
    EXPECT_EQ(entries, 3) << printed;
    EXPECT_NE(printed.find("uninitialized new toc"), std::string::npos) << printed;
}

TEST(ModelFileToc, FirstEntryPositionIsLearnedOnce) {
    write("three.prt", three_chapters().text());
    Opened opened("three.prt");
    ASSERT_TRUE(opened.ok);
    const int64_t start = opened.file->toc_start;
    int64_t at = 0;
    ASSERT_EQ(go_to_first_entry_with_update(opened.file), 0);
    ugc_tell(opened.file, &at);
    EXPECT_EQ(at, start + 19) << "after the block header";
    // Once known, the first entry is only sought: a wrong block start no longer matters.
    opened.file->toc_start = 1;
    ugc_seek(opened.file, 0);
    ASSERT_EQ(go_to_first_entry_with_update(opened.file), 0);
    ugc_tell(opened.file, &at);
    EXPECT_EQ(at, start + 19);
    // A new record looks for the header at the block start again.
    ugc_toc_free(opened.file);
    EXPECT_EQ(ugc_toc_get(opened.file), nullptr);
    EXPECT_EQ(ugc_toc_find_first(opened.file), UGC_BAD_ARGS) << "no record to find it for";
    ASSERT_EQ(ugc_init_toc_struct(opened.file), 0);
    EXPECT_NE(ugc_toc_get(opened.file), nullptr);
    EXPECT_EQ(go_to_first_entry_with_update(opened.file), UGC_NOT_FOUND);
    // Finding alone, from the banner: the file stands behind the header, the first entry not yet learned.
    opened.file->toc_start = -1;
    ASSERT_EQ(ugc_toc_find_first(opened.file), 0);
    ugc_tell(opened.file, &at);
    EXPECT_EQ(at, start + 19);
    EXPECT_EQ(opened.file->toc_start, start);
    opened.file->toc_start = 1;
    EXPECT_EQ(ugc_toc_find_first(opened.file), UGC_NOT_FOUND) << "still looked for at the block start";
}

TEST(ModelFileToc, BannerIsFoundWhenTheBlockStartIsUnknown) {
    write("three.prt", three_chapters().text());
    Opened opened("three.prt");
    ASSERT_TRUE(opened.ok);
    const int64_t start = opened.file->toc_start;
    ugc_toc_free(opened.file);
    opened.file->toc_start = -1;
    // A plain file carries no rights record.
    ASSERT_EQ(ugc_toc_ensure_read(opened.file), UGC_NO_RIGHTS);
    EXPECT_EQ(opened.file->toc_start, start);
    EXPECT_EQ(ugc_toc_get_entries(opened.file, nullptr), 3);
    int64_t at = 0;
    ugc_tell(opened.file, &at);
    EXPECT_EQ(at, start + 19) << "the read returns to the first entry";
}

TEST(ModelFileToc, LevelIdTextNeedsAPositiveNumber) {
    write("three.prt", three_chapters().text());
    Opened opened("three.prt");
    ASSERT_TRUE(opened.ok);
    int32_t refused = -1;
    const std::string printed = reports_of([&] { refused = ugc_set_toc_levid_str(opened.file, 0); });
    EXPECT_EQ(refused, 0);
    EXPECT_NE(printed.find("bad input"), std::string::npos) << printed;
    EXPECT_EQ(ugc_set_toc_levid_str(opened.file, 3), 1);
}

TEST(ModelFileHeader, UtfEightLanguageCodes) {
    ModelFile model = three_chapters();
    model.first_line = "#UGC:2 PART 1883 1260 805 0 0 11 12 13 1ab";
    write("utf8.prt", model.text());
    Opened opened("utf8.prt");
    ASSERT_TRUE(opened.ok);
    EXPECT_EQ(opened.file->utf8, 1);
    EXPECT_EQ(opened.file->language, 5);
    EXPECT_EQ(opened.file->identifier[0], 11u);
    EXPECT_EQ(opened.file->identifier[2], 13u);
    EXPECT_EQ(opened.file->conv.file_kind, 1) << "the texts are UTF-8";
}

TEST(ModelFileHeader, LanguageCodeChoosesTheConverters) {
    struct Case {
        const char* language;
        int32_t file_language;
        int32_t file_kind;
        int32_t transcoding;
        bool generic_message;
    };
    // The tests run in the Unicode running mode: the program's own texts are UTF-8.
    const Case cases[] = {
        {"3", 3, 11, 1, false},   // German: a Windows code page, converted
        {"803", 3, 1, 0, false},  // the same language saved as UTF-8
        {"11", 11, 25, 1, true},  // generic single-byte: a file saved with a bad language setting
        {"811", 11, 1, 0, false}, // not reported for a UTF-8 file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ModelFile model = three_chapters();
        model.first_line = std::string("#UGC:2 PART 1883 1260 ") + c.language + " 0 0 11 12 13 1ab";
        write("language.prt", model.text());
        const std::string printed = reports_of([&] {
            Opened opened("language.prt");
            ASSERT_TRUE(opened.ok);
            EXPECT_EQ(opened.file->language, c.file_language);
            EXPECT_EQ(opened.file->conv.file_kind, c.file_kind);
            EXPECT_EQ(opened.file->conv.native_kind, 1);
            EXPECT_EQ(opened.file->conv.transcoding, c.transcoding);
            EXPECT_EQ(opened.file->conv.file != nullptr, c.transcoding != 0);
            EXPECT_EQ(opened.file->conv.wide != nullptr, c.transcoding != 0);
        });
        EXPECT_EQ(printed.find("generic_SB; file saved with bad $LANG or $OZM_LANG") != std::string::npos,
                  c.generic_message)
            << printed;
    }
}

int repair_stub(int32_t* agreed) {
    *agreed = 1;
    return 0;
}

TEST(ModelFileHeader, InstanceNameOfOlderParts) {
    struct Case {
        const char* first_line;
        int32_t type;
        std::u16string name;
    };
    const Case cases[] = {
        {"#UGC:1 PART 300 1260 5 0 0", 2, u"bracket_inst"},
        {"#UGC:1 PART 800 1260 5 0 0", 2, u"NULL"},
        {"#UGC:1 DRAWING 300 1260 5 0 0", 4, u"NULL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_line);
        write("instance.prt",
              std::string(c.first_line) + "\n#Ozm/ENGINEER\n# note\nbracket_inst\n1 record\n");
        Opened opened("instance.prt", c.type);
        ASSERT_TRUE(opened.ok);
        EXPECT_EQ(opened.file->instance_name, c.name);
    }
}

TEST(ModelFileHeader, DosLineEndsOpenThroughARepairedCopyOnlyWhenTheHostAgrees) {
    const ModelFile model = three_chapters();
    const std::string text = model.text();
    std::string dossed;
    for (const char c : text) {
        dossed += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    write("dossed.prt", dossed);
    {
        Opened refused("dossed.prt");
        EXPECT_FALSE(refused.ok);
    }
    ASSERT_EQ(ozm_bind("correctfile_main", reinterpret_cast<ozm_bound_fn>(repair_stub)), 1);
    std::string temp_name;
    {
        Opened opened("dossed.prt");
        ASSERT_TRUE(opened.ok);
        temp_name = opened.file->temp_name;
        EXPECT_FALSE(temp_name.empty());
        EXPECT_EQ(ulmar::test::read_file(temp_name), text);
        const ugc_toc_entry* const* entries = nullptr;
        ASSERT_EQ(ugc_toc_get_entries(opened.file, &entries), 3);
        for (size_t i = 0; i < 3; ++i) {
            std::string read(size_t(entries[i]->bytes), '\0');
            EXPECT_EQ(ugc_toc_read_stored(opened.file, entries[i], read.data()), 0);
            EXPECT_EQ(read, model.chapters[i].bytes);
        }
        EXPECT_NE(ugc_get_first_pfa(opened.file), nullptr);
    }
    // A type whose open leaves the line ends as they are: the table's first read repairs the file.
    {
        Opened typed("dossed.prt", 29);
        ASSERT_TRUE(typed.ok);
        EXPECT_TRUE(typed.file->temp_name.empty());
        EXPECT_TRUE(ugc_toc_is_read(ugc_toc_ensure_read(typed.file)));
        EXPECT_FALSE(typed.file->temp_name.empty());
        const ugc_toc_entry* entry = ugc_find_tag_entry(typed.file, u"SECOND");
        ASSERT_NE(entry, nullptr);
        std::string read(size_t(entry->bytes), '\0');
        EXPECT_EQ(ugc_toc_read_stored(typed.file, entry, read.data()), 0);
        EXPECT_EQ(read, model.chapters[1].bytes);
    }
    // Only the banner line tells: the header was written without "\r".
    std::string banner_only = text;
    const size_t banner_end = banner_only.find('\n', banner_only.find("#Ozm/"));
    banner_only.insert(banner_end, "\r");
    write("banner_only.prt", banner_only);
    {
        Opened opened("banner_only.prt");
        ASSERT_TRUE(opened.ok);
        EXPECT_FALSE(opened.file->temp_name.empty());
        EXPECT_EQ(ugc_toc_get_entries(opened.file, nullptr), 3);
    }
    // The copy goes with the file; the original stays as it was.
    EXPECT_FALSE(std::filesystem::exists(temp_name));
    EXPECT_EQ(ulmar::test::read_file("dossed.prt"), dossed);
}

TEST(ModelFileHeader, DosVerdictFromTheFirstLineElseTheBanner) {
    const std::string text = three_chapters().text();
    const size_t first_end = text.find('\n');
    const size_t banner_end = text.find('\n', text.find("#Ozm/"));
    struct Case {
        const char* name;
        std::string bytes;
        bool dos;
    };
    const Case cases[] = {
        {"plain", text, false},
        {"first line", std::string(text).insert(first_end, "\r"), true},
        {"banner only", std::string(text).insert(banner_end, "\r"), true},
        {"no banner", "#UGC:2 PART\nno banner here\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("verdict.prt", c.bytes);
        ugc_file* file = ugc_file_new(pfa_fopen_name("verdict.prt", "rb", 0), u"verdict.prt");
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(ugc_seek(file, 5));
        EXPECT_EQ(ugc_is_dossed(file), c.dos ? 1 : 0);
        int64_t at = 0;
        ugc_tell(file, &at);
        EXPECT_EQ(at, 5) << "the position is kept";
        write("verdict.prt", text);
        EXPECT_EQ(ugc_is_dossed(file), c.dos ? 1 : 0) << "the verdict is kept";
        ugc_dispose(&file);
    }
}

} // namespace

namespace {

TEST(ModelFileHeader, HeaderFileReportsToTheErrorStream) {
    struct Case {
        const char* what;
        std::string text;
        int32_t result;
        const char* message;
    };
    const Case cases[] = {
        {"empty file", "", 0, "msgs.prt  : can not open for reading\n"},
        {"first line without a version", "#UGC PART\n", 0,
         "msgs.prt  : can not open for reading, bad magic number\n"},
        {"kind-2 line without a mark", "#UGC:2 PART 1883 1 2 3 4 5 6 7\nPROD x\n", 0,
         "Error in header_file\n"},
        {"readable header", "#UGC:1 PART 1883 1 2 3 4\n#Ozm/ENGINEER\n", 25, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write("msgs.prt", c.text);
        pfa* errors = pfa_fopen_name("msgs.txt", "wb", 0);
        ASSERT_NE(errors, nullptr);
        ugc_file* file = ugc_file_new(pfa_fopen_name("msgs.prt", "rb", 0), u"msgs.prt");
        char first_line[UGC_FIRST_LINE_SIZE];
        char header_text[UGC_HEADER_TEXT_SIZE];
        int32_t kind = -1;
        int32_t version = 0;
        EXPECT_EQ(header_file(file, UGC_LINE_SIZE, first_line, header_text, &kind, nullptr, &version, nullptr,
                              errors),
                  c.result);
        pfa_dispose(&errors);
        EXPECT_EQ(ulmar::test::read_file("msgs.txt"), c.message);
        ugc_dispose(&file);
    }
}

TEST(ModelFileHeader, HeaderFileContinuesTheLineBehindAPrefix) {
    write("prefix.prt", "PART 1883 1 2 3 4\n#Ozm/ENGINEER\n");
    ugc_file* file = ugc_file_new(pfa_fopen_name("prefix.prt", "rb", 0), u"prefix.prt");
    char first_line[UGC_FIRST_LINE_SIZE];
    char header_text[UGC_HEADER_TEXT_SIZE];
    int32_t kind = -1;
    int32_t version = 0;
    EXPECT_EQ(header_file(file, UGC_LINE_SIZE, first_line, header_text, &kind, nullptr, &version, nullptr,
                          nullptr, "#UGC:1 "),
              25);
    EXPECT_STREQ(first_line, "#UGC:1 PART 1883 1 2 3 4\n");
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(version, 1883);
    ugc_dispose(&file);
}

} // namespace

namespace {

int marker = 0;

// The host's metadata loader: the user text comes back as the first result.
int fake_unload_pmeta(void* user_text, void** first, void** second) {
    *first = user_text;
    *second = &marker;
    return 0;
}

const bool unload_bound = ozm_bind("unload_pmeta", reinterpret_cast<ozm_bound_fn>(fake_unload_pmeta));

struct PostSeen {
    int calls = 0;
    ugc_metadata metadata{};
    int32_t version = 0;
    bool has_toc = false;
    bool raise = false;
};

PostSeen* seen = nullptr;

int32_t record_post(ugc_file* file, ugc_metadata* metadata, int32_t version, void*) {
    ++seen->calls;
    seen->metadata = *metadata;
    seen->version = version;
    seen->has_toc = file->toc != nullptr;
    if (seen->raise) {
        file->error = UGC_FAILURE;
    }
    return 0;
}

TEST(ModelFileHeader, PostFunctionGetsTheHostsMetadata) {
    ASSERT_TRUE(unload_bound);
    struct Case {
        const char* what;
        const char* first_line;
        bool user_text;
        bool raise;
        bool opens;
        bool has_toc;
    };
    const Case cases[] = {
        {"records", "#UGC:2 PART 1883 1260 5 0 0 11 12 13 1ab", true, false, true, true},
        {"memory-mapped data: no table of contents", "#UGC:2 PART 1883 1260 5 0 2 11 12 13 1ab", true, false,
         true, false},
        {"no user text: empty metadata", "#UGC:2 PART 1883 1260 5 0 0 11 12 13 1ab", false, false, true,
         true},
        {"the post function fails the open", "#UGC:2 PART 1883 1260 5 0 0 11 12 13 1ab", true, true, false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFile model = three_chapters();
        model.first_line = c.first_line;
        write("post.prt", model.text());
        PostSeen post;
        post.raise = c.raise;
        seen = &post;
        char user_text[] = "user";
        ugc_file* file = ugc_file_new(pfa_fopen_name("post.prt", "rb", 0), u"post.prt");
        EXPECT_EQ(ugc_get_header(2, file, nullptr, c.user_text ? user_text : nullptr, record_post, nullptr,
                                 nullptr, 0, 0, nullptr),
                  c.opens);
        EXPECT_EQ(post.calls, 1);
        EXPECT_EQ(post.version, 1883);
        EXPECT_EQ(post.has_toc, c.has_toc);
        EXPECT_EQ(post.metadata.first, c.user_text ? user_text : nullptr);
        EXPECT_EQ(post.metadata.second, c.user_text ? &marker : nullptr);
        ugc_dispose(&file);
        seen = nullptr;
    }
}

// Files from version 956 whose table of contents is not read at open are left
// after its first block once the post function has run, where their records go on.
TEST(ModelFileHeader, OlderFilesGoOnAfterTheFirstTableBlock) {
    struct Case {
        const char* what;
        const char* version;
        bool post;
        bool after_block;
    };
    const Case cases[] = {
        {"version 1000 with a post function", "1000", true, true},
        {"version 1000 without one", "1000", false, false},
        {"version 955", "955", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFile model = three_chapters();
        model.first_line = std::string("#UGC:2 PART ") + c.version + " 1260 5 0 0 11 12 13 1ab";
        const std::string text = model.text();
        write("older.prt", text);
        PostSeen post;
        seen = &post;
        ugc_file* file = ugc_file_new(pfa_fopen_name("older.prt", "rb", 0), u"older.prt");
        ASSERT_TRUE(ugc_get_header(2, file, nullptr, nullptr, c.post ? record_post : nullptr, nullptr,
                                   nullptr, 0, 0, nullptr));
        int64_t at = 0;
        ugc_tell(file, &at);
        // The first chapter follows the block directly.
        EXPECT_EQ(size_t(at) == text.find("abc"), c.after_block) << at;
        ugc_dispose(&file);
        seen = nullptr;
    }
}

TEST(ModelFileHeader, ContentHintsNameTheFilesModel) {
    struct Case {
        const char* name;
        int reading;
        int32_t file_type;
        int32_t target_type;
        bool options;
        int32_t rights_flag;
        uint32_t extra_flags;
        // Expected: none set, or the model, dependency, flags and properties.
        bool set;
        const char* model;
        int32_t dependency;
        int32_t flags;
        int32_t properties;
    };
    const Case cases[] = {
        {"reading, the file itself", 1, 2, 2, false, 0, 0, true, "hinted.prt", 2, 1, 0},
        {"reading under a configuration", 1, 2, 2, true, 0, 0, true, "config.asm", 0x13, 4, 0},
        {"a rights-managed file", 1, 2, 2, false, 1, 0, true, "hinted.prt", 2, 0xB, 0},
        {"in a tag-control pass", 1, 2, 2, false, 0, UGC_FLAG_TAG_CONTROL, true, "hinted.prt", 2, 9, 0},
        {"a target of another type", 1, 2, 4, false, 0, 0, false, "", 0, 0, 0},
        {"writing, with the author", 0, 2, 4, false, 0, 0, true, "hinted.prt", 0, 1, 2},
        {"an instance part without options", 1, 50, 50, false, 0, 0, false, "", 0, 0, 0},
        {"an instance assembly without options", 1, 51, 51, false, 0, 0, false, "", 0, 0, 0},
        {"an instance part under a configuration", 1, 50, 50, true, 0, 0, true, "config.asm", 0x13, 4, 0},
        {"writing an instance part", 0, 50, 50, false, 0, 0, true, "hinted.prt", 0, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ugc_file* file = ugc_file_new(pfa_new_file_from_wname(u"hinted.prt"), u"hinted.prt");
        ASSERT_NE(file, nullptr);
        file->object_type = c.file_type;
        file->rights_flag = c.rights_flag;
        file->flags |= c.extra_flags;
        DbmsOp_Info options;
        dbmsop_info_init(&options, DBMSOP_RETRIEVE);
        options.area.retrieve.retr_mode = 3;
        options.area.retrieve.locked = 1;
        options.cfg_number = 4;
        options.cfg_name = u"config.asm";
        file->dbmsop = c.options ? &options : nullptr;
        pfa* target = pfa_new_file_from_wname(u"target.prt");
        target->obj_type = c.target_type; // instance types need not be in this installation's registry
        const std::string reports =
            modelfile_test::reports_of([&] { EXPECT_EQ(ugc_set_pfa_context(file, target, c.reading), 0); });
        EXPECT_EQ(reports.find("How did I get here?") != std::string::npos, c.extra_flags != 0);
        pfa_content_hints* hints = nullptr;
        int32_t dependency = 0;
        int32_t flags = 0;
        int32_t count = 0;
        pfa_content_property* properties = nullptr;
        const int32_t got =
            pfa_get_content_hints(target, &hints, &dependency, &flags, nullptr, &count, &properties);
        EXPECT_EQ(got == 0, c.set);
        if (c.set && got == 0) {
            ASSERT_NE(hints, nullptr);
            const std::u16string model(hints->model_name);
            EXPECT_EQ(std::string(model.begin(), model.end()), c.model);
            EXPECT_EQ(dependency, c.dependency);
            EXPECT_EQ(flags, c.flags);
            ASSERT_EQ(count, c.properties);
            if (count == 2) {
                EXPECT_EQ(properties[0].id, 1);
                EXPECT_STREQ(properties[0].text, "OZME");
                EXPECT_EQ(properties[1].id, 2);
                EXPECT_STREQ(properties[1].text, "4.0");
            }
        }
        pfa_free_ozm_file(&target);
        file->dbmsop = nullptr;
        ugc_dispose(&file);
    }
}

struct Note {
    char title[16];
    char tag[8];
    char16_t wide[16];
};

const ugc_dd_entry kNoteFields[] = {
    dd::field("title", UGC_DD_STRING, 1, offsetof(Note, title), 16),
    dd::field("tag", UGC_DD_STRING, 1, offsetof(Note, tag), 8),
    dd::field("wide", UGC_DD_WSTRING, 2, offsetof(Note, wide), 16),
};
const ugc_dd_entry kNote = dd::structure("Note", sizeof(Note), kNoteFields, 3);

// A Note whose texts are "Привет", "Привет" and "Мир" in Windows-1251, as a Russian file stores them.
std::vector<uint8_t> cp1251_note() {
    std::vector<uint8_t> bytes = {UGC22C_DECLARATOR, 0, 'N', 'o', 't', 'e', 0, UGC22C_STRUCT};
    const auto text = [&](uint8_t type, const char* name, std::initializer_list<uint8_t> value) {
        bytes.push_back(UGC22C_DECLARATOR);
        bytes.push_back(type);
        bytes.insert(bytes.end(), name, name + std::strlen(name) + 1);
        bytes.insert(bytes.end(), value);
    };
    text(UGC_DD_STRING, "title", {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, 0});
    text(UGC_DD_STRING, "tag", {0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, 0});
    text(UGC_DD_WSTRING, "wide", {0xCC, 0xE8, 0xF0, 0});
    return bytes;
}

// The program reads UTF-8 texts: a Russian file's strings come out converted, a string longer than
// its field is cut at the field's last byte and the file says a string was cut.
TEST(ModelFileStrings, TextsOfARussianFileAreConvertedForTheProgram) {
    ModelFile model = three_chapters();
    model.first_line = "#UGC:2 PART 1883 1260 4 0 0 11 12 13 1ab";
    write("russian.prt", model.text());
    Opened opened("russian.prt");
    ASSERT_TRUE(opened.ok);
    ASSERT_EQ(opened.file->conv.transcoding, 1);
    const std::vector<uint8_t> bytes = cp1251_note();
    Note note{};
    ASSERT_EQ(ugc22_read_struct_bytes(opened.file, &kNote, &note, bytes.data(), int32_t(bytes.size())), 0);
    EXPECT_STREQ(note.title, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82") << "Привет in UTF-8";
    EXPECT_STREQ(note.tag, "\xD0\x9F\xD1\x80\xD0\xB8\xD0") << "seven bytes and the terminator";
    EXPECT_EQ(ugc_set_string_truncated(opened.file, 0), 1);
    EXPECT_EQ(std::u16string(note.wide), u"\u041C\u0438\u0440");
}

// A UTF-8 file's texts are taken as they stand, a long one cut to its field; the wide texts of files up to
// version 1418 are widened by the session's legacy conversion.
TEST(ModelFileStrings, UntranscodedFilesReadTheirBytes) {
    ModelFile model = three_chapters();
    model.first_line = "#UGC:2 PART 1883 1260 804 0 0 11 12 13 1ab";
    write("utf8.prt", model.text());
    Opened opened("utf8.prt");
    ASSERT_TRUE(opened.ok);
    ASSERT_EQ(opened.file->conv.transcoding, 0);
    const uint8_t title[] = {UGC22C_DECLARATOR,
                             0,
                             'N',
                             'o',
                             't',
                             'e',
                             0,
                             UGC22C_STRUCT,
                             UGC22C_DECLARATOR,
                             UGC_DD_STRING,
                             't',
                             'i',
                             't',
                             'l',
                             'e',
                             0,
                             0xD0,
                             0x9C,
                             0xD0,
                             0xB8,
                             0xD1,
                             0x80,
                             0,
                             UGC22C_DECLARATOR,
                             UGC_DD_STRING,
                             't',
                             'a',
                             'g',
                             0,
                             'l',
                             'o',
                             'n',
                             'g',
                             'e',
                             'r',
                             ' ',
                             't',
                             'a',
                             'g',
                             0,
                             UGC22C_DECLARATOR,
                             UGC_DD_WSTRING,
                             'w',
                             'i',
                             'd',
                             'e',
                             0,
                             'a',
                             'b',
                             0};
    Note note{};
    ASSERT_EQ(ugc22_read_struct_bytes(opened.file, &kNote, &note, title, int32_t(sizeof title)), 0);
    EXPECT_STREQ(note.title, "\xD0\x9C\xD0\xB8\xD1\x80");
    EXPECT_STREQ(note.tag, "longer ") << "a cut value leaves the next field's declarator whole";
    EXPECT_EQ(std::u16string(note.wide), u"ab");
    EXPECT_EQ(ugc_file_type_table(opened.file, 0)[UGC_DD_WSTRING].reader, ugc22_read_wstring_buf);
    EXPECT_EQ(ugc_file_type_table(opened.file, 1)[UGC_DD_STRING].reader, ugc22_read_string_alloc);
    EXPECT_EQ(ugc_file_type_table(opened.file, 1)[UGC_DD_INT].reader, nullptr)
        << "only strings through a pointer";

    opened.file->version = 1418;
    ASSERT_EQ(ugc_setup_type_tables(opened.file), 0);
    EXPECT_EQ(ugc_file_type_table(opened.file, 0)[UGC_DD_WSTRING].reader, ugc22_read_legacy_wstring_buf);
    Note old{};
    ASSERT_EQ(ugc22_read_struct_bytes(opened.file, &kNote, &old, title, int32_t(sizeof title)), 0);
    EXPECT_EQ(std::u16string(old.wide), u"ab");
}

TEST(ModelFileStrings, TypeTablesNeedTheConvertersFirst) {
    ugc_file* file = ugc_file_new(nullptr, u"no converters");
    int32_t result = 0;
    const std::string printed = reports_of([&] { result = ugc_setup_type_tables(file); });
    EXPECT_EQ(result, UGC_BAD_ARGS);
    EXPECT_NE(printed.find("need to set up converters first"), std::string::npos) << printed;
    EXPECT_EQ(ugc_file_type_table(file, 0), ugc_type_table(0)) << "reads go on with the base rows";
    ASSERT_EQ(ugc_setup_converters(file, 4, 0, 0), 0);
    EXPECT_EQ(ugc_setup_type_tables(file), 0);
    EXPECT_EQ(ugc_file_type_table(file, 0)[UGC_DD_STRING].reader, ugc22_conv_read_string_buf);
    EXPECT_EQ(ugc_file_type_table(file, 1)[UGC_DD_STRING].reader, ugc22_mbconv_read_string_alloc);
    EXPECT_EQ(ugc_file_type_table(file, 1)[UGC_DD_WSTRING].reader, ugc22_conv_read_wstring_alloc);
    ugc_dispose(&file);
}

} // namespace

namespace {

// A caller that has buffered the first header line itself hands it on; more than a line is refused.
TEST(ModelFile, AKeptLineIsTheFirstHeaderLine) {
    write("kept.prt", "junk\n" + three_chapters().text());
    ugc_file* file = ugc_file_new(pfa_fopen_name("kept.prt", "rb", 0), u"kept.prt");
    ugc_buffer_setup(file, 0x20000);
    {
        const ugc_read_size_cap one_line(file, 5);
        char line[UGC_LINE_SIZE];
        ASSERT_NE(ugc_read_line(file, line, UGC_LINE_SIZE), nullptr);
        ASSERT_STREQ(line, "junk\n");
    }
    EXPECT_TRUE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, nullptr))
        << "read on from the kept place";
    EXPECT_GT(file->version, 0);
    ugc_dispose(&file);

    // Not kept, the header is read from the buffer's file position: the junk line comes first.
    file = ugc_file_new(pfa_fopen_name("kept.prt", "rb", 0), u"kept.prt");
    EXPECT_FALSE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr));
    ugc_dispose(&file);

    write("kept_long.prt", "junk\n" + three_chapters().text() + std::string(2000, 'u'));
    file = ugc_file_new(pfa_fopen_name("kept_long.prt", "rb", 0), u"kept_long.prt");
    ugc_buffer_setup(file, 0x20000);
    char line[UGC_LINE_SIZE];
    ASSERT_NE(ugc_read_line(file, line, UGC_LINE_SIZE), nullptr); // the whole file is buffered
    bool opened = true;
    const std::string reports = reports_of(
        [&] { opened = ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 1, nullptr); });
    EXPECT_FALSE(opened);
    EXPECT_NE(reports.find("line too long"), std::string::npos) << reports;
    ugc_dispose(&file);
}

} // namespace
