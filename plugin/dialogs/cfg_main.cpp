#include "plugin/dialogs/cfg_main.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "plugin/base/host_binding.h"
#include "plugin/config/file_data.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/tools.h"
#include "plugin/ui/item.h"
#include "plugin/ui/simple.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr char kConfigVariable[] = "TVQ_USER_CONFIG_PATH";
constexpr int kExitSaved = 0;
constexpr int kExitCancelled = -3;
constexpr int kExitSwitched = -7;
constexpr int kNoConfigList = -1;
constexpr int kStateDisabled = 1;

// The editing components; in read-only mode everything can be looked at but nothing changed.
constexpr const char16_t* kEditingComponents[] = {u"wert_combo",
                                                  u"deftypes_list",
                                                  u"deftype_name",
                                                  u"holetype_up_button",
                                                  u"holetype_down_button",
                                                  u"holetype_new_button",
                                                  u"holetype_del_button",
                                                  u"holetype_copy_button",
                                                  u"userformat",
                                                  u"ncrepeat",
                                                  u"ncfooter",
                                                  u"ncheadline",
                                                  u"udf_edit",
                                                  u"udf_diameter_edit",
                                                  u"parameter_list",
                                                  u"parameter_name",
                                                  u"parameter_new_button",
                                                  u"parameter_del_button",
                                                  u"element_new_button",
                                                  u"element_del_button",
                                                  u"holetype_radio",
                                                  u"def_tables_list",
                                                  u"def_table_name",
                                                  u"table_up_button",
                                                  u"table_down_button",
                                                  u"table_new_button",
                                                  u"table_del_button",
                                                  u"column_info_list",
                                                  u"column_info_up",
                                                  u"column_info_down",
                                                  u"types_in_table_list",
                                                  u"column_new_button",
                                                  u"column_del_button",
                                                  u"table_copy_button",
                                                  u"types_all_button",
                                                  u"types_none_button",
                                                  u"threadnames_edit"};

const struct {
    const char* page;
    const char16_t* help;
} kHelpPages[] = {{"options", u"page/TVQ/Setting_General_Configuration_Options.html"},
                  {"holetypes", u"page/TVQ/Configuring_Hole_Types.html"},
                  {"tableformats", u"page/TVQ/Configuring_Table_Formats.html"},
                  {"threadnames", u"page/TVQ/Configuring_Threadnames.html"}};
constexpr const char16_t* kHelpOverview = u"page/TVQ/About_Configuring_Tavolix.html";

bool cfg_file_exists(const std::u16string& dir, const char* name) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(btk::u16::narrow(dir)) / name, ec);
}

} // namespace

CDlg_Cfg_Main_OzmUi::CDlg_Cfg_Main_OzmUi() {
    // Without the file the rows carry no descriptions; the page still works.
    m_OptionTexts.Init(u"tvq100_opt.txt", u"tvq100_OPT_");
}

CDlg_Cfg_Main_OzmUi::~CDlg_Cfg_Main_OzmUi() {
    ReleasePages();
}

void CDlg_Cfg_Main_OzmUi::DeleteChildren() {
    CKRZ_OzmeDialog::DeleteChildren();
}

int CDlg_Cfg_Main_OzmUi::CreateOzmEDialog() {
    const int status = CKRZ_OzmeDialog::CreateOzmEDialog();
    if (btk::u16::view(m_Created.GetWide()) != u"YES") {
        return status != 0 ? status : OZM_TK_GENERAL_ERROR;
    }
    m_pUserConfig = dynamic_cast<CKRZ_UIOptionmenu*>(FindChild(u"tvq_user_config"));
    m_pMainTab = dynamic_cast<CKRZ_UITab*>(FindChild(u"main_tab"));
    m_pThreadNames = FindChild(u"threadnames_edit");
    m_pHelp = FindChild(u"help_btn");
    m_pOk = FindChild(u"ok_btn");
    m_pCancel = FindChild(u"cancel_btn");
    m_pOptionList = dynamic_cast<CKRZ_UIList*>(FindChild(u"hc_config_list"));
    m_pOptionEdit = FindChild(u"option_edit");
    m_pValueCombo = dynamic_cast<CKRZ_UIOptionmenu*>(FindChild(u"wert_combo"));
    FindHoleTypePage();
    FindTableFormatPage();
    OzmUIDialogCloseActionSet(m_DialogName.GetUtf8(), OnClose, this);
    return Init();
}

