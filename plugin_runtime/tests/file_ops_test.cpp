/*
 * Exercises pfa objects against real files and folders: relative paths, opening, copying, moving,
 * listener calls and two extra location types. The disk tests share one pattern: make a file in
 * the scratch folder, run an operation on objects that name it, then read the disk back. An object
 * joins an extra location type when the test sets its loc_type, and that must happen before the
 * operation that is to be dispatched there. Those types are registered once per process through
 * function-local statics. Each test frees its own objects, except those handed to a wrapped
 * object, which frees them itself.
 */
#include "plugin_runtime/file_access.h"
#include "plugin_runtime/pfa_wrapper.h"

#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/notification.h"
#include "coretools/run_mode.h"
#include "pfa/pfa.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_transcode.h"
#include "plugin_runtime/tests/scratch_folder.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The result climbs out of the directory to the part both names share, then goes down to the
// target. From "/a/b/" to "/a/c/d.txt" the shared part is "/a/", so one "../" leaves "b" and
// "c/d.txt" follows.
TEST(RelativePath, FromADirectoryToATarget) {
    struct Case {
        const char* directory;
        const char* target;
        bool target_is_dir;
        int32_t status;
        const char* text;
    };
    // A target below the directory gets "./" in front, a folder target keeps its closing "/", and
    // names that share just the root still give a relative path, as "/q/" to "/r/s/" shows.
    const Case cases[] = {
        {"/a/b/", "/a/c/d.txt", false, PFA_OK, "../c/d.txt"},
        {"/a/", "/a/b/", true, PFA_OK, "./b/"},
        {"/a/b/c/", "/a/x.txt", false, PFA_OK, "../../x.txt"},
        {"/a/b/", "/a/b/e.txt", false, PFA_OK, "./e.txt"},
        {"/q/", "/r/s/", true, PFA_OK, "../r/s/"},
    };
    for (const Case& c : cases) {
        pfa* directory = pfa_new_dir_from_name(c.directory);
        pfa* target = c.target_is_dir ? pfa_new_dir_from_name(c.target) : pfa_new_file_from_name(c.target);
        // The preset text makes a call that returns PFA_OK without writing anything fail the
        // comparison below.
        char out[260] = "unchanged";
        EXPECT_EQ(pfa_generate_relative_path(directory, target, out), c.status) << c.target;
        EXPECT_STREQ(out, c.text) << c.directory << " to " << c.target;
        pfa_free_ozm_file(&directory);
        pfa_free_ozm_file(&target);
    }
}

// No chain of "../" leads from one drive to another, so the status is PFA_NO_NAME. The output is
// filled all the same, with the target's full name, so a caller that sees this status still has a
// usable name.
TEST(RelativePath, ATargetOnAnotherDriveGivesItsFullName) {
    pfa* directory = pfa_new_dir_from_name("C:/a/");
    pfa* target = pfa_new_file_from_name("D:/b.txt");
    ASSERT_NE(directory, nullptr);
    ASSERT_NE(target, nullptr);
    char16_t full[PFA_NAME_SIZE];
    ASSERT_EQ(pfa_get_full_name(target, full), PFA_OK);
    char out[260] = "";
    EXPECT_EQ(pfa_generate_relative_path(directory, target, out), PFA_NO_NAME);
    // Each UTF-16 unit is narrowed to one char for the comparison, which holds because the name is
    // plain ASCII.
    const std::u16string expected(full);
    EXPECT_EQ(std::string(out), std::string(expected.begin(), expected.end()));
    // Guards the equality above against passing on two empty strings.
    EXPECT_NE(std::string(out).find("b.txt"), std::string::npos) << out;
    pfa_free_ozm_file(&directory);
    pfa_free_ozm_file(&target);
}

