// The host's component paths, selections built from them, model items and their names and
// features, and the solid of a drawing view, on a small assembly made in the test.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace kormo;

// ASM holds component 7 (SUB, an assembly) and 8 (PLATE); SUB holds component 3 (PLATE).
struct SelectionsFixture : ::testing::Test {
    static void SetUpTestSuite() {
        auto plate = std::make_unique<Model>();
        plate->name = "SEL_PLATE";
        Feature hole;
        hole.id = 40;
        hole.name = "HOLE_1";
        plate->features.push_back(hole);
        Surface named;
        named.id = 54;
        named.feature = 40;
        named.name = "TOP_FACE";
        Surface unnamed;
        unnamed.id = 55;
        unnamed.feature = 40;
        plate->surfaces = {named, unnamed};
        Edge edge;
        edge.id = 60;
        edge.surfaces[0] = 55;
        plate->edges.push_back(edge);
        Axis orphan;
        orphan.id = 12;
        orphan.name = "A_12";
        plate->axes.push_back(orphan);
        part = &session().models.add(std::move(plate));

        auto sub = std::make_unique<Model>();
        sub->kind = ModelKind::assembly;
        sub->name = "SEL_SUB";
        sub->components.push_back(Component{3, "plate.json", {}, part});
        sub_assembly = &session().models.add(std::move(sub));

        auto top = std::make_unique<Model>();
        top->kind = ModelKind::assembly;
        top->name = "SEL_ASM";
        top->components.push_back(Component{7, "sub.json", {}, sub_assembly});
        top->components.push_back(Component{8, "plate.json", {}, part});
        assembly = &session().models.add(std::move(top));

        auto drw = std::make_unique<Model>();
        drw->kind = ModelKind::drawing;
        drw->name = "SEL_DRW";
        View view;
        view.id = 1;
        view.model = "SEL_PLATE";
        drw->views.push_back(view);
        drawing = &session().models.add(std::move(drw));
    }

    static OzmAsmcomppath path(std::initializer_list<int> ids) {
        OzmAsmcomppath p{};
        EXPECT_EQ(api::OzmAsmcomppathInit_v(1, handle_of(assembly), std::data(ids), int(ids.size()), &p), 0);
        return p;
    }

    static inline Model* part = nullptr;
    static inline Model* sub_assembly = nullptr;
    static inline Model* assembly = nullptr;
    static inline Model* drawing = nullptr;
};

TEST_F(SelectionsFixture, PathsLeadThroughComponentsToTheirModels) {
    struct Case {
        std::vector<int> ids;
        int status;
        Model* model;
    };
    const Case cases[] = {
        {{}, OZM_TK_NO_ERROR, assembly},       {{7}, OZM_TK_NO_ERROR, sub_assembly},
        {{7, 3}, OZM_TK_NO_ERROR, part},       {{8}, OZM_TK_NO_ERROR, part},
        {{9}, OZM_TK_E_NOT_FOUND, nullptr},    {{8, 3}, OZM_TK_E_NOT_FOUND, nullptr},
        {{7, 8}, OZM_TK_E_NOT_FOUND, nullptr},
    };
    for (const Case& c : cases) {
        OzmAsmcomppath p{};
        ASSERT_EQ(api::OzmAsmcomppathInit_v(1, handle_of(assembly), c.ids.data(), int(c.ids.size()), &p), 0);
        OzmMdl found = nullptr;
        EXPECT_EQ(api::OzmAsmcomppathMdlGet_v(1, &p, &found), c.status) << c.ids.size();
        if (c.model) {
            EXPECT_EQ(found, handle_of(c.model));
        }
    }
    int ids[OZM_MAX_ASSEMBLY_LEVEL + 1] = {};
    OzmAsmcomppath p{};
    EXPECT_EQ(api::OzmAsmcomppathInit_v(1, handle_of(assembly), ids, OZM_MAX_ASSEMBLY_LEVEL + 1, &p),
              OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmAsmcomppathInit_v(1, nullptr, ids, 1, &p), OZM_TK_BAD_INPUTS);
    // A path's count is checked where it is read too, so a forged one is not read past its table.
    p = path({7});
    p.table_num = OZM_MAX_ASSEMBLY_LEVEL + 1;
    OzmMdl found = nullptr;
    EXPECT_EQ(api::OzmAsmcomppathMdlGet_v(1, &p, &found), OZM_TK_BAD_INPUTS);
}

