// A cascade button's menu_close when its menu refuses to close: the MenuPane class is wrapped so
// that its own menu_close fails on demand, and the button's answer must show the failure.
#include "ui/testing/fixture.h"

#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/methods.h"
#include "ui/menus/menu_classes.h"

#include <gtest/gtest.h>

namespace {

enum : int { kMenuPopupOp = 2024, kMenuCloseOp = 2025 };

// Off while the menus are opened and torn down; the test turns it on for a single close.
bool refuse_close = false;
// The MenuPane's own methods, copied before the wrapper replaces do_operation.
ui_inst_methods pane_methods{};

// A refused close returns before the pane's own method runs, so the pane really stays open. Every
// other operation passes through unchanged.
int RefusingOperation(DBHandle pane, int operation, ui_krn_args* args) {
    if (operation == kMenuCloseOp && refuse_close) {
        return -1;
    }
    return pane_methods.do_operation(pane, operation, args);
}

int RefusingPane(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                 ui_inst_methods* methods) {
    const int status = _ui_menu_get_methods(class_key, class_methods, creation, methods);
    // The copy has to precede the replacement, or RefusingOperation would call itself.
    pane_methods = *methods;
    methods->do_operation = RefusingOperation;
    return status;
}

class CascadeClose : public ::testing::Test {
protected:
    // The wrapped class is handed over in the start options, so it is in place before the test
    // creates its first pane.
    static void SetUpTestSuite() {
        ui_testing::StartOptions options;
        options.override_class = UI_CLASS_MENU_PANE;
        options.override_setup = RefusingPane;
        ASSERT_TRUE(ui_testing::start(options));
    }
    void TearDown() override {
        // Cleared before the device is destroyed, so that no pane refuses a close during the
        // teardown.
        refuse_close = false;
        ui_testing::destroy_device("closing");
        ui_testing::run_until_idle();
    }
};

TEST_F(CascadeClose, MenuCloseAnswersTheFailureOfTheUnpost) {
    ASSERT_EQ(ui_testing::create_device(
                  "closing",
                  "(Dialog closing (Components (PushButton p)) (Resources (p.Label \"Plain\")))"
                  " (MenuPane ctx (Components (CascadeButton more)) (Resources (more.Label \"More\")"
                  " (more.PopupMenu \"sub\")))"
                  " (MenuPane sub (Components (PushButton one)) (Resources (one.Label \"One\")))"),
              0);
    ASSERT_EQ(ui_do_operation("closing", "ctx", kMenuPopupOp), 0);
    ASSERT_EQ(ui_do_operation("closing", "more", kMenuPopupOp), 0);
    ui_testing::run_until_idle();
    // Shows that the submenu is really open; without this the later close would prove nothing.
    ASSERT_EQ(_ui_attr_retrieve_int(ui_testing::component("closing", "sub"), uiattr::k_Managed), 1);
    refuse_close = true;
    EXPECT_EQ(ui_do_operation("closing", "more", kMenuCloseOp), -1) << "the menu stayed open";
    refuse_close = false;
    // The same close now succeeds, which shows that the refusal left the button and its menu in a
    // state that can still be closed.
    EXPECT_EQ(ui_do_operation("closing", "more", kMenuCloseOp), 0);
    EXPECT_EQ(_ui_attr_retrieve_int(ui_testing::component("closing", "sub"), uiattr::k_Managed), 0);
}

} // namespace
