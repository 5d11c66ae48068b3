// Command registration with icons and menu texts, the access rules of the
// commands and the frame every command callback runs in.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/about.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/entry/hc_main.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "toolkit/api/ozm_calls.h"

#include <string>

bool g_bCommandRunning = false;
int g_iCommandPriority = 3;

namespace {

constexpr std::size_t kCommandNameBytes = 31;

enum class Access { Always, Exclude, Export, Drawing };

struct CommandRow {
    const char* word;
    OzmCmdActionFunc action;
    bool own_priority; // COMMAND_PRIORITY, else 2
    Access access;
    const char* icon;    // null: no icon
    const char16_t* log; // label of the trail result, null: none
};

OzmCmdAccessFunc access_function(Access a) {
    switch (a) {
    case Access::Always:
        return &HCMain::AccessAlways;
    case Access::Exclude:
        return &HCMain::AccessExcludeCommand;
    case Access::Export:
        return &HCMain::AccessExportCommand;
    case Access::Drawing:
        break;
    }
    return &HCMain::AccessDrawingCommand;
}

const CommandRow kCommands[] = {
    {"create", &HCMain::CmdCreate, true, Access::Drawing, "tvq_create.gif", u"OzmCmdActionAdd()"},
    {"export", &HCMain::CmdExport, true, Access::Export, "tvq_export.gif", u"OzmCmdActionAdd(EXPORTTAB)"},
    {"update", &HCMain::CmdUpdate, true, Access::Drawing, "tvq_updateall.gif", u"OzmCmdActionAdd(UPDATETAB)"},
    {"intersect", &HCMain::CmdIntersect, false, Access::Drawing, "tvq_intersecttab.gif",
     u"OzmCmdActionAdd(INTERSECTTAB)"},
    {"delete", &HCMain::CmdDelete, false, Access::Drawing, "tvq_delete.gif", u"OzmCmdActionAdd(DELETETAB)"},
    {"movetabs", &HCMain::CmdMoveTabs, false, Access::Drawing, "tvq_movetabs.gif",
     u"OzmCmdActionAdd(MOVETABS)"},
    {"movetabrows", &HCMain::CmdMoveTabRows, false, Access::Drawing, "tvq_movetabrows.gif",
     u"OzmCmdActionAdd(MOVETABROWS)"},
    {"notes_auto", &HCMain::CmdNotesAuto, false, Access::Drawing, "tvq_noteauto.gif",
     u"OzmCmdActionAdd(NOTEAUTO)"},
    {"notes_arrange", &HCMain::CmdNotesArrange, false, Access::Drawing, "tvq_notearrange.gif",
     u"OzmCmdActionAdd(NOTEARRANGE)"},
    {"show_note", &HCMain::CmdShowNote, false, Access::Drawing, "tvq_shownote.gif",
     u"OzmCmdActionAdd(SHOWNOTE)"},
    {"change_id", &HCMain::CmdChangeId, false, Access::Drawing, "tvq_changeid.gif",
     u"OzmCmdActionAdd(CHANGEID)"},
    {"define_viewnr", &HCMain::CmdDefineViewNr, false, Access::Drawing, nullptr,
     u"OzmCmdActionAdd(DEFVIEWNR)"},
    {"excludesel", &HCMain::CmdExcludeSel, false, Access::Exclude, "tvq_excludesel.gif",
     u"OzmCmdActionAdd(EXCLUDESEL)"},
    {"excludeshow", &HCMain::CmdExcludeShow, false, Access::Exclude, "tvq_excludeshow.gif",
     u"OzmCmdActionAdd(EXCLUDESHOW)"},
    {"excluderessel", &HCMain::CmdExcludeResSel, false, Access::Exclude, "tvq_excluderessel.gif",
     u"OzmCmdActionAdd(EXCLUDERESSEL)"},
    {"excluderesall", &HCMain::CmdExcludeResAll, false, Access::Exclude, "tvq_excluderesall.gif",
     u"OzmCmdActionAdd(EXCLUDERESALL)"},
    {"options", &HCMain::CmdOptions, false, Access::Always, "tvq_options.gif", nullptr},
    {"userguide", &HCMain::CmdUserGuide, false, Access::Always, "tvq_help.gif", nullptr},
    {"info", &HCMain::CmdInfo, false, Access::Always, "tvq_info.gif", nullptr},
};

const std::u16string kRule(66, u'-');

std::u16string title_of(const char16_t* key) {
    char16_t title[256] = {};
    CKRZ_Text::MessageToBuffer(key, u"tvq100_mnu.txt", u"tvq100_MNU_", title, 256);
    return std::u16string(btk::u16::view(title));
}

bool busy() {
    return g_iCommandPriority == 3 && g_bCommandRunning;
}

// The current model's type, or the status of the failing query.
int current_model_type(int* type) {
    OzmMdl model = nullptr;
    int status = OzmMdlCurrentGet(&model);
    if (status != 0) {
        return status;
    }
    return OzmMdlTypeGet(model, type);
}

bool current_is(int wanted) {
    int type = 0;
    return current_model_type(&type) == 0 && type == wanted;
}

bool current_is_solid() {
    int type = 0;
    return current_model_type(&type) == 0 && (type == OZM_MDL_PART || type == OZM_MDL_ASSEMBLY);
}

int current_window() {
    int window = -1;
    // Without a current window the frame activates -1, which the host takes as none.
    OzmWindowCurrentGet(&window);
    return window;
}

void activate(int window) {
    // Re-activating the window is cosmetic; a failure changes nothing for the command.
    OzmWindowActivate(window);
}

void repaint() {
    OzmWindowRepaint(-1);
}

void write_start(const char16_t* title_key) {
    std::u16string title = title_of(title_key);
    FileData::LogWrite(kRule.c_str());
    FileData::LogWrite(title.c_str());
    FileData::LogWrite(u"START ->");
    FileData::LogWrite((kRule + u"\n").c_str());
}

void prepare_configuration() {
    // The commands go on whatever the check says; the readers report what is missing.
    CDlg_Cfg_Main_OzmUi::EnsureConfigFiles();
    FileData::ReadDefOptions(g_Options);
}

// The frame of the commands that write END lines and close with a message; after_end runs after the
// END lines with the window and the status.
template <typename Steps, typename AfterEnd>
int closing_frame(const char16_t* title_key, Steps steps, AfterEnd after_end) {
    std::u16string title = title_of(title_key);
    write_start(title_key);
    int window = current_window();
    int status = steps(window);
    HCMain::LogCommandEnd(title.c_str(), status);
    after_end(window, status);
    activate(window);
    return status;
}

template <typename Steps> int closing_frame(const char16_t* title_key, Steps steps) {
    return closing_frame(
        title_key, [&](int) { return steps(); }, [](int, int) {});
}

} // namespace

