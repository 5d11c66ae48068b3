#include "toolkit/utils/client/geomitem_data.h"

#include "toolkit/host/host_route.h"
#include "toolkit/host/host_routed.h"

#include <cstddef>

namespace {

bool_t code_doubles(XDR* xdrs, double* values, int count) {
    for (int i = 0; i < count; ++i) {
        if (!xdr_double_ordered(xdrs, &values[i])) {
            return 0;
        }
    }
    return 1;
}

bool_t code_curve(XDR* xdrs, OzmCurvedata* curve) {
    return xdr_int(xdrs, &curve->type) && code_doubles(xdrs, curve->end1, 3) &&
           code_doubles(xdrs, curve->end2, 3) && code_doubles(xdrs, curve->origin, 3) &&
           code_doubles(xdrs, curve->vector1, 3) && code_doubles(xdrs, curve->vector2, 3) &&
           code_doubles(xdrs, &curve->radius, 1) && code_doubles(xdrs, &curve->start_angle, 1) &&
           code_doubles(xdrs, &curve->end_angle, 1);
}

bool_t code_csys(XDR* xdrs, OzmCsysdata* csys) {
    return code_doubles(xdrs, csys->x_vector, 3) && code_doubles(xdrs, csys->y_vector, 3) &&
           code_doubles(xdrs, csys->z_vector, 3) && code_doubles(xdrs, csys->origin, 3);
}

} // namespace

extern "C" bool_t xdr_ozm_geomitemdata(XDR* xdrs, void* record) {
    auto* data = static_cast<OzmGeomitemdata*>(record);
    // The record is flat: freeing it is its block's, which the pointer coder frees.
    if (xdrs->x_op == XDR_FREE) {
        return 1;
    }
    return xdr_int(xdrs, &data->obj_type) && code_curve(xdrs, &data->curve) && code_csys(xdrs, &data->csys);
}

extern "C" bool_t xdr_ozm_geomitemdata_pointer(XDR* xdrs, OzmGeomitemdata** data) {
    return xdr_ozm_pointer(xdrs, reinterpret_cast<void**>(data), sizeof(OzmGeomitemdata),
                           xdr_ozm_geomitemdata);
}

extern "C" int OzmGeomitemdataFree(OzmGeomitemdata** data) {
    if (tk_host_bound()) {
        return tk_host_OzmGeomitemdataFree(data);
    }
    if (data == nullptr || *data == nullptr) {
        return OZM_TK_BAD_INPUTS;
    }
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_ozm_geomitemdata_pointer), reinterpret_cast<char*>(data));
    *data = nullptr;
    return OZM_TK_NO_ERROR;
}

extern "C" int tk_geomitemdata_sent_free(OzmGeomitemdata** data) {
    return OzmGeomitemdataFree(data);
}
