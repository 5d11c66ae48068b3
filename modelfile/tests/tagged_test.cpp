// Tagged chapters: the flags and format word a new chapter gets, its ratio,
// and chapters read by tag from a model file written by the test: binary
// records through the structure walk, enciphered chapters keyed from the
// strongbox, raw chapters in portions, and the refusals.
#include "chapter_coding.h"
#include "coretools/bind.h"
#include "coretools/notification.h"
#include "model_writer.h"
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "modelfile/codec/ugc_field_codec.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_read_buffer.h"
#include "modelfile/codec/ugc_strongbox.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_chapters.h"
#include "modelfile/storage/zst_session.h"
#include "modelfile/tests/dd_fixture.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "reports.h"
#include "strongbox_items.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using modelfile_test::Bytes;
using modelfile_test::strongbox_items;
using modelfile_test::write_chapter;

// Writes model files with plain, compressed and enciphered chapters, reads them back by tag and
// checks values, result codes and printed reports. Records are encoded to bytes, coded by a
// helper, put under a "#tag" line and listed in the table of contents. The fixture opens one such
// file and loads its strongbox first, because enciphered chapters find their keys there; other
// tests write smaller files of their own. Hooks bound at program start and callbacks added by
// single tests note their calls in globals or in objects handed to them, so tests clear those,
// compare with an earlier count or remove the callback.
std::string narrow_tag(const char16_t* tag) {
    return std::string(tag, tag + std::char_traits<char16_t>::length(tag));
}