int CmdAction::AddCmdActions(const char16_t* prefix, const char16_t* menu_file) {
    const char16_t* log_name = u"CmdAction::AddCmdActions()";
    const CKRZ_TrailScope trail(log_name);
    // These four go to the trail whatever its level.
    for (const char16_t* comment : {u"TVQ Prefix", prefix, u"TVQ Menu File", menu_file}) {
        OzmTrailfileCommentWrite(comment ? comment : u"");
    }

    char narrow_prefix[64] = {};
    CKRZ_Text::ToNarrow(narrow_prefix, prefix, 32);
    char16_t menu[32] = {};
    btk::u16::copy(menu, 32, btk::u16::view(menu_file));

    CString help_page;
    bool with_help = CKRZ_Tools::GetOnlineHelpFileName(u"index.html", help_page) == 0;
    for (const CommandRow& row : kCommands) {
        std::string word = row.word;
        if ((word == "define_viewnr" && g_Options.STAVOLEN == 0) || (word == "userguide" && !with_help)) {
            continue;
        }
        // Names and help keys live in 32-byte buffers: both are cut at 31 bytes.
        const std::string name = (std::string(narrow_prefix) + word).substr(0, kCommandNameBytes);
        const std::string help = (std::string(narrow_prefix) + word + "_help").substr(0, kCommandNameBytes);
        const int priority = row.own_priority ? g_Options.COMMAND_PRIORITY : 2;
        OzmCmdId id = nullptr;
        const int status =
            OzmCmdActionAdd(name.c_str(), row.action, priority, access_function(row.access), 1, 1, &id);
        if (row.log) {
            CKRZ_Text::TrailResult(row.log, log_name, status, status != 0);
        }
        if (status != 0 && word == "create") {
            return status;
        }
        if (row.icon) {
            OzmCmdIconSet(id, row.icon);
        }
        if (word == "define_viewnr") {
            OzmCmdDesignate(id, name.c_str(), name.c_str(), name.c_str(), menu);
        } else {
            OzmCmdDesignate(id, name.c_str(), help.c_str(), help.c_str(), menu);
        }
    }
    return 0;
}

