/*
 * Starts the plug-in inside the host and removes its registry entry when the host ends. Start-up
 * prepares message names, log, version texts and options, and only then registers the commands,
 * since the mode, prefix and menu file in g_Options decide how. Mode 1 is an embedded plug-in,
 * mode 0 a standalone start that becomes mode 2, and other modes register nothing. Ribbon and
 * name-list functions are looked up in the host by name, so a host without them yields a status or
 * a null.
 */
#include "plugin/entry/plugin_startup.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/records.h"
#include "plugin/config/config_lines.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/entry/hc_main.h"
#include "plugin/toolkit/language.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/text.h"
#include "plugin_runtime/name_notifications.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Both texts are cut to 80 characters and end up in the version line that a standalone start logs.
std::u16string g_host_version;
std::u16string g_date_code;

using RibbonLoad = int (*)(int, const char16_t*);

int load_ribbon() {
    // Looked up once, on the first call, and kept. A null is kept too, so later calls answer
    // OZM_TK_NOT_IMPLEMENTED without another lookup.
    static RibbonLoad load =
        reinterpret_cast<RibbonLoad>(tk_host_function_lookup("OzmRibbonDefinitionfileLoad_v"));
    if (!load) {
        return OZM_TK_NOT_IMPLEMENTED;
    }
    return load(tk_application_id(), u"tvq_ribbon.rbn");
}

// The host's name-list registrations, reached under their host names with the application id first.
using HostNoticeAdd = int (*)(int, int, name_list_callback, void*);

// Puts the application id in front of the caller's arguments. The cast fixes the signature, so
// HostNoticeAdd must match what the host has under host_name.
int host_notice_add(const char* host_name, int key, name_list_callback callback, void* user_data) {
    auto add = reinterpret_cast<HostNoticeAdd>(tk_host_function_lookup(host_name));
    return add ? add(tk_application_id(), key, callback, user_data) : OZM_TK_NOT_IMPLEMENTED;
}

// Gives the library the three-argument form it calls, without the application id.
int host_list_notice_add(int key, name_list_callback callback, void* user_data) {
    return host_notice_add("OzmNameListNotificationAdd_v", key, callback, user_data);
}

int host_rename_notice_add(int key, name_list_callback callback, void* user_data) {
    return host_notice_add("OzmNLRenameNotificationAdd_v", key, callback, user_data);
}

// The library's notices forward from these; null for an entry the host lacks.
void* host_notice_entry(const char* name) {
    // The library asks by the plain name, but the host is searched for the "_v" one. The answer is
    // the local wrapper, never the host's own function, which takes one argument more.
    if (std::strcmp(name, "OzmNameListNotificationAdd") == 0) {
        return tk_host_function_lookup("OzmNameListNotificationAdd_v")
                   ? reinterpret_cast<void*>(host_list_notice_add)
                   : nullptr;
    }
    if (std::strcmp(name, "OzmNLRenameNotificationAdd") == 0) {
        return tk_host_function_lookup("OzmNLRenameNotificationAdd_v")
                   ? reinterpret_cast<void*>(host_rename_notice_add)
                   : nullptr;
    }
    return nullptr;
}

void remove_log() {
    std::u16string path;
    if (!tvq::log_file_path(path)) {
        return;
    }
    std::error_code ec;
    // A missing log is no error.
    std::filesystem::remove(btk::u16::narrow(path), ec);
}

