// Queries on file-system entries by path, without opening them.
#pragma once

extern "C" {

// 1 when the narrow path names an existing directory, else 0.
int pfa_is_directory(const char* path);
}
