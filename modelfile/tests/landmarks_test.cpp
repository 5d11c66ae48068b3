// The landmarks of a flat model file: the banner found again when its stored
// position is wrong, the end line with and without user data behind it, and
// the user data of files older than version 960.
#include "model_writer.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_landmarks.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "pfa/pfa_file.h"
#include "reports.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Opened {
    ugc_file* file = nullptr;

    // Object types: 2 a part, 20 a project.
    explicit Opened(const std::string& path, int32_t object_type = 20) {
        pfa* stream = pfa_fopen_name(path.c_str(), "rb", 0);
        EXPECT_NE(stream, nullptr);
        file = ugc_file_new(stream, u"landmarks");
        EXPECT_NE(ugc_get_header(object_type, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr),
                  0);
    }
    ~Opened() { ugc_dispose(&file); }
    int64_t position() const {
        int64_t at = -1;
        ugc_tell(file, &at);
        return at;
    }
};

// PROJECT files are not wholly covered by their table of contents, so their end line is looked for.
modelfile_test::ModelFile model_of(const std::string& version, const std::string& type = "PROJECT") {
    modelfile_test::ModelFile model;
    model.first_line = "#UGC:2 " + type + " " + version + " 1260 5 0 0 11 12 13 1ab";
    model.absolute_offsets = std::stoi(version) < 960;
    model.chapters = {{"First", "#First\nsome bytes\n"}, {"Second", "#Second\nmore bytes\n"}};
    return model;
}

const std::string kUserData = "#UGC_USER_DATA\nkept by the host\n#END_OF_USER_DATA\n";

TEST(Landmarks, EndLineAtTheEndOrBeforeUserData) {
    struct Case {
        const char* name;
        std::string version;
        std::string appended;
        int32_t user_data;
    };
    const Case cases[] = {
        {"end line last", "1883", "", UGC_CORRUPT_FILE},
        {"end line where the table of contents says data ends", "1883", kUserData, UGC_CORRUPT_FILE},
        {"old file without user data", "959", "", -1},
        {"old file with user data", "959", kUserData, UGC_HAS_USER_DATA},
        {"user data of a newer file does not count", "960", kUserData, UGC_CORRUPT_FILE},
    };
    for (const Case& c : cases) {
        const bool part = c.version == "1883" && !c.appended.empty();
        const std::string text = model_of(c.version, part ? "PART" : "PROJECT").text();
        modelfile_test::write("landmarks.prt", text + c.appended);
        Opened opened("landmarks.prt", part ? 2 : 20);
        ASSERT_EQ(ugc_go_to_end_line(opened.file), 0) << c.name;
        EXPECT_EQ(opened.position(), int64_t(text.size()) - 12) << c.name;
        EXPECT_EQ(ugc_has_user_data(opened.file), c.user_data) << c.name;
    }
}

TEST(Landmarks, MissingEndLineKeepsThePosition) {
    std::string text = model_of("1883").text();
    text.resize(text.size() - 12);
    modelfile_test::write("no_end.prt", text);
    Opened opened("no_end.prt");
    const int64_t before = opened.position();
    EXPECT_EQ(ugc_go_to_end_line(opened.file), UGC_FAILURE);
    EXPECT_EQ(opened.position(), before);
}

TEST(Landmarks, WrongBannerPositionIsFoundAgain) {
    const modelfile_test::ModelFile model = model_of("1883");
    modelfile_test::write("banner.prt", model.text());
    Opened opened("banner.prt");
    const int64_t banner = int64_t(model.header().size());
    ASSERT_EQ(opened.file->banner_pos, banner);
    char line[UGC_BANNER_LINE_SIZE] = {};
    ASSERT_EQ(go_to_ugc_banner_low(line, opened.file, 0), 0);
    EXPECT_EQ(std::string(line), model.banner + "\n");
    EXPECT_EQ(opened.position(), banner);

    opened.file->banner_pos = int64_t(model.text().find("some bytes"));
    ASSERT_EQ(go_to_ugc_banner_low(line, opened.file, 1), 0);
    EXPECT_EQ(opened.file->banner_pos, banner);
    EXPECT_EQ(opened.position(), banner + int64_t(model.banner.size()) + 1) << "left after the line";
}

