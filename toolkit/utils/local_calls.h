// Toolkit calls that a toolkit module answers itself, without the host:
// text conversion, parameter value records and task arguments by label.
#pragma once

#include "toolkit/api/ozm_types_data.h"

extern "C" {

// The narrow text converted into the wide buffer; null when either is null.
char16_t* OzmStringToWstring(char16_t* out, const char* text);

// Converts multibyte text (length in bytes, -1 for terminated) into at most
// size wide characters with the terminator; without a buffer only checks.
// -2 for bad inputs, -6 when the buffer is too small (what fits is written,
// never half a character), -1 for text that is not valid multibyte text.
int tk_multibyte_to_wide(char16_t* out, int size, const char* text, int length);

// 50 real, 51 wide line, 52 and 54 integer, 53 16-bit boolean, 57 no value.
int OzmParamvalueSet(OzmParamvalue* record, const void* value, int type);
int OzmParamvalueValueGet(const OzmParamvalue* record, int type, void* out);

// The typed value of the first argument whose label equals the label.
int tk_argument_by_label_get(OzmArgument* arguments, const char16_t* label, OzmValueData* value);
}