TEST(TaggedChapters, FlagsAndFormatOfANewChapter) {
    struct Case {
        const char* name;
        int32_t tag_flags;
        int32_t version;
        int32_t mode;
        const char16_t* tag;
        // The expected format word: a coding kind plus flag bits. As the rows show, 1 is plain, 2
        // compressed, 3 enciphered, 4 compressed and enciphered, 5 deflated, 6 deflated and
        // enciphered.
        int32_t format;
        // The fields from here on default to 0, so a row that ends with its format leaves them
        // unset. A row ending in "2, 0, 0, 1" has format 2, no deflate setting, no rewriting and
        // forced packing.
        int32_t deflate_setting = 0;
        int32_t rewriting = 0;
        int32_t force_packed = 0;
        int32_t storage_mode = 0;
    };
    const int32_t raw_lzw = UGC_TAG_COMPRESS | UGC_TAG_RAW;
    // The deflate rows follow one request through its conditions. With the process setting 1,
    // raw_lzw gives kind 5 at version 1883 but 2 at version 1413. When rewriting, the setting no
    // longer counts and the chapter's own deflate flag decides: 5 with the flag, 2 without it.
    const Case cases[] = {
        {"plain text records", UGC_TAG_TEXT_RECORDS, 1883, 0, u"Feat", 1},
        {"binary records by default", 0, 1883, 0, u"Feat", 1 | UGC_FORMAT_BINARY},
        {"compressed when asked", UGC_TAG_COMPRESS, 1883, 0, u"Feat", 2 | UGC_FORMAT_BINARY},
        {"compressed and enciphered", UGC_TAG_COMPRESS | UGC_TAG_ENCRYPT, 1883, 0, u"Feat",
         4 | UGC_FORMAT_BINARY},
        {"continuous encryption", UGC_TAG_ENCRYPT | UGC_TAG_CONTINUOUS | UGC_TAG_TEXT_RECORDS, 1883, 0,
         u"Feat", 3 | UGC_FORMAT_CONTINUOUS},
        {"no encryption before 1062", UGC_TAG_ENCRYPT | UGC_TAG_TEXT_RECORDS, 1061, 0, u"Feat", 1},
        {"deflate by the process setting", raw_lzw, 1883, 0, u"Blob", 5 | UGC_FORMAT_RAW, 1},
        {"deflate enciphered", raw_lzw | UGC_TAG_ENCRYPT, 1883, 0, u"Blob", 6 | UGC_FORMAT_RAW, 1},
        {"no deflate below the second table version", raw_lzw, 1413, 0, u"Blob", 2 | UGC_FORMAT_RAW, 1},
        {"no deflate for an uncompressed chapter", UGC_TAG_RAW, 1883, 0, u"Blob", 1 | UGC_FORMAT_RAW, 1},
        {"the deflate flag alone is for rewriting", raw_lzw | UGC_TAG_DEFLATE, 1883, 0, u"Blob",
         2 | UGC_FORMAT_RAW},
        {"rewritten by the deflate flag", raw_lzw | UGC_TAG_DEFLATE, 1883, 0, u"Blob", 5 | UGC_FORMAT_RAW, 0,
         1},
        {"rewritten without it, whatever the setting", raw_lzw, 1883, 0, u"Blob", 2 | UGC_FORMAT_RAW, 1, 1},
        {"mode 2 compresses the enciphered only", UGC_TAG_ENCRYPT | UGC_TAG_RAW, 1883, 2, u"Blob",
         4 | UGC_FORMAT_RAW},
        {"mode 2 leaves others", UGC_TAG_RAW, 1883, 2, u"Blob", 1 | UGC_FORMAT_RAW},
        {"no compression wins over the mode", UGC_TAG_NO_COMPRESS | UGC_TAG_RAW, 1883, 1, u"Blob",
         1 | UGC_FORMAT_RAW},
        {"special chapter", UGC_TAG_RAW, 1883, 0, u"LEGACY_BODY", 1 | UGC_FORMAT_RAW | UGC_FORMAT_SPECIAL},
        {"a file forcing packing compresses, in text", 0, 1883, 0, u"Feat", 2, 0, 0, 1},
        {"no compression wins over forced packing", UGC_TAG_NO_COMPRESS, 1883, 0, u"Feat", 1, 0, 0, 1},
        {"a stored storage mode compresses", UGC_TAG_RAW, 1883, 0, u"Blob", 2 | UGC_FORMAT_RAW, 0, 0, 0, 3},
        {"other storage modes do not", UGC_TAG_RAW, 1883, 0, u"Blob", 1 | UGC_FORMAT_RAW, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        ugc_file file;
        file.version = c.version;
        file.force_packed = c.force_packed;
        zst_storage_mode_set(c.storage_mode != 0, c.storage_mode);
        ugc_tag_decision decision;
        // The setter returns the setting it replaces. Expecting 0 here shows that the case before
        // restored it, and the call after the decision gets this case's value back while resetting
        // it.
        EXPECT_EQ(ugc_deflate_mode_set(c.deflate_setting), 0);
        ugc_determine_tag_flags(c.tag_flags, &file, c.tag, c.mode, 1, c.rewriting, &decision);
        // The storage mode belongs to the process, not to the file, so it is cleared before
        // anything else can see it. The format is chosen below with both settings back at 0, from
        // what the decision already holds.
        zst_storage_mode_set(0, 0);
        EXPECT_EQ(ugc_deflate_mode_set(0), c.deflate_setting);
        EXPECT_EQ(select_ugc_format(&decision, c.tag_flags, c.tag), c.format) << c.name;
    }
    ugc_file rights;
    rights.rights_flag = 1;
    ugc_tag_decision decision;
    // Encryption is asked for and compression is not, yet the expected kind is 2: for a
    // rights-managed file the codec compresses and does not encipher.
    ugc_determine_tag_flags(UGC_TAG_ENCRYPT | UGC_TAG_RAW, &rights, u"Feat", 0, 1, 0, &decision);
    EXPECT_EQ(select_ugc_format(&decision, UGC_TAG_ENCRYPT | UGC_TAG_RAW, u"Feat"),
              2 | UGC_FORMAT_RAW | UGC_FORMAT_RIGHTS)
        << "rights-managed chapters are compressed and left to the rights module";
    // The tag AppendTOC is exempt from rights management even when the file has it.
    ugc_determine_tag_flags(UGC_TAG_RAW, &rights, u"AppendTOC", 0, 1, 0, &decision);
    EXPECT_EQ(decision.rights, 0);
}

TEST(TaggedChapters, RatioOfAWrittenChapter) {
    struct Case {
        int64_t plain;
        int64_t stored;
        int32_t ratio;
    };
    // The ratio is plain length over stored length, held between 1 and 99: 1000/250 gives 4,
    // 1000/1100 is raised to 1, and 100000/1000 would be 100 but is cut to 99. An empty chapter
    // has no ratio and gets the fallback passed as the third argument, here 7.
    const Case cases[] = {{1000, 1100, 1},    {1000, 1000, 1},     {1000, 250, 4},
                          {100000, 1000, 99}, {990000, 10000, 99}, {0, 10, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(ugc_chapter_ratio(c.plain, c.stored, 7), c.ratio) << c.plain << "/" << c.stored;
    }
}

struct Hole {
    int32_t id;
    double depth;
    char name[12];
};

// The reader fills a Hole through this table, so the offsets are taken from the struct itself. The
// name is 12 elements of one byte, terminator included; a field added to Hole is not read until it
// has a row here and the count given to kHole is raised.
const ugc_dd_entry kHoleFields[] = {
    dd::field("id", UGC_DD_INT, 4, offsetof(Hole, id)),
    dd::field("depth", UGC_DD_DOUBLE, 8, offsetof(Hole, depth)),
    dd::field("name", UGC_DD_STRING, 1, offsetof(Hole, name), 12),
};
const ugc_dd_entry kHole = dd::structure("Hole", sizeof(Hole), kHoleFields, 3);

// The items of one hole; `pads` repeats of a field the table does not know (id 5), skipped, make it
// worth compressing. A pointer entry's structure opens with 0xE3.
Bytes hole_items(int32_t id = 17, const char* name = "M6x1", int pads = 3000,
                 uint8_t opening = UGC22C_STRUCT) {
    Bytes items;
    // Scratch space for one encoded item. Each write function returns the end of what it wrote and
    // put() copies that stretch, so the area is reused at once. It must hold the longest item,
    // which limits the names a test may pass.
    uint8_t area[64];
    const auto put = [&](const uint8_t* end) {
        items.insert(items.end(), static_cast<const uint8_t*>(area), end);
    };
    // The parameter hides the function's own name argument inside this lambda only. The string
    // value written after the "name" declarator is the outer one.
    const auto declare = [&](uint32_t type, const char* name) {
        items.push_back(UGC22C_DECLARATOR);
        put(ugc22_write_unsigned_int(area, &type));
        put(ugc22_write_string(area, name));
    };
    declare(UGC_DD_STRUCT, "Hole");
    items.push_back(opening);
    declare(UGC_DD_INT, "id");
    put(ugc22_write_signed_int(area, &id));
    const double depth = 12.5;
    declare(UGC_DD_DOUBLE, "depth");
    put(ugc22_write_double(area, &depth));
    declare(UGC_DD_STRING, "name");
    put(ugc22_write_string(area, name));
    declare(UGC_DD_INT, "pad");
    for (int i = 0; i < pads; ++i) {
        // The 5 is the place of "pad" among the declarators: Hole, id, depth, name, pad. Moving or
        // adding a declarator before it changes the number. Each repeat is three bytes, so the
        // default of 3000 adds 9000 bytes of a repeating pattern.
        items.insert(items.end(), {UGC22C_NEXT_ID, 5, 1});
    }
    return items;
}

// Puts the chapter's header line before its data. Reading skips tag length + 2 bytes, for the "#"
// and the line end, so "#Blob\n" takes 6 bytes and the data starts right after it.
std::string chapter(const std::string& tag, const Bytes& body) {
    return "#" + tag + "\n" + std::string(body.begin(), body.end());
}

// Opens one file holding a chapter for each situation the tests need. The file is written anew for
// each test, and its strongbox is read in the setup, so chapter reads find their keys without a
// pending strongbox read.
class TaggedFile : public ::testing::Test {
protected:
    void SetUp() override {
        ugc_chapter_coding coded{};
        coded.kind = 4;
        coded.key_bytes = 16;
        uint32_t words[4];
        // 128 bits fill the four words, the 16 bytes copied to key_. The key differs from run to
        // run, so the stored bytes of enciphered chapters differ too and tests can compare only
        // what is read back.
        ASSERT_EQ(ugc_random_key_fill(128, words), 1);
        std::memcpy(key_, words, 16);
        std::memcpy(coded.key, key_, 16);
        const Bytes holes = hole_items();
        ugc_chapter_coding lzw{};
        lzw.kind = 2;
        raw_ = Bytes(5000);
        for (size_t i = 0; i < raw_.size(); ++i) {
            // The pattern repeats after 256 bytes, because 13 is odd, so a read that starts a few
            // bytes off does not compare equal.
            raw_[i] = static_cast<uint8_t>(i * 13);
        }
        Bytes old = {0x1F, 0x9D, 0x10, 0x61, 0xC4, 0x8C, 0x01};
        const std::string text = "1 id 24\n1 depth 40290000\n1 name M10\n";
        const Bytes coded_lines(text.begin(), text.end());
        const modelfile_test::Written packed = write_chapter(lzw, holes);
        ugc_chapter_coding enciphered = coded;
        enciphered.kind = 3;
        const modelfile_test::Written sealed_lines = write_chapter(enciphered, coded_lines);
        ASSERT_EQ(sealed_lines.kind, 3);
        const modelfile_test::Written sealed = write_chapter(coded, holes);
        // The writer returns the kind it really stored. Without these checks a chapter left
        // uncompressed would go into the file under another format, and the tests would pass or
        // fail for the wrong reason.
        ASSERT_EQ(packed.kind, 2);
        ASSERT_EQ(sealed.kind, 4);
        ugc_chapter_coding box{};
        box.kind = 3;
        box.key_bytes = 32;
        // The strongbox key is derived from a file version, so 1883 has to agree with the version
        // in the model's header line. With another version the strongbox would be enciphered under
        // a key the reader does not derive.
        ugc_make_sbox_key(1883, -1, box.key);
        const uint8_t other[16] = {9, 9, 9};
        // Keys are found by chapter tag. Secret and CodedLines get the key their chapters were
        // enciphered with, Alpha is an unrelated first item, and Keyless is left out on purpose so
        // that its read is refused.
        const modelfile_test::Written strongbox = write_chapter(
            box, strongbox_items({{"Alpha", other}, {"Secret", key_}, {"CodedLines", key_}}, 0));
        modelfile_test::ModelFile model;
        model.slots = 12;
        // Secret and Keyless hold the same stored bytes and differ only in having a key. Imposter
        // is listed under one tag but carries the header line of another. Managed has the rights
        // flag in its format word, which is enough to refuse it.
        model.chapters = {
            {"Holes", chapter("Holes", packed.stored), packed.kind | UGC_FORMAT_BINARY},
            {"Secret", chapter("Secret", sealed.stored), sealed.kind | UGC_FORMAT_BINARY},
            {"Keyless", chapter("Keyless", sealed.stored), sealed.kind | UGC_FORMAT_BINARY},
            {"Blob", chapter("Blob", raw_), 1 | UGC_FORMAT_RAW},
            {"Imposter", chapter("Other", raw_), 1 | UGC_FORMAT_RAW},
            {"Managed", chapter("Managed", raw_), 2 | UGC_FORMAT_RIGHTS},
            {"Old", chapter("Old", old), 1 | UGC_FORMAT_RAW},
            {"Lines", "#Lines\n1 id 23\n1 depth 40290000\n1 name M8\n", 1},
            {"CodedLines", chapter("CodedLines", sealed_lines.stored), sealed_lines.kind},
            {"FeatRefData", chapter("FeatRefData", strongbox.stored), strongbox.kind | UGC_FORMAT_BINARY},
        };
        modelfile_test::write("tagged.prt", model.text());
        pfa* stream = pfa_fopen_name("tagged.prt", "rb", 0);
        ASSERT_NE(stream, nullptr);
        file_ = ugc_file_new(stream, u"tagged.prt");
        ASSERT_NE(ugc_get_header(2, file_, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
        // The chapter keys come from the file's own strongbox.
        ASSERT_EQ(ugc_read_sbox(file_, 1), 1);
        ASSERT_NE(file_->sbox, nullptr);
        ASSERT_EQ(file_->sbox->count, 3);
    }
    void TearDown() override { ugc_dispose(&file_); }

    ugc_file* file_ = nullptr;
    uint8_t key_[16] = {};
    Bytes raw_;
};

TEST_F(TaggedFile, BinaryRecordsReadThroughTheWalk) {
    // Both chapters were made from the same items, one compressed and one also enciphered, so
    // equal values are expected. The walk also has to pass over the 3000 pad items that the field
    // table does not list.
    for (const char16_t* tag : {u"Holes", u"Secret"}) {
        Hole hole{};
        ASSERT_EQ(ugc_read_tagstruct(&kHole, file_, tag, &hole), 0);
        EXPECT_EQ(hole.id, 17);
        EXPECT_EQ(hole.depth, 12.5);
        EXPECT_STREQ(hole.name, "M6x1");
    }
}

// A plain chapter read where it lies, an enciphered one decoded record by
// record in the read step; the plain one comes again last.
TEST_F(TaggedFile, TextRecordsReadThroughTheRecordLines) {
    struct Case {
        const char16_t* tag;
        int32_t id;
        const char* name;
    };
    // Needed for the depth lines: 40290000 is the upper half of the bits of the double 12.5,
    // 0x4029000000000000. The flag makes the reader take the text in that form, not as a decimal
    // number.
    file_->unformatted_doubles = 1;
    // The order is the point: Lines comes again after CodedLines, so anything the decoding left
    // behind in the file would disturb the third read.
    for (const Case& c :
         {Case{u"Lines", 23, "M8"}, Case{u"CodedLines", 24, "M10"}, Case{u"Lines", 23, "M8"}}) {
        Hole hole{};
        ASSERT_EQ(ugc_read_tagstruct(&kHole, file_, c.tag, &hole), 0) << c.name;
        EXPECT_EQ(hole.id, c.id);
        EXPECT_EQ(hole.depth, 12.5);
        EXPECT_STREQ(hole.name, c.name);
    }
}

// A chapter content still attached when a structure read starts is reported,
// and the read takes its chapter from that content.
TEST_F(TaggedFile, StructureReadOverAttachedContentIsReported) {
    modelfile_test::write("attached.bin", "#Lines\n1 id 31\n1 depth 40290000\n1 name M9\n");
    auto* content = new zst_content;
    content->file = pfa_new_file_from_name("attached.bin");
    // The exact size of the text written above, header line included: 7 + 8 + 17 + 10 = 42 bytes.
    // It has to change with the text.
    content->length = 42;
    ugc_attach_chapter_storage(file_, content);
    file_->unformatted_doubles = 1;
    Hole hole{};
    const std::string reports =
        modelfile_test::reports_of([&] { EXPECT_EQ(ugc_read_tagstruct(&kHole, file_, u"Lines", &hole), 0); });
    EXPECT_NE(reports.find("zcb mismatch"), std::string::npos) << reports;
    // The id 31 exists only in the attached content, while the file's own Lines chapter has 23.
    // The value therefore tells which source was read.
    EXPECT_EQ(hole.id, 31);
    EXPECT_STREQ(hole.name, "M9");
    ugc_attach_chapter_storage(file_, nullptr);
    const std::string quiet =
        modelfile_test::reports_of([&] { EXPECT_EQ(ugc_read_tagstruct(&kHole, file_, u"Lines", &hole), 0); });
    EXPECT_EQ(quiet.find("zcb mismatch"), std::string::npos);
    EXPECT_EQ(hole.id, 23) << "detached, the file's own chapter";
}

TEST_F(TaggedFile, RefusalsByTheirCodes) {
    struct Case {
        const char16_t* tag;
        int32_t result;
    };
    // An entry longer than the file is refused before its bytes are taken into memory.
    ugc_toc_entry* huge = ugc_toc_add_tag(file_, u"Huge");
    ASSERT_NE(huge, nullptr);
    huge->format = 1;
    huge->offset = 0;
    huge->bytes = 0x7FFFFFF0;
    const Case cases[] = {
        {u"Keyless", UGC_CORRUPT_CHAPTER},
        {u"Managed", UGC_NO_RIGHTS},
        {u"Nowhere", UGC_NOT_FOUND},
        {u"Huge", UGC_CORRUPT_FILE},
    };
    for (const Case& c : cases) {
        ugc_out_area plain{};
        EXPECT_EQ(ugc_read_chapter_data(file_, c.tag, &plain), c.result);
        // Freed after a refusal as well, so a read that had already taken memory before failing
        // does not leak it. The area starts zeroed for this reason.
        ugc_out_area_free(&plain);
    }
    Hole hole{};
    // The file has no chapter of this tag, yet the result is UGC_FAILURE and not UGC_NOT_FOUND: a
    // structure read turns this tag down by its name.
    EXPECT_EQ(ugc_read_tagstruct(&kHole, file_, u"LEGACY_BODY", &hole), UGC_FAILURE);
}

// A chapter whose header line names another tag is reported and read on after tag length + 2 bytes.
TEST_F(TaggedFile, ChapterUnderAnotherTagsLineIsReadOn) {
    ugc_out_area plain{};
    const std::string reports =
        modelfile_test::reports_of([&] { EXPECT_EQ(ugc_read_chapter_data(file_, u"Imposter", &plain), 0); });
    EXPECT_NE(reports.find("looking for tag Imposter on offset "), std::string::npos) << reports;
    EXPECT_NE(reports.find(", found #Other (INFO"), std::string::npos) << "cut at the line end: " << reports;
    // "#Other\n" is 7 bytes; "#Imposter\n" would be 10.
    ASSERT_EQ(size_t(plain.length), raw_.size() - 3);
    // The skip takes 10 bytes, 3 more than the line really has, so the first three data bytes are
    // lost and 4997 of the 5000 remain, starting at raw_[3].
    EXPECT_EQ(std::memcmp(plain.bytes, raw_.data() + 3, raw_.size() - 3), 0);
    ugc_out_area_free(&plain);
}

// Structure reads that are refused or only reported, by the file's state and the tag.
TEST_F(TaggedFile, StructureReadReportsByFileStateAndTag) {
    struct Case {
        const char* name;
        int32_t paused;
        int32_t object_type;
        std::u16string tag;
        int32_t result;
        const char* report;
    };
    // Each row expects the number that its report prints: 35 letters in the long tag, and 233 for
    // the character U+00E9. The first two rows use an existing, readable tag, so only the state of
    // the file can be the cause.
    const Case cases[] = {
        {"a paused file", 1, 0, u"Holes", UGC_FAILURE, "file is paused"},
        {"a file of headers only", 0, 68, u"Holes", UGC_FAILURE, "header only"},
        {"a tag longer than the table keeps", 0, 0, std::u16string(35, u'T'), UGC_NOT_FOUND, "long tag 35 "},
        {"a tag outside ASCII", 0, 0, u"Hol\u00e9s", UGC_NOT_FOUND, "high byte 233 "},
    };
    const int32_t type = file_->object_type;
    for (const Case& c : cases) {
        file_->paused = c.paused;
        // A 0 in the row means the file keeps its own object type. Assigning it in each round also
        // undoes the type that the row before had set.
        file_->object_type = c.object_type != 0 ? c.object_type : type;
        Hole hole{};
        int32_t result = -1;
        const std::string reports = modelfile_test::reports_of(
            [&] { result = ugc_read_tagstruct(&kHole, file_, c.tag.c_str(), &hole); });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_NE(reports.find(c.report), std::string::npos) << c.name << ": " << reports;
    }
    file_->paused = 0;
    file_->object_type = type;
}

// Chapters opened for reading through the record layer: where they lie, decoded as read, or refused.
TEST_F(TaggedFile, ChaptersOpenForReadingByTheirFormat) {
    struct Case {
        const char16_t* tag;
        bool given;
        int32_t result;
        int32_t coded;
        const char* first_line;
    };
    const Case cases[] = {
        {u"Lines", false, 0, 0, "1 id 23\n"},
        {u"Lines", true, 0, 0, "1 id 23\n"},
        {u"CodedLines", false, 0, 1, "1 id 24\n"},
        {u"Imposter", false, 0, 0, nullptr},
        {u"Nowhere", false, UGC_NOT_FOUND, -1, nullptr},
        {u"Managed", false, UGC_NO_RIGHTS, -1, nullptr},
        {u"Keyless", false, UGC_CORRUPT_CHAPTER, -1, nullptr},
    };
    for (const Case& c : cases) {
        // The caller may pass an entry it already has or null to have it looked up by tag. Either
        // way the entry must point to the table's own entry afterwards.
        const ugc_toc_entry* entry = c.given ? ugc_find_tag_entry(file_, c.tag) : nullptr;
        int32_t coded = -1;
        EXPECT_EQ(ugc_tagstruct_begin_read(c.tag, file_, &entry, &coded), c.result)
            << std::string(c.tag, c.tag + std::char_traits<char16_t>::length(c.tag));
        if (c.result != 0) {
            // A refused begin leaves no open reading state, so the caller must not pair it with an
            // end. After a successful begin the end is required, and it is what sets reading back
            // to null.
            EXPECT_EQ(file_->reading, nullptr) << "nothing stays open";
            continue;
        }
        EXPECT_EQ(entry, ugc_find_tag_entry(file_, c.tag));
        EXPECT_EQ(coded, c.coded);
        // Imposter has no expected line, since its data are raw bytes and not records.
        if (c.first_line != nullptr) {
            char line[UGC_LINE_SIZE];
            ASSERT_NE(ugc_read_line(file_, line, sizeof line), nullptr);
            EXPECT_STREQ(line, c.first_line);
        }
        ugc_tagstruct_end_read(file_);
        EXPECT_EQ(file_->reading, nullptr);
    }
    Hole hole{};
    file_->unformatted_doubles = 1;
    ASSERT_EQ(ugc_read_tagstruct(&kHole, file_, u"Lines", &hole), 0) << "the file reads on after them";
    EXPECT_EQ(hole.id, 23);
}

// A portion read without a buffer reads nothing, and says so unless it is the last portion.
TEST_F(TaggedFile, PortionWithoutABufferIsReported) {
    int32_t first = -1;
    const std::string reports = modelfile_test::reports_of(
        [&] { first = ugc_read_binary_tagstruct_low(file_, u"Blob", nullptr, 16, UGC_PORTION_FIRST); });
    // A missing buffer gives 0, the same number as the end of the data, so the report is what
    // tells the two apart. The read stays open at its start: the last portion below gets bytes 0
    // to 3 of the chapter.
    EXPECT_EQ(first, 0);
    EXPECT_NE(reports.find("No buffer for Blob"), std::string::npos) << reports;
    char last[4] = {};
    int32_t got = -1;
    const std::string quiet = modelfile_test::reports_of(
        [&] { got = ugc_read_binary_tagstruct_low(file_, u"Blob", last, 4, UGC_PORTION_LAST); });
    EXPECT_EQ(got, 4);
    EXPECT_EQ(std::memcmp(last, raw_.data(), 4), 0) << "nothing was taken without a buffer";
    EXPECT_EQ(quiet.find("No buffer"), std::string::npos);
}

int32_t version_seen = 0;
int32_t note_version(void*, const ugc_dd_entry*, ugc_file* file, int32_t) {
    // Runs as a post-read hook, while the chapter is still being read, and so catches the version
    // the file carries at that moment. After the read the file's own version is back and the
    // difference could no longer be seen.
    version_seen = file->version;
    return 0;
}

// Chapters of the first formats have no header line and 4 bytes after their data, unless compressed the
// old way; a chapter is read under its own version; a failed read is explained by the file's length.
// The model file written under that name and opened with its header read; null when the header fails.
ugc_file* open_written(const char* name, const modelfile_test::ModelFile& model) {
    modelfile_test::write(name, model.text());
    // Widens the name one char at a time, which is correct for ASCII names such as those used
    // here.
    const std::u16string wide(name, name + std::strlen(name));
    ugc_file* file = ugc_file_new(pfa_fopen_name(name, "rb", 0), wide.c_str());
    if (ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr) == 0) {
        // Disposing takes the pointer's address and leaves it null, so the return below reports
        // the failure.
        ugc_dispose(&file);
    }
    return file;
}

TEST(TaggedChapters, ReadsByFormatVersionAndLength) {
    const std::string old_abc = "\x1F\x9D\x10\x61\xC4\x8C\x01";
    ugc_chapter_coding lzw{};
    lzw.kind = 2;
    const modelfile_test::Written packed = write_chapter(lzw, hole_items());
    modelfile_test::ModelFile model;
    model.slots = 6;
    // Holes has to stay last, because the file is cut short below and the cut must fall into that
    // chapter alone. The fourth value of Older is the chapter's own version, 1401, in a file of
    // version 1883.
    model.chapters = {
        {"Legacy", "payloadTAIL", 0},
        {"LegacyOld", old_abc, 0},
        {"Short", "abc", 0},
        {"Older", "#Older\n1 id 23\n1 depth 40290000\n1 name M8\n", 1, 1401},
        {"Holes", chapter("Holes", packed.stored), packed.kind | UGC_FORMAT_BINARY},
    };
    std::string text = model.text();
    // Cut into the last chapter: the end line and 10 of its bytes go.
    text.resize(text.size() - 12 - 10);
    modelfile_test::write("formats.prt", text);
    ugc_file* file = ugc_file_new(pfa_fopen_name("formats.prt", "rb", 0), u"formats.prt");
    ASSERT_NE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
    struct Case {
        const char16_t* tag;
        const char* plain;
    };
    // Of the 11 bytes of "payloadTAIL" the last 4 are dropped, leaving "payload". LegacyOld is
    // recognised as compressed the old way and loses none. Short has 3 bytes, fewer than the 4 to
    // drop, and must come out empty, not with a negative length.
    for (const Case& c : {Case{u"Legacy", "payload"}, Case{u"LegacyOld", "abc"}, Case{u"Short", ""}}) {
        ugc_out_area plain{};
        ASSERT_EQ(ugc_read_chapter_data(file, c.tag, &plain), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.bytes), size_t(plain.length)), c.plain);
        ugc_out_area_free(&plain);
    }

    // A copy, so the hook does not reach other tests that use kHole. The copy still points to the
    // same field rows.
    ugc_dd_entry noting = kHole;
    noting.post_read = note_version;
    Hole hole{};
    file->unformatted_doubles = 1;
    ASSERT_EQ(ugc_read_tagstruct(&noting, file, u"Older", &hole), 0);
    EXPECT_EQ(hole.id, 23);
    EXPECT_EQ(version_seen, 1401) << "read under the chapter's version";
    EXPECT_EQ(file->version, 1883) << "and the file's again after";

    int32_t result = 0;
    const std::string reports =
        modelfile_test::reports_of([&] { result = ugc_read_tagstruct(&kHole, file, u"Holes", &hole); });
    EXPECT_NE(result, 0);
    EXPECT_NE(reports.find("e_error " + std::to_string(result) + " for tag Holes"), std::string::npos)
        << reports;
    // The report names the length the file has after the cut, so text.size() must be taken from
    // the shortened text.
    EXPECT_NE(reports.find("truncated at " + std::to_string(text.size())), std::string::npos) << reports;
    ugc_dispose(&file);
}

// Entry lines of table version 1 count a chapter's structures; each is read into a slot of its own.
// Binary structures follow one another (the pop that ends one stands before the next one's
// declarator), text ones are parted by a line of a lower level.
TEST(TaggedChapters, ChapterOfTwoStructuresFillsTwoSlots) {
    const auto two = [](uint8_t opening) {
        Bytes items = hole_items(1, "A", 5, opening);
        // The pop closes the first structure. None follows the second, so the chapter's data
        // simply end there.
        items.push_back(UGC22C_POP_0 + 1);
        const Bytes second = hole_items(2, "B", 5, opening);
        items.insert(items.end(), second.begin(), second.end());
        return items;
    };
    ugc_chapter_coding lzw{};
    lzw.kind = 2;
    const modelfile_test::Written packed = write_chapter(lzw, two(UGC22C_STRUCT));
    const int32_t binary = 1 | UGC_FORMAT_BINARY;
    modelfile_test::ModelFile model;
    // The structure count in the entry lines, the fifth value of each chapter here, is read with
    // table version 1. The two chapters with Short in their tag claim 2 structures and hold 1.
    model.toc_version = 1;
    model.slots = 8;
    model.chapters = {
        {"Text", "#Text\n1 id 1\n1 name A\n0 Hole\n1 id 2\n1 name B\n", 1, 1883, 2},
        {"Binary", chapter("Binary", two(UGC22C_STRUCT)), binary, 1883, 2},
        {"Packed", chapter("Packed", packed.stored), packed.kind | UGC_FORMAT_BINARY, 1883, 2},
        {"Pointers", chapter("Pointers", two(UGC22C_POINTER)), binary, 1883, 2},
        {"TextShort", "#TextShort\n1 id 1\n1 name A\n", 1, 1883, 2},
        {"BinaryShort", chapter("BinaryShort", hole_items(1, "A", 5)), binary, 1883, 2},
    };
    ugc_file* file = open_written("two.prt", model);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(ugc_find_tag_entry(file, u"Text"), nullptr);
    EXPECT_EQ(ugc_find_tag_entry(file, u"Text")->struct_count, 2);

    for (const char16_t* tag : {u"Text", u"Binary", u"Packed"}) {
        SCOPED_TRACE(narrow_tag(tag));
        Hole holes[2] = {};
        void* const slots[] = {&holes[0], &holes[1]};
        int32_t read = 0;
        ASSERT_EQ(ugc_read_tagstructs(&kHole, file, tag, slots, 2, &read), 0);
        EXPECT_EQ(read, 2);
        EXPECT_EQ(holes[0].id, 1);
        EXPECT_STREQ(holes[0].name, "A");
        EXPECT_EQ(holes[1].id, 2);
        EXPECT_STREQ(holes[1].name, "B") << "the second read does not reset the first";

        // The values 99 and "kept" are marks: the single read must refuse the chapter before it
        // writes anything, so both have to survive.
        Hole lone{99, 0, "kept"};
        EXPECT_EQ(ugc_read_tagstruct(&kHole, file, tag, &lone), UGC_FAILURE) << "no room for the second";
        EXPECT_EQ(lone.id, 99);
        EXPECT_STREQ(lone.name, "kept");
    }

    // Each structure behind a pointer gets a block of its own in its own slot.
    ugc_dd_entry pointed = kHole;
    // With the pointer bit set the reader expects the address of a pointer, not of a Hole. It
    // allocates a block for each structure and stores its address there, which is why the slots
    // point into blocks[].
    pointed.type |= UGC_DD_POINTER;
    Hole* blocks[2] = {};
    void* const pointer_slots[] = {&blocks[0], &blocks[1]};
    int32_t read = 0;
    ASSERT_EQ(ugc_read_tagstructs(&pointed, file, u"Pointers", pointer_slots, 2, &read), 0);
    ASSERT_NE(blocks[0], nullptr);
    ASSERT_NE(blocks[1], nullptr);
    EXPECT_NE(blocks[0], blocks[1]);
    EXPECT_STREQ(blocks[0]->name, "A");
    EXPECT_STREQ(blocks[1]->name, "B");
    // The blocks belong to the caller after the read and are released one by one, with the
    // library's own function and not with delete.
    freemem(blocks[0]);
    freemem(blocks[1]);

    struct Short {
        const char16_t* tag;
        int32_t result;
    };
    // The missing second structure is noticed in different places, so the codes differ:
    // UGC_CORRUPT_FILE for text records, UGC_FAILURE for binary ones. In both, the count stays at
    // 1 and tells the caller which slots hold data.
    for (const Short& c : {Short{u"TextShort", UGC_CORRUPT_FILE}, Short{u"BinaryShort", UGC_FAILURE}}) {
        Hole holes[2] = {};
        void* const slots[] = {&holes[0], &holes[1]};
        int32_t result = 0;
        const std::string reports = modelfile_test::reports_of(
            [&] { result = ugc_read_tagstructs(&kHole, file, c.tag, slots, 2, &read); });
        EXPECT_EQ(result, c.result) << narrow_tag(c.tag);
        EXPECT_EQ(read, 1) << "the first structure stays read";
        EXPECT_STREQ(holes[0].name, "A");
        EXPECT_NE(reports.find("e_error " + std::to_string(c.result) + " for tag"), std::string::npos)
            << reports;
    }
    ugc_dispose(&file);
}

// A plain chapter whose entry's plain length is not the length to read is reported, except a plain raw one.
TEST(TaggedChapters, PlainLengthDifferingFromTheChapterIsReported) {
    const std::string lines = "1 id 23\n";
    modelfile_test::ModelFile model;
    // The sixth value is the plain length in the entry. It counts the data without the header
    // line, so "1 id 23\n" makes 8 and the 5 given to Off and Blob is wrong. Blob has the same
    // mismatch but is raw, and passes without a report.
    model.chapters = {
        {"Exact", "#Exact\n" + lines, 1, 1883, 1, int32_t(lines.size())},
        {"Off", "#Off\n" + lines, 1, 1883, 1, 5},
        {"Blob", "#Blob\n" + lines, 1 | UGC_FORMAT_RAW, 1883, 1, 5},
    };
    ugc_file* file = open_written("lengths.prt", model);
    ASSERT_NE(file, nullptr);
    struct Case {
        const char16_t* tag;
        bool reported;
    };
    for (const Case& c : {Case{u"Exact", false}, Case{u"Off", true}, Case{u"Blob", false}}) {
        const std::string reports = modelfile_test::reports_of([&] {
            const ugc_toc_entry* entry = nullptr;
            // Starts at 1, so the 0 expected below proves that the call set it.
            int32_t coded = 1;
            ASSERT_EQ(ugc_tagstruct_begin_read(c.tag, file, &entry, &coded), 0);
            EXPECT_EQ(coded, 0);
            ugc_tagstruct_end_read(file);
        });
        EXPECT_EQ(reports.find("data 5 != struct 8") != std::string::npos, c.reported)
            << narrow_tag(c.tag) << ": " << reports;
    }
    ugc_dispose(&file);
}

// A structure read that leaves records of a chapter decoded in the read step undecoded reports it.
TEST(TaggedChapters, StructureReadLeavingDecodingUnfinishedIsReported) {
    std::string rest;
    // 50000 lines of 7 bytes make 350000 bytes of plain text, so that decoding in steps is still
    // far from its end when the structure of Tail is complete.
    for (int i = 0; i < 50000; ++i) {
        rest += "1 id 6\n";
    }
    ugc_chapter_coding lzw{};
    lzw.kind = 2;
    const auto coded = [&](const std::string& lines) {
        return write_chapter(lzw, Bytes(lines.begin(), lines.end())).stored;
    };
    modelfile_test::ModelFile model;
    // In Whole all lines have level 1, so the structure takes them all and the last id, 6, stays.
    // In Tail the line "0 end" closes the structure after id 5, and the 50000 lines behind it are
    // never asked for.
    model.chapters = {
        {"Whole", chapter("Whole", coded("1 id 7\n" + rest)), 2},
        {"Tail", chapter("Tail", coded("1 id 5\n0 end\n" + rest)), 2},
    };
    ugc_file* file = open_written("unfinished.prt", model);
    ASSERT_NE(file, nullptr);
    struct Case {
        const char16_t* tag;
        int32_t id;
        bool reported;
    };
    for (const Case& c : {Case{u"Whole", 6, false}, Case{u"Tail", 5, true}}) {
        Hole hole{};
        int32_t result = -1;
        const std::string reports =
            modelfile_test::reports_of([&] { result = ugc_read_tagstruct(&kHole, file, c.tag, &hole); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(hole.id, c.id) << "the last line of the structure's level";
        EXPECT_EQ(reports.find("not finished!") != std::string::npos, c.reported)
            << narrow_tag(c.tag) << reports;
    }
    ugc_dispose(&file);
}

int32_t count_strongbox_call(int32_t, void* object, ugc_file*, int32_t) {
    ++*static_cast<int*>(object);
    return 0;
}

// A file opened without reading its strongbox marks the read pending: the first chapter read does it,
// with the callbacks of mode 0, once.
TEST_F(TaggedFile, PendingStrongboxIsReadWhenTheFirstChapterReadStarts) {
    // A second handle on the fixture's file. Unlike the setup it does not call ugc_read_sbox, so
    // the pending mark is still there.
    ugc_file* file = ugc_file_new(pfa_fopen_name("tagged.prt", "rb", 0), u"tagged.prt");
    ASSERT_NE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr), 0);
    EXPECT_NE(file->flags & UGC_FLAG_SBOX_PENDING, 0u);
    EXPECT_EQ(file->sbox, nullptr);
    int calls = 0;
    const int32_t application = ugc_sbox_notify_application();
    const auto notify = reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(count_strongbox_call));
    ASSERT_GE(ozm_notification_add(application, 0, notify, &calls, nullptr), 0);
    // Secret is enciphered, so the first round succeeds only if the strongbox is loaded before the
    // chapter is decoded. The second round shows that it is not loaded again.
    for (int round = 0; round < 2; ++round) {
        Hole hole{};
        ASSERT_EQ(ugc_read_tagstruct(&kHole, file, u"Secret", &hole), 0) << round;
        EXPECT_EQ(hole.id, 17);
        EXPECT_STREQ(hole.name, "M6x1");
    }
    ASSERT_NE(file->sbox, nullptr);
    EXPECT_EQ(file->sbox->count, 3);
    EXPECT_EQ(calls, 1) << "read once";
    EXPECT_EQ(file->flags & UGC_FLAG_SBOX_PENDING, 0u);
    // The registration holds the address of the local counter, so it has to go before the test
    // returns; a later strongbox read would otherwise write through a dangling pointer.
    EXPECT_EQ(ozm_notification_remove(application, 0, notify), 1);
    ugc_dispose(&file);
}

