// The view layer's answers to the superclass's resize, refresh and reposition defaults, for
// components whose class parts hold views (a display).
#pragma once

void ui_view_hooks_install();
