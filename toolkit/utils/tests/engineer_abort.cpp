// The host session's end as the test log's crash path calls it: counted instead.
#include "toolkit/utils/tests/engineer_abort.h"

int engineer_aborts = 0;

extern "C" int OzmEngineerAbort() {
    ++engineer_aborts;
    return 0;
}
