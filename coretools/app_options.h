// Process-wide values an embedding application may set for the toolkit: its
// title and the toolkit's global option word.
#pragma once

#include <cstdint>

extern "C" {

// The application's title (UTF-8); empty unless set.
const char* app_title_get();
// A null title clears it.
void app_title_set(const char* title);

// The toolkit's global option word: 1 unless changed.
int32_t ui_global_option_get();
// Gives the previous word.
int32_t ui_global_option_set(int32_t value);
}
