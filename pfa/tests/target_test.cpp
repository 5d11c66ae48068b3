// The target search over folders made in the test's working folder: named
// components of every kind, patterns, several targets at once, catalogue
// files, the family table and internal names the product binds (bound here
// before any search, as the product does at start-up).
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/bind.h"
#include "pfa/pfa_search.h"
#include "pfa/pfa_target.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The family table: "bolt" is an instance of the generic "Screw", "pin" of "Dowel".
int FamilyTable(pfa*, const char16_t* name, char16_t* generic, int32_t) {
    const std::u16string instance(name);
    if (instance != u"bolt" && instance != u"pin") {
        return 1;
    }
    btk::u16::copy(generic, 260, btk::u16::view(instance == u"bolt" ? u"Screw" : u"Dowel"));
    return 0;
}

// Internal names "pfainame://<folder>/<name>.<ext>" stand for that file.
int IsInternal(const char16_t* name) {
    return std::u16string(name).rfind(u"pfainame://", 0) == 0 ? 1 : 0;
}

int RealComponents(const char16_t* iname, char16_t* location, char16_t* name, char16_t* ext, char16_t*) {
    const std::u16string text = std::u16string(iname).substr(11);
    const size_t slash = text.rfind(u'/'), dot = text.rfind(u'.');
    if (slash == std::u16string::npos || dot == std::u16string::npos || dot < slash) {
        return 0;
    }
    btk::u16::copy(location, 260, btk::u16::view(text.substr(0, slash + 1).c_str()));
    btk::u16::copy(name, 260, btk::u16::view(text.substr(slash + 1, dot - slash - 1).c_str()));
    btk::u16::copy(ext, 260, btk::u16::view(text.substr(dot + 1).c_str()));
    return 1;
}

const bool bound =
    ozm_bind("find_file_fam_name", reinterpret_cast<ozm_bound_fn>(FamilyTable)) &&
    ozm_bind("is_morvel_internal_name", reinterpret_cast<ozm_bound_fn>(IsInternal)) &&
    ozm_bind("get_real_name_components_from_iname", reinterpret_cast<ozm_bound_fn>(RealComponents));

std::string Cwd() {
    char buffer[1024];
    return getcwd(buffer, sizeof buffer);
}

std::string Folder(const std::string& name, std::initializer_list<const char*> files) {
    const std::string root = Cwd() + "/" + name;
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
    for (const char* f : files) {
        FILE* out = std::fopen((root + "/" + f).c_str(), "w");
        if (out) {
            std::fclose(out);
        }
    }
    return root;
}

std::string Mb(const std::u16string& s) {
    return btk::u16::narrow(s.c_str());
}

std::u16string W(const std::string& s) {
    return btk::u16::widen(s.c_str());
}

// A catalogue: a 65-byte first line, then one fixed-width line per record.
void WriteCatalogue(const std::string& path, int declared_width, int stride,
                    std::initializer_list<const char*> records) {
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    char header[66];
    std::snprintf(
        header, sizeof header, "%-64s",
        ("CATALOG " + std::to_string(records.size()) + " " + std::to_string(declared_width)).c_str());
    std::fprintf(f, "%s\n", header);
    for (const char* r : records) {
        std::string line = r;
        line.resize(size_t(stride), ' ');
        std::fprintf(f, "%s\n", line.c_str());
    }
    std::fclose(f);
}

ozm_search_target TargetFor(ozm_search** holder, const char16_t* name, int32_t type) {
    const char16_t* names[] = {name};
    EXPECT_EQ(ozm_search_setup(holder, names, 1, type), 1);
    return (*holder)->targets.at(0);
}