TEST_F(TaggedFile, OldCompressedChapterIsDecoded) {
    ugc_out_area plain{};
    ASSERT_EQ(ugc_read_chapter_data(file_, u"Old", &plain), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(plain.bytes), size_t(plain.length)), "abc");
    ugc_out_area_free(&plain);
}

TEST_F(TaggedFile, RawChapterInPortions) {
    Bytes read;
    char piece[7];
    int32_t n = ugc_read_binary_tagstruct_low(file_, u"Blob", piece, 7, UGC_PORTION_FIRST);
    // The 5000 bytes come as 714 pieces of 7 and one of 2, and then 0 ends the loop. The result is
    // added by its own length n, since the last piece does not fill the buffer. The closing call
    // with UGC_PORTION_LAST ends the read.
    while (n > 0) {
        read.insert(read.end(), piece, piece + n);
        n = ugc_read_binary_tagstruct_low(file_, u"Blob", piece, 7, UGC_PORTION_MIDDLE);
    }
    EXPECT_EQ(ugc_read_binary_tagstruct_low(file_, u"Blob", piece, 7, UGC_PORTION_LAST), 0);
    EXPECT_TRUE(read == raw_);

    EXPECT_EQ(ugc_read_binary_tagstruct_low(file_, u"Blob", piece, 7, UGC_PORTION_MIDDLE), -1)
        << "can't start in the middle";
    EXPECT_EQ(ugc_read_binary_tagstruct_low(file_, u"Holes", piece, 7, UGC_PORTION_WHOLE), -1) << "not raw";
    ASSERT_EQ(ugc_read_binary_tagstruct_low(file_, u"Blob", piece, 7, UGC_PORTION_FIRST), 7);
    // Asking for another tag while Blob is open fails but leaves the open read as it was, so the
    // last portion of Blob still delivers 7 bytes.
    EXPECT_EQ(ugc_read_binary_tagstruct_low(file_, u"Old", piece, 7, UGC_PORTION_MIDDLE), -1)
        << "tag mismatch";
    EXPECT_EQ(ugc_read_binary_tagstruct_low(file_, u"Blob", piece, 7, UGC_PORTION_LAST), 7);
}

