// The collection tests of a model's quilts, simplified representations, notes, manufacturing tools
// and external objects.
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/simprep_data.h"
#include "toolkit/utils/testlib/collect_actions.h"
#include "toolkit/utils/testlib/collection_tests.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/detail/collection_support.h"
#include "toolkit/utils/testlib/string_utils.h"

#include <string>

namespace {

using namespace testlib::collection;

// The class of the external objects the test looks for.
constexpr char16_t kExtobjClass[] = u"Mekvora";

} // namespace

extern "C" {

int OzmTestCollectSolidQuilts(void* model, int) {
    write("\n# Solid quilts\n");
    OzmArray quilts = nullptr;
    const int status = OzmUtilCollectSolidQuilts(*static_cast<OzmMdl*>(model), &quilts);
    if (status != 0) {
        return status;
    }
    return write_names("OzmTestCollectSolidQuilts()", &quilts, "Number of solid quilts:\t", true,
                       OZM_TYPE_QUILT);
}

int OzmTestCollectModelNotes(void* model, int) {
    write("\n# Model notes\n");
    if (!model) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmArray notes = nullptr;
    const int status = OzmUtilCollectModelNotes(*static_cast<OzmMdl*>(model), &notes);
    if (status != 0) {
        return status;
    }
    return write_names("OzmTestCollectModelNotes()", &notes, "Number of notes:\t", true);
}

int OzmTestCollectSolidSimpreps(void* model, int) {
    const char* self = "OzmTestCollectSolidSimpreps()";
    write("\n# Solid simprep\n");
    OzmArray simpreps = nullptr;
    int status = OzmUtilCollectSolidSimpreps(*static_cast<OzmMdl*>(model), &simpreps);
    if (status != 0) {
        return status;
    }
    int size = 0;
    status = reported("OzmArraySizeGet()", self, OzmArraySizeGet(simpreps, &size));
    write("Number of simp reps:\t" + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        const OzmSimprep& simprep = static_cast<OzmSimprep*>(simpreps)[i];
        OzmSimprepdata* data = nullptr;
        OzmName name = {};
        status = reported("OzmSimprepdataGet()", self, OzmSimprepdataGet(&simprep, &data));
        if (status == 0) {
            status = reported("OzmSimprepdataNameGet()", self, OzmSimprepdataNameGet(data, name));
            status = reported("OzmSimprepdataFree()", self, OzmSimprepdataFree(&data));
        }
        write(testlib::narrow(name) + "\n");
    }
    return reported("OzmArrayFree()", self, OzmArrayFree(&simpreps));
}

int OzmTestCollectMfgTools(void* model, int) {
    const char* self = "OzmTestCollectMfgTools()";
    write("\n# Manufacturing tools\n");
    if (!model) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmArray tools = nullptr;
    int status = OzmUtilCollectMfgTools(*static_cast<OzmMdl*>(model), &tools);
    if (status != 0) {
        return status;
    }
    int size = 0;
    status = reported("OzmArraySizeGet()", self, OzmArraySizeGet(tools, &size));
    write("Number of mfg tools:\t" + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        int type = -1;
        status = reported("OzmToolTypeGet()", self, OzmToolTypeGet(&static_cast<OzmTool*>(tools)[i], &type));
        write(std::string(type_name(tool_types, type)) + "\n");
    }
    return reported("OzmArrayFree()", self, OzmArrayFree(&tools));
}

int OzmTestCollectExtobj(void* model, int) {
    const char* self = "OzmTestCollectExtobj()";
    write("\n# External objects\n");
    if (!model) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmArray objects = nullptr;
    int status = OzmUtilCollectExtobj(*static_cast<OzmMdl*>(model), kExtobjClass, &objects);
    if (status != 0) {
        return status;
    }
    int size = 0;
    status = reported("OzmArraySizeGet()", self, OzmArraySizeGet(objects, &size));
    write("Number of external objects:\t" + std::to_string(size) + "\n");
    for (int i = 0; i < size; ++i) {
        OzmArray references = nullptr;
        if (OzmUtilCollectExtobjReferences(&static_cast<OzmExtobj*>(objects)[i], &references) != 0) {
            continue;
        }
        int count = 0;
        status = reported("OzmArraySizeGet()", self, OzmArraySizeGet(references, &count));
        write("\t" + std::to_string(count) + " external object references:\n");
        for (int j = 0; j < count; ++j) {
            int type = 0;
            if (OzmExtobjReftypeGet(&static_cast<testlib::ExtobjRefRecord*>(references)[j].reference,
                                    &type) == 0) {
                write("\tref type: " + std::to_string(type) + "\n");
            }
        }
        status = reported("OzmArrayFree()", self, OzmArrayFree(&references));
    }
    return reported("OzmArrayFree()", self, OzmArrayFree(&objects));
}
}
