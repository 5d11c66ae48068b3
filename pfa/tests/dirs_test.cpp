// Directory scans, versions, the directory cache and drive information over
// real folders made in the test's working folder. The cache's freshness
// interval is shortened to 50 ms by the test's settings.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "coretools/notification.h"
#include "pfa/internal/pfa_dir_methods.h"
#include "pfa/pfa_dir.h"
#include "pfa/pfa_drive.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "pfa/pfa_scan.h"
#include "platform/registry/registry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Cwd() {
    char buffer[1024];
    return getcwd(buffer, sizeof buffer);
}

// The ASSERT returns from this helper only; the calling test carries on.
void Touch(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fclose(f);
}

// Sets a folder's times ten seconds back, so that its listing counts as old
// enough to be kept.
void AgeFolder(const std::string& path) {
    // Access and modification time are both set. Any entry made or removed afterwards moves the
    // modification time to now again, so call this after the last change to the folder.
    timeval times[2];
    gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= 10;
    times[1] = times[0];
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

// Holds the whole stat result, so that the times keep their nanoseconds.
struct FolderTimes {
    struct stat info;
};

FolderTimes KeepTimes(const std::string& path) {
    FolderTimes t{};
    stat(path.c_str(), &t.info);
    return t;
}

// Uses utimensat because utimes, as in AgeFolder, would cut the time to microseconds and it would
// no longer equal the original. The inode's change time cannot be put back this way.
void PutBack(const std::string& path, const FolderTimes& t) {
    const timespec times[2] = {t.info.st_atim, t.info.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Starts from an empty folder, whatever an earlier run left. A name ending in "/" becomes a
// folder, and it must precede the names inside it, since mkdir makes one level at a time. Names
// must not be empty, as the last character is looked at.
std::string MakeTree(const std::string& name, const std::vector<std::string>& files) {
    const std::string root = Cwd() + "/" + name;
    std::filesystem::remove_all(root);
    mkdir(root.c_str(), 0755);
    for (const std::string& f : files) {
        if (f.back() == '/') {
            mkdir((root + "/" + f).c_str(), 0755);
        } else {
            Touch(root + "/" + f);
        }
    }
    return root;
}

// The buffer starts zeroed, so a call that writes nothing yields empty text.
std::string Text(pfa* f, uint32_t parts) {
    char16_t out[PFA_NAME_SIZE] = {};
    pfa_get_file_name_mixed_case(f, parts, out, 0);
    return btk::u16::narrow(out);
}

// Opens, reads to the end and closes a folder. Files appear as name, extension and version,
// folders with their full location, which is why expected sets hold entries such as root +
// "/sub/". It can leave the listing in the cache, and some tests call it just for that. A read
// error ends the loop just like the end of the folder.
std::set<std::string> Listed(const std::string& path, bool* borrowed = nullptr) {
    pfa* dir = pfa_new_dir_from_name(path.c_str());
    std::set<std::string> names;
    EXPECT_EQ(pfa_open_dir(dir), PFA_OK);
    // Has to be read while the folder is open, because the flag tells where this particular
    // listing came from.
    if (borrowed) {
        *borrowed = (dir->flags & PFA_F_CACHED_DIR) != 0;
    }
    pfa* entry = nullptr;
    pfa_alloc_ozm_file(&entry);
    while (pfa_dir_read_next(dir, entry) == PFA_OK) {
        names.insert(pfa_is_dir(entry) ? Text(entry, PFA_P_LOCATION)
                                       : Text(entry, PFA_P_NAME | PFA_P_EXT | PFA_P_VERSION));
    }
    pfa_free_ozm_file(&entry);
    EXPECT_EQ(pfa_dir_close(dir), PFA_OK);
    pfa_free_ozm_file(&dir);
    return names;
}

// box.prt without a number counts as version 0, so box has the four versions 0 to 3.
const std::vector<std::string> kTree = {"box.prt",  "box.prt.1", "box.prt.2", "box.prt.3",
                                        "PART.PRT", ".profile",  "sub/"};

TEST(PfaScan, PatternListKeepsTheHighestVersionOfEachName) {
    const std::string root = MakeTree("scan", kTree);
    pfa* dir = pfa_new_dir_from_name(root.c_str());
    ASSERT_NE(dir, nullptr);
    int32_t count = 0;
    pfa** list = nullptr;
    // Version mode 1 merges the versions of a name into the highest: box.prt, .1, .2 and .3 match
    // "*.prt" and leave a single entry with version 3, while "*.asm" matches nothing.
    ASSERT_EQ(pfa_scandir_pattern(dir, PFA_SCAN_FILES | PFA_SCAN_SORT, u"*.prt,*.asm", &count, &list, 1),
              PFA_OK);
    // PART.PRT is no part file here: part names are lower case, and on a
    // case-sensitive file system an upper-case name is some other file.
    ASSERT_EQ(count, 1);
    EXPECT_EQ(Text(list[0], PFA_P_NAME | PFA_P_EXT), "box.prt");
    EXPECT_EQ(list[0]->version, 3);
    EXPECT_EQ(list[0]->obj_type, 2);
    // The list ends with a null pointer after its `count` entries.
    EXPECT_EQ(list[1], nullptr);
    EXPECT_EQ(Text(list[0], PFA_P_PATH), root + "/");

    // "*" with version mode 0: unversioned names only, files before folders.
    ASSERT_EQ(
        pfa_scandir_pattern(dir, PFA_SCAN_FILES | PFA_SCAN_DIRS | PFA_SCAN_SORT, u"*", &count, &list, 0),
        PFA_OK);
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back(pfa_is_dir(list[i]) ? "dir" : Text(list[i], PFA_P_NAME | PFA_P_EXT | PFA_P_VERSION));
    }
    // box.prt.1 to box.prt.3 are gone. The order ignores case: by byte value the "P" of PART.PRT
    // would come before the "b" of box.prt. A name starting with a dot is listed too, but marked
    // hidden.
    EXPECT_EQ(names, (std::vector<std::string>{".profile", "box.prt", "PART.PRT", "dir"}));
    EXPECT_TRUE(list[0]->flags & PFA_F_HIDDEN) << std::hex << list[0]->flags;

    // Every version, merged by nothing, in version order.
    ASSERT_EQ(pfa_scandir_pattern(dir, PFA_SCAN_FILES | PFA_SCAN_SORT, u"box*", &count, &list, 2), PFA_OK);
    ASSERT_EQ(count, 4);
    for (int i = 0; i < count; ++i) {
        // Version mode 2 keeps all four names, and sorting puts versions 0 to 3 at indexes 0 to 3.
        EXPECT_EQ(list[i]->version, i);
    }

    // A pattern list this long is refused as a whole with PFA_NO_MEMORY; it is not cut short.
    const std::u16string long_list(990, u'a');
    EXPECT_EQ(pfa_scandir_pattern(dir, PFA_SCAN_FILES, long_list.c_str(), &count, &list, 1), PFA_NO_MEMORY);
    pfa_free_ozm_file(&dir);
}

TEST(PfaScan, CallerOwnedResultOutlivesTheNextScan) {
    const std::string root = MakeTree("owned", kTree);
    pfa* dir = pfa_new_dir_from_name(root.c_str());
    int32_t count = 0, other = 0;
    pfa** mine = nullptr;
    pfa** thread_list = nullptr;
    ASSERT_EQ(pfa_scandir_pattern(dir, PFA_SCAN_FILES | PFA_SCAN_SORT | PFA_SCAN_CALLER_OWNS, u"*.prt",
                                  &count, &mine, 1),
              PFA_OK);
    // A second scan on the same thread, which would replace a list the scan code still owned.
    // `mine` is read only after it, and that order is the point of the test.
    ASSERT_EQ(pfa_scandir_pattern(dir, PFA_SCAN_DIRS, u"", &other, &thread_list, 2), PFA_OK);
    EXPECT_EQ(other, 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(Text(mine[0], PFA_P_NAME | PFA_P_EXT), "box.prt");
    // A list taken with PFA_SCAN_CALLER_OWNS is released by the caller through pfa_free_array;
    // `thread_list` is not.
    pfa_free_array(mine);
    pfa_free_ozm_file(&dir);
}

TEST(PfaScan, VersionsOfOneFile) {
    const std::string root = MakeTree("vers", {"box.prt", "box.prt.1", "box.prt.2", "box.prt.3", "only.prt"});
    pfa* box = pfa_new_file_from_name((root + "/box.prt").c_str());
    std::vector<int32_t> versions;
    ASSERT_EQ(pfa_get_versions(box, &versions), 4);
    // The test does not rely on the order in which the versions are returned.
    std::sort(versions.begin(), versions.end());
    EXPECT_EQ(versions, (std::vector<int32_t>{0, 1, 2, 3}));

    // Request 1 asks for the highest version there is, request 2 for the one a new file would get.
    // box.prt with 0 to 3 gives 3 and 4. A lone only.prt gives 0 and then 2, not 1, while a name
    // without any file gives 1.
    struct Case {
        const char* name;
        int32_t request;
        int32_t expected;
    };
    const Case cases[] = {
        {"box.prt", 1, 3}, {"box.prt", 2, 4}, {"only.prt", 1, 0}, {"only.prt", 2, 2}, {"none.prt", 2, 1},
    };
    pfa* dir = pfa_new_dir_from_name(root.c_str());
    for (const Case& c : cases) {
        // No case expects -9, so an output left unwritten would show.
        int32_t v = -9;
        EXPECT_EQ(pfa_get_file_vers_low(dir, btk::u16::widen(c.name).c_str(), c.request, &v, 0, nullptr),
                  PFA_OK)
            << c.name;
        EXPECT_EQ(v, c.expected) << c.name << " request " << c.request;
    }
    int32_t v = 0;
    // Asking for the highest version of a name with no files is an error, whereas request 2 above
    // answers 1 for the same name.
    EXPECT_EQ(pfa_get_file_vers_low(dir, u"none.prt", 1, &v, 0, nullptr), PFA_NOT_FOUND);

    // A negative version counts back from the newest: of 3, 2, 1, 0 the second is 2. With -5 the
    // count runs past the four versions, so nothing is found.
    pfa* back = pfa_new_file_from_name((root + "/box.prt.-2").c_str());
    ASSERT_EQ(pfa_resolve_version(back), PFA_OK);
    EXPECT_EQ(back->version, 2);
    pfa* far = pfa_new_file_from_name((root + "/box.prt.-5").c_str());
    EXPECT_EQ(pfa_resolve_version(far), PFA_NOT_FOUND);
    // A name without a version resolves to the newest one, here 3.
    pfa* zero = pfa_new_file_from_name((root + "/box.prt").c_str());
    ASSERT_EQ(pfa_resolve_version(zero), PFA_OK);
    EXPECT_EQ(zero->version, 3);
    // Each pointer is freed through a copy, so the five originals must not be used after the loop.
    for (pfa* f : {box, dir, back, far, zero}) {
        pfa_free_ozm_file(&f);
    }
}

TEST(PfaDirCache, ReopenBorrowsUntilAnotherProcessChangesTheFolder) {
    const std::string root = MakeTree("cached", {"a.txt", "b.txt"});
    // Has to follow MakeTree: a folder changed a moment ago would be read but not kept, and the
    // slot count below would not rise.
    AgeFolder(root);
    // Other tests may leave listings behind, so slots are compared with this starting count and
    // not with fixed numbers.
    const int32_t before = pfa_dir_cache_used_slots();
    EXPECT_EQ(Listed(root), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_EQ(pfa_dir_cache_used_slots(), before + 1);

    // A file slipped in without the folder's time moving: a borrowed
    // listing does not show it, which proves it was not read again.
    const FolderTimes kept = KeepTimes(root);
    Touch(root + "/hidden-from-cache.txt");
    PutBack(root, kept);
    bool borrowed = false;
    EXPECT_EQ(Listed(root, &borrowed), (std::set<std::string>{"a.txt", "b.txt"}));
    EXPECT_TRUE(borrowed);

    // The change is made by another process with a plain open, so the file layer here takes no
    // part in it, and the folder's new modification time is the only sign of it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = open((root + "/from-child.txt").c_str(), O_CREAT | O_WRONLY, 0644);
        _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // Includes the file slipped in earlier, because the folder is now really read again.
    const std::set<std::string> fresh = {"a.txt", "b.txt", "from-child.txt", "hidden-from-cache.txt"};
    EXPECT_EQ(Listed(root, &borrowed), fresh);
    EXPECT_FALSE(borrowed);
    // Changed within the freshness interval: read, but not kept.
    EXPECT_EQ(pfa_dir_cache_used_slots(), before);
    // Once the change is old enough the listing is kept again.
    AgeFolder(root);
    EXPECT_EQ(Listed(root), fresh);
    EXPECT_EQ(pfa_dir_cache_used_slots(), before + 1);
    // Forgetting the folder by name frees its slot, which returns the count to its starting value.
    pfa_dir_cache_forget_name(btk::u16::widen(root.c_str()).c_str());
    EXPECT_EQ(pfa_dir_cache_used_slots(), before);
}

// A folder whose time does not move with a change (a coarse clock, a share) still shows what the file
// layer itself made, moved or removed in it.
TEST(PfaDirCache, ChangesThroughTheFileLayerDropTheKeptListing) {
    const std::string root = MakeTree("changed", {"a.txt", "old.txt", "sub/"});
    AgeFolder(root);
    // The cases run in order on the same folder and build on each other: new.txt from the first is
    // still expected in the second.
    struct Case {
        const char* what;
        std::function<void()> change;
        std::set<std::string> listed;
    };
    const Case cases[] = {
        {"a file made for writing",
         [&] {
             pfa* made = pfa_fopen_name((root + "/new.txt").c_str(), "w", 0);
             ASSERT_NE(made, nullptr);
             pfa_dispose(&made);
         },
         {"a.txt", "new.txt", "old.txt", root + "/sub/"}},
        {"a file deleted",
         [&] {
             pfa* gone = pfa_new_file_from_wname(btk::u16::widen((root + "/old.txt").c_str()).c_str());
             ASSERT_EQ(pfa_delete_file(gone, 0), PFA_OK);
             pfa_free_ozm_file(&gone);
         },
         {"a.txt", "new.txt", root + "/sub/"}},
    };
    for (const Case& c : cases) {
        // Called for its side effect: it puts the current listing in the cache, so that there is
        // something to drop.
        Listed(root);
        const FolderTimes kept = KeepTimes(root);
        c.change();
        // With the old modification time back in place, the folder looks unchanged. A correct
        // listing now shows that the file layer dropped the kept one itself when it made the
        // change.
        PutBack(root, kept);
        EXPECT_EQ(Listed(root), c.listed) << c.what;
        AgeFolder(root);
    }
    pfa_dir_cache_forget_name(btk::u16::widen(root.c_str()).c_str());
}

TEST(PfaDirCache, FolderStampedInTheFutureIsNotKept) {
    const std::string root = MakeTree("future", {"a.txt"});
    timeval times[2];
    gettimeofday(&times[0], nullptr);
    // One hour ahead of the clock, so the folder has no age that could show it has settled. Its
    // entries are still listed correctly; just no slot is used.
    times[0].tv_sec += 3600;
    times[1] = times[0];
    ASSERT_EQ(utimes(root.c_str(), times), 0);
    const int32_t before = pfa_dir_cache_used_slots();
    EXPECT_EQ(Listed(root), (std::set<std::string>{"a.txt"}));
    EXPECT_EQ(pfa_dir_cache_used_slots(), before);
}

TEST(PfaDirCache, SecondReaderOfAnOpenListingReadsTheFolderItself) {
    const std::string root = MakeTree("twice", {"x.txt"});
    AgeFolder(root);
    pfa* first = pfa_new_dir_from_name(root.c_str());
    pfa* second = pfa_new_dir_from_name(root.c_str());
    ASSERT_EQ(pfa_open_dir(first), PFA_OK);
    // Counted after the first open, so that any slot the first reader takes is already included.
    const int32_t slots = pfa_dir_cache_used_slots();
    ASSERT_EQ(pfa_open_dir(second), PFA_OK);
    // While the first reader holds the listing open, the second neither borrows it nor takes
    // another slot.
    EXPECT_FALSE(second->flags & PFA_F_CACHED_DIR);
    EXPECT_EQ(pfa_dir_cache_used_slots(), slots);
    EXPECT_EQ(pfa_dir_close(second), PFA_OK);
    EXPECT_EQ(pfa_dir_close(first), PFA_OK);
    // Closing twice is reported as PFA_NOT_OPEN, not passed off as success.
    EXPECT_EQ(pfa_dir_close(first), PFA_NOT_OPEN);
    pfa_free_ozm_file(&first);
    pfa_free_ozm_file(&second);
}

TEST(PfaDirCache, FilteredOpenIsNotKeptAndCacheAllKeepsWholeListings) {
    const std::string root = MakeTree("filtered", {"ab1", "AB2", "cd"});
    AgeFolder(root);
    pfa* dir = pfa_new_dir_from_name(root.c_str());
    const int32_t slots = pfa_dir_cache_used_slots();
    // The prefix is compared without regard to case: "ab" lets ab1 and AB2 through and leaves out
    // cd. A partial listing like this must not be kept, since a later full open would miss
    // entries.
    ASSERT_EQ(pfa_open_dir_subset(u"ab", dir, nullptr, 6), PFA_OK);
    pfa* entry = nullptr;
    pfa_alloc_ozm_file(&entry);
    std::set<std::string> names;
    while (pfa_dir_read_next(dir, entry) == PFA_OK) {
        names.insert(Text(entry, PFA_P_NAME));
    }
    EXPECT_EQ(names, (std::set<std::string>{"ab1", "AB2"}));
    EXPECT_EQ(pfa_dir_close(dir), PFA_OK);
    EXPECT_EQ(pfa_dir_cache_used_slots(), slots);

    // Returns the previous setting, 0 here and 1 when it is switched back below. The setting
    // outlives this folder object, so it must be restored for the tests that follow.
    EXPECT_EQ(pfa_dir_cache_set_auto(1), 0);
    ASSERT_EQ(pfa_open_dir_subset(u"ab", dir, nullptr, 6), PFA_OK);
    names.clear();
    while (pfa_dir_read_next(dir, entry) == PFA_OK) {
        names.insert(Text(entry, PFA_P_NAME));
    }
    // With the setting on, the whole folder is read and kept in spite of the prefix, so cd appears
    // as well. A caller that needs only matching names has to filter them itself.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(pfa_dir_close(dir), PFA_OK);
    EXPECT_EQ(pfa_dir_cache_used_slots(), slots + 1);
    EXPECT_EQ(pfa_dir_cache_set_auto(0), 1);
    pfa_free_ozm_file(&entry);
    pfa_free_ozm_file(&dir);
}

// The state shared by the three hooks below, handed to them through their data pointer. It lives
// on the test's stack, so the hooks have to be removed before the test returns.
struct HookLog {
    int refuse = 0;
    std::string alternate;
    int before = 0, after = 0;
    std::vector<std::pair<int, int>> auto_changes;
};

// A non-zero return refuses the open and becomes the answer of pfa_open_dir. A folder stored in
// `alternate` is opened in place of the one asked for; it is not freed here, so the caller of the
// hook takes it over.
int BeforeOpen(int32_t, void* data, pfa*, int32_t, pfa** alternate) {
    auto* log = static_cast<HookLog*>(data);
    ++log->before;
    if (!log->alternate.empty()) {
        // Once: the substitute is opened through the same hooks.
        *alternate = pfa_new_dir_from_name(log->alternate.c_str());
        log->alternate.clear();
    }
    return log->refuse;
}

int AfterOpen(int32_t, void* data, pfa*, int32_t, pfa**) {
    ++static_cast<HookLog*>(data)->after;
    return 0;
}

// Its parameters differ from those of the two open hooks: the new setting comes first, then the
// old one.
int AutoChanged(int32_t, void* data, int32_t now, int32_t before) {
    static_cast<HookLog*>(data)->auto_changes.emplace_back(now, before);
    return 0;
}

// The hooks have different signatures, so each is cast to the common ozm_notify_fn. The code
// raising the event has to call it with its true parameters. Removal below uses the same casts, so
// that it passes the same pointer.
template <typename Fn> int32_t AddHook(int32_t event, Fn fn, HookLog* log) {
    return ozm_notification_add(pfa_notify_application(), event,
                                reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(fn)), log,
                                nullptr);
}

TEST(PfaDirCache, HooksMayRefuseOrSubstituteAFolder) {
    const std::string asked = MakeTree("asked", {"mine.txt"});
    const std::string other = MakeTree("other", {"theirs.txt"});
    HookLog log;
    AddHook(PFA_EVENT_BEFORE_DIR_OPEN, BeforeOpen, &log);
    AddHook(PFA_EVENT_AFTER_DIR_OPEN, AfterOpen, &log);
    AddHook(PFA_EVENT_DIR_CACHE_AUTO, AutoChanged, &log);

    // Any non-zero number would do; 42 is easy to recognise when it comes back unchanged as the
    // result of the open.
    log.refuse = 42;
    pfa* dir = pfa_new_dir_from_name(asked.c_str());
    EXPECT_EQ(pfa_open_dir(dir), 42);
    EXPECT_FALSE(dir->flags & PFA_F_OPEN);
    // Has to be cleared before the next open, which would otherwise be refused too.
    log.refuse = 0;

    EXPECT_EQ(Listed(asked), (std::set<std::string>{"mine.txt"}));
    // Two opens were tried, but the after hook ran once: the refused open does not reach it.
    EXPECT_EQ(log.after, 1);
    log.alternate = other;
    int32_t count = 0;
    pfa** list = nullptr;
    ASSERT_EQ(pfa_scandir_pattern(dir, PFA_SCAN_FILES, u"", &count, &list, 2), PFA_OK);
    ASSERT_EQ(count, 1);
    // The entries carry the path of the substitute, not that of the folder asked for, so a caller
    // must not put them together with its own folder name.
    EXPECT_EQ(Text(list[0], PFA_P_ALL), other + "/theirs.txt");
    // The scan leaves the caller's folder object closed, even though another folder was read in
    // its place.
    EXPECT_FALSE(dir->flags & PFA_F_OPEN);

    pfa_dir_cache_set_auto(1);
    pfa_dir_cache_set_auto(0);
    // Each pair is the new setting followed by the old one: switching on gives {1, 0}, switching
    // off {0, 1}.
    EXPECT_EQ(log.auto_changes, (std::vector<std::pair<int, int>>{{1, 0}, {0, 1}}));
    const int32_t app = pfa_notify_application();
    ozm_notification_remove(app, PFA_EVENT_BEFORE_DIR_OPEN,
                            reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(BeforeOpen)));
    ozm_notification_remove(app, PFA_EVENT_AFTER_DIR_OPEN,
                            reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(AfterOpen)));
    ozm_notification_remove(app, PFA_EVENT_DIR_CACHE_AUTO,
                            reinterpret_cast<ozm_notify_fn>(reinterpret_cast<void (*)()>(AutoChanged)));
    pfa_free_ozm_file(&dir);
}

// Each bit of the mask hides one drive letter, beginning with A at bit 0. The value is written
// with 4 bytes, the only size reg_read_dword accepts. The key is created if needed, so no earlier
// setup is required.
void WriteNoDrives(uint32_t mask) {
    plat::reg::Key key = nullptr;
    ASSERT_EQ(plat::reg::create_key_ex_a(plat::reg::kCurrentUser,
                                         "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer",
                                         0, nullptr, 0, plat::reg::kAllAccess, nullptr, &key, nullptr),
              plat::reg::kSuccess);
    ASSERT_EQ(plat::reg::set_value_ex_a(key, "NoDrives", 0, plat::reg::kDword, &mask, 4),
              plat::reg::kSuccess);
    plat::reg::close_key(key);
}

TEST(PfaDrives, DrivesListHonoursNoDrives) {
    const std::string d = MakeTree("drive_d", {});
    // The drive table is a comma-separated list of letter=folder. E points to a folder that does
    // not exist, so it is left out of the listing without any policy.
    setenv("PFA_DRIVES", ("C=/,D=" + d + ",E=" + Cwd() + "/missing").c_str(), 1);
    // Starts from a mask that hides nothing, whatever value the registry held before.
    WriteNoDrives(0);
    EXPECT_EQ(Listed("pfafs:drives"), (std::set<std::string>{"C:/", "D:/"}));
    std::vector<drive_info> drives;
    EXPECT_EQ(list_drive_infos(&drives), 2);

    // 0x4 is bit 2, which is C, counting A as bit 0; D stays.
    WriteNoDrives(0x4);
    EXPECT_EQ(Listed("pfafs:drives"), (std::set<std::string>{"D:/"}));
    drives.clear();
    ASSERT_EQ(list_drive_infos(&drives), 1);
    EXPECT_EQ(drives[0].letter, 'D');
    drive_info info{};
    // A drive whose folder is missing and a letter that is not in the table give the same answer,
    // 4.
    EXPECT_EQ(get_win32_drive_info('E', &info, 0), 4);
    EXPECT_EQ(get_win32_drive_info('Q', &info, 0), 4);
    unsetenv("PFA_DRIVES");
}

TEST(PfaDrives, MountTableLinesAsTheKernelWritesThem) {
    const std::string table = Cwd() + "/mountinfo-lines";
    FILE* f = std::fopen(table.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
               // optional fields before the separator, a CRLF ending
               "2 1 0:50 / /mnt/opt rw shared:1 master:2 - nfs4 srv:/export rw\r\n"
               // blanks escaped as octal
               "3 1 0:51 / /mnt/with\\040space rw - cifs //srv/a\\040b rw\n"
               // no separator; no source; too few fields: not mounts
               "4 1 0:52 / /mnt/broken rw ext4 /dev/sdb1\n"
               "5 1 0:53 / /mnt/short - ext4\n"
               "6 1\n"
               "\n"
               // tabs between the words, no line end at the end of the table
               // device numbers without a minor, and too long for a plain number
               "8 1 12 / /mnt/nominor rw - ext4 /dev/sdc rw\n"
               "9 1 4294967295:0012 / /mnt/wide rw - ext4 /dev/sdd rw\n"
               "7 1 259:3 / /mnt/tabs\trw\t-\txfs /dev/nvme0n1p3 rw",
               f);
    // Closing writes out the buffered text, so it must come before the first lookup.
    std::fclose(f);
    setenv("PFA_MOUNTINFO", table.c_str(), 1);
    struct Case {
        const char* path;
        const char* mount_point;
        const char* fs_type;
        const char* source;
        unsigned major, minor;
    };
    // The deepest mount above a path wins: /mnt/opt/x lies below both "/" and /mnt/opt. Malformed
    // lines are passed over, so /mnt/broken and /mnt/short fall back to "/". Octal \040 is read as
    // a blank, a lone 12 as major 12 with minor 0, and the minor 0012 as decimal 12, not octal 10.
    const Case cases[] = {
        {"/mnt/opt/x", "/mnt/opt", "nfs4", "srv:/export", 0, 50},
        {"/mnt/with space/f", "/mnt/with space", "cifs", "//srv/a b", 0, 51},
        {"/mnt/broken/f", "/", "ext4", "/dev/sda1", 8, 1},
        {"/mnt/short/f", "/", "ext4", "/dev/sda1", 8, 1},
        {"/mnt/tabs/f", "/mnt/tabs", "xfs", "/dev/nvme0n1p3", 259, 3},
        {"/mnt/nominor/f", "/mnt/nominor", "ext4", "/dev/sdc", 12, 0},
        {"/mnt/wide/f", "/mnt/wide", "ext4", "/dev/sdd", 4294967295u, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        pfa_mount mount;
        ASSERT_TRUE(pfa_mount_of(c.path, &mount));
        EXPECT_EQ(mount.mount_point, c.mount_point);
        EXPECT_EQ(mount.fs_type, c.fs_type);
        EXPECT_EQ(mount.source, c.source);
        EXPECT_EQ(mount.major, c.major);
        EXPECT_EQ(mount.minor, c.minor);
    }
    unsetenv("PFA_MOUNTINFO");
}

TEST(PfaDrives, KindsFromTheMountTable) {
    // The folders are real, but nothing is mounted on them: the table written below alone decides
    // their kinds.
    const std::string root = MakeTree("mounts", {"share/", "ram/", "cd/", "disk/"});
    const std::string table = Cwd() + "/mountinfo";
    FILE* f = std::fopen(table.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n");
    std::fprintf(f, "2 1 0:50 / %s/share rw - cifs //srv/data/proj rw\n", root.c_str());
    std::fprintf(f, "3 1 0:51 / %s/ram rw - tmpfs tmpfs rw\n", root.c_str());
    std::fprintf(f, "4 1 11:0 / %s/cd ro - iso9660 /dev/sr0 ro\n", root.c_str());
    std::fclose(f);
    setenv("PFA_MOUNTINFO", table.c_str(), 1);
    // S and R are the share and the RAM disk under drive letters, so the same mounts can be asked
    // for by path and by letter.
    setenv("PFA_DRIVES", ("S=" + root + "/share,R=" + root + "/ram").c_str(), 1);

    drive_info info{};
    // Asking by path fills in everything: //srv/data/proj is split at the first slash after the
    // server into "srv" and "data/proj", and cifs is reported as "Samba".
    ASSERT_EQ(get_path_drive_info((root + "/share").c_str(), &info), 0);
    EXPECT_EQ(info.type, DRIVE_TYPE_REMOTE);
    EXPECT_STREQ(info.server, "srv");
    EXPECT_STREQ(info.share, "data/proj");
    EXPECT_STREQ(info.file_system, "Samba");
    // A remote drive's volume is read only when asked.
    ASSERT_EQ(get_win32_drive_info('S', &info, 0), 0);
    EXPECT_EQ(info.type, DRIVE_TYPE_REMOTE);
    EXPECT_STREQ(info.file_system, "");
    EXPECT_STREQ(info.server, "srv");
    ASSERT_EQ(get_win32_drive_info('R', &info, 0), 0);
    EXPECT_EQ(info.type, DRIVE_TYPE_RAMDISK);
    EXPECT_STREQ(info.file_system, "tmpfs");
    ASSERT_EQ(get_path_drive_info((root + "/cd").c_str(), &info), 0);
    EXPECT_EQ(info.type, DRIVE_TYPE_CDROM);
    // disk has no line of its own, so the root line answers for it: a fixed ext4 drive.
    ASSERT_EQ(get_path_drive_info((root + "/disk").c_str(), &info), 0);
    EXPECT_EQ(info.type, DRIVE_TYPE_FIXED);
    EXPECT_STREQ(info.file_system, "ext4");

    // A folder on the share is never kept: its server's clock is unknown.
    EXPECT_EQ(drive_is_remote('S'), 1);
    EXPECT_EQ(drive_is_samba('S'), 1);
    unsetenv("PFA_MOUNTINFO");
    unsetenv("PFA_DRIVES");
}

// Entries of a listing read with sizes carry their size and time, which
// size queries answer from; the data travels with a copy of the entry.
TEST(PfaDirListing, EntriesCarryTheListedSizes) {
    const std::string root = MakeTree("sized", {});
    FILE* f = std::fopen((root + "/five.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("12345", f);
    // The file has to be closed before the folder is listed, or its five bytes could still sit in
    // the stdio buffer and the size would read 0.
    std::fclose(f);
    for (const bool with_sizes : {true, false}) {
        pfa* dir = pfa_new_dir_from_name(root.c_str());
        int marker = 0;
        // A non-null third argument asks for sizes along with the names; with null the entries
        // carry none.
        const int32_t opened = pfa_open_dir_subset(nullptr, dir, with_sizes ? &marker : nullptr, 0);
        // The folder has only just been changed, so PFA_DIR_NOT_CACHEABLE is a possible answer. It
        // is no failure: the folder is open and can be read.
        ASSERT_TRUE(opened == PFA_OK || opened == PFA_DIR_NOT_CACHEABLE) << opened;
        pfa* entry = nullptr;
        pfa_alloc_ozm_file(&entry);
        ASSERT_EQ(pfa_dir_read_next(dir, entry), PFA_OK);
        int32_t index = -1;
        // Size starts at -1, which no file has, so a call that returns 1 without filling it in
        // would be noticed.
        int64_t size = -1, time = 0;
        EXPECT_EQ(pfa_dir_entry_listed(entry, &index, &size, &time), with_sizes ? 1 : 0);
        if (with_sizes) {
            EXPECT_EQ(index, 0);
            EXPECT_EQ(size, 5);
            EXPECT_GT(time, 0);
            pfa* copy = pfa_dup(entry);
            ASSERT_NE(copy, nullptr);
            size = -1;
            // Outputs that are not wanted may be null.
            EXPECT_EQ(pfa_dir_entry_listed(copy, nullptr, &size, nullptr), 1);
            EXPECT_EQ(size, 5);
            pfa_free_ozm_file(&copy);
        }
        pfa_free_ozm_file(&entry);
        pfa_dir_close(dir);
        pfa_free_ozm_file(&dir);
    }
}

TEST(PfaDirListing, SearchListsHandOutCopies) {
    pfa* found[] = {pfa_new_file_from_name("/srv/a.prt"), pfa_new_file_from_name("/srv/b.asm")};
    // Set on a source object to show that the entries handed out do not take over this flag.
    found[1]->flags |= PFA_F_HIDDEN;
    pfa* dir = pfa_new_dir_from_name("/srv/");
    pfa_stream holder{};
    ASSERT_EQ(pfafs_dir_open_found(&holder, found, 2), PFA_OK);
    pfa_method_fn read = nullptr, close = nullptr;
    // The methods are fetched from the location's table by id and call form, and the casts must
    // match that form: PLM_CALL_FLPPPI goes with a pfa, a stream, three pointers and an int32_t,
    // PLM_CALL_FL with the first two alone.
    ASSERT_EQ(pfaloc_get_func_low(PfaDirReadNext, PFA_LOC_STD_FS, PLM_CALL_FLPPPI, &read), 1);
    ASSERT_EQ(pfaloc_get_func_low(PfaDirClose, PFA_LOC_STD_FS, PLM_CALL_FL, &close), 1);
    auto next = reinterpret_cast<int32_t (*)(pfa*, pfa_stream*, void*, void*, void*, int32_t)>(read);
    pfa* entry = nullptr;
    pfa_alloc_ozm_file(&entry);
    std::vector<std::string> names;
    while (next(dir, &holder, entry, nullptr, nullptr, 0) == PFA_OK) {
        names.push_back(Text(entry, PFA_P_ALL));
        EXPECT_EQ(entry->flags & PFA_F_HIDDEN, 0u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"/srv/a.prt", "/srv/b.asm"}));
    // The objects given stay the caller's.
    pfa_free_ozm_file(&found[0]);
    // Freed before the listing is closed, so the close must not touch or free these objects.
    pfa_free_ozm_file(&found[1]);
    EXPECT_EQ(reinterpret_cast<int32_t (*)(pfa*, pfa_stream*)>(close)(dir, &holder), PFA_OK);
    // Closing clears the location in the holder, which then no longer refers to the listing.
    EXPECT_EQ(holder.loc, nullptr);
    pfa_free_ozm_file(&entry);
    pfa_free_ozm_file(&dir);
}

TEST(PfaDrives, RemoteMountedFromTheDriveRecords) {
    const std::string root = MakeTree("remote", {"share/", "ram/", "cd/", "disk/"});
    const std::string table = Cwd() + "/remote_mountinfo";
    FILE* f = std::fopen(table.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n");
    std::fprintf(f, "2 1 0:60 / %s/share rw - nfs srv:/export rw\n", root.c_str());
    std::fprintf(f, "3 1 0:61 / %s/ram rw - tmpfs tmpfs rw\n", root.c_str());
    std::fprintf(f, "4 1 11:0 / %s/cd ro - iso9660 /dev/sr0 ro\n", root.c_str());
    std::fclose(f);
    setenv("PFA_MOUNTINFO", table.c_str(), 1);
    // The four letters cover a network share, a RAM disk, a CD and a plain folder that falls under
    // the root mount.
    setenv("PFA_DRIVES",
           ("K=" + root + "/share,L=" + root + "/ram,M=" + root + "/cd,N=" + root + "/disk").c_str(), 1);
    struct Case {
        const char* name;
        int remote;
    };
    // Anything but a fixed disk or a RAM disk counts as remote-mounted.
    const Case cases[] = {
        {"K:/proj/box.prt", 1}, {"L:/box.prt", 0}, {"M:/box.prt", 1}, {"N:/box.prt", 0}, {"Q:/box.prt", 0},
    };
    for (const Case& c : cases) {
        pfa* file = pfa_new_file_from_name(c.name);
        ASSERT_NE(file, nullptr) << c.name;
        EXPECT_EQ(pfa_is_remote_mounted(file), c.remote) << c.name;
        // Two flags are needed: PFA_F_REMOTE_KNOWN says that an answer has been stored, and
        // PFA_F_REMOTE holds it. Without the first, a stored "no" would look the same as a file
        // that was not asked about yet.
        EXPECT_NE(file->flags & PFA_F_REMOTE_KNOWN, 0u) << c.name;
        EXPECT_EQ((file->flags & PFA_F_REMOTE) != 0, c.remote == 1) << c.name;
        // The answer kept in the flags is given again.
        EXPECT_EQ(pfa_is_remote_mounted(file), c.remote) << c.name;
        pfa_free_ozm_file(&file);
    }
    unsetenv("PFA_MOUNTINFO");
    unsetenv("PFA_DRIVES");
}

TEST(PfaDrives, MediaClasses) {
    struct Case {
        uint32_t type;
        int32_t expected;
    };
    // Types without a class answer -1. They lie at the edges, as 0 and 23 do, but also in between,
    // as 11 and 12 do, so a range check alone would not be enough.
    const Case cases[] = {{2, 3},   {1, 5},  {7, 5},   {22, 8}, {11, -1},
                          {12, -1}, {0, -1}, {23, -1}, {15, 5}, {13, 3}};
    for (const Case& c : cases) {
        EXPECT_EQ(media_class_of(c.type), c.expected) << c.type;
    }
}

// Last: it fills the cache.
TEST(PfaDirCache, KeepsAtMost256Listings) {
    const std::string root = MakeTree("many", {});
    // 300 folders are more than the 256 slots, so the cache has to deal with being full at least
    // 44 times.
    for (int i = 0; i < 300; ++i) {
        const std::string sub = root + "/d" + std::to_string(i);
        mkdir(sub.c_str(), 0755);
        // Done before listing, because a folder made a moment ago would not be kept and the cache
        // would not fill.
        AgeFolder(sub);
        Listed(sub);
    }
    EXPECT_LE(pfa_dir_cache_used_slots(), 256);
    // The lower bound shows that a full cache gives up some listings without being emptied or left
    // nearly unused.
    EXPECT_GE(pfa_dir_cache_used_slots(), 200);
}

} // namespace