// The starting point must be a directory object and the output must not be null; either breach
// gives PFA_BAD_ARG. The buffer can stay uninitialised because its text is not looked at.
TEST(RelativePath, RefusesWhatIsNoDirectoryOrHasNoOutput) {
    pfa* file = pfa_new_file_from_name("/a/b.txt");
    pfa* directory = pfa_new_dir_from_name("/a/");
    char out[260];
    EXPECT_EQ(pfa_generate_relative_path(file, directory, out), PFA_BAD_ARG);
    EXPECT_EQ(pfa_generate_relative_path(directory, file, nullptr), PFA_BAD_ARG);
    pfa_free_ozm_file(&file);
    pfa_free_ozm_file(&directory);
}

using Files = plugin_runtime_test::ScratchFolder;

// The refusal has to come before the destination is created, so the test checks for the absence of
// to.txt as well as the status. Closing the source is the one thing that changes before the same
// call, with the same two objects, succeeds.
TEST_F(Files, CopyFromAnOpenFileAnswersBusyAndLeavesTheDestination) {
    make("from.txt", "abc");
    pfa* from = object("from.txt");
    pfa* to = object("to.txt");
    ASSERT_EQ(pfa_fopen_mb(from, PFA_VERS_AS_NAMED, "rb"), PFA_OK);
    EXPECT_EQ(pfa_copy_file(from, 0, to, 0), PFA_BUSY);
    EXPECT_FALSE(fs::exists(dir_ / "to.txt"));
    pfa_close(from);
    EXPECT_EQ(pfa_copy_file(from, 0, to, 0), PFA_OK);
    EXPECT_EQ(ulmar::test::read_file(dir_ / "to.txt"), "abc");
    pfa_free_ozm_file(&from);
    pfa_free_ozm_file(&to);
}

// A raw object reads the file's bytes as they stand, mark included, where a text object of the
// same encoding converts; set on an open stream before its first read, it stops the conversion too.
TEST_F(Files, ARawObjectReadsTheBytesAsTheyStand) {
    // The length is given because the text holds a NUL, at which the one-argument constructor
    // would stop. The four bytes are the UTF-16LE mark and one "z"; a converting read gives 1
    // byte, a raw read all 4.
    const std::string bytes("\xFF\xFEz\0", 4);
    make("marked.txt", bytes);
    struct Case {
        const char* label;
        bool raw_before_open;
        bool raw_after_open;
        std::string read;
    } cases[] = {
        {"text", false, false, "z"},
        {"raw, then opened", true, false, bytes},
        {"opened, then raw", false, true, bytes},
    };
    for (const Case& c : cases) {
        pfa* file = object("marked.txt");
        if (c.raw_before_open) {
            ASSERT_EQ(pfa_set_raw(file), PFA_OK);
        }
        // The raw flag is set on either side of this call, so the cases cover both a stream opened
        // raw and one switched before its first read.
        ASSERT_EQ(pfa_fopen_mb(file, PFA_VERS_AS_NAMED, "r"), PFA_OK) << c.label;
        if (c.raw_after_open) {
            ASSERT_EQ(pfa_set_raw(file), PFA_OK);
        }
        EXPECT_EQ(pfa_is_raw(file), c.raw_before_open || c.raw_after_open) << c.label;
        char buffer[16];
        int32_t n = 0;
        // The request is larger than the file, so the count that comes back in n, not the buffer
        // size, says how much is valid. The buffer gets no terminator, which is why the string
        // below is built from n.
        pfa_read_file(file, sizeof buffer, &n, buffer);
        EXPECT_EQ(std::string(buffer, size_t(n)), c.read) << c.label;
        pfa_free_ozm_file(&file);
    }
    pfa* folder = pfa_new_dir_from_name((dir_.string() + "/").c_str());
    // The raw flag belongs to file objects: a folder is a bad argument, while a null object has
    // its own status, PFA_INVALID.
    EXPECT_EQ(pfa_set_raw(folder), PFA_BAD_ARG);
    EXPECT_EQ(pfa_set_raw(nullptr), PFA_INVALID);
    pfa_free_ozm_file(&folder);
}

