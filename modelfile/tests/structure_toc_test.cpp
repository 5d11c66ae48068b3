// The structure form of the table of contents (files up to version 1250),
// written by the test: "@Toc " and the structure's record line, then 128
// strings, each on a record line after its level id "2 n ". Blocks are linked
// through their last string; its offset counts from the banner.
#include "model_writer.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_toc.h"
#include "pfa/pfa_file.h"
#include "reports.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using modelfile_test::Chapter;

constexpr int kSlots = 128;

std::string entry_line(const std::string& tag, size_t offset, const std::string& bytes, int format) {
    int32_t check1 = 0;
    int32_t check2 = 0;
    modelfile_test::sums(bytes, &check1, &check2);
    char line[128];
    std::snprintf(line, sizeof line, "%s %zx %zx %d %d %d %d %04x %04x", tag.c_str(), offset, bytes.size(), 1,
                  1250, format, -1, unsigned(check1), unsigned(check2));
    return line;
}

// One block: the strings given, "#" for the rest, the link (if any) as the last.
// `before_record` stands between "@Toc " and the structure's record line (comments, say).
std::string block_text(const std::vector<std::string>& strings, const std::string& link,
                       const std::string& before_record = "") {
    std::string text = "@Toc 1\n" + before_record + "0 1\n";
    for (int n = 1; n <= kSlots; ++n) {
        std::string s = n == kSlots && !link.empty()                ? link
                        : size_t(n) <= strings.size() && n < kSlots ? strings[size_t(n) - 1]
                                                                    : "#";
        s.resize(80, ' ');
        text += "2 " + std::to_string(n) + " " + s + "\n";
    }
    return text;
}

struct StructureFile {
    std::string head = "#UGC:2 PART 1250 1260 5 0 0 11 12 13 1ab\n#- PROD Ozm\n#-END_OF_UGC_HEADER\n";
    std::string banner = "#Ozm/ENGINEER Release 9.0\n";
    // Chapters listed in the first block, and those of a second block linked from it.
    std::vector<Chapter> first;
    std::vector<Chapter> second;
    // Replaces the link's offset when not negative (0 is a broken link).
    long link_offset = -1;
    // The second block links back to the first.
    bool loop = false;
    std::string before_record;

    std::string text() const {
        const size_t block_bytes = block_text({}, "", before_record).size();
        // Offsets count from the banner line; each block's chapters follow it.
        size_t at = banner.size() + block_bytes;
        const auto lay_out = [&at](const std::vector<Chapter>& chapters, std::vector<std::string>* lines) {
            std::string data;
            for (const Chapter& c : chapters) {
                lines->push_back(entry_line(c.tag, at, c.bytes, c.format));
                at += c.bytes.size();
                data += c.bytes;
            }
            return data;
        };
        std::vector<std::string> first_lines;
        const std::string data = lay_out(first, &first_lines);
        std::string link;
        std::string second_block;
        if (!second.empty()) {
            const size_t second_at = at;
            at += block_bytes;
            std::vector<std::string> second_lines;
            const std::string second_data = lay_out(second, &second_lines);
            const std::string back = loop ? entry_line("LINK", banner.size(), "", 17) : "";
            second_block = block_text(second_lines, back, before_record) + second_data;
            link = entry_line("LINK", link_offset >= 0 ? size_t(link_offset) : second_at, "", 17);
        }
        return head + banner + block_text(first_lines, link, before_record) + data + second_block + "#END_OF_UGC\n";
    }
};

ugc_file* opened(const std::string& path) {
    ugc_file* file = ugc_file_new(pfa_fopen_name(path.c_str(), "rb", 0), u"structure.prt");
    EXPECT_TRUE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr));
    return file;
}

std::vector<std::u16string> tags_of(ugc_file* file) {
    const ugc_toc_entry* const* entries = nullptr;
    std::vector<std::u16string> tags;
    for (int32_t i = 0, n = ugc_toc_get_entries(file, &entries); i < n; ++i) {
        tags.emplace_back(entries[i]->tag);
    }
    return tags;
}

// The structure's record line is the next record of level 0: comment lines before it are no record.
TEST(StructureToc, CommentsBeforeTheRecordLineAreSkipped) {
    StructureFile model;
    model.before_record = "# written by hand\n#\n";
    model.first = {{"FIRST", "abc"}, {"SECOND", "defg\n"}};
    model.second = {{"THIRD", "line one\n"}};
    const std::string text = model.text();
    modelfile_test::write("structure_comments.prt", text);
    ugc_file* file = opened("structure_comments.prt");
    ASSERT_TRUE(ugc_toc_is_read(ugc_toc_ensure_read(file)));
    EXPECT_EQ(tags_of(file), (std::vector<std::u16string>{u"FIRST", u"SECOND", u"THIRD"}));
    const ugc_toc_entry* entry = ugc_find_tag_entry(file, u"SECOND");
    ASSERT_NE(entry, nullptr);
    std::string read(5, '\0');
    EXPECT_EQ(ugc_toc_read_stored(file, entry, read.data()), 0);
    EXPECT_EQ(read, "defg\n");
    ugc_dispose(&file);
}

