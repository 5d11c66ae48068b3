// System probes and small services: the host cache, background commands,
// system and user descriptions, environment references, trail variables,
// byte buffers, time and formatting helpers.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/background_run.h"
#include "coretools/host_cache.h"
#include "coretools/run_mode.h"
#include "coretools/small_services.h"
#include "coretools/sys_info.h"
#include "testing/wait.h"

#include <gtest/gtest.h>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A label longer than 63 characters cannot be asked of a name server, so the
// lookup fails at once, network or not.
const std::string kUnresolvable = std::string(64, 'x') + ".invalid";

std::string traced(const char* host, const addrinfo** result) {
    testing::internal::CaptureStdout();
    *result = ozm_gethostbyname(host);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

std::string ipv4_of(const addrinfo* info) {
    for (; info != nullptr; info = info->ai_next) {
        if (info->ai_family == AF_INET) {
            const auto* a = reinterpret_cast<const sockaddr_in*>(info->ai_addr);
            const auto* b = reinterpret_cast<const unsigned char*>(&a->sin_addr);
            return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." +
                   std::to_string(b[3]);
        }
    }
    return "";
}

TEST(HostCache, HitsMissesAndWholeNames) {
    run_mode_set(7027883);
    const addrinfo* first = nullptr;
    const addrinfo* again = nullptr;
    EXPECT_EQ(traced("127.0.0.1", &first), "ozm_gethostbyname( 127.0.0.1 ): cache MISS\n");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(traced("127.0.0.1", &again), "ozm_gethostbyname( 127.0.0.1 ): cache HIT (matched last)\n");
    EXPECT_EQ(again, first);

    // Names sharing their first label are different hosts.
    const addrinfo* other = nullptr;
    EXPECT_EQ(traced("127.0.0.2", &other), "ozm_gethostbyname( 127.0.0.2 ): cache MISS\n");
    EXPECT_EQ(ipv4_of(other), "127.0.0.2");
    EXPECT_EQ(traced("127.0.0.1", &again), "ozm_gethostbyname( 127.0.0.1 ): cache HIT\n");
    EXPECT_EQ(ipv4_of(again), "127.0.0.1");

    const addrinfo* local = nullptr;
    traced("LocalHost", &local);
    EXPECT_EQ(traced("LOCALHOST", &again), "ozm_gethostbyname( localhost ): cache HIT (matched last)\n");
    EXPECT_EQ(traced(kUnresolvable.c_str(), &again),
              "ozm_gethostbyname( " + kUnresolvable + " ): cache MISS\n");
    EXPECT_EQ(again, nullptr);
    run_mode_set(0);
    EXPECT_EQ(ozm_gethostbyname(nullptr), nullptr);
}

TEST(HostCache, TheThirtyFirstHostEvictsTheLeastRecentlyUsed) {
    run_mode_set(0);
    for (int i = 1; i <= 30; ++i) {
        ASSERT_NE(ozm_gethostbyname(("127.0.1." + std::to_string(i)).c_str()), nullptr);
    }
    ozm_gethostbyname("127.0.1.1"); // now the most recent; 127.0.1.2 is the oldest
    ASSERT_NE(ozm_gethostbyname("127.0.2.1"), nullptr);
    run_mode_set(7027883);
    const addrinfo* result = nullptr;
    EXPECT_EQ(traced("127.0.1.3", &result), "ozm_gethostbyname( 127.0.1.3 ): cache HIT\n");
    EXPECT_EQ(traced("127.0.1.1", &result), "ozm_gethostbyname( 127.0.1.1 ): cache HIT\n");
    EXPECT_EQ(traced("127.0.1.2", &result), "ozm_gethostbyname( 127.0.1.2 ): cache MISS\n");
    run_mode_set(0);
}

TEST(HostCache, AddressBytesAndSocketAddresses) {
    unsigned char bytes[32] = {};
    ASSERT_EQ(host_address_bytes("127.0.0.9", bytes), 4);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[3], 9);
    EXPECT_EQ(host_address_bytes(kUnresolvable.c_str(), bytes), 0);
    unsigned char storage[128];
    ASSERT_EQ(sockaddr_fill(bytes, 4, storage), static_cast<int32_t>(sizeof(sockaddr_in)));
    sockaddr_in in{};
    std::memcpy(&in, storage, sizeof in);
    EXPECT_EQ(in.sin_family, AF_INET);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(&in.sin_addr)[3], 9);
    const unsigned char six[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    ASSERT_EQ(sockaddr_fill(six, 16, storage), static_cast<int32_t>(sizeof(sockaddr_in6)));
    EXPECT_EQ(reinterpret_cast<sockaddr*>(storage)->sa_family, AF_INET6);
    EXPECT_EQ(sockaddr_fill(six, 5, storage), 0);
    const int before = wsa_started();
    wsa_startup();
    EXPECT_EQ(wsa_started(), before + 1);
}

