/*
 * Turns the options and the caller's preset flags into the state of a dialog, and that state back
 * into flags and a format index. The caller sets m_pFormats, the flags and, if wanted,
 * m_pChartCsys first; CreateOzmEDialog then looks up the components, applies fixed directions,
 * fills the menu and tells by its return value whether to ask. While the dialog is shown, OnAction
 * passes OK on to OnOk, which alone writes the user's choice back, so a cancel keeps the flags.
 * s_iLastFormat carries the format index over to the next dialog.
 */
#include "plugin/dialogs/user_select.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/options.h"

#include <cstdio>

int CDlg_User_Select_OzmUi::s_iLastFormat = 0;

namespace {

// In the order of the direction flags.
constexpr const char16_t* kCheckNames[KRZ_DIR_COUNT] = {u"check_plus_x",  u"check_minus_x", u"check_plus_y",
                                                        u"check_minus_y", u"check_plus_z",  u"check_minus_z",
                                                        u"check_others"};
constexpr int kHighlightColour = 19;

} // namespace

CDlg_User_Select_OzmUi::CDlg_User_Select_OzmUi() = default;

int CDlg_User_Select_OzmUi::CreateOzmEDialog() {
    CKRZ_OzmeDialog::CreateOzmEDialog();
    for (int d = 0; d < KRZ_DIR_COUNT; ++d) {
        // A component that is missing or of another class gives null, which the later steps skip.
        m_pChecks[d] = dynamic_cast<CKRZ_UICheckbutton*>(FindChild(kCheckNames[d]));
    }
    m_pFormatMenu = dynamic_cast<CKRZ_UIOptionmenu*>(FindChild(u"deftable_list_om"));
    m_pOk = FindChild(u"ok_btn");
    m_pCancel = FindChild(u"cancel_btn");

    const int fixed = g_Options.DIR_DEFAULT;
    if (fixed == 1) {
        m_iDirections[KRZ_DIR_MINUS_Z] = 1;
    } else if (fixed == 2) {
        m_iDirections[KRZ_DIR_PLUS_Z] = 1;
        m_iDirections[KRZ_DIR_MINUS_Z] = 1;
    } else if (fixed == 3) {
        for (int& flag : m_iDirections) {
            flag = 1;
        }
    }
    if (fixed != 0) {
        for (CKRZ_UICheckbutton* check : m_pChecks) {
            if (check) {
                // The qualified call reaches the base's SetState, which enables or disables; the
                // check button's own SetState further down sets the check mark.
                check->CKRZ_TKUIComponent::SetState(KRZ_STATE_DISABLE);
            }
        }
        if (m_pChartCsys) {
            // A refresh keeps the highlight, which a repaint would take away.
            OzmSelectionHighlight(*m_pChartCsys, kHighlightColour);
            OzmWindowRefresh(-1);
        }
    }
    for (int d = 0; d < KRZ_DIR_COUNT; ++d) {
        if (m_pChecks[d]) {
            m_pChecks[d]->SetState(m_iDirections[d]);
        }
    }

    if (m_pFormatMenu && m_pFormats) {
        const int count = static_cast<int>(m_pFormats->GetSize());
        for (int i = 0; i < count; ++i) {
            CKRZ_UIItem::SItem item;
            item.Init();
            std::snprintf(item.name, sizeof item.name, "%i_ROW", i);
            // 255 characters leave room for the closing null in the label's 256.
            btk::u16::copy(item.label, 256, btk::u16::cut(btk::u16::view((*m_pFormats)[i].szTitle), 255));
            m_pFormatMenu->InsertItem(item, -1);
        }
        m_pFormatMenu->SelectIndex(s_iLastFormat);
        m_pFormatMenu->SetVisibleRows(count);
    }
    const bool no_format_choice = g_Options.SELECT_MAIN_TAB == 0 || g_Options.CREATE_TABLE_PER_TYPE == 1;
    if (no_format_choice && m_pFormatMenu) {
        m_pFormatMenu->SetState(KRZ_STATE_DISABLE);
    }
    // With OZM_TK_CONTINUE the dialog is not shown and OnOk does not run: the flags set above are
    // already the answer, and m_iChosenFormat keeps its value.
    return fixed != 0 && no_format_choice ? OZM_TK_CONTINUE : 0;
}

void CDlg_User_Select_OzmUi::OnAction(CKRZ_TKUIComponent* source, int kind) {
    if (kind != KRZ_EVENT_ACTIVATE || !source) {
        return;
    }
    if (source == m_pOk) {
        OnOk();
    } else if (source == m_pCancel) {
        OzmUIDialogExit(m_DialogName.GetUtf8(), OZM_TK_USER_ABORT);
    }
}

void CDlg_User_Select_OzmUi::OnOk() {
    for (int d = 0; d < KRZ_DIR_COUNT; ++d) {
        if (m_pChecks[d]) {
            m_iDirections[d] = m_pChecks[d]->GetState();
        }
    }
    int index = -1;
    if (m_pFormatMenu) {
        if (m_pFormatMenu->GetSelectedIndex(&index) != 0) {
            index = -1;
        }
        m_pFormatMenu->SetValueInt(index);
    }
    // Without a readable selection the index is still -1 and the first format, 0, is taken.
    m_iChosenFormat = index < 0 ? 0 : index;
    s_iLastFormat = m_iChosenFormat;
    OzmUIDialogExit(m_DialogName.GetUtf8(), 0);
}
