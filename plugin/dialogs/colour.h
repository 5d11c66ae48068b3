// CDlg_Color_OzmUi: a colour set by its red, green and blue parts, each with an input field and a
// slider, shown in a preview. Callers hand the parts as fractions from 0 to 1.
#pragma once

#include "plugin/ui/dialog.h"

#include <cstdint>

class CKRZ_UIDrawingarea;

class CDlg_Color_OzmUi : public CKRZ_OzmeDialog {
public:
    // Runs "tvq_color" modally; 0 with the three parts replaced when confirmed, else the dialog's
    // end status (-3 on cancel) with them unchanged.
    static int Run(double& red, double& green, double& blue);

    CDlg_Color_OzmUi();
    void OnAction(CKRZ_TKUIComponent* source, int kind) override;
    using CKRZ_OzmeDialog::CreateOzmEDialog;
    // The base's creation, then the fields and sliders set to the colour word's parts; 0.
    virtual int CreateOzmEDialog(int32_t color);

    int32_t m_iRed = 0, m_iGreen = 0, m_iBlue = 0;
    int32_t m_iOpeningColor;
    int32_t m_iCurrentColor = 0;
    CKRZ_TKUIComponent* m_pRedEdit = nullptr;
    CKRZ_TKUIComponent* m_pRedSlider = nullptr;
    CKRZ_TKUIComponent* m_pGreenEdit = nullptr;
    CKRZ_TKUIComponent* m_pGreenSlider = nullptr;
    CKRZ_TKUIComponent* m_pBlueEdit = nullptr;
    CKRZ_TKUIComponent* m_pBlueSlider = nullptr;
    CKRZ_UIDrawingarea* m_pPreview = nullptr;
    CKRZ_TKUIComponent* m_pCancel = nullptr;
    CKRZ_TKUIComponent* m_pOk = nullptr;

private:
    // The parts from the three fields' texts, the colour word from them, the preview repainted.
    void UpdateColor();
};
