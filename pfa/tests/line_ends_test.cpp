// The copy that drops the CR of each CR LF pair of a model file into a new
// version of the destination, and when it declines.
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_line_ends.h"
#include "pfa/pfa_name.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// 39 bytes with its CR LF. The kind expected from it is the four letters OZME, without the 9 that
// follows.
const std::string kFirstLine = "#UGC:2 PART 1883 1 2 3 4 5 OZME9 more\r\n";

struct Copied {
    int result;
    int32_t status;
    std::string kind;
};

Copied Convert(const std::string& bytes, const char* destination_name) {
    std::ofstream("source.prt", std::ios::binary) << bytes;
    pfa* source = pfa_new_file_from_name("source.prt");
    pfa* destination = pfa_new_file_from_name(destination_name);
    Copied copied{-1, -1, ""};
    char kind[5] = "????";
    copied.result = copy_converting_line_ends(source, destination, &copied.status, kind);
    copied.kind = kind;
    // The copy has to leave both objects closed, whether it converted or declined.
    EXPECT_FALSE(pfa_is_open(source));
    EXPECT_FALSE(pfa_is_open(destination));
    pfa_free_ozm_file(&source);
    pfa_free_ozm_file(&destination);
    return copied;
}

TEST(LineEnds, DropsTheCrOfEachPairIntoTheNextVersion) {
    struct Case {
        const char* what;
        std::string body;
        std::string expected;
    };
    // Offsets from the start of the file where a CR LF pair straddles the 32 KiB read.
    const std::string filler(32768 - kFirstLine.size() - 1, 'x');
    const Case cases[] = {
        {"a lone CR stays", "a\r\nb\rc", "a\nb\rc"},
        {"a pair across two reads", filler + "\r\nend\r\n", filler + "\nend\n"},
        {"a CR that ends a read and is not followed by LF", filler + "\rz", filler + "\rz"},
        {"a CR at the end of the data", "tail\r", "tail\r"},
    };
    // All cases copy to the same name, so the first makes fixed.prt.1, the second fixed.prt.2 and
    // so on. This needs a directory without earlier versions.
    int version = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Copied copied = Convert(kFirstLine + c.body, "fixed.prt");
        EXPECT_EQ(copied.result, 1);
        EXPECT_EQ(copied.status, PFA_OK);
        EXPECT_EQ(copied.kind, "OZME");
        ++version;
        const std::string made = "fixed.prt." + std::to_string(version);
        ASSERT_TRUE(fs::exists(made)) << "each copy is a new version";
        EXPECT_EQ(ulmar::test::read_file(made), "#UGC:2 PART 1883 1 2 3 4 5 OZME9 more\n" + c.expected);
    }
}

TEST(LineEnds, LeavesFilesThatNeedNoConversion) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string kind;
    };
    // Both inputs contain a CR LF, so its mere presence does not start a conversion. The first
    // still reports its kind, the second an empty one.
    const Case cases[] = {
        {"plain line ends", "#UGC:2 PART 1883 1 2 3 4 5 UG\n#Ozm/ENGINEER\nrest\r\n", "UG"},
        {"not a model file", "plain text\r\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Copied copied = Convert(c.bytes, "unchanged.prt");
        EXPECT_EQ(copied.result, 0);
        EXPECT_EQ(copied.status, PFA_OK);
        EXPECT_EQ(copied.kind, c.kind);
        EXPECT_FALSE(fs::exists("unchanged.prt.1"));
    }
    pfa* missing = pfa_new_file_from_name("missing.prt");
    pfa* destination = pfa_new_file_from_name("unchanged.prt");
    // Starts as PFA_OK so that the check below proves the call changed it. The kind argument may
    // be null, as here.
    int32_t status = PFA_OK;
    EXPECT_EQ(copy_converting_line_ends(missing, destination, &status, nullptr), 0);
    EXPECT_NE(status, PFA_OK) << "the source's open failure is the status";
    pfa_free_ozm_file(&missing);
    pfa_free_ozm_file(&destination);
}

} // namespace