bool wait_for_file(const std::string& path) {
    // Bounded by a setting, so a slow machine can give more time.
    const char* setting = std::getenv("CORETOOLS_TEST_WAIT_MS");
    const int limit_ms = setting != nullptr ? std::atoi(setting) : 10000;
    return ulmar::test::wait_until([&path] { return std::filesystem::exists(path); },
                                   std::chrono::milliseconds(limit_ms));
}

void write_script(const std::string& path, const std::string& marker_text, const std::string& marker) {
    std::ofstream(path) << "#!/bin/sh\necho \"" << marker_text << " $1 $(pwd)\" > '" << marker
                        << ".tmp'\nmv '" << marker << ".tmp' '" << marker << "'\n";
    chmod(path.c_str(), 0755);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::string text;
    std::getline(in, text);
    return text;
}

TEST(BackgroundCommands, ProgramIsTheFirstWordOfTheSplitter) {
    const std::string dir = std::filesystem::current_path().string() + "/bg";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/My Tools");
    std::filesystem::create_directories(dir + "/tmp");
    const std::string marker = dir + "/ran";
    // A planted program where the first blank of the path would cut it.
    write_script(dir + "/My", "planted", marker);
    write_script(dir + "/My Tools/x", "real", marker);
    setenv("TMP", (dir + "/tmp").c_str(), 1);
    ASSERT_NE(ozm_start_background_process("\"%s/My Tools/x\" %s", dir.c_str(), "arg1"), 0);
    ASSERT_TRUE(wait_for_file(marker));
    EXPECT_EQ(read_file(marker), "real arg1 " + dir + "/tmp") << "started in the folder TMP names";
    EXPECT_EQ(ozm_start_background_process("%s", "/nonexistent/program"), 0);
}

// The longest leading run of words that names a file is quoted, not the first word that does.
TEST(BackgroundCommands, TheProgramPathOfACommandIsQuoted) {
    const std::string dir = std::filesystem::current_path().string() + "/quote";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir + "/My Tools");
    write_script(dir + "/My", "planted", dir + "/unused");
    write_script(dir + "/My Tools/x", "real", dir + "/unused");
    const struct {
        std::string command;
        std::string quoted;
    } cases[] = {
        {"true", "true"},
        {dir + "/My Tools/x arg1  arg2", "\"" + dir + "/My Tools/x\" arg1  arg2"},
        {dir + "/My Tools/x", "\"" + dir + "/My Tools/x\""},
        {dir + "/My Stuff/y", "\"" + dir + "/My\" Stuff/y"},
        // A folder is no program: the file the shorter run names is.
        {dir + "/My Tools arg", "\"" + dir + "/My\" Tools arg"},
        {"\"" + dir + "/My Tools/x\" arg", "\"" + dir + "/My Tools/x\" arg"},
        {"/no such/program arg", "/no such/program arg"},
    };
    for (const auto& c : cases) {
        char* out = nullptr;
        ASSERT_EQ(command_quote_program_path(c.command.c_str(), &out), 1);
        EXPECT_EQ(std::string(out), c.quoted);
        freemem(out);
    }
}

TEST(BackgroundCommands, ShellCommandLines) {
    const std::string marker = std::filesystem::current_path().string() + "/shell_ran";
    std::filesystem::remove(marker);
    ASSERT_NE(ozm_exec_background_shell("echo %s | tr a-z A-Z > '%s.tmp' && mv '%s.tmp' '%s'", "piped",
                                        marker.c_str(), marker.c_str(), marker.c_str()),
              0);
    ASSERT_TRUE(wait_for_file(marker));
    EXPECT_EQ(read_file(marker), "PIPED");
    const std::string long_text(3000, 'x');
    EXPECT_EQ(ozm_exec_background_shell("echo %s", long_text.c_str()), 0) << "beyond the 2048-byte buffer";
}