// The search reads every line before the banner, however far it lies.
TEST(Landmarks, BannerBehindManyLinesIsFound) {
    std::string text;
    while (text.size() < 40000) {
        text += std::string(99, 'x') + "\n";
    }
    const int64_t banner = int64_t(text.size());
    text += "#Ozm/ENGINEER Release 9.0\n";
    modelfile_test::write("late_banner.txt", text);
    pfa* stream = pfa_fopen_name("late_banner.txt", "rb", 0);
    ASSERT_NE(stream, nullptr);
    ugc_file* file = ugc_file_new(stream, u"late banner");
    ugc_buffer_setup(file, 4096);
    char line[UGC_BANNER_LINE_SIZE] = {};
    EXPECT_EQ(go_to_ugc_banner_low(line, file, 0), 0);
    EXPECT_EQ(file->banner_pos, banner);
    EXPECT_STREQ(line, "#Ozm/ENGINEER Release 9.0\n");
    ugc_dispose(&file);
}

TEST(Landmarks, FileWithoutBannerFails) {
    modelfile_test::write("plain.txt", std::string(100, 'x') + "\n");
    pfa* stream = pfa_fopen_name("plain.txt", "rb", 0);
    ASSERT_NE(stream, nullptr);
    ugc_file* file = ugc_file_new(stream, u"plain");
    ugc_buffer_setup(file, 4096);
    EXPECT_EQ(go_to_ugc_banner_low(nullptr, file, 0), UGC_FAILURE);
    ugc_dispose(&file);
}

} // namespace

namespace {

ugc_file* open_for_update(const std::string& path, const char* mode) {
    ugc_file* file = ugc_file_new(pfa_fopen_name(path.c_str(), mode, 0), u"update");
    file->mode = mode;
    EXPECT_NE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
    return file;
}

TEST(Landmarks, AppendedChapterKeepsTheUserDataBehindIt) {
    struct Case {
        const char* name;
        size_t user_bytes;
        size_t chapter_bytes;
    };
    const Case cases[] = {
        {"chapter shorter than the user data", 10000, 100},
        {"chapter longer than the user data", 50, 5000},
    };
    for (const Case& c : cases) {
        modelfile_test::ModelFile model = model_of("959", "PART");
        const std::string user_data =
            "#UGC_USER_DATA\n" + std::string(c.user_bytes, 'u') + "\n#END_OF_USER_DATA\n";
        const std::string before = model.text();
        modelfile_test::write("user_data.prt", before + user_data);
        const std::string chapter(c.chapter_bytes, 'c');
        ugc_file* file = open_for_update("user_data.prt", "rb+");
        ASSERT_EQ(ugc_has_user_data(file), UGC_HAS_USER_DATA) << c.name;
        ASSERT_EQ(ugc_write_binary_tag_low(file, u"Third", chapter.data(), int32_t(chapter.size()),
                                           UGC_PORTION_WHOLE, 0),
                  0)
            << c.name;
        const ugc_toc_entry* entry = ugc_find_tag_entry(file, u"Third");
        ASSERT_NE(entry, nullptr) << c.name;
        const size_t end_line = before.size() - 12;
        EXPECT_EQ(size_t(entry->offset), end_line) << "offsets of files before 960 are absolute";
        ugc_dispose(&file);
        // The chapter's line fills the first empty string of the table, after its level id; the end
        // line stands between data and user data.
        const std::string recorded = before.substr(0, end_line);
        const size_t slot = recorded.find("\n2 3 #") + 1;
        const size_t slot_end = recorded.find('\n', slot) + 1;
        const std::string written = ulmar::test::read_file("user_data.prt");
        EXPECT_EQ(written.substr(0, slot), recorded.substr(0, slot)) << c.name;
        EXPECT_EQ(written.compare(slot, 10, "2 3 Third "), 0) << c.name;
        EXPECT_EQ(written.find('\n', slot) + 1, slot_end) << c.name;
        EXPECT_EQ(written.substr(slot_end, end_line - slot_end), recorded.substr(slot_end)) << c.name;
        EXPECT_EQ(written.substr(end_line), "#Third\n" + chapter + "#END_OF_UGC\n" + user_data) << c.name;
        // Opened again, the file lists the chapter and still has its user data.
        Opened again("user_data.prt", 2);
        EXPECT_NE(ugc_find_tag_entry(again.file, u"Third"), nullptr) << c.name;
        EXPECT_EQ(ugc_has_user_data(again.file), UGC_HAS_USER_DATA) << c.name;
    }
}

// User data is copied only into a target the user may write: one whose file is gone is refused before
// anything is read or written, and the model file keeps its place.
TEST(Landmarks, UserDataIsCopiedOnlyIntoAWritableTarget) {
    modelfile_test::write("copy_from.prt", model_of("959", "PART").text() + kUserData);
    Opened model("copy_from.prt", 2);
    ASSERT_EQ(ugc_has_user_data(model.file), UGC_HAS_USER_DATA);
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone);
        pfa* target = pfa_fopen_name("copy_to.bin", "wb+", 0);
        ASSERT_NE(target, nullptr);
        if (gone) {
            ASSERT_EQ(std::remove("copy_to.bin"), 0);
        }
        const int64_t before = model.position();
        EXPECT_EQ(ugc_copy_user_data(model.file, target), gone ? UGC_FAILURE : UGC_OK);
        int64_t size = -1;
        EXPECT_EQ(pfa_get_file_position(target, &size), 0);
        EXPECT_EQ(size, gone ? 0 : int64_t(kUserData.size()));
        if (gone) {
            EXPECT_EQ(model.position(), before) << "nothing was read";
        }
        (void)pfa_close(target);
        pfa_dispose(&target);
        if (!gone) {
            EXPECT_EQ(ulmar::test::read_file("copy_to.bin"), kUserData);
        }
    }
}

