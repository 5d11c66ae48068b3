// The collection test commands of the test collection: each collects one kind
// of model item and writes what it found into "visitcollect.dat".
#pragma once

#include "toolkit/api/ozm_types.h"

#include <cstdio>

extern "C" {

// Opens "visitcollect.dat" for appending (standard error when it cannot be opened) as the file every
// collection test writes to; the file the menu run holds.
FILE* tk_collection_output_open();
// Closes the file the tests write to.
void tk_collection_output_close();

// Registers and runs the "COLLECTION" menu of the tests over the model, writing into "visitcollect.dat";
// -1 when the menu file cannot be registered.
int OzmTestCollection(OzmMdl* model);

// Menu-button actions: the data points to the handle of the model under test.
int OzmTestCollectSolidCsys(void* model, int ignored);
// All features, the visible ones and, in an assembly, its components, each list written by
// OzmTestFeatureArrayPrint.
int OzmTestCollectSolidFeatures(void* model, int ignored);
// The elements of the selected feature's tree with their ids and values.
int OzmTestCollectElemtreeElements(void* ignored, int unused);
// A visible feature by a typed name, then an edge of the selected feature by a typed name.
int OzmTestFindByName(void* model, int ignored);
// The geometry items of the selected feature with their names and types.
int OzmTestCollectFeatureGeomitems(void* ignored, int unused);
// The model's dimensions with symbol, type name and value; 0.
int OzmTestCollectDimensions(void* model, int ignored);
// The solid's surfaces with their ids and type names.
int OzmTestCollectSolidSurfaces(void* model, int ignored);
// The names of the solid's axes.
int OzmTestCollectSolidAxis(void* model, int ignored);

// The names of the solid's quilts.
int OzmTestCollectSolidQuilts(void* model, int ignored);
// The names of the solid's simplified representations.
int OzmTestCollectSolidSimpreps(void* model, int ignored);
// The names of the model's notes.
int OzmTestCollectModelNotes(void* model, int ignored);
// The type names of the manufacturing model's tools.
int OzmTestCollectMfgTools(void* model, int ignored);
// The model's external objects of the class "Mekvora" and the types of their references.
int OzmTestCollectExtobj(void* model, int ignored);
// The components of the picked composite curve with their indices; -1 for another curve.
int OzmTestCollectCurveComponents(void* ignored, int unused);
// The contours of the picked surface with their traversal and edges.
int OzmTestCollectContours(void* ignored, int unused);
// The names of the solid's axes parallel to the picked plane.
int OzmTestCollectSolidAxisByPlane(void* ignored, int unused);
// A movie of ten frames turning the picked objects, played, then its frames and their objects counted
// and deleted; 0 once a movie was made.
int OzmTestCollectAnimation(void* ignored, int unused);

// The size of a feature array, then each feature's id, type and status name; 0.
int OzmTestFeatureArrayPrint(OzmArray features, FILE* file);
}
