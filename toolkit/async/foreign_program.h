// Server programs that talk to this application over two inherited pipe ends.
#pragma once

#include <cstdint>

extern "C" {

// Starts "exe program data read-handle write-handle" with the two handles inherited; the next process
// index, counting from 0. A program that cannot be started ends this process with status 3.
int rpc_start_foreign_program(const char* exe, const char* data, int32_t program, int read_handle,
                              int write_handle);
}
