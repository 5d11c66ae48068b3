// What the DrawingArea's class, drawing and input files share: its class attributes, the frame
// margins, the window-system rows of its drawing, and the slots the drawing and input files fill.
#pragma once

#include "ui/graphics/draw/gc.h"
#include "ui/kernel/args.h"
#include "ui/kernel/methods.h"
#include "ui/native/views.h"
#include "ui/resources/db/db.h"

#include <cstdint>


namespace drawarea {

// The kernel's operation codes under their public names (UI_draw_points_Op and the rest).
enum : int32_t {
#define UI_OPERATION(code, name, ...) UI_##name##_Op = code,
#include "ui/kernel/operations.def"
#undef UI_OPERATION
};

enum : int32_t {
    k_DrawingAreaEmpty = 600,
    k_DrawingAreaWidth = 616,
    k_DrawingAreaHeight = 617,
    k_DrawingAreaContext = 680,
    k_DrawingAreaBuffer = 681,
    k_DrawingAreaBufferContext = 682,
};

inline constexpr int kFramePart = 192;
inline constexpr int32_t kNoColour = 255;

// 255, or both of bits 24 and 25: the parent's background shows.
inline bool ParentColour(int32_t colour) {
    return colour == kNoColour || (colour & 0x3000000) == 0x3000000;
}

struct Margins {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
// The frame's margins of style part 192 (none when not Decorated).
Margins MarginsOf(DBHandle area);

int Int(DBHandle area, int attribute);
void Store(DBHandle area, int attribute, intptr_t value);
bool Managed(DBHandle area);

// The window-system side of the drawing, one row per class level: nothing without a display, the
// graphics contexts of the content view with one.
struct LevelOps {
    int (*draw)(DBHandle area, uiView* content, int operation, ui_krn_args* arguments);
    // The rectangle (x, y, width, height) of the drawing copied into a new bitmap.
    int (*capture)(DBHandle area, uiView* content, const int32_t* rect, plat::win::Hbitmap* out);
    int (*create_buffer)(DBHandle area, uiGC* gc, int width, int height, int run_update);
    void (*destroy_buffer)(DBHandle area);
    int (*string_size)(DBHandle area, const char16_t* text, int32_t* width, int32_t* height);
    int (*baseline)(DBHandle area, int32_t* baseline);
};
const LevelOps& level_ops_of(int level);
const LevelOps& level_ops();

// The drawing file: the operations it answers (true when it took the operation), the two view
// painters, the kernel's background and foreground slots, and the buffer's end.
bool drawing_operation(DBHandle area, int operation, ui_krn_args* arguments, int* result);
void paint_outer(uiView* view, uiGC* gc);
void paint_content(uiView* view, uiGC* gc);
int drawarea_draw_background(DBHandle area, DBHandle child, const ui_krn_rect* rect, void* target, const ui_krn_point* offset,
                    void* paint);
int drawarea_draw_foreground(DBHandle area, void* target, void* paint);
void drop_buffer(DBHandle area);
// A realized area whose wish for a buffer changed makes or drops it.
void buffer_wish_changed(DBHandle area);
// After a resize that changed the drawing size the buffer is made anew at it, UPDATE run into it.
void buffer_resized(DBHandle area, bool size_changed);
// The views on demand (sizes first when unmanaged) and their geometry; the buffer comes with the
// first drawing or repaint.
int drawarea_get_class_parts(DBHandle area);

// The input file: the content view's event handlers, the operations it answers, and the slots.
void install_input_handlers(uiViewHandler* handlers);
bool input_operation(DBHandle area, int operation, ui_krn_args* arguments, int* result);
void set_input_slots(ui_inst_methods* methods, const ui_inst_methods& inherited);
void forget_input(DBHandle area);

} // namespace drawarea
