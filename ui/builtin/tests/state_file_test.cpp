// UI state files written from live components and scanned again.
#include "ui/builtin/state_file.h"
#include "ui/testing/fixture.h"

#include "testing/files.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace a = uiattr;

std::string Fixture(const char* name) {
    const char* folder = std::getenv("UI_BUILTIN_FIXTURES");
    return std::string(folder != nullptr ? folder : "fixtures") + "/" + name;
}

class StateFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(ui_testing::start());
        ASSERT_EQ(ui_testing::create_device("dlg", "(Dialog dlg (Components (PushButton btn) (InputPanel secret)) "
                                                   "(Resources (btn.Label \"x\") (secret.Password True)))"),
                  0);
        ASSERT_EQ(ui_modify("dlg", "btn", a::kLabel, u"say \"(hi)\"\t", 0), 0);
        ASSERT_EQ(ui_modify("dlg", "secret", a::kValue, u"hunter2", 0), 0);
    }
    static DBHandle Button() { return ui_testing::component("dlg", "btn"); }
};

TEST_F(StateFile, QuoteParenthesesAndTabAreWrittenEscaped) {
    EXPECT_EQ(state_file::block(Button(), {a::kLabel}), ulmar::test::read_file(Fixture("say_hi.uis")));
}

TEST_F(StateFile, LoadingFindsTheComponentAndExactlyTheNamedAttributes) {
    const state_file::Scan found = state_file::load(Fixture("say_hi.uis").c_str());
    ASSERT_EQ(found.bad_line, 0) << found.problem;
    ASSERT_EQ(found.entries.size(), 1u);
    EXPECT_EQ(found.entries[0].class_name, "PushButton");
    EXPECT_EQ(found.entries[0].device, "dlg");
    EXPECT_EQ(found.entries[0].component, "btn");
    EXPECT_EQ(found.entries[0].ids, std::vector<int32_t>{a::kLabel});
}

TEST_F(StateFile, MissingImageIsWrittenNotFound) {
    ASSERT_EQ(ui_modify("dlg", "btn", a::kBitmap, "no such image here", 0), 0);
    const std::string text = state_file::block(Button(), {a::kBitmap});
    ui_modify("dlg", "btn", a::kBitmap, "", 0);
    EXPECT_NE(text.find("    (btn.Bitmap \"no such image here (NOT FOUND)\")\n"), std::string::npos) << text;
}

TEST_F(StateFile, PasswordTextIsWrittenAsAsterisks) {
    const std::string text = state_file::block(ui_testing::component("dlg", "secret"), {a::kValue});
    EXPECT_NE(text.find("(secret.Value \"*******\")"), std::string::npos) << text;
    EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
}

// A class-specific attribute has an id of 600 or more: written, but the scan looks among the
// general ones only.
TEST_F(StateFile, ClassSpecificAttributeIsWrittenButNotFoundAgain) {
    int32_t specific = 0;
    for (int32_t id = 600; id <= 808 && specific == 0; ++id) {
        if (!state_file::attribute_name(Button(), id).empty()) {
            specific = id;
        }
    }
    ASSERT_NE(specific, 0) << "PushButton has no class-specific attribute";
    const std::string text = state_file::block(Button(), {a::kLabel, specific});
    EXPECT_NE(text.find("(btn." + state_file::attribute_name(Button(), specific)), std::string::npos) << text;
    const state_file::Scan found = state_file::scan(text);
    ASSERT_EQ(found.entries.size(), 1u);
    EXPECT_EQ(found.entries[0].ids, std::vector<int32_t>{a::kLabel});
}

// A bad header skips its block, an unbalanced text ends the scan; the blocks closed before stay.
TEST_F(StateFile, BadTextSkipsItsBlockOrEndsTheScanNamingItsLine) {
    struct Case {
        const char* what;
        const char* text;
        int line;
        size_t entries;
    };
    const Case cases[] = {
        {"header without a slash", "(PushButton dlgbtn\n    (dlgbtn.Label \"x\")\n)\n(PushButton dlg/btn\n)\n", 1, 1},
        {"header without a class", "\n(\n)\n", 2, 0},
        {"unclosed quote", "(PushButton dlg/btn\n    (btn.Label \"open)\n)\n", 2, 0},
        {"close without open", "(PushButton dlg/btn\n)\n)\n(PushButton dlg/btn\n)\n", 3, 1},
        {"unclosed block", "(PushButton dlg/btn\n)\n(PushButton dlg/btn\n    (btn.Label \"x\")\n", 5, 1},
        {"line without a name", "(PushButton dlg/btn\n    ( \"x\")\n)\n", 0, 1},
    };
    for (const Case& c : cases) {
        const state_file::Scan found = state_file::scan(c.text);
        EXPECT_EQ(found.bad_line, c.line) << c.what;
        ASSERT_EQ(found.entries.size(), c.entries) << c.what;
        for (const state_file::Entry& entry : found.entries) {
            EXPECT_TRUE(entry.ids.empty()) << c.what;
        }
    }
    // Unknown components and names are skipped, not refused.
    const state_file::Scan skipped =
        state_file::scan("(PushButton nodlg/none\n    (none.Label \"x\")\n)\n\n(PushButton dlg/btn\n    (btn.Nonsense 1)\n)\n");
    EXPECT_EQ(skipped.bad_line, 0);
    ASSERT_EQ(skipped.entries.size(), 1u);
    EXPECT_TRUE(skipped.entries[0].ids.empty());
}

TEST_F(StateFile, SavedFileScansBack) {
    const std::string file = "saved.uis";
    ASSERT_TRUE(state_file::save(file.c_str(), {{Button(), {a::kLabel, a::kVisible}}}));
    const state_file::Scan found = state_file::load(file.c_str());
    ASSERT_EQ(found.entries.size(), 1u);
    EXPECT_EQ(found.entries[0].ids, (std::vector<int32_t>{a::kLabel, a::kVisible}));
    EXPECT_NE(ulmar::test::read_file(file).find("    (btn.Visible 1)\n"), std::string::npos);
}

} // namespace
