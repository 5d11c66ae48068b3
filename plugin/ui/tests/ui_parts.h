// The component tests' fixture: the dialog "ui_parts" loaded through the dialog base from the
// fixtures' resource folder into kormo's dialog engine, with a log of the events its OnAction hears,
// and ways to reach kormo's state of a component, fire its actions and script a modal run.
#pragma once

#include "host/dialogs.h"
#include "host/generated/api_functions.h"
#include "host/script.h"
#include "host/session.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/ui/dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ui_parts {

constexpr int app_id = 8;
constexpr char dialog_name[] = "ui_parts";

using Log = std::vector<std::pair<std::string, int>>;

class LoggingDialog : public CKRZ_OzmeDialog {
public:
    void OnAction(CKRZ_TKUIComponent* source, int kind) override {
        log.emplace_back(std::string(source->m_Name.GetUtf8()), kind);
    }
    Log log;
};

class Fixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tvq::testing::register_with_kormo(app_id); }
    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        // The resources are read from <text dir>/text/resource.
        ASSERT_EQ(set_app_context(app_id, UI_FIXTURES), 0);
        dialog = std::make_unique<LoggingDialog>();
        dialog->SetResourceName(u"ui_parts");
        ASSERT_EQ(dialog->CreateOzmEDialog(), 0);
    }
    void TearDown() override {
        dialog.reset();
        kormo::api::OzmUIDialogDestroy_v(app_id, dialog_name);
        tvq::detach_from_host();
    }

    template <typename T> T* find(const char16_t* name) { return dynamic_cast<T*>(dialog->FindChild(name)); }
    static kormo::ui::Component* host(const char* component) {
        return kormo::session().dialogs.component(dialog_name, component);
    }
    static bool fire(const char* component, const char* event) {
        kormo::ui::Dialog* d = kormo::session().dialogs.dialog(dialog_name);
        return d && kormo::session().dialogs.fire(*d, component, event);
    }
    static void play(const std::string& script) {
        kormo::session().script = kormo::Script::parse(script, "ui_parts.script");
    }

    std::unique_ptr<LoggingDialog> dialog;
};

} // namespace ui_parts
