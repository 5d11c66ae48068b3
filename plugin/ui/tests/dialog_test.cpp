// The dialog base against kormo: a scripted modal run ends with 1 for "pb_OK" and 0 for "pb_Cancel",
// the wrappers keep what the script set after the host dialog is gone, a second creation replaces the
// wrapper tree, and a resource without the two buttons still loads.
#include "plugin/ui/item.h"
#include "plugin/ui/simple.h"
#include "plugin/ui/tests/ui_parts.h"

namespace ui_parts {
namespace {

using DialogBase = Fixture;

TEST_F(DialogBase, ShowReturnsTheExitOfTheRunAndTheWrappersKeepTheValues) {
    struct Case {
        const char* script;
        int status;
        const char16_t* name;
        const char16_t* deep;
        const char16_t* side;
        const char16_t* kind_index;
        Log last; // what OnAction heard last
    };
    const Case cases[] = {
        {"set ui_parts name M8\naction ui_parts name input\nset ui_parts deep yes\naction ui_parts deep\n"
         "set ui_parts side bottom\naction ui_parts side\nset ui_parts kind blind\naction ui_parts kind\n"
         "action ui_parts pb_OK\n",
         1,
         u"M8",
         u"YES",
         u"bottom",
         u"1",
         {{"pb_OK", KRZ_EVENT_ACTIVATE}}},
        {"set ui_parts name M10\naction ui_parts name input\naction ui_parts pb_Cancel\n",
         0,
         u"M10",
         u"NO",
         u"top",
         u"",
         {{"pb_Cancel", KRZ_EVENT_ACTIVATE}}},
        {"set ui_parts deep yes\naction ui_parts deep\nexit-dialog ui_parts 7\n",
         7,
         u"",
         u"YES",
         u"top",
         u"",
         {{"deep", KRZ_EVENT_ACTIVATE}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(dialog->CreateOzmEDialog(), 0);
        dialog->log.clear();
        play(c.script);
        EXPECT_EQ(dialog->Show(), c.status) << c.script;
        EXPECT_EQ(kormo::session().dialogs.dialog(dialog_name), nullptr) << c.script;
        EXPECT_TRUE(dialog->m_Created.Equals(u"NO")) << c.script;
        ASSERT_FALSE(dialog->log.empty()) << c.script;
        EXPECT_EQ(Log{dialog->log.back()}, c.last) << c.script;
        // The host dialog is gone: each read fails and the wrapper answers what it holds.
        EXPECT_EQ(std::u16string(find<CKRZ_UIInputpanel>(u"name")->GetValue()), c.name) << c.script;
        EXPECT_EQ(std::u16string(find<CKRZ_UICheckbutton>(u"deep")->GetValue()), c.deep) << c.script;
        EXPECT_EQ(std::u16string(find<CKRZ_UIRadiogroup>(u"side")->GetValue()), c.side) << c.script;
        EXPECT_EQ(std::u16string(find<CKRZ_UIOptionmenu>(u"kind")->m_SelectedIndex.GetWide()), c.kind_index)
            << c.script;
    }
}

TEST_F(DialogBase, CreatingAgainReplacesTheWrapperTree) {
    CKRZ_TKUIComponent* first = dialog->FindChild(u"name");
    int children = dialog->ChildCount();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(host("name")->actions.at("activate").size(), 1u);
    ASSERT_EQ(dialog->CreateOzmEDialog(), 0);
    EXPECT_EQ(dialog->ChildCount(), children);
    CKRZ_TKUIComponent* second = dialog->FindChild(u"name");
    ASSERT_NE(second, nullptr);
    // The new host dialog holds only the new wrapper's actions, and they reach the dialog.
    EXPECT_EQ(host("name")->actions.at("activate").size(), 1u);
    EXPECT_EQ(host("name")->actions.at("activate")[0].data, second);
    dialog->log.clear();
    ASSERT_TRUE(fire("name", "activate"));
    EXPECT_EQ(dialog->log, (Log{{"name", KRZ_EVENT_ACTIVATE}}));
    EXPECT_TRUE(dialog->m_Created.Equals(u"YES"));
}

TEST_F(DialogBase, WhatTheCreationNeeds) {
    LoggingDialog unnamed;
    EXPECT_EQ(unnamed.CreateOzmEDialog(), OZM_TK_GENERAL_ERROR);
    EXPECT_TRUE(unnamed.m_Created.Equals(u"NO"));

    LoggingDialog bare; // no pb_OK or pb_Cancel in its resource
    bare.SetResourceName(u"ui_bare");
    EXPECT_EQ(bare.CreateOzmEDialog(), 0);
    EXPECT_TRUE(bare.m_Created.Equals(u"YES"));
    ASSERT_NE(bare.FindChild(u"note"), nullptr);
    EXPECT_EQ(std::u16string(bare.FindChild(u"note")->m_Text.GetWide()), u"Nothing to confirm");
    kormo::api::OzmUIDialogDestroy_v(app_id, "ui_bare");

    LoggingDialog missing;
    missing.SetResourceName(u"ui_missing");
    EXPECT_EQ(missing.CreateOzmEDialog(), OZM_TK_E_NOT_FOUND); // the last step fails without a dialog
    EXPECT_TRUE(missing.m_Created.Equals(u"NO"));
    EXPECT_EQ(missing.ChildCount(), 0);
}

} // namespace
} // namespace ui_parts
