// The storage client through the stand-in storage client library: the
// library is loaded only from the installation's library folder, nested
// transactions are carried out before their parents, a borrowed record waits
// for its last borrower, the debug trace names the chain, and chapters stored
// in a transaction are there after the commit with their bytes and entries.
#include "basictk/asyncore/srccommapi/identity.h"
#include "basictk/asyncore/srccommapi/msg_peer.h"
#include "coretools/bind.h"
#include "coretools/perf_timer.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_address.h"
#include "modelfile/storage/zst_chapters.h"
#include "modelfile/storage/zst_debug_log.h"
#include "modelfile/storage/zst_session.h"
#include "modelfile/storage/zst_transaction.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "reports.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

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
        ::setenv("UGC_ZSC_MODE", "all", 1);
        ::setenv("UGC_ZSC_LOG", "1", 1);
        ::setenv("ULMAR_PDB_CHECK", "1", 1);
        modelfile_test::reports_on();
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
    testing::internal::CaptureStdout();
    EXPECT_EQ(zst_bound_check(), 1);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace.rfind("ULMAR_PDB_CHECK>    ", 0), 0u) << trace;
    testing::internal::CaptureStdout();
    EXPECT_EQ(zst_bound_check(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "only the first call";
    EXPECT_EQ(storageclient_debug_bind_hack(nullptr, "SomeOtherFunction"), nullptr) << "only the factory";
    ASSERT_NE(zStorage::get_session(), nullptr);
    EXPECT_EQ(zStorage::get_session(), zStorage::get_session());
    unsigned char id[16];
    btkMsgPeer::GetLocal()->GetId(id);
    char identity[kBtkIdTextSize] = {};
    ASSERT_TRUE(btk_id_to_text(id, identity));
    EXPECT_EQ(std::string(identity).find_first_not_of('0'), 0u) << "a random identity";
    EXPECT_EQ(log_lines().front(), std::string("connect MORVELApp ") + identity) << "the local peer's";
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

struct Written {
    const char16_t* tag;
    std::string bytes;
};

// The entry a chapter's writer would store for these bytes, sums worked out here.
ugc_toc_entry entry_for(const Written& chapter) {
    ugc_toc_entry entry{};
    std::u16string_view(chapter.tag).copy(entry.tag, UGC_TOC_TAG_UNITS - 1);
    entry.bytes = int32_t(chapter.bytes.size());
    entry.datlen = int32_t(chapter.bytes.size());
    entry.version = 1883;
    entry.format = 0x11;
    entry.ratio = -1;
    uint32_t a = 0;
    uint32_t b = 0;
    for (const unsigned char c : chapter.bytes) {
        a = (a + c) % 65536;
        b = (b + a) % 65536;
    }
    entry.check1 = int32_t(a);
    entry.check2 = int32_t(b);
    std::strcpy(entry.id, "id-7");
    std::strcpy(entry.filename, "box.prt");
    entry.rev_count = 2;
    return entry;
}

// A stored file opened with the mode, its link made.
ugc_file* stored_file(const char* mode) {
    ugc_file* file = ugc_file_new(pfa_new_file_from_name("/models/box.prt"), u"box.prt");
    file->mode = mode;
    return ugc_zfile_alloc(file, nullptr) != nullptr ? file : nullptr;
}

TEST_F(ZstStorage, ThreeChaptersStoredCommittedAndReopened) {
    const Written chapters[] = {
        {u"A", "abc"}, {u"B", std::string(300, 'x') + "\n"}, {u"C", std::string("\0\x01\xff\t\n", 5)}};
    ugc_file* out = stored_file("wb");
    ASSERT_NE(out, nullptr);
    pfa* own = out->stream;
    for (const Written& chapter : chapters) {
        ASSERT_EQ(ugc_create_morvelstorage_tag_file(chapter.tag, out, 1), 0);
        ASSERT_NE(out->stream, own) << "the chapter's stream stands in for the file's";
        ASSERT_EQ(pfa_write_file(out->stream, int32_t(chapter.bytes.size()), chapter.bytes.data()), 0);
        const ugc_toc_entry entry = entry_for(chapter);
        ASSERT_EQ(put_morvelstorage_chapter_props(out, &entry), 0);
        ASSERT_EQ(ugc_close_morvelstorage_tag_file(out, 0), 0);
        EXPECT_EQ(out->stream, own) << "and gives it back";
    }
    EXPECT_NE(line_of("subscribe /models/box.prt 3"), std::string::npos) << "a written file is subscribed";
    EXPECT_TRUE(zspit_list_chapters_in_group(nullptr, out->zfile->item, u".morvel").empty())
        << "not before the commit";
    ASSERT_EQ(ugc_dispose(&out), 0) << "commits the write transaction with the link";

    ugc_file* in = stored_file("rb");
    ASSERT_NE(in, nullptr);
    own = in->stream;
    ASSERT_EQ(ugc_toc_from_storage(in), 0);
    const ugc_toc_entry* const* entries = nullptr;
    ASSERT_EQ(ugc_toc_get_entries(in, &entries), 3);
    EXPECT_EQ(entries[0]->version, 0) << "filled from the properties when looked up";
    std::string printed;
    for (const Written& chapter : chapters) {
        SCOPED_TRACE(std::string(1, char(chapter.tag[0])));
        testing::internal::CaptureStdout();
        ASSERT_EQ(ugc_create_morvelstorage_tag_file(chapter.tag, in, 0), 0);
        printed += testing::internal::GetCapturedStdout();
        std::string bytes(chapter.bytes.size() + 4, '?');
        const int32_t got = pfa_fread(bytes.data(), 1, int32_t(bytes.size()), in->stream);
        EXPECT_EQ(bytes.substr(0, size_t(got)), chapter.bytes);

        ugc_toc_entry* entry = ugc_toc_find(in, chapter.tag);
        ASSERT_EQ(get_morvelstorage_chapter_props(in, entry, in->zfile->chapter), 0);
        const ugc_toc_entry expected = entry_for(chapter);
        EXPECT_EQ(entry->bytes, expected.bytes);
        EXPECT_EQ(entry->datlen, expected.datlen);
        EXPECT_EQ(entry->version, 1883);
        EXPECT_EQ(entry->format, 0x31) << "marked as coming from the storage";
        EXPECT_EQ(entry->ratio, -1);
        EXPECT_EQ(entry->check1, expected.check1);
        EXPECT_EQ(entry->check2, expected.check2);
        EXPECT_STREQ(entry->id, "id-7");
        EXPECT_STREQ(entry->filename, "box.prt");
        EXPECT_EQ(entry->rev_count, 2);
        ASSERT_EQ(ugc_close_morvelstorage_tag_file(in, 0), 0);
        EXPECT_EQ(in->stream, own);
    }
    EXPECT_EQ(printed, "ugczs: requesting 3 chapters for box.prt\n") << "one request fetches all three";

    // The content read directly: a short read says so and counts what came.
    zst_chapter_holder* chapter = ugc_get_zschapter(in, u"B");
    ASSERT_NE(chapter, nullptr);
    zst_content* content = zschapter_get_content(chapter);
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(zst_content_length(content), 301);
    std::string bytes(305, '?');
    int64_t got = 0;
    EXPECT_EQ(zst_content_read(content, 0, &got, nullptr), 0) << "nothing asked, nothing read";
    EXPECT_EQ(zst_content_read(content, int64_t(bytes.size()), &got, bytes.data()), 5);
    EXPECT_EQ(got, 301);
    EXPECT_EQ(zst_content_read(nullptr, 1, &got, bytes.data()), 9);
    zst_chapter_holder_free(&chapter);
    EXPECT_EQ(ugc_get_zschapter(in, u"none"), nullptr) << "not another tag's chapter in its place";
    for (const char16_t* cached : {u"A", u"C"}) {
        zst_chapter_holder* waiting = ugc_get_zschapter(in, cached);
        EXPECT_NE(waiting, nullptr) << "came with the request for B";
        zst_chapter_holder_free(&waiting);
    }
    ASSERT_NE(ugc_toc_add_tag(in, u"gone"), nullptr);
    chapter = ugc_get_zschapter(in, u"A");
    ASSERT_NE(chapter, nullptr) << "an answer short of one still holds the tag's";
    EXPECT_EQ(chapter->chapter->name(), u"A");
    zst_chapter_holder_free(&chapter);
    ASSERT_EQ(ugc_toc_get_entries(in, &entries), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i]->zs_chapter, nullptr) << "none kept from a short answer";
    }
    EXPECT_EQ(ugc_dispose(&in), 0) << "ends the read transaction with the link";
}

