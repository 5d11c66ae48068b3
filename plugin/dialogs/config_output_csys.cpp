#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/dialogs/config_output.h"
#include "plugin/holes/utilities.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/extdata.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <string>

CDlg_Config_Output_OzmUi* g_pDlg_Ui = nullptr;

namespace {

constexpr int kViewItemType = 65;
constexpr int kColourStored = 18;
constexpr int kColourUnpicked = 6;

struct SPickFilter {
    const char* filter;
    const char16_t* log;
    const char16_t* rule;
    const char16_t* message;
};

// By the option CSYS_CREATE: 0 select only, 1 create only, 2 select or create.
SPickFilter pick_filter() {
    switch (g_Options.CSYS_CREATE) {
    case 1:
        return {"point,edge_end,curve_end,dwg_view", u"USER CREATE CSYS", u"----------------", u"sel_origin"};
    case 2:
        return {"csys,point,edge_end,curve_end,sldedge,dwg_view", u"USER SELECT OR CREATE CSYS",
                u"--------------------------", u"60csyscreate2"};
    default:
        return {"csys,dwg_view", u"USER SELECT CSYS", u"----------------", u"selcsys_create"};
    }
}

struct SFilterData {
    CDlg_Config_Output_OzmUi* dialog;
    OzmSelection stored;
};

int filter_candidate(OzmSelection candidate, void* data) {
    auto* d = static_cast<SFilterData*>(data);
    return d->dialog->CsysSelectFilter(candidate, &d->stored);
}

bool is_solid(OzmMdl model, int* type) {
    return OzmMdlTypeGet(model, type) == 0 && (*type == OZM_MDL_PART || *type == OZM_MDL_ASSEMBLY);
}

constexpr char16_t kCsysTrailName[] = u"CDlg_Config_Output_OzmUi::UserSelectCsys";

} // namespace

int CDlg_Config_Output_OzmUi::TakeSelection(const OzmModelitem& item) {
    OzmAsmcomppath path{};
    const OzmAsmcomppath* with_path = nullptr;
    if (m_iMode == OZM_MDL_ASSEMBLY) {
        if (OzmAsmcomppathInit(m_pCurrent, nullptr, 0, &path) != 0) {
            return OZM_TK_GENERAL_ERROR;
        }
        with_path = &path;
    }
    return OzmSelectionAlloc(with_path, &item, &m_Csys);
}

int CDlg_Config_Output_OzmUi::CopyInto(OzmSelection from) {
    int status = OzmSelectionCopy(from, &m_Csys);
    if (status != 0) {
        FileData::LogWrite(u"  COPY SELECTION FAILED");
    }
    return status;
}

