// The multi-CAD file information report of the test collection: for a model,
// and for every component of an assembly below it, the model's name, type,
// folder, extension and model-file type (the host's own format or another CAD
// system's), and whether the host copies a model of that file type.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <cstdio>

extern "C" {

// The model's block of lines and the copy test; 0. It asks the session only calls that travel by
// number, so a program connected over the asynchronous protocol writes it too.
int OzmUtilMultiCADFileInfoWrite(OzmMdl model, FILE* out);
// A feature visit's action over an assembly's components (`out` is the file): each component's lines,
// its model's block, and the components of a subassembly below it; 0.
int OzmUtilMultiCADVisitAction(OzmModelitem* feature, int status, void* out);
// 0 for a component, -7 for any other feature.
int OzmUtilMultiCADFilterAction(OzmModelitem* feature, void* data);
// The model's block, then its components'; 0.
int OzmMultiCADFileInfo(OzmMdl model, FILE* out);
}
