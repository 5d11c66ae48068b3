// An import feature hands out the id map its model file gives; other features, unknown ids and
// missing arguments are refused, and a file's malformed map entry is reported where it stands.
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using namespace kormo;

std::filesystem::path write_model(const std::string& name, const std::string& features) {
    // In the program's own scratch folder: a fixed name in /tmp is shared by every run of the suite.
    auto path = std::filesystem::current_path() / (name + ".json");
    std::ofstream(path) << R"({"kind": "part", "name": ")" << name << R"(", "features": [)" << features
                        << "]}";
    return path;
}

TEST(HostImportFeatures, IdMapComesFromTheModelFile) {
    Model& m = session().models.load(
        write_model("IMPORT_MAP", R"({"id": 1, "type": 932, "import_ids": [[5, 101, 7], [6, 102, 8]]},
                        {"id": 2, "type": 932}, {"id": 3, "type": 911})")
            .string());
    OzmMdl model = handle_of(&m);
    OzmModelitem imported{OZM_TYPE_FEATURE, 1, model};
    OzmImportfeatdata data{};
    ASSERT_EQ(api::OzmImportfeatDataGet_v(1, &imported, &data), 0);
    EXPECT_EQ(data.id_count, 2);
    OzmImportfeatIdEntry* entries = nullptr;
    int count = 0;
    ASSERT_EQ(api::OzmImportfeatIdArrayCreate_v(1, &imported, &entries, &count), 0);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(entries[0].item_type, OZM_TYPE_SURFACE);
    EXPECT_EQ(entries[0].user_id, 101);
    EXPECT_EQ(entries[0].item_id, 7);
    EXPECT_EQ(entries[1].item_type, OZM_TYPE_EDGE);
    EXPECT_EQ(entries[1].item_id, 8);
    EXPECT_EQ(api::OzmImportfeatIdArrayFree_v(1, entries), 0);

    const struct {
        const char* what;
        OzmModelitem feature;
        int data, map;
    } refused[] = {
        {"an import without a map", {OZM_TYPE_FEATURE, 2, model}, 0, OZM_TK_E_NOT_FOUND},
        {"a feature of another type", {OZM_TYPE_FEATURE, 3, model}, OZM_TK_INVALID_TYPE, OZM_TK_INVALID_TYPE},
        {"an id the model lacks", {OZM_TYPE_FEATURE, 9, model}, OZM_TK_E_NOT_FOUND, OZM_TK_E_NOT_FOUND},
        {"an item that is no feature", {OZM_TYPE_SURFACE, 1, model}, OZM_TK_BAD_INPUTS, OZM_TK_BAD_INPUTS},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(api::OzmImportfeatDataGet_v(1, &r.feature, &data), r.data) << r.what;
        entries = nullptr;
        EXPECT_EQ(api::OzmImportfeatIdArrayCreate_v(1, &r.feature, &entries, &count), r.map) << r.what;
        EXPECT_EQ(entries, nullptr) << r.what;
    }
    EXPECT_EQ(api::OzmImportfeatDataGet_v(1, &imported, nullptr), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmImportfeatIdArrayCreate_v(1, &imported, nullptr, &count), OZM_TK_BAD_INPUTS);
    EXPECT_EQ(api::OzmImportfeatIdArrayFree_v(1, nullptr), OZM_TK_BAD_INPUTS);
}

TEST(HostImportFeatures, MalformedMapEntryIsRefused) {
    auto path = write_model("IMPORT_BAD", R"({"id": 1, "type": 932, "import_ids": [[5, 101]]})");
    try {
        session().models.load(path.string());
        FAIL() << "a two-number entry was read";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("import_ids"), std::string::npos) << e.what();
    }
}

} // namespace
