// The desktop association of numbered versions: each extension ".N" in use
// is tied in the registry to the one versioned-file type whose open command
// starts the product, extended lazily up to the highest version met.
#pragma once

#include "platform/registry/registry.h"

#include <cstdint>

// 1 when the value is a non-empty string or expandable string (copied into
// `buffer` of `size` bytes, UTF-8); the buffer is empty otherwise.
int reg_read_string(plat::reg::Key root, const char* subkey, const char* value_name, char* buffer,
                    uint32_t size);

// Makes sure the extensions ".1" up to ".<wanted>" are associated; the
// highest number registered by this call, or 0 when nothing needed to be or
// could be done.
int32_t uses_morvelFileVers(int32_t wanted);
