// The storage client through the stand-in storage client library: the
// library is loaded only from the installation's library folder, nested
// transactions are carried out before their parents, a borrowed record waits
// for its last borrower, the debug trace names the chain, and chapters stored
// in a transaction are there after the commit with their bytes and entries.
#include "basictk/asyncore/srccommapi/identity.h"
#include "basictk/asyncore/srccommapi/msg_peer.h"
#include "basictk/rtlcore/srcwrappers/sys_calls.h"
#include "coretools/bind.h"
#include "coretools/notification.h"
#include "coretools/perf_timer.h"
#include "modelfile/codec/ugc_coded.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_landmarks.h"
#include "modelfile/codec/ugc_record_lines.h"
#include "modelfile/codec/ugc_strongbox.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/codec/ugc_write_buffer.h"
#include "modelfile/storage/dbmsop_info.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_address.h"
#include "modelfile/storage/zst_chapters.h"
#include "modelfile/storage/zst_debug_log.h"
#include "modelfile/storage/zst_session.h"
#include "modelfile/storage/zst_transaction.h"
#include "pfa/pfa.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_hints.h"
#include "pfa/pfa_name.h"
#include "reports.h"
#include "strongbox_items.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <memory>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the storage client on its library and checks the outcome in the library's log and in the
// item folders below the service folder. The fixture prepares folders, environment and binding
// once; the tests then drive the transaction dispatcher directly or work through ugc_file objects
// linked to an item. Opening a chapter puts its stream in the file's place until it is closed, and
// written chapters become readable once the transaction is committed, which disposing of the file
// does. Log, folders, dispatcher and reporting state are shared by the tests, so changed settings
// are put back.
class ZstStorage : public testing::Test {
protected:
    static inline fs::path service;
    // The starting values are the opposite of what the test expects: a null here proves that the
    // attempt was made and refused, and a non-null in bound that the library was found.
    static inline void* refused = reinterpret_cast<void*>(1);
    static inline void* bound = nullptr;

    static void SetUpTestSuite() {
        const fs::path install = fs::current_path() / "install";
        // The library folder is the installation joined with the machine's name and lib. The test
        // library is copied here further down, under the name the client looks for.
        const fs::path folder = install / "x86e_linux64" / "lib";
        service = fs::current_path() / "service";
        // A library left by an earlier run would be found as the installation's own.
        fs::remove_all(install);
        fs::remove_all(service);
        fs::create_directories(folder);
        fs::create_directories(service);
        // Temporary chapter files of other runs on the machine stay out of the checks.
        const fs::path temporary = fs::current_path() / "tmp";
        fs::remove_all(temporary);
        fs::create_directories(temporary);
        ::setenv("TMPDIR", temporary.c_str(), 1);
        ::setenv("OZM_DIRECTORY", install.c_str(), 1);
        ::unsetenv("OZM_MACHINE_TYPE");
        ::setenv("STORAGE_STANDIN_DIR", service.c_str(), 1);
        ::setenv("ZST_STACK_DUMP_ENABLE", "1", 1);
        ::setenv("UGC_ZSC_MODE", "all", 1);
        ::setenv("UGC_ZSC_LOG", "1", 1);
        // Read once, at the first chapter written.
        ::setenv("UGC_DEFER_COMPCRYPTO", "yes", 1);
        ::setenv("ULMAR_PDB_CHECK", "1", 1);
        // The debug trace prints only while reports are on. A test that turns them off has to call
        // this again before it ends.
        modelfile_test::reports_on();
        // The built library lies outside the installation: naming it is refused.
        ::setenv("STORAGECLIENT_DLL", STORAGECLIENT_FILE, 1);
        // This attempt comes before the copy below, while the installation's folder is still
        // empty, so no accepted library can be bound already when the outside one is named.
        refused = storageclient_debug_bind_hack(nullptr, zst_lib::kFactoryName);
        fs::copy_file(STORAGECLIENT_FILE, folder / "libstorageclient.so",
                      fs::copy_options::overwrite_existing);
        ::setenv("STORAGECLIENT_DLL", (folder / "libstorageclient.so").c_str(), 1);
        bound = storageclient_debug_bind_hack(nullptr, zst_lib::kFactoryName);
    }

    static std::vector<std::string> log_lines() {
        // The whole log is read anew on each call, so a result is a snapshot; tests compare two of
        // them to see what a step added.
        std::istringstream text(ulmar::test::read_file(service / "storage.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // Gives the index of the first line equal to the wanted text, not merely containing it, so
    // that indexes can be compared for order. A missing line gives npos, the largest value.
    static size_t line_of(const std::string& wanted) {
        const std::vector<std::string> lines = log_lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i] == wanted) {
                return i;
            }
        }
        return std::string::npos;
    }

    // The dispatcher is one object for the process. Transactions left open by one test would still
    // be known to it in the next.
    CTransactionsDispatcher& dispatcher = CTransactionsDispatcher::get();
};

