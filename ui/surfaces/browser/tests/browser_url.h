// The page a BrowserWindow shows, as its Value reads back.
#pragma once

#include "ui/kernel/attr.h"
#include "ui/kernel/attr_access.h"
#include "ui/resources/db/db.h"

#include "basictk/rtlcore/srcwrappers/memory.h"

#include <string>

inline std::string BrowserUrl(DBHandle web) {
    char16_t* url = nullptr;
    if (_ui_krn_inquire(web, uiattr::kValue, &url, 0) != 0) {
        return {};
    }
    std::string text;
    for (const char16_t* c = url; c != nullptr && *c != 0; ++c) {
        text.push_back(char(*c));
    }
    freemem(url);
    return text;
}
