// The find tool of UI Spy: a dialog whose finder icon is dragged over the screen to name the
// component under the pointer (menus under it open after a pause), or that takes a component by
// device and component name or by its handle.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace spy_find {
constexpr const char* kDevice = "UI Spy Find Component";
constexpr const char* kToolImage = "UI Spy Finder Tool Image";
constexpr const char* kCursorImage = "UI Spy Finder Tool Cursor";
constexpr int kHoverMs = 500;
} // namespace spy_find

// One open finder.
struct dui_spy_finder {
    int text_mode = 0;
    std::string spy;
    std::string device;
    std::string component;
    DBHandle key = DB_NULL_HANDLE;
    int right_button = 0;
    int32_t x = 0;
    int32_t y = 0;
    void* timer = nullptr;
    // The menus opened while hovering: the component that opened each and the menu shown.
    std::vector<std::pair<DBHandle, DBHandle>> menus;
    // The target's item under the pointer; in text mode the text's rectangle in the target.
    std::string item;
    int32_t text_rect[4] = {0, 0, 0, 0};
    // While the icon is dragged its area shows the tool without the cursor.
    int dragging = 0;
};

// Opens the finder (or, when one is open and a component is given, shows it there) and answers the
// chosen key, the null handle when the user cancels or in text mode.
// `item`, when given, receives the target's item under the pointer.
DBHandle _dui_spy_find_tool(const char* spy, DBHandle component, const int32_t* point, int text_mode,
                            std::string* item = nullptr);
// Recomputes and shows the record's target from its device and component names; nothing is shown
// again when the target, its item (and in text mode the text's place) equal the previous record's.
// With `outline` the target's rectangle is drawn on the desktop.
void _dui_spy_finder_update(const dui_spy_finder* previous, dui_spy_finder* record, int outline);
// Opens (or, with open 0, closes) the menus along the hovered path.
void _dui_spy_finder_highlight(dui_spy_finder* record, int open);
// The pointer over a component while dragging: the target is shown and a pause opens its menu.
void _dui_spy_finder_track(dui_spy_finder* record, const char* device, const char* component, int32_t x,
                           int32_t y);
// The finder that is open, or null.
dui_spy_finder* _dui_spy_open_finder();

// The sorted lists of the finder's option menus: the top-level dialogs but the finder and the spy
// window; the device named and its components, depth first.
std::vector<std::string> _dui_spy_finder_devices(const std::string& spy);
std::vector<std::string> _dui_spy_finder_components(const std::string& device);
// Text mode's origin entries of a text: one per origin mark, separated by line ends.
std::u16string _dui_spy_origin_text(const std::u16string& text);

// Defines the finder's two images once: the tool (31 x 28, hot spot (15, 16)) and the cursor dragged
// from it (32 x 32, hot spot (15, 15)).
void _dui_spy_define_finder_images();

// A typed handle: 1 to 8 hexadecimal digits naming a live key; false for anything else.
bool _dui_spy_parse_handle(const std::string& text, DBHandle* key);

// The spy window's `find` and hot-key actions: data 1 the selection record; data 2 non-null for the
// text finder.
int _dui_spy_find_action(void* record, void* text_mode);
// The spy window's `find_text`: the text finder; data 2 the window's text-search argument: a window
// opened only for the text search closes once the finder has closed.
int _dui_spy_find_text_action(void* record, void* text_search);
// The spy hot key: the finder opens, or the open one is updated, with the component under the pointer.
int _dui_spy_find_hotkey(void* record, int text_mode);
