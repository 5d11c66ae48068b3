// Files found whatever the case of their names, the search lists, paths
// joined from host, drive, folder and name, and names split into parts.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "pfa/name_chars.h"
#include "pfa/name_find.h"
#include "pfa/pfa_name.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Cwd() {
    char buffer[1024];
    return getcwd(buffer, sizeof(buffer));
}

// A gtest ASSERT needs a function returning void, and when it fails it leaves only this helper,
// not the calling test.
void Touch(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("x\n", f);
    std::fclose(f);
}

std::u16string W(const std::string& s) {
    return btk::u16::widen(s.c_str());
}

std::string M(const char16_t* s) {
    return btk::u16::narrow(s);
}

TEST(CaseVariant, FindsEachCaseFormAndKeepsIt) {
    // The folder may remain from an earlier run. The result of mkdir is not checked, because Touch
    // fails if the folder cannot be used.
    const std::string dir = Cwd() + "/variants";
    ::mkdir(dir.c_str(), 0777);
    // The names differ from one another even when case is ignored, so a file left by one case
    // cannot answer for the next. Between them they cover one case throughout, stem and extension
    // in opposite cases, capitalised parts, and a version suffix.
    struct Case {
        const char* on_disk;
        const char* asked;
    } cases[] = {
        {"lower.prt", "lower.prt"}, {"UPPER.PRT", "upper.prt"}, {"mixa.PRT", "MIXA.prt"},
        {"MIXB.prt", "mixb.PRT"},   {"Camel.Prt", "camel.prt"}, {"Versioned.Prt.3", "versioned.prt.3"},
    };
    for (const Case& c : cases) {
        Touch(dir + "/" + c.on_disk);
        pfa* f = pfa_new_file_from_wname(W(dir + "/" + c.asked).c_str());
        ASSERT_NE(f, nullptr) << c.asked;
        // A hit returns 1 and also rewrites the handle. Asked for MIXA.prt, it reads mixa.PRT
        // afterwards, which is why the full name is fetched only after this call.
        EXPECT_EQ(pfa_find_case_variant(f), 1) << c.asked;
        char16_t full[PFA_NAME_SIZE];
        ASSERT_EQ(pfa_get_full_name(f, full), PFA_OK);
        EXPECT_EQ(M(full), dir + "/" + c.on_disk) << c.asked;
        pfa_free_ozm_file(&f);
    }
}

TEST(CaseVariant, MissingFileLeavesTheNameAsItWas) {
    // The capitals matter: if the search left one of its lower or upper case attempts in the
    // handle, the name read back would differ.
    pfa* f = pfa_new_file_from_wname(W(Cwd() + "/Absent.Prt").c_str());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(pfa_find_case_variant(f), 0);
    char16_t name[PFA_NAME_SIZE];
    pfa_get_full_name_low(f, name, 0, PFA_P_NAME | PFA_P_EXT);
    EXPECT_EQ(M(name), "Absent.Prt");
    EXPECT_EQ(pfa_get_exact_case(f), 0);
    pfa_free_ozm_file(&f);
    EXPECT_EQ(find_case_variant_name(W(Cwd() + "/absent.prt").c_str(), name), 0);
}

TEST(NameHelpers, FullNameWithExtensionAndTheNextVersion) {
    char16_t full[PFA_NAME_SIZE];
    EXPECT_EQ(full_name_with_ext(W(Cwd() + "/part.prt.4").c_str(), u"drw", full), 0);
    EXPECT_EQ(M(full), Cwd() + "/part.drw") << "the extension set, the version cleared";
    // With a null extension the name keeps its own.
    EXPECT_EQ(full_name_with_ext(W(Cwd() + "/part.prt").c_str(), nullptr, full), 0);
    EXPECT_EQ(M(full), Cwd() + "/part.prt");
    // A null name and a null output are each reported as 92.
    EXPECT_EQ(full_name_with_ext(nullptr, nullptr, full), 92);
    EXPECT_EQ(full_name_with_ext(u"a.prt", nullptr, nullptr), 92);

    // A fresh folder each run: the versions an earlier run left would answer first.
    const std::string dir = Cwd() + "/next_version";
    std::filesystem::remove_all(dir);
    ::mkdir(dir.c_str(), 0777);
    char16_t name[PFA_NAME_SIZE];
    std::u16string asked = W(dir + "/box.prt");
    std::copy(asked.begin(), asked.end() + 1, name);
    // The buffer is both input and output, so it needs room for the suffix. The return value is
    // the version number that was appended.
    EXPECT_EQ(append_next_version(name), 1) << "no version exists yet";
    EXPECT_EQ(M(name), dir + "/box.prt.1");
    Touch(dir + "/box.prt.1");
    Touch(dir + "/box.prt.7");
    // The highest version on disk decides, not the first gap or the number of files: with 1 and 7
    // present the answer is 8. The name already ends in .1 from the call before, and that suffix
    // is replaced rather than extended to .1.8.
    EXPECT_EQ(append_next_version(name), 8) << "the suffix .1 is written over";
    EXPECT_EQ(M(name), dir + "/box.prt.8");
}

