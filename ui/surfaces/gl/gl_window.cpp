// The built-in graphics window: one off-screen context per window, the default scene and its view
// (a left drag turns the cube, the wheel moves it nearer or farther), and the functions bound by name.
#include "ui/surfaces/gl/gl_window.h"
#include "ui/surfaces/gl/gl_context.h"

#include "coretools/bind.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr int32_t kTopColour = 0xFBFBFC;
constexpr int32_t kBottomColour = 0xEEF0F1;

// The state of one window. last_x and last_y are the pointer position the next drag step is
// measured from, while last is the latest event, handed to a scene once has_last is set. dirty
// starts true so that the first request for the image draws it.
struct GlWindow {
    std::unique_ptr<uigl::GlContext> context;
    uintptr_t component = 0;
    UiGlView view;
    bool dragging = false;
    double last_x = 0, last_y = 0;
    bool has_last = false;
    ZGLActionData last{};
    bool dirty = true;
};

// The map owns the windows, and each key is the address of the GlWindow it maps to. That address
// is the handle given out by Create; it stays the same while other windows come and go.
std::map<void*, std::unique_ptr<GlWindow>>& Windows() {
    static std::map<void*, std::unique_ptr<GlWindow>> windows;
    return windows;
}

// These three are shared by all windows: there is one redraw callback and one scene, not one per
// window.
ZGLRedrawCB redraw = nullptr;
UiGlScene scene = nullptr;
void* scene_user = nullptr;

// A handle that is not in the map, null included, gives null; callers test for it before using the
// window.
GlWindow* Find(void* window) {
    const auto found = Windows().find(window);
    return found != Windows().end() ? found->second.get() : nullptr;
}

// The word holds red, green and blue from high to low, and each cast keeps the low eight bits:
// 0x3C78D8 gives 60, 120, 216.
void Colour(int32_t word) {
    glColor3ub(GLubyte(word >> 16), GLubyte(word >> 8), GLubyte(word));
}

// With both matrices at identity the square from -1 to 1 fills the viewport, and the two colours
// blend from bottom to top. Depth test and lighting are off, so the square keeps its plain colours
// and leaves no depth behind.
void DrawGradient() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glBegin(GL_QUADS);
    Colour(kBottomColour);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    Colour(kTopColour);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
}

void DrawCube(const UiGlView& view, int width, int height) {
    // Only the depth is cleared: clearing the colour too would wipe out the gradient just drawn.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double aspect = double(width) / double(std::max(1, height));
    // The aspect widens the view sideways only: at 200 x 100 the near plane runs from -1 to 1
    // across and from -0.5 to 0.5 up, so the cube keeps its proportions.
    glFrustum(-0.5 * aspect, 0.5 * aspect, -0.5, 0.5, 1.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // Under lighting the colour set with glColor is ignored unless it feeds the material, which
    // this turns on for the faces.
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);
    const GLfloat light[4] = {-0.4f, 0.7f, 1.0f, 0.0f};
    // The light is placed while the modelview matrix is still identity, so it stays fixed to the
    // viewer and the cube turns beneath it. The last component of 0 makes it a direction rather
    // than a point.
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    const GLfloat ambient[4] = {0.25f, 0.25f, 0.3f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // OpenGL applies these to a corner in reverse order: first the turn about the cube's own
    // vertical axis, then the tilt, then the move away. The tilt is thus always about the screen's
    // horizontal axis, however far the cube has been turned.
    glTranslated(0, 0, -view.distance);
    glRotated(view.turn_x, 1, 0, 0);
    glRotated(view.turn_y, 0, 1, 0);
    struct Face {
        GLfloat normal[3];
        GLfloat corners[4][3];
        int32_t colour;
    };
    static const Face kFaces[] = {
        {{0, 0, 1}, {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}, 0x3C78D8},
        {{0, 0, -1}, {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, 0x3C78D8},
        {{1, 0, 0}, {{1, -1, 1}, {1, -1, -1}, {1, 1, -1}, {1, 1, 1}}, 0xE69138},
        {{-1, 0, 0}, {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}}, 0xE69138},
        {{0, 1, 0}, {{-1, 1, 1}, {1, 1, 1}, {1, 1, -1}, {-1, 1, -1}}, 0x6AA84F},
        {{0, -1, 0}, {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}}, 0x6AA84F},
    };
    glBegin(GL_QUADS);
    for (const Face& face : kFaces) {
        Colour(face.colour);
        glNormal3fv(face.normal);
        for (const auto& corner : face.corners) {
            glVertex3fv(corner);
        }
    }
    glEnd();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}

// Draws only when something has changed; otherwise the context's buffer still holds the finished
// picture. On failure dirty stays set, so the next request tries again.
bool Render(GlWindow* w) {
    if (!w->dirty) {
        return true;
    }
    if (w->context == nullptr || !w->context->make_current()) {
        return false;
    }
    const int width = w->context->width();
    const int height = w->context->height();
    glViewport(0, 0, width, height);
    if (scene != nullptr) {
        scene(scene_user, width, height, w->has_last ? &w->last : nullptr);
    } else {
        DrawGradient();
        DrawCube(w->view, width, height);
    }
    glFinish();
    w->dirty = false;
    return true;
}

// Only marks the picture as old and tells the component; the drawing waits until GetBGImage asks
// for it. Several changes between two requests therefore cost one drawing.
void Changed(void* window, GlWindow* w) {
    w->dirty = true;
    if (redraw != nullptr) {
        redraw(window, w->component);
    }
}

// ---------------------------------------------------------------- the bound functions

