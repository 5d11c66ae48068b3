// The superclass method set that every class starts from before its own set-up fills its slots.
#pragma once

#include "ui/kernel/methods.h"

// Fills the class, creation and instance methods with the superclass defaults; 0.
int _ui_superclass_get_methods(DBHandle class_key, ui_class_methods* class_methods,
                               ui_creation_methods* creation_methods, ui_inst_methods* methods);

// The view layer's answers to the superclass's resize, refresh, focus and reposition defaults while
// the toolkit's classes run on its own view layer (class level 4, the level a display gives); the view
// layer installs them (null, or a null entry: -1 until it does). Without a display (level 0) the
// defaults answer 0; levels 1 to 3 have no view layer and answer -1.
struct ui_superclass_view_hooks {
    int (*resize)(DBHandle component, int x, int y, int width, int height);
    int (*refresh)(DBHandle component);
    int (*focus)(DBHandle component);
    int (*reposition)(void* view, int x, int y);
};
void _ui_superclass_set_view_hooks(const ui_superclass_view_hooks* hooks);
inline constexpr int UI_VIEW_LEVEL = 4;

// The drawing layer's side of the default background: fills the rectangle of the context with the
// colour, clipped to the region and to the context's own clip region when either is there, and puts
// the context's foreground back; 0 or -1. The drawing layer installs it; without it nothing is drawn.
struct ui_superclass_paint_hooks {
    int (*fill_background)(void* paint, int32_t colour, const ui_krn_rect* area, void* region);
};
void _ui_superclass_set_paint_hooks(const ui_superclass_paint_hooks* hooks);

// The rich text's answers to get_formatted_text (2447: symbol tokens into picture markup) and
// get_symbol_text (2448: pictures back into tokens), each with a wide text and the address of the new
// text it makes; the rich text installs them. Without them both operations fail.
struct ui_superclass_text_hooks {
    int (*formatted_text)(DBHandle component, const char16_t* text, char16_t** out);
    int (*symbol_text)(DBHandle component, const char16_t* markup, char16_t** out);
};
void _ui_superclass_set_text_hooks(const ui_superclass_text_hooks* hooks);

// Registers the trail attributes of the timer and trail actions for a class, each unless the class
// gave that action attributes of its own.
void _ui_superclass_register_callback_trail_attrs(int class_id, bool own_timer, bool own_trail);

// The trail layer's data of the actions every class shares (drops, drag-overs, focus, keys and the
// registered attributes of the rest); it installs them. Without them nothing is written (-1) or read
// (0). Both hooks are set; the setter gives back the hooks it replaced.
struct ui_superclass_trail_hooks {
    int (*write)(DBHandle component, int action);
    int (*read)(DBHandle component, int action, const char16_t* data);
};
const ui_superclass_trail_hooks* _ui_superclass_set_trail_hooks(const ui_superclass_trail_hooks* hooks);

// The superclass's trail-data slots (the action as the first word, the line's data as the second) and
// its clean-up after destroy, which frees the component's callback records.
int superclass_write_trail_data(DBHandle component, void* trail_data);
int superclass_read_trail_data(DBHandle component, intptr_t action, intptr_t data);
int superclass_post_destroy(DBHandle component, intptr_t);