TEST_F(Files, StreamCopiesWholeFilesAndEmptyOnes) {
    const std::string big(10000, 'x');
    // An empty source must still succeed and leave an empty output; the 10000-byte text checks
    // that a longer file arrives whole.
    for (const std::string& text : {std::string(), std::string("short"), big}) {
        make("in.bin", text);
        pfa* in = object("in.bin");
        pfa* out = object("out.bin");
        ASSERT_EQ(pfa_fopen_mb(in, PFA_VERS_AS_NAMED, "rb"), PFA_OK);
        ASSERT_EQ(pfa_fopen_mb(out, PFA_VERS_AS_NAMED, "wb"), PFA_OK);
        EXPECT_EQ(pfa_copy_open_files(in, out), PFA_OK);
        // The copy closes the input itself. The output is closed by the test before the file is
        // read back, so that nothing written is still waiting in a buffer.
        EXPECT_FALSE(pfa_is_open(in));
        pfa_close(out);
        EXPECT_EQ(ulmar::test::read_file(dir_ / "out.bin"), text);
        pfa_free_ozm_file(&in);
        pfa_free_ozm_file(&out);
    }
}

TEST_F(Files, CopyBytesTakesTheAskedCount) {
    make("in.bin", std::string(5000, 'y') + "tail");
    pfa* in = object("in.bin");
    pfa* out = object("out.bin");
    ASSERT_EQ(pfa_fopen_mb(in, PFA_VERS_AS_NAMED, "rb"), PFA_OK);
    ASSERT_EQ(pfa_fopen_mb(out, PFA_VERS_AS_NAMED, "wb"), PFA_OK);
    // The source holds 5004 bytes. The first call takes 5000 and leaves 4, so the second, asking
    // for 10, runs out and answers PFA_FAILED.
    EXPECT_EQ(pfa_copy_bytes(in, out, 5000), PFA_OK);
    EXPECT_EQ(pfa_copy_bytes(in, out, 10), PFA_FAILED);
    pfa_close(in);
    pfa_close(out);
    // Just the first 5000 bytes are compared; whether the failed call passed on the 4 it could
    // read is left open.
    EXPECT_EQ(ulmar::test::read_file(dir_ / "out.bin").substr(0, 5000), std::string(5000, 'y'));
    pfa_free_ozm_file(&in);
    pfa_free_ozm_file(&out);
}

TEST_F(Files, MoveRenamesIntoAFolderAndRefusesMissingSources) {
    make("m.txt", "moved");
    fs::create_directories(dir_ / "sub");
    pfa* source = object("m.txt");
    pfa* folder = pfa_new_dir_from_name((dir_ / "sub").c_str());
    EXPECT_EQ(pfa_move_file(source, folder), PFA_OK);
    EXPECT_FALSE(fs::exists(dir_ / "m.txt"));
    EXPECT_EQ(ulmar::test::read_file(dir_ / "sub" / "m.txt"), "moved");
    // The move does not redirect the source object: it still names m.txt in the old folder, where
    // nothing is left, so a repeat answers PFA_NOT_FOUND.
    EXPECT_EQ(pfa_move_file(source, folder), PFA_NOT_FOUND);
    pfa_free_ozm_file(&source);
    pfa_free_ozm_file(&folder);
}

// One listener call. The pointers are kept to be compared with the test's own objects; they are
// borrowed, and this record frees neither.
struct Transfer {
    int32_t event;
    pfa* source;
    pfa* destination;
};
// Lives at namespace scope because the listeners are plain functions and cannot capture a local;
// the test empties it before its first operation.
std::vector<Transfer> g_transfers;

// The event comes from the template argument, so each event gets a function of its own and the
// record shows which registration was called, whatever the first parameter holds.
template <int32_t Event> void record_transfer(int32_t, void*, pfa* source, pfa* destination) {
    g_transfers.push_back({Event, source, destination});
}

