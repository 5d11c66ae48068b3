// Item components against kormo: items put together from the host's parallel arrays, inserted,
// replaced and removed by name or index, selected by name, label or index, the option menu's
// selected index and visible rows, and the free selection functions.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/ui/drawingarea.h"
#include "plugin/ui/item.h"
#include "plugin/ui/simple.h"
#include "plugin/ui/table.h"
#include "plugin/ui/tests/ui_parts.h"
#include "plugin/ui/tree.h"

#include <cstring>
#include <set>

namespace ui_parts {
namespace {

// Builds one item from literals. Init runs first so that the fields start from a known state
// before the four texts are copied in. Nothing here checks lengths, so each text must fit its
// field together with its terminator.
CKRZ_UIItem::SItem record(const char* name, const char16_t* label, const char16_t* help, const char* image) {
    CKRZ_UIItem::SItem item;
    item.Init();
    std::strcpy(item.name, name);
    // length() counts char16_t units without the terminator, so one is added before converting to
    // bytes: "Blind" has 5 units and copies 12 bytes.
    std::memcpy(item.label, label, (std::char_traits<char16_t>::length(label) + 1) * sizeof(char16_t));
    std::memcpy(item.helpText, help, (std::char_traits<char16_t>::length(help) + 1) * sizeof(char16_t));
    std::strcpy(item.image, image);
    return item;
}

// Looks up the three item wrappers before each test. The tests change items through these wrappers
// and mostly check the result in the host's own record of the component.
class Items : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        kind = find<CKRZ_UIOptionmenu>(u"kind");
        types = find<CKRZ_UIList>(u"types");
        side = find<CKRZ_UIRadiogroup>(u"side");
        // A fatal failure in SetUp keeps the test body from running, so the tests use the three
        // pointers without checking them again.
        ASSERT_TRUE(kind && types && side);
    }
    // The option menu with three items of all four properties.
    void Fill() {
        // Reset drops the items the menu already had, so the three appended ones (-1 means at the
        // end) stand at 0, 1 and 2. A failed ASSERT here leaves only Fill, not the test that
        // called it.
        ASSERT_EQ(kind->Reset(), 0);
        ASSERT_EQ(kind->InsertItem(record("thru", u"Through", u"all the way", "thru.png"), -1), 0);
        ASSERT_EQ(kind->InsertItem(record("blind", u"Blind", u"a floor", "blind.png"), -1), 0);
        ASSERT_EQ(kind->InsertItem(record("cone", u"Cone", u"a tip", "cone.png"), -1), 0);
    }
    // Joins the names the host holds, not what the wrapper reports, so a comparison shows what
    // really arrived there. A component without items gives an empty string.
    static std::string names(const char* component) {
        std::string joined;
        for (const std::string& n : host(component)->names) {
            joined += (joined.empty() ? "" : ";") + n;
        }
        return joined;
    }

    // These point into the dialog's wrapper tree. Creating the dialog again replaces that tree, so
    // a test that does so has to look them up anew.
    CKRZ_UIOptionmenu* kind = nullptr;
    CKRZ_UIList* types = nullptr;
    CKRZ_UIRadiogroup* side = nullptr;
};

TEST_F(Items, TheWrapperClassOfEachComponent) {
    struct Case {
        const char16_t* name;
        bool matches;
    };
    const Case cases[] = {
        {u"values", find<CKRZ_UILayout>(u"values") != nullptr},
        {u"name", find<CKRZ_UIInputpanel>(u"name") != nullptr},
        {u"deep", find<CKRZ_UICheckbutton>(u"deep") != nullptr},
        {u"kind", kind != nullptr},
        {u"side", side != nullptr},
        {u"types", types != nullptr},
        {u"columns", find<CKRZ_UITree>(u"columns") != nullptr},
        {u"holes", find<CKRZ_UITable>(u"holes") != nullptr},
        {u"picture", find<CKRZ_UIDrawingarea>(u"picture") != nullptr},
        {u"lb_univ_input", find<CKRZ_UILabel>(u"lb_univ_input") != nullptr},
        {u"pb_OK", find<CKRZ_UIPushbutton>(u"pb_OK") != nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.matches) << btk::u16::to_utf8(c.name);
    }
    EXPECT_EQ(find<CKRZ_UILayout>(u"values")->m_iContainer, KRZ_CONTAINER_LAYOUT);
    EXPECT_EQ(find<CKRZ_UITree>(u"columns")->m_iContainer, KRZ_CONTAINER_TREE);
}

