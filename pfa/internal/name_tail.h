// The split of a name's last element into name, extension and version or revision.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct pfa_name_tail {
    std::u16string name, ext, revision;
    int16_t version = 0;
    bool instance = false; // the name has the family form its type allows
};

// Splits the `n` characters of `text` and answers the object type they give. `already_instance`
// skips the family test; `check_case` refuses upper case for types that do not keep it.
int32_t parse_name_ext_vers(const char16_t* text, size_t n, bool already_instance, int check_case,
                            pfa_name_tail* out);
