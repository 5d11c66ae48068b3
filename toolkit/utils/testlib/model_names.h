// Model names of the test collection: a model's lower-case name and extension
// and the names of the files a test writes for a model. They ask the session
// only calls that travel by number, so a program connected to a CAD session
// over the asynchronous protocol uses them as a module does.
#pragma once

#include "toolkit/api/ozm_types.h"

extern "C" {

// Bytes of a model name or extension as multibyte text (three a wide unit) with its terminator.
enum { TK_MODEL_NAME_BYTES = sizeof(OzmFileName) / sizeof(char16_t) * 3 + 1 };

// The model's name and extension in lower case, where asked (buffers of TK_MODEL_NAME_BYTES); a handle of 0
// is first set to the current model. `name`, or null when no model or its name or extension cannot be read.
char* OzmUtilModelnameGet(OzmMdl* model, char* name, char* extension);
// The model's lower-case name ("nomodel" without a model, "noname" when its name cannot be read)
// followed by the suffix; the buffer.
char* OzmTestQcrName(OzmMdl* model, const char* suffix, char* buffer);
}
