// Walks over the palettes of a context and its supers, over every palette, and over a palette's
// commands, with the callbacks' answers deciding where they stop and what they give.
#include "ui/events/commands/commands.h"

#include "start.h"
#include "ui/kernel/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Logs the order in which walks and updates call back, and checks how the answers steer them: 1
// goes on, while 0 and -1 can end a walk, depending on its kind. The Walks suite builds two linked
// contexts with a palette each once, and its tests share them. The logs are global vectors that
// need clearing before each measured call. The list test stands apart and uses no fixture.
std::vector<std::string> visited;

// The user data names the palette whose visit answers 0 ("stop") or -1 ("fail").
struct Answers {
    std::string stop, fail;
};

int VisitPalette(uiCmdPaletteId palette, void* user) {
    const auto* answers = static_cast<const Answers*>(user);
    const std::string name = _uicmd_palette_name(palette);
    visited.push_back(name);
    // The stop name is compared first, so a palette named in both fields would answer 0.
    return name == answers->stop ? 0 : name == answers->fail ? -1 : 1;
}

int WalkAction(uiCmdCommand*, uiCmdValue*, void*) {
    return 0;
}

class Walks : public ::testing::Test {
protected:
    // Runs once for the suite, so its tests see the same objects. A command added to
    // derived_palette by one test would change the number of visits another expects.
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartToolkit());
        base = uicmd_define_context("w.base", DB_NULL_HANDLE);
        derived = uicmd_define_context("w.derived", DB_NULL_HANDLE);
        // Makes base a super of derived, so a walk from derived reaches w.base.p after its own
        // palette.
        uicmd_context_add_super(derived, base);
        base_palette = uicmd_define_palette("w.base.p", UI_PAL_GUI_UPDATE, base);
        derived_palette = uicmd_define_palette("w.derived.p", UI_PAL_GUI_UPDATE, derived);
        for (const char* name : {"w.a", "w.b", "w.c"}) {
            // The commands go to derived_palette alone; base_palette stays empty for the check of
            // a palette without commands.
            _uicmd_palette_add_command(derived_palette,
                                       uicmd_define_command(name, UI_CMD_TYPE_PUSH, WalkAction, "WalkAction"));
        }
    }
    // Clears just this log. The tests that use commands_seen or update_log empty those themselves.
    void SetUp() override { visited.clear(); }

    static inline uiCmdContext* base = nullptr;
    static inline uiCmdContext* derived = nullptr;
    static inline uiCmdPaletteId base_palette = 0;
    static inline uiCmdPaletteId derived_palette = 0;
};

TEST_F(Walks, AContextWalksItsOwnPalettesThenItsSupersUntilOneAnswersZero) {
    struct Case {
        Answers answers;
        std::vector<std::string> visited;
        int result;
    };
    // A 0 from the first palette ends the walk. A -1 from it does not: the super's palette is
    // still visited, and its 1 makes the result 0. A -1 from the last palette visited is what the
    // walk returns.
    const std::vector<Case> cases = {
        {{"", ""}, {"w.derived.p", "w.base.p"}, 0},
        {{"w.derived.p", ""}, {"w.derived.p"}, 0},
        {{"", "w.derived.p"}, {"w.derived.p", "w.base.p"}, 0},
        {{"", "w.base.p"}, {"w.derived.p", "w.base.p"}, -1},
    };
    for (const Case& c : cases) {
        visited.clear();
        // Copied because the walk takes a non-const user pointer and the case is const.
        Answers answers = c.answers;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_uicmd_context_enum_palettes(derived, VisitPalette, &answers), c.result);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(visited, c.visited) << c.answers.stop << "/" << c.answers.fail;
    }
    visited.clear();
    Answers none;
    EXPECT_EQ(_uicmd_context_enum_palettes(nullptr, VisitPalette, &none), 0);
    // Compared by count, not by name, because the palettes that other suites defined are visited
    // too.
    EXPECT_EQ(int(visited.size()), _uicmd_palette_count()) << "no context: every palette";
}

std::vector<std::string> commands_seen;

