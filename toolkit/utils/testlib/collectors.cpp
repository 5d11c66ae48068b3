#include "toolkit/utils/testlib/collectors.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collect_actions.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include <string>

namespace {

enum { kDtmCurveFeature = 949 };

// A visit that nothing answered (-4) is no failure of the visit call.
int visit_failed(int status) {
    return status != 0 && status != OZM_TK_E_NOT_FOUND;
}

// The collector template: allocate, label, visit, report, free on failure.
template <class Visit>
int collect(const char* collector, OzmArray* array, int width, const char* action_label,
            const char* filter_label, const char* visit_name, Visit visit) {
    if (!array) {
        return OZM_TK_BAD_INPUTS;
    }
    const std::string caller = std::string(collector) + "()";
    int status = OzmArrayAlloc(0, width, 1, array);
    tk_test_call_report("OzmArrayAlloc()", caller.c_str(), status, status != 0);
    if (status != 0) {
        return status;
    }
    tk_collect_action_label = action_label;
    tk_collect_filter_label = filter_label;
    status = visit(static_cast<void*>(array));
    tk_test_call_report(visit_name, caller.c_str(), status, visit_failed(status));
    if (status != 0) {
        OzmArrayFree(array);
        *array = nullptr;
    }
    return status;
}

int default_model_filter(OzmModelitem*, void*) {
    return OzmUtilDefaultFilter();
}

int collect_model_item(OzmModelitem* item, int status, void* data) {
    return OzmUtilCollectItemPtrVisitAction(item, status, data);
}

int find_model_item(OzmModelitem* item, int status, void* data) {
    return OzmUtilFindModelitemVisitAction(item, status, data);
}

int feature_type_is(OzmModelitem* feature, int wanted, bool report) {
    int type = 0;
    const int status = OzmFeatureTypeGet(feature, &type);
    if (report) {
        tk_test_call_report("OzmFeatureTypeGet", tk_collect_filter_label, status, status != 0);
    }
    return status == 0 && type == wanted ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
}

int name_matches(const OzmModelitem* item, const testlib::FindRecord& find) {
    OzmName name = {};
    const int status = OzmModelitemNameGet(item, name);
    tk_test_call_report("OzmModelitemNameGet", "OzmUtilFindByNameFilterAction", status, visit_failed(status));
    if (status == OZM_TK_E_NOT_FOUND) {
        return OZM_TK_CONTINUE;
    }
    if (status != 0) {
        return status;
    }
    return OzmUtilWideStrcmpNocase(name, find.name) == 0 ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
}

int visible_named_filter(OzmModelitem* feature, void* data) {
    const int status = OzmUtilFeatvisFilterAction(feature, data);
    return status != 0 ? status : OzmUtilFindByNameFilterAction(feature, data);
}

int find_feature(OzmMdl solid, const char16_t* name, OzmFeatureFilterAction filter, const char* caller,
                 OzmModelitem* feature) {
    testlib::FindRecord find{{}, name};
    tk_collect_action_label = "OzmFeatureVisitAction";
    tk_collect_filter_label = "OzmFeatureFilterAction";
    const int status = OzmSolidFeatVisit(solid, find_model_item, filter, &find);
    tk_test_call_report("OzmSolidFeatVisit", caller, status, visit_failed(status));
    if (status != OZM_TK_USER_ABORT) {
        return status == 0 ? OZM_TK_E_NOT_FOUND : status;
    }
    *feature = find.item;
    return OZM_TK_NO_ERROR;
}

} // namespace

