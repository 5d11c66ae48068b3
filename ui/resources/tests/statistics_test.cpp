// Memory statistics of store subtrees: the figures of single values by key kind, and the report of
// the demo device's component DB, which a golden file holds. A program of its own, so that the handle
// table it reports has the size this test alone gives it.
#include "pfa/pfa_file.h"
#include "testing/files.h"
#include "ui/resources/db/db.h"
#include "ui/resources/db/detail/store.h"
#include "ui/resources/manager/resource_manager.h"
#include "ui/resources/tests/resource_world.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string Statistics(const char* path) {
    const std::string file = (std::filesystem::temp_directory_path() / "ulmar_statistics.txt").string();
    pfa* stream = pfa_fopen_name(file.c_str(), "wb", 0);
    EXPECT_NE(stream, nullptr);
    db_print_statistics(stream, path);
    pfa_dispose(&stream);
    const std::string text = restest::ReadText(file);
    std::filesystem::remove(file);
    return text;
}

// The report's rows, without its head and its dash lines.
std::string Rows(const std::string& report) {
    const std::string dashes(69, '-');
    const size_t first = report.find(dashes);
    const size_t last = report.rfind(dashes);
    return first == std::string::npos || last == first ? "" : report.substr(first + 70, last - first - 70);
}

std::string Row(const char* label, int count, double child, double total, const char* binary) {
    char line[128];
    std::snprintf(line, sizeof line, "%-34s: %-12d%-12g%-12g%-8s\n", label, count, child, total, binary);
    return line;
}

TEST(Statistics, ValuesCountByTheirKeyKind) {
    const DBHandle component_db = restest::World();
    (void)component_db;
    // A path that does not exist: no keys, no rows.
    ::testing::internal::CaptureStderr();
    const std::string missing = Statistics("/no/such/key");
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(missing.rfind("Total # of keys:            0\n", 0), 0u) << missing;
    EXPECT_EQ(Rows(missing), "");

    // An IntArray of 3 on a classed key: a 4-byte reference and 12 bytes of elements.
    const DBHandle parent = db_add_key("/", "stats", DB_DIRECT_KEY);
    const DBHandle classed = db_add_key_by_handle(parent, "classed", DB_DIRECT_KEY);
    const int32_t three[] = {1, 2, 3};
    ASSERT_NE(db_add_value(classed, 700, DB_IntArray, three, 3), DB_NULL_HANDLE);
    uint16_t keyclass = 0;
    ASSERT_EQ(db_add_keyclass(classed, &keyclass), 1);
    EXPECT_EQ(Rows(Statistics("/stats/classed")), Row("(700)", 1, 12, 16, "N"));

    // A Void value that holds an address marks its name binary; one without an address does not.
    const DBHandle direct = db_add_key_by_handle(parent, "direct", DB_DIRECT_KEY);
    static int target = 0;
    void* address = &target;
    void* none = nullptr;
    ASSERT_NE(db_add_value(direct, 701, DB_Void, &address, 1), DB_NULL_HANDLE);
    ASSERT_NE(db_add_value(direct, 702, DB_Void, &none, 1), DB_NULL_HANDLE);
    const double record = double(sizeof(DBValue) + sizeof(DBHandleEntry));
    EXPECT_EQ(Rows(Statistics("/stats/direct")),
              Row("(701)", 1, 0, record, "Y") + Row("(702)", 1, 0, record, "N"));

    // A key without values and subkeys is one key of no bytes.
    db_add_key_by_handle(parent, "empty", DB_DIRECT_KEY);
    const std::string empty = Statistics("/stats/empty");
    EXPECT_EQ(empty.rfind("Total # of keys:            1\nTotal memory use (bytes):     0.000000\n", 0), 0u)
        << empty;
    db_del_key(parent);
}

TEST(Statistics, DemoDeviceReportIsTheGoldenOne) {
    restest::World();
    const DBHandle d1 = _ui_mgr_create_device_in_context("d1", "demo", 0);
    ASSERT_NE(d1, DB_NULL_HANDLE);
    EXPECT_EQ(Statistics("/UI/UI_COMPONENT_DB"),
              restest::ReadText(restest::Fixtures() + "/golden/demo_statistics.txt"));
    EXPECT_EQ(_ui_mgr_destroy(d1), 0);
}

} // namespace
