// The one seam between the built-in graphics window and OpenGL: an off-screen context of a size whose
// pixels can be read. Mesa's off-screen renderer stands behind it; EGL without a display could take
// its place without the window noticing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace uigl {

class GlContext {
public:
    virtual ~GlContext() = default;
    // Makes the context current for the calling thread at its size; false when it cannot.
    virtual bool make_current() = 0;
    // A new size (at least 1 x 1); the picture is undefined until drawn again.
    virtual bool resize(int width, int height) = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The finished picture, top row first, one word per pixel: B, G, R, 255 from low byte to high.
    virtual bool read_pixels(uint32_t* out) = 0;
};

// A context of the size, null when the renderer is missing or refuses.
std::unique_ptr<GlContext> gl_create_context(int width, int height);
// "<GL_VERSION> / <GL_RENDERER>" of a context made for the asking, empty when none can be made.
std::string gl_renderer_text();

} // namespace uigl