int Create(void** window, void*, void*, int, int, int width, int height, int, uintptr_t component,
           int* double_buffered, double) {
    auto w = std::make_unique<GlWindow>();
    w->context = uigl::gl_create_context(width, height);
    if (w->context == nullptr) {
        return -1;
    }
    w->component = component;
    // The address is taken before the move into the map, which leaves w empty.
    void* handle = w.get();
    Windows()[handle] = std::move(w);
    *window = handle;
    // The picture is off the screen: the component shows it from the background image.
    if (double_buffered != nullptr) {
        *double_buffered = 1;
    }
    return 0;
}

// Erasing the entry also destroys the window's context; an unknown handle changes nothing and
// still returns 0.
int Destroy(void* window) {
    Windows().erase(window);
    return 0;
}

int Resize(void* window, int, int, int width, int height) {
    GlWindow* w = Find(window);
    if (w == nullptr || w->context == nullptr) {
        return -1;
    }
    // The context never goes below 1 x 1, so the wanted size is raised the same way before
    // comparing. Without that, a window of width 0 would count as changed on each call.
    if (w->context->width() != std::max(1, width) || w->context->height() != std::max(1, height)) {
        w->context->resize(width, height);
        Changed(window, w);
    }
    return 0;
}

int SetRedrawCB(ZGLRedrawCB callback) {
    redraw = callback;
    return 0;
}

int GetBGColors(void*, int32_t* top, int32_t* bottom) {
    *top = kTopColour;
    *bottom = kBottomColour;
    return 0;
}

// Returns 0 with a malloc'd block of one word per pixel, which is not freed here and so passes to
// the caller; 200 x 100 takes 80000 bytes. On failure the result is -1 and *pixels is left as it
// was.
int GetBGImage(void* window, const int32_t*, const int32_t*, const int32_t*, uint32_t** pixels) {
    GlWindow* w = Find(window);
    if (w == nullptr || pixels == nullptr || !Render(w)) {
        return -1;
    }
    const size_t count = size_t(w->context->width()) * size_t(w->context->height());
    auto* out = static_cast<uint32_t*>(std::malloc(count * sizeof(uint32_t)));
    if (out == nullptr) {
        return -1;
    }
    if (!w->context->read_pixels(out)) {
        std::free(out);
        return -1;
    }
    *pixels = out;
    return 0;
}

// Plain pointer motion changes nothing here: it needs no toolkit action of its own.
int RecordMouseMotion(void*) {
    return 0;
}

constexpr double kDegreesPerPixel = 0.5;

int MouseCB(void* window, const void* data) {
    GlWindow* w = Find(window);
    if (w == nullptr || data == nullptr) {
        return 0;
    }
    ZGLActionData d{};
    // The data arrives untyped, so it is copied into a local record instead of being read in
    // place.
    std::memcpy(&d, data, sizeof d);
    w->last = d;
    w->has_last = true;
    // Other kinds of event are kept for the scene and cause a redraw, but leave the drag and the
    // view alone.
    if (d.kind != kZGLPointerKind) {
        Changed(window, w);
        return 0;
    }
    const int button = d.button & 0x1FF;
    if (button == 1 || button == 64) {
        w->dragging = true;
        w->last_x = d.x;
        w->last_y = d.y;
    } else if (button == 8) {
        w->dragging = false;
    } else if (d.wheel != 0) {
        // A notch up brings the cube nearer.
        w->view.distance = std::clamp(w->view.distance * (1.0 - 0.02 * d.wheel), 2.5, 40.0);
    }
    // The press itself only sets the starting point, since button is not 0 then. Later events turn
    // the view while bit 0 of flags is set. A move of 10 pixels right adds 5 degrees to turn_y,
    // and the position is stored again so that each step counts once.
    if (w->dragging && (d.flags & 0x1u) != 0 && button == 0) {
        w->view.turn_y += (d.x - w->last_x) * kDegreesPerPixel;
        w->view.turn_x += (d.y - w->last_y) * kDegreesPerPixel;
        w->last_x = d.x;
        w->last_y = d.y;
    }
    Changed(window, w);
    return 0;
}

int BlockedCB(void*, int) {
    return 0;
}

// The signature is lost here, so the compiler cannot notice a mismatch. Whoever calls a bound
// function must cast it back to its exact type.
template <typename F> ozm_bound_fn Untyped(F function) {
    return reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(function));
}

} // namespace

// Returns how many names were bound; 9 means all of them.
int ui_gl_bind() {
    const struct {
        const char* name;
        ozm_bound_fn function;
    } functions[] = {
        {kZGLCreateName, Untyped(Create)},
        {kZGLDestroyName, Untyped(Destroy)},
        {kZGLResizeName, Untyped(Resize)},
        {kZGLSetRedrawCBName, Untyped(SetRedrawCB)},
        {kZGLGetBGColorsName, Untyped(GetBGColors)},
        {kZGLGetBGImageName, Untyped(GetBGImage)},
        {kZGLRecordMouseMotionName, Untyped(RecordMouseMotion)},
        {kZGLMouseCBName, Untyped(MouseCB)},
        {kZGLBlockedCBName, Untyped(BlockedCB)},
    };
    int bound = 0;
    for (const auto& f : functions) {
        bound += ozm_bind(f.name, f.function) == 1 ? 1 : 0;
    }
    return bound;
}

// A null function brings back the default gradient and cube. The user pointer is kept as it is and
// must stay valid while the scene is set. The redraw callback runs inside the loop over the map,
// so it must not destroy a window.
void ui_gl_set_scene(UiGlScene function, void* user) {
    scene = function;
    scene_user = user;
    for (auto& [handle, w] : Windows()) {
        Changed(handle, w.get());
    }
}

// Returns a copy, or the default view for an unknown handle.
UiGlView ui_gl_view(void* window) {
    const GlWindow* w = Find(window);
    return w != nullptr ? w->view : UiGlView{};
}

std::string ui_gl_renderer() {
    return uigl::gl_renderer_text();
}
