// The processor core count the thread library and parallel code plan with.
#pragma once

#include <cstdint>

// R_NUM_PROCESSOR_CORES when it holds a positive number, else the cores this
// process may run on.
int32_t thr_num_processor_cores();
