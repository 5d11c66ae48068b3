#include "basictk/baselib/srcnet/url.h"

#include <cstdlib>
#include <string>

namespace {

// Field walks skip leading separators, take a run of them as one boundary
// and give no empty field after a final one.
constexpr int kFieldFlags = 0;

void assign(btkString* out, const btkString& value) {
    if (out != nullptr) {
        *out = value;
    }
}

} // namespace

bool btk_url_split(const btkString& url, btkString* scheme, btkString* host, int32_t* port, btkString* user,
                   btkString* password, btkString* path) {
    btkString scheme_text = btkString::MakeEmpty();
    btkString rest;
    if (url.StartsWith("/")) {
        rest = url;
    } else {
        scheme_text = url.Token(0, ":", kFieldFlags);
        rest = url.Mid2(1, -1, ":", kFieldFlags);
    }
    if (rest.IsEmpty()) {
        return false;
    }

    btkString authority = rest.Token(0, "/", kFieldFlags);
    btkString user_text = btkString::MakeEmpty();
    btkString password_text = btkString::MakeEmpty();
    int at_fields = authority.CountOf("@", kFieldFlags);
    if (at_fields > 1 || authority.EndsWith("@")) {
        btkString user_part;
        if (authority.EndsWith("@")) {
            user_part = std::string(authority.c_str(), static_cast<size_t>(authority.Length() - 1)).c_str();
            authority = btkString::MakeEmpty();
        } else {
            user_part = authority.Mid2(0, at_fields - 1, "@", kFieldFlags);
            authority = authority.Token(at_fields - 1, "@", kFieldFlags);
        }
        if (user_part.CountOf(":", kFieldFlags) < 2) {
            user_text = user_part;
        } else {
            user_text = user_part.Token(0, ":", kFieldFlags);
            password_text = user_part.Token(1, ":", kFieldFlags);
        }
    }

    int32_t port_value = -1;
    btkString host_text = authority;
    if (authority.CountOf(":", kFieldFlags) >= 2) {
        port_value =
            static_cast<int32_t>(std::strtol(authority.Token(1, ":", kFieldFlags).c_str(), nullptr, 10));
        host_text = authority.Token(0, ":", kFieldFlags);
    }

    btkString path_text = btkString::MakeEmpty();
    if (!host_text.IsEmpty() || !user_text.IsEmpty()) {
        path_text = btkString("/") + rest.Mid2(1, -1, "/", kFieldFlags);
        if (rest.EndsWith("/") && !path_text.EndsWith("/")) {
            path_text += "/";
        }
    }

    assign(scheme, scheme_text);
    assign(host, host_text);
    assign(user, user_text);
    assign(password, password_text);
    assign(path, path_text);
    if (port != nullptr) {
        *port = port_value;
    }
    return true;
}

bool btk_url_parse(const btkString& url, btkString* scheme, btkString* host, int32_t* port, btkString* path,
                   btkString* user, btkString* password) {
    btkString scheme_text;
    int32_t port_value = -1;
    if (!btk_url_split(url, &scheme_text, host, &port_value, user, password, path)) {
        return false;
    }
    if (port_value == -1) {
        if (scheme_text == "http") {
            port_value = 80;
        } else if (scheme_text == "https") {
            port_value = 443;
        } else if (scheme_text == "ftp") {
            port_value = 21;
        } else {
            return false;
        }
    }
    if (port_value == 0) {
        return false;
    }
    assign(scheme, scheme_text);
    if (port != nullptr) {
        *port = port_value;
    }
    return true;
}

btkCookieStore& btk_cookie_store() {
    static btkCookieStore store;
    return store;
}
