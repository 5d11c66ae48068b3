// Palette handles and the access model: inactive palettes, disallowing functions, the palette's
// flags and the display cache.
#include "start.h"
#include "ui/events/commands/commands.h"
#include "ui/events/commands/detail/records.h"
#include "ui/kernel/action_dispatch.h"

#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace {

int calls = 0;

// The state travels in the user data.
int Says(int, void* user) {
    ++calls;
    return int(intptr_t(user));
}

void* State(int state) {
    return reinterpret_cast<void*>(intptr_t(state));
}

struct Checked {
    uiCmdPaletteId palette;
    uiCmdCommand* command;
};

Checked Make(const std::string& name, uint8_t palette_flags) {
    const uiCmdPaletteId palette = uicmd_define_palette(("p." + name).c_str(), palette_flags, nullptr);
    uiCmdCommand* command = uicmd_define_command(("c." + name).c_str(), UI_CMD_TYPE_PUSH, nullptr, nullptr);
    _uicmd_palette_add_command(palette, command);
    _uicmd_palette_set_active(palette, 1);
    calls = 0;
    return {palette, command};
}

class Access : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartToolkit()); }
};
using PaletteHandles = Access;

int Display(const Checked& s, int exact = 0) {
    return _uicmd_command_is_accessible(s.command, s.palette, nullptr, 0, 1, -1, exact);
}

TEST_F(PaletteHandles, Bit31AnIndexPastTheTableOrAStaleGenerationAreInvalid) {
    const uiCmdPaletteId palette = uicmd_define_palette("p.handles", 0, nullptr);
    ASSERT_EQ(_uicmd_palette_is_valid(palette), 1);
    const uiCmdPaletteId index_past = (palette & ~0x7FFFFFu) | 0x7FFFF0u;
    const uiCmdPaletteId stale = palette + (1u << 23);
    for (uiCmdPaletteId invalid : {palette | 0x80000000u, index_past, stale}) {
        EXPECT_EQ(_uicmd_palette_is_valid(invalid), 0) << std::hex << invalid;
        EXPECT_EQ(_uicmd_palette_name(invalid), nullptr);
    }
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_uicmd_palette_is_valid(0), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // With the checking switch on, an invalid handle is a serious error; the null handle still is not.
    setenv("UICMD_CHECK_PALETTES", "1", 1);
    const int32_t mode = run_mode_get();
    ASSERT_EQ(run_mode_set(7), 0);
    dbg_err_reporting_set(1);
    const dbg_err_confirm_fn confirm = dbg_err_confirm_callback_set([](const char*, const char*) { return 0; });
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(_uicmd_lookup_palatte(0), nullptr);
    const std::string quiet = ::testing::internal::GetCapturedStdout();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(_uicmd_lookup_palatte(stale), nullptr);
    const std::string reported = ::testing::internal::GetCapturedStdout();
    dbg_err_confirm_callback_set(confirm);
    dbg_err_reporting_set(0);
    run_mode_set(mode);
    unsetenv("UICMD_CHECK_PALETTES");
    EXPECT_EQ(quiet, "");
    EXPECT_NE(reported.find("_uicmd_lookup_palatte"), std::string::npos) << reported;
    EXPECT_NE(reported.find("Invalid palette handle"), std::string::npos) << reported;
    EXPECT_NE(_uicmd_lookup_palatte(palette), nullptr);
}

TEST_F(Access, AnInactivePaletteIsUnavailableWithoutAskingItsFunctions) {
    const Checked s = Make("inactive", 0);
    uicmd_palette_add_access(s.palette, Says, State(ACCESS_AVAILABLE), "palette");
    _uicmd_palette_set_active(s.palette, 0);
    EXPECT_EQ(Display(s), ACCESS_UNAVAILABLE);
    EXPECT_EQ(calls, 0);
}

TEST_F(Access, DisallowingFunctionsAndThePaletteFlags) {
    struct Case {
        const char* name;
        uint8_t palette_flags;
        std::vector<int> states;
        int exact;
        int expected;
    };
    const Case cases[] = {
        {"disallow", 0, {ACCESS_DISALLOW}, 0, ACCESS_DISALLOW},
        {"disallow.exact", 0, {ACCESS_DISALLOW}, 1, ACCESS_AVAILABLE},
        // The command disallows, its attribute record says unavailable.
        {"mixed.keep", UI_PAL_KEEP_UNAVAILABLE, {ACCESS_DISALLOW, ACCESS_UNAVAILABLE}, 0, ACCESS_UNAVAILABLE},
        {"mixed.lift", 0, {ACCESS_DISALLOW, ACCESS_UNAVAILABLE}, 0, ACCESS_DISALLOW},
        {"invisible.shown", UI_PAL_SHOW_DISALLOW, {ACCESS_INVISIBLE}, 0, ACCESS_DISALLOW},
        {"invisible.exact", UI_PAL_SHOW_DISALLOW, {ACCESS_INVISIBLE}, 1, ACCESS_INVISIBLE},
        {"none", 0, {}, 0, ACCESS_AVAILABLE},
    };
    for (const Case& c : cases) {
        const Checked s = Make(c.name, c.palette_flags);
        for (size_t i = 0; i < c.states.size(); ++i) {
            if (i == 0) {
                uicmd_command_add_access(s.command, Says, State(c.states[i]), c.name);
            } else {
                uicmd_attribute_add_access(s.command, uicmd_command_add_attribute(s.command), Says,
                                           State(c.states[i]), c.name);
            }
        }
        EXPECT_EQ(Display(s, c.exact), c.expected) << c.name;
    }
}

