// The chart coordinate system of a run, in kormo: taken by name or as the first one when the options
// say so and the run is in a part, otherwise picked; in a drawing the pick sets the view id, and a
// coordinate system outside parts and assemblies is refused.
#include "plugin/dialogs/config_output.h"
#include "plugin/dialogs/tests/kormo_dialogs.h"

#include "host/model.h"
#include "plugin/holes/utilities.h"

#include <memory>
#include <tuple>

namespace dialogs_test {
namespace {

using kormo::Model;

class CsysChoice : public KormoDialogs {
protected:
    void SetUp() override {
        KormoDialogs::SetUp();
        static int serial = 0;
        const std::string suffix = std::to_string(++serial);
        auto p = std::make_unique<Model>();
        p->name = "BLOCK" + suffix;
        for (const auto& [id, type, name] :
             {std::tuple{1, 917, "DTM_CSYS"}, std::tuple{2, 979, "PRT_CSYS_DEF"},
              std::tuple{3, 979, "CHART"}}) {
            kormo::Feature f;
            f.id = id;
            f.type = type;
            f.name = name;
            p->features.push_back(f);
        }
        p->csys = {
            {11, "DTM_CSYS", 1, {0, 0, 0}}, {12, "PRT_CSYS_DEF", 2, {0, 0, 0}}, {13, "CHART", 3, {5, 5, 0}}};
        part = &kormo::session().models.add(std::move(p));
        auto d = std::make_unique<Model>();
        d->kind = kormo::ModelKind::drawing;
        d->name = "DRW" + suffix;
        d->drawing_models = {part->name};
        kormo::View top;
        top.id = 7;
        top.name = "TOP";
        top.model = part->name;
        d->views.push_back(top);
        drawing = &kormo::session().models.add(std::move(d));
    }
    // The run's dialog in the current model.
    void start(CDlg_Config_Output_OzmUi& dialog, Model* current) {
        kormo::session().current = current;
        ASSERT_EQ(OzmMdlCurrentGet(&dialog.m_pCurrent), 0);
        ASSERT_EQ(OzmMdlTypeGet(dialog.m_pCurrent, &dialog.m_iMode), 0);
    }
    static int chosen_id(const CDlg_Config_Output_OzmUi& dialog) {
        OzmModelitem item{};
        return dialog.m_Csys && OzmSelectionModelitemGet(dialog.m_Csys, &item) == 0 ? item.id : -1;
    }

