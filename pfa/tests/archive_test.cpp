// The archive hooks: without a handler every call says so; with one, valid calls reach it and bad
// arguments never do.
#include "pfa/pfa_archive.h"
#include "pfa/pfa_name.h"

#include <gtest/gtest.h>

namespace {

// The handler functions get no context argument, so they count in a global, which SetUp resets for
// each test.
int g_calls = 0;

// Hands out a copy, so that the folder and the fixture's file are freed separately.
int32_t FakeOpen(pfa* file, pfa** folder) {
    ++g_calls;
    *folder = pfa_dup(file);
    return PFA_OK;
}
// Returns `cap` as the size together with a refusal, so the test can see both come back unchanged.
int32_t FakeRead(pfa*, const char*, int64_t cap, void**, int64_t* size) {
    ++g_calls;
    *size = cap;
    return PFA_REFUSED;
}
int32_t FakeClose(pfa** folder) {
    ++g_calls;
    return pfa_free_ozm_file(folder);
}
const pfa_archive_handler kFake = {FakeOpen, FakeRead, FakeClose};

class ArchiveHooks : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls = 0;
        file_ = pfa_new_file_from_name("/tmp/styles.zip");
        ASSERT_NE(file_, nullptr);
    }
    void TearDown() override {
        // The installed handler outlives the fixture, and the test without a handler relies on
        // finding none.
        pfa_archive_install(nullptr);
        pfa_free_ozm_file(&file_);
    }
    pfa* file_ = nullptr;
};

TEST_F(ArchiveHooks, WithoutAHandlerEveryCallAnswersThirteen) {
    EXPECT_EQ(pfa_archive_hook_installed(), 0);
    // Starts non-null, so the null check below proves that the failing call cleared it.
    pfa* folder = file_;
    EXPECT_EQ(pfa_archive_open(file_, &folder), PFA_NO_ARCHIVE_HANDLER);
    EXPECT_EQ(folder, nullptr);
    void* data = nullptr;
    int64_t size = 0;
    EXPECT_EQ(pfa_archive_read_member(file_, "a.sdf", 10, &data, &size), PFA_NO_ARCHIVE_HANDLER);
    // Without a handler the file is neither freed nor cleared; TearDown still frees it.
    EXPECT_EQ(pfa_archive_close(&file_), PFA_NO_ARCHIVE_HANDLER);
    EXPECT_NE(file_, nullptr);
}

TEST_F(ArchiveHooks, CallsReachTheInstalledHandlerAndBadArgumentsDoNot) {
    pfa_archive_install(&kFake);
    EXPECT_NE(pfa_archive_hook_installed(), 0);
    pfa* folder = nullptr;
    ASSERT_EQ(pfa_archive_open(file_, &folder), PFA_OK);
    ASSERT_NE(folder, nullptr);
    void* data = nullptr;
    int64_t size = 0;
    EXPECT_EQ(pfa_archive_read_member(folder, "a.sdf", 10, &data, &size), PFA_REFUSED);
    EXPECT_EQ(size, 10);
    EXPECT_EQ(g_calls, 2);

    pfa* other = file_;
    EXPECT_EQ(pfa_archive_open(nullptr, &other), PFA_INVALID);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(pfa_archive_open(file_, nullptr), PFA_INVALID);
    EXPECT_EQ(pfa_archive_read_member(folder, nullptr, 10, &data, &size), PFA_INVALID);
    EXPECT_EQ(pfa_archive_read_member(folder, "a.sdf", -1, &data, &size), PFA_INVALID);
    EXPECT_EQ(pfa_archive_read_member(folder, "a.sdf", 10, nullptr, &size), PFA_INVALID);
    pfa* none = nullptr;
    EXPECT_EQ(pfa_archive_close(&none), PFA_INVALID);
    // Still 2 after six refused calls: the arguments are checked before the handler is called.
    EXPECT_EQ(g_calls, 2);

    EXPECT_EQ(pfa_archive_close(&folder), PFA_OK);
    EXPECT_EQ(folder, nullptr);
    EXPECT_EQ(g_calls, 3);
}

} // namespace
