// The configuration dialog's hole-type and table-format pages in kormo: the working copies the
// pages edit, the cells and lists they fill, the type picture's drawing calls, the column-value
// tree, and the files OK writes from the edits.
#include "plugin/dialogs/cfg_main.h"
#include "plugin/base/tests/config_dir.h"
#include "plugin/dialogs/tests/kormo_dialogs.h"
#include "plugin/toolkit/language.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

namespace dialogs_test {
namespace {

namespace fs = std::filesystem;

// Reads the bytes unchanged. A file that cannot be opened gives an empty string and no error, so
// where the absence of a file matters the tests ask fs::exists.
std::string file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A golden file of the fixtures: cfg_pages_<name>.golden, without its first line, which says what
// it shows.
std::string golden(const std::string& name) {
    const std::string text = file_text(fs::path(FIXTURE_DIR) / ("cfg_pages_" + name + ".golden"));
    // Without a line feed find returns npos, and npos + 1 wraps round to 0, so such a text comes
    // back whole.
    return text.substr(text.find('\n') + 1);
}

// Builds an element whose names fill the slots from 0 upwards; slots that get no name keep what
// SElement starts with. The tests pass at most six names, and slots 0, 3 and 5 are the ones the
// cells mass1, mass2 and mass22 show later on.
SElement element(const char16_t* kind, std::initializer_list<const char16_t*> names = {}) {
    SElement e;
    btk::u16::copy(e.szKind, 32, kind);
    int slot = 0;
    for (const char16_t* name : names) {
        btk::u16::copy(e.szNames[slot++], 256, name);
    }
    return e;
}

// Builds a type in memory, so that a test can replace the dialog's list with types whose content
// it knows. The order of the elements matters, as cells, pictures and tree nodes are named by it.
SDefTypes hole_type(const char16_t* name, const char16_t* kind, std::initializer_list<SElement> elements) {
    SDefTypes type;
    btk::u16::copy(type.szName, 256, name);
    btk::u16::copy(type.szKind, 256, kind);
    for (const SElement& e : elements) {
        type.Elements.Add(e);
    }
    // Set even when there are no elements, as for the UDF types below. With elements, it makes the
    // first one the main element, whose cell gets the picture with the check mark.
    type.iMainElement = 0;
    return type;
}

// Each test gets a new configuration below root/A and works on the dialog's copies of it, either
// by calling the dialog's methods directly or by a script. The host's components are then compared
// with those copies, because the pages must keep the two in step.
class CfgPages : public KormoDialogs {
protected:
    void SetUp() override {
        KormoDialogs::SetUp();
        // The language texts must be loaded before a dialog is opened, since the tests compare
        // names and messages that people read.
        ASSERT_EQ(g_GuiLanguage.Init(u"tvq100_gui.txt", u"tvq100_GUI_"), 0);
        root = install_dir() / "pages";
        // TearDown leaves the directory in place, so files written by the test before are cleared
        // here.
        fs::remove_all(root);
        tvq::testing::install_format_list(root / "A");
        setenv("TVQ_USER_CONFIG_PATH", (root / "A").c_str(), 1);
    }
    void TearDown() override {
        kormo::api::OzmUIDialogDestroy_v(app_id, "tvq_cfg_main");
        KormoDialogs::TearDown();
    }
    // The configuration files must exist before the dialog is created, and the same call fills
    // m_iReadOnly. An ASSERT that fails here ends only this helper, so the test itself would go
    // on.
    void open(CDlg_Cfg_Main_OzmUi& dialog) {
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(&dialog.m_iReadOnly), 0);
        dialog.SetResourceName(u"tvq_cfg_main");
        ASSERT_EQ(dialog.CreateOzmEDialog(), 0);
    }
    // Runs the dialog's loop on the script and keeps the dialog, so that its components can be looked at.
    static int run(const std::string& script) {
        // Activates the host's dialog directly instead of calling Show, which lets a test call run
        // several times on one dialog. The scripts passed here finish with exit-dialog, so the
        // loop ends without OK writing files.
        play(script);
        int status = 0;
        // EXPECT is needed here, as a fatal ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_EQ(kormo::api::OzmUIDialogActivate_v(app_id, "tvq_cfg_main", &status), 0);
        // Actions left over would be worked off by a later run and falsify its result.
        EXPECT_TRUE(kormo::session().script.at_end());
        return status;
    }
    static kormo::ui::Component* host(const std::string& component) {
        return kormo::session().dialogs.component("tvq_cfg_main", component.c_str());
    }
    // The scripts name list items by index, so a type is looked up by name first. The comparison
    // is exact, letter case included, and -1 means that no type has the name; the callers assert
    // that before using the index.
    static int type_index(const CDlg_Cfg_Main_OzmUi& dialog, std::u16string_view name) {
        for (INT_PTR t = 0; t < dialog.m_HoleTypes.GetSize(); ++t) {
            if (btk::u16::view(dialog.m_HoleTypes[t].szName) == name) {
                return static_cast<int>(t);
            }
        }
        return -1;
    }
    // The picture's calls once the type is the only one shown.
    static std::vector<std::string> picture_of(CDlg_Cfg_Main_OzmUi& dialog, const SDefTypes& type) {
        dialog.m_HoleTypes.RemoveAll();
        dialog.m_HoleTypes.Add(type);
        // The list has just been replaced, so an older index would belong to a type that is gone;
        // -1 stands for no current type.
        dialog.m_iCurrentType = -1;
        // Cleared right before the type is shown, so the calls returned belong to this picture
        // alone. They are returned as a copy and stay unchanged when the next picture is drawn.
        host("DrawingArea1")->drawing.clear();
        dialog.ShowHoleType(0);
        return host("DrawingArea1")->drawing;
    }
    // Turns the dialog's own array into a vector that gtest can compare as a whole and print when
    // it differs. The names come in the order in which the format lists them.
    static std::vector<std::u16string> type_names(const STabColumnList& format) {
        std::vector<std::u16string> names;
        for (INT_PTR n = 0; n < format.TypeNames.GetSize(); ++n) {
            names.push_back(format.TypeNames[n]);
        }
        return names;
    }
    static std::vector<std::u16string> headings(const STabColumnList& format) {
        std::vector<std::u16string> names;
        for (INT_PTR c = 0; c < format.Columns.GetSize(); ++c) {
            names.push_back(std::u16string(btk::u16::view(format.Columns[c].szName)));
        }
        return names;
    }

