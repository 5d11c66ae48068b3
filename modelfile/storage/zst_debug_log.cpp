#include "modelfile/storage/zst_debug_log.h"

#include "basictk/baselib/streamsrc/logging.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "coretools/dbg_err.h"
#include "modelfile/storage/zst_transaction.h"
#include "pfa/pfa_curdir.h"
#include "pfa/pfa_file.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int32_t kPrefixSize = 200;
constexpr LogLevelT kEventLevel = BTK_LOG_DEBUG;

std::atomic<int32_t> events{0};

bool chain_dump_on() {
    static const bool on = [] {
        const char* value = btk_getenv("ZST_STACK_DUMP_ENABLE");
        return value != nullptr && std::strcmp(value, "FALSE") != 0;
    }();
    return on;
}

zst_transaction* outermost(zst_transaction* transaction) {
    while (transaction != nullptr && transaction->parent != nullptr) {
        transaction = transaction->parent;
    }
    return transaction;
}

std::string chain_code(zst_transaction* transaction) {
    zst_transaction* top = outermost(transaction);
    if (top == nullptr) {
        return "";
    }
    if (top->atomic != 0) {
        return "a";
    }
    std::string code;
    for (zst_transaction* at = top; at != nullptr; at = at->child) {
        code += at->kind == 1 ? 'r' : 'w';
    }
    return code;
}

pfa* out_or_stdout(pfa* out) {
    return out != nullptr ? out : pfa_get_stdout();
}

} // namespace

btkLogArea* zst_log_area() {
    btkLogArea* area = btk_log_get_area("zstorage", "zstorage layer");
    btkLogger* current = btkLogger::Current();
    const bool own = !current->FullName().empty(); // the inert logger has no name
    current->Release();
    if (!own) {
        static btkLogger* const logger = [] {
            int32_t status = 0;
            return btkLogManager::Instance()->GetLogger("zstorageLogger", "zstorage logger", &status);
        }();
        btkLogger::SetCurrent(logger)->Release();
    }
    return area;
}

void zst_debug_log_event(zst_transaction* transaction, const char* format, ...) {
    char prefix[kPrefixSize];
    va_list arguments;
    va_start(arguments, format);
    (void)zst_debug_log_event_va(prefix, transaction, format, arguments); // a listed chain needs no more
    va_end(arguments);
}

bool zst_debug_log_event_va(char* prefix, zst_transaction* transaction, const char* format,
                            va_list arguments) {
    if (dbg_err_reporting_enabled() == 0 || prefix == nullptr || format == nullptr) {
        return false;
    }
    const bool dump = chain_dump_on();
    const int32_t number = ++events;
    pfa* out = pfa_get_stdout();
    (void)pfa_fprintf(out, "\n=====================================================\n"); // trace only
    std::snprintf(prefix, kPrefixSize, "%s ZST oper %d : ", chain_code(transaction).c_str(), number);
    if (std::strncmp(format, "createTransaction", std::strlen("createTransaction")) == 0) {
        dbg_info_msg("", "%s createTransaction", prefix);
    }
    btkLogArea* area = zst_log_area();
    if (btk_log_level_enabled(area, kEventLevel)) {
        btkLogger::OStream* stream = btk_log_get_stream(area, kEventLevel);
        btkLogger::OStream* line = btkLogStreamCopy(stream, "zst_debug_log_event_va: ");
        stream->Release();
        line->Printf("%s%s", prefix, format);
        line->Release();
    }
    char event[1024];
    std::vsnprintf(event, sizeof event, format, arguments);
    (void)pfa_fprintf(out, "%s%s", prefix, event);
    if (dump) {
        zst_debug_log_chain(transaction, out, nullptr);
    }
    (void)pfa_fflush(out); // a trace that cannot be flushed is only late
    return dump;
}

void zst_debug_log_chain(zst_transaction* transaction, pfa* out, const char* prefix) {
    pfa* stream = out_or_stdout(out);
    for (zst_transaction* at = outermost(transaction); at != nullptr; at = at->child) {
        std::string line(prefix != nullptr ? prefix : "");
        char fields[160];
        std::snprintf(fields, sizeof fields, "    txn=%-8lx parent=%-8lx child=%-8lx %c ",
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(at)),
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(at->parent)),
                      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(at->child)),
                      at->kind == 1 ? 'R' : 'W');
        line += fields;
        if (at->atomic != 0) {
            line += "(Atomic)";
        }
        if (at->to_delete != 0) {
            line += "(to Delete)";
        }
        if (at->to_commit != 0) {
            line += "(to Commit)";
        }
        if (at->to_rollback != 0) {
            line += "(to Roll Back)";
        }
        (void)pfa_fprintf(stream, "%s\n", line.c_str()); // trace only
    }
}