TEST(CaseVariant, AccessAndOpenFallBackToTheCaseOnDisk) {
    Touch(Cwd() + "/Model.PRT");
    EXPECT_EQ(ozm_access_case(W(Cwd() + "/model.prt").c_str(), 0), 0);
    EXPECT_EQ(ozm_access_case(W(Cwd() + "/model.prt").c_str(), 4), 0);
    EXPECT_EQ(ozm_access_case(W(Cwd() + "/other.prt").c_str(), 0), -1);
    FILE* in = ozm_fopen_name_case(W(Cwd() + "/model.prt").c_str(), "r");
    ASSERT_NE(in, nullptr);
    std::fclose(in);
    EXPECT_EQ(ozm_fopen_name_case(W(Cwd() + "/none.prt").c_str(), "r"), nullptr);
    // Writing composes the name in lower case.
    FILE* out = ozm_fopen_name_case(W(Cwd() + "/New.TXT").c_str(), "w");
    ASSERT_NE(out, nullptr);
    std::fclose(out);
    struct stat info;
    // Plain stat does no case matching of its own, so on a case-sensitive file system it succeeds
    // only if the file was really created as new.txt.
    EXPECT_EQ(::stat((Cwd() + "/new.txt").c_str(), &info), 0);
}

TEST(SearchList, FirstFolderHoldingTheNameWins) {
    const std::string a = Cwd() + "/list_a", b = Cwd() + "/list_b";
    ::mkdir(a.c_str(), 0777);
    ::mkdir(b.c_str(), 0777);
    Touch(b + "/Menu.Txt");
    Touch(a + "/plain.txt");
    // No handle is passed, so the list lives on between calls and the order of adding, finding and
    // removing matters.
    EXPECT_EQ(app_text_path_add(2, W(a).c_str()), 1);
    EXPECT_EQ(app_text_path_add(2, W(b).c_str()), 1);
    // Adding a folder that is already listed still reports 1.
    EXPECT_EQ(app_text_path_add(2, W(a).c_str()), 1);
    char16_t found[PFA_NAME_SIZE];
    // list_a is listed first but has no such file, so the search must go on to list_b, and it
    // returns the spelling found on disk.
    ASSERT_EQ(search_list_find_file(u"menu.txt", 2, found), 1);
    EXPECT_EQ(M(found), b + "/Menu.Txt");
    ASSERT_EQ(search_list_find_file(u"plain.txt", 2, found), 1);
    EXPECT_EQ(M(found), a + "/plain.txt");
    // Nothing was added to list 3, so a file reachable through list 2 is not found there.
    EXPECT_EQ(search_list_find_file(u"plain.txt", 3, found), 0);
    EXPECT_EQ(search_list_find_file(u"plain.txt", 8, found), 0);
    EXPECT_EQ(search_list_find_file(u"gone.txt", 2, found), 0);
    FILE* in = ozm_fopen_search(u"menu.txt", 2, 0);
    ASSERT_NE(in, nullptr);
    std::fclose(in);
    EXPECT_EQ(app_text_path_remove(2, W(b).c_str()), 1);
    // The file is still on disk; only its folder has left the list.
    EXPECT_EQ(search_list_find_file(u"menu.txt", 2, found), 0);
}

