// Answers of the NX part-file test kept by absolute path, and the author
// names of the model format, which that test asks for.
#pragma once

#include <cstdint>

struct ug_file_cache;

// Paths are narrow texts compared byte by byte; every call holds the cache's runtime mutex.
ug_file_cache* ug_file_cache_new();
// "UG", "NOT UG", or null when the path has no answer yet; the text stays the cache's.
const char* ug_file_cache_find(ug_file_cache* cache, const char* path);
// True when the path had no answer yet; a path's first answer stays.
bool ug_file_cache_add(ug_file_cache* cache, const char* path, const char* answer);

// The index of an author name in the format's author table (exact match);
// 0 for an empty name or one the table does not hold.
int32_t string_to_author(const char16_t* author);
// The name of an index from 0 to 15, null for any other.
const char* author_to_string(int32_t index);
