// Tag control: a location that controls tags is asked for each raw chapter
// written and has the table of contents read when a file is opened, even where
// the file's version would leave it unread.
#include "model_writer.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "reports.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Registers a location type that takes over the standard file system's methods and adds a
// tag-control callback, then opens model files through it and checks when the codec asks that
// callback and what its answer changes. The callback notes each question in one shared record and
// returns the answer stored there, so a case resets the record and sets the answer before the call
// it watches. The last test asks for the tag control directly, on a file given a secondary file by
// hand, and expects the callback to stay silent.
constexpr int32_t kTagLocation = 14;

struct Heard {
    int32_t answer = 0;
    int32_t calls = 0;
    int32_t flags = -1;
    std::u16string tag;
};

// The callback's parameters carry no pointer of the test's own, so question and answer both pass
// through this global. A case that did not reset it would still see the tag, flags and count of
// the case before.
Heard heard;

int32_t tag_control(pfa*, int32_t value, void* text) {
    ++heard.calls;
    heard.flags = value;
    heard.tag = text != nullptr ? static_cast<const char16_t*>(text) : u"<none>";
    return heard.answer;
}

// The standard file system with a tag-control method.
void register_tag_location() {
    static bool done = false;
    if (done) {
        return;
    }
    // Set before the registrations, so a failed assertion below is not tried again by the next
    // open. ASSERT leaves this function but not its caller.
    done = true;
    pfa_setup_layer();
    ASSERT_EQ(pfa_loc_register_setup(kTagLocation), 1);
    ASSERT_EQ(pfa_loc_type_inherit_methods(kTagLocation, PFA_LOC_STD_FS), 1);
    ASSERT_EQ(pfa_loc_method_register(kTagLocation, PfaLocUGCTagControl, PLM_CALL_FIP,
                                      reinterpret_cast<pfa_method_fn>(tag_control)),
              1);
    ASSERT_EQ(pfa_loc_register_setup(0), 1);
}

// The file opened at the tag-controlling location; null when the header is refused.
ugc_file* open_at_location(const std::string& path, const char* mode) {
    register_tag_location();
    pfa* stream = pfa_fopen_name(path.c_str(), mode, 0);
    if (stream == nullptr) {
        return nullptr;
    }
    // The stream is opened by name as usual and given the location type by hand. This has to
    // happen before the header is read, because the location can be asked during that read.
    stream->loc_type = kTagLocation;
    ugc_file* file = ugc_file_new(stream, u"tagged");
    file->mode = mode;
    if (!ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr)) {
        return nullptr;
    }
    return file;
}

modelfile_test::ModelFile model_of_version(const char* version) {
    modelfile_test::ModelFile model;
    model.first_line = std::string("#UGC:2 PART ") + version + " 1260 5 0 0 11 12 13 1ab";
    model.chapters = {{"FIRST", "abc"}, {"SECOND", "line\n"}};
    return model;
}

TEST(TagControl, AnsweringLocationHasTheTableRead) {
    struct Case {
        const char* name;
        int32_t answer;
        // The count the table reports: -1 when it was not read, 2 for the two chapters of the
        // model.
        int32_t entries;
    };
    // Version 1253 files are opened without their table of contents.
    const Case cases[] = {{"no control", 0, -1}, {"control", 64, 2}, {"secondary content", 128, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modelfile_test::write("control.prt", model_of_version("1253").text());
        heard = Heard{};
        heard.answer = c.answer;
        ugc_file* file = open_at_location("control.prt", "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(heard.tag, u"<none>");
        EXPECT_EQ(ugc_toc_get_entries(file, nullptr), c.entries);
        EXPECT_EQ(file->flags & UGC_FLAG_TAG_CONTROL, 0u) << "the pass ends with the open";
        ugc_dispose(&file);
    }
}

TEST(TagControl, RawChaptersAskTheLocation) {
    struct Case {
        const char* name;
        int32_t answer;
        bool secondary_reported;
    };
    const Case cases[] = {{"no control", 0, false}, {"control", 64, false}, {"secondary content", 128, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modelfile_test::write("control.prt", model_of_version("1883").text());
        heard = Heard{};
        ugc_file* file = open_at_location("control.prt", "rb+");
        ASSERT_NE(file, nullptr);
        // Set after the open, so the open was answered with 0 and the answer under test reaches
        // the write alone.
        heard.answer = c.answer;
        int32_t written = -1;
        const std::string printed = modelfile_test::reports_of(
            [&] { written = ugc_write_binary_tag_low(file, u"Raw", "data", 4, UGC_PORTION_WHOLE, 0); });
        EXPECT_EQ(written, 0);
        EXPECT_EQ(heard.tag, u"Raw");
        EXPECT_EQ(heard.flags, UGC_TAG_TEXT_RECORDS | UGC_TAG_RAW | UGC_TAG_NO_COMPRESS);
        EXPECT_EQ(printed.find("no secondary") != std::string::npos, c.secondary_reported) << printed;
        const ugc_toc_entry* entry = ugc_find_tag_entry(file, u"Raw");
        ASSERT_NE(entry, nullptr);
        char back[5] = {};
        EXPECT_EQ(ugc_read_binary_tagstruct_low(file, u"Raw", back, 4, UGC_PORTION_WHOLE), 4);
        EXPECT_STREQ(back, "data");
        ugc_dispose(&file);
    }
}

// A file of version 1460 or later with a secondary file answers by the tag itself; the location is
// not asked.
TEST(TagControl, SecondaryFileAnswersByTheTag) {
    struct Case {
        int32_t version;
        const char16_t* tag;
        int32_t flags;
        int32_t answer;
    };
    // The colon matters: "ND:part" gives the secondary answer, "ND" gives 0. An ordinary tag such
    // as "Plain" needs the asking flag.
    const Case cases[] = {
        {1460, u"ND:part", 0, UGC_TAG_SECONDARY},
        {1460, u"DEPDB_DATA", 0, UGC_TAG_SECONDARY},
        {1883, u"Plain", UGC_TAG_SECONDARY_ASKED, UGC_TAG_SECONDARY},
        {1883, u"Plain", 0, 0},
        {1883, u"ND", 0, 0},
        {1883, nullptr, 0, 0},
    };
    modelfile_test::write("control.prt", model_of_version("1883").text());
    ugc_file* file = open_at_location("control.prt", "rb");
    ASSERT_NE(file, nullptr);
    file->secondary = 1;
    for (const Case& c : cases) {
        heard = Heard{};
        heard.answer = 64;
        file->version = c.version;
        EXPECT_EQ(ugc_get_tag_control(c.tag, file, c.flags), c.answer) << c.version;
        EXPECT_EQ(heard.calls, 0) << "the location is not asked";
    }
    file->secondary = 0;
    file->version = 1459;
    heard = Heard{};
    EXPECT_EQ(ugc_get_tag_control(nullptr, file, UGC_TAG_SECONDARY_ASKED), 0) << "a question without a tag";
    ugc_dispose(&file);
}

} // namespace
