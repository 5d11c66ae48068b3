// Test helper: binds a recognizer to a kormo model's first coordinate system and collects every
// valid surface of revolution of the model into it, as a collection run does before regions.
#pragma once

#include "host/session.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"

#include <gtest/gtest.h>

namespace tvq::testing {

inline void bind_and_collect_surfaces(kormo::Model* block, CGeometrie& recognizer) {
    OzmMdl model = kormo::handle_of(block);
    OzmModelitem csys;
    ASSERT_EQ(OzmModelitemInit(model, block->csys.at(0).id, OZM_TYPE_CSYS, &csys), 0);
    OzmAsmcomppath path;
    ASSERT_EQ(OzmAsmcomppathInit(model, nullptr, 0, &path), 0);
    ASSERT_EQ(OzmSelectionAlloc(&path, &csys, &recognizer.m_CsysSel), 0);
    ASSERT_EQ(CUtilities::GetTransMatrixFromSelCsys(recognizer.m_CsysSel, recognizer.m_CsysMatrix,
                                                    recognizer.m_CsysMatrixInv),
              0);
    recognizer.m_Model = model;
    ASSERT_EQ(OzmArrayAlloc(0, sizeof(SInnenRotFl*), 1, &recognizer.m_InnenRotFlListe), 0);
    for (const kormo::Surface& s : block->surfaces) {
        OzmModelitem item;
        OzmSelection selection = nullptr;
        ASSERT_EQ(OzmModelitemInit(model, s.id, OZM_TYPE_SURFACE, &item), 0);
        ASSERT_EQ(OzmSelectionAlloc(&path, &item, &selection), 0);
        auto* record = new SInnenRotFl;
        if (CUtilities::GetRotFlFromSelSurface(selection, nullptr, record) == 0) {
            OzmArrayObjectAdd(&recognizer.m_InnenRotFlListe, -1, 1, &record);
        } else {
            delete record;
        }
        OzmSelectionFree(&selection);
    }
    OzmArraySizeGet(recognizer.m_InnenRotFlListe, &recognizer.m_nInnenRotFl);
}

} // namespace tvq::testing
