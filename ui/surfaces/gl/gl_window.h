// The toolkit's own graphics window for ZGLWindow: the functions a ZGLWindow looks up by name,
// drawn off the screen with OpenGL. Each window has a context of its content size; its picture goes
// to the component as the background image. A program may draw its own scene; the default one is the
// gradient and a lit cube that a left drag turns and the wheel zooms.
#pragma once

#include "ui/surfaces/zgl_window_api.h"

#include <string>

// Binds the functions by name (selection highlight excepted); a name an embedder bound before keeps
// its binding. Call before the first dialog is made. The number of names bound here.
int ui_gl_bind();

// Draws a window's picture with its context current: its size in pixels and the last action record
// it saw (null before the first). Null restores the default scene.
using UiGlScene = void (*)(void* user, int width, int height, const ZGLActionData* last);
void ui_gl_set_scene(UiGlScene scene, void* user);

// The default scene's view of a window: the cube's turn about the x and y axes in degrees and its
// distance from the eye.
struct UiGlView {
    double turn_x = 20;
    double turn_y = -30;
    double distance = 6;
};
// The view of the window (defaults for an unknown one).
UiGlView ui_gl_view(void* window);

// What the renderer calls itself ("<GL version> / <renderer>"), empty without one; goldens record it.
std::string ui_gl_renderer();
