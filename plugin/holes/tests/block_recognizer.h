// Test helpers of the hole tests: the built-in hole types as the configured ones, and a recognizer
// bound to a kormo model with its surfaces of revolution collected, as a collection run does.
#pragma once

#include "host/session.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/entry/records.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "plugin/toolkit/wide.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace tvq::testing {

// Makes `dir` the configuration folder, writes the built-in hole types there and reads them back;
// `count` (may be null) gets how many were read.
inline void load_default_types(const std::filesystem::path& dir, int* count = nullptr) {
    setenv("TVQ_USER_CONFIG_PATH", dir.c_str(), 1);
    ASSERT_EQ(
        CDlg_Cfg_Main_OzmUi::WriteDefaultTypes(tvq::widen((dir / "holechart_types.cfg").string()).c_str()),
        0);
    int read = 0;
    ASSERT_EQ(FileData::ReadDefTypes(&read), 0);
    if (count != nullptr) {
        *count = read;
    }
}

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