std::vector<int32_t> timed_operations;
std::vector<std::pair<intptr_t, intptr_t>> left_registry;

TEST_F(ZstStorage, SubscriptionsNameTheFilesAddresses) {
    const PerfTimerHooks hooks{[](PerfTimer* timer, int32_t id) {
                                   timed_operations.push_back(id);
                                   timer->hook_data = timer;
                                   return 1;
                               },
                               [](PerfTimer*) {}};
    perf_timer_hooks_set(&hooks);
    zst_subscription_registry_add(u"/models/a.prt", 1, 2);
    zst_subscription_registry_add(u"/models/b.prt", 3, 4);
    zst_set_unsubscribe_notification(
        [](intptr_t first, intptr_t second) { left_registry.emplace_back(first, second); });
    pfa* first = pfa_new_file_from_name("/models/a.prt");
    pfa* second = pfa_new_file_from_name("/models/b.prt");
    EXPECT_TRUE(zst_subscribe_to_pis({first, second, first}, 3));
    EXPECT_NE(line_of("subscribe /models/a.prt 3"), std::string::npos);
    EXPECT_NE(line_of("subscribe /models/b.prt 3"), std::string::npos);
    EXPECT_EQ(zst_unsubscribe_from_pis({first}), 1);
    EXPECT_NE(line_of("unsubscribe /models/a.prt"), std::string::npos);
    perf_timer_hooks_set(nullptr);
    EXPECT_EQ(timed_operations, (std::vector<int32_t>{94, 94})) << "both calls timed under their number";
    EXPECT_FALSE(zst_subscription_registered(u"/models/a.prt"));
    EXPECT_TRUE(zst_subscription_registered(u"/models/b.prt"));
    EXPECT_EQ(left_registry, (std::vector<std::pair<intptr_t, intptr_t>>{{1, 2}}));
    zst_set_unsubscribe_notification(nullptr);
    pfa_dispose(&first);
    pfa_dispose(&second);
}

