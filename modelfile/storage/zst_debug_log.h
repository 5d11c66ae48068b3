// The storage client's debug trace: each event with the code of the
// transaction chain it concerns ("a" atomic, else "r"/"w" per transaction from
// the outermost) and a running number, on standard output and, when enabled,
// in the "zstorage" log area; with ZST_STACK_DUMP_ENABLE the chain is listed.
#pragma once

#include <cstdarg>

struct btkLogArea;
struct pfa;
struct zst_transaction;

extern "C" {

void zst_debug_log_event(zst_transaction* transaction, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
// True when the chain was listed.
bool zst_debug_log_event_va(char* prefix, zst_transaction* transaction, const char* format,
                            va_list arguments);
// One line per transaction of the chain, outermost first, to `out` (null:
// standard output).
void zst_debug_log_chain(zst_transaction* transaction, pfa* out, const char* prefix);
btkLogArea* zst_log_area();
}