TEST(StructureToc, ListsTheChaptersOfLinkedBlocks) {
    StructureFile model;
    model.first = {{"FIRST", "abc"}, {"SECOND", std::string(300, 'x') + "\n"}};
    model.second = {{"THIRD", "line one\nline two\n"}};
    const std::string text = model.text();
    modelfile_test::write("structure.prt", text);
    ugc_file* file = opened("structure.prt");
    ASSERT_TRUE(ugc_toc_is_read(ugc_toc_ensure_read(file)));
    EXPECT_EQ(tags_of(file), (std::vector<std::u16string>{u"FIRST", u"SECOND", u"THIRD"}))
        << "the link is not an entry";
    for (const Chapter& c : {model.first[0], model.first[1], model.second[0]}) {
        SCOPED_TRACE(c.tag);
        const std::u16string tag(c.tag.begin(), c.tag.end());
        const ugc_toc_entry* entry = ugc_find_tag_entry(file, tag.c_str());
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(text.substr(size_t(ugc_toc_absolute_offset(file, entry)), c.bytes.size()), c.bytes);
        std::string read(c.bytes.size(), '\0');
        EXPECT_EQ(ugc_toc_read_stored(file, entry, read.data()), 0);
        EXPECT_EQ(read, c.bytes);
    }
    int64_t end = 0;
    ASSERT_EQ(ugc_toc_end_of_data(file, &end), 0);
    EXPECT_EQ(end + 12, int64_t(text.size())) << "the end line follows the last chapter";
    // The first block ends where its lines do, though they widen with their level ids.
    ASSERT_EQ(ugc_toc_go_to_end(file), 0);
    int64_t at = 0;
    ugc_tell(file, &at);
    EXPECT_EQ(size_t(at), model.head.size() + model.banner.size() + block_text({}, "").size());
    ugc_dispose(&file);
}

TEST(StructureToc, EntriesOfAnInvalidFormatAreDropped) {
    StructureFile model;
    model.first = {{"FIRST", "abc"}, {"BAD", "def", 0x18}, {"LAST", "ghi"}};
    modelfile_test::write("structure.prt", model.text());
    ugc_file* file = opened("structure.prt");
    ASSERT_TRUE(ugc_toc_is_read(ugc_toc_ensure_read(file)));
    EXPECT_EQ(tags_of(file), (std::vector<std::u16string>{u"FIRST", u"LAST"}));
    ugc_dispose(&file);
}

// The file's version tells the form: a block of the other form is no table of contents.
TEST(StructureToc, TheFormFollowsTheFileVersion) {
    StructureFile structure;
    structure.first = {{"FIRST", "abc"}};
    std::string newer = structure.text();
    newer.replace(newer.find(" 1250 "), 6, " 1251 ");
    modelfile_test::ModelFile lines;
    lines.chapters = {{"FIRST", "abc"}};
    std::string older = lines.text();
    older.replace(older.find(" 1883 "), 6, " 1250 ");
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"structure form in a file of version 1251", newer},
        {"line form in a file of version 1250", older},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modelfile_test::write("form.prt", c.text);
        ugc_file* file = ugc_file_new(pfa_fopen_name("form.prt", "rb", 0), u"form.prt");
        (void)ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0,
                             nullptr); // the open may refuse the table already
        EXPECT_FALSE(ugc_toc_is_read(ugc_toc_ensure_read(file)));
        EXPECT_EQ(ugc_find_tag_entry(file, u"FIRST"), nullptr);
        ugc_dispose(&file);
    }
}

TEST(StructureToc, BrokenLinksAreRefused) {
    struct Case {
        const char* name;
        long link_offset;
        bool loop;
        const char* reported;
    };
    const Case cases[] = {
        {"link offset 0", 0, false, "toc line corrupted! Can't get next toc offset in structure.prt, 1250"},
        {"link into a chapter", 5, false, ""},
        {"links that form a loop", -1, true, "toc links loop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StructureFile model;
        model.first = {{"FIRST", "abc"}};
        model.second = {{"SECOND", "def"}};
        model.link_offset = c.link_offset;
        model.loop = c.loop;
        modelfile_test::write("structure.prt", model.text());
        ugc_file* file = opened("structure.prt");
        int32_t read = 0;
        const std::string printed = modelfile_test::reports_of([&] { read = ugc_toc_ensure_read(file); });
        EXPECT_EQ(read, UGC_CORRUPT_CHAPTER);
        EXPECT_NE(printed.find(c.reported), std::string::npos) << printed;
        EXPECT_EQ(ugc_find_tag_entry(file, u"FIRST"), nullptr);
        ugc_dispose(&file);
    }
}

} // namespace
