// What the Desktop writes of a MOVE target to trails and reads back: the target's dialog and name and
// the pointer's place in it in thousandths of its width and height, so that a replay finds the same
// place on a target of another size.
#pragma once

#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <vector>

struct ui_desktop_move {
    std::string dialog;
    std::string component;
    int32_t x_per_mille = 0;
    int32_t y_per_mille = 0;
};

// The recorded target as trail values; empty names and 0 without a target.
ui_desktop_move _ui_desktop_move_values(DBHandle desktop);
// Records the target the values name (none when not found) with its pointer offset in pixels; 0.
int _ui_desktop_apply_move(DBHandle desktop, const ui_desktop_move& move);
// The rectangles the feedback has inverted on the screen now, four words each (x, y, width, height).
std::vector<int32_t> _ui_desktop_feedback_rects();
// Paints what waits (the redraw list, then the queued paints); in tutorial mode then calls the
// function an embedding application bound under "mousexy_flush_windows", looked up once; 0.
int mousexy_flush_windows();
