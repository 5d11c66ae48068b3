// Printers of geometry data records for the test collection: indented plain
// text, one value group per line, every accessor call reported.
#pragma once

#include "toolkit/utils/curve_data.h"

#include <cstdio>

extern "C" {

// The values as "a, b, c" lines that begin with the prefix, wrapped past 70 characters.
void OzmUtilDoubleArrayPrint(FILE* file, const char* prefix, const double* values, int count);
// The status of the last accessor.
int OzmUtilCurvedataPrint(FILE* file, const char* prefix, const OzmCurveRecord* curve);
}