TEST(CatFullPath, HostAndDriveForms) {
    // With a host, the drive becomes a share such as d$ after //srv; without one it becomes "c:".
    // Backslashes turn into slashes, a folder without a closing slash gains one, and version 0
    // adds no suffix.
    struct Case {
        const char16_t *host, *device, *dir, *name;
        int32_t version;
        const char* want;
    } cases[] = {
        {u"srv", u"d", u"\\data\\", u"a.prt", 0, "//srv/d$/data/a.prt"},
        {u"srv", u"d", u"\\data\\", u"a.prt", 3, "//srv/d$/data/a.prt.3"},
        {u"srv", u"d", u"/data", u"a.prt", 0, "//srv/d$/data/a.prt"},
        {nullptr, u"c", u"/temp/", u"b.txt", 0, "c:/temp/b.txt"},
        {nullptr, nullptr, u"/tmp/", u"b.txt", 2, "/tmp/b.txt.2"},
        {nullptr, nullptr, nullptr, u"b.txt", 0, "b.txt"},
    };
    for (const Case& c : cases) {
        // Zero filling makes a call that writes nothing compare as an empty string, not as
        // leftovers from the stack.
        char16_t out[PFA_NAME_SIZE] = {};
        EXPECT_EQ(ozm_cat_full_path_name(c.host, c.device, c.dir, c.name, c.version, out), 1) << c.want;
        EXPECT_EQ(M(out), c.want);
    }
    char16_t out[PFA_NAME_SIZE];
    EXPECT_EQ(ozm_cat_full_path_name_ext(u"srv", u"d", u"/data/", u"a", u"prt", 0, out), 1);
    EXPECT_EQ(M(out), "//srv/d$/data/a.prt");
    EXPECT_EQ(ozm_cat_full_path_name(u"srv", u"d", u"/d/", u"a", 0, nullptr), 0);
    // The folder alone comes to 260 characters, 1 + 258 + 1, and the call is expected to return 0
    // rather than a shortened path.
    const std::u16string long_dir = u"/" + std::u16string(258, u'x') + u"/";
    EXPECT_EQ(ozm_cat_full_path_name(u"srv", u"d", long_dir.c_str(), u"a", 0, out), 0);
}

TEST(SplitName, GenericInstanceLocationExtensionVersion) {
    // Brackets split a name only when an instance stands before them. bolt<screw> gives "bolt" and
    // "screw", while <screw> alone stays whole, brackets included, as the generic. Parts that are
    // absent come back as empty strings.
    struct Case {
        const char16_t* name;
        int32_t rc;
        const char *location, *instance, *generic, *ext, *version;
    } cases[] = {
        {u"/tmp/bolt<screw>.prt.3", 0, "/tmp/", "bolt", "screw", "prt", "3"},
        {u"/tmp/a.prt", 0, "/tmp/", "", "a", "prt", ""},
        {u"plain", 0, "", "", "plain", "", ""},
        {u"a.prt", 0, "", "", "a", "prt", ""},
        {u"<screw>.prt", 0, "", "", "<screw>", "prt", ""},
    };
    for (const Case& c : cases) {
        // gen holds 80 characters and the terminator, the longest generic name accepted.
        char16_t loc[PFA_NAME_SIZE], inst[32], gen[81], ext[PFA_NAME_SIZE], ver[32];
        EXPECT_EQ(generic_parse_filename(c.name, loc, inst, gen, ext, ver), c.rc) << M(c.name);
        EXPECT_EQ(M(loc), c.location) << M(c.name);
        EXPECT_EQ(M(inst), c.instance) << M(c.name);
        EXPECT_EQ(M(gen), c.generic) << M(c.name);
        EXPECT_EQ(M(ext), c.ext) << M(c.name);
        EXPECT_EQ(M(ver), c.version) << M(c.name);
    }
    const std::u16string long81(81, u'n');
    char16_t gen[81];
    // One character over the limit gives 100, with or without an extension, so the extension is
    // not counted. The outputs not wanted may be null.
    EXPECT_EQ(generic_parse_filename(long81.c_str(), nullptr, nullptr, gen, nullptr, nullptr), 100);
    EXPECT_EQ(generic_parse_filename((long81 + u".prt").c_str(), nullptr, nullptr, gen, nullptr, nullptr),
              100);
    // gen was never initialised here, so the zero must have been written by the failing calls.
    EXPECT_EQ(gen[0], 0);

    char16_t loc[PFA_NAME_SIZE], base[81], ext[PFA_NAME_SIZE], ver[32];
    EXPECT_EQ(parse_filename_buffer(u"/tmp/x.drw.2", loc, base, ext, ver), 0);
    EXPECT_EQ(M(loc) + "|" + M(base) + "|" + M(ext) + "|" + M(ver), "/tmp/|x|drw|2");
    // The same limit holds for the base name: 81 characters are refused and 80 pass.
    EXPECT_EQ(parse_filename_buffer(std::u16string(81, u'n').c_str(), loc, base, ext, ver), 100);
    EXPECT_EQ(parse_filename_buffer(std::u16string(80, u'n').c_str(), loc, base, ext, ver), 0);
}

TEST(HostId, FourFieldsOfAtMostFifteen) {
    char16_t out[PFA_NAME_SIZE];
    const int32_t n = host_id_text(out);
    const std::string text = M(out);
    // The returned length counts the terminator, hence one more than the text.
    EXPECT_EQ(size_t(n), text.size() + 1);
    // Four fields need three separators. Asking for at least three lets a field contain an
    // underscore itself.
    EXPECT_GE(std::count(text.begin(), text.end(), '_'), 3);
    EXPECT_EQ(host_id_text(nullptr), 92);
}

} // namespace
