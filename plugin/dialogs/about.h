// CDlg_Info_About_OzmUI: the plug-in's about box, filled straight through the host's dialog calls.
#pragma once

class CDlg_Info_About_OzmUI {
public:
    CDlg_Info_About_OzmUI();
    virtual ~CDlg_Info_About_OzmUI() = default;

    // Loads "tvq_info_about" afresh, hooks its buttons and fills its texts; the status of the last
    // host call.
    int Show();
    // The info command's body: the box runs modally above the active window, then the window is
    // repainted and activated again; 1.
    static int Run();

    const char* m_szDialogName;
    char16_t m_szProduct[81];
    char16_t m_szVersion[81];
    char16_t m_szDate[81];
    char16_t m_szDeveloper[81];
    char16_t m_szDeveloperPhone[81];
    char16_t m_szContactMail[81];
    char16_t m_szDeveloperCaption[81];
    char16_t m_szPhoneCaption[81];
    char16_t m_szCountry[81];
};
