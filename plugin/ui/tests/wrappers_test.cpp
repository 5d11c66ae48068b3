// Wrappers of a dialog that kormo loads from a resource: the wrapper tree ReadComponents builds (tab
// pages found by their labels), lookups in any letter case, values and states through the host, components
// added at run time, and the host's callbacks reaching the dialog's OnAction with (source, kind).
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/ui/container.h"
#include "plugin/ui/simple.h"
#include "plugin/ui/table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Registration, attachment and the direct kormo calls all use this id, so the tests and the
// wrappers reach the same application's dialogs.
constexpr int app_id = 7;
const char dialog_name[] = "ui_wrappers";

// Stands for the dialog base: the receiver of its own components' events, logging each.
class LoggingDialog : public CKRZ_UIComponentContainer {
public:
    // Both names must be set before ReadComponents, which takes no arguments and can learn only
    // from the object which host dialog to read.
    explicit LoggingDialog(const char* name = dialog_name) {
        m_iContainer = KRZ_CONTAINER_DIALOG;
        m_iType = KRZ_TYPE_DIALOG;
        // The components read later carry this receiver, however deep they sit, which is how their
        // events end up in the log below.
        m_pReceiver = this;
        m_pParent = this;
        m_DialogName.SetUtf8(name);
        m_Name.SetUtf8(name);
    }
    void OnAction(CKRZ_TKUIComponent* source, int kind) override {
        log.emplace_back(std::string(source->m_Name.GetUtf8()), kind);
    }
    std::vector<std::pair<std::string, int>> log;
};

class Wrappers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tvq::testing::register_with_kormo(app_id); }
    // The order matters: the host must be attached before it can create the dialog, and the dialog
    // must exist before ReadComponents can mirror it. A failed assertion ends the set-up with the
    // dialog pointer still null, which TearDown tolerates.
    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        ASSERT_EQ(kormo::api::OzmUIDialogCreate_v(app_id, dialog_name, dialog_name, UI_FIXTURES), 0);
        dialog = std::make_unique<LoggingDialog>();
        dialog->ReadComponents();
    }
    // Taken down in reverse. Wrappers may still call the host while they are destroyed, so they go
    // first, then the host's dialog, and the attachment last.
    void TearDown() override {
        dialog.reset();
        kormo::api::OzmUIDialogDestroy_v(app_id, dialog_name);
        tvq::detach_from_host();
    }

    // The host calls the action the wrapper registered for the event.
    static bool fire(const char* component, const char* event) {
        // A dialog the host does not know gives false instead of a null dereference. False also
        // comes back when the component has no action registered for the event.
        kormo::ui::Dialog* d = kormo::session().dialogs.dialog(dialog_name);
        return d && kormo::session().dialogs.fire(*d, component, event);
    }

    // Names of the tree, depth first, each with its type.
    static void walk(CKRZ_UIComponentContainer* c, std::vector<std::string>& out, int depth = 0) {
        for (int i = 0; i < c->ChildCount(); ++i) {
            CKRZ_TKUIComponent* child = c->Child(i);
            // Two blanks for each level, so a component on a tab page, at depth 2, starts with
            // four.
            out.push_back(std::string(depth * 2, ' ') + child->m_Name.GetUtf8() + " " +
                          std::to_string(child->m_iType));
            // Only containers have children to visit; for other components the cast gives null and
            // the descent ends there.
            if (auto* inner = dynamic_cast<CKRZ_UIComponentContainer*>(child)) {
                walk(inner, out, depth + 1);
            }
        }
    }

    std::unique_ptr<LoggingDialog> dialog;
};

