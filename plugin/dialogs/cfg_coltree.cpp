// The tree of values a table-format column can show: the standard values of a hole, placeholder
// forms with examples, and per hole type its elements' dimension names and its parameters. It is
// built anew, with the page's list of hole types, whenever the table-format page is shown.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/dialogs/cfg_main.h"
#include "plugin/dialogs/cfg_pages.h"
#include "plugin/ui/tree.h"
#include "toolkit/api/ozm_calls.h"

#include <string>

namespace {

// The standard values: node name, index of its value name in the option structure (-1: the node
// name is the label), parent and node type.
constexpr struct {
    const char* node;
    int value;
    const char* parent;
    const char* type;
} kStandardNodes[] = {
    {"NR", 0, "STANDARD", "PARAMETER"},     {"DIR", 1, "STANDARD", "PARAMETER"},
    {"DIR_SIGN", -1, "DIR", "PARAMETER"},   {"-DIR_SIGN", -1, "DIR", "PARAMETER"},
    {"TYPE", 2, "STANDARD", "PARAMETER"},   {"X", 3, "STANDARD", "DIMENSION"},
    {"Y", 4, "STANDARD", "DIMENSION"},      {"Z", 5, "STANDARD", "DIMENSION"},
    {"X_VEC", 6, "STANDARD", "DIMENSION"},  {"Y_VEC", 7, "STANDARD", "DIMENSION"},
    {"Z_VEC", 8, "STANDARD", "DIMENSION"},  {"X_ANG", 9, "STANDARD", "ANGLE"},
    {"Y_ANG", 10, "STANDARD", "ANGLE"},     {"Z_ANG", 11, "STANDARD", "ANGLE"},
    {"X_ANG_UDF", 12, "STANDARD", "ANGLE"}, {"Y_ANG_UDF", 13, "STANDARD", "ANGLE"},
    {"Z_ANG_UDF", 14, "STANDARD", "ANGLE"}, {"RADIUS", 15, "STANDARD", "DIMENSION"},
    {"ANGLE", 16, "STANDARD", "ANGLE"},     {"USER", 17, "STANDARD", "PARAMETER"},
    {"INDEX", 18, "STANDARD", "PARAMETER"}, {"KEID", -1, "STANDARD", "PARAMETER"},
    {"KENR", -1, "STANDARD", "PARAMETER"},  {"KENAME", -1, "STANDARD", "PARAMETER"},
};

// The placeholder forms, each with an example of what it writes.
constexpr struct {
    const char* node;
    const char16_t* label;
} kSpecialNodes[] = {
    {"NAME0", u"<NAME>"},
    {"NAME1", u"<NAME;x>"},
    {"NAME2", u"<NAME;-x>"},
    {"NAME3", u"<NAME;(x)>"},
    {"NAME4", u"<NAME;(-x)>"},
    {"NAME5", u"<NAME;ALL>"},
    {"NAME6", u"<NAME;-ALL>"},
    {"NAME7", u"<NAME;MAX=x>"},
    {"TOL01", u"<NAME#TOL> = H7"},
    {"TOL02", u"<NAME#TOLLIM;x> = H7 +0.02/0.00"},
    {"TOL03", u"<NAME#TOL(LIM);x> = H7 (+0.02/0.00)"},
    {"TOL04", u"<NAME#TOLSYMLIM;x> = JS8 \u00b10.0011"},
    {"TOL05", u"<NAME#TOL(SYMLIM);x> = JS8 (\u00b10.0011)"},
    {"TOL06", u"<NAME#TOL|LIM;x> = H7 or +0.02/0.00"},
    {"TOL07", u"<NAME#TOL|(LIM);x> = H7 or (+0.02/0.00)"},
    {"TOL08", u"<NAME#TOL|SYMLIM;x> = JS8 or \u00b10.0011"},
    {"TOL09", u"<NAME#TOL|(SYMLIM);x> = JS8 or (\u00b10.0011)"},
    {"TOL10", u"<NAME#LIM;x> = +0.02/0.00"},
    {"TOL11", u"<NAME#(LIM);x> = (+0.02/0.00)"},
    {"TOL12", u"<NAME#SYMLIM;x> = \u00b10.0011"},
    {"TOL13", u"<NAME#(SYMLIM);x> = (\u00b10.0011)"},
    {"PREFIX", u"<NAME#PREFIX>"},
    {"SUFFIX", u"<NAME#SUFFIX>"},
    {"GTOL", u"<NAME#GTOL>"},
    {"DOUBLEVALUE", u"<NAME#'SIGN'#NAME2;x>"},
    {"ABS_DEPTH", u"<NAME#ABS_DEPTH;x>"},
};

// An element's six name nodes, in the order of its condition slots.
constexpr const char* kNameNodes[6] = {"NAME1", "TOLO1", "TOLU1", "NAME2", "TOLO2", "TOLU2"};

} // namespace

