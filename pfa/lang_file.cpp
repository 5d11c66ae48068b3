// The language set-up reads ozm_i18n.res through the file layer. This layer
// stands above it, so it registers its reader there before main; pfa's link
// interface keeps this object in every program that links pfa.
#include "coretools/lang/lang.h"
#include "pfa/pfa_file.h"

namespace {

void* LangFileOpen(const char* name) {
    return pfa_fopen_name(name, "r", 0);
}

int LangFileReadLine(void* file, int32_t maximum, char* line) {
    int32_t count = 0;
    return pfa_read_file_low(static_cast<pfa*>(file), maximum, &count, line, '\n') == 0 && count > 0 ? 1 : 0;
}

void LangFileClose(void* file) {
    pfa* open = static_cast<pfa*>(file);
    // Closing a file opened for reading loses nothing.
    (void)pfa_dispose(&open);
}

} // namespace

extern "C" const lang_file_reader pfa_lang_file_reader = {LangFileOpen, LangFileReadLine, LangFileClose};

namespace {

struct LangFileRegistration {
    LangFileRegistration() { lang_set_file_reader(&pfa_lang_file_reader); }
} lang_file_registration;

} // namespace
