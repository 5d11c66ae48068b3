// The process's current directory as a file-access object, and whether an
// object names something on this machine.
#pragma once

struct pfa;

// The process-wide current-directory object (built from the working folder
// on first use); never freed.
pfa* pfa_current_dir_object();
// 1 when the object has no host component, or the host is this machine.
int pfa_is_local_host(pfa* file);
