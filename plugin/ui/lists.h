// The UI library's free text functions: UTF-8 and wide conversions of component names, ";"-lists
// and tokens (runs of separators count as one, no token is empty, nothing is trimmed or escaped),
// and the natural order of texts with embedded numbers.
#pragma once

#include <string>
#include <vector>

// The whole text with its terminator; invalid input becomes U+FFFD. A null source leaves the
// destination as it was. The caller sizes the destination.
char16_t* Utf8ToWide(char16_t* destination, const char* source);
char* WideToUtf8(char* destination, const char16_t* source);
// A UTF-8 name cut to a buffer of size bytes (32 unless told) at a character's start; a null
// source gives the empty name. Returns the destination.
char* KRZ_CopyName(char* destination, const char* source, int size = 32);
// A row, column or cell name as the wrappers hold it, in UTF-8: at most 31 characters, never cut
// between the halves of a pair.
std::string KRZ_CharacterName(std::u16string name);

// The ";"-items in arrays of their own; without any item, one empty item.
void KRZ_SplitListWide(const char16_t* list, char16_t*** items, int* count);
void KRZ_SplitListUtf8(const char* list, char*** items, int* count);
void KRZ_FreeStringArray(int count, char16_t** items);
// The ";"-items of a list, empty ones left out (none for an empty or null list).
std::vector<std::u16string> KRZ_ListItems(const char16_t* list);
void KRZ_FreeStringArray(int count, char** items);

int KRZ_CountTokens(const char16_t* text, const char16_t* separators);
// The token at index, or the empty text when there is none.
char16_t* KRZ_GetToken(const char16_t* text, int index, const char16_t* separators, char16_t* destination);
// 1 when a ";"-item of the list equals the item in any ASCII letter case, else 0.
int KRZ_IsInList(const char16_t* list, const char16_t* item);

// 1 when a orders before b, -1 after, 0 equal; embedded numbers order by value.
int KRZ_CompareNatural(const char16_t* a, const char16_t* b);

// ASCII letter case folded, as the UI library compares names.
int KRZ_CompareNoCase(const char16_t* a, const char16_t* b);