extern "C" {

int OzmUtilCollectSolidCsys(OzmMdl solid, OzmArray* csys) {
    return collect("OzmUtilCollectSolidCsys", csys, sizeof(OzmCsys), "OzmCsysVisitAction",
                   "OzmCsysFilterAction", "OzmSolidCsysVisit", [&](void* data) {
                       return OzmSolidCsysVisit(solid, collect_model_item, default_model_filter, data);
                   });
}

int OzmUtilCollectSolidAxis(OzmMdl solid, OzmArray* axes) {
    return collect("OzmUtilCollectSolidAxys", axes, sizeof(OzmModelitem), "OzmAxisVisitAction",
                   "OzmAxisFilterAction", "OzmSolidAxisVisit", [&](void* data) {
                       return OzmSolidAxisVisit(solid, collect_model_item, default_model_filter, data);
                   });
}

int OzmUtilCollectSolidFeatures(OzmMdl solid, OzmFeatureFilterAction filter, OzmArray* features) {
    return collect("OzmUtilCollectSolidFeatures", features, sizeof(OzmModelitem), "OzmFeatureVisitAction",
                   "OzmFeatureFilterAction", "OzmSolidFeatVisit",
                   [&](void* data) { return OzmSolidFeatVisit(solid, collect_model_item, filter, data); });
}

int OzmUtilCollectFeatureGeomitems(const OzmModelitem* feature, int type, OzmArray* items) {
    return collect("OzmUtilCollectFeatureGeomitems", items, sizeof(OzmModelitem), "OzmGeomitemAction",
                   "OzmGeomitemFilter", "OzmFeatureGeomitemVisit", [&](void* data) {
                       return OzmFeatureGeomitemVisit(feature, type, collect_model_item, default_model_filter,
                                                      data);
                   });
}

int OzmUtilCollectSolidSurfaces(OzmMdl solid, OzmArray* surfaces) {
    return collect("OzmUtilCollectSolidSurfaces", surfaces, sizeof(OzmSurface), "OzmSurfaceVisitAction",
                   "OzmSurfaceFilterAction", "OzmSolidSurfaceVisit", [&](void* data) {
                       return OzmSolidSurfaceVisit(
                           solid,
                           [](OzmSurface surface, int status, void* array) {
                               return OzmUtilCollectItemStatusVisitAction(surface, status, array);
                           },
                           [](OzmSurface, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

int OzmUtilCollectSurfaceContours(OzmSurface surface, OzmArray* contours) {
    return collect("OzmUtilCollectSurfaceContours", contours, sizeof(OzmContour),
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

int OzmUtilCollectContourEdges(OzmSurface surface, OzmContour contour, OzmArray* edges) {
    return collect("OzmUtilCollectContourEdges", edges, sizeof(OzmEdge), "OzmContourEdgeVisitAction",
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
    return collect("OzmUtilCollectQuiltSurfaces", surfaces, sizeof(OzmSurface), "OzmQuiltSurfaceVisitAction",
                   "OzmQuiltSurfaceFilterAction", "OzmQuiltSurfaceVisit", [&](void* data) {
                       return OzmQuiltSurfaceVisit(
                           quilt,
                           [](OzmSurface surface, int status, void* array) {
                               return OzmUtilCollectItemStatusVisitAction(surface, status, array);
                           },
                           [](OzmSurface, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

int OzmUtilCollectParameters(const OzmModelitem* owner, OzmArray* parameters) {
    return collect("OzmUtilCollectParameters", parameters, sizeof(OzmParameter), "OzmParameterAction",
                   "OzmParameterFilter", "OzmParameterVisit", [&](void* data) {
                       return OzmParameterVisit(
                           owner, [](OzmParameter*, void*) { return OzmUtilDefaultFilter(); },
                           [](OzmParameter* parameter, int status, void* array) {
                               return OzmUtilCollectItemPtrVisitAction(parameter, status, array);
                           },
                           data);
                   });
}

int OzmUtilCollectElemtreeElements(OzmElement tree, OzmElempath path, OzmArray* elements) {
    return collect(
        "OzmUtilCollectElemtreeElements", elements, sizeof(testlib::ElemtreeElementRecord),
        "OzmElemtreeVisitAction", "OzmElemtreeVisitFilter", "OzmElemtreeElementVisit", [&](void* data) {
            return OzmElemtreeElementVisit(
                tree, path, [](OzmElement, OzmElement, OzmElempath, void*) { return OzmUtilDefaultFilter(); },
                OzmUtilCollectElemtreeElementVisitAction, data);
        });
}

int OzmUtilElemtreeElementArrayFree(OzmArray* elements) {
    const char* self = "OzmUtilElemtreeElementArrayFree";
    int count = 0;
    int status = OzmArraySizeGet(*elements, &count);
    tk_test_call_report("OzmArraySizeGet", self, status, status != 0);
    auto* records = static_cast<testlib::ElemtreeElementRecord*>(*elements);
    for (int i = 0; i < count; ++i) {
        status = OzmElempathFree(&records[i].path);
        tk_test_call_report("OzmElempathFree", self, status, status != 0);
    }
    status = OzmArrayFree(elements);
    tk_test_call_report("OzmArrayFree", self, status, status != 0);
    return status;
}

int OzmUtilCollectDimensions(OzmMdl solid, OzmBoolean reference, OzmArray* dimensions) {
    if (!dimensions) {
        return OZM_TK_BAD_INPUTS;
    }
    int status = OzmArrayAlloc(0, sizeof(OzmDimension), 1, dimensions);
    tk_test_call_report("OzmArrayAlloc()", "OzmUtilCollectDimensions", status, status != 0);
    if (status != 0) {
        return status;
    }
    status = OzmSolidDimensionVisit(
        solid, reference,
        [](OzmDimension* dimension, int, void* data) {
            OzmArrayObjectAdd(static_cast<OzmArray*>(data), -1, 1, dimension);
            return 0;
        },
        nullptr, dimensions);
    int size = 0;
    OzmArraySizeGet(*dimensions, &size);
    return size == 0 ? OZM_TK_E_NOT_FOUND : status;
}

int OzmUtilCollectAllFeatures(OzmMdl solid, OzmArray* features) {
    return OzmUtilCollectSolidFeatures(solid, default_model_filter, features);
}

int OzmUtilCollectAsmcomps(OzmMdl solid, OzmArray* components) {
    return OzmUtilCollectSolidFeatures(solid, OzmUtilAsmcompFilterAction, components);
}

int OzmUtilCollectDtmCurveFeatures(OzmMdl solid, OzmArray* features) {
    return OzmUtilCollectSolidFeatures(solid, OzmUtilCollectDtmCurveFeatFilter, features);
}

int OzmUtilFeatvisFilterAction(OzmModelitem* feature, void*) {
    OzmBoolean visible = 0;
    const int status = OzmFeatureVisibilityGet(feature, &visible);
    tk_test_call_report("OzmFeatureVisibilityGet", "OzmUtilFeatvisFilterAction", status, status != 0);
    return status == 0 && visible == 1 ? OZM_TK_NO_ERROR : OZM_TK_CONTINUE;
}

int OzmUtilAsmcompFilterAction(OzmModelitem* feature, void*) {
    return feature_type_is(feature, OZM_FEAT_COMPONENT, false);
}

int OzmUtilCollectDtmCurveFeatFilter(OzmModelitem* feature, void*) {
    tk_test_call_report(tk_collect_filter_label, "OzmUtilCollectDtmCurveFeatFilter", 0, 0);
    return feature_type_is(feature, kDtmCurveFeature, true);
}

int OzmUtilDtmPointFeatFilterAction(OzmModelitem* feature, void*) {
    return feature_type_is(feature, OZM_FEAT_DATUM_POINT, false);
}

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

int OzmUtilGeomitemByNameFilterAction(void* handle, void* data) {
    auto* find = static_cast<testlib::FindRecord*>(data);
    OzmModelitem item{};
    const int status = testlib::geomitem_of(handle, find->item, &item);
    if (status != 0) {
        return status;
    }
    return name_matches(&item, *find);
}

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

int OzmUtilGeomitemactiveVisit(const OzmModelitem* feature, int type, OzmGeomitemVisitAction action,
                               void* data) {
    const int status =
        OzmFeatureGeomitemVisit(feature, type, action, OzmUtilGeomitemactiveFilterAction, data);
    tk_test_call_report("OzmFeatureGeomitemVisit", "OzmUtilGeomitemactiveVisit", status, status != 0);
    return status;
}

int OzmUtilFindFeatureByName(OzmMdl solid, const char16_t* name, OzmModelitem* feature) {
    return find_feature(solid, name, OzmUtilFindByNameFilterAction, "OzmUtilFindFeatureByName", feature);
}

int OzmUtilFindFeatvisByName(OzmMdl solid, const char16_t* name, OzmModelitem* feature) {
    return find_feature(solid, name, visible_named_filter, "OzmUtilFindFeatvisByName", feature);
}

int OzmUtilFindGeomitemByName(const OzmModelitem* feature, int type, const char16_t* name,
                              OzmModelitem* item) {
    testlib::FindRecord find{{}, name};
    tk_collect_action_label = "OzmGeomitemAction";
    tk_collect_filter_label = "OzmGeomitemFilter";
    const int status =
        OzmFeatureGeomitemVisit(feature, type, find_model_item, OzmUtilFindByNameFilterAction, &find);
    if (status != OZM_TK_USER_ABORT) {
        return status == 0 ? OZM_TK_E_NOT_FOUND : status;
    }
    *item = find.item;
    return OZM_TK_NO_ERROR;
}

int OzmUtilFindCsysByName(OzmMdl solid, const char16_t* name, OzmModelitem* csys) {
    testlib::FindRecord find{{OZM_TYPE_CSYS, 0, solid}, name};
    const int status = OzmSolidCsysVisit(
        solid,
        [](OzmCsys* visited, int, void* data) { return OzmUtilGeomitemByNameVisitAction(visited, 0, data); },
        [](OzmCsys* visited, void* data) { return OzmUtilGeomitemByNameFilterAction(visited, data); }, &find);
    tk_test_call_report("OzmSolidCsysVisit", "OzmUtilFindCsysByName()", status, visit_failed(status));
    if (status != OZM_TK_USER_ABORT) {
        return status == 0 ? OZM_TK_E_NOT_FOUND : status;
    }
    *csys = find.item;
    return OZM_TK_NO_ERROR;
}
}
