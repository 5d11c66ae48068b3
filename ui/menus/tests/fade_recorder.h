// Cross-fades in tests: while a recorder lives, the style times every change of look with its time and
// the fades' animations come to the recorder instead of a timer.
#pragma once

#include "ui/graphics/draw/transitions.h"
#include "ui/graphics/styles/styles.h"
#include "ui/native/views.h"

#include <utility>
#include <vector>

class FadeRecorder {
public:
    FadeRecorder(int style, int ms) : record_(_ui_style_record(style)) {
        static const ui_gfx_view_services services = {
            [](void* view) { return _ui_view_is_live(view); },
            [](void* view) { _ui_view_ref(static_cast<uiView*>(view)); },
            [](void* view) { _ui_view_unref(static_cast<uiView*>(view)); },
            [](void* view) { _ui_view_redraw(static_cast<uiView*>(view)); },
            [](void* view) { _ui_view_redraw(static_cast<uiView*>(view)); },
            [](int, int, int duration, int, int, int (*step)(int, void*), void* data) -> void* {
                current->durations.push_back(duration);
                current->steps_.emplace_back(step, data);
                return reinterpret_cast<void*>(current->steps_.size());
            },
            [](void*) {},
        };
        current = this;
        fade_ms = ms;
        _ui_gfx_set_view_services(&services);
        if (record_ != nullptr) {
            saved_ = record_->transition_time;
            record_->transition_time = [](void*, const int32_t*, int, int, int, int, int* out) {
                *out = fade_ms;
                return 0;
            };
        }
    }
    ~FadeRecorder() {
        Finish();
        if (record_ != nullptr) {
            record_->transition_time = saved_;
        }
        _ui_gfx_set_view_services(nullptr);
        current = nullptr;
    }
    FadeRecorder(const FadeRecorder&) = delete;
    FadeRecorder& operator=(const FadeRecorder&) = delete;
    bool valid() const { return record_ != nullptr; }
    // Runs every started fade to its end.
    void Finish() {
        for (const auto& [step, data] : steps_) {
            step(255, data);
        }
        steps_.clear();
    }
    // The times of the fades started so far.
    std::vector<int> durations;

private:
    static inline FadeRecorder* current = nullptr;
    static inline int fade_ms = 0;
    uiStyle* record_;
    decltype(uiStyle::transition_time) saved_{};
    std::vector<std::pair<int (*)(int, void*), void*>> steps_;
};