// A file whose strongbox holds the key of "Part" (third byte 3) and the given
// "stud", its chapter under the header line of `header_tag`.
ugc_file* open_strongbox_file(int32_t stud, const std::string& header_tag = "FeatRefData") {
    ugc_chapter_coding box{};
    box.kind = 3;
    box.key_bytes = 32;
    ugc_make_sbox_key(1883, -1, box.key);
    const uint8_t key[16] = {1, 2, 3};
    modelfile_test::ModelFile model;
    model.chapters = {{"FeatRefData",
                       chapter(header_tag, write_chapter(box, strongbox_items({{"Part", key}}, stud)).stored),
                       3 | UGC_FORMAT_BINARY}};
    modelfile_test::write("strongbox.prt", model.text());
    ugc_file* file = ugc_file_new(pfa_fopen_name("strongbox.prt", "rb", 0), u"strongbox.prt");
    if (ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr) == 0) {
        ugc_dispose(&file);
    }
    return file;
}

// Bound at start-up, before any chapter is read: the power-message check counts
// its calls; the corrupt-file hook records the answers it is given and may change them.
int power_checks = 0;
std::vector<int> hook_answers;
// A negative value leaves the answer as it was given; 0 or more replaces it.
int hook_answers_with = -1;

int count_power_check() {
    ++power_checks;
    return 0;
}

