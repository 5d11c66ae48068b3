/*
 * Cuts URL text into its parts by walking fields between separators, and holds the process's
 * cookie store. btk_url_split does the cutting and reports an unnamed port as -1; btk_url_parse
 * calls it and then settles the port from the scheme. Output pointers may be null for parts the
 * caller does not want.
 */
#include "basictk/baselib/srcnet/url.h"

#include <cstdlib>
#include <string>

namespace {

// Field walks skip leading separators, take a run of them as one boundary
// and give no empty field after a final one.
constexpr int kUrlFieldFlags = 0;

void url_assign(btkString* out, const btkString& value) {
    if (out != nullptr) {
        *out = value;
    }
}

} // namespace

bool btk_url_split(const btkString& url, btkString* scheme, btkString* host, int32_t* port, btkString* user,
                   btkString* password, btkString* path) {
    btkString scheme_text = btkString::MakeEmpty();
    btkString rest;
    // A leading slash means no scheme: "//host/x" gives an empty scheme, host "host" and path
    // "/x".
    if (url.StartsWith("/")) {
        rest = url;
    } else {
        scheme_text = url.Token(0, ":", kUrlFieldFlags);
        rest = url.Mid2(1, -1, ":", kUrlFieldFlags);
    }
    if (rest.IsEmpty()) {
        return false;
    }

    btkString authority = rest.Token(0, "/", kUrlFieldFlags);
    btkString user_text = btkString::MakeEmpty();
    btkString password_text = btkString::MakeEmpty();
    // The last "@" ends the credentials: "a@b@host" has three fields, so the user part is "a@b"
    // and the host "host". A final "@" gives no further field, hence the separate test; "bob:pw@"
    // leaves the host empty.
    int at_fields = authority.CountOf("@", kUrlFieldFlags);
    if (at_fields > 1 || authority.EndsWith("@")) {
        btkString user_part;
        if (authority.EndsWith("@")) {
            user_part = std::string(authority.c_str(), static_cast<size_t>(authority.Length() - 1)).c_str();
            authority = btkString::MakeEmpty();
        } else {
            user_part = authority.Mid2(0, at_fields - 1, "@", kUrlFieldFlags);
            authority = authority.Token(at_fields - 1, "@", kUrlFieldFlags);
        }
        if (user_part.CountOf(":", kUrlFieldFlags) < 2) {
            user_text = user_part;
        } else {
            user_text = user_part.Token(0, ":", kUrlFieldFlags);
            password_text = user_part.Token(1, ":", kUrlFieldFlags);
        }
    }

    int32_t port_value = -1;
    btkString host_text = authority;
    if (authority.CountOf(":", kUrlFieldFlags) >= 2) {
        // Text that does not start with a number gives 0, which btk_url_parse turns down.
        port_value =
            static_cast<int32_t>(std::strtol(authority.Token(1, ":", kUrlFieldFlags).c_str(), nullptr, 10));
        host_text = authority.Token(0, ":", kUrlFieldFlags);
    }

    btkString path_text = btkString::MakeEmpty();
    if (!host_text.IsEmpty() || !user_text.IsEmpty()) {
        path_text = btkString("/") + rest.Mid2(1, -1, "/", kUrlFieldFlags);
        if (rest.EndsWith("/") && !path_text.EndsWith("/")) {
            path_text += "/";
        }
    }

    // Outputs are written after the last failure return, so a failed split leaves them untouched.
    url_assign(scheme, scheme_text);
    url_assign(host, host_text);
    url_assign(user, user_text);
    url_assign(password, password_text);
    url_assign(path, path_text);
    if (port != nullptr) {
        *port = port_value;
    }
    return true;
}

bool btk_url_parse(const btkString& url, btkString* scheme, btkString* host, int32_t* port, btkString* path,
                   btkString* user, btkString* password) {
    btkString scheme_text;
    int32_t port_value = -1;
    // The split takes user and password before path, unlike this function. The pointers share one
    // type, so the compiler would not catch a swap.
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
    url_assign(scheme, scheme_text);
    if (port != nullptr) {
        *port = port_value;
    }
    return true;
}

btkCookieStore& btk_cookie_store() {
    // Built on the first call, which the language makes thread-safe; later use of the shared map
    // is not locked here.
    static btkCookieStore store;
    return store;
}