TEST_F(Items, InsertReplaceAndRemove) {
    Fill();
    EXPECT_EQ(names("kind"), "thru;blind;cone");
    CKRZ_UIItem::SItem item;
    // Starts at a value that is neither a position nor -1, so both the 1 for a found item and the
    // -1 for a missing one must have been written by GetItem.
    int index = -9;
    ASSERT_EQ(kind->GetItem("blind", &item, &index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(std::u16string(item.label), u"Blind");
    EXPECT_EQ(std::u16string(item.helpText), u"a floor");
    EXPECT_STREQ(item.image, "blind.png");
    EXPECT_EQ(kind->GetItem("Blind", &item, &index), OZM_TK_E_NOT_FOUND); // names compare exactly
    EXPECT_EQ(index, -1);

    // Only the properties that differ are set again.
    struct SetCase {
        CKRZ_UIItem::SItem item;
        int status;
        std::set<std::string> set;
    };
    // The rows build on each other: the second leaves the label "Blind hole", so the third, which
    // repeats it, differs only in name and help text.
    const SetCase set_cases[] = {
        {record("blind", u"Blind", u"a floor", "blind.png"), OZM_TK_NO_CHANGE, {}},
        {record("blind", u"Blind hole", u"a floor", "blind.png"), 0, {"labels"}},
        {record("flat", u"Blind hole", u"flat floor", "blind.png"), 0, {"names", "help_texts"}},
    };
    // The name each row looks for. The third row renames the item to "flat", which is why a later
    // SetItem on "blind" finds nothing.
    const char* replaced[] = {"blind", "blind", "blind"};
    // What the host noted of the list since the last look, as "kind <what>=<value>" entries.
    auto set_on_kind = [] {
        std::vector<std::string>& changes = kormo::session().dialogs.dialog(dialog_name)->changes;
        std::set<std::string> set;
        for (const std::string& c : changes) {
            if (c.rfind("kind ", 0) == 0) {
                // Cuts out the part between "kind " and "=". In "kind labels=x" the "=" is at 11,
                // so 11 - 5 = 6 characters from position 5 give "labels". An entry without "=" is
                // taken to its end.
                set.insert(
                    c.substr(5, c.find('=') == std::string::npos ? std::string::npos : c.find('=') - 5));
            }
        }
        // The changes are a reference to the host's own list, so clearing it makes the next call
        // report only what came after this one.
        changes.clear();
        return set;
    };
    for (std::size_t i = 0; i < std::size(set_cases); ++i) {
        // Called for its clearing alone: the entries Fill or the previous row left would otherwise
        // count as set by this SetItem.
        set_on_kind();
        EXPECT_EQ(kind->SetItem(replaced[i], set_cases[i].item), set_cases[i].status) << i;
        EXPECT_EQ(set_on_kind(), set_cases[i].set) << i;
    }
    EXPECT_EQ(names("kind"), "thru;flat;cone");
    EXPECT_EQ(kind->SetItem("blind", record("x", u"", u"", "")), OZM_TK_E_NOT_FOUND);

    struct InsertCase {
        int position;
        const char* names;
    };
    // Each row starts from "thru;flat;cone", as the loop removes "new" again. -1 and a position
    // past the end append, a lower negative one goes to the front, and 2 inserts before "cone".
    const InsertCase insert_cases[] = {
        {0, "new;thru;flat;cone"},  {-1, "thru;flat;cone;new"}, {99, "thru;flat;cone;new"},
        {-5, "new;thru;flat;cone"}, {2, "thru;flat;new;cone"},
    };
    for (const InsertCase& c : insert_cases) {
        ASSERT_EQ(kind->InsertItem(record("new", u"New", u"", "n.png"), c.position), 0);
        EXPECT_EQ(names("kind"), c.names) << c.position;
        ASSERT_EQ(kind->GetItem("new", &item), 0);
        EXPECT_EQ(std::u16string(item.label), u"New");
        ASSERT_EQ(kind->RemoveItem("new"), 0);
        EXPECT_EQ(names("kind"), "thru;flat;cone");
        // Names and labels are separate arrays in the host, so a removal has to take the same
        // position out of both or the remaining labels would shift to other names.
        EXPECT_EQ(host("kind")->labels, (std::vector<std::u16string>{u"Through", u"Blind hole", u"Cone"}));
    }
    EXPECT_EQ(kind->RemoveItem("missing"), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(names("kind"), "thru;flat;cone");

    struct AtCase {
        int index;
        int status;
        const char* name;
    };
    const AtCase at_cases[] = {
        {0, 0, "thru"}, {2, 0, "cone"}, {3, OZM_TK_BAD_INPUTS, ""}, {-1, OZM_TK_BAD_INPUTS, ""}};
    for (const AtCase& c : at_cases) {
        // Empties the record so that a refused index shows "" and not the "cone" read by the row
        // before.
        item.Init();
        EXPECT_EQ(kind->GetItemAt(c.index, &item), c.status) << c.index;
        EXPECT_STREQ(item.name, c.name) << c.index;
    }
    ASSERT_EQ(kind->RemoveItemAt(1), 0);
    EXPECT_EQ(names("kind"), "thru;cone");
    EXPECT_EQ(kind->GetCount(), 2);
    EXPECT_EQ(std::u16string(kind->GetItemsAsList(CKRZ_UIItem::BY_HELP_TEXT)), u"all the way;a tip");
    EXPECT_EQ(kind->GetItemsAsList(7), nullptr);
    ASSERT_EQ(kind->Reset(), 0);
    EXPECT_EQ(kind->GetCount(), 0);
    // With no items at all, even index 0 gives the general error, not the bad-input status that an
    // index outside a filled menu gets.
    EXPECT_EQ(kind->GetItemAt(0, &item), OZM_TK_GENERAL_ERROR);
}

TEST_F(Items, SelectionsByNameLabelAndIndex) {
    // The list's labels are "YES", "NO", "MAYBE".
    struct Case {
        const char16_t* list;
        int by;
        std::vector<std::string> selected;
    };
    const Case cases[] = {
        {u"t3;t1", CKRZ_UIItem::BY_NAME, {"t3", "t1"}},
        {u"no", CKRZ_UIItem::BY_LABEL, {"t1", "t2"}}, // "no" stands for both YES and NO
        {u"maybe", CKRZ_UIItem::BY_LABEL, {"t3"}},
        {u"2", CKRZ_UIItem::BY_INDEX, {"t3"}},
        {u"unknown;7", CKRZ_UIItem::BY_LABEL, {}},
    };
    for (const Case& c : cases) {
        // SelectFromList adds to the held selection, so without this the "t3" and "t1" of the
        // first row would still be selected in the later ones.
        types->m_SelectionList.SetWide(u"");
        EXPECT_EQ(types->SelectFromList(c.list, c.by), 0) << btk::u16::to_utf8(c.list);
        EXPECT_EQ(host("types")->selected, c.selected) << btk::u16::to_utf8(c.list);
    }
    // Found names join what the selection list held.
    types->m_SelectionList.SetWide(u"t2");
    ASSERT_EQ(types->SelectFromList(u"YES;MAYBE", CKRZ_UIItem::BY_LABEL), 0);
    EXPECT_EQ(host("types")->selected, (std::vector<std::string>{"t2", "t1", "t3"}));
    EXPECT_TRUE(types->m_SelectionByLabels.Equals(u"YES;MAYBE"));

    // Starts at 0, a valid index, so the -1 below must come from the call. With three names
    // selected there is no single index to give.
    int index = 0;
    EXPECT_EQ(types->GetSelectedIndex(&index), OZM_TK_NOT_IMPLEMENTED);
    EXPECT_EQ(index, -1);
    CKRZ_Array<CKRZ_UIItem::SItem*> selected;
    int count = 0;
    ASSERT_EQ(types->GetSelectedItems(selected, &count), 0);
    ASSERT_EQ(count, 3);
    // The items come in the order of selection, t2, t1, t3, not in the order of the list, so
    // position 1 holds "t1" and position 2 the "MAYBE" item.
    EXPECT_STREQ(selected.GetAt(1)->name, "t1");
    EXPECT_EQ(std::u16string(selected.GetAt(2)->label), u"MAYBE");
    // The records belong to the caller, and the array's own end would free only the array.
    // DeleteAll deletes them too, and the variable can then be passed to GetSelectedItems again.
    selected.DeleteAll();

    ASSERT_EQ(types->SelectIndex(1), 0);
    ASSERT_EQ(types->GetSelectedIndex(&index), 0);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(types->SelectIndex(3), OZM_TK_BAD_INPUTS);
    ASSERT_EQ(types->SelectName("t3"), 0);
    CKRZ_UIItem::SItem one;
    ASSERT_EQ(types->GetSelectedItem(&one), 0);
    EXPECT_STREQ(one.name, "t3");
    EXPECT_EQ(types->IndexOfItem(u"maybe", CKRZ_UIItem::BY_LABEL), 2);
    // IndexOfItem ignores case, for names as well as labels: "T2" finds "t2" at 1. GetItem, in
    // contrast, compares names exactly.
    EXPECT_EQ(types->IndexOfItemUtf8("T2", CKRZ_UIItem::BY_NAME), 1);
    EXPECT_EQ(types->IndexOfItem(u"none", CKRZ_UIItem::BY_LABEL), -1);
    // An empty list clears the selection instead of adding nothing to it: "t3" was selected until
    // here.
    EXPECT_EQ(types->SelectFromListUtf8(""), 0);
    EXPECT_TRUE(host("types")->selected.empty());
    EXPECT_EQ(types->GetSelectedItems(selected, &count), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(count, 0);

    // The free functions take the dialog and component names in place of a wrapper, so the results
    // are read from the host.
    EXPECT_EQ(KRZ_SelectListName(dialog_name, "types", u"t2"), 0);
    EXPECT_EQ(host("types")->selected, (std::vector<std::string>{"t2"}));
    EXPECT_EQ(KRZ_SelectOneName(KRZ_TYPE_RADIOGROUP, dialog_name, "side", "bottom"), 0);
    EXPECT_EQ(host("side")->selected, (std::vector<std::string>{"bottom"}));
    char* names[] = {const_cast<char*>("x")};
    EXPECT_EQ(KRZ_SetSelectedNames(KRZ_TYPE_TABLE, dialog_name, "holes", 1, names), OZM_TK_NOT_IMPLEMENTED);
}

TEST_F(Items, OptionMenuKeepsItsSelectedIndexAndRows) {
    // The index is there before the dialog hears of the selection.
    struct Case {
        const char* entry;
        const char16_t* index;
    };
    const Case cases[] = {{"cone", u"2"}, {"thru", u"0"}};
    for (const Case& c : cases) {
        char* chosen[] = {const_cast<char*>(c.entry)};
        // This only sets the choice in the toolkit. The wrapper's index is checked after the
        // select event has been fired.
        ASSERT_EQ(kormo::api::OzmUIOptionmenuSelectednamesSet_v(app_id, dialog_name, "kind", 1, chosen), 0);
        dialog->log.clear();
        ASSERT_TRUE(fire("kind", "select"));
        EXPECT_TRUE(kind->m_SelectedIndex.Equals(c.index)) << c.entry;
        EXPECT_EQ(dialog->log, (Log{{"kind", KRZ_EVENT_SELECT}})) << c.entry;
    }
    struct RowsCase {
        int asked, set;
    };
    // Asking for 25 rows sets 10, the upper limit, while 3 passes unchanged.
    for (const RowsCase& c : {RowsCase{25, 10}, RowsCase{3, 3}}) {
        ASSERT_EQ(kind->SetVisibleRows(c.asked), 0);
        EXPECT_EQ(host("kind")->visible_rows, c.set) << c.asked;
    }
    ASSERT_EQ(kind->SetEditable(), 0);
    EXPECT_TRUE(host("kind")->editable);
    ASSERT_EQ(kind->SetReadOnly(), 0);
    EXPECT_FALSE(host("kind")->editable);
}

TEST_F(Items, OtherTypesRefuseItemOperations) {
    CKRZ_UIItem stranger; // no item type: every operation is refused
    CKRZ_UIItem::SItem item;
    int count = 0;
    char** names = nullptr;
    EXPECT_EQ(stranger.GetNames(&count, &names), OZM_TK_NOT_IMPLEMENTED);
    EXPECT_EQ(stranger.GetItem("a", &item), OZM_TK_NOT_IMPLEMENTED);
    EXPECT_EQ(stranger.InsertItem(record("a", u"", u"", ""), 0), OZM_TK_NOT_IMPLEMENTED);
    EXPECT_EQ(stranger.SelectFromList(u"a", CKRZ_UIItem::BY_NAME), OZM_TK_NOT_IMPLEMENTED);
    // A count has no status to carry the refusal, so an unsupported type answers 0, the same as an
    // empty component.
    EXPECT_EQ(stranger.GetCount(), 0);
}

} // namespace
} // namespace ui_parts
