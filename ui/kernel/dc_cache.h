// The native layer's cache of memory device contexts, which the graphics driver borrows for
// compatible contexts instead of creating one for every drawing step.
#pragma once

#include "platform/win/gdi.h"

// A memory context compatible with the screen (or with `reference`), from the cache when one is free.
plat::win::Hdc _uint_get_compatible_dc(plat::win::Hdc reference);
// Returns a context to the cache, or deletes it when the cache is full.
void _uint_release_compatible_dc(plat::win::Hdc dc);
// Deletes every cached context, as the native layer does when it closes.
void _uint_free_dc_cache();
