// A stored model file without its header chapter whose item the storage marks
// "DOSsed": the open repairs it once, through the host's repair bound as
// "correctfile_main" (here a stand-in that stores the repaired header chapter
// in the item, as the host's does), and reads on from a temporary copy of the
// file without its "\r" characters; without the host's consent it fails.
#include "coretools/bind.h"
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "modelfile/codec/ugc_header.h"
#include "modelfile/codec/ugc_tagged.h"
#include "modelfile/codec/ugc_toc.h"
#include "modelfile/storage/dbmsop_info.h"
#include "modelfile/storage/ugc_zstorage.h"
#include "modelfile/storage/zst_chapters.h"
#include "modelfile/storage/zst_library.h"
#include "modelfile/storage/zst_session.h"
#include "pfa/pfa_file.h"
#include "pfa/pfa_name.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const std::string kHeader = "#UGC:2 PART 1883 1260 5 0 0 11 12 13 1ab\n#- PROD Ozm\n#-END_OF_UGC_HEADER\n"
                            "#Ozm/ENGINEER Release 9.0\n";

int stored_name(const char16_t* name) {
    return std::u16string_view(name).find(u"@stored") != std::u16string_view::npos ? 1 : 0;
}

// A file of the storage by its internal name, its link made.
ugc_file* stored_file(const char* mode, const std::string& path) {
    std::u16string name(path.begin(), path.end());
    ugc_file* file = ugc_file_new(pfa_new_file_from_name(path.c_str()), name.c_str());
    file->mode = mode;
    if (ugc_zfile_alloc(file, nullptr) == nullptr) {
        ugc_dispose(&file);
    }
    return file;
}

bool store_chapter(const std::string& path, const char16_t* tag, const std::string& bytes) {
    ugc_file* out = stored_file("wb", path);
    if (out == nullptr) {
        return false;
    }
    const bool written =
        ugc_write_binary_tag_low(out, tag, bytes.data(), int32_t(bytes.size()), UGC_PORTION_WHOLE, 0) == 0;
    return ugc_dispose(&out) == 0 && written;
}

// The host's repair: its answer, and the item it repairs.
struct Repair {
    int32_t agrees = 0;
    std::string item;
    int calls = 0;
};
Repair repair;

int host_repair(int32_t* agreed) {
    ++repair.calls;
    *agreed = repair.agrees;
    if (repair.agrees != 0 && !store_chapter(repair.item, u"UGC_HEADER", kHeader)) {
        return 1;
    }
    return 0;
}

class StoredRepair : public testing::Test {
protected:
    static void SetUpTestSuite() {
        const fs::path install = fs::current_path() / "repair_install";
        const fs::path folder = install / "x86e_linux64" / "lib";
        service = fs::current_path() / "repair_service";
        fs::remove_all(install);
        fs::remove_all(service);
        fs::create_directories(folder);
        fs::create_directories(service);
        fs::create_directories(fs::current_path() / "@stored");
        ::setenv("OZM_DIRECTORY", install.c_str(), 1);
        ::unsetenv("OZM_MACHINE_TYPE");
        ::setenv("STORAGE_STANDIN_DIR", service.c_str(), 1);
        ::setenv("UGC_ZSC_MODE", "all", 1);
        fs::copy_file(STORAGECLIENT_FILE, folder / "libstorageclient.so",
                      fs::copy_options::overwrite_existing);
        ::setenv("STORAGECLIENT_DLL", (folder / "libstorageclient.so").c_str(), 1);
        ASSERT_NE(storageclient_debug_bind_hack(nullptr, zst_lib::kFactoryName), nullptr);
        (void)ozm_bind("is_morvel_internal_name", reinterpret_cast<ozm_bound_fn>(stored_name)); // once
    }

