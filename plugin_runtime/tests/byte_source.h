// Bytes handed to a character reader one at a time, -1 after the last.
#pragma once

#include <string>

namespace plugin_runtime_test {

struct ByteSource {
    std::string bytes;
    size_t at = 0;
    static int next(void* user) {
        auto* self = static_cast<ByteSource*>(user);
        return self->at < self->bytes.size() ? static_cast<unsigned char>(self->bytes[self->at++]) : -1;
    }
};

} // namespace plugin_runtime_test
