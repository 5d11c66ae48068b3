// The few host calls the test collection's utilities make, answered in the test program: a point
// or vector transform by the matrix, a selection's component path and the path's transform.
#pragma once

#include "toolkit/api/ozm_types.h"

struct FakeHost {
    // What OzmAsmcomppathTrfGet hands back.
    OzmMatrix path_transform = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    int transform_calls = 0;
};

FakeHost& fake_host();
