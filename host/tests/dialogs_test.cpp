// The host's side of its dialog calls over the dialog toolkit: a dialog built from a resource file
// and its components listed, the script's values in the toolkit's components, modal runs driven by the session script (values set, actions fired,
// exits with a status, a dialog opened from a callback of another), an undriven dialog failing the
// script with its name, the table rules callers rely on, and what the dump records of a run.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/dialog_resources.h"
#include "host/dialogs_toolkit.h"
#include "host/generated/api_functions.h"
#include "host/session.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/resources/db/db.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace kormo;

const std::string resource_dir = std::string(HOST_FIXTURES) + "/resource";
const char dialog[] = "test_dialog";

std::vector<std::string> take_names(int count, char** names) {
    std::vector<std::string> out(names, names + count);
    api::OzmStringarrayFree_v(0, names, count);
    return out;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        out += (out.empty() ? "" : ";") + n;
    }
    return out;
}

// Texts a call handed out, freed, joined by ";".
std::string take_texts(int count, char16_t** texts) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(btk::u16::to_utf8(texts[i]));
        std::free(texts[i]);
    }
    std::free(texts);
    return joined(out);
}

std::string rows_of(const char* table) {
    int count = 0;
    char** names = nullptr;
    EXPECT_EQ(api::OzmUITableRownamesGet_v(0, dialog, table, &count, &names), OZM_TK_NO_ERROR);
    return joined(take_names(count, names));
}

std::vector<char*> words(std::vector<std::string>& texts) {
    std::vector<char*> out;
    for (auto& t : texts) {
        out.push_back(t.data());
    }
    return out;
}

std::u16string input_value(const char* d, const char* component) {
    char16_t* value = nullptr;
    if (api::OzmUIInputpanelValueGet_v(0, d, component, &value) != OZM_TK_NO_ERROR) {
        return u"?";
    }
    std::u16string out = value;
    api::OzmWstringFree_v(0, value);
    return out;
}

bool has_event(const std::string& text) {
    const auto& events = session().events();
    return std::any_of(events.begin(), events.end(),
                       [&](const std::string& e) { return e.find(text) != std::string::npos; });
}

// What the callbacks saw, for the tests to check.
struct Seen {
    std::vector<std::string> calls;
    int inner_status = -99;
    OzmBoolean checked = -1;
    std::u16string name;
};
Seen seen;

void on_ok(char* d, char* component, OzmAppData data) {
    seen.calls.push_back(std::string(d) + "." + component + (data == &seen ? " data" : ""));
    api::OzmUICheckbuttonGetState_v(0, d, "chk_ok", &seen.checked);
    seen.name = input_value(d, "ip_name");
    api::OzmUIDialogExit_v(0, d, 1);
}

void on_cancel(char* d, char* component, OzmAppData) {
    seen.calls.push_back(std::string(d) + "." + component);
    api::OzmUIDialogExit_v(0, d, 0);
}

void on_inner_ok(char* d, char*, OzmAppData) {
    seen.calls.push_back(std::string(d) + " ok");
    api::OzmUIDialogExit_v(0, d, 7);
}

// Opens the inner dialog from a callback of the outer one, as a plug-in's sub-dialog does.
void open_inner(char* d, char* component, OzmAppData) {
    seen.calls.push_back(std::string(d) + "." + component);
    EXPECT_EQ(api::OzmUIDialogCreate_v(0, "test_inner", "test_inner", resource_dir.c_str()), OZM_TK_NO_ERROR);
    api::OzmUIPushbuttonActivateActionSet_v(0, "test_inner", "pb_OK", on_inner_ok, nullptr);
    api::OzmUIDialogActivate_v(0, "test_inner", &seen.inner_status);
    seen.calls.push_back("inner answered " + btk::u16::to_utf8(input_value("test_inner", "ip_answer")));
    api::OzmUIDialogDestroy_v(0, "test_inner");
}

// Asks the user a question while the dialog runs, as a selection filter of a dialog does.
void ask_question(char* d, char* component, OzmAppData) {
    OzmArray buttons = nullptr;
    api::OzmArrayAlloc_v(0, 0, sizeof(int), 1, &buttons);
    for (int code : {4, 7}) {
        api::OzmArrayObjectAdd_v(0, &buttons, -1, 1, &code);
    }
    int pressed = 0;
    api::OzmUIMessageDialogDisplay_v(0, 3, u"Tavolix", u"Remove?", buttons, 7, &pressed);
    api::OzmArrayFree_v(0, &buttons);
    seen.calls.push_back(std::string(d) + "." + component + " answered " + std::to_string(pressed));
}

void on_post_manage(char* d, char* component, OzmAppData) {
    seen.calls.push_back(std::string(d) + "." + component + " post-manage");
    OzmUIRectangle r{1, 2, 30, 40};
    api::OzmUIDrawingareaRectFill_v(0, d, component, &r);
}

struct DialogFixture : ::testing::Test {
    void SetUp() override {
        seen = Seen{};
        ASSERT_EQ(api::OzmUIDialogCreate_v(0, dialog, dialog, resource_dir.c_str()), OZM_TK_NO_ERROR);
    }
    void TearDown() override { api::OzmUIDialogDestroy_v(0, dialog); }

    static void play(const std::string& text) { session().script = Script::parse(text, "dialog.script"); }

    // A choice the plug-in makes, then a trail line of a person's choice (empty for none), and the
    // names the toolkit's component holds and the plug-in reads after them.
    struct ChoiceCase {
        std::vector<std::string> chosen;
        std::u16string person;
        std::string expected;
    };
    using NamesSet = int (*)(int, const char*, const char*, int, char**);
    using NamesGet = int (*)(int, const char*, const char*, int*, char***);
    static void check_choices(const char* component, NamesSet set, NamesGet get,
                              const std::vector<ChoiceCase>& cases) {
        const DBHandle shown = ui::toolkit::find(dialog, component);
        for (const ChoiceCase& c : cases) {
            SCOPED_TRACE(joined(c.chosen) + " then " + btk::u16::to_utf8(c.person));
            std::vector<std::string> chosen = c.chosen;
            auto p = words(chosen);
            ASSERT_EQ(set(0, dialog, component, static_cast<int>(p.size()), p.data()), OZM_TK_NO_ERROR);
            if (!c.person.empty()) {
                ASSERT_TRUE(ui::toolkit::play_trail_line(c.person));
            }
            std::vector<std::string> held;
            ASSERT_TRUE(ui::toolkit::read_names(shown, uiattr::k_SelectedNames, &held));
            EXPECT_EQ(joined(held), c.expected);
            int count = 0;
            char** names = nullptr;
            ASSERT_EQ(get(0, dialog, component, &count, &names), OZM_TK_NO_ERROR);
            EXPECT_EQ(joined(take_names(count, names)), c.expected);
        }
    }

    // The table given its columns, then its rows.
    static void fill_table(std::vector<std::string> rows, std::vector<std::string> columns) {
        auto r = words(rows), cl = words(columns);
        ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, static_cast<int>(cl.size()),
                                                 cl.data()),
                  OZM_TK_NO_ERROR);
        ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, static_cast<int>(r.size()), r.data()),
                  OZM_TK_NO_ERROR);
    }
};

TEST_F(DialogFixture, LoadsTheResourceAndListsItsComponents) {
    int count = 0;
    char** names = nullptr;
    ASSERT_EQ(api::OzmUIDialogChildnamesGet_v(0, dialog, &count, &names), OZM_TK_NO_ERROR);
    EXPECT_EQ(joined(take_names(count, names)), "main_tab;preview_da;pb_OK;pb_Cancel");

    struct Case {
        const char* component;
        const char* kind;
        const char* parent;
    };
    const Case cases[] = {
        {"main_tab", "Tab", dialog},
        {"page_holes", "Layout", "main_tab"},
        {"hole_table", "Table", "page_holes"},
        {"hole_list", "List", "page_holes"},
        {"pb_add", "PushButton", "page_holes"},
        {"pb_remove", "PushButton", "page_holes"},
        {"ip_name", "InputPanel", "page_values"},
    };
    for (const Case& c : cases) {
        char* kind = nullptr;
        ASSERT_EQ(api::OzmUIComponentClassnameGet_v(0, dialog, c.component, &kind), OZM_TK_NO_ERROR)
            << c.component;
        EXPECT_STREQ(kind, c.kind) << c.component;
        api::OzmStringFree_v(0, kind);
        if (std::string(c.kind) == "Layout") {
            char* parent = nullptr;
            ASSERT_EQ(api::OzmUILayoutParentnameGet_v(0, dialog, c.component, &parent), OZM_TK_NO_ERROR);
            EXPECT_STREQ(parent, c.parent);
            api::OzmStringFree_v(0, parent);
        }
    }
    ASSERT_EQ(api::OzmUILayoutChildnamesGet_v(0, dialog, "page_holes", &count, &names), OZM_TK_NO_ERROR);
    EXPECT_EQ(joined(take_names(count, names)), "hole_table;hole_list;pb_add;pb_remove");

    char16_t** labels = nullptr;
    ASSERT_EQ(api::OzmUITabLabelsGet_v(0, dialog, "main_tab", &count, &labels), OZM_TK_NO_ERROR);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(std::u16string(labels[0]), u"Holes");
    EXPECT_EQ(std::u16string(labels[2]), u"Empty");
    api::OzmWstringarrayFree_v(0, labels, count);

    ASSERT_EQ(api::OzmUIListNamesGet_v(0, dialog, "hole_list", &count, &names), OZM_TK_NO_ERROR);
    EXPECT_EQ(joined(take_names(count, names)), "h1;h2;h3");
    ASSERT_EQ(api::OzmUIDialogComponentsCollect_v(0, dialog, "layout", &count, &names), OZM_TK_NO_ERROR);
    EXPECT_EQ(joined(take_names(count, names)), "page_holes;page_values;page_empty");
}

TEST_F(DialogFixture, RefusesWhatTheDialogDoesNotHold) {
    char* kind = nullptr;
    EXPECT_EQ(api::OzmUIComponentClassnameGet_v(0, dialog, "no_such", &kind), OZM_TK_E_NOT_FOUND);
    // A call of one kind does not reach a component of another.
    EXPECT_EQ(api::OzmUIInputpanelValueSet_v(0, dialog, "chk_ok", u"x"), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(api::OzmUIDialogCreate_v(0, dialog, dialog, resource_dir.c_str()), OZM_TK_E_FOUND);
    EXPECT_EQ(api::OzmUIDialogCreate_v(0, "other", "no_such_resource", resource_dir.c_str()),
              OZM_TK_E_NOT_FOUND);
    char* selected[] = {const_cast<char*>("h9")};
    EXPECT_EQ(api::OzmUIListSelectednamesSet_v(0, dialog, "hole_list", 1, selected), OZM_TK_E_NOT_FOUND);
}

TEST_F(DialogFixture, AnEmptyTabPageAndLayoutHaveNoChildren) {
    int count = -1;
    char** names = nullptr;
    EXPECT_EQ(api::OzmUILayoutChildnamesGet_v(0, dialog, "page_empty", &count, &names), OZM_TK_NO_ERROR);
    EXPECT_EQ(count, 0);
    api::OzmStringarrayFree_v(0, names, count);
    // A tab added at run time has no pages yet, so no labels.
    ASSERT_EQ(api::OzmUILayoutTabAdd_v(0, dialog, "page_empty", "new_tab", nullptr), OZM_TK_NO_ERROR);
    char16_t** labels = nullptr;
    EXPECT_EQ(api::OzmUITabLabelsGet_v(0, dialog, "new_tab", &count, &labels), OZM_TK_NO_ERROR);
    EXPECT_EQ(count, 0);
    api::OzmWstringarrayFree_v(0, labels, count);
}

TEST_F(DialogFixture, TheScriptSetsValuesFiresActionsAndExits) {
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", on_ok, &seen);
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_Cancel", on_cancel, nullptr);
    api::OzmUIDialogCloseActionSet_v(0, dialog, on_cancel, nullptr);
    struct Case {
        const char* script;
        int status;
        OzmBoolean checked;
        std::u16string name;
        const char* call;
    };
    const Case cases[] = {
        {"set test_dialog ip_name two  words\nset test_dialog chk_ok 1\naction test_dialog pb_OK\n", 1, 1,
         u"two  words", "test_dialog.pb_OK data"},
        {"set test_dialog chk_ok 0\naction test_dialog pb_Cancel activate\n", 0, -1, u"",
         "test_dialog.pb_Cancel"},
        {"exit-dialog test_dialog -3\n", -3, -1, u"", nullptr},
        // Closing the window is the dialog's own close action.
        {"action test_dialog test_dialog\n", 0, -1, u"", "test_dialog.test_dialog"},
        // The Escape key closes the window.
        {"escape\n", 0, -1, u"", "test_dialog.test_dialog"},
    };
    for (const Case& c : cases) {
        seen = Seen{};
        play(c.script);
        int status = 99;
        ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR) << c.script;
        EXPECT_EQ(status, c.status) << c.script;
        EXPECT_EQ(seen.checked, c.checked) << c.script;
        EXPECT_EQ(seen.name, c.name) << c.script;
        EXPECT_EQ(seen.calls.size(), c.call ? 1u : 0u) << c.script;
        if (c.call && !seen.calls.empty()) {
            EXPECT_EQ(seen.calls[0], c.call);
        }
        EXPECT_TRUE(session().script.at_end()) << c.script;
        EXPECT_TRUE(has_event("dialog test_dialog ended status=" + std::to_string(c.status))) << c.script;
    }
}