int corrupt_hook(int* answer) {
    hook_answers.push_back(*answer);
    if (hook_answers_with >= 0) {
        *answer = hook_answers_with;
    }
    return 0;
}

// Namespace-scope initialisers bind both functions before the tests run. The results are kept so
// that a test can assert them; a failed binding would otherwise look like a hook that was never
// asked.
const bool power_bound =
    ozm_bind("gfn_check_for_power_message", reinterpret_cast<ozm_bound_fn>(count_power_check)) == 1;
const bool hook_bound = ozm_bind("corruptfile_main", reinterpret_cast<ozm_bound_fn>(corrupt_hook)) == 1;

// The strongbox chapter of a file whose table of contents was unreadable asks
// the hook once per file; its "stop" gives 11, and other chapters never ask.
TEST_F(TaggedFile, CorruptFileHookGuardsTheStrongboxChapter) {
    ASSERT_TRUE(power_bound);
    ASSERT_TRUE(hook_bound);
    hook_answers.clear();
    hook_answers_with = -1;
    // Other tests in the same program also raise the count, so the check is made against the value
    // at this point and not against zero.
    const int checks = power_checks;
    Hole hole{};
    ASSERT_EQ(ugc_read_tagstruct(&kHole, file_, u"Holes", &hole), 0);
    EXPECT_EQ(power_checks, checks + 1) << "every read checks first";

    // Sets by hand the mark of a file whose table of contents was unreadable. The table itself is
    // intact, so the chapters can still be found and read.
    file_->flags |= UGC_FLAG_CORRUPT;
    ASSERT_EQ(ugc_read_tagstruct(&kHole, file_, u"Holes", &hole), 0);
    EXPECT_TRUE(hook_answers.empty()) << "only the strongbox chapter asks";
    ugc_out_area plain{};
    EXPECT_EQ(ugc_read_chapter_data(file_, u"FeatRefData", &plain), UGC_CORRUPT_CHAPTER);
    EXPECT_EQ(hook_answers, std::vector<int>{UGC_CORRUPT_STOP});
    // The first question also set the asked mark, so this read skips the hook and succeeds,
    // although the answer before was to stop.
    EXPECT_EQ(ugc_read_chapter_data(file_, u"FeatRefData", &plain), 0) << "asked once per file";
    EXPECT_EQ(hook_answers.size(), 1u);
    ugc_out_area_free(&plain);

    struct Case {
        const char* name;
        int go_on_flag;
        int answer_with;
        int seen;
        int32_t result;
    };
    // The continue flag chooses the answer offered to the hook, and the hook has the last word:
    // with the flag at 1 it is offered "go on", and by replacing that with "stop" it still makes
    // the read fail.
    for (const Case& c :
         {Case{"continue flag", 1, -1, UGC_CORRUPT_GO_ON, 0},
          Case{"the hook says go on", 0, UGC_CORRUPT_GO_ON, UGC_CORRUPT_STOP, 0},
          Case{"the hook says stop", 1, UGC_CORRUPT_STOP, UGC_CORRUPT_GO_ON, UGC_CORRUPT_CHAPTER}}) {
        // Clears the asked mark, without which the second and later cases would never reach the
        // hook.
        file_->flags &= ~uint32_t(UGC_FLAG_CORRUPT_ASKED);
        hook_answers.clear();
        hook_answers_with = c.answer_with;
        ugc_set_corrupt_continue(c.go_on_flag);
        EXPECT_EQ(ugc_read_chapter_data(file_, u"FeatRefData", &plain), c.result) << c.name;
        EXPECT_EQ(hook_answers, std::vector<int>{c.seen}) << c.name;
        ugc_out_area_free(&plain);
    }
    // The continue flag and the hook's answer outlive this test, so both go back to their defaults
    // for the tests that follow.
    ugc_set_corrupt_continue(0);
    hook_answers_with = -1;
    file_->flags &= ~uint32_t(UGC_FLAG_CORRUPT | UGC_FLAG_CORRUPT_ASKED);
}

