// A temporary file made for an open model file (its old-compressed data
// decoded, its user data kept while chapters are written), opened "wb+".
#pragma once

#include <cstdint>

struct pfa;
struct ugc_file;

namespace ugc_temp_copy {

// Named after the model file in a folder where it may be written; null on failure.
pfa* open(ugc_file* file, int32_t object_type);
// With folder and extension, as the file system spells it: 0 on success.
int32_t full_name(pfa* object, char* out);

} // namespace ugc_temp_copy