// A copy and a move that succeed tell the "ctpfa" listeners of their event with the two objects as
// given (a move into a folder names the folder); a copy that fails tells nobody.
TEST_F(Files, CopiesAndMovesTellTheirListeners) {
    const int32_t app = pfa_notify_application();
    // The detour through void (*)() is the common way to convert between unlike function types
    // without a compiler warning. It switches off type checking, so the parameters of
    // record_transfer must match what the notifier passes for these events.
    const auto copied = reinterpret_cast<ozm_notify_fn>(
        reinterpret_cast<void (*)()>(&record_transfer<PFA_EVENT_FILE_COPIED>));
    const auto moved =
        reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(&record_transfer<PFA_EVENT_FILE_MOVED>));
    ASSERT_GE(ozm_notification_add(app, PFA_EVENT_FILE_COPIED, copied, nullptr, nullptr), 0);
    ASSERT_GE(ozm_notification_add(app, PFA_EVENT_FILE_MOVED, moved, nullptr, nullptr), 0);
    g_transfers.clear();
    make("a.txt", "a");
    fs::create_directories(dir_ / "sub");
    pfa* a = object("a.txt");
    pfa* b = object("b.txt");
    pfa* missing = object("missing.txt");
    pfa* folder = pfa_new_dir_from_name((dir_ / "sub").c_str());
    // The order matters: this copy creates b.txt, the failing copy must leave it in place, and the
    // move then takes it into the folder. Two records are expected from the three calls.
    EXPECT_EQ(pfa_copy_file(a, 0, b, 0), PFA_OK);
    EXPECT_EQ(pfa_copy_file(missing, 0, b, 0), PFA_NOT_FOUND);
    EXPECT_EQ(pfa_move_file(b, folder), PFA_OK);
    // An assertion rather than an expectation, since the lines below index both entries.
    ASSERT_EQ(g_transfers.size(), 2u);
    EXPECT_EQ(g_transfers[0].event, PFA_EVENT_FILE_COPIED);
    EXPECT_EQ(g_transfers[0].source, a);
    EXPECT_EQ(g_transfers[0].destination, b);
    EXPECT_EQ(g_transfers[1].event, PFA_EVENT_FILE_MOVED);
    EXPECT_EQ(g_transfers[1].source, b);
    EXPECT_EQ(g_transfers[1].destination, folder);
    // Without the removal the listeners would stay registered for the process and go on recording
    // transfers made by later tests.
    EXPECT_EQ(ozm_notification_remove(app, PFA_EVENT_FILE_COPIED, copied), 1);
    EXPECT_EQ(ozm_notification_remove(app, PFA_EVENT_FILE_MOVED, moved), 1);
    for (pfa** file : {&a, &b, &missing, &folder}) {
        pfa_free_ozm_file(file);
    }
}

// The wrapper's location type, registered once for the process (a type takes one registration).
int32_t wrapper_type() {
    constexpr int32_t kWrapperType = 13;
    // The static runs the registration on the first call and keeps its status, so a failed
    // registration is reported by each test that asks for the type, not just by the first.
    static const int32_t registered = pfawrap_register(kWrapperType);
    EXPECT_EQ(registered, PFA_OK);
    return kWrapperType;
}

TEST_F(Files, WrapperForwardsToTheApplicationInfoObject) {
    const int32_t kWrapperType = wrapper_type();
    make("real.txt", "12345");
    pfa* wrapped = object("real.txt");
    wrapped->loc_type = kWrapperType;
    // Until an application-info object is set there is nothing to forward to: the getter gives
    // null and the access method answers 0.
    EXPECT_EQ(pfawrap_get_appinfo_pfa(wrapped), nullptr);
    EXPECT_EQ(pfaloc_call_FII(wrapped, PfaAccess, 0, 0), 0);
    pfa* info = object("real.txt");
    // Ownership passes to the wrapped object here, so info must not be freed separately; it is
    // gone once wrapped is freed.
    ASSERT_EQ(pfawrap_set_appinfo_pfa(wrapped, info), PFA_OK);
    EXPECT_EQ(pfawrap_get_appinfo_pfa(wrapped), info);
    EXPECT_EQ(pfaloc_call_F(wrapped, PfaIsVirtualFolder), 1);
    EXPECT_EQ(pfaloc_call_F(wrapped, PfaIsFolder), PFA_OK);
    int64_t size = 0;
    EXPECT_EQ(pfaloc_call_FP(wrapped, PfaGetFileSize, &size), PFA_OK);
    // The five bytes of "12345", measured on the real file.
    EXPECT_EQ(size, 5);
    // A version set on the wrapped object reaches the application-info object.
    pfa_put_version(wrapped, 4);
    EXPECT_EQ(pfa_get_version(pfawrap_get_appinfo_pfa(wrapped)), 4);
    char16_t text[PFA_NAME_SIZE];
    int16_t position = 0;
    EXPECT_EQ(pfaloc_call_FPPS(wrapped, PfaGetNeutralLocation, text, &position), PFA_OK);
    const std::string folder = dir_.string() + "/";
    EXPECT_EQ(std::u16string(text), std::u16string(folder.begin(), folder.end()));
    // The slot frees the application-info object with the wrapped one.
    pfa_free_ozm_file(&wrapped);
}

