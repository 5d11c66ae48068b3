#include "platform/paths/paths.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears one variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    const char* name_;
    std::optional<std::string> old_;
};

TEST(TempDir, TakesTheFirstNonEmptyVariableInOrder) {
    struct Case {
        std::optional<std::string> tmpdir, tmp, temp;
        std::string expected;
    };
    const Case cases[] = {
        {"/a", "/b", "/c", "/a"},
        {std::nullopt, "/b", "/c", "/b"},
        {"", "", "/c", "/c"},
        {std::nullopt, std::nullopt, std::nullopt, "/tmp"},
        {"/scratch//", std::nullopt, std::nullopt, "/scratch"},
        {"/", std::nullopt, std::nullopt, "/"},
    };
    for (const Case& c : cases) {
        ScopedEnv a("TMPDIR", c.tmpdir), b("TMP", c.tmp), d("TEMP", c.temp);
        EXPECT_EQ(plat::temp_dir(), c.expected) << "TMPDIR=" << c.tmpdir.value_or("<unset>");
    }
}

TEST(RuntimeDir, IsTheLoginsFolderElseTheTemporaryOne) {
    ScopedEnv tmpdir("TMPDIR", "/scratch");
    struct Case {
        std::optional<std::string> runtime;
        std::string expected;
    };
    const Case cases[] = {
        {"/run/user/1000", "/run/user/1000"},
        {"", "/scratch"},
        {std::nullopt, "/scratch"},
    };
    for (const Case& c : cases) {
        ScopedEnv run("XDG_RUNTIME_DIR", c.runtime);
        EXPECT_EQ(plat::runtime_dir(), c.expected) << c.runtime.value_or("<unset>");
    }
}

TEST(JoinPath, PutsOneSlashBetween) {
    struct Case {
        const char* dir;
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"/run/user/1", "x", "/run/user/1/x"},
        {"/run/", "x", "/run/x"},
        {"/", "x", "/x"},
        {"", "x", "x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::join_path(c.dir, c.name), c.expected) << c.dir;
    }
}

TEST(HomeDir, ExpandsTildeOnlyAtTheStart) {
    ScopedEnv home("HOME", "/home/ulla/");
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"~", "/home/ulla"},
        {"~/cfg/x.psf", "/home/ulla/cfg/x.psf"},
        {"~other/x", "~other/x"},
        {"/abs/~/x", "/abs/~/x"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::expand_home(c.input), c.expected) << c.input;
    }
}

TEST(HomeDir, FallsBackToThePasswordEntryWithoutHome) {
    ScopedEnv home("HOME", std::nullopt);
    std::string dir = plat::home_dir();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(dir.front(), '/');
}

} // namespace

namespace {

std::string read_all(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        return "<missing>";
    }
    std::string text;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) {
        text.append(buffer, n);
    }
    std::fclose(f);
    return text;
}

void write_all(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

TEST(CopyFile, ReplacesTheTargetOnlyWhenAskedAndNeedsTheSource) {
    std::string dir = plat::join_path(plat::temp_dir(), "paths_copy_" + std::to_string(::getpid()));
    ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
    std::string from = plat::join_path(dir, "from"), to = plat::join_path(dir, "to");
    std::string big(40000, 'x'); // more than one read
    struct Case {
        std::string source; // "<none>": no source file
        std::string target; // "<none>": no target before
        bool overwrite;
        bool copied;
        std::string after;
    };
    const Case cases[] = {
        {"G81\nN020\n", "<none>", false, true, "G81\nN020\n"},
        {"new", "old", true, true, "new"},
        {"new", "old", false, false, "old"},
        {big, "old", true, true, big},
        {"", "old", true, true, ""},
        {"<none>", "old", true, false, "old"},
    };
    for (const Case& c : cases) {
        std::remove(from.c_str());
        std::remove(to.c_str());
        if (c.source != "<none>") {
            write_all(from, c.source);
        }
        if (c.target != "<none>") {
            write_all(to, c.target);
        }
        EXPECT_EQ(plat::copy_file(from, to, c.overwrite), c.copied) << c.target;
        EXPECT_EQ(read_all(to), c.after);
    }
    std::remove(from.c_str());
    std::remove(to.c_str());
    EXPECT_EQ(::rmdir(dir.c_str()), 0); // no part file left behind
}

} // namespace
