/*
 * Gathers what a host visit passes over into a toolkit array, or picks out a single item. The
 * collecting actions differ only in what they hand to one shared append: the handle itself, the
 * structure it points to, or a record built on the stack. The finding actions write through the
 * visit's data pointer and stop the visit by their return value. Both kinds log under two global
 * labels, which have to be set before the visit starts.
 */
#include "toolkit/utils/testlib/collect_actions.h"

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/test_log.h"

namespace testlib {

// A surface handle is itself the OzmSurface value, while an axis or coordinate-system handle
// points to a structure that is copied out. A `kind.type` that does not match the visited handle
// would therefore misread memory.
int geomitem_of(void* handle, const OzmModelitem& kind, OzmModelitem* item) {
    switch (kind.type) {
    case OZM_TYPE_SURFACE: {
        const int status = OzmSurfaceToGeomitem(kind.owner, static_cast<OzmSurface>(handle), item);
        tk_test_call_report("OzmSurfaceToGeomitem", "OzmUtilGeomitemByNameVisitAction", status, status != 0);
        return status;
    }
    case OZM_TYPE_AXIS: {
        const int status = OzmAxisToGeomitem(kind.owner, *static_cast<const OzmAxis*>(handle), item);
        tk_test_call_report("OzmAxisToGeomitem", "OzmUtilGeomitemByNameVisitAction", status, status != 0);
        return status;
    }
    case OZM_TYPE_CSYS: {
        const int status = OzmCsysToGeomitem(kind.owner, *static_cast<const OzmCsys*>(handle), item);
        tk_test_call_report("OzmCsysToGeomitem", "OzmUtilGeomitemByNameVisitAction", status, status != 0);
        return status;
    }
    default:
        return OZM_TK_GENERAL_ERROR;
    }
}

} // namespace testlib

extern "C" {

// Only the pointer is kept, so the text has to stay alive until the visit ends.
const char* tk_collect_action_label = "";
const char* tk_collect_filter_label = "";

int OzmUtilCollect2ParamDBVisitAction(void* item, void* data) {
    tk_test_call_report(tk_collect_action_label, "OzmUtilCollect2ParamDBVisitAction", 0, 0);
    return OzmArrayObjectAdd(static_cast<OzmArray*>(data), -1, 1, item);
}

// Passes the address of the parameter, so the element stored is the handle and the array's
// elements must be pointer-sized.
int OzmUtilCollectItemVisitAction(void* item, void* data) {
    return OzmUtilCollect2ParamDBVisitAction(&item, data);
}

int OzmUtilCollectItemStatusVisitAction(void* item, int, void* data) {
    return OzmUtilCollect2ParamDBVisitAction(&item, data);
}

// Here `item` already points to the element, so the structure behind it is appended instead of the
// pointer.
int OzmUtilCollectItemPtrVisitAction(void* item, int, void* data) {
    return OzmUtilCollect2ParamDBVisitAction(item, data);
}

int OzmUtilCollectExtobjRefVisitAction(OzmModelitem* reference, int a, int, int b, void* data) {
    testlib::ExtobjRefRecord record{*reference, a, b};
    return OzmUtilCollect2ParamDBVisitAction(&record, data);
}

int OzmUtilCollectCurveCompVisitAction(void* curve, void* component, int index, int flip, int, void* data) {
    testlib::CurveCompRecord record{curve, component, index, flip};
    return OzmUtilCollect2ParamDBVisitAction(&record, data);
}

int OzmUtilCollectElemtreeElementVisitAction(OzmElement, OzmElement element, OzmElempath path, void* data) {
    const char* self = "OzmUtilCollectElemtreeElementVisitAction";
    testlib::ElemtreeElementRecord record{element, nullptr};
    // The record gets a path of its own to copy into; if that allocation fails, nothing is
    // appended.
    int status = OzmElempathAlloc(&record.path);
    tk_test_call_report("OzmElempathAlloc", self, status, status != 0);
    if (status != 0) {
        return status;
    }
    status = OzmElempathCopy(path, record.path);
    tk_test_call_report("OzmElempathCopy", self, status, status != 0);
    return OzmUtilCollect2ParamDBVisitAction(&record, data);
}

int OzmUtilDefaultFilter() {
    tk_test_call_report(tk_collect_filter_label, "OzmUtilDefaultFilter", 0, 0);
    return OZM_TK_NO_ERROR;
}

int OzmUtilFindModelitemVisitAction(OzmModelitem* item, int, void* result) {
    tk_test_call_report(tk_collect_action_label, "OzmUtilFindModelitemVisitAction()", 0, 0);
    *static_cast<OzmModelitem*>(result) = *item;
    return OZM_TK_USER_ABORT;
}

// `result` is both input and output: its type and owner choose the conversion, then the found item
// overwrites them.
int OzmUtilGeomitemByNameVisitAction(void* handle, int, void* result) {
    OzmModelitem item{};
    const int status = testlib::geomitem_of(handle, *static_cast<OzmModelitem*>(result), &item);
    if (status != 0) {
        return status;
    }
    return OzmUtilFindModelitemVisitAction(&item, 0, result);
}
}
