// The HTMLWindow without a display: no views are made and nothing is drawn, but the document, its
// text, the operations on it and the item inquiry answer as with one.
#include "ui/kernel/action_list.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"
#include "ui/surfaces/detail/html_window_internal.h"
#include "ui/testing/fixture.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace uiattr;

// Follows one small document through inquiry, find, selection and replacement at level 0. The find
// selects its match, and the plain (2050) and rich (2252) selection operations read that
// selection, so they must come after it.
TEST(HtmlWindowLevel0, TheDocumentAnswersWithoutADisplay) {
    ui_testing::StartOptions options;
    options.level = 0;
    ASSERT_TRUE(ui_testing::start(options));
    ASSERT_EQ(ui_testing::create_device("bare", "(Dialog bare (Components (HTMLWindow html)) (Resources"
                                                " (.Layout (Grid (Rows 1) (Cols 1) html))"
                                                " (html.String \"<HTML>alpha <B>beta</B> gamma</HTML>\")))"),
              0);
    ui_testing::run_until_idle();
    const DBHandle w = ui_testing::component("bare", "html");
    ASSERT_EQ(_ui_krn_is_managed(w), 1);
    EXPECT_EQ(htmlwin::PartsOf(w), nullptr) << "no views without a display";

    char16_t* value = nullptr;
    ASSERT_EQ(ui_inquire("bare", "html", kValue, &value, 0), 0);
    // The expected text has 5 + 1 + 4 + 1 + 5 = 16 characters. Only these are compared, so the
    // test does not depend on what the value holds after them.
    EXPECT_EQ(std::u16string(value).substr(0, 16), u"alpha beta gamma");
    freemem(value);

    int32_t found = 0;
    // Without flag 0x20 case is ignored, so BETA matches beta, and the selection below comes back
    // in the document's own spelling.
    ASSERT_EQ(ui_do_operation("bare", "html", 2117, u"BETA", 1, 0, &found), 0);
    EXPECT_EQ(found, 1);
    char16_t* selected = nullptr;
    ASSERT_EQ(ui_do_operation("bare", "html", 2050, &selected), 0);
    EXPECT_EQ(std::u16string(selected), u"beta");
    freemem(selected);

    // The rich forms carry the bold run's format as markup around the same characters.
    char16_t* rich = nullptr;
    ASSERT_EQ(ui_do_operation("bare", "html", 2252, &rich), 0);
    const std::u16string rich_selection = rich;
    freemem(rich);
    EXPECT_NE(rich_selection, u"beta");
    EXPECT_NE(rich_selection.find(u"beta"), std::u16string::npos);
    ASSERT_EQ(ui_inquire("bare", "html", kRichValue, &rich, 0), 0);
    const std::u16string rich_value = rich;
    freemem(rich);
    EXPECT_NE(rich_value.find(rich_selection), std::u16string::npos) << "the selection's markup stands in the whole";

    // These offsets count in the markup, not in the shown text. The opening HTML tag takes 0 to 5,
    // so 6 to 12 covers "alpha " with its space, and the bold tag at 12 stays.
    ASSERT_EQ(ui_do_operation("bare", "html", 2096, 6, 12, u"BETA"), 0);
    EXPECT_STREQ(static_cast<const char*>(_ui_attr_retrieve_ptr(w, kString)), "<HTML>BETA<B>beta</B> gamma</HTML>");
    EXPECT_EQ(ui_do_operation("bare", "html", 2050, nullptr), -1) << "no place for the selection";
    EXPECT_EQ(ui_testing::destroy_device("bare"), 0);
}

} // namespace
