/*
 * Turns an environment override or the hardware count into a core number of at least 1.
 */
#include "basictk/baselib/threadlibsrc/thr_cores.h"

#include <cstdlib>
#include <thread>

int32_t thr_num_processor_cores() {
    if (const char* text = std::getenv("R_NUM_PROCESSOR_CORES")) {
        long forced = std::strtol(text, nullptr, 10);
        // 8 is taken; 0, plain text and 4096 fall through.
        if (forced > 0 && forced < 4096) {
            return static_cast<int32_t>(forced);
        }
    }
    unsigned cores = std::thread::hardware_concurrency();
    return cores > 0 ? static_cast<int32_t>(cores) : 1;
}
