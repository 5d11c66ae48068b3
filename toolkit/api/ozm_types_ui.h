// Types of the host toolkit API's dialog calls (the OzmUI family): action callbacks, placement
// records of components added at run time, and the points, rectangles and sizes of drawing areas.
// Included through ozm_types.h, whose base types it uses.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

typedef void* OzmAppData;

// Called by the host on its user-interface thread; the host ignores what it does.
typedef void (*OzmUIAction)(char* dialog, char* component, OzmAppData data);

// How a component added at run time sits in its dialog's or layout's grid: fourteen numbers in the
// host's order, handed on unchanged.
typedef struct {
    int values[14];
} OzmUIPlacement;

// Drawing-area coordinates, in pixels.
typedef struct {
    int x;
    int y;
} OzmUIPoint;

// One button code of a message dialog as the remote protocol carries it.
typedef struct {
    int code;
} OzmUIMessageButton;

typedef struct {
    int x;
    int y;
    int width;
    int height;
} OzmUIRectangle;

typedef struct {
    int width;
    int height;
} OzmUISize;

} // extern "C"
