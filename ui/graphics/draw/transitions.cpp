#include "ui/graphics/draw/transitions.h"

#include "coretools/dbg_err.h"
#include "ui/kernel/kernel.h"

namespace {

struct Slot {
    int in_use;
    int index;
    uiRect area;
    uiRect clip;
    plat::win::Hrgn area_region;
    uiGC old_gc;
    uiGC new_gc;
    uiGC blend_gc;
    int duration;
    int blend;
    void* animation;
    void (*stop)(void* animation); // of the service that started the animation
    bool blend_made;
};

Slot g_slots[UI_GFX_TRANSITION_SLOTS];
int g_current = -1;
int g_next = 0;
int g_row = -1;
const ui_gfx_view_services* g_services = nullptr;
const ui_gfx_animation_service* g_animation = nullptr;

constexpr uint32_t kSlotShift = 16;
constexpr uint32_t kSlotMask = 0xFFu << kSlotShift;
// Clip combinations of the drawing calls.
constexpr int kClipExclude = 1;
constexpr int kClipOr = 3;

int BeginMinus(uiGC*, const uiRect*, const uiRect*, int, uiGC**, uiGC**) {
    return -1;
}
int EndMinus(uiGC**, uiGC**) {
    return -1;
}
int ViewMinus(void*) {
    return -1;
}
int ViewZero(void*) {
    return 0;
}
int RedrawMinus(void*, const uiRect*, int) {
    return -1;
}
int DrawMinus(uiGC*) {
    return -1;
}
int DrawZero(uiGC*) {
    return 0;
}
int HoldMinus(void*, int) {
    return -1;
}

const UiGfxTransitionOps kRows[5] = {
    {BeginMinus, EndMinus, ViewMinus, RedrawMinus, DrawMinus, HoldMinus},
    {BeginMinus, EndMinus, ViewMinus, RedrawMinus, DrawZero, HoldMinus},
    {BeginMinus, EndMinus, ViewMinus, RedrawMinus, DrawZero, HoldMinus},
    {BeginMinus, EndMinus, ViewMinus, RedrawMinus, DrawZero, HoldMinus},
    {BeginMinus, EndMinus, ViewZero, _uiv_gfx_send_animation, DrawZero, _uiv_gfx_hold_view},
};

const UiGfxTransitionOps& Ops() {
    return _ui_gfx_transition_ops(g_row >= 0 ? g_row : _ui_sysdep_class_level());
}

bool SameArea(const uiRect& a, const uiRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

bool IsTransitionGc(const uiGC* gc) {
    return gc && gc->saved_dc == gc;
}

int SlotOf(const uiGC* gc) {
    return static_cast<int>((gc->flags & kSlotMask) >> kSlotShift);
}

void* ViewOf(const Slot& slot) {
    return slot.new_gc.view ? slot.new_gc.view : static_cast<void*>(slot.new_gc.window);
}

bool Alive(void* view) {
    return view && !(g_services && g_services->view_alive && !g_services->view_alive(view));
}

void DestroyLook(uiGC* gc) {
    if (gc->dc) {
        gc->saved_dc = nullptr;
        _ui_gfx_destroy_offscreen_gc(gc);
    }
}

void FreeSlot(Slot& slot) {
    if (slot.animation && slot.stop) {
        slot.stop(slot.animation);
    }
    if (slot.blend_made) {
        DestroyLook(&slot.blend_gc);
    }
    DestroyLook(&slot.new_gc);
    DestroyLook(&slot.old_gc);
    _ui_gfx_destroy_region(&slot.area_region);
    slot = Slot{};
}

// An offscreen context of the area's size made from the template, marked with the slot number.
bool MakeLook(uiGC* from, const uiRect& area, int index, bool preserve, uiGC* out) {
    uiGC base = *from;
    base.flags &= ~(UI_GC_OWNS_BITMAP | UI_GC_PRESERVE);
    base.region = nullptr;
    base.origin_x = 0;
    base.origin_y = 0;
    base.saved_dc = nullptr;
    if (_ui_gfx_create_offscreen_gc(&base, area.width, area.height, out) != 0) {
        return false;
    }
    if (area.x != 0 || area.y != 0) {
        _ui_gfx_set_origin(out, area.x, area.y);
    }
    out->rect = area;
    out->flags = (out->flags & ~kSlotMask) | (static_cast<uint32_t>(index) << kSlotShift);
    out->view = from->view;
    out->window = from->window;
    if (preserve) {
        (void)_ui_gfx_copy_area(out, area.x, area.y, area.width, area.height, from, area.x, area.y, 0);
        out->flags |= UI_GC_PRESERVE;
    }
    return true;
}

} // namespace

const UiGfxTransitionOps& _ui_gfx_transition_ops(int level) {
    return level >= 0 && level <= 4 ? kRows[level] : kRows[0];
}

void _ui_gfx_set_transition_level(int level) {
    g_row = level;
}

void _ui_gfx_set_animation_service(const ui_gfx_animation_service* service) {
    g_animation = service;
}

void _ui_gfx_set_view_services(const ui_gfx_view_services* services) {
    g_services = services;
}

int _uiv_gfx_send_animation(void* view, const uiRect*, int at_once) {
    if (!view) {
        return -1;
    }
    if (!Alive(view)) {
        dbg_err_crash("_uiv_gfx_send_animation", "Deleted %p", view);
        return -1;
    }
    if (at_once) {
        if (g_services && g_services->view_redraw_now) {
            g_services->view_redraw_now(view);
        }
    } else if (g_services && g_services->view_invalidate) {
        g_services->view_invalidate(view);
    }
    return 0;
}

int _uiv_gfx_hold_view(void* view, int hold) {
    if (!Alive(view)) {
        return -1;
    }
    if (g_services) {
        if (hold && g_services->view_ref) {
            g_services->view_ref(view);
        } else if (!hold && g_services->view_unref) {
            g_services->view_unref(view);
        }
    }
    return 0;
}

int _ui_gfx_transitions_in_use() {
    int count = 0;
    for (const Slot& slot : g_slots) {
        count += slot.in_use;
    }
    return count;
}

uiGC* _ui_gfx_transition_new_look(plat::win::Hwnd window, const uiRect* area) {
    if (!area) {
        return nullptr;
    }
    for (Slot& slot : g_slots) {
        if (slot.in_use && slot.new_gc.dc && slot.new_gc.window == window && SameArea(slot.area, *area)) {
            return &slot.new_gc;
        }
    }
    return nullptr;
}

int _ui_gfx_transition_begin(uiGC* gc, const uiRect* area_in, const uiRect* clip, int duration,
                             uiGC** old_out, uiGC** new_out) {
    if (old_out) {
        *old_out = nullptr;
    }
    if (new_out) {
        *new_out = nullptr;
    }
    if (!gc || !gc->dc || (area_in && (area_in->width <= 0 || area_in->height <= 0))) {
        return -1;
    }
    const int hooked = Ops().begin(gc, area_in, clip, duration, old_out, new_out);
    if (hooked != -1) {
        return hooked;
    }
    if (duration < UI_GFX_TRANSITION_MIN_MS || !old_out || !new_out) {
        return -1;
    }
    uiRect area{};
    if (area_in) {
        area = *area_in;
    } else if (_ui_gfx_get_size(gc, &area) != 0) {
        return -1;
    }
    // A fade still running on the same area hands over the mix now on screen.
    uiGC taken{};
    bool restarted = false;
    for (int i = 0; i < UI_GFX_TRANSITION_SLOTS; ++i) {
        Slot& slot = g_slots[i];
        // Only a fade already started has a mix of its own: before that, blend_gc is the caller's
        // context, which the new slot would later destroy as its old look.
        if (slot.in_use && slot.blend_made && slot.new_gc.window == gc->window &&
            slot.new_gc.view == gc->view && SameArea(slot.area, area)) {
            taken = slot.blend_gc;
            slot.blend_gc = uiGC{};
            slot.blend_made = false;
            // The view stays held: the hold passes to the new slot.
            FreeSlot(slot);
            g_next = i;
            restarted = true;
            break;
        }
    }
    int found = -1;
    for (int step = 0; step < UI_GFX_TRANSITION_SLOTS; ++step) {
        if (!g_slots[g_next].in_use) {
            found = g_next;
            break;
        }
        g_next = (g_next + 1) % UI_GFX_TRANSITION_SLOTS;
    }
    void* const held = gc->view ? gc->view : static_cast<void*>(gc->window);
    if (found < 0) {
        if (restarted) {
            DestroyLook(&taken);
            (void)Ops().hold_view(held, 0);
        }
        return -1;
    }
    Slot& slot = g_slots[found];
    slot = Slot{};
    slot.in_use = 1;
    slot.duration = duration;
    slot.area = area;
    slot.area_region = _ui_gfx_create_rect_region(&area);
    slot.clip = clip ? *clip : uiRect{};
    const bool preserve = (gc->flags & UI_GC_PRESERVE) != 0;
    if (restarted) {
        slot.old_gc = taken;
        slot.old_gc.flags = (slot.old_gc.flags & ~kSlotMask) | (static_cast<uint32_t>(found) << kSlotShift);
    } else {
        if (!MakeLook(gc, area, found, preserve, &slot.old_gc)) {
            FreeSlot(slot);
            return -1;
        }
        slot.old_gc.flags |= UI_GC_OWNS_BITMAP;
        *old_out = &slot.old_gc;
        (void)Ops().hold_view(held, 1);
    }
    slot.old_gc.saved_dc = &slot.old_gc;
    if (!MakeLook(&slot.old_gc, area, found, false, &slot.new_gc)) {
        (void)Ops().hold_view(held, 0);
        FreeSlot(slot);
        *old_out = nullptr;
        return -1;
    }
    slot.new_gc.view = gc->view;
    slot.new_gc.window = gc->window;
    if (preserve) {
        (void)_ui_gfx_copy_area(&slot.new_gc, area.x, area.y, area.width, area.height, gc, area.x, area.y, 0);
        slot.new_gc.flags |= UI_GC_PRESERVE;
    }
    slot.new_gc.saved_dc = &slot.new_gc;
    *new_out = &slot.new_gc;
    slot.blend_gc = *gc;
    return 0;
}

int _ui_gfx_transition_end(uiGC** old_gc, uiGC** new_gc) {
    const int hooked = Ops().end(old_gc, new_gc);
    if (hooked != -1) {
        return hooked;
    }
    if (!new_gc || !IsTransitionGc(*new_gc) || (old_gc && *old_gc && !IsTransitionGc(*old_gc))) {
        return hooked;
    }
    const int index = SlotOf(*new_gc);
    Slot& slot = g_slots[index];
    if (!slot.in_use) {
        return hooked;
    }
    if (slot.area.x != 0 || slot.area.y != 0) {
        _ui_gfx_destroy_region(&slot.old_gc.region);
        _ui_gfx_destroy_region(&slot.new_gc.region);
        _ui_gfx_set_origin(&slot.old_gc, 0, 0);
        _ui_gfx_set_origin(&slot.new_gc, 0, 0);
    }
    (void)_ui_gfx_set_clip_region(&slot.old_gc, nullptr, 0);
    (void)_ui_gfx_set_clip_region(&slot.new_gc, nullptr, 0);
    slot.blend = slot.duration > 50 ? 0 : 255;
    slot.index = index;
    // The old look goes on screen first.
    uiGC caller = slot.blend_gc;
    g_current = index;
    (void)_ui_gfx_transition_draw(&caller);
    g_current = -1;
    slot.blend_gc = uiGC{};
    uiGC from = slot.new_gc;
    from.saved_dc = nullptr;
    if (_ui_gfx_create_offscreen_gc(&from, slot.area.width, slot.area.height, &slot.blend_gc) == 0) {
        slot.blend_made = true;
        _ui_gfx_destroy_region(&slot.blend_gc.region);
        (void)_ui_gfx_copy_area(&slot.blend_gc, 0, 0, slot.area.width, slot.area.height, &slot.old_gc, 0, 0,
                                0);
    }
    // View services that bring an animation of their own stand in for the service.
    if (g_services && g_services->animation_start) {
        slot.animation = g_services->animation_start(0, 255, slot.duration, 20, 0, _ui_gfx_transition_tick, &slot);
        slot.stop = g_services->animation_stop;
    } else if (g_animation && g_animation->start) {
        slot.animation = g_animation->start(0, 255, slot.duration, 20, 0, _ui_gfx_transition_tick, &slot);
        slot.stop = g_animation->stop;
    }
    if (!slot.animation) {
        (void)Ops().hold_view(ViewOf(slot), 0);
        FreeSlot(slot);
    }
    *new_gc = nullptr;
    if (old_gc) {
        *old_gc = nullptr;
    }
    return hooked;
}

int _ui_gfx_transition_tick(int value, void* data) {
    Slot* slot = static_cast<Slot*>(data);
    if (!slot || !slot->in_use) {
        return 0;
    }
    slot->blend = value;
    void* view = ViewOf(*slot);
    // A view destroyed without stopping its fades is reported by the redraw hook.
    if (view) {
        g_current = static_cast<int>(slot - g_slots);
        (void)Ops().redraw_view(view, &slot->area, value < 255 ? 1 : 0);
        g_current = -1;
        if (value < 255) {
            return 1;
        }
    }
    (void)Ops().hold_view(view, 0);
    slot->animation = nullptr;
    FreeSlot(*slot);
    return 0;
}

int _ui_gfx_transition_draw(uiGC* gc) {
    if (g_current < 0 || !gc || !g_slots[g_current].in_use) {
        g_current = -1;
        return Ops().draw(gc) == 1 ? 1 : 0;
    }
    Slot& slot = g_slots[g_current];
    if (gc->depth < 32 && gc->dc) {
        (void)_ui_gfx_set_clip_region(gc, slot.area_region, kClipOr);
    }
    if (slot.clip.width > 0 && slot.clip.height > 0) {
        plat::win::Hrgn clip = _ui_gfx_create_rect_region(&slot.clip);
        (void)_ui_gfx_set_clip_region(gc, clip, kClipExclude);
        _ui_gfx_destroy_region(&clip);
    }
    uiGC* picture = &slot.new_gc;
    if (slot.blend <= 0) {
        picture = &slot.old_gc;
    } else if (slot.blend < 255 && slot.blend_made) {
        (void)_ui_gfx_copy_area(&slot.blend_gc, 0, 0, slot.area.width, slot.area.height, &slot.old_gc, 0, 0,
                                0);
        (void)_ui_gfx_alpha_blend(&slot.blend_gc, 0, 0, slot.area.width, slot.area.height, &slot.new_gc, 0, 0,
                                  slot.area.width, slot.area.height, slot.blend, 1);
        picture = &slot.blend_gc;
    }
    (void)_ui_gfx_copy_area(gc, slot.area.x, slot.area.y, slot.area.width, slot.area.height, picture, 0, 0,
                            0);
    g_current = -1;
    return 1;
}

int _ui_gfx_transition_stop(void* view, int repaint) {
    for (Slot& slot : g_slots) {
        if (!slot.in_use) {
            continue;
        }
        const bool match = (slot.new_gc.view == nullptr && static_cast<void*>(slot.new_gc.window) == view) ||
                           (slot.new_gc.view != nullptr && slot.new_gc.view == view);
        if (!match) {
            continue;
        }
        FreeSlot(slot);
        if (repaint && view) {
            (void)Ops().redraw_view(view, nullptr, 0);
        }
        (void)Ops().hold_view(view, 0);
    }
    return Ops().view_stopped(view);
}

void _ui_gfx_view_destroyed(void* view) {
    (void)_ui_gfx_transition_stop(view, 0);
}