// A wrapped folder's listing: each entry is a wrapped object of its own, named below the wrapped
// folder, whose application-info object is the real file or folder.
TEST_F(Files, WrappedFolderListsWrappedEntriesThatNameTheRealOnes) {
    const int32_t kWrapperType = wrapper_type();
    make("a.txt", "a");
    fs::create_directories(dir_ / "sub");
    pfa* wrapped = pfa_new_dir_from_name("/wrapped/top/");
    wrapped->loc_type = kWrapperType;
    // The folder object is created in the call and kept by nobody else, because the wrapped object
    // takes it over.
    ASSERT_EQ(pfawrap_set_appinfo_pfa(wrapped, pfa_new_dir_from_name((dir_.string() + "/").c_str())), PFA_OK);
    ASSERT_EQ(pfa_open_dir(wrapped), PFA_OK);
    pfa* info = pfawrap_get_appinfo_pfa(wrapped);
    EXPECT_TRUE(pfa_is_open(info));
    std::set<std::string> listed;
    std::set<std::string> real;
    for (;;) {
        // Each round needs a fresh entry, since the read turns it into a wrapped object with its
        // own application-info object. Freeing the entry frees both, so the two names are copied
        // out first.
        pfa* entry = nullptr;
        ASSERT_EQ(pfa_alloc_ozm_file(&entry), PFA_OK);
        const int32_t rc = pfa_dir_read_next(wrapped, entry);
        // Any status but PFA_OK ends the loop, so an unexpected error fails the check without
        // looping forever.
        if (rc != PFA_OK) {
            EXPECT_EQ(rc, PFA_EOF);
            pfa_free_ozm_file(&entry);
            break;
        }
        EXPECT_EQ(entry->loc_type, kWrapperType);
        char name[PFA_MB_SIZE] = "";
        pfa_get_full_name_mb(entry, name);
        listed.insert(name);
        char target[PFA_MB_SIZE] = "";
        pfa_get_full_name_mb(pfawrap_get_appinfo_pfa(entry), target);
        real.insert(target);
        pfa_free_ozm_file(&entry);
    }
    // Sets are used because a directory is read in no fixed order. The same two entries appear
    // under both roots, and the folder keeps its closing "/" in each.
    EXPECT_EQ(listed, (std::set<std::string>{"/wrapped/top/a.txt", "/wrapped/top/sub/"}));
    EXPECT_EQ(real, (std::set<std::string>{dir_.string() + "/a.txt", dir_.string() + "/sub/"}));
    EXPECT_EQ(pfa_dir_close(wrapped), PFA_OK);
    EXPECT_FALSE(pfa_is_open(info));
    // With the stream already closed, calling the close method directly reports
    // PFA_STREAM_MISSING.
    EXPECT_EQ(pfaloc_call_FL(wrapped, PfaDirClose), PFA_STREAM_MISSING);
    pfa_free_ozm_file(&wrapped);

    pfa* missing = pfa_new_dir_from_name("/wrapped/gone/");
    missing->loc_type = kWrapperType;
    ASSERT_EQ(pfawrap_set_appinfo_pfa(missing, pfa_new_dir_from_name((dir_.string() + "/gone/").c_str())),
              PFA_OK);
    // When the real folder does not exist, the wrapped open must fail too and leave the
    // application-info object closed.
    EXPECT_NE(pfa_open_dir(missing), PFA_OK);
    EXPECT_FALSE(pfa_is_open(pfawrap_get_appinfo_pfa(missing)));
    pfa_free_ozm_file(&missing);
}