// The dialog is the toolkit's: what the script sets shows in the toolkit's components, and the
// Escape key without a close action ends the run as a user abort.
TEST_F(DialogFixture, ValuesReachTheToolkitsComponentsAndEscapeAborts) {
    play("set test_dialog chk_ok 1\nset test_dialog ip_name typed\nset test_dialog om_kind blind\nescape\n");
    int status = 99;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    EXPECT_EQ(status, OZM_TK_USER_ABORT);
    const DBHandle check = ui::toolkit::find(dialog, "chk_ok");
    ASSERT_NE(check, DB_NULL_HANDLE);
    int32_t set = 0;
    EXPECT_TRUE(ui::toolkit::read_int(check, uiattr::kSet, &set));
    EXPECT_EQ(set, 1);
    std::u16string value;
    EXPECT_TRUE(ui::toolkit::read_text(ui::toolkit::find(dialog, "ip_name"), uiattr::kValue, &value));
    EXPECT_EQ(value, u"typed");
    std::vector<std::string> selected;
    EXPECT_TRUE(ui::toolkit::read_names(ui::toolkit::find(dialog, "om_kind"), uiattr::k_SelectedNames, &selected));
    EXPECT_EQ(selected, (std::vector<std::string>{"blind"}));
    EXPECT_EQ(ui::toolkit::class_name(check), "CheckButton");
}

// Columns NR and TYPE, rows a and b, and in the cell (b, NR) a copy of pb_add named b_button.
void table_with_a_copy() {
    std::vector<std::string> rows = {"a", "b"}, columns = {"NR", "TYPE"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 2, cl.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 2, r.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableCellComponentCopy_v(0, dialog, "hole_table", "b", "NR", dialog, "pb_add", "b_button"),
              OZM_TK_NO_ERROR);
}

// A copy the plug-in puts into a table cell is the toolkit's component in that cell, of its
// template's class, and a press on it reaches the action the plug-in gave the copy.
TEST_F(DialogFixture, ACellsCopyIsTheToolkitsComponentInTheTable) {
    table_with_a_copy();
    ASSERT_EQ(api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "b_button", on_ok, &seen), OZM_TK_NO_ERROR);
    play("action test_dialog b_button\n");
    int status = 99;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    const DBHandle copy = ui::toolkit::find(dialog, "b_button");
    ASSERT_NE(copy, DB_NULL_HANDLE);
    EXPECT_EQ(ui::toolkit::class_name(copy), "PushButton");
    EXPECT_EQ(db_parent_key(copy), ui::toolkit::find(dialog, "hole_table"));
    std::u16string label;
    EXPECT_TRUE(ui::toolkit::read_text(copy, uiattr::kLabel, &label));
    EXPECT_EQ(label, u"Add") << "the template's label";
    EXPECT_EQ(status, 1);
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"test_dialog.b_button data"}));
}

// A row added while the dialog shows gives the toolkit's table new row names, which empty its cells:
// the copy already made in a cell is put back into it.
void add_row(char* d, char*, OzmAppData) {
    char row[] = "c";
    char* rows[] = {row};
    api::OzmUITableRowsInsert_v(0, d, "hole_table", "b", 1, rows);
}

std::string cell_component(const char* d, const char* row, const char* column) {
    char* name = nullptr;
    if (ui_do_operation(d, "hole_table", 2161, row, column, uiattr::kComponent, &name, 0) != 0 || !name) {
        return "<unreadable>";
    }
    std::string out = name;
    freemem(name);
    return out;
}

void note_cell_and_exit(char* d, char*, OzmAppData) {
    seen.calls.push_back("b/NR holds " + cell_component(d, "b", "NR"));
    api::OzmUIDialogExit_v(0, d, 1);
}

TEST_F(DialogFixture, ACellsCopyStaysInItsCellWhenRowsAreAdded) {
    table_with_a_copy();
    ASSERT_EQ(api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_add", add_row, nullptr), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "b_button", note_cell_and_exit, nullptr),
              OZM_TK_NO_ERROR);
    play("action test_dialog pb_add\naction test_dialog b_button\n");
    int status = 99;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(rows_of("hole_table"), "a;b;c");
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"b/NR holds b_button"}));
}

TEST_F(DialogFixture, EveryActionOfAnEventIsCalledInTheOrderItWasSet) {
    // A dialog's own OK hook and the wrapper of its button both hear the press.
    int other = 0;
    ASSERT_EQ(api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", on_cancel, nullptr),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", on_ok, &other), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", on_ok, &seen), OZM_TK_NO_ERROR);
    ui::Dialog* d = session().dialogs.dialog(dialog);
    ASSERT_TRUE(session().dialogs.fire(*d, "pb_OK", "activate"));
    // A function set again keeps its place and takes the new data.
    EXPECT_EQ(seen.calls, (std::vector<std::string>{"test_dialog.pb_OK", "test_dialog.pb_OK data"}));
    EXPECT_EQ(d->exit_status, 1);
    ASSERT_EQ(api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", nullptr, nullptr), OZM_TK_NO_ERROR);
    EXPECT_FALSE(session().dialogs.fire(*d, "pb_OK", "activate"));
}

TEST_F(DialogFixture, ADialogOpenedFromACallbackReturnsItsStatusToTheOuterLoop) {
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_add", open_inner, nullptr);
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", on_ok, nullptr);
    play("action test_dialog pb_add\n"
         "set test_inner ip_answer 42\n"
         "action test_inner pb_OK\n"
         "action test_dialog pb_OK\n");
    int status = 0;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(seen.inner_status, 7);
    const std::vector<std::string> expected = {"test_dialog.pb_add", "test_inner ok", "inner answered 42",
                                               "test_dialog.pb_OK"};
    EXPECT_EQ(seen.calls, expected);
}

TEST_F(DialogFixture, AMessageDialogInsideACallbackTakesTheNextAnswer) {
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_remove", ask_question, nullptr);
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", on_ok, nullptr);
    play("action test_dialog pb_remove\nanswer 4\naction test_dialog pb_OK\n");
    int status = 0;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    EXPECT_EQ(status, 1);
    const std::vector<std::string> expected = {"test_dialog.pb_remove answered 4", "test_dialog.pb_OK"};
    EXPECT_EQ(seen.calls, expected);
}

// The host's message dialog with the buttons of these codes.
int show_box(int type, const std::vector<int>& codes, int default_code, int* pressed) {
    OzmArray buttons = nullptr;
    api::OzmArrayAlloc_v(0, 0, sizeof(int), 1, &buttons);
    for (int code : codes) {
        api::OzmArrayObjectAdd_v(0, &buttons, -1, 1, &code);
    }
    const int status = api::OzmUIMessageDialogDisplay_v(0, type, u"Tavolix", u"Go on?", buttons, default_code, pressed);
    api::OzmArrayFree_v(0, &buttons);
    return status;
}

// The host's message dialog is the toolkit's message box: the asked buttons show (and stay so until
// the next box), the script's answer presses one as a person would and comes back as its host code,
// an escape aborts the box, and a picture is taken while it is up. What the box cannot show is refused
// before the script is asked.
TEST(MessageBoxes, TheAnswerPressesTheBoxsButtonAndComesBackAsItsCode) {
    struct Case {
        const char* what;
        int type;
        std::vector<int> offered;
        int default_code;
        const char* script;
        int status;
        int pressed;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"question, yes", 3, {4, 7}, 7, "answer 4\n", OZM_TK_NO_ERROR, 4, {"yes", "cancel"}},
        {"question, the default cancel", 3, {4, 7}, 7, "answer 7\n", OZM_TK_NO_ERROR, 7, {"yes", "cancel"}},
        {"question, no", 3, {4, 5}, 5, "answer 5\n", OZM_TK_NO_ERROR, 5, {"yes", "no"}},
        {"information, OK", 2, {6}, 6, "answer 6\n", OZM_TK_NO_ERROR, 6, {"ok"}},
        {"warning, OK of two", 1, {6, 7}, 6, "answer 6\n", OZM_TK_NO_ERROR, 6, {"ok", "cancel"}},
        {"error, escaped", 0, {6}, 6, "escape\n", OZM_TK_USER_ABORT, -1, {"ok"}},
    };
    const std::string pictures = "message_pictures";
    std::filesystem::remove_all(pictures);
    std::filesystem::create_directories(pictures);
    session().dialogs.set_picture_folder(pictures);
    int shown_boxes = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session().script = Script::parse(c.script, "box.script");
        int pressed = -1;
        EXPECT_EQ(show_box(c.type, c.offered, c.default_code, &pressed), c.status);
        EXPECT_EQ(pressed, c.pressed);
        EXPECT_TRUE(session().script.at_end());
        std::vector<std::string> shown;
        for (const char* name : {"abort", "retry", "ignore", "yes", "no", "ok", "confirm", "cancel", "close"}) {
            int32_t visible = 0;
            if (kormo::ui::toolkit::read_int(kormo::ui::toolkit::find(kormo::ui::toolkit::kMessageBox, name),
                                             uiattr::kVisible, &visible) &&
                visible != 0) {
                shown.emplace_back(name);
            }
        }
        EXPECT_EQ(shown, c.shown);
        ++shown_boxes;
        EXPECT_TRUE(std::filesystem::exists(pictures + "/message_dialog-" + std::to_string(shown_boxes) + ".png"));
    }
    // Not the four kinds, no buttons, or a code of no button of the box: refused, the script untouched.
    for (const auto& [type, codes] : std::vector<std::pair<int, std::vector<int>>>{{4, {6}}, {2, {}}, {3, {4, 9}}}) {
        session().script = Script::parse("answer 6\n", "box.script");
        int pressed = -1;
        EXPECT_EQ(show_box(type, codes, 6, &pressed), OZM_TK_BAD_INPUTS) << type;
        EXPECT_FALSE(session().script.at_end()) << type;
    }
    session().dialogs.set_picture_folder("");
}

TEST_F(DialogFixture, ShowingFiresThePostManageNotificationOnce) {
    api::OzmUIDrawingareaPostmanagenotifyActionSet_v(0, dialog, "preview_da", on_post_manage, nullptr);
    play("exit-dialog test_dialog 0\n");
    int status = -1;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    const std::vector<std::string> expected = {"test_dialog.preview_da post-manage"};
    EXPECT_EQ(seen.calls, expected);
    EXPECT_TRUE(has_event("dialog test_dialog component preview_da drawing=1"));
}

// What a showing brings the plug-in: each callback noted with whether the toolkit holds a binding of
// that event for the component, and whether the toolkit is dispatching that very action as it calls.
void on_shown_event(char* d, char* component, OzmAppData data) {
    const auto* event = static_cast<const char*>(data);
    const DBHandle shown = ui::toolkit::find(d, component);
    const int action = ui::toolkit::action_id(event);
    DBHandle running = DB_NULL_HANDLE;
    int running_action = -1;
    const bool dispatched =
        _ui_krn_current_action(nullptr, &running, nullptr, nullptr, nullptr, &running_action) == 0 &&
        running == shown && running_action == action;
    const bool bound = shown != DB_NULL_HANDLE && _ui_krn_action_is_set(shown, action) == 1;
    seen.calls.push_back(std::string(component) + " " + event + (bound ? "" : " unbound") +
                         (dispatched ? " dispatched" : ""));
}

// The toolkit's own post-manage notification of the area, set straight in the toolkit.
int on_toolkit_manages(void*, void*) {
    seen.calls.push_back("the toolkit manages preview_da");
    return 0;
}

