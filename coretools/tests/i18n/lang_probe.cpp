// Prints what the language set-up decided for this process's environment: the language code, the
// LANG it left and the C runtime's numeric locale.
#include "coretools/lang/lang.h"

#include "basictk/rtlcore/srcwrappers/wrappers.h"

#include <clocale>
#include <cstdio>

int main() {
    const int code = lang_get_language();
    const char* lang = btk_getenv("LANG");
    std::printf("code=%d LANG=%s numeric=%s\n", code, lang ? lang : "(unset)",
                std::setlocale(LC_NUMERIC, nullptr));
    return 0;
}