// Opening a wrapped file opens the real one, which the reads then use; closing the wrapped file
// closes it. Without an application-info object nothing opens.
TEST_F(Files, WrappedFileOpensAndClosesTheRealOne) {
    const int32_t kWrapperType = wrapper_type();
    make("real.txt", "first line\n");
    pfa* wrapped = pfa_new_file_from_name("/wrapped/real.txt");
    wrapped->loc_type = kWrapperType;
    ASSERT_EQ(pfawrap_set_appinfo_pfa(wrapped, object("real.txt")), PFA_OK);
    ASSERT_EQ(pfa_fopen_mb(wrapped, PFA_VERS_AS_NAMED, "r"), PFA_OK);
    pfa* info = pfawrap_get_appinfo_pfa(wrapped);
    ASSERT_TRUE(pfa_is_open(info));
    EXPECT_TRUE(pfa_is_open(wrapped));
    // The wrapped file's stream points at the application-info object, which is how reads reach
    // the real file.
    EXPECT_EQ(wrapped->stream->loc, info);
    char line[64] = "";
    int32_t count = 0;
    EXPECT_EQ(pfa_fgets(info, sizeof line, &count, line), PFA_OK);
    EXPECT_STREQ(line, "first line\n");
    EXPECT_EQ(pfa_close(wrapped), PFA_OK);
    EXPECT_FALSE(pfa_is_open(info));
    // The stream must be detached as well as closed, or the next open would meet the old one.
    EXPECT_EQ(info->stream, nullptr);
    // A second open finds no stream left over from the first.
    ASSERT_EQ(pfa_fopen_mb(wrapped, PFA_VERS_AS_NAMED, "r"), PFA_OK);
    EXPECT_EQ(pfa_close(wrapped), PFA_OK);
    pfa_free_ozm_file(&wrapped);

    pfa* bare = pfa_new_file_from_name("/wrapped/none.txt");
    bare->loc_type = kWrapperType;
    EXPECT_EQ(pfa_fopen_mb(bare, PFA_VERS_AS_NAMED, "r"), PFA_CANT_OPEN);
    EXPECT_FALSE(pfa_is_open(bare));
    pfa_free_ozm_file(&bare);
}

// Stands in for the claim method taken over from the local file system, which could otherwise draw
// ordinary names to this type.
int32_t claim_nothing(pfa*, const char16_t*, const char16_t*, int16_t*) {
    return PFA_NOT_FOUND;
}

// A location other than the local file system that keeps its files there as the local one does; it
// claims no names, so only the objects a test moves there are its own.
int32_t mirror_type() {
    constexpr int32_t kMirrorType = 14;
    static const bool registered = [] {
        pfa_setup_layer();
        // The steps depend on each other, so the chain stops at the first failure. The override
        // follows the inheriting so that it replaces the inherited entry and is not itself
        // replaced.
        const bool set_up = pfa_loc_register_setup(kMirrorType) == 1 &&
                            pfa_loc_type_inherit_methods(kMirrorType, PFA_LOC_STD_FS) == 1 &&
                            pfa_loc_method_register(kMirrorType, PfaClaimLocation, PLM_CALL_FPPP,
                                                    reinterpret_cast<pfa_method_fn>(&claim_nothing)) == 1;
        // The closing call stands first in the expression so that it runs even when set_up is
        // false; the other way round, a failed step would leave the setup open.
        return pfa_loc_register_setup(0) == 1 && set_up;
    }();
    EXPECT_TRUE(registered);
    return kMirrorType;
}