TEST_F(DialogFixture, AShowingBringsActivateThenResizeAndPostManageThroughTheToolkit) {
    static char activate[] = "activate", resize[] = "resize", post_manage[] = "postmanagenotify";
    ASSERT_EQ(ui_add_action(dialog, "preview_da", UI_POST_MANAGE_NOTIFY_ACTION, on_toolkit_manages, nullptr,
                            nullptr),
              0);
    api::OzmUIDialogActivateActionSet_v(0, dialog, on_shown_event, activate);
    api::OzmUIDrawingareaResizeActionSet_v(0, dialog, "preview_da", on_shown_event, resize);
    api::OzmUIDrawingareaPostmanagenotifyActionSet_v(0, dialog, "preview_da", on_shown_event, post_manage);
    // Once a showing, in this order; the post-manage comes within the toolkit's own manage.
    const std::vector<std::string> one_showing = {
        "test_dialog activate dispatched", "preview_da resize dispatched", "the toolkit manages preview_da",
        "preview_da postmanagenotify"};
    // Managed again as it shows, the area keeps the size its dialog gave it.
    auto area_sizes = [] {
        int width = 0, height = 0, drawing_width = 0, drawing_height = 0;
        api::OzmUIDrawingareaSizeGet_v(0, dialog, "preview_da", &width, &height);
        api::OzmUIDrawingareaDrawingwidthGet_v(0, dialog, "preview_da", &drawing_width);
        api::OzmUIDrawingareaDrawingheightGet_v(0, dialog, "preview_da", &drawing_height);
        return std::vector<int>{width, height, drawing_width, drawing_height};
    };
    const std::vector<int> laid_out = area_sizes();
    std::vector<std::string> expected;
    for (int showing = 1; showing <= 2; ++showing) {
        play("exit-dialog test_dialog 0\n");
        int status = -1;
        ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
        expected.insert(expected.end(), one_showing.begin(), one_showing.end());
        EXPECT_EQ(seen.calls, expected) << "showing " << showing;
        EXPECT_EQ(area_sizes(), laid_out) << "showing " << showing;
    }
}

// A drawing area the plug-in puts into a table cell or adds to a page has them too, once each a
// showing: from the toolkit where it shows the area, else directly.
TEST_F(DialogFixture, APluginsDrawingAreaHasItsResizeAndPostManageOnceAShowing) {
    struct Case {
        const char* what;
        std::function<void()> make;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"copied into a table cell",
         [] {
             std::vector<std::string> rows = {"a"}, columns = {"NR"};
             auto r = words(rows), cl = words(columns);
             api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 1, cl.data());
             api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 1, r.data());
             api::OzmUITableCellComponentCopy_v(0, dialog, "hole_table", "a", "NR", dialog, "preview_da",
                                                "a_area");
         },
         {"a_area resize dispatched", "a_area postmanagenotify"}},
        {"added to a page, which the toolkit does not show",
         [] { api::OzmUILayoutDrawingareaAdd_v(0, dialog, "page_empty", "a_area", nullptr); },
         {"a_area resize unbound", "a_area postmanagenotify unbound"}},
    };
    static char resize[] = "resize", post_manage[] = "postmanagenotify";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(api::OzmUIDialogDestroy_v(0, dialog), OZM_TK_NO_ERROR);
        ASSERT_EQ(api::OzmUIDialogCreate_v(0, dialog, dialog, resource_dir.c_str()), OZM_TK_NO_ERROR);
        c.make();
        ASSERT_EQ(api::OzmUIDrawingareaResizeActionSet_v(0, dialog, "a_area", on_shown_event, resize),
                  OZM_TK_NO_ERROR);
        ASSERT_EQ(api::OzmUIDrawingareaPostmanagenotifyActionSet_v(0, dialog, "a_area", on_shown_event,
                                                                   post_manage),
                  OZM_TK_NO_ERROR);
        for (int showing = 1; showing <= 2; ++showing) {
            seen.calls.clear();
            play("exit-dialog test_dialog 0\n");
            int status = -1;
            ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
            EXPECT_EQ(seen.calls, c.calls) << "showing " << showing;
        }
    }
}

TEST_F(DialogFixture, AStepTheDialogCannotTakeFailsTheScript) {
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", on_ok, nullptr);
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"", "OzmUIDialogActivate\\(\"test_dialog\"\\) asks for input .* has no more steps"},
        {"text hello\n", "OzmUIDialogActivate\\(\"test_dialog\"\\) asks for input .* is \"text hello\""},
        {"action test_inner pb_OK\n", "is for the dialog test_inner, but the dialog test_dialog"},
        {"action test_dialog pb_Cancel\n", "pb_Cancel of the dialog test_dialog has no activate action"},
        {"set test_dialog hole_list h9\n", "hole_list holds no item h9"},
        {"set test_dialog no_such 1\n", "has no component no_such"},
    };
    for (const Case& c : cases) {
        play(c.script);
        int status = 0;
        EXPECT_EXIT(api::OzmUIDialogActivate_v(0, dialog, &status),
                    ::testing::ExitedWithCode(exit_script_failed), c.message)
            << c.script;
    }
}

TEST_F(DialogFixture, TableRowsFollowTheRulesCallersRelyOn) {
    struct Case {
        const char* what;
        std::vector<std::string> existing;
        const char* after;
        std::vector<std::string> inserted;
        int status;
        const char* rows;
    };
    const Case cases[] = {
        {"the first rows, after a name the empty table lacks", {}, "no_row_yet", {"r1", "r2"}, 0, "r1;r2"},
        {"after a name the table lacks: at the end", {"r1"}, "no_row_yet", {"r2"}, 0, "r1;r2"},
        {"after none: at the top", {"r1"}, nullptr, {"r0"}, 0, "r0;r1"},
        {"after a row: behind it", {"r1", "r3"}, "r1", {"r2"}, 0, "r1;r2;r3"},
        {"a duplicate row name", {"r1", "r2"}, "r2", {"r1"}, OZM_TK_E_FOUND, "r1;r2"},
        {"a name twice in one insert", {}, nullptr, {"a", "a"}, OZM_TK_E_FOUND, ""},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(api::OzmUIDialogDestroy_v(0, dialog), OZM_TK_NO_ERROR);
        ASSERT_EQ(api::OzmUIDialogCreate_v(0, dialog, dialog, resource_dir.c_str()), OZM_TK_NO_ERROR);
        std::vector<std::string> existing = c.existing, inserted = c.inserted;
        auto e = words(existing), i = words(inserted);
        ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, static_cast<int>(e.size()),
                                              e.data()),
                  OZM_TK_NO_ERROR)
            << c.what;
        EXPECT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", c.after, static_cast<int>(i.size()),
                                              i.data()),
                  c.status)
            << c.what;
        EXPECT_EQ(rows_of("hole_table"), c.rows) << c.what;
    }
}

TEST_F(DialogFixture, RenamingRowsKeepsTheirCells) {
    std::vector<std::string> rows = {"a", "b", "c"}, columns = {"NR", "TYPE"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 2, cl.data()),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 3, r.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableCellLabelSet_v(0, dialog, "hole_table", "a", "NR", u"first"), OZM_TK_NO_ERROR);
    struct Case {
        const char* what;
        std::vector<std::string> names;
        int status;
        const char* rows;
        const char* cell_row; // the row whose NR cell reads "first" afterwards
    };
    const Case cases[] = {
        {"fewer names than rows rename the first rows", {"x", "y"}, 0, "x;y;c", "x"},
        {"a rename that would hold a name twice", {"c"}, OZM_TK_E_FOUND, "x;y;c", "x"},
        {"as many names as rows", {"y", "x", "z"}, 0, "y;x;z", "y"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names = c.names;
        auto n = words(names);
        EXPECT_EQ(api::OzmUITableRownamesSet_v(0, dialog, "hole_table", static_cast<int>(n.size()), n.data()),
                  c.status)
            << c.what;
        EXPECT_EQ(rows_of("hole_table"), c.rows) << c.what;
        char16_t* label = nullptr;
        ASSERT_EQ(api::OzmUITableCellLabelGet_v(0, dialog, "hole_table", c.cell_row, "NR", &label),
                  OZM_TK_NO_ERROR)
            << c.what;
        EXPECT_EQ(std::u16string(label), u"first") << c.what;
        api::OzmWstringFree_v(0, label);
    }
}

TEST_F(DialogFixture, CellsShowOnlyComponentsOfTheirDialog) {
    std::vector<std::string> rows = {"r1"}, columns = {"c1"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 1, cl.data()),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 1, r.data()), OZM_TK_NO_ERROR);
    struct Case {
        const char* what;
        const char* row;
        const char* component;
        int status;
        const char* shown; // the cell's component afterwards
    };
    const Case cases[] = {
        {"a component the dialog lacks is refused", "r1", "no_such_pb", OZM_TK_E_NOT_FOUND, ""},
        {"a component of the dialog", "r1", "pb_add", 0, "pb_add"},
        {"a cell the table lacks", "r9", "pb_add", OZM_TK_E_NOT_FOUND, "pb_add"},
        {"an empty name clears the cell", "r1", "", 0, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(api::OzmUITableCellComponentNameSet_v(0, dialog, "hole_table", c.row, "c1", c.component),
                  c.status)
            << c.what;
        char* name = nullptr;
        ASSERT_EQ(api::OzmUITableCellComponentNameGet_v(0, dialog, "hole_table", "r1", "c1", &name),
                  OZM_TK_NO_ERROR);
        EXPECT_STREQ(name, c.shown) << c.what;
        api::OzmStringFree_v(0, name);
    }
    // A copy of a template component lands in the cell under its new name, and only once.
    EXPECT_EQ(api::OzmUITableCellComponentCopy_v(0, dialog, "hole_table", "r1", "c1", dialog, "pb_add",
                                                 "r1check_pb"),
              OZM_TK_NO_ERROR);
    char16_t* text = nullptr;
    ASSERT_EQ(api::OzmUIPushbuttonTextGet_v(0, dialog, "r1check_pb", &text), OZM_TK_NO_ERROR);
    EXPECT_EQ(std::u16string(text), u"Add");
    api::OzmWstringFree_v(0, text);
    EXPECT_EQ(api::OzmUITableCellComponentCopy_v(0, dialog, "hole_table", "r1", "c1", dialog, "pb_add",
                                                 "r1check_pb"),
              OZM_TK_E_FOUND);
    EXPECT_EQ(api::OzmUITableCellComponentDelete_v(0, dialog, "hole_table", "r1", "c1"), OZM_TK_NO_ERROR);
    EXPECT_EQ(api::OzmUIPushbuttonTextGet_v(0, dialog, "r1check_pb", &text), OZM_TK_E_NOT_FOUND);
}

// A set step chooses table cells and tree nodes in the toolkit's components, as a person's choice
// would, and the plug-in's tree nodes are the toolkit tree's.
TEST_F(DialogFixture, SetStepsChooseTableCellsAndTreeNodesInTheToolkit) {
    std::vector<std::string> rows = {"r1", "r2"}, columns = {"c1", "c2"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 2, cl.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 2, r.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "top", u"Top", nullptr, "group"), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "leaf", u"Leaf", "top", "item"), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "other", u"Other", "top", "item"), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeExpand_v(0, dialog, "value_tree", "top", 0), OZM_TK_NO_ERROR);
    std::vector<std::string> table_chosen, tree_chosen;
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", [](char* d, char*, OzmAppData) {
        api::OzmUIDialogExit_v(0, d, 1);
    }, nullptr);
    play("set test_dialog hole_table r2 c1\nset test_dialog value_tree leaf\naction test_dialog pb_OK\n");
    int status = 0;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    EXPECT_EQ(status, 1);
    const DBHandle tree = ui::toolkit::find(dialog, "value_tree");
    ASSERT_TRUE(ui::toolkit::read_names(tree, uiattr::k_SelectedNames, &tree_chosen));
    EXPECT_EQ(joined(tree_chosen), "leaf");
    const DBHandle table = ui::toolkit::find(dialog, "hole_table");
    ASSERT_TRUE(ui::toolkit::read_names(table, uiattr::k_SelectedNames, &table_chosen));
    EXPECT_EQ(joined(table_chosen), "r2;c1");
    int count = 0;
    char** names = nullptr;
    ASSERT_EQ(api::OzmUITreeSelectednamesGet_v(0, dialog, "value_tree", &count, &names), OZM_TK_NO_ERROR);
    EXPECT_EQ(joined(take_names(count, names)), "leaf");
}

// A drawing area's colours go to the toolkit's drawing area as its colour words: the host's sixteen
// codes through the palette, a colour word as it stands.
TEST_F(DialogFixture, DrawingColoursReachTheToolkitsArea) {
    struct Case {
        int color;
        int32_t word;
    };
    const Case cases[] = {
        {0, 0x1000000},         {7, 0x1C0C0C0},  {9, 0x1FF0000},
        {12, 0x10000FF},        {15, 0x1FFFFFF}, {0x1336699, 0x1336699},
    };
    const DBHandle area = ui::toolkit::find(dialog, "preview_da");
    ASSERT_NE(area, DB_NULL_HANDLE);
    for (const Case& c : cases) {
        ASSERT_EQ(api::OzmUIDrawingareaBackgroundcolorSet_v(0, dialog, "preview_da", c.color), OZM_TK_NO_ERROR);
        ASSERT_EQ(api::OzmUIDrawingareaFgcolorSet_v(0, dialog, "preview_da", c.color), OZM_TK_NO_ERROR);
        int32_t background = 0;
        int32_t foreground = 0;
        ASSERT_TRUE(ui::toolkit::read_int(area, uiattr::kBackgroundColor, &background));
        ASSERT_TRUE(ui::toolkit::read_int(area, uiattr::k_FGColor, &foreground));
        EXPECT_EQ(background, c.word) << c.color;
        EXPECT_EQ(foreground, c.word) << c.color;
    }
}

