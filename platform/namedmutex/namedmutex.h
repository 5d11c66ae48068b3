// Stand-in for the Windows named mutexes that serialise processes of one
// login: each name is a lock file under the login's runtime folder, locked
// with flock. A mutex held by a process is released when it ends, so a
// crashed holder never blocks the others.
#pragma once

namespace plat::mutex {

// An open named mutex (CreateMutex without initial ownership); -1 when the
// lock file cannot be made.
int create(const char* name);
// An existing named mutex (OpenMutex): -1 when no process of the login ever made one of that name.
int open(const char* name);
// Waits without time limit until this handle holds the mutex; true when held.
bool wait(int handle);
// Lets go of a held mutex.
void release(int handle);
// Closes the handle (and releases the mutex when held).
void close(int handle);

// Counting semaphores (CreateSemaphore): a named one is shared by the processes of the login, one
// without a name belongs to this process. Null when it cannot be made; the maximum count is not kept.
void* create_semaphore(const char* name, int initial);
// Takes one count, waiting without time limit; true when taken.
bool wait_semaphore(void* semaphore);
// Gives one count back; true on success.
bool release_semaphore(void* semaphore);
void close_semaphore(void* semaphore);

// Owner markers: a marker exists exactly while the process that holds it
// lives (or until it drops it). Holding keeps the lock file open and locked
// for the rest of the process; true when this process holds it afterwards.
bool hold_marker(const char* name);
// True when some live process holds the marker of that name.
bool marker_exists(const char* name);
// Drops this process's hold of the marker; true when it held it.
bool drop_marker(const char* name);

// The folder of the lock files: $XDG_RUNTIME_DIR/ulmar/mutex, else
// /tmp/ulmar-mutex-<uid> (made private to the user).
const char* folder();

} // namespace plat::mutex
