// The library calls: symbol definitions read from "<name>.sym" files, instances made from the
// detail record and listed in the dump, the current directory, and UDFs placed from the current
// directory with their references and dimensions.
#include "host/dump.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kormo;

// Reads symbol definitions, creates a symbol instance and places a UDF through the library calls,
// then checks the result in the model and in the session's dump. The tests share one session, so
// each adds a model under a name of its own, and dump_with picks the dump lines holding a given
// text, such as that name. The files the calls look for are written below the working directory
// first.
std::vector<std::string> dump_with(const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : dump_lines(session())) {
        if (line.find(text) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

// The view gets id 4, which the callers rely on: a record for view 4 fits this drawing, one for
// view 5 does not. The session owns the model; the reference returned points into it.
Model& library_drawing(const std::string& name) {
    auto drawing = std::make_unique<Model>();
    drawing->kind = ModelKind::drawing;
    drawing->name = name;
    drawing->sheets.push_back({1, 1});
    View view;
    view.id = 4;
    view.name = "TOP";
    drawing->views.push_back(view);
    return session().models.add(std::move(drawing));
}

// Fills a record that is accepted as it stands if the definition and the view exist, so a test can
// spoil one field at a time. The id -1 asks for a new instance.
OzmDtlSyminstRecord record_of(int definition, int view, const char16_t* text) {
    OzmDtlSyminstRecord r{};
    r.id = -1;
    r.definition = definition;
    r.view = view;
    r.angle = 30;
    r.position[0] = 12;
    r.position[1] = 34;
    std::fill(std::begin(r.flags), std::end(r.flags), 1);
    r.vartext_count = 1;
    // Eleven letters and the terminating zero; the value below gets its zero through the + 1, as
    // length does not count it.
    std::copy_n(u"bezeichnung", 12, r.vartexts[0].name);
    std::copy_n(text, std::char_traits<char16_t>::length(text) + 1, r.vartexts[0].value);
    return r;
}

TEST(Library, SymbolDefinitionsComeFromTheLibraryFolder) {
    Model& d = library_drawing("LIB_DRW1");
    const OzmMdl drawing = handle_of(&d);
    std::filesystem::create_directories("symbols");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is read. The comment and the empty line in it must be passed over: one variable
    // text and two lines remain.
    std::ofstream("symbols/good.sym")
        << "# the chart's axes\nvartext bezeichnung\nline 0 0 10 0\n\nline 0 0 0 10\n";
    // One file has an unknown word on its second line; the next has a line with three of its four
    // numbers.
    std::ofstream("symbols/bad.sym") << "vartext bezeichnung\ncircle 0 0 5\n";
    std::ofstream("symbols/short.sym") << "line 0 0 10\n";
    struct Case {
        const char16_t* name;
        bool found;
    };
    const Case cases[] = {{u"good", true}, {u"bad", false}, {u"short", false}, {u"missing", false}};
    for (const Case& c : cases) {
        // The trace prints the length of the name, which differs for every case: 4, 3, 5 and 7.
        SCOPED_TRACE(std::u16string(c.name).size());
        const int id = api::ozmdtl_retrieve_sym_def_v(1, drawing, u"symbols/", c.name);
        // Both checks together pin the result: a positive id or exactly -1. A 0 or a -2 would fail
        // one of them.
        EXPECT_EQ(id > 0, c.found);
        EXPECT_EQ(id == -1, !c.found);
    }
    // One definition for four calls: the faulty files leave nothing half-read in the drawing.
    ASSERT_EQ(d.symbol_defs.size(), 1u);
    EXPECT_EQ(d.symbol_defs[0].vartexts, std::vector<std::string>{"bezeichnung"});
    EXPECT_EQ(d.symbol_defs[0].lines.size(), 2u);
    EXPECT_EQ(api::ozmdtl_retrieve_sym_def_v(1, drawing, u"symbols", u"good"), d.symbol_defs[0].id)
        << "a definition the drawing holds is not read twice";
    EXPECT_FALSE(dump_with("bad.sym line 2").empty()) << "the faulty line is named";
}

TEST(Library, ASymbolInstanceFromTheDetailRecord) {
    Model& d = library_drawing("LIB_DRW2");
    const OzmMdl drawing = handle_of(&d);
    std::filesystem::create_directories("symbols");
    std::ofstream("symbols/mark.sym") << "vartext bezeichnung\nline 0 0 10 0\n";
    const int definition = api::ozmdtl_retrieve_sym_def_v(1, drawing, u"symbols", u"mark");
    ASSERT_GT(definition, 0);

    struct Case {
        const char* what;
        int definition, view, id;
        const char16_t* vartext;
    };
    // Each row differs from an accepted record in one field. The drawing holds a single
    // definition, so its id + 1 is sure to be unknown.
    const Case refused[] = {{"unknown definition", definition + 1, 4, -1, u"bezeichnung"},
                            {"unknown view", definition, 5, -1, u"bezeichnung"},
                            {"not a new instance", definition, 4, 3, u"bezeichnung"},
                            {"unknown variable text", definition, 4, -1, u"label"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        OzmDtlSyminstRecord r = record_of(c.definition, c.view, u"CS0");
        r.id = c.id;
        // The longer name has to be wiped first: "label" copied over "bezeichnung" would read
        // "labelchnung".
        std::fill(std::begin(r.vartexts[0].name), std::end(r.vartexts[0].name), u'\0');
        std::copy_n(c.vartext, std::char_traits<char16_t>::length(c.vartext), r.vartexts[0].name);
        EXPECT_EQ(api::ozmdtl_create_v(1, drawing, OZM_DTL_SYMINST, &r), -1);
    }
    OzmDtlSyminstRecord r = record_of(definition, 4, u"CS0");
    // The same record is accepted further down, so only the type can be the cause of this refusal.
    EXPECT_EQ(api::ozmdtl_create_v(1, drawing, 68, &r), -1) << "only symbol instances";
    EXPECT_TRUE(d.symbols.empty());

    const int id = api::ozmdtl_create_v(1, drawing, OZM_DTL_SYMINST, &r);
    ASSERT_GT(id, 0);
    // The two calls report in opposite ways: ozmdtl_display_v returns 1 for success and 0 for an
    // unknown id, OzmDtlsyminstShow_v returns 0 for success and an error code otherwise.
    EXPECT_EQ(api::ozmdtl_display_v(1, drawing, OZM_DTL_SYMINST, id, OZM_DTL_DISPLAY_NORMAL), 1);
    EXPECT_EQ(api::ozmdtl_display_v(1, drawing, OZM_DTL_SYMINST, id + 1, OZM_DTL_DISPLAY_NORMAL), 0);
    const OzmModelitem shown{OZM_TYPE_SYMBOL_INSTANCE, id, drawing};
    const OzmModelitem gone{OZM_TYPE_SYMBOL_INSTANCE, id + 1, drawing};
    EXPECT_EQ(api::OzmDtlsyminstShow_v(1, &shown), 0);
    EXPECT_EQ(api::OzmDtlsyminstShow_v(1, &gone), OZM_TK_E_NOT_FOUND);
    // The whole list is compared, so a second symbol line for this drawing would fail as well.
    EXPECT_EQ(
        dump_with("model LIB_DRW2 symbol"),
        std::vector<std::string>{"model LIB_DRW2 symbol " + std::to_string(id) +
                                 " name=mark sheet=1 view=4 position=(12 34) angle=30 bezeichnung=\"CS0\""});
}

TEST(Library, AUdfPlacedFromTheCurrentDirectoryIsRecordedWithItsReferences) {
    auto part = std::make_unique<Model>();
    part->name = "LIB_PART";
    Csys base_csys;
    base_csys.id = 5;
    base_csys.name = "BASE";
    part->csys.push_back(base_csys);
    Model& m = session().models.add(std::move(part));
    const OzmMdl solid = handle_of(&m);
    EXPECT_EQ(api::ozmdb_first_udf_v(1, solid), -1);

    // The current directory belongs to the whole process, so it is kept here and set back after
    // the UDF is made.
    const std::filesystem::path start = std::filesystem::current_path();
    std::filesystem::create_directories("udfs");
    EXPECT_EQ(api::OzmDirectoryChange_v(1, u"no_such_folder"), OZM_TK_INVALID_DIR);
    ASSERT_EQ(api::OzmDirectoryChange_v(1, u"udfs"), 0);
    std::ofstream("placed_csys.gph") << "udf\n";

    SelectionRecord base;
    base.item = {OZM_TYPE_CSYS, 5, solid};
    const OzmSelection reference = session().add_selection(base);
    OzmUdfdata data = nullptr;
    // The data can be allocated for a name without a file; the missing file is reported when the
    // UDF is created.
    ASSERT_EQ(api::OzmUdfdataAlloc_v(1, u"absent_csys", 0, 0, &data), 0);
    OzmGroup group{};
    EXPECT_EQ(api::OzmUdfCreate_v(1, solid, data, nullptr, nullptr, 0, &group), OZM_TK_E_NOT_FOUND);
    api::OzmUdfdataFree_v(1, data);

    ASSERT_EQ(api::OzmUdfdataAlloc_v(1, u"placed_csys", 0, 0, &data), 0);
    EXPECT_EQ(api::OzmUdfdataReferenceAdd_v(1, data, u"bg_ursprung", reference), 0);
    // The null selection is refused and must leave no trace: the dump below lists bg_ursprung as
    // the one reference.
    EXPECT_EQ(api::OzmUdfdataReferenceAdd_v(1, data, u"none", nullptr), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmUdfdataUdfvardimAdd_v(1, data, u"x_wert", 50, 12.5), 0);
    const int options[] = {OZM_UDFCR_NO_REDEFINE};
    ASSERT_EQ(api::OzmUdfCreate_v(1, solid, data, nullptr, options, 1, &group), 0);
    api::OzmUdfdataFree_v(1, data);
    std::filesystem::current_path(start);

    EXPECT_EQ(group.type, OZM_TYPE_GROUP);
    std::vector<int> features;
    // The callback is a plain function pointer, so the lambda captures nothing and gets the vector
    // through the void pointer. Returning 0 lets the visit go on to the second feature.
    auto collect = [](OzmModelitem* item, int, void* out) {
        static_cast<std::vector<int>*>(out)->push_back(item->id);
        return 0;
    };
    ASSERT_EQ(api::OzmGroupFeatureVisit_v(1, &group, collect, nullptr, &features), 0);
    // The ids follow one another: with a group of id 6, the features are 6 and 7 and the
    // coordinate system is 8.
    EXPECT_EQ(features, (std::vector<int>{group.id, group.id + 1}));
    ASSERT_NE(m.feature(group.id + 1), nullptr);
    EXPECT_EQ(m.feature(group.id + 1)->type, OZM_FEAT_CSYS);
    EXPECT_TRUE(std::any_of(m.csys.begin(), m.csys.end(), [&](const Csys& c) {
        return c.id == group.id + 2;
    })) << "the UDF's coordinate system follows its feature";
    EXPECT_EQ(api::ozmdb_first_udf_v(1, solid), group.id);
    EXPECT_EQ(api::ozmdb_next_udf_v(1, solid, group.id), -1);
    // The space at the end keeps the text for id 6 from matching the lines of an id 60.
    const std::string udf = "model LIB_PART udf " + std::to_string(group.id) + " ";
    EXPECT_EQ(dump_with(udf),
              (std::vector<std::string>{udf + "dimension x_wert=12.5", udf + "file=\"placed_csys\"",
                                        udf + "reference \"bg_ursprung\" 25 5"}));
}

} // namespace
