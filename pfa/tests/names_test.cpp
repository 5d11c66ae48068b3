// Names parsed into components and composed back, on a table of the forms the
// layer accepts.
#include "pfa/name_chars.h"
#include "pfa/obj_type.h"
#include "pfa/pfa_name.h"
#include "pfa/pfafs.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps the low byte of each UTF-16 unit, which is right for ASCII text only. That is enough for
// the components and messages here.
std::string Mb(const char16_t* text) {
    std::string out;
    for (; *text; ++text) {
        out += char(*text);
    }
    return out;
}

// A component is a pointer and a length, so the text is copied by length before Mb, which stops at
// a NUL, reads it.
std::string Comp(pfa* f, int i) {
    return Mb(std::u16string(pfa_comp_ptr(f, i), size_t(pfa_comp_len(f, i))).c_str());
}

// One input with the parts expected from it. The composed text is a field of its own because it
// can differ from the input: backslashes turn into slashes, and PART.PRT comes back in lower case
// although its components keep their case.
struct NameCase {
    const char* input;
    int32_t loc_type;
    const char* host;
    const char* device;
    const char* path;
    const char* name;
    const char* ext;
    const char* revision;
    int version;
    const char* composed;
};

TEST(PfaNames, ParsesAndComposesGoldenTable) {
    // The "$HOME/x" and "~/x" rows depend on this value, so the test does not rely on the
    // environment it is started in.
    setenv("HOME", "/home/u", 1);
    const NameCase cases[] = {
        {"/tmp/a.prt.3", 1, "", "", "/tmp/", "a", "prt", "", 3, "/tmp/a.prt.3"},
        {"a.b.0", 1, "", "", "", "a.b", "0", "", 0, "a.b.0"},
        {"a.prt|A.1", 1, "", "", "", "a", "prt", "A.1", 0, "a.prt|A.1"},
        {".profile", 1, "", "", "", ".profile", "", "", 0, ".profile"},
        {"$HOME/x", 1, "", "", "/home/u/", "x", "", "", 0, "/home/u/x"},
        {"~/x", 1, "", "", "/home/u/", "x", "", "", 0, "/home/u/x"},
        {"~bob/x", 1, "", "", "~bob/", "x", "", "", 0, "~bob/x"},
        {"C:\\temp\\a.prt", 1, "", "C", "/temp/", "a", "prt", "", 0, "C:/temp/a.prt"},
        {"\\\\srv\\share\\d\\f.txt", 4, "//srv", "/share", "/d/", "f", "txt", "", 0, "//srv/share/d/f.txt"},
        {"host:/usr/x", 1, "host", "", "/usr/", "x", "", "", 0, "host:/usr/x"},
        {"pfafs:drives", 1, "", "/", "", "", "DIR", "", 0, "pfafs:drives"},
        {"stdio://out", 8, "", "stdio://", "", "out", "", "", 0, "stdio://out"},
        {"a.b.-2", 1, "", "", "", "a", "b", "", -2, "a.b.-2"},
        {"a.3", 1, "", "", "", "a", "", "", 3, "a.3"},
        {"/d/PART.PRT", 1, "", "", "/d/", "PART", "PRT", "", 0, "/d/part.prt"},
        {"http://host/a.prt", 1, "", "", "http://host/", "a", "prt", "", 0, "http://host/a.prt"},
        {"/a//b/c.txt", 1, "", "", "/a/b/", "c", "txt", "", 0, "/a/b/c.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        pfa* f = pfa_new_file_from_name(c.input);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->loc_type, c.loc_type);
        EXPECT_EQ(Comp(f, 0), c.host);
        EXPECT_EQ(Comp(f, 1), c.device);
        EXPECT_EQ(Comp(f, 2), c.path);
        EXPECT_EQ(Comp(f, PFA_C_NAME), c.name);
        EXPECT_EQ(Comp(f, PFA_C_EXT), c.ext);
        EXPECT_EQ(Comp(f, PFA_C_ITER), c.revision);
        EXPECT_EQ(pfa_get_version(f), c.version);
        char full[PFA_NAME_SIZE];
        EXPECT_EQ(pfa_get_full_name_mb(f, full), PFA_OK);
        EXPECT_STREQ(full, c.composed);
        pfa_free_ozm_file(&f);
    }
}

TEST(PfaNames, SubstitutesOnlySetVariablesAndTheOwnHome) {
    setenv("HOME", "/home/u", 1);
    setenv("PFA_A", "x", 1);
    setenv("PFA_B", "y", 1);
    struct Case {
        const char16_t* input;
        const char16_t* expected;
    };
    // A variable is replaced when a dot follows it, but two written directly together stay as they
    // are. An unset variable and another user's home also stay, while a bare "~" gains a closing
    // slash.
    const Case cases[] = {
        {u"$UNSET_PFA_VAR/x", u"$UNSET_PFA_VAR/x"},
        {u"$PFA_A.$PFA_B", u"x.y"},
        {u"$PFA_A$PFA_B", u"$PFA_A$PFA_B"},
        {u"~", u"/home/u/"},
        {u"~bob/x", u"~bob/x"},
    };
    for (const auto& c : cases) {
        char16_t out[PFA_NAME_SIZE];
        pfa_substitute_name(c.input, out);
        EXPECT_EQ(std::u16string(out), c.expected) << Mb(c.input);
    }
}

TEST(PfaNames, LocationTextsNativeAndNeutral) {
    struct Case {
        const char* input;
        const char16_t* native;
        const char16_t* neutral;
    };
    // The file name is left out of both texts. The neutral form puts a drive behind three slashes
    // and a host behind five; share names and pfafs:drives read the same in both.
    const Case cases[] = {
        {"C:\\temp\\a.prt", u"C:/temp/", u"///C/temp/"},
        {"\\\\srv\\share\\d\\f.txt", u"//srv/share/d/", u"//srv/share/d/"},
        {"//srv/share/d/f.txt", u"//srv/share/d/", u"//srv/share/d/"},
        {"host:/usr/x", u"host:/usr/", u"/////host/usr/"},
        {"pfafs:drives", u"pfafs:drives", u"pfafs:drives"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        pfa* f = pfa_new_file_from_name(c.input);
        ASSERT_NE(f, nullptr);
        char16_t text[PFA_NAME_SIZE];
        ASSERT_EQ(pfa_get_location_string(f, text, nullptr, PfaGetLocationString), PFA_OK);
        EXPECT_EQ(std::u16string(text), c.native);
        ASSERT_EQ(pfa_get_location_string(f, text, nullptr, PfaGetNeutralLocation), PFA_OK);
        EXPECT_EQ(std::u16string(text), c.neutral);
        // rfind from position 0 is a test for a prefix. It has to look at the native text, because
        // the neutral texts of drives and hosts begin with "//" too.
        EXPECT_EQ(f->loc_type == PFA_LOC_UNC, std::u16string(c.native).rfind(u"//", 0) == 0);
        pfa_free_ozm_file(&f);
    }
}

// Only objects of the data-management location types lie in a data-management location, judged by their
// location text; none of those types is registered here, so the test marks the objects as of one.
TEST(PfaNames, DataManagementLocationsByTheirPrefix) {
    struct Case {
        const char* input;
        int32_t type;
        int kind;
    };
    // Type and prefix must both fit: "hvws:/ws/a.prt" counts as a workspace with type 5 but not
    // with type 1, and the drive path does not count even with type 2.
    const Case cases[] = {
        {"srws://ws/a.prt", 2, PFA_DM_WORKSPACE},    {"hvws:/ws/a.prt", 5, PFA_DM_WORKSPACE},
        {"srcs://cs/a.prt", 17, PFA_DM_COMMONSPACE}, {"zrk://lib/a.prt", 2, PFA_DM_COMMONSPACE},
        {"hvpub:/lib/a.prt", 2, PFA_DM_COMMONSPACE}, {"hvws:/ws/a.prt", 1, PFA_DM_NONE},
        {"C:\\temp\\a.prt", 2, PFA_DM_NONE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        pfa* f = pfa_new_file_from_name(c.input);
        ASSERT_NE(f, nullptr);
        // The parsed type is put back before the object is freed, so the borrowed one is in force
        // only for the two calls under test.
        const int32_t kept = f->loc_type;
        f->loc_type = c.type;
        EXPECT_EQ(pfa_dm_location_kind(f), c.kind);
        char16_t name[PFA_NAME_SIZE];
        EXPECT_EQ(pfa_dm_location_name(f, name), c.kind == PFA_DM_NONE ? PFA_BAD_ARG : PFA_OK);
        // The buffer starts uninitialised, so this also shows that a refused call still writes an
        // empty name.
        EXPECT_EQ(name[0] == 0, c.kind == PFA_DM_NONE);
        f->loc_type = kept;
        pfa_free_ozm_file(&f);
    }
}

TEST(PfaNames, DriveLettersMapThroughTheDriveTable) {
    pfa* f = pfa_new_file_from_name("C:\\temp\\a.prt");
    ASSERT_NE(f, nullptr);
    std::string system;
    // C stands for "/", so C:/temp/a.prt becomes "/temp/a.prt". The second table has no C, and the
    // same object then gives PFA_NOT_FOUND, which shows that the table is looked up at each call
    // and not kept from the parse.
    setenv("PFA_DRIVES", "C=/,D=/mnt/data", 1);
    EXPECT_EQ(pfafs_system_name(f, &system), PFA_OK);
    EXPECT_EQ(system, "/temp/a.prt");
    setenv("PFA_DRIVES", "D=/mnt/data", 1);
    EXPECT_EQ(pfafs_system_name(f, &system), PFA_NOT_FOUND);
    pfa_free_ozm_file(&f);
    // A name with a host has no system name here, and the refusal has its own code, different from
    // that of an unmapped drive.
    pfa* other = pfa_new_file_from_name("host:/usr/x");
    EXPECT_EQ(pfafs_system_name(other, &system), PFA_BUSY);
    pfa_free_ozm_file(&other);
}

TEST(PfaNames, RefusesOverlongNamesAndComponents) {
    const std::string long_name(260, 'a');
    EXPECT_EQ(pfa_new_file_from_name(long_name.c_str()), nullptr);
    pfa* f = pfa_new_file_from_name("/tmp/a.prt");
    ASSERT_NE(f, nullptr);
    // A refused component must leave the object as it was, hence the check below that the full
    // name is still the old one.
    const std::u16string big(256, u'b');
    EXPECT_EQ(pfa_comp_set_text(f, PFA_C_NAME, big.c_str()), PFA_BAD_ARG);
    char full[PFA_NAME_SIZE];
    pfa_get_full_name_mb(f, full);
    EXPECT_STREQ(full, "/tmp/a.prt");
    pfa_free_ozm_file(&f);
}

TEST(PfaNames, ResolvesRelativeNamesAgainstADirectory) {
    pfa* base = pfa_new_dir_from_name("/a/b");
    ASSERT_NE(base, nullptr);
    ASSERT_TRUE(pfa_is_dir(base));
    // ".." takes away one folder of the base: /a/b becomes /a, and x is added to that.
    pfa* up = pfa_new_from_wname_rel(base, u"../x");
    ASSERT_NE(up, nullptr);
    char full[PFA_NAME_SIZE];
    pfa_get_full_name_mb(up, full);
    EXPECT_STREQ(full, "/a/x");
    pfa_free_ozm_file(&up);
    pfa* root = pfa_new_dir_from_name("/a");
    // Two steps up from /a would climb above the root, so no object is made, rather than one cut
    // off at "/".
    EXPECT_EQ(pfa_new_from_wname_rel(root, u"../../x"), nullptr);
    pfa_free_ozm_file(&root);
    pfa_free_ozm_file(&base);
}

// A name rooted in "/" stays on the base's drive; below a base that has a drive but no path the
// relative text is the directory on that drive, not a path from its root.
TEST(PfaNames, RootedNamesStayFullPathsAndRelativeNamesKeepTheBasesDrive) {
    struct Case {
        const char* base;
        const char16_t* name;
        const char* expected;
    };
    // In the last row the base is a file, and only its folder counts: a.prt is dropped before
    // b.prt is added. In the "C:" row no slash is put in after the colon, since that would turn
    // the text into a path from the drive's root.
    const Case cases[] = {
        {"C:/data/", u"/x.prt", "/x.prt"},
        {"C:/data/", u"x.prt", "C:/data/x.prt"},
        {"/data/", u"/x.prt", "/x.prt"},
        {"C:", u"sub/x.prt", "C:sub/x.prt"},
        {"C:/data/a.prt", u"b.prt", "C:/data/b.prt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        pfa* base = pfa_new_from_name(c.base);
        ASSERT_NE(base, nullptr);
        pfa* f = pfa_new_from_wname_rel(base, c.name);
        ASSERT_NE(f, nullptr);
        char full[PFA_MB_SIZE];
        EXPECT_EQ(pfa_get_full_name_mb(f, full), PFA_OK);
        EXPECT_STREQ(full, c.expected);
        pfa_free_ozm_file(&f);
        pfa_free_ozm_file(&base);
    }
}

// Only the parse that may ask the location turns a name of an existing folder into a directory.
TEST(PfaNames, AnExistingFolderIsADirectoryOnlyWhenTheParseMayAsk) {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/pfa_names_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string sub = std::string(dir) + "/sub";
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    // The first and last calls use the parse that may ask, the middle one the parse that may not.
    // The folder exists for the first two only, so just the first becomes a directory.
    pfa* asked = pfa_new_from_name(sub.c_str());
    pfa* file = pfa_new_file_from_name(sub.c_str());
    pfa* missing = pfa_new_from_name((std::string(dir) + "/none").c_str());
    ASSERT_TRUE(asked && file && missing);
    EXPECT_TRUE(pfa_is_dir(asked));
    EXPECT_FALSE(pfa_is_dir(file));
    EXPECT_FALSE(pfa_is_dir(missing));
    char full[PFA_MB_SIZE];
    pfa_get_full_name_mb(asked, full);
    // As a directory the name sits in the path, so it is composed with a closing slash that the
    // input did not have.
    EXPECT_EQ(std::string(full), sub + "/");
    // Frees through the copy f, so asked, file and missing must not be used after the loop.
    for (pfa* f : {asked, file, missing}) {
        pfa_free_ozm_file(&f);
    }
    // rmdir removes only empty directories, so the inner one has to go first.
    rmdir(sub.c_str());
    rmdir(dir);
}

TEST(PfaNames, ObjectTypesByExtension) {
    EXPECT_EQ(obj_type_of_extension("prt"), 2);
    EXPECT_EQ(obj_type_of_extension("PrT"), 2);
    EXPECT_EQ(obj_type_of_extension("ASM"), 1);
    EXPECT_EQ(obj_type_of_extension("drw"), 4);
    // An empty extension has a type of its own, -1, while null and unknown texts give -2.
    EXPECT_EQ(obj_type_of_extension(""), -1);
    EXPECT_EQ(obj_type_of_extension(nullptr), -2);
    // An unknown number still yields a row, one of type -1, so the result can be read without a
    // null check.
    EXPECT_EQ(search_by_type(123456)->type, -1);
    char16_t ext[8];
    EXPECT_EQ(obj_type_get_ext_w(123456, ext), 0);
    EXPECT_EQ(obj_type_name_limit(2), 32);
    // A global switch that raises the limit for type 2 from 32 to 81. It is set back to 0 below,
    // because later tests in the process would see it too.
    long_native_names = 1;
    EXPECT_EQ(obj_type_name_limit(2), 81);
    EXPECT_EQ(obj_type_long_names(2), 1);
    long_native_names = 0;
}

// The type of the first row in table order with this extension (upper case); -2 for none.
int32_t FirstTypeOfExt(const std::string& upper) {
    // A plain scan, the reference for the real lookup. Rows with an empty extension are passed
    // over, except one of type -1, so an empty text can only match that one.
    for (const obj_type_row& row : obj_type_table) {
        if ((row.ext[0] != 0 || row.type == -1) && upper == row.ext) {
            return row.type;
        }
    }
    return -2;
}

std::string Upper(std::string text) {
    for (char& c : text) {
        // The cast matters for bytes above 0x7F: where char is signed they would be negative,
        // which toupper does not accept.
        c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Each number answers with its first row in table order; each extension, in any case, with the
// type of its first row; other texts are not found.
TEST(PfaNames, ObjectTypeLookupsAnswerFirstRowOfTable) {
    for (const obj_type_row& row : obj_type_table) {
        // Found by a scan in table order. The check below compares addresses, so a later row with
        // the same number would not pass.
        const obj_type_row* first = nullptr;
        for (const obj_type_row& other : obj_type_table) {
            if (other.type == row.type) {
                first = &other;
                break;
            }
        }
        EXPECT_EQ(search_by_type(row.type), first) << row.type;
        // Rows without an extension are checked by number only, since there is no text to look up.
        if (row.ext[0] == 0) {
            continue;
        }
        std::string lower = row.ext;
        std::string mixed = row.ext;
        for (size_t i = 0; i < lower.size(); ++i) {
            lower[i] = char(std::tolower(static_cast<unsigned char>(lower[i])));
            // Odd positions take the lower-case letter and even ones keep the table's, so "PRT"
            // becomes "PrT".
            mixed[i] = i % 2 ? lower[i] : mixed[i];
        }
        // The last two texts are one letter too long and one too short. Either may be another
        // row's extension, and a one-letter extension shrinks to an empty text, so the expected
        // type is worked out for each instead of being taken as -2.
        const std::string texts[] = {row.ext, lower, mixed, lower + "x", lower.substr(0, lower.size() - 1)};
        for (const std::string& text : texts) {
            const int32_t expected = FirstTypeOfExt(Upper(text));
            EXPECT_EQ(obj_type_of_extension(text.c_str()), expected) << text;
            const std::u16string wide(text.begin(), text.end());
            EXPECT_EQ(obj_type_of_extension_w(wide.c_str()), expected) << text;
        }
    }
    // Blanks around an extension are not trimmed, and bytes outside ASCII must simply not be
    // found.
    for (const char* unknown : {"ZZZZZZZZZZZZ", "0", "~", "\xc3\xa9", " PRT", "PRT "}) {
        EXPECT_EQ(obj_type_of_extension(unknown), -2) << unknown;
    }
    // Numbers without a row of their own answer with the last row, so that row has to stay at the
    // end of the table.
    EXPECT_EQ(search_by_type(OBJ_TYPE_DYNAMIC_BASE), &obj_type_table[OBJ_TYPE_ROWS - 1]);
    EXPECT_EQ(search_by_type(-2), &obj_type_table[OBJ_TYPE_ROWS - 1]);
}

TEST(PfaNames, NameCharactersAndFamilies) {
    // Counts the name characters from the start up to the first that is not allowed: "$" ends
    // "ab$c" after 2, and a leading "-" gives 0.
    EXPECT_EQ(name_span(u"-ab", 0), 0);
    EXPECT_EQ(name_span(u"ab$c", 0), 2);
    char16_t generic[64], instance[64], built[PFA_NAME_SIZE];
    // The generic name is the part in brackets and the instance the part before them. Text after
    // the ">" prevents the split, and the whole then counts as generic.
    split_family_name(u"bolt<screw>", generic, instance);
    EXPECT_EQ(std::u16string(generic), u"screw");
    EXPECT_EQ(std::u16string(instance), u"bolt");
    split_family_name(u"bolt<screw>x", generic, instance);
    EXPECT_EQ(std::u16string(generic), u"bolt<screw>x");
    EXPECT_EQ(std::u16string(instance), u"");
    // The instance is passed first. When both names are equal no brackets are added.
    build_family_name(u"screw", u"screw", built);
    EXPECT_EQ(std::u16string(built), u"screw");
    build_family_name(u"bolt", u"screw", built);
    EXPECT_EQ(std::u16string(built), u"bolt<screw>");
    // Leading zeros, values above 32767 and trailing letters all give 0, so 0 cannot be told apart
    // from a refusal.
    for (const char16_t* bad : {u"007", u"32768", u"1a"}) {
        EXPECT_EQ(parse_short_int_w(bad), 0);
    }
    EXPECT_EQ(parse_short_int_w(u"-5"), -5);
    // The slash of a drive root is kept and the result is 0, as without it the text would no
    // longer name the root. "a/b/" is shortened in place and gives 1.
    char root[8] = "C:/";
    EXPECT_EQ(strip_dir_delim(root, 1), 0);
    char dir[8] = "a/b/";
    EXPECT_EQ(strip_dir_delim(dir, 1), 1);
    EXPECT_STREQ(dir, "a/b");
}

// The size holds for each of the two buffers and includes the closing NUL: "screw" fits into 6
// bytes but not into 5. If either part does not fit, both come back empty, never cut short.
TEST(PfaNames, FamilySplitKeepsToTheCallersBuffers) {
    // 40 letters without brackets, so the whole text is the generic name and is far too long for
    // the 16 bytes given.
    const std::string long_part(40, 'g');
    struct Case {
        std::string source;
        size_t size;
        int32_t result;
        const char* generic;
        const char* instance;
    } cases[] = {
        {"bolt<screw>", 16, 0, "screw", "bolt"},
        {"bolt<screw>", 6, 0, "screw", "bolt"},
        {"bolt<screw>", 5, 1, "", ""},
        {"longinstance<g>", 8, 1, "", ""},
        {"plain", 6, 0, "plain", ""},
        {"plain", 5, 1, "", ""},
        {long_part, 16, 1, "", ""},
        {"\xC3\xA9t\xC3\xA9<x>", 5, 1, "", ""}, // the instance takes 5 bytes and its NUL
        {"\xC3\xA9t\xC3\xA9<x>", 6, 0, "x", "\xC3\xA9t\xC3\xA9"},
    };
    for (const Case& c : cases) {
        char generic[64], instance[64];
        // Both arrays are larger than any size passed in. The bytes from that size on must still
        // be '#' afterwards, which catches a write past the size the caller gave.
        std::memset(generic, '#', sizeof generic);
        std::memset(instance, '#', sizeof instance);
        EXPECT_EQ(split_family_name_mb(c.source.c_str(), generic, instance, c.size), c.result) << c.source;
        EXPECT_STREQ(generic, c.generic) << c.source;
        EXPECT_STREQ(instance, c.instance) << c.source;
        for (size_t i = c.size; i < sizeof generic; ++i) {
            ASSERT_EQ(generic[i], '#') << c.source << " wrote past " << c.size << " bytes";
            ASSERT_EQ(instance[i], '#') << c.source << " wrote past " << c.size << " bytes";
        }
    }
    EXPECT_EQ(split_family_name_mb(nullptr, nullptr, nullptr, 0), 92);
    pfa* file = pfa_new_file_from_name("/tmp/bolt<screw>.prt");
    ASSERT_NE(file, nullptr);
    char generic[8], instance[8];
    // Works on the name component alone, so folder and extension do not show up in the parts. The
    // overflow that the text version reports as 1 comes back as PFA_FAILED here.
    EXPECT_EQ(pfa_split_instance(file, generic, instance, sizeof generic), PFA_OK);
    EXPECT_STREQ(generic, "screw");
    EXPECT_STREQ(instance, "bolt");
    EXPECT_EQ(pfa_split_instance(file, generic, instance, 5), PFA_FAILED);
    pfa_free_ozm_file(&file);
}

TEST(PfaNames, DirectoryTypeMovesTheNameIntoThePath) {
    pfa* f = pfa_new_file_from_name("/a/b.prt");
    ASSERT_NE(f, nullptr);
    // Name and extension move together to the end of the path, which gains a closing slash, and
    // the name is left empty.
    ASSERT_EQ(pfa_put_obj_type(f, PFA_TYPE_DIR), PFA_OK);
    EXPECT_EQ(Comp(f, 2), "/a/b.prt/");
    EXPECT_EQ(Comp(f, PFA_C_NAME), "");
    // The way back takes the last folder of the path as the name. It is not split again, so the
    // name is "b.prt" with its extension, not "b" as after the parse.
    ASSERT_EQ(pfa_put_obj_type(f, 2), PFA_OK);
    EXPECT_EQ(Comp(f, 2), "/a/");
    EXPECT_EQ(Comp(f, PFA_C_NAME), "b.prt");
    pfa_free_ozm_file(&f);
}

} // namespace
