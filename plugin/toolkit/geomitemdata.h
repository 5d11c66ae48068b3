// CKRZ_Geomitemdata::CSelection: the geometry of a selected datum point, straight curve, edge or
// axis, or coordinate system, in the coordinates of its own model and in those of the top model of
// the selection's component path. A selected feature stands for its first active item of the kind.
#pragma once

#include "toolkit/api/ozm_types.h"

class CKRZ_Geomitemdata {
public:
    virtual ~CKRZ_Geomitemdata() = default;

    struct SPoint {
        int kind = 0; // left untouched
        double position[3] = {0, 0, 0};
    };
    struct SLine {
        int curve_type = 0; // left untouched in the top-model form
        double end1[3] = {0, 0, 0};
        double end2[3] = {0, 0, 0};
    };
    struct SCsys {
        double x[3] = {0, 0, 0};
        double y[3] = {0, 0, 0};
        double z[3] = {0, 0, 0};
        double origin[3] = {0, 0, 0};
    };

    struct CSelection {
        // The position in the top model.
        static int PointdataGet(OzmSelection selection, SPoint* point);
        static int LinedataGet(OzmSelection selection, SLine* line, SLine* top_line);
        // The top-model axes have unit length.
        static int CsysdataGet(OzmSelection selection, SCsys* csys, SCsys* top_csys);
    };
};