// A strongbox chapter under another tag's header line asks the hook even in a
// sound file: "stop" gives 11; "go on" reads on after the line, where its records do not decode (11).
TEST(Strongbox, ChapterNamingAnotherTagAsksTheCorruptFileHook) {
    ASSERT_TRUE(hook_bound);
    ugc_file* file = open_strongbox_file(0, "NotTheBox");
    ASSERT_NE(file, nullptr);
    hook_answers.clear();
    hook_answers_with = -1;
    ugc_out_area plain{};
    EXPECT_EQ(ugc_read_chapter_data(file, u"FeatRefData", &plain), UGC_CORRUPT_CHAPTER);
    // The same code as above, but for another reason. The hook is not asked again and the read
    // goes on after 13 bytes, the length of "#FeatRefData\n", while the line in the file has 11.
    // Decoding therefore starts 2 bytes into the data.
    EXPECT_EQ(ugc_read_chapter_data(file, u"FeatRefData", &plain), UGC_CORRUPT_CHAPTER) << "asked once";
    EXPECT_EQ(hook_answers, std::vector<int>{UGC_CORRUPT_STOP});
    ugc_out_area_free(&plain);
    ugc_dispose(&file);
}

// A strongbox marked as maybe modified is told about and read as any other.
TEST(Strongbox, ATamperedStrongboxIsToldAndRead) {
    struct Case {
        int32_t stud;
        bool told;
    };
    for (const Case c : {Case{0, false}, Case{17, true}}) {
        ugc_file* file = open_strongbox_file(c.stud);
        ASSERT_NE(file, nullptr);
        const std::string reports = modelfile_test::reports_of([&] { EXPECT_EQ(ugc_read_sbox(file, 1), 1); });
        // The mark changes only what is reported. The read returns 1 in both cases, and the key
        // found below must be the one stored, whose third byte is 3.
        EXPECT_EQ(reports.find("data may have been modified") != std::string::npos, c.told) << reports;
        uint8_t found[16] = {};
        EXPECT_EQ(ugc_sbox_get_key(file->sbox, u"Part", found), 1);
        EXPECT_EQ(found[2], 3);
        ugc_dispose(&file);
    }
}

