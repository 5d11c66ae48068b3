// Message references: a text that stands for a message of the catalogue, a
// carriage return, the message id in pointer notation and "L" ("\r0x2aL").
// Compiled resources keep such texts as message ids. Main thread only.
#pragma once

#include <cstdint>

// The reference text of a message id, in a shared buffer until the next call.
const char16_t* _ui_msgref_text(int32_t id);
// The message id of a reference text; 0 when it does not begin with a carriage return or holds no id.
int32_t _ui_msgref_parse(const char16_t* text);
// Null for id 0. With raw set the message formatted without arguments, else its catalogue text when
// found; otherwise the formatted message. A shared buffer of 1,040 characters until the next call.
const char16_t* _ui_translate_text(int32_t id, int raw);