int VisitCommand(uiCmdCommand* command, uicmd_palette_user* data) {
    commands_seen.push_back(command->name);
    const auto* answers = static_cast<const std::vector<int>*>(data->user);
    // The number of commands seen so far picks the answer, so the log must be empty when a walk
    // starts and the vector needs an answer for each command visited.
    return (*answers)[commands_seen.size() - 1];
}

TEST_F(Walks, APalettesCommandsAreVisitedUntilAnAnswerStopsThem) {
    struct Case {
        std::vector<int> answers;
        size_t seen;
        int result;
    };
    // The 0 ends the walk at the second command with result 0. The -1 ends it at the first, unlike
    // in the walk over contexts, which carries on. The 5 from the last command comes back as the
    // result.
    for (const Case& c : {Case{{1, 1, 1}, 3, 0}, Case{{1, 0, 1}, 2, 0}, Case{{-1, 1, 1}, 1, -1},
                          Case{{1, 1, 5}, 3, 5}}) {
        commands_seen.clear();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_uicmd_palette_enum_commands(derived_palette, VisitCommand, const_cast<std::vector<int>*>(&c.answers)),
                  c.result);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(commands_seen.size(), c.seen);
    }
    commands_seen.clear();
    // The null user data works because no command is visited; VisitCommand would read through it.
    EXPECT_EQ(_uicmd_palette_enum_commands(base_palette, VisitCommand, nullptr), 0) << "no commands";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_uicmd_palette_enum_commands(0x7FFFFFF0u, VisitCommand, nullptr), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("palette is NULL"), std::string::npos);
    EXPECT_TRUE(commands_seen.empty());
}

int Collect(void* data, void* user) {
    // The data are small numbers stored as pointers, so they are converted back and not
    // dereferenced.
    static_cast<std::vector<int>*>(user)->push_back(int(reinterpret_cast<intptr_t>(data)));
    return 1;
}

// Nodes are appended at the end of a circular list whose head stays the first node.
TEST(CommandLists, NodesAppendAtTheEndOfACircle) {
    _uicmd_list* list = nullptr;
    std::vector<int> seen;
    EXPECT_EQ(_uicmd_list_enum(list, Collect, &seen), 0) << "an empty list";
    for (intptr_t i = 1; i <= 3; ++i) {
        // Takes the address of the head, because the first call has to turn the null head into a
        // node.
        ASSERT_EQ(_uicmd_list_add(&list, reinterpret_cast<void*>(i)), 0);
    }
    EXPECT_EQ(_uicmd_list_enum(list, Collect, &seen), 0);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    // With nodes 1, 2 and 3, the step back from 1 leads to 3, whose next is 1 again, so the end is
    // one step from the head.
    EXPECT_EQ(list->previous->data, reinterpret_cast<void*>(3)) << "the head's previous node is the last";
    EXPECT_EQ(list->previous->next, list);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_uicmd_list_add(nullptr, nullptr), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("NULL passed as address of list head"), std::string::npos);
    _uicmd_list_free(&list);
    EXPECT_EQ(list, nullptr);
}

TEST_F(Walks, TheUpdateContextIsTheOpenPalettesContext) {
    _uicmd_set_update_palette(derived_palette);
    EXPECT_EQ(_uicmd_get_update_context(), derived);
    // The update palette is global state. Setting it to 0 leaves none open for later tests, and
    // the context is then null.
    _uicmd_set_update_palette(0);
    EXPECT_EQ(_uicmd_get_update_context(), nullptr);
}

// One palette's update: the access hooks close around the commands' callbacks, which run for the given
// commands or for all of the palette's until one answers 0 or -1; an idle palette is left alone unless
// forced, and the pass leaves it no longer marked.
std::vector<std::string> update_log;

int LogAccess(uiCmdPaletteId, void* user) {
    update_log.push_back(static_cast<const char*>(user));
    return 1;
}

int LogBracket(uiCmdPaletteId, int pre, void* user) {
    // A nonzero pre marks the opening call and zero the closing one, logged as b+ and b-.
    update_log.push_back(std::string(static_cast<const char*>(user)) + (pre != 0 ? "+" : "-"));
    return 1;
}

