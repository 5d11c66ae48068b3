// The catalogue messages of damaged files, shown through the message area's
// trail writer from an ID-based catalogue written by the test: the corrupt-file
// hook's message once per file, and the file name of a file cut short.
#include "basictk/baselib/threadlibsrc/threadlib.h"
#include "coretools/bind.h"
#include "model_writer.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/storage/dbmsop_info.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "msgcat/msg.h"
#include "msgcat/tests/catalogue_writer.h"
#include "pfa/pfa_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Messages reach the tests through this list because the bound writer is a plain function with no
// context argument. It is shared by the whole suite, so it is cleared before each test and again
// for each case inside a loop.
std::vector<std::u16string> shown;

int trail_writer(const char16_t* text, int) {
    shown.emplace_back(text);
    return 0;
}

// Writes the catalogue and its index, points the text directory at them and binds the writer
// before the message area is initialised, once for the suite. Each test then compares the exact
// list of texts shown.
class CatalogueMessages : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const auto text = std::filesystem::current_path() / "inst/text/usascii";
        std::filesystem::create_directories(text);
        // Messages 14,962,713, 714, 741, 752 and 753: file 14, class E, numbers 25, 26, 53, 64 and 65.
        modelfile_test::write((text / "model.msg").string(),
                              msgtest::IdBased(14, 70,
                                               {{25, "File %0w is too new"},
                                                {26, "File %0w is truncated"},
                                                {53, "File is corrupt"},
                                                {64, "Saved by a later release"},
                                                {65, "File %0w saved by a later release"}}));
        modelfile_test::write((text / "model.ndx").string(), "model.msg\n");
        msgtest::SetTextDir(u"OZM_TEXT_DIR", text.string());
        ozm_bind("msg_put_in_trl", reinterpret_cast<ozm_bound_fn>(trail_writer));
        msg_init(u"model");
        thr_threading_enable();
    }
    void SetUp() override { shown.clear(); }
};

// The record is named cut.prt whatever path is opened, and that is the name a message's %0w
// prints. A failed header read is only recorded, since gtest's ASSERT macros can't be used in a
// function that returns a value. The caller disposes of the record.
ugc_file* opened(const std::string& path) {
    ugc_file* file = ugc_file_new(pfa_fopen_name(path.c_str(), "rb", 0), u"cut.prt");
    EXPECT_TRUE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr));
    return file;
}

// SECOND comes last, so bytes taken off the end of the text leave FIRST whole.
modelfile_test::ModelFile two_chapters() {
    modelfile_test::ModelFile model;
    model.chapters = {{"FIRST", "abc"}, {"SECOND", "line one\nline two\n"}};
    return model;
}

TEST_F(CatalogueMessages, CorruptFileHookShowsItsMessageOncePerFile) {
    modelfile_test::write("corrupt.prt", two_chapters().text());
    // The setting isn't tied to a record, so it is put back to 0 at the end to keep it from
    // reaching later tests.
    ugc_set_corrupt_continue(1);
    ugc_file* file = opened("corrupt.prt");
    EXPECT_EQ(corruptfile_main(file), UGC_CORRUPT_GO_ON);
    EXPECT_EQ(corruptfile_main(file), UGC_CORRUPT_GO_ON);
    EXPECT_EQ(shown, std::vector<std::u16string>{u"File is corrupt"});
    ugc_dispose(&file);
    ugc_set_corrupt_continue(0);
}

TEST_F(CatalogueMessages, ATruncatedFileIsNamed) {
    struct Case {
        const char* what;
        size_t cut;
        std::vector<std::u16string> shown;
    };
    const Case cases[] = {
        {"cut into the last chapter", 12 + 4, {u"File cut.prt is truncated"}},
        {"whole", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        std::string text = two_chapters().text();
        // Takes 16 bytes off the end in the first case and none in the second.
        text.resize(text.size() - c.cut);
        modelfile_test::write("cut.prt", text);
        ugc_file* file = opened("cut.prt");
        // The entry is still found in the shortened file, and its size is the one recorded when
        // the file was whole, so start plus bytes points past the real end.
        const ugc_toc_entry* last = ugc_toc_find(file, u"SECOND");
        ASSERT_NE(last, nullptr);
        const int64_t start = ugc_toc_absolute_offset(file, last);
        (void)ugc_check_toc_error(file, u"SECOND", UGC_SHORT_READ, start, start + last->bytes); // shown above
        // Both cases report the same short read, yet only the shortened file gets a message: the
        // error code alone doesn't make a file count as truncated.
        EXPECT_EQ(shown, c.shown);
        ugc_dispose(&file);
    }
}

// A file too new for this program is named by one message: the release's for the odd numbers of
// the releases in between, else the plain one; an option block that allows it keeps the plain one back.
TEST_F(CatalogueMessages, ATooNewFileIsNamedOnce) {
    struct Case {
        const char* first_line;
        int32_t too_new;
        std::vector<std::u16string> shown;
    };
    // The first and last cases differ only in 1270 against 1271: the even number gives the plain
    // message, the odd one the release's.
    const Case cases[] = {
        {"#UGC:2 PART 1883 1270 5 0 0 11 12 13 1ab", 0, {u"File new.prt is too new"}},
        {"#UGC:2 PART 1883 1270 5 0 0 11 12 13 1ab", 1, {}},
        {"#UGC:2 PART 1883 1271 5 0 0 11 12 13 1ab", 0, {u"File new.prt saved by a later release"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first_line);
        shown.clear();
        modelfile_test::ModelFile model = two_chapters();
        model.first_line = c.first_line;
        modelfile_test::write("new.prt", model.text());
        // The record keeps a pointer to this local block, so the block has to outlive the record,
        // which is disposed of before the loop body ends.
        DbmsOp_Info options;
        dbmsop_info_init(&options, DBMSOP_RETRIEVE);
        options.area.retrieve.too_new = c.too_new;
        ugc_file* file = ugc_file_new(pfa_fopen_name("new.prt", "rb", 0), u"new.prt");
        // Attached before the header is read, because the decision to show the message is made
        // during that read.
        file->dbmsop = &options;
        // Allowing a too new file only holds the message back: the header is still refused with
        // UGC_TOO_NEW in all three cases.
        EXPECT_FALSE(ugc_get_header(2, file, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr));
        EXPECT_EQ(file->error, UGC_TOO_NEW);
        EXPECT_EQ(shown, c.shown);
        ugc_dispose(&file);
    }
}

} // namespace
