// Message-area prompts of the test collection: a message from the message file
// of a short word ("gen" is "gen_msg.txt"), numbers and a text read with a
// default and a yes/no question.
#pragma once

extern "C" {

// Shows the message `key` of "<word>_msg.txt" with the arguments passed on as they are.
void OzmUtilMsgPrint(const char* word, const char* key, void* a1, void* a2, void* a3, void* a4, void* a5,
                     void* a6, void* a7, void* a8, void* a9, void* a10);
// 1 with the number read (within the range {lowest, highest} when given) or else the default; 0 without
// either, the value left as it is.
int OzmUtilIntGet(const int* range, const int* default_value, int* value);
int OzmUtilDoubleGet(const double* range, const double* default_value, double* value);
// 1 with the text read (at most max_length characters) or else the default; 0 without either.
int OzmUtilStringGet(char16_t* text, const char16_t* default_text, int max_length);
// 1 for an answer beginning with Y, 0 for N (either case); asks again for anything else.
int OzmUtilYesnoGet(const char16_t* default_text);
}
