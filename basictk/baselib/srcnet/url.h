// URLs of HTTP-style connections split into scheme, credentials, host, port
// and path, and the process-wide cookie store.
#pragma once

#include "basictk/baselib/inc/btk_string.h"
#include "basictk/baselib/inc/containers.h"

#include <cstdint>

// True when the URL has a part after its scheme; port -1 when none is named.
bool btk_url_split(const btkString& url, btkString* scheme, btkString* host, int32_t* port, btkString* user,
                   btkString* password, btkString* path);

// The split with the default ports of http, https and ftp; false when the
// split fails, when no port is named and the scheme has none, or for port 0.
// The credentials come back apart from the host (either pointer may be null):
// they are never folded into a text that gets printed or logged.
bool btk_url_parse(const btkString& url, btkString* scheme, btkString* host, int32_t* port, btkString* path,
                   btkString* user = nullptr, btkString* password = nullptr);

// A cookie as the store keeps it; the store only copies and frees whole records.
struct httpCookie {
    int32_t version = 0;
    btkString name;
    btkString value;
    btkString domain;
    btkString path;
    bool secure = false;
    btkString comment;
    int64_t expires = 0;
    btkString port_list;
    btkString comment_url;
    bool discard = false;
    btkString origin;
    int32_t max_age = 0;
};

using btkCookieMap = btkStringMap<httpCookie>;
using btkCookieStore = btkStringMap<btkCookieMap>;

// The one store of the process, empty at start.
btkCookieStore& btk_cookie_store();