int register_commands(const char16_t* prefix, const char16_t* menu_file) {
    int status = CmdAction::AddCmdActions(prefix, menu_file);
    CKRZ_Text::TrailResult(u"HCMain::AddCmdActions()", u"user_initialize()", status, status != 0);
    return status;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int user_initialize(int /*argc*/, char** /*argv*/,
                                                                      const char* version, const char* build,
                                                                      char16_t* /*skew_message*/) {
    const char* startup = std::getenv("TVQ_STARTUP");
    // Only the exact text "NO" keeps the plug-in out; "no" or an unset variable lets it start. The
    // host is told 0, so it sees a normal start without commands.
    if (startup && std::strcmp(startup, "NO") == 0) {
        return 0;
    }
    const char16_t* log_name = u"user_initialize()";
    CKRZ_Text::TrailEnter(log_name);
    name_list_host_lookup_set(host_notice_entry);
    // The registry entry only helps other applications; start-up goes on without it.
    HCMain::RegistryAppIdCleanup();
    HCMain::RegistryAppIdWrite();

    btk::u16::copy(g_szMsgFile, 260, u"tvq100_msg.txt");
    btk::u16::copy(g_szMsgPrefix, 260, u"tvq100_MSG_");
    // Missing dialog texts fall back to their keys.
    g_GuiLanguage.Init(u"tvq100_gui.txt", u"tvq100_GUI_");
    // Must stay ahead of the log writes below, or it would delete this session's own lines.
    remove_log();
    tk_resource_path_store();

    std::u16string version_text = btk::u16::widen(version ? version : "");
    // A null version counts as empty text. Release::Get may leave pRelease null, which the
    // standalone branch allows for.
    g_Options.pRelease = CKRZ_OzmE::Release::Get(std::u16string(btk::u16::cut(version_text, 255)).c_str());
    g_host_version = btk::u16::cut(version_text, 80);
    g_date_code = btk::u16::cut(btk::u16::widen(build ? build : ""), 80);
    char* date_code = nullptr;
    // The host's own date code replaces the build argument, which remains when the call fails. The
    // string is the caller's to free, after the copy.
    if (OzmEngineerDisplaydatecodeGet(&date_code) == 0 && date_code) {
        g_date_code = btk::u16::cut(btk::u16::widen(date_code), 80);
        OzmStringFree(date_code);
    }
    HCMain::ReadFileVersionInfo(HCMain::GetModuleHandle(), g_Options.VersionTexts);

    // Zeroed first, so that the test after the read sees only a level set in between, which then
    // switches the debug output on.
    g_iTrailLevel = 0;
    // A failed read is traced but doesn't stop the start.
    int read = FileData::ReadDefOptions(g_Options);
    CKRZ_Text::TrailResult(u"FileData::ReadDefOptions()", log_name, read, read != 0);
    if (g_iTrailLevel > 0) {
        g_Options.TVQ_DEBUG_INFO = 1;
    }
    g_iCommandPriority = g_Options.COMMAND_PRIORITY;
    g_Options.SetColumnHeaders();

    if (g_Options.iMode == 1) {
        int status = 0;
        // Both texts are needed. If an embedding application set only a prefix, it is ignored and
        // the plug-in's own prefix, menu file and ribbon are used. Here a ribbon that fails to
        // load fails the start.
        if (g_Options.szCmdPrefix[0] && g_Options.szMenuFile[0]) {
            status = register_commands(g_Options.szCmdPrefix, g_Options.szMenuFile);
        } else {
            status = register_commands(u"tvq100_MNU_", u"tvq100_mnu.txt");
            if (status == 0) {
                status = load_ribbon();
                CKRZ_Text::TrailResult(u"CKRZ_OzmE::Ribbon::DefinitionfileLoad()", log_name, status,
                                       status != 0);
            }
        }
        if (status != 0) {
            CKRZ_Text::TrailLeave(log_name);
            return status;
        }
        return 0;
    }
    // This includes mode 2, set below, so a repeated start doesn't register the commands twice.
    if (g_Options.iMode != 0) {
        return 0;
    }
    // An unknown release counts as 0 and is refused like 30 or 36; 31 and 35 themselves are
    // accepted.
    int release = g_Options.pRelease ? g_Options.pRelease->number : 0;
    if (release < 31 || release > 35) {
        return -58;
    }
    g_Options.iMode = 2;
    int status = register_commands(u"tvq100_MNU_", u"tvq100_mnu.txt");
    if (status != 0) {
        CKRZ_Text::TrailLeave(log_name);
        return status;
    }
    // A standalone session works without its ribbon.
    load_ribbon();

    // Needs the version texts and the host's version and date code collected above.
    std::u16string line = std::u16string(g_Options.VersionTexts[5].View()) + u" " +
                          std::u16string(g_Options.VersionTexts[6].View()) + u" " +
                          std::u16string(g_Options.VersionTexts[2].View()) + u"\nOzm/ENGINEER: " +
                          g_host_version + u" - " + g_date_code;
    g_Options.TVQ_DEBUG_INFO = 1;
    FileData::LogWrite(std::u16string(btk::u16::cut(line, 255)).c_str());
    g_Options.TVQ_DEBUG_INFO = 0;
    return 0;
}

// Also runs after a start that TVQ_STARTUP cut short, when this session wrote no entry.
extern "C" __attribute__((visibility("default"))) void user_terminate() {
    // The host ends either way; a stale entry is removed by the next start-up.
    HCMain::RegistryAppIdDelete();
}
