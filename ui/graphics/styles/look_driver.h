// The display drivers' look services: a window region from an image's opaque pixels, the default
// shape of a window no look shapes, and the driver's themed and composited-frame installers. Drivers
// 0, 1 and 3 have none of them (every slot answers -1).
#pragma once

#include "platform/win/types.h"
#include "ui/graphics/draw/gc.h"

struct uiImageDesc;
struct uiStyle;

struct uiLookDriver {
    // The region of the image's opaque pixels; null in *out when it is one rectangle covering the
    // whole image. 0, or -1 without pixels.
    int (*region_from_image)(const uiImageDesc* image, plat::win::Hrgn* out);
    // Switches layering off and gives the window the region (taken over), or its own rectangle when
    // it has a caption or border and no region is given.
    int (*default_window_shape)(plat::win::Hwnd window, const uiRect* rect, plat::win::Hrgn region);
    int (*themed_init)(const char* scheme, uiStyle* record);
    int (*glass_init)(const char* scheme, uiStyle* record);
};

// The services of the current display level.
const uiLookDriver* _ui_look_driver();
