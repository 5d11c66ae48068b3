// Thread CBT hooks: what they see of windows' lives, in order with the messages, and refusals.
#include "platform/win/hooks.h"
#include "platform/win/tests/win_fixture.h"

#include <thread>

namespace plat::win::testing {
namespace {

// Puts a CBT hook on the test's own thread and checks its calls against the messages delivered
// around them. The hook procedure and its state are static, since a hook procedure gets no object
// pointer. record() moves the waiting trace lines into `events` before adding its own line, and
// picked() moves in the rest, so one list holds both kinds in true order. A test sets
// `refuse_code` to have record() veto one kind of step. `hook` must name the installed hook,
// because CallNextHookEx and the destructor both use it.
class CbtHook : public WinTest {
public:
    // The deliveries and hook calls in the order they happened.
    static inline std::vector<std::string> events;
    // Null means nothing is left to unhook, and the destructor then does nothing.
    static inline Hhook hook = nullptr;
    // The HCBT_ codes start at 0, so -1 matches none of them and refuses nothing.
    static inline int refuse_code = -1;

    static void take_trace() {
        for (std::string& line : test::trace_take())
            events.push_back(std::move(line));
    }

    static Lresult record(int code, Wparam wp, Lparam lp) {
        // Messages delivered before this call must be stored first, or they would appear after the
        // hook line.
        take_trace();
        const char* name = code == HCBT_CREATEWND    ? "HCBT_CREATEWND"
                           : code == HCBT_DESTROYWND ? "HCBT_DESTROYWND"
                           : code == HCBT_ACTIVATE   ? "HCBT_ACTIVATE"
                           : code == HCBT_SETFOCUS   ? "HCBT_SETFOCUS"
                                                     : "other";
        events.push_back(std::string(name) + " #" +
                         std::to_string(test::window_number(reinterpret_cast<Hwnd>(wp))));
        if (code == HCBT_CREATEWND) {
            // Only for HCBT_CREATEWND does lParam point to a CbtCreateWndW. It is good only during
            // the call, so the size is copied into the text now.
            const auto* cbt = reinterpret_cast<const CbtCreateWndW*>(lp);
            events.back() += " " + std::to_string(cbt->lpcs->cx) + "x" + std::to_string(cbt->lpcs->cy);
        }
        // Nonzero refuses the step and ends the chain here; otherwise the next older hook decides.
        return code == refuse_code ? 1 : CallNextHookEx(hook, code, wp, lp);
    }

    // Lines of `events`, unindented, that are hook calls or start with one of `prefixes`.
    static std::vector<std::string> picked(const std::vector<std::string>& prefixes) {
        // Fetches what was delivered after the last hook call, such as the WM_DESTROY that follows
        // HCBT_DESTROYWND.
        take_trace();
        std::vector<std::string> out;
        // Works on a copy, so `events` keeps its indentation and a later call returns the same
        // lines again.
        for (std::string e : events) {
            e.erase(0, e.find_first_not_of(' ')); // nesting does not matter here
            bool keep = e.rfind("HCBT_", 0) == 0;
            for (const std::string& p : prefixes)
                keep = keep || e.rfind(p, 0) == 0;
            if (keep)
                out.push_back(e);
        }
        return out;
    }

