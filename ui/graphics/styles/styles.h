// The style manager: the parts and states a look draws, the style record, the table of styles and the
// query chain (the component's style, then style 0, then the fallback look, then built-in defaults).
#pragma once

#include "ui/graphics/draw/gc.h"
#include "ui/resources/db/db.h"

#include <cstdint>

inline constexpr int UI_STYLE_PART_COUNT = 242;
inline constexpr int UI_STYLE_STATE_COUNT = 11;

struct uiPoint {
    int32_t x;
    int32_t y;
};

// The operations of a look. Each answers 0 with its results in the out-arguments, or -1 (has_part:
// any non-zero value) to pass the question on. A null slot passes it on as well.
struct uiStyle {
    int (*has_part)(void* data, const int32_t* map, int part, int state);
    int (*is_opaque)(void* data, const int32_t* map, int part, int state, int* out);
    int (*is_flat)(void* data, const int32_t* map, int part, int state, int* out);
    int (*border_widths)(void* data, const int32_t* map, int part, int32_t* out);
    int (*content_margins)(void* data, const int32_t* map, int part, int32_t* out);
    int (*glyph_margins)(void* data, const int32_t* map, int part, int32_t* out);
    int (*part_size)(void* data, const int32_t* map, int part, int32_t* out);
    int (*image_size)(void* data, const int32_t* map, int part, const char* image, int state, int32_t* out);
    int (*text_extent)(void* data, const int32_t* map, int part, DBHandle font, const char16_t* text,
                       int32_t length, uint32_t flags, int32_t* out);
    int (*part_font)(void* data, const int32_t* map, int part, DBHandle* out);
    int (*content_offset)(void* data, const int32_t* map, int part, int state, int32_t* out);
    int (*fg_color)(void* data, const int32_t* map, int part, int state, int32_t* out);
    int (*bg_color)(void* data, const int32_t* map, int part, int state, int32_t* out);
    int (*part_image)(void* data, const int32_t* map, int part, int state, DBHandle* out);
    int (*can_transition)(void* data, const int32_t* map, int from_part, int from_state, int to_part,
                          int to_state, int* out);
    int (*transition_time)(void* data, const int32_t* map, int from_part, int from_state, int to_part,
                           int to_state, int* out);
    int (*hit_test)(void* data, const int32_t* map, int part, int state, const uiRect* rect,
                    const uiPoint* point, int* out);
    int (*part_region)(void* data, const int32_t* map, int part, int state, const uiRect* rect,
                       plat::win::Hrgn* out);
    int (*set_window_shape)(plat::win::Hwnd window, void* data, const int32_t* map, int part, int state,
                            const uiRect* rect);
    int (*draw_part)(uiGC* gc, void* data, const int32_t* map, int part, int state, int flags,
                     const uiRect* rect, plat::win::Hrgn clip);
    int (*draw_image)(uiGC* gc, void* data, const int32_t* map, int part, int state, const char* image,
                      int flags, const uiRect* rect);
    int (*draw_text)(uiGC* gc, void* data, const int32_t* map, int part, int state, DBHandle font,
                     const char16_t* text, uint32_t flags, const uiRect* rect);
    void* data;
    const int32_t* part_map;
    char* name;
    int in_use;
    int loaded;
    uint32_t style_list_sum;
    uint32_t image_list_sum;
};

// Parts and states by name (names match without regard to case).
const char* _ui_style_part_name(int part);
int _ui_style_part_id(const char* name);
const char* _ui_style_state_name(int part, int state);
// The state id of a state name for the part's family ("Blended" is state 7); -1 when unknown.
int _ui_style_state_id(int part, const char* name);
// 1 when the state counts as disabled for drawing the part.
int _ui_style_state_disabled(int part, int state);
// The identity map of the 242 part ids.
const int32_t* _ui_style_identity_map();