int CDlg_Config_Output_OzmUi::UserSelectCsys() {
    CKRZ_Text::TrailEnter(kCsysTrailName);
    int status = [this]() -> int {
        m_Csys = nullptr;
        const bool solid = m_iMode == OZM_MDL_PART || m_iMode == OZM_MDL_ASSEMBLY;
        if (solid && g_Options.CSYS_AUTOSELECT == 2) {
            // Every feature of the name is counted: two of them choose nothing.
            CKRZ_Tools::CVisit::SByName by_name;
            btk::u16::copy(by_name.tName, 256, btk::u16::view(g_Options.CSYS_AUTOSELECT_NAME));
            auto same_name = [](OzmModelitem* feature, int status, void* data) -> int {
                auto& wanted = *static_cast<CKRZ_Tools::CVisit::SByName*>(data);
                CKRZ_Tools::CVisit::SByName one;
                btk::u16::copy(one.tName, 256, btk::u16::view(wanted.tName));
                if (CKRZ_Tools::CVisit::SolidFeatGetByName(feature, status, &one) == OZM_TK_E_FOUND) {
                    wanted.Features.Add(*feature);
                }
                return 0;
            };
            OzmModelitem item{};
            if (OzmSolidFeatVisit(m_pCurrent, same_name, nullptr, &by_name) == 0 &&
                by_name.Features.GetSize() == 1 &&
                OzmFeatureGeomitemVisit(&by_name.Features[0], OZM_TYPE_CSYS,
                                        CKRZ_Tools::CVisit::FeatureGeomitemGetFirst, nullptr,
                                        &item) == OZM_TK_E_FOUND &&
                TakeSelection(item) == 0) {
                FileData::LogWrite(u"CSYS AUTOSELECT - BY NAME:");
                FileData::LogWrite(g_Options.CSYS_AUTOSELECT_NAME);
                return 0;
            }
        }
        if (solid && g_Options.CSYS_AUTOSELECT == 1) {
            OzmCsys first{};
            auto stop_at_first = [](OzmCsys* csys, int, void* data) -> int {
                *static_cast<OzmCsys*>(data) = *csys;
                return OZM_TK_USER_ABORT;
            };
            if (OzmSolidCsysVisit(m_pCurrent, stop_at_first, nullptr, &first) == OZM_TK_USER_ABORT &&
                TakeSelection(first) == 0) {
                FileData::LogWrite(u"CSYS AUTOSELECT - FIRST");
                return 0;
            }
        }
        // The user picks.
        ViewExtdataCache().Init(m_pCurrent);
        const SPickFilter rule = pick_filter();
        FileData::LogWrite(rule.log);
        FileData::LogWrite(rule.rule);
        CKRZ_Text::MessageDisplay(rule.message, g_szMsgFile);
        SFilterData data{this, nullptr};
        OzmSelFunctions functions{nullptr, filter_candidate, &data};
        OzmSelection* picks = nullptr;
        int count = 0;
        if (OzmSelect(rule.filter, 1, nullptr, &functions, &picks, &count) != 0 || count != 1) {
            return OZM_TK_USER_ABORT;
        }
        if (data.stored) {
            if (int copied = CopyInto(data.stored)) {
                return copied;
            }
        } else {
            OzmModelitem picked{};
            OzmSelectionModelitemGet(picks[0], &picked);
            const bool take_csys =
                g_Options.CSYS_CREATE == 0 || (g_Options.CSYS_CREATE == 2 && picked.type == OZM_TYPE_CSYS);
            if (!take_csys) {
                return OZM_TK_NOT_IMPLEMENTED; // a new coordinate system from picked geometry
            }
            if (int copied = CopyInto(picks[0])) {
                return copied;
            }
        }
        if (m_iMode == OZM_MDL_DRAWING) {
            if (int found = CUtilities::GetViewIDFromSelection(m_pCurrent, m_Csys, &m_iViewId)) {
                FileData::LogWrite(u"  GET VIEW ID FAILED");
                return found;
            }
        }
        OzmModelitem item{};
        OzmMdl owner = nullptr;
        int type = 0;
        int queried = OzmSelectionModelitemGet(m_Csys, &item);
        if (queried == 0) {
            queried = OzmModelitemMdlGet(&item, &owner);
        }
        if (queried != 0) {
            return queried;
        }
        if (!is_solid(owner, &type)) {
            CKRZ_Text::MessageDisplay(u"nicht_drawingmode", g_szMsgFile);
            return OZM_TK_BAD_INPUTS;
        }
        return 0;
    }();
    CKRZ_Text::TrailLeave(kCsysTrailName);
    return status;
}

int CDlg_Config_Output_OzmUi::CsysSelectFilter(OzmSelection candidate, OzmSelection* stored) {
    OzmModelitem item{};
    OzmSelectionModelitemGet(candidate, &item);
    // Edges come only with the picks that make a new coordinate system, which are not offered yet.
    if (*stored) {
        OzmSelectionUnhighlight(*stored);
        OzmSelectionFree(stored);
        *stored = nullptr;
    }
    if (m_iMode != OZM_MDL_DRAWING) {
        return 0;
    }
    int view_id = -1;
    OzmSelection chart = nullptr;
    if (CUtilities::GetViewIDFromSelection(m_pCurrent, candidate, &view_id) == 0 &&
        CUtilities::GetViewCsysSelection(view_id, &chart) == 0 && chart) {
        OzmModelitem chart_item{};
        OzmSelectionModelitemGet(chart, &chart_item);
        if (chart_item.type == item.type && chart_item.id == item.id && chart_item.owner == item.owner) {
            OzmSelectionFree(&chart);
            return 0;
        }
        OzmSelectionUnhighlight(candidate);
        if (item.type == OZM_TYPE_CSYS) {
            OzmSelectionHighlight(candidate, kColourUnpicked);
        }
        OzmSelectionHighlight(chart, kColourStored);
        *stored = chart;
        CKRZ_Text::MessageDisplay(u"60csysexists", g_szMsgFile);
        return 0;
    }
    CKRZ_Text::MessageDisplay(pick_filter().message, g_szMsgFile);
    return item.type == kViewItemType ? OZM_TK_E_NOT_FOUND : 0;
}

int CDlg_Config_Output_OzmUi::ReplaceViewPlaceholders(char16_t* text) {
    const int number = g_Options.STAVOLEN ? CTabelle::GetViewNumber(m_iViewId) : m_iViewId;
    const std::u16string id = btk::u16::number(number);
    const char16_t first[2] = {m_szViewName[0], 0};
    CKRZ_Tools::CText::ReplaceAll(text, 32, u"<VIEWID>", id.c_str());
    CKRZ_Tools::CText::ReplaceAll(text, 32, u"<VIEWNAME>", m_szViewName);
    CKRZ_Tools::CText::ReplaceAll(text, 32, u"<1STCHARVIEW>", first);
    return 0;
}
