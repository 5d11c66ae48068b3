#include "modelformat/wcs_compare.h"

#include "coretools/ctwcfun/ct_wcs.h"
#include "coretools/unicode/casemap.h"

int btk_wcs_compare_folded(const char16_t* a, const char16_t* b) {
    return btk_wcs_casecmp_fold(a, nullptr, b, nullptr, BTK_CMP_CODE_POINT_ORDER);
}

int ugc_wcs_compare(const char16_t* a, const char16_t* b) {
    for (;; ++a, ++b) {
        if (*a != *b) {
            return *a < *b ? -1 : 1;
        }
        if (*a == u'\0') {
            return 0;
        }
    }
}

int ugc_wcs_equal(const void* a, const void* b) {
    return ct_wcscmp(static_cast<const char16_t*>(a), static_cast<const char16_t*>(b));
}