// Outside the local file system a copy goes through the two streams: objects that agree in their
// raw flag copy the bytes as they stand (an encoding set on both is not applied), and both keep
// their encodings afterwards.
TEST_F(Files, ACopyBetweenAgreeingObjectsKeepsTheBytes) {
    const int32_t kMirrorType = mirror_type();
    // The literal is split after the mark because "a" is a hex digit and would be read as part of
    // the \xFE escape. The length of 6 keeps the NUL bytes.
    const std::string bytes("\xFF\xFE"
                            "a\0b\0",
                            6); // UTF-16LE with its mark
    make("wide.txt", bytes);
    struct Case {
        const char* label;
        int32_t source_encoding;
        int32_t destination_encoding;
    } cases[] = {
        {"both UTF-16LE", 2, 2},
        {"UTF-16LE into UTF-8", 2, 1},
        {"both raw", PFA_ENC_RAW, PFA_ENC_RAW},
    };
    // In the middle case the encodings differ, yet neither object is raw, so they agree in the
    // flag that counts and the six bytes must arrive unconverted.
    for (const Case& c : cases) {
        pfa* from = object("wide.txt");
        pfa* to = object("copy.txt");
        from->loc_type = kMirrorType;
        to->loc_type = kMirrorType;
        ASSERT_EQ(pfa_put_encode(from, c.source_encoding), PFA_OK);
        ASSERT_EQ(pfa_put_encode(to, c.destination_encoding), PFA_OK);
        EXPECT_EQ(pfa_copy_file(from, 0, to, 0), PFA_OK) << c.label;
        EXPECT_EQ(ulmar::test::read_file(dir_ / "copy.txt"), bytes) << c.label;
        EXPECT_EQ(pfa_get_encode(from), c.source_encoding) << c.label;
        EXPECT_EQ(pfa_get_encode(to), c.destination_encoding) << c.label;
        pfa_free_ozm_file(&from);
        pfa_free_ozm_file(&to);
        // Removed so that a copy that wrote nothing in the next case could not pass on this one's
        // output.
        fs::remove(dir_ / "copy.txt");
    }
    // A folder of that location receives the file under the source's name.
    fs::create_directories(dir_ / "into");
    pfa* from = object("wide.txt");
    pfa* folder = pfa_new_dir_from_name((dir_.string() + "/into/").c_str());
    from->loc_type = kMirrorType;
    folder->loc_type = kMirrorType;
    EXPECT_EQ(pfa_copy_file(from, 0, folder, 0), PFA_OK);
    EXPECT_EQ(ulmar::test::read_file(dir_ / "into" / "wide.txt"), bytes);
    pfa_free_ozm_file(&from);
    pfa_free_ozm_file(&folder);
}

// A delete or a move outside the local file system drops the listing the layer keeps of the
// file's folder, so the next reading of the folder sees the change.
TEST_F(Files, ChangesOutsideTheLocalFileSystemDropTheFoldersKeptListing) {
    const int32_t kMirrorType = mirror_type();
    const std::string folder = dir_.string() + "/";
    const std::u16string wide_folder(folder.begin(), folder.end());
    // Puts the scratch folder among those whose listings are kept; the matching forget at the end
    // takes it out again.
    pfa_dir_cache_add_dir(wide_folder.c_str());
    // Reading the folder once through the mirror type is enough to have its listing kept, and the
    // listing outlives the directory object.
    auto keep_listing = [&] {
        pfa* dir = pfa_new_dir_from_name(folder.c_str());
        dir->loc_type = kMirrorType;
        EXPECT_EQ(pfa_open_dir(dir), PFA_OK);
        pfa_dir_close(dir);
        pfa_free_ozm_file(&dir);
    };
    auto mirrored = [&](const char* name) {
        pfa* file = object(name);
        file->loc_type = kMirrorType;
        return file;
    };
    make("gone.txt", "x");
    make("moving.txt", "y");
    // Taken after the folder is added and before any listing is kept. With a count of n here, each
    // case goes to n + 1 on the listing and must be back at n after the change.
    const int32_t before = pfa_dir_cache_used_slots();
    struct Case {
        const char* what;
        // Each change is stored as a function so that it runs after the listing is kept, not while
        // the table is built.
        std::function<int32_t()> change;
    } cases[] = {
        {"delete",
         [&] {
             pfa* file = mirrored("gone.txt");
             const int32_t rc = pfa_delete_versions(file, 0);
             pfa_free_ozm_file(&file);
             return rc;
         }},
        {"move",
         [&] {
             pfa* from = mirrored("moving.txt");
             pfa* to = mirrored("moved.txt");
             const int32_t rc = pfa_move_file(from, to);
             pfa_free_ozm_file(&from);
             pfa_free_ozm_file(&to);
             return rc;
         }},
    };
    for (const Case& c : cases) {
        keep_listing();
        ASSERT_EQ(pfa_dir_cache_used_slots(), before + 1) << c.what;
        EXPECT_EQ(c.change(), PFA_OK) << c.what;
        EXPECT_EQ(pfa_dir_cache_used_slots(), before) << c.what;
    }
    pfa_dir_cache_forget(wide_folder.c_str());
}

} // namespace

