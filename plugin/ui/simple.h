// The wrapper classes of the single components, so that a dialog holds typed pointers to them.
// Most add nothing to CKRZ_TKUIComponent, whose type switch does the work; a layout and a tab are
// containers, a tab selects its page and a check button reads and sets its state.
#pragma once

#include "plugin/ui/container.h"

class CKRZ_UIInputpanel : public CKRZ_TKUIComponent {};
class CKRZ_UILabel : public CKRZ_TKUIComponent {};
class CKRZ_UIProgressbar : public CKRZ_TKUIComponent {};
class CKRZ_UIPushbutton : public CKRZ_TKUIComponent {};
class CKRZ_UISeparator : public CKRZ_TKUIComponent {};
class CKRZ_UISlider : public CKRZ_TKUIComponent {};
class CKRZ_UISpinbox : public CKRZ_TKUIComponent {};
class CKRZ_UITextarea : public CKRZ_TKUIComponent {};
class CKRZ_UIThumbwheel : public CKRZ_TKUIComponent {};

class CKRZ_UILayout : public CKRZ_UIComponentContainer {
public:
    CKRZ_UILayout() { m_iContainer = KRZ_CONTAINER_LAYOUT; }
};

class CKRZ_UICheckbutton : public CKRZ_TKUIComponent {
public:
    // 1 only when the host reads the state and it is set; every failure gives 0.
    int GetState();
    // Sets (flag not 0) or clears the check; the host's status is not reported.
    void SetState(int flag);
};

class CKRZ_UITab : public CKRZ_UIComponentContainer {
public:
    CKRZ_UITab();
    // Selects the page of that name (cut to 31 bytes).
    int SetSelectedName(const char* page);

    CKRZ_Array<CKRZ_TKUIComponent*> m_Pages; // not owned
    int m_iPageState = 0;
};