int LogCommand(uiCmdCommand* command, uiCmdPaletteId, void* user) {
    update_log.push_back(command->name);
    const auto* stop = static_cast<const std::string*>(user);
    // Null user data means no command stops the walk; otherwise the command of that name answers
    // 0.
    return stop != nullptr && *stop == command->name ? 0 : 1;
}

TEST_F(Walks, APaletteUpdateRunsItsCommandsInsideItsAccessHooks) {
    const uiCmdPaletteId palette = uicmd_define_palette("w.update", UI_PAL_GUI_UPDATE, base);
    for (const char* name : {"w.u1", "w.u2", "w.u3"}) {
        _uicmd_palette_add_command(palette, uicmd_define_command(name, UI_CMD_TYPE_PUSH, WalkAction, "WalkAction"));
    }
    ASSERT_EQ(uicmd_palette_add_hook(palette, UICMD_ACCESS_PRE, LogAccess, const_cast<char*>("pre"), "pre"), 0);
    ASSERT_EQ(uicmd_palette_add_hook(palette, UICMD_ACCESS_POST, LogAccess, const_cast<char*>("post"), "post"), 0);
    ASSERT_EQ(uicmd_palette_add_bracket(palette, UICMD_ACCESS_BRACKET, LogBracket, const_cast<char*>("b"), "b"), 0);
    uiCmdCommand* second = _uicmd_command_find("w.u2");
    const std::string stop_at = "w.u2";
    struct Case {
        const char* what;
        // Governs the pre and post hooks as well as the bracket: with 0 the log holds commands
        // alone.
        int with_brackets;
        // Null stands for all commands of the palette, and count is then 0.
        uiCmdCommand* const* commands;
        int count;
        int force;
        const std::string* stop;
        std::vector<std::string> log;
    };
    // The palette has not been activated, so without force nothing runs, not even the hooks. When
    // w.u2 answers 0, w.u3 is skipped, but the closing bracket and the post hook still run, so
    // what was opened is closed.
    const Case cases[] = {
        {"idle and not forced", 1, nullptr, 0, 0, nullptr, {}},
        {"forced, all commands", 1, nullptr, 0, 1, nullptr, {"pre", "b+", "w.u1", "w.u2", "w.u3", "b-", "post"}},
        {"a callback's 0 ends the walk", 1, nullptr, 0, 1, &stop_at, {"pre", "b+", "w.u1", "w.u2", "b-", "post"}},
        {"the given commands, without hooks", 0, &second, 1, 1, nullptr, {"w.u2"}},
    };
    for (const Case& c : cases) {
        update_log.clear();
        // The result is 1 in all of these cases, also when the palette was left alone or a
        // callback ended the walk.
        EXPECT_EQ(_uicmd_palette_update_func(palette, c.with_brackets, c.commands, c.count, c.force, LogCommand,
                                             const_cast<std::string*>(c.stop)),
                  1)
            << c.what;
        EXPECT_EQ(update_log, c.log) << c.what;
    }
    // A marked palette is updated without force, and the update clears the mark.
    _uicmd_palette_set_flags(palette, UI_PAL_GUI_UPDATE | 0x04);
    _uicmd_palette_set_active(palette, 1);
    // Switched on and off again, the palette is inactive but marked, so it is the mark that gets
    // it past the idle check.
    _uicmd_palette_set_active(palette, 0);
    ASSERT_EQ(_uicmd_palette_needs_update(palette), 1);
    update_log.clear();
    EXPECT_EQ(_uicmd_palette_update_func(palette, 0, nullptr, 0, 0, LogCommand, nullptr), 1);
    EXPECT_EQ(update_log.size(), 3u);
    EXPECT_EQ(_uicmd_palette_needs_update(palette), 0);
    // An id without a palette gives -1, even when the update is forced.
    EXPECT_EQ(_uicmd_palette_update_func(0x7FFFFF, 1, nullptr, 0, 1, LogCommand, nullptr), -1);
}

} // namespace
