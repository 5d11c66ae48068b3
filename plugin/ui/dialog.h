// CKRZ_OzmeDialog: the base of every plug-in dialog. It loads the host dialog from its resource,
// hooks the OK and cancel buttons ("pb_OK" ends the run with 1, "pb_Cancel" with 0), builds a
// wrapper for every component, runs the dialog modally and gives back its exit status. The wrappers
// outlive the host dialog, so callers read the user's input from them after Show.
#pragma once

#include "plugin/ui/container.h"

class CKRZ_OzmeDialog : public CKRZ_UIComponentContainer, public CKRZ_UITempComponent {
public:
    CKRZ_OzmeDialog();
    ~CKRZ_OzmeDialog() override;

    // The resource name is also the host dialog's name and its first title.
    void SetResourceName(const char16_t* name);
    // -1 without a resource name; otherwise the status of the last step. A derived dialog calls this
    // first, then picks up its wrappers.
    virtual int CreateOzmEDialog();
    // The status the run was ended with.
    int Show();
    // The host dialog is gone: the created flag becomes "NO"; the wrappers stay.
    void DeleteChildren() override;

    bool m_bNameSet = false;
    CKRZ_Value m_Created;
};

// The hooks of "pb_OK" and "pb_Cancel": they end the dialog the host names with 1 or 0.
void KRZ_OkCallback(char* dialog, char* component, OzmAppData data);
void KRZ_CancelCallback(char* dialog, char* component, OzmAppData data);
