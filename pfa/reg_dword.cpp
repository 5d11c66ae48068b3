#include "pfa/reg_dword.h"

#include <cstring>

int reg_read_dword(plat::reg::Key root, const char* subkey, const char* value_name, uint32_t* value) {
    plat::reg::Key key = nullptr;
    if (plat::reg::open_key_ex_a(root, subkey, 0, plat::reg::kRead, &key) != plat::reg::kSuccess)
        return 0;
    unsigned char data[8] = {};
    uint32_t size = sizeof data;
    uint32_t type = 0;
    int32_t rc = plat::reg::query_value_ex_a(key, value_name, nullptr, &type, data, &size);
    plat::reg::close_key(key);
    // The type is not checked: callers store counts and masks as REG_BINARY too.
    if (rc != plat::reg::kSuccess || size != 4)
        return 0;
    if (value)
        std::memcpy(value, data, 4);
    return 1;
}
