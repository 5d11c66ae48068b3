// Cross-fades under a test's control: a style that times every change of look, and view services that
// hand the fades' animations to the test instead of a timer; outside a scope the services start no
// animation, as the view layer's do.
#pragma once

#include "platform/win/test.h"
#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/native/views.h"
#include "ui/native/window.h"
#include "ui/testing/fixture.h"

#include <algorithm>
#include <vector>

namespace ui_testing {

class FadeScope {
public:
    struct Started {
        int duration;
        int (*step)(int, void*);
        void* data;
    };
    FadeScope(int style, int ms) : record_(_ui_style_record(style)) {
        static const ui_gfx_view_services services = {
            [](void* view) { return _ui_view_is_live(view); },
            [](void* view) { _ui_view_ref(static_cast<uiView*>(view)); },
            [](void* view) { _ui_view_unref(static_cast<uiView*>(view)); },
            [](void* view) {
                _ui_view_redraw(static_cast<uiView*>(view));
                if (uiNativeWindow* window = _ui_view_nearest_window(static_cast<uiView*>(view)); window != nullptr) {
                    _uint_window_validate(window, nullptr, 1);
                }
            },
            [](void* view) { _ui_view_redraw(static_cast<uiView*>(view)); },
            [](int, int, int duration, int, int, int (*step)(int, void*), void* data) -> void* {
                if (current == nullptr) {
                    return nullptr;
                }
                current->started.push_back({duration, step, data});
                return reinterpret_cast<void*>(current->started.size());
            },
            [](void*) {
                if (current != nullptr) {
                    ++current->stopped;
                }
            },
        };
        _ui_gfx_set_view_services(&services);
        current = this;
        fade_ms = ms;
        saved_ = record_->transition_time;
        record_->transition_time = [](void*, const int32_t*, int, int, int, int, int* out) {
            *out = fade_ms;
            return 0;
        };
    }
    ~FadeScope() {
        record_->transition_time = saved_;
        current = nullptr;
    }
    // Runs every started fade to the frame (0 to 255).
    void Step(int value) {
        for (const Started& fade : started) {
            fade.step(value, fade.data);
        }
        ui_testing::run_until_idle();
    }
    std::vector<Started> started;
    int stopped = 0;

private:
    static inline FadeScope* current = nullptr;
    static inline int fade_ms = 0;
    uiStyle* record_;
    decltype(uiStyle::transition_time) saved_;
};

// Whether each channel of the picture lies between the two others'.
inline bool between(const plat::win::test::Image& mix, const plat::win::test::Image& a, const plat::win::test::Image& b) {
    if (mix.rgba.size() != a.rgba.size() || mix.rgba.size() != b.rgba.size()) {
        return false;
    }
    for (size_t i = 0; i < mix.rgba.size(); ++i) {
        if (mix.rgba[i] + 1 < std::min(a.rgba[i], b.rgba[i]) || mix.rgba[i] > std::max(a.rgba[i], b.rgba[i]) + 1) {
            return false;
        }
    }
    return true;
}

} // namespace ui_testing
