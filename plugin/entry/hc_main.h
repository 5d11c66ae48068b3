// HCMain: the plug-in's command callbacks and their access rules, the
// running-process registry entry and the plug-in module's own information.
#pragma once

#include "platform/mfc/cstring.h"

#include <cstdint>

#include <vector>

class HCMain {
public:
    virtual ~HCMain() = default;

    // The entry CURRENT_APP_ID of this host process, under the maker's product key.
    static int RegistryAppIdWrite();
    static int RegistryAppIdDelete();
    // Removes the entries of host processes that no longer run.
    static int RegistryAppIdCleanup();
    static void CollectHostProcessIds(std::vector<int32_t>& ids);

    static int CmdCreate();
    static int CmdExport();
    static int CmdUpdate();
    static int CmdIntersect();
    static int CmdDelete();
    static int CmdMoveTabs();
    static int CmdMoveTabRows();
    static int CmdNotesAuto();
    static int CmdNotesArrange();
    static int CmdShowNote();
    static int CmdChangeId();
    static int CmdDefineViewNr();
    static int CmdExcludeSel();
    static int CmdExcludeShow();
    static int CmdExcludeResSel();
    static int CmdExcludeResAll();
    static int CmdOptions();
    static int CmdUserGuide();
    static int CmdInfo();

    static int AccessAlways(int mode);
    static int AccessExcludeCommand(int mode);
    static int AccessExportCommand(int mode);
    static int AccessDrawingCommand(int mode);

    static void LogCommandStart(const char16_t* title);
    static void LogCommandEnd(const char16_t* title, int status);

    // The command handlers.
    static int BohrtabellenErzeugenOzmUi(int export_only);
    static int BohrtabellenAktualisierenOzmUi();
    static int BohrtabellenIntersectionTabelleErzeugen();
    static int BohrtabellenLoeschen();
    static int BohrtabellenTabellenVerschieben();
    static int BohrtabellenTabellenzeilenVerschieben();
    static int BohrtabellenNotizenAutomatischAnordnen();
    static int BohrtabellenNotizenAnordnen();
    static int BohrtabellenNotizZeigen();
    static int BohrtabellenIDAendern();
    static int BohrtabellenExcludeSel();
    static int BohrtabellenExcludeShow(int colour);
    static int BohrtabellenExcludeResetSel();
    static int BohrtabellenExcludeResetAll();
    // The options command after its START lines: the configuration dialog until it stops asking to
    // be opened again, then the END lines and the window activated.
    static int BohrtabellenOptionen(const char16_t* title, int window);

    // The plug-in library's own module; null when it cannot be found.
    static void* GetModuleHandle();
    // The twelve version texts of the module's version block and file time.
    static bool ReadFileVersionInfo(void* module, CString (&texts)[12]);
};

class CmdAction {
public:
    virtual ~CmdAction() = default;

    // Registers every command; 0, or the status of the failed registration of create.
    static int AddCmdActions(const char16_t* prefix, const char16_t* menu_file);
};

// True while a create, export or update command runs.
extern bool g_bCommandRunning;
extern int g_iCommandPriority;
// The configuration dialog's page shown last; the options command opens it there again.
extern char g_szCfgMainTab[32];
