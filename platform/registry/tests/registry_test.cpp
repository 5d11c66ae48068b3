/*
 * Exercises the registry calls against a store in a scratch folder, from key creation through
 * typed values, enumeration, deletion and volatile keys. The fixture points two environment
 * variables at that folder before a test body runs and puts the old values back afterwards. Tests
 * build their keys under a path that ends in the test's own name, and the fixture's helpers cover
 * creating a key and writing or reading text. Two tests also fork, so that handles in separate
 * processes meet in the same store; a child reports through its exit code, because assertion
 * failures recorded there would not reach the parent.
 */
#include "platform/registry/registry.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace reg = plat::reg;

// Each test works below its own key of HKEY_CURRENT_USER, in a registry and runtime folder of its own
// that go with the test (never the caller's, whatever the environment held).
class Registry : public ::testing::Test {
protected:
    // Saves both variables before overwriting either, so that TearDown can restore exactly what
    // was there. The setenv calls must come before the first registry call of the test.
    void SetUp() override {
        base_ = std::string("Software\\UlmarTest\\") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (const char* name : {"ULMAR_REGISTRY_DIR", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may not survive
            // the setenv below. An empty optional means the variable was unset, which TearDown
            // must tell apart from set but empty.
            kept_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("ULMAR_REGISTRY_DIR", (folder_.path() / "registry").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (folder_.path() / "run").c_str(), 1);
    }
    void TearDown() override {
        for (const auto& [name, value] : kept_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }

    // Uses EXPECT rather than ASSERT, since a gtest ASSERT can only leave a function that returns
    // void. After a failure the test therefore goes on with whatever is in `key`, which starts out
    // null. The caller closes the handle.
    reg::Key create(const std::string& path, uint32_t options = reg::kOptionNonVolatile) {
        reg::Key key = nullptr;
        uint32_t disposition = 0;
        EXPECT_EQ(reg::create_key_ex_a(reg::kCurrentUser, path.c_str(), 0, nullptr, options, reg::kAllAccess,
                                       nullptr, &key, &disposition),
                  reg::kSuccess)
            << path;
        return key;
    }
    // The size passed counts the terminator: "abc" is stored as 4 bytes. A failed ASSERT leaves
    // only this helper, not the test that called it.
    static void set_text(reg::Key key, const char* name, const std::string& text) {
        ASSERT_EQ(reg::set_value_ex_a(key, name, 0, reg::kSz, text.c_str(), text.size() + 1), reg::kSuccess);
    }
    // Works for text of up to 255 bytes plus terminator. The returned string ends at the first
    // zero byte, so this does not suit multi-strings or binary data.
    static std::string read_text(reg::Key key, const char* name) {
        char buffer[256] = {};
        uint32_t size = sizeof buffer;
        uint32_t type = 0;
        EXPECT_EQ(reg::query_value_ex_a(key, name, nullptr, &type, buffer, &size), reg::kSuccess) << name;
        EXPECT_EQ(type, reg::kSz);
        return buffer;
    }

    // Relative to kCurrentUser and without a leading backslash, which the open call refuses with
    // kBadPathName.
    std::string base_;
    // As a member it outlives TearDown, so the environment is already restored when the folder
    // object is destroyed.
    ulmar::test::ScratchFolder folder_{"registry-test"};
    std::vector<std::pair<const char*, std::optional<std::string>>> kept_;
};

// Runs `body` in a forked copy of the test and returns its result, or -1 if the child did not exit
// normally. Only the low 8 bits of the result survive: 1018 would arrive as 250. _exit ends the
// child without running exit handlers or returning into the test runner it was copied from.
int run_in_child(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(Registry, ValueWrittenByOneProcessIsReadByAnotherUnderAnyCase) {
    std::string path = base_ + "\\Morvel";
    int code = run_in_child([&] {
        reg::Key key = nullptr;
        if (reg::create_key_ex_a(reg::kCurrentUser, path.c_str(), 0, nullptr, 0, reg::kAllAccess, nullptr,
                                 &key, nullptr) != reg::kSuccess) {
            return 1;
        }
        const char id[] = "0123456789abcdef0123456789abcdef";
        int result = reg::set_value_ex_a(key, "DeviceID", 0, reg::kSz, id, sizeof id);
        reg::close_key(key);
        return result;
    });
    ASSERT_EQ(code, 0);

    // Swaps the case of every letter, so "Software" becomes "sOFTWARE", and the open below can
    // only succeed if no part of the path is matched by case.
    std::string other_case = path;
    for (char& c : other_case) {
        c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c)
                                                                          : std::tolower(c));
    }
    reg::Key key = nullptr;
    ASSERT_EQ(reg::open_key_ex_a(reg::kCurrentUser, other_case.c_str(), 0, reg::kRead, &key), reg::kSuccess);
    EXPECT_EQ(read_text(key, "deviceid"), "0123456789abcdef0123456789abcdef");

    // The stored name keeps the case it was created with.
    char name[64];
    uint32_t capacity = sizeof name;
    ASSERT_EQ(reg::enum_value_a(key, 0, name, &capacity, nullptr, nullptr, nullptr, nullptr), reg::kSuccess);
    EXPECT_STREQ(name, "DeviceID");
    // The capacity goes in as 64 and comes back as the length of "DeviceID" without its
    // terminator.
    EXPECT_EQ(capacity, 8u);
    reg::close_key(key);
}

TEST_F(Registry, WritersInTwoProcessesLoseNothing) {
    reg::Key key = create(base_);
    constexpr int kPerWriter = 40;
    // Returns the job instead of running it, so that it can be started after the fork. `tag` is
    // captured by copy because the parameter is gone once the outer lambda returns.
    auto writer = [&](char tag) {
        return [&, tag] {
            // Each writer opens its own handle after the fork instead of using the inherited
            // `key`, so the two processes meet only in the store.
            reg::Key own = nullptr;
            if (reg::open_key_ex_a(reg::kCurrentUser, base_.c_str(), 0, reg::kAllAccess, &own) !=
                reg::kSuccess) {
                return 1;
            }
            for (int i = 0; i < kPerWriter; ++i) {
                std::string name = std::string(1, tag) + std::to_string(i);
                uint32_t data = static_cast<uint32_t>(i);
                if (reg::set_value_ex_a(own, name.c_str(), 0, reg::kDword, &data, 4) != reg::kSuccess) {
                    return 2;
                }
            }
            reg::close_key(own);
            return 0;
        };
    };
    // Forked by hand because run_in_child waits for its child. This way writer 'a' is already
    // started while writer 'b' runs, and it is collected afterwards.
    pid_t first = fork();
    if (first == 0) {
        _exit(writer('a')());
    }
    EXPECT_EQ(run_in_child(writer('b')), 0);
    int status = 0;
    waitpid(first, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    uint32_t values = 0;
    ASSERT_EQ(reg::query_info_key_a(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values,
                                    nullptr, nullptr, nullptr, nullptr),
              reg::kSuccess);
    // The names a0 to a39 and b0 to b39 are all distinct, so one writer overwriting the other's
    // work would show as a count below 80.
    EXPECT_EQ(values, 2u * kPerWriter);
    uint32_t data = 0, size = 4;
    EXPECT_EQ(reg::query_value_ex_a(key, "B39", nullptr, nullptr, &data, &size), reg::kSuccess);
    EXPECT_EQ(data, 39u);
    reg::close_key(key);
}

TEST_F(Registry, ReportsTheSizesOfNarrowAndWideReads) {
    reg::Key key = create(base_);
    // The literal is split because a hex escape takes every hex digit after it: the "e" would
    // otherwise be read as part of \x9F.
    set_text(key, "Gruss",
             "Gr\xC3\xBC\xC3\x9F"
             "e");                  // "Grüße": 7 bytes, 5 UTF-16 units
    // The array's implicit terminator serves as the list's end, so the data is 6 bytes: 3 for
    // "ab", 2 for "c" and 1 for the end. The wide read doubles that to 12.
    const char multi[] = "ab\0c\0"; // two strings and the list's end
    ASSERT_EQ(reg::set_value_ex_a(key, "List", 0, reg::kMultiSz, multi, sizeof multi), reg::kSuccess);

    struct Case {
        const char* name;
        bool wide;
        uint32_t expected_size;
    };
    const Case cases[] = {
        {"Gruss", false, 8},
        {"Gruss", true, 12},
        {"List", false, 6},
        {"List", true, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.wide ? " wide" : " narrow"));
        // Widening byte by byte is correct only because the names in the table are ASCII.
        std::u16string wide_name(c.name, c.name + std::strlen(c.name));
        auto query = [&](void* data, uint32_t* size) {
            return c.wide ? reg::query_value_ex_w(key, wide_name.c_str(), nullptr, nullptr, data, size)
                          : reg::query_value_ex_a(key, c.name, nullptr, nullptr, data, size);
        };
        uint32_t size = 0;
        EXPECT_EQ(query(nullptr, &size), reg::kSuccess);
        EXPECT_EQ(size, c.expected_size);

        // One byte short of the need, which for the wide cases is also an odd size (11 bytes). The
        // call must still report the full size, not what would have fitted.
        std::vector<char> buffer(c.expected_size - 1);
        size = static_cast<uint32_t>(buffer.size());
        EXPECT_EQ(query(buffer.data(), &size), reg::kMoreData);
        EXPECT_EQ(size, c.expected_size);

        // With 10 bytes to spare, `size` must come back as the length of the data and not as the
        // capacity passed in.
        buffer.resize(c.expected_size + 10);
        size = static_cast<uint32_t>(buffer.size());
        EXPECT_EQ(query(buffer.data(), &size), reg::kSuccess);
        EXPECT_EQ(size, c.expected_size);
    }

    uint32_t size = 0;
    EXPECT_EQ(reg::query_value_ex_a(key, "Missing", nullptr, nullptr, nullptr, &size), reg::kFileNotFound);
    EXPECT_EQ(reg::query_value_ex_w(key, u"Missing", nullptr, nullptr, nullptr, &size), reg::kFileNotFound);
    reg::Key missing = nullptr;
    EXPECT_EQ(reg::open_key_ex_a(key, "Nowhere", 0, reg::kRead, &missing), reg::kFileNotFound);
    EXPECT_EQ(missing, nullptr);
    reg::close_key(key);
}

TEST_F(Registry, EachValueTypeRoundTrips) {
    reg::Key key = create(base_);
    const uint32_t dword = 0xDEADBEEF;
    const uint64_t qword = 0x0102030405060708ULL;
    // Zero bytes at the start and in the middle show that binary data is not cut like text.
    const char binary[] = {'\0', '\x01', '\xFF', '\0', 'x'};
    const char text[] = "C:\\Program Files\\Ulmar \xE2\x82\xAC";
    const char expand[] = "%HOME%/cfg";
    const char multi[] = "one\0two\0\xC3\xA9t\xC3\xA9\0";
    struct Case {
        const char* name;
        uint32_t type;
        const void* data;
        uint32_t size;
    };
    const Case cases[] = {
        {"Dword", reg::kDword, &dword, sizeof dword},
        {"Qword", reg::kQword, &qword, sizeof qword},
        {"Binary", reg::kBinary, binary, sizeof binary},
        {"Text", reg::kSz, text, sizeof text},
        {"Expand", reg::kExpandSz, expand, sizeof expand},
        {"Multi", reg::kMultiSz, multi, sizeof multi},
        {"", reg::kSz, text, sizeof text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(reg::set_value_ex_a(key, c.name, 0, c.type, c.data, c.size), reg::kSuccess);
        char buffer[128] = {};
        uint32_t size = sizeof buffer;
        uint32_t type = 0;
        ASSERT_EQ(reg::query_value_ex_a(key, c.name, nullptr, &type, buffer, &size), reg::kSuccess);
        EXPECT_EQ(type, c.type);
        // Both strings are built with explicit lengths, so embedded zeros and terminators are
        // compared too.
        EXPECT_EQ(std::string(buffer, size), std::string(static_cast<const char*>(c.data), c.size));
    }

    // Text written through the wide call reads back as UTF-8, and the reverse.
    const char16_t wide_text[] = u"Stra\u00DFe \U0001F600";
    // The last character takes two UTF-16 units and becomes four bytes of UTF-8, so the conversion
    // has to join surrogate pairs.
    ASSERT_EQ(reg::set_value_ex_w(key, u"Wide", 0, reg::kSz, wide_text, sizeof wide_text), reg::kSuccess);
    EXPECT_EQ(read_text(key, "Wide"), "Stra\xC3\x9F"
                                      "e \xF0\x9F\x98\x80");
    char16_t back[64] = {};
    uint32_t size = sizeof back;
    ASSERT_EQ(reg::query_value_ex_w(key, u"text", nullptr, nullptr, back, &size), reg::kSuccess);
    EXPECT_EQ(std::u16string(back), u"C:\\Program Files\\Ulmar \u20AC");
    // The euro sign is three bytes in the stored text but one unit here: 24 units and the
    // terminator give 50 bytes.
    EXPECT_EQ(size, (std::u16string(back).size() + 1) * sizeof(char16_t));
    reg::close_key(key);
}

TEST_F(Registry, EnumeratesInNameOrderWithoutRegardToCase) {
    reg::Key key = create(base_);
    // Created out of order on purpose. The slash belongs to the name, as only a backslash
    // separates keys, so "gamma/delta" must come back as one key and not as two levels.
    for (const char* name : {"beta", "Alpha", "gamma/delta", ".hidden", "@at"}) {
        reg::Key child = nullptr;
        ASSERT_EQ(reg::create_key_ex_a(key, name, 0, nullptr, 0, reg::kAllAccess, nullptr, &child, nullptr),
                  reg::kSuccess);
        reg::close_key(child);
    }
    set_text(key, "beta", "a value may share a key's name");

    std::vector<std::string> names;
    // Only kNoMoreItems ends the loop; any other failure stops the test, so an error cannot pass
    // for the end of the list.
    for (uint32_t i = 0;; ++i) {
        char name[64];
        uint32_t capacity = sizeof name;
        int32_t result = reg::enum_key_ex_a(key, i, name, &capacity, nullptr, nullptr, nullptr, nullptr);
        if (result == reg::kNoMoreItems) {
            break;
        }
        ASSERT_EQ(result, reg::kSuccess);
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{".hidden", "@at", "Alpha", "beta", "gamma/delta"}));

    // Index 4 is "gamma/delta", whose 11 characters and terminator need 12 bytes.
    char small[5];
    uint32_t capacity = sizeof small;
    EXPECT_EQ(reg::enum_key_ex_a(key, 4, small, &capacity, nullptr, nullptr, nullptr, nullptr),
              reg::kMoreData);

    uint32_t sub_keys = 0, longest = 0, values = 0;
    ASSERT_EQ(reg::query_info_key_a(key, nullptr, nullptr, nullptr, &sub_keys, &longest, nullptr, &values,
                                    nullptr, nullptr, nullptr, nullptr),
              reg::kSuccess);
    EXPECT_EQ(sub_keys, 5u);
    EXPECT_EQ(longest, 11u);
    // The value named "beta" is counted apart from the key "beta", which is among the 5 sub-keys.
    EXPECT_EQ(values, 1u);
    reg::close_key(key);
}

TEST_F(Registry, RefusesWhatWindowsRefuses) {
    reg::Key key = create(base_ + "\\Parent\\Child");
    reg::Key parent = nullptr;
    ASSERT_EQ(reg::open_key_ex_a(reg::kCurrentUser, (base_ + "\\Parent").c_str(), 0, reg::kRead, &parent),
              reg::kSuccess);

    uint32_t data = 1;
    // `parent` was opened with kRead (0x20019), which lacks the kSetValue bit (0x0002).
    EXPECT_EQ(reg::set_value_ex_a(parent, "x", 0, reg::kDword, &data, 4), reg::kAccessDenied);
    EXPECT_EQ(reg::delete_value_a(key, "never-set"), reg::kFileNotFound);
    // A key that still has a sub-key is refused, not deleted with its tree.
    EXPECT_EQ(reg::delete_key_a(reg::kCurrentUser, (base_ + "\\Parent").c_str()), reg::kAccessDenied);
    EXPECT_EQ(reg::delete_key_a(parent, "Missing"), reg::kFileNotFound);
    reg::Key bad = nullptr;
    EXPECT_EQ(reg::open_key_ex_a(reg::kCurrentUser, "\\Software", 0, reg::kRead, &bad), reg::kBadPathName);
    EXPECT_EQ(reg::connect_registry_a("\\\\elsewhere.invalid", reg::kLocalMachine, &bad), reg::kBadNetPath);

    // `key` stays open across the deletion, so the next call shows that a handle to a deleted key
    // reports kKeyDeleted. It still has to be closed.
    EXPECT_EQ(reg::delete_key_a(parent, "CHILD"), reg::kSuccess);
    EXPECT_EQ(reg::set_value_ex_a(key, "x", 0, reg::kDword, &data, 4), reg::kKeyDeleted);
    reg::close_key(key);
    reg::close_key(parent);
}

TEST_F(Registry, VolatileKeysLiveInTheRuntimeFolder) {
    reg::Key ulmar = create(base_);
    reg::Key map = create(base_ + "\\volatile_portmap", reg::kOptionVolatile);
    uint32_t port = 40123;
    ASSERT_EQ(reg::set_value_ex_a(map, "rpc:1:2", 0, reg::kDword, &port, 4), reg::kSuccess);

    namespace fs = std::filesystem;
    // Each backslash of the key path becomes a folder level below the root key's name. The
    // ancestors appear here as folders too, although they were created as non-volatile.
    EXPECT_TRUE(fs::is_directory(
        fs::path(std::getenv("XDG_RUNTIME_DIR")) / "ulmar/registry/HKEY_CURRENT_USER" / "Software/UlmarTest" /
        ::testing::UnitTest::GetInstance()->current_test_info()->name() / "volatile_portmap"));

    // A lasting key below a volatile one would have a parent that does not last, so it is refused.
    // `child` gets no handle to close.
    reg::Key child = nullptr;
    EXPECT_EQ(reg::create_key_ex_a(map, "lasting", 0, nullptr, reg::kOptionNonVolatile, reg::kAllAccess,
                                   nullptr, &child, nullptr),
              reg::kChildMustBeVolatile);

    char name[64];
    uint32_t capacity = sizeof name;
    // The non-volatile parent lists its volatile child like any other sub-key, although the child
    // is kept under the runtime folder.
    ASSERT_EQ(reg::enum_key_ex_a(ulmar, 0, name, &capacity, nullptr, nullptr, nullptr, nullptr),
              reg::kSuccess);
    EXPECT_STREQ(name, "volatile_portmap");

    reg::Key again = nullptr;
    ASSERT_EQ(reg::open_key_ex_a(ulmar, "VOLATILE_PORTMAP", 0, reg::kRead, &again), reg::kSuccess);
    uint32_t read = 0, size = 4;
    EXPECT_EQ(reg::query_value_ex_a(again, "RPC:1:2", nullptr, nullptr, &read, &size), reg::kSuccess);
    EXPECT_EQ(read, port);
    // Deleted while `map` and `again` are both open; the next query goes through `again`, which
    // did not create the key, and must notice the deletion as well.
    EXPECT_EQ(reg::delete_key_a(ulmar, "volatile_portmap"), reg::kSuccess);
    EXPECT_EQ(reg::query_value_ex_a(again, "rpc:1:2", nullptr, nullptr, &read, &size), reg::kKeyDeleted);
    for (reg::Key key : {ulmar, map, again}) {
        reg::close_key(key);
    }
}

} // namespace
