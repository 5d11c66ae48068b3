// The dialog of the surfaces' picture and trail: a DrawingArea whose UPDATE callback draws every kind
// of primitive, whose clicks leave squares where they hit (a double click a blue one) and whose keys
// are written out below the drawing; a NakedWindow holding a PushButton; a PushButton with a Shadow
// over it, made by the program (resource text has no place for a Shadow), which a left-button drag
// moves onto another component and a right-button drag stretches as a rubber band; and an animated
// GifWindow.
#pragma once

#include "ui/events/trail/coordinator.h"
#include "ui/events/trail/recording.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/images/image.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/images.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/operations.h"
#include "ui/surfaces/detail/shadow_internal.h"
#include "ui/testing/fixture.h"

#include "platform/win/types.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace drawing_dialog {

inline constexpr const char* kDevice = "drawing";

inline const char* const kDialog =
    "(Dialog drawing (Components (DrawingArea area) (NakedWindow naked) (PushButton press) (GifWindow gif))"
    " (Resources (.Label \"Drawing\")"
    " (.Layout (Grid (Rows 1) (Cols 1 1 1 1) area naked press gif)) (area.DrawingWidth 320)"
    " (area.DrawingHeight 200) (area.KeyboardInput True) (area.BackgroundColor 33554431)"
    " (naked.LeftOffset 10) (press.LeftOffset 10) (gif.LeftOffset 10) (gif.RightOffset 10)"
    " (press.Label \"Press\") (gif.GifImage \"spin.gif\")))"
    " (NakedWindowLayout naked (Components (PushButton inside))"
    " (Resources (.NakedWidth 140) (.NakedHeight 70) (.BackgroundColor 29425663) (.UseAttachments True)"
    " (.UseOffsets True) (inside.Label \"Inside\") (inside.AttachLeft True) (inside.AttachTop True)"
    " (inside.LeftOffset 10) (inside.TopOffset 15)))";

// What the picture of both tests shows.
inline const char* const kPicture =
    "a dialog \"Drawing\" with, from left to right, the DrawingArea, the NakedWindow, the PushButton "
    "\"Press\" and the GifWindow. The white drawing area in a sunken frame: in its top row a dotted red row "
    "of points (x 10-60, y 10), three green lines and a blue zigzag polyline; below them two black rectangle "
    "outlines, a filled red rectangle, a dark-blue arc outline and a filled green chord; then a black "
    "ellipse outline, a filled blue ellipse, a red triangle outline and a filled green triangle; an "
    "orange L-shaped region of two rectangles; a red-to-blue gradient bar with the text \"DrawingArea\" "
    "right of it; on the right the band image stretched to 60 x 80 (a 2 px red band on the left, the "
    "green middle stretched, dark where its two middle rows are, an 8 px blue band on the right, its top 3 "
    "and bottom 17 rows unstretched), the image at its own size beside it and a grey 2 px shadow frame "
    "below; two small red squares where the trail clicked (250, 150) and (270, 150), a blue one where it "
    "double-clicked (290, 150), and the typed \"ok\" at (120, 160). Then the NakedWindow, a pale yellow "
    "140 x 70 rectangle with its \"Inside\" button 10 px from its left and 15 px from its top; the "
    "\"Press\" button shows as it is, since the Shadow over it draws nothing, neither after its move nor "
    "during its rubber band; the GifWindow in its one-pixel sunken frame shows the GIF's second frame, "
    "blue with a green band across its middle";

inline std::string Trails() {
    const char* trails = std::getenv("UI_SURFACES_TRAILS");
    return trails != nullptr ? trails : ".";
}

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline DBHandle Area() {
    return ui_testing::component(kDevice, "area");
}

inline void Colour(int32_t colour) {
    ui_modify(kDevice, "area", uiattr::k_FGColor, intptr_t(colour), 0);
}

