// Cross-fades with recording view and animation services: durations below 100 ms do not fade, the
// 256 slots run out, the last tick repaints by a queued repaint and frees the slot, stopping a view
// queues one repaint per stopped fade, and a frame for a view that is gone is reported.
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/tests/gfx_fixture.h"

#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Recorder {
    std::vector<std::string> calls;
    std::vector<void*> dead;
    int animations = 0;
    void* data = nullptr;
};

Recorder* g_recorder = nullptr;
// When set, a redraw paints the current frame into it, as a view's drawing does.
uiGC* g_paint = nullptr;

bool IsDead(void* view) {
    for (void* d : g_recorder->dead) {
        if (d == view) {
            return true;
        }
    }
    return false;
}

const ui_gfx_view_services kRecording{
    [](void* view) { return IsDead(view) ? 0 : 1; },
    [](void*) { g_recorder->calls.push_back("ref"); },
    [](void*) { g_recorder->calls.push_back("unref"); },
    [](void*) {
        g_recorder->calls.push_back("redraw");
        if (g_paint) {
            _ui_gfx_transition_draw(g_paint);
        }
    },
    [](void*) { g_recorder->calls.push_back("invalidate"); },
    [](int, int, int, int, int, int (*)(int, void*), void* data) -> void* {
        ++g_recorder->animations;
        g_recorder->data = data;
        return reinterpret_cast<void*>(static_cast<uintptr_t>(g_recorder->animations));
    },
    [](void*) { g_recorder->calls.push_back("stop"); },
};

class TransitionTest : public GfxTest {
protected:
    TransitionTest() {
        g_recorder = &recorder;
        _ui_gfx_set_view_services(&kRecording);
        _ui_gfx_set_transition_level(4);
        gc.view = &view;
    }
    ~TransitionTest() override {
        _ui_gfx_transition_stop(&view, 0);
        _ui_gfx_transition_stop(&other, 0);
        EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
        _ui_gfx_set_transition_level(-1);
        _ui_gfx_set_view_services(nullptr);
        g_recorder = nullptr;
        g_paint = nullptr;
    }

    static void Fill(uiGC* target, const uiRect& area, int32_t colour) {
        _ui_gfx_set_foreground(target, colour);
        _ui_gfx_fill_rect(target, nullptr, area.x, area.y, area.width, area.height);
    }

    // Begins and ends a fade of the area; the slot's address (the animation's data) or null.
    void* Fade(const uiRect& area, int duration, void** data) {
        uiGC* old_gc = nullptr;
        uiGC* new_gc = nullptr;
        if (_ui_gfx_transition_begin(&gc, &area, nullptr, duration, &old_gc, &new_gc) != 0) {
            return nullptr;
        }
        _ui_gfx_set_foreground(new_gc, ui_rgb(255, 255, 255));
        _ui_gfx_fill_rect(new_gc, nullptr, area.x, area.y, area.width, area.height);
        *data = new_gc;
        _ui_gfx_transition_end(&old_gc, &new_gc);
        return *data;
    }

    // On a blue screen, a fade of kFadeArea from black to white, begun and ended; false when refused.
    static constexpr uiRect kFadeArea{8, 8, 16, 16};
    bool FadeBlackToWhite() {
        Fill(&gc, {0, 0, kSide, kSide}, ui_rgb(0, 0, 255));
        uiGC* old_gc = nullptr;
        uiGC* new_gc = nullptr;
        if (_ui_gfx_transition_begin(&gc, &kFadeArea, nullptr, 200, &old_gc, &new_gc) != 0 || !old_gc) {
            return false;
        }
        Fill(old_gc, kFadeArea, ui_rgb(0, 0, 0));
        Fill(new_gc, kFadeArea, ui_rgb(255, 255, 255));
        _ui_gfx_transition_end(&old_gc, &new_gc);
        return true;
    }

    Recorder recorder;
    int view = 0;
    int other = 0;
};

TEST_F(TransitionTest, NinetyNineMillisecondsGiveNoFadeAHundredOne) {
    const uiRect area{0, 0, 8, 8};
    uiGC* old_gc = nullptr;
    uiGC* new_gc = nullptr;
    EXPECT_EQ(_ui_gfx_transition_begin(&gc, &area, nullptr, 99, &old_gc, &new_gc), -1);
    EXPECT_EQ(old_gc, nullptr);
    EXPECT_EQ(new_gc, nullptr);
    EXPECT_EQ(_ui_gfx_transition_begin(&gc, &area, nullptr, 100, &old_gc, &new_gc), 0);
    ASSERT_NE(old_gc, nullptr);
    ASSERT_NE(new_gc, nullptr);
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 1);
    EXPECT_EQ(_ui_gfx_transition_end(&old_gc, &new_gc), -1);
    EXPECT_EQ(recorder.animations, 1);
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 1);
}

