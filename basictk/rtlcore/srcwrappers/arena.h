// Bump-allocation arenas, shared by both memory styles; the style supplies where chunks come from and a
// few rules (chunk placement, what given-up bytes are filled with). Internal to the base runtime.
#pragma once

#include "basictk/rtlcore/srcwrappers/memory.h"

namespace btk_arena_impl {

struct ChunkSource {
    // Allocates zero-filled memory (NULL on failure) and frees it.
    void* (*alloc)(btk_memmgr* mgr, size_t size);
    void (*free)(void* block);
    // Slim rules: new chunks go behind the current one under flag 8, given-up bytes become 0xFF.
    bool slim;
};

btk_arena* create(btk_memmgr* mgr, int32_t chunk_size, int32_t flags, const ChunkSource* source);
void destroy(btk_arena* arena);
void* get(btk_arena* arena, int32_t size);
void reset(btk_arena* arena);
void release(btk_arena* arena, void* mark);
int64_t bytes_in_use(btk_arena* arena);
int check(btk_arena* arena);
void print(btk_arena* arena);
btk_memmgr* manager(btk_arena* arena);

} // namespace btk_arena_impl
