// CDlg_Info_About_OzmUI: the plug-in's about box.
#pragma once

class CDlg_Info_About_OzmUI {
public:
    virtual ~CDlg_Info_About_OzmUI() = default;

    // Shows the box above the active window, then repaints.
    static void Run();
};
