// An embedder's browser bound before the built-in one is offered keeps every name: not one of the
// thirteen is replaced, so its handles never meet the built-in functions.
#include "ui/surfaces/browser/builtin_browser.h"
#include "ui/surfaces/browser_window_api.h"

#include "coretools/bind.h"

#include <gtest/gtest.h>

namespace {

int EmbeddersCreate(...) {
    return 7;
}

TEST(BuiltinBrowserBind, AnEmbeddersEarlierBindingKeepsAllNames) {
    const auto own = reinterpret_cast<ozm_bound_fn>(EmbeddersCreate);
    ASSERT_EQ(ozm_bind("browser_create", own), 1);
    EXPECT_EQ(ui_builtin_browser_bind(), 0);
    EXPECT_EQ(ozm_call("browser_create"), own);
    for (const char* name : kUiBrowserNames) {
        EXPECT_EQ(ozm_is_bound(name), name == std::string("browser_create") ? 1 : 0) << name;
    }
}

} // namespace
