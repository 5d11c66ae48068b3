// The check before a command reads its configuration: the directory is found
// and every configuration file exists, written from the defaults when missing.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/file_data.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_types.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

constexpr int kButtonOk = 6;

// A path that cannot be examined counts as missing; the error code keeps the test from throwing.
bool file_exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

// A file present under its own or its older name, or written from the default.
struct ConfigFile {
    const char16_t* name;
    // Null when the file has no older name.
    const char16_t* older;
    // Gets the full path of the file to write and returns 0 on success.
    int (*write_default)(const char16_t*);
};

// The read-only attribute is the owner's missing write permission; a hidden file's name starts with a dot.
bool read_only_or_hidden(const std::filesystem::path& path) {
    std::error_code ec;
    auto perms = std::filesystem::status(path, ec).permissions();
    // A failed status query does not count as read-only; such a file can still be refused when
    // EnsureConfigFiles tries to open it.
    return (!ec && (perms & std::filesystem::perms::owner_write) == std::filesystem::perms::none) ||
           path.filename().string().starts_with('.');
}

bool opens_for_writing(const std::filesystem::path& path) {
    // The mode r+ asks for write access without creating the file or cutting its content.
    std::FILE* f = std::fopen(path.c_str(), "r+");
    if (!f) {
        return false;
    }
    std::fclose(f);
    return true;
}

} // namespace

// Returns 0 when all four files are there, or OZM_TK_ABORT after a message. The write test runs
// only when read_only is given; files that refuse writing set it to 1 and bring up a message, but
// the result stays 0.
int CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(int32_t* read_only) {
    char16_t dir_text[260] = {};
    // Without the variable the status starts as a failure, so the general directory below is
    // asked, just as after a failed user lookup.
    int status = std::getenv("TVQ_USER_CONFIG_PATH") ? FileData::GetUserConfigPath(dir_text) : -4;
    if (status != 0) {
        status = FileData::GetConfigPath(dir_text);
    }
    // An empty path is refused even with status 0, because the file names would then be looked up
    // relative to the working directory.
    if (status != 0 || !dir_text[0]) {
        CKRZ_OzmE::UI::MessageDialogDisplay(1, u"Tavolix", u"Can not get configuration path", nullptr,
                                            kButtonOk, kButtonOk, -1);
        return OZM_TK_ABORT;
    }
    std::u16string dir_shown = std::u16string(btk::u16::view(dir_text)) + u"/";
    std::filesystem::path dir(btk::u16::narrow(btk::u16::view(dir_text)));

    const ConfigFile files[4] = {
        {u"holechart_options.cfg", u"holechart.cfg", &WriteDefaultOptions},
        {u"holechart_types.cfg", nullptr, &WriteDefaultTypes},
        {u"holechart_tables.cfg", nullptr, &WriteDefaultTables},
        {u"holechart_threadnames.cfg", u"threadnames.cfg", &WriteDefaultThreadNames},
    };
    // Collects the path actually found for each file, under its own or its older name, so that the
    // write test looks at the files in use.
    std::vector<std::filesystem::path> considered;
    for (const ConfigFile& f : files) {
        std::filesystem::path path = dir / btk::u16::narrow(btk::u16::view(f.name));
        if (file_exists(path)) {
            considered.push_back(path);
            continue;
        }
        // A file under the older name is accepted as it is, and no default is written beside it.
        if (f.older && file_exists(dir / btk::u16::narrow(btk::u16::view(f.older)))) {
            considered.push_back(dir / btk::u16::narrow(btk::u16::view(f.older)));
            continue;
        }
        std::u16string wide_path = btk::u16::widen(path.string());
        // Success of the writer is not enough: the file must also be found afterwards. The first
        // failure ends the check, and the later files are not looked at.
        if (f.write_default(wide_path.c_str()) != 0 || !file_exists(path)) {
            CDlg_Cfg_Main_OzmUi::ShowMissingConfigFile(f.name, dir_shown);
            return OZM_TK_ABORT;
        }
        considered.push_back(path);
    }

    if (read_only) {
        *read_only = 0;
        std::u16string text(btk::u16::view(u"cannot open the file to write"));
        char16_t looked_up[256] = {};
        // When the lookup fails, the English text set above remains.
        if (CKRZ_Text::MessageToBufferEx(looked_up, u"msg_tkit.txt", u"cannot open the file to write",
                                         nullptr) == 0) {
            text = btk::u16::view(looked_up);
        }
        // Files marked read-only or hidden are named alone; only when there are none is each opened.
        for (bool (*refused)(const std::filesystem::path&) :
             {read_only_or_hidden,
              +[](const std::filesystem::path& path) { return !opens_for_writing(path); }}) {
            // Each pass goes through all the files, so one message names every file that the test
            // refuses.
            for (const auto& path : considered) {
                if (refused(path)) {
                    *read_only = 1;
                    text += u"\n" + btk::u16::widen(path.string());
                }
            }
            if (*read_only) {
                break;
            }
        }
        if (*read_only) {
            CKRZ_OzmE::UI::MessageDialogDisplay(1, u"Tavolix", text.c_str(), nullptr, kButtonOk, kButtonOk,
                                                -1);
        }
    }
    return 0;
}

// Shows the message text for the file's name, with the directory on a line of its own below.
// EnsureConfigFiles calls it when a default could not be written.
void CDlg_Cfg_Main_OzmUi::ShowMissingConfigFile(const char16_t* file, const std::u16string& dir) {
    char16_t text[256] = {};
    CKRZ_Text::MessageToBufferEx(text, u"msgtxt_g03.txt", u"The input configuration file %0w does not exist.",
                                 file);
    std::u16string message = std::u16string(btk::u16::view(text)) + u"\n" + dir;
    CKRZ_OzmE::UI::MessageDialogDisplay(0, u"Tavolix", message.c_str(), nullptr, kButtonOk, kButtonOk, -1);
}