enum : int {
    kDrawPoints = 2058, kDrawLines = 2060, kDrawRects = 2062, kFillRect = 2063, kFillRects = 2064,
    kDrawEllipse = 2065, kFillEllipse = 2067, kDrawImage = 2069, kDrawString = 2071, kShadowRect = 2128,
    kPolyline = 2144, kDrawArc = 2207, kFillArc = 2209, kDrawPolygon = 2211, kFillPolygon = 2212,
    kGradient = 2259, kStretchImage = 2263,
};

inline constexpr int32_t kBlack = 0x1000000;
inline constexpr int32_t kRed = 0x10000FF;
inline constexpr int32_t kGreen = 0x1008000;
inline constexpr int32_t kBlue = 0x1FF0000;
inline constexpr int32_t kDarkBlue = 0x1800000;
inline constexpr int32_t kOrange = 0x10080FF;

// The typed text, kept by the KEY callback and drawn by UPDATE too.
inline std::u16string& Typed() {
    static std::u16string typed;
    return typed;
}

// An image of 12 x 22 in bands: red on its left 2 columns, green in the next 2, blue on the rest;
// its rows 3 and 4 half as bright.
inline int DefineBandImage() {
    std::vector<uint8_t> pixels(12 * 22 * 4, 0);
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 12; ++x) {
            uint8_t* p = &pixels[(size_t(y) * 12 + size_t(x)) * 4];
            const uint8_t bright = y == 3 || y == 4 ? 0x80 : 0xFF;
            if (x < 2) {
                p[0] = bright;
            } else if (x < 4) {
                p[1] = bright;
            } else {
                p[2] = bright;
            }
            p[3] = 0xFF;
        }
    }
    uiImageFrame frame{UI_FRAME_WIDTH | UI_FRAME_HEIGHT | UI_FRAME_DEPTH | UI_FRAME_PIXELS, 12, 22, 32, -1, -1,
                       pixels.data()};
    return _ui_image_define("band_image", &frame, nullptr);
}

inline int DrawAll(void*, void*) {
    const DBHandle a = Area();
    static const plat::win::Point kPoints[] = {{10, 10}, {14, 10}, {18, 10}, {22, 10}, {26, 10}, {30, 10},
                                                {34, 10}, {38, 10}, {42, 10}, {46, 10}, {50, 10}, {54, 10},
                                                {58, 10}};
    static const plat::win::Point kStarts[] = {{70, 5}, {70, 20}, {70, 35}};
    static const plat::win::Point kEnds[] = {{120, 15}, {120, 25}, {120, 40}};
    static const plat::win::Point kZigzag[] = {{130, 35}, {145, 5}, {160, 35}, {175, 5}, {190, 35}};
    static const int32_t kOutlines[] = {10, 50, 30, 20, 45, 50, 30, 20};
    static const plat::win::Point kTriangle[] = {{100, 110}, {120, 85}, {140, 110}};
    static const plat::win::Point kSolid[] = {{150, 110}, {170, 85}, {190, 110}};
    static const int32_t kRegion[] = {10, 118, 40, 8, 10, 126, 8, 16};
    Colour(kRed);
    _ui_krn_do_operation_v(a, kDrawPoints, kPoints, 13);
    Colour(kGreen);
    _ui_krn_do_operation_v(a, kDrawLines, kStarts, kEnds, 3);
    Colour(kBlue);
    _ui_krn_do_operation_v(a, kPolyline, kZigzag, 5);
    Colour(kBlack);
    _ui_krn_do_operation_v(a, kDrawRects, kOutlines, 2);
    Colour(kRed);
    _ui_krn_do_operation_v(a, kFillRect, 80, 50, 30, 20);
    Colour(kDarkBlue);
    _ui_krn_do_operation_v(a, kDrawArc, 120, 45, 40, 30, 160, 60, 120, 60);
    Colour(kGreen);
    _ui_krn_do_operation_v(a, kFillArc, 165, 45, 40, 30, 205, 55, 165, 55);
    Colour(kBlack);
    _ui_krn_do_operation_v(a, kDrawEllipse, 10, 85, 40, 25);
    Colour(kBlue);
    _ui_krn_do_operation_v(a, kFillEllipse, 55, 85, 40, 25);
    Colour(kRed);
    _ui_krn_do_operation_v(a, kDrawPolygon, kTriangle, 3);
    Colour(kGreen);
    _ui_krn_do_operation_v(a, kFillPolygon, kSolid, 3);
    Colour(kOrange);
    _ui_krn_do_operation_v(a, kFillRects, kRegion, 2);
    _ui_krn_do_operation_v(a, kGradient, 60, 120, 100, 20, 0, kRed, kBlue);
    Colour(kBlack);
    _ui_krn_do_operation_v(a, kDrawString, u"DrawingArea", 170, 122);
    _ui_krn_do_operation_v(a, kStretchImage, "band_image", 230, 10, 60, 80, 2, 3, 50, 60, 0);
    _ui_krn_do_operation_v(a, kDrawImage, "band_image", 300, 10, 0);
    _ui_krn_do_operation_v(a, kShadowRect, 230, 100, 60, 30);
    _ui_krn_do_operation_v(a, kDrawString, Typed().c_str(), 120, 160);
    return 0;
}

