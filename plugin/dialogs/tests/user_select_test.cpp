// The direction and main-format choice in kormo: directions fixed by DIR_DEFAULT and disabled, the
// dialog skipped when nothing is left to ask, the menu of formats preselected with the one chosen
// last, and what OK and Cancel give back.
#include "plugin/dialogs/tests/kormo_dialogs.h"
#include "plugin/dialogs/user_select.h"

#include <array>

namespace dialogs_test {
namespace {

using Flags = std::array<int, KRZ_DIR_COUNT>; // +X, -X, +Y, -Y, +Z, -Z, others

// Runs the dialog against a list of three formats, Standard, Threads and Pins at index 0 to 2, and
// reads the result both from the dialog's own fields and from the host's components.
class UserSelect : public KormoDialogs {
protected:
    void SetUp() override {
        KormoDialogs::SetUp();
        for (const char16_t* title : {u"Standard", u"Threads", u"Pins"}) {
            STabColumnList format;
            btk::u16::copy(format.szTitle, 256, btk::u16::view(title));
            formats.Add(format);
        }
        // The static outlives a dialog, so a format chosen in one test would otherwise be
        // preselected in the next.
        CDlg_User_Select_OzmUi::s_iLastFormat = 0;
    }
    void TearDown() override {
        kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_user_select");
        KormoDialogs::TearDown();
    }
    // Belongs before CreateOzmEDialog, which fills the menu from the formats and the check buttons
    // from the flags. The dialog keeps a pointer to the fixture's list, which therefore has to
    // outlive it.
    void prepare(CDlg_User_Select_OzmUi& dialog, const Flags& preset) {
        dialog.m_pFormats = &formats;
        for (int d = 0; d < KRZ_DIR_COUNT; ++d) {
            dialog.m_iDirections[d] = preset[d];
        }
        dialog.SetResourceName(u"tvq_user_select");
    }
    static Flags flags(const CDlg_User_Select_OzmUi& dialog) {
        Flags f{};
        for (int d = 0; d < KRZ_DIR_COUNT; ++d) {
            f[d] = dialog.m_iDirections[d];
        }
        return f;
    }
    // The component as the host holds it, so the tests see what a user would, not what the dialog
    // believes it has set.
    static kormo::ui::Component* host(const char* component) {
        return kormo::session().dialogs.component("tvq_user_select", component);
    }