TEST(SystemInfo, DescriptionsAndNames) {
    EXPECT_STREQ(sys_os_description(), "Windows 10") << "the version queries answer 10.0 NT";
    EXPECT_STREQ(sys_os_version_text(), "10.0");
    EXPECT_EQ(sys_windows_release_id(), 1507);
    EXPECT_STREQ(sys_os_release_text(), "1507");
    EXPECT_EQ(sys_is_win9x(), 0);
    EXPECT_EQ(std::string(sys_processor_description()).rfind("Unknown", 0), 0u);
    EXPECT_NE(sys_user_name()[0], 0);
    for (const char16_t *a = sys_user_name(), *b = sys_user_name_upper(); *a != 0; ++a, ++b) {
        EXPECT_TRUE(*a == *b || (*a >= u'a' && *a <= u'z' && *b == *a - 32));
    }
    EXPECT_EQ(sys_is_hypervisor() != 0, sys_hypervisor_vendor()[0] != '\0');
}

TEST(SystemInfo, DisplayHostFallsBackToTheComputerName) {
    // Computed once: "unix:0" names no host, so the computer's own name serves.
    setenv("DISPLAY", "unix:0", 1);
    char name[256] = {};
    gethostname(name, sizeof name - 1);
    EXPECT_STREQ(sys_display_host(), name);
}

TEST(SystemInfo, DriveRecords) {
    setenv("PFA_DRIVES", "C=/,Q=/nonexistent/folder", 1);
    win32_drive_info record;
    ASSERT_EQ(get_win32_drive_info('C', &record, 1), 0);
    EXPECT_EQ(record.letter, 'C');
    EXPECT_NE(record.drive_type, 0);
    EXPECT_NE(record.file_system[0], '\0');
    EXPECT_EQ(get_win32_drive_info('Q', &record, 1), 4);
    EXPECT_EQ(get_win32_drive_info('Z', &record, 0), 4) << "unmapped letter";
}

TEST(SmallServices, EnvironmentReferences) {
    setenv("CT_PART", "bracket", 1);
    setenv("CT_DIR", "/work/x", 1);
    unsetenv("CT_UNSET");
    struct Case {
        std::u16string text;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"$CT_DIR/$CT_PART.prt", u"/work/x/bracket.prt"},
        {u"a $CT_UNSET b", u"a  b"},
        {u"cost: 5$", u"cost: 5"},
        {u"no references", u"no references"},
        {u"$CT_PART$CT_PART", u"bracketbracket"},
    };
    for (const Case& c : cases) {
        char16_t buffer[256] = {};
        std::memcpy(buffer, c.text.c_str(), (c.text.size() + 1) * sizeof(char16_t));
        ASSERT_EQ(env_substitute_w(buffer), buffer);
        EXPECT_EQ(std::u16string(buffer), c.expected);
    }
    char16_t empty[1] = {0};
    EXPECT_EQ(env_substitute_w(empty), nullptr);
    EXPECT_EQ(env_substitute_w(nullptr), nullptr);
    static char assignment[] = "CT_PUT=value";
    env_put(assignment);
    EXPECT_STREQ(std::getenv("CT_PUT"), "value");
}

TEST(SmallServices, TrailVariables) {
    const char16_t* value = nullptr;
    int32_t index = -1;
    trail_var_table_set(nullptr, 0);
    EXPECT_EQ(trail_var_lookup(u"A", &value, &index), 4);
    EXPECT_EQ(index, 0);
    std::u16string records(3 * TRAIL_VAR_RECORD_SIZE, u'\0');
    const char16_t* names[] = {u"ALPHA", u"BETA", u"GAMMA"};
    const char16_t* values[] = {u"1", u"two", u"3"};
    for (int i = 0; i < 3; ++i) {
        std::u16string n = names[i];
        std::u16string v = values[i];
        std::copy(n.begin(), n.end(), records.begin() + i * TRAIL_VAR_RECORD_SIZE);
        std::copy(v.begin(), v.end(), records.begin() + i * TRAIL_VAR_RECORD_SIZE + TRAIL_VAR_NAME_SIZE);
    }
    trail_var_table_set(records.data(), 3);
    EXPECT_EQ(trail_var_lookup(u"BETA", &value, &index), 125);
    EXPECT_EQ(std::u16string(value), u"two");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(trail_var_lookup(u"DELTA", &value, &index), 4);
    trail_var_table_set(nullptr, 0);

    const char16_t* text = u"pick ${BETA} then $NOT and ${} ${GAMMA}";
    const char16_t* start = nullptr;
    const char16_t* end = nullptr;
    ASSERT_EQ(trail_var_next_ref(text, &start, &end), 1);
    EXPECT_EQ(std::u16string(start, end), u"${BETA}");
    ASSERT_EQ(trail_var_next_ref(end, &start, &end), 1);
    EXPECT_EQ(std::u16string(start, end), u"${GAMMA}");
    EXPECT_EQ(trail_var_next_ref(end, &start, &end), 0);
    EXPECT_EQ(trail_var_next_ref(u"${open", &start, &end), 0);
}

