// Sets of signal handlers installed and restored as a group, over a thin
// signal layer (sigaction, the thread's signal mask, raise).
#pragma once

#include <signal.h>

#include <cstdint>

extern "C" {

typedef void (*ctsu_handler_fn)(int signal_number);

enum { CTSU_NAME_SIZE = 40 };

// One handler; signal -1 stands for a signal this system does not have.
struct ctsu_signal_record {
    int32_t signal;
    ctsu_handler_fn handler;
    int32_t flags; // sigaction flags
    sigset_t mask; // blocked while the handler runs; empty: none
    int32_t options;
    char name[CTSU_NAME_SIZE];
};

// Owned by the caller; the arrays come from ctsu_init_signal_handlers.
struct ctsu_signal_set {
    int32_t count;
    int32_t installed;
    ctsu_signal_record* records;
    ctsu_signal_record** saved; // null: nothing saved
    ctsu_signal_record* previous;
};

// Results of the signal layer.
enum {
    CTSU_DONE = 0,
    CTSU_BAD_ARGS = 1,
    CTSU_SYSTEM_ERROR = 2,
    CTSU_APPLICATION_ERROR = 3,
    CTSU_NOT_SUPPORTED = 4
};

int ctsu_init_signal_handlers(ctsu_signal_set* set, const int32_t* signals, int32_t count,
                              ctsu_handler_fn handler, const char* name);
void ctsu_release_signal_handlers(ctsu_signal_set* set);
void ctsu_signal_record_init(ctsu_signal_record* record, int32_t signal, ctsu_handler_fn handler,
                             const int32_t* flags, const sigset_t* mask, int32_t options, const char* name);
int ctsu_set_signal_handlers(ctsu_signal_set* set);
int ctsu_restore_signal_handlers(ctsu_signal_set* set);
int ctsu_install_signal_handler(const ctsu_signal_record* record, ctsu_signal_record* previous);
int ctsu_restore_signal_handler(const ctsu_signal_record* previous);
int ctsu_raise_signal(int32_t number);

int ctsu_signal(const ctsu_signal_record* record, ctsu_signal_record* previous);
int ctsu_raise(int32_t number);
int ctsu_sigemptyset(sigset_t* mask);
int ctsu_sigaddset(sigset_t* mask, int32_t number);
int ctsu_sigismember(const sigset_t* mask, int32_t number);
// Sets the calling thread's signal mask (a null new mask only reads it); 1 on
// success, 0 when both are null or the change failed.
int ctsu_sigprocmask(const sigset_t* mask, sigset_t* old_mask);
// The signals pending for the thread; 0 on success.
int ctsu_sigpending(sigset_t* mask);
ctsu_handler_fn btk_signal(int32_t number, ctsu_handler_fn handler);
}