TEST_F(ZstStorage, LibraryOnlyFromTheInstallationsFolder) {
    EXPECT_EQ(refused, nullptr) << "a library outside the installation";
    ASSERT_NE(bound, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(zst_bound_check(), 1);
    const std::string trace = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match only at the start of the text, so this asks whether the
    // trace begins with the prefix.
    EXPECT_EQ(trace.rfind("ULMAR_PDB_CHECK>    ", 0), 0u) << trace;
    testing::internal::CaptureStdout();
    // The trace of the first call has been collected, so a second capture can show that the
    // repeated check is silent.
    EXPECT_EQ(zst_bound_check(), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "only the first call";
    EXPECT_EQ(storageclient_debug_bind_hack(nullptr, "SomeOtherFunction"), nullptr) << "only the factory";
    ASSERT_NE(zStorage::get_session(), nullptr);
    EXPECT_EQ(zStorage::get_session(), zStorage::get_session());
    // The identity is 16 bytes, written as 32 hexadecimal digits. An identity left unset would be
    // zeros, which the search for another digit rules out.
    unsigned char id[16];
    btkMsgPeer::GetLocal()->GetId(id);
    char identity[kBtkIdTextSize] = {};
    ASSERT_TRUE(btk_id_to_text(id, identity));
    EXPECT_EQ(std::string(identity).size(), 32u);
    EXPECT_NE(std::string(identity).find_first_not_of('0'), std::string::npos) << "a random identity";
    // The service folder was emptied before the suite, so the first line of the log belongs to
    // this run's own connection.
    EXPECT_EQ(log_lines().front(), std::string("connect MORVELApp ") + identity) << "the local peer's";
}

TEST_F(ZstStorage, NestedTransactionsAreCarriedOutBeforeTheirParents) {
    // Key and value part at the dot, and a name without one has an empty value. The log line below
    // therefore holds A=2 and B= for these three texts.
    const char16_t* properties[] = {u"A.1", u"B", u"A.2"};
    zst_transaction* top = dispatcher.createTransaction(0, properties, 3, 0);
    ASSERT_NE(top, nullptr);
    // Both calls name top, yet the second transaction goes below middle: a new one is attached to
    // the innermost open child of the one given.
    zst_transaction* middle = dispatcher.beginTransaction(top, 1, nullptr, 0);
    zst_transaction* inner = dispatcher.beginTransaction(top, 1, nullptr, 0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(middle->child, inner) << "opened under the innermost child";

    zst_results results;
    // The commit of top is accepted but only noted, so the result list is empty. It is carried out
    // once the children are done.
    ASSERT_TRUE(dispatcher.commit(top, &results));
    EXPECT_EQ(results.count, 0) << "the parent waits for its open children";
    ASSERT_TRUE(dispatcher.commit(inner, &results));
    ASSERT_EQ(results.count, 1);
    const int32_t inner_id = results.ids[0];
    EXPECT_EQ(middle->child, nullptr) << "the committed child is freed";
    // Committing middle also sets off the waiting commit of top, whose id heads the results. The
    // id of middle is taken as one below inner's, since the two were begun one after the other.
    ASSERT_TRUE(dispatcher.commit(middle, &results));
    const int32_t top_id = results.ids[0];
    const size_t inner_line = line_of("commit " + std::to_string(inner_id));
    const size_t middle_line = line_of("commit " + std::to_string(inner_id - 1));
    const size_t top_line = line_of("commit " + std::to_string(top_id));
    // Since npos is the largest value, knowing that top was found makes the two comparisons below
    // prove that the other lines were found too.
    ASSERT_NE(top_line, std::string::npos);
    EXPECT_LT(inner_line, middle_line);
    EXPECT_LT(middle_line, top_line);
    EXPECT_NE(line_of("begin " + std::to_string(top_id) + " w 0\tA=2\tB="), std::string::npos)
        << "a key given twice keeps its second value";
}

TEST_F(ZstStorage, BorrowedRecordIsRolledBackWhenItsLastBorrowerLeaves) {
    zst_transaction* record = dispatcher.createTransaction(0, nullptr, 0, 0);
    ASSERT_NE(record, nullptr);
    // The count is raised by hand to play a second user. The rollback then ends only the first
    // use, and endTransaction ends the second.
    ++record->borrowers; // a second user holds it
    zst_results results;
    ASSERT_TRUE(dispatcher.rollback(record, &results));
    EXPECT_EQ(results.count, 0) << "not carried out while borrowed";
    const std::vector<std::string> before = log_lines();
    // The last user leaves, and the rollback asked for earlier is carried out now. Exactly one new
    // log line shows that it did not happen before and does not happen twice.
    EXPECT_EQ(dispatcher.endTransaction(record, 1), 1);
    const std::vector<std::string> after = log_lines();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.back().rfind("rollback ", 0), 0u);
}

TEST_F(ZstStorage, CommitWithoutATransactionFails) {
    EXPECT_FALSE(dispatcher.closeTransaction(nullptr, nullptr, 1));
    // A null transaction is answered with 92 by commit and release, while the question whether it
    // is atomic gets a plain 0.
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
    // The event is logged for the innermost transaction, and the trace lists the chain from there:
    // inner, middle and top give three "txn=" lines.
    zst_debug_log_event(inner, "event %d\n", 7);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("wrr ZST oper "), std::string::npos) << printed;
    EXPECT_NE(printed.find(" : event 7\n"), std::string::npos) << printed;
    size_t listed = 0;
    // The search resumes one character after each hit, so every listed line is counted once and
    // the loop ends at npos.
    for (size_t at = printed.find("    txn="); at != std::string::npos;
         at = printed.find("    txn=", at + 1)) {
        ++listed;
    }
    EXPECT_EQ(listed, 3u) << printed;
    EXPECT_EQ(zstt_transaction_test(u"ping", middle), u"standin:ping");
    // Given an outer transaction, this call closes the innermost open one, so it ends inner and
    // leaves top in use. That is why top is committed once more at the end, after middle.
    ASSERT_EQ(zstt_transaction_commit(top, nullptr), 0) << "closes the innermost first";
    ASSERT_EQ(zstt_transaction_commit(middle, nullptr), 0);
    ASSERT_EQ(zstt_transaction_commit(top, nullptr), 0);
}

// The event number of a trace line "... ZST oper <n> : ...".
int event_number(const std::string& printed) {
    const size_t at = printed.find("ZST oper ");
    // The searched text is 9 characters long, so adding 9 lands on the number, and atoi stops at
    // the blank after it. A trace without an event gives -1, which the check for a positive number
    // rejects.
    return at != std::string::npos ? std::atoi(printed.c_str() + at + 9) : -1;
}

TEST_F(ZstStorage, TraceIsSilentWithReportsOffAndKeepsItsCount) {
    testing::internal::CaptureStdout();
    zst_debug_log_event(nullptr, "first\n");
    const int first = event_number(testing::internal::GetCapturedStdout());
    ASSERT_GT(first, 0);
    // Turned off for the middle event only. That event must neither print nor use up a number, so
    // the third one follows the first directly.
    dbg_err_reporting_set(0);
    testing::internal::CaptureStdout();
    zst_debug_log_event(nullptr, "unseen\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    modelfile_test::reports_on();
    testing::internal::CaptureStdout();
    zst_debug_log_event(nullptr, "second\n");
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(event_number(printed), first + 1) << "a silent event is not counted";
    // Without a transaction the line has nothing before its "ZST oper" part, so the blank follows
    // the line start directly.
    EXPECT_NE(printed.find("\n ZST oper "), std::string::npos)
        << "no transaction, no chain code: " << printed;
}

struct Written {
    const char16_t* tag;
    std::string bytes;
};

// The entry a chapter's writer would store for these bytes, sums worked out here.
ugc_toc_entry entry_for(const Written& chapter) {
    ugc_toc_entry entry{};
    // At most one unit less than the field is copied. The entry was zeroed above, so the last unit
    // stays zero and the tag is terminated even when cut.
    std::u16string_view(chapter.tag).copy(entry.tag, UGC_TOC_TAG_UNITS - 1);
    entry.bytes = int32_t(chapter.bytes.size());
    entry.datlen = int32_t(chapter.bytes.size());
    entry.version = 1883;
    entry.format = 0x11;
    entry.ratio = -1;
    uint32_t a = 0;
    uint32_t b = 0;
    // check1 is the running byte sum and check2 the sum of those running sums, both modulo 65536.
    // For "abc" the first goes 97, 195, 294 and the second 97, 292, 586. The bytes are taken as
    // unsigned, so that 0xff adds 255 and not -1.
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

// A stored file opened with the mode, its link made with the options.
ugc_file* stored_file(const char* mode, DbmsOp_Info* options = nullptr,
                      const char* path = "/models/box.prt") {
    ugc_file* file = ugc_file_new(pfa_new_file_from_name(path), u"box.prt");
    // The mode has to be set before the link is made, because it decides how the item is opened,
    // as the checks of the edit flag show.
    file->mode = mode;
    // Without a link the file is of no use to the tests. It is disposed of through its address,
    // which leaves null for the caller's check.
    if (ugc_zfile_alloc(file, options) == nullptr) {
        ugc_dispose(&file);
    }
    return file;
}

// Writes one chapter as the chapter writer of the format does: bytes, then the entry.
int32_t store_chapter(ugc_file* out, const Written& chapter) {
    // Opening with 1 starts a chapter for writing and puts its stream into out->stream. The code
    // of a failed open is passed on unchanged.
    if (const int32_t opened = ugc_create_morvelstorage_tag_file(chapter.tag, out, 1); opened != 0) {
        return opened;
    }
    const ugc_toc_entry entry = entry_for(chapter);
    // Bytes and properties both belong to the open chapter, so they go in before the close. The
    // entry is made from the same bytes, so its lengths and sums match them.
    if (pfa_write_file(out->stream, int32_t(chapter.bytes.size()), chapter.bytes.data()) != 0 ||
        put_morvelstorage_chapter_props(out, &entry) != 0) {
        return UGC_FAILURE;
    }
    return ugc_close_morvelstorage_tag_file(out, 0);
}

// The stored chapter's bytes read through the file's stream, the chapter left open.
std::string read_open_chapter(ugc_file* in, size_t most) {
    // Callers ask for a few bytes more than they expect, so that surplus content would show. A
    // negative count, a failed read, becomes an empty string.
    std::string bytes(most, '?');
    const int32_t got = pfa_fread(bytes.data(), 1, int32_t(most), in->stream);
    return bytes.substr(0, size_t(std::max(got, 0)));
}

TEST_F(ZstStorage, ThreeChaptersStoredCommittedAndReopened) {
    // The third chapter holds a zero byte and is therefore built with its length, 5; without it
    // the text would end at once.
    const Written chapters[] = {
        {u"A", "abc"}, {u"B", std::string(300, 'x') + "\n"}, {u"C", std::string("\0\x01\xff\t\n", 5)}};
    ugc_file* out = stored_file("wb");
    ASSERT_NE(out, nullptr);
    pfa* own = out->stream;
    for (const Written& chapter : chapters) {
        ASSERT_EQ(store_chapter(out, chapter), 0);
        EXPECT_EQ(out->stream, own) << "the file's own stream is back";
    }
    EXPECT_NE(line_of("subscribe /models/box.prt 3"), std::string::npos) << "a written file is subscribed";
    // Listing with a null transaction shows what is committed, so the three chapters just written
    // are not there yet.
    EXPECT_TRUE(zspit_list_chapters_in_group(nullptr, out->zfile->item, u".morvel").empty())
        << "not before the commit";
    ASSERT_EQ(ugc_dispose(&out), 0) << "commits the write transaction with the link";

    ugc_file* in = stored_file("rb");
    ASSERT_NE(in, nullptr);
    own = in->stream;
    // This takes only the names of the stored chapters. The entries' other fields stay zero until
    // a chapter's properties are read further down.
    ASSERT_EQ(ugc_toc_from_storage(in), 0);
    const ugc_toc_entry* const* entries = nullptr;
    ASSERT_EQ(ugc_toc_get_entries(in, &entries), 3);
    EXPECT_EQ(entries[0]->version, 0) << "filled from the properties when looked up";
    std::string printed;
    for (const Written& chapter : chapters) {
        SCOPED_TRACE(std::string(1, char(chapter.tag[0])));
        // The output of each open is gathered, because the first one fetches all the listed
        // chapters and prints the request. The later two find theirs already fetched and add
        // nothing.
        testing::internal::CaptureStdout();
        ASSERT_EQ(ugc_create_morvelstorage_tag_file(chapter.tag, in, 0), 0);
        printed += testing::internal::GetCapturedStdout();
        ASSERT_NE(in->stream, own) << "the chapter's stream stands in for the file's";
        EXPECT_EQ(read_open_chapter(in, chapter.bytes.size() + 4), chapter.bytes);

        ugc_toc_entry* entry = ugc_toc_find(in, chapter.tag);
        ASSERT_EQ(get_morvelstorage_chapter_props(in, entry, in->zfile->chapter), 0);
        const ugc_toc_entry expected = entry_for(chapter);
        EXPECT_EQ(entry->bytes, expected.bytes);
        EXPECT_EQ(entry->datlen, expected.datlen);
        EXPECT_EQ(entry->version, 1883);
        // The entry was stored with 0x11; reading it from the storage adds the bit 0x20.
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
    // A holder belongs to the caller, who frees it. The content taken from it is not freed
    // separately.
    ASSERT_NE(chapter, nullptr);
    zst_content* content = zschapter_get_content(chapter);
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(zst_content_length(content), 301);
    std::string bytes(305, '?');
    int64_t got = 0;
    EXPECT_EQ(zst_content_read(content, 0, &got, nullptr), 0) << "nothing asked, nothing read";
    // The chapter is 300 letters and a line end, 301 bytes. Asking for 305 answers 5 instead of 0,
    // but got still tells how many bytes arrived.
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
    // The contents now list a tag that the storage does not hold, so the next request gets fewer
    // chapters back than it asked for.
    ASSERT_NE(ugc_toc_add_tag(in, u"gone"), nullptr);
    chapter = ugc_get_zschapter(in, u"A");
    ASSERT_NE(chapter, nullptr) << "an answer short of one still holds the tag's";
    EXPECT_EQ(chapter->chapter->name(), u"A");
    zst_chapter_holder_free(&chapter);
    ASSERT_EQ(ugc_toc_get_entries(in, &entries), 4);
    // The answer cannot be matched to the entries one for one, so none of them may keep a chapter
    // from it. Only the tag asked for is handed out.
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(entries[i]->zs_chapter, nullptr) << "none kept from a short answer";
    }
    EXPECT_EQ(ugc_dispose(&in), 0) << "ends the read transaction with the link";
}

TEST_F(ZstStorage, OpeningASecondChapterClosesTheFirst) {
    ugc_file* out = stored_file("wb", nullptr, "/models/pair.prt");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(store_chapter(out, {u"first", "one"}), 0);
    ASSERT_EQ(store_chapter(out, {u"second", "two"}), 0);
    ASSERT_EQ(ugc_dispose(&out), 0);

    ugc_file* in = stored_file("rb", nullptr, "/models/pair.prt");
    ASSERT_NE(in, nullptr);
    pfa* own = in->stream;
    ASSERT_EQ(ugc_create_morvelstorage_tag_file(u"first", in, 0), 0);
    EXPECT_EQ(ugc_create_morvelstorage_tag_file(u"first", in, 0), 0) << "already open";
    std::string bytes;
    // The second open finds the first chapter still open, reports both names, closes the first and
    // goes on. The read must therefore give the second chapter's bytes.
    const std::string printed = modelfile_test::reports_of([&] {
        ASSERT_EQ(ugc_create_morvelstorage_tag_file(u"second", in, 0), 0);
        bytes = read_open_chapter(in, 8);
    });
    EXPECT_NE(printed.find("asking about second while first open"), std::string::npos) << printed;
    EXPECT_EQ(bytes, "two");
    ASSERT_EQ(ugc_close_morvelstorage_tag_file(in, 0), 0);
    EXPECT_EQ(in->stream, own);
    // Closing gives the file its own stream back but keeps the chapter's stream in the link.
    // Opening the same chapter again takes that stream and starts at its beginning, hence the same
    // "two".
    pfa* kept = in->zfile->cached_stream;
    ASSERT_NE(kept, nullptr);
    ASSERT_EQ(ugc_create_morvelstorage_tag_file(u"second", in, 0), 0);
    EXPECT_EQ(in->stream, kept) << "the same file's stream is taken again";
    EXPECT_EQ(read_open_chapter(in, 8), "two") << "from the chapter's start";
    ASSERT_EQ(ugc_close_morvelstorage_tag_file(in, 0), 0);
    EXPECT_EQ(ugc_close_morvelstorage_tag_file(in, 0), 0) << "nothing open";
    // A tag the storage does not hold answers 9, a null tag UGC_BAD_ARGS. The file's own stream
    // stays in place after the failure.
    EXPECT_EQ(ugc_create_morvelstorage_tag_file(u"absent", in, 0), 9);
    EXPECT_EQ(in->stream, own) << "a failed open leaves the file as it was";
    EXPECT_EQ(ugc_create_morvelstorage_tag_file(nullptr, in, 0), UGC_BAD_ARGS);
    // The mark is set by hand to bring about the unexpected state. The open reports it, clears it
    // and still succeeds.
    in->secondary = 1;
    const std::string secondary =
        modelfile_test::reports_of([&] { EXPECT_EQ(ugc_create_morvelstorage_tag_file(u"first", in, 0), 0); });
    EXPECT_NE(secondary.find("unexpected secondary"), std::string::npos) << secondary;
    EXPECT_EQ(in->secondary, 0);
    ASSERT_EQ(ugc_close_morvelstorage_tag_file(in, 0), 0);
    ugc_dispose(&in);
}

TEST_F(ZstStorage, ChapterOpenWhenTheFileGoesIsStored) {
    ugc_file* out = stored_file("wb", nullptr, "/models/left.prt");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ugc_create_morvelstorage_tag_file(u"open", out, 1), 0);
    // The chapter is left open on purpose, and disposing of the file must close it, store its
    // bytes and commit.
    ASSERT_EQ(pfa_write_file(out->stream, 4, "left"), 0);
    ASSERT_EQ(ugc_dispose(&out), 0);
    // An item's folder is named after its path with the slashes turned into underscores. Below it
    // lies the chapter's group and in that the data file.
    EXPECT_EQ(ulmar::test::read_file(service / "items" / "_models_left.prt" / ".morvel" / "open.data"),
              "left");
    std::error_code error;
    // The temporary folder follows TMPDIR, which the fixture points to an empty folder of its own,
    // so leftovers of other processes cannot fail the check. With the error argument a missing
    // folder gives no entries instead of an exception.
    for (const auto& entry : fs::directory_iterator(fs::temp_directory_path(), error)) {
        EXPECT_NE(entry.path().filename().string().rfind("zch", 0), 0u) << "its temporary file is gone";
    }
}

TEST_F(ZstStorage, ItemOpenedWithTheFlagsOfItsOptions) {
    struct Case {
        const char* what;
        const char* mode;
        uint32_t action;
        void (*set)(DbmsOp_Info*);
        const char16_t* category;
        const char* flags;
    };
    // It is static because the setters in the table are lambdas without captures, which can reach
    // it only that way.
    static DbmsOp_Info temp_model;
    dbmsop_info_init(&temp_model, DBMSOP_SAVE);
    // The expected flags follow a fixed order, each behind a tab. For an edit UGC_EDIT comes first
    // and GRAPHICS_ONLY is left out even though the option is set.
    const Case cases[] = {
        {"plain read", "rb", DBMSOP_RETRIEVE, [](DbmsOp_Info*) {}, nullptr, ""},
        {"skip pending, graphics only", "rb", DBMSOP_RETRIEVE,
         [](DbmsOp_Info* o) {
             o->area.retrieve.skip_pending_chapters = 1;
             o->area.retrieve.graphics_only = 1;
         },
         nullptr, "\tSKIP_PENDING\tGRAPHICS_ONLY"},
        {"edit drops graphics only", "rb+", DBMSOP_RETRIEVE,
         [](DbmsOp_Info* o) {
             o->area.retrieve.skip_pending_chapters = 1;
             o->area.retrieve.graphics_only = 1;
         },
         nullptr, "\tUGC_EDIT\tSKIP_PENDING"},
        {"temporary model", "wb", DBMSOP_SAVE, [](DbmsOp_Info* o) { o->area.save.temp_model = &temp_model; },
         nullptr, "\tEPHEMERAL_MODEL"},
        {"content category", "rb", DBMSOP_RETRIEVE, [](DbmsOp_Info*) {}, u"drawings",
         "\tContentCategory.drawings"},
    };
    fs::create_directories(service / "items" / "_models_flags.prt"); // an item read must be there
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DbmsOp_Info options;
        // The options are first initialized for their action, and then the row's setter changes
        // single fields; the other way round the setting would be lost.
        dbmsop_info_init(&options, c.action);
        c.set(&options);
        ugc_file* file = ugc_file_new(pfa_new_file_from_name("/models/flags.prt"), u"flags.prt");
        file->mode = c.mode;
        // The hints sit on the stream and are read when the link is made, so they must be set
        // before ugc_zfile_alloc.
        if (c.category != nullptr) {
            ASSERT_EQ(pfa_set_content_hints(file->stream, u"", 0, 0, c.category, 0, nullptr), 0);
        }
        ASSERT_NE(ugc_zfile_alloc(file, &options), nullptr);
        EXPECT_EQ(file->zfile->group, u".morvel") << "the product's own files";
        EXPECT_EQ(file->zfile->edit, std::string(c.mode) == "rb+" ? 1 : 0);
        std::string sent;
        // The log also holds the property lines of earlier items. Each hit overwrites the one
        // before, so sent ends as the line of the item just opened.
        for (const std::string& line : log_lines()) {
            // The condition is the line's start; the tab only tells where the flags begin. A line
            // without a tab was sent without flags and gives an empty text.
            if (const size_t tab = line.find('\t'); line.rfind("properties ", 0) == 0) {
                sent = tab != std::string::npos ? line.substr(tab) : "";
            }
        }
        EXPECT_EQ(sent, c.flags);
        ugc_dispose(&file);
    }
}

TEST_F(ZstStorage, GroupOfAnotherKindFromTheHintedModel) {
    fs::create_directories(service / "items" / "_models_view.prt");
    ugc_file* file = ugc_file_new(pfa_new_file_from_name("/models/view.prt"), u"view.prt");
    file->mode = "rb";
    // The hint names another model, and the group is taken from its ending, .drw. The earlier test
    // with an empty model name got .morvel instead.
    ASSERT_EQ(pfa_set_content_hints(file->stream, u"/models/asm.drw", 2, 0, u"views", 0, nullptr), 0);
    ASSERT_NE(ugc_zfile_alloc(file, nullptr), nullptr);
    EXPECT_EQ(file->zfile->group, u".drw");
    EXPECT_EQ(file->zfile->category, u"views");
    ugc_dispose(&file);
}

TEST_F(ZstStorage, ContentMarkAndContentForSync) {
    ugc_file* out = stored_file("wb", nullptr, "/models/marked.prt");
    ASSERT_NE(out, nullptr);
    // The mark is written straight into the item's folder, past the client. A file stream makes no
    // folders, so this relies on the item having been opened for writing above.
    std::ofstream(service / "items" / "_models_marked.prt" / ".content") << "Truncated\n";
    EXPECT_EQ(ugc_storage_content_is(out, u"Truncated"), 1);
    EXPECT_EQ(ugc_storage_content_is(out, u"DOSsed"), 0);
    // Null asks whether the item has no mark at all, so the answer is 0 here.
    EXPECT_EQ(ugc_storage_content_is(out, nullptr), 0) << "a mark is there";

    DbmsOp_Info save;
    dbmsop_info_init(&save, DBMSOP_SAVE);
    out->dbmsop = &save;
    EXPECT_EQ(ugc_is_content_for_sync(out), 0);
    DbmsOp_Info temp_model;
    dbmsop_info_init(&temp_model, DBMSOP_SAVE);
    save.area.save.temp_model = &temp_model;
    EXPECT_EQ(ugc_is_content_for_sync(out), 0) << "a temporary model only in the stored modes";
    // The stored mode makes the save of a temporary model count. It holds for the whole process
    // and is switched off again right after the check.
    zst_storage_mode_set(1, 3);
    EXPECT_EQ(ugc_is_content_for_sync(out), 1);
    zst_storage_mode_set(0, 0);
    save.area.save.temp_model = nullptr;
    // The wrapper option counts on its own, without the stored mode and without a temporary model.
    save.area.save.wrapper_gen = 1;
    EXPECT_EQ(ugc_is_content_for_sync(out), 1);
    // Without options the answer is 0. It also takes the address of the local save out of the file
    // before the file is disposed of.
    out->dbmsop = nullptr;
    EXPECT_EQ(ugc_is_content_for_sync(out), 0);
    ugc_dispose(&out);
}

TEST_F(ZstStorage, ChaptersWrittenIntoAnotherItem) {
    ugc_file* out = stored_file("wb", nullptr, "/models/source.prt");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(store_chapter(out, {u"S", "source bytes"}), 0);
    ASSERT_EQ(ugc_dispose(&out), 0);

    ugc_file* in = stored_file("rb", nullptr, "/models/source.prt");
    ASSERT_NE(in, nullptr);
    zst_chapter_holder* chapter = ugc_get_zschapter(in, u"S");
    ASSERT_NE(chapter, nullptr);
    zst_property_set* set = zschapter_all_properties_get(chapter);
    ASSERT_NE(set, nullptr);
    const Written source{u"S", "source bytes"};
    const ugc_toc_entry entry = entry_for(source);
    // The properties travel as one text under a single key. It must equal the text made from an
    // entry worked out independently of the storage.
    EXPECT_EQ(set->properties[zst_lib::kTocPropertiesKey], ugc_chapter_props_to_text(&entry));
    zst_property_set_free(&set);

    pfa* target = pfa_new_file_from_name("/models/target.prt");
    zst_transaction* writing = dispatcher.createTransaction(0, nullptr, 0, 0);
    // The answer has one record for each file in the order given, and a missing one is null. The
    // record is tied to the transaction it was made in.
    std::vector<zst_item_record*> items = zstt_get_pis(writing, {target});
    ASSERT_NE(items[0], nullptr);
    // The answers keep the places of the chapters given, so the null chapter leaves an empty
    // second place instead of shortening the list. The 12 equals the length of "source bytes".
    const std::vector<std::optional<int32_t>> written =
        zspi_write_chapters_low(writing, items[0], u".copy", {chapter, nullptr}, 1);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0], std::optional<int32_t>(12)) << "the library's answer";
    EXPECT_EQ(written[1], std::nullopt) << "no chapter, no answer";
    EXPECT_TRUE(zspi_write_chapters_low(nullptr, items[0], u".copy", {chapter}, 1).empty());
    ASSERT_EQ(zstt_transaction_commit(writing, nullptr), 0);
    // The commit frees the transaction, so the item must drop its pointer to it. After that the
    // item can still be listed without a transaction and is freed by the test.
    EXPECT_EQ(items[0]->transaction, nullptr) << "the freed transaction leaves the item";
    EXPECT_EQ(zspit_list_chapters_in_group(nullptr, items[0], u".copy"), std::vector<std::u16string>{u"S"});
    EXPECT_EQ(ulmar::test::read_file(service / "items" / "_models_target.prt" / ".copy" / "S.data"),
              "source bytes");
    zst_item_record_free(&items[0]);
    zst_chapter_holder_free(&chapter);
    pfa_dispose(&target);
    ugc_dispose(&in);
}

