// The start callback's argument record from the wire: a vector that ends early still releases every
// word it decoded (the sanitizer build's leak check shows one that does not).
#include "toolkit/async/app/app_services.h"

#include <gtest/gtest.h>

#include <rpc/xdr.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

void put_word(std::vector<char>& wire, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        wire.push_back(static_cast<char>(value >> shift));
    }
}

void put_text(std::vector<char>& wire, const std::string& text) {
    put_word(wire, static_cast<uint32_t>(text.size()));
    wire.insert(wire.end(), text.begin(), text.end());
    wire.resize(wire.size() + (4 - text.size() % 4) % 4, '\0');
}

void release(rpc_user_initialize_args* args) {
    XDR freer;
    xdrmem_create(&freer, nullptr, 0, XDR_FREE);
    EXPECT_TRUE(xdr_user_initialize_args(&freer, args));
    EXPECT_EQ(args->argv, nullptr);
    EXPECT_EQ(args->argc, 0);
}

TEST(StartRecords, ArgumentVectorReleasesWhatItDecodedWhereverItStopped) {
    struct Case {
        const char* what;
        uint32_t count;
        std::vector<std::string> words;
        bool texts;
        bool decoded;
        int32_t argc;
    };
    const Case cases[] = {
        {"whole", 2, {"app", "-x"}, true, true, 2},
        {"no words", 0, {}, true, true, 0},
        {"cut after the first word", 3, {"one"}, false, false, 3},
        {"cut after the last word", 2, {"one", "two"}, false, false, 2},
        {"count beyond the limit", 5000, {}, false, false, 0},
    };
    for (const Case& c : cases) {
        std::vector<char> wire;
        put_word(wire, c.count);
        for (const std::string& word : c.words) {
            put_text(wire, word);
        }
        if (c.texts) {
            put_text(wire, "2026.1");
            put_text(wire, "2019292");
        }
        rpc_user_initialize_args args = {};
        XDR decode;
        xdrmem_create(&decode, wire.data(), static_cast<u_int>(wire.size()), XDR_DECODE);
        EXPECT_EQ(xdr_user_initialize_args(&decode, &args) != 0, c.decoded) << c.what;
        EXPECT_EQ(args.argc, c.argc) << c.what;
        for (size_t i = 0; i < c.words.size() && args.argv != nullptr; ++i) {
            EXPECT_STREQ(args.argv[i], c.words[i].c_str()) << c.what;
        }
        if (c.decoded) {
            EXPECT_STREQ(args.release, "2026.1") << c.what;
        }
        release(&args);
    }
}

} // namespace
