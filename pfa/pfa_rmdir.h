// Removal of directories, with everything below them on request.
#pragma once

#include <cstdint>

struct pfa;

// 0 when removed. 11 not a valid directory; 8 open, the working directory or
// a root; 7 when write access is missing (with `force`, the owner's write bit
// is added where needed). Symbolic links below are removed, never followed.
int32_t pfa_delete_dir(pfa* dir, int recursive, int force);
