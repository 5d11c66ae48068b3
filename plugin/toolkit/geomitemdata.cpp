#include "plugin/toolkit/geomitemdata.h"

#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <cstring>

namespace {

enum class Wanted { point, line, csys };

struct Names {
    const char16_t* log_name;
    const char16_t* visit_label;
    const char16_t* visit_status;
    int not_found;
    const char16_t* type_label;
};

Names names_of(Wanted wanted) {
    switch (wanted) {
    case Wanted::point:
        return {u"CKRZ_Geomitemdata::CSelection::PointdataGet()", u"OzmFeatureGeomitemVisit(OZM_POINT)",
                u"OZM_TK_E_NOT_FOUND", OZM_TK_E_NOT_FOUND, u"Geom.type != OZM_POINT"};
    case Wanted::line:
        return {u"CKRZ_Geomitemdata::CSelection::LinedataGet()", u"OzmFeatureGeomitemVisit(CURVE,EDGE,AXIS)",
                u"OZM_TK_E_NOT_FOUND", OZM_TK_E_NOT_FOUND, u"Geom.type != LINE"};
    case Wanted::csys:
        break;
    }
    return {u"CKRZ_Geomitemdata::CSelection::CsysdataGet()", u"OzmFeatureGeomitemVisit(OZM_CSYS)",
            u"OZM_TK_BAD_INPUTS", OZM_TK_BAD_INPUTS, u"Geom.type != CSYS"};
}

bool type_fits(Wanted wanted, int type) {
    switch (wanted) {
    case Wanted::point:
        return type == OZM_TYPE_POINT;
    case Wanted::line:
        return type == OZM_TYPE_EDGE || type == OZM_TYPE_AXIS || type == OZM_TYPE_CURVE;
    case Wanted::csys:
        break;
    }
    return type == OZM_TYPE_CSYS;
}

bool failed(const Names& n, const char16_t* label, int status) {
    CKRZ_Text::TrailResult(label, n.log_name, status, status != 0);
    return status != 0;
}

// Steps common to the three reads: the selected item, a feature replaced by its first item of the
// wanted kind, the type check and the feature query. 0 or the status to return.
int selected_item(OzmSelection selection, Wanted wanted, const Names& n, OzmModelitem& item) {
    int status = OzmSelectionModelitemGet(selection, &item);
    if (failed(n, u"OzmSelectionModelitemGet()", status)) {
        return status;
    }
    if (item.type == OZM_TYPE_FEATURE) {
        OzmModelitem feature = item;
        static const int point_types[] = {OZM_TYPE_POINT, 0, 0};
        static const int line_types[] = {OZM_TYPE_CURVE, OZM_TYPE_EDGE, OZM_TYPE_AXIS};
        static const int csys_types[] = {OZM_TYPE_CSYS, 0, 0};
        const int* tried = wanted == Wanted::point  ? point_types
                           : wanted == Wanted::line ? line_types
                                                    : csys_types;
        bool found = false;
        for (int i = 0; i < 3 && tried[i] != 0; ++i) {
            if (OzmFeatureGeomitemVisit(&feature, tried[i], CKRZ_Tools::CVisit::FeatureGeomitemGetFirst,
                                        nullptr, &item) == OZM_TK_E_FOUND) {
                found = true;
                break;
            }
        }
        if (!found) {
            CKRZ_Text::TrailFixedResult(n.visit_label, n.log_name, n.visit_status);
            return n.not_found;
        }
    }
    if (!type_fits(wanted, item.type)) {
        CKRZ_Text::TrailFixedResult(n.type_label, n.log_name, u"OZM_TK_BAD_INPUTS");
        return OZM_TK_BAD_INPUTS;
    }
    OzmModelitem feature{};
    status = OzmGeomitemFeatureGet(&item, &feature);
    failed(n, u"OzmGeomitemFeatureGet()", status);
    return status;
}

// The transformation from the owner model to the top model; without one the identity stands.
int top_transform(OzmSelection selection, const Names& n, OzmMatrix matrix) {
    OzmAsmcomppath path{};
    int status = OzmSelectionAsmcomppathGet(selection, &path);
    if (failed(n, u"OzmSelectionAsmcomppathGet()", status)) {
        return status;
    }
    CKRZ_Tools::CCompute::MatrixCopy(nullptr, matrix);
    int trf = OzmAsmcomppathTrfGet(&path, 1, matrix);
    CKRZ_Text::TrailResult(u"OzmAsmcomppathTrfGet()", n.log_name, trf, trf != 0);
    return OZM_TK_NO_ERROR;
}

void copy3(const double* from, double* to) {
    std::memcpy(to, from, 3 * sizeof(double));
}

} // namespace

