// Named locks shared between this process and the programs it starts (the
// message module's start lock and its "messages queued" lock). Each lock is a
// named mutex of platform/namedmutex that a holder may take again; the
// operating system releases it when its holder ends.
#pragma once

extern "C" {

// A lock handle; -1 is none.
typedef int ulmar_lock;

// 1 with the handle; 0 after a log line.
int ulmar_lock_create(const char* name, ulmar_lock* out);
// "<prefix><name>" in a 512-byte buffer, then ulmar_lock_create.
int lock_create_prefixed(const char* name, ulmar_lock* out);
int ulmar_lock_open(const char* name, ulmar_lock* out);
// Wait without limit; 1 once held (again, when this process holds it already).
int ulmar_read_lock(ulmar_lock lock);
int ulmar_write_lock(ulmar_lock lock);
// One release; 0 when the lock was not held.
int ulmar_nt_release_one_lock(ulmar_lock lock);
// Releases until a release fails; 1 when at least one succeeded.
int release_lock_fully(ulmar_lock lock);
// 1 when another process holds the lock for the whole of `milliseconds`; the lock is left as it was.
int ulmar_is_locked(ulmar_lock lock, int milliseconds);
int ulmar_is_locked_now(ulmar_lock lock);
int lock_close(ulmar_lock lock);
// The name prefix (at most 7 characters; empty).
const char* get_lock_name_prefix();
}
