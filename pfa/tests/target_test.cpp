// The target search over folders made in the test's working folder: named
// components, patterns, several targets at once, and catalogue files.
#include "pfa/internal/wtext.h"
#include "pfa/pfa_search.h"
#include "pfa/pfa_target.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    return pfa_text::ToMb(s.c_str());
}

std::u16string W(const std::string& s) {
    return pfa_text::ToWide(s.c_str());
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
    ASSERT_EQ(ozm_search_component_set(u"TEST_DIRS", W(a + ";" + b).c_str()), 0);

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

} // namespace