int HCMain::AccessAlways(int) {
    return ACCESS_AVAILABLE;
}

int HCMain::AccessExcludeCommand(int) {
    if (g_Options.iMode == 0) {
        return ACCESS_INVISIBLE;
    }
    if (busy()) {
        return ACCESS_UNAVAILABLE;
    }
    return current_is(OZM_MDL_DRAWING) || current_is_solid() ? ACCESS_AVAILABLE : ACCESS_UNAVAILABLE;
}

int HCMain::AccessExportCommand(int) {
    if (g_Options.iMode == 0) {
        return ACCESS_INVISIBLE;
    }
    if (busy()) {
        return ACCESS_UNAVAILABLE;
    }
    if (current_is(OZM_MDL_DRAWING)) {
        return ACCESS_INVISIBLE;
    }
    return current_is_solid() ? ACCESS_AVAILABLE : ACCESS_INVISIBLE;
}

int HCMain::AccessDrawingCommand(int) {
    if (g_Options.iMode == 0 || busy()) {
        return ACCESS_UNAVAILABLE;
    }
    int type = 0;
    int status = current_model_type(&type);
    if (status != 0 && status != OZM_TK_INVALID_TYPE) {
        return ACCESS_UNAVAILABLE;
    }
    if (status == 0 && type == OZM_MDL_DRAWING) {
        return ACCESS_AVAILABLE;
    }
    return current_is_solid() ? ACCESS_INVISIBLE : ACCESS_UNAVAILABLE;
}

void HCMain::LogCommandStart(const char16_t* title) {
    FileData::LogWrite(kRule.c_str());
    FileData::LogWrite(title);
    FileData::LogWrite(u"START ->");
    FileData::LogWrite((kRule + u"\n").c_str());
}

void HCMain::LogCommandEnd(const char16_t* title, int status) {
    FileData::LogWrite((u"\n" + kRule).c_str());
    if (status != 0) {
        char16_t name[64] = {};
        CKRZ_Text::ErrorName(status, name);
        FileData::LogWrite(name);
    }
    FileData::LogWrite(u"<- END");
    FileData::LogWrite(title);
    FileData::LogWrite((kRule + u"\n").c_str());
    CKRZ_Text::MessageDisplay(status == OZM_TK_USER_ABORT ? u"benutzerabbruch" : u"fertig", g_szMsgFile);
}

int HCMain::CmdCreate() {
    g_bCommandRunning = true;
    prepare_configuration();
    write_start(u"create_help");
    int window = current_window();
    int status = BohrtabellenErzeugenOzmUi(0);
    activate(status == OZM_TK_E_IN_USE ? -1 : window);
    g_bCommandRunning = false;
    return status;
}

