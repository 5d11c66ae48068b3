/*
 * These tests drive the wrappers in btk::win and the system version calls, comparing most results
 * with fixed values or with what the operating system itself answers. They change process-wide
 * state (the override table, environment variables, the static fields of FakeSystem), so each test
 * that does so puts it back before it ends. ASSERT is used where later lines depend on the result,
 * and EXPECT elsewhere. The version probe is run twice over: against the running system, and
 * through function pointers to a fake one whose version the test picks.
 */
#include "basictk/baselib/win_wrappers.h"

#include "platform/namedmutex/namedmutex.h"

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// What the table's narrow slots saw, for the forwarding entries.
std::string g_slot_seen;
// The odd return value 7 is there to be recognised: the wrapper must hand the slot's result back
// unchanged, while g_slot_seen proves which slot ran and with which text.
int deleting_slot(const char* path) {
    g_slot_seen = std::string("delete ") + path;
    return 7;
}
uint32_t attributes_slot(const char* path) {
    g_slot_seen = std::string("attributes ") + path;
    return 0x21;
}
int copying_slot(const char* from, const char* to, int fail_if_exists) {
    g_slot_seen = std::string("copy ") + from + " " + to + " " + std::to_string(fail_if_exists);
    return 9;
}

// Each override is stored as a bare pointer, so its signature must match the one the table's
// caller uses; the compiler can't check it after the cast.
TEST(Wrappers, ForwardingEntriesGoThroughTheTablesNarrowSlots) {
    btk_op_record over{};
    over.op[BTK_OP_DELETEFILEA] = reinterpret_cast<void*>(deleting_slot);
    over.op[BTK_OP_GETFILEATTRIBUTESA] = reinterpret_cast<void*>(attributes_slot);
    over.op[BTK_OP_COPYFILEA] = reinterpret_cast<void*>(copying_slot);
    btk_rtl_install_overrides(&over);
    EXPECT_EQ(btk::win::DeleteFile("a.txt"), 7);
    EXPECT_EQ(g_slot_seen, "delete a.txt");
    EXPECT_EQ(btk::win::GetFileAttributes("b.txt"), 0x21u);
    EXPECT_EQ(g_slot_seen, "attributes b.txt");
    EXPECT_EQ(btk::win::CopyFile("c", "d", 1), 9);
    EXPECT_EQ(g_slot_seen, "copy c d 1");
    // Once the overrides are gone, the same wrapper must reach the real file system again, where a
    // missing path gives the invalid value and not the fake 0x21.
    btk_rtl_remove_overrides();
    EXPECT_EQ(btk::win::GetFileAttributes("/no/such/file/here"), kBtkInvalidFileAttributes);
}

TEST(Wrappers, NamedMutexesAndSemaphores) {
    // The process id keeps runs that overlap from meeting in the shared mutex folder, which would
    // break the first check that the name is still unknown.
    const std::string name = "wrapped_" + std::to_string(getpid());
    EXPECT_EQ(btk::win::OpenMutex(0, 0, name.c_str()), -1) << "nothing of that name was made";
    const int made = btk::win::CreateMutex(nullptr, 1, name.c_str());
    ASSERT_GE(made, 0);
    // Opening works here because the mutex was created just before and its first handle is still
    // held.
    const int opened = btk::win::OpenMutex(0, 0, name.c_str());
    EXPECT_GE(opened, 0);
    EXPECT_EQ(btk::win::CreateMutex(nullptr, 0, nullptr), -1);
    // Both handles are closed before the file behind the name is removed, so that no file stays in
    // the folder after the run.
    plat::mutex::close(opened);
    plat::mutex::close(made);
    ::unlink((std::string(plat::mutex::folder()) + "/" + name).c_str());

    // Starting at 1 of at most 2, the semaphore lets the first wait through at once, so the test
    // can't hang on it.
    void* semaphore = btk::win::CreateSemaphore(nullptr, 1, 2, nullptr);
    ASSERT_NE(semaphore, nullptr);
    EXPECT_TRUE(plat::mutex::wait_semaphore(semaphore));
    plat::mutex::close_semaphore(semaphore);
    EXPECT_EQ(btk::win::CreateSemaphore(nullptr, 3, 2, nullptr), nullptr) << "more than the maximum";
}