// The shared-memory objects the stand-in made for this process that are still there.
size_t shared_objects_left() {
    // The process id in the name leaves out objects of other test processes, and the dash behind
    // it keeps process 12 from counting those of process 123.
    const std::string mine = "zst-standin-" + std::to_string(btk_process_id()) + "-";
    size_t left = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/dev/shm", error)) {
        left += entry.path().filename().string().rfind(mine, 0) == 0 ? 1 : 0;
    }
    return left;
}

TEST_F(ZstStorage, SharedMemoryContentIsReadThroughItsFile) {
    const fs::path group = service / "items" / "_models_shared.prt" / ".morvel";
    fs::create_directories(group / "unmapped.shm"); // a memory block the library cannot map
    // The length is given because the text holds a zero byte: 16 letters and blanks, the zero and
    // 0xff make 18.
    const std::string bytes("in shared memory\0\xff", 18);
    std::ofstream(group / "M.shm", std::ios::binary) << bytes;

    ugc_file* in = stored_file("rb", nullptr, "/models/shared.prt");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(ugc_toc_from_storage(in), 0);
    ASSERT_NE(ugc_toc_find(in, u"M"), nullptr) << "listed with the item's chapters";
    // Reading goes through the file's stream like that of any other chapter, so the caller does
    // not see that the bytes lie in shared memory.
    ASSERT_EQ(ugc_create_morvelstorage_tag_file(u"M", in, 0), 0);
    EXPECT_EQ(read_open_chapter(in, bytes.size() + 4), bytes);
    ASSERT_EQ(ugc_close_morvelstorage_tag_file(in, 1), 0);

    zst_chapter_holder* chapter = ugc_get_zschapter(in, u"M");
    ASSERT_NE(chapter, nullptr);
    zst_content* content = zschapter_get_content(chapter);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(zst_content_length(content), int64_t(bytes.size()));
    std::string read(bytes.size(), '?');
    int64_t got = 0;
    EXPECT_EQ(zst_content_read(content, int64_t(read.size()), &got, read.data()), 0);
    EXPECT_EQ(read, bytes);
    // While the holder lives its memory object must exist. This also shows that the later count of
    // zero means something.
    EXPECT_GT(shared_objects_left(), 0u);
    zst_chapter_holder_free(&chapter);

    chapter = ugc_get_zschapter(in, u"unmapped");
    ASSERT_NE(chapter, nullptr);
    // The chapter itself can be fetched; only its content fails, with null and a report. The
    // holder still has to be freed.
    const std::string printed = modelfile_test::reports_of([&] { content = zschapter_get_content(chapter); });
    EXPECT_EQ(content, nullptr);
    EXPECT_NE(printed.find("can't get pfa for shared memory address"), std::string::npos) << printed;
    zst_chapter_holder_free(&chapter);
    ugc_dispose(&in);
    EXPECT_EQ(shared_objects_left(), 0u) << "the memory goes with its chapters";
}

