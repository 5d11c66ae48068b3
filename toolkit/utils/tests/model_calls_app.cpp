// A toolkit application that starts a CAD session and hands models to and from it: the part
// "BOLT" by name and type, the assembly "BOLT_ASM" in its representation "LIGHT", each displayed,
// and the names the session gives the handles it got back.
#include "toolkit/async/app/app_start.h"
#include "toolkit/async/version_skew.h"
#include "toolkit/utils/client/object_calls.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdint>
#include <cstdio>
#include <string>

// A module older than any session it is run against, so that both forms of session take it.
TK_MODULE_VERSION(0, "170000");

namespace {

std::string name_of(OzmMdl model) {
    OzmName name = {};
    if (OzmMdlNameGet(model, name) != OZM_TK_NO_ERROR) {
        return "?";
    }
    return btk::u16::narrow(name);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: model_calls_app COMMAND ROOT\n");
        return 2;
    }
    const int started = OzmEngineerStart(argv[1], btk::u16::widen(argv[2]).c_str());
    OzmMdl part = nullptr;
    const int init = OzmSolidInit(u"BOLT", OZM_MDL_PART, &part);
    OzmMdl none = nullptr;
    const int missing = OzmSolidInit(u"BOLT", OZM_MDL_ASSEMBLY, &none);
    OzmMdl assembly = nullptr;
    const int retrieve = OzmAssemblySimprepRetrieve(u"BOLT_ASM", u"LIGHT", &assembly);
    const int shown_assembly = OzmSolidDisplay(assembly);
    const int shown_part = OzmSolidDisplay(part);
    std::printf("started=%d init=%d part=%s missing=%d null=%d retrieve=%d assembly=%s display=%d,%d\n",
                started, init, name_of(part).c_str(), missing, none == nullptr ? 1 : 0, retrieve,
                name_of(assembly).c_str(), shown_assembly, shown_part);
    // The line must reach the file also when the process is ended at its exit (a leak check does so).
    std::fflush(stdout);
    return 0;
}
