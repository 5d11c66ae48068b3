#include "basictk/baselib/srcnet/nms_client.h"
#include "basictk/baselib/tests/nameserver_process.h"
#include "host/nameserver/records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void write_file(const char* path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

TEST(RecordsFile, BlocksOfKeyValueLines) {
    std::vector<NameServerRecord> records;
    std::string error;
    ASSERT_TRUE(parse_records("# sessions\r\n"
                              "type=kormo\r\n"
                              "url=http://h/a=b\r\n"
                              "@process=42\r\n"
                              "\r\n\r\n"
                              "type=storage\n"
                              "empty=\n",
                              &records, &error))
        << error;
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].process_id, 42);
    ASSERT_EQ(records[0].pairs.size(), 2u);
    EXPECT_EQ(records[0].pairs[1].first, "url");
    EXPECT_EQ(records[0].pairs[1].second, "http://h/a=b");
    EXPECT_EQ(records[1].process_id, 0);
    EXPECT_EQ(records[1].pairs[1].second, "");
}

TEST(RecordsFile, RefusesLinesOfNoKnownForm) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"type=kormo\nno equals sign\n", "line 2: expected key=value"},
        {"=value\n", "line 1: expected key=value"},
        {"@process=12x\n", "line 1: the process id is not a number"},
    };
    for (const Case& c : cases) {
        std::vector<NameServerRecord> records;
        std::string error;
        EXPECT_FALSE(parse_records(c.text, &records, &error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST(RecordsFile, ConditionsMatchPairsAndProcess) {
    NameServerRecord record;
    record.pairs = {{"type", "kormo"}, {"host", "vm"}};
    record.process_id = 7;
    struct Case {
        std::vector<std::pair<const char*, const char*>> pairs;
        int32_t process_id;
        bool matches;
    };
    const Case cases[] = {
        {{}, 0, true},
        {{{"type", "kormo"}}, 0, true},
        {{{"type", "kormo"}, {"host", "vm"}}, 7, true},
        {{{"type", "Kormo"}}, 0, false},
        {{{"user", "x"}}, 0, false},
        {{{"type", "kormo"}}, 8, false},
    };
    for (const Case& c : cases) {
        btkNMSRecord conditions;
        conditions.process_id = c.process_id;
        for (const auto& [key, value] : c.pairs) {
            nms_record_add(&conditions, key, value);
        }
        EXPECT_EQ(record_matches(record, conditions), c.matches);
    }
}

class NameServerProgram : public ::testing::Test {
protected:
    void SetUp() override {
        write_file("records.txt", "type=kormo\nhost=vm\n@process=100\n");
        ASSERT_TRUE(server_.Start(NAMESERVER_PROGRAM, "records.txt"));
        setenv("ROVARIDUDURO", std::to_string(server_.Port()).c_str(), 1);
        client_ = nms_connect(nullptr);
    }
    void TearDown() override {
        nms_disconnect(client_);
        unsetenv("ROVARIDUDURO");
    }

    // The process ids of the records matching type=kormo, or -1 on failure.
    std::vector<int32_t> query_sessions() {
        btkNMSRecord conditions;
        nms_record_add(&conditions, "type", "kormo");
        btkXArray<btkNMSRecord*> found;
        int32_t count = 0;
        btkNMSStatus* status = nms_query(client_, &conditions, &found, &count);
        std::vector<int32_t> ids;
        if (status != nullptr) {
            ids.push_back(-status->code);
            nms_status_destroy(status);
        }
        for (int32_t i = 0; i < found.Count(); ++i) {
            ids.push_back(found[i]->process_id);
            nms_record_destroy(found[i]);
        }
        return ids;
    }

    NameServerProcess server_;
    btkNMSClient* client_ = nullptr;
};

TEST_F(NameServerProgram, PublishedRecordsAreAnsweredWithoutARestart) {
    EXPECT_EQ(query_sessions(), std::vector<int32_t>{100});
    write_file("records.txt", "type=kormo\n@process=100\n\ntype=kormo\n@process=200\n");
    EXPECT_EQ(query_sessions(), (std::vector<int32_t>{100, 200}));
    write_file("records.txt", "");
    EXPECT_EQ(query_sessions(), std::vector<int32_t>{-NMS_NO_MATCH});
}

TEST_F(NameServerProgram, ABrokenRewriteKeepsTheRecordsReadBefore) {
    write_file("records.txt", "not a record line\n");
    EXPECT_EQ(query_sessions(), std::vector<int32_t>{100});
}

TEST_F(NameServerProgram, ServesSeveralClientsAtOnce) {
    btkNMSClient* other = nms_connect("127.0.0.1");
    btkNMSStatus* status = nms_check(client_);
    EXPECT_EQ(status, nullptr);
    // The first client's connection now waits in the pool, still open.
    status = nms_check(other);
    EXPECT_EQ(status, nullptr);
    nms_disconnect(other);
    EXPECT_EQ(query_sessions(), std::vector<int32_t>{100});
}

TEST(NameServerStart, UnreadableRecordsFileStopsTheStart) {
    NameServerProcess server;
    EXPECT_FALSE(server.Start(NAMESERVER_PROGRAM, "missing.txt"));
}

} // namespace