    // A stored item holding one chapter but no header, marked "DOSsed", and the
    // file it stands for with "\r\n" line ends.
    static std::string dossed_item(const std::string& name, const std::string& text) {
        const std::string path = (fs::current_path() / "@stored" / name).string();
        EXPECT_TRUE(store_chapter(path, u"Data", "d"));
        for (const fs::directory_entry& item : fs::directory_iterator(service / "items")) {
            if (item.path().filename().string().find(name) != std::string::npos) {
                std::ofstream(item.path() / ".content") << "DOSsed\n";
            }
        }
        std::string dossed;
        for (const char c : text) {
            dossed += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        std::ofstream(path, std::ios::binary) << dossed;
        return path;
    }

    static inline fs::path service;
};

TEST_F(StoredRepair, DossedItemOpensThroughARepairedCopyOnlyWhenTheHostAgrees) {
    const std::string text = kHeader + "1 record\n";
    struct Case {
        const char* name;
        bool bound;
        int32_t agrees;
        bool opens;
    };
    const Case cases[] = {
        {"unbound.prt", false, 0, false},
        {"refused.prt", true, 0, false},
        {"repaired.prt", true, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bound) {
            (void)ozm_bind("correctfile_main", reinterpret_cast<ozm_bound_fn>(host_repair)); // once
        }
        repair = Repair{c.agrees, dossed_item(c.name, text)};
        DbmsOp_Info options{};
        dbmsop_info_init(&options, DBMSOP_RETRIEVE);
        ugc_file* in = stored_file("rb", repair.item);
        ASSERT_NE(in, nullptr);
        in->exempt = 1; // no rights record to take
        in->dbmsop = &options;
        const bool opened = ugc_get_header(2, in, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr);
        EXPECT_EQ(opened, c.opens);
        EXPECT_EQ(repair.calls, c.bound ? 1 : 0) << "asked once";
        if (c.opens) {
            EXPECT_EQ(in->version, 1883) << "from the header chapter the repair stored";
            EXPECT_NE(in->flags & UGC_FLAG_DOS, 0u);
            ASSERT_FALSE(in->temp_name.empty());
            EXPECT_EQ(ulmar::test::read_file(in->temp_name), text) << "the copy has no \"\\r\" left";
            EXPECT_NE(ugc_get_first_pfa(in), nullptr) << "the stored object is kept";
            ASSERT_NE(in->zfile, nullptr);
            ASSERT_NE(in->zfile->item, nullptr);
            EXPECT_EQ(ugc_get_first_pfa(in), in->zfile->item->file) << "a stored file was first its item";
            EXPECT_NE(ugc_find_tag_entry(in, u"Data"), nullptr) << "the item's chapters, listed again";
        }
        const std::string temp = in->temp_name;
        in->dbmsop = nullptr;
        ugc_dispose(&in);
        EXPECT_TRUE(temp.empty() || !fs::exists(temp)) << "the copy goes with the file";
    }
}

// Whether a DOS file's repair is shown: run mode -151 or the serious-error setting 3 shows it, any
// other mode and setting repair quietly.
TEST(DosRepair, TheRunModeOrTheSeriousErrorSettingShowsTheRepair) {
    struct Case {
        int run_mode;
        int setting;
        bool shown;
    };
    const Case cases[] = {{7, 0, false}, {7, 3, true}, {-151, 0, true}, {7, 2, false}};
    const int old_mode = run_mode_get();
    for (const Case& c : cases) {
        run_mode_set(c.run_mode);
        dbg_err_setting_set(c.setting);
        // A different message first: a repeated information text is printed once.
        testing::internal::CaptureStdout();
        dbg_info_msg("DosRepair", "mode %d setting %d", c.run_mode, c.setting);
        testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
        EXPECT_EQ(handle_errors_stripping(nullptr), 1);
        const std::string said = testing::internal::GetCapturedStdout();
        EXPECT_EQ(said.find("handle_errors_stripping:  corrupt UGC file (NT CR's)") != std::string::npos, c.shown)
            << c.run_mode << " " << c.setting << ": " << said;
    }
    dbg_err_setting_set(0);
    run_mode_set(old_mode);
}

} // namespace
