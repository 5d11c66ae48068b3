// A light stack trace of the calling thread for the plain-function libraries: return addresses
// captured now, printed with symbol, file and line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// 1 when frames can be symbolised; decided once.
int StackTrace_Init_sysdep();
int stack_trace_init();

// Up to count - 1 return addresses of the calling thread, the first in this function itself, the list
// ended by null; the number taken. STACK_WALK_QUICK not starting with "f"/"F" walks the frame-pointer
// chain instead of the unwinder.
int stack_trace_capture(void** frames, int count);
// One line per frame: "<prefix><symbol> : <file> : <line> :", "<prefix><symbol> + 0x<displacement>"
// without a line, "<prefix>UnNamed : 0x<address>" without a symbol.
// With STACK_TRACE_SYMBOL_FILE_ENV set the names come from each module's symbol file instead, one
// line per frame "<prefix>[NN] <address> <name> ".
void stack_trace_print(void* const* frames, const char* prefix, std::FILE* out);
// Captures at most 256 frames (fewer when `count` is smaller) and prints them to standard error.
void stack_trace_dump(int count);
// The symbol of `address`, or with a null address of the caller's frame `index` (0 is the caller
// of this function); 1 with the name in `out`, 0 when there is none.
int stack_trace_frame_symbol(const void* address, int index, char* out, size_t size);

// Symbol-file mode. A module's symbol file is $TMPDIR (else /tmp) + "/sym_tbl_" + process id +
// "_dll_" + module name, or + "Main" for the program; its lines are sorted by decimal address at the
// line's start, the name from the eighth character on. Names found are kept by address in 1021 buckets.
constexpr unsigned kStackTraceSymbolBuckets = 1021;
unsigned stack_trace_symbol_bucket(uint32_t address);
// The name of exactly `address` in the symbol file `path`: 1 with it in `out`, 0 without one
// ("ERROR : Cannot open <path> " through redir_printf when the file cannot be opened).
int stack_trace_symbol_file_lookup(const char* path, long address, char* out, size_t size);
