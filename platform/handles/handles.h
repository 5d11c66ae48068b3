// Stand-in for the Windows handle services that the toolkit's pipe transport
// and handle streams use beyond reading and writing: anonymous pipes
// (CreatePipe) and flushing a handle's buffers (FlushFileBuffers). Handles
// are file descriptors here.
#pragma once

namespace plat::handles {

// An anonymous pipe whose ends are inherited by started programs; the buffer size is a wish (the
// system rounds it up to its own unit). False when no pipe can be made.
bool create_pipe(int* read_end, int* write_end, int buffer_size);

// Writes the descriptor's data through to its file; true on success.
bool flush(int handle);

} // namespace plat::handles