TEST_F(TransitionTest, TheTwoHundredFiftySeventhSlotFails) {
    for (int i = 0; i < UI_GFX_TRANSITION_SLOTS; ++i) {
        const uiRect area{i % 64, i / 64, 1, 1};
        void* data = nullptr;
        ASSERT_NE(Fade(area, 200, &data), nullptr) << i;
    }
    EXPECT_EQ(_ui_gfx_transitions_in_use(), UI_GFX_TRANSITION_SLOTS);
    const uiRect area{10, 10, 2, 2};
    uiGC* old_gc = nullptr;
    uiGC* new_gc = nullptr;
    EXPECT_EQ(_ui_gfx_transition_begin(&gc, &area, nullptr, 200, &old_gc, &new_gc), -1);
    EXPECT_EQ(new_gc, nullptr);
}

TEST_F(TransitionTest, TheLastTickQueuesARepaintAndFreesTheSlot) {
    void* data = nullptr;
    ASSERT_NE(Fade({4, 4, 8, 8}, 200, &data), nullptr);
    void* slot = recorder.data;
    ASSERT_NE(slot, nullptr);
    recorder.calls.clear();
    EXPECT_EQ(_ui_gfx_transition_tick(128, slot), 1);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"redraw"}));
    recorder.calls.clear();
    EXPECT_EQ(_ui_gfx_transition_tick(255, slot), 0);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"invalidate", "unref"}));
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
    // No fade is current any more: the draw hook answers.
    EXPECT_EQ(_ui_gfx_transition_draw(&gc), 0);
}

std::vector<std::string> g_reports;

// A view destroyed without stopping its fades: every further frame is the serious internal error, the
// fade runs on to its end and then frees its slot.
TEST_F(TransitionTest, AFrameForAViewThatIsGoneIsReported) {
    void* data = nullptr;
    ASSERT_NE(Fade({0, 0, 8, 8}, 300, &data), nullptr);
    void* slot = recorder.data;
    recorder.dead.push_back(&view);
    recorder.calls.clear();
    run_mode_set(7);
    dbg_err_reporting_set(1);
    g_reports.clear();
    const dbg_err_confirm_fn confirm = dbg_err_confirm_callback_set([](const char* name, const char* message) {
        g_reports.push_back(std::string(name) + ": " + message);
        return 0;
    });
    EXPECT_EQ(_ui_gfx_transition_tick(64, slot), 1);
    ASSERT_EQ(g_reports.size(), 1u);
    EXPECT_NE(g_reports[0].find("_uiv_gfx_send_animation"), std::string::npos) << g_reports[0];
    char deleted[64];
    std::snprintf(deleted, sizeof deleted, "Deleted %p", static_cast<void*>(&view));
    EXPECT_NE(g_reports[0].find(deleted), std::string::npos) << g_reports[0];
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 1);
    EXPECT_EQ(_ui_gfx_transition_tick(255, slot), 0);
    EXPECT_EQ(g_reports.size(), 2u);
    dbg_err_confirm_callback_set(confirm);
    // Nothing was drawn or released for the dead view.
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
    recorder.dead.clear();
}

TEST_F(TransitionTest, ASecondBeginOnTheSameAreaFadesOnFromTheMix) {
    const uiRect area{0, 0, 8, 8};
    void* data = nullptr;
    ASSERT_NE(Fade(area, 300, &data), nullptr);
    uiGC* old_gc = nullptr;
    uiGC* new_gc = nullptr;
    recorder.calls.clear();
    ASSERT_EQ(_ui_gfx_transition_begin(&gc, &area, nullptr, 300, &old_gc, &new_gc), 0);
    EXPECT_EQ(old_gc, nullptr);
    EXPECT_NE(new_gc, nullptr);
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 1);
    // The hold on the view passes to the new fade.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"stop"}));
    _ui_gfx_transition_end(&old_gc, &new_gc);
}

