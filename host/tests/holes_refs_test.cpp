// A feature's references to other models come from its model file: the referenced model is read
// with it, a file that is not there leaves the reference unresolved, and a referenced feature the
// other model lacks is refused where it stands. A solid's coordinate systems are visited in order.
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kormo;

std::filesystem::path write_model(const std::string& name, const std::string& body) {
    // In the program's own scratch folder: a fixed name in /tmp is shared by every run of the suite.
    auto path = std::filesystem::current_path() / (name + ".json");
    std::ofstream(path) << R"({"kind": "part", "name": ")" << name << R"(", )" << body << "}";
    return path;
}

std::vector<OzmModelitem> parents_of(OzmModelitem feature, int type) {
    OzmArray parents = nullptr;
    EXPECT_EQ(api::OzmFeatureExternParentsGet_v(1, &feature, type, &parents), 0);
    int count = 0;
    arrays::size(parents, &count);
    auto* items = static_cast<OzmModelitem*>(parents);
    std::vector<OzmModelitem> out(items, items + count);
    EXPECT_EQ(api::OzmExtRefInfoFree_v(1, &parents), 0);
    return out;
}

TEST(HostExternalReferences, ReferencesComeFromTheModelFile) {
    std::filesystem::remove(std::filesystem::current_path() / "REFS_GONE.json");
    write_model("REFS_BASE", R"("features": [{"id": 3, "type": 911}])");
    Model& m = session().models.load(write_model("REFS_USER", R"("features": [
            {"id": 1, "type": 935, "references": [{"type": 3, "model": "REFS_BASE.json"},
                                                  {"type": 1, "model": "REFS_BASE.json", "feature": 3}]},
            {"id": 2, "type": 935, "references": [{"type": 3, "model": "REFS_GONE.json"}]},
            {"id": 4, "type": 917}])")
                                         .string());
    Model* base = session().models.find("REFS_BASE");
    ASSERT_NE(base, nullptr) << "the referenced model is read with the model";
    OzmMdl model = handle_of(&m);

    const std::vector<OzmModelitem> merged = parents_of({OZM_TYPE_FEATURE, 1, model}, 3);
    ASSERT_EQ(merged.size(), 1u) << "only the references of the asked kind";
    OzmMdl got = nullptr;
    EXPECT_EQ(api::OzmExtRefMdlGet_v(1, &merged[0], &got), 0);
    EXPECT_EQ(got, handle_of(base));
    OzmModelitem feature{};
    EXPECT_EQ(api::OzmExtRefFeatGet_v(1, &merged[0], &feature), OZM_TK_E_NOT_FOUND)
        << "a reference to the whole model names no feature";

    const std::vector<OzmModelitem> copied = parents_of({OZM_TYPE_FEATURE, 1, model}, 1);
    ASSERT_EQ(copied.size(), 1u);
    ASSERT_EQ(api::OzmExtRefFeatGet_v(1, &copied[0], &feature), 0);
    EXPECT_EQ(feature.id, 3);
    EXPECT_EQ(feature.owner, handle_of(base));

    const std::vector<OzmModelitem> gone = parents_of({OZM_TYPE_FEATURE, 2, model}, 3);
    ASSERT_EQ(gone.size(), 1u) << "a missing model still leaves its reference";
    EXPECT_EQ(api::OzmExtRefMdlGet_v(1, &gone[0], &got), OZM_TK_E_NOT_FOUND);

    EXPECT_TRUE(parents_of({OZM_TYPE_FEATURE, 4, model}, 3).empty());
    OzmArray parents = nullptr;
    OzmModelitem unknown{OZM_TYPE_FEATURE, 9, model};
    EXPECT_EQ(api::OzmFeatureExternParentsGet_v(1, &unknown, 3, &parents), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmExtRefMdlGet_v(1, nullptr, &got), OZM_TK_BAD_INPUTS);
}

TEST(HostExternalReferences, ReferencedFeatureTheOtherModelLacksIsRefused) {
    write_model("REFS_OTHER", R"("features": [{"id": 3, "type": 911}])");
    auto path = write_model(
        "REFS_BAD",
        R"("features": [{"id": 1, "type": 947, "references": [{"type": 1, "model": "REFS_OTHER.json", "feature": 8}]}])");
    try {
        session().models.load(path.string());
        FAIL() << "a reference to feature 8 was read";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("references[0].feature"), std::string::npos) << e.what();
    }
}

int collect_csys(OzmCsys* csys, int, void* data) {
    static_cast<std::vector<int>*>(data)->push_back(csys->id);
    return csys->id == 12 ? OZM_TK_E_FOUND : 0;
}

TEST(HostExternalReferences, CoordinateSystemsOfASolidInModelOrder) {
    Model& m = session().models.load(
        write_model("REFS_CSYS", R"("csys": [{"id": 11}, {"id": 12}, {"id": 13}])").string());
    std::vector<int> seen;
    EXPECT_EQ(api::OzmSolidCsysVisit_v(1, handle_of(&m), collect_csys, nullptr, &seen), OZM_TK_E_FOUND)
        << "the action's first status other than 0 ends the visit";
    EXPECT_EQ(seen, (std::vector<int>{11, 12}));
    EXPECT_EQ(api::OzmSolidCsysVisit_v(1, handle_of(&m), nullptr, nullptr, &seen), OZM_TK_BAD_INPUTS);
}

// A coordinate system or axis that a visit handed out is its solid's geometry item of that type;
// one of another type, another solid or none the solid has is refused.
TEST(HostExternalReferences, AVisitedItemIsAGeometryItemOfItsSolid) {
    Model& m = session().models.load(write_model("REFS_ITEMS", R"("csys": [{"id": 13}],
            "axes": [{"id": 30, "name": "A_1", "origin": [0, 0, 0], "direction": [0, 0, 1]}])")
                                         .string());
    using Convert = int (*)(int, OzmMdl, OzmModelitem, OzmModelitem*);
    struct Case {
        Convert convert;
        OzmModelitem visited;
        int status;
    };
    const Convert csys = api::OzmCsysToGeomitem_v;
    const Convert axis = api::OzmAxisToGeomitem_v;
    const Case cases[] = {
        {csys, {OZM_TYPE_CSYS, 13, handle_of(&m)}, OZM_TK_NO_ERROR},
        {csys, {OZM_TYPE_CSYS, 14, handle_of(&m)}, OZM_TK_E_NOT_FOUND},
        {csys, {OZM_TYPE_AXIS, 13, handle_of(&m)}, OZM_TK_BAD_INPUTS},
        {csys, {OZM_TYPE_CSYS, 13, nullptr}, OZM_TK_BAD_INPUTS},
        {axis, {OZM_TYPE_AXIS, 30, handle_of(&m)}, OZM_TK_NO_ERROR},
        {axis, {OZM_TYPE_AXIS, 31, handle_of(&m)}, OZM_TK_E_NOT_FOUND},
        {axis, {OZM_TYPE_CSYS, 30, handle_of(&m)}, OZM_TK_BAD_INPUTS},
        {axis, {OZM_TYPE_AXIS, 30, nullptr}, OZM_TK_BAD_INPUTS},
    };
    for (const Case& c : cases) {
        OzmModelitem item{};
        EXPECT_EQ(c.convert(1, handle_of(&m), c.visited, &item), c.status)
            << c.visited.type << ":" << c.visited.id;
        if (c.status == OZM_TK_NO_ERROR) {
            EXPECT_EQ(item.type, c.visited.type);
            EXPECT_EQ(item.id, c.visited.id);
            EXPECT_EQ(item.owner, handle_of(&m));
        }
    }
}

} // namespace