TEST_F(Wrappers, ReadComponentsBuildsTheTree) {
    // A tab's pages are the layouts whose text is one of its labels, in label order.
    std::vector<std::string> tree;
    walk(dialog.get(), tree);
    // page_b stands before page_a because the tab's labels name it first. The number after each
    // name is its m_iType, so a component given the wrong wrapper kind shows up here too.
    const std::vector<std::string> expected = {
        "pages 0",    "  page_b 1",      "    name 5",  "    ok 3",  "    kind 8", "    depth 13",
        "  page_a 1", "    Pb_Apply 10", "    holes 7", "preview 4", "caption 6",
    };
    EXPECT_EQ(tree, expected);
    // Asked of the dialog, the search goes down through the tab and its page, and it ignores case:
    // the component's own name is Pb_Apply.
    CKRZ_TKUIComponent* button = dialog->FindChild(u"pb_apply");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(std::u16string(button->m_Text.GetWide()), u"Apply");
    // Parent and receiver differ for a nested component: the parent is the page that holds it, the
    // receiver is the dialog.
    EXPECT_EQ(button->m_pParent, dialog->FindChild(u"PAGE_A"));
    EXPECT_EQ(button->m_pReceiver, dialog.get());
    EXPECT_EQ(dialog->FindChild(u"missing"), nullptr);
    EXPECT_EQ(std::u16string(dialog->FindChild(u"caption")->m_Text.GetWide()), u"Caption");
}