// What the plug-in sets before the dialog shows is what the toolkit's components show: a list's check
// boxes and a table's chosen cells.
TEST_F(DialogFixture, CheckStatesAndChosenCellsShowInTheToolkit) {
    std::vector<std::string> rows = {"r1", "r2"}, columns = {"c1", "c2"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 2, cl.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 2, r.data()), OZM_TK_NO_ERROR);
    std::vector<std::string> pair = {"r1", "c2"};
    auto p = words(pair);
    ASSERT_EQ(api::OzmUITableSelectednamesSet_v(0, dialog, "hole_table", 2, p.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIListStateSet_v(0, dialog, "hole_list", "h2", 1), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIListStateSet_v(0, dialog, "hole_list", "h3", 2), OZM_TK_NO_ERROR);
    play("exit-dialog test_dialog 0\n");
    int status = -1;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    std::vector<int32_t> states;
    ASSERT_TRUE(ui::toolkit::read_ints(ui::toolkit::find(dialog, "hole_list"), uiattr::k_ItemStates, &states));
    EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 2}));
    std::vector<std::string> chosen;
    ASSERT_TRUE(ui::toolkit::read_names(ui::toolkit::find(dialog, "hole_table"), uiattr::k_SelectedNames, &chosen));
    EXPECT_EQ(joined(chosen), "r1;c2");
}

TEST_F(DialogFixture, TableSelectionsArePairsOfHeldCells) {
    std::vector<std::string> rows = {"r1", "r2"}, columns = {"c1", "c2"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 2, cl.data()),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 2, r.data()), OZM_TK_NO_ERROR);
    struct Case {
        std::vector<std::string> pairs;
        int status;
        const char* selected;
    };
    const Case cases[] = {
        {{"r1", "c2", "r2", "c1"}, 0, "r1;c2;r2;c1"},
        {{"r1"}, OZM_TK_BAD_INPUTS, "r1;c2;r2;c1"},
        {{"r3", "c1"}, OZM_TK_E_NOT_FOUND, "r1;c2;r2;c1"},
        {{}, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> pairs = c.pairs;
        auto p = words(pairs);
        EXPECT_EQ(
            api::OzmUITableSelectednamesSet_v(0, dialog, "hole_table", static_cast<int>(p.size()), p.data()),
            c.status)
            << joined(c.pairs);
        int count = 0;
        char** names = nullptr;
        ASSERT_EQ(api::OzmUITableSelectednamesGet_v(0, dialog, "hole_table", &count, &names),
                  OZM_TK_NO_ERROR);
        EXPECT_EQ(joined(take_names(count, names)), c.selected) << joined(c.pairs);
    }
    // Deleting a row drops its cells from the selection.
    std::vector<std::string> pairs = {"r1", "c1", "r2", "c2"};
    auto p = words(pairs);
    ASSERT_EQ(api::OzmUITableSelectednamesSet_v(0, dialog, "hole_table", 4, p.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsDelete_v(0, dialog, "hole_table", 1, r.data()), OZM_TK_NO_ERROR);
    int count = 0;
    char** names = nullptr;
    ASSERT_EQ(api::OzmUITableSelectednamesGet_v(0, dialog, "hole_table", &count, &names), OZM_TK_NO_ERROR);
    EXPECT_EQ(joined(take_names(count, names)), "r2;c2");
}

// A table's chosen cells are the toolkit's table's: several the plug-in chooses show chosen there (a
// single-choice table would keep none), and cells a person chooses afterwards, with no callback to
// bring kormo word of them, are the ones the plug-in reads.
TEST_F(DialogFixture, ATablesChoiceIsTheToolkits) {
    fill_table({"r1", "r2"}, {"c1", "c2"});
    check_choices("hole_table", api::OzmUITableSelectednamesSet_v, api::OzmUITableSelectednamesGet_v,
                  {
                      {{"r1", "c2", "r2", "c1"}, u"", "r1;c2;r2;c1"},
                      {{"r1", "c1"}, u"~ Select `test_dialog` `hole_table` 2 `r2` `c2`", "r2;c2"},
                      {{"r1", "c1", "r2", "c2"}, u"~ Select `test_dialog` `hole_table` 2 `r1` `c2`", "r1;c2"},
                      {{}, u"", ""},
                  });
}

TEST_F(DialogFixture, TheDumpRecordsWhatThePluginChangedAndTheStatus) {
    api::OzmUILabelTextSet_v(0, dialog, "no_label_here", u"x"); // refused, records nothing
    api::OzmUIInputpanelValueSet_v(0, dialog, "ip_name", u"M8");
    api::OzmUIPushbuttonDisable_v(0, dialog, "pb_remove");
    play("exit-dialog test_dialog 1\n");
    int status = 0;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    EXPECT_TRUE(has_event("dialog test_dialog shown"));
    EXPECT_TRUE(has_event("dialog test_dialog component ip_name value=\"M8\""));
    EXPECT_TRUE(has_event("dialog test_dialog component pb_remove enabled=0"));
    EXPECT_FALSE(has_event("dialog test_dialog component pb_add"));
    EXPECT_TRUE(has_event("dialog test_dialog ended status=1"));
}

TEST(DialogResources, BrokenTextIsRefusedWithTheToolkitsMessage) {
    struct Case {
        const char* text;
        const char* message; // what the toolkit's parser writes
    };
    const Case cases[] = {
        {"(Dialog d (Components (PushButton b))", "Unexpected end of file found"},
        {"\n\nDialog d", "Line 3: Expected '('"},
        {"(Dialog d (Components (PushButton \"b))", "Unexpected end of file found"},
        {"()", "Function name missing"},
    };
    for (const Case& c : cases) {
        std::ofstream("broken.res") << c.text;
        ::testing::internal::CaptureStderr();
        try {
            ui::read_dialog_resources("broken.res");
            ADD_FAILURE() << "read: " << c.text;
        } catch (const ui::ResourceError& e) {
            EXPECT_NE(std::string(e.what()).find("broken.res"), std::string::npos) << e.what();
        }
        std::string messages = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(messages.find(c.message), std::string::npos) << messages;
    }
}

// Every cut of a good file either reads or is refused; none makes the reading fail otherwise.
TEST(DialogResources, EveryCutOfAGoodFileReadsOrIsRefused) {
    std::ifstream in(resource_dir + "/test_dialog.res");
    std::stringstream text;
    text << in.rdbuf();
    std::string whole = text.str();
    int refused = 0;
    for (std::size_t n = 0; n < whole.size(); n += 7) {
        std::ofstream("cut.res") << whole.substr(0, n);
        try {
            ui::read_dialog_resources("cut.res");
        } catch (const ui::ResourceError&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    std::vector<ui::ResourceDialog> read = ui::read_dialog_resources(resource_dir + "/test_dialog.res");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].title, u"Test dialog");
}

// The plug-in's dialogs load from its resource folder with the components its dialogs look up.
TEST(DialogResources, ThePluginsDialogsLoadWithTheirComponents) {
    struct Case {
        const char* resource;
        std::vector<std::pair<const char*, const char*>> components; // name, class
    };
    const Case cases[] = {
        {"tvq_select_config", {{"info_lb", "Label"}, {"defconfig_li", "List"}, {"ok_btn", "PushButton"}}},
        {"tvq_user_select", {{"check_others", "CheckButton"}, {"deftable_list_om", "OptionMenu"}}},
        {"tvq_info_about",
         {{"AppDeveloperMail", "PushButton"}, {"CmpCountry", "Label"}, {"OK", "PushButton"}}},
        {"tvq_color", {{"r_edit", "InputPanel"}, {"g_slider", "Slider"}, {"preview_da", "DrawingArea"}}},
        {"tvq_config_output",
         {{"main_tab", "Tab"},
          {"main_table", "Table"},
          {"hc_message_list", "List"},
          {"pb_univ_input", "PushButton"}}},
        {"tvq_cfg_main",
         {{"hc_config_list", "List"},
          {"wert_combo", "OptionMenu"},
          {"holetype_radio", "RadioGroup"},
          {"hole_elements_udf_tab", "Tab"},
          {"udf_color_da", "DrawingArea"},
          {"tree_column_values", "Tree"},
          {"threadnames_edit", "TextArea"}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(api::OzmUIDialogCreate_v(0, c.resource, c.resource, HOST_PLUGIN_RESOURCES), OZM_TK_NO_ERROR)
            << c.resource;
        for (const auto& [name, kind] : c.components) {
            char* found = nullptr;
            ASSERT_EQ(api::OzmUIComponentClassnameGet_v(0, c.resource, name, &found), OZM_TK_NO_ERROR)
                << name;
            EXPECT_STREQ(found, kind) << name;
            api::OzmStringFree_v(0, found);
        }
        api::OzmUIDialogDestroy_v(0, c.resource);
    }
}

TEST(DialogResources, ATablesNamesAndLabelsAreItsColumns) {
    ASSERT_EQ(api::OzmUIDialogCreate_v(0, "tvq_cfg_main", "tvq_cfg_main", HOST_PLUGIN_RESOURCES),
              OZM_TK_NO_ERROR);
    int count = 0;
    char** names = nullptr;
    ASSERT_EQ(api::OzmUITableColumnnamesGet_v(0, "tvq_cfg_main", "column_info_list", &count, &names),
              OZM_TK_NO_ERROR);
    std::vector<std::string> columns(names, names + count);
    api::OzmStringarrayFree_v(0, names, count);
    EXPECT_EQ(columns, (std::vector<std::string>{"column", "number_of_chars", "format", "sort_order",
                                                 "justification", "fontsize"}));
    char16_t** labels = nullptr;
    ASSERT_EQ(api::OzmUITableColumnlabelsGet_v(0, "tvq_cfg_main", "column_info_list", &count, &labels),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(std::u16string(labels[0]), u"Heading");
    api::OzmWstringarrayFree_v(0, labels, count);
    api::OzmUIDialogDestroy_v(0, "tvq_cfg_main");
}

// A radio group of a dialog already laid out takes the plug-in's items in place of its resource's
// buttons, so the plug-in reads back its own names and labels and its choice is chosen among them; a
// choice a person makes afterwards, with no callback to bring kormo word of it, is the one it reads.
TEST(DialogResources, ARadioGroupShowsThePluginsItems) {
    const char* d = "tvq_cfg_main";
    ASSERT_EQ(api::OzmUIDialogCreate_v(0, d, d, HOST_PLUGIN_RESOURCES), OZM_TK_NO_ERROR);
    struct Case {
        std::vector<std::string> names;
        std::vector<std::u16string> labels;
        std::string chosen;
        std::u16string person; // a trail line, or empty
        std::string read;
    };
    const Case cases[] = {
        {{"drill", "tap"}, {u"Drill", u"Tap"}, "tap", u"", "tap"},
        {{"a", "b", "c", "d"}, {u"A", u"B", u"C", u"D"}, "c", u"~ Select `tvq_cfg_main` `holetype_radio` 1 `a`", "a"},
        {{"one"}, {u"One"}, "one", u"", "one"},
    };
    const DBHandle group = ui::toolkit::find(d, "holetype_radio");
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.names));
        std::vector<std::string> names = c.names;
        auto n = words(names);
        ASSERT_EQ(api::OzmUIRadiogroupNamesSet_v(0, d, "holetype_radio", static_cast<int>(n.size()), n.data()),
                  OZM_TK_NO_ERROR);
        std::vector<std::u16string> labels = c.labels;
        std::vector<char16_t*> l;
        for (auto& t : labels) {
            l.push_back(t.data());
        }
        ASSERT_EQ(api::OzmUIRadiogroupLabelsSet_v(0, d, "holetype_radio", static_cast<int>(l.size()), l.data()),
                  OZM_TK_NO_ERROR);
        std::string chosen = c.chosen;
        char* pick[] = {chosen.data()};
        ASSERT_EQ(api::OzmUIRadiogroupSelectednamesSet_v(0, d, "holetype_radio", 1, pick), OZM_TK_NO_ERROR);

        std::vector<std::string> held;
        ASSERT_TRUE(ui::toolkit::read_names(group, uiattr::kNames, &held));
        EXPECT_EQ(held, c.names);
        std::vector<std::u16string> shown;
        ASSERT_TRUE(ui::toolkit::read_texts(group, uiattr::kLabels, &shown));
        EXPECT_EQ(shown, c.labels);
        ASSERT_TRUE(ui::toolkit::read_names(group, uiattr::k_SelectedNames, &held));
        EXPECT_EQ(joined(held), c.chosen);
        int count = 0;
        char** got = nullptr;
        ASSERT_EQ(api::OzmUIRadiogroupNamesGet_v(0, d, "holetype_radio", &count, &got), OZM_TK_NO_ERROR);
        EXPECT_EQ(joined(take_names(count, got)), joined(c.names));
        if (!c.person.empty()) {
            ASSERT_TRUE(ui::toolkit::play_trail_line(c.person));
        }
        ASSERT_EQ(api::OzmUIRadiogroupSelectednamesGet_v(0, d, "holetype_radio", &count, &got), OZM_TK_NO_ERROR);
        EXPECT_EQ(joined(take_names(count, got)), c.read);
    }
    api::OzmUIDialogDestroy_v(0, d);
}

} // namespace