TEST_F(Access, APlaceholderIsRemoved) {
    uiCmdCommand* holder = _uicmd_command_alloc_holder("c.holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(_uicmd_command_is_accessible(holder, _uicmd_default_palette(), nullptr, 0, 1, -1, 0),
              ACCESS_REMOVE);
}

TEST_F(Access, TwoDisplayChecksCallACachedFunctionOnceUntilAnExecutionCheck) {
    const Checked s = Make("cache", 0);
    uicmd_command_add_access(s.command, Says, State(ACCESS_AVAILABLE), "cached");
    _uicmd_access_mark_stale();
    calls = 0;
    EXPECT_EQ(Display(s), ACCESS_AVAILABLE);
    EXPECT_EQ(Display(s), ACCESS_AVAILABLE);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(_uicmd_command_is_accessible(s.command, s.palette, nullptr, 1, 0, -1, 0), ACCESS_AVAILABLE);
    EXPECT_EQ(Display(s), ACCESS_AVAILABLE);
    EXPECT_EQ(calls, 3);
}

std::vector<std::string> traced_lines;
void KeepTrace(const char* line) {
    traced_lines.emplace_back(line);
}

// What an access function of the traced command sees as the action being processed.
void* seen_command = nullptr;
void* seen_palette = nullptr;
int SeesTheCheck(int, void* user) {
    _ui_krn_current_action(nullptr, nullptr, &seen_command, &seen_palette, nullptr, nullptr);
    return int(intptr_t(user));
}

// The switch names the traced command: its checks are traced, its access functions' states only
// while error reporting is on outside the normal run mode; other commands print nothing. The
// access functions run under a frame naming the command and palette being checked.
TEST_F(Access, ATracedCommandTracesItsChecks) {
    const Checked traced = Make("traced", 0);
    const Checked quiet = Make("quiet", 0);
    for (const Checked* s : {&traced, &quiet}) {
        uicmd_command_add_access(s->command, SeesTheCheck, State(ACCESS_UNAVAILABLE), "refuses");
    }
    _uicmd_set_trace_hook(KeepTrace);
    struct Case {
        const Checked* checked;
        bool reporting;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {&traced, false,
         {"Check accessibility of command 'c.traced'\n", "      accessibility of command 'c.traced' is: ACCESS_UNAVAILABLE\n"}},
        {&traced, true,
         {"Check accessibility of command 'c.traced'\n", "Access func 'refuses' returned ACCESS_UNAVAILABLE\n",
          "      accessibility of command 'c.traced' is: ACCESS_UNAVAILABLE\n",
          "Check accessibility of command 'c.traced'\n", "Access func 'refuses' cached state is ACCESS_UNAVAILABLE\n",
          "      accessibility of command 'c.traced' is: ACCESS_UNAVAILABLE\n"}},
        {&quiet, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.checked->command->name) + (c.reporting ? " reporting" : ""));
        const int32_t mode = run_mode_get();
        if (c.reporting) {
            ASSERT_EQ(run_mode_set(7), 0);
            dbg_err_reporting_set(1);
        }
        _uicmd_access_mark_stale();
        traced_lines.clear();
        seen_command = nullptr;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(Display(*c.checked), ACCESS_UNAVAILABLE);
        if (c.reporting) {
            EXPECT_EQ(Display(*c.checked), ACCESS_UNAVAILABLE);
        }
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(traced_lines, c.lines);
        std::string joined;
        for (const std::string& line : c.lines) {
            joined += line;
        }
        EXPECT_EQ(printed, joined) << "the same lines on standard output";
        EXPECT_EQ(seen_command, static_cast<void*>(c.checked->command));
        EXPECT_EQ(uintptr_t(seen_palette), uintptr_t(c.checked->palette));
        dbg_err_reporting_set(0);
        run_mode_set(mode);
    }
    // An update of the traced command says how many components it has before anything else.
    traced_lines.clear();
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(_uicmd_command_update(traced.command, traced.palette, nullptr), 1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(traced_lines, std::vector<std::string>{"Checking info of command 'c.traced' - com_count = 0\n"});
    _uicmd_set_trace_hook(nullptr);
}

TEST_F(Access, AGroupTakesItsFirstAvailableMemberAsChosen) {
    const Checked s = Make("group.member1", 0);
    uicmd_command_add_access(s.command, Says, State(ACCESS_UNAVAILABLE), "first");
    uiCmdCommand* second = uicmd_define_command("c.group.member2", UI_CMD_TYPE_PUSH, nullptr, nullptr);
    uiCmdCommand* group = uicmd_define_group("c.group", UI_CMD_GROUP_SHARES_ATTRS);
    uicmd_group_add_member(group, s.command);
    uicmd_group_add_member(group, second);
    EXPECT_EQ(_uicmd_command_is_accessible(group, s.palette, nullptr, 0, 0, -1, 0), ACCESS_AVAILABLE);
    EXPECT_EQ(group->definition->chosen, second);
}

} // namespace