TEST_F(TransitionTest, StoppingAViewQueuesOneRepaintPerFade) {
    void* data = nullptr;
    ASSERT_NE(Fade({0, 0, 4, 4}, 200, &data), nullptr);
    ASSERT_NE(Fade({8, 0, 4, 4}, 200, &data), nullptr);
    recorder.calls.clear();
    _ui_gfx_transition_stop(&view, 1);
    int invalidates = 0;
    for (const std::string& call : recorder.calls) {
        invalidates += call == "invalidate";
    }
    EXPECT_EQ(invalidates, 2);
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 0);
}

// What the screen shows: the old look when the fade ends its set-up, a mix halfway, then the new look.
TEST_F(TransitionTest, TheAreaShowsTheOldLookThenTheMix) {
    ASSERT_TRUE(FadeBlackToWhite());
    EXPECT_EQ(at(pixels(), 10, 10), 0x000000FFu);
    EXPECT_EQ(at(pixels(), 2, 2), 0x0000FFFFu) << "outside the area";
    g_paint = &gc;
    ASSERT_EQ(_ui_gfx_transition_tick(128, recorder.data), 1);
    const uint32_t mix = at(pixels(), 10, 10);
    for (const int shift : {24, 16, 8}) {
        const int channel = static_cast<int>((mix >> shift) & 0xFF);
        EXPECT_NEAR(channel, 128, 2) << std::hex << mix;
    }
    EXPECT_EQ(at(pixels(), 2, 2), 0x0000FFFFu) << "outside the area";
}

// A buffered context released on exactly the area of a running fade feeds the fade's new look: the
// screen keeps the old look until the next frame mixes towards what the buffer drew.
TEST_F(TransitionTest, ABufferedContextReleasedOnAFadingAreaFeedsTheFade) {
    const uiRect area = kFadeArea;
    ASSERT_TRUE(FadeBlackToWhite());

    for (const uiRect& rect : {area, uiRect{0, 0, 8, 8}}) {
        uiGC window = gc; // the window context, its rectangle known
        window.region = nullptr;
        window.flags = 0;
        window.rect = rect;
        uiGC buffer{};
        ASSERT_EQ(_ui_gfx_get_buffered_gc(nullptr, &window, &buffer), 0);
        Fill(&buffer, rect, ui_rgb(255, 0, 0));
        ASSERT_EQ(_ui_gfx_release_gc(&buffer), 0);
    }
    EXPECT_EQ(at(pixels(), 10, 10), 0x000000FFu) << "the fading area still shows the old look";
    EXPECT_EQ(at(pixels(), 2, 2), 0xFF0000FFu) << "another area goes to the screen";
    g_paint = &gc;
    ASSERT_EQ(_ui_gfx_transition_tick(128, recorder.data), 1);
    const uint32_t mix = at(pixels(), 10, 10);
    EXPECT_NEAR(static_cast<int>(mix >> 24), 128, 2) << std::hex << mix;
    EXPECT_NEAR(static_cast<int>((mix >> 16) & 0xFF), 0, 2) << std::hex << mix;
    EXPECT_NEAR(static_cast<int>((mix >> 8) & 0xFF), 0, 2) << std::hex << mix;
}

// A second begin on the area before the first fade has started takes nothing over: the first slot
// still holds the caller's own context, which must not become the old look.
TEST_F(TransitionTest, ABeginBeforeTheFirstEndTakesNothingOver) {
    const uiRect area{0, 0, 8, 8};
    uiGC* old_a = nullptr;
    uiGC* new_a = nullptr;
    ASSERT_EQ(_ui_gfx_transition_begin(&gc, &area, nullptr, 200, &old_a, &new_a), 0);
    uiGC* old_b = nullptr;
    uiGC* new_b = nullptr;
    ASSERT_EQ(_ui_gfx_transition_begin(&gc, &area, nullptr, 200, &old_b, &new_b), 0);
    EXPECT_NE(old_b, nullptr);
    EXPECT_EQ(_ui_gfx_transitions_in_use(), 2);
    _ui_gfx_transition_end(&old_b, &new_b);
    _ui_gfx_transition_end(&old_a, &new_a);
    _ui_gfx_transition_stop(&view, 0);
    // The caller's context still draws.
    Fill(&gc, {0, 0, kSide, kSide}, ui_rgb(0, 255, 0));
    EXPECT_EQ(at(pixels(), 4, 4), 0x00FF00FFu);
}

} // namespace
