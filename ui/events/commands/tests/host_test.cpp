// Commands whose action, value, access or pre functions the host toolkit answers: first with nothing
// bound (reported, safe answers), then through test functions bound under the host's names.
#include "start.h"
#include "ui/events/commands/commands.h"
#include "ui/events/commands/detail/records.h"

#include "coretools/bind.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace host_side {

// Collects a line for each call that reaches a host function or the local action, then compares
// the list with the exact sequence a command should cause. The fixture's Command builds a command
// in its own palette and Run executes it, clearing the list first; tests that call other functions
// clear it themselves. The unbound checks have to come before the first ozm_bind, since after that
// the test functions answer.
std::vector<std::string> calls;
// Just the address matters: kData is handed over as host data and DataName compares pointers, so
// the number is not read.
int host_data = 0;
void* const kData = &host_data;

// Turns the pointer into fixed words, because an address in the recorded lines could not be
// compared with expected text.
std::string DataName(void* data) {
    return data == kData ? "data" : "other data";
}

// Identifier 13 is the single refusal. The mode is recorded because an execution asks with 1 and
// the display check below with 0.
int HostAccess(void* data, int id, int mode) {
    calls.push_back("access " + DataName(data) + " " + std::to_string(id) + " mode " + std::to_string(mode));
    return id == 13 ? ACCESS_UNAVAILABLE : ACCESS_AVAILABLE;
}

// Gives the extra pointer back as a number, so the 9 passed by Run returns as the result of the
// execution and shows that the argument arrived intact.
int HostAction(void* data, int id, uiCmdCommand* command, uiCmdValue*, void* extra) {
    calls.push_back("action " + DataName(data) + " " + std::to_string(id) + " " + command->name);
    return int(intptr_t(extra));
}

int HostValue(void* data, int id, uiCmdCommand*, uiCmdValue* value) {
    calls.push_back("value " + DataName(data) + " " + std::to_string(id));
    value->data.integer = 42;
    return 0;
}

// Identifier 6 refuses, as a local pre function answering 0 would.
int HostAppCall(int id, void* data, uiCmdCommand* command) {
    // The identifier comes before the data here, unlike in the other host functions, and the
    // recorded line follows that order.
    calls.push_back("app " + std::to_string(id) + " " + DataName(data) + " " + command->name);
    return id == 6 ? 0 : 1;
}

void HostLog(void* data, int level, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // The text is formatted during the call, since the argument list is gone afterwards. Anything
    // beyond 255 characters is cut, and the result still ends in a null.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    calls.push_back("log " + DataName(data) + " " + std::to_string(level) + " " + text);
}

int LocalAction(uiCmdCommand* command, uiCmdValue*, void*) {
    calls.push_back(std::string("local action ") + command->name);
    // Differs from the 9 that HostAction gives back, so the result alone tells which action ran.
    return 5;
}

// Goes through a plain function pointer type on the way to the bound one. The casts do not adapt
// arguments, so the caller must use the function's real signature.
ozm_bound_fn Bound(void* function) {
    return reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(function));
}

class HostCalls : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(StartToolkit()); }

    // A command in its own active palette: host action 7 unless local, a host pre function and a
    // host access function.
    uiCmdCommand* Command(const std::string& name, bool host_action, int pre_id, int access_id) {
        // Replaces the fixture's palette, which Run uses, so a command must be run before the next
        // one is built.
        palette = uicmd_define_palette(("p." + name).c_str(), 0, nullptr);
        _uicmd_palette_set_active(palette, 1);
        uiCmdCommand* command = uicmd_define_command(name.c_str(), UI_CMD_TYPE_PUSH, LocalAction, "Local");
        _uicmd_palette_add_command(palette, command);
        // An identifier of -1 means there is no host function of that kind, and the local action
        // runs instead. The host data is set either way, which is why local actions are logged to
        // the host too.
        EXPECT_EQ(uicmd_command_set_host(command, kData, host_action ? 7 : -1, -1), 0);
        // No pre function is written as 0, but no access function as a negative number, so an
        // access identifier of 0 would be attached.
        if (pre_id != 0) {
            EXPECT_EQ(uicmd_command_add_host_hook(command, UICMD_PRE, pre_id, kData, "host pre"), 0);
        }
        if (access_id >= 0) {
            EXPECT_EQ(uicmd_command_add_host_access(command, access_id, kData, "host access"), 0);
        }
        return command;
    }
    int Run(uiCmdCommand* command, std::string* reports) {
        calls.clear();
        ::testing::internal::CaptureStderr();
        const int result = _uicmd_cmd_execute(command, palette, nullptr, None(), reinterpret_cast<void*>(9));
        *reports = ::testing::internal::GetCapturedStderr();
        return result;
    }

    uiCmdPaletteId palette = 0;
};

