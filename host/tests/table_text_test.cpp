// Drawing-table cells keep the text as entered and as displayed: text mode 2 reads the entered
// lines with their "{n:...}" segments, mode 1 the displayed ones; the dump lists both when they differ.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/dump.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

using namespace kormo;

std::string first_line(const OzmDwgtable& table, int mode) {
    OzmArray lines = nullptr;
    EXPECT_EQ(api::OzmDwgtableCelltextGet_v(1, &table, 1, 1, mode, &lines), 0);
    int count = 0;
    EXPECT_EQ(api::OzmArraySizeGet_v(1, lines, &count), 0);
    std::string text = count > 0 ? btk::u16::to_utf8(static_cast<char16_t**>(lines)[0]) : "<none>";
    EXPECT_EQ(api::OzmWstringArrayFree_v(1, &lines), 0);
    return text;
}

TEST(TableText, EnteredAndDisplayedForms) {
    auto made = std::make_unique<Model>();
    made->kind = ModelKind::drawing;
    made->name = "TEXT_DRW";
    Table t;
    t.id = 5;
    t.widths = {8};
    t.heights = {1};
    made->tables.push_back(t);
    Model& drawing = session().models.add(std::move(made));
    OzmDwgtable table{OZM_TYPE_DRAWING_TABLE, 5, handle_of(&drawing)};
    struct Case {
        const char16_t* entered;
        const char* shown;
    };
    const Case cases[] = {
        {u"{0:12}", "12"},       {u"a{3:b}}c}d", "ab}cd"}, {u"{x:1}", "{x:1}"},
        {u"{0:open", "{0:open"}, {u"{12:}", ""},           {u"plain", "plain"},
    };
    for (const Case& c : cases) {
        OzmArray lines = nullptr;
        ASSERT_EQ(api::OzmArrayAlloc_v(1, 0, sizeof(char16_t*), 1, &lines), 0);
        const char16_t* line = c.entered;
        ASSERT_EQ(api::OzmArrayObjectAdd_v(1, &lines, -1, 1, &line), 0);
        ASSERT_EQ(api::OzmDwgtableTextEnter_v(1, &table, 1, 1, lines), 0);
        ASSERT_EQ(api::OzmArrayFree_v(1, &lines), 0);
        EXPECT_EQ(first_line(table, 1), c.shown);
        EXPECT_EQ(first_line(table, 2), btk::u16::to_utf8(c.entered));
    }
    std::vector<std::string> dumped = dump_lines(session());
    auto has = [&](const std::string& line) {
        return std::find(dumped.begin(), dumped.end(), line) != dumped.end();
    };
    EXPECT_TRUE(has("model TEXT_DRW table 5 cell 0001 0001 line 0001 \"plain\""));
    EXPECT_FALSE(has("model TEXT_DRW table 5 cell 0001 0001 raw 0001 \"plain\""));
}

} // namespace
