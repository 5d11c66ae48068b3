// The visual-styles ("UXTHEME") and desktop-composition ("DWMAPI") libraries, looked up at run time
// and done without when they are missing: each wrapper gives its failure answer then. Main thread
// only.
#pragma once

#include "platform/win/theme.h"
#include "platform/win/types.h"

// E_HANDLE as the answer when the visual-styles library or the function is not available.
inline constexpr plat::win::Hresult UI_THEME_NO_LIBRARY = plat::win::E_HANDLE;
// E_NOINTERFACE as the composition library's answer.
inline constexpr plat::win::Hresult UI_DWM_NO_LIBRARY = plat::win::E_NOINTERFACE;

// The first call loads both libraries and the function table (tried once): 1 when the required
// functions were found; later calls give the library's IsAppThemed, 0 when it is not loaded.
int _ui_load_theme_api();

plat::win::Htheme _uint_theme_open(plat::win::Hwnd window, const char16_t* classes);
plat::win::Hresult _uint_theme_close(plat::win::Htheme theme);
plat::win::Hresult _uint_theme_draw_background(plat::win::Htheme theme, plat::win::Hdc dc, int part,
                                               int state, const plat::win::Rect* rect,
                                               const plat::win::Rect* clip);
// DrawThemeTextEx when options with a non-zero flags word are given and the function exists.
plat::win::Hresult _uint_theme_draw_text(plat::win::Htheme theme, plat::win::Hdc dc, int part, int state,
                                         const char16_t* text, int length, plat::win::Dword flags,
                                         plat::win::Rect* rect, const plat::win::DttOpts* options);
plat::win::Hresult _uint_theme_content_rect(plat::win::Htheme theme, plat::win::Hdc dc, int part, int state,
                                            const plat::win::Rect* bounds, plat::win::Rect* content);
plat::win::Hresult _uint_theme_extent(plat::win::Htheme theme, plat::win::Hdc dc, int part, int state,
                                      const plat::win::Rect* content, plat::win::Rect* extent);
plat::win::Hresult _uint_theme_background_region(plat::win::Htheme theme, plat::win::Hdc dc, int part,
                                                 int state, const plat::win::Rect* rect,
                                                 plat::win::Hrgn* region);
plat::win::Hresult _uint_theme_color(plat::win::Htheme theme, int part, int state, int property,
                                     plat::win::Colorref* color);
plat::win::Hresult _uint_theme_enum_value(plat::win::Htheme theme, int part, int state, int property,
                                          int* value);
plat::win::Hresult _uint_theme_font(plat::win::Htheme theme, plat::win::Hdc dc, int part, int state,
                                    int property, plat::win::LogFontW* font);
plat::win::Hresult _uint_theme_int(plat::win::Htheme theme, int part, int state, int property, int* value);
plat::win::Hresult _uint_theme_margins(plat::win::Htheme theme, plat::win::Hdc dc, int part, int state,
                                       int property, const plat::win::Rect* rect,
                                       plat::win::Margins* margins);
plat::win::Hresult _uint_theme_part_size(plat::win::Htheme theme, plat::win::Hdc dc, int part, int state,
                                         const plat::win::Rect* rect, plat::win::ThemeSize kind,
                                         plat::win::Size* size);
plat::win::Hresult _uint_theme_text_extent(plat::win::Htheme theme, plat::win::Hdc dc, int part, int state,
                                           const char16_t* text, int length, plat::win::Dword flags,
                                           const plat::win::Rect* bounds, plat::win::Rect* extent);
plat::win::Hresult _uint_theme_transition_duration(plat::win::Htheme theme, int part, int from, int to,
                                                   int property, plat::win::Dword* duration);
plat::win::Hresult _uint_theme_hit_test(plat::win::Htheme theme, plat::win::Hdc dc, int part, int state,
                                        plat::win::Dword options, const plat::win::Rect* rect,
                                        plat::win::Hrgn region, plat::win::Point point, uint16_t* code);
plat::win::Hresult _uint_theme_current_name(char16_t* file, int file_size, char16_t* color, int color_size,
                                            char16_t* size, int size_size);
// Starts buffered painting for the thread.
plat::win::Hresult _uint_theme_buffered_paint_init();
plat::win::Bool _uint_theme_is_active();
plat::win::Bool _uint_theme_is_partially_transparent(plat::win::Htheme theme, int part, int state);
plat::win::Bool _uint_theme_is_part_defined(plat::win::Htheme theme, int part, int state);
plat::win::Hresult _uint_dwm_is_composition_enabled(plat::win::Bool* enabled);
plat::win::Hresult _uint_dwm_extend_frame(plat::win::Hwnd window, const plat::win::Margins* margins);
plat::win::Hresult _uint_dwm_set_window_attribute(plat::win::Hwnd window, plat::win::Dword attribute,
                                                  const void* value, plat::win::Dword size);