namespace {

// Copies the strings out and takes over the list: each string is freed after its copy, then the
// array. The caller's pointer is stale afterwards and must be reset before it is used again. A
// null list gives an empty result.
std::vector<std::u16string> texts_of(char16_t** list) {
    std::vector<std::u16string> out;
    for (int32_t i = 0; list != nullptr && i < xar_count(&list); ++i) {
        out.emplace_back(list[i]);
        freemem(list[i]);
    }
    if (list != nullptr) {
        xar_free(&list);
    }
    return out;
}

// The same two questions are asked before and after the mode is switched on. The -1 answers have
// to be checked first, because the mode changes what the same file object gets.
TEST(SampleContents, TheDemonstrationModeAnswersWithoutTheLocation) {
    pfa* file = pfa_new_file_from_name("/models/bushing.asm");
    char16_t** labels = nullptr;
    int32_t default_index = -1;
    // The standard file system offers neither method.
    EXPECT_EQ(pfa_type_category_labels(file, nullptr, 134, nullptr, &labels, &default_index), -1);
    char16_t** names = nullptr;
    int32_t* kinds = nullptr;
    int32_t count = 0;
    EXPECT_EQ(pfa_get_content_names(file, &names, &kinds, &count, &default_index), -1);

    run_mode_add_active(58467);
    struct Case {
        int32_t type;
        std::vector<std::u16string> labels;
        int32_t default_index;
    };
    // The default is a zero-based position in the labels: 1 picks "IGES Output" for type 134, and
    // 0 picks the single label of type 539.
    for (const Case& c : {Case{134, {u"IGES Input", u"IGES Output"}, 1}, Case{539, {u"STEP file"}, 0}}) {
        // Reset in each round because texts_of has freed the previous list.
        labels = nullptr;
        EXPECT_EQ(pfa_type_category_labels(file, nullptr, c.type, nullptr, &labels, &default_index), PFA_OK);
        EXPECT_EQ(texts_of(labels), c.labels);
        EXPECT_EQ(default_index, c.default_index);
    }
    EXPECT_EQ(pfa_get_content_names(file, &names, &kinds, &count, &default_index), PFA_OK);
    EXPECT_EQ(count, 3);
    // The kinds run parallel to the names, one for each, so "bushing.drw" in the middle has kind 1
    // and its two neighbours kind 4. The names themselves are built on the file's own base name.
    EXPECT_EQ(std::vector<int32_t>(kinds, kinds + xar_count(&kinds)), (std::vector<int32_t>{4, 1, 4}));
    EXPECT_EQ(texts_of(names), (std::vector<std::u16string>{u"bushing.igs", u"bushing.drw", u"bushing.dxf"}));
    EXPECT_EQ(default_index, 0);
    // texts_of released the names; the kinds are a separate array of plain numbers and need just
    // this one call.
    xar_free(&kinds);
    pfa_free_ozm_file(&file);
}

} // namespace
