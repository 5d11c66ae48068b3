// Test helpers of the hole tests: the built-in hole types as the configured ones and types of a test's
// own, a working folder for a run, a drawing that shows one model, selections picked at a model's top
// level, a recognizer bound to a kormo model with its surfaces of revolution collected as a collection
// run does, and a list of holes freed.
#pragma once

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/session.h"
#include "plugin/base/records.h"
#include "plugin/config/file_data.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/holes/geometrie.h"
#include "plugin/holes/utilities.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace tvq::testing {

// The folder the test program started in. ctest gives every program a scratch folder of its own, so
// folders made under it are never shared with another run of the suite, as fixed names in /tmp are.
inline const std::filesystem::path start_folder = std::filesystem::current_path();

// Makes `dir` the configuration folder, writes the built-in hole types there and reads them back;
// `count` (may be null) gets how many were read.
inline void load_default_types(const std::filesystem::path& dir, int* count = nullptr) {
    setenv("TVQ_USER_CONFIG_PATH", dir.c_str(), 1);
    ASSERT_EQ(CDlg_Cfg_Main_OzmUi::WriteDefaultTypes(
                  btk::u16::widen((dir / "holechart_types.cfg").string()).c_str()),
              0);
    int read = 0;
    ASSERT_EQ(FileData::ReadDefTypes(&read), 0);
    if (count != nullptr) {
        *count = read;
    }
}

// A type the tests configure by name and kind only; its elements stay empty.
inline void add_type(CArray<SDefTypes>& types, std::u16string_view name, std::u16string_view kind) {
    SDefTypes type;
    btk::u16::copy(type.szName, 256, name);
    btk::u16::copy(type.szKind, 256, kind);
    types.Add(type);
}

// The list holds its holes by pointer, and the run's caller owns them.
inline void delete_holes(OzmArray* holes) {
    if (!*holes) {
        return;
    }
    int n = 0;
    OzmArraySizeGet(*holes, &n);
    for (int i = 0; i < n; ++i) {
        delete static_cast<SHoleData**>(*holes)[i];
    }
    OzmArrayFree(holes);
    *holes = nullptr;
}

// A collection run writes its log into the working folder: `dir` becomes that and the configuration
// folder, and `types` gets the built-in hole types read from there.
inline void work_in_with_default_types(const std::filesystem::path& dir, CArray<SDefTypes>& types) {
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    load_default_types(dir);
    if (::testing::Test::HasFatalFailure()) {
        return;
    }
    types.RemoveAll();
    types.Append(FileData::DefTypes());
}

// The drawing a chart goes on: one sheet at scale 1 and view 1, TOP, of the model named `model`.
inline std::unique_ptr<kormo::Model> drawing_showing(const std::string& name, const std::string& model) {
    auto drawing = std::make_unique<kormo::Model>();
    drawing->kind = kormo::ModelKind::drawing;
    drawing->name = name;
    drawing->drawing_models = {model};
    drawing->sheets.push_back({1, 1});
    kormo::View view;
    view.id = 1;
    view.name = "TOP";
    view.model = model;
    drawing->views.push_back(view);
    return drawing;
}

// An item of `model` picked at its top level (an empty component path) and, where `drawing` is
// given, put into that drawing's first view, as the output dialog selects a chart's coordinate system.
inline OzmSelection top_level_selection(kormo::Model* model, int id, int type,
                                        kormo::Model* drawing = nullptr) {
    OzmMdl handle = kormo::handle_of(model);
    OzmModelitem item;
    OzmAsmcomppath path;
    OzmSelection selection = nullptr;
    EXPECT_EQ(OzmModelitemInit(handle, id, type, &item), 0);
    EXPECT_EQ(OzmAsmcomppathInit(handle, nullptr, 0, &path), 0);
    EXPECT_EQ(OzmSelectionAlloc(&path, &item, &selection), 0);
    if (drawing != nullptr) {
        OzmArray views = nullptr;
        EXPECT_EQ(OzmDrawingViewsCollect(kormo::handle_of(drawing), &views), 0);
        EXPECT_EQ(OzmSelectionViewSet(static_cast<OzmView*>(views)[0], &selection), 0);
        OzmArrayFree(&views);
    }
    return selection;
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