TEST(SmallServices, ByteBuffersPadToFourBytes) {
    unsigned char* buffer = char_xar_create();
    byte_buf_append(&buffer, 5, "abcde");
    EXPECT_EQ(xar_count(&buffer), 8);
    EXPECT_EQ(std::memcmp(buffer, "abcde\0\0\0", 8), 0);
    byte_buf_append_int(&buffer, 0x01020304);
    byte_buf_append_double(&buffer, 1.5);
    EXPECT_EQ(xar_count(&buffer), 20);
    double d;
    std::memcpy(&d, buffer + 12, 8);
    EXPECT_EQ(d, 1.5);
    byte_buf_append(&buffer, 4, "wxyz");
    EXPECT_EQ(xar_count(&buffer), 24);
    char_xar_truncate(&buffer);
    EXPECT_EQ(xar_count(&buffer), 0);
    char_xar_free(&buffer);
    EXPECT_EQ(buffer, nullptr);
}

uint64_t fixed_clock() {
    return 116444736000000000ULL + 1234567891234567ULL;
}

TEST(SmallServices, TimeFormattingAndSwitches) {
    btk_time_source_set(fixed_clock);
    EXPECT_EQ(btk_time_now(), fixed_clock());
    btk_time_pair now{};
    btk_gettimeofday(&now);
    EXPECT_EQ(now.seconds, 123456789);
    EXPECT_EQ(now.microseconds, 123456);
    btk_gettimeofday(nullptr);
    btk_time_source_set(nullptr);
    btk_gettimeofday(&now);
    EXPECT_GT(now.seconds, 1700000000);

    char buffer[8];
    EXPECT_EQ(util_snprintf(buffer, sizeof buffer, "%d-%s", 42, "ab"), 5);
    EXPECT_STREQ(buffer, "42-ab");
    // The full length, as the standard form counts it; the text is cut to the buffer.
    EXPECT_EQ(util_snprintf(buffer, sizeof buffer, "%s", "much too long"), 13);
    EXPECT_STREQ(buffer, "much to");
    char wide[24];
    EXPECT_EQ(util_snprintf(wide, sizeof wide, "%I64d|%ws", int64_t{5000000000}, u"w"), 12)
        << "the runtime's own size modifiers and wide strings";
    EXPECT_STREQ(wide, "5000000000|w");
    EXPECT_EQ(util_snprintf(nullptr, 4, "%d", 1), -1);

    EXPECT_EQ(str_has_prefix("tvq100.so", "tvq"), 1);
    EXPECT_EQ(str_has_prefix("tvq", "tvq100"), 0);
    EXPECT_EQ(str_has_prefix(nullptr, "a"), 0);

    char scrambled[32];
    hidden_switch_scramble("TRAIL_SPEED_9", scrambled, sizeof scrambled);
    EXPECT_STRNE(scrambled, "TRAIL_SPEED_9");
    setenv("TRAIL_SPEED_9", "fast", 1);
    EXPECT_STREQ(hidden_switch_get(scrambled), "fast");
    EXPECT_EQ(hidden_switch_get("NOT_SCRAMBLED_SET"), nullptr);

    default_product_flag_set(2, 1);
    EXPECT_EQ(default_product_is_running(), 0);
    default_product_flag_set(1, 1);
    EXPECT_EQ(default_product_is_running(), 1);
}

} // namespace
