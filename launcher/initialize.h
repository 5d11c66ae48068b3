// The launcher's start of its UI: resource and text directories, the message
// system, the style file, the toolkit and the session language; and the
// translation of texts by message id with a default.
#pragma once

#include <cstdint>
#include <string>

// Message ids of the launcher's texts.
enum : int32_t {
    RVN_MSG_START = 91537409,
    RVN_MSG_CANCEL = 91537410,
    RVN_MSG_SELECT_CONFIGURATION = 91537412,
    RVN_MSG_CONFIGURATION_FILES = 91537413,
    RVN_MSG_NO_CONFIGURATION_TITLE = 91537415,
    RVN_MSG_NO_CONFIGURATION_TEXT = 91553798,
    RVN_MSG_DIALOG_FAILED = 91553800,
};

// True when the toolkit started; only the first call works, later calls
// answer the first result.
bool rvnInitialize();
void rvnSetLanguage();
// Sets a search component from a path that may hold "$LANG".
void rvnLangPath(const std::string& name, const std::string& value);
// Finds a file name in the installation's compiled-resource folder.
bool rvnFindCompiledResource(std::string& entry);

// The message with the arguments in place, or the default text; valid until
// the calling thread's next call.
const char16_t* EzTranslate(int32_t id, const char* default_text, intptr_t a1 = 0, intptr_t a2 = 0,
                            intptr_t a3 = 0, intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0,
                            intptr_t a7 = 0, intptr_t a8 = 0, intptr_t a9 = 0, intptr_t a10 = 0);
// The message, or null when it is not found.
const char16_t* EzTranslateLookup(int32_t id, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                                  intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0, intptr_t a7 = 0,
                                  intptr_t a8 = 0, intptr_t a9 = 0, intptr_t a10 = 0);
