// Walks over the palettes of a context and its supers, over every palette, and over a palette's
// commands, with the callbacks' answers deciding where they stop and what they give.
#include "ui/events/commands/commands.h"

#include "start.h"
#include "ui/kernel/commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> visited;

// The user data names the palette whose visit answers 0 ("stop") or -1 ("fail").
struct Answers {
    std::string stop, fail;
};

int VisitPalette(uiCmdPaletteId palette, void* user) {
    const auto* answers = static_cast<const Answers*>(user);
    const std::string name = _uicmd_palette_name(palette);
    visited.push_back(name);
    return name == answers->stop ? 0 : name == answers->fail ? -1 : 1;
}

int WalkAction(uiCmdCommand*, uiCmdValue*, void*) {
    return 0;
}

class Walks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(StartToolkit());
        base = uicmd_define_context("w.base", DB_NULL_HANDLE);
        derived = uicmd_define_context("w.derived", DB_NULL_HANDLE);
        uicmd_context_add_super(derived, base);
        base_palette = uicmd_define_palette("w.base.p", UI_PAL_GUI_UPDATE, base);
        derived_palette = uicmd_define_palette("w.derived.p", UI_PAL_GUI_UPDATE, derived);
        for (const char* name : {"w.a", "w.b", "w.c"}) {
            _uicmd_palette_add_command(derived_palette,
                                       uicmd_define_command(name, UI_CMD_TYPE_PUSH, WalkAction, "WalkAction"));
        }
    }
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
    const std::vector<Case> cases = {
        {{"", ""}, {"w.derived.p", "w.base.p"}, 0},
        {{"w.derived.p", ""}, {"w.derived.p"}, 0},
        {{"", "w.derived.p"}, {"w.derived.p", "w.base.p"}, 0},
        {{"", "w.base.p"}, {"w.derived.p", "w.base.p"}, -1},
    };
    for (const Case& c : cases) {
        visited.clear();
        Answers answers = c.answers;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(_uicmd_context_enum_palettes(derived, VisitPalette, &answers), c.result);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(visited, c.visited) << c.answers.stop << "/" << c.answers.fail;
    }
    visited.clear();
    Answers none;
    EXPECT_EQ(_uicmd_context_enum_palettes(nullptr, VisitPalette, &none), 0);
    EXPECT_EQ(int(visited.size()), _uicmd_palette_count()) << "no context: every palette";
}

std::vector<std::string> commands_seen;

int VisitCommand(uiCmdCommand* command, uicmd_palette_user* data) {
    commands_seen.push_back(command->name);
    const auto* answers = static_cast<const std::vector<int>*>(data->user);
    return (*answers)[commands_seen.size() - 1];
}

TEST_F(Walks, APalettesCommandsAreVisitedUntilAnAnswerStopsThem) {
    struct Case {
        std::vector<int> answers;
        size_t seen;
        int result;
    };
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
    EXPECT_EQ(_uicmd_palette_enum_commands(base_palette, VisitCommand, nullptr), 0) << "no commands";
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(_uicmd_palette_enum_commands(0x7FFFFFF0u, VisitCommand, nullptr), -1);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("palette is NULL"), std::string::npos);
    EXPECT_TRUE(commands_seen.empty());
}

TEST_F(Walks, TheUpdateContextIsTheOpenPalettesContext) {
    _uicmd_set_update_palette(derived_palette);
    EXPECT_EQ(_uicmd_get_update_context(), derived);
    _uicmd_set_update_palette(0);
    EXPECT_EQ(_uicmd_get_update_context(), nullptr);
}

} // namespace
