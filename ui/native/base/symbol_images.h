// The images of rich-text symbols (`SymbolImages`), loaded by name.
#pragma once

// Loads the named symbol image through the image search of the search id unless it is defined
// already. A 24-bit image whose every pixel is black, pure red in the first byte, or marked in its
// flag byte (bit 1, or bit 0 over a dark colour) is defined again with flag 4. The answer of the
// image inquiry when the image existed, the load error when loading failed, else 0.
int _ui_symbol_image_load(const char* name, int search_id);
