#include "plugin/dialogs/about.h"
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "platform/shell/shell.h"
#include "plugin/config/options.h"
#include "plugin/toolkit/ozme.h"
#include "toolkit/api/ozm_calls.h"

#include <string>

namespace {

// The maker's settings shown and opened by the box.
constexpr const char* kMakerWebSite = "https://tavolix.example.com/";
constexpr const char16_t* kContactMail = u"tavolix@example.com";
constexpr const char16_t* kMakerCountry = u"Germany";

// The release whose host needs the box lifted above its active window.
constexpr int kReleaseAboveActive = 28;

// What the shell opens is the opener's business; a failure opens nothing and is not reported.
void about_open_link(char*, char*, OzmAppData) {
    plat::shell::open_document(kMakerWebSite);
}

void about_open_mail(char*, char*, OzmAppData data) {
    const auto* box = static_cast<const CDlg_Info_About_OzmUI*>(data);
    const std::u16string address =
        u"mailto:" + std::u16string(btk::u16::cut(btk::u16::view(box->m_szContactMail), 249));
    plat::shell::open_document(btk::u16::narrow(address));
}

void about_ok(char* dialog, char*, OzmAppData) {
    OzmUIDialogExit(dialog, 1);
}

} // namespace

CDlg_Info_About_OzmUI::CDlg_Info_About_OzmUI() : m_szDialogName("tvq_info_about") {
    btk::u16::copy(m_szProduct, 81, u"Tavolix");
    btk::u16::copy(m_szVersion, 81, g_Options.VersionTexts[2].View());
    btk::u16::copy(m_szDate, 81, g_Options.VersionTexts[11].View());
    for (char16_t* empty : {m_szDeveloper, m_szDeveloperPhone, m_szDeveloperCaption, m_szPhoneCaption}) {
        empty[0] = 0;
    }
    btk::u16::copy(m_szContactMail, 81, kContactMail);
    btk::u16::copy(m_szCountry, 81, kMakerCountry);
}

int CDlg_Info_About_OzmUI::Show() {
    const char* name = m_szDialogName;
    OzmUIDialogDestroy(name);
    OzmUIDialogCreate(name, name);
    OzmUIPushbuttonActivateActionSet(name, "OK", about_ok, nullptr);
    OzmUIPushbuttonActivateActionSet(name, "CmpBtnLink", about_open_link, nullptr);
    OzmUIPushbuttonActivateActionSet(name, "AppDeveloperMail", about_open_mail, this);
    const struct {
        const char* component;
        const char16_t* text;
    } labels[] = {{"AppName", m_szProduct},
                  {"AppVersion", m_szVersion},
                  {"AppDate", m_szDate},
                  {"lbAppDeveloper", m_szDeveloperCaption},
                  {"AppDeveloper", m_szDeveloper},
                  {"lbAppDeveloperPhone", m_szPhoneCaption},
                  {"AppDeveloperPhone", m_szDeveloperPhone}};
    for (const auto& label : labels) {
        OzmUILabelTextSet(name, label.component, label.text);
    }
    OzmUIPushbuttonTextSet(name, "AppDeveloperMail", m_szContactMail);
    return OzmUILabelTextSet(name, "CmpCountry", m_szCountry);
}

int CDlg_Info_About_OzmUI::Run() {
    CDlg_Info_About_OzmUI box;
    box.Show();
    int window = 0;
    OzmWindowCurrentGet(&window);
    if (CKRZ_OzmE::Release::Get(nullptr)->number == kReleaseAboveActive) {
        OzmUIDialogAboveactivewindowSet(box.m_szDialogName, 1);
    }
    int status = 0;
    OzmUIDialogActivate(box.m_szDialogName, &status);
    OzmUIDialogDestroy(box.m_szDialogName);
    // Repainting is cosmetic; its status changes nothing for the caller.
    OzmWindowRepaint(window);
    OzmWindowActivate(window);
    return 1;
}
