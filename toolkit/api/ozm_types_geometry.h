// Types of the host toolkit API's transformation, preview-graphics, version-stamp, layer, quilt and
// drawing-table families, shared by the host session and the plug-in.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// A colour given by method 2: red, green and blue from 0 to 1; by method 1: one of the host's colour
// types.
typedef struct {
    int method;
    double red, green, blue;
    int type;
} OzmColor;
enum { OZM_COLOR_METHOD_TYPE = 1, OZM_COLOR_METHOD_RGB = 2 };

// Length unit codes of the legacy unit query.
enum OzmLengthUnit : int { OZM_UNIT_INCH = 1, OZM_UNIT_MM = 11, OZM_UNIT_CM = 12, OZM_UNIT_M = 13 };

typedef struct OzmVerstampData* OzmVerstamp;

// Layers and their items are model items: a layer's owner is its model.
typedef OzmModelitem OzmLayer;
typedef OzmModelitem OzmLayerItem;
enum { OZM_TYPE_QUILT = 57 };
// Layer display states: the host's codes for "shown", "isolate", "hidden" and "blank".
enum OzmLayerDisplay : int {
    OZM_LAYER_SHOWN = 0,
    OZM_LAYER_ISOLATE = 1,
    OZM_LAYER_HIDDEN = 3,
    OZM_LAYER_BLANK = 5,
};

typedef OzmModelitem OzmQuilt;
// Quilts are visited as model items, like axes and coordinate systems.
typedef int (*OzmQuiltVisitAction)(OzmQuilt* quilt, int status, void* data);
typedef int (*OzmQuiltFilterAction)(OzmQuilt* quilt, void* data);
typedef OzmModelitem OzmDwgtable;
// A surface handle of a model; the host's own, turned into a model item with OzmSurfaceToGeomitem.
typedef struct OzmSurfaceData* OzmSurface;
// A datum curve of a model.
typedef struct OzmCurveData* OzmCurve;
// The components of a composite curve, each with its index and whether it runs reversed.
typedef int (*OzmCurveCompVisitAction)(OzmCurve curve, OzmCurve component, int index, OzmBoolean flip,
                                       int status, void* data);
typedef int (*OzmCurveCompFilterAction)(OzmCurve curve, OzmCurve component, int index, OzmBoolean flip,
                                        void* data);

typedef int (*OzmSurfaceVisitAction)(OzmSurface surface, int status, void* data);
typedef int (*OzmSurfaceFilterAction)(OzmSurface surface, void* data);

} // extern "C"
