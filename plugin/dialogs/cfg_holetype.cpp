// The configuration dialog's hole-type page: the list of hole types and, for the current one, its
// name, kind, elements with their conditions and colours, parameters, directions and NC texts. Every
// edit goes to the dialog's copy of the hole types; the frame writes them on OK.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/host_binding.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/dialogs/cfg_pages.h"
#include "plugin/dialogs/colour.h"
#include "plugin/tables/tabelle.h"
#include "plugin/ui/drawingarea.h"
#include "plugin/ui/simple.h"
#include "plugin/ui/table.h"
#include "toolkit/api/ozm_calls.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

using cfg_pages::dialog_of;
using cfg_pages::find_as;

namespace {

// Two event routes feed the page: wrapped widgets arrive in OnHoleTypePageAction and are matched
// by name, while table cells and the colour menu call static functions that recover the dialog
// from their data pointer. Both work on m_HoleTypes through m_iCurrentType and m_iCurrentElement,
// where -1 means none. ShowHoleType loads a type into the widgets and rebuilds the element rows;
// cell names start with the element's index, which the cell callbacks read back. List and array
// change in step, because a list position serves as an array index. Element edits and a change of
// kind end in DrawTypePicture.
constexpr int kRowSelected = 26;
constexpr int kRowPlain = 15;
constexpr const char kElementTable[] = "element_list";
constexpr const char kUdfColour[] = "udf_color_da";
constexpr const char kColourDelete[] = "color_delete_btn";
constexpr const char kColourRequired[] = "color_requirement_ckb";

// The seven direction flags' check buttons, in the flags' order.
constexpr const char16_t* kDirectionButtons[7] = {u"check_plus_x",  u"check_minus_x", u"check_plus_y",
                                                  u"check_minus_y", u"check_plus_z",  u"check_minus_z",
                                                  u"check_others"};

// The element table's columns with the template copied into their cells.
struct ElementColumn {
    const char* column;
    // The part after the last underscore matters as well: PlaceCellComponent takes the "_ip" of
    // "mass1_ip" to decide which events get the callback.
    const char* templ;
    OzmUIAction callback;
};

// The condition slot of a cell: the longer column names first, so "mass11" is not read as "mass1".
constexpr struct {
    const char* column;
    // Slots 0 to 2 belong to the mass1 columns and 3 to 5 to the mass2 columns; the same number
    // indexes szNames and iOperator and selects the limit and the condition text.
    int slot;
} kConditionSlots[] = {{"mass11", 1}, {"mass12", 2}, {"mass21", 4},
                       {"mass22", 5}, {"mass1", 0},  {"mass2", 3}};

bool contains(std::u16string_view text, std::u16string_view part) {
    return text.find(part) != std::u16string_view::npos;
}

// Returns a reference so that the condition parser can write straight into the element. Slots
// count from 0 and the fields from 1, so slot 4 ("mass21") gives dLimit5. The slot must lie in 0
// to 5, since nothing checks it here.
double& limit_of(SElement& e, int slot) {
    double* limits[6] = {&e.dLimit1, &e.dLimit2, &e.dLimit3, &e.dLimit4, &e.dLimit5, &e.dLimit6};
    return *limits[slot];
}

// Uses the numbering of limit_of, so slot 3 gives GetConditionText4. Slot 5 falls to the default
// branch, which also means that each path returns a value.
CString condition_text(const SElement& e, int slot) {
    switch (slot) {
    case 0:
        return e.GetConditionText1();
    case 1:
        return e.GetConditionText2();
    case 2:
        return e.GetConditionText3();
    case 3:
        return e.GetConditionText4();
    case 4:
        return e.GetConditionText5();
    default:
        return e.GetConditionText6();
    }
}

// Gives names such as "3_color". It must build them just as PlaceCellComponent does, or calls that
// address a cell by this name would miss it.
std::string cell_name(int row, const char* column) {
    return std::to_string(row) + "_" + column;
}

// The input panel's whole text; empty when the host has none.
std::u16string panel_text(const char* dialog, const char* component) {
    char16_t* text = nullptr;
    std::u16string out;
    if (OzmUIInputpanelValueGet(dialog, component, &text) == 0 && text) {
        out = btk::u16::view(text);
    }
    // The release stands outside the success test, so a string handed over along with an error
    // status is freed too. By now the result holds its own copy of the characters.
    if (text) {
        OzmWstringFree(text);
    }
    return out;
}

// Buttons have a branch of their own; any other type is treated as a check button, so a new kind
// of widget needs its own case before it can be passed here.
void set_enabled(const char* dialog, const char* component, bool enabled, int type) {
    switch (type) {
    case KRZ_TYPE_PUSHBUTTON:
        enabled ? OzmUIPushbuttonEnable(dialog, component) : OzmUIPushbuttonDisable(dialog, component);
        break;
    default:
        enabled ? OzmUICheckbuttonEnable(dialog, component) : OzmUICheckbuttonDisable(dialog, component);
        break;
    }
}

// The element of a cell callback's component, made current; -1 without a current type or outside
// the elements.
int touched_element(CDlg_Cfg_Main_OzmUi& dialog, const char* component) {
    // The type is tested first because TouchElement indexes m_HoleTypes with m_iCurrentType and
    // does not check it.
    return dialog.m_iCurrentType < 0 ? -1 : dialog.TouchElement(component);
}

// After an edit of an element: the picture again and the element's row highlighted.
void element_edited(CDlg_Cfg_Main_OzmUi& dialog, int row) {
    // Callers store the edit before they come here, as the picture is drawn anew from the hole
    // type's data.
    dialog.DrawTypePicture();
    dialog.SetRowColours(dialog.m_pElementList, row);
}

} // namespace

// Looks up the page's widgets once and hooks up the events that go straight to static functions.
// The other methods test most of these pointers before use, so a layout that lacks a widget loses
// just that part of the page.
void CDlg_Cfg_Main_OzmUi::FindHoleTypePage() {
    m_pDefTypesList = find_as<CKRZ_UIList>(*this, u"deftypes_list");
    m_pElementList = find_as<CKRZ_UITable>(*this, u"element_list");
    m_pPicture = find_as<CKRZ_UIDrawingarea>(*this, u"DrawingArea1");
    m_pUdfColor = find_as<CKRZ_UIDrawingarea>(*this, u"udf_color_da");
    m_pParameterList = find_as<CKRZ_UIList>(*this, u"parameter_list");
    // The UTF-8 string has to stay alive for the whole method, since d points into it.
    const std::string dialog = m_DialogName.GetUtf8();
    const char* d = dialog.c_str();
    // A refused registration leaves that event unheard; the page still works without it.
    OzmUIPushbuttonActivateActionSet(d, "color_asign_btn", OnColorAssign, this);
    OzmUIPushbuttonActivateActionSet(d, kColourDelete, OnColorDelete, this);
    OzmUICheckbuttonActivateActionSet(d, kColourRequired, OnColorRequirement, this);
    // The picture is drawn on demand: once when the area is first managed and again after each
    // resize, both through the static overload that forwards to the dialog.
    OzmUIDrawingareaResizeActionSet(d, "DrawingArea1", DrawTypePicture, this);
    OzmUIDrawingareaPostmanagenotifyActionSet(d, "DrawingArea1", DrawTypePicture, this);
    if (m_pUdfColor) {
        // This click comes back through OnHoleTypePageAction, where the route for "udf_color_da"
        // leads to ChooseUdfColor; it does not use a static callback as the table's colour cells
        // do.
        m_pUdfColor->SetAction(KRZ_LeftButtonActivateCallback, m_pUdfColor, KRZ_EVENT_LBUTTON_ACTIVATE);
    }
    // The colour menu is a layout that stands in for a pop-up menu: out of sight until a right click.
    if (CKRZ_TKUIComponent* menu = FindChild(u"popup_color_menu")) {
        menu->SetState(KRZ_STATE_HIDE);
    }
}

