// Feature and geometry-item visits (order, filters, the stopping status), components visited as
// features, coordinate-system handles and matrices, and layers made and filled by the plug-in.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kormo;

// FEAT_PART: features 1 and 2; feature 2 owns surface 10, axis 11, csys 12 and point 13.
// FEAT_ASM: feature 3 and component 4 (FEAT_PART).
struct FeaturesFixture : ::testing::Test {
    static void SetUpTestSuite() {
        auto part = std::make_unique<Model>();
        part->name = "FEAT_PART";
        for (int id : {1, 2}) {
            Feature f;
            f.id = id;
            part->features.push_back(f);
        }
        Surface s;
        s.id = 10;
        s.feature = 2;
        part->surfaces.push_back(s);
        Axis a;
        a.id = 11;
        a.feature = 2;
        part->axes.push_back(a);
        Csys c;
        c.id = 12;
        c.feature = 2;
        c.origin = {5, 6, 7};
        part->csys.push_back(c);
        Point p;
        p.id = 13;
        p.feature = 2;
        part->points.push_back(p);
        plate = &session().models.add(std::move(part));
        auto assembly = std::make_unique<Model>();
        assembly->kind = ModelKind::assembly;
        assembly->name = "FEAT_ASM";
        Feature f;
        f.id = 3;
        assembly->features.push_back(f);
        Component comp;
        comp.id = 4;
        comp.model = plate;
        assembly->components.push_back(comp);
        asm_model = &session().models.add(std::move(assembly));
    }
    static Model* plate;
    static Model* asm_model;
};
Model* FeaturesFixture::plate = nullptr;
Model* FeaturesFixture::asm_model = nullptr;

int collect(OzmModelitem* item, int, void* data) {
    static_cast<std::vector<OzmModelitem>*>(data)->push_back(*item);
    return 0;
}
int stop_at_axis(OzmModelitem* item, int, void* data) {
    collect(item, 0, data);
    return item->type == OZM_TYPE_AXIS ? OZM_TK_E_FOUND : 0;
}
int skip_feature_1(OzmModelitem* item, void*) {
    return item->id == 1 ? 1 : 0;
}

TEST_F(FeaturesFixture, VisitsRunInOrderThroughFiltersUntilTheActionStops) {
    std::vector<OzmModelitem> seen;
    ASSERT_EQ(api::OzmSolidFeatVisit_v(1, handle_of(asm_model), collect, nullptr, &seen), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].id, 4) << "the component follows the features";
    OzmMdl component_model = nullptr;
    ASSERT_EQ(api::OzmAsmcompMdlGet_v(1, &seen[1], &component_model), 0);
    EXPECT_EQ(component_model, handle_of(plate));
    EXPECT_EQ(api::OzmAsmcompMdlGet_v(1, &seen[0], &component_model), OZM_TK_E_NOT_FOUND);

    seen.clear();
    ASSERT_EQ(api::OzmSolidFeatVisit_v(1, handle_of(plate), collect, skip_feature_1, &seen), 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].id, 2);

    struct Case {
        int type;
        std::vector<int> ids;
        int status;
    };
    const Case cases[] = {
        {-1, {10, 11}, OZM_TK_E_FOUND},
        {OZM_TYPE_CSYS, {12}, 0},
        {OZM_TYPE_POINT, {13}, 0},
        {OZM_TYPE_EDGE, {}, 0},
    };
    OzmModelitem feature{OZM_TYPE_FEATURE, 2, handle_of(plate)};
    for (const Case& c : cases) {
        seen.clear();
        EXPECT_EQ(api::OzmFeatureGeomitemVisit_v(1, &feature, c.type, stop_at_axis, nullptr, &seen),
                  c.status);
        std::vector<int> ids;
        for (const OzmModelitem& i : seen) {
            ids.push_back(i.id);
        }
        EXPECT_EQ(ids, c.ids) << c.type;
    }
}

TEST_F(FeaturesFixture, CoordinateSystemDataAndMatrix) {
    OzmModelitem item{OZM_TYPE_CSYS, 12, handle_of(plate)};
    OzmCsys csys{};
    ASSERT_EQ(api::OzmGeomitemToCsys_v(1, &item, &csys), 0);
    OzmGeomitemdata* data = nullptr;
    ASSERT_EQ(api::OzmCsysDataGet_v(1, &csys, &data), 0);
    OzmMatrix m;
    ASSERT_EQ(api::OzmMatrixInit_v(1, data->csys.x_vector, data->csys.y_vector, data->csys.z_vector,
                                   data->csys.origin, m),
              0);
    EXPECT_EQ(m[3][0], 5);
    EXPECT_EQ(m[3][3], 1);
    EXPECT_EQ(m[0][3], 0);
    api::OzmGeomitemdataFree_v(1, &data);
    OzmModelitem surface{OZM_TYPE_SURFACE, 10, handle_of(plate)};
    EXPECT_EQ(api::OzmGeomitemToCsys_v(1, &surface, &csys), OZM_TK_BAD_INPUTS);
}

