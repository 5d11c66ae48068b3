// The Dialog's own attribute ids (the class-specific block) that its placement, sizing and blocking
// code reads besides the class table.
#pragma once

#include <cstdint>

namespace dialog_attr {
enum : int32_t {
    k_InsideScreenHorz = 600,
    k_InsideScreenVert = 601,
    k_HaveChildResized = 602,
    k_ProgResize = 603,
    k_ScreenRectX = 619,
    k_ScreenRectY = 620,
    k_ScreenRectWidth = 621,
    k_ScreenRectHeight = 622,
    k_NaturalWidth = 625,
    k_NaturalHeight = 626,
    k_DockedParent = 627,
    k_DialogXOffset = 628,
    k_DialogYOffset = 629,
    k_DialogClientRect = 698,
};
} // namespace dialog_attr