// Queries through the chain.
int _ui_style_find_part_style(int index, int part, int state);
int _ui_style_has_part(int index, int part, int state);
int _ui_style_part_flag(int index, int part, int state);
int _ui_style_part_is_flat(int index, int part, int state);
int _ui_style_get_border(int index, int part, int32_t* out);
int _ui_style_get_margins(int index, int part, int32_t* out);
int _ui_style_content_rect(int index, int part, const uiRect* rect, uiRect* out);
int _ui_style_outer_rect(int index, int part, const uiRect* rect, uiRect* out);
int _ui_style_get_part_size(int index, int part, int32_t* out);
int _ui_style_image_size(int index, int part, int state, const char* image, int32_t* out);
int _ui_style_text_extent(int index, int part, DBHandle font, const char16_t* text, int32_t length,
                          uint32_t flags, int32_t* out);
DBHandle _ui_style_get_font(int index, int part, DBHandle default_font);
int _ui_style_get_content_offset(int index, int part, int state, int32_t* out);
int32_t _ui_style_get_fg_color(int index, int part, int state);
int32_t _ui_style_get_bg_color(int index, int part, int state);
DBHandle _ui_style_part_image(int index, int part, int state);
int _ui_style_transition_kind(int index, int from_part, int from_state, int to_part, int to_state);
int _ui_style_transition_time(int index, int from_part, int from_state, int to_part, int to_state);
int _ui_style_hit_test(int index, int part, int state, const uiRect* rect, const uiPoint* point);
int _ui_style_set_window_shape(plat::win::Hwnd window, int index, int part, int state, const uiRect* rect);
int _ui_style_draw_part(uiGC* gc, int index, int part, int state, const uiRect* rect, const uiRect* clip_rect,
                        plat::win::Hrgn clip_region);
int _ui_style_draw_part_ex(uiGC* gc, int index, int part, int state, const uiRect* rect,
                           const uiRect* clip_rect, plat::win::Hrgn clip_region);
int _ui_style_draw_text(uiGC* gc, int index, int part, int state, DBHandle font, const char16_t* text,
                        uint32_t flags, const uiRect* rect);

// A part's glyph or a named image; a built-in image that stands for a part the style draws is drawn as
// that part, and an image no look draws is centred in the rectangle (with the disabled effect in a
// disabled state unless flag 0x10000 is given).
int _ui_style_draw_image(uiGC* gc, int index, int part, int state, const char* image, int flags,
                         const uiRect* rect);
// The image table's side of style 0: the built-in images that stand for parts, replaced, measured
// and drawn by style 0 in state 0; off while the style manager itself draws or measures.
struct ui_image_style_hooks;
const ui_image_style_hooks* _ui_style_image_hooks();

// Fits sizing margins {left, top, right, bottom} to a target {width, height} smaller than them.
void _ui_style_fit_margins(const int32_t* size, const int32_t* margins, int32_t* out);

// The table of styles.
int _ui_style_init(int look_code);
// Frees every style; the table is empty afterwards.
void _ui_style_shutdown();
int _ui_style_count();
uiStyle* _ui_style_record(int index);
int _ui_style_load(const char* name, int style_aware, int search_id, const char* text);
int _ui_style_index_by_name(DBHandle component, const char* name);
int _ui_style_lookup(const char* name);
int _ui_style_unload(int index);
const char* _ui_style_name(int index);
const char* _ui_style_file_name(int index);
// The lookup names of the loaded styles as a new null-terminated array of new names; their number.
int _ui_style_names(char*** names);
// Unloads a style read from a file by its lookup name; -1 when unknown or built-in.
int _ui_style_unload_named(const char* name);
// The distinct images of the style's table as a new array of new names (null-terminated; the caller
// frees both); their number, -1 for a bad index or a style without a table.
int _ui_style_images(int index, char*** names);
// The same by style name: empty or style 0's own name means style 0. 0 with *count set, or -1.
int _ui_style_images_named(const char* name, char*** names, int* count);
// Replaces the {look name, file prefix} table (look names non-empty; a null prefix is ""); the prefix
// of the pair named like style 0 is put before the names of style-aware loads. 0 or -1.
int _ui_style_set_prefixes(int count, const char* const* looks, const char* const* prefixes);
const char* _ui_style_prefix();

