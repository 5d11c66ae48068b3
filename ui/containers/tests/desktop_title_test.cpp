// The Desktop takes the application's title as its name when the application gave one before the
// toolkit started.
#include "coretools/app_options.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/kernel.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DesktopTitle, TheApplicationsTitleNamesTheDesktop) {
    app_title_set("Hole Chart \xc3\xa9");
    ASSERT_TRUE(ui_testing::start(ui_testing::StartOptions{}));
    const auto* label =
        static_cast<const char16_t*>(_ui_attr_retrieve_ptr(_ui_krn_get_desktop(), uiattr::kLabel));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(std::u16string(label), u"Hole Chart \u00e9");
}

} // namespace
