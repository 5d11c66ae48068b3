/*
 * Lets the user pick which directory of a semicolon-separated list comes first. SelectConfig shows
 * the dialog only when the option is on and the variable holds a semicolon. CreateOzmEDialog then
 * fills the list from m_FullList, and OnAction passes activations on to OnOk or OnCancel. OnOk
 * rewrites the variable and rereads the options before it ends the dialog, while OnCancel changes
 * neither. SelectConfig takes any nonzero result of Show as an abort.
 */
#include "plugin/dialogs/select_config.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "basictk/rtlcore/srcwrappers/wrappers.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kVariable[] = "TVQ_USER_CONFIG_PATH";
constexpr char16_t kSelectTrailName[] = u"CDlgSelectConfig::SelectConfig";

} // namespace

CDlg_Select_Config_OzmUi::CDlg_Select_Config_OzmUi(const char16_t* list) : m_FullList(list ? list : u"") {}

int CDlg_Select_Config_OzmUi::SelectConfig() {
    if (g_Options.SELECT_CONFIG == 0) {
        return 0;
    }
    const char* value = btk_getenv(kVariable);
    if (!value || !*value || !std::strchr(value, ';')) {
        return 0;
    }
    CKRZ_Text::TrailEnter(kSelectTrailName);
    std::u16string list = btk::u16::widen(value);
    auto* dialog = new CDlg_Select_Config_OzmUi(list.c_str());
    dialog->SetResourceName(u"tvq_select_config");
    dialog->CreateOzmEDialog();
    if (dialog->Show() != 0) {
        CKRZ_Text::MessageDisplayKey(u"tvq100_msg.txt", u"tvq100_MSG_", u"benutzerabbruch", nullptr, nullptr);
        delete dialog;
        return OZM_TK_USER_ABORT;
    }
    CKRZ_Text::TrailLeave(kSelectTrailName);
    delete dialog;
    return 0;
}

int CDlg_Select_Config_OzmUi::CreateOzmEDialog() {
    // The children are looked up only after the base creation has run. m_pList is null when the
    // child is missing or is not a list, which FillConfigList and OnOk check for.
    CKRZ_OzmeDialog::CreateOzmEDialog();
    m_pInfo = FindChild(u"info_lb");
    m_pList = dynamic_cast<CKRZ_UIList*>(FindChild(u"defconfig_li"));
    m_pOk = FindChild(u"ok_btn");
    m_pCancel = FindChild(u"cancel_btn");
    FillConfigList();
    return 0;
}

int CDlg_Select_Config_OzmUi::FillConfigList() {
    if (!m_pList) {
        return 0;
    }
    m_pList->Reset();
    std::u16string_view rest = m_FullList;
    for (;;) {
        const std::size_t end = rest.find(u';');
        const std::u16string piece(rest.substr(0, end));
        if (!piece.empty() && piece != u" ") {
            char16_t expanded[260] = {};
            CKRZ_Tools::ExpandEnvironmentPath(piece.c_str(), expanded);
            CKRZ_UIItem::SItem item;
            item.Init();
            // The name is the item count before the insertion, so skipped pieces leave no gap:
            // "A;;B" gives items 0 and 1.
            std::snprintf(item.name, sizeof item.name, "%i", m_pList->GetCount());
            btk::u16::copy(item.label, 256, btk::u16::view(expanded));
            std::u16string help;
            // The help text gets each backslash doubled; the label keeps the path as expanded.
            for (const char16_t* c = expanded; *c; ++c) {
                help += *c;
                if (*c == u'\\') {
                    help += u'\\';
                }
            }
            btk::u16::copy(item.helpText, 256, help);
            m_pList->InsertItem(item, -1);
        }
        if (end == std::u16string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    m_pList->SelectIndex(0);
    return 0;
}

void CDlg_Select_Config_OzmUi::OnAction(CKRZ_TKUIComponent* source, int kind) {
    // Without the null test, a null source would match a member whose child was not found.
    if (kind != KRZ_EVENT_ACTIVATE || !source) {
        return;
    }
    if (source == m_pList || source == m_pOk) {
        OnOk();
    } else if (source == m_pCancel) {
        OnCancel();
    }
}

void CDlg_Select_Config_OzmUi::OnOk() {
    int n = -1;
    if (m_pList && m_pList->GetSelectedIndex(&n) != 0) {
        n = -1;
    }
    const int count = m_pList ? m_pList->GetCount() : 0;
    if (m_pList) {
        m_pList->SetValueInt(n);
    }
    std::u16string value;
    // Without a usable selection the list goes back as it came in. Otherwise the choice leads and
    // the rest keep their order: item 1 of A;B;C gives B;A;C. These parts are item labels, so
    // environment variables in them are already expanded.
    if (n < 0 || n >= count) {
        value = m_FullList;
    } else {
        CKRZ_UIItem::SItem item;
        m_pList->GetItemAt(n, &item);
        value = item.label;
        for (int i = 0; i < count; ++i) {
            if (i != n && m_pList->GetItemAt(i, &item) == 0) {
                value += u';';
                value += item.label;
            }
        }
    }
    // Set before ReadDefOptions, so that the options come from the directory now in front.
    btk_sys_setenv(kVariable, btk::u16::narrow(value).c_str());
    FileData::ReadDefOptions(g_Options);
    OzmUIDialogExit(m_DialogName.GetUtf8(), 0);
}

void CDlg_Select_Config_OzmUi::OnCancel() {
    OzmUIDialogExit(m_DialogName.GetUtf8(), OZM_TK_USER_ABORT);
}