TEST(PfaTarget, CatalogueRecordsAreFoundByTypeAndName) {
    const std::string lib = Folder("std.parts", {});
    WriteCatalogue(lib + "/std_parts.ctg.1", 230, 230,
                   {"1 bolt bolt_m6.asm", "2 nut nut_m6.prt", "2 screw screw_m6.prt",
                    "2 trap ../../outside.prt", "2 aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa x.prt"});
    struct Case {
        const char16_t* name;
        int32_t type;
        std::string expected; // empty: not found
    };
    const Case cases[] = {
        {u"screw", 2, lib + "/screw_m6.prt"},
        {u"nut", 2, lib + "/nut_m6.prt"},
        {u"bolt", 1, lib + "/bolt_m6.asm"},
        {u"bolt", 2, ""},
        {u"washer", 2, ""},
        // A file name that leaves the folder is not followed.
        {u"trap", 2, ""},
    };
    for (const Case& c : cases) {
        ozm_search* s = nullptr;
        ozm_search_target t = TargetFor(&s, c.name, c.type);
        t.search = s;
        const int32_t found = search_obj_from_cata(W(lib).c_str(), &t);
        EXPECT_EQ(found, c.expected.empty() ? 0 : 1) << Mb(c.name);
        if (found) {
            EXPECT_EQ(Mb(t.matches.at(0)), c.expected);
        }
        search_op_end(&s);
    }
}

TEST(PfaTarget, CatalogueWidthOutsideItsRangeReadsAs256) {
    const std::string lib = Folder("wide", {});
    WriteCatalogue(lib + "/wide.ctg.1", 300, 256, {"2 alpha a.prt", "2 beta b.prt", "2 gamma g.prt"});
    ozm_search* s = nullptr;
    ozm_search_target t = TargetFor(&s, u"gamma", 2);
    t.search = s;
    ASSERT_EQ(search_obj_from_cata(W(lib).c_str(), &t), 1);
    EXPECT_EQ(Mb(t.matches.at(0)), lib + "/g.prt");
    search_op_end(&s);
}

TEST(PfaTarget, ComponentsAreSearchedInOrderForTheHighestVersion) {
    const std::string a = Folder("first", {"box.prt.1", "box.prt.2", "bolt.prt"});
    const std::string b = Folder("second", {"box.prt.5", "nut.prt"});
    ASSERT_EQ(ozm_search_cmplx_component_set(u"TEST_DIRS", nullptr, PFA_SC_DIR_ARRAY, nullptr), 0);
    ASSERT_EQ(set_search_path_list("TEST_DIRS", W(a + ";" + b).c_str(), 10), 0);

    ozm_search* s = nullptr;
    const char16_t* names[] = {u"box.prt", u"nut.prt", u"bo*.prt", u"none.prt"};
    ASSERT_EQ(ozm_search_setup(&s, names, 4, 0), 4);
    s->need_all = true;
    EXPECT_EQ(ozm_perform_search_low(u"TEST_DIRS,", s), 3);
    EXPECT_EQ(Mb(s->targets[0].matches.at(0)), a + "/box.prt.2");
    EXPECT_EQ(Mb(s->targets[1].matches.at(0)), b + "/nut.prt");
    EXPECT_EQ(Mb(s->targets[2].matches.at(0)), a + "/bolt.prt");
    EXPECT_TRUE(s->targets[3].matches.empty());
    search_op_end(&s);
    EXPECT_EQ(s, nullptr);

    // Without needing every target, the first folder with a hit ends it.
    ASSERT_EQ(ozm_search_setup(&s, names, 4, 0), 4);
    EXPECT_EQ(ozm_perform_search_low(u"TEST_DIRS,", s), 1);
    search_op_end(&s);
}

