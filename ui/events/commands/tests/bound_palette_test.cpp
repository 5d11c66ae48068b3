// An application that binds a palette finder of its own under "_dui_find_palette" decides where a
// command runs: its answer is taken over the context's own palettes, and no answer refuses the command.
#include "start.h"
#include "ui/events/commands/commands.h"
#include "ui/kernel/action_dispatch.h"
#include "ui/kernel/actions.h"

#include "coretools/bind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> log;
uiCmdPaletteId answer = 0;

uiCmdPaletteId OwnFinder(void* context, uiCmdCommand* command) {
    const char* context_name =
        context != nullptr ? _uicmd_context_name(static_cast<const uiCmdContext*>(context)) : "<none>";
    log.push_back(std::string("find ") + command->name + " in " + context_name);
    return answer;
}

int PaletteHook(uiCmdPaletteId, void* user) {
    log.push_back(static_cast<const char*>(user));
    return 1;
}

int Action(uiCmdCommand* command, uiCmdValue*, void*) {
    log.push_back(std::string("action ") + command->name);
    return 1;
}

class BoundPalette : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Bound before anything looks the name up, as an application binds at start.
        ASSERT_EQ(ozm_bind("_dui_find_palette", reinterpret_cast<ozm_bound_fn>(OwnFinder)), 1);
        ASSERT_TRUE(StartToolkit());
    }
    void SetUp() override { log.clear(); }
};

TEST_F(BoundPalette, TheApplicationsFinderChoosesThePaletteOrRefusesTheCommand) {
    EXPECT_EQ(_dui_find_palette_func(), &OwnFinder);
    uiCmdCommand* bold = uicmd_define_command("c.bold", UI_CMD_TYPE_PUSH, Action, "Action");
    ASSERT_NE(bold, nullptr);
    uiCmdContext* context = uicmd_define_context("ctx.own", DB_NULL_HANDLE);
    ASSERT_NE(context, nullptr);
    // The context's own palette holds the command; the finder points elsewhere, or nowhere.
    const uiCmdPaletteId own = uicmd_define_palette("p.own", UI_PAL_GUI_UPDATE, context);
    const uiCmdPaletteId chosen = uicmd_define_palette("p.chosen", UI_PAL_GUI_UPDATE, nullptr);
    for (const uiCmdPaletteId palette : {own, chosen}) {
        _uicmd_palette_set_active(palette, 1);
        ASSERT_EQ(_uicmd_palette_add_command(palette, bold), 0);
        ASSERT_EQ(uicmd_palette_add_hook(palette, UICMD_PRE, PaletteHook,
                                         const_cast<char*>(palette == own ? "own pre" : "chosen pre"), "pre"),
                  0);
    }
    struct Case {
        uiCmdPaletteId answer;
        int result;
        std::vector<std::string> log;
        const char* report;
    } const cases[] = {
        {chosen, 0, {"find c.bold in ctx.own", "chosen pre", "action c.bold"}, nullptr},
        {0, -1, {"find c.bold in ctx.own"}, "No palette found for command 'c.bold' in context 'ctx.own'"},
    };
    for (const Case& c : cases) {
        answer = c.answer;
        ui_testing::run_until_idle();
        log.clear();
        uiCmdValue value = None();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_ui_krn_callback_regardless(DB_NULL_HANDLE, UI_ACTIVATE_ACTION, context, bold, &value, 0), c.result);
        ui_testing::run_until_idle();
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(log, c.log);
        if (c.report != nullptr) {
            EXPECT_NE(report.find(c.report), std::string::npos) << report;
        }
    }
}

} // namespace
