// The test collection's collectors: each runs one of the host's visit calls
// with an action that appends every visited item to a new toolkit array (the
// caller frees it with OzmArrayFree); beside them the visits with fixed
// filters, the filters by type, activity and name, and the searches by name
// that stop at the first match.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// The template collectors: -2 for a null array variable; on any visit status other than 0 (also -4,
// nothing visited) the array is freed and the variable cleared.
int OzmUtilCollectSolidCsys(OzmMdl solid, OzmArray* csys);
// Axes, like coordinate systems, are visited as model items.
int OzmUtilCollectSolidAxis(OzmMdl solid, OzmArray* axes);
int OzmUtilCollectSolidFeatures(OzmMdl solid, OzmFeatureFilterAction filter, OzmArray* features);
int OzmUtilCollectFeatureGeomitems(const OzmModelitem* feature, int type, OzmArray* items);
int OzmUtilCollectSolidSurfaces(OzmMdl solid, OzmArray* surfaces);
int OzmUtilCollectSurfaceContours(OzmSurface surface, OzmArray* contours);
int OzmUtilCollectContourEdges(OzmSurface surface, OzmContour contour, OzmArray* edges);
int OzmUtilCollectQuiltSurfaces(const OzmQuilt* quilt, OzmArray* surfaces);
int OzmUtilCollectParameters(const OzmModelitem* owner, OzmArray* parameters);
// Every element below the tree with a path of its own (testlib::ElemtreeElementRecord).
int OzmUtilCollectElemtreeElements(OzmElement tree, OzmElempath path, OzmArray* elements);
// Frees the paths of an element collection, then the array; the array free's status.
int OzmUtilElemtreeElementArrayFree(OzmArray* elements);
// The dimensions of a solid (reference dimensions when `reference` is 1); -4 with the empty array left
// allocated when there are none.
int OzmUtilCollectDimensions(OzmMdl solid, OzmBoolean reference, OzmArray* dimensions);

// Feature collectors with a fixed filter.
int OzmUtilCollectAllFeatures(OzmMdl solid, OzmArray* features);
int OzmUtilCollectVisibleFeatures(OzmMdl solid, OzmArray* features);
int OzmUtilCollectAsmcomps(OzmMdl solid, OzmArray* components);
int OzmUtilCollectDtmCurveFeatures(OzmMdl solid, OzmArray* features);
int OzmUtilCollectNcseqFeatures(OzmMdl solid, OzmArray* features);
// The model's layers, as the host collects them.
int OzmUtilCollectLayers(OzmMdl model, OzmArray* layers);
// The solid's axes parallel (mode 0) or perpendicular (mode 1) to the vector, either sense of an axis
// counting; the axes of a plane's normal for a plane (-2 for another surface).
int OzmUtilCollectSolidAxisByVector(OzmMdl solid, const double* vector, int mode, OzmArray* axes);
int OzmUtilCollectSolidAxisByPlane(OzmMdl solid, OzmSurface plane, int mode, OzmArray* axes);

// The template collectors of the further kinds of item (item_collectors.cpp); a model item each where
// the host hands out model items, else the host's handle or record.
int OzmUtilCollectSolidQuilts(OzmMdl solid, OzmArray* quilts);
int OzmUtilCollectSolidSimpreps(OzmMdl solid, OzmArray* simpreps);
int OzmUtilCollectProcstep(OzmMdl solid, OzmArray* steps);
int OzmUtilCollectWindowIds(OzmArray* windows);
int OzmUtilCollectFamtableInstance(const OzmFamtable* table, OzmArray* instances);
int OzmUtilCollectFamtableItem(const OzmFamtable* table, OzmArray* items);
int OzmUtilCollectExplstate(OzmMdl solid, OzmArray* states);
int OzmUtilCollectRelset(OzmMdl solid, OzmArray* relsets);
int OzmUtilCollectSolidXsec(OzmMdl solid, OzmArray* sections);
int OzmUtilCollectSolidAnalysis(OzmMdl solid, OzmArray* analyses);
int OzmUtilCollectModelNotes(OzmMdl model, OzmArray* notes);
int OzmUtilCollectMfgTools(OzmMdl mfg, OzmArray* tools);
int OzmUtilCollectExtobj(OzmMdl model, const char16_t* class_name, OzmArray* objects);
// testlib::ExtobjRefRecord each.
int OzmUtilCollectExtobjReferences(const OzmExtobj* object, OzmArray* references);
// testlib::CurveCompRecord each.
int OzmUtilCollectCurveComponents(OzmCurve curve, OzmArray* components);
int OzmUtilCollectAnimFrames(OzmAnimmovie movie, OzmArray* frames);
int OzmUtilCollectAnimObjects(OzmAnimframe frame, OzmArray* objects);
// The items of simplified-representation data (OzmSimprepitem each), walked in this process.
int OzmUtilCollectSimprepdataItems(OzmSimprepdata* data, OzmArray* items);

// Filters: 0 accepts, -7 skips.
int OzmUtilFeatvisFilterAction(OzmModelitem* feature, void* data);
int OzmUtilAsmcompFilterAction(OzmModelitem* feature, void* data);
int OzmUtilCollectDtmCurveFeatFilter(OzmModelitem* feature, void* data);
int OzmUtilDtmPointFeatFilterAction(OzmModelitem* feature, void* data);
int OzmUtilGeomitemactiveFilterAction(OzmModelitem* item, void* data);
// `data` is a find record; the name is compared without regard to case.
int OzmUtilFindByNameFilterAction(OzmModelitem* item, void* data);
int OzmUtilGeomitemByNameFilterAction(void* handle, void* data);
int OzmTestFeatFilterNcseq(OzmModelitem* feature, void* data);
// `data` is the axis-by-vector collector's record {array variable, wanted vector, mode}.
int OzmUtilAxisByVectorFilterAction(OzmModelitem* axis, void* data);

// Visits with a fixed filter.
int OzmUtilFeatvisVisit(OzmMdl solid, OzmFeatureVisitAction action, void* data);
int OzmUtilAsmcompVisit(OzmMdl solid, OzmFeatureVisitAction action, void* data);
int OzmUtilGeomitemactiveVisit(const OzmModelitem* feature, int type, OzmGeomitemVisitAction action,
                               void* data);

// Searches by name: 0 with the item found, else the visit's status (-4 when nothing matched).
int OzmUtilFindFeatureByName(OzmMdl solid, const char16_t* name, OzmModelitem* feature);
// Visible features only.
int OzmUtilFindFeatvisByName(OzmMdl solid, const char16_t* name, OzmModelitem* feature);
int OzmUtilFindGeomitemByName(const OzmModelitem* feature, int type, const char16_t* name,
                              OzmModelitem* item);
int OzmUtilFindCsysByName(OzmMdl solid, const char16_t* name, OzmModelitem* csys);
int OzmUtilFindAxisByName(OzmMdl solid, const char16_t* name, OzmModelitem* axis);
int OzmUtilFindSurfaceByName(OzmMdl solid, const char16_t* name, OzmModelitem* surface);
}

namespace testlib {

// What a search by name carries through its visit: the found item first, so that the find actions,
// which take the visit's data as the result item, fill it.
struct FindRecord {
    OzmModelitem item;
    const char16_t* name;
};

} // namespace testlib