// The hooks are plain function pointers made from lambdas without captures, so they can leave
// their records only in objects like these two.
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
    // The first file is given twice, and the two addresses are each found in the log.
    EXPECT_TRUE(zst_subscribe_to_pis({first, second, first}, 3));
    EXPECT_NE(line_of("subscribe /models/a.prt 3"), std::string::npos);
    EXPECT_NE(line_of("subscribe /models/b.prt 3"), std::string::npos);
    EXPECT_EQ(zst_unsubscribe_from_pis({first}), 1);
    EXPECT_NE(line_of("unsubscribe /models/a.prt"), std::string::npos);
    // The hooks are a local object of this test, so they are taken out before it ends. The
    // subscribe call and the unsubscribe call are each timed once, which gives the two 94.
    perf_timer_hooks_set(nullptr);
    EXPECT_EQ(timed_operations, (std::vector<int32_t>{94, 94})) << "both calls timed under their number";
    EXPECT_FALSE(zst_subscription_registered(u"/models/a.prt"));
    EXPECT_TRUE(zst_subscription_registered(u"/models/b.prt"));
    // Unsubscribing takes the file's entry out of the registry and passes its two numbers, 1 and
    // 2, to the notification. The second file keeps its entry.
    EXPECT_EQ(left_registry, (std::vector<std::pair<intptr_t, intptr_t>>{{1, 2}}));
    zst_set_unsubscribe_notification(nullptr);
    pfa_dispose(&first);
    pfa_dispose(&second);
}