namespace {

std::vector<std::u16string> toolkit_texts(DBHandle component, int attribute) {
    char16_t** texts = nullptr;
    const int count = _ui_attr_retrieve(component, attribute, &texts);
    std::vector<std::u16string> out;
    for (int i = 0; texts && i < count; ++i) {
        out.emplace_back(texts[i] ? texts[i] : u"");
    }
    return out;
}

OzmUISize string_size(const char16_t* text) {
    OzmUISize size{-7, -7};
    EXPECT_EQ(api::OzmUIDrawingareaStringsizeGet_v(0, dialog, "preview_da", text, &size), OZM_TK_NO_ERROR);
    return size;
}

} // namespace

// Sizes the plug-in asks about are the toolkit's: the laid-out sizes of components (none for one on a
// page not shown), the drawing area's drawing size, and text and pictures as its font and files make them.
TEST_F(DialogFixture, SizesAreTheToolkitsMeasures) {
    int dialog_width = 0, dialog_height = 0;
    ASSERT_EQ(api::OzmUIDialogSizeGet_v(0, dialog, &dialog_width, &dialog_height), OZM_TK_NO_ERROR);
    struct Case {
        const char* component;
        int (*size)(int, const char*, const char*, int*, int*);
        bool shown;
    };
    const Case cases[] = {
        {"pb_OK", api::OzmUIPushbuttonSizeGet_v, true},
        {"preview_da", api::OzmUIDrawingareaSizeGet_v, true},
        {"ip_name", api::OzmUIInputpanelSizeGet_v, false}, // on the second page
    };
    for (const Case& c : cases) {
        int width = 0, height = 0;
        ASSERT_EQ(c.size(0, dialog, c.component, &width, &height), OZM_TK_NO_ERROR) << c.component;
        if (c.shown) {
            EXPECT_GT(width, 0) << c.component;
            EXPECT_GT(height, 0) << c.component;
            EXPECT_LT(width, dialog_width) << c.component;
            EXPECT_LT(height, dialog_height) << c.component;
        } else {
            EXPECT_EQ(width, -1) << c.component;
            EXPECT_EQ(height, -1) << c.component;
        }
    }
    int area_width = 0, area_height = 0, drawing_width = 0, drawing_height = 0;
    api::OzmUIDrawingareaSizeGet_v(0, dialog, "preview_da", &area_width, &area_height);
    ASSERT_EQ(api::OzmUIDrawingareaDrawingwidthGet_v(0, dialog, "preview_da", &drawing_width), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIDrawingareaDrawingheightGet_v(0, dialog, "preview_da", &drawing_height), OZM_TK_NO_ERROR);
    EXPECT_GT(drawing_width, 0);
    EXPECT_GT(drawing_height, 0);
    EXPECT_LE(drawing_width, area_width);
    EXPECT_LE(drawing_height, area_height);

    // A proportional font, one line high, taller at a larger size.
    ASSERT_EQ(api::OzmUIDrawingareaFontsizeSet_v(0, dialog, "preview_da", 8), OZM_TK_NO_ERROR);
    const OzmUISize narrow = string_size(u"iiii"), wide = string_size(u"WWWW"), small = string_size(u"W");
    EXPECT_GT(narrow.width, 0);
    EXPECT_GT(wide.width, narrow.width);
    EXPECT_EQ(narrow.height, wide.height);
    EXPECT_EQ(string_size(u"").width, 0);
    ASSERT_EQ(api::OzmUIDrawingareaFontsizeSet_v(0, dialog, "preview_da", 24), OZM_TK_NO_ERROR);
    EXPECT_GT(string_size(u"W").height, small.height);
    EXPECT_GT(string_size(u"W").width, small.width);

    const std::string image = std::string(HOST_PLUGIN_RESOURCES) + "/tvq_images/cfg_types_thru.png";
    OzmUISize picture{0, 0};
    ASSERT_EQ(api::OzmUIDrawingareaImagesizeGet_v(0, dialog, "preview_da", image.c_str(), &picture), OZM_TK_NO_ERROR);
    EXPECT_EQ(picture.width, 16);
    EXPECT_EQ(picture.height, 16);
    EXPECT_EQ(api::OzmUIDrawingareaImagesizeGet_v(0, dialog, "preview_da", "no_such_picture.png", &picture),
              OZM_TK_GENERAL_ERROR);
    EXPECT_EQ(api::OzmUIDrawingareaStringsizeGet_v(0, dialog, "pb_OK", u"x", &picture), OZM_TK_E_NOT_FOUND);
}

// What the plug-in sets on drawing areas, option menus, trees and tables is in the toolkit's
// components, including on a page not shown yet.
TEST_F(DialogFixture, SettingsReachTheToolkitsComponents) {
    const DBHandle area = ui::toolkit::find(dialog, "preview_da");
    ASSERT_EQ(api::OzmUIDrawingareaFontsizeSet_v(0, dialog, "preview_da", 14.5), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIDrawingareaLinestyleSet_v(0, dialog, "preview_da", 2), OZM_TK_NO_ERROR);
    const std::string image = std::string(HOST_PLUGIN_RESOURCES) + "/tvq_images/cfg_types_blind.png";
    std::vector<std::string> images = {image};
    auto i = words(images);
    ASSERT_EQ(api::OzmUIDrawingareaImagesSet_v(0, dialog, "preview_da", 1, i.data()), OZM_TK_NO_ERROR);
    OzmUIPoint at{3, 4};
    ASSERT_EQ(api::OzmUIDrawingareaImageDraw_v(0, dialog, "preview_da", image.c_str(), &at), OZM_TK_NO_ERROR);
    EXPECT_EQ(_ui_attr_retrieve_double(area, uiattr::kFontSize), 14.5);
    int32_t style = 0;
    ASSERT_TRUE(ui::toolkit::read_int(area, uiattr::kLineStyle, &style));
    EXPECT_EQ(style, 2);
    std::vector<std::string> named;
    ASSERT_TRUE(ui::toolkit::read_names(area, uiattr::kImages, &named));
    EXPECT_EQ(named, images);

    std::vector<char16_t*> help = {const_cast<char16_t*>(u"All through"), const_cast<char16_t*>(u"Not through")};
    ASSERT_EQ(api::OzmUIOptionmenuItemhelptextSet_v(0, dialog, "om_kind", 2, help.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIOptionmenuVisiblerowsSet_v(0, dialog, "om_kind", 7), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeBackgroundcolorSet_v(0, dialog, "value_tree", 12), OZM_TK_NO_ERROR);
    std::vector<std::string> rows = {"r1", "r2"}, columns = {"c1", "c2"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 2, cl.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 2, r.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableColumnWidthSet_v(0, dialog, "hole_table", "c2", 9), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableCellBackgroundColorSet_v(0, dialog, "hole_table", "r2", "c1", 9), OZM_TK_NO_ERROR);
    play("exit-dialog test_dialog 0\n");
    int status = -1;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);

    const DBHandle menu = ui::toolkit::find(dialog, "om_kind");
    EXPECT_EQ(toolkit_texts(menu, uiattr::kItemHelpText), (std::vector<std::u16string>{u"All through", u"Not through"}));
    int32_t value = 0;
    ASSERT_TRUE(ui::toolkit::read_int(menu, uiattr::kVisibleRows, &value));
    EXPECT_EQ(value, 7);
    ASSERT_TRUE(ui::toolkit::read_int(ui::toolkit::find(dialog, "value_tree"), uiattr::kBackgroundColor, &value));
    EXPECT_EQ(value, 0x10000FF);
    std::vector<int32_t> widths;
    ASSERT_TRUE(ui::toolkit::read_ints(ui::toolkit::find(dialog, "hole_table"), uiattr::kColumnWidths, &widths));
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[1], 9);
    constexpr int kCellInquireOp = 2161;
    for (const char* row : {"r1", "r2"}) {
        int32_t colour = 0;
        ASSERT_EQ(ui_do_operation(dialog, "hole_table", kCellInquireOp, row, "c1", uiattr::kBackgroundColor, &colour, 0), 0);
        EXPECT_EQ(colour == 0x1FF0000, std::string(row) == "r2") << row;
    }
}

// A cell a person clicks is what the plug-in reads as the table's choice.
TEST_F(DialogFixture, ATableCellAPersonClicksIsReadBack) {
    std::vector<std::string> rows = {"r1", "r2", "r3", "r4", "r5", "r6", "r7"}, columns = {"c1"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 1, cl.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 7, r.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableColumnWidthSet_v(0, dialog, "hole_table", "c1", 400), OZM_TK_NO_ERROR);
    static std::vector<std::string> chosen;
    chosen.clear();
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", [](char* d, char*, OzmAppData) {
        int count = 0;
        char** names = nullptr;
        api::OzmUITableSelectednamesGet_v(0, d, "hole_table", &count, &names);
        chosen = take_names(count, names);
        api::OzmUIDialogExit_v(0, d, 1);
    }, nullptr);
    // The person's click waits in the input queue until the dialog takes input.
    play("action test_dialog pb_add\naction test_dialog pb_OK\n");
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_add", [](char*, char*, OzmAppData) {
        ASSERT_TRUE(ui::toolkit::queue_click(ui::toolkit::find(dialog, "hole_table")));
    }, nullptr);
    int status = 0;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    EXPECT_EQ(status, 1);
    ASSERT_EQ(chosen.size(), 2u) << joined(chosen);
    EXPECT_EQ(chosen[0][0], 'r');
    EXPECT_EQ(chosen[1], "c1");
}

// A check button a person turns, a text a person types and an item a person chooses while the dialog
// waits are what the plug-in reads, and what the plug-in then sets is what the toolkit's components show.
TEST_F(DialogFixture, WhatAPersonTurnsOrTypesIsReadBack) {
    static OzmBoolean state = -1;
    static std::u16string typed;
    static std::string chosen_kind;
    state = -1;
    typed.clear();
    chosen_kind.clear();
    ASSERT_EQ(api::OzmUIInputpanelValueSet_v(0, dialog, "ip_name", u"M6"), OZM_TK_NO_ERROR);
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_Cancel", [](char*, char*, OzmAppData) {
        ASSERT_TRUE(ui::toolkit::play_trail_line(u"~ Update `test_dialog` `ip_name` `M10x1`"));
        ASSERT_TRUE(ui::toolkit::play_trail_line(u"~ Select `test_dialog` `om_kind` 1 `blind`"));
        ASSERT_TRUE(ui::toolkit::queue_click(ui::toolkit::find(dialog, "chk_ok")));
    }, nullptr);
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", [](char* d, char*, OzmAppData) {
        api::OzmUICheckbuttonGetState_v(0, d, "chk_ok", &state);
        typed = input_value(d, "ip_name");
        int count = 0;
        char** names = nullptr;
        api::OzmUIOptionmenuSelectednamesGet_v(0, d, "om_kind", &count, &names);
        chosen_kind = joined(take_names(count, names));
        api::OzmUICheckbuttonUnset_v(0, d, "chk_ok");
        api::OzmUIInputpanelValueSet_v(0, d, "ip_name", u"M12");
        api::OzmUIDialogExit_v(0, d, 1);
    }, nullptr);
    play("set test_dialog main_tab page_values\naction test_dialog pb_Cancel\naction test_dialog pb_OK\n");
    int status = 0;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(typed, u"M10x1");
    EXPECT_EQ(chosen_kind, "blind");
    int32_t shown = -1;
    ASSERT_TRUE(ui::toolkit::read_int(ui::toolkit::find(dialog, "chk_ok"), uiattr::kSet, &shown));
    EXPECT_EQ(shown, 0);
    std::u16string value;
    ASSERT_TRUE(ui::toolkit::read_text(ui::toolkit::find(dialog, "ip_name"), uiattr::kValue, &value));
    EXPECT_EQ(value, u"M12");
}

