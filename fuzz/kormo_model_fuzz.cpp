// kormo's JSON models and drawings: one file of any bytes loaded as the session loads a model, from
// the folder it lies in, so that the models it names are found beside it (itself too). A model that
// cannot be read must end in the loader's own error, never in another exception or a crash.
#include "fuzz/support.h"
#include "host/model.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::enter_scratch_dir();
    fuzz::write_scratch("fz.json", data, size);
    kormo::ModelStore store;
    try {
        store.load("fz.json");
    } catch (const kormo::LoadError&) {
    }
    return 0;
}
