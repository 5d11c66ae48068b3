// View numbers: the user numbers drawing views one pick at a time; each number is the drawing's slot
// "viewnr_<view id>_<number>" and serves the view placeholders and the note placement.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/tabelle.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/tools.h"
#include "toolkit/api/ozm_calls.h"

#include <charconv>
#include <string>

namespace {

bool current_drawing(OzmMdl* drawing) {
    int type = 0;
    return OzmMdlCurrentGet(drawing) == 0 && *drawing && OzmMdlTypeGet(*drawing, &type) == 0 &&
           type == OZM_MDL_DRAWING;
}

int view_id_of(OzmMdl drawing, OzmSelection pick) {
    OzmView view = nullptr;
    int id = -1;
    if (OzmSelectionViewGet(pick, &view) != 0 || !view || OzmDrawingViewIdGet(drawing, view, &id) != 0) {
        return -1;
    }
    return id;
}

} // namespace

int CTabelle::GetViewNumber(int view_id) {
    OzmMdl drawing = nullptr;
    if (!current_drawing(&drawing)) {
        return -1;
    }
    CExtdata* link = CExtdata::Instance();
    int status = CExtdata::Init(link, drawing);
    if (status == OZM_TK_E_NOT_FOUND) {
        return view_id; // no slots at all: no numbers
    }
    if (status != 0) {
        return -1;
    }
    std::u16string prefix = u"viewnr_" + btk::u16::number(view_id) + u"_";
    for (const std::u16string& name : link->m_SlotNames) {
        if (name.starts_with(prefix)) {
            // A number too long for an int (a model may carry any slot) counts as none.
            const std::string rest = btk::u16::to_utf8(name.substr(prefix.size()));
            int number = 0;
            auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), number);
            if (!rest.empty() && error == std::errc() && end == rest.data() + rest.size() && number >= 0) {
                return number;
            }
        }
    }
    return view_id;
}

void CTabelle::DefineViewNumber() {
    OzmMdl drawing = nullptr;
    if (!current_drawing(&drawing)) {
        return;
    }
    CExtdata* link = CExtdata::Instance();
    OzmExtdataClass cls{};
    if (CExtdata::ClassInit(drawing, &cls) != 0) {
        return;
    }
    if (CExtdata::Init(link, drawing) == 0) {
        const std::vector<std::u16string> names = link->m_SlotNames;
        for (const std::u16string& name : names) {
            if (name.starts_with(u"viewnr_")) {
                CExtdata::SlotDelete(&cls, name.c_str());
            }
        }
    }
    CKRZ_Text::MessageDisplay(u"select_first_view", g_szMsgFile);
    for (int number = 1;;) {
        OzmSelection* picks = nullptr;
        int count = 0;
        if (OzmSelect("dwg_view", 1, nullptr, nullptr, &picks, &count) != 0 || count < 1) {
            break;
        }
        int view_id = view_id_of(drawing, picks[0]);
        if (view_id < 0) {
            continue;
        }
        std::u16string line = u"Ansicht " + btk::u16::number(view_id) + u" wird Nummer " +
                              btk::u16::number(number) + u" zugewiesen";
        FileData::LogWrite(line.c_str());
        CKRZ_Text::MessageDisplay(line.c_str(), g_szMsgFile);
        std::u16string slot = u"viewnr_" + btk::u16::number(view_id) + u"_" + btk::u16::number(number);
        CExtdata::SlotWrite(&cls, slot.c_str(), btk::u16::number(number).c_str());
        ++number;
        CKRZ_Text::MessageDisplay(u"select_next_view", g_szMsgFile);
    }
    CKRZ_Text::MessageDisplay(u"benutzerabbruch", g_szMsgFile);
}

void CTabelle::ReplaceViewPlaceholders(int view_id, const char16_t* view_name, char16_t* text) {
    const int number = g_Options.STAVOLEN ? GetViewNumber(view_id) : view_id;
    const std::u16string id = btk::u16::number(number);
    const char16_t first[2] = {view_name[0], 0};
    CKRZ_Tools::CText::ReplaceAll(text, 32, u"<VIEWID>", id.c_str());
    CKRZ_Tools::CText::ReplaceAll(text, 32, u"<VIEWNAME>", view_name);
    CKRZ_Tools::CText::ReplaceAll(text, 32, u"<1STCHARVIEW>", first);
}
