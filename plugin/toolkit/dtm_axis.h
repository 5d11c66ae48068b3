// CKRZ_DtmAxis: a datum axis through a cylindrical hole surface, named by a pattern.
#pragma once

#include "toolkit/api/ozm_types.h"

class CKRZ_DtmAxis {
public:
    virtual ~CKRZ_DtmAxis() = default;

    // The axis goes into the target model's selection, or into the model that owns the surface in
    // its component path. Its name: the pattern (31 characters) with "<ID-AXIS>" and "<ID-SRF>"
    // replaced, or "A_<axis>_SRF_<surface>". The first failing step's status.
    static int CreateThrough(OzmSelection surface, const char16_t* pattern, OzmModelitem* feature,
                             OzmSelection target);
};
