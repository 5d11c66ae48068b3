#include "coretools/signal_sets.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/redir_printf.h"
#include "coretools/dbg_err.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char* const kDefaultSetName = "ctsu_set_signal_handlers";
const char* const kUnsupported = "UNSUPPORTED";
constexpr size_t kUnsupportedKeep = 27;

bool has_mask(const sigset_t& mask) {
    return sigisemptyset(&mask) == 0;
}

// Adds the mask to the handler now installed for the signal.
bool apply_handler_mask(int32_t number, const sigset_t& mask) {
    struct sigaction action;
    if (sigaction(number, nullptr, &action) != 0) {
        return false;
    }
    action.sa_mask = mask;
    return sigaction(number, &action, nullptr) == 0;
}

void report_system_error(const char* text) {
    redir_fprintf(stderr, "%s: %s\n", text, std::strerror(errno));
}

} // namespace

extern "C" void ctsu_signal_record_init(ctsu_signal_record* record, int32_t signal, ctsu_handler_fn handler,
                                        const int32_t* flags, const sigset_t* mask, int32_t options,
                                        const char* name) {
    std::memset(record, 0, sizeof *record);
    record->signal = signal;
    record->handler = handler;
    record->flags = flags != nullptr ? *flags : 0;
    if (mask != nullptr) {
        record->mask = *mask;
    } else {
        sigemptyset(&record->mask);
    }
    record->options = options;
    const char* text = name != nullptr ? name : "";
    if (signal == -1) {
        const size_t keep = std::min(std::strlen(text), kUnsupportedKeep);
        std::memcpy(record->name, text, keep);
        std::memcpy(record->name + keep, kUnsupported, std::strlen(kUnsupported) + 1);
    } else {
        const size_t keep = std::min(std::strlen(text), size_t{CTSU_NAME_SIZE - 1});
        std::memcpy(record->name, text, keep);
        record->name[keep] = '\0';
    }
}

extern "C" int ctsu_init_signal_handlers(ctsu_signal_set* set, const int32_t* signals, int32_t count,
                                         ctsu_handler_fn handler, const char* name) {
    if (set == nullptr || signals == nullptr || count < 1) {
        return 0;
    }
    if (name == nullptr || name[0] == '\0') {
        name = kDefaultSetName;
    }
    set->count = count;
    set->installed = 0;
    set->records =
        static_cast<ctsu_signal_record*>(getmem(count * static_cast<int32_t>(sizeof(ctsu_signal_record))));
    set->saved =
        static_cast<ctsu_signal_record**>(getmem(count * static_cast<int32_t>(sizeof(ctsu_signal_record*))));
    set->previous =
        static_cast<ctsu_signal_record*>(getmem(count * static_cast<int32_t>(sizeof(ctsu_signal_record))));
    for (int32_t i = 0; i < count; ++i) {
        ctsu_signal_record_init(&set->records[i], signals[i], handler, nullptr, nullptr, 0, name);
    }
    return 1;
}

extern "C" void ctsu_release_signal_handlers(ctsu_signal_set* set) {
    if (set == nullptr) {
        return;
    }
    freemem_and_clear(&set->records);
    freemem_and_clear(&set->saved);
    freemem_and_clear(&set->previous);
    set->count = 0;
}

extern "C" int ctsu_set_signal_handlers(ctsu_signal_set* set) {
    if (set->installed != 0) {
        dbg_err_crash("ctsu_set_signal_handlers", "Handlers already in use.");
        return 0;
    }
    for (int32_t i = set->count - 1; i >= 0; --i) {
        if (set->saved[i] != nullptr) {
            dbg_err_crash("ctsu_set_signal_handlers", "Set handlers twice without intervening restore");
        }
        ctsu_install_signal_handler(&set->records[i], &set->previous[i]);
        set->saved[i] = &set->previous[i];
    }
    set->installed = 1;
    return 1;
}

extern "C" int ctsu_restore_signal_handlers(ctsu_signal_set* set) {
    if (set->installed == 0) {
        dbg_err_crash("ctsu_restore_signal_handlers", "Can't restore handlers twice.");
        return 0;
    }
    for (int32_t i = set->count - 1; i >= 0; --i) {
        if (set->saved[i] != nullptr) {
            ctsu_restore_signal_handler(set->saved[i]);
            set->saved[i] = nullptr;
        }
    }
    set->installed = 0;
    return 1;
}