TEST(ZstMemoryWrite, CopiesEachWriteWithATerminator) {
    zst_memory_write_list list;
    EXPECT_EQ(zst_memory_write(&list, 3, "abc"), 0);
    // Only the given length is copied: two bytes of "xyz" make a block of three with the
    // terminator.
    EXPECT_EQ(zst_memory_write(&list, 2, "xyz"), 0);
    struct Case {
        zst_memory_write_list* list;
        int32_t length;
        const char* data;
    };
    // A null list, a length of zero or less and null data each answer 92. The size check below
    // shows that the refused calls added no block.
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
    // The name is looked up in the nested transaction and then in its parents, comparing the part
    // before the dot. The found text is handed out whole, with its value.
    const std::u16string* found = zst_transaction_property(nested, u"CAN_GEN_WRAPPER");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(*found, u"CAN_GEN_WRAPPER.yes");
    EXPECT_EQ(*zst_transaction_property(nested, u"CARRYOVER"), u"CARRYOVER.1");
    // A name found nowhere in the chain gives null, so callers must check before they read through
    // the pointer.
    EXPECT_EQ(zst_transaction_property(nested, u"NONE"), nullptr);
    EXPECT_TRUE(zst_can_gen_wrapper(nested));
    EXPECT_FALSE(zst_can_gen_wrapper(nullptr));
    ASSERT_EQ(zstt_transaction_commit(nested, nullptr), 0);
    ASSERT_EQ(zstt_transaction_commit(top, nullptr), 0);
}

