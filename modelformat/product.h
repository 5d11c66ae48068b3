// Whether the product the process runs for is the default one; the file
// layer records it when the product prefix is set, the model format reads it.
#pragma once

// 1 when the current product tag is the default one (the state at start).
int ugc_is_default_product();
void ugc_set_default_product(int is_default);