// How a style definition is read: found and parsed into a record (data, part map and name set,
// loaded left to the manager); 0 on success, 1 when nothing was found, -1 when it could not be parsed.
// The checksums of the search path's lists go into *style_sum and *image_sum; with a null record the
// reader gives only those.
using ui_style_reader_fn = int (*)(const char* name, int search_id, const char* text, uiStyle* record,
                                   uint32_t* style_sum, uint32_t* image_sum);
void _ui_style_set_reader(ui_style_reader_fn reader);
// Frees what a reader put into a record (its table, images and part map).
using ui_style_release_fn = void (*)(uiStyle* record);
void _ui_style_set_release(ui_style_release_fn release);

// A look installer: fills the record for the scheme (or null); 0, or -1 when the look cannot be used.
struct uiLookChoice {
    int code;
    int (*install)(const char* scheme, uiStyle* record);
};
// The installers _ui_style_init walks, and the fallback look (null: no fallback).
void _ui_style_set_looks(const uiLookChoice* choices, int count, const uiStyle* fallback);

// How a user-defined style is read into a record (a classic record over the file's table, its name
// allocated): 0, or -1 when it cannot be read. Search id -1 opens the name as given.
using ui_style_user_reader_fn = int (*)(const char* name, int search_id, uiStyle* record);
void _ui_style_set_user_reader(ui_style_user_reader_fn reader);
// The user's style file (attribute 4045): stored for the next set-up, which reads it as style 0 unless
// high contrast or a style switch decides; an empty name goes back to the chosen look.
int _ui_style_set_user_file(const char* name);
const char* _ui_style_user_file();

// The installer of style 1, the composited-frame look (null: style 1 never answers).
void _ui_style_set_glass(int (*install)(const char* scheme, uiStyle* record));

// The colour schemes and high contrast as the settings give them: high_contrast(1) asks the system's
// mode, (0) the current scheme; the stored schemes by position; activating one by its stored name.
struct ui_style_scheme_hooks {
    int (*high_contrast)(int system);
    int (*scheme_count)();
    const char* (*scheme_name)(int position);
    int (*set_scheme)(const char* name);
    const char* (*current_scheme)(); // the active scheme's name, null when none
};
// A test stand-in for the settings; null restores the settings' own schemes and high contrast.
void _ui_style_set_scheme_hooks(const ui_style_scheme_hooks* hooks);
int _ui_style_high_contrast();
// Activates the stored scheme whose name equals this one without regard to case, under its stored
// spelling; 0, or -1 when there is none.
int _ui_style_activate_scheme(const char* name);
// The active scheme's name, or null.
const char* _ui_style_current_scheme();
// The classic look's colour scheme: the system's high contrast brings back "Standard" and a
// high-contrast scheme stays; otherwise, once a process and unless the display type is 17, "Modern"
// replaces a scheme other than the one asked for (or any, when none was asked for).
void _ui_style_decide_scheme(const char* scheme);
// The look code and scheme a visual-style switch value stands for: "standard" gives 6 and no scheme,
// anything else 256 with the scheme it names.
int _ui_style_switch_code(const char* value, const char** scheme);

// Components: `_StyleID` from `Style`, `_StylePartID` from `StylePart`, and the font of a style part.
int _ui_style_comp_update(DBHandle component);
int _ui_style_comp_update_part(DBHandle component);
DBHandle _ui_comp_style_font(DBHandle component, int part);

// Installs the looks (the classic look and its fallback copy) for _ui_style_init.
void _ui_style_install_looks();
// Puts the style manager behind the kernel's style calls and start-up.
void ui_styles_install();
