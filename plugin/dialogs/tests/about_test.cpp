// The about box in kormo: the texts it fills, OK ending it with 1, and the web and mail buttons
// handing their address to the opener as one word without closing the box.
#include "plugin/dialogs/about.h"
#include "plugin/dialogs/tests/kormo_dialogs.h"
#include "toolkit/api/ozm_calls.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dialogs_test {
namespace {

// Puts a shell script in place of the program that opens links, so a test can read the words it
// was called with. SetUp removes opened.txt, so an empty opened_words() means that the opener has
// not run.
class About : public KormoDialogs {
protected:
    void SetUp() override {
        KormoDialogs::SetUp();
        namespace fs = std::filesystem;
        opened = install_dir() / "opened.txt";
        fs::remove(opened);
        const fs::path opener = install_dir() / "opener";
        // The script prints each argument in brackets on its own line, so an address split into
        // two words would show as two lines. The temporary stream closes at the end of the
        // statement, which completes the script before it is made executable.
        std::ofstream(opener) << "#!/bin/sh\nfor word in \"$@\"; do printf '[%s]\\n' \"$word\"; done >> '"
                              << opened.string() << "'\n";
        chmod(opener.c_str(), 0755);
        setenv("ULMAR_OPENER", opener.c_str(), 1);
        // The first test expects these two entries back as AppVersion and AppDate.
        g_Options.VersionTexts[2] = u"10.0.0.1";
        g_Options.VersionTexts[11] = u"2026-12-17 10:00:00";
    }
    void TearDown() override {
        unsetenv("ULMAR_OPENER");
        kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_info_about");
        KormoDialogs::TearDown();
    }
    // A file that does not exist reads as an empty text.
    std::string opened_words() const {
        std::ifstream in(opened);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static kormo::ui::Component* host(const char* component) {
        return kormo::session().dialogs.component("tvq_info_about", component);
    }

    std::filesystem::path opened;
};

TEST_F(About, ShowFillsTheTextsAndOkEndsWithOne) {
    CDlg_Info_About_OzmUI box;
    // Show returns while the box is still open, so the texts can be checked before
    // OzmUIDialogActivate plays the script and reports the status that OK ended it with.
    EXPECT_EQ(box.Show(), 0);
    const struct {
        const char* component;
        std::u16string text;
    } expected[] = {{"AppName", u"Tavolix"},
                    {"AppVersion", u"10.0.0.1"},
                    {"AppDate", u"2026-12-17 10:00:00"},
                    {"AppDeveloper", u""},
                    {"AppDeveloperMail", u"tavolix@example.com"},
                    {"CmpCountry", u"Germany"}};
    for (const auto& e : expected) {
        ASSERT_NE(host(e.component), nullptr) << e.component;
        EXPECT_EQ(host(e.component)->text, e.text) << e.component;
    }
    play("action tvq_info_about OK\n");
    int status = 0;
    EXPECT_EQ(OzmUIDialogActivate("tvq_info_about", &status), 0);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(kormo::session().script.at_end());
    EXPECT_EQ(opened_words(), "");
}

TEST_F(About, TheLinksOpenThroughTheOpenerAndLeaveTheBoxOpen) {
    struct Case {
        const char* script;
        const char* words;
    };
    const Case cases[] = {
        {"action tvq_info_about AppDeveloperMail\naction tvq_info_about OK\n",
         "[mailto:tavolix@example.com]\n"},
        {"action tvq_info_about CmpBtnLink\naction tvq_info_about AppDeveloperMail\naction tvq_info_about "
         "OK\n",
         "[https://tavolix.example.com/]\n[mailto:tavolix@example.com]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The opener appends to the file, so the words of the previous case have to go first.
        std::filesystem::remove(opened);
        play(c.script);
        EXPECT_EQ(CDlg_Info_About_OzmUI::Run(), 1);
        // The OK comes after the link actions in each script, so reaching the end shows that the
        // box was still open to take it.
        EXPECT_TRUE(kormo::session().script.at_end());
        EXPECT_EQ(opened_words(), c.words);
        EXPECT_TRUE(recorded({"tvq_info_about ended status=1"}));
    }
}

} // namespace
} // namespace dialogs_test
