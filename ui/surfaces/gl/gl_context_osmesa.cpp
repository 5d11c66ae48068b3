// The off-screen context over Mesa's OSMesa: an RGBA buffer the size of the window, rendered into
// with the gallium driver Mesa picks (tests choose softpipe through GALLIUM_DRIVER).
#include "ui/surfaces/gl/gl_context.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <algorithm>
#include <vector>

namespace uigl {
namespace {

class OsMesaContext final : public GlContext {
public:
    explicit OsMesaContext(OSMesaContext context) : context_(context) {}
    ~OsMesaContext() override { OSMesaDestroyContext(context_); }

    bool make_current() override {
        if (OSMesaMakeCurrent(context_, buffer_.data(), GL_UNSIGNED_BYTE, width_, height_) != GL_TRUE) {
            return false;
        }
        // Rows as the window shows them: the first row of the buffer is the top one.
        OSMesaPixelStore(OSMESA_Y_UP, 0);
        return true;
    }

    bool resize(int width, int height) override {
        width_ = std::max(1, width);
        height_ = std::max(1, height);
        buffer_.assign(size_t(width_) * size_t(height_) * 4, 0);
        return make_current();
    }

    int width() const override { return width_; }
    int height() const override { return height_; }

    bool read_pixels(uint32_t* out) override {
        if (!make_current()) {
            return false;
        }
        glFinish();
        const size_t count = size_t(width_) * size_t(height_);
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* p = &buffer_[i * 4];
            out[i] = uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16 | 0xFF000000u;
        }
        return true;
    }

private:
    OSMesaContext context_;
    std::vector<uint8_t> buffer_;
    int width_ = 0;
    int height_ = 0;
};

} // namespace

std::unique_ptr<GlContext> gl_create_context(int width, int height) {
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (context == nullptr) {
        return nullptr;
    }
    auto made = std::make_unique<OsMesaContext>(context);
    if (!made->resize(width, height)) {
        return nullptr;
    }
    return made;
}

std::string gl_renderer_text() {
    const std::unique_ptr<GlContext> context = gl_create_context(1, 1);
    if (context == nullptr || !context->make_current()) {
        return "";
    }
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version != nullptr ? version : "?") + " / " + (renderer != nullptr ? renderer : "?");
}

} // namespace uigl