TEST_F(Wrappers, ComponentTypesOfClassNames) {
    struct Case {
        const char* name;
        int type;
    };
    // Letter case varies between the class names on purpose. 0 is the type of tabs and frames and
    // also the answer for an empty name, so it does not prove that a class was recognised.
    const Case cases[] = {{"sash", 1},        {"tab", 0},     {"Frame", 0},     {"CHECKBUTTON", 3},
                          {"Table", 15},      {"Tree", 19},   {"MenuPane", 23}, {"CascadeButton", 2},
                          {"ThumbWheel", 18}, {"Dialog", 21}, {"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(KRZ_ComponentTypeOfClass(c.name), c.type) << c.name;
    }
}

TEST_F(Wrappers, ValuesAndStatesGoThroughTheHost) {
    CKRZ_TKUIComponent* ok = dialog->FindChild(u"ok");
    CKRZ_TKUIComponent* slider = dialog->FindChild(u"depth");
    CKRZ_TKUIComponent* kind = dialog->FindChild(u"kind");
    CKRZ_TKUIComponent* name = dialog->FindChild(u"name");
    // Checked once up front, since the table below stores these pointers and the loop dereferences
    // them.
    ASSERT_TRUE(ok && slider && kind && name);
    struct Case {
        CKRZ_TKUIComponent* component;
        const char16_t* set;
        const char16_t* read;
    };
    // What comes back is the host's state in text form, not the text that was set. The check
    // button turns "ja" into YES but "1" into NO, and the slider keeps the leading number: "12mm"
    // reads as 12 and "deep" as 0.
    const Case cases[] = {
        {ok, u"ja", u"YES"},     {ok, u"1", u"NO"},          {slider, u"12mm", u"12"},
        {slider, u"deep", u"0"}, {kind, u"blind", u"blind"}, {name, u"M8", u"M8"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.component->SetValue(c.set), 0);
        // Spoils the wrapper's own copy, so the expected text can only come from GetValue asking
        // the host again.
        c.component->m_Value.SetWide(u"stale");
        EXPECT_EQ(std::u16string(c.component->GetValue()), c.read);
    }
    // A hidden component shows again; a visible one is shown without a host call.
    EXPECT_EQ(name->SetState(KRZ_STATE_HIDE), 0);
    EXPECT_FALSE(name->IsVisible());
    EXPECT_EQ(name->SetState(KRZ_STATE_SHOW), 0);
    EXPECT_TRUE(name->IsVisible());
    // The set-up creates the dialog in the host but never shows it.
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_EQ(dialog->SetText(u"Titled"), 0);
    EXPECT_EQ(std::u16string(dialog->GetText()), u"Titled");
}

TEST_F(Wrappers, ComponentsAddedAtRunTime) {
    auto* page = dynamic_cast<CKRZ_UIComponentContainer*>(dialog->FindChild(u"page_a"));
    ASSERT_NE(page, nullptr);
    CKRZ_TKUIComponent* added = page->AddComponent(u"extra", KRZ_TYPE_CHECKBUTTON, nullptr, true);
    ASSERT_NE(added, nullptr);
    // This mark sets a component made at run time apart from one loaded with the resource; see the
    // two RemoveFromDialog results below.
    EXPECT_TRUE(added->m_CreatedHere.Equals(u"YES"));
    // The new wrapper joins its page's children at once, so a lookup finds the same object without
    // another ReadComponents.
    EXPECT_EQ(page->FindChild(u"EXTRA"), added);
    EXPECT_EQ(page->AddComponent(u"extra", KRZ_TYPE_CHECKBUTTON, nullptr, true), nullptr); // the host refuses
    // A cascade button cannot be added this way even under an unused name; the caller has to
    // expect null.
    EXPECT_EQ(page->AddComponent(u"menu", KRZ_TYPE_CASCADEBUTTON, nullptr, true), nullptr);
    CKRZ_UITable table;
    // CreateComponent answers with a number rather than a wrapper: -1 for a separator in a table,
    // 0 for a check button in a tab.
    EXPECT_EQ(table.CreateComponent("sep", KRZ_TYPE_SEPARATOR, SKRZ_Placement()), -1);
    CKRZ_UITab tab;
    EXPECT_EQ(tab.CreateComponent("chk", KRZ_TYPE_CHECKBUTTON, SKRZ_Placement()), 0);
    CKRZ_UIComponentContainer plain;
    EXPECT_EQ(plain.AddComponent(u"x", KRZ_TYPE_LABEL, nullptr, false), nullptr); // no container kind
    // Pb_Apply came with the resource, so the removal is refused; added was made by AddComponent
    // and can go.
    EXPECT_EQ(dialog->FindChild(u"Pb_Apply")->RemoveFromDialog(), OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(added->RemoveFromDialog(), 0);
    // Looks in the host itself, to show that the removal reached it and did not just change the
    // wrapper.
    EXPECT_EQ(kormo::session().dialogs.component(dialog_name, "extra"), nullptr);
}

TEST_F(Wrappers, CallbacksReachOnAction) {
    struct Case {
        const char* component;
        const char* event;
        std::vector<std::pair<std::string, int>> log;
    };
    // Each log entry pairs the component's name with the event kind. An update goes to the
    // receiver and then to the parent: preview sits directly in the dialog, which is both and logs
    // twice, while depth has a page as parent, so the dialog hears it once.
    const Case cases[] = {
        {"Pb_Apply", "activate", {{"Pb_Apply", 0}}},
        {"name", "activate", {{"name", 0}}},
        {"holes", "select", {{"holes", 3}}},
        {"kind", "select", {{"kind", 3}}},
        {"name", "input", {{"name", 5}}},
        {"name", "focusin", {{"name", 1}}},
        {"preview", "update", {{"preview", 6}, {"preview", 6}}}, // receiver, then the dialog as parent
        {"depth", "update", {{"depth", 6}}},                     // the parent is a layout
        {"preview", "resize", {{"preview", 8}}},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so the comparison also catches an event that is reported once too
        // often.
        dialog->log.clear();
        ASSERT_TRUE(fire(c.component, c.event)) << c.component << " " << c.event;
        EXPECT_EQ(dialog->log, c.log) << c.component << " " << c.event;
    }
    CKRZ_TKUIComponent* ok = dialog->FindChild(u"ok");
    // Set directly in the host, past the wrapper, so m_Value can become YES only through the
    // activate callback.
    ASSERT_EQ(kormo::api::OzmUICheckbuttonSet_v(app_id, dialog_name, "ok"), 0);
    ASSERT_TRUE(fire("ok", "activate"));
    EXPECT_TRUE(ok->m_Value.Equals(u"YES"));   // the state is read before the dialog hears of it
    EXPECT_FALSE(fire("caption", "activate")); // a label registers nothing
    // Called directly with data that is no wrapper: neither this word nor the null in the next
    // call may be followed as a pointer. There is no expectation to check; returning at all is the
    // result.
    KRZ_UpdateCallback(nullptr, nullptr, reinterpret_cast<OzmAppData>(0xCCCCCCCCCCCCCCCCull));
    KRZ_SelectCallback(nullptr, nullptr, nullptr);
}

// The kinds with few calls: what each state call does to the host's component, the cascade button's
// text, and the spin box's, thumbwheel's and drawing area's events.
class FewCallKinds : public Wrappers {
protected:
    // A second resource, loaded beside ui_wrappers; the base fixture's helpers keep addressing the
    // first one.
    static constexpr const char* kinds_name = "ui_kinds";
    // The base goes first because it attaches to the host, which the second dialog needs as well.
    void SetUp() override {
        Wrappers::SetUp();
        ASSERT_EQ(kormo::api::OzmUIDialogCreate_v(app_id, kinds_name, kinds_name, UI_FIXTURES), 0);
        kinds = std::make_unique<LoggingDialog>(kinds_name);
        kinds->ReadComponents();
    }
    // The base goes last, since it detaches from the host and the second dialog must be destroyed
    // before that.
    void TearDown() override {
        kinds.reset();
        kormo::api::OzmUIDialogDestroy_v(app_id, kinds_name);
        Wrappers::TearDown();
    }
    // Gives the host's own record, so the tests can compare what a wrapper reports with what its
    // calls really changed.
    static const kormo::ui::Component* host_component(const char* name) {
        return kormo::session().dialogs.component(kinds_name, name);
    }
    static bool fire_kind(const char* component, const char* event) {
        kormo::ui::Dialog* d = kormo::session().dialogs.dialog(kinds_name);
        return d && kormo::session().dialogs.fire(*d, component, event);
    }
    std::unique_ptr<LoggingDialog> kinds;
};

TEST_F(FewCallKinds, StateCallsFollowTheKind) {
    struct Case {
        const char16_t* name;
        int type;
        bool disables; // a progress bar and a separator ignore enable and disable
    };
    // A cascade button gets no wrapper from the resource; the test makes one for it.
    EXPECT_EQ(kinds->FindChild(u"menu"), nullptr);
    // Built by hand, it needs three things before use: the type, which decides the host calls made
    // for it, and the two names, by which the host finds the component.
    CKRZ_TKUIComponent menu;
    menu.m_iType = KRZ_TYPE_CASCADEBUTTON;
    menu.m_DialogName.SetWide(u"ui_kinds");
    menu.m_Name.SetWide(u"menu");
    const Case cases[] = {{u"progress", KRZ_TYPE_PROGRESSBAR, false},
                          {u"line", KRZ_TYPE_SEPARATOR, false},
                          {u"count", KRZ_TYPE_SPINBOX, true},
                          {u"wheel", KRZ_TYPE_THUMBWHEEL, true}};
    // The hand-made menu is put in front of the four kinds from the resource, so all five run
    // through the same checks.
    for (const Case& c :
         {Case{u"menu", KRZ_TYPE_CASCADEBUTTON, true}, cases[0], cases[1], cases[2], cases[3]}) {
        const std::string name = btk::u16::narrow(c.name);
        // The menu is not in the dialog's tree, so FindChild would give null for it; its address
        // is used instead.
        CKRZ_TKUIComponent* w = c.type == KRZ_TYPE_CASCADEBUTTON ? &menu : kinds->FindChild(c.name);
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->m_iType, c.type) << name;
        EXPECT_EQ(w->SetState(KRZ_STATE_DISABLE), 0) << name;
        // The call returns 0 for each kind, so only the host shows whether it had an effect: the
        // progress bar and the separator stay enabled.
        EXPECT_EQ(host_component(name.c_str())->enabled, !c.disables) << name;
        EXPECT_EQ(w->SetState(KRZ_STATE_ENABLE), 0) << name;
        EXPECT_TRUE(host_component(name.c_str())->enabled) << name;
        EXPECT_EQ(w->SetState(KRZ_STATE_HIDE), 0) << name;
        EXPECT_FALSE(host_component(name.c_str())->visible) << name;
        // Host and wrapper are both asked after each change, so a wrapper that answered from an
        // outdated state would be noticed.
        EXPECT_FALSE(w->IsVisible()) << name;
        EXPECT_EQ(w->SetState(KRZ_STATE_SHOW), 0) << name;
        EXPECT_TRUE(host_component(name.c_str())->visible) << name;
        EXPECT_TRUE(w->IsVisible()) << name;
        EXPECT_EQ(w->RemoveFromDialog(), OZM_TK_E_NOT_FOUND) << name; // loaded from the resource
    }
    CKRZ_TKUIComponent* progress = kinds->FindChild(u"progress"); // a progress bar is measured
    // GetSize returns a status and leaves the measurement in the wrapper as text, hence the
    // comparison with "0" as a string.
    ASSERT_EQ(progress->GetSize(), 0);
    EXPECT_FALSE(progress->m_Width.Equals(u"0"));
    EXPECT_EQ(std::u16string(menu.GetText()), u"Menu");
    EXPECT_EQ(menu.SetText(u"File"), 0);
    // As with the values above, the spoiled copy proves that GetText reads the host's label again.
    menu.m_Text.SetWide(u"stale");
    EXPECT_EQ(std::u16string(menu.GetText()), u"File");
}

TEST_F(FewCallKinds, SpinBoxThumbwheelAndDrawingAreaEventsReachOnAction) {
    struct Case {
        const char* component;
        const char* event;
        std::vector<std::pair<std::string, int>> log;
    };
    const Case cases[] = {
        {"count", "activate", {{"count", 0}}},
        {"count", "update", {{"count", 6}, {"count", 6}}}, // receiver, then the dialog as parent
        {"wheel", "update", {{"wheel", 6}, {"wheel", 6}}},
    };
    for (const Case& c : cases) {
        kinds->log.clear();
        ASSERT_TRUE(fire_kind(c.component, c.event)) << c.component << " " << c.event;
        EXPECT_EQ(kinds->log, c.log) << c.component << " " << c.event;
    }
    // The drawing area's pointer events are registered by the dialogs that want them.
    static std::vector<std::string> heard;
    // The list is static because the lambda below has to convert to a plain function pointer and
    // so cannot capture. Static data outlives one run of the test, so it is emptied first.
    heard.clear();
    const OzmUIAction record = [](char*, char* component, OzmAppData data) {
        // The data word is the event kind itself, packed into the pointer at registration, not an
        // address to follow.
        heard.push_back(std::string(component) + " " + std::to_string(reinterpret_cast<std::intptr_t>(data)));
    };
    CKRZ_TKUIComponent* canvas = kinds->FindChild(u"canvas");
    // The order must match the KRZ_EVENT values from KRZ_EVENT_ENTER on, because the loop finds
    // each word at kind - KRZ_EVENT_ENTER. A kind added or moved within that range needs the same
    // change here.
    const char* words[] = {"enter",         "exit",          "lbuttonactivate",  "lbuttonarm",
                           "lbuttondblclk", "lbuttondisarm", "mbuttonactivate",  "mbuttonarm",
                           "mbuttondblclk", "mbuttondisarm", "postmanagenotify", "rbuttonactivate",
                           "rbuttonarm",    "rbuttondblclk", "rbuttondisarm"};
    for (int kind = KRZ_EVENT_ENTER; kind <= KRZ_EVENT_RBUTTON_DISARM; ++kind) {
        EXPECT_EQ(
            canvas->SetAction(record, reinterpret_cast<OzmAppData>(static_cast<std::intptr_t>(kind)), kind),
            0);
        ASSERT_TRUE(fire_kind("canvas", words[kind - KRZ_EVENT_ENTER])) << words[kind - KRZ_EVENT_ENTER];
        // Must stop the test here when nothing was heard, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(heard.back(), "canvas " + std::to_string(kind)) << words[kind - KRZ_EVENT_ENTER];
    }
    // One call for each of the 15 kinds: registering a further event neither repeats nor replaces
    // an earlier one's call.
    EXPECT_EQ(heard.size(), 15u);
}

} // namespace
