// Printers of geometry data records for the test collection: indented plain
// text, one value group per line, every accessor call reported.
#pragma once

#include "toolkit/utils/curve_data.h"
#include "toolkit/utils/surface_data.h"

#include <cstdio>

extern "C" {

// The values as "a, b, c" lines that begin with the prefix, wrapped past 70 characters.
void OzmUtilDoubleArrayPrint(FILE* file, const char* prefix, const double* values, int count);
// The status of the last accessor.
int OzmUtilCurvedataPrint(FILE* file, const char* prefix, const OzmCurveRecord* curve);
// The surface's id, uv range, orientation, contours and shape block; 0.
int OzmUtilSurfacedataPrint(FILE* file, const char* prefix, const OzmSurfaceRecord* surface);
// The container's accuracy and outline, then its surfaces, edges and quilts; 0.
int OzmUtilIntfdataPrint(FILE* file, const OzmIntfData* data);
}