    // The statics outlive each test object, so they are reset before the hook can fire.
    CbtHook() {
        events.clear();
        refuse_code = -1;
        hook = SetWindowsHookExW(WH_CBT, record, nullptr, GetCurrentThreadId());
    }
    ~CbtHook() override {
        if (hook)
            UnhookWindowsHookEx(hook);
    }
};

TEST_F(CbtHook, SeesCreateAndDestroy) {
    ASSERT_NE(hook, nullptr);
    const Hwnd hwnd =
        CreateWindowExW(0, u"Probe", u"", WS_POPUP, 5, 5, 30, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    DestroyWindow(hwnd);
    EXPECT_EQ(picked({"S #1 WM_NCCREATE", "S #1 WM_DESTROY"}),
              (std::vector<std::string>{"HCBT_CREATEWND #1 30x20", "S #1 WM_NCCREATE 0 {CREATESTRUCT}",
                                        "HCBT_DESTROYWND #1", "S #1 WM_DESTROY 0 0"}));
}

TEST_F(CbtHook, SeesActivationAndFocusBeforeTheirMessages) {
    const Hwnd hwnd = make_window();
    // make_window() has already caused hook calls and messages. Both stores are emptied, the list
    // here and the pending trace below.
    events.clear();
    test::trace_take();
    SetActiveWindow(hwnd);
    // The space after WM_ACTIVATE keeps longer names with the same beginning, such as
    // WM_ACTIVATEAPP, out of the result.
    EXPECT_EQ(picked({"S #1 WM_ACTIVATE ", "S #1 WM_SETFOCUS"}),
              (std::vector<std::string>{"HCBT_ACTIVATE #1", "S #1 WM_ACTIVATE 1 0", "HCBT_SETFOCUS #1",
                                        "S #1 WM_SETFOCUS 0 0"}));
}

TEST_F(CbtHook, ARefusalStopsTheStep) {
    refuse_code = HCBT_CREATEWND;
    EXPECT_EQ(make_window(), nullptr);
    EXPECT_EQ(picked({"S "}), std::vector<std::string>{"HCBT_CREATEWND #1 10x10"}) << "no message reached it";
    EXPECT_EQ(test::reset(), std::vector<std::string>{"1 hook(s)"}) << "the refused window is gone";
    hook = SetWindowsHookExW(WH_CBT, record, nullptr, GetCurrentThreadId());
    register_class();

    refuse_code = HCBT_DESTROYWND;
    const Hwnd kept = make_window();
    EXPECT_FALSE(DestroyWindow(kept));
    EXPECT_TRUE(IsWindow(kept));
    refuse_code = HCBT_SETFOCUS;
    EXPECT_EQ(SetFocus(kept), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    refuse_code = -1;
    EXPECT_TRUE(DestroyWindow(kept));
}

TEST_F(CbtHook, SeesOnlyItsThreadAndNothingAfterUnhooking) {
    std::thread([] {
        const Hwnd other = make_window();
        DestroyWindow(other);
    }).join();
    // With no prefixes only hook calls are kept, so an empty list means record() never ran.
    EXPECT_EQ(picked({}), std::vector<std::string>{}) << "another thread's window";

    ASSERT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HOOK_HANDLE);
    // Keeps the destructor from unhooking a second time.
    hook = nullptr;
    DestroyWindow(make_window());
    EXPECT_EQ(picked({}), std::vector<std::string>{});
}

TEST_F(CbtHook, ChainRunsFromTheNewestThroughCallNextHookEx) {
    // Static, because a lambda used as a hook procedure cannot capture.
    static std::vector<int> order;
    static Hhook newer = nullptr;
    order.clear();
    newer = SetWindowsHookExW(
        WH_CBT,
        [](int code, Wparam wp, Lparam lp) {
            order.push_back(2);
            return CallNextHookEx(newer, code, wp, lp);
        },
        nullptr, GetCurrentThreadId());
    // The newer hook runs first and passes the call on to record(), whose 1 it returns unchanged.
    refuse_code = HCBT_CREATEWND;
    EXPECT_EQ(make_window(), nullptr) << "the older hook's refusal comes back through the chain";
    EXPECT_EQ(order, std::vector<int>{2});
    EXPECT_EQ(picked({}).size(), 1u);
    UnhookWindowsHookEx(newer);

    // Thread id 0 asks for a hook on all threads, which needs a module handle.
    EXPECT_EQ(SetWindowsHookExW(WH_CBT, record, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_HOOK_NEEDS_HMOD);
    EXPECT_EQ(SetWindowsHookExW(2, record, nullptr, GetCurrentThreadId()), nullptr);
}

} // namespace
} // namespace plat::win::testing