int CDlg_Cfg_Main_OzmUi::Init() {
    char16_t text_path[260] = {};
    int status = tk_appl_text_path_get(text_path);
    if (status != 0) {
        return status;
    }
    status = CKRZ_Tools::CopyPathNoSlash(m_szTextDir, text_path);
    if (status != 0) {
        return status;
    }
    int types = 0;
    FileData::ReadDefTypes(&types);
    m_HoleTypes = FileData::DefTypes();
    m_iShownTypeCount = types;
    FileData::ReadDefTablesAll(m_TableFormats, &m_iTableFormatCount);
    m_Options = SOptions();
    FileData::ReadDefOptions(m_Options);
    FillConfigurationList();
    if (m_pMainTab) {
        m_pMainTab->SetSelectedName(m_StartPage.c_str());
    }
    if (m_iReadOnly) {
        for (const char16_t* name : kEditingComponents) {
            if (CKRZ_TKUIComponent* component = FindChild(name)) {
                component->SetState(kStateDisabled);
            }
        }
    }
    // The pages, each of which may stop the dialog through the exit status.
    FillOptionList();
    if (m_iExitStatus != 0) {
        return m_iExitStatus;
    }
    FillHoleTypeList();
    if (m_iExitStatus != 0) {
        return m_iExitStatus;
    }
    InitTableFormatPage();
    if (m_iExitStatus != 0) {
        return m_iExitStatus;
    }
    if (m_pThreadNames) {
        FileData::ReadThreadNames(*m_pThreadNames);
    }
    return m_iExitStatus;
}

