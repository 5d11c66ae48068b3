// Small registry reads the file layer and its embedders share: a 4-byte value
// (policy masks, counts, the command-processor setting).
#pragma once

#include "platform/registry/registry.h"

#include <cstdint>

// 1 when `subkey` of `root` opens for reading and `value_name` holds exactly
// 4 bytes, copied to `value`; 0 otherwise (`value` is then untouched).
int reg_read_dword(plat::reg::Key root, const char* subkey, const char* value_name, uint32_t* value);
