// The visit actions and filters the test collection's collectors share: each
// action appends the visited item to the toolkit array whose variable the
// visit's data points to, the "find" actions copy the first accepted item and
// end the visit. The labels name the collector's action and filter in the
// test log.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// Set by each collector before its visit; empty texts until then.
extern const char* tk_collect_action_label;
extern const char* tk_collect_filter_label;

// Appends one element copied from `item` to *(OzmArray*)data; the append's status.
int OzmUtilCollect2ParamDBVisitAction(void* item, void* data);
int OzmUtilCollectItemVisitAction(void* item, void* data);
int OzmUtilCollectItemStatusVisitAction(void* item, int status, void* data);
int OzmUtilCollectItemPtrVisitAction(void* item, int status, void* data);
// Appends {reference, a, b}.
int OzmUtilCollectExtobjRefVisitAction(OzmModelitem* reference, int a, int ignored, int b, void* data);
// Appends {curve, component, index, flip}.
int OzmUtilCollectCurveCompVisitAction(void* curve, void* component, int index, int flip, int ignored,
                                       void* data);
// Appends {element, a copy of the visited path} (testlib::ElemtreeElementRecord).
int OzmUtilCollectElemtreeElementVisitAction(OzmElement tree, OzmElement element, OzmElempath path,
                                             void* data);
int OzmUtilDefaultFilter();
// Copies the visited item into the item `result` points to; -3 ends the visit.
int OzmUtilFindModelitemVisitAction(OzmModelitem* item, int ignored, void* result);
// The visited surface, axis or coordinate system as a geometry item, by the result item's preset type
// (its owner for a surface); -1 for another type.
int OzmUtilGeomitemByNameVisitAction(void* handle, int ignored, void* result);
}

namespace testlib {

// The record appended for an external-object reference.
struct ExtobjRefRecord {
    OzmModelitem reference;
    int first;
    int second;
};

// The record appended for a component of a composite curve.
struct CurveCompRecord {
    void* curve;
    void* component;
    int index;
    int flip;
};

// The record appended for an element of an element tree; the path is the record's own.
struct ElemtreeElementRecord {
    OzmElement element;
    OzmElempath path;
};

// The geometry item of a visited surface (turned by the host), axis or coordinate system (model items
// already), by the type preset in `kind`; -1 for another type.
int geomitem_of(void* handle, const OzmModelitem& kind, OzmModelitem* item);

} // namespace testlib