// The page the plug-in chooses is the one the tab shows, and a page a person chooses is the one the
// plug-in reads.
TEST_F(DialogFixture, ATabsPageIsTheOneItShows) {
    const auto shown_page = [] {
        int count = 0;
        char** names = nullptr;
        EXPECT_EQ(api::OzmUITabSelectednamesGet_v(0, dialog, "main_tab", &count, &names), OZM_TK_NO_ERROR);
        return joined(take_names(count, names));
    };
    std::vector<std::string> page = {"page_values"};
    auto p = words(page);
    ASSERT_EQ(api::OzmUITabSelectednamesSet_v(0, dialog, "main_tab", 1, p.data()), OZM_TK_NO_ERROR);
    ui::toolkit::run_until_idle();
    EXPECT_EQ(shown_page(), "page_values");
    EXPECT_TRUE(ui::toolkit::laid_out(ui::toolkit::find(dialog, "ip_name")));
    EXPECT_FALSE(ui::toolkit::laid_out(ui::toolkit::find(dialog, "hole_list")));
    ASSERT_TRUE(ui::toolkit::play_trail_line(u"~ Select `test_dialog` `main_tab` 1 `page_empty`"));
    EXPECT_EQ(shown_page(), "page_empty");
}

// A list's check box the toolkit turns (as a person's click does) is the state the plug-in reads, and
// a state the plug-in sets shows at once.
TEST_F(DialogFixture, AListsCheckStatesAreTheToolkits) {
    static int state = -1;
    state = -1;
    ASSERT_EQ(api::OzmUIListStateSet_v(0, dialog, "hole_list", "h1", 1), OZM_TK_NO_ERROR);
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_Cancel", [](char*, char*, OzmAppData) {
        ASSERT_TRUE(ui::toolkit::write_ints(ui::toolkit::find(dialog, "hole_list"), uiattr::k_ItemStates, {1, 0, 2}));
    }, nullptr);
    api::OzmUIPushbuttonActivateActionSet_v(0, dialog, "pb_OK", [](char* d, char*, OzmAppData) {
        api::OzmUIListStateGet_v(0, d, "hole_list", "h3", &state);
        api::OzmUIListStateSet_v(0, d, "hole_list", "h2", 1);
        api::OzmUIDialogExit_v(0, d, 1);
    }, nullptr);
    play("action test_dialog pb_Cancel\naction test_dialog pb_OK\n");
    int status = 0;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    EXPECT_EQ(state, 2);
    std::vector<int32_t> states;
    ASSERT_TRUE(ui::toolkit::read_ints(ui::toolkit::find(dialog, "hole_list"), uiattr::k_ItemStates, &states));
    EXPECT_EQ(states, (std::vector<int32_t>{1, 1, 2}));
}

// New item names reach the toolkit's list at once and before what belongs to them: the labels, help
// texts, check states and choice set with the old names show with the new ones, and what the
// toolkit's list holds is what the plug-in reads.
TEST_F(DialogFixture, AListsItemsAreTheToolkits) {
    char h2[] = "h2";
    char* chosen[] = {h2};
    ASSERT_EQ(api::OzmUIListSelectednamesSet_v(0, dialog, "hole_list", 1, chosen), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIListStateSet_v(0, dialog, "hole_list", "h2", 1), OZM_TK_NO_ERROR);
    char16_t bore[] = u"Bore", thread[] = u"Thread";
    char16_t* labels[] = {bore, thread};
    ASSERT_EQ(api::OzmUIListLabelsSet_v(0, dialog, "hole_list", 2, labels), OZM_TK_NO_ERROR);
    char16_t deep[] = u"Deep";
    char16_t* help[] = {deep};
    ASSERT_EQ(api::OzmUIListItemhelptextSet_v(0, dialog, "hole_list", 1, help), OZM_TK_NO_ERROR);
    char h9[] = "h9";
    char* items[] = {h2, h9};
    ASSERT_EQ(api::OzmUIListNamesSet_v(0, dialog, "hole_list", 2, items), OZM_TK_NO_ERROR);

    const DBHandle list = ui::toolkit::find(dialog, "hole_list");
    std::vector<std::string> names, selected;
    std::vector<std::u16string> texts, help_texts;
    std::vector<int32_t> states;
    ASSERT_TRUE(ui::toolkit::read_names(list, uiattr::kNames, &names));
    ASSERT_TRUE(ui::toolkit::read_names(list, uiattr::k_SelectedNames, &selected));
    ASSERT_TRUE(ui::toolkit::read_texts(list, uiattr::kLabels, &texts));
    ASSERT_TRUE(ui::toolkit::read_texts(list, uiattr::kItemHelpText, &help_texts));
    ASSERT_TRUE(ui::toolkit::read_ints(list, uiattr::k_ItemStates, &states));
    EXPECT_EQ(names, (std::vector<std::string>{"h2", "h9"}));
    EXPECT_EQ(selected, (std::vector<std::string>{"h2"}));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Bore", u"Thread"}));
    EXPECT_EQ(help_texts, (std::vector<std::u16string>{u"Deep", u""}));
    EXPECT_EQ(states, (std::vector<int32_t>{1, 0}));

    // What the toolkit's list holds is answered, whoever put it there.
    ASSERT_TRUE(ui::toolkit::write_texts(list, uiattr::kLabels, {u"Bore", u"Tap"}));
    int count = 0;
    char16_t** got = nullptr;
    ASSERT_EQ(api::OzmUIListLabelsGet_v(0, dialog, "hole_list", &count, &got), OZM_TK_NO_ERROR);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(std::u16string(got[1]), u"Tap");
    for (int i = 0; i < count; ++i) {
        std::free(got[i]);
    }
    std::free(got);
}

// A list's choice is the toolkit's list's: several items the plug-in chooses show chosen there (a
// single-choice list would keep one), and a choice a person makes afterwards, with no callback to
// bring kormo word of it, is the one the plug-in reads.
TEST_F(DialogFixture, AListsChoiceIsTheToolkits) {
    check_choices("hole_list", api::OzmUIListSelectednamesSet_v, api::OzmUIListSelectednamesGet_v,
                  {
                      {{"h1", "h3"}, u"", "h1;h3"},
                      {{"h1", "h2", "h3"}, u"", "h1;h2;h3"},
                      {{"h2"}, u"~ Select `test_dialog` `hole_list` 1 `h3`", "h3"},
                      {{"h1", "h3"}, u"~ Select `test_dialog` `hole_list` 1 `h2`", "h2"},
                      {{}, u"", ""},
                  });
}

// A table's columns, rows and cell labels reach the toolkit's table with each call, the cells in the
// places of their row and column names (a renamed row label too), and a cell label the toolkit's
// table holds is the one the plug-in reads.
TEST_F(DialogFixture, ATablesRowsColumnsAndCellsAreTheToolkits) {
    std::vector<std::string> rows = {"a", "b"}, columns = {"NR", "TYPE"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 2, cl.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 2, r.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableCellLabelSet_v(0, dialog, "hole_table", "b", "TYPE", u"bore"), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowLabelSet_v(0, dialog, "hole_table", "a", u"First"), OZM_TK_NO_ERROR);
    char z[] = "z";
    char* after[] = {z};
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 1, after), OZM_TK_NO_ERROR);

    const DBHandle table = ui::toolkit::find(dialog, "hole_table");
    std::vector<std::string> names;
    std::vector<std::u16string> texts;
    ASSERT_TRUE(ui::toolkit::read_names(table, uiattr::kColumnNames, &names));
    EXPECT_EQ(names, columns);
    ASSERT_TRUE(ui::toolkit::read_names(table, uiattr::kRowNames, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"z", "a", "b"}));
    ASSERT_TRUE(ui::toolkit::read_texts(table, uiattr::kRowLabels, &texts));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"z", u"First", u"b"}));
    ASSERT_TRUE(ui::toolkit::read_texts(table, uiattr::kLabels, &texts));
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"\t", u"\t", u"\tbore"}));

    ASSERT_TRUE(ui::toolkit::write_texts(table, uiattr::kLabels, {u"\t", u"1\tdrill", u"\tbore"}));
    const struct {
        const char* row;
        const char* column;
        std::u16string label;
    } cells[] = {{"a", "NR", u"1"}, {"a", "TYPE", u"drill"}, {"b", "TYPE", u"bore"}, {"z", "NR", u""}};
    for (const auto& c : cells) {
        char16_t* label = nullptr;
        ASSERT_EQ(api::OzmUITableCellLabelGet_v(0, dialog, "hole_table", c.row, c.column, &label), OZM_TK_NO_ERROR);
        EXPECT_EQ(std::u16string(label), c.label) << c.row << " " << c.column;
        std::free(label);
    }
}

// Nodes added one by one reach the toolkit's tree at once, so the node the plug-in chooses among them
// is chosen there, and the node the toolkit's tree has chosen is the one the plug-in reads.
TEST_F(DialogFixture, ATreesNodesAndChoiceAreTheToolkits) {
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "top", u"Top", nullptr, "group"), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "leaf", u"Leaf", "top", "item"), OZM_TK_NO_ERROR);
    char leaf[] = "leaf";
    char* chosen[] = {leaf};
    ASSERT_EQ(api::OzmUITreeSelectednamesSet_v(0, dialog, "value_tree", 1, chosen), OZM_TK_NO_ERROR);
    const DBHandle tree = ui::toolkit::find(dialog, "value_tree");
    std::vector<std::string> names;
    ASSERT_TRUE(ui::toolkit::read_names(tree, uiattr::k_SelectedNames, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"leaf"}));

    ASSERT_TRUE(ui::toolkit::write_names(tree, uiattr::k_SelectedNames, {"top"}));
    int count = 0;
    char** got = nullptr;
    ASSERT_EQ(api::OzmUITreeSelectednamesGet_v(0, dialog, "value_tree", &count, &got), OZM_TK_NO_ERROR);
    EXPECT_EQ(joined(take_names(count, got)), "top");
}

// A node deleted and a node opened while the toolkit's tree is in step change it at once: the
// choice the plug-in makes afterwards among the nodes left is the toolkit tree's.
TEST_F(DialogFixture, ATreesDeletedAndOpenedNodesAreTheToolkits) {
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "top", u"Top", nullptr, "group"), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "gone", u"Gone", "top", "item"), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "leaf", u"Leaf", "top", "item"), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeDelete_v(0, dialog, "value_tree", "gone"), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeExpand_v(0, dialog, "value_tree", "top", 0), OZM_TK_NO_ERROR);
    char leaf[] = "leaf";
    char* chosen[] = {leaf};
    ASSERT_EQ(api::OzmUITreeSelectednamesSet_v(0, dialog, "value_tree", 1, chosen), OZM_TK_NO_ERROR);
    std::vector<std::string> names;
    ASSERT_TRUE(ui::toolkit::read_names(ui::toolkit::find(dialog, "value_tree"), uiattr::k_SelectedNames, &names));
    EXPECT_EQ(names, (std::vector<std::string>{"leaf"}));
}

// What the plug-in empties is empty in the toolkit too, at once and after the dialog was brought up
// to date by a run: a table left without rows or columns and a list or option menu left without
// items show none of the old ones.
TEST_F(DialogFixture, WhatThePluginEmptiesShowsEmpty) {
    std::vector<std::string> rows = {"a", "b"}, columns = {"NR", "TYPE"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 2, cl.data()),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 2, r.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsDelete_v(0, dialog, "hole_table", 2, r.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIListNamesSet_v(0, dialog, "hole_list", 0, nullptr), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIOptionmenuNamesSet_v(0, dialog, "om_kind", 0, nullptr), OZM_TK_NO_ERROR);
    const struct {
        const char* component;
        int attribute;
    } emptied[] = {
        {"hole_table", uiattr::kRowNames}, {"hole_list", uiattr::kNames}, {"om_kind", uiattr::kNames}};
    auto expect_empty = [&](const char* when) {
        for (const auto& e : emptied) {
            std::vector<std::string> names{"?"};
            ui::toolkit::read_names(ui::toolkit::find(dialog, e.component), e.attribute, &names);
            EXPECT_TRUE(names.empty()) << e.component << " " << when << ": " << joined(names);
        }
    };
    expect_empty("at once");
    play("exit-dialog test_dialog 0\n");
    int status = 99;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    expect_empty("after a run");

    // The columns too, rows or none.
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 2, r.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableColumnsDelete_v(0, dialog, "hole_table", 2, cl.data()), OZM_TK_NO_ERROR);
    std::vector<std::string> names{"?"};
    ui::toolkit::read_names(ui::toolkit::find(dialog, "hole_table"), uiattr::kColumnNames, &names);
    EXPECT_TRUE(names.empty()) << joined(names);
}