TEST_F(FeaturesFixture, LayersAreMadeOnceAndTakeEachItemOnce) {
    long version = plate->version;
    OzmLayer layer{}, again{};
    ASSERT_EQ(api::OzmLayerCreate_v(1, handle_of(plate), u"AXES", &layer), 0);
    EXPECT_EQ(api::OzmLayerCreate_v(1, handle_of(plate), u"AXES", &again), OZM_TK_E_FOUND);
    EXPECT_EQ(again.id, layer.id);
    ASSERT_EQ(api::OzmLayerDisplaystatusSet_v(1, &layer, -1), 0);
    int display = -2;
    ASSERT_EQ(api::OzmLayerDisplaystatusGet_v(1, &layer, &display), 0);
    EXPECT_EQ(display, OZM_LAYER_BLANK);
    EXPECT_EQ(api::OzmLayerDisplaystatusSet_v(1, &layer, 42), OZM_TK_BAD_INPUTS);
    OzmLayerItem item{};
    ASSERT_EQ(api::OzmLayerItemInit_v(1, OZM_LAYER_ITEM_TYPE, 11, handle_of(plate), &item), 0);
    EXPECT_EQ(api::OzmLayerItemAdd_v(1, &layer, &item), 0);
    EXPECT_EQ(api::OzmLayerItemAdd_v(1, &layer, &item), OZM_TK_E_FOUND);
    EXPECT_GT(plate->version, version) << "layer changes move the stamp";
}

// Names, folder and file type of a model and of a component's model, and a copy under a new name,
// which a second copy of that name cannot take.
TEST_F(FeaturesFixture, ModelNamesFoldersTypesAndCopies) {
    const OzmMdl part = handle_of(plate);
    OzmFileName name = {};
    OzmFileName extension = {};
    EXPECT_EQ(api::OzmMdlMdlnameGet_v(0, part, name), OZM_TK_NO_ERROR);
    EXPECT_EQ(btk::u16::to_utf8(name), "FEAT_PART");
    EXPECT_EQ(api::OzmMdlExtensionGet_v(0, handle_of(asm_model), extension), OZM_TK_NO_ERROR);
    EXPECT_EQ(btk::u16::to_utf8(extension), "ASM");
    int file_type = 0;
    EXPECT_EQ(api::OzmMdlFiletypeGet_v(0, part, &file_type), OZM_TK_NO_ERROR);
    EXPECT_EQ(file_type, 2);
    // A model made in the session has no file: it is in the working folder.
    OzmPath folder = {};
    EXPECT_EQ(api::OzmMdlDirectoryPathGet_v(0, part, folder), OZM_TK_NO_ERROR);
    EXPECT_EQ(btk::u16::to_utf8(folder), std::filesystem::current_path().string() + "/");

    const OzmModelitem component{OZM_TYPE_FEATURE, 4, handle_of(asm_model)};
    EXPECT_EQ(api::OzmAsmcompMdlMdlnameGet_v(0, &component, &file_type, name), OZM_TK_NO_ERROR);
    EXPECT_EQ(btk::u16::to_utf8(name), "FEAT_PART");
    EXPECT_EQ(file_type, 2);

    EXPECT_EQ(api::OzmMdlnameCopy_v(0, part, u"FEAT_COPY"), OZM_TK_NO_ERROR);
    Model* copy = session().models.find("FEAT_COPY");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->features.size(), plate->features.size());
    EXPECT_EQ(api::OzmMdlnameCopy_v(0, part, u"FEAT_COPY"), OZM_TK_E_FOUND);
    EXPECT_EQ(api::OzmMdlnameCopy_v(0, part, u""), OZM_TK_BAD_INPUTS);
}

// A copy is a new name in the session's model list: the callbacks of key 0 hear of it in the order
// they registered; renames and unknown keys are refused under the other entry.
TEST_F(FeaturesFixture, ModelCopiesReachTheNameListNotices) {
    static std::vector<std::string> heard;
    heard.clear();
    auto note = [](int key, void* data, int a, void* p, int b) {
        heard.push_back(std::to_string(key) + ":" + static_cast<const char*>(data) + ":" + std::to_string(a) +
                        ":" + btk::u16::to_utf8(static_cast<const char16_t*>(p)) + ":" + std::to_string(b));
    };
    char first[] = "first";
    char second[] = "second";
    struct Case {
        bool rename;
        int key;
        OzmNameListCallback callback;
        char* data;
        int status;
    };
    const Case cases[] = {
        {false, 0, note, first, OZM_TK_NO_ERROR},   {false, 0, note, second, OZM_TK_NO_ERROR},
        {false, 2, note, first, OZM_TK_BAD_INPUTS}, {true, 0, note, first, OZM_TK_BAD_INPUTS},
        {true, 2, note, first, OZM_TK_NO_ERROR},    {false, 1, nullptr, first, OZM_TK_BAD_INPUTS}};
    for (const Case& c : cases) {
        const int status = c.rename ? api::OzmNLRenameNotificationAdd_v(0, c.key, c.callback, c.data)
                                    : api::OzmNameListNotificationAdd_v(0, c.key, c.callback, c.data);
        EXPECT_EQ(status, c.status) << c.key;
    }
    EXPECT_EQ(api::OzmMdlnameCopy_v(0, handle_of(plate), u"NOTICED"), OZM_TK_NO_ERROR);
    EXPECT_EQ(heard, (std::vector<std::string>{"0:first:2:NOTICED:0", "0:second:2:NOTICED:0"}));
}

} // namespace