TEST(ZstMemoryWrite, CopiesEachWriteWithATerminator) {
    zst_memory_write_list list;
    EXPECT_EQ(zst_memory_write(&list, 3, "abc"), 0);
    EXPECT_EQ(zst_memory_write(&list, 2, "xyz"), 0);
    struct Case {
        zst_memory_write_list* list;
        int32_t length;
        const char* data;
    };
    for (const Case& c :
         {Case{nullptr, 1, "a"}, Case{&list, 0, "a"}, Case{&list, -1, "a"}, Case{&list, 1, nullptr}}) {
        EXPECT_EQ(zst_memory_write(c.list, c.length, c.data), 92);
    }
    ASSERT_EQ(list.blocks.size(), 2u);
    EXPECT_EQ(std::string(list.blocks[0].data(), list.blocks[0].size()), std::string("abc\0", 4));
    EXPECT_EQ(std::string(list.blocks[1].data(), list.blocks[1].size()), std::string("xy\0", 3));
}

TEST_F(ZstStorage, PropertyOfAParentTransaction) {
    const char16_t* outer[] = {u"CAN_GEN_WRAPPER.yes", u"GRAPHICS_ONLY"};
    const char16_t* inner[] = {u"CARRYOVER.1"};
    zst_transaction* top = dispatcher.createTransaction(0, outer, 2, 0);
    zst_transaction* nested = dispatcher.beginTransaction(top, 0, inner, 1);
    ASSERT_NE(nested, nullptr);
    const std::u16string* found = zst_transaction_property(nested, u"CAN_GEN_WRAPPER");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, u"CAN_GEN_WRAPPER.yes");
    EXPECT_EQ(*zst_transaction_property(nested, u"CARRYOVER"), u"CARRYOVER.1");
    EXPECT_EQ(zst_transaction_property(nested, u"NONE"), nullptr);
    ASSERT_EQ(zstt_transaction_commit(nested, nullptr), 0);
    ASSERT_EQ(zstt_transaction_commit(top, nullptr), 0);
}