// Item images are the toolkit component's: given to it as the plug-in names them (the items beyond
// them without one), given again with new item names, which take the old images away there, and
// answered from it.
TEST_F(DialogFixture, ItemImagesAreTheToolkits) {
    using Set = int (*)(int, const char*, const char*, int, char**);
    using Get = int (*)(int, const char*, const char*, int*, char***);
    const struct {
        const char* component;
        Set set_images, set_names;
        Get get_images;
        std::vector<std::string> items;
    } cases[] = {
        {"hole_list",
         api::OzmUIListItemimageSet_v,
         api::OzmUIListNamesSet_v,
         api::OzmUIListItemimageGet_v,
         {"h1", "h2", "h3"}},
        {"om_kind",
         api::OzmUIOptionmenuItemimageSet_v,
         api::OzmUIOptionmenuNamesSet_v,
         api::OzmUIOptionmenuItemimageGet_v,
         {"thru", "blind"}},
    };
    for (const auto& c : cases) {
        const DBHandle shown = ui::toolkit::find(dialog, c.component);
        std::vector<std::string> images = {"drill.gif"};
        auto given = words(images);
        ASSERT_EQ(c.set_images(0, dialog, c.component, 1, given.data()), OZM_TK_NO_ERROR) << c.component;
        // The toolkit takes the picture of the plug-in's resource folder.
        std::vector<std::string> expected(c.items.size());
        expected[0] = resource_dir + "/drill.gif";
        std::vector<std::string> held;
        EXPECT_TRUE(ui::toolkit::read_names(shown, uiattr::kItemImage, &held)) << c.component;
        EXPECT_EQ(held, expected) << c.component;

        std::vector<std::string> items = c.items;
        items.push_back("more");
        auto names = words(items);
        ASSERT_EQ(c.set_names(0, dialog, c.component, static_cast<int>(names.size()), names.data()),
                  OZM_TK_NO_ERROR);
        expected.push_back("");
        EXPECT_TRUE(ui::toolkit::read_names(shown, uiattr::kItemImage, &held)) << c.component;
        EXPECT_EQ(held, expected) << c.component << " after new names";

        const std::string elsewhere = std::string(HOST_PLUGIN_RESOURCES) + "/tvq_images/elem_THREAD.gif";
        expected.back() = elsewhere;
        ASSERT_TRUE(ui::toolkit::write_names(shown, uiattr::kItemImage, expected));
        int count = 0;
        char** got = nullptr;
        ASSERT_EQ(c.get_images(0, dialog, c.component, &count, &got), OZM_TK_NO_ERROR);
        std::vector<std::string> answered(expected.size());
        answered.front() = "drill.gif";
        answered.back() = elsewhere;
        EXPECT_EQ(take_names(count, got), answered) << c.component;
    }
}

// A table's column widths, cell colours, cell components and choice reach the toolkit's table with
// each call, before the dialog is brought up to date.
TEST_F(DialogFixture, ATablesCellsReachTheToolkitWithEachCall) {
    std::vector<std::string> rows = {"r1", "r2"}, columns = {"c1", "c2"};
    auto r = words(rows), cl = words(columns);
    ASSERT_EQ(api::OzmUITableColumnsInsert_v(0, dialog, "hole_table", nullptr, 2, cl.data()),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", nullptr, 2, r.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableColumnWidthSet_v(0, dialog, "hole_table", "c2", 9), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableCellBackgroundColorSet_v(0, dialog, "hole_table", "r2", "c1", 9),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITableCellComponentCopy_v(0, dialog, "hole_table", "r1", "c2", dialog, "pb_add",
                                                 "r1_button"),
              OZM_TK_NO_ERROR);
    std::vector<std::string> chosen = {"r2", "c2"};
    auto ch = words(chosen);
    ASSERT_EQ(api::OzmUITableSelectednamesSet_v(0, dialog, "hole_table", 2, ch.data()), OZM_TK_NO_ERROR);

    const DBHandle table = ui::toolkit::find(dialog, "hole_table");
    std::vector<int32_t> widths;
    ASSERT_TRUE(ui::toolkit::read_ints(table, uiattr::kColumnWidths, &widths));
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_EQ(widths[1], 9);
    constexpr int kCellInquireOp = 2161;
    int32_t colour = 0;
    ASSERT_EQ(ui_do_operation(dialog, "hole_table", kCellInquireOp, "r2", "c1", uiattr::kBackgroundColor,
                              &colour, 0),
              0);
    EXPECT_EQ(colour, 0x1FF0000);
    char* shown = nullptr;
    ASSERT_EQ(
        ui_do_operation(dialog, "hole_table", kCellInquireOp, "r1", "c2", uiattr::kComponent, &shown, 0), 0);
    ASSERT_NE(shown, nullptr);
    EXPECT_STREQ(shown, "r1_button");
    freemem(shown);
    std::vector<std::string> names;
    ASSERT_TRUE(ui::toolkit::read_names(table, uiattr::k_SelectedNames, &names));
    EXPECT_EQ(names, chosen);

    // New rows take the choice away in the toolkit's table; it is given again.
    std::vector<std::string> more = {"r3"};
    auto m = words(more);
    ASSERT_EQ(api::OzmUITableRowsInsert_v(0, dialog, "hole_table", "r2", 1, m.data()), OZM_TK_NO_ERROR);
    ASSERT_TRUE(ui::toolkit::read_names(table, uiattr::k_SelectedNames, &names));
    EXPECT_EQ(names, chosen);
}

// A table's row and column names and labels are answered as the toolkit's table holds them, whoever
// put them there.
TEST_F(DialogFixture, ATablesNamesAndLabelsAreAnsweredFromTheToolkit) {
    fill_table({"a", "b"}, {"NR", "TYPE"});
    const DBHandle table = ui::toolkit::find(dialog, "hole_table");
    ASSERT_TRUE(ui::toolkit::write_texts(table, uiattr::kRowLabels, {u"First", u"Second"}));
    ASSERT_TRUE(ui::toolkit::write_texts(table, uiattr::kColumnLabels, {u"Number", u"Kind"}));

    auto text = [](const std::function<int(char16_t**)>& get) {
        char16_t* got = nullptr;
        std::u16string out = get(&got) == OZM_TK_NO_ERROR && got ? got : u"?";
        std::free(got);
        return btk::u16::to_utf8(out);
    };
    EXPECT_EQ(
        text([](char16_t** l) { return api::OzmUITableRowLabelGet_v(0, dialog, "hole_table", "b", l); }),
        "Second");
    EXPECT_EQ(text([](char16_t** l) {
                  return api::OzmUITableColumnLabelGet_v(0, dialog, "hole_table", "TYPE", l);
              }),
              "Kind");
    int count = 0;
    char16_t** labels = nullptr;
    ASSERT_EQ(api::OzmUITableColumnlabelsGet_v(0, dialog, "hole_table", &count, &labels), OZM_TK_NO_ERROR);
    EXPECT_EQ(take_texts(count, labels), "Number;Kind");

    // Names in the toolkit's order.
    ASSERT_TRUE(ui::toolkit::write_names(table, uiattr::kRowNames, {"b", "a"}));
    ASSERT_TRUE(ui::toolkit::write_names(table, uiattr::kColumnNames, {"TYPE", "NR"}));
    EXPECT_EQ(rows_of("hole_table"), "b;a");
    char** names = nullptr;
    ASSERT_EQ(api::OzmUITableColumnnamesGet_v(0, dialog, "hole_table", &count, &names), OZM_TK_NO_ERROR);
    EXPECT_EQ(joined(take_names(count, names)), "TYPE;NR");
}

// A node's label and type are the toolkit tree's, and a tree that lost nodes in the toolkit is given
// the missing ones when the dialog is brought up to date, the nodes it holds left as they are.
TEST_F(DialogFixture, ATreeIsBroughtUpToDateByItsMissingNodes) {
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "top", u"Top", nullptr, "group"),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "leaf", u"Leaf", "top", "item"),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeAdd_v(0, dialog, "value_tree", "plain", u"Plain", "top", nullptr),
              OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUITreeNodeExpand_v(0, dialog, "value_tree", "top", 0), OZM_TK_NO_ERROR);
    constexpr int kItemModifyOp = 2201, kItemInquireOp = 2202, kNodeDeleteOp = 2031;
    const struct {
        const char* node;
        const char* type;
    } types[] = {{"top", "group"}, {"leaf", "item"}, {"plain", ""}};
    for (const auto& t : types) {
        char* shown = nullptr;
        ASSERT_EQ(
            ui_do_operation(dialog, "value_tree", kItemInquireOp, t.node, uiattr::k_ClassName, &shown, 0), 0);
        EXPECT_STREQ(shown, std::string(t.type).empty() ? "Default" : t.type) << t.node;
        std::free(shown);
        char* type = nullptr;
        ASSERT_EQ(api::OzmUITreeNodeTypeGet_v(0, dialog, "value_tree", t.node, &type), OZM_TK_NO_ERROR);
        EXPECT_STREQ(type, t.type) << t.node;
        std::free(type);
    }
    ASSERT_EQ(ui_do_operation(dialog, "value_tree", kItemModifyOp, "top", uiattr::kLabel, u"Renamed", 0), 0);
    char16_t* label = nullptr;
    ASSERT_EQ(api::OzmUITreeNodeLabelGet_v(0, dialog, "value_tree", "top", &label), OZM_TK_NO_ERROR);
    EXPECT_EQ(std::u16string(label), u"Renamed");
    std::free(label);

    // The toolkit's tree loses a node; bringing the dialog up to date gives it back and leaves the
    // others (the label just given there) as they are.
    ASSERT_EQ(ui_do_operation(dialog, "value_tree", kNodeDeleteOp, "leaf"), 0);
    play("exit-dialog test_dialog 0\n");
    int status = 99;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    char* parent = nullptr;
    ASSERT_EQ(ui_do_operation(dialog, "value_tree", kItemInquireOp, "leaf", uiattr::k_ParentName, &parent, 0),
              0);
    EXPECT_STREQ(parent, "top");
    std::free(parent);
    char16_t* top = nullptr;
    int32_t open = 0;
    ASSERT_EQ(ui_do_operation(dialog, "value_tree", kItemInquireOp, "top", uiattr::kLabel, &top,
                              uiattr::k_Expanded, &open, 0),
              0);
    EXPECT_EQ(std::u16string(top), u"Renamed");
    EXPECT_EQ(open, 1);
    std::free(top);

    // Closed by the plug-in, closed in the toolkit at once.
    ASSERT_EQ(api::OzmUITreeNodeCollapse_v(0, dialog, "value_tree", "top"), OZM_TK_NO_ERROR);
    ASSERT_EQ(ui_do_operation(dialog, "value_tree", kItemInquireOp, "top", uiattr::k_Expanded, &open, 0), 0);
    EXPECT_EQ(open, 0);
}

// The dump's component lines are a log of what the plug-in set, in the order it set it, each value as
// it was set, and a later run of the dialog tells only what was set since the last one ended.
TEST_F(DialogFixture, TheDumpLogsWhatWasSetInOrder) {
    api::OzmUIInputpanelValueSet_v(0, dialog, "ip_name", u"M6");
    api::OzmUICheckbuttonSet_v(0, dialog, "chk_ok");
    api::OzmUIInputpanelValueSet_v(0, dialog, "ip_name", u"M8");
    play("exit-dialog test_dialog 1\nexit-dialog test_dialog 2\n");
    int status = 0;
    const std::size_t before = session().events().size();
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    api::OzmUIPushbuttonDisable_v(0, dialog, "pb_remove");
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    std::vector<std::string> logged;
    const auto& events = session().events();
    for (std::size_t i = before; i < events.size(); ++i) {
        for (const char* kept : {" component ", " ended "}) {
            if (const auto at = events[i].find("dialog test_dialog");
                at != std::string::npos && events[i].find(kept) != std::string::npos) {
                logged.push_back(events[i].substr(at + 19));
            }
        }
    }
    EXPECT_EQ(logged,
              (std::vector<std::string>{"component ip_name value=\"M6\"", "component chk_ok checked=1",
                                        "component ip_name value=\"M8\"", "ended status=1",
                                        "component pb_remove enabled=0", "ended status=2"}));
}

// A button's or label's picture is the toolkit component's at once, one of the plug-in's resource
// folder by its name there, and a picture taken away is gone there too, after the dialog's update as well.
TEST_F(DialogFixture, APictureSetOrTakenAwayIsTheToolkitsAtOnce) {
    const DBHandle shown = ui::toolkit::find(dialog, "pb_add");
    std::string picture;
    ASSERT_EQ(api::OzmUIPushbuttonBitmapSet_v(0, dialog, "pb_add", "drill.gif"), OZM_TK_NO_ERROR);
    ASSERT_TRUE(ui::toolkit::read_narrow(shown, uiattr::kBitmap, &picture));
    EXPECT_EQ(picture, resource_dir + "/drill.gif");
    ASSERT_EQ(api::OzmUIPushbuttonBitmapSet_v(0, dialog, "pb_add", ""), OZM_TK_NO_ERROR);
    play("exit-dialog test_dialog 0\n");
    int status = 99;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
    ASSERT_TRUE(ui::toolkit::read_narrow(shown, uiattr::kBitmap, &picture));
    EXPECT_EQ(picture, "");
}

