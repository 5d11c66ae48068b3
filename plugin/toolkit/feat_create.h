// CKRZ_FeatCreate: datum features made from host element trees; a datum point at offsets from a
// coordinate system (and its later move), and a coordinate system placed on origin references and
// oriented by two axis references.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <vector>

class CKRZ_FeatCreate {
public:
    virtual ~CKRZ_FeatCreate() = default;

    struct CTools {
        // The feature goes into the model that owns the selected item, in the selection's path;
        // with a selection output, that of the feature's first geometry item of the type.
        static int Create(OzmSelection target, OzmElement tree, int item_type, OzmModelitem* feature,
                          OzmSelection* selection);
    };

    struct CDtmPnt {
        static int OffsetCsys(OzmSelection csys, OzmSelection target, double x, double y, double z,
                              OzmModelitem* feature);
        // -12 when every offset is within 1e-5 of the wanted one.
        static int OffsetCsysUpdate(const OzmModelitem* feature, double x, double y, double z);
    };

    struct CDtmCsys {
        // Axis codes: reference direction (O, X, Y, Z), the new axis (X, Y, Z), flip (0, 1).
        static int CsysConstraintsOrient(OzmSelection target, const std::vector<OzmSelection>& origins,
                                         OzmSelection axis1, const char16_t* code1, OzmSelection axis2,
                                         const char16_t* code2, OzmModelitem* feature,
                                         OzmSelection* selection);
    };
};