TEST(StorageAddresses, SchemeByTheNamesStart) {
    struct Case {
        const char16_t* name;
        const char16_t* scheme;
    };
    const Case cases[] = {
        {u"http://host/a", u"http"}, {u"http:", u"file"},         {u"ftp://x", u"ftp"},
        {u"ftp:", u"file"},          {u"mailto:a@b", u"mailto"},  {u"mailto", u"file"},
        {u"bnfs://x", u"bnfs"},      {u"/models/a.prt", u"file"}, {u"HTTP://host", u"file"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zst_scheme_of(c.name), c.scheme)
            << std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name));
    }
    pfa* file = pfa_new_file_from_name("/models/a.prt");
    std::u16string text;
    zStorage::piaddress* address = zst_piaddress_from_pfa(file, &text);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->name(), u"/models/a.prt");
    EXPECT_EQ(text, u"/models/a.prt");
    EXPECT_EQ(address->scheme(), u"file");
    EXPECT_EQ(address->second_text(), u"");
    EXPECT_EQ(address->base().first_text(), u"");
    delete address;
    pfa_dispose(&file);
}

TEST(ChapterProps, ShortTextFillsTheLeadingFields) {
    ugc_toc_entry entry{};
    entry.ratio = 3;
    EXPECT_EQ(ugc_chapter_props_from_text(u"1f\t2a\t1883\t", &entry), 3);
    EXPECT_EQ(entry.bytes, 0x1f);
    EXPECT_EQ(entry.datlen, 0x2a);
    EXPECT_EQ(entry.version, 1883);
    EXPECT_EQ(entry.ratio, 3) << "not given";
    const std::string long_id(60, 'i');
    const std::u16string text =
        u"0\t0\t0\t0\t0\t0\t0\t" + std::u16string(long_id.begin(), long_id.end()) + u"\t";
    EXPECT_EQ(ugc_chapter_props_from_text(text.c_str(), &entry), 8);
    EXPECT_EQ(std::string(entry.id), long_id.substr(0, sizeof entry.id - 1)) << "cut to its field";
}

// Names the test's internal-name check takes for storage names.
int internal_name(const char16_t* name) {
    return std::u16string_view(name).find(u"@stored") != std::u16string_view::npos ? 1 : 0;
}

TEST_F(ZstStorage, StoredByInternalNameOrWhenNotALocalFile) {
    ASSERT_NE(bound, nullptr);
    ASSERT_EQ(ozm_bind("is_morvel_internal_name", reinterpret_cast<ozm_bound_fn>(internal_name)), 1);
    std::ofstream("local.prt") << "x";
    pfa* local = pfa_fopen_name("local.prt", "rb", 0);
    ASSERT_NE(local, nullptr);
    ugc_file* file = ugc_file_new(local, u"local.prt");
    EXPECT_EQ(ugc_is_stored(file, nullptr), 0);
    pfa* named = pfa_new_from_name("box@stored.prt");
    pfa* streams = pfa_new_from_name("stdio://out");
    ASSERT_NE(named, nullptr);
    ASSERT_NE(streams, nullptr);
    EXPECT_EQ(ugc_is_stored(file, named), 0) << "the file's own stream is asked, once";
    EXPECT_EQ(ugc_is_stored(nullptr, named), 1) << "an internal storage name";
    EXPECT_EQ(ugc_is_stored(nullptr, streams), 1) << "not on the local file system";
    EXPECT_EQ(ugc_is_stored(nullptr, nullptr), 0);
    ugc_dispose(&file);

    ugc_file* streamless = ugc_file_new(nullptr, u"box.prt");
    EXPECT_EQ(ugc_is_stored(streamless, named), 1);
    EXPECT_EQ(ugc_is_stored(streamless, nullptr), 1) << "the first answer is kept";
    ugc_dispose(&streamless);
    pfa_free_ozm_file(&named);
    pfa_free_ozm_file(&streams);
}

} // namespace
