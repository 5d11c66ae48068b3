// Cross-fade transitions: a component draws its old look and its new look into two offscreen contexts,
// and a timed animation repaints the area with a mix of both until the new look stands alone. The
// views and the animation service lie above this layer: they are reached through services that the
// native layers install. Main thread only.
#pragma once

#include "ui/graphics/draw/gc.h"

inline constexpr int UI_GFX_TRANSITION_SLOTS = 256;
// Transitions shorter than this do not fade.
inline constexpr int UI_GFX_TRANSITION_MIN_MS = 100;

// 0 with the two contexts to draw into (the old-look one stays null when the old look is taken over
// from a transition still fading there), else -1: the component then draws its new look at once.
int _ui_gfx_transition_begin(uiGC* gc, const uiRect* area, const uiRect* clip, int duration, uiGC** old_gc,
                             uiGC** new_gc);
// Starts the fade; the end hook's result (-1 for the generic mechanism).
int _ui_gfx_transition_end(uiGC** old_gc, uiGC** new_gc);
// 1 when it painted the current frame of a transition into the context (the component draws nothing).
int _ui_gfx_transition_draw(uiGC* gc);
// A change of look over the area: with a duration the old look (draw(gc, false), skipped when a
// running fade is taken over) and the new one (draw(gc, true)) go into a transition, else the new
// look is drawn at once.
template <typename Draw> void _ui_gfx_cross_fade(uiGC* gc, const uiRect& area, int duration, Draw draw) {
    uiGC* old_gc = nullptr;
    uiGC* new_gc = nullptr;
    if (duration > 0 && _ui_gfx_transition_begin(gc, &area, nullptr, duration, &old_gc, &new_gc) == 0) {
        if (old_gc != nullptr) {
            draw(old_gc, false);
        }
        draw(new_gc, true);
        _ui_gfx_transition_end(&old_gc, &new_gc);
        return;
    }
    draw(gc, true);
}
// Ends every transition of the view at once; with repaint, a repaint of the view is queued for each.
int _ui_gfx_transition_stop(void* view, int repaint);
// A view is going away: its transitions end without a repaint, so that no tick reaches it.
void _ui_gfx_view_destroyed(void* view);
// The new look of a slot in use on exactly that area of the window, or null: a buffered context
// released there feeds the fade instead of the screen.
uiGC* _ui_gfx_transition_new_look(plat::win::Hwnd window, const uiRect* area);
// The number of slots in use.
int _ui_gfx_transitions_in_use();
// The animation step of a slot (value 0 to 255): 1 to go on, 0 when the transition is over.
int _ui_gfx_transition_tick(int value, void* slot);

// The views as the native layer offers them. Missing entries do nothing; an animation_start given here
// is used instead of the animation service.
struct ui_gfx_view_services {
    int (*view_alive)(void* view);
    void (*view_ref)(void* view);
    void (*view_unref)(void* view);
    void (*view_redraw_now)(void* view);
    void (*view_invalidate)(void* view);
    void* (*animation_start)(int from, int to, int duration_ms, int frames_per_second, int curve,
                             int (*step)(int value, void* data), void* data);
    void (*animation_stop)(void* animation);
};
void _ui_gfx_set_view_services(const ui_gfx_view_services* services);
// The animation service, as the layer that owns it installs it at start-up; without one (and without
// the views' own animation_start) no fade starts.
struct ui_gfx_animation_service {
    void* (*start)(int from, int to, int duration_ms, int frames_per_second, int curve,
                   int (*step)(int value, void* data), void* data);
    void (*stop)(void* animation);
};
void _ui_gfx_set_animation_service(const ui_gfx_animation_service* service);

// The hooks of one class level: 0 begin, 1 end, 2 view stopped, 3 redraw view, 4 draw, 5 hold view.
struct UiGfxTransitionOps {
    int (*begin)(uiGC* gc, const uiRect* area, const uiRect* clip, int duration, uiGC** old_gc,
                 uiGC** new_gc);
    int (*end)(uiGC** old_gc, uiGC** new_gc);
    int (*view_stopped)(void* view);
    int (*redraw_view)(void* view, const uiRect* rect, int at_once);
    int (*draw)(uiGC* gc);
    int (*hold_view)(void* view, int hold);
};
// The row of a class level (0 to 4; others: row 0).
const UiGfxTransitionOps& _ui_gfx_transition_ops(int level);
// The row used instead of the class level's (-1: the class level's again); for tests without start-up.
void _ui_gfx_set_transition_level(int level);
// Row 4's redraw and hold hooks: -1 for a null or dead view, else 0.
int _uiv_gfx_send_animation(void* view, const uiRect* rect, int at_once);
int _uiv_gfx_hold_view(void* view, int hold);