TEST(StorageAddresses, SchemeByTheNamesStart) {
    struct Case {
        const char16_t* name;
        const char16_t* scheme;
    };
    // A scheme needs its full start: http and ftp need the two slashes, mailto only the colon.
    // Capitals do not match, and whatever matches nothing is taken as a file.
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
    // The address belongs to the caller, who deletes it. The text argument receives the name and
    // may be null, as the next test shows.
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

// A file in a data-management location is addressed by the location's kind and name; the same text in
// a location of the file system is a plain file (the data-management location types are not registered
// here, so the test marks the objects as of one).
TEST(StorageAddresses, DataManagementLocationsByTheirKind) {
    struct Case {
        const char* name;
        int kind;
        std::u16string scheme;
        std::u16string location;
    };
    const Case cases[] = {
        {"hvws:/ws1/a.prt", PFA_DM_WORKSPACE, u"hvws", u"hvws:/ws1/"},
        {"hvpub:/lib/a.prt", PFA_DM_COMMONSPACE, u"hvpub", u"hvpub:/lib/"},
        {"/models/a.prt", PFA_DM_NONE, u"file", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pfa* file = pfa_new_file_from_name(c.name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(pfa_dm_location_kind(file), PFA_DM_NONE) << "a location of the file system";
        zStorage::piaddress* address = zst_piaddress_from_pfa(file, nullptr);
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->scheme(), u"file");
        delete address;
        // The mark alone turns the same object from a file into one of a data-management location.
        // Kind, scheme and location then follow from its name: hvws:/ws1/a.prt gives the location
        // hvws:/ws1/.
        file->loc_type = 2;
        EXPECT_EQ(pfa_dm_location_kind(file), c.kind);
        address = zst_piaddress_from_pfa(file, nullptr);
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->scheme(), c.scheme);
        EXPECT_EQ(address->location(), c.location);
        delete address;
        // The mark is taken back so that the object is disposed of as the plain file it was
        // created as.
        file->loc_type = 1;
        pfa_dispose(&file);
    }
}

TEST(StorageAddresses, SpecialModesNameFilesByTheirAbsoluteForm) {
    struct Case {
        int32_t mode;
        const char* name;
        std::u16string expected;
    };
    const std::string here = fs::current_path().string();
    const std::u16string cwd(here.begin(), here.end());
    // The modes 2, 3 and 4 put the current folder before a relative name, while 0, 1 and 5 leave
    // it alone. A name that is absolute already stays, and in mode 3 the prefix storageservice: is
    // taken off.
    const Case cases[] = {
        {0, "rel/a.prt", u"rel/a.prt"},         {1, "rel/a.prt", u"rel/a.prt"},
        {2, "rel/a.prt", cwd + u"/rel/a.prt"},  {3, "rel/a.prt", cwd + u"/rel/a.prt"},
        {4, "rel/a.prt", cwd + u"/rel/a.prt"},  {5, "rel/a.prt", u"rel/a.prt"},
        {3, "/models/a.prt", u"/models/a.prt"}, {3, "storageservice:/models/a.prt", u"/models/a.prt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.name);
        zst_storage_mode_set(1, c.mode);
        pfa* file = pfa_new_file_from_name(c.name);
        zStorage::piaddress* address = zst_piaddress_from_pfa(file, nullptr);
        ASSERT_NE(address, nullptr);
        EXPECT_EQ(address->name(), c.expected);
        EXPECT_EQ(address->scheme(), u"file");
        delete address;
        pfa_dispose(&file);
    }
    // The mode number alone has no effect: with the first argument 0 the relative name stays,
    // though mode 3 would make it absolute.
    zst_storage_mode_set(0, 3);
    pfa* file = pfa_new_file_from_name("rel/a.prt");
    zStorage::piaddress* address = zst_piaddress_from_pfa(file, nullptr);
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->name(), u"rel/a.prt") << "the mode is off";
    delete address;
    pfa_dispose(&file);
    zst_storage_mode_set(0, 0);
}

TEST(ChapterProps, ShortTextFillsTheLeadingFields) {
    ugc_toc_entry entry{};
    // Set beforehand to show that a field missing from the text keeps its old value.
    entry.ratio = 3;
    // The two lengths are read as hexadecimal, 1f being 31 and 2a being 42, but the version as
    // decimal. The answer is the number of fields found.
    EXPECT_EQ(ugc_chapter_props_from_text(u"1f\t2a\t1883\t", &entry), 3);
    EXPECT_EQ(entry.bytes, 0x1f);
    EXPECT_EQ(entry.datlen, 0x2a);
    EXPECT_EQ(entry.version, 1883);
    EXPECT_EQ(entry.ratio, 3) << "not given";
    const std::string long_id(60, 'i');
    // Seven zeros come before the id, which makes it the eighth field. Its 60 letters are cut to
    // what fits with the terminator, and the field still counts.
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
    // This first question settles the answer for the file. The later call with an internal name
    // gets the same 0, because a file with a stream is judged by that stream.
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

    // With no stream of its own the file is judged by the name given. That answer is kept as well,
    // so the next call with null still says 1.
    ugc_file* streamless = ugc_file_new(nullptr, u"box.prt");
    EXPECT_EQ(ugc_is_stored(streamless, named), 1);
    EXPECT_EQ(ugc_is_stored(streamless, nullptr), 1) << "the first answer is kept";
    ugc_dispose(&streamless);
    pfa_free_ozm_file(&named);
    pfa_free_ozm_file(&streams);
}

// A file the storage holds by its internal name, its link made.
ugc_file* internal_file(const char* mode, const char* path) {
    (void)ozm_bind("is_morvel_internal_name",
                   reinterpret_cast<ozm_bound_fn>(internal_name)); // bound once is enough
    return stored_file(mode, nullptr, path);
}

TEST_F(ZstStorage, ChaptersWrittenByTheChapterWriterReadBackEqual) {
    struct Case {
        const char* path;
        int32_t tag_flags;
        std::string bytes;
        // Excluded from deferral, the file compresses its chapters itself.
        int32_t exempt;
        int32_t deferred;
    };
    std::string varied;
    // Every seventh byte is a line end and the others run through 23 letters, so the data is
    // regular enough to compress and has lines of an even length.
    for (int i = 0; i < 70000; ++i) {
        varied += char(i % 7 == 0 ? '\n' : 'a' + i % 23);
    }
    const Case cases[] = {
        {"/models/@stored/plain.prt", 0, std::string("raw\0bytes\xff", 10), 0, 0},
        {"/models/@stored/packed.prt", UGC_TAG_COMPRESS, varied, 1, 0},
        {"/models/@stored/empty.prt", 0, "", 0, 0},
        // Left to the storage: written plain, the entry saying what is still to be done.
        {"/models/@stored/deferred.prt", UGC_TAG_COMPRESS | UGC_TAG_ENCRYPT, varied, 0,
         UGC_FORMAT_DEFERRED_COMPRESS | UGC_FORMAT_DEFERRED_ENCRYPT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ugc_file* out = internal_file("wb", c.path);
        ASSERT_NE(out, nullptr);
        out->exempt = c.exempt;
        out->version = 1883;
        pfa* own = out->stream;
        // The chapter goes in as two portions. The second takes the remainder, so odd sizes lose
        // nothing, and the empty chapter is written as two empty portions.
        const int32_t half = int32_t(c.bytes.size() / 2);
        // The first portion opens the chapter and leaves it open, and the last one closes it. Both
        // need the same tag and the same flags.
        ASSERT_EQ(
            ugc_write_binary_tag_low(out, u"Data", c.bytes.data(), half, UGC_PORTION_FIRST, c.tag_flags), 0);
        EXPECT_NE(out->stream, own) << "the chapter's stream stands in while it is written";
        ASSERT_EQ(ugc_write_binary_tag_low(out, u"Data", c.bytes.data() + half,
                                           int32_t(c.bytes.size()) - half, UGC_PORTION_LAST, c.tag_flags),
                  0);
        EXPECT_EQ(out->stream, own);
        ASSERT_EQ(ugc_dispose(&out), 0);

        ugc_file* in = internal_file("rb", c.path);
        ASSERT_NE(in, nullptr);
        own = in->stream;
        const ugc_toc_entry* entry = ugc_find_tag_entry(in, u"Data");
        ASSERT_NE(entry, nullptr) << "listed from the item and filled from its properties";
        EXPECT_NE(entry->format & UGC_FORMAT_STORED, 0);
        EXPECT_EQ(entry->datlen, int32_t(c.bytes.size()));
        // A ratio above 1 is expected only where the flags are exactly UGC_TAG_COMPRESS, which is
        // the packed file. The deferred one carries a second flag and was stored plain, so it has
        // no ratio to show.
        EXPECT_EQ(entry->ratio > 1, c.tag_flags == UGC_TAG_COMPRESS) << entry->ratio;
        EXPECT_EQ(entry->format & (UGC_FORMAT_DEFERRED_COMPRESS | UGC_FORMAT_DEFERRED_ENCRYPT), c.deferred);
        if (c.deferred != 0) {
            EXPECT_EQ(entry->format & UGC_FORMAT_KIND, 1) << "nothing coded here";
        }
        // The buffer is 16 bytes larger than the chapter, so a read that went past its end would
        // return a larger count.
        std::string back(c.bytes.size() + 16, '?');
        const int32_t got = ugc_read_binary_tagstruct_low(in, u"Data", back.data(), int32_t(back.size()), 0);
        ASSERT_EQ(got, int32_t(c.bytes.size()));
        EXPECT_EQ(back.substr(0, size_t(got)), c.bytes);
        EXPECT_EQ(in->stream, own) << "the file's own stream is back";
        ugc_out_area whole{};
        ASSERT_EQ(ugc_read_chapter_data(in, u"Data", &whole), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(whole.bytes), size_t(whole.length)), c.bytes);
        ugc_out_area_free(&whole);
        // A tag that is not listed answers UGC_NOT_FOUND, distinct from the UGC_FAILURE for a
        // listed tag whose chapter is missing.
        EXPECT_EQ(ugc_read_chapter_data(in, u"None", &whole), UGC_NOT_FOUND);
        ugc_dispose(&in);
    }
}

// The strongbox writer file's chapter as stored for the item at `path`: written through the chapter
// writer, then its stored bytes, its entry and its plain bytes read back from the committed item.
struct StoredBox {
    std::string stored;
    ugc_toc_entry entry{};
    std::string plain;
    // Stays -1 when no strongbox could be read, which no real count can be.
    int32_t members = -1;
};

StoredBox store_strongbox(const char* path, const std::string& items, int32_t tag_flags) {
    StoredBox box;
    ugc_file* item = internal_file("wb", path);
    EXPECT_NE(item, nullptr);
    if (item == nullptr) {
        return box;
    }
    // The writer is made within the item's own transaction. Its chapter is committed when the item
    // is disposed of, so out has to be finished and disposed of first.
    ugc_zfile* link = item->zfile;
    ugc_file* out = ugc_sbox_writer_file_new(
        zspi_create_chapter_writer(link->item->transaction, link->item, link->group, u"FeatRefData", 0),
        1883);
    EXPECT_NE(out, nullptr);
    // The writer file takes the one chapter it was made for. The refused tag must leave it able to
    // start the right one.
    EXPECT_EQ(ugc_start_write_tagstruct(u"Other", out, tag_flags), UGC_FAILURE) << "only the strongbox";
    EXPECT_EQ(ugc_start_write_tagstruct(u"FeatRefData", out, tag_flags), 0);
    EXPECT_EQ(ugc_append_bytes(out, items.data(), int32_t(items.size())), int32_t(items.size()));
    // Finishing gives the chapter writer away and clears the pointer, and so a second start on the
    // same file fails.
    EXPECT_EQ(ugc_finish_write_tagstruct(u"FeatRefData", out, tag_flags, nullptr), 0);
    EXPECT_EQ(out->chapter_writer, nullptr) << "handed over";
    EXPECT_EQ(ugc_start_write_tagstruct(u"FeatRefData", out, tag_flags), UGC_FAILURE) << "one chapter";
    ugc_dispose(&out);
    EXPECT_EQ(ugc_dispose(&item), 0);

    ugc_file* in = internal_file("rb", path);
    if (in != nullptr) {
        in->version = 1883; // as its header would say: the strongbox key follows the version
    }
    const ugc_toc_entry* entry = in != nullptr ? ugc_find_tag_entry(in, u"FeatRefData") : nullptr;
    EXPECT_NE(entry, nullptr);
    if (entry != nullptr) {
        // Copied by value, because the entry belongs to the file, which is disposed of before the
        // function returns.
        box.entry = *entry;
        EXPECT_EQ(ugc_create_morvelstorage_tag_file(u"FeatRefData", in, 0), 0);
        // 16 bytes more than the entry says are asked for, so that a stored chapter longer than
        // its entry would be noticed.
        box.stored = read_open_chapter(in, size_t(entry->bytes) + 16);
        EXPECT_EQ(ugc_close_morvelstorage_tag_file(in, 0), 0);
        ugc_out_area plain{};
        EXPECT_EQ(ugc_read_chapter_data(in, u"FeatRefData", &plain), 0);
        box.plain.assign(reinterpret_cast<const char*>(plain.bytes), size_t(std::max(plain.length, 0)));
        ugc_out_area_free(&plain);
        EXPECT_EQ(ugc_read_sbox(in, 1), 1);
        // ugc_read_sbox hangs the strongbox on the file, so its count is taken while the file is
        // still open.
        box.members = in->sbox != nullptr ? in->sbox->count : -1;
    }
    ugc_dispose(&in);
    return box;
}

// A strongbox written by the strongbox writer file reads back as written, and what was read, written
// again, is stored byte for byte as the first time.
TEST_F(ZstStorage, StrongboxWriterFileRoundTrip) {
    const uint8_t key[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
    // Enough members alike for compression to pay.
    std::vector<std::string> tags;
    for (int i = 0; i < 60; ++i) {
        tags.push_back("Chapter" + std::to_string(100 + i));
    }
    std::vector<std::pair<const char*, const uint8_t*>> members;
    for (const std::string& tag : tags) {
        // The pointers lead into the strings of tags, so that list must be complete before this
        // loop and stay unchanged until the items are made.
        members.emplace_back(tag.c_str(), key);
    }
    const modelfile_test::Bytes made = modelfile_test::strongbox_items(members, 0);
    const std::string items(made.begin(), made.end());
    for (const int32_t flags : {int32_t(UGC_TAG_ENCRYPT), int32_t(UGC_TAG_ENCRYPT | UGC_TAG_COMPRESS)}) {
        SCOPED_TRACE(flags);
        const StoredBox first = store_strongbox("/models/@stored/box70a.prt", items, flags);
        EXPECT_EQ(first.plain, items);
        EXPECT_EQ(first.members, 60);
        EXPECT_EQ(first.entry.offset, 0);
        EXPECT_EQ(int64_t(first.stored.size()), int64_t(first.entry.bytes));
        EXPECT_EQ(first.entry.datlen, int32_t(items.size()));
        // Enciphering alone gives kind 3, and with compression it is 4.
        EXPECT_EQ(first.entry.format & UGC_FORMAT_KIND, (flags & UGC_TAG_COMPRESS) != 0 ? 4 : 3);
        // The plain bytes read from the first item go into a second one with another path. Equal
        // stored bytes and sums show that the path does not enter the coding.
        const StoredBox second = store_strongbox("/models/@stored/box70b.prt", first.plain, flags);
        EXPECT_EQ(second.stored, first.stored);
        EXPECT_EQ(second.entry.format, first.entry.format);
        EXPECT_EQ(second.entry.check1, first.entry.check1);
        EXPECT_EQ(second.entry.check2, first.entry.check2);
    }
}

// A stored chapter's header line waits for the chapter's first bytes; a chapter that never gets any
// is reported ("deferred name") and still gets its line, so that it reads back as written.
TEST_F(ZstStorage, AStoredChapterWithoutDataIsReportedAndKeepsItsHeaderLine) {
    ugc_file* out = internal_file("wb", "/models/@stored/empty.prt");
    ASSERT_NE(out, nullptr);
    const std::string reports = modelfile_test::reports_of(
        [out] { EXPECT_EQ(ugc_write_binary_tag_low(out, u"Empty", nullptr, 0, 0, 0), 0); });
    EXPECT_NE(reports.find("deferred name for Empty"), std::string::npos) << reports;
    ASSERT_EQ(ugc_dispose(&out), 0);

    ugc_file* in = internal_file("rb", "/models/@stored/empty.prt");
    ASSERT_NE(in, nullptr);
    const ugc_toc_entry* entry = ugc_find_tag_entry(in, u"Empty");
    ASSERT_NE(entry, nullptr);
    // Six characters of #Empty and the line end make 7, although no data was written.
    EXPECT_EQ(entry->bytes, 7) << "the header line #Empty and its line end";
    std::string back(4, '?');
    const std::string read_reports = modelfile_test::reports_of(
        [in, &back] { EXPECT_EQ(ugc_read_binary_tagstruct_low(in, u"Empty", back.data(), 4, 0), 0); });
    EXPECT_EQ(read_reports.find("looking for tag"), std::string::npos) << read_reports;
    ugc_dispose(&in);
}

// An entry of a stored chapter whose chapter the storage does not hold: the read names the tag, the
// file and the thread, and fails with 100.
TEST_F(ZstStorage, AStoredEntryWithoutItsChapterIsANullAddress) {
    ugc_file* out = internal_file("wb", "/models/@stored/gone.prt");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(ugc_write_binary_tag_low(out, u"Here", "abc", 3, 0, 0), 0);
    ASSERT_EQ(ugc_dispose(&out), 0);
    ugc_file* in = internal_file("rb", "/models/@stored/gone.prt");
    ASSERT_NE(in, nullptr);
    const ugc_toc_entry* here = ugc_find_tag_entry(in, u"Here");
    ASSERT_NE(here, nullptr);
    // The entry of a real chapter is copied and given another tag, so everything about it is
    // plausible except that no such chapter is stored.
    ugc_toc_entry gone = *here;
    // Five units are copied, the four letters and the terminator, so that no rest of the old tag
    // remains.
    std::char_traits<char16_t>::copy(gone.tag, u"Gone", 5);
    // This adds the entry only to the contents held by the open file. The item in the storage
    // stays as it was.
    ASSERT_EQ(ugc_write_toc_entry(in, &gone), 0);
    std::string back(4, '?');
    int32_t result = 0;
    const std::string reports = modelfile_test::reports_of(
        [in, &back, &result] { result = ugc_read_binary_tagstruct_low(in, u"Gone", back.data(), 4, 0); });
    EXPECT_EQ(result, -1);
    EXPECT_NE(reports.find("NULL address Gone "), std::string::npos) << reports;
    ugc_out_area plain{};
    EXPECT_EQ(ugc_read_chapter_data(in, u"Gone", &plain), UGC_FAILURE);
    ugc_out_area_free(&plain);
    ugc_dispose(&in);
}

// The open reads the body's first record line ahead; its bytes follow from there.
TEST_F(ZstStorage, LegacyBodyOpensAsARawPortion) {
    const std::string body = "1 id 5\nold body data";
    ugc_file* out = internal_file("wb", "/models/@stored/body.prt");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(ugc_maybe_open_body(out, 1), 0) << "a new item has no body";
    ASSERT_EQ(ugc_write_binary_tag_low(out, u"LEGACY_BODY", body.data(), int32_t(body.size()), 0, 0), 0);
    ASSERT_EQ(ugc_dispose(&out), 0);

    ugc_file* in = internal_file("rb", "/models/@stored/body.prt");
    ASSERT_NE(in, nullptr);
    // Opening answers 1 only when this call opened the body. The level 1 comes from the first
    // line, "1 id 5", which has been read ahead.
    ASSERT_EQ(ugc_maybe_open_body(in, 0), 1);
    EXPECT_EQ(in->lookahead_level, 1);
    EXPECT_EQ(ugc_maybe_open_body(in, 0), 0) << "already open";
    std::string back(4, '?');
    // The first line is consumed already, so the raw bytes start at "old ".
    ASSERT_EQ(ugc_read_binary_tagstruct_low(in, u"LEGACY_BODY", back.data(), 4, UGC_PORTION_MIDDLE), 4);
    EXPECT_EQ(back, "old ");
    ugc_maybe_close_body(in);
    EXPECT_EQ(in->portion, -1) << "closed as the last portion";
    ASSERT_EQ(ugc_maybe_open_body(in, 0), 1) << "opened again from its start";
    // The look-ahead line of the first open stands, so nothing is read ahead.
    ASSERT_EQ(ugc_read_binary_tagstruct_low(in, u"LEGACY_BODY", back.data(), 4, UGC_PORTION_LAST), 4);
    EXPECT_EQ(back, "1 id");
    ugc_dispose(&in);

    // The record reader opens the body itself: the first line is read ahead, the next one handed out.
    const std::string lines = "1 id 5\n1 more 6\n";
    ugc_file* writer = internal_file("wb", "/models/@stored/records.prt");
    ASSERT_NE(writer, nullptr);
    ASSERT_EQ(ugc_write_binary_tag_low(writer, u"LEGACY_BODY", lines.data(), int32_t(lines.size()), 0, 0), 0);
    ASSERT_EQ(ugc_dispose(&writer), 0);
    ugc_file* records = internal_file("rb", "/models/@stored/records.prt");
    ASSERT_NE(records, nullptr);
    char line[1024];
    // Two lines are stored: the open takes "1 id 5" as the look-ahead, so the first record handed
    // out is "1 more 6".
    const char* record = ugc_get_level_record(records, line, -1);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(std::string(record).rfind("1 more 6", 0), 0u) << record;
    EXPECT_EQ(records->portion_tag, u"LEGACY_BODY");
    ugc_dispose(&records);

    std::ofstream("flat.prt") << "x";
    ugc_file* flat = ugc_file_new(pfa_fopen_name("flat.prt", "rb", 0), u"flat.prt");
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(ugc_maybe_open_body(flat, 0), 0) << "only stored files have a body chapter";
    ugc_dispose(&flat);
}

int32_t count_call(int32_t, void* object, ugc_file*, int32_t) {
    ++*static_cast<int*>(object);
    // The 1 counts as an objection, which an ordinary read might heed; here the test expects the
    // read to succeed all the same.
    return 1;
}

TEST_F(ZstStorage, StrongboxCallbacksRunSpeculativelyForAStoredFileWithoutOne) {
    struct Case {
        const char* path;
        const char16_t* chapter;
        int calls;
    };
    const Case cases[] = {
        {"/models/@stored/indented.prt", u"IndentTag", 1},
        {"/models/@stored/other.prt", u"Other", 0},
    };
    int calls = 0;
    const auto callback = reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(count_call));
    // The registration hands over the address of the local counter, so it has to be removed before
    // the test returns.
    ASSERT_GE(ozm_notification_add(ugc_sbox_notify_application(), 0, callback, &calls, nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ugc_file* out = internal_file("wb", c.path);
        ASSERT_NE(out, nullptr);
        ASSERT_EQ(ugc_write_binary_tag_low(out, c.chapter, "i", 1, UGC_PORTION_WHOLE, 0), 0);
        ASSERT_EQ(ugc_dispose(&out), 0);
        ugc_file* in = internal_file("rb", c.path);
        ASSERT_NE(in, nullptr);
        in->version = 1883;
        // Cleared after the file was written and opened, so that only calls made by ugc_read_sbox
        // are counted. One is expected where the item holds IndentTag and none otherwise.
        calls = 0;
        const std::string reports = modelfile_test::reports_of([&] { EXPECT_EQ(ugc_read_sbox(in, 0), 1); });
        EXPECT_EQ(calls, c.calls) << "an objection does not fail the read";
        EXPECT_EQ(reports.find("speculative callbacks") != std::string::npos, c.calls != 0) << reports;
        ugc_dispose(&in);
    }
    (void)ozm_notification_remove(ugc_sbox_notify_application(), 0, callback); // registered above
}

TEST_F(ZstStorage, FailedReadOfAStoredFileIsNotMeasuredByItsLength) {
    ugc_file* file = internal_file("wb", "/models/@stored/cut.prt");
    ASSERT_NE(file, nullptr);
    // The item carries the mark of truncated content. For a stored file the check has to go by the
    // storage, because its own stream has no length to compare with the offsets.
    std::ofstream(service / "items" / "_models_@stored_cut.prt" / ".content") << "Truncated\n";
    int32_t result = -1;
    const std::string reports =
        modelfile_test::reports_of([&] { result = ugc_check_toc_error(file, u"Data", 26, 0, 100); });
    EXPECT_EQ(result, 0);
    EXPECT_NE(reports.find("morvelstorage"), std::string::npos) << reports;
    EXPECT_EQ(reports.find("invalid pfa"), std::string::npos) << reports;
    ugc_dispose(&file);
}

TEST_F(ZstStorage, StoredFileOpensThroughItsHeaderChapter) {
    struct Case {
        const char* path;
        bool with_header;
        bool with_rights;
        int32_t expected_type;
        bool opens;
        int32_t error;
        // The defaults serve the rows that stop before these fields. Only the old file gives its
        // own version and instance name.
        int32_t version = 1883;
        const char16_t* instance = u"NULL";
    };
    const Case cases[] = {
        {"/models/@stored/headed.prt", true, false, 2, true, 0},
        {"/models/@stored/headless.prt", false, false, 2, false, 0},
        // Its rights chapter cannot be taken without the rights hooks.
        {"/models/@stored/rights.prt", true, true, 2, false, UGC_NO_RIGHTS},
        {"/models/@stored/rights_free.prt", true, true, 35, true, 0},
        // Files of that age name their instance; a stored one in a chapter.
        {"/models/@stored/old.prt", true, false, 2, true, 0, 300, u"inst name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ugc_file* out = internal_file("wb", c.path);
        ASSERT_NE(out, nullptr);
        // The 2 in the first line is the file's type, and the version follows the word PART. The
        // rights chapter stops the open for the expected type 2 but not for 35.
        const std::string header = "#UGC:2 PART " + std::to_string(c.version) +
                                   " 1260 5 0 0 11 12 13 1ab\n#- PROD Ozm\n#-END_OF_UGC_HEADER\n"
                                   "#Ozm/ENGINEER Release 9.0\n";
        // The old version is below 707 and takes its instance name from a chapter. The 15 bytes
        // hold a second line, and only "inst name" before the line end may be used.
        if (c.version < 707) {
            ASSERT_EQ(
                ugc_write_binary_tag_low(out, u"LEGACY_INST", "inst name\r\nmore", 15, UGC_PORTION_WHOLE, 0),
                0);
        }
        if (c.with_header) {
            ASSERT_EQ(ugc_write_binary_tag_low(out, u"UGC_HEADER", header.data(), int32_t(header.size()),
                                               UGC_PORTION_WHOLE, 0),
                      0);
        }
        if (c.with_rights) {
            ASSERT_EQ(ugc_write_binary_tag_low(out, u"AppendTOC", "cookie", 6, UGC_PORTION_WHOLE, 0), 0);
        }
        ASSERT_EQ(ugc_write_binary_tag_low(out, u"Data", "d", 1, UGC_PORTION_WHOLE, 0), 0);
        ASSERT_EQ(ugc_dispose(&out), 0);

        DbmsOp_Info options{};
        dbmsop_info_init(&options, DBMSOP_RETRIEVE);
        ugc_file* in = internal_file("rb", c.path);
        ASSERT_NE(in, nullptr);
        // The options are attached so that the outcome can be read there too: their status must
        // equal the file's error, also when the open fails. They are local and are detached before
        // the file is disposed of.
        in->dbmsop = &options;
        pfa* own = in->stream;
        const bool opened =
            ugc_get_header(c.expected_type, in, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr);
        EXPECT_EQ(opened, c.opens);
        // A missing header chapter fails the open but leaves the error at 0, while refused rights
        // set UGC_NO_RIGHTS.
        EXPECT_EQ(in->error, c.error);
        EXPECT_EQ(in->stream, own) << "the header chapter's stream stood in only while it was read";
        EXPECT_EQ(options.area.retrieve.status, c.error);
        if (c.opens) {
            EXPECT_EQ(in->version, c.version);
            EXPECT_EQ(in->instance_name, c.instance);
            EXPECT_GT(in->header_lines, 0);
            EXPECT_NE(in->toc, nullptr) << "a stored file's chapters are listed at once";
            EXPECT_NE(ugc_find_tag_entry(in, u"Data"), nullptr);
        }
        in->dbmsop = nullptr;
        ugc_dispose(&in);
    }
}

// Writes a stored file of that version with a header chapter, the given chapters and a
// data chapter, then opens it for reading: the opened file, or null.
ugc_file* stored_with(const char* path, int32_t version,
                      const std::vector<std::pair<const char16_t*, std::string>>& chapters) {
    ugc_file* out = internal_file("wb", path);
    if (out == nullptr) {
        return nullptr;
    }
    const std::string header = "#UGC:2 PART " + std::to_string(version) +
                               " 1260 5 0 0 11 12 13 1ab\n#- PROD Ozm\n#-END_OF_UGC_HEADER\n"
                               "#Ozm/ENGINEER Release 9.0\n";
    bool written = ugc_write_binary_tag_low(out, u"UGC_HEADER", header.data(), int32_t(header.size()),
                                            UGC_PORTION_WHOLE, 0) == 0;
    // The first failure ends the writing, since the later calls are skipped once written is false.
    for (const auto& [tag, bytes] : chapters) {
        written = written && ugc_write_binary_tag_low(out, tag, bytes.data(), int32_t(bytes.size()),
                                                      UGC_PORTION_WHOLE, 0) == 0;
    }
    written = written && ugc_write_binary_tag_low(out, u"Data", "d", 1, UGC_PORTION_WHOLE, 0) == 0;
    // The dispose stands first in the condition, so the file is ended even when a chapter could
    // not be written. Both failures give null.
    if (ugc_dispose(&out) != 0 || !written) {
        return nullptr;
    }
    ugc_file* in = internal_file("rb", path);
    // The expected type 2 matches the header written above. A file whose header cannot be read is
    // disposed of, which leaves null to return.
    if (in != nullptr && !ugc_get_header(2, in, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr)) {
        ugc_dispose(&in);
    }
    return in;
}

// A stored file of an age with user data has it when its user-data chapter is there.
TEST_F(ZstStorage, StoredFileUserDataIsItsChapter) {
    struct Case {
        const char* path;
        bool chapter;
        int32_t user_data;
    };
    const Case cases[] = {
        {"/models/@stored/with_ud.prt", true, UGC_HAS_USER_DATA},
        {"/models/@stored/without_ud.prt", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::pair<const char16_t*, std::string>> chapters;
        if (c.chapter) {
            chapters.emplace_back(u"LEGACY_UD", "kept");
        }
        ugc_file* in = stored_with(c.path, 959, chapters);
        // The two files have the same version, 959, and differ only in the chapter LEGACY_UD, so
        // the answer must come from its presence.
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(ugc_has_user_data(in), c.user_data);
        ugc_dispose(&in);
    }
}

int take_the_cookie(ugc_file*, void**, const char* cookie, int32_t length) {
    // The length is used rather than a terminator, because the chapter's bytes need not end with
    // one.
    return std::string(cookie, size_t(length)) == "cookie";
}

// Setting up the rights record of a stored file while one of its chapters is open reads
// the rights chapter and gives the file its own stream back afterwards.
TEST_F(ZstStorage, RightsRecordOfAStoredFileLeavesItsOwnStream) {
    ugcd_hooks hooks{};
    hooks.cookie = take_the_cookie;
    ugcd_set_hooks(&hooks);
    // This guard removes the hooks on every way out, including a failed ASSERT. It is declared
    // after hooks, so it runs while they still exist, and it holds a non-null pointer because a
    // null one would not call the deleter.
    const std::unique_ptr<void, void (*)(void*)> unhook(&hooks, [](void*) { ugcd_set_hooks(nullptr); });
    ugc_file* in = stored_with("/models/@stored/rights_open.prt", 1883, {{u"AppendTOC", "cookie"}});
    ASSERT_NE(in, nullptr) << "the rights record is set up at the open too";
    pfa* own = in->stream;
    // The chapter is left open, so the file's stream is not its own when the rights chapter is
    // read. The read has to end with the own stream in place, not with that of Data.
    ASSERT_EQ(ugc_create_morvelstorage_tag_file(u"Data", in, 0), 0);
    EXPECT_EQ(ugcd_read(in), 1);
    EXPECT_NE(in->rights, nullptr);
    (void)ugc_close_morvelstorage_tag_file(in, 0); // nothing is open any more
    EXPECT_EQ(in->stream, own);
    ugc_dispose(&in);
}

} // namespace
