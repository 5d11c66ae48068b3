// Animated images advance while someone watches them: one frame timer per image, whatever the number
// of watchers, and the watchers told of each new frame from the last one in the list backwards.
#include "ui/graphics/images/internal.h"
#include "ui/kernel/images.h"
#include "ui/kernel/timers.h"

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

using namespace ui_images;

namespace {

struct Watcher {
    ui_image_watch_fn callback;
    void* first;
    void* second;
    auto key() const { return std::make_tuple(reinterpret_cast<uintptr_t>(callback), first, second); }
    bool operator<(const Watcher& other) const { return key() < other.key(); }
    bool operator==(const Watcher& other) const { return key() == other.key(); }
};

struct Watched {
    DBHandle image;
    std::vector<Watcher> watchers;
};

// Sorted by image handle.
std::vector<Watched> watch_table;

std::vector<Watched>::iterator find_record(DBHandle image) {
    auto at = std::lower_bound(watch_table.begin(), watch_table.end(), image,
                               [](const Watched& w, DBHandle h) { return w.image < h; });
    return at != watch_table.end() && at->image == image ? at : watch_table.end();
}

// The delays of an animated image, empty for any other.
std::vector<int32_t> delays_of(DBHandle image) {
    if (image == DB_NULL_HANDLE || image == 0 || (_ui_krn_image_get_flag(image) & UI_IMAGE_ANIMATED) == 0) {
        return {};
    }
    const int32_t* delays = nullptr;
    const int count = _ui_krn_image_get_arrays(image, nullptr, &delays);
    return delays != nullptr && count > 0 ? std::vector<int32_t>(delays, delays + count) : std::vector<int32_t>{};
}

int tick(void* data, void*) {
    return _ui_image_animation_tick(static_cast<DBHandle>(reinterpret_cast<uintptr_t>(data)));
}

void start_timer(DBHandle image, int32_t delay) {
    void* timer = _ui_timer_add(delay, tick, reinterpret_cast<void*>(uintptr_t(image)), nullptr);
    _ui_krn_image_set_companion_pointer(image, timer);
}

} // namespace

int _ui_image_add_watcher(DBHandle image, ui_image_watch_fn callback, void* first, void* second) {
    if (image == DB_NULL_HANDLE || image == 0 || callback == nullptr) {
        return -1;
    }
    const std::vector<int32_t> delays = delays_of(image);
    if (delays.empty()) {
        return 0;
    }
    auto at = std::lower_bound(watch_table.begin(), watch_table.end(), image,
                               [](const Watched& w, DBHandle h) { return w.image < h; });
    if (at == watch_table.end() || at->image != image) {
        at = watch_table.insert(at, Watched{image, {}});
    }
    const Watcher watcher{callback, first, second};
    auto place = std::lower_bound(at->watchers.begin(), at->watchers.end(), watcher);
    if (place == at->watchers.end() || !(*place == watcher)) {
        at->watchers.insert(place, watcher);
    }
    if (_ui_krn_image_get_companion_pointer(image) == nullptr) {
        _ui_krn_image_set_companion(image, 0);
        start_timer(image, delays[0]);
    }
    return 0;
}

int _ui_image_remove_watcher(DBHandle image, ui_image_watch_fn callback, void* first, void* second) {
    if (image == DB_NULL_HANDLE || image == 0 || callback == nullptr) {
        return -1;
    }
    if (delays_of(image).empty()) {
        return 0;
    }
    const auto record = find_record(image);
    if (record == watch_table.end()) {
        return 0;
    }
    const Watcher watcher{callback, first, second};
    const auto place = std::lower_bound(record->watchers.begin(), record->watchers.end(), watcher);
    if (place == record->watchers.end() || !(*place == watcher)) {
        return 0;
    }
    record->watchers.erase(place);
    if (record->watchers.empty()) {
        watch_table.erase(record);
        if (void* timer = _ui_krn_image_get_companion_pointer(image)) {
            _ui_timer_kill(timer);
        }
        _ui_krn_image_set_companion(image, 0);
        _ui_krn_image_set_companion_pointer(image, nullptr);
    }
    return 0;
}

int _ui_image_watch_animation(const char* name, ui_image_watch_fn callback, void* first, void* second) {
    return _ui_image_add_watcher(_ui_image_find(name), callback, first, second);
}

int _ui_image_unwatch_animation(const char* name, ui_image_watch_fn callback, void* first, void* second) {
    return _ui_image_remove_watcher(_ui_image_find(name), callback, first, second);
}

int _ui_image_animation_tick(DBHandle image) {
    const std::vector<int32_t> delays = delays_of(image);
    void* timer = delays.empty() ? nullptr : _ui_krn_image_get_companion_pointer(image);
    const auto record = find_record(image);
    if (timer == nullptr || record == watch_table.end()) {
        return 0;
    }
    _ui_timer_kill(timer);
    _ui_krn_image_set_companion_pointer(image, nullptr);
    const int frame = int((int64_t(_ui_krn_image_get_companion(image)) + 1) % int64_t(delays.size()));
    _ui_krn_image_set_companion(image, frame);
    // A watcher may leave while it is told; the copy keeps the walk valid.
    const std::vector<Watcher> watchers = record->watchers;
    for (auto it = watchers.rbegin(); it != watchers.rend(); ++it) {
        if (it->callback(it->first, it->second) == 0) {
            break;
        }
    }
    if (find_record(image) != watch_table.end() && _ui_krn_image_get_companion_pointer(image) == nullptr) {
        start_timer(image, delays[size_t(frame)]);
    }
    // The timer that called is gone; the next frame has a timer of its own.
    return 0;
}

namespace ui_images {

void forget_watchers() {
    for (const Watched& w : watch_table) {
        if (void* timer = _ui_krn_image_get_companion_pointer(w.image)) {
            _ui_timer_kill(timer);
            _ui_krn_image_set_companion_pointer(w.image, nullptr);
        }
    }
    watch_table.clear();
}

} // namespace ui_images
