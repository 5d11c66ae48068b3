// A real file handled through the standard file-system location type: opened
// in each mode, written, positioned, cut and renamed, checked with stat; the
// network names and the standard streams that inherit from it.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/tests/std_streams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

namespace {

using pfa_test::close_stream;
using pfa_test::here;
using pfa_test::open_stream;

// The component comes as a pointer and a length, so exactly that many units are copied into a
// terminated string before narrowing.
std::string Comp(const pfa* f, int i) {
    return btk::u16::narrow(std::u16string(pfa_comp_ptr(f, i), size_t(pfa_comp_len(f, i))).c_str());
}

// Asks the system and not the layer, so it sees just what has reached the file. -1 stands for a
// file that cannot be found, which the rename check relies on.
off_t SizeOf(const std::string& name) {
    struct stat info;
    return stat(name.c_str(), &info) == 0 ? info.st_size : -1;
}

TEST(PfaStdFs, WritesSeeksTruncatesAndRenamesARealFile) {
    const std::string name = here("data.txt");
    pfa* f = open_stream(name, "w");
    ASSERT_NE(f, nullptr);
    char text[] = "hello world\n";
    EXPECT_EQ(pfaloc_call_FLPII(f, PfaWriteFile, text, 12, 0), PFA_OK);
    // The stream is still open; without the flush the 12 bytes could still sit in a buffer and
    // stat would report a smaller size.
    EXPECT_EQ(pfaloc_call_FL(f, PfaFlushFile), PFA_OK);
    EXPECT_EQ(SizeOf(name), 12);
    close_stream(f);

    f = open_stream(name, "a");
    ASSERT_NE(f, nullptr);
    char more[] = "more\n";
    EXPECT_EQ(pfaloc_call_FLP(f, PfaFputs, more), PFA_OK);
    close_stream(f);
    // Append mode keeps the first 12 bytes and adds the 5 of "more\n", which makes 17.
    EXPECT_EQ(SizeOf(name), 17);

    f = open_stream(name, "r+");
    ASSERT_NE(f, nullptr);
    // Offset 6 is the "w" of "hello world\n". Reading the line takes 6 bytes, which leaves the
    // position at 12, just before "more".
    int64_t at = 6;
    EXPECT_EQ(pfaloc_call_FLP(f, PfaSetFilePosition, &at), PFA_OK);
    char line[32];
    int32_t count = 0;
    EXPECT_EQ(pfaloc_call_FLPPI(f, PfaFgets, line, &count, 32), PFA_OK);
    EXPECT_STREQ(line, "world\n");
    int64_t position = 0;
    EXPECT_EQ(pfaloc_call_FLP(f, PfaGetFilePosition, &position), PFA_OK);
    EXPECT_EQ(position, 12);
    int64_t length = 5;
    EXPECT_EQ(pfaloc_call_FLP(f, PfaTruncateFile, &length), PFA_OK);
    EXPECT_EQ(SizeOf(name), 5);
    // The position was 12 before the cut to 5 bytes, yet this read returns the file from its first
    // byte: truncating also takes the position back to the start.
    EXPECT_EQ(pfaloc_call_FLPPI(f, PfaReadFile, line, &count, 32), PFA_OK);
    EXPECT_EQ(std::string(line, size_t(count)), "hello");
    // The read before it asked for 32 bytes, got 5 and still returned PFA_OK. The end is reported
    // only by a read that finds nothing at all.
    EXPECT_EQ(pfaloc_call_FLPPI(f, PfaReadFile, line, &count, 32), PFA_EOF);

    int64_t size = 0;
    EXPECT_EQ(pfaloc_call_FP(f, PfaGetFileSize, &size), PFA_OK);
    EXPECT_EQ(size, 5);
    int64_t modified = 0;
    // Times that are not wanted are passed as null.
    EXPECT_EQ(pfaloc_call_FPPP(f, PfaGetFileTime, nullptr, &modified, nullptr), PFA_OK);
    struct stat info;
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(modified, int64_t(info.st_mtime));
    close_stream(f);

    const std::u16string from(name.begin(), name.end());
    const std::string target = here("renamed.txt");
    const std::u16string to(target.begin(), target.end());
    // The earlier object was freed by close_stream. The rename takes both names as arguments, so
    // this new object only serves to reach the location type.
    pfa* any = pfa_new_file_from_name(name.c_str());
    EXPECT_EQ(pfaloc_call_FPP(any, PfaRenameFile, const_cast<char16_t*>(from.c_str()),
                              const_cast<char16_t*>(to.c_str())),
              PFA_OK);
    EXPECT_EQ(SizeOf(name), -1);
    EXPECT_EQ(SizeOf(target), 5);
    pfa_free_ozm_file(&any);
}

// The missing file is tried through the location type's own open and through the layer's open by
// name; both have to give null.
TEST(PfaStdFs, ReadOpenOfAMissingFileFails) {
    EXPECT_EQ(open_stream(here("missing.txt"), "r"), nullptr);
    EXPECT_EQ(pfa_fopen_name(here("missing.txt").c_str(), "r", 0), nullptr);
}

TEST(PfaStdFs, LowerCasedNamesFindTheFileInAnyCase) {
    const std::string upper = here("PART.PRT");
    // Made with the C library, so the name on disk is surely in upper case, whatever the layer
    // does with the case of names.
    FILE* raw = std::fopen(upper.c_str(), "w");
    ASSERT_NE(raw, nullptr);
    std::fputs("x\n", raw);
    std::fclose(raw);
    pfa* f = pfa_fopen_name(upper.c_str(), "r", 0);
    ASSERT_NE(f, nullptr);
    char line[8];
    int32_t count = 0;
    EXPECT_EQ(pfa_read_file_low(f, 8, &count, line, '\n'), PFA_OK);
    EXPECT_STREQ(line, "x\n");
    EXPECT_EQ(pfa_dispose(&f), PFA_OK);
}

TEST(PfaStdFs, StandardStreamsOpenOnlyInTheirDirection) {
    EXPECT_EQ(open_stream("stdio://out", "r"), nullptr);
    EXPECT_EQ(open_stream("stdio://in", "w"), nullptr);
    pfa* out = open_stream("stdio://out", "w");
    ASSERT_NE(out, nullptr);
    close_stream(out);
    // The test program prints its own results on stdout, so closing the layer's stream must leave
    // the process's stream usable.
    EXPECT_NE(std::fflush(stdout), EOF);
}

TEST(PfaStdFs, FreeingAnOpenObjectIsRefused) {
    pfa* f = open_stream(here("open.txt"), "w");
    ASSERT_NE(f, nullptr);
    // The call takes the address of the pointer. Passing a copy keeps f for close_stream, and the
    // copy must come back unchanged when the object is refused as busy.
    pfa* held = f;
    EXPECT_EQ(pfa_free_ozm_file(&held), PFA_BUSY);
    EXPECT_EQ(held, f);
    close_stream(f);
}

// A network name's path is claimed as the local file system claims its own: a last element "." or
// ".." belongs to the directory.
TEST(PfaStdFs, ANetworkNamesLastDotsBelongToItsDirectory) {
    struct Case {
        const char* name;
        const char* path;
    };
    // The path keeps ".." as an element, since it is not resolved: "\d\.." becomes "/d/../". A
    // single "." adds nothing and gives "/d/". In both cases the name is left empty, so the object
    // is a directory.
    const Case cases[] = {
        {"C:\\d\\..", "/d/../"},
        {"\\\\srv\\share\\d\\..", "/d/../"},
        {"\\\\srv\\share\\d\\.", "/d/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pfa* f = pfa_new_file_from_name(c.name);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(pfa_is_dir(f));
        EXPECT_EQ(Comp(f, 2), c.path);
        EXPECT_EQ(Comp(f, PFA_C_NAME), "");
        pfa_free_ozm_file(&f);
    }
}

TEST(PfaStdFs, AShareRootsParentIsItsServerWhoseParentIsTheNetworkWhichHasNone) {
    pfa* share = pfa_new_dir_from_name("\\\\srv\\share\\");
    ASSERT_NE(share, nullptr);
    ASSERT_EQ(share->loc_type, PFA_LOC_UNC);
    // The parent is written into an object the caller supplies. These start out as /tmp/, so a
    // call that filled in nothing would show in the component checks.
    pfa* server = pfa_new_dir_from_name("/tmp/");
    pfa* network = pfa_new_dir_from_name("/tmp/");
    pfa* above = pfa_new_dir_from_name("/tmp/");
    // The walk goes up one step per call: \\srv\share, then //srv with an empty second component,
    // then // alone, and from there PFA_UNRESOLVABLE.
    ASSERT_EQ(pfaloc_call_FF(share, PfaMakeParent, server), PFA_OK);
    EXPECT_EQ(Comp(server, 0), "//srv");
    EXPECT_EQ(Comp(server, 1), "");
    ASSERT_EQ(pfaloc_call_FF(server, PfaMakeParent, network), PFA_OK);
    EXPECT_EQ(Comp(network, 0), "//");
    EXPECT_EQ(pfaloc_call_FF(network, PfaMakeParent, above), PFA_UNRESOLVABLE);
    // A null target gives the same result as having no parent, even though the share has one.
    EXPECT_EQ(pfaloc_call_FF(share, PfaMakeParent, nullptr), PFA_UNRESOLVABLE);
    // Below the share root the general rule of the layer takes over.
    pfa* inside = pfa_new_dir_from_name("\\\\srv\\share\\d\\");
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(pfaloc_call_FF(inside, PfaMakeParent, above), PFA_FAILED);
    for (pfa* f : {share, server, network, above, inside}) {
        pfa* held = f;
        pfa_free_ozm_file(&held);
    }
    // Three slashes are no network name.
    pfa* local = pfa_new_file_from_name("///x");
    ASSERT_NE(local, nullptr);
    EXPECT_NE(local->loc_type, PFA_LOC_UNC);
    pfa_free_ozm_file(&local);
}

TEST(PfaStdFs, StandardStreamsGrantOnlyTheirDirectionAndStayOpenWhenClosed) {
    // Mode 2 asks to write and mode 4 to read. 1 means granted; mode 0, which asks for neither, is
    // refused on both in and out.
    struct Case {
        const char* name;
        int32_t mode;
        int32_t expected;
    } cases[] = {
        {"stdio://out", 2, 1}, {"stdio://err", 2, 1}, {"stdio://in", 4, 1},  {"stdio://out", 0, 0},
        {"stdio://in", 0, 0},  {"stdio://in", 2, 0},  {"stdio://out", 4, 0},
    };
    for (const Case& c : cases) {
        pfa* f = pfa_new_file_from_name(c.name);
        ASSERT_NE(f, nullptr) << c.name;
        EXPECT_EQ(pfaloc_call_FII(f, PfaAccess, c.mode, 0), c.expected) << c.name << " " << c.mode;
        pfa_free_ozm_file(&f);
    }
    pfa* in = open_stream("stdio://in", "r");
    ASSERT_NE(in, nullptr);
    close_stream(in);
    EXPECT_EQ(std::ferror(stdin), 0);
}

} // namespace