// Returns true when the source belongs to this page, even if nothing had to be done. The route
// table is tried first, then the direction buttons, the two move buttons and last the components
// that need no action here.
bool CDlg_Cfg_Main_OzmUi::OnHoleTypePageAction(CKRZ_TKUIComponent* source, int kind) {
    using cfg_pages::kAnyEvent;
    static const cfg_pages::Route routes[] = {
        {u"deftypes_list", KRZ_EVENT_SELECT, &CDlg_Cfg_Main_OzmUi::SelectHoleType},
        {u"deftype_name", kAnyEvent, &CDlg_Cfg_Main_OzmUi::RenameHoleType},
        {u"holetype_new_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::NewHoleType},
        {u"holetype_del_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::DeleteHoleType},
        {u"holetype_copy_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::CopyHoleType},
        {u"parameter_list", kAnyEvent, &CDlg_Cfg_Main_OzmUi::SelectParameter},
        {u"parameter_name", kAnyEvent, &CDlg_Cfg_Main_OzmUi::EditParameter},
        {u"parameter_new_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::NewParameter},
        {u"parameter_del_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::DeleteParameter},
        {u"udf_edit", kAnyEvent, &CDlg_Cfg_Main_OzmUi::SetUdfName},
        {u"udf_diameter_edit", kAnyEvent, &CDlg_Cfg_Main_OzmUi::SetUdfDiameter},
        {u"udf_color_da", KRZ_EVENT_LBUTTON_ACTIVATE, &CDlg_Cfg_Main_OzmUi::ChooseUdfColor},
        {u"element_new_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::NewElement},
        {u"element_del_button", kAnyEvent, &CDlg_Cfg_Main_OzmUi::DeleteElement},
        {u"holetype_radio", kAnyEvent, &CDlg_Cfg_Main_OzmUi::SetHoleKind},
        {u"ncheadline", kAnyEvent, &CDlg_Cfg_Main_OzmUi::SetNcHeadline},
        {u"ncrepeat", kAnyEvent, &CDlg_Cfg_Main_OzmUi::SetNcRepeat},
        {u"ncfooter", kAnyEvent, &CDlg_Cfg_Main_OzmUi::SetNcFooter},
        {u"userformat", kAnyEvent, &CDlg_Cfg_Main_OzmUi::SetUserFormat},
    };
    if (cfg_pages::dispatch(*this, routes, std::size(routes), source, kind)) {
        return true;
    }
    const auto is = [&](const char16_t* name) { return cfg_pages::named(source, name); };
    for (int flag = 0; flag < 7; ++flag) {
        // The position in the name table is the flag's index, so "check_plus_y" as the third entry
        // sets flag 2. Reordering the names would change which direction a button stores.
        if (is(kDirectionButtons[flag])) {
            SetDirectionFlag(flag, source);
            return true;
        }
    }
    if (is(u"holetype_up_button")) {
        // A click on the first type, or with no type current, is still reported as handled; it
        // just moves nothing.
        if (m_iCurrentType > 0) {
            MoveHoleType(m_iCurrentType, m_iCurrentType - 1);
        }
        return true;
    }
    if (is(u"holetype_down_button")) {
        // With four types the last index is 3 and 3 < 3 fails, so the bottom entry stays where it
        // is.
        if (m_iCurrentType >= 0 && m_pDefTypesList && m_iCurrentType < m_pDefTypesList->GetCount() - 1) {
            MoveHoleType(m_iCurrentType, m_iCurrentType + 1);
        }
        return true;
    }
    // These are claimed without any work; the picture's redraws and the table cells' edits arrive
    // through their own registered callbacks.
    return is(u"DrawingArea1") || is(u"element_list") || is(u"holetypes") || is(u"hole_elements_udf_tab");
}

// Builds the list entry from the type and leaves the type untouched. A BLIND type with a CYLINDER
// and a CONE gets the help text "BLIND" followed by one indented line for each element, and the
// picture "tvq_images/cfg_types_blind.png". The caller supplies the internal name, by which the
// list later finds the entry.
void CDlg_Cfg_Main_OzmUi::MakeHoleTypeItem(const SDefTypes& type, const char* name,
                                           CKRZ_UIItem::SItem& item) const {
    item.Init();
    std::snprintf(item.name, sizeof item.name, "%s", name);
    btk::u16::copy(item.label, 256, btk::u16::view(type.szName));
    const std::u16string_view kind = btk::u16::view(type.szKind);
    std::u16string help(kind);
    // The kind of a UDF type carries a name, as in "UDF#M8", so it is recognised by what it
    // contains. Such types show no elements in the help text and share one picture, since no file
    // could match each name.
    const bool udf = contains(kind, u"UDF");
    if (!udf) {
        for (INT_PTR e = 0; e < type.Elements.GetSize(); ++e) {
            help += u"\n   - ";
            help += btk::u16::view(type.Elements[e].szKind);
        }
    }
    btk::u16::copy(item.helpText, 256, help);
    // The pictures are installed under lower-case names, so the kind names its picture in lower case.
    std::string lower = btk::u16::narrow(kind);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string image =
        udf ? std::string("tvq_images/cfg_types_udf.png") : "tvq_images/cfg_types_" + lower + ".png";
    std::snprintf(item.image, sizeof item.image, "%s", image.c_str());
}

// Maps the kind of an element to its picture, with a "_check" variant for the reference element.
// CONE and TORUS have no such variant, and an unknown kind gives an empty name. The index must be
// valid; an iMainElement of -1 matches no element, so nothing is marked then.
std::string CDlg_Cfg_Main_OzmUi::GetElementImageName(const SDefTypes& type, int element) {
    const std::u16string_view kind = btk::u16::view(type.Elements[element].szKind);
    const char* check = element == type.iMainElement ? "_check" : "";
    if (kind == u"CONE") {
        return "tvq_images/elem_cone.gif";
    }
    if (kind == u"CYLINDER" || kind == u"RADIUS") {
        return std::string("tvq_images/elem_cylinder") + check + ".gif";
    }
    if (kind == u"THREAD") {
        return std::string("tvq_images/elem_thread") + check + ".gif";
    }
    if (kind == u"THREAD_B") {
        return std::string("tvq_images/elem_thread_b") + check + ".gif";
    }
    return kind == u"TORUS" ? "tvq_images/elem_torus.gif" : "";
}

// Reads the entry first to keep its internal name, because SetItem addresses entries by name and
// not by position. After insertions the two differ: an entry called "3_new" may stand at position
// 1.
void CDlg_Cfg_Main_OzmUi::ReplaceHoleTypeItem() {
    CKRZ_UIItem::SItem item;
    if (m_pDefTypesList && m_pDefTypesList->GetItemAt(m_iCurrentType, &item) == 0) {
        const std::string name = item.name;
        MakeHoleTypeItem(m_HoleTypes[m_iCurrentType], name.c_str(), item);
        m_pDefTypesList->SetItem(name.c_str(), item);
    }
}

void CDlg_Cfg_Main_OzmUi::FillHoleTypeList() {
    // The count is stored before the test for the list, so it is right even when the layout has no
    // list widget.
    m_iShownTypeCount = static_cast<int32_t>(m_HoleTypes.GetSize());
    if (!m_pDefTypesList) {
        return;
    }
    m_pDefTypesList->Reset();
    for (int i = 0; i < m_iShownTypeCount; ++i) {
        CKRZ_UIItem::SItem item;
        MakeHoleTypeItem(m_HoleTypes[i], std::to_string(i).c_str(), item);
        m_pDefTypesList->InsertItem(item, -1);
    }
    // Without this reset ShowHoleType(0) would return at once if type 0 had been current before,
    // and the page would keep showing the old data.
    m_iCurrentType = -1;
    m_pDefTypesList->SelectIndex(0);
    ShowHoleType(0);
}

// Makes a type current and loads its data into the page's widgets. An index of -1 means reload the
// current type, which NewElement and DeleteElement use after changing the elements. Asking for the
// type already shown does nothing, so callers that need a full reload by index first set
// m_iCurrentType to -1.
void CDlg_Cfg_Main_OzmUi::ShowHoleType(int index) {
    if (index == m_iCurrentType) {
        return;
    }
    if (index != -1) {
        m_iCurrentType = index;
    }
    // The index may come from an empty list or an earlier state, so it is checked against the
    // array before anything is read.
    if (m_iCurrentType < 0 || m_iCurrentType >= m_HoleTypes.GetSize() || !m_pDefTypesList) {
        return;
    }
    SDefTypes& type = m_HoleTypes[m_iCurrentType];
    const std::string dialog = m_DialogName.GetUtf8();
    // The rows are about to be rebuilt, so an element index from before could point at another
    // element or past the end.
    m_iCurrentElement = -1;
    ReplaceHoleTypeItem();
    CKRZ_UIItem::SItem item;
    if (CKRZ_TKUIComponent* name = FindChild(u"deftype_name")) {
        name->SetValue(type.szName);
    }
    if (m_pElementList) {
        // Rows are named by element index. Building them all anew keeps names and indexes equal
        // after an insertion or a deletion.
        m_pElementList->DeleteAllRows();
        for (INT_PTR e = 0; e < type.Elements.GetSize(); ++e) {
            AddElementRow(static_cast<int>(e));
        }
    }
    if (m_pParameterList) {
        m_pParameterList->Reset();
        for (INT_PTR p = 0; p < type.Parameters.GetSize(); ++p) {
            const SParameter& parameter = type.Parameters[p];
            std::u16string label(btk::u16::view(parameter.szName));
            // A parameter with a required value is listed as "name=value", the form EditParameter
            // takes apart again; one without shows its name alone.
            if (parameter.szRequired[0]) {
                label += u"=";
                label += btk::u16::view(parameter.szRequired);
            }
            item.Init();
            std::snprintf(item.name, sizeof item.name, "%i_param", static_cast<int>(p));
            btk::u16::copy(item.label, 256, label);
            m_pParameterList->InsertItem(item, -1);
        }
    }
    // The list was refilled with nothing selected by this code, so the edit field must not go on
    // showing a parameter of the previous type.
    if (CKRZ_TKUIComponent* name = FindChild(u"parameter_name")) {
        name->SetValue(u"");
    }
    for (int flag = 0; flag < 7; ++flag) {
        if (auto* button = find_as<CKRZ_UICheckbutton>(*this, kDirectionButtons[flag])) {
            button->SetState(type.iDirections[flag]);
        }
    }
    const std::u16string_view kind = btk::u16::view(type.szKind);
    auto* tab = find_as<CKRZ_UITab>(*this, u"hole_elements_udf_tab");
    // These two kinds are described by elements and show the element tab. Any other kind is
    // handled as a UDF.
    if (kind == u"THRU" || kind == u"BLIND") {
        KRZ_SelectOneName(KRZ_TYPE_RADIOGROUP, dialog.c_str(), "holetype_radio",
                          btk::u16::narrow(kind).c_str());
        if (tab) {
            tab->SetSelectedName("hole_element_layout");
        }
    } else {
        KRZ_SelectOneName(KRZ_TYPE_RADIOGROUP, dialog.c_str(), "holetype_radio", "UDF");
        if (tab) {
            tab->SetSelectedName("udf_layout");
        }
        if (!contains(kind, u"#")) {
            // A kind without '#' gets the type's own name, so "UDF" on a type named "M8" becomes
            // "UDF#M8". This changes the stored type merely by showing it, and it must precede the
            // udf_edit step, which reads the name out of the kind.
            btk::u16::copy(type.szKind, 256, u"UDF#" + std::u16string(btk::u16::view(type.szName)));
        }
        if (CKRZ_TKUIComponent* udf = FindChild(u"udf_edit")) {
            const std::u16string_view udf_kind = btk::u16::view(type.szKind);
            // Skips the four characters of "UDF#", so "UDF#M8" shows "M8". The min matters for a
            // kind shorter than four characters: substr throws when the start lies past the end,
            // while a start at the end gives an empty text.
            udf->SetValue(std::u16string(udf_kind.substr(std::min<std::size_t>(4, udf_kind.size()))).c_str());
        }
        if (CKRZ_TKUIComponent* diameter = FindChild(u"udf_diameter_edit")) {
            diameter->SetValue(type.szUdfDiameter);
        }
        ShowUdfColorState();
    }
    const char16_t* texts[4] = {u"ncheadline", u"ncrepeat", u"ncfooter", u"userformat"};
    // The order matches the names above: NcTexts 0 is the headline, 1 the repeated part and 2 the
    // footer, as in the setters that write them back.
    const CString* values[4] = {&type.NcTexts[0], &type.NcTexts[1], &type.NcTexts[2], &type.UserFormat};
    for (int i = 0; i < 4; ++i) {
        if (CKRZ_TKUIComponent* component = FindChild(texts[i])) {
            component->SetValue(values[i]->GetString());
        }
    }
    DrawTypePicture();
}

// Brings the UDF colour field and the two colour menu buttons into line with the current type. It
// indexes m_HoleTypes without a check, so a type must be current.
void CDlg_Cfg_Main_OzmUi::ShowUdfColorState() {
    const SDefTypes& type = m_HoleTypes[m_iCurrentType];
    if (m_pUdfColor) {
        DrawColorCell(*m_pUdfColor, type.iUdfColorState, type.UdfColor, type.iColorCheck);
    }
    const std::string dialog = m_DialogName.GetUtf8();
    const bool set = type.iUdfColorState == cfg_pages::kColourSet;
    OzmUICheckbuttonUnset(dialog.c_str(), kColourRequired);
    set_enabled(dialog.c_str(), kColourDelete, set, KRZ_TYPE_PUSHBUTTON);
    set_enabled(dialog.c_str(), kColourRequired, set, KRZ_TYPE_CHECKBUTTON);
    // A UDF's colour is never a requirement one can set here.
    set_enabled(dialog.c_str(), kColourRequired, false, KRZ_TYPE_CHECKBUTTON);
}

// Adds the table row for one element and fills its cells. Rows must be added in ascending order,
// since each one is placed after the row of the element before it. The table pointer must not be
// null for a later element.
void CDlg_Cfg_Main_OzmUi::AddElementRow(int element) {
    SDefTypes& type = m_HoleTypes[m_iCurrentType];
    SElement& e = type.Elements[element];
    const std::string dialog = m_DialogName.GetUtf8();
    std::string row = std::to_string(element);
    char after[KRZ_NAME_SIZE] = {};
    // The host inserts after a named row, so the name of the row above is fetched. The first
    // element has none and passes a null pointer instead.
    if (element > 0) {
        m_pElementList->GetRowName(element - 1, after);
    }
    char* rows[] = {row.data()};
    OzmUITableRowsInsert(dialog.c_str(), kElementTable, element > 0 ? after : nullptr, 1, rows);
    // The first element of a type is never a thread.
    if (element == 0 && contains(btk::u16::view(e.szKind), u"THREAD")) {
        // The correction is written to the stored element, not just to the cell, so the option
        // menu, the picture and the data agree.
        btk::u16::copy(e.szKind, 32, u"CYLINDER");
    }
    // The first row takes a different option menu template from the others, in keeping with the
    // rule about threads above.
    const ElementColumn columns[] = {
        {"image", "image_btn", OnReferenceElement},
        {"element", element == 0 ? "element_first_om" : "element_all_om", OnElementType},
        {"mass1", "mass1_ip", OnElementCondition},
        {"mass11", "mass11_ip", OnElementCondition},
        {"mass12", "mass12_ip", OnElementCondition},
        {"mass2", "mass2_ip", OnElementCondition},
        {"mass21", "mass21_ip", OnElementCondition},
        {"mass22", "mass22_ip", OnElementCondition},
        {"color", "color_da", ChooseElementColor},
    };
    for (const ElementColumn& column : columns) {
        if (PlaceCellComponent(m_pElementList, row.c_str(), column.column, column.templ, column.callback) !=
            0) {
            // A cell that could not be placed is left out on its own; the remaining columns of the
            // row are still filled.
            continue;
        }
        const std::string cell = row + "_" + column.column;
        const char* c = cell.c_str();
        if (std::strcmp(column.column, "image") == 0) {
            SetElementImage(element);
        } else if (std::strcmp(column.column, "element") == 0) {
            KRZ_SelectOneName(KRZ_TYPE_OPTIONMENU, dialog.c_str(), c, btk::u16::narrow(e.szKind).c_str());
        } else if (std::strcmp(column.column, "color") == 0) {
            // A drawing area has to be painted again whenever it appears or changes size, so the
            // cell gets its own redraw callbacks besides the first drawing below.
            OzmUIDrawingareaPostmanagenotifyActionSet(dialog.c_str(), c, RedrawColorCell, this);
            OzmUIDrawingareaResizeActionSet(dialog.c_str(), c, RedrawColorCell, this);
            OzmUIDrawingareaRbuttonarmActionSet(dialog.c_str(), c, ShowColorMenu, this);
            OzmUIDrawingareaEnterActionSet(dialog.c_str(), c, ClearElementColor, this);
            DrawElementColorCell(c);
        } else {
            // Looks for the column by exact name, so the order of the slot table plays no part
            // here, unlike in OnElementCondition.
            for (const auto& slot : kConditionSlots) {
                if (std::strcmp(column.column, slot.column) == 0) {
                    OzmUIInputpanelValueSet(dialog.c_str(), c, condition_text(e, slot.slot).GetString());
                    break;
                }
            }
        }
    }
}

// Puts a copy of a template component into a cell and names it row, underscore, column, for
// instance "2_mass11". Returns 0 on success, otherwise the host's status or OZM_TK_E_NOT_FOUND
// without a table. The callbacks depend on this name, as it is their only hint to the element and
// the column.
int CDlg_Cfg_Main_OzmUi::PlaceCellComponent(CKRZ_UITable* table, const char* row, const char* column,
                                            const char* templ, OzmUIAction callback) {
    if (!table) {
        return OZM_TK_E_NOT_FOUND;
    }
    const std::string dialog = m_DialogName.GetUtf8();
    const std::string table_name = table->m_Name.GetUtf8();
    const std::string name = std::string(row) + "_" + column;
    const char* d = dialog.c_str();
    const char* t = table_name.c_str();
    // Nothing there to delete is no failure.
    OzmUITableCellComponentDelete(d, t, row, column);
    OzmUITableComponentDelete(d, t, name.c_str());
    // If the cell accepts the name directly, the method ends here, without copying the template or
    // registering the callback.
    if (OzmUITableCellComponentNameSet(d, t, row, column, name.c_str()) == 0) {
        return 0;
    }
    if (int status = OzmUITableCellComponentCopy(d, t, row, column, d, templ, name.c_str()); status != 0) {
        return status;
    }
    // For "element_first_om" this leaves "_om". The template name must contain an underscore:
    // without one rfind returns npos and substr throws.
    const std::string_view suffix = std::string_view(templ).substr(std::string_view(templ).rfind('_'));
    const char* n = name.c_str();
    if (suffix == "_btn") {
        OzmUIPushbuttonActivateActionSet(d, n, callback, this);
    } else if (suffix == "_om") {
        OzmUIOptionmenuSelectActionSet(d, n, callback, this);
    } else if (suffix == "_ip") {
        // All three events run the same callback. Focus alone therefore makes the row current and
        // highlights it, and typed text is stored as it comes in rather than after a final Enter.
        OzmUIInputpanelFocusinActionSet(d, n, callback, this);
        OzmUIInputpanelInputActionSet(d, n, callback, this);
        OzmUIInputpanelActivateActionSet(d, n, callback, this);
    } else if (suffix == "_da") {
        OzmUIDrawingareaLbuttonactivateActionSet(d, n, callback, this);
    }
    return 0;
}

// Sets the background of all rows, which also removes the highlight from the row selected before.
// A selected value of -1 leaves no row highlighted.
void CDlg_Cfg_Main_OzmUi::SetRowColours(CKRZ_UITable* table, int selected) {
    if (!table) {
        return;
    }
    const int rows = table->GetRowCount();
    for (int r = 0; r < rows; ++r) {
        table->SetRowBackground(r, r == selected ? kRowSelected : kRowPlain);
    }
}

void CDlg_Cfg_Main_OzmUi::SetElementImage(int element) {
    const SDefTypes& type = m_HoleTypes[m_iCurrentType];
    // OnReferenceElement passes the former reference element, which is -1 when there was none, so
    // an index outside the elements must be harmless.
    if (element < 0 || element >= type.Elements.GetSize()) {
        return;
    }
    const std::string dialog = m_DialogName.GetUtf8();
    const std::string cell = cell_name(element, "image");
    OzmUIPushbuttonBitmapSet(dialog.c_str(), cell.c_str(), GetElementImageName(type, element).c_str());
    const std::u16string_view kind = btk::u16::view(type.Elements[element].szKind);
    // These are the kinds that have a "_check" picture in GetElementImageName. Only they can be
    // clicked to become the reference element, so both places must be changed together.
    const bool enabled = kind == u"CYLINDER" || kind == u"RADIUS" || kind == u"THREAD" || kind == u"THREAD_B";
    set_enabled(dialog.c_str(), cell.c_str(), enabled, KRZ_TYPE_PUSHBUTTON);
}

// Paints a colour field in one of two forms. A set colour fills the background, with two short
// horizontal lines like an equals sign if it is required; without a colour the field is cleared
// and crossed by one diagonal.
void CDlg_Cfg_Main_OzmUi::DrawColorCell(CKRZ_UIDrawingarea& area, int kind, const double* rgb, int required) {
    if (kind == cfg_pages::kColourSet) {
        area.SetBackgroundColor(cfg_pages::colour_word(rgb));
        if (required == 1) {
            area.Clear();
            area.SetFgColor(0);
            area.DrawLine({4, 6}, {12, 6});
            area.DrawLine({4, 10}, {12, 10});
        }
        return;
    }
    // The size is asked for before drawing because the diagonal runs to m_Width and m_Height, and
    // the cell may have been resized since the last time.
    area.GetSize();
    area.SetBgColor();
    area.Clear();
    area.SetFgColor(0);
    area.DrawLine({0, 0}, {area.m_Width.GetInt(), area.m_Height.GetInt()});
}

void CDlg_Cfg_Main_OzmUi::DrawElementColorCell(const char* cell) {
    // The leading number of a name such as "2_color" is the element's index. It is checked because
    // a redraw may name a row that the current type does not have.
    const int e = cfg_pages::leading_number(cell);
    const SDefTypes& type = m_HoleTypes[m_iCurrentType];
    if (e < 0 || e >= type.Elements.GetSize()) {
        return;
    }
    // The cell has no lasting wrapper object, so one is set up on the stack and bound to the cell
    // by name for this one drawing.
    CKRZ_UIDrawingarea area;
    cfg_pages::name_wrapper(area, m_DialogName.GetUtf8(), cell, KRZ_TYPE_DRAWINGAREA);
    const SElement& element = type.Elements[e];
    DrawColorCell(area, element.iColorState, element.Color, element.iColorCheck);
}

// Makes the element named by a cell current and returns its index, or -1 if the name points
// outside the elements. In that case the former current element is dropped as well. The caller
// must make sure that a type is current.
int CDlg_Cfg_Main_OzmUi::TouchElement(const char* component) {
    const int e = cfg_pages::leading_number(component);
    const bool inside = e >= 0 && e < m_HoleTypes[m_iCurrentType].Elements.GetSize();
    m_iCurrentElement = inside ? e : -1;
    return m_iCurrentElement;
}

void CDlg_Cfg_Main_OzmUi::OnReferenceElement(char*, char* component, OzmAppData data) {
    CDlg_Cfg_Main_OzmUi* self = dialog_of(data);
    const int row = touched_element(*self, component);
    // A click on the element that is already the reference changes nothing, so the redraws are
    // skipped.
    if (row < 0 || row == self->m_HoleTypes[self->m_iCurrentType].iMainElement) {
        return;
    }
    SDefTypes& type = self->m_HoleTypes[self->m_iCurrentType];
    // The old index is kept because two pictures change: the former reference element loses its
    // mark and the new one gains it.
    const int old = type.iMainElement;
    type.iMainElement = row;
    self->SetElementImage(old);
    self->SetElementImage(row);
    element_edited(*self, row);
}

void CDlg_Cfg_Main_OzmUi::OnElementType(char* dialog, char* component, OzmAppData data) {
    CDlg_Cfg_Main_OzmUi* self = dialog_of(data);
    const int row = touched_element(*self, component);
    std::vector<std::string> names;
    // The menu must report exactly one selected name; with none or several there is no clear
    // choice and the element stays as it is.
    if (row < 0 || KRZ_ReadHostNames(OzmUIOptionmenuSelectednamesGet, dialog, component, names) != 0 ||
        names.size() != 1) {
        return;
    }
    SDefTypes& type = self->m_HoleTypes[self->m_iCurrentType];
    SElement& e = type.Elements[row];
    const std::u16string chosen = btk::u16::widen(names[0]);
    // Choosing the same kind again, whatever its case, ends here and saves the redraws.
    if (btk::u16::compare_nocase(chosen, btk::u16::view(e.szKind)) == 0) {
        return;
    }
    btk::u16::copy(e.szKind, 32, chosen);
    self->SetElementImage(row);
    // The type's help text in the list names the kinds of its elements, so the entry is rebuilt
    // after one of them changes.
    self->ReplaceHoleTypeItem();
    element_edited(*self, row);
}

void CDlg_Cfg_Main_OzmUi::OnElementCondition(char* dialog, char* component, OzmAppData data) {
    CDlg_Cfg_Main_OzmUi* self = dialog_of(data);
    const int row = touched_element(*self, component);
    if (row < 0) {
        return;
    }
    const std::u16string text = panel_text(dialog, component);
    SElement& e = self->m_HoleTypes[self->m_iCurrentType].Elements[row];
    for (const auto& slot : kConditionSlots) {
        // The component is named like "0_mass11", so the column is searched for inside the name.
        // Here the order of the slot table counts, because "mass1" would be found in it too.
        if (!std::strstr(component, slot.column)) {
            continue;
        }
        const int s = slot.slot;
        std::u16string extra;
        // Just the first condition of each group, slots 0 and 3, can carry extra text, kept in
        // Text1 and Text4. For the other slots the parser gets a null pointer in its place.
        const bool with_extra = s == 0 || s == 3;
        // A name alone is a condition without operator and limit; the parser still fills both.
        CTabelle::ReadCondition(text.c_str(), e.szNames[s], &limit_of(e, s), &e.iOperator[s],
                                with_extra ? &extra : nullptr);
        if (s == 0) {
            e.Text1 = CString(extra);
        } else if (s == 3) {
            e.Text4 = CString(extra);
        }
        // Stops at the first match; otherwise "0_mass11" would go on to match "mass1" and
        // overwrite slot 0 as well.
        break;
    }
    element_edited(*self, row);
}

void CDlg_Cfg_Main_OzmUi::ChooseElementColor(const char* cell) {
    const int row = TouchElement(cell);
    if (row < 0) {
        return;
    }
    SElement& e = m_HoleTypes[m_iCurrentType].Elements[row];
    // A result other than 0 from the colour dialog ends the edit before the state is changed, so
    // an element without a colour is not marked as having one.
    if (CDlg_Color_OzmUi::Run(e.Color[0], e.Color[1], e.Color[2]) != 0) {
        return;
    }
    e.iColorState = cfg_pages::kColourSet;
    DrawElementColorCell(cell);
    element_edited(*this, row);
}

// Resets the state together with the three components, so no old colour is left behind a state
// that says there is none. The cell is redrawn from the data and then shows the diagonal.
void CDlg_Cfg_Main_OzmUi::ClearElementColor(const char* cell) {
    const int row = TouchElement(cell);
    if (row < 0) {
        return;
    }
    SElement& e = m_HoleTypes[m_iCurrentType].Elements[row];
    e.iColorState = 0;
    e.Color[0] = e.Color[1] = e.Color[2] = 0;
    DrawElementColorCell(cell);
    element_edited(*this, row);
}

void CDlg_Cfg_Main_OzmUi::ChooseElementColor(char*, char* component, OzmAppData data) {
    CDlg_Cfg_Main_OzmUi* self = dialog_of(data);
    // The member of the same name calls TouchElement, which needs a current type, so the test is
    // made here, before the call.
    if (self->m_iCurrentType >= 0) {
        self->ChooseElementColor(component);
    }
}

void CDlg_Cfg_Main_OzmUi::ClearElementColor(char*, char* component, OzmAppData data) {
    CDlg_Cfg_Main_OzmUi* self = dialog_of(data);
    if (self->m_iCurrentType >= 0) {
        self->ClearElementColor(component);
    }
}

void CDlg_Cfg_Main_OzmUi::RedrawColorCell(char*, char* component, OzmAppData data) {
    CDlg_Cfg_Main_OzmUi* self = dialog_of(data);
    if (self->m_iCurrentType >= 0) {
        self->DrawElementColorCell(component);
        // Repainting a single cell also renews the picture of the whole type.
        self->DrawTypePicture();
    }
}

void CDlg_Cfg_Main_OzmUi::ShowColorMenu(char* dialog, char* component, OzmAppData data) {
    CDlg_Cfg_Main_OzmUi* self = dialog_of(data);
    // Besides checking the cell, this makes its element current. The menu's buttons do not know
    // which cell was clicked and rely on m_iCurrentElement.
    const int row = touched_element(*self, component);
    if (row < 0) {
        return;
    }
    CKRZ_TKUIComponent* menu = self->FindChild(u"popup_color_menu");
    // The menu is hidden while its buttons are brought up to date and shown again at the end, so
    // it appears with the state of the clicked element.
    if (menu) {
        menu->SetState(KRZ_STATE_HIDE);
    }
    const SElement& e = self->m_HoleTypes[self->m_iCurrentType].Elements[row];
    e.iColorCheck == 1 ? OzmUICheckbuttonSet(dialog, kColourRequired)
                       : OzmUICheckbuttonUnset(dialog, kColourRequired);
    // Without a colour there is nothing to delete or to require, so both buttons are available
    // just for an element whose colour is set.
    const bool set = e.iColorState == cfg_pages::kColourSet;
    set_enabled(dialog, kColourDelete, set, KRZ_TYPE_PUSHBUTTON);
    set_enabled(dialog, kColourRequired, set, KRZ_TYPE_CHECKBUTTON);
    if (menu) {
        menu->SetState(KRZ_STATE_SHOW);
    }
}

namespace {

// The colour menu's buttons act on the UDF colour of a UDF type, else on the current element's cell.
void on_colour_menu(CDlg_Cfg_Main_OzmUi* self, void (CDlg_Cfg_Main_OzmUi::*udf)(),
                    void (CDlg_Cfg_Main_OzmUi::*cell)(const char*)) {
    if (self->m_iCurrentType < 0) {
        return;
    }
    // The test mirrors the one in ShowHoleType: whatever is neither THRU nor BLIND counts as a UDF
    // and has one colour for the type instead of one for each element.
    const std::u16string_view kind = btk::u16::view(self->m_HoleTypes[self->m_iCurrentType].szKind);
    if (kind != u"THRU" && kind != u"BLIND") {
        (self->*udf)();
    } else if (self->m_iCurrentElement >= 0) {
        (self->*cell)(cell_name(self->m_iCurrentElement, "color").c_str());
    }
}

} // namespace

// ChooseElementColor names both a static callback and a member function, so the cast is needed to
// pick the member that takes a cell name.
void CDlg_Cfg_Main_OzmUi::OnColorAssign(char*, char*, OzmAppData data) {
    on_colour_menu(
        dialog_of(data), &CDlg_Cfg_Main_OzmUi::ChooseUdfColor,
        static_cast<void (CDlg_Cfg_Main_OzmUi::*)(const char*)>(&CDlg_Cfg_Main_OzmUi::ChooseElementColor));
}

void CDlg_Cfg_Main_OzmUi::OnColorDelete(char*, char*, OzmAppData data) {
    on_colour_menu(
        dialog_of(data), &CDlg_Cfg_Main_OzmUi::ClearUdfColor,
        static_cast<void (CDlg_Cfg_Main_OzmUi::*)(const char*)>(&CDlg_Cfg_Main_OzmUi::ClearElementColor));
}

// Flips the requirement mark of the current element, from 1 to 0 and from any other value to 1.
// UDF types are left alone, in line with ShowUdfColorState, which disables the button for them.
void CDlg_Cfg_Main_OzmUi::OnColorRequirement(char*, char*, OzmAppData data) {
    CDlg_Cfg_Main_OzmUi* self = dialog_of(data);
    if (self->m_iCurrentType < 0 || self->m_iCurrentElement < 0) {
        return;
    }
    SDefTypes& type = self->m_HoleTypes[self->m_iCurrentType];
    const std::u16string_view kind = btk::u16::view(type.szKind);
    if (kind != u"THRU" && kind != u"BLIND") {
        return;
    }
    const int row = self->m_iCurrentElement;
    SElement& e = type.Elements[row];
    e.iColorCheck = e.iColorCheck == 1 ? 0 : 1;
    self->DrawElementColorCell(cell_name(row, "color").c_str());
    element_edited(*self, row);
}

void CDlg_Cfg_Main_OzmUi::ChooseUdfColor() {
    // This method is also reached directly from a click on the colour field, where no one has
    // checked the type before, unlike the way through the colour menu.
    if (m_iCurrentType < 0) {
        return;
    }
    SDefTypes& type = m_HoleTypes[m_iCurrentType];
    if (CDlg_Color_OzmUi::Run(type.UdfColor[0], type.UdfColor[1], type.UdfColor[2]) != 0) {
        return;
    }
    type.iUdfColorState = cfg_pages::kColourSet;
    ShowUdfColorState();
}

// Has no check of its own: it relies on on_colour_menu having made sure that a type is current.
void CDlg_Cfg_Main_OzmUi::ClearUdfColor() {
    SDefTypes& type = m_HoleTypes[m_iCurrentType];
    type.iColorCheck = 0;
    type.iUdfColorState = 0;
    type.UdfColor[0] = type.UdfColor[1] = type.UdfColor[2] = 0;
    ShowUdfColorState();
}

// Shows the type selected in the list. When the list reports no selection the name field is
// emptied, so it does not go on showing a name that belongs to no selected entry.
void CDlg_Cfg_Main_OzmUi::SelectHoleType() {
    int index = -1;
    CKRZ_UIItem::SItem item;
    if (m_pDefTypesList && m_pDefTypesList->GetSelectedItem(&item) == 0 &&
        m_pDefTypesList->GetSelectedIndex(&index) == 0) {
        ShowHoleType(index);
    } else if (CKRZ_TKUIComponent* name = FindChild(u"deftype_name")) {
        name->SetValue(u"");
    }
}

void CDlg_Cfg_Main_OzmUi::RenameHoleType() {
    CKRZ_TKUIComponent* input = FindChild(u"deftype_name");
    if (m_iCurrentType < 0 || m_iCurrentType >= m_iShownTypeCount || !input || !m_pDefTypesList) {
        return;
    }
    // Cut to 255 characters so that the name stored in the table formats is the same as the one in
    // szName, which has room for 256 including the terminator. Otherwise a later comparison of the
    // two could fail.
    const std::u16string text(btk::u16::cut(btk::u16::view(input->GetValue()), 255));
    SDefTypes& type = m_HoleTypes[m_iCurrentType];
    const std::u16string old(btk::u16::view(type.szName));
    // Table formats refer to hole types by name, so each reference in each format is renamed too.
    // The old name was copied beforehand because szName is overwritten at the end.
    for (INT_PTR f = 0; f < m_TableFormats.GetSize(); ++f) {
        CArray<std::u16string>& names = m_TableFormats[f].TypeNames;
        for (INT_PTR n = 0; n < names.GetSize(); ++n) {
            if (names[n] == old) {
                names[n] = text;
            }
        }
    }
    CKRZ_UIItem::SItem item;
    if (m_pDefTypesList->GetItemAt(m_iCurrentType, &item) == 0) {
        btk::u16::copy(item.label, 256, text);
        const std::string name = item.name;
        m_pDefTypesList->SetItem(name.c_str(), item);
    }
    btk::u16::copy(type.szName, 256, text);
}

// Moves a type in the array and in the list alike. The target is its final position, counted after
// the removal: moving 2 to 3 first lets the old 3 slip to 2, then inserts behind it.
void CDlg_Cfg_Main_OzmUi::MoveHoleType(int from, int to) {
    CKRZ_UIItem::SItem item;
    if (!m_pDefTypesList || m_pDefTypesList->GetItemAt(from, &item) != 0) {
        return;
    }
    // A full copy, not a reference, as the entry is removed from the array before it is put back.
    const SDefTypes moved = m_HoleTypes[from];
    m_HoleTypes.RemoveAt(from);
    m_pDefTypesList->RemoveItemAt(from);
    m_HoleTypes.InsertAt(to, moved);
    m_pDefTypesList->InsertItem(item, to);
    // Selected by name, since the internal name stays with the entry while its position changes.
    // The position is then read back as the new current type.
    m_pDefTypesList->SelectName(item.name);
    int index = -1;
    if (m_pDefTypesList->GetSelectedIndex(&index) == 0) {
        m_iCurrentType = index;
    }
}

// Adds an empty THRU type right after the current one, or at the top if none is current. With
// three types and type 1 current, the new one is called "NEW_3" and lands at index 2.
void CDlg_Cfg_Main_OzmUi::NewHoleType() {
    if (!m_pDefTypesList) {
        return;
    }
    const int n = m_pDefTypesList->GetCount();
    const std::u16string name = u"NEW_" + btk::u16::number(n);
    SDefTypes type;
    btk::u16::copy(type.szName, 256, name);
    btk::u16::copy(type.szKind, 256, u"THRU");
    // There are no elements yet and so no reference element; NewElement sets it to 0 when it adds
    // the first row.
    type.iMainElement = -1;
    m_iCurrentType = m_iCurrentType < 0 ? 0 : m_iCurrentType + 1;
    CKRZ_UIItem::SItem item;
    item.Init();
    std::snprintf(item.name, sizeof item.name, "%i_new", n);
    btk::u16::copy(item.label, 256, name);
    btk::u16::copy(item.helpText, 256, u"THRU");
    std::snprintf(item.image, sizeof item.image, "tvq_images/cfg_types_thru.png");
    m_pDefTypesList->InsertItem(item, m_iCurrentType);
    m_pDefTypesList->SelectName(item.name);
    m_HoleTypes.InsertAt(m_iCurrentType, type);
    ++m_iShownTypeCount;
    if (m_TableFormats.GetSize() > 0) {
        STabColumnList& first = m_TableFormats[0];
        // The format's name list may be shorter than the list of types, so the position is limited
        // to its end to keep the insertion in range.
        const INT_PTR at = std::min<INT_PTR>(m_iCurrentType, first.TypeNames.GetSize());
        first.TypeNames.InsertAt(at, name);
        ++first.iTypeCount;
    }
    const int shown = m_iCurrentType;
    // The new type is already at this index, and ShowHoleType returns early for the current index,
    // so the index is cleared to force a full load.
    m_iCurrentType = -1;
    ShowHoleType(shown);
}

// Inserts a duplicate behind the current type and makes it current. The page is not reloaded,
// because apart from the name the copy holds the same data as the type on display.
void CDlg_Cfg_Main_OzmUi::CopyHoleType() {
    static int copies = 0;
    if (m_iCurrentType < 0 || !m_pDefTypesList) {
        return;
    }
    ++copies;
    SDefTypes copy = m_HoleTypes[m_iCurrentType];
    const std::u16string name = cfg_pages::copy_name(btk::u16::view(copy.szName), 80, *m_pDefTypesList);
    // The limit of 81 leaves room for 80 characters and the terminator, in line with the 80 passed
    // to copy_name.
    btk::u16::copy(copy.szName, 81, name);
    ++m_iCurrentType;
    m_HoleTypes.InsertAt(m_iCurrentType, copy);
    ++m_iShownTypeCount;
    CKRZ_UIItem::SItem item;
    // The counter is static and rises with each copy, giving internal names such as "1_copy" and
    // "2_copy".
    MakeHoleTypeItem(copy, (std::to_string(copies) + "_copy").c_str(), item);
    m_pDefTypesList->InsertItem(item, m_iCurrentType);
    m_pDefTypesList->SelectName(item.name);
    if (CKRZ_TKUIComponent* input = FindChild(u"deftype_name")) {
        input->SetValue(copy.szName);
    }
    if (m_TableFormats.GetSize() > 0) {
        m_TableFormats[0].TypeNames.Add(std::u16string(btk::u16::view(copy.szName)));
        ++m_TableFormats[0].iTypeCount;
    }
}

void CDlg_Cfg_Main_OzmUi::DeleteHoleType() {
    // The last remaining type cannot be deleted, so the page has a type to show afterwards.
    if (m_iCurrentType < 0 || !m_pDefTypesList || m_pDefTypesList->GetCount() == 1) {
        return;
    }
    CKRZ_UIItem::SItem item;
    int index = -1;
    if (m_pDefTypesList->GetSelectedItem(&item) != 0 || m_pDefTypesList->GetSelectedIndex(&index) != 0 ||
        !cfg_pages::confirm_delete(item.label, &m_iExitStatus)) {
        return;
    }
    // The array is touched only after the list has really dropped its entry; if the list refuses,
    // both stay as they were.
    if (m_pDefTypesList->RemoveItemAt(index) != 0) {
        return;
    }
    // The name is copied before the type is removed, as it is still needed to find the entry in
    // the first table format.
    const std::u16string name(btk::u16::view(m_HoleTypes[index].szName));
    m_HoleTypes.RemoveAt(index);
    --m_iShownTypeCount;
    if (m_TableFormats.GetSize() > 0) {
        CArray<std::u16string>& names = m_TableFormats[0].TypeNames;
        for (INT_PTR n = 0; n < names.GetSize(); ++n) {
            if (names[n] == name) {
                names.RemoveAt(n);
                --m_TableFormats[0].iTypeCount;
                break;
            }
        }
    }
    const int count = m_pDefTypesList->GetCount();
    // The type that moved up takes the place of the deleted one, or the new last type if the end
    // was deleted. With four types, deleting index 3 leaves three and shows index 2.
    const int shown = index < count ? index : count - 1;
    m_pDefTypesList->SelectIndex(shown);
    m_iCurrentType = -1;
    ShowHoleType(shown);
}

// Stores the kind chosen with the radio buttons and switches the tab to match. Going to UDF builds
// the kind from the type's name, as in "UDF#M8"; going to THRU or BLIND overwrites it, while the
// elements stay in the type.
void CDlg_Cfg_Main_OzmUi::SetHoleKind() {
    if (m_iCurrentType < 0 || !m_pDefTypesList) {
        return;
    }
    const std::string dialog = m_DialogName.GetUtf8();
    std::vector<std::string> names;
    CKRZ_UIItem::SItem item;
    if (KRZ_ReadHostNames(OzmUIRadiogroupSelectednamesGet, dialog.c_str(), "holetype_radio", names) != 0 ||
        names.size() != 1 || m_pDefTypesList->GetSelectedItem(&item) != 0) {
        return;
    }
    SDefTypes& type = m_HoleTypes[m_iCurrentType];
    auto* tab = find_as<CKRZ_UITab>(*this, u"hole_elements_udf_tab");
    if (btk::u16::compare_nocase(btk::u16::widen(names[0]), u"UDF") == 0) {
        btk::u16::copy(type.szKind, 256, u"UDF#" + std::u16string(btk::u16::view(type.szName)));
        if (tab) {
            tab->SetSelectedName("udf_layout");
        }
    } else {
        btk::u16::copy(type.szKind, 256, btk::u16::widen(names[0]));
        if (tab) {
            tab->SetSelectedName("hole_element_layout");
        }
    }
    if (CKRZ_TKUIComponent* udf = FindChild(u"udf_edit")) {
        udf->SetValue(type.szName);
    }
    if (CKRZ_TKUIComponent* diameter = FindChild(u"udf_diameter_edit")) {
        diameter->SetValue(type.szUdfDiameter);
    }
    ReplaceHoleTypeItem();
    DrawTypePicture();
}

void CDlg_Cfg_Main_OzmUi::SetUdfName() {
    CKRZ_TKUIComponent* input = FindChild(u"udf_edit");
    if (m_iCurrentType < 0 || !input) {
        return;
    }
    // The prefix is put back here, since the field shows only what follows it. An empty field
    // still leaves "UDF#", which ShowHoleType recognises as a complete kind.
    btk::u16::copy(m_HoleTypes[m_iCurrentType].szKind, 256,
                   u"UDF#" + std::u16string(btk::u16::view(input->GetValue())));
}

void CDlg_Cfg_Main_OzmUi::SetUdfDiameter() {
    CKRZ_TKUIComponent* input = FindChild(u"udf_diameter_edit");
    if (m_iCurrentType >= 0 && input) {
        btk::u16::copy(m_HoleTypes[m_iCurrentType].szUdfDiameter, 32, btk::u16::view(input->GetValue()));
    }
}

void CDlg_Cfg_Main_OzmUi::SetDirectionFlag(int flag, CKRZ_TKUIComponent* button) {
    // The cast gives null for a component that is not a check button, in which case the flag keeps
    // its value. The flag must lie in 0 to 6, as the dispatch loop provides.
    if (auto* check = dynamic_cast<CKRZ_UICheckbutton*>(button); check && m_iCurrentType >= 0) {
        m_HoleTypes[m_iCurrentType].iDirections[flag] = check->GetState();
    }
}

namespace {

void store_text(CDlg_Cfg_Main_OzmUi& dialog, const char16_t* component, CString& field) {
    CKRZ_TKUIComponent* input = dialog.FindChild(component);
    if (dialog.m_iCurrentType >= 0 && input) {
        field = input->GetValue();
    }
}

} // namespace

void CDlg_Cfg_Main_OzmUi::SetNcHeadline() {
    // The test has to be made here although store_text makes it again: the argument already
    // indexes m_HoleTypes, before store_text runs.
    if (m_iCurrentType >= 0) {
        store_text(*this, u"ncheadline", m_HoleTypes[m_iCurrentType].NcTexts[0]);
    }
}

void CDlg_Cfg_Main_OzmUi::SetNcRepeat() {
    if (m_iCurrentType >= 0) {
        store_text(*this, u"ncrepeat", m_HoleTypes[m_iCurrentType].NcTexts[1]);
    }
}

void CDlg_Cfg_Main_OzmUi::SetNcFooter() {
    if (m_iCurrentType >= 0) {
        store_text(*this, u"ncfooter", m_HoleTypes[m_iCurrentType].NcTexts[2]);
    }
}

void CDlg_Cfg_Main_OzmUi::SetUserFormat() {
    if (m_iCurrentType >= 0) {
        store_text(*this, u"userformat", m_HoleTypes[m_iCurrentType].UserFormat);
    }
}

// Appends a parameter to the list and to the array, so that both keep the same order. The counter
// is shared by all types and starts from the size of the list at the first use.
void CDlg_Cfg_Main_OzmUi::NewParameter() {
    static int counter = -1;
    if (m_iCurrentType < 0 || !m_pParameterList) {
        return;
    }
    if (counter < 0) {
        counter = m_pParameterList->GetCount();
    }
    CKRZ_UIItem::SItem item;
    item.Init();
    std::snprintf(item.name, sizeof item.name, "%i_new", counter);
    btk::u16::copy(item.label, 256, u"NEW_PARAM");
    m_pParameterList->InsertItem(item, -1);
    m_pParameterList->SelectName(item.name);
    if (CKRZ_TKUIComponent* name = FindChild(u"parameter_name")) {
        name->SetValue(u"NEW_PARAM");
    }
    SParameter parameter;
    btk::u16::copy(parameter.szName, 32, u"NEW_PARAM");
    parameter.szRequired[0] = 0;
    m_HoleTypes[m_iCurrentType].Parameters.Add(parameter);
    ++counter;
}

void CDlg_Cfg_Main_OzmUi::DeleteParameter() {
    int a = -1;
    if (m_iCurrentType < 0 || !m_pParameterList || m_pParameterList->GetSelectedIndex(&a) != 0) {
        return;
    }
    CArray<SParameter>& parameters = m_HoleTypes[m_iCurrentType].Parameters;
    // The position from the list is checked against the array, and the array entry is removed only
    // once the list has removed its own.
    if (a < 0 || a >= parameters.GetSize() || m_pParameterList->RemoveItemAt(a) != 0) {
        return;
    }
    parameters.RemoveAt(a);
    // The selection stays at the same position or steps back at the end. Deleting index 2 of three
    // leaves two, so 1 is selected; deleting the only parameter gives -1 and empties the name
    // field.
    if (a >= m_pParameterList->GetCount()) {
        --a;
    }
    CKRZ_TKUIComponent* name = FindChild(u"parameter_name");
    if (a == -1) {
        if (name) {
            name->SetValue(u"");
        }
        return;
    }
    m_pParameterList->SelectIndex(a);
    if (name) {
        name->SetValue(parameters[a].szName);
    }
}

void CDlg_Cfg_Main_OzmUi::SelectParameter() {
    int a = -1;
    CKRZ_TKUIComponent* name = FindChild(u"parameter_name");
    if (m_iCurrentType < 0 || !m_pParameterList || !name || m_pParameterList->GetSelectedIndex(&a) != 0) {
        return;
    }
    const CArray<SParameter>& parameters = m_HoleTypes[m_iCurrentType].Parameters;
    if (a < 0 || a >= parameters.GetSize()) {
        return;
    }
    // Joins name and required value in the form used for the list labels, so that what
    // EditParameter reads back can be split at the '=' again.
    std::u16string text(btk::u16::view(parameters[a].szName));
    if (parameters[a].szRequired[0]) {
        text += u"=";
        text += btk::u16::view(parameters[a].szRequired);
    }
    name->SetValue(text.c_str());
}

// Splits the text at the first '=': "DEPTH=20" stores the name "DEPTH" and the required value
// "20", while the list label keeps the whole text.
void CDlg_Cfg_Main_OzmUi::EditParameter() {
    int a = -1;
    CKRZ_TKUIComponent* input = FindChild(u"parameter_name");
    if (m_iCurrentType < 0 || !m_pParameterList || !input || m_pParameterList->GetSelectedIndex(&a) != 0) {
        return;
    }
    CArray<SParameter>& parameters = m_HoleTypes[m_iCurrentType].Parameters;
    if (a < 0 || a >= parameters.GetSize()) {
        return;
    }
    const std::u16string text(btk::u16::view(input->GetValue()));
    SParameter& parameter = parameters[a];
    btk::u16::copy(parameter.szName, 32, text);
    const std::u16string_view stored = btk::u16::view(parameter.szName);
    // The search runs over the stored name, not the typed text, so the position found lies inside
    // szName and the terminator can be written there. As the stored name is the beginning of the
    // text, the same position is valid in both.
    if (const std::size_t equals = stored.find(u'='); equals != std::u16string_view::npos) {
        btk::u16::copy(parameter.szRequired, 256, std::u16string_view(text).substr(equals + 1));
        parameter.szName[equals] = 0;
    }
    CKRZ_UIItem::SItem item;
    if (m_pParameterList->GetItemAt(a, &item) == 0) {
        btk::u16::copy(item.label, 256, text);
        // The name is copied out because SetItem receives it along with the item that contains it.
        const std::string name = item.name;
        m_pParameterList->SetItem(name.c_str(), item);
    }
}

// Inserts a CYLINDER before the current element, or at the end if none is current. With element 2
// of four current, the new one becomes 2 and the old one 3. It takes over the colour of the
// current element, or of the first one.
void CDlg_Cfg_Main_OzmUi::NewElement() {
    if (m_iCurrentType < 0) {
        return;
    }
    SDefTypes& type = m_HoleTypes[m_iCurrentType];
    SElement e;
    btk::u16::copy(e.szKind, 32, u"CYLINDER");
    for (auto& name : e.szNames) {
        btk::u16::copy(name, 256, u"-");
    }
    const int rows = m_pElementList ? m_pElementList->GetRowCount() : 0;
    if (rows > 0 && type.Elements.GetSize() > 0) {
        const SElement& model = type.Elements[m_iCurrentElement >= 0 ? m_iCurrentElement : 0];
        e.iColorState = model.iColorState;
        // The colour is copied before the insertion, because growing the array may move its
        // elements and leave the model reference dangling.
        std::copy(model.Color, model.Color + 3, e.Color);
    } else if (rows <= 0) {
        type.iMainElement = 0;
    }
    if (m_iCurrentElement < 0) {
        type.Elements.Add(e);
    } else {
        type.Elements.InsertAt(m_iCurrentElement, e);
    }
    // Reloads the type so that the rows are numbered anew; this also leaves no element current.
    ShowHoleType(-1);
}

void CDlg_Cfg_Main_OzmUi::DeleteElement() {
    if (m_iCurrentType < 0 || m_iCurrentElement < 0) {
        return;
    }
    // The guard above is needed since a reload clears the current element, so a second deletion
    // takes effect only after another row has been touched.
    m_HoleTypes[m_iCurrentType].Elements.RemoveAt(m_iCurrentElement);
    m_iCurrentElement = -1;
    ShowHoleType(-1);
}

void CDlg_Cfg_Main_OzmUi::DrawTypePicture(char*, char*, OzmAppData data) {
    // Static entry point for the host's resize and first-display events; it merely finds the
    // dialog and hands over to the member that draws.
    dialog_of(data)->DrawTypePicture();
}