TEST_F(HostCalls, RecordsWithAHostIdentifierCallTheBoundToolkitFunctions) {
    // Nothing is bound yet: each host call is reported and given its safe answer.
    {
        std::string reports;
        // Access is asked before the pre function, so reaching the pre report shows that an
        // unbound access function lets the command through. The unbound pre function counts as a
        // refusal and ends it with -1.
        EXPECT_EQ(Run(Command("c.host.unbound.pre", true, 5, 3), &reports), -1);
        EXPECT_TRUE(calls.empty());
        for (const char* report : {"Attempt to call OzmToolkit function, but no func bound",
                                   "_uicmd_cmd_execute - No OzmToolkit app call function bound",
                                   "Command pre func did not return success - Command 'c.host.unbound.pre' aborted"}) {
            EXPECT_NE(reports.find(report), std::string::npos) << report << "\n" << reports;
        }
        // With no pre function the execution gets as far as the action, and an unbound action is
        // reported but gives 0, not -1.
        EXPECT_EQ(Run(Command("c.host.unbound.action", true, 0, -1), &reports), 0);
        EXPECT_NE(reports.find("call_tk_action_func was not bound"), std::string::npos) << reports;

        uiCmdCommand* valued =
            uicmd_define_command("c.host.unbound.value", UI_CMD_TYPE_INTEGER_VALUE, nullptr, nullptr);
        uicmd_command_set_host(valued, kData, -1, 2);
        uiCmdValue value;
        uicmd_init_value(&value, UI_CMD_VAL_INT);
        // Set beforehand so that the last check can show the failed call left the value alone.
        value.data.integer = 1;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_uicmd_command_get_value(valued, palette, &value), -1);
        reports = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(reports.find("call_tk_value_func was not bound"), std::string::npos) << reports;
        EXPECT_EQ(value.data.integer, 1);
    }

    ASSERT_EQ(ozm_bind(kTkAccessName, Bound(reinterpret_cast<void*>(HostAccess))), 1);
    ASSERT_EQ(ozm_bind(kTkActionName, Bound(reinterpret_cast<void*>(HostAction))), 1);
    ASSERT_EQ(ozm_bind(kTkValueName, Bound(reinterpret_cast<void*>(HostValue))), 1);
    ASSERT_EQ(ozm_bind(kTkAppCallName, Bound(reinterpret_cast<void*>(HostAppCall))), 1);
    ASSERT_EQ(ozm_bind(kTkLogName, Bound(reinterpret_cast<void*>(HostLog))), 1);

    struct Case {
        const char* name;
        bool host_action;
        int pre_id;
        int access_id;
        int result;
        std::vector<std::string> calls;
    };
    // The full sequence is access, pre function, log at level 3, action, log at level 4. A refusal
    // cuts off what follows: pre identifier 6 leaves two calls and the result 0, access identifier
    // 13 leaves one call and the result -1.
    const Case cases[] = {
        {"c.host.all", true, 5, 3, 9,
         {"access data 3 mode 1", "app 5 data c.host.all",
          "log data 3 CmdMgr action_func 'Local' called for cmd 'c.host.all'", "action data 7 c.host.all",
          "log data 4 CmdMgr action_func 'Local' returned for cmd 'c.host.all'"}},
        // A local action of a command with host data is still logged to the host.
        {"c.host.local", false, 0, -1, 5,
         {"log data 3 CmdMgr action_func 'Local' called for cmd 'c.host.local'", "local action c.host.local",
          "log data 4 CmdMgr action_func 'Local' returned for cmd 'c.host.local'"}},
        {"c.host.refusing.pre", true, 6, 3, 0, {"access data 3 mode 1", "app 6 data c.host.refusing.pre"}},
        {"c.host.refusing.access", true, 5, 13, -1, {"access data 13 mode 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reports;
        EXPECT_EQ(Run(Command(c.name, c.host_action, c.pre_id, c.access_id), &reports), c.result) << reports;
        EXPECT_EQ(calls, c.calls);
    }

    uiCmdCommand* valued = uicmd_define_command("c.host.value", UI_CMD_TYPE_INTEGER_VALUE, nullptr, nullptr);
    uicmd_command_set_host(valued, kData, -1, 2);
    uiCmdValue value;
    uicmd_init_value(&value, UI_CMD_VAL_INT);
    calls.clear();
    // This command was added to no palette; the id passed is the one left by the last case.
    EXPECT_EQ(_uicmd_command_get_value(valued, palette, &value), 0);
    EXPECT_EQ(value.data.integer, 42);
    // The value call stands alone: reading a value writes no log lines, although the log function
    // is bound.
    EXPECT_EQ(calls, (std::vector<std::string>{"value data 2"}));
}

// A local access function is asked once per context between passes; the host's answer may change
// behind our back, so it is asked on every display check once a pass has marked it stale.
TEST_F(HostCalls, AHostAccessFunctionIsAskedOnEveryDisplayCheck) {
    // Bound here as well, so this test does not depend on the other one having run first.
    ozm_bind(kTkAccessName, Bound(reinterpret_cast<void*>(HostAccess)));
    uiCmdCommand* command = Command("c.host.display", true, 0, 4);
    // Marked once, ahead of the loop, so the second question is not due to a new mark. Two entries
    // for two checks show that the first answer was not reused.
    _uicmd_access_mark_stale();
    calls.clear();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(_uicmd_command_is_accessible(command, palette, nullptr, 0, 1, -1, 0), ACCESS_AVAILABLE);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"access data 4 mode 0", "access data 4 mode 0"}));
}

} // namespace host_side
