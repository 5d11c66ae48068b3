// A plug-in for kormo: at start it runs the collection tests that need only a model over the session's
// current model, so that "visitcollect.dat" and the test log show the host's own visits.
#include "plugin/base/host_binding.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collection_tests.h"
#include "toolkit/utils/testlib/test_log.h"

#define COLLECTION_EXPORT extern "C" __attribute__((visibility("default")))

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

COLLECTION_EXPORT int user_initialize_plus(int argc, char** argv, const char* version, const char* build, int,
                                           char16_t* skew_message, const char* text_dir,
                                           const char16_t* exec_path_wide, const char* exec_path,
                                           int application_id, int spare, const OzmHostFunctionEntry* table,
                                           int table_count, int language_key) {
    // The fields of the start record in their order.
    const tvq::HostStart start{argc,     argv,           version,     build,          skew_message,
                               text_dir, exec_path_wide, exec_path,   application_id, spare,
                               table,    table_count,    language_key};
    return tvq::attach_to_host(start, run_collection);
}

COLLECTION_EXPORT void user_terminate_plus() {}
