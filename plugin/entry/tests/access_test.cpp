// The commands' access callbacks over the current model: not started, busy, a drawing, a part, an
// assembly and no model, each callback as its table of answers says.
#include "plugin/base/tests/fake_host.h"
#include "plugin/config/options.h"
#include "plugin/entry/hc_main.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// 0 for no current model; else the model type answered.
int current_type = 0;
int type_status = 0;

int mdl_current_get(int, OzmMdl* model) {
    *model = current_type ? reinterpret_cast<OzmMdl>(0x100) : nullptr;
    return current_type ? 0 : OZM_TK_BAD_CONTEXT;
}

int mdl_type_get(int, OzmMdl model, int* type) {
    if (!model) {
        return OZM_TK_BAD_INPUTS;
    }
    *type = current_type;
    return type_status;
}

TEST(Access, CallbacksAnswerByStateAndCurrentModel) {
    setenv("TVQ_STARTUP", "NO", 1);
    fake_host::reset();
    fake_host::offered()["OzmMdlCurrentGet_v"] = reinterpret_cast<void*>(&mdl_current_get);
    fake_host::offered()["OzmMdlTypeGet_v"] = reinterpret_cast<void*>(&mdl_type_get);
    ASSERT_EQ(fake_host::attach("31", "2012130", "/nonexistent", 3), 0);

    enum { I = ACCESS_INVISIBLE, U = ACCESS_UNAVAILABLE, A = ACCESS_AVAILABLE };
    struct Case {
        const char* what;
        int mode;
        bool busy;
        int model_type;
        int always, exclude, export_, drawing;
    } cases[] = {
        {"not started, drawing", 0, false, OZM_MDL_DRAWING, A, I, I, U},
        {"busy, drawing", 2, true, OZM_MDL_DRAWING, A, U, U, U},
        {"drawing", 2, false, OZM_MDL_DRAWING, A, A, I, A},
        {"part", 2, false, OZM_MDL_PART, A, A, A, I},
        {"assembly", 2, false, OZM_MDL_ASSEMBLY, A, A, A, I},
        {"no model", 2, false, 0, A, U, I, U},
        {"embedded, part", 1, false, OZM_MDL_PART, A, A, A, I},
    };
    for (const Case& c : cases) {
        g_Options.iMode = c.mode;
        g_iCommandPriority = c.busy ? 3 : 2;
        g_bCommandRunning = c.busy;
        current_type = c.model_type;
        EXPECT_EQ(HCMain::AccessAlways(0), c.always) << c.what;
        EXPECT_EQ(HCMain::AccessExcludeCommand(0), c.exclude) << c.what;
        EXPECT_EQ(HCMain::AccessExportCommand(0), c.export_) << c.what;
        EXPECT_EQ(HCMain::AccessDrawingCommand(0), c.drawing) << c.what;
    }
    // Running but at a priority other than 3 is not busy.
    g_Options.iMode = 2;
    g_iCommandPriority = 2;
    g_bCommandRunning = true;
    current_type = OZM_MDL_DRAWING;
    EXPECT_EQ(HCMain::AccessDrawingCommand(0), ACCESS_AVAILABLE);
    g_bCommandRunning = false;
    g_Options.iMode = 0;
}

} // namespace