inline int Square(int32_t colour) {
    int32_t* at = nullptr;
    if (_ui_attr_retrieve(Area(), uiattr::k_CursorPos, &at) != 2 || at == nullptr) {
        return 0;
    }
    Colour(colour);
    return _ui_krn_do_operation_v(Area(), kFillRect, at[0] - 3, at[1] - 3, 7, 7);
}

inline int Clicked(void*, void*) {
    return Square(kRed);
}

inline int DoubleClicked(void*, void*) {
    return Square(kBlue);
}

inline int Keyed(void*, void*) {
    const uint32_t key = uint32_t(_ui_attr_retrieve_int(Area(), uiattr::k_KeyPressed));
    const char16_t character = char16_t(key & 0xFFFF);
    if (character >= u'a' && character <= u'z') {
        Typed() += character;
        Colour(kBlack);
        _ui_krn_do_operation_v(Area(), kDrawString, Typed().c_str(), 120, 160);
    }
    return 0;
}

inline int Heard(void*, void*) {
    return 0;
}

inline DBHandle Shadow() {
    return ui_testing::component(kDevice, "s");
}

// Where the last move ended: the dialog and the component under the pointer ("" for none).
struct MoveEnd {
    std::string dialog, component;
};
inline MoveEnd& Moved() {
    static MoveEnd moved;
    return moved;
}

// The rubber band's rectangle when it ended.
inline std::vector<int32_t>& Band() {
    static std::vector<int32_t> band;
    return band;
}

inline int Banding() {
    return _ui_attr_retrieve_int(Shadow(), uiattr::k_Banding);
}

// A left press on the Shadow starts a move, the release ends it over what lies under the pointer.
inline int MoveStarts(void*, void*) {
    return Banding() == 0 ? _ui_krn_do_operation_v(Shadow(), 2079) : 0;
}

inline int MoveEnds(void*, void*) {
    if (Banding() != 2) {
        return 0;
    }
    char* dialog = nullptr;
    char* name = nullptr;
    int32_t rect[4] = {};
    int32_t point[2] = {};
    const int result = _ui_krn_do_operation_v(Shadow(), 2080, &dialog, &name, rect, point);
    Moved() = MoveEnd{dialog != nullptr ? dialog : "", name != nullptr ? name : ""};
    _ui_krn_free_block(dialog);
    _ui_krn_free_block(name);
    return result;
}

