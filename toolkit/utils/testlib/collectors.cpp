/*
 * Runs the host's visit calls over a model and turns them into arrays of items, single finds or
 * filtered walks. Most collectors hand the collect template a lambda around one visit; the visit's
 * filter picks the items and its action appends them through the address of the caller's array
 * variable. A search sends a FindRecord through the visit instead: the name filter skips what does
 * not match, the find action fills the record and ends the visit with -3, and search_result turns
 * that into 0. The global action and filter labels are set before a visit and read by filters
 * while it runs, so visits that set them must not overlap.
 */
#include "toolkit/utils/testlib/collectors.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collect_actions.h"
#include "toolkit/utils/testlib/detail/collect.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"
#include "toolkit/utils/testlib/vector_utils.h"

#include <cmath>

namespace {

using testlib::collect;
using testlib::visit_failed;

// The feature type OzmUtilCollectDtmCurveFeatFilter accepts; the other type filters take theirs
// from the OZM_FEAT_ constants.
enum { kDtmCurveFeature = 949 };

// Fits the default filter, which takes no arguments, to the signature of the model-item visits.
// The item has no influence on the answer.
int default_model_filter(OzmModelitem*, void*) {
    return OzmUtilDefaultFilter();
}

// `data` is the address of an array variable, not the array itself, so that appending can change
// the variable.
int collect_model_item(OzmModelitem* item, int status, void* data) {
    return OzmUtilCollectItemPtrVisitAction(item, status, data);
}

// `data` is read as the result item, which works with a FindRecord only because its item is the
// first member.
int find_model_item(OzmModelitem* item, int status, void* data) {
    return OzmUtilFindModelitemVisitAction(item, status, data);
}

// A type that cannot be read counts as another type, so one bad feature is skipped and the visit
// goes on. With `report` set the call is logged under the current filter label, which therefore
// has to be set before the visit starts.
int feature_type_is(OzmModelitem* feature, int wanted, bool report) {
    int type = 0;
    const int status = OzmFeatureTypeGet(feature, &type);
    if (report) {
        tk_test_call_report("OzmFeatureTypeGet", tk_collect_filter_label, status, status != 0);
    }
    return status == 0 && type == wanted ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
}

// Answers as a filter does: 0 for a match, -7 to skip, and any other status of the name call
// handed on to the visit. Case does not count, so a search for "axis_1" accepts an item named
// "AXIS_1".
int name_matches(const OzmModelitem* item, const testlib::FindRecord& find) {
    OzmName name = {};
    const int status = OzmModelitemNameGet(item, name);
    tk_test_call_report("OzmModelitemNameGet", "OzmUtilFindByNameFilterAction", status, visit_failed(status));
    // Having no name is ordinary for an item, so it is skipped; without this test the -4 would go
    // back to the visit as if the name call had failed.
    if (status == OZM_TK_E_NOT_FOUND) {
        return OZM_TK_CONTINUE;
    }
    if (status != 0) {
        return status;
    }
    return OzmUtilWideStrcmpNocase(name, find.name) == 0 ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
}

// Visibility is tested first, so names are read for visible features only. Both filters get the
// same `data`, but only the name filter reads it.
int visible_named_filter(OzmModelitem* feature, void* data) {
    const int status = OzmUtilFeatvisFilterAction(feature, data);
    return status != 0 ? status : OzmUtilFindByNameFilterAction(feature, data);
}

// A search's end: the item found (the visit ended with -3), else -4 or the visit's failure.
int search_result(int status, const testlib::FindRecord& find, OzmModelitem* out) {
    // A visit that ends with 0 was never stopped by the find action, so nothing matched and the
    // answer becomes -4. Whenever the result is not 0, `out` keeps what it held before.
    if (status != OZM_TK_USER_ABORT) {
        return status == 0 ? OZM_TK_E_NOT_FOUND : status;
    }
    *out = find.item;
    return OZM_TK_NO_ERROR;
}

// The shared search over a solid's features; `filter` decides what counts as a match and must read
// `data` as a FindRecord. The labels have to be set before the visit, since the filters and
// actions may report under them.
int find_feature(OzmMdl solid, const char16_t* name, OzmFeatureFilterAction filter, const char* caller,
                 OzmModelitem* feature) {
    testlib::FindRecord find{{}, name};
    tk_collect_action_label = "OzmFeatureVisitAction";
    tk_collect_filter_label = "OzmFeatureFilterAction";
    const int status = OzmSolidFeatVisit(solid, find_model_item, filter, &find);
    tk_test_call_report("OzmSolidFeatVisit", caller, status, visit_failed(status));
    return search_result(status, find, feature);
}

// The coordinate system, axis or surface of that name as a geometry item of the preset type.
template <class Visit>
int find_geomitem(int type, OzmMdl solid, const char16_t* name, const char* visit_name, OzmModelitem* item,
                  Visit visit) {
    // The type and the owning solid are preset because the name filter passes this item to
    // geomitem_of, together with the visited handle, to build the item whose name is read.
    testlib::FindRecord find{{type, 0, solid}, name};
    const int status = visit(&find);
    tk_test_call_report(visit_name, "OzmUtilFindCsysByName()", status, visit_failed(status));
    return search_result(status, find, item);
}

// Drops the visit's status and always passes 0 on to the shared action.
int geomitem_by_name_action(OzmModelitem* visited, int, void* data) {
    return OzmUtilGeomitemByNameVisitAction(visited, 0, data);
}

int geomitem_by_name_filter(OzmModelitem* visited, void* data) {
    return OzmUtilGeomitemByNameFilterAction(visited, data);
}

// What the axis-by-vector filter reads; the array variable first, as the collecting action appends to
// what the visit's data points to.
struct AxisByVectorRecord {
    OzmArray array;
    // Has to be of unit length, since the filter takes its dot product with an axis direction as a
    // cosine.
    double vector[3];
    // One of the two values below; with any other value the filter accepts no axis.
    int mode;
};

enum { kAxisParallel = 0, kAxisPerpendicular = 1 };
// A bound on the cosine, not on the angle, so the two modes differ in strictness. Parallel accepts
// 1 - cos below 1e-6, which is about 0.08 degrees off; perpendicular accepts a cosine below 1e-6,
// which is about 0.00006 degrees off.
constexpr double kAxisTolerance = 1e-6;

} // namespace