    CArray<STabColumnList> formats;
};

TEST_F(UserSelect, FixedDirectionsAndTheFormatChoiceDecideWhetherToAsk) {
    struct Case {
        int dir_default, select_main_tab, per_type;
        Flags preset;
        int created; // CreateOzmEDialog's answer
        Flags fixed; // the flags it leaves
        bool checks_enabled, menu_enabled;
    };
    // Fixed directions add to the preset: with DIR_DEFAULT 1 the first row keeps its +X and gains
    // -Z, index 5. OZM_TK_CONTINUE needs both questions settled: in the third row the format is
    // open, in the sixth the directions are, and both give 0. The second row shows that
    // CREATE_TABLE_PER_TYPE 1 closes the format choice although SELECT_MAIN_TAB is 1.
    const Case cases[] = {
        {1, 0, 0, {1, 0, 0, 0, 0, 0, 0}, OZM_TK_CONTINUE, {1, 0, 0, 0, 0, 1, 0}, false, false},
        {2, 1, 1, {}, OZM_TK_CONTINUE, {0, 0, 0, 0, 1, 1, 0}, false, false},
        {3, 1, 0, {}, 0, {1, 1, 1, 1, 1, 1, 1}, false, true},
        {3, 0, 0, {}, OZM_TK_CONTINUE, {1, 1, 1, 1, 1, 1, 1}, false, false},
        {0, 1, 0, {0, 0, 1, 0, 0, 0, 0}, 0, {0, 0, 1, 0, 0, 0, 0}, true, true},
        {0, 0, 0, {}, 0, {}, true, false},
        {5, 1, 0, {}, 0, {}, false, true}, // an unknown value fixes none, but still disables
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "DIR_DEFAULT " << c.dir_default << " SELECT_MAIN_TAB "
                                          << c.select_main_tab << " per type " << c.per_type);
        g_Options.DIR_DEFAULT = c.dir_default;
        g_Options.SELECT_MAIN_TAB = c.select_main_tab;
        g_Options.CREATE_TABLE_PER_TYPE = c.per_type;
        CDlg_User_Select_OzmUi dialog;
        prepare(dialog, c.preset);
        EXPECT_EQ(dialog.CreateOzmEDialog(), c.created);
        EXPECT_EQ(flags(dialog), c.fixed);
        // Three of the seven check buttons stand for the rest, which the dialog treats alike in
        // one loop.
        for (const char* name : {"check_plus_x", "check_minus_z", "check_others"}) {
            ASSERT_NE(host(name), nullptr) << name;
            EXPECT_EQ(host(name)->enabled, c.checks_enabled) << name;
        }
        EXPECT_TRUE(host("check_minus_z")->checked == (c.fixed[KRZ_DIR_MINUS_Z] == 1));
        ASSERT_NE(host("deftable_list_om"), nullptr);
        EXPECT_EQ(host("deftable_list_om")->enabled, c.menu_enabled);
    }
}

// Fixed directions show the chart's coordinate system highlighted: the window is refreshed, not
// repainted.
TEST_F(UserSelect, FixedDirectionsRefreshTheWindowAfterTheHighlight) {
    g_Options.DIR_DEFAULT = 1;
    g_Options.SELECT_MAIN_TAB = 0;
    // The handle itself may be null here: the dialog tests the pointer to it, m_pChartCsys, before
    // it highlights and refreshes.
    OzmSelection csys = nullptr;
    CDlg_User_Select_OzmUi dialog;
    prepare(dialog, {});
    dialog.m_pChartCsys = &csys;
    // The session's log may already hold earlier events, so the search starts at what
    // CreateOzmEDialog adds.
    const std::size_t before = kormo::session().events().size();
    dialog.CreateOzmEDialog();
    const std::vector<std::string>& events = kormo::session().events();
    bool refreshed = false;
    for (std::size_t i = before; i < events.size(); ++i) {
        refreshed = refreshed || events[i].ends_with("refresh");
    }
    EXPECT_TRUE(refreshed);
}

TEST_F(UserSelect, TheMenuListsTheFormatsAndOkGivesBackTheChoice) {
    g_Options.DIR_DEFAULT = 0;
    g_Options.SELECT_MAIN_TAB = 1;
    g_Options.CREATE_TABLE_PER_TYPE = 0;
    struct Case {
        const char* script;
        int status;
        Flags after;
        int chosen;
        int last_after; // preselected at the next dialog
    };
    // The rows build on one another through s_iLastFormat: the first chooses index 2, the second
    // leaves the menu alone and still gets 2, and the last two find 2 preselected and keep it.
    // Without OK the flags stay at the preset +Z and m_iChosenFormat at its initial 0, whatever
    // the script set before.
    const Case cases[] = {
        {"set tvq_user_select check_plus_z 1\nset tvq_user_select deftable_list_om 2_ROW\n"
         "action tvq_user_select deftable_list_om select\naction tvq_user_select ok_btn\n",
         0,
         {0, 0, 0, 0, 1, 0, 0},
         2,
         2},
        // The format chosen last stays selected; the check buttons give what they show.
        {"set tvq_user_select check_minus_x 1\nset tvq_user_select check_plus_z 0\naction tvq_user_select "
         "ok_btn\n",
         0,
         {0, 1, 0, 0, 0, 0, 0},
         2,
         2},
        {"set tvq_user_select check_others 1\nset tvq_user_select deftable_list_om 1_ROW\n"
         "action tvq_user_select cancel_btn\n",
         OZM_TK_USER_ABORT,
         {0, 0, 0, 0, 1, 0, 0},
         0,
         2},
        {"exit-dialog tvq_user_select 1\n", 1, {0, 0, 0, 0, 1, 0, 0}, 0, 2},
    };
    CDlg_User_Select_OzmUi::s_iLastFormat = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        CDlg_User_Select_OzmUi dialog;
        prepare(dialog, {0, 0, 0, 0, 1, 0, 0});
        // Read before Show, because OK replaces the value.
        const int preselected = CDlg_User_Select_OzmUi::s_iLastFormat;
        ASSERT_EQ(dialog.CreateOzmEDialog(), 0);
        const kormo::ui::Component* menu = host("deftable_list_om");
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->names, (std::vector<std::string>{"0_ROW", "1_ROW", "2_ROW"}));
        EXPECT_EQ(menu->labels, (std::vector<std::u16string>{u"Standard", u"Threads", u"Pins"}));
        EXPECT_EQ(menu->visible_rows, 3);
        EXPECT_EQ(menu->selected, (std::vector<std::string>{std::to_string(preselected) + "_ROW"}));
        EXPECT_TRUE(host("check_plus_z")->checked);
        play(c.script);
        // Show gives back the status the dialog was ended with: 0 from OK, OZM_TK_USER_ABORT from
        // Cancel, 1 from the script's own exit-dialog.
        EXPECT_EQ(dialog.Show(), c.status);
        // Steps left over would mean that the dialog closed before the script was through.
        EXPECT_TRUE(kormo::session().script.at_end());
        EXPECT_EQ(flags(dialog), c.after);
        EXPECT_EQ(dialog.m_iChosenFormat, c.chosen);
        EXPECT_EQ(CDlg_User_Select_OzmUi::s_iLastFormat, c.last_after);
    }
}

} // namespace
} // namespace dialogs_test
