// Wide-string comparisons of the model format that other layers share: with
// case folding in code-point order, and code unit by code unit.
#pragma once

extern "C" {

// Below 0, 0 or above 0, comparing the case-folded texts in code-point order.
int btk_wcs_compare_folded(const char16_t* a, const char16_t* b);
// Code unit by code unit, unsigned: the order of the table of contents' index.
int ugc_wcs_compare(const char16_t* a, const char16_t* b);
// The ordinal comparison, shaped as a comparator callback.
int ugc_wcs_equal(const void* a, const void* b);
}