TEST_F(SelectionsFixture, SelectionsKeepTheirPathAndMustMatchIt) {
    OzmAsmcomppath p = path({7, 3});
    OzmModelitem surface{};
    ASSERT_EQ(api::OzmModelitemInit_v(1, handle_of(part), 54, OZM_TYPE_SURFACE, &surface), 0);
    OzmSelection sel = nullptr;
    ASSERT_EQ(api::OzmSelectionAlloc_v(1, &p, &surface, &sel), 0);
    OzmAsmcomppath back{};
    ASSERT_EQ(api::OzmSelectionAsmcomppathGet_v(1, sel, &back), 0);
    EXPECT_EQ(back.owner, handle_of(assembly));
    ASSERT_EQ(back.table_num, 2);
    EXPECT_EQ(back.comp_id_table[0], 7);
    EXPECT_EQ(back.comp_id_table[1], 3);

    OzmSelection copy = nullptr;
    ASSERT_EQ(api::OzmSelectionCopy_v(1, sel, &copy), 0);
    EXPECT_NE(copy, sel);
    ASSERT_EQ(api::OzmSelectionFree_v(1, &sel), 0);
    OzmModelitem item{};
    ASSERT_EQ(api::OzmSelectionModelitemGet_v(1, copy, &item), 0);
    EXPECT_EQ(item.id, 54);
    EXPECT_EQ(api::OzmSelectionVerify_v(1, copy), 0);
    EXPECT_EQ(api::OzmSelectionVerify_v(1, sel), OZM_TK_BAD_INPUTS);

    // Without a path the item's own model is the top model.
    OzmSelection plain = nullptr;
    ASSERT_EQ(api::OzmSelectionAlloc_v(1, nullptr, &surface, &plain), 0);
    ASSERT_EQ(api::OzmSelectionAsmcomppathGet_v(1, plain, &back), 0);
    EXPECT_EQ(back.owner, handle_of(part));
    EXPECT_EQ(back.table_num, 0);

    OzmAsmcomppath elsewhere = path({7});
    EXPECT_EQ(api::OzmSelectionAlloc_v(1, &elsewhere, &surface, &sel), OZM_TK_BAD_INPUTS);
    OzmModelitem absent{OZM_TYPE_SURFACE, 99, handle_of(part)};
    EXPECT_EQ(api::OzmSelectionAlloc_v(1, nullptr, &absent, &sel), OZM_TK_E_NOT_FOUND);
}

