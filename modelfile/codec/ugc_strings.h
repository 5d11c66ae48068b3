// Two string helpers of the model-file layer: a plain copy, and a wide-text
// member kept in a block of the memory manager that grows only when needed.
#pragma once

extern "C" {

// Copies the text with its terminator; the destination.
char* ugc_strcpy(char* destination, const char* text);
// Null text frees the member and clears it; otherwise the member gets a copy,
// in its block when that is large enough, else in a larger one. 0.
int ugc_set_wstring(char16_t** member, const char16_t* text);
}
