#include "toolkit/utils/tests/testlib_fake_host.h"

#include "toolkit/api/ozm_calls.h"

FakeHost& fake_host() {
    static FakeHost host;
    return host;
}

extern "C" int OzmPntTrfEval(const double* point, OzmMatrix matrix, double* result) {
    ++fake_host().transform_calls;
    for (int j = 0; j < 3; ++j) {
        result[j] =
            point[0] * matrix[0][j] + point[1] * matrix[1][j] + point[2] * matrix[2][j] + matrix[3][j];
    }
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmVectorTrfEval(const double* vector, OzmMatrix matrix, double* result) {
    ++fake_host().transform_calls;
    for (int j = 0; j < 3; ++j) {
        result[j] = vector[0] * matrix[0][j] + vector[1] * matrix[1][j] + vector[2] * matrix[2][j];
    }
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmSelectionAsmcomppathGet(OzmSelection, OzmAsmcomppath* path) {
    *path = OzmAsmcomppath{};
    return OZM_TK_NO_ERROR;
}

extern "C" int OzmAsmcomppathTrfGet(const OzmAsmcomppath*, OzmBoolean, OzmMatrix matrix) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            matrix[i][j] = fake_host().path_transform[i][j];
        }
    }
    return OZM_TK_NO_ERROR;
}
