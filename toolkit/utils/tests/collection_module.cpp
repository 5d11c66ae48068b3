// A plug-in for kormo: at start it runs the collection tests that need only a model over the session's
// current model, so that "visitcollect.dat" and the test log show the host's own visits.
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collection_tests.h"
#include "toolkit/utils/testlib/test_log.h"
#include "toolkit/utils/tests/kormo_module.h"

namespace {

int run_collection(int, char**, const char* version, const char* build, char16_t*) {
    OzmMdl model = nullptr;
    if (OzmMdlCurrentGet(&model) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    tk_test_log_start("collection", version, build);
    tk_collection_output_open();
    const OzmMenubuttonAction tests[] = {
        OzmTestCollectSolidCsys,     OzmTestCollectSolidAxis,     OzmTestCollectSolidQuilts,
        OzmTestCollectSolidSurfaces, OzmTestCollectSolidSimpreps, OzmTestCollectModelNotes,
        OzmTestCollectMfgTools,      OzmTestCollectExtobj,        OzmTestCollectDimensions};
    for (const OzmMenubuttonAction test : tests) {
        // Each test reports its own calls; its status shows in the log.
        test(&model, 0);
    }
    tk_collection_output_close();
    tk_test_log_close();
    return 0;
}

} // namespace

TK_TEST_MODULE_ENTRIES(run_collection)
