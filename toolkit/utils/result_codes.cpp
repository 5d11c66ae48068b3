#include "toolkit/utils/result_codes.h"

#include "toolkit/api/ozm_types.h"

namespace {

struct ResultEntry {
    int internal;
    int status;
};

constexpr ResultEntry kResults[] = {
    {0, OZM_TK_NO_ERROR},       {4, OZM_TK_E_NOT_FOUND},
    {9, OZM_TK_CANT_OPEN},      {13, OZM_TK_NOT_IMPLEMENTED},
    {26, OZM_TK_ABORT},         {28, OZM_TK_INVALID_NAME},
    {52, OZM_TK_INVALID_TYPE},  {65, OZM_TK_OUT_OF_MEMORY},
    {89, OZM_TK_CANT_ACCESS},   {92, OZM_TK_BAD_INPUTS},
    {99, OZM_TK_NOT_VALID},     {171, OZM_TK_NOT_VALID},
    {102, OZM_TK_NO_CHANGE},    {-1, OZM_TK_NOT_EXIST},
    {112, OZM_TK_INVALID_ITEM}, {125, OZM_TK_E_FOUND},
    {127, OZM_TK_CANT_WRITE},   {137, OZM_TK_CONTINUE},
    {138, OZM_TK_USER_ABORT},   {323, OZM_TK_EMPTY},
    {329, OZM_TK_INVALID_DIR},  {367, OZM_TK_E_AMBIGUOUS},
    {370, OZM_TK_BAD_CONTEXT},  {386, -40},
    {387, OZM_TK_INVALID_FILE}, {398, -66}, // OZM_TK_CHECK_LAST_ERROR
};

} // namespace

extern "C" int tk_internal_result_status(int code) {
    for (const ResultEntry& entry : kResults) {
        if (entry.internal == code) {
            return entry.status;
        }
    }
    return OZM_TK_GENERAL_ERROR;
}
