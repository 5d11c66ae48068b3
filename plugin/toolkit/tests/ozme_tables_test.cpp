// Drawing-table cells that need no write, version stamps seen per model, and hidden layers found
// per model, against small host answers kept in the test.
#include "plugin/base/tests/fake_host.h"
#include "plugin/toolkit/ozme_tables.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A layer's position in its model's vector serves as its id. The display value is handed back
// unchanged as the layer's status.
struct FakeLayer {
    int display;
    std::vector<OzmLayerItem> items;
};

// An empty stamp makes verstamp_get answer OZM_TK_E_NOT_FOUND, the same as for a model that is not
// in the map.
struct FakeModel {
    std::string stamp;
    std::vector<FakeLayer> layers;
};

// SetUp does not clear this map, so a test must set the entry of each model it asks about before
// asking.
std::map<OzmMdl, FakeModel> models;
std::u16string cell_text;
bool cell_has_line = true;
int text_enters = 0;
int layer_collections = 0;

// The fakes use model handles only as map keys and never follow them, so made-up addresses are
// enough.
const OzmMdl part_a = reinterpret_cast<OzmMdl>(0xA0);
const OzmMdl part_b = reinterpret_cast<OzmMdl>(0xB0);

int verstamp_get(int, OzmMdl model, OzmVerstamp* stamp) {
    auto it = models.find(model);
    if (it == models.end() || it->second.stamp.empty()) {
        return OZM_TK_E_NOT_FOUND;
    }
    *stamp = reinterpret_cast<OzmVerstamp>(strdup(it->second.stamp.c_str()));
    return 0;
}
// The text is a second allocation, apart from the stamp. Stamp and text each go back through their
// own free function, and neither release touches the other.
int verstamp_string_get(int, OzmVerstamp stamp, char** text) {
    *text = strdup(reinterpret_cast<const char*>(stamp));
    return 0;
}
int verstamp_free(int, OzmVerstamp* stamp) {
    std::free(*stamp);
    return 0;
}
int verstamp_string_free(int, char* text) {
    std::free(text);
    return 0;
}
// The counter lets a test tell a fresh collection from a reused list. An unknown model makes at()
// throw instead of giving an empty answer.
int layers_collect(int, OzmMdl model, OzmArray* layers) {
    ++layer_collections;
    const FakeModel& m = models.at(model);
    OzmArrayAlloc(int(m.layers.size()), sizeof(OzmLayer), 1, layers);
    for (std::size_t i = 0; i < m.layers.size(); ++i) {
        // The id is the index and the owner is the model, which is how layer_items_get and
        // layer_display_get find the same FakeLayer again.
        static_cast<OzmLayer*>(*layers)[i] = OzmLayer{41, int(i), model};
    }
    return 0;
}
int layer_items_get(int, const OzmLayer* layer, OzmArray* items, int* count) {
    const FakeLayer& l = models.at(layer->owner).layers.at(layer->id);
    OzmArrayAlloc(int(l.items.size()), sizeof(OzmLayerItem), 1, items);
    std::copy(l.items.begin(), l.items.end(), static_cast<OzmLayerItem*>(*items));
    *count = int(l.items.size());
    return 0;
}
int layer_display_get(int, const OzmLayer* layer, int* status) {
    *status = models.at(layer->owner).layers.at(layer->id).display;
    return 0;
}
// With cell_has_line false the call still succeeds but gives an array of no lines, which is a
// different answer from one line of empty text.
int celltext_get(int, const OzmDwgtable*, int, int, int, OzmArray* lines) {
    OzmArrayAlloc(cell_has_line ? 1 : 0, sizeof(char16_t*), 1, lines);
    if (cell_has_line) {
        // The extra zeroed element ends the string, since std::copy brings over only the
        // characters.
        auto* copy = static_cast<char16_t*>(std::calloc(cell_text.size() + 1, sizeof(char16_t)));
        std::copy(cell_text.begin(), cell_text.end(), copy);
        static_cast<char16_t**>(*lines)[0] = copy;
    }
    return 0;
}
// The strings are freed before the array, because the array holds the only pointers to them.
int wstring_array_free(int, OzmArray* array) {
    int n = 0;
    OzmArraySizeGet(*array, &n);
    for (int i = 0; i < n; ++i) {
        std::free(static_cast<char16_t**>(*array)[i]);
    }
    return OzmArrayFree(array);
}
// Only the first line is kept. Assigning to the std::u16string copies the characters, so cell_text
// stays valid after the caller frees its lines.
int text_enter(int, const OzmDwgtable*, int, int, OzmArray lines) {
    ++text_enters;
    cell_text = static_cast<char16_t**>(lines)[0];
    return 0;
}

