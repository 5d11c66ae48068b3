// The recording graphics window of the ZGLWindow tests: functions to bind by name that keep what
// they were given (creations, calls, the action records, what get_zgl_action_data copied), optionally
// a native child window over the whole graphics area, and the application's button actions heard.
#pragma once

#include "coretools/bind.h"
#include "platform/win/messages.h"
#include "platform/win/user.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/resources/db/db.h"
#include "ui/surfaces/zgl_window_api.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zgl_doubles {

struct Created {
    int width = 0, height = 0, double_buffered = -1;
    double scale = 0;
    void* parent = nullptr;
    uintptr_t component = 0;
};
inline std::vector<Created> created;
inline std::vector<std::string> calls;
inline std::vector<ZGLActionData> records;
inline int next_window = 1;
// Whether Create makes a native child window over the whole area, as a real graphics window does.
inline bool make_child = false;
inline plat::win::Hwnd child = nullptr;
// What get_zgl_action_data copied into a guarded buffer during the last mouse callback.
inline std::array<unsigned char, 64> guarded{};
inline int guarded_answer = -1;
// The graphics area's size as last made or resized, and whether GetBGImage gives a picture of it: the
// left half red, the right half blue, the spare byte 0.
inline int area_width = 0, area_height = 0;
inline bool give_picture = false;

inline int Create(void** window, void*, void* parent, int, int, int width, int height, int, uintptr_t component,
           int* double_buffered, double scale) {
    created.push_back(Created{width, height, *double_buffered, scale, parent, component});
    area_width = width;
    area_height = height;
    *window = reinterpret_cast<void*>(intptr_t(0x1000 * next_window++));
    if (make_child) {
        plat::win::WndClassExW wc{};
        wc.lpfnWndProc = plat::win::DefWindowProcW;
        wc.lpszClassName = u"zgl double child";
        plat::win::RegisterClassExW(&wc);
        child = plat::win::CreateWindowExW(0, u"zgl double child", u"", plat::win::WS_CHILD | plat::win::WS_VISIBLE, 0,
                                           0, width, height, static_cast<plat::win::Hwnd>(parent), nullptr, nullptr,
                                           nullptr);
    }
    *double_buffered = 1;
    return 0;
}

inline int Destroy(void* window) {
    calls.push_back("destroy " + std::to_string(intptr_t(window)));
    return 0;
}

inline int Resize(void* window, int, int, int width, int height) {
    area_width = width;
    area_height = height;
    calls.push_back("resize " + std::to_string(intptr_t(window)) + " " + std::to_string(width) + "x" +
                    std::to_string(height));
    return 0;
}

inline int GetBGImage(void*, const int32_t*, const int32_t*, const int32_t*, uint32_t** pixels) {
    if (!give_picture || area_width <= 0 || area_height <= 0) {
        return -1;
    }
    *pixels = static_cast<uint32_t*>(std::malloc(size_t(area_width) * size_t(area_height) * 4));
    for (int y = 0; y < area_height; ++y) {
        for (int x = 0; x < area_width; ++x) {
            (*pixels)[size_t(y) * size_t(area_width) + size_t(x)] = x < area_width / 2 ? 0x00C00000u : 0x000000C0u;
        }
    }
    return 0;
}

inline int MouseCB(void*, const void* data) {
    ZGLActionData record{};
    std::memcpy(&record, data, sizeof record);
    records.push_back(record);
    guarded.fill(0xEE);
    const auto copy = reinterpret_cast<ZGLActionDataFn>(reinterpret_cast<void (*)()>(ozm_call(kZGLActionDataName)));
    guarded_answer = copy(nullptr, guarded.data(), 40);
    return 0;
}

template <typename F> ozm_bound_fn Untyped(F function) {
    return reinterpret_cast<ozm_bound_fn>(reinterpret_cast<void (*)()>(function));
}

inline void BindDoubles() {
    ozm_bind(kZGLCreateName, Untyped(Create));
    ozm_bind(kZGLDestroyName, Untyped(Destroy));
    ozm_bind(kZGLResizeName, Untyped(Resize));
    ozm_bind(kZGLMouseCBName, Untyped(MouseCB));
}

inline std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

inline int Hear(void* data, void*) {
    Heard().push_back(static_cast<const char*>(data));
    return 0;
}

inline void HearButtons(DBHandle zgl) {
    static const struct {
        int action;
        const char* name;
    } kActions[] = {
        {UI_LBUTTON_ARM_ACTION, "LBUTTON_ARM"},       {UI_LBUTTON_DISARM_ACTION, "LBUTTON_DISARM"},
        {UI_LBUTTON_ACTIVATE_ACTION, "LBUTTON_ACTIVATE"}, {UI_MBUTTON_ARM_ACTION, "MBUTTON_ARM"},
        {UI_MBUTTON_DISARM_ACTION, "MBUTTON_DISARM"}, {UI_MBUTTON_ACTIVATE_ACTION, "MBUTTON_ACTIVATE"},
        {UI_RBUTTON_ARM_ACTION, "RBUTTON_ARM"},       {UI_RBUTTON_DISARM_ACTION, "RBUTTON_DISARM"},
        {UI_RBUTTON_ACTIVATE_ACTION, "RBUTTON_ACTIVATE"}, {UI_MOVE_ACTION, "MOVE"},
    };
    for (const auto& a : kActions) {
        _ui_krn_class_add_action(zgl, a.action, reinterpret_cast<void*>(Hear), const_cast<char*>(a.name), nullptr);
    }
}

} // namespace zgl_doubles
