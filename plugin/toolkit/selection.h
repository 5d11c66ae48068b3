// CKRZ_Selection: operations on host selections: owning model and feature,
// model and parent-assembly selections, equality, and the selection text
// ("1_7_SURFACE_54") with which a selection is stored and rebuilt.
#pragma once

#include "toolkit/api/ozm_types_data.h"

class CKRZ_Selection {
public:
    virtual ~CKRZ_Selection() = default;

    static int DrawingSolidGet(OzmMdl drawing, OzmSelection selection, OzmMdl* solid);
    static int NameGet(OzmSelection selection, char16_t* name);
    static int MdlGet(OzmSelection selection, OzmMdl* model);
    static int GetSelMdlFromSelection(OzmSelection selection, OzmSelection* out);
    // text is an OzmLine.
    static int SelectionToString(OzmSelection selection, char16_t* text);
    static int GetSelectionFromSelectionString(const OzmAsmcomppath* base, const char16_t* text,
                                               OzmSelection* out);
    static int GetParentAssembly(OzmSelection selection, OzmSelection* out);
    static int FeatureGet(OzmSelection selection, OzmModelitem* feature);
    // 0 when both designate the same item in the same path, else -2.
    static int CompareOzmSelection(OzmSelection a, OzmSelection b);
};
