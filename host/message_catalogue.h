// The message texts of a plug-in's message file, read with the system's catalogue reader, and the
// messages the host formats from them for its message area.
#pragma once

#include "toolkit/api/ozm_types.h"

#include <string>

namespace kormo {

// Fills the key's message from the message file in the text directory with the arguments (each
// passed by address, "%0s" a narrow and "%0w" a wide text). A key "key|||text" falls back to the
// text after "|||" when the file lacks the key. 0, -28 (no such file or key) or -30 (a placeholder
// the formatter refuses).
int format_message(const char* text_dir, const char16_t* file, const char* key,
                   const void* const args[OZM_MESSAGE_ARG_MAX], std::u16string& text);

} // namespace kormo
