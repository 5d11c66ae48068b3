// Temporary files queued for deletion at exit: each is deleted, and the names
// of those from the temporary folder's location are kept; a file elsewhere is
// reported.
#include "modelfile/storage/temp_names.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "reports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(TempNames, DeletesQueuedFilesAndKeepsTheNamesFromItsLocation) {
    const fs::path folder = fs::current_path() / "tmp";
    fs::create_directories(folder);
    const std::string a = (folder / "a.tmp").string();
    const std::string b = (folder / "b.tmp").string();
    std::ofstream(a) << "a";
    std::ofstream(b) << "b";

    TempNames names;
    pfa* dir = pfa_new_dir_from_name(folder.string().c_str());
    names.set_folder(dir);
    pfa_dispose(&dir);
    for (const char* path : {a.c_str(), b.c_str(), "\\\\otherhost\\share\\c.tmp"}) {
        pfa* file = pfa_new_file_from_name(path);
        names.queue(file);
        pfa_dispose(&file);
    }
    const std::string printed = modelfile_test::reports_of([&] { names.cleanup(); });
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    const std::deque<std::string> deleted = names.deleted_names();
    ASSERT_EQ(deleted.size(), 2u);
    // The names are kept in form 15: host, device, path and name, without the extension.
    EXPECT_EQ(deleted[0], (folder / "a").string());
    EXPECT_EQ(deleted[1], (folder / "b").string());
    EXPECT_NE(printed.find("not from here!"), std::string::npos) << printed;
    EXPECT_EQ(names.pop(), nullptr) << "the queue is empty afterwards";
}

} // namespace