TEST_F(SelectionsFixture, ItemsHaveNamesOrTheirFeaturesHave) {
    struct Case {
        int type, id;
        int name_status;
        const char* name;
        int feature_status;
    };
    const Case cases[] = {
        {OZM_TYPE_SURFACE, 54, 0, "TOP_FACE", 0},
        {OZM_TYPE_SURFACE, 55, OZM_TK_E_NOT_FOUND, "", 0},
        {OZM_TYPE_EDGE, 60, OZM_TK_E_NOT_FOUND, "", 0},
        {OZM_TYPE_AXIS, 12, 0, "A_12", OZM_TK_E_NOT_FOUND},
        {OZM_TYPE_FEATURE, 40, 0, "HOLE_1", OZM_TK_BAD_INPUTS},
        {OZM_MDL_PART, 0, 0, "SEL_PLATE", OZM_TK_BAD_INPUTS},
        {OZM_TYPE_POINT, 1, OZM_TK_E_NOT_FOUND, "", OZM_TK_E_NOT_FOUND},
    };
    for (const Case& c : cases) {
        OzmModelitem item{c.type, c.id, handle_of(part)};
        OzmName name{};
        EXPECT_EQ(api::OzmModelitemNameGet_v(1, &item, name), c.name_status) << c.type << "/" << c.id;
        EXPECT_EQ(btk::u16::to_utf8(name), c.name) << c.type << "/" << c.id;
        OzmModelitem feature{};
        EXPECT_EQ(api::OzmGeomitemFeatureGet_v(1, &item, &feature), c.feature_status)
            << c.type << "/" << c.id;
        if (c.feature_status == 0) {
            EXPECT_EQ(feature.type, OZM_TYPE_FEATURE);
            EXPECT_EQ(feature.id, 40);
            EXPECT_EQ(feature.owner, handle_of(part));
        }
    }
    OzmModelitem model_item{};
    ASSERT_EQ(api::OzmMdlToModelitem_v(1, handle_of(assembly), &model_item), 0);
    EXPECT_EQ(model_item.type, OZM_MDL_ASSEMBLY);
    OzmMdl owner = nullptr;
    ASSERT_EQ(api::OzmModelitemMdlGet_v(1, &model_item, &owner), 0);
    EXPECT_EQ(owner, handle_of(assembly));
    OzmModelitem item{};
    EXPECT_EQ(api::OzmModelitemInit_v(1, handle_of(part), 0, OZM_MDL_ASSEMBLY, &item), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(api::OzmModelitemInit_v(1, handle_of(part), 54, 4711, &item), OZM_TK_BAD_INPUTS);
}

TEST_F(SelectionsFixture, DrawingViewsShowTheirSolid) {
    OzmView view = reinterpret_cast<OzmView>(&drawing->views[0]);
    OzmMdl solid = nullptr;
    ASSERT_EQ(api::OzmDrawingViewSolidGet_v(1, handle_of(drawing), view, &solid), 0);
    EXPECT_EQ(solid, handle_of(part));
    EXPECT_EQ(api::OzmDrawingViewSolidGet_v(1, handle_of(part), view, &solid), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmDrawingViewSolidGet_v(1, handle_of(drawing), nullptr, &solid), OZM_TK_BAD_INPUTS);

    SelectionRecord in_view;
    in_view.item = {OZM_TYPE_SURFACE, 54, handle_of(part)};
    in_view.view = view;
    OzmSelection picked = session().add_selection(in_view);
    OzmView got = nullptr;
    ASSERT_EQ(api::OzmSelectionViewGet_v(1, picked, &got), 0);
    EXPECT_EQ(got, view);
    OzmSelection in_model = nullptr;
    OzmModelitem item{OZM_TYPE_SURFACE, 54, handle_of(part)};
    ASSERT_EQ(api::OzmSelectionAlloc_v(1, nullptr, &item, &in_model), 0);
    EXPECT_EQ(api::OzmSelectionViewGet_v(1, in_model, &got), OZM_TK_E_NOT_FOUND);
}

// The older look-up by view id works on the current drawing; no model is a family-table instance here.
TEST_F(SelectionsFixture, AViewIdNamesTheModelOfTheCurrentDrawingsView) {
    Model* const before = session().current;
    session().current = drawing;
    EXPECT_EQ(api::ozmdrw_get_view_model_v(1, 1), handle_of(part));
    EXPECT_EQ(api::ozmdrw_get_view_model_v(1, 2), nullptr);
    session().current = part;
    EXPECT_EQ(api::ozmdrw_get_view_model_v(1, 1), nullptr);
    session().current = before;
    OzmMdl generic = nullptr;
    EXPECT_EQ(api::OzmFaminstanceGenericGet_v(1, handle_of(part), &generic), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(api::OzmFaminstanceGenericGet_v(1, nullptr, &generic), OZM_TK_BAD_INPUTS);
}

// A model's window: the newest one opened on it, else window 1 for the current model.
TEST_F(SelectionsFixture, AModelsWindowIsTheNewestOpenedOnIt) {
    Model* const before = session().current;
    session().current = drawing;
    int window = 0;
    ASSERT_EQ(api::OzmMdlWindowGet_v(1, handle_of(drawing), &window), 0);
    EXPECT_EQ(window, 1);
    EXPECT_EQ(api::OzmMdlWindowGet_v(1, handle_of(sub_assembly), &window), OZM_TK_E_NOT_FOUND);
    int opened = 0;
    ASSERT_EQ(api::OzmObjectwindowMdlnameCreate_v(1, u"SEL_SUB", OZM_MDL_ASSEMBLY, &opened), 0);
    ASSERT_EQ(api::OzmMdlWindowGet_v(1, handle_of(sub_assembly), &window), 0);
    EXPECT_EQ(window, opened);
    session().current = before;
}

} // namespace
