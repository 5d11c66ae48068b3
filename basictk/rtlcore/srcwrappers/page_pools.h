// The private page pools: a second allocator beside the memory managers, for small objects that many
// threads create and destroy at a high rate. Blocks are powers of two from 16 bytes to half a page,
// whole pages and 64 KiB blocks; callers give the size again when they free.
#pragma once

#include <cstdint>

// Runtime initialisation: adopts the pools another module published, or creates and publishes them.
void btk_pvtpgm_init();
// A block of the size's class (contents not cleared); NULL for 0, above a page other than 65,536, or
// without pools.
void* btk_pvtpgm_alloc(int32_t size);
// 1 when the block was taken back (or is NULL); 0 when it is not a block of the pools or the size does
// not match its class. A non-zero no_cache flag sends a small block to its owning pool at once.
int btk_pvtpgm_free(void* block, int32_t size, int no_cache);
// A chain linked through the blocks' first word: without to_owner it goes on the class's block queue
// for any thread to reuse, with it back to the owning pools.
void btk_pvtpgm_free_chain(void* first, int32_t size, int to_owner);

// The thread jobs' blocks.
void* btk_job_block_alloc(int32_t size);
void btk_job_block_free(void* block);
