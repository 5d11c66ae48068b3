#include "toolkit/utils/testlib/collection_tests.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/string_utils.h"
#include "toolkit/utils/testlib/test_log.h"

#include <string>

namespace {

FILE* collection_output = nullptr;

FILE* output() {
    return collection_output ? collection_output : btk_stderr();
}

void write(const std::string& text) {
    btk_fputs(text.c_str(), output());
}

int reported(const char* call, const char* test, int status) {
    tk_test_call_report(call, test, status, status != 0);
    return status;
}

} // namespace

extern "C" {

FILE* tk_collection_output_open() {
    collection_output = tk_test_marked_open("visitcollect.dat", "a");
    return output();
}

void tk_collection_output_close() {
    if (collection_output) {
        btk_fclose(collection_output);
        collection_output = nullptr;
    }
}

int OzmTestCollectSolidCsys(void* model, int) {
    const char* self = "OzmTestCollectSolidCsys()";
    write("\n# Solid CSYS\n");
    OzmArray csys = nullptr;
    int status = OzmUtilCollectSolidCsys(*static_cast<OzmMdl*>(model), &csys);
    if (status == OZM_TK_E_NOT_FOUND) {
        // A model without coordinate systems still gets its count.
        write("Number of solid csys:\t0\n");
        return status;
    }
    if (status != 0) {
        return status;
    }
    int size = 0;
    status = reported("OzmArraySizeGet()", self, OzmArraySizeGet(csys, &size));
    write("Number of solid csys:\t" + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        // Coordinate systems are visited as geometry items already.
        const OzmModelitem item = static_cast<OzmCsys*>(csys)[i];
        OzmName name = {};
        status = reported("OzmModelitemNameGet()", self, OzmModelitemNameGet(&item, name));
        write(testlib::narrow(name) + "\n");
    }
    status = reported("OzmArrayFree()", self, OzmArrayFree(&csys));
    return status;
}
}