TEST(PfaTarget, SearchManyFillsEveryOutput) {
    const std::string here = Cwd();
    Folder("unused", {});
    FILE* f = std::fopen((here + "/local.prt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    char16_t found[260] = {u'x'}, missing[260] = {u'x'};
    char16_t* outputs[] = {found, missing};
    const char16_t* names[] = {u"local.prt", u"absent.prt"};
    EXPECT_EQ(search_many(2, nullptr, names, outputs, nullptr), 1);
    EXPECT_EQ(Mb(found), here + "/local.prt");
    EXPECT_EQ(missing[0], 0);
    char16_t one[260] = {};
    EXPECT_EQ(search_one(2, u"local", one, nullptr), 1);
    EXPECT_EQ(Mb(one), here + "/local.prt");
}

TEST(PfaTarget, DefaultSwitchesNameTheirComponents) {
    ozm_search s;
    s.options = ozm_search_default_options();
    EXPECT_EQ(Mb(search_option_names(&s)),
              "USR_OBJECT_DIR,PDM_WORKSPACE,PDM_COMMONSPACE,CURRENT_DIR,OZM_PROJECT_DIR,OZM_PIP_FITT_DIR,");
    s.options.on[7] = true;
    s.options.changed = true;
    EXPECT_NE(Mb(search_option_names(&s)).find("OZM_FORMAT_DIR,SYS_FORMAT_DIR,"), std::string::npos);
}

TEST(PfaTarget, FamilyTableNamesTheGenericHoldingAnInstance) {
    ASSERT_TRUE(bound);
    const std::string fam = Folder("fam", {"screw.prt.1", "screw.prt.12", "screw.prt.3", "dowel.prt"});
    const std::string plain = Folder("plain", {"nut.prt"});
    ASSERT_EQ(ozm_search_component_set(u"FAM_DIR", W(fam).c_str()), 0);
    ASSERT_EQ(ozm_search_component_set(u"PLAIN_DIR", W(plain).c_str()), 0);
    struct Case {
        const char16_t* name;
        std::string expected; // empty: not found
    };
    const Case cases[] = {
        // The generic's highest version by number, not by name.
        {u"bolt.prt", fam + "/bolt<screw>.prt.12"},
        {u"pin.prt", fam + "/pin<dowel>.prt"},
        // Only plain part and assembly names are looked up as instances.
        {u"bolt.drw", ""},
        {u"nut.prt", plain + "/nut.prt"},
        {u"washer.prt", ""},
    };
    for (const Case& c : cases) {
        ozm_search* s = nullptr;
        const char16_t* names[] = {c.name};
        ASSERT_EQ(ozm_search_setup(&s, names, 1, 0), 1) << Mb(c.name);
        EXPECT_TRUE(s->family_bound);
        const int32_t matched = ozm_perform_search_low(u"PLAIN_DIR,FAM_DIR", s);
        EXPECT_EQ(matched, c.expected.empty() ? 0 : 1) << Mb(c.name);
        if (matched) {
            EXPECT_EQ(Mb(s->targets[0].matches.at(0)), c.expected);
        }
        search_op_end(&s);
    }
}

TEST(PfaTarget, EveryComponentKindIsWalked) {
    const std::string one = Folder("kind_one", {"a.prt"});
    const std::string two = Folder("kind_two", {"b.prt"});
    const std::string lib = Folder("kind.lib", {});
    WriteCatalogue(lib + "/kind_lib.ctg.1", 230, 230, {"2 c c_file.prt"});
    const std::string gone = Cwd() + "/kind_gone";
    std::filesystem::remove_all(gone);
    std::filesystem::create_directories(gone);

    ASSERT_EQ(ozm_search_component_set(u"K_DIR", W(one).c_str()), 0);
    ASSERT_EQ(ozm_search_cmplx_component_set(u"K_ARRAY", nullptr, PFA_SC_DIR_ARRAY, nullptr), 0);
    ASSERT_EQ(set_search_path_list("K_ARRAY", W(gone + ";" + two).c_str(), 10), 0);
    ASSERT_EQ(ozm_search_cmplx_component_set(u"K_LIB", W(lib + "/").c_str(), PFA_SC_LIBRARY, nullptr), 0);
    ASSERT_EQ(ozm_search_cmplx_component_set(u"K_INNER", u"K_ARRAY,K_LIB", PFA_SC_LIST, nullptr), 0);
    ASSERT_EQ(ozm_search_cmplx_component_set(u"K_LIST", u"K_DIR, K_INNER", PFA_SC_LIST, nullptr), 0);
    ASSERT_EQ(ozm_search_cmplx_component_set(u"K_LOOP", u"K_LOOP,K_DIR", PFA_SC_LIST, nullptr), 0);
    ASSERT_EQ(ozm_search_cmplx_component_set(u"K_ODD", W(two).c_str(), 9, nullptr), 0);
    std::filesystem::remove_all(gone);

    struct Case {
        const char16_t* list;
        const char16_t* name;
        std::string expected;
    };
    const Case cases[] = {
        {u"K_LIST", u"a.prt", one + "/a.prt"},
        {u"K_LIST", u"b.prt", two + "/b.prt"},
        {u"K_LIST", u"c", lib + "/c_file.prt"},
        // A list naming itself ends instead of looping.
        {u"K_LOOP", u"a.prt", one + "/a.prt"},
        {u"K_LOOP", u"b.prt", ""},
        // An unknown kind finds nothing.
        {u"K_ODD", u"b.prt", ""},
    };
    for (const Case& c : cases) {
        ozm_search* s = nullptr;
        const char16_t* names[] = {c.name};
        ASSERT_EQ(ozm_search_setup(&s, names, 1, 2), 1) << Mb(c.name);
        const int32_t matched = ozm_perform_search_low(c.list, s);
        EXPECT_EQ(matched, c.expected.empty() ? 0 : 1) << Mb(c.list) << " " << Mb(c.name);
        if (matched) {
            EXPECT_EQ(Mb(s->targets[0].matches.at(0)), c.expected);
        }
        search_op_end(&s);
    }
}

TEST(PfaTarget, ArraysDropFoldersThatAreGone) {
    const std::string kept = Folder("array_kept", {});
    const std::string gone = Folder("array_gone", {});
    pfa_dir_array array;
    ASSERT_EQ(add_path_to_array_low(W(gone + ";" + kept).c_str(), &array, 10, 1, 0), 0);
    ASSERT_EQ(array.paths.size(), 2u);
    std::filesystem::remove_all(gone);
    ozm_search* s = nullptr;
    const char16_t* names[] = {u"x.prt"};
    ASSERT_EQ(ozm_search_setup(&s, names, 1, 0), 1);
    s->trace = true;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ozm_search_array_list_search(u"ARR", &array, s), 0);
    const std::string trace = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(array.paths.size(), 1u);
    EXPECT_EQ(Mb(array.paths[0]).rfind(kept, 0), 0u);
    search_op_end(&s);
    // Each entry is made again from its name; the one that is gone is erased.
    size_t at = 0;
    for (const std::string& line : {"NULL pfa\npath is " + gone, std::string("still bad, erasing\n"),
                                    "NULL pfa\npath is " + kept, std::string("OK now\n")}) {
        at = trace.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " in\n" << trace;
    }
}

TEST(PfaTarget, LongPartNamesMustBeNxFiles) {
    const std::string dir = Folder("nx", {});
    const std::string stem(40, 'n');
    const std::string other(40, 'o');
    FILE* f = std::fopen((dir + "/" + stem + ".prt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const unsigned char signature[8] = {0x0D, 0x01, 'U', 'G', 'I', 'I', ' ', ' '};
    std::fwrite(signature, 1, 8, f);
    std::fclose(f);
    f = std::fopen((dir + "/" + other + ".prt").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("plain text, not a part\n", f);
    std::fclose(f);
    ASSERT_EQ(ozm_search_component_set(u"NX_DIR", W(dir).c_str()), 0);
    struct Case {
        std::string name;
        int32_t type;
        int32_t matched;
    };
    const Case cases[] = {
        {stem + ".prt", 0, 1},
        {other + ".prt", 0, 0},
        // With the type given, a name this long is refused at once.
        {stem + ".prt", 2, 0},
    };
    for (const Case& c : cases) {
        ozm_search* s = nullptr;
        const std::u16string name = W(c.name);
        const char16_t* names[] = {name.c_str()};
        const int32_t targets = ozm_search_setup(&s, names, 1, c.type);
        const int32_t matched = targets ? ozm_perform_search_low(u"NX_DIR", s) : 0;
        EXPECT_EQ(matched, c.matched) << c.name.substr(0, 1) << " " << c.type;
        search_op_end(&s);
    }
}

TEST(PfaTarget, RevisionsFollowTheTargetText) {
    const std::string dir = Folder("revisions", {"box.prt"});
    struct Case {
        std::u16string name;
        std::u16string text;
        size_t matches;
    };
    const Case cases[] = {
        {u"box.prt|A.1", u"box.prt|A.1", 0},
        // A version and a revision together: the revision is dropped.
        {u"box.prt.3|A.1", u"box.prt.3", 0},
        // With its folder the target is settled at once, the revision as it stands.
        {W(dir) + u"/box.prt|B", W(dir) + u"/box.prt|B", 1},
        {u"box.prt", u"box.prt", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Mb(c.name));
        ozm_search* s = nullptr;
        const ozm_search_target t = TargetFor(&s, c.name.c_str(), 0);
        EXPECT_EQ(Mb(t.text), Mb(c.text));
        EXPECT_EQ(t.matches.size(), c.matches);
        if (c.matches > 0) {
            EXPECT_EQ(Mb(t.matches.at(0)), Mb(c.text));
        }
        search_op_end(&s);
    }
}

TEST(PfaTarget, InternalNamesSearchTheirRealFile) {
    ASSERT_TRUE(bound);
    const std::string dir = Folder("real", {"box.prt.1", "box.prt.2"});
    char16_t out[260] = {};
    const std::u16string iname = W("pfainame://" + dir + "/box.prt");
    const char16_t* names[] = {iname.c_str()};
    ozm_search* s = nullptr;
    ASSERT_EQ(ozm_search_setup(&s, names, 1, 0), 1);
    ASSERT_EQ(s->targets[0].matches.size(), 1u);
    EXPECT_EQ(Mb(s->targets[0].matches[0]), dir + "/box.prt.2");
    search_op_end(&s);

    // A real name on the product's own search path is not looked for here.
    const char16_t* default_names[] = {u"pfainame://default/box.prt"};
    ASSERT_EQ(ozm_search_setup(&s, default_names, 1, 0), 1);
    EXPECT_FALSE(s->targets[0].active);
    EXPECT_TRUE(s->targets[0].matches.empty());
    search_op_end(&s);

    ASSERT_EQ(ozm_search_component_set(u"REAL_DIR", W(dir).c_str()), 0);
    EXPECT_EQ(search_op_dont_return_iname(u"box", u".prt", "REAL_DIR", out, 0), 1);
    EXPECT_EQ(Mb(out), dir + "/box.prt.2");
    EXPECT_EQ(search_op_dont_return_iname(u"crate", u".prt", "REAL_DIR", out, 0), 0);
}

TEST(PfaTarget, SearchOneTriesTheObjectFolderFirst) {
    const std::string objects = Folder("objects", {"a4.frm.2"});
    const std::string formats = Folder("formats", {"a4.frm.7"});
    ASSERT_EQ(ozm_search_component_set(u"USR_OBJECT_DIR", W(objects).c_str()), 0);
    ASSERT_EQ(ozm_search_component_set(u"OZM_FORMAT_DIR", W(formats).c_str()), 0);
    char16_t out[260] = {};
    EXPECT_EQ(search_one(33, u"a4", out, nullptr), 1);
    EXPECT_EQ(Mb(out), objects + "/a4.frm.2");
    // Without the object folder the format folder switched on for formats serves.
    ASSERT_EQ(ozm_search_component_set(u"USR_OBJECT_DIR", u""), 0);
    EXPECT_EQ(search_one(33, u"a4", out, nullptr), 1);
    EXPECT_EQ(Mb(out), formats + "/a4.frm.7");
    ASSERT_EQ(ozm_search_component_set(u"OZM_FORMAT_DIR", u""), 0);
}

} // namespace