std::string CDlg_Cfg_Main_OzmUi::ElementNodeType(const char16_t* element_type, int main) {
    const std::u16string_view type = btk::u16::view(element_type);
    if (type == u"CONE" || type == u"TORUS") {
        return btk::u16::narrow(type);
    }
    const char* mark = main ? "M" : "";
    if (type == u"CYLINDER" || type == u"RADIUS") {
        return std::string("CYLINDER") + mark;
    }
    if (type == u"THREAD" || type == u"THREAD_B") {
        return btk::u16::narrow(type) + mark;
    }
    return "DEFAULT";
}

void CDlg_Cfg_Main_OzmUi::FillColumnValueTree() {
    const int types = std::min<int>(m_iShownTypeCount, static_cast<int>(m_HoleTypes.GetSize()));
    if (m_pTypesInTable) {
        m_pTypesInTable->Reset();
        for (int i = 0; i < types; ++i) {
            CKRZ_UIItem::SItem item;
            MakeHoleTypeItem(m_HoleTypes[i], std::to_string(i).c_str(), item);
            m_pTypesInTable->InsertItem(item, -1);
        }
    }
    if (!m_pColumnTree) {
        return;
    }
    CKRZ_UITree& tree = *m_pColumnTree;
    const std::string dialog = m_DialogName.GetUtf8();
    const std::string tree_name = tree.m_Name.GetUtf8();
    // A tree without "root" yet has nothing to delete.
    OzmUITreeNodeDelete(dialog.c_str(), tree_name.c_str(), "root");
    tree.AddNode("root", u"root", nullptr, "STANDARD");
    tree.AddNode("STANDARD", cfg_pages::gui_text(u"60standardvalues").c_str(), "root", "STANDARD");
    for (const auto& node : kStandardNodes) {
        const std::u16string label =
            node.value < 0 ? btk::u16::widen(node.node)
                           : std::u16string(btk::u16::view(g_Options.szColumnPlaceholders[node.value]));
        tree.AddNode(node.node, label.c_str(), node.parent, node.type);
    }
    tree.AddNode("SPEZIAL", cfg_pages::gui_text(u"60spezial_values").c_str(), "root", "INFO");
    for (const auto& node : kSpecialNodes) {
        tree.AddNode(node.node, node.label, "SPEZIAL", "DEFAULT");
    }
    tree.CollapseNode("SPEZIAL");
    tree.AddNode("HOLETYPES", cfg_pages::gui_text(u"60holetype_values").c_str(), "root", "HOLETYPES");
    for (int i = 0; i < static_cast<int>(m_HoleTypes.GetSize()); ++i) {
        const SDefTypes& type = m_HoleTypes[i];
        const std::string holetype = "HOLETYPE" + std::to_string(i);
        const std::u16string_view kind = btk::u16::view(type.szKind);
        const char* kind_type = kind == u"THRU" ? "THRU" : kind == u"BLIND" ? "BLIND" : "UDF";
        tree.AddNode(holetype.c_str(), type.szName, "HOLETYPES", kind_type);
        for (int j = 0; j < static_cast<int>(type.Elements.GetSize()); ++j) {
            const SElement& e = type.Elements[j];
            const std::string element = std::to_string(i) + "_ELEM" + std::to_string(j);
            tree.AddNode(element.c_str(), e.szKind, holetype.c_str(),
                         ElementNodeType(e.szKind, j == type.iMainElement).c_str());
            for (int s = 0; s < 6; ++s) {
                const std::u16string_view name = btk::u16::view(e.szNames[s]);
                if (name.empty() || name == u"-") {
                    continue;
                }
                const std::string node = std::to_string(i) + "_" + std::to_string(j) + "_" + kNameNodes[s];
                tree.AddNode(node.c_str(), e.szNames[s], element.c_str(), "DIMENSION");
            }
        }
        for (int k = 0; k < static_cast<int>(type.Parameters.GetSize()); ++k) {
            const std::string node = std::to_string(i) + "_PARAM" + std::to_string(k);
            tree.AddNode(node.c_str(), type.Parameters[k].szName, holetype.c_str(), "PARAMETER");
        }
        tree.CollapseNode(holetype.c_str());
    }
    tree.ExpandNode();
}
