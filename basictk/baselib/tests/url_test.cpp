#include "basictk/baselib/srcnet/url.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlSplit, GivesEveryPartOfTheUrl) {
    struct Case {
        const char* url;
        const char* scheme;
        const char* host;
        int32_t port;
        const char* user;
        const char* password;
        const char* path;
    };
    const Case cases[] = {
        {"http://host:8080/a/b", "http", "host", 8080, "", "", "/a/b"},
        {"https://host/", "https", "host", -1, "", "", "/"},
        {"http://user:secret@host:81/x/", "http", "host", 81, "user", "secret", "/x/"},
        {"ftp://anonymous@files", "ftp", "files", -1, "anonymous", "", "/"},
        {"http://a@b@host/p", "http", "host", -1, "a@b", "", "/p"},
        {"/local/path", "", "local", -1, "", "", "/path"},
    };
    for (const Case& c : cases) {
        btkString scheme, host, user, password, path;
        int32_t port = 0;
        ASSERT_TRUE(btk_url_split(c.url, &scheme, &host, &port, &user, &password, &path)) << c.url;
        EXPECT_STREQ(scheme.c_str(), c.scheme) << c.url;
        EXPECT_STREQ(host.c_str(), c.host) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
        EXPECT_STREQ(user.c_str(), c.user) << c.url;
        EXPECT_STREQ(password.c_str(), c.password) << c.url;
        EXPECT_STREQ(path.c_str(), c.path) << c.url;
    }
}

TEST(UrlSplit, FailsWithoutAPartAfterTheScheme) {
    for (const char* url : {"nocolon", "http:", ""}) {
        btkString scheme, host, user, password, path;
        int32_t port = 0;
        EXPECT_FALSE(btk_url_split(url, &scheme, &host, &port, &user, &password, &path)) << url;
    }
}

TEST(UrlParse, FillsDefaultPortsAndRefusesWhatHasNone) {
    struct Case {
        const char* url;
        bool ok;
        int32_t port;
        const char* path;
    };
    const Case cases[] = {
        {"http://host:8080/a/b", true, 8080, "/a/b"},
        {"http://host/a", true, 80, "/a"},
        {"https://host/", true, 443, "/"},
        {"ftp://host/pub", true, 21, "/pub"},
        {"gopher://host/", false, 0, ""},
        {"gopher://host:70/", true, 70, "/"},
        {"http://host:0/", false, 0, ""},
        {"nocolon", false, 0, ""},
    };
    for (const Case& c : cases) {
        btkString scheme, host, path;
        int32_t port = 0;
        EXPECT_EQ(btk_url_parse(c.url, &scheme, &host, &port, &path), c.ok) << c.url;
        if (c.ok) {
            EXPECT_EQ(port, c.port) << c.url;
            EXPECT_STREQ(path.c_str(), c.path) << c.url;
            EXPECT_STREQ(host.c_str(), "host") << c.url;
        }
    }
}

TEST(UrlParse, KeepsCredentialsApartFromTheHost) {
    btkString scheme, host, path, user, password;
    int32_t port = 0;
    ASSERT_TRUE(
        btk_url_parse("http://user:secret@host:8080/a", &scheme, &host, &port, &path, &user, &password));
    EXPECT_STREQ(host.c_str(), "host");
    EXPECT_STREQ(user.c_str(), "user");
    EXPECT_STREQ(password.c_str(), "secret");
    EXPECT_EQ(port, 8080);
}

TEST(CookieStore, HoldsCopiesOfWholeRecords) {
    httpCookie cookie;
    cookie.name = "session";
    cookie.value = "v1";
    cookie.expires = 1700000000;
    btkCookieMap cookies;
    cookies.Set("session", cookie);
    btkCookieStore& store = btk_cookie_store();
    EXPECT_EQ(store.Count(), 0);
    store.Set("example.org", cookies);
    cookie.value = "changed";

    btkCookieMap* found = store.Find("example.org");
    ASSERT_NE(found, nullptr);
    httpCookie* kept = found->Find("session");
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(kept->value.c_str(), "v1");
    EXPECT_EQ(kept->expires, 1700000000);
    EXPECT_TRUE(store.Remove("example.org"));
}

} // namespace