// The fixture puts the fake answers into the offered table after the reset and before the attach,
// so they are in place when attaching begins.
class OzmETables : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TVQ_STARTUP", "NO", 1);
        fake_host::reset();
        auto& offered = fake_host::offered();
        offered["OzmMdlVerstampGet_v"] = reinterpret_cast<void*>(&verstamp_get);
        offered["OzmVerstampStringGet_v"] = reinterpret_cast<void*>(&verstamp_string_get);
        offered["OzmVerstampFree_v"] = reinterpret_cast<void*>(&verstamp_free);
        offered["OzmVerstampStringFree_v"] = reinterpret_cast<void*>(&verstamp_string_free);
        offered["OzmMdlLayersCollect_v"] = reinterpret_cast<void*>(&layers_collect);
        offered["OzmLayerItemsGet_v"] = reinterpret_cast<void*>(&layer_items_get);
        offered["OzmLayerDisplaystatusGet_v"] = reinterpret_cast<void*>(&layer_display_get);
        offered["OzmDwgtableCelltextGet_v"] = reinterpret_cast<void*>(&celltext_get);
        offered["OzmDwgtableTextEnter_v"] = reinterpret_cast<void*>(&text_enter);
        offered["OzmWstringArrayFree_v"] = reinterpret_cast<void*>(&wstring_array_free);
        ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);
        // The counters are globals and outlive a test, so each test must start them from zero.
        text_enters = 0;
        layer_collections = 0;
    }
};

// A cell showing one blank equals an entered empty text, while a cell with no line at all does not
// and is written. Case and trailing blanks count: "m8" against "M8" and "M8" against "M8 " each
// cause one write.
TEST_F(OzmETables, CellsThatAlreadyShowTheTextAreNotWritten) {
    OzmDwgtable table{OZM_TYPE_DRAWING_TABLE, 1, nullptr};
    struct Case {
        const char16_t* shown;
        bool has_line;
        const char16_t* entered;
        int status;
        int writes;
    } cases[] = {
        {u"M8", true, u"M8", OZM_TK_NO_CHANGE, 0},
        {u" ", true, u"", OZM_TK_NO_CHANGE, 0},
        {u"m8", true, u"M8", 0, 1},
        {u"", false, u"", 0, 1},
        {u"M8", true, u"M8 ", 0, 1},
    };
    for (const Case& c : cases) {
        cell_text = c.shown;
        cell_has_line = c.has_line;
        // Zeroed for each case, so that c.writes is the count of this one call.
        text_enters = 0;
        EXPECT_EQ(CKRZ_OzmE::Dwgtable::TextEnter(&table, 2, 3, c.entered), c.status);
        EXPECT_EQ(text_enters, c.writes);
        if (c.writes) {
            EXPECT_EQ(cell_text, c.entered);
        }
    }
    cell_text = u"A1";
    cell_has_line = true;
    // The old content shows that the read replaces the buffer's text instead of leaving or
    // extending it.
    char16_t text[256] = u"old";
    EXPECT_EQ(CKRZ_OzmE::Dwgtable::CelltextGet(&table, 1, 1, text, 0), 0);
    EXPECT_EQ(std::u16string(text), u"A1");
}