    // As a member it exists before SetUp changes TVQ_USER_CONFIG_PATH and is destroyed only after
    // TearDown has run.
    ConfigPathScope kept_path;
    fs::path root;
};

// Runs one script twice, ending it first with Cancel and then with OK. Cancel has to come first,
// for its run must find and leave the files as they were, while the OK run changes them.
TEST_F(CfgPages, CopyRenameAndNewFormatWriteTheGoldenFilesAndCancelWritesNothing) {
    {
        // The built-in files in the writers' own form, so that only the edits differ below.
        CDlg_Cfg_Main_OzmUi first;
        open(first);
        play("action tvq_cfg_main ok_btn\n");
        ASSERT_EQ(first.Show(), 0);
    }
    // The files that Cancel must not touch. The OK run compares only the types, the tables and the
    // formats with golden files, as the script edits nothing else.
    const char* files[] = {"holechart_types.cfg", "holechart_tables.cfg", "holechart_formats/formate.txt",
                           "holechart_options.cfg", "holechart_threadnames.cfg"};
    const auto texts = [&] {
        std::vector<std::string> all;
        for (const char* file : files) {
            all.push_back(file_text(root / "A" / file));
        }
        return all;
    };
    // Taken after the first OK run, so these texts are already in the form in which the dialog
    // writes them.
    const std::vector<std::string> before = texts();
    for (const char* end : {"cancel_btn", "ok_btn"}) {
        SCOPED_TRACE(end);
        // A new dialog for each end reads the files again, so the edits dropped by Cancel cannot
        // reach the OK run.
        CDlg_Cfg_Main_OzmUi dialog;
        open(dialog);
        const int cy = type_index(dialog, u"T_Cy");
        ASSERT_GE(cy, 0);
        // Copying makes the copy the current type, so the name typed next goes to the copy and
        // T_Cy keeps its own. The switch to the other page comes before the new table, and the
        // button at the end is the only part that differs between the two runs.
        play("set tvq_cfg_main deftypes_list " + std::to_string(cy) +
             "\n"
             "action tvq_cfg_main deftypes_list select\n"
             "action tvq_cfg_main holetype_copy_button\n"
             "set tvq_cfg_main deftype_name T_Cy_long\n"
             "action tvq_cfg_main deftype_name\n"
             "set tvq_cfg_main main_tab tableformats\n"
             "action tvq_cfg_main main_tab select\n"
             "action tvq_cfg_main table_new_button\n"
             "action tvq_cfg_main " +
             end + "\n");
        // Show returns -3 for Cancel and 0 for OK, and m_iExitStatus must say the same.
        EXPECT_EQ(dialog.Show(), std::string(end) == "cancel_btn" ? -3 : 0);
        EXPECT_TRUE(kormo::session().script.at_end());
        if (std::string(end) == "cancel_btn") {
            EXPECT_EQ(dialog.m_iExitStatus, -3);
            EXPECT_EQ(texts(), before);
            // Comparing the known files would not notice an additional one, so the file of the new
            // format is looked for by itself.
            EXPECT_FALSE(fs::exists(root / "A" / "holechart_formats" / "NEW_TAB"));
            continue;
        }
        EXPECT_EQ(dialog.m_iExitStatus, 0);
        for (const std::string file : {"holechart_types.cfg", "holechart_tables.cfg",
                                       "holechart_formats/formate.txt", "holechart_formats/NEW_TAB"}) {
            SCOPED_TRACE(file);
            std::string name = file;
            // A golden file's name has no directory in it: holechart_formats/NEW_TAB is compared
            // with cfg_pages_holechart_formats_NEW_TAB.golden.
            std::replace(name.begin(), name.end(), '/', '_');
            EXPECT_EQ(file_text(root / "A" / file), golden(name));
        }
    }
}

// Each hole type's list item shows the picture of its kind, as it is installed.
TEST_F(CfgPages, HoleTypeItemsNameInstalledPictures) {
    // The last case writes the kind as "Blind" and must get the same picture as "BLIND", so letter
    // case does not count.
    struct Case {
        const char16_t* kind;
        const char* image;
    };
    const Case cases[] = {
        {u"THRU", "tvq_images/cfg_types_thru.png"},
        {u"BLIND", "tvq_images/cfg_types_blind.png"},
        {u"UDF", "tvq_images/cfg_types_udf.png"},
        {u"Blind", "tvq_images/cfg_types_blind.png"},
    };
    // The dialog is never opened here, since making an item needs nothing from the host.
    CDlg_Cfg_Main_OzmUi dialog;
    for (const Case& c : cases) {
        CKRZ_UIItem::SItem item{};
        dialog.MakeHoleTypeItem(hole_type(u"T", c.kind, {element(u"CYLINDER")}), "0", item);
        EXPECT_STREQ(item.image, c.image) << btk::u16::narrow(c.kind);
        // The name alone could be right and the picture still not be installed, so the file is
        // looked for below text/resource as well.
        EXPECT_TRUE(fs::exists(fs::path(PLUGIN_ENTRY_DIR) / "text/resource" / item.image)) << item.image;
    }
}

TEST_F(CfgPages, TheTypePictureOfTCyCyIsTheGoldenList) {
    CDlg_Cfg_Main_OzmUi dialog;
    open(dialog);
    const int index = type_index(dialog, u"T_CyCy");
    ASSERT_GE(index, 0);
    // Opening the dialog may have drawn a picture already; only the calls of the type shown next
    // are to be compared.
    host("DrawingArea1")->drawing.clear();
    dialog.ShowHoleType(index);
    // One call to a line with a line feed after the last, which is the form of the golden file.
    std::string calls;
    for (const std::string& call : host("DrawingArea1")->drawing) {
        calls += call + "\n";
    }
    EXPECT_EQ(calls, golden("T_CyCy_picture"));
}

// A hole type lives in three places: the dialog's array, the list in the host and the type names
// of the table formats. Each operation here is checked in all of the places it has to reach.
TEST_F(CfgPages, NewCopyRenameAndDeleteKeepTheListAndTheFormatsInStep) {
    CDlg_Cfg_Main_OzmUi dialog;
    open(dialog);
    // The number in a new name is the count at that moment: with 10 types listed the two new ones
    // are NEW_10 and NEW_11.
    const int listed = static_cast<int>(dialog.m_HoleTypes.GetSize());
    // A new type while none is current goes first and is named by the number of types listed.
    dialog.m_iCurrentType = -1;
    // The first call finds no current type and puts the new one at 0, making it current; the
    // second therefore goes behind it, to 1.
    dialog.NewHoleType();
    dialog.NewHoleType();
    EXPECT_EQ(btk::u16::narrow(dialog.m_HoleTypes[0].szName), "NEW_" + std::to_string(listed));
    EXPECT_EQ(btk::u16::narrow(dialog.m_HoleTypes[1].szName), "NEW_" + std::to_string(listed + 1));
    EXPECT_EQ(dialog.m_iCurrentType, 1);
    EXPECT_EQ(dialog.m_iShownTypeCount, listed + 2);
    EXPECT_EQ(host("deftypes_list")->labels[1], u"NEW_" + btk::u16::number(listed + 1));
    // New types are entered in the first table format too, in the same order as in the list.
    const auto first_types = type_names(dialog.m_TableFormats[0]);
    EXPECT_EQ(first_types[0], u"NEW_" + btk::u16::number(listed));
    EXPECT_EQ(first_types[1], u"NEW_" + btk::u16::number(listed + 1));

    // Copy names: the first free "(i)" among the labels, letter case ignored.
    struct Case {
        std::vector<const char16_t*> others;
        const char16_t* copied;
        const char16_t* expected;
    };
    // A number already at the end is replaced and not added to: the copy of bore(2) starts from
    // "bore", finds (1) and (2) taken and becomes bore(3), not bore(2)(1). In the last case
    // BORE(1) blocks bore(1), so the copy is bore(2).
    const Case cases[] = {
        {{u"bore(1)", u"bore(2)"}, u"bore(2)", u"bore(3)"},
        {{}, u"T_Cy", u"T_Cy(1)"},
        {{u"BORE(1)"}, u"bore", u"bore(2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(btk::u16::narrow(c.copied));
        dialog.m_HoleTypes.RemoveAll();
        dialog.m_HoleTypes.Add(hole_type(c.copied, u"THRU", {element(u"CYLINDER", {u"D"})}));
        for (const char16_t* other : c.others) {
            dialog.m_HoleTypes.Add(hole_type(other, u"THRU", {}));
        }
        // The array was changed behind the dialog's back, so the host's list has to be filled
        // again. Otherwise the search for a free name would go through the labels of the case
        // before.
        dialog.FillHoleTypeList();
        dialog.CopyHoleType();
        // The copied type stands at 0, so its copy goes right behind it, in front of the others,
        // and becomes current.
        ASSERT_EQ(dialog.m_iCurrentType, 1);
        EXPECT_EQ(std::u16string(btk::u16::view(dialog.m_HoleTypes[1].szName)), c.expected);
        EXPECT_EQ(host("deftypes_list")->labels[1], c.expected);
        EXPECT_EQ(host("deftype_name")->value, c.expected);
        EXPECT_EQ(type_names(dialog.m_TableFormats[0]).back(), c.expected);
    }

    // A new name reaches every format that lists the type, and no other entry.
    dialog.m_HoleTypes.RemoveAll();
    dialog.m_HoleTypes.Add(hole_type(u"bore", u"THRU", {}));
    dialog.m_HoleTypes.Add(hole_type(u"step", u"THRU", {}));
    // Two formats with different contents: "bore" is the only entry of the first and the second
    // entry of the other, so the renaming must search past the first name.
    dialog.m_TableFormats.SetSize(2);
    dialog.m_TableFormats[0].TypeNames.RemoveAll();
    dialog.m_TableFormats[0].TypeNames.Add(u"bore");
    dialog.m_TableFormats[0].iTypeCount = 1;
    dialog.m_TableFormats[1].TypeNames.RemoveAll();
    dialog.m_TableFormats[1].TypeNames.Add(u"step");
    dialog.m_TableFormats[1].TypeNames.Add(u"bore");
    dialog.FillHoleTypeList();
    // What the person typed into the name field.
    ASSERT_EQ(OzmUIInputpanelValueSet("tvq_cfg_main", "deftype_name", u"drill"), 0);
    // The new name comes from the field in the host, and the type renamed is the current one,
    // "bore" at 0. "step" in the second format has to stay.
    dialog.RenameHoleType();
    EXPECT_EQ(type_names(dialog.m_TableFormats[0]), (std::vector<std::u16string>{u"drill"}));
    EXPECT_EQ(type_names(dialog.m_TableFormats[1]), (std::vector<std::u16string>{u"step", u"drill"}));
    EXPECT_EQ(host("deftypes_list")->labels[0], u"drill");

    // Deleting asks; "no" keeps the type, "yes" removes it from the first format too; the last stays.
    play("answer 5\n");
    // The answer to the question must be waiting before the method is called. Answer 5 is the "no"
    // that keeps both types, and 4 further down is the "yes".
    dialog.DeleteHoleType();
    EXPECT_EQ(dialog.m_HoleTypes.GetSize(), 2);
    play("answer 4\n");
    dialog.DeleteHoleType();
    EXPECT_TRUE(kormo::session().script.at_end());
    ASSERT_EQ(dialog.m_HoleTypes.GetSize(), 1);
    EXPECT_EQ(btk::u16::narrow(dialog.m_HoleTypes[0].szName), "step");
    EXPECT_TRUE(type_names(dialog.m_TableFormats[0]).empty());
    EXPECT_EQ(dialog.m_TableFormats[0].iTypeCount, 0);
    // No answer is waiting for this call: the last type is kept without a question.
    dialog.DeleteHoleType();
    EXPECT_EQ(dialog.m_HoleTypes.GetSize(), 1);
}

// Up at the first place is checked for a hole type and for a column in one script, and then down
// for a hole type.
TEST_F(CfgPages, UpAtTheFirstDoesNothingAndDownMovesTheTypeWithItsItem) {
    CDlg_Cfg_Main_OzmUi dialog;
    open(dialog);
    dialog.m_HoleTypes.RemoveAll();
    for (const char16_t* name : {u"one", u"two", u"three"}) {
        dialog.m_HoleTypes.Add(hole_type(name, u"THRU", {element(u"CYLINDER", {u"D"})}));
    }
    dialog.FillHoleTypeList();
    // The column list needs a format to show before its first row can be read below.
    dialog.ShowTableFormat(0);
    const auto names = [&] {
        std::vector<std::string> all;
        for (INT_PTR t = 0; t < dialog.m_HoleTypes.GetSize(); ++t) {
            all.push_back(btk::u16::narrow(dialog.m_HoleTypes[t].szName));
        }
        return all;
    };
    // A cell's component is named after its row and not after its position, so the row's name is
    // read from the host and put in front of "_format".
    const std::string first_column = host("column_info_list")->rows[0].name;
    // Typing into the format cell makes the first column current, so that the "up" that follows
    // has a column to act on and is refused for its place, not for want of a selection.
    run("action tvq_cfg_main holetype_up_button\n"
        "set tvq_cfg_main " +
        first_column +
        "_format <X>\n"
        "action tvq_cfg_main " +
        first_column +
        "_format\n"
        "action tvq_cfg_main column_info_up\n"
        "exit-dialog tvq_cfg_main 0\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(dialog.m_iCurrentColumn, 0);
    EXPECT_EQ(host("column_info_list")->rows[0].name, first_column);
    run("action tvq_cfg_main holetype_down_button\nexit-dialog tvq_cfg_main 0\n");
    EXPECT_EQ(names(), (std::vector<std::string>{"two", "one", "three"}));
    EXPECT_EQ(dialog.m_iCurrentType, 1);
    EXPECT_EQ(host("deftypes_list")->labels, (std::vector<std::u16string>{u"two", u"one", u"three"}));
    // Items keep the name they got when the list was filled. "one" was item 0 and is still called
    // 0 at the second place, while m_iCurrentType, an index into the array, is now 1.
    EXPECT_EQ(host("deftypes_list")->selected, (std::vector<std::string>{"0"}));
}

// What a person types into a cell has to arrive split into its parts: a name, an operator and a
// limit for a dimension, a name and a required value for a parameter.
TEST_F(CfgPages, CellsAndParametersStoreWhatIsTyped) {
    CDlg_Cfg_Main_OzmUi dialog;
    open(dialog);
    dialog.m_HoleTypes.RemoveAll();
    dialog.m_HoleTypes.Add(hole_type(
        u"tapped", u"THRU",
        {element(u"THREAD", {u"D_T", u"-", u"-", u"T_T", u"-", u"-"}), element(u"CYLINDER", {u"D"})}));
    dialog.FillHoleTypeList();
    // The first element is never a thread.
    EXPECT_EQ(btk::u16::narrow(dialog.m_HoleTypes[0].Elements[0].szKind), "CYLINDER");
    // The type was built with a thread in front, which filling the list changed to a cylinder. Its
    // names stay, so the second cell still shows T_T, the name in slot 3.
    EXPECT_EQ(host("0_element")->selected, (std::vector<std::string>{"CYLINDER"}));
    EXPECT_EQ(host("0_mass2")->value, u"T_T");
    EXPECT_EQ(host("0_image")->image, "tvq_images/elem_cylinder_check.gif");
    EXPECT_EQ(host("1_image")->image, "tvq_images/elem_cylinder.gif");
    // "T_To >= 0.5" goes to slot 5 as the name T_To, the operator 4 and the limit 0.5. The "D" in
    // the first cell has no condition, so its operator is 0 and its limit 9999999. Changing the
    // second element to a thread is allowed, as only the first may not be one.
    run("set tvq_cfg_main 1_mass1 D\n"
        "action tvq_cfg_main 1_mass1\n"
        "set tvq_cfg_main 1_mass22 T_To >= 0.5\n"
        "action tvq_cfg_main 1_mass22\n"
        "set tvq_cfg_main 1_element THREAD\n"
        "action tvq_cfg_main 1_element select\n"
        "action tvq_cfg_main parameter_new_button\n"
        "set tvq_cfg_main parameter_name KEY=VAL\n"
        "action tvq_cfg_main parameter_name\n"
        "exit-dialog tvq_cfg_main 0\n");
    // A reference to the stored element and not a copy; it is taken after the run, so it sees what
    // the cells have written.
    const SElement& e = dialog.m_HoleTypes[0].Elements[1];
    EXPECT_EQ(btk::u16::narrow(e.szNames[0]), "D");
    EXPECT_EQ(e.iOperator[0], 0);
    EXPECT_EQ(e.dLimit1, 9999999.0);
    EXPECT_EQ(btk::u16::narrow(e.szNames[5]), "T_To");
    EXPECT_EQ(e.iOperator[5], 4);
    EXPECT_EQ(e.dLimit6, 0.5);
    EXPECT_EQ(btk::u16::narrow(e.szKind), "THREAD");
    EXPECT_EQ(host("1_image")->image, "tvq_images/elem_thread.gif");
    // The script touched only cells of row 1, so that element is now the current one.
    EXPECT_EQ(dialog.m_iCurrentElement, 1);
    // The parameter made by the button is filled from one text, split at the equals sign: KEY
    // becomes the name and VAL the required value.
    ASSERT_EQ(dialog.m_HoleTypes[0].Parameters.GetSize(), 1);
    EXPECT_EQ(btk::u16::narrow(dialog.m_HoleTypes[0].Parameters[0].szName), "KEY");
    EXPECT_EQ(btk::u16::narrow(dialog.m_HoleTypes[0].Parameters[0].szRequired), "VAL");
    EXPECT_EQ(host("parameter_list")->labels, (std::vector<std::u16string>{u"KEY=VAL"}));
    // The row last touched is the highlighted one.
    const kormo::ui::Component* elements = host("element_list");
    // Guards the two accesses below, as an index beyond the rows is undefined. Colour 26 marks the
    // highlighted row and 15 an ordinary one.
    ASSERT_EQ(elements->rows.size(), 2u);
    EXPECT_EQ(elements->rows[1].cells.at("mass1").color, 26);
    EXPECT_EQ(elements->rows[0].cells.at("mass1").color, 15);
}

// Follows a colour from the colour dialog into the element, from there into the small drawing
// area, and back out through delete. The same menu then serves the colour of a UDF type, which is
// kept in the type and not in an element.
TEST_F(CfgPages, ElementColoursComeFromTheColourDialogAndItsMenu) {
    CDlg_Cfg_Main_OzmUi dialog;
    open(dialog);
    dialog.m_HoleTypes.RemoveAll();
    dialog.m_HoleTypes.Add(hole_type(u"plain", u"THRU", {element(u"CYLINDER", {u"D"})}));
    dialog.FillHoleTypeList();
    EXPECT_FALSE(host("popup_color_menu")->visible);
    // Refers to the stored element, so it shows the state after each run. It is no longer used
    // once a second type is added to the array, which may move its contents.
    const SElement& e = dialog.m_HoleTypes[0].Elements[0];
    // Cancel in the colour dialog changes nothing; OK with red 255 sets the colour.
    run("action tvq_cfg_main 0_color lbuttonactivate\n"
        "set tvq_color r_edit 255\n"
        "action tvq_color r_edit\n"
        "action tvq_color cancel_btn\n"
        "exit-dialog tvq_cfg_main 0\n");
    // State 0 means no colour and 2 a colour of its own. The red typed before Cancel must not have
    // reached the element.
    EXPECT_EQ(e.iColorState, 0);
    EXPECT_EQ(e.Color[0], 0.0);
    // Drops what the area has drawn so far, so the calls checked further down belong to the run
    // with OK.
    host("0_color")->drawing.clear();
    // The colour dialog is opened by the first action and runs inside the loop of the main one, so
    // a single script serves both. The right button then brings up the menu, in which the box for
    // the requirement is ticked.
    run("action tvq_cfg_main 0_color lbuttonactivate\n"
        "set tvq_color r_edit 255\n"
        "action tvq_color r_edit\n"
        "action tvq_color ok_btn\n"
        "action tvq_cfg_main 0_color rbuttonarm\n"
        "action tvq_cfg_main color_requirement_ckb\n"
        "exit-dialog tvq_cfg_main 0\n");
    EXPECT_EQ(e.iColorState, 2);
    // The dialog takes 0 to 255 and the element keeps 0 to 1, so 255 becomes 1.0.
    EXPECT_EQ(e.Color[0], 1.0);
    EXPECT_EQ(e.iColorCheck, 1);
    EXPECT_TRUE(host("popup_color_menu")->visible);
    EXPECT_TRUE(host("color_delete_btn")->enabled);
    // A free colour goes to the host as 16777216 plus its value, and red counts singly, so full
    // red is 16777216 + 255. The two short lines on top are the mark for a required colour.
    const std::vector<std::string> required = {"bgcolor " + std::to_string(16777216 + 255),
                                               "clear",
                                               "clear",
                                               "fgcolor 0",
                                               "line (4 6) (12 6)",
                                               "line (4 10) (12 10)"};
    const auto& drawn = host("0_color")->drawing;
    // Makes sure that there are enough calls to step back from the end. Only the last ones are
    // compared, as the area has been redrawn on the way.
    ASSERT_GE(drawn.size(), required.size());
    EXPECT_EQ(std::vector<std::string>(drawn.end() - required.size(), drawn.end()), required);
    // The menu's delete acts on the element last touched: no colour, drawn as a diagonal.
    run("action tvq_cfg_main color_delete_btn\nexit-dialog tvq_cfg_main 0\n");
    // Delete takes away the colour but not the requirement: iColorCheck stays 1.
    EXPECT_EQ(e.iColorState, 0);
    EXPECT_EQ(e.Color[0], 0.0);
    EXPECT_EQ(e.iColorCheck, 1);
    EXPECT_EQ(host("0_color")->drawing.back(), "line (0 0) (100 100)");

    // A UDF type's colour: its own area, a requirement that cannot be set, delete enabled once set.
    dialog.m_HoleTypes.Add(hole_type(u"pocket", u"UDF#pocket", {}));
    dialog.FillHoleTypeList();
    // Makes the UDF type current, so that the colour menu now acts on it. It has no colour yet,
    // and delete is disabled for that reason.
    dialog.ShowHoleType(1);
    EXPECT_FALSE(host("color_delete_btn")->enabled);
    run("action tvq_cfg_main udf_color_da lbuttonactivate\n"
        "set tvq_color b_edit 255\n"
        "action tvq_color b_edit\n"
        "action tvq_color ok_btn\n"
        "exit-dialog tvq_cfg_main 0\n");
    // Taken after the type was added, so it refers to its final place in the array. Blue is the
    // third part of the colour, hence index 2.
    const SDefTypes& udf = dialog.m_HoleTypes[1];
    EXPECT_EQ(udf.iUdfColorState, 2);
    EXPECT_EQ(udf.UdfColor[2], 1.0);
    EXPECT_TRUE(host("color_delete_btn")->enabled);
    EXPECT_FALSE(host("color_requirement_ckb")->enabled);
    EXPECT_EQ(host("udf_color_da")->drawing.back(), "clear");
    // The same button as for the element before; it now clears the colour of the type and disables
    // itself again.
    run("action tvq_cfg_main color_delete_btn\nexit-dialog tvq_cfg_main 0\n");
    EXPECT_EQ(udf.iUdfColorState, 0);
    EXPECT_FALSE(host("color_delete_btn")->enabled);
}

// The expected drawing calls are worked out from the size of the area, so a change in the
// proportions of the picture fails here with numbers that can be recalculated.
TEST_F(CfgPages, ThePictureFollowsTheKindTheElementsAndTheColours) {
    CDlg_Cfg_Main_OzmUi dialog;
    open(dialog);
    // Looks for one call by its exact text, wherever it stands in the picture.
    const auto has = [](const std::vector<std::string>& calls, const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    };
    // 320 by 240: H = 239, C = 106, U = 26; each cylinder narrows the diameter by U / 2.
    const SDefTypes through =
        hole_type(u"through", u"THRU", {element(u"CYLINDER"), element(u"CYLINDER"), element(u"CYLINDER")});
    // A cylinder counts three parts, hence 3 x 3 = 9. Two lengths of 79 put the top of the last
    // one at 158, and 82 rows from there reach 239, where a third length of 79 would stop short.
    // Its 81 columns from 66 to 146 lie evenly about the centre line at 106.
    const auto thru_calls = picture_of(dialog, through);
    // t = 239 / 9, lengths 79: the last cylinder of a through hole reaches H = 239 (rows 158 to 239).
    EXPECT_TRUE(has(thru_calls, "fill-rect (66 158 81 82)")) << ::testing::PrintToString(thru_calls);
    const SDefTypes blind =
        hole_type(u"blind", u"BLIND", {element(u"CYLINDER"), element(u"CYLINDER"), element(u"CONE")});
    // Here the parts are 3 + 3 + 1 = 7. A cylinder is 3 x 201 / 7, cut to 86, so the cone begins
    // at 172 and takes one part, cut to 28. The tip is given twice because both lower corners fall
    // on the centre line, and the first point is repeated to close the outline.
    const auto blind_calls = picture_of(dialog, blind);
    // A = 239 - 2 x 19 = 201, t = 201 / 7: the cone ends at 172 + 28 = 200 in a point on the centre line.
    EXPECT_TRUE(has(blind_calls, "fill-polygon (60 172) (106 200) (106 200) (152 172) (60 172)"))
        << ::testing::PrintToString(blind_calls);

    // A type of a UDF kind without a picture file shows only the cleared area.
    const SDefTypes udf = hole_type(u"pocket", u"UDF#pocket", {element(u"CYLINDER")});
    // The type does have a cylinder, which must not be drawn: for a UDF the picture comes from a
    // file or stays empty.
    EXPECT_EQ(picture_of(dialog, udf), (std::vector<std::string>{"bgcolor 255", "clear"}));
    // With a GIF of the type's name and no PNG, the GIF is shown centred (this one holds no picture, so
    // it has no size and its corner stands in the middle).
    fs::create_directories(root / "A" / "holechart_pictures");
    std::ofstream(root / "A" / "holechart_pictures" / "pocket.gif") << "GIF89a";
    // The host gets the full path, so the expected calls are built from the test's own directory.
    // The point (160 120) is the middle of the 320 by 240 area.
    const std::string gif = (root / "A" / "holechart_pictures" / "pocket.gif").string();
    EXPECT_EQ(picture_of(dialog, udf),
              (std::vector<std::string>{"bgcolor 255", "clear", "images \"" + gif + "\"",
                                        "image (160 120) \"" + gif + "\""}));

    // An element's colour fills it only when required or when COLOR_HOLES is on.
    struct Case {
        int color_holes, required;
        bool filled;
    };
    // Full green in the host's form: green counts 256 times, so 255 x 256 is added to 16777216.
    const int green = 16777216 + 255 * 256;
    // The two settings work independently, and either one is enough to fill the element with its
    // colour.
    for (const Case c : {Case{0, 0, false}, Case{1, 0, true}, Case{0, 1, true}}) {
        SCOPED_TRACE(::testing::Message() << "COLOR_HOLES " << c.color_holes << " required " << c.required);
        SElement coloured = element(u"CYLINDER");
        coloured.iColorState = 2;
        coloured.iColorCheck = c.required;
        coloured.Color[1] = 1.0;
        // Changes the dialog's copy of the options directly. The last case sets it back to 0, so
        // the pictures drawn afterwards are not filled because of it.
        dialog.m_Options.COLOR_HOLES = c.color_holes;
        const auto calls = picture_of(dialog, hole_type(u"green", u"THRU", {coloured}));
        EXPECT_EQ(has(calls, "fgcolor " + std::to_string(green)), c.filled);
        // Colour 15 is the ordinary filling. It must vanish when the element's own colour is used,
        // so the one replaces the other.
        EXPECT_EQ(has(calls, "fgcolor 15"), !c.filled);
    }

    // The element last clicked is outlined in colour 9.
    dialog.m_HoleTypes.RemoveAll();
    dialog.m_HoleTypes.Add(through);
    dialog.FillHoleTypeList();
    // Filling the list has drawn the picture already, without the click.
    host("DrawingArea1")->drawing.clear();
    run("action tvq_cfg_main 2_image\nexit-dialog tvq_cfg_main 0\n");
    const auto clicked = host("DrawingArea1")->drawing;
    // The picture drawn last, after the click: the outline's colour is set right before it.
    const auto rect = std::find(clicked.rbegin(), clicked.rend(), "rect (66 158 81 82)");
    // The search runs from the end, so it finds the last picture, and "next" in that direction is
    // the call made just before the rectangle.
    ASSERT_NE(rect, clicked.rend());
    EXPECT_EQ(*std::next(rect), "fgcolor 9");
    EXPECT_EQ(host("element_list")->rows[2].cells.at("mass1").color, 26);
}

// Goes through the life of a table format in one dialog, so each step starts from the list the one
// before has left. The titles are compared in order, because the place of a new or moved format
// matters as much as its name.
TEST_F(CfgPages, TableFormatsAreMadeCopiedMovedAndDeleted) {
    CDlg_Cfg_Main_OzmUi dialog;
    open(dialog);
    // Reads the titles afresh on each call, so it can be used after every step.
    const auto titles = [&] {
        std::vector<std::u16string> names;
        for (INT_PTR f = 0; f < dialog.m_TableFormats.GetSize(); ++f) {
            names.push_back(std::u16string(btk::u16::view(dialog.m_TableFormats[f].szTitle)));
        }
        return names;
    };
    dialog.m_TableFormats.SetSize(3);
    for (int f = 0; f < 3; ++f) {
        btk::u16::copy(dialog.m_TableFormats[f].szTitle, 256,
                       f == 0   ? u"Std(1)"
                       : f == 1 ? u"Std(2)"
                                : u"Big");
    }
    // Opening the dialog has filled the host's list from the files. It is emptied by hand, so that
    // the page set up again below lists the three formats made here and no others.
    host("def_tables_list")->names.clear();
    host("def_tables_list")->labels.clear();
    dialog.m_iCurrentFormat = -1;
    dialog.InitTableFormatPage();
    // A new format made while the second of three is current goes third.
    dialog.ShowTableFormat(1);
    dialog.NewTableFormat();
    EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Std(1)", u"Std(2)", u"NEW_TAB", u"Big"}));
    // This reference is used only until the next format is put into the array, which may move the
    // contents.
    const STabColumnList& made = dialog.m_TableFormats[2];
    // A new format starts with two columns and no hole types, so types have to be assigned to it
    // before it lists any.
    EXPECT_EQ(headings(made), (std::vector<std::u16string>{u"NR", u"TYPE"}));
    EXPECT_EQ(btk::u16::narrow(made.Columns[0].szWidth), "4");
    EXPECT_EQ(btk::u16::narrow(made.Columns[1].szWidth), "15");
    EXPECT_EQ(btk::u16::narrow(made.Columns[1].szFormat), "<TYPE>");
    EXPECT_TRUE(type_names(made).empty());
    EXPECT_EQ(dialog.m_iCurrentFormat, 2);
    // The selection holds the item's name, 3NEWTAB, which differs from the title NEW_TAB.
    EXPECT_EQ(host("def_tables_list")->selected, (std::vector<std::string>{"3NEWTAB"}));
    EXPECT_EQ(host("column_info_list")->rows.size(), 2u);

    // Copying Std(1) while Std(1) and Std(2) are listed gives Std(3).
    dialog.ShowTableFormat(0);
    // The copied title loses its number first: "Std" with (1) and (2) taken gives Std(3), which
    // goes right behind the format it was copied from.
    dialog.CopyTableFormat();
    EXPECT_EQ(titles()[1], u"Std(3)");
    EXPECT_EQ(host("def_table_name")->value, u"Std(3)");

    // Up at the first format does nothing; down moves it.
    dialog.ShowTableFormat(0);
    run("action tvq_cfg_main table_up_button\nexit-dialog tvq_cfg_main 0\n");
    EXPECT_EQ(titles()[0], u"Std(1)");
    dialog.MoveTableFormat(0, 1);
    // The two have changed places, and the moved format stays current at its new index 1.
    EXPECT_EQ(titles()[0], u"Std(3)");
    EXPECT_EQ(titles()[1], u"Std(1)");
    EXPECT_EQ(dialog.m_iCurrentFormat, 1);

    // Deleting the last format makes the one before it current; the only one stays, with a message.
    const int last = static_cast<int>(dialog.m_TableFormats.GetSize()) - 1;
    // The selection in the host's list and the current format are set together, as a click in the
    // list would leave them, before the deletion asks its question.
    dialog.m_pDefTablesList->SelectIndex(last);
    dialog.ShowTableFormat(last);
    play("answer 4\n");
    dialog.DeleteTableFormat();
    EXPECT_EQ(dialog.m_TableFormats.GetSize(), last);
    EXPECT_EQ(dialog.m_iCurrentFormat, last - 1);
    // One answer is queued for each deletion, so an unexpected second question would find none.
    while (dialog.m_TableFormats.GetSize() > 1) {
        dialog.m_pDefTablesList->SelectIndex(0);
        dialog.ShowTableFormat(0);
        play("answer 4\n");
        dialog.DeleteTableFormat();
    }
    // This time the answer closes a message and not a question: the only format is kept whatever
    // is answered.
    play("answer 6\n");
    dialog.DeleteTableFormat();
    EXPECT_TRUE(kormo::session().script.at_end());
    EXPECT_EQ(dialog.m_TableFormats.GetSize(), 1);
    EXPECT_TRUE(recorded({"At least one table format must remain"}));
}

// Columns are first made from the node selected in the tree and then edited and moved by script.
// As with the hole types, the array and the rows in the host have to change together.
TEST_F(CfgPages, ColumnsComeFromTheTreeAndMoveWithTheirCells) {
    CDlg_Cfg_Main_OzmUi dialog;
    open(dialog);
    dialog.ShowTableFormat(0);
    // Stays good throughout the test, as only the columns inside this format are added or moved
    // and the array of formats is left alone.
    STabColumnList& format = dialog.m_TableFormats[0];
    const int columns = static_cast<int>(format.Columns.GetSize());
    ASSERT_GE(columns, 2);
    struct Case {
        std::vector<std::string> nodes;
        bool added;
        std::u16string heading, pattern;
    };
    // The node 0_0_NAME1 is the first name of element 0 in type 0, and its column gets that name
    // as heading and, in angle brackets, as pattern. HOLETYPES is a mere group and adds nothing.
    // With no node the heading counts on: the first case has added one column, so with 6 at the
    // start this one is Column_8. The order of the cases therefore matters.
    const Case cases[] = {
        {{"0_0_NAME1"}, true, btk::u16::view(dialog.m_HoleTypes[0].Elements[0].szNames[0]).data(), u""},
        {{"HOLETYPES"}, false, u"", u""},
        {{}, true, u"Column_" + btk::u16::number(columns + 2), u"<?>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nodes.empty() ? "nothing" : c.nodes[0]);
        // The node a person chooses is the toolkit tree's.
        std::vector<char*> chosen;
        // The pointers lead into the strings of the case, which outlive the call. An empty list
        // clears the selection left by the case before.
        for (const std::string& n : c.nodes) {
            chosen.push_back(const_cast<char*>(n.c_str()));
        }
        ASSERT_EQ(OzmUITreeSelectednamesSet("tvq_cfg_main", "tree_column_values", static_cast<int>(chosen.size()),
                                            chosen.data()),
                  0);
        // With no current column the new one goes to the end, where the checks below look for it
        // at the former count.
        dialog.m_iCurrentColumn = -1;
        const INT_PTR before = format.Columns.GetSize();
        dialog.NewColumn();
        // Fatal, since a column that was not added would make the access by the former count run
        // past the end.
        ASSERT_EQ(format.Columns.GetSize(), before + (c.added ? 1 : 0));
        if (!c.added) {
            continue;
        }
        const STabColumn& made = format.Columns[before];
        EXPECT_EQ(std::u16string(btk::u16::view(made.szName)), c.heading);
        // An empty pattern in a case means the heading in angle brackets; only the column made
        // without a node has a pattern of its own.
        const std::u16string pattern = c.pattern.empty() ? u"<" + c.heading + u">" : c.pattern;
        EXPECT_EQ(std::u16string(btk::u16::view(made.szFormat)), pattern);
        EXPECT_EQ(dialog.m_iCurrentColumn, before);
        EXPECT_EQ(format.iColumnCount, before + 1);
    }

    // Typing into a cell makes its row current and highlighted; moving it down takes its cells along.
    const kormo::ui::Component* table = host("column_info_list");
    // Copied before the move, because the table pointer shows the rows as they are at the time of
    // reading.
    const std::string first = table->rows[0].name, second = table->rows[1].name;
    const std::u16string first_heading(btk::u16::view(format.Columns[0].szName));
    const std::u16string second_heading(btk::u16::view(format.Columns[1].szName));
    run("set tvq_cfg_main " + first +
        "_number_of_chars 12\n"
        "action tvq_cfg_main " +
        first +
        "_number_of_chars\n"
        "action tvq_cfg_main column_info_down\n"
        "exit-dialog tvq_cfg_main 0\n");
    // The 12 was typed while the column was first and must now be found with it at the second
    // place.
    EXPECT_EQ(btk::u16::narrow(format.Columns[1].szWidth), "12");
    EXPECT_EQ(std::u16string(btk::u16::view(format.Columns[0].szName)), second_heading);
    EXPECT_EQ(std::u16string(btk::u16::view(format.Columns[1].szName)), first_heading);
    EXPECT_EQ(dialog.m_iCurrentColumn, 1);
    ASSERT_GE(table->rows.size(), 2u);
    EXPECT_EQ(table->rows[0].name, second);
    EXPECT_EQ(table->rows[1].name, first);
    // The cell keeps the component named after its row, so the typed text moves along and does not
    // stay at the old position.
    EXPECT_EQ(table->rows[1].cells.at("number_of_chars").component, first + "_number_of_chars");
    EXPECT_EQ(host(first + "_number_of_chars")->value, u"12");
    EXPECT_EQ(table->rows[1].cells.at("format").color, 26);
}

// The names in the format must follow the order of the hole types, whichever box is switched.
TEST_F(CfgPages, AllTypesThenOneLessKeepsTheTypeOrder) {
    CDlg_Cfg_Main_OzmUi dialog;
    open(dialog);
    dialog.ShowTableFormat(0);
    dialog.SetAllTypes();
    // The expected list is built from the hole types themselves, so it fits whatever the installed
    // configuration contains.
    std::vector<std::u16string> all;
    for (INT_PTR t = 0; t < dialog.m_HoleTypes.GetSize(); ++t) {
        all.push_back(std::u16string(btk::u16::view(dialog.m_HoleTypes[t].szName)));
    }
    EXPECT_EQ(type_names(dialog.m_TableFormats[0]), all);
    kormo::ui::Component* list = host("types_in_table_list");
    EXPECT_EQ(list->item_states.at("1"), 1);
    // The box a person turns off is the toolkit list's.
    ASSERT_EQ(OzmUIListStateSet("tvq_cfg_main", "types_in_table_list", "1", 0), 0);
    // The toolkit call takes writable characters, so the name is an array and not a literal.
    char one[] = "1";
    char* chosen[] = {one};
    ASSERT_EQ(OzmUIListSelectednamesSet("tvq_cfg_main", "types_in_table_list", 1, chosen), 0);
    // The method takes no argument and has to find the type in the host's list, so both the box
    // and the selection are set before it is called. Item 1 is the second type.
    dialog.ToggleTypeInTable();
    all.erase(all.begin() + 1);
    EXPECT_EQ(type_names(dialog.m_TableFormats[0]), all);
    // The count is kept beside the names and has to go down with them.
    EXPECT_EQ(dialog.m_TableFormats[0].iTypeCount, static_cast<int>(all.size()));
    dialog.SetNoTypes();
    EXPECT_TRUE(type_names(dialog.m_TableFormats[0]).empty());
    EXPECT_EQ(list->item_states.at("1"), 0);
}

// Checks the tree first without hole types, where only the fixed values remain, and then with two
// types whose names are partly unused.
TEST_F(CfgPages, TheTreeHoldsTheValuesOfEveryHoleType) {
    CDlg_Cfg_Main_OzmUi dialog;
    open(dialog);
    // Returns pointers into the host's list of nodes, so a result must not be kept beyond the next
    // filling of the tree.
    const auto children = [](const std::string& parent) {
        std::vector<const kormo::ui::TreeNode*> found;
        for (const auto& node : host("tree_column_values")->nodes) {
            if (node.parent == parent) {
                found.push_back(&node);
            }
        }
        return found;
    };
    // Gives a null pointer when there is no such node, which is why the first use below is
    // asserted before its members are read.
    const auto node = [](const std::string& name) -> const kormo::ui::TreeNode* {
        for (const auto& n : host("tree_column_values")->nodes) {
            if (n.name == name) {
                return &n;
            }
        }
        return nullptr;
    };
    dialog.m_HoleTypes.RemoveAll();
    // The list of types is not filled again here, so the count that belongs to it is set by hand
    // to match the empty array.
    dialog.m_iShownTypeCount = 0;
    dialog.FillColumnValueTree();
    EXPECT_EQ(children("").size(), 1u);
    EXPECT_EQ(children("root").size(), 3u);
    // The nodes under DIR are counted together with those of STANDARD, so moving a value between
    // the two does not change the sum.
    EXPECT_EQ(children("STANDARD").size() + children("DIR").size(), 24u);
    EXPECT_EQ(children("SPEZIAL").size(), 26u);
    // The group itself stays in the tree when there are no types to put under it.
    EXPECT_TRUE(children("HOLETYPES").empty());
    EXPECT_TRUE(host("types_in_table_list")->names.empty());

    // Of the six names only R is a real one; "-" and the empty text both stand for a dimension
    // that is not used and must give no node.
    SElement radius = element(u"RADIUS", {u"R", u"-", u"", u"-", u"-", u"-"});
    dialog.m_HoleTypes.Add(hole_type(u"pocket", u"UDF#pocket", {}));
    dialog.m_HoleTypes.Add(hole_type(u"round", u"BLIND", {radius, element(u"TORUS", {u"-", u"-"})}));
    dialog.FillHoleTypeList();
    // The page switch rebuilds the tree from the types as they were edited.
    run("set tvq_cfg_main main_tab tableformats\naction tvq_cfg_main main_tab select\n"
        "exit-dialog tvq_cfg_main 0\n");
    // Types are numbered from 0 in the order of the list, and the kind "UDF#pocket" is reduced to
    // UDF for the node.
    ASSERT_NE(node("HOLETYPE0"), nullptr);
    EXPECT_EQ(node("HOLETYPE0")->type, "UDF");
    EXPECT_EQ(node("HOLETYPE1")->type, "BLIND");
    EXPECT_EQ(node("HOLETYPE1")->label, u"round");
    // Element nodes have the type's number in front and the element's at the end. A RADIUS element
    // gets the node type CYLINDERM, while a TORUS keeps its own name.
    EXPECT_EQ(node("1_ELEM0")->type, "CYLINDERM");
    EXPECT_EQ(node("1_ELEM1")->type, "TORUS");
    ASSERT_EQ(children("1_ELEM0").size(), 1u);
    // The name is put together from type 1, element 0 and the first slot, in the same way as the
    // 0_0_NAME1 from which a column is made in the test of the columns.
    EXPECT_EQ(children("1_ELEM0")[0]->name, "1_0_NAME1");
    // Both names of the torus are "-", so its node is there but has nothing below it.
    EXPECT_TRUE(children("1_ELEM1").empty());
    EXPECT_EQ(host("types_in_table_list")->names, (std::vector<std::string>{"0", "1"}));
}

} // namespace
} // namespace dialogs_test
