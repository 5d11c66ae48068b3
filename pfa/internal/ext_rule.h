// The object type an extension gives a name, shared by the extension setter and the parser's
// settling step.
#pragma once

#include <cstddef>
#include <cstdint>

// `name_length` and `illegal_name` describe the name the extension goes with (the setter passes 0 and
// false); `instance` is the object's instance flag. `applied` (may be null) tells whether the
// extension's own type was taken (rule step 3), before a directory maps to -6.
int32_t pfa_type_by_ext_rule(const char16_t* ext, size_t name_length, bool illegal_name, bool instance,
                             bool* applied);