// A component the plug-in deletes from a table cell leaves the toolkit's cell and the toolkit's table,
// so a copy of the same name can be made there again.
TEST_F(DialogFixture, ACellsComponentDeletedLeavesTheToolkitsTable) {
    fill_table({"r1"}, {"c1"});
    constexpr int kCellInquireOp = 2161;
    auto in_cell = [] {
        char* shown = nullptr;
        std::string name = "?";
        if (ui_do_operation(dialog, "hole_table", kCellInquireOp, "r1", "c1", uiattr::kComponent, &shown,
                            0) == 0) {
            name = shown ? shown : "";
        }
        freemem(shown);
        return name;
    };
    using Delete = std::function<int()>;
    const struct {
        const char* how;
        Delete remove;
    } cases[] = {
        {"cell", [] { return api::OzmUITableCellComponentDelete_v(0, dialog, "hole_table", "r1", "c1"); }},
        {"table", [] { return api::OzmUITableComponentDelete_v(0, dialog, "hole_table", "r1_button"); }},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(api::OzmUITableCellComponentCopy_v(0, dialog, "hole_table", "r1", "c1", dialog, "pb_add",
                                                     "r1_button"),
                  OZM_TK_NO_ERROR)
            << c.how;
        EXPECT_EQ(in_cell(), "r1_button") << c.how;
        ASSERT_EQ(c.remove(), OZM_TK_NO_ERROR) << c.how;
        EXPECT_EQ(in_cell(), "") << c.how;
        EXPECT_EQ(ui::toolkit::find(dialog, "r1_button"), DB_NULL_HANDLE) << c.how;
    }
}

// A slider's position is the toolkit slider's: set by the plug-in or by the script's set step, and
// where a person moved it is what the plug-in reads.
TEST(DialogSliders, APositionIsTheToolkitSliders) {
    const std::string plugin_resources = HOST_PLUGIN_RESOURCES;
    ASSERT_EQ(api::OzmUIDialogCreate_v(0, "tvq_color", "tvq_color", plugin_resources.c_str()),
              OZM_TK_NO_ERROR);
    const DBHandle red = ui::toolkit::find("tvq_color", "r_slider");
    int32_t shown = -1;
    ASSERT_EQ(api::OzmUISliderIntegerSet_v(0, "tvq_color", "r_slider", 40), OZM_TK_NO_ERROR);
    ASSERT_TRUE(ui::toolkit::read_int(red, uiattr::kInteger, &shown));
    EXPECT_EQ(shown, 40);
    ASSERT_TRUE(ui::toolkit::write_int(red, uiattr::kInteger, 90));
    int value = -1;
    ASSERT_EQ(api::OzmUISliderIntegerGet_v(0, "tvq_color", "r_slider", &value), OZM_TK_NO_ERROR);
    EXPECT_EQ(value, 90);

    session().script = Script::parse("set tvq_color g_slider 12\nexit-dialog tvq_color 0\n", "slider.script");
    int status = -1;
    ASSERT_EQ(api::OzmUIDialogActivate_v(0, "tvq_color", &status), OZM_TK_NO_ERROR);
    ASSERT_TRUE(ui::toolkit::read_int(ui::toolkit::find("tvq_color", "g_slider"), uiattr::kInteger, &shown));
    EXPECT_EQ(shown, 12);
    ASSERT_EQ(api::OzmUISliderIntegerGet_v(0, "tvq_color", "r_slider", &value), OZM_TK_NO_ERROR);
    EXPECT_EQ(value, 90) << "the person's, kept over the run";
    api::OzmUIDialogDestroy_v(0, "tvq_color");
}

// A tab's page labels are the texts its pages show in the toolkit.
TEST_F(DialogFixture, ATabsPageLabelsAreItsPagesTexts) {
    ASSERT_EQ(api::OzmUILayoutTextSet_v(0, dialog, "page_values", u"Settings"), OZM_TK_NO_ERROR);
    ASSERT_TRUE(ui::toolkit::write_text(ui::toolkit::find(dialog, "page_empty"), uiattr::kLabel, u"Spare"));
    int count = 0;
    char16_t** labels = nullptr;
    ASSERT_EQ(api::OzmUITabLabelsGet_v(0, dialog, "main_tab", &count, &labels), OZM_TK_NO_ERROR);
    EXPECT_EQ(take_texts(count, labels), "Holes;Settings;Spare");
}

// Whether a person can type into an option menu's field is the toolkit option menu's, at once.
TEST_F(DialogFixture, AnOptionMenuIsEditableInTheToolkit) {
    const struct {
        int (*set)(int, const char*, const char*);
        int32_t editable;
    } cases[] = {{api::OzmUIOptionmenuEditable_v, 1}, {api::OzmUIOptionmenuReadOnly_v, 0}};
    for (const auto& c : cases) {
        ASSERT_EQ(c.set(0, dialog, "om_kind"), OZM_TK_NO_ERROR);
        int32_t editable = -1;
        ASSERT_TRUE(
            ui::toolkit::read_int(ui::toolkit::find(dialog, "om_kind"), uiattr::kEditable, &editable));
        EXPECT_EQ(editable, c.editable);
    }
}

// An input panel's background colour is the toolkit panel's at once; a code that is no colour leaves it.
TEST_F(DialogFixture, AnInputPanelsColourIsTheToolkits) {
    const DBHandle panel = ui::toolkit::find(dialog, "ip_name");
    ASSERT_EQ(api::OzmUIInputpanelBackgroundcolorSet_v(0, dialog, "ip_name", 12), OZM_TK_NO_ERROR);
    int32_t colour = 0;
    ASSERT_TRUE(ui::toolkit::read_int(panel, uiattr::kBackgroundColor, &colour));
    EXPECT_EQ(colour, 0x10000FF);
    ASSERT_EQ(api::OzmUIInputpanelBackgroundcolorSet_v(0, dialog, "ip_name", 99), OZM_TK_NO_ERROR);
    ASSERT_TRUE(ui::toolkit::read_int(panel, uiattr::kBackgroundColor, &colour));
    EXPECT_EQ(colour, 0x10000FF);
}

// A change the dump gives no value for (a table's cells) is logged once however often it is made.
TEST_F(DialogFixture, TheDumpLogsAChangeOfNoValueOnce) {
    fill_table({"a"}, {"NR"});
    for (const char16_t* label : {u"1", u"2", u"3"}) {
        ASSERT_EQ(api::OzmUITableCellLabelSet_v(0, dialog, "hole_table", "a", "NR", label), OZM_TK_NO_ERROR);
    }
    const auto& changes = session().dialogs.dialog(dialog)->changes;
    EXPECT_EQ(std::count(changes.begin(), changes.end(), "hole_table cells"), 1);
}

// An option menu's chosen item and typed text are the toolkit menu's, however they came there: by
// the plug-in's calls, by the script's set steps or by a person, with no callback to bring kormo word
// of a person's. The menu's field shows a chosen item's label as well as typed text, and typed text
// that is no label leaves the item chosen before marked in the menu: the plug-in reads a typed value
// only where the field shows no label of the chosen item, and reads the chosen item otherwise.
TEST_F(DialogFixture, AnOptionMenusChoiceAndTypedValueAreTheToolkits) {
    static const std::string plugin_value = "plug-in value ";
    static const std::string plugin_labels = "plug-in labels ";
    struct Case {
        std::string step; // a script step, a trail line ("~ ..."), or one of the plug-in's calls above
        std::string typed, chosen;
    };
    const Case cases[] = {
        {"plug-in chooses blind", "", "blind"},
        {"set test_dialog om_kind blind", "", "blind"},
        {"~ Select `test_dialog` `om_kind` 1 `blind`", "", "blind"},
        // The plug-in's value that is a label chooses its item; typed into the field, a label of
        // another item than the chosen one is typed text, as the script's step takes it.
        {plugin_value + "Blind", "", "blind"},
        {"set test_dialog om_kind Blind", "Blind", ""},
        {"~ Update `test_dialog` `om_kind` `Blind`", "Blind", ""},
        {"~ Update `test_dialog` `om_kind` `Through`", "", "thru"},
        // Text that is no label is the typed value, and no item is chosen.
        {plugin_value + "M8", "M8", ""},
        {"set test_dialog om_kind M8", "M8", ""},
        {"~ Update `test_dialog` `om_kind` `M8`", "M8", ""},
        // An empty field is no typed value: the item chosen before stays chosen.
        {plugin_value, "", "thru"},
        {"~ Update `test_dialog` `om_kind` ``", "", "thru"},
        // New labels leave the chosen item chosen.
        {plugin_labels + "Through hole", "", "thru"},
    };
    ASSERT_EQ(api::OzmUIOptionmenuEditable_v(0, dialog, "om_kind"), OZM_TK_NO_ERROR);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        std::vector<std::string> thru = {"thru"};
        auto before = words(thru);
        ASSERT_EQ(api::OzmUIOptionmenuSelectednamesSet_v(0, dialog, "om_kind", 1, before.data()),
                  OZM_TK_NO_ERROR);
        if (c.step == "plug-in chooses blind") {
            std::vector<std::string> blind = {"blind"};
            auto p = words(blind);
            ASSERT_EQ(api::OzmUIOptionmenuSelectednamesSet_v(0, dialog, "om_kind", 1, p.data()),
                      OZM_TK_NO_ERROR);
        } else if (c.step.rfind(plugin_value, 0) == 0) {
            const std::u16string value = btk::u16::from_utf8(c.step.substr(plugin_value.size()));
            ASSERT_EQ(api::OzmUIOptionmenuValueSet_v(0, dialog, "om_kind", value.c_str()), OZM_TK_NO_ERROR);
        } else if (c.step.rfind(plugin_labels, 0) == 0) {
            std::u16string first = btk::u16::from_utf8(c.step.substr(plugin_labels.size())),
                           second = u"Blind";
            char16_t* labels[] = {first.data(), second.data()};
            ASSERT_EQ(api::OzmUIOptionmenuLabelsSet_v(0, dialog, "om_kind", 2, labels), OZM_TK_NO_ERROR);
        } else if (c.step[0] == '~') {
            ASSERT_TRUE(ui::toolkit::play_trail_line(btk::u16::from_utf8(c.step)));
        } else {
            play(c.step + "\nexit-dialog test_dialog 0\n");
            int status = -1;
            ASSERT_EQ(api::OzmUIDialogActivate_v(0, dialog, &status), OZM_TK_NO_ERROR);
        }
        char16_t* value = nullptr;
        ASSERT_EQ(api::OzmUIOptionmenuValueGet_v(0, dialog, "om_kind", &value), OZM_TK_NO_ERROR);
        const std::string typed = btk::u16::to_utf8(value);
        api::OzmWstringFree_v(0, value);
        int count = 0;
        char** names = nullptr;
        ASSERT_EQ(api::OzmUIOptionmenuSelectednamesGet_v(0, dialog, "om_kind", &count, &names),
                  OZM_TK_NO_ERROR);
        const std::string chosen = joined(take_names(count, names));
        EXPECT_EQ(typed, c.typed);
        EXPECT_EQ(chosen, c.chosen);
    }
}

// An option menu the toolkit does not show (one the plug-in added) answers what the plug-in set.
TEST_F(DialogFixture, AnOptionMenuNotShownAnswersWhatThePluginSet) {
    ASSERT_EQ(api::OzmUILayoutOptionmenuAdd_v(0, dialog, "page_empty", "om_new", nullptr), OZM_TK_NO_ERROR);
    ASSERT_EQ(ui::toolkit::find(dialog, "om_new"), DB_NULL_HANDLE);
    std::vector<std::string> items = {"a", "b"}, chosen = {"b"};
    auto i = words(items), c = words(chosen);
    ASSERT_EQ(api::OzmUIOptionmenuNamesSet_v(0, dialog, "om_new", 2, i.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIOptionmenuSelectednamesSet_v(0, dialog, "om_new", 1, c.data()), OZM_TK_NO_ERROR);
    ASSERT_EQ(api::OzmUIOptionmenuValueSet_v(0, dialog, "om_new", u"M8"), OZM_TK_NO_ERROR);
    char16_t* value = nullptr;
    ASSERT_EQ(api::OzmUIOptionmenuValueGet_v(0, dialog, "om_new", &value), OZM_TK_NO_ERROR);
    EXPECT_EQ(std::u16string(value), u"M8");
    api::OzmWstringFree_v(0, value);
    int count = 0;
    char** names = nullptr;
    ASSERT_EQ(api::OzmUIOptionmenuSelectednamesGet_v(0, dialog, "om_new", &count, &names), OZM_TK_NO_ERROR);
    EXPECT_EQ(joined(take_names(count, names)), "b");
}
