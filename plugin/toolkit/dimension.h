// CKRZ_Dimension: the dimensions of a feature as records holding everything the hole chart writes
// about a dimension (value, tolerances, decimals, symbol, the texts around the value and the
// tolerance-table label).
#pragma once

#include "toolkit/api/ozm_types.h"

class CKRZ_Dimension {
public:
    virtual ~CKRZ_Dimension() = default;

    struct SDimData {
        int driven = 0;
        int decimals = 0;
        double value = 0;
        double nominal = 0;
        double upper = 0;
        double lower = 0; // the host's lower tolerance with its sign reversed
        char16_t symbol[32] = {};
        char16_t value_text[256] = {};
        char16_t prefix[256] = {};
        char16_t suffix[256] = {};
        int has_tollabel = 0;
        char16_t tol_table[32] = {};
        int tol_column = -1;
        char16_t tol_label[32] = {};
        OzmDimension dimension{-1, -1, nullptr};
        int type = -1;
    };

    struct CVisit {
        static int FeatureDimensionGetDimensions(OzmDimension* dimension, int status, void* array);
    };

    // The array (freed first when given) becomes a host array of SDimData; an inactive feature
    // leaves it empty.
    static int GetFeatureDimensions(const OzmModelitem* feature, OzmArray* array);
    static int GetKRZ_DimensionFromOzmDimension(const OzmDimension* dimension, SDimData* record);
};