extern "C" int ctsu_install_signal_handler(const ctsu_signal_record* record, ctsu_signal_record* previous) {
    if (record->signal == -1) {
        previous->signal = -1;
        return 1;
    }
    const int result = ctsu_signal(record, previous);
    if (result != CTSU_DONE) {
        if (result != CTSU_NOT_SUPPORTED) {
            report_system_error("INSTALL_SIGNAL_HANDLER : Failed in Install");
        }
        return 0;
    }
    if (has_mask(record->mask) && !apply_handler_mask(record->signal, record->mask)) {
        redir_fprintf(stderr, "UNABLE TO SET MASK ON INSTALL\n");
        return 0;
    }
    return 1;
}

extern "C" int ctsu_restore_signal_handler(const ctsu_signal_record* previous) {
    if (previous->signal == -1) {
        return 1;
    }
    ctsu_signal_record ignored;
    if (ctsu_signal(previous, &ignored) != CTSU_DONE ||
        (has_mask(previous->mask) && !apply_handler_mask(previous->signal, previous->mask))) {
        report_system_error("INSTALL_SIGNAL_HANDLER : Failed in Restore");
        return 0;
    }
    return 1;
}

extern "C" int ctsu_signal(const ctsu_signal_record* record, ctsu_signal_record* previous) {
    if (record == nullptr || previous == nullptr) {
        return CTSU_BAD_ARGS;
    }
    if (record->signal == -1) {
        previous->signal = -1;
        return CTSU_NOT_SUPPORTED;
    }
    struct sigaction action {};
    struct sigaction old {};
    action.sa_handler = record->handler;
    action.sa_flags = record->flags;
    sigemptyset(&action.sa_mask);
    if (sigaction(record->signal, &action, &old) != 0) {
        return CTSU_SYSTEM_ERROR;
    }
    ctsu_signal_record_init(previous, record->signal, old.sa_handler, nullptr, &old.sa_mask, 0, record->name);
    previous->flags = old.sa_flags;
    return CTSU_DONE;
}

extern "C" int ctsu_raise(int32_t number) {
    if (number == -1) {
        return CTSU_NOT_SUPPORTED;
    }
    return raise(number) != 0 ? CTSU_APPLICATION_ERROR : CTSU_DONE;
}

extern "C" int ctsu_raise_signal(int32_t number) {
    if (number == -1) {
        return 0;
    }
    redir_fprintf(stderr, "RAISING SIGNAL : Signal number : %d\n", number);
    switch (ctsu_raise(number)) {
    case CTSU_DONE:
        redir_fprintf(stderr, "Raised Signal number : %d\n", number);
        return 1;
    case CTSU_BAD_ARGS:
        redir_fprintf(stderr, "BAD ARGS\n");
        return 0;
    case CTSU_SYSTEM_ERROR:
        redir_fprintf(stderr, "SYSTEM ERROR\n");
        return 0;
    case CTSU_APPLICATION_ERROR:
        redir_fprintf(stderr, "APPLICATION ERROR\n");
        return 0;
    default:
        redir_fprintf(stderr, "OPERATION NOT SUPPORTED\n");
        return 1;
    }
}

extern "C" int ctsu_sigemptyset(sigset_t* mask) {
    if (mask == nullptr) {
        return 0;
    }
    sigemptyset(mask);
    return 1;
}

extern "C" int ctsu_sigaddset(sigset_t* mask, int32_t number) {
    if (mask == nullptr) {
        return 0;
    }
    return sigaddset(mask, number) == 0 ? 1 : 0;
}

extern "C" int ctsu_sigismember(const sigset_t* mask, int32_t number) {
    return mask != nullptr && sigismember(mask, number) == 1 ? 1 : 0;
}

extern "C" int ctsu_sigprocmask(const sigset_t* mask, sigset_t* old_mask) {
    if (mask == nullptr && old_mask == nullptr) {
        return 0;
    }
    return pthread_sigmask(SIG_SETMASK, mask, old_mask) == 0 ? 1 : 0;
}

extern "C" int ctsu_sigpending(sigset_t* mask) {
    if (mask == nullptr) {
        return -1;
    }
    return sigpending(mask) == 0 ? 0 : -1;
}

extern "C" ctsu_handler_fn btk_signal(int32_t number, ctsu_handler_fn handler) {
    struct sigaction action {};
    struct sigaction old {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    if (sigaction(number, &action, &old) != 0) {
        return SIG_ERR;
    }
    return old.sa_handler;
}
