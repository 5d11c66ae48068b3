// Temporary names made by exclusive creation, the five fixed fields of the
// asynchronous client, and the split of a name into family components.
#include "pfa/pfa_name.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Cwd() {
    char buffer[1024];
    return getcwd(buffer, sizeof(buffer));
}

// The name is read from the handle afresh on each call, so a string kept from an earlier call
// still holds the old name after the handle is given a new one.
std::string Full(pfa* f) {
    char16_t out[PFA_NAME_SIZE];
    pfa_get_full_name(f, out);
    return btk::u16::narrow(out);
}

TEST(TempName, MadeOnceInTheOwnFolderWithTheTypesExtension) {
    // Nothing here creates model.prt. The name only gives the handle a folder and an extension,
    // which the temporary name is then expected to share.
    pfa* f = pfa_new_file_from_wname(btk::u16::widen((Cwd() + "/model.prt").c_str()).c_str());
    ASSERT_NE(f, nullptr);
    const int32_t part = pfa_get_obj_type(f);
    ASSERT_EQ(pfa_make_temp_name(f, part), PFA_OK);
    const std::string first = Full(f);
    // Searching from position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(first.rfind(Cwd() + "/", 0), 0u) << first;
    EXPECT_EQ(first.substr(first.size() - 4), ".prt");
    struct stat info;
    EXPECT_EQ(::stat(first.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also carries, leaving read and write for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // The first file is still on disk, so a second call on the same handle has to settle on a
    // different name.
    ASSERT_EQ(pfa_make_temp_name(f, part), PFA_OK);
    EXPECT_NE(Full(f), first);
    pfa_free_ozm_file(&f);
}

TEST(TempName, PlainFilesAndDirectoriesGoToTheTemporaryFolder) {
    // This must come before the temporary name is made, since the expected prefix below is the
    // current folder. The last argument replaces a TMPDIR that is already set.
    setenv("TMPDIR", Cwd().c_str(), 1);
    // No file can be created under /proc, so a result in the current folder shows that the name's
    // own folder was passed over.
    pfa* f = pfa_new_file_from_wname(u"/proc/none.zzzzz");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(pfa_put_obj_type(f, PFA_TYPE_FILE), PFA_OK);
    // The handle is marked as a plain file but a directory is asked for, so the checks below show
    // that the requested type decides what is made and what the handle reports.
    ASSERT_EQ(pfa_make_temp_name(f, PFA_TYPE_DIR), PFA_OK);
    EXPECT_EQ(pfa_is_dir(f), 1);
    std::string made = Full(f);
    struct stat info;
    ASSERT_EQ(::stat(made.c_str(), &info), 0) << made;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(made.rfind(Cwd() + "/", 0), 0u) << made;
    pfa_free_ozm_file(&f);
}

TEST(FixedFields, RoundTripAndLongNamesInTheDirectoryField) {
    struct Case {
        const char16_t* name;
        const char *dir, *base, *type;
    } cases[] = {
        {u"/tmp/a.prt", "/tmp/", "a", "prt"},
        {u"/tmp/long.text", "/tmp/long.text", "", ""},
        {u"/tmp/abcdefghijabcdefghijabcdefghijab.prt", "/tmp/abcdefghijabcdefghijabcdefghijab.prt", "", ""},
    };
    for (const Case& c : cases) {
        pfa* f = pfa_new_file_from_wname(c.name);
        ASSERT_NE(f, nullptr);
        // The sizes include the terminator and decide the cases above. A base of 32 letters needs
        // 33 bytes and "text" needs 5, so neither fits its field; the whole path then goes into
        // dir, and base and type come back empty.
        char node[32], device[32], dir[260], base[32], type[4];
        ASSERT_EQ(pfa_to_fixed_fields(f, node, device, dir, base, type), PFA_OK);
        EXPECT_STREQ(dir, c.dir);
        EXPECT_STREQ(base, c.base);
        EXPECT_STREQ(type, c.type);
        pfa* back = nullptr;
        ASSERT_EQ(pfa_alloc_ozm_file(&back), PFA_OK);
        ASSERT_EQ(pfa_from_fixed_fields(back, node, device, dir, base, type), PFA_OK);
        char16_t a[PFA_NAME_SIZE], b[PFA_NAME_SIZE];
        // Both handles are composed to text and compared, so a name held in dir alone must still
        // come back whole.
        pfa_get_full_name_low(f, a, 0, PFA_P_ALL);
        pfa_get_full_name_low(back, b, 0, PFA_P_ALL);
        EXPECT_EQ(btk::u16::narrow(b), btk::u16::narrow(a));
        pfa_free_ozm_file(&f);
        pfa_free_ozm_file(&back);
    }
}

TEST(FamilyComponents, WithAndWithoutLocation) {
    char16_t gen[PFA_NAME_SIZE], inst[PFA_NAME_SIZE], loc[PFA_NAME_SIZE], base[PFA_NAME_SIZE],
        ext[PFA_NAME_SIZE], rev[32];
    int32_t loc_type = 0;
    int16_t version = 0;
    // The text before the bracket is the instance and the text inside it the generic: bolt<screw>
    // gives inst "bolt" and gen "screw".
    ASSERT_EQ(pfa_parse_to_family_components(u"/tmp/bolt<screw>.prt.4", gen, inst, loc, &loc_type, base, ext,
                                             rev, &version),
              PFA_OK);
    EXPECT_EQ(btk::u16::narrow(loc), "/tmp/");
    EXPECT_EQ(loc_type, PFA_LOC_STD_FS);
    EXPECT_EQ(btk::u16::narrow(gen) + "|" + btk::u16::narrow(inst) + "|" + btk::u16::narrow(ext),
              "screw|bolt|prt");
    EXPECT_EQ(version, 4);
    // Null location outputs are accepted here. All that follows the bar goes to rev, so its dot
    // does not start another extension.
    ASSERT_EQ(
        pfa_parse_to_family_components(u"a.prt|B.2", gen, inst, nullptr, nullptr, base, ext, rev, &version),
        PFA_OK);
    EXPECT_EQ(btk::u16::narrow(base) + "|" + btk::u16::narrow(ext) + "|" + btk::u16::narrow(rev),
              "a|prt|B.2");
    EXPECT_EQ(pfa_parse_to_family_components(u"a.prt", nullptr, inst, nullptr, nullptr, base, nullptr,
                                             nullptr, nullptr),
              PFA_BAD_ARG);
    const std::u16string too_long(259, u'a');
    EXPECT_EQ(pfa_parse_to_family_components(too_long.c_str(), gen, nullptr, nullptr, nullptr, base, nullptr,
                                             nullptr, nullptr),
              PFA_BAD_ARG);
}

} // namespace
