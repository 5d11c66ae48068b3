// Reads and writes on file and pipe handles (file descriptors here; -1 is
// no handle) for the XDR handle streams and the pipe transport, and a sleep
// in whole seconds.
#pragma once

#include <cstdint>

extern "C" {

int nt_pipe_create(int* read_handle, int* write_handle);
// Whole items read; 0 for a size or count of 0; -1 for no handle or buffer or a failed read.
int nt_file_read(void* buffer, int item_size, int item_count, int handle);
// As nt_file_read, but answers the bytes (also in *bytes).
int nt_pipe_read_1(void* buffer, int item_size, int item_count, int handle, int* bytes);
// Whole items written; -1 for no handle or buffer, a size or count of 0, or a failed write.
int nt_file_write(const void* buffer, int item_size, int item_count, int handle);
// Bytes written (also in *bytes); 0 for a size or count of 0; -1 for no handle or buffer or a failure.
int nt_pipe_write_1(const void* buffer, int item_size, int item_count, int handle, int* bytes);
// Origins 0 start, 1 current, 2 end; others do nothing. 0, or -1 for no handle.
int nt_file_seek(int handle, int64_t offset, int origin);
int64_t nt_file_tell(int handle);
int nt_file_flush(int handle);
int sleep_seconds(int seconds);
}