void CDlg_Cfg_Main_OzmUi::FillConfigurationList() {
    m_iExitStatus = kExitSaved;
    const char* value = btk_getenv(kConfigVariable);
    const bool is_list = value && *value && std::strchr(value, ';');
    if (!is_list) {
        m_iExitStatus = kNoConfigList;
    }
    if (!m_pUserConfig) {
        return;
    }
    m_pUserConfig->Reset();
    CKRZ_UIItem::SItem item;
    if (!is_list) {
        char16_t dir[260] = {};
        if (!value || FileData::GetUserConfigPath(dir) != 0) {
            FileData::GetConfigPath(dir);
        }
        item.Init();
        std::snprintf(item.name, sizeof item.name, "0");
        btk::u16::copy(item.label, 256, btk::u16::view(dir));
        m_pUserConfig->InsertItem(item, -1);
        m_pUserConfig->SelectIndex(0);
        m_pUserConfig->SetState(kStateDisabled);
        m_pUserConfig->SetVisibleRows(1);
        return;
    }
    m_pUserConfig->SetState(0);
    const std::u16string list = btk::u16::widen(value);
    std::u16string_view rest = list;
    for (int n = 0;; ++n) {
        const std::size_t end = rest.find(u';');
        const std::u16string part(rest.substr(0, end));
        if (!part.empty() && part != u" ") {
            char16_t expanded[260] = {};
            CUtilities::ExpandConfigPath(part.c_str(), expanded, 260);
            item.Init();
            std::snprintf(item.name, sizeof item.name, "%i", n);
            btk::u16::copy(item.label, 256, btk::u16::view(expanded));
            m_pUserConfig->InsertItem(item, -1);
        }
        if (end == std::u16string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    m_pUserConfig->SelectIndex(0);
    m_pUserConfig->SetVisibleRows(m_pUserConfig->GetCount());
}

void CDlg_Cfg_Main_OzmUi::SwitchConfiguration() {
    int chosen = -1;
    if (!m_pUserConfig || m_pUserConfig->GetSelectedIndex(&chosen) != 0) {
        return;
    }
    CKRZ_UIItem::SItem item;
    if (m_pUserConfig->GetItemAt(chosen, &item) != 0) {
        return;
    }
    const int count = m_pUserConfig->GetCount();
    const std::u16string dir = item.label;
    if (!cfg_file_exists(dir, "holechart_options.cfg") && !cfg_file_exists(dir, "holechart.cfg")) {
        std::u16string file = dir;
        if (!file.empty() && file.back() != u'/') {
            file += u'/';
        }
        file += u"holechart_options.cfg";
        WriteDefaultOptions(file.c_str());
        if (!cfg_file_exists(dir, "holechart_options.cfg")) {
            m_pUserConfig->SelectIndex(0);
            ShowMissingConfigFile(u"holechart_options.cfg", dir);
            return;
        }
    }
    std::u16string assignment = dir;
    for (int i = 0; i < count; ++i) {
        if (i != chosen && m_pUserConfig->GetItemAt(i, &item) == 0) {
            assignment += u';';
            assignment += item.label;
        }
    }
    if (m_iReadOnly) {
        Cancel();
    } else {
        SaveAll();
    }
    btk_sys_setenv(kConfigVariable, btk::u16::narrow(assignment).c_str());
    m_iExitStatus = kExitSwitched;
}

void CDlg_Cfg_Main_OzmUi::PruneTableTypeLists() {
    for (INT_PTR f = 0; f < m_TableFormats.GetSize(); ++f) {
        CArray<std::u16string>& names = m_TableFormats[f].TypeNames;
        for (INT_PTR n = names.GetSize() - 1; n >= 0; --n) {
            bool known = false;
            for (INT_PTR t = 0; t < m_HoleTypes.GetSize() && !known; ++t) {
                known = names[n] == btk::u16::view(m_HoleTypes[t].szName);
            }
            if (!known) {
                names.RemoveAt(n);
            }
        }
        m_TableFormats[f].iTypeCount = static_cast<int>(names.GetSize());
    }
}

void CDlg_Cfg_Main_OzmUi::SaveAll() {
    const std::string dialog = m_DialogName.GetUtf8();
    if (m_iReadOnly) {
        ReleasePages();
        OzmUIDialogExit(dialog.c_str(), kExitSaved);
        OzmWindowRepaint(-1);
        FileData::ReadDefOptions(g_Options);
        return;
    }
    PruneTableTypeLists();
    FileData::WriteDefTypes(m_HoleTypes);
    FileData::WriteDefTablesAll(m_TableFormats);
    WriteOptions();
    FileData::ReadDefOptions(g_Options);
    if (m_pThreadNames) {
        FileData::WriteThreadNames(*m_pThreadNames);
    }
    FileData::DeleteOptionsBackup();
    m_iExitStatus = kExitSaved;
    ReleasePages();
    OzmUIDialogExit(dialog.c_str(), kExitSaved);
    OzmWindowRepaint(-1);
}

void CDlg_Cfg_Main_OzmUi::OnClose(char*, char*, OzmAppData data) {
    static_cast<CDlg_Cfg_Main_OzmUi*>(data)->Cancel();
}

void CDlg_Cfg_Main_OzmUi::Cancel() {
    m_iExitStatus = kExitCancelled;
    ReleasePages();
    OzmUIDialogExit(m_DialogName.GetUtf8(), kExitCancelled);
}

void CDlg_Cfg_Main_OzmUi::ReleasePages() {
    if (m_pDefTypesList) {
        m_pDefTypesList->Reset();
    }
    m_TableFormats.RemoveAll();
    m_iTableFormatCount = 0;
    FreeOptionEntries();
}

void CDlg_Cfg_Main_OzmUi::OnTabSelected() {
    char page[KRZ_NAME_SIZE] = {};
    if (m_pMainTab && m_pMainTab->GetSelectedNames(page, KRZ_TYPE_TAB) == 0) {
        m_pMainTab->SetValueUtf8(page);
        if (std::strcmp(page, "tableformats") == 0) {
            FillColumnValueTree();
            ShowTableFormat(-1);
        }
    }
}

void CDlg_Cfg_Main_OzmUi::OpenHelpPage() {
    char page[KRZ_NAME_SIZE] = {};
    if (!m_pMainTab || m_pMainTab->GetSelectedNames(page, KRZ_TYPE_TAB) != 0) {
        return;
    }
    const char16_t* help = kHelpOverview;
    for (const auto& entry : kHelpPages) {
        if (std::strcmp(entry.page, page) == 0) {
            help = entry.help;
        }
    }
    // The help opens at its start page, with the page of the tab as the topic.
    CKRZ_Tools::OpenOnlineHelp(u"index.html", help, false);
}

void CDlg_Cfg_Main_OzmUi::OnAction(CKRZ_TKUIComponent* source, int kind) {
    if (source) {
        // The frame, then each page: the first that owns the source acts on it.
        OnFrameAction(source, kind) || OnOptionPageAction(source, kind) ||
            OnHoleTypePageAction(source, kind) || OnTableFormatPageAction(source, kind);
    }
}

bool CDlg_Cfg_Main_OzmUi::OnFrameAction(CKRZ_TKUIComponent* source, int kind) {
    if (source == m_pUserConfig) {
        if (kind == KRZ_EVENT_SELECT) {
            SwitchConfiguration();
        }
    } else if (source == m_pMainTab) {
        OnTabSelected();
    } else if (source == m_pHelp) {
        OpenHelpPage();
    } else if (source == m_pOk) {
        SaveAll();
    } else if (source == m_pCancel) {
        Cancel();
    } else {
        return false;
    }
    return true;
}
