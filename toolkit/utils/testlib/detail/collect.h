// The collector template the test collection's collectors share: allocate the
// caller's array, set the labels, run the visit, report it, and free the array
// again when the visit answers anything but 0.
#pragma once

#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collect_actions.h"
#include "toolkit/utils/testlib/test_log.h"

namespace testlib {

// A visit that nothing answered (-4) is no failure of the visit call.
inline int visit_failed(int status) {
    return status != 0 && status != OZM_TK_E_NOT_FOUND;
}

// `caller` is the name the reports carry; `visit` runs with the address of the caller's array variable.
template <class Visit>
int collect(const char* caller, OzmArray* array, int width, const char* action_label,
            const char* filter_label, const char* visit_name, Visit visit) {
    if (!array) {
        return OZM_TK_BAD_INPUTS;
    }
    int status = OzmArrayAlloc(0, width, 1, array);
    tk_test_call_report("OzmArrayAlloc()", caller, status, status != 0);
    if (status != 0) {
        return status;
    }
    tk_collect_action_label = action_label;
    tk_collect_filter_label = filter_label;
    status = visit(static_cast<void*>(array));
    tk_test_call_report(visit_name, caller, status, visit_failed(status));
    if (status != 0) {
        OzmArrayFree(array);
        *array = nullptr;
    }
    return status;
}

} // namespace testlib
