// The template collectors of quilts, simplified representations and their data's items, process
// steps, windows, family tables, explode states, relation sets, cross sections, analyses, model notes,
// manufacturing tools, external objects and their references, curve components and animations.
#include "toolkit/utils/simprep_data.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/detail/collect.h"

namespace {

using testlib::collect;

// The host's visit-action forms, each passing its item on to the collecting action of its kind.
int item_ptr_action(OzmModelitem* item, int status, void* data) {
    return OzmUtilCollectItemPtrVisitAction(item, status, data);
}

int item_default_filter(OzmModelitem*, void*) {
    return OzmUtilDefaultFilter();
}

int record_action(void* record, void* data) {
    return OzmUtilCollect2ParamDBVisitAction(record, data);
}

// The collectors whose visit hands out model items of the solid, through the item-pointer action and
// the default filter.
template <class Visit>
int collect_model_items(const char* caller, OzmMdl solid, OzmArray* items, const char* action_label,
                        const char* filter_label, const char* visit_name, Visit visit) {
    return collect(caller, items, sizeof(OzmModelitem), action_label, filter_label, visit_name,
                   [&](void* data) { return visit(solid, item_ptr_action, item_default_filter, data); });
}

} // namespace

extern "C" {

int OzmUtilCollectSolidQuilts(OzmMdl solid, OzmArray* quilts) {
    return collect_model_items("OzmUtilCollectSolidQuilts()", solid, quilts, "OzmQuiltVisitAction",
                               "OzmQuiltFilterAction", "OzmSolidQuiltVisit", OzmSolidQuiltVisit);
}

int OzmUtilCollectSolidSimpreps(OzmMdl solid, OzmArray* simpreps) {
    return collect_model_items("OzmUtilCollectSolidSimpreps()", solid, simpreps, "OzmGeomitemAction",
                               "OzmGeomitemFilter", "OzmSolidSimprepVisit", OzmSolidSimprepVisit);
}

int OzmUtilCollectProcstep(OzmMdl solid, OzmArray* steps) {
    return collect_model_items("OzmUtilCollectProcstep()", solid, steps, "OzmGeomitemAction",
                               "OzmGeomitemFilter", "OzmProcstepVisit", OzmProcstepVisit);
}

int OzmUtilCollectExplstate(OzmMdl solid, OzmArray* states) {
    return collect_model_items("OzmUtilCollectExplstate()", solid, states, "OzmGeomitemAction",
                               "OzmGeomitemFilter", "OzmSolidExpldstateVisit", OzmSolidExpldstateVisit);
}

int OzmUtilCollectModelNotes(OzmMdl model, OzmArray* notes) {
    return collect_model_items("OzmUtilCollectModelNotes()", model, notes, "OzmMdlNoteVisitAction",
                               "OzmMdlNoteFilterAction", "OzmMdlNoteVisit", OzmMdlNoteVisit);
}

int OzmUtilCollectExtobj(OzmMdl model, const char16_t* class_name, OzmArray* objects) {
    return collect("OzmUtilCollectExtobj()", objects, sizeof(OzmExtobj), "OzmExtobjVisitAction",
                   "OzmExtobjFilterAction", "OzmExtobjVisit", [&](void* data) {
                       return OzmExtobjVisit(model, class_name, item_ptr_action, item_default_filter, data);
                   });
}

int OzmUtilCollectWindowIds(OzmArray* windows) {
    return collect("OzmUtilCollectWindowIds()", windows, sizeof(int), "OzmWindowVisitAction", "",
                   "OzmWindowsVisit", [](void* data) {
                       return OzmWindowsVisit(
                           [](int window, void* array) { return record_action(&window, array); }, nullptr,
                           data);
                   });
}

int OzmUtilCollectFamtableInstance(const OzmFamtable* table, OzmArray* instances) {
    return collect("OzmUtilCollectFamtableInstance()", instances, sizeof(OzmFaminstance),
                   "OzmFamtableInstanceAction", "OzmFamtableInstanceFilter", "OzmFamtableInstanceVisit",
                   [&](void* data) {
                       return OzmFamtableInstanceVisit(
                           table,
                           [](OzmFaminstance* instance, int status, void* array) {
                               return OzmUtilCollectItemPtrVisitAction(instance, status, array);
                           },
                           [](OzmFaminstance*, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

int OzmUtilCollectFamtableItem(const OzmFamtable* table, OzmArray* items) {
    return collect("OzmUtilCollectFamtableItem()", items, sizeof(OzmFamtableItem), "OzmFamtableItemAction",
                   "OzmFamtableItemFilter", "OzmFamtableItemVisit", [&](void* data) {
                       return OzmFamtableItemVisit(
                           table,
                           [](OzmFamtableItem* item, int status, void* array) {
                               return OzmUtilCollectItemPtrVisitAction(item, status, array);
                           },
                           [](OzmFamtableItem*, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

int OzmUtilCollectRelset(OzmMdl solid, OzmArray* relsets) {
    return collect("OzmUtilCollectRelset()", relsets, sizeof(OzmRelset), "OzmSolidRelsetVisitAction", "",
                   "OzmSolidRelsetVisit", [&](void* data) {
                       return OzmSolidRelsetVisit(
                           solid, [](OzmRelset* relset, void* array) { return record_action(relset, array); },
                           nullptr, data);
                   });
}

int OzmUtilCollectSolidXsec(OzmMdl solid, OzmArray* sections) {
    return collect("OzmUtilCollectSolidXsec()", sections, sizeof(OzmXsec), "OzmSolidXsecVisitAction", "",
                   "OzmSolidXsecVisit", [&](void* data) {
                       return OzmSolidXsecVisit(
                           solid, [](OzmXsec* section, void* array) { return record_action(section, array); },
                           nullptr, data);
                   });
}

int OzmUtilCollectSolidAnalysis(OzmMdl solid, OzmArray* analyses) {
    return collect("OzmUtilCollectSolidAnalysis()", analyses, sizeof(OzmAnalysis), "OzmAnalysisVisitAction",
                   "OzmAnalysisFilterAction", "OzmSolidAnalysisVisit", [&](void* data) {
                       return OzmSolidAnalysisVisit(
                           solid,
                           [](OzmAnalysis analysis, int status, void* array) {
                               return OzmUtilCollectItemStatusVisitAction(analysis, status, array);
                           },
                           [](OzmAnalysis, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

int OzmUtilCollectMfgTools(OzmMdl mfg, OzmArray* tools) {
    return collect("OzmUtilCollectMfgTools()", tools, sizeof(OzmTool), "OzmMfgToolAction", "",
                   "OzmMfgToolVisit", [&](void* data) {
                       return OzmMfgToolVisit(
                           mfg, [](OzmTool* tool, void* array) { return record_action(tool, array); },
                           nullptr, data);
                   });
}

int OzmUtilCollectExtobjReferences(const OzmExtobj* object, OzmArray* references) {
    return collect("OzmUtilCollectExtobjReferences()", references, sizeof(testlib::ExtobjRefRecord),
                   "OzmExtobjRefVisitAction", "OzmExtobjRefFilterAction", "OzmExtobjRefVisit",
                   [&](void* data) {
                       return OzmExtobjRefVisit(
                           object, OzmUtilCollectExtobjRefVisitAction,
                           [](OzmExtobjRef*, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

int OzmUtilCollectCurveComponents(OzmCurve curve, OzmArray* components) {
    return collect("OzmUtilCollectCurveComponents()", components, sizeof(testlib::CurveCompRecord),
                   "OzmCurveCompAction", "OzmCurveCompFilter", "OzmCurveCompVisit", [&](void* data) {
                       return OzmCurveCompVisit(
                           curve,
                           [](OzmCurve composite, OzmCurve component, int index, OzmBoolean flip, int status,
                              void* array) {
                               return OzmUtilCollectCurveCompVisitAction(composite, component, index, flip,
                                                                         status, array);
                           },
                           [](OzmCurve, OzmCurve, int, OzmBoolean, void*) { return OzmUtilDefaultFilter(); },
                           data);
                   });
}

int OzmUtilCollectAnimFrames(OzmAnimmovie movie, OzmArray* frames) {
    return collect(
        "OzmUtilCollectAnimFrames()", frames, sizeof(OzmAnimframe), "OzmAnimFrameAct", "OzmAnimFrameAct",
        "OzmAnimmovieFrameVisit", [&](void* data) {
            return OzmAnimmovieFrameVisit(
                movie,
                [](OzmAnimframe frame, void* array) { return OzmUtilCollectItemVisitAction(frame, array); },
                [](OzmAnimframe, void*) { return OzmUtilDefaultFilter(); }, data);
        });
}

int OzmUtilCollectAnimObjects(OzmAnimframe frame, OzmArray* objects) {
    return collect("OzmUtilCollectAnimObjects()", objects, sizeof(OzmAnimobject), "OzmAnimObjAct",
                   "OzmAnimObjAct", "OzmAnimframeObjVisit", [&](void* data) {
                       return OzmAnimframeObjVisit(
                           frame,
                           [](OzmAnimobject object, void* array) {
                               return OzmUtilCollectItemVisitAction(object, array);
                           },
                           [](OzmAnimobject, void*) { return OzmUtilDefaultFilter(); }, data);
                   });
}

int OzmUtilCollectSimprepdataItems(OzmSimprepdata* data, OzmArray* items) {
    return collect("OzmUtilCollectSolidSimpreps()", items, sizeof(OzmSimprepitem), "OzmFunction",
                   "OzmFunction", "OzmSolidSimprepVisit()", [&](void* array) {
                       return OzmSimprepdataitemWalk(
                           data, [](OzmSimprepitem*, void*) { return OzmUtilDefaultFilter(); },
                           [](OzmSimprepitem* item, int status, void* into) {
                               return OzmUtilCollectItemPtrVisitAction(item, status, into);
                           },
                           array);
                   });
}
}
