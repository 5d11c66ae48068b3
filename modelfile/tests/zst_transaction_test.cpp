// Storage transactions through the stand-in storage client library: the
// library is loaded only from the installation's library folder, nested
// transactions are carried out before their parents, a borrowed record waits
// for its last borrower, and the debug trace names the chain.
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "modelfile/storage/zst_debug_log.h"
#include "modelfile/storage/zst_session.h"
#include "modelfile/storage/zst_transaction.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int keep_going(const char*, const char*) {
    return 0;
}

class ZstStorage : public testing::Test {
protected:
    static inline fs::path service;
    static inline void* refused = reinterpret_cast<void*>(1);
    static inline void* bound = nullptr;

    static void SetUpTestSuite() {
        const fs::path install = fs::current_path() / "install";
        const fs::path folder = install / "x86e_linux64" / "lib";
        service = fs::current_path() / "service";
        // A library left by an earlier run would be found as the installation's own.
        fs::remove_all(install);
        fs::remove_all(service);
        fs::create_directories(folder);
        fs::create_directories(service);
        ::setenv("OZM_DIRECTORY", install.c_str(), 1);
        ::unsetenv("OZM_MACHINE_TYPE");
        ::setenv("STORAGE_STANDIN_DIR", service.c_str(), 1);
        ::setenv("ZST_STACK_DUMP_ENABLE", "1", 1);
        dbg_err_reporting_set(1);
        dbg_err_confirm_callback_set(keep_going);
        // The built library lies outside the installation: naming it is refused.
        ::setenv("STORAGECLIENT_DLL", STORAGECLIENT_FILE, 1);
        refused = storageclient_debug_bind_hack(nullptr, zst_lib::kFactoryName);
        fs::copy_file(STORAGECLIENT_FILE, folder / "libstorageclient.so",
                      fs::copy_options::overwrite_existing);
        ::setenv("STORAGECLIENT_DLL", (folder / "libstorageclient.so").c_str(), 1);
        bound = storageclient_debug_bind_hack(nullptr, zst_lib::kFactoryName);
    }

    static std::vector<std::string> log_lines() {
        std::istringstream text(ulmar::test::read_file(service / "storage.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    static size_t line_of(const std::string& wanted) {
        const std::vector<std::string> lines = log_lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == wanted) {
                return i;
            }
        }
        return std::string::npos;
    }

    CTransactionsDispatcher& dispatcher = CTransactionsDispatcher::get();
};

TEST_F(ZstStorage, LibraryOnlyFromTheInstallationsFolder) {
    EXPECT_EQ(refused, nullptr) << "a library outside the installation";
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(zst_bound_check(), 1);
    EXPECT_EQ(storageclient_debug_bind_hack(nullptr, "SomeOtherFunction"), nullptr) << "only the factory";
    ASSERT_NE(zStorage::get_session(), nullptr);
    EXPECT_EQ(zStorage::get_session(), zStorage::get_session());
    EXPECT_EQ(log_lines().front().rfind("connect MORVELApp ", 0), 0u);
}

TEST_F(ZstStorage, NestedTransactionsAreCarriedOutBeforeTheirParents) {
    const char16_t* properties[] = {u"A.1", u"B", u"A.2"};
    zst_transaction* top = dispatcher.createTransaction(0, properties, 3, 0);
    ASSERT_NE(top, nullptr);
    zst_transaction* middle = dispatcher.beginTransaction(top, 1, nullptr, 0);
    zst_transaction* inner = dispatcher.beginTransaction(top, 1, nullptr, 0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(middle->child, inner) << "opened under the innermost child";

    zst_results results;
    ASSERT_TRUE(dispatcher.commit(top, &results));
    EXPECT_EQ(results.count, 0) << "the parent waits for its open children";
    ASSERT_TRUE(dispatcher.commit(inner, &results));
    ASSERT_EQ(results.count, 1);
    const int32_t inner_id = results.ids[0];
    EXPECT_EQ(middle->child, nullptr) << "the committed child is freed";
    ASSERT_TRUE(dispatcher.commit(middle, &results));
    const int32_t top_id = results.ids[0];
    const size_t inner_line = line_of("commit " + std::to_string(inner_id));
    const size_t middle_line = line_of("commit " + std::to_string(inner_id - 1));
    const size_t top_line = line_of("commit " + std::to_string(top_id));
    ASSERT_NE(top_line, std::string::npos);
    EXPECT_LT(inner_line, middle_line);
    EXPECT_LT(middle_line, top_line);
    EXPECT_NE(line_of("begin " + std::to_string(top_id) + " w 0\tA=2\tB="), std::string::npos)
        << "a key given twice keeps its second value";
}

TEST_F(ZstStorage, BorrowedRecordIsRolledBackWhenItsLastBorrowerLeaves) {
    zst_transaction* record = dispatcher.createTransaction(0, nullptr, 0, 0);
    ASSERT_NE(record, nullptr);
    ++record->borrowers; // a second user holds it
    zst_results results;
    ASSERT_TRUE(dispatcher.rollback(record, &results));
    EXPECT_EQ(results.count, 0) << "not carried out while borrowed";
    const std::vector<std::string> before = log_lines();
    EXPECT_EQ(dispatcher.endTransaction(record, 1), 1);
    const std::vector<std::string> after = log_lines();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().rfind("rollback ", 0), 0u);
}

TEST_F(ZstStorage, CommitWithoutATransactionFails) {
    EXPECT_FALSE(dispatcher.closeTransaction(nullptr, nullptr, 1));
    EXPECT_EQ(zstt_transaction_commit(nullptr, nullptr), 92);
    EXPECT_EQ(zstt_transaction_context_release(nullptr), 92);
    EXPECT_EQ(zstt_transaction_is_atomic(nullptr), 0);
}

TEST_F(ZstStorage, TraceNamesTheChainAndListsIt) {
    zst_transaction* top = dispatcher.createTransaction(0, nullptr, 0, 0);
    zst_transaction* middle = dispatcher.beginTransaction(top, 1, nullptr, 0);
    zst_transaction* inner = dispatcher.beginTransaction(top, 1, nullptr, 0);
    ASSERT_NE(inner, nullptr);
    testing::internal::CaptureStdout();
    zst_debug_log_event(inner, "event %d\n", 7);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("wrr ZST oper "), std::string::npos) << printed;
    EXPECT_NE(printed.find(" : event 7\n"), std::string::npos) << printed;
    size_t listed = 0;
    for (size_t at = printed.find("    txn="); at != std::string::npos;
         at = printed.find("    txn=", at + 1)) {
        ++listed;
    }
    EXPECT_EQ(listed, 3u) << printed;
    EXPECT_EQ(zstt_transaction_test(u"ping", middle), u"standin:ping");
    ASSERT_EQ(zstt_transaction_commit(top, nullptr), 0) << "closes the innermost first";
    ASSERT_EQ(zstt_transaction_commit(middle, nullptr), 0);
    ASSERT_EQ(zstt_transaction_commit(top, nullptr), 0);
}

} // namespace
