#include "plugin/ui/dialog.h"

#include <string>

CKRZ_OzmeDialog::CKRZ_OzmeDialog() {
    m_iType = KRZ_TYPE_DIALOG;
    m_iContainer = KRZ_CONTAINER_DIALOG;
    m_pParent = this;
    m_pReceiver = this;
    m_Created.SetWide(u"NO");
}

CKRZ_OzmeDialog::~CKRZ_OzmeDialog() {
    m_Created.SetWide(u"NO"); // the host dialog is left as it is
}

void CKRZ_OzmeDialog::SetResourceName(const char16_t* name) {
    m_DialogName.SetWide(name);
    m_Name.SetWide(name);
    SetText(name); // the title fails before the dialog exists; CreateOzmEDialog loads the resource's
    m_bNameSet = true;
}

int CKRZ_OzmeDialog::CreateOzmEDialog() {
    m_Created.SetWide(u"NO");
    if (!m_bNameSet) {
        return OZM_TK_GENERAL_ERROR;
    }
    std::string dialog = m_DialogName.GetUtf8();
    OzmUIDialogDestroy(dialog.c_str()); // an instance left from an earlier run; usually none
    if (OzmUIDialogCreate(dialog.c_str(), dialog.c_str()) == 0) {
        m_Created.SetWide(u"YES");
    }
    // A resource without these buttons still loads; the hook is then refused and that is all.
    OzmUIPushbuttonActivateActionSet(dialog.c_str(), "pb_OK", KRZ_OkCallback, nullptr);
    OzmUIPushbuttonActivateActionSet(dialog.c_str(), "pb_Cancel", KRZ_CancelCallback, nullptr);
    ClearChildren();
    ReadComponents();
    return OzmUIDialogAboveactivewindowSet(dialog.c_str(), 1);
}

int CKRZ_OzmeDialog::Show() {
    std::string dialog = m_DialogName.GetUtf8();
    OzmUIDialogDialogstyleSet(dialog.c_str(), -1); // a style the host refuses leaves its own
    // Without a run (the dialog is missing) nothing was confirmed.
    int status = 0;
    if (OzmUIDialogActivate(dialog.c_str(), &status) != 0) {
        status = 0;
    }
    OzmUIDialogDestroy(dialog.c_str());
    DeleteChildren();
    return status;
}

void CKRZ_OzmeDialog::DeleteChildren() {
    m_Created.SetWide(u"NO");
}

void KRZ_OkCallback(char* dialog, char*, OzmAppData) {
    OzmUIDialogExit(dialog, 1);
}

void KRZ_CancelCallback(char* dialog, char*, OzmAppData) {
    OzmUIDialogExit(dialog, 0);
}
