// The built-in graphics window through the functions it binds by name, as a ZGLWindow calls them:
// an earlier binding is kept, the picture is the content size with the gradient around a lit cube,
// a left drag turns the cube, the wheel brings it nearer, a resize makes a picture of the new size, and
// a program's scene draws instead, with the size and the last record.
#include "ui/surfaces/gl/gl_window.h"

#include "coretools/bind.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template <typename F> F Bound(const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(ozm_call(name)));
}

int EmbedderBlocked(void*, int) {
    return 7;
}

int bound_here = 0;

class GlWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // An embedder that bound a name first keeps it.
        ozm_bind(kZGLBlockedCBName, reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(EmbedderBlocked)));
        bound_here = ui_gl_bind();
    }
    void TearDown() override {
        if (window_ != nullptr) {
            Bound<ZGLDestroyFn>(kZGLDestroyName)(window_);
        }
        ui_gl_set_scene(nullptr, nullptr);
    }

    void* Make(int width, int height) {
        int double_buffered = 0;
        EXPECT_EQ(Bound<ZGLCreateFn>(kZGLCreateName)(&window_, nullptr, nullptr, 0, 0, width, height, 0, 1,
                                                     &double_buffered, 1.0),
                  0);
        EXPECT_EQ(double_buffered, 1) << "the picture is shown from the background image";
        return window_;
    }

    std::vector<uint32_t> Picture(int width, int height) {
        uint32_t* pixels = nullptr;
        const int32_t size[2] = {width, height};
        const int32_t origin[2] = {0, 0};
        const int32_t rect[4] = {0, 0, width - 1, height - 1};
        EXPECT_EQ(Bound<ZGLGetBGImageFn>(kZGLGetBGImageName)(window_, size, origin, rect, &pixels), 0);
        std::vector<uint32_t> out(pixels, pixels != nullptr ? pixels + size_t(width) * size_t(height) : pixels);
        std::free(pixels);
        return out;
    }

    void Send(int button, double x, double y, uint32_t flags = 0, int wheel = 0) {
        ZGLActionData data{};
        data.kind = kZGLPointerKind;
        data.button = button;
        data.x = x;
        data.y = y;
        data.flags = flags;
        data.wheel = wheel;
        Bound<ZGLMouseCBFn>(kZGLMouseCBName)(window_, &data);
    }

    void* window_ = nullptr;
};

bool Near(uint32_t pixel, uint32_t rgb) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 2) {
            return false;
        }
    }
    return true;
}

// Pixels that are not the gradient's: the cube's.
int CubePixels(const std::vector<uint32_t>& picture, int width) {
    int count = 0;
    for (size_t i = 0; i < picture.size(); ++i) {
        const int y = int(i) / width;
        const int height = int(picture.size()) / width;
        const int top = 0xFB;
        const int bottom = 0xEE;
        const int expect = top + (bottom - top) * y / std::max(1, height - 1);
        count += std::abs(int((picture[i] >> 16) & 0xFF) - expect) > 6 ? 1 : 0;
    }
    return count;
}

TEST_F(GlWindowTest, KeepsAnEmbeddersEarlierBinding) {
    EXPECT_EQ(bound_here, 8);
    EXPECT_EQ(Bound<ZGLBlockedCBFn>(kZGLBlockedCBName)(nullptr, 0), 7);
    EXPECT_FALSE(ozm_is_bound(kZGLSelectionHighlightName));
    EXPECT_NE(ui_gl_renderer().find("Mesa"), std::string::npos) << ui_gl_renderer();
}

// B, G, R, 255 top-down: the gradient's top colour in the top corners, its bottom colour below, the
// cube in the middle.
TEST_F(GlWindowTest, PictureIsTheGradientAroundTheCube) {
    Make(64, 48);
    const std::vector<uint32_t> picture = Picture(64, 48);
    ASSERT_EQ(picture.size(), 64u * 48u);
    EXPECT_TRUE(Near(picture[0], 0xFBFBFC)) << std::hex << picture[0];
    EXPECT_EQ(picture[0] >> 24, 0xFFu);
    EXPECT_TRUE(Near(picture[47 * 64], 0xEEF0F1)) << std::hex << picture[47 * 64];
    EXPECT_FALSE(Near(picture[24 * 64 + 32], 0xF4F5F6)) << "the cube in the middle";
    EXPECT_GT(CubePixels(picture, 64), 64 * 48 / 20);
}

// A left press, a move with the left button held and the release turn the cube by half a degree a
// pixel; a move without the button turns nothing.
TEST_F(GlWindowTest, LeftDragTurnsTheCube) {
    void* window = Make(64, 48);
    const std::vector<uint32_t> before = Picture(64, 48);
    const UiGlView start = ui_gl_view(window);
    Send(1, 10, 10);
    Send(0, 30, 16, 0x1);
    Send(8, 30, 16);
    Send(0, 50, 40);
    const UiGlView turned = ui_gl_view(window);
    EXPECT_DOUBLE_EQ(turned.turn_y - start.turn_y, 10.0);
    EXPECT_DOUBLE_EQ(turned.turn_x - start.turn_x, 3.0);
    EXPECT_NE(Picture(64, 48), before);
}

// A notch up brings the cube nearer, so that it covers more of the picture; one down moves it back.
TEST_F(GlWindowTest, WheelZooms) {
    void* window = Make(64, 48);
    const int far = CubePixels(Picture(64, 48), 64);
    Send(0, 32, 24, 0, 3 * 5);
    EXPECT_LT(ui_gl_view(window).distance, 6.0);
    const int near = CubePixels(Picture(64, 48), 64);
    EXPECT_GT(near, far);
    Send(0, 32, 24, 0, -3 * 5);
    EXPECT_LT(CubePixels(Picture(64, 48), 64), near);
}

TEST_F(GlWindowTest, ResizeMakesAPictureOfTheNewSize) {
    Make(64, 48);
    ASSERT_EQ(Bound<ZGLResizeFn>(kZGLResizeName)(window_, 0, 0, 30, 20), 0);
    const std::vector<uint32_t> picture = Picture(30, 20);
    ASSERT_EQ(picture.size(), 30u * 20u);
    EXPECT_TRUE(Near(picture[0], 0xFBFBFC));
}

struct Seen {
    int width = 0, height = 0, calls = 0;
    int last_button = -1;
};

void RedScene(void* user, int width, int height, const ZGLActionData* last) {
    auto* seen = static_cast<Seen*>(user);
    seen->width = width;
    seen->height = height;
    seen->last_button = last != nullptr ? last->button : -1;
    ++seen->calls;
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// A program's scene draws with the window's size and the last record it saw.
TEST_F(GlWindowTest, ProgramSceneDrawsInstead) {
    Make(40, 30);
    Seen seen;
    ui_gl_set_scene(RedScene, &seen);
    std::vector<uint32_t> picture = Picture(40, 30);
    EXPECT_EQ(seen.width, 40);
    EXPECT_EQ(seen.height, 30);
    EXPECT_EQ(seen.last_button, -1) << "no record yet";
    EXPECT_EQ(picture[0], 0xFFFF0000u) << "red as B, G, R, 255";
    Send(1, 5, 5);
    picture = Picture(40, 30);
    EXPECT_EQ(seen.last_button, 1);
    const int calls = seen.calls;
    Picture(40, 30);
    EXPECT_EQ(seen.calls, calls) << "an unchanged picture is not drawn again";
}

} // namespace