TEST(Landmarks, ReopenedForUpdateInPlace) {
    modelfile_test::write("reopen.prt", model_of("1883", "PART").text());
    ugc_file* file = open_for_update("reopen.prt", "rb");
    ASSERT_EQ(ugc_seek(file, 5), 1);
    ASSERT_EQ(ugc_reopen_for_update(file), 0);
    EXPECT_EQ(file->mode, "rb+");
    int64_t at = 0;
    ASSERT_EQ(ugc_tell(file, &at), 1);
    EXPECT_EQ(at, 5);
    ASSERT_EQ(ugc_append_bytes(file, "X", 1), 1);
    ASSERT_EQ(ugc_flush_buffer(file, 0), 0);
    ugc_dispose(&file);
    EXPECT_EQ(ulmar::test::read_file("reopen.prt").substr(0, 6), "#UGC:X");
}

TEST(Landmarks, ChapterWritesRefusedOrFailedLeaveNoEntry) {
    modelfile_test::write("refused.prt", model_of("1883", "PART").text());
    const std::string longest(34, 'T');
    const std::u16string too_long(35, u'T');
    struct Case {
        const char* name;
        const char* mode;
        std::u16string tag;
        int32_t portion;
        int32_t result;
        const char* report;
    };
    const Case cases[] = {
        {"a tag of 35 characters", "rb+", too_long, UGC_PORTION_WHOLE, UGC_FAILURE, "TagName is >= 35"},
        {"a middle portion first", "rb+", u"Mid", UGC_PORTION_MIDDLE, UGC_BAD_ARGS,
         "can't start in the middle"},
        {"a file without an open mode", "", u"Nomode", UGC_PORTION_WHOLE, UGC_CORRUPT_FILE, ""},
        {"a stream opened for reading", "rb", u"Readonly", UGC_PORTION_WHOLE, UGC_FAILURE, ""},
    };
    for (const Case& c : cases) {
        ugc_file* file = open_for_update("refused.prt", c.mode[0] != '\0' ? c.mode : "rb");
        file->mode = c.mode;
        int32_t result = 0;
        const std::string printed = modelfile_test::reports_of(
            [&] { result = ugc_write_binary_tag_low(file, c.tag.c_str(), "data", 4, c.portion, 0); });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_NE(printed.find(c.report), std::string::npos) << c.name << ": " << printed;
        const ugc_toc_entry* const* entries = nullptr;
        EXPECT_EQ(ugc_toc_get_entries(file, &entries), 2) << c.name << ": only the two chapters of the file";
        ugc_dispose(&file);
    }
    // The longest tag there is goes in.
    ugc_file* file = open_for_update("refused.prt", "rb+");
    const std::u16string tag(longest.begin(), longest.end());
    EXPECT_EQ(ugc_write_binary_tag_low(file, tag.c_str(), "data", 4, UGC_PORTION_WHOLE, 0), 0);
    EXPECT_NE(ugc_find_tag_entry(file, tag.c_str()), nullptr);
    ugc_dispose(&file);
}