int HCMain::CmdExport() {
    g_bCommandRunning = true;
    prepare_configuration();
    write_start(u"export_help");
    int window = current_window();
    int status = BohrtabellenErzeugenOzmUi(1);
    activate(status == OZM_TK_E_IN_USE ? -1 : window);
    g_bCommandRunning = false;
    return status;
}

int HCMain::CmdUpdate() {
    g_bCommandRunning = true;
    prepare_configuration();
    write_start(u"update_help");
    int window = current_window();
    int status = BohrtabellenAktualisierenOzmUi();
    activate(window);
    g_bCommandRunning = false;
    return status;
}

int HCMain::CmdIntersect() {
    prepare_configuration();
    write_start(u"intersect_help");
    int window = current_window();
    int status = BohrtabellenIntersectionTabelleErzeugen();
    activate(window);
    return status;
}

int HCMain::CmdDelete() {
    write_start(u"delete_help");
    int window = current_window();
    int status = BohrtabellenLoeschen();
    activate(window);
    return status;
}

int HCMain::CmdMoveTabs() {
    return closing_frame(u"movetabs", [] { return BohrtabellenTabellenVerschieben(); });
}

int HCMain::CmdMoveTabRows() {
    return closing_frame(u"movetabrows", [] { return BohrtabellenTabellenzeilenVerschieben(); });
}

int HCMain::CmdNotesAuto() {
    OzmMatrix view_matrix;
    bool kept = false;
    double width = 0, height = 0;
    return closing_frame(
        u"notes_auto",
        [&](int window) {
            // A failed arrangement puts the window's view back as it was, when it could be read.
            kept = OzmWindowCurrentMatrixGet(view_matrix) == 0;
            OzmWindowSizeGet(window, &width, &height);
            return BohrtabellenNotizenAutomatischAnordnen();
        },
        [&](int window, int status) {
            if (status != 0 && kept) {
                OzmWindowPanZoomMatrixSet(window, view_matrix);
            }
            repaint();
        });
}

int HCMain::CmdNotesArrange() {
    return closing_frame(
        u"notes_arrange", [](int) { return BohrtabellenNotizenAnordnen(); }, [](int, int) { repaint(); });
}

int HCMain::CmdShowNote() {
    return closing_frame(u"show_note_help", [] { return BohrtabellenNotizZeigen(); });
}

int HCMain::CmdChangeId() {
    return closing_frame(u"change_id_help", [] { return BohrtabellenIDAendern(); });
}

int HCMain::CmdDefineViewNr() {
    std::u16string title = title_of(u"define_viewnr");
    write_start(u"define_viewnr");
    int window = current_window();
    CTabelle::DefineViewNumber();
    // The command reports no status; its END lines carry none.
    HCMain::LogCommandEnd(title.c_str(), 0);
    activate(window);
    return 0;
}

int HCMain::CmdExcludeSel() {
    return closing_frame(u"60xcludesel", [] {
        repaint();
        return BohrtabellenExcludeSel();
    });
}

int HCMain::CmdExcludeShow() {
    return closing_frame(u"excludeshow", [] {
        repaint();
        return BohrtabellenExcludeShow(19);
    });
}

int HCMain::CmdExcludeResSel() {
    return closing_frame(u"excluderessel", [] {
        repaint();
        return BohrtabellenExcludeResetSel();
    });
}

int HCMain::CmdExcludeResAll() {
    return closing_frame(u"excluderesall", [] {
        repaint();
        int status = BohrtabellenExcludeResetAll();
        repaint();
        return status;
    });
}

int HCMain::CmdOptions() {
    write_start(u"options_help");
    const int window = current_window();
    return BohrtabellenOptionen(title_of(u"options_help").c_str(), window);
}

int HCMain::CmdUserGuide() {
    CKRZ_Tools::OpenOnlineHelp(u"index.html", nullptr, true);
    return 1;
}

int HCMain::CmdInfo() {
    int window = current_window();
    CDlg_Info_About_OzmUI::Run();
    activate(window);
    return 0;
}
