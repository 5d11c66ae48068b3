// A toolkit application that starts a CAD session and visits the items of the session's part through
// the test collection's collectors and through visits of its own: the session calls the actions and
// filters back by their callback indexes, and an action may call the session again while it visits.
#include "toolkit/api/ozm_calls.h"
#include "toolkit/async/app/app_start.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/utils/client/object_calls.h"
#include "toolkit/utils/testlib/collectors.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"

#include <cstdio>
#include <string>

TK_MODULE_VERSION(340000000, "2019292");

namespace {

// The items a visit met, as "type:id" texts.
struct Seen {
    std::string items;
    int stop_at = -1;
};

std::string ids_of(int status, OzmArray array) {
    std::string text = std::to_string(status);
    int size = 0;
    if (status == OZM_TK_NO_ERROR && OzmArraySizeGet(array, &size) == OZM_TK_NO_ERROR) {
        for (int i = 0; i < size; ++i) {
            text += " " + std::to_string(static_cast<const OzmModelitem*>(array)[i].id);
        }
        OzmArrayFree(&array);
    }
    return text;
}

// Names the item's owner through a call of its own, made while the session waits for the answer.
int note_feature(OzmModelitem* feature, int, void* data) {
    auto* seen = static_cast<Seen*>(data);
    OzmName owner = {};
    OzmMdlNameGet(feature->owner, owner);
    seen->items += " " + std::to_string(feature->type) + ":" + std::to_string(feature->id) + "@" +
                   btk::u16::narrow(owner);
    return feature->id == seen->stop_at ? OZM_TK_E_FOUND : OZM_TK_NO_ERROR;
}

// Lets only the features after the first through.
int skip_first(OzmModelitem* feature, void*) {
    return feature->id == 1 ? OZM_TK_CONTINUE : OZM_TK_NO_ERROR;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: visits_app COMMAND ROOT\n");
        return 2;
    }
    const int started = OzmEngineerStart(argv[1], btk::u16::widen(argv[2]).c_str());
    OzmMdl part = nullptr;
    const int init = OzmSolidInit(u"COLLECT_PART", OZM_MDL_PART, &part);
    std::printf("started=%d init=%d\n", started, init);
    OzmArray items = nullptr;
    int status = OzmUtilCollectSolidCsys(part, &items);
    std::printf("csys=%s\n", ids_of(status, items).c_str());
    status = OzmUtilCollectSolidAxis(part, &items);
    std::printf("axes=%s\n", ids_of(status, items).c_str());
    status = OzmUtilCollectAllFeatures(part, &items);
    std::printf("features=%s\n", ids_of(status, items).c_str());
    // Items travel as type, id and owner: the session finds them in the part it handed out.
    OzmModelitem axis = {};
    const int made = OzmModelitemInit(part, 30, OZM_TYPE_AXIS, &axis);
    OzmModelitem owner_feature = {};
    const int found = OzmGeomitemFeatureGet(&axis, &owner_feature);
    int feature_type = 0;
    const int typed = OzmFeatureTypeGet(&owner_feature, &feature_type);
    OzmMdl model = nullptr;
    const int owned = OzmModelitemMdlGet(&owner_feature, &model);
    std::printf("item=%d %d:%d feature=%d %d:%d type=%d %d model=%d same=%d\n", made, axis.type, axis.id,
                found, owner_feature.type, owner_feature.id, typed, feature_type, owned,
                model == part ? 1 : 0);
    status = OzmUtilCollectFeatureGeomitems(&owner_feature, OZM_TYPE_AXIS, &items);
    std::printf("feature_axes=%s\n", ids_of(status, items).c_str());
    Seen all;
    const int visited = OzmSolidFeatVisit(part, note_feature, nullptr, &all);
    std::printf("visit=%d%s\n", visited, all.items.c_str());
    Seen filtered;
    const int skipped = OzmSolidFeatVisit(part, note_feature, skip_first, &filtered);
    std::printf("filtered=%d%s\n", skipped, filtered.items.c_str());
    Seen stopped;
    stopped.stop_at = 1;
    const int ended = OzmSolidFeatVisit(part, note_feature, nullptr, &stopped);
    std::printf("stopped=%d%s\n", ended, stopped.items.c_str());
    // No action travels as index -1, and the session refuses the visit.
    std::printf("none=%d\n", OzmSolidFeatVisit(part, nullptr, nullptr, nullptr));
    // A search by name turns each visited system or axis into its geometry item in the session.
    OzmModelitem named = {};
    status = OzmUtilFindCsysByName(part, u"cs1", &named);
    std::printf("csys_by_name=%d %d:%d\n", status, named.type, named.id);
    status = OzmUtilFindAxisByName(part, u"a_1", &named);
    std::printf("axis_by_name=%d %d:%d\n", status, named.type, named.id);
    // The line must reach the file also when the process is ended at its exit.
    std::fflush(stdout);
    return 0;
}
