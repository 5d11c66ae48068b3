/*
 * Lets the user choose one colour in a modal dialog, taking and returning it as three fractions
 * while working on it as a packed colour word. Run packs the fractions, opens the dialog through
 * CreateOzmEDialog and unpacks the current word only after a confirmed end. In between, OnAction
 * answers each change of a field or slider. The fields are the leading values: a slider writes
 * into its field first, and UpdateColor then rebuilds the word and the preview from all three
 * fields.
 */
#include "plugin/dialogs/colour.h"
#include "plugin/ui/drawingarea.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdint>
#include <string>

namespace {

// This bit lies above the three colour bytes and marks a word as a set colour, so that black
// differs from 0. CreateOzmEDialog tests it.
constexpr int32_t kColourWord = 0x1000000;
constexpr int kColourConfirmed = 0;
constexpr int kColourCancelled = -3;

// Red takes the lowest byte: red 255, green 128 and blue 0 give 0x10080FF. The masks keep a part
// outside 0 to 255 from spilling into its neighbour.
int32_t colour_word(int red, int green, int blue) {
    return kColourWord | (blue & 0xFF) << 16 | (green & 0xFF) << 8 | (red & 0xFF);
}

// The fraction is cut, not rounded: 0.5 gives 127.
int colour_part(double fraction) {
    return static_cast<int>(fraction * 255);
}

// The colour rides in the application data, so the first showing paints it without the dialog object.
void colour_preview_shown(char* dialog, char* component, OzmAppData data) {
    OzmUIDrawingareaBackgroundcolorSet(dialog, component,
                                       static_cast<int>(reinterpret_cast<std::intptr_t>(data)));
}

} // namespace

// The opening colour starts as set black and stays so when the dialog is created with a word that
// lacks the mark.
CDlg_Color_OzmUi::CDlg_Color_OzmUi() : m_iOpeningColor(kColourWord) {}

int CDlg_Color_OzmUi::Run(double& red, double& green, double& blue) {
    const int32_t colour = colour_word(colour_part(red), colour_part(green), colour_part(blue));
    CDlg_Color_OzmUi dialog;
    dialog.SetResourceName(u"tvq_color");
    int status = dialog.CreateOzmEDialog(colour);
    if (status == 0) {
        status = dialog.Show();
        // The arguments are written only here, so a failed creation or any other end status leaves
        // them alone.
        if (status == kColourConfirmed) {
            red = (dialog.m_iCurrentColor & 0xFF) / 255.0;
            green = ((dialog.m_iCurrentColor >> 8) & 0xFF) / 255.0;
            blue = ((dialog.m_iCurrentColor >> 16) & 0xFF) / 255.0;
        }
    }
    return status;
}

int CDlg_Color_OzmUi::CreateOzmEDialog(int32_t color) {
    // A resource that lacks a part leaves its pointer null; the dialog still opens.
    CKRZ_OzmeDialog::CreateOzmEDialog();
    m_pRedEdit = FindChild(u"r_edit");
    m_pRedSlider = FindChild(u"r_slider");
    m_pGreenEdit = FindChild(u"g_edit");
    m_pGreenSlider = FindChild(u"g_slider");
    m_pBlueEdit = FindChild(u"b_edit");
    m_pBlueSlider = FindChild(u"b_slider");
    // A child of another kind gives null here, like a missing one.
    m_pPreview = dynamic_cast<CKRZ_UIDrawingarea*>(FindChild(u"preview_da"));
    m_pCancel = FindChild(u"cancel_btn");
    m_pOk = FindChild(u"ok_btn");
    if (color & kColourWord) {
        m_iOpeningColor = color;
    }
    m_iCurrentColor = color;
    m_iRed = color & 0xFF;
    m_iGreen = (color >> 8) & 0xFF;
    m_iBlue = (color >> 16) & 0xFF;
    const struct {
        CKRZ_TKUIComponent* edit;
        CKRZ_TKUIComponent* slider;
        int part;
    } parts[] = {{m_pRedEdit, m_pRedSlider, m_iRed},
                 {m_pGreenEdit, m_pGreenSlider, m_iGreen},
                 {m_pBlueEdit, m_pBlueSlider, m_iBlue}};
    for (const auto& p : parts) {
        for (CKRZ_TKUIComponent* component : {p.edit, p.slider}) {
            if (component) {
                component->SetValueInt(p.part);
            }
        }
    }
    const std::string dialog = m_DialogName.GetUtf8();
    OzmUIDrawingareaPostmanagenotifyActionSet(dialog.c_str(), "preview_da", colour_preview_shown,
                                              reinterpret_cast<OzmAppData>(std::intptr_t{m_iCurrentColor}));
    return 0;
}

// All three fields are read again, whichever one changed. A part without a field becomes 0, even
// when its slider exists.
void CDlg_Color_OzmUi::UpdateColor() {
    int* parts[] = {&m_iRed, &m_iGreen, &m_iBlue};
    CKRZ_TKUIComponent* edits[] = {m_pRedEdit, m_pGreenEdit, m_pBlueEdit};
    for (int i = 0; i < 3; ++i) {
        *parts[i] = 0;
        if (edits[i]) {
            edits[i]->GetValue();
            *parts[i] = edits[i]->m_Value.GetInt();
        }
    }
    m_iCurrentColor = colour_word(m_iRed, m_iGreen, m_iBlue);
    const std::string dialog = m_DialogName.GetUtf8();
    OzmUIDrawingareaBgcolorSet(dialog.c_str(), "preview_da", m_iCurrentColor);
    // Clearing repaints the preview with the background colour just set.
    OzmUIDrawingareaClear(dialog.c_str(), "preview_da");
}

void CDlg_Color_OzmUi::OnAction(CKRZ_TKUIComponent* source, int) {
    if (!source) {
        return;
    }
    const struct {
        CKRZ_TKUIComponent* edit;
        CKRZ_TKUIComponent* slider;
        const int* part;
    } channels[] = {{m_pRedEdit, m_pRedSlider, &m_iRed},
                    {m_pGreenEdit, m_pGreenSlider, &m_iGreen},
                    {m_pBlueEdit, m_pBlueSlider, &m_iBlue}};
    for (const auto& c : channels) {
        // The source is not null here, so a component that was not found can match neither test.
        if (source == c.edit) {
            source->GetValue();
            const int typed = source->m_Value.GetInt();
            // The field is limited before UpdateColor reads it. Otherwise the mask in colour_word
            // would turn a typed 300 into 44 instead of 255.
            if (typed < 0) {
                source->SetValueInt(0);
            } else if (typed >= 256) {
                source->SetValueInt(255);
            }
            UpdateColor();
            if (c.slider) {
                // UpdateColor has just renewed this part, so the slider gets the limited value.
                c.slider->SetValueInt(*c.part);
            }
            return;
        }
        if (source == c.slider) {
            source->GetValue();
            if (c.edit) {
                c.edit->SetValueInt(source->m_Value.GetInt());
            }
            UpdateColor();
            return;
        }
    }
    const std::string dialog = m_DialogName.GetUtf8();
    if (source == m_pCancel) {
        m_iCurrentColor = m_iOpeningColor;
        OzmUIDialogExit(dialog.c_str(), kColourCancelled);
    } else if (source == m_pOk) {
        OzmUIDialogExit(dialog.c_str(), kColourConfirmed);
    }
}