TEST_F(OzmETables, StampsAreComparedPerModel) {
    models = {{part_a, {"5", {}}}, {part_b, {"", {}}}};
    OzmMdl part_c = reinterpret_cast<OzmMdl>(0xC0);
    // The third model carries the same stamp text as part_a, so only a memory kept per model can
    // tell the two apart.
    models[part_c] = {"5", {}};
    EXPECT_EQ(CKRZ_OzmE::Mdl::VerstampGet(part_a), "5");
    // The first question about a model counts as a change, because there is no earlier stamp to
    // compare with. The same question again then answers OZM_TK_NO_CHANGE.
    EXPECT_EQ(CKRZ_OzmE::Mdl::VerstampChanged(part_a), 0);
    EXPECT_EQ(CKRZ_OzmE::Mdl::VerstampChanged(part_a), OZM_TK_NO_CHANGE);
    // If only the last stamp were remembered, the "5" just seen for part_a would wrongly make this
    // answer OZM_TK_NO_CHANGE.
    EXPECT_EQ(CKRZ_OzmE::Mdl::VerstampChanged(part_c), 0);
    models[part_a].stamp = "6";
    EXPECT_EQ(CKRZ_OzmE::Mdl::VerstampChanged(part_a), 0);
    EXPECT_EQ(CKRZ_OzmE::Mdl::VerstampChanged(part_a), OZM_TK_NO_CHANGE);
    // A model without a readable stamp always counts as changed.
    EXPECT_EQ(CKRZ_OzmE::Mdl::VerstampChanged(part_b), 0);
    EXPECT_EQ(CKRZ_OzmE::Mdl::VerstampChanged(part_b), 0);
}

// Model A's surface 11 lies on a hidden layer; model B has only shown layers. Asking for A, then B,
// then A again must not let B's layers stand for A's.
TEST_F(OzmETables, HiddenLayersAreCachedPerModel) {
    OzmMdl a = reinterpret_cast<OzmMdl>(0xA1), b = reinterpret_cast<OzmMdl>(0xB1);
    // Item id 11 exists in both models but is hidden only in A, so a list matched by id alone
    // would also report B's surface.
    models[a] = {"1", {{OZM_LAYER_SHOWN, {{5, 12, a}}}, {OZM_LAYER_HIDDEN, {{5, 11, a}}}}};
    models[b] = {"1", {{OZM_LAYER_SHOWN, {{5, 11, b}}}}};
    OzmModelitem on_a{5, 11, a}, on_b{5, 11, b}, shown_on_a{5, 12, a};
    // Two rounds of three questions make six calls, yet the layers are collected only twice, once
    // for each model.
    for (int round = 0; round < 2; ++round) {
        int hidden = -1;
        EXPECT_EQ(CKRZ_OzmE::Layer::HiddenItemsCollect(&on_a, &hidden), 0);
        EXPECT_EQ(hidden, 1) << round;
        EXPECT_EQ(CKRZ_OzmE::Layer::HiddenItemsCollect(&on_b, &hidden), 0);
        EXPECT_EQ(hidden, 0) << round;
        EXPECT_EQ(CKRZ_OzmE::Layer::HiddenItemsCollect(&shown_on_a, &hidden), 0);
        EXPECT_EQ(hidden, 0) << round;
    }
    // Unchanged stamps reuse each model's list.
    EXPECT_EQ(layer_collections, 2);
    // A new stamp makes A's list stale. The next question collects A's layers again, which takes
    // the count from 2 to 3.
    models[a].stamp = "2";
    int hidden = -1;
    EXPECT_EQ(CKRZ_OzmE::Layer::HiddenItemsCollect(&on_a, &hidden), 0);
    EXPECT_EQ(hidden, 1);
    EXPECT_EQ(layer_collections, 3);
}

} // namespace