int CKRZ_Geomitemdata::CSelection::PointdataGet(OzmSelection selection, SPoint* point) {
    Names n = names_of(Wanted::point);
    const CKRZ_TrailScope trail(n.log_name);
    OzmModelitem item{};
    if (int status = selected_item(selection, Wanted::point, n, item)) {
        return status;
    }
    OzmPoint handle{};
    double position[3] = {0, 0, 0};
    int status = OzmGeomitemToPoint(&item, &handle);
    if (failed(n, u"OzmGeomitemToPoint()", status)) {
        return status;
    }
    status = OzmPointCoordGet(&handle, position);
    if (failed(n, u"OzmPointCoordGet()", status)) {
        return status;
    }
    if (point) {
        OzmMatrix matrix;
        if ((status = top_transform(selection, n, matrix))) {
            return status;
        }
        OzmPntTrfEval(position, matrix, point->position);
    }
    return OZM_TK_NO_ERROR;
}

int CKRZ_Geomitemdata::CSelection::LinedataGet(OzmSelection selection, SLine* line, SLine* top_line) {
    Names n = names_of(Wanted::line);
    const CKRZ_TrailScope trail(n.log_name);
    OzmModelitem item{};
    if (int status = selected_item(selection, Wanted::line, n, item)) {
        return status;
    }
    OzmGeomitemdata* data = nullptr;
    int status = OzmGeomitemdataGet(&item, &data);
    if (failed(n, u"OzmGeomitemdataGet()", status)) {
        return status;
    }
    SLine own;
    own.curve_type = data->curve.type;
    copy3(data->curve.end1, own.end1);
    copy3(data->curve.end2, own.end2);
    int freed = OzmGeomitemdataFree(&data);
    CKRZ_Text::TrailResult(u"OzmGeomitemdataFree()", n.log_name, freed, freed != 0);
    if (line) {
        *line = own;
    }
    if (top_line) {
        OzmMatrix matrix;
        if ((status = top_transform(selection, n, matrix))) {
            return status;
        }
        OzmPntTrfEval(own.end1, matrix, top_line->end1);
        OzmPntTrfEval(own.end2, matrix, top_line->end2);
    }
    return OZM_TK_NO_ERROR;
}

int CKRZ_Geomitemdata::CSelection::CsysdataGet(OzmSelection selection, SCsys* csys, SCsys* top_csys) {
    Names n = names_of(Wanted::csys);
    const CKRZ_TrailScope trail(n.log_name);
    OzmModelitem item{};
    if (int status = selected_item(selection, Wanted::csys, n, item)) {
        return status;
    }
    OzmGeomitemdata* data = nullptr;
    int status = OzmGeomitemdataGet(&item, &data);
    if (failed(n, u"OzmGeomitemdataGet()", status)) {
        return status;
    }
    SCsys own;
    copy3(data->csys.x_vector, own.x);
    copy3(data->csys.y_vector, own.y);
    copy3(data->csys.z_vector, own.z);
    copy3(data->csys.origin, own.origin);
    int freed = OzmGeomitemdataFree(&data);
    CKRZ_Text::TrailResult(u"OzmGeomitemdataFree()", n.log_name, freed, freed != 0);
    if (csys) {
        *csys = own;
    }
    if (top_csys) {
        OzmMatrix matrix;
        if ((status = top_transform(selection, n, matrix))) {
            return status;
        }
        OzmPntTrfEval(own.origin, matrix, top_csys->origin);
        double* axes[3] = {top_csys->x, top_csys->y, top_csys->z};
        const double* own_axes[3] = {own.x, own.y, own.z};
        for (int i = 0; i < 3; ++i) {
            OzmVectorTrfEval(own_axes[i], matrix, axes[i]);
            CKRZ_Tools::CCompute::VectorNormalize(axes[i]);
        }
    }
    return OZM_TK_NO_ERROR;
}