// A null name asks for the program itself. A library that isn't loaded gives null from the look,
// and one that doesn't exist gives null from the load too.
TEST(Wrappers, ModulesAreFoundLoadedAndOnlyLookedAt) {
    EXPECT_NE(btk::win::GetModuleHandle(nullptr), nullptr);
    EXPECT_EQ(btk::win::GetModuleHandle("libulmar_never_there.so"), nullptr);
    EXPECT_EQ(btk::win::LoadLibrary("libulmar_never_there.so"), nullptr);
    // The C++ runtime loads libm with every program here; a look finds the handle the load gave.
    void* loaded = btk::win::LoadLibrary("libm.so.6");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(btk::win::GetModuleHandle("libm.so.6"), loaded);
}

TEST(Wrappers, MessageBoxAnswersTheNamedButtonOrTheDefault) {
    // The expected numbers are the Windows button ids: 1 OK, 2 Cancel, 6 Yes, 7 No. Type 0x104 is
    // Yes/No with the second button as default, so no answer gives 7. An answer that names no
    // button of the box falls back to the default: Cancel on a Yes/No box gives 6, Retry on
    // OK/Cancel gives 1.
    struct Case {
        const char* answer; // null: unset
        uint32_t type;
        int expected;
    };
    // Type: low four bits the buttons (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No), 0x100 the second
    // default.
    const Case cases[] = {
        {nullptr, 0x0, 1},  {nullptr, 0x4, 6},  {nullptr, 0x104, 7}, {"no", 0x4, 7},
        {"Cancel", 0x3, 2}, {"Cancel", 0x4, 6}, {"Retry", 0x1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer ? c.answer : "(unset)") + " " + std::to_string(c.type));
        if (c.answer)
            setenv("ULMAR_MSGBOX_ANSWER", c.answer, 1);
        else
            unsetenv("ULMAR_MSGBOX_ANSWER");
        // The capture is opened and read once per case, so the exact comparison also shows that
        // the message was written a single time, as title, colon and text.
        testing::internal::CaptureStderr();
        EXPECT_EQ(btk::win::MessageBox(nullptr, "Save changes?", "Holes", c.type), c.expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Holes: Save changes?\n");
    }
    unsetenv("ULMAR_MSGBOX_ANSWER");
}