extern "C" {

// The width given to collect must be the size of what the action appends, here one OzmCsys for
// each visited item. The same holds for the collectors below.
int OzmUtilCollectSolidCsys(OzmMdl solid, OzmArray* csys) {
    return collect("OzmUtilCollectSolidCsys()", csys, sizeof(OzmCsys), "OzmCsysVisitAction",
                   "OzmCsysFilterAction", "OzmSolidCsysVisit", [&](void* data) {
                       return OzmSolidCsysVisit(solid, collect_model_item, default_model_filter, data);
                   });
}

int OzmUtilCollectSolidAxis(OzmMdl solid, OzmArray* axes) {
    return collect("OzmUtilCollectSolidAxys()", axes, sizeof(OzmModelitem), "OzmAxisVisitAction",
                   "OzmAxisFilterAction", "OzmSolidAxisVisit", [&](void* data) {
                       return OzmSolidAxisVisit(solid, collect_model_item, default_model_filter, data);
                   });
}

// The base of the collectors with a fixed filter. The filter runs with the address of the array
// variable as its `data`, so a filter that expects a record of its own, such as the name filters,
// cannot be used here.
int OzmUtilCollectSolidFeatures(OzmMdl solid, OzmFeatureFilterAction filter, OzmArray* features) {
    return collect("OzmUtilCollectSolidFeatures()", features, sizeof(OzmModelitem), "OzmFeatureVisitAction",
                   "OzmFeatureFilterAction", "OzmSolidFeatVisit",
                   [&](void* data) { return OzmSolidFeatVisit(solid, collect_model_item, filter, data); });
}

// The visit call itself limits the items to `type`; the filter adds no condition on it.
int OzmUtilCollectFeatureGeomitems(const OzmModelitem* feature, int type, OzmArray* items) {
    return collect("OzmUtilCollectFeatureGeomitems()", items, sizeof(OzmModelitem), "OzmGeomitemAction",
                   "OzmGeomitemFilter", "OzmFeatureGeomitemVisit", [&](void* data) {
                       return OzmFeatureGeomitemVisit(feature, type, collect_model_item, default_model_filter,
                                                      data);
                   });
}

int OzmUtilCollectSolidSurfaces(OzmMdl solid, OzmArray* surfaces) {
    return collect("OzmUtilCollectSolidSurfaces()", surfaces, sizeof(OzmSurface), "OzmSurfaceVisitAction",
                   "OzmSurfaceFilterAction", "OzmSolidSurfaceVisit", [&](void* data) {
                       // This visit hands out a surface handle where others hand out a pointer to
                       // a model item, so it needs lambdas of its own signature and the action
                       // that takes the handle itself.
                       return OzmSolidSurfaceVisit(
                           solid,
                           [](OzmSurface surface, int status, void* array) {
                               return OzmUtilCollectItemStatusVisitAction(surface, status, array);
                           },
                           [](OzmSurface, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

int OzmUtilCollectSurfaceContours(OzmSurface surface, OzmArray* contours) {
    return collect("OzmUtilCollectSurfaceContours()", contours, sizeof(OzmContour),
                   "OzmSurfaceContourVisitAction", "OzmSurfaceContourFilterAction", "OzmSurfaceContourVisit",
                   [&](void* data) {
                       return OzmSurfaceContourVisit(
                           surface,
                           [](OzmContour contour, int status, void* array) {
                               return OzmUtilCollectItemStatusVisitAction(contour, status, array);
                           },
                           [](OzmContour, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

// The contour is visited together with the surface it belongs to, so pass the surface it was
// collected from.
int OzmUtilCollectContourEdges(OzmSurface surface, OzmContour contour, OzmArray* edges) {
    return collect("OzmUtilCollectContourEdges()", edges, sizeof(OzmEdge), "OzmContourEdgeVisitAction",
                   "OzmContourEdgeFilterAction", "OzmContourEdgeVisit", [&](void* data) {
                       return OzmContourEdgeVisit(
                           surface, contour,
                           [](OzmEdge edge, int status, void* array) {
                               return OzmUtilCollectItemStatusVisitAction(edge, status, array);
                           },
                           [](OzmEdge, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

int OzmUtilCollectQuiltSurfaces(const OzmQuilt* quilt, OzmArray* surfaces) {
    return collect("OzmUtilCollectQuiltSurfaces()", surfaces, sizeof(OzmSurface),
                   "OzmQuiltSurfaceVisitAction", "OzmQuiltSurfaceFilterAction", "OzmQuiltSurfaceVisit",
                   [&](void* data) {
                       return OzmQuiltSurfaceVisit(
                           quilt,
                           [](OzmSurface surface, int status, void* array) {
                               return OzmUtilCollectItemStatusVisitAction(surface, status, array);
                           },
                           [](OzmSurface, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

// The filter comes before the action in this visit call, the other way round from the solid visits
// above.
int OzmUtilCollectParameters(const OzmModelitem* owner, OzmArray* parameters) {
    return collect("OzmUtilCollectParameters()", parameters, sizeof(OzmParameter), "OzmParameterAction",
                   "OzmParameterFilter", "OzmParameterVisit", [&](void* data) {
                       return OzmParameterVisit(
                           owner, [](OzmParameter*, void*) { return OzmUtilDefaultFilter(); },
                           [](OzmParameter* parameter, int status, void* array) {
                               return OzmUtilCollectItemPtrVisitAction(parameter, status, array);
                           },
                           data);
                   });
}

// Each record holds a path that has to be freed, so release the result with
// OzmUtilElemtreeElementArrayFree; OzmArrayFree alone would leak the paths. Here too the filter is
// passed before the action.
int OzmUtilCollectElemtreeElements(OzmElement tree, OzmElempath path, OzmArray* elements) {
    return collect(
        "OzmUtilCollectElemtreeElements()", elements, sizeof(testlib::ElemtreeElementRecord),
        "OzmElemtreeVisitAction", "OzmElemtreeVisitFilter", "OzmElemtreeElementVisit", [&](void* data) {
            return OzmElemtreeElementVisit(
                tree, path, [](OzmElement, OzmElement, OzmElempath, void*) { return OzmUtilDefaultFilter(); },
                OzmUtilCollectElemtreeElementVisitAction, data);
        });
}

// Takes the address of the array variable and reads through it at once, so it must not be null.
int OzmUtilElemtreeElementArrayFree(OzmArray* elements) {
    const char* self = "OzmUtilElemtreeElementArrayFree";
    int count = 0;
    // If the size cannot be read, `count` stays 0: no path is touched, and the array free is still
    // tried.
    int status = OzmArraySizeGet(*elements, &count);
    tk_test_call_report("OzmArraySizeGet", self, status, status != 0);
    auto* records = static_cast<testlib::ElemtreeElementRecord*>(*elements);
    for (int i = 0; i < count; ++i) {
        // The paths go first because they are reached through the array's records. A path that
        // fails to free is reported but does not stop the loop, and its status is replaced by that
        // of the array free.
        status = OzmElempathFree(&records[i].path);
        tk_test_call_report("OzmElempathFree", self, status, status != 0);
    }
    status = OzmArrayFree(elements);
    tk_test_call_report("OzmArrayFree", self, status, status != 0);
    return status;
}

// Does not use collect, so nothing is cleaned up when the visit fails or finds nothing. Once the
// allocation has succeeded the caller owns the array, whatever status comes back.
int OzmUtilCollectDimensions(OzmMdl solid, OzmBoolean reference, OzmArray* dimensions) {
    if (!dimensions) {
        return OZM_TK_BAD_INPUTS;
    }
    int status = OzmArrayAlloc(0, sizeof(OzmDimension), 1, dimensions);
    tk_test_call_report("OzmArrayAlloc()", "OzmUtilCollectDimensions", status, status != 0);
    if (status != 0) {
        return status;
    }
    // No filter is passed, and the action answers 0 for each dimension, so it never ends the visit
    // early.
    status = OzmSolidDimensionVisit(
        solid, reference,
        [](OzmDimension* dimension, int, void* data) {
            OzmArrayObjectAdd(static_cast<OzmArray*>(data), -1, 1, dimension);
            return 0;
        },
        nullptr, dimensions);
    int size = 0;
    OzmArraySizeGet(*dimensions, &size);
    // An empty array outranks the visit's status: a visit that fails before the first dimension
    // gives -4, while one that fails after three dimensions gives its own status with those three
    // in the array.
    return size == 0 ? OZM_TK_E_NOT_FOUND : status;
}

int OzmUtilCollectAllFeatures(OzmMdl solid, OzmArray* features) {
    return OzmUtilCollectSolidFeatures(solid, default_model_filter, features);
}

int OzmUtilCollectVisibleFeatures(OzmMdl solid, OzmArray* features) {
    return OzmUtilCollectSolidFeatures(solid, OzmUtilFeatvisFilterAction, features);
}

int OzmUtilCollectAsmcomps(OzmMdl solid, OzmArray* components) {
    return OzmUtilCollectSolidFeatures(solid, OzmUtilAsmcompFilterAction, components);
}

int OzmUtilCollectDtmCurveFeatures(OzmMdl solid, OzmArray* features) {
    return OzmUtilCollectSolidFeatures(solid, OzmUtilCollectDtmCurveFeatFilter, features);
}

// A feature whose visibility cannot be read is treated as hidden and skipped.
int OzmUtilFeatvisFilterAction(OzmModelitem* feature, void*) {
    OzmBoolean visible = 0;
    const int status = OzmFeatureVisibilityGet(feature, &visible);
    tk_test_call_report("OzmFeatureVisibilityGet", "OzmUtilFeatvisFilterAction", status, status != 0);
    return status == 0 && visible == 1 ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
}

int OzmUtilAsmcompFilterAction(OzmModelitem* feature, void*) {
    return feature_type_is(feature, OZM_FEAT_COMPONENT, false);
}

// The current filter label is used as the call name in the report, so the entry shows which kind
// of filter the visit was running.
int OzmUtilCollectDtmCurveFeatFilter(OzmModelitem* feature, void*) {
    tk_test_call_report(tk_collect_filter_label, "OzmUtilCollectDtmCurveFeatFilter", 0, 0);
    return feature_type_is(feature, kDtmCurveFeature, true);
}

int OzmUtilDtmPointFeatFilterAction(OzmModelitem* feature, void*) {
    return feature_type_is(feature, OZM_FEAT_DATUM_POINT, false);
}

// Only an inactive flag of 1 skips the item. The status of the call is reported but does not
// decide, unlike in the visibility filter, where a failed call skips.
int OzmUtilGeomitemactiveFilterAction(OzmModelitem* item, void*) {
    tk_test_call_report("OzmGeomitemFilter", "OzmUtilGeomitemactiveFilterAction", 0, 0);
    OzmBoolean inactive = 0;
    const int status = OzmGeomitemIsInactive(item, &inactive);
    tk_test_call_report("OzmGeomitemIsInactive", "OzmUtilGeomitemactiveFilterAction", status, status != 0);
    return inactive == 1 ? OZM_TK_CONTINUE : OZM_TK_NO_ERROR;
}

int OzmUtilFindByNameFilterAction(OzmModelitem* item, void* data) {
    return name_matches(item, *static_cast<testlib::FindRecord*>(data));
}

// For visits that hand out bare handles: the handle is first made into a model item, using the
// type and owner preset in the record, and then compared by name. If it cannot be converted, that
// status is the filter's answer.
int OzmUtilGeomitemByNameFilterAction(void* handle, void* data) {
    auto* find = static_cast<testlib::FindRecord*>(data);
    OzmModelitem item{};
    const int status = testlib::geomitem_of(handle, find->item, &item);
    if (status != 0) {
        return status;
    }
    return name_matches(&item, *find);
}

// The action gets `data` unchanged, and the visit's status is returned as it is, so an action that
// stops the visit is seen by the caller. The report counts -4 as failed here, which collect does
// not.
int OzmUtilFeatvisVisit(OzmMdl solid, OzmFeatureVisitAction action, void* data) {
    const int status = OzmSolidFeatVisit(solid, action, OzmUtilFeatvisFilterAction, data);
    tk_test_call_report("OzmSolidFeatVisit", "OzmUtilFeatvisVisit", status, status != 0);
    return status;
}

int OzmUtilAsmcompVisit(OzmMdl solid, OzmFeatureVisitAction action, void* data) {
    const int status = OzmSolidFeatVisit(solid, action, OzmUtilAsmcompFilterAction, data);
    tk_test_call_report("OzmSolidFeatVisit", "OzmUtilAsmcompVisit", status, status != 0);
    return status;
}

// The items are limited twice: by `type` in the visit call and by activity in the filter.
int OzmUtilGeomitemactiveVisit(const OzmModelitem* feature, int type, OzmGeomitemVisitAction action,
                               void* data) {
    const int status =
        OzmFeatureGeomitemVisit(feature, type, action, OzmUtilGeomitemactiveFilterAction, data);
    tk_test_call_report("OzmFeatureGeomitemVisit", "OzmUtilGeomitemactiveVisit", status, status != 0);
    return status;
}

// When several features share the name, the first one in visit order is returned.
int OzmUtilFindFeatureByName(OzmMdl solid, const char16_t* name, OzmModelitem* feature) {
    return find_feature(solid, name, OzmUtilFindByNameFilterAction, "OzmUtilFindFeatureByName", feature);
}

// A hidden feature of that name does not end the search; a visible one later in the visit is still
// found.
int OzmUtilFindFeatvisByName(OzmMdl solid, const char16_t* name, OzmModelitem* feature) {
    return find_feature(solid, name, visible_named_filter, "OzmUtilFindFeatvisByName", feature);
}

// The record needs no preset type or owner, because this visit hands out model items that the name
// filter can read directly.
int OzmUtilFindGeomitemByName(const OzmModelitem* feature, int type, const char16_t* name,
                              OzmModelitem* item) {
    testlib::FindRecord find{{}, name};
    tk_collect_action_label = "OzmGeomitemAction";
    tk_collect_filter_label = "OzmGeomitemFilter";
    const int status =
        OzmFeatureGeomitemVisit(feature, type, find_model_item, OzmUtilFindByNameFilterAction, &find);
    return search_result(status, find, item);
}

int OzmUtilFindCsysByName(OzmMdl solid, const char16_t* name, OzmModelitem* csys) {
    return find_geomitem(OZM_TYPE_CSYS, solid, name, "OzmSolidCsysVisit", csys, [&](void* find) {
        return OzmSolidCsysVisit(solid, geomitem_by_name_action, geomitem_by_name_filter, find);
    });
}

int OzmUtilFindAxisByName(OzmMdl solid, const char16_t* name, OzmModelitem* axis) {
    return find_geomitem(OZM_TYPE_AXIS, solid, name, "OzmSolidAxisVisit", axis, [&](void* find) {
        return OzmSolidAxisVisit(solid, geomitem_by_name_action, geomitem_by_name_filter, find);
    });
}

// The same search as for axes, but with lambdas, because the visited surface is a handle and not a
// model item.
int OzmUtilFindSurfaceByName(OzmMdl solid, const char16_t* name, OzmModelitem* surface) {
    return find_geomitem(OZM_TYPE_SURFACE, solid, name, "OzmSolidSurfaceVisit", surface, [&](void* find) {
        return OzmSolidSurfaceVisit(
            solid,
            [](OzmSurface visited, int, void* data) {
                return OzmUtilGeomitemByNameVisitAction(visited, 0, data);
            },
            [](OzmSurface visited, void* data) { return OzmUtilGeomitemByNameFilterAction(visited, data); },
            find);
    });
}

int OzmUtilCollectNcseqFeatures(OzmMdl solid, OzmArray* features) {
    return OzmUtilCollectSolidFeatures(solid, OzmTestFeatFilterNcseq, features);
}

// Any value but 0 counts as yes, and a feature that cannot be queried is skipped.
int OzmTestFeatFilterNcseq(OzmModelitem* feature, void*) {
    tk_test_call_report(tk_collect_filter_label, "OzmUtilCollectNCSeqFeatFilter", 0, 0);
    OzmBoolean ncseq = 0;
    const int status = OzmFeatureIsNcseq(feature, &ncseq);
    tk_test_call_report("OzmFeatureIsNcseq", tk_collect_filter_label, status, status != 0);
    return status == 0 && ncseq ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
}

// Goes straight to the host, so the null check, the labels and the freeing on failure that collect
// provides do not apply.
int OzmUtilCollectLayers(OzmMdl model, OzmArray* layers) {
    return OzmMdlLayersCollect(model, layers);
}

// Compares the line between the axis's two end points with the wanted vector. `data` must be an
// AxisByVectorRecord, so this filter works only in a visit that passes one.
int OzmUtilAxisByVectorFilterAction(OzmModelitem* axis, void* data) {
    const char* self = "OzmUtilAxisByVectorFilterAction";
    const auto* wanted = static_cast<const AxisByVectorRecord*>(data);
    tk_test_call_report(tk_collect_filter_label, self, 0, 0);
    OzmGeomitemdata* axis_data = nullptr;
    int status = OzmAxisDataGet(axis, &axis_data);
    tk_test_call_report("OzmAxisDataGet", self, status, status != 0);
    // An axis without readable data has no direction to compare, so it is skipped and the visit
    // goes on.
    if (status != 0) {
        return OZM_TK_CONTINUE;
    }
    double direction[3];
    OzmUtilVectorDiff(axis_data->curve.end2, axis_data->curve.end1, direction);
    // Normalized in place, so that the dot product below does not depend on the length of the
    // axis.
    OzmUtilVectorNormalize(direction, direction);
    // The direction is a copy by now, so the data can be freed before the comparison; `axis_data`
    // must not be read after this.
    status = OzmGeomitemdataFree(&axis_data);
    tk_test_call_report("OzmGeomitemdataFree", self, status, status != 0);
    // Either sense of the axis counts.
    const double d = std::fabs(OzmUtilVectorDot(direction, wanted->vector));
    // For the wanted vector (0, 0, 1), an axis running from (0, 0, 0) to (0, 0, -5) has the
    // direction (0, 0, -1), so d is 1 and it counts as parallel. An axis along x gives d = 0 and
    // counts as perpendicular.
    const bool accepted = wanted->mode == kAxisParallel        ? 1 - d < kAxisTolerance
                          : wanted->mode == kAxisPerpendicular ? d < kAxisTolerance
                                                               : false;
    return accepted ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
}

// The vector is used as given, so pass it with unit length. With (0, 0, 2), an axis 60 degrees
// away would give d = 2 * 0.5 = 1 and pass as parallel.
int OzmUtilCollectSolidAxisByVector(OzmMdl solid, const double* vector, int mode, OzmArray* axes) {
    return collect(
        "OzmUtilCollectSolidAxisByVector", axes, sizeof(OzmModelitem), "OzmAxisVisitAction",
        "OzmAxisFilterAction", "OzmSolidAxisVisit", [&](void* data) {
            // One pointer has to serve both callbacks: the action sees the array variable at the
            // start of the record, the filter the whole record. The array is therefore copied in
            // and, after the visit, copied back even on failure, since appending may have changed
            // it and collect frees what the caller's variable holds.
            AxisByVectorRecord record{*static_cast<OzmArray*>(data), {vector[0], vector[1], vector[2]}, mode};
            const int status =
                OzmSolidAxisVisit(solid, collect_model_item, OzmUtilAxisByVectorFilterAction, &record);
            *static_cast<OzmArray*>(data) = record.array;
            return status;
        });
}

// The mode refers to the normal, not to the plane: mode 0 gives axes at right angles to the plane,
// mode 1 axes that run along it. For a plane with the normal (0, 0, 1), an axis along x is found
// with mode 1.
int OzmUtilCollectSolidAxisByPlane(OzmMdl solid, OzmSurface plane, int mode, OzmArray* axes) {
    int type = 0;
    // A type that cannot be read also gives -2. On this and the next early return `axes` is not
    // touched, so the caller should not free it without having set it beforehand.
    if (OzmSurfaceTypeGet(plane, &type) != 0 || type != OZM_SRF_PLANE) {
        return OZM_TK_BAD_INPUTS;
    }
    OzmSurfacedata data{};
    if (const int status = OzmSurfaceDataGet(plane, &data)) {
        return status;
    }
    // The plane's third axis is its normal.
    return OzmUtilCollectSolidAxisByVector(solid, data.e3, mode, axes);
}
}
