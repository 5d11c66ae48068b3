// Trees, tree nodes, drawing areas, check buttons and the component base's sizes, background colours
// and single selections, against kormo's dialog engine (which records every drawing call in order).
#include "plugin/ui/drawingarea.h"
#include "plugin/ui/item.h"
#include "plugin/ui/simple.h"
#include "plugin/ui/tests/ui_parts.h"
#include "plugin/ui/tree.h"

namespace ui_parts {
namespace {

using Components = Fixture;

std::vector<std::string>* deletions = nullptr;

// Records its name when it goes.
class NoteNode : public CKRZ_UITreeNode {
public:
    explicit NoteNode(const char* name) { m_Name.SetUtf8(name); }
    ~NoteNode() override { deletions->push_back(m_Name.GetUtf8()); }
    NoteNode* Add(const char* name) {
        auto* child = new NoteNode(name);
        m_ChildNodes.Append(child);
        return child;
    }
};

class NoteWindow : public CKRZ_TKWnd {
public:
    ~NoteWindow() override { deletions->push_back("owned"); }
    void OnAction(CKRZ_TKUIComponent*, int) override {}
};

TEST_F(Components, TreeNodesGoDepthFirstLastChildFirst) {
    std::vector<std::string> gone;
    deletions = &gone;
    {
        NoteNode root("root");
        NoteNode* a = root.Add("a");
        a->Add("a1");
        a->Add("a2")->Add("a2x");
        root.Add("b");
        root.DeleteChildren();
        EXPECT_EQ(gone, (std::vector<std::string>{"a2x", "a2", "a1", "b", "a"}));
        EXPECT_EQ(root.m_ChildNodes.GetCount(), 0);
    }
    EXPECT_EQ(gone.back(), "root");
    gone.clear();
    {
        CKRZ_UITree tree;
        tree.m_pOwnedObject = new NoteWindow;
    }
    EXPECT_EQ(gone, (std::vector<std::string>{"owned"}));
    deletions = nullptr;
}

TEST_F(Components, TreeNodesAndEvents) {
    auto* tree = find<CKRZ_UITree>(u"columns");
    ASSERT_NE(tree, nullptr);
    tree->AddNode("root", u"Columns", "", "folder");
    tree->AddNode("nr", u"NR", "root", "column");
    tree->AddNode("d", u"D", "nr", "value");
    tree->AddNode("lost", u"Lost", "nowhere", "value"); // refused by the host; nothing to report
    ASSERT_EQ(host("columns")->nodes.size(), 3u);
    EXPECT_EQ(host("columns")->nodes[1].parent, "root");
    ASSERT_EQ(tree->ExpandNode(), 0);
    for (const kormo::ui::TreeNode& n : host("columns")->nodes) {
        EXPECT_TRUE(n.expanded) << n.name; // with everything under it
    }
    ASSERT_EQ(tree->CollapseNode("nr"), 0);
    EXPECT_FALSE(host("columns")->nodes[1].expanded);
    EXPECT_EQ(tree->CollapseNode("gone"), OZM_TK_E_NOT_FOUND);

    // Inside a layout, the tree's events reach the dialog with the tree as source.
    char d[] = "d";
    char* chosen[] = {d};
    ASSERT_EQ(kormo::api::OzmUITreeSelectednamesSet_v(app_id, dialog_name, "columns", 1, chosen), 0);
    dialog->log.clear();
    ASSERT_TRUE(fire("columns", "select"));
    EXPECT_EQ(dialog->log, (Log{{"columns", KRZ_EVENT_SELECT}}));
    char selected[KRZ_NAME_SIZE];
    ASSERT_EQ(tree->GetSelectedNames(selected, KRZ_TYPE_TREE), 0);
    EXPECT_STREQ(selected, "d");
    // A tree hands its own events on to the container that holds it.
    CKRZ_UITree held;
    held.m_pParent = dialog.get();
    dialog->log.clear();
    held.OnAction(tree, KRZ_EVENT_MOVE);
    EXPECT_EQ(dialog->log, (Log{{"columns", KRZ_EVENT_MOVE}}));
}

TEST_F(Components, DrawingAreaRecordsItsDrawing) {
    auto* area = find<CKRZ_UIDrawingarea>(u"picture");
    ASSERT_NE(area, nullptr);
    struct Case {
        const char* what;
        void (*draw)(CKRZ_UIDrawingarea&);
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"rectangle without colours",
         [](CKRZ_UIDrawingarea& a) {
             a.DrawRect({1, 2, 10, 20}, 255, 255, 3);
         },
         {"linestyle 3"}},
        {"filled and framed",
         [](CKRZ_UIDrawingarea& a) {
             a.DrawRect({1, 2, 10, 20}, 4, 5, 0);
         },
         {"linestyle 0", "fgcolor 4", "fill-rect (1 2 10 19)", "fgcolor 5", "rect (1 2 10 19)"}},
        {"styled lines from the pen",
         [](CKRZ_UIDrawingarea& a) {
             a.DrawLineStyled(10, 0, 2, 1);
             a.DrawLineStyled(10, 30, 3, 0);
         },
         {"linestyle 1", "fgcolor 2", "line (0 0) (10 0)", "linestyle 0", "fgcolor 3",
          "line (10 0) (10 30)"}},
        // 30 long: the arrows stand outside, the line reaches 15 beyond each end.
        {"short vertical dimension",
         [](CKRZ_UIDrawingarea& a) { a.DrawDimension(50, 20, 50, 50, 200, 300, 200, 2, u"30"); },
         {"fontsize 8", "fgcolor 2", "line (50 5) (50 65)", "fill-polygon (50 20) (45 15) (55 15)",
          "fill-polygon (50 50) (45 55) (55 55)", "string (32 28) \"30\""}},
        {"long vertical dimension",
         [](CKRZ_UIDrawingarea& a) { a.DrawDimension(50, 20, 50, 51, 200, 300, 200, 2, u"31"); },
         {"fontsize 8", "fgcolor 2", "line (50 20) (50 51)", "fill-polygon (50 20) (45 25) (55 25)",
          "fill-polygon (50 51) (45 46) (55 46)", "string (32 28) \"31\""}},
        // The text stays 10 below the top and 10 above the text limit.
        {"text kept inside",
         [](CKRZ_UIDrawingarea& a) { a.DrawDimension(50, 0, 50, 8, 200, 300, 200, 2, u"8"); },
         {"fontsize 8", "fgcolor 2", "line (50 -15) (50 23)", "fill-polygon (50 0) (45 -5) (55 -5)",
          "fill-polygon (50 8) (45 13) (55 13)", "string (39 10) \"8\""}},
        {"horizontal dimension clamped at the left",
         [](CKRZ_UIDrawingarea& a) { a.DrawDimension(-10, 40, 100, 40, 200, 300, 200, 6, u"110"); },
         {"fontsize 8", "fgcolor 6", "line (-15 40) (115 40)", "fill-polygon (101 40) (106 45) (106 35)",
          "string (105 21) \"110\""}},
        {"neither vertical nor horizontal",
         [](CKRZ_UIDrawingarea& a) { a.DrawDimension(0, 0, 10, 10, 200, 300, 200, 6, u"x"); },
         {}},
    };
    for (const Case& c : cases) {
        host("picture")->drawing.clear();
        c.draw(*area);
        EXPECT_EQ(host("picture")->drawing, c.calls) << c.what;
    }
    host("picture")->drawing.clear();
    OzmUIPoint pentagon[5] = {{0, 0}, {4, 0}, {5, 3}, {2, 5}, {-1, 3}};
    ASSERT_EQ(area->DrawPolygon(pentagon), 0);
    ASSERT_EQ(area->SetBgColor(), 0);
    ASSERT_EQ(area->Clear(), 0);
    ASSERT_EQ(area->SetBackgroundColor(16777216 + 65280), 0);
    EXPECT_EQ(host("picture")->drawing,
              (std::vector<std::string>{"polygon (0 0) (4 0) (5 3) (2 5) (-1 3)", "bgcolor 255", "clear",
                                        "bgcolor 16842496", "clear"}));
    EXPECT_EQ(area->m_Pen.x, 10); // where the last styled line ended
    EXPECT_EQ(area->m_Pen.y, 30);
}

TEST_F(Components, SizesColoursAndSingleSelections) {
    // The sizes the toolkit laid the drawing area and the input panel out at.
    struct SizeCase {
        const char16_t* name;
        const char16_t* width;
        const char16_t* height;
    };
    for (const SizeCase& c : {SizeCase{u"picture", u"102", u"102"}, SizeCase{u"name", u"215", u"21"}}) {
        CKRZ_TKUIComponent* w = dialog->FindChild(c.name);
        ASSERT_EQ(w->GetSize(), 0);
        EXPECT_TRUE(w->m_Width.Equals(c.width));
        EXPECT_TRUE(w->m_Height.Equals(c.height));
    }
    CKRZ_UISeparator line; // a separator has no size call
    line.m_iType = KRZ_TYPE_SEPARATOR;
    EXPECT_EQ(line.GetSize(), 0);
    EXPECT_TRUE(line.m_Width.Equals(u"0"));

    const int blue = 16777216 + (255 << 16);
    ASSERT_EQ(dialog->FindChild(u"name")->SetBackgroundColor(blue), 0);
    EXPECT_EQ(host("name")->color, blue);
    ASSERT_EQ(dialog->FindChild(u"columns")->SetBackgroundColor(blue), 0);
    EXPECT_EQ(host("columns")->color, blue);
    EXPECT_EQ(dialog->FindChild(u"deep")->SetBackgroundColor(blue), 0);
    EXPECT_EQ(host("deep")->color, -1);

    struct SelectCase {
        const char16_t* component;
        std::vector<std::string> selected;
        int type;
        int status;
        const char* name;
    };
    const SelectCase cases[] = {
        {u"types", {"t2"}, KRZ_TYPE_LIST, 0, "t2"},
        {u"types", {"t2", "t3"}, KRZ_TYPE_LIST, OZM_TK_NOT_VALID, ""},
        {u"types", {}, KRZ_TYPE_LIST, OZM_TK_NOT_VALID, ""},
        {u"side", {"bottom"}, KRZ_TYPE_RADIOGROUP, 0, "bottom"},
        {u"kind", {"blind"}, KRZ_TYPE_OPTIONMENU, 0, "blind"},
        {u"lb_univ_input", {}, KRZ_TYPE_LABEL, OZM_TK_NOT_IMPLEMENTED, ""},
    };
    for (const SelectCase& c : cases) {
        CKRZ_TKUIComponent* w = dialog->FindChild(c.component);
        // A list's, a radio group's and an option menu's choice is their toolkit component's, made by
        // the call; the others' as kormo records it.
        if (c.type == KRZ_TYPE_LIST || c.type == KRZ_TYPE_RADIOGROUP || c.type == KRZ_TYPE_OPTIONMENU) {
            std::vector<std::string> chosen = c.selected;
            std::vector<char*> names;
            for (std::string& n : chosen) {
                names.push_back(n.data());
            }
            auto set = c.type == KRZ_TYPE_LIST         ? kormo::api::OzmUIListSelectednamesSet_v
                       : c.type == KRZ_TYPE_RADIOGROUP ? kormo::api::OzmUIRadiogroupSelectednamesSet_v
                                                       : kormo::api::OzmUIOptionmenuSelectednamesSet_v;
            ASSERT_EQ(set(app_id, dialog_name, w->m_Name.GetUtf8(), static_cast<int>(names.size()), names.data()), 0);
        } else {
            host(w->m_Name.GetUtf8())->selected = c.selected;
        }
        char name[KRZ_NAME_SIZE] = "";
        EXPECT_EQ(w->GetSelectedNames(name, c.type), c.status) << w->m_Name.GetUtf8();
        EXPECT_STREQ(name, c.name) << w->m_Name.GetUtf8();
    }
}

TEST_F(Components, ValuesAndTextsOfItemComponents) {
    // A radio group's value and text are ";"-lists of its names and labels; the first item stays.
    auto* side = find<CKRZ_UIRadiogroup>(u"side");
    ASSERT_EQ(side->SetValue(u"left;;right"), 0);
    EXPECT_EQ(host("side")->names, (std::vector<std::string>{"left", "right"}));
    EXPECT_TRUE(side->m_Value.Equals(u"left"));
    ASSERT_EQ(side->SetText(u"Left;Right"), 0);
    EXPECT_EQ(host("side")->labels, (std::vector<std::u16string>{u"Left", u"Right"}));
    EXPECT_EQ(std::u16string(side->GetText()), u"Left");
    // An option menu without a value text answers its one selected name, one with a typed value that
    // value; one without items selects none.
    auto* kind = find<CKRZ_UIOptionmenu>(u"kind");
    struct Case {
        const char* selected; // null: the menu emptied of items
        const char16_t* typed;
        const char16_t* value;
    };
    for (const Case& c :
         {Case{"blind", u"", u"blind"}, Case{"thru", u"M8", u"M8"}, Case{nullptr, u"", u""}}) {
        char* chosen[] = {const_cast<char*>(c.selected)};
        ASSERT_EQ(c.selected
                      ? kormo::api::OzmUIOptionmenuSelectednamesSet_v(app_id, dialog_name, "kind", 1, chosen)
                      : kormo::api::OzmUIOptionmenuNamesSet_v(app_id, dialog_name, "kind", 0, nullptr),
                  0);
        ASSERT_EQ(kormo::api::OzmUIOptionmenuValueSet_v(app_id, dialog_name, "kind", c.typed), 0);
        EXPECT_EQ(std::u16string(kind->GetValue()), c.value) << (c.selected ? c.selected : "no items");
    }
}

TEST_F(Components, CheckButtonsAndTabs) {
    auto* deep = find<CKRZ_UICheckbutton>(u"deep");
    ASSERT_NE(deep, nullptr);
    deep->SetState(7);
    EXPECT_TRUE(host("deep")->checked);
    EXPECT_EQ(deep->GetState(), 1);
    deep->SetState(0);
    EXPECT_EQ(deep->GetState(), 0);
    // A state that cannot be read counts as clear.
    kormo::api::OzmUICheckbuttonSet_v(app_id, dialog_name, "deep");
    CKRZ_UICheckbutton stranger;
    stranger.m_DialogName.SetUtf8(dialog_name);
    stranger.m_Name.SetUtf8("missing");
    EXPECT_EQ(stranger.GetState(), 0);
    // A wrapper still answers the component base's state requests.
    EXPECT_EQ(deep->CKRZ_TKUIComponent::SetState(KRZ_STATE_DISABLE), 0);
    EXPECT_FALSE(host("deep")->enabled);

    CKRZ_UITab tab;
    tab.m_DialogName.SetUtf8(dialog_name);
    tab.m_Name.SetUtf8("values");
    EXPECT_EQ(tab.m_iContainer, KRZ_CONTAINER_TAB);
    EXPECT_EQ(tab.SetSelectedName("page"), OZM_TK_E_NOT_FOUND); // "values" is a layout, not a tab
}

} // namespace
} // namespace ui_parts