// Success is 1 and failure 0, as on Windows. The sector size is expected to be exactly 512, with
// the file system's block size expressed through the sectors per cluster. Both service calls are
// expected to give null.
TEST(Wrappers, DiskSpaceAndServices) {
    uint32_t sectors = 0, bytes = 0, free_clusters = 0, total = 0;
    ASSERT_EQ(btk::win::GetDiskFreeSpace("/", &sectors, &bytes, &free_clusters, &total), 1);
    EXPECT_EQ(bytes, 512u);
    EXPECT_GE(sectors, 1u);
    EXPECT_GT(total, 0u);
    EXPECT_LE(free_clusters, total);
    EXPECT_EQ(btk::win::GetDiskFreeSpace("/no/such/folder", &sectors, &bytes, &free_clusters, &total), 0);
    EXPECT_EQ(btk::win::OpenSCManager(nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(btk::win::OpenService(nullptr, "ulmar", 0), nullptr);
}

TEST(Wrappers, EnvironmentValuesFollowTheBufferRules) {
    // The value has 12 characters and needs 13 bytes with its terminator. A 5-byte buffer is left
    // alone and 13 comes back as the size to provide; a 13-byte buffer is filled and 12 comes
    // back, the length without the terminator. An unset variable gives 0.
    setenv("ULMAR_WRAP_TEST", "twelve chars", 1);
    char small[5] = "keep";
    EXPECT_EQ(btk::win::GetEnvironmentVariable("ULMAR_WRAP_TEST", small, sizeof small), 13);
    EXPECT_STREQ(small, "keep");
    char fits[13];
    EXPECT_EQ(btk::win::GetEnvironmentVariable("ULMAR_WRAP_TEST", fits, sizeof fits), 12);
    EXPECT_STREQ(fits, "twelve chars");
    EXPECT_EQ(btk::win::GetEnvironmentVariable("ULMAR_WRAP_TEST_UNSET", fits, sizeof fits), 0);
    unsetenv("ULMAR_WRAP_TEST");
}

TEST(Wrappers, NameTheProgramTheUserAndTheCommandLine) {
    char path[4096];
    int32_t length = btk::win::GetModuleFileName(path, sizeof path);
    ASSERT_GT(length, 0);
    EXPECT_NE(std::string(path).find("baselib_win_wrappers_test"), std::string::npos);

    // Room for two characters and the terminator. The call must succeed even when the user's name
    // is longer, so the name is cut to fit, and size comes back as the length without the
    // terminator.
    char name[3];
    int32_t size = sizeof name;
    ASSERT_TRUE(btk::win::GetUserName(name, &size));
    EXPECT_LE(size, 2);
    EXPECT_EQ(static_cast<size_t>(size), std::strlen(name));

    std::string line = btk::win::GetCommandLine();
    EXPECT_NE(line.find("baselib_win_wrappers_test"), std::string::npos);
    EXPECT_EQ(btk::win::GetCommandLine(), btk::win::GetCommandLine());
}

// Accounts are the password file's users: a name to its id and back, the machine as the domain,
// and each text that does not fit asks for its size.
TEST(Wrappers, AccountsGoFromNameToIdAndBackByTheBufferRules) {
    char user[256];
    int32_t user_size = sizeof user;
    ASSERT_TRUE(btk::win::GetUserName(user, &user_size));
    // Zero-filled and passed one byte short, because gethostname need not terminate a name it had
    // to cut.
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);

    // Starts at a value no ordinary user has, so a lookup that succeeds without writing the id
    // fails the comparison with getuid.
    uint32_t sid = 0xFFFFFFFF;
    char domain[256];
    int32_t domain_size = sizeof domain;
    ASSERT_TRUE(btk::win::LookupAccountName(nullptr, user, &sid, domain, &domain_size));
    EXPECT_EQ(sid, getuid());
    EXPECT_STREQ(domain, host);
    EXPECT_EQ(domain_size, static_cast<int32_t>(std::strlen(host)));

    char name[256];
    int32_t name_size = sizeof name;
    // The sizes go in as capacity and come out as length, so they must be set again before each
    // call that reuses a buffer.
    domain_size = sizeof domain;
    ASSERT_TRUE(btk::win::LookupAccountSid(nullptr, sid, name, &name_size, domain, &domain_size));
    EXPECT_STREQ(name, user);

    // One byte can hold no name but an empty one. The call must fail, ask for the length plus one
    // for the terminator, and leave the buffer as it was.
    char tiny[1] = {'x'};
    name_size = sizeof tiny;
    domain_size = sizeof domain;
    EXPECT_FALSE(btk::win::LookupAccountSid(nullptr, sid, tiny, &name_size, domain, &domain_size));
    EXPECT_EQ(name_size, static_cast<int32_t>(std::strlen(user)) + 1);
    EXPECT_EQ(tiny[0], 'x');
    domain_size = 1;
    EXPECT_FALSE(btk::win::LookupAccountName(nullptr, user, &sid, tiny, &domain_size));
    EXPECT_EQ(domain_size, static_cast<int32_t>(std::strlen(host)) + 1);

    EXPECT_FALSE(btk::win::LookupAccountName(nullptr, "no such account here", &sid, domain, &domain_size));
}

TEST(Wrappers, ReportVersionTenZeroWithThisSystemsRelease) {
    btk_os_version version{};
    // The caller states how many bytes of the record it has, and the call fills only the fields
    // that lie inside that size.
    version.size = sizeof version;
    ASSERT_EQ(sys_os_version_get(&version), 1);
    EXPECT_EQ(version.major, 10);
    EXPECT_EQ(version.minor, 0);
    EXPECT_EQ(version.platform_id, 2);
    utsname name{};
    uname(&name);
    EXPECT_STREQ(version.service_pack, name.release);
    EXPECT_EQ(version.size, static_cast<int32_t>(sizeof version));

    btk_os_version part{};
    part.size = 12; // size, major and minor only
    ASSERT_EQ(sys_os_version_get(&part), 1);
    EXPECT_EQ(part.major, 10);
    EXPECT_EQ(part.build, 0);
    EXPECT_EQ(part.platform_id, 0);
    // A size of 0 leaves no room even for the version numbers and is refused.
    btk_os_version none{};
    EXPECT_EQ(sys_os_version_get(&none), 0);
}

// A system reports a version (often older than it is); the probe raises it to the last table entry
// the system is at least, and a 6.2 to 10.0 when the shell-scaling library is there.
struct FakeSystem {
    // The probe takes plain function pointers with no context argument, so the fake system's
    // answers have to live in static fields.
    static inline bool reports = true;
    static inline int32_t reported_major = 6;
    static inline int32_t reported_minor = 2;
    static inline int32_t real_major = 10;
    static inline int32_t real_minor = 0;
    static inline bool scaling = false;
    static bool Reported(btk_os_version* out) {
        out->major = reported_major;
        out->minor = reported_minor;
        out->platform_id = 2;
        return reports;
    }
    static bool AtLeast(int32_t major, int32_t minor) {
        // With a real version of 6.3 this is true for 6.2 and 6.3 and false for 10.0; the minor
        // number counts only when the majors are equal.
        return major < real_major || (major == real_major && minor <= real_minor);
    }
    static bool Scaling() { return scaling; }
};

TEST(Wrappers, VersionProbeCorrectsAnOlderReportedVersion) {
    struct Case {
        const char* what;
        int32_t reported_major, reported_minor, real_major, real_minor;
        bool scaling;
        int32_t major, minor;
    };
    const Case cases[] = {
        {"6.2 reported, 10.0 verified", 6, 2, 10, 0, false, 10, 0},
        {"6.2 reported, 6.3 verified", 6, 2, 6, 3, false, 6, 3},
        {"6.2 verified, no shell scaling", 6, 2, 6, 2, false, 6, 2},
        {"6.2 verified, shell scaling there", 6, 2, 6, 2, true, 10, 0},
        {"6.3 verified, shell scaling is not asked", 6, 2, 6, 3, true, 6, 3},
        {"6.1: below the table, the reported version stays", 6, 1, 6, 1, true, 6, 1},
    };
    // The pointers are matched by position: the reported version, the at-least check, then the
    // shell-scaling check.
    const btk_os_version_services fake = {FakeSystem::Reported, FakeSystem::AtLeast, FakeSystem::Scaling};
    for (const Case& c : cases) {
        FakeSystem::reported_major = c.reported_major;
        FakeSystem::reported_minor = c.reported_minor;
        FakeSystem::real_major = c.real_major;
        FakeSystem::real_minor = c.real_minor;
        FakeSystem::scaling = c.scaling;
        // Unlike sys_os_version_get, the probe is handed a record whose size is 0 and must fill in
        // the size itself.
        btk_os_version v{};
        ASSERT_EQ(sys_os_version_probe(fake, &v), 1) << c.what;
        EXPECT_EQ(v.major, c.major) << c.what;
        EXPECT_EQ(v.minor, c.minor) << c.what;
        EXPECT_EQ(v.size, static_cast<int32_t>(sizeof v)) << c.what;
    }
    FakeSystem::reports = false;
    btk_os_version v{};
    EXPECT_EQ(sys_os_version_probe(fake, &v), 0);
    // The fields outlive the test, so the default is restored for whatever uses the fake system
    // next.
    FakeSystem::reports = true;
}

} // namespace
