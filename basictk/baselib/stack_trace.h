// A light stack trace of the calling thread for the plain-function libraries: return addresses
// captured now, printed with symbol, file and line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// 1 when frames can be symbolised; decided once.
int StackTrace_Init_sysdep();
int stack_trace_init();

// Up to count - 1 return addresses of the calling thread, the list ended by null; the number taken.
int stack_trace_capture(void** frames, int count);
// One line per frame: "<prefix><symbol> : <file> : <line> :", "<prefix><symbol> + 0x<displacement>"
// without a line, "<prefix>UnNamed : 0x<address>" without a symbol.
void stack_trace_print(void* const* frames, const char* prefix, std::FILE* out);
// Captures at most 256 frames (fewer when `count` is smaller) and prints them to standard error.
void stack_trace_dump(int count);
// The symbol of `address`, or with a null address of the caller's frame `index` (0 is the caller
// of this function); 1 with the name in `out`, 0 when there is none.
int stack_trace_frame_symbol(const void* address, int index, char* out, size_t size);