// Chapters past the table's free slots go into new blocks, each linked from the
// last slot of the one before; the file opened again lists them all in order.
TEST(Landmarks, ChaptersPastTheFreeSlotsGoIntoLinkedBlocks) {
    modelfile_test::ModelFile model = model_of("1883", "PART");
    // Two chapters, one free slot, and the last slot that may become a link.
    model.slots = 4;
    modelfile_test::write("blocks.prt", model.text());
    const std::vector<std::u16string> tags = {u"Third", u"Fourth", u"Fifth", u"Sixth", u"Seventh"};
    ugc_file* file = open_for_update("blocks.prt", "rb+");
    for (size_t i = 0; i < tags.size(); ++i) {
        const std::string data(100 * (i + 1), char('a' + i));
        ASSERT_EQ(ugc_write_binary_tag_low(file, tags[i].c_str(), data.data(), int32_t(data.size()),
                                           UGC_PORTION_WHOLE, 0),
                  0);
    }
    ugc_dispose(&file);
    const std::string written = ulmar::test::read_file("blocks.prt");
    EXPECT_EQ(written.substr(written.size() - 12), "#END_OF_UGC\n");

    Opened again("blocks.prt", 2);
    std::vector<std::u16string> listed;
    const ugc_toc_entry* const* entries = nullptr;
    for (int32_t i = 0, n = ugc_toc_get_entries(again.file, &entries); i < n; ++i) {
        listed.emplace_back(entries[i]->tag);
    }
    EXPECT_EQ(listed, (std::vector<std::u16string>{u"First", u"Second", u"Third", u"Fourth", u"Fifth",
                                                   u"Sixth", u"Seventh"}));
    for (size_t i = 0; i < tags.size(); ++i) {
        std::string back(100 * (i + 1), '\0');
        EXPECT_EQ(ugc_read_binary_tagstruct_low(again.file, tags[i].c_str(), back.data(),
                                                int32_t(back.size()), UGC_PORTION_WHOLE),
                  int32_t(back.size()));
        EXPECT_EQ(back, std::string(back.size(), char('a' + i)));
    }
    int64_t end = 0;
    ASSERT_EQ(ugc_toc_end_of_data(again.file, &end), 0);
    EXPECT_EQ(end + 12, int64_t(written.size()));
}

// The user data behind a compressed chapter is put back as it was, not through
// the chapter's coding.
TEST(Landmarks, UserDataBehindACodedChapterStaysPlain) {
    modelfile_test::ModelFile model = model_of("959", "PART");
    const std::string user_data = "#UGC_USER_DATA\n" + std::string(3000, 'u') + "\n#END_OF_USER_DATA\n";
    modelfile_test::write("coded_user.prt", model.text() + user_data);
    ugc_file* file = open_for_update("coded_user.prt", "rb+");
    const std::string data(20000, 'z');
    ASSERT_EQ(ugc_write_binary_tag_low(file, u"Packed", data.data(), int32_t(data.size()), UGC_PORTION_WHOLE,
                                       UGC_TAG_COMPRESS),
              0);
    ugc_dispose(&file);
    const std::string written = ulmar::test::read_file("coded_user.prt");
    EXPECT_EQ(written.substr(written.size() - user_data.size()), user_data);
    Opened again("coded_user.prt", 2);
    EXPECT_EQ(ugc_has_user_data(again.file), UGC_HAS_USER_DATA);
    std::string back(data.size(), '\0');
    EXPECT_EQ(ugc_read_binary_tagstruct_low(again.file, u"Packed", back.data(), int32_t(back.size()),
                                            UGC_PORTION_WHOLE),
              int32_t(data.size()));
    EXPECT_EQ(back, data);
}

} // namespace