struct Seen {
    std::vector<std::string> calls;
    int32_t object_to = 0;
};

// Records which callback saw which mode and whether the strongbox was already there.
int32_t first_callback(int32_t, void* object, ugc_file* file, int32_t mode) {
    auto* seen = static_cast<Seen*>(object);
    uint8_t key[16] = {};
    // The text holds the mode and the result of a key lookup, so "first 0 1" means mode 0 with the
    // key of Part already found. It uses file->sbox, so this callback must not be registered for
    // an event raised with a null file.
    seen->calls.push_back("first " + std::to_string(mode) + " " +
                          std::to_string(ugc_sbox_get_key(file->sbox, u"Part", key)));
    return 0;
}

int32_t second_callback(int32_t, void* object, ugc_file*, int32_t mode) {
    auto* seen = static_cast<Seen*>(object);
    seen->calls.push_back("second " + std::to_string(mode));
    // A value other than 0 is an objection, which makes the strongbox read return 0.
    return seen->object_to;
}

ozm_notify_fn as_notify(ugc_sbox_callback fn) {
    // The registry stores callbacks under one general pointer type. They must be called through
    // their real type, so a function passed here has to match ugc_sbox_callback exactly.
    return reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(fn));
}

TEST(Strongbox, CallbacksSeeAFreshStrongboxAndMayObject) {
    const int32_t application = ugc_sbox_notify_application();
    ASSERT_GE(application, 0);
    EXPECT_EQ(ugc_sbox_notify_application(), application);
    // The registrations keep this object's address, so the cases below assign new contents to it
    // and do not create another one.
    Seen seen;
    ASSERT_GE(ozm_notification_add(application, 0, as_notify(first_callback), &seen, nullptr), 0);
    ASSERT_GE(ozm_notification_add(application, 0, as_notify(second_callback), &seen, nullptr), 0);
    // Registered for event 1, yet a strongbox read in mode 1 must leave it uncalled. The direct
    // notification at the end proves that it was registered and can run.
    ASSERT_GE(ozm_notification_add(application, 1, as_notify(second_callback), &seen, nullptr), 0);
    struct Case {
        const char* name;
        int32_t mode;
        int32_t stud;
        int32_t object_to;
        int32_t result;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"mode 0 runs its event's callbacks in order", 0, 0, 0, 1, {"first 0 1", "second 0"}},
        {"an objection fails the read", 0, 0, 1, 0, {"first 0 1", "second 0"}},
        {"an objection wins over tampering", 0, 17, 1, 0, {"first 0 1", "second 0"}},
        {"a tampered strongbox is read after the callbacks", 0, 17, 0, 1, {"first 0 1", "second 0"}},
        {"mode 1 runs none", 1, 0, 1, 1, {}},
        {"mode 2 reads nothing", 2, 0, 1, 1, {}},
    };
    for (const Case& c : cases) {
        seen = Seen{{}, c.object_to};
        ugc_file* file = open_strongbox_file(c.stud);
        ASSERT_NE(file, nullptr) << c.name;
        EXPECT_EQ(ugc_read_sbox(file, c.mode), c.result) << c.name;
        EXPECT_EQ(seen.calls, c.calls) << c.name;
        ugc_dispose(&file);
    }
    seen = Seen{};
    // Raises event 1 without a file. That works here because the one callback registered for it
    // ignores its file argument.
    EXPECT_EQ(ugc_sbox_notify(nullptr, 1), 0);
    EXPECT_EQ(seen.calls, std::vector<std::string>{"second 1"});
    // All three registrations point to the local object, so they are removed before it goes out of
    // scope.
    EXPECT_EQ(ozm_notification_remove(application, 0, as_notify(first_callback)), 1);
    EXPECT_EQ(ozm_notification_remove(application, 0, as_notify(second_callback)), 1);
    EXPECT_EQ(ozm_notification_remove(application, 1, as_notify(second_callback)), 1);
}

} // namespace
