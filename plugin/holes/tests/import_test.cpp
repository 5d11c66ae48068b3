// Surfaces of an import feature that the host does not report as the feature's own come from its id
// map: the imported counterbore is found as the same hole the builder's own feature gives, and a map
// that is empty or names a missing surface adds nothing.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/tests/block_recognizer.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using kormo::Model;
using kormo::session;

constexpr int app_id = 9;
constexpr int cbore_feature = 39;

// Narrows the host's UTF-16 text so that it can go through the %s of snprintf and into the
// std::string lines that the test compares.
std::string u8(const char16_t* text) {
    return btk::u16::narrow(btk::u16::view(text));
}

class ImportHoles : public ::testing::Test {
protected:
    // The block is loaded once for the suite. The map is copied here, before a test edits
    // import_ids, so it still holds the file's entries after the feature's own list has been
    // cleared.
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);
        block = &session().models.load(std::string(HOLES_FIXTURES) + "/import_block.json");
        map = block->feature(1)->import_ids;
    }

    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        saved = g_Options;
        dir = tvq::testing::start_folder / "holes_import_run";
        tvq::testing::work_in_with_default_types(dir, types);
        // An ASSERT inside a helper returns from that helper alone, so its fatal failure has to be
        // asked for here to stop the test.
        ASSERT_FALSE(HasFatalFailure());
    }

    void TearDown() override {
        g_Options = saved;
        std::filesystem::current_path(tvq::testing::start_folder);
    }

    // The id must belong to a feature of the block, because the search result is dereferenced as
    // it is.
    kormo::Feature& feature(int id) {
        auto it = std::find_if(block->features.begin(), block->features.end(),
                               [&](const kormo::Feature& f) { return f.id == id; });
        return *it;
    }

    // The geometric holes of the block, one sorted line each.
    std::vector<std::string> collect() {
        // Each call runs a complete recognition on the block as it stands at that moment, with its
        // own selection, array and CGeometrie. Edits to features between two calls therefore show
        // up as differences between the returned lines.
        OzmSelection csys = tvq::testing::top_level_selection(block, block->csys.at(0).id, OZM_TYPE_CSYS);
        OzmArray holes = nullptr;
        std::vector<std::string> lines;
        CGeometrie g;
        EXPECT_EQ(g.Init(csys, &holes, &types, nullptr, nullptr), 0);
        EXPECT_EQ(g.CollectAllHoles(), 0);
        int n = 0;
        OzmArraySizeGet(holes, &n);
        for (int i = 0; i < n; ++i) {
            const SHoleData* h = static_cast<SHoleData**>(holes)[i];
            char line[256];
            std::snprintf(line, sizeof line, "%s dir=%s pos=(%.3f %.3f %.3f)", u8(h->szTypeName).c_str(),
                          u8(h->szDirection).c_str(), h->CsysPosition[0], h->CsysPosition[1],
                          h->CsysPosition[2]);
            // The text is copied out of the buffer first, because the loop below writes each
            // element into the same buffer before appending it.
            std::string text = line;
            for (INT_PTR e = 0; e < h->Elements.GetSize(); ++e) {
                std::snprintf(line, sizeof line, " %s d=%.3f depth=%.3f", u8(h->Elements[e].szKind).c_str(),
                              h->Elements[e].dValue, h->Elements[e].dDepth);
                text += line;
            }
            lines.push_back(text);
            // The array stores pointers to the records, so each record is deleted once its line is
            // built and before the array itself goes.
            delete h;
        }
        OzmArrayFree(&holes);
        g.Clear();
        OzmSelectionFree(&csys);
        // Sorting makes two results comparable as whole vectors, whatever order the holes were
        // found in.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    static Model* block;
    static std::vector<std::array<int, 3>> map;
    SOptions saved;
    CArray<SDefTypes> types;
    std::filesystem::path dir;
};

Model* ImportHoles::block = nullptr;
std::vector<std::array<int, 3>> ImportHoles::map;

TEST_F(ImportHoles, IdMapGivesTheSurfacesTheFeatureDoesNotReport) {
    // Baseline: with no id map and no parameter on the builder's feature, both holes must come
    // from the builder's own features.
    feature(1).import_ids.clear();
    feature(cbore_feature).parameters.clear();
    const std::vector<std::string> both = collect();
    ASSERT_EQ(both.size(), 2u);

    // The builder's counterbore is passed over; only the import can bring it back.
    feature(cbore_feature).parameters.push_back({"KRZ_HC_IGNORE", 51, std::u16string(u"1")});
    const std::vector<std::string> thru = collect();
    ASSERT_EQ(thru.size(), 1u);

    // The file's map is kept whole and one entry is added. The expected result is still the single
    // hole, so one entry that cannot be resolved makes the good entries count for nothing too.
    std::vector<std::array<int, 3>> missing = map;
    missing.push_back({OZM_TYPE_SURFACE, 107, 999});
    const struct {
        const char* what;
        std::vector<std::array<int, 3>> ids;
        const std::vector<std::string>& expected;
    } cases[] = {
        {"the map of the file", map, both},
        {"an empty map", {}, thru},
        {"a map naming a surface the model lacks", missing, thru},
    };
    for (const auto& c : cases) {
        feature(1).import_ids = c.ids;
        EXPECT_EQ(collect(), c.expected) << c.what;
    }
    // The block outlives the test, so the map and the parameter list are put back on it.
    feature(1).import_ids = map;
    feature(cbore_feature).parameters.clear();
}

} // namespace