// A right press begins a rubber band at the pointer, which the Shadow stretches as the pointer moves;
// the release ends it.
inline int BandStarts(void*, void*) {
    const DBHandle s = Shadow();
    if (Banding() != 0 || _ui_krn_class_modify(s, uiattr::k_Banding, 1, 0) != 0) {
        return 0;
    }
    int32_t corner[4] = {_ui_attr_retrieve_int(s, uiattr::k_X), _ui_attr_retrieve_int(s, uiattr::k_Y), 0, 0};
    return _ui_krn_class_modify(s, uiattr::k_Rectangle, intptr_t(corner), 0);
}

inline int BandEnds(void*, void*) {
    const DBHandle s = Shadow();
    if (Banding() != 1) {
        return 0;
    }
    const int32_t* rect = shadow::RectangleOf(s);
    Band() = rect != nullptr ? std::vector<int32_t>(rect, rect + 4) : std::vector<int32_t>{};
    return _ui_krn_class_modify(s, uiattr::k_Banding, 0, 0);
}

// The animated GIF of tests/fixtures under its own name.
inline bool LoadGif() {
    const char* golden = std::getenv("ULMAR_GOLDEN_DIR");
    if (golden == nullptr) {
        return false;
    }
    const std::string data = ReadFile(std::string(golden) + "/../fixtures/spin.gif");
    return !data.empty() && _ui_image_load_data("spin.gif", data.data(), int32_t(data.size())) == 0;
}

// The GIF's frames take 100 ms each, so the picture waits for its second one.
inline void ShowSecondFrame() {
    if (_ui_krn_image_get_companion(_ui_krn_image_handle("spin.gif")) == 0) {
        ui_testing::advance(100);
    }
}

// Makes the dialog with its callbacks and the Shadow over the PushButton, recording off while they
// come up; false when a step fails.
inline bool Make() {
    _ui_trail_output_enable(0);
    Typed().clear();
    Moved() = MoveEnd{};
    Band().clear();
    if (DefineBandImage() != 0 || !LoadGif() ||
        ui_create_device_from_string(kDevice, kDevice, kDialog) != 0) {
        return false;
    }
    struct Callback {
        int action;
        int (*function)(void*, void*);
    };
    const Callback area_callbacks[] = {
        {UI_UPDATE_ACTION, DrawAll},
        {UI_LBUTTON_ARM_ACTION, Heard},
        {UI_LBUTTON_DISARM_ACTION, Heard},
        {UI_LBUTTON_ACTIVATE_ACTION, Clicked},
        {UI_LBUTTON_DBLCLK_ACTION, DoubleClicked},
        {UI_KEY_ACTION, Keyed},
    };
    for (const Callback& c : area_callbacks) {
        if (ui_add_action(kDevice, "area", c.action, c.function, nullptr, nullptr) != 0) {
            return false;
        }
    }
    const DBHandle dialog = ui_testing::component(kDevice, kDevice);
    if (_ui_krn_manage_sub_tree(dialog) == -1 || ui_manage_device(kDevice) != 0) {
        return false;
    }
    const DBHandle s =
        _ui_krn_create_component(dialog, "s", uintptr_t("Shadow"), uiattr::kComponent, "press", 0);
    if (s == DB_NULL_HANDLE || _ui_krn_manage(s) != 1) {
        return false;
    }
    const Callback shadow_callbacks[] = {
        {UI_LBUTTON_ARM_ACTION, MoveStarts},
        {UI_LBUTTON_DISARM_ACTION, MoveEnds},
        {UI_RBUTTON_ARM_ACTION, BandStarts},
        {UI_RBUTTON_DISARM_ACTION, BandEnds},
    };
    for (const Callback& c : shadow_callbacks) {
        if (_ui_krn_class_add_action(s, c.action, reinterpret_cast<void*>(c.function), nullptr, nullptr) !=
            0) {
            return false;
        }
    }
    ui_testing::run_until_idle();
    ui_testing::advance(1000);
    _ui_trail_output_enable(1);
    return true;
}

} // namespace drawing_dialog