    Model* part = nullptr;
    Model* drawing = nullptr;
};

TEST_F(CsysChoice, AutomaticChoiceOrPick) {
    struct Case {
        const char* what;
        bool in_drawing;
        int autoselect;
        const char* name;
        std::string script; // the model's name is appended to the pick
        int status;
        int csys; // the chosen one's id, -1 none
        int view_id;
    };
    const Case cases[] = {
        {"by name", false, 2, "prt_csys_def", "", 0, 12, 0},
        {"first", false, 1, "", "", 0, 11, 0},
        {"a name no feature has goes to the pick", false, 2, "NOPE", "pick csys 13", 0, 13, 0},
        {"in a drawing the options are not asked", true, 1, "", "pick csys 13", 0, 13, 7},
        {"escape", false, 0, "", "escape", OZM_TK_USER_ABORT, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_Options.CSYS_AUTOSELECT = c.autoselect;
        btk::u16::copy(g_Options.CSYS_AUTOSELECT_NAME, 256, btk::u16::widen(c.name));
        g_Options.CSYS_CREATE = 0;
        CDlg_Config_Output_OzmUi dialog;
        start(dialog, c.in_drawing ? drawing : part);
        play(c.script.empty() || c.script == "escape" ? c.script + "\n" : c.script + " " + part->name + "\n");
        EXPECT_EQ(dialog.UserSelectCsys(), c.status);
        EXPECT_TRUE(kormo::session().script.at_end());
        EXPECT_EQ(chosen_id(dialog), c.csys);
        EXPECT_EQ(dialog.m_iViewId, c.view_id);
        EXPECT_EQ(recorded({"key=\"tvq100_MSG_selcsys_create\""}), !c.script.empty());
    }
}

// Two features of the wanted name choose nothing by themselves.
TEST_F(CsysChoice, AnAmbiguousNameOpensThePick) {
    part->features[2].name = "PRT_CSYS_DEF";
    g_Options.CSYS_AUTOSELECT = 2;
    btk::u16::copy(g_Options.CSYS_AUTOSELECT_NAME, 256, u"PRT_CSYS_DEF");
    CDlg_Config_Output_OzmUi dialog;
    start(dialog, part);
    play("pick csys 11 " + part->name + "\n");
    EXPECT_EQ(dialog.UserSelectCsys(), 0);
    EXPECT_EQ(chosen_id(dialog), 11);
}

// A view whose charts were made in a coordinate system brings that one, whichever the user picks there.
TEST_F(CsysChoice, AViewWithChartsBringsTheirSystem) {
    drawing->extdata.push_back({"krz_hc", "tab_7_1", std::u16string(u"0_3_13_7|+Z"), false});
    struct Case {
        int picked;
        bool told; // the user is told the view's charts use another one
    };
    for (const Case& c : {Case{11, true}, Case{13, false}}) {
        SCOPED_TRACE(c.picked);
        g_Options.CSYS_AUTOSELECT = 0;
        g_Options.CSYS_CREATE = 0;
        CDlg_Config_Output_OzmUi dialog;
        start(dialog, drawing);
        first_event = kormo::session().events().size();
        play("pick csys " + std::to_string(c.picked) + " " + part->name + "\n");
        EXPECT_EQ(dialog.UserSelectCsys(), 0);
        EXPECT_EQ(chosen_id(dialog), 13);
        EXPECT_EQ(dialog.m_iViewId, 7);
        EXPECT_EQ(recorded({"key=\"tvq100_MSG_60csysexists\""}), c.told);
    }
}

// A coordinate system picked in the model tree (a selection without a view) gets its view from a
// view pick when more than one view shows the model; a view whose charts use another system asks
// first, and the second button aborts.
TEST_F(CsysChoice, ASystemPickedInTheTreeGetsAPickedView) {
    g_Options.SELECT_VIEW_FOR_CSYS_IN_MDLTREE = 1;
    drawing->views[0].outline[0] = 0;
    drawing->views[0].outline[1] = 0;
    drawing->views[0].outline[2] = 100;
    drawing->views[0].outline[3] = 100;
    kormo::View side = drawing->views[0];
    side.id = 8;
    side.name = "SIDE";
    side.outline[0] = 200;
    side.outline[2] = 300;
    struct Case {
        const char* what;
        bool two_views;
        bool charted; // view 7 holds a chart made in system 13
        const char* script;
        int status;
        int csys;    // the system afterwards
        int view_id; // the view it was put in, -1 none
        bool asked;
    };
    const Case cases[] = {
        {"one view: nothing to ask", false, false, "", OZM_TK_NO_CHANGE, 11, -1, false},
        {"the picked view", true, false, "pick-point 250 50\n", 0, 11, 8, false},
        {"a charted view, kept", true, true, "pick-point 50 50\nanswer 6\n", 0, 13, 7, true},
        {"a charted view, refused", true, true, "pick-point 50 50\nanswer 7\n", OZM_TK_USER_ABORT, 11, 7,
         true},
        {"no view picked", true, false, "escape\n", OZM_TK_USER_ABORT, 11, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawing->views.resize(1);
        if (c.two_views) {
            drawing->views.push_back(side);
        }
        drawing->extdata.clear();
        if (c.charted) {
            drawing->extdata.push_back({"krz_hc", "tab_7_1", std::u16string(u"0_3_13_7|+Z"), false});
        }
        drawing->touch();
        first_event = kormo::session().events().size();
        CDlg_Config_Output_OzmUi dialog;
        start(dialog, drawing);
        OzmModelitem item{};
        ASSERT_EQ(OzmModelitemInit(kormo::handle_of(part), 11, OZM_TYPE_CSYS, &item), 0);
        OzmSelection csys = nullptr;
        ASSERT_EQ(OzmSelectionAlloc(nullptr, &item, &csys), 0);
        play(c.script);
        EXPECT_EQ(dialog.UserSelectViewForCsys(dialog.m_pCurrent, &csys), c.status);
        EXPECT_TRUE(kormo::session().script.at_end());
        OzmModelitem now{};
        ASSERT_EQ(OzmSelectionModelitemGet(csys, &now), 0);
        EXPECT_EQ(now.id, c.csys);
        int view_id = -1;
        if (CUtilities::GetViewIDFromSelection(dialog.m_pCurrent, csys, &view_id) != 0) {
            view_id = -1;
        }
        EXPECT_EQ(view_id, c.view_id);
        EXPECT_EQ(recorded({"dialog", "pressed="}), c.asked);
        OzmSelectionFree(&csys);
    }
}

TEST_F(CsysChoice, ViewPlaceholders) {
    struct Case {
        const char16_t* format;
        const char16_t* name;
    };
    const Case cases[] = {
        {u"tvq100_<VIEWID>", u"tvq100_7"},
        {u"<1STCHARVIEW>_<VIEWID>", u"T_7"},
        {u"<VIEWNAME>_<VIEWID>_<VIEWID>", u"TOP_7_7"},
        {u"CHART", u"CHART"},
    };
    CDlg_Config_Output_OzmUi dialog;
    dialog.m_iViewId = 7;
    btk::u16::copy(dialog.m_szViewName, 32, u"TOP");
    for (const Case& c : cases) {
        char16_t text[32] = {};
        btk::u16::copy(text, 32, btk::u16::view(c.format));
        EXPECT_EQ(dialog.ReplaceViewPlaceholders(text), 0);
        EXPECT_EQ(std::u16string(text), c.name) << btk::u16::narrow(c.format);
    }
}

} // namespace
} // namespace dialogs_test
