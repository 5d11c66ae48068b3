// The images of rich-text symbols (`SymbolImages`), loaded by name.
#pragma once

// Loads the named symbol image through the image search of the search id; 0 when loaded.
int _ui_symbol_image_load(const char* name, int search_id);
