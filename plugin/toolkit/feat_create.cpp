#include "plugin/toolkit/feat_create.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/selection.h"
#include "plugin/toolkit/text.h"
#include "plugin/toolkit/visit.h"
#include "toolkit/api/ozm_calls.h"

#include <string>

namespace {

// Element ids of the datum-point and coordinate-system trees.
enum : int {
    E_FEATURE_TREE = 386,
    E_FEATURE_TYPE = 387,
    E_DPOINT_TYPE = 3179,
    E_STD_FEATURE_NAME = 1964,
    E_DPOINT_OFST_CSYS_TYPE = 3113,
    E_DPOINT_OFST_CSYS_REF = 3114,
    E_DPOINT_OFST_CSYS_WITH_DIMS = 3115,
    E_DPOINT_OFST_CSYS_PNTS_ARRAY = 3121,
    E_DPOINT_POINT = 3120,
    E_DPOINT_OFST_CSYS_PNT_NAME = 3116,
    E_DPOINT_OFST_CSYS_DIR1_VAL = 3117,
    E_DPOINT_OFST_CSYS_DIR2_VAL = 3118,
    E_DPOINT_OFST_CSYS_DIR3_VAL = 3119,
    E_CSYS_ORIGIN_CONSTRS = 2134,
    E_CSYS_ORIGIN_CONSTR = 2135,
    E_CSYS_ORIGIN_CONSTR_REF = 2136,
    E_CSYS_OFFSET_TYPE = 2147,
    E_CSYS_ORIENTMOVES = 2137,
    E_CSYS_NORMAL_TO_SCREEN = 3054,
    E_CSYS_ORIENT_BY_METHOD = 3050,
    E_CSYS_ORIENTSELAXIS1_REF = 2142,
    E_CSYS_ORIENTSELAXIS1_REF_OPT = 3167,
    E_CSYS_ORIENTSELAXIS1_OPT = 2143,
    E_CSYS_ORIENTSELAXIS1_FLIP = 3052,
    E_CSYS_ORIENTSELAXIS2_REF = 2144,
    E_CSYS_ORIENTSELAXIS2_REF_OPT = 3168,
    E_CSYS_ORIENTSELAXIS2_OPT = 2145,
    E_CSYS_ORIENTSELAXIS2_FLIP = 3053,
};
constexpr int dpoint_offset_csys = 6;

// Builds a tree step by step; the first failing step is kept and the later ones do nothing.
struct TreeBuilder {
    const char16_t* log_name;
    int status = 0;

    bool step(int result, const std::u16string& label) {
        if (status != 0) {
            return false;
        }
        status = result;
        CKRZ_Text::TrailResult(label.c_str(), log_name, result, result != 0);
        return result == 0;
    }
    OzmElement compound(int id, OzmElement parent, const char16_t* name) {
        OzmElement element = nullptr;
        if (!step(status == 0 ? OzmElementAlloc(id, &element) : status,
                  u"OzmElementAlloc(" + std::u16string(name) + u")")) {
            return nullptr;
        }
        if (parent && !step(OzmElemtreeElementAdd(parent, nullptr, element),
                            u"OzmElemtreeElementAdd(" + std::u16string(name) + u")")) {
            OzmElementFree(&element);
            return nullptr;
        }
        return element;
    }
    void value(int id, OzmElement parent, const OzmValueData& data, const char16_t* name) {
        OzmElement element = nullptr;
        if (!step(status == 0 ? OzmElementAlloc(id, &element) : status,
                  u"OzmElementAlloc(" + std::u16string(name) + u")")) {
            return;
        }
        if (!step(CKRZ_Tools::CElemtree::ElementAdd(parent, element, &data),
                  u"CKRZ_Tools::CElemtree::ElementAdd(" + std::u16string(name) + u")")) {
            OzmElementFree(&element);
        }
    }
    void integer(int id, OzmElement parent, int n, const char16_t* name) {
        OzmValueData data{};
        data.type = OZM_VALUE_INT;
        data.v.i = n;
        value(id, parent, data, name);
    }
    void real(int id, OzmElement parent, double d, const char16_t* name) {
        OzmValueData data{};
        data.type = OZM_VALUE_DOUBLE;
        data.v.d = d;
        value(id, parent, data, name);
    }
    void text(int id, OzmElement parent, const char16_t* w, const char16_t* name) {
        OzmValueData data{};
        data.type = OZM_VALUE_WSTRING;
        data.v.w = const_cast<char16_t*>(w);
        value(id, parent, data, name);
    }
    void selection(int id, OzmElement parent, OzmSelection s, const char16_t* name) {
        OzmValueData data{};
        data.type = OZM_VALUE_SELECTION;
        data.v.r = s;
        value(id, parent, data, name);
    }
    void add_int(int id, OzmElement parent, int n, const char16_t* name) {
        if (status == 0) {
            step(CKRZ_Tools::CElemtree::Add_INT(id, n, parent),
                 u"CKRZ_Tools::CElemtree::Add_INT(" + std::u16string(name) + u")");
        }
    }
    void add_selection(int id, OzmElement parent, OzmSelection s, const char16_t* name) {
        if (status == 0) {
            step(CKRZ_Tools::CElemtree::Add_SELECTION(id, s, parent),
                 u"CKRZ_Tools::CElemtree::Add_SELECTION(" + std::u16string(name) + u")");
        }
    }
};

int code_value(char16_t c, std::u16string_view table) {
    std::size_t at = table.find(c);
    return at == std::u16string_view::npos ? 0 : static_cast<int>(at);
}

// The three values an axis code gives: reference option, axis option, flip.
void decode_axis(const char16_t* code, int values[3]) {
    std::u16string_view text = code ? btk::u16::view(code) : std::u16string_view();
    values[0] = text.size() > 0 ? code_value(text[0], u"OXYZ") : 0;
    values[1] = text.size() > 1 ? code_value(text[1], u"XYZ") : 0;
    values[2] = text.size() > 2 ? code_value(text[2], u"01") : 0;
}

} // namespace

int CKRZ_FeatCreate::CTools::Create(OzmSelection target, OzmElement tree, int item_type,
                                    OzmModelitem* feature, OzmSelection* selection) {
    const char16_t* log_name = u"CKRZ_FeatCreate::CTools::Create()";
    const CKRZ_TrailScope trail(log_name);
    TreeBuilder b{log_name};
    OzmAsmcomppath path{};
    OzmMdl model = nullptr;
    OzmModelitem model_item{};
    OzmSelection model_selection = nullptr;
    b.step(OzmSelectionAsmcomppathGet(target, &path), u"OzmSelectionAsmcomppathGet()");
    b.step(b.status == 0 ? CKRZ_Selection::MdlGet(target, &model) : b.status, u"CKRZ_Selection::MdlGet()");
    b.step(b.status == 0 ? OzmMdlToModelitem(model, &model_item) : b.status, u"OzmMdlToModelitem()");
    b.step(b.status == 0 ? OzmSelectionAlloc(&path, &model_item, &model_selection) : b.status,
           u"OzmSelectionAlloc()");
    const int options[] = {OZM_FEAT_CR_NO_OPTS};
    OzmModelitem created{};
    OzmErrorlist errors{};
    b.step(b.status == 0 ? OzmFeatureCreate(model_selection, tree, options, 1, &created, &errors) : b.status,
           u"OzmFeatureCreate()");
    if (b.status == 0 && feature) {
        *feature = created;
    }
    if (b.status == 0 && selection) {
        OzmModelitem item{};
        int visit = OzmFeatureGeomitemVisit(&created, item_type, CKRZ_Tools::CVisit::FeatureGeomitemGetFirst,
                                            nullptr, &item);
        if (visit != OZM_TK_E_FOUND) {
            b.step(visit, u"OzmFeatureGeomitemVisit()");
        } else {
            int status = OzmSelectionAlloc(&path, &item, selection);
            if (status != 0 && item.owner != model) {
                item.owner = model;
                status = OzmSelectionAlloc(&path, &item, selection);
            }
            b.step(status, u"OzmSelectionAlloc()");
        }
    }
    if (model_selection) {
        OzmSelectionFree(&model_selection);
    }
    return b.status;
}

int CKRZ_FeatCreate::CDtmPnt::OffsetCsys(OzmSelection csys, OzmSelection target, double x, double y, double z,
                                         OzmModelitem* feature) {
    const char16_t* log_name = u"CKRZ_FeatCreate::CDtmPnt::OffsetCsys()";
    const CKRZ_TrailScope trail(log_name);
    TreeBuilder b{log_name};
    OzmElement root = b.compound(E_FEATURE_TREE, nullptr, u"OZM_E_FEATURE_TREE");
    b.integer(E_FEATURE_TYPE, root, OZM_FEAT_DATUM_POINT, u"OZM_E_FEATURE_TYPE");
    b.integer(E_DPOINT_TYPE, root, dpoint_offset_csys, u"OZM_E_DPOINT_TYPE");
    b.text(E_STD_FEATURE_NAME, root, u"MY_PNT0", u"OZM_E_STD_FEATURE_NAME");
    b.integer(E_DPOINT_OFST_CSYS_TYPE, root, 0, u"OZM_E_DPOINT_OFST_CSYS_TYPE");
    b.selection(E_DPOINT_OFST_CSYS_REF, root, csys, u"OZM_E_DPOINT_OFST_CSYS_REF");
    b.integer(E_DPOINT_OFST_CSYS_WITH_DIMS, root, 1, u"OZM_E_DPOINT_OFST_CSYS_WITH_DIMS");
    OzmElement points = b.compound(E_DPOINT_OFST_CSYS_PNTS_ARRAY, root, u"OZM_E_DPOINT_OFST_CSYS_PNTS_ARRAY");
    OzmElement point = b.compound(E_DPOINT_POINT, points, u"OZM_E_DPOINT_POINT");
    b.text(E_DPOINT_OFST_CSYS_PNT_NAME, point, u"PNT0815", u"OZM_E_DPOINT_OFST_CSYS_PNT_NAME");
    b.real(E_DPOINT_OFST_CSYS_DIR1_VAL, point, x, u"OZM_E_DPOINT_OFST_CSYS_DIR1_VAL");
    b.real(E_DPOINT_OFST_CSYS_DIR2_VAL, point, y, u"OZM_E_DPOINT_OFST_CSYS_DIR2_VAL");
    b.real(E_DPOINT_OFST_CSYS_DIR3_VAL, point, z, u"OZM_E_DPOINT_OFST_CSYS_DIR3_VAL");
    if (b.status == 0) {
        b.step(CTools::Create(target, root, OZM_TYPE_POINT, feature, nullptr),
               u"CKRZ_FeatCreate::CTools::Create()");
    }
    if (root) {
        OzmElementFree(&root);
    }
    return b.status;
}

int CKRZ_FeatCreate::CDtmPnt::OffsetCsysUpdate(const OzmModelitem* feature, double x, double y, double z) {
    const char16_t* log_name = u"CKRZ_FeatCreate::CDtmPnt::OffsetCsysUpdate()";
    const CKRZ_TrailScope trail(log_name);
    OzmElement tree = nullptr;
    int status = OzmFeatureElemtreeCreate(feature, &tree);
    CKRZ_Text::TrailResult(u"OzmFeatureElemtreeCreate()", log_name, status, status != 0);
    if (status != 0) {
        return status;
    }
    struct Offset {
        int id;
        double value;
        const char16_t* find_label;
        const char16_t* update_label;
    };
    const Offset offsets[] = {
        {E_DPOINT_OFST_CSYS_DIR1_VAL, x, u"CKRZ_Tools::CElemtree::ElementDataGetById(X)",
         u"CKRZ_Tools::CElement::Update(X)"},
        {E_DPOINT_OFST_CSYS_DIR2_VAL, y, u"CKRZ_Tools::CElemtree::ElementDataGetById(Y)",
         u"CKRZ_Tools::CElement::Update(Y)"},
        {E_DPOINT_OFST_CSYS_DIR3_VAL, z, u"CKRZ_Tools::CElemtree::ElementDataGetById(Z)",
         u"CKRZ_Tools::CElement::Update(Z)"},
    };
    bool changed = false;
    for (const Offset& o : offsets) {
        CKRZ_Tools::CVisit::SElementById found;
        found.id = o.id;
        status = CKRZ_Tools::CElemtree::ElementDataGetById(tree, &found);
        CKRZ_Text::TrailResult(o.find_label, log_name, status, status != 0);
        if (status != 0) {
            OzmElementFree(&tree);
            return status;
        }
        int updated = CKRZ_Tools::CElement::Update(found.element, o.value);
        CKRZ_Text::TrailResult(o.update_label, log_name, updated,
                               updated != 0 && updated != OZM_TK_NO_CHANGE);
        changed = changed || updated == 0;
    }
    status = OZM_TK_NO_CHANGE;
    if (changed) {
        OzmErrorlist errors{};
        status = OzmFeatureElemtreeSet(nullptr, feature, tree, &errors);
        CKRZ_Text::TrailResult(u"OzmFeatureElemtreeSet()", log_name, status, status != 0);
    }
    OzmElementFree(&tree);
    return status;
}

int CKRZ_FeatCreate::CDtmCsys::CsysConstraintsOrient(OzmSelection target,
                                                     const std::vector<OzmSelection>& origins,
                                                     OzmSelection axis1, const char16_t* code1,
                                                     OzmSelection axis2, const char16_t* code2,
                                                     OzmModelitem* feature, OzmSelection* selection) {
    const char16_t* log_name = u"CKRZ_FeatCreate::CDtmCsys::CsysConstraintsOrient()";
    const CKRZ_TrailScope trail(log_name);
    TreeBuilder b{log_name};
    OzmElement root = b.compound(E_FEATURE_TREE, nullptr, u"OZM_E_FEATURE_TREE");
    b.add_int(E_FEATURE_TYPE, root, OZM_FEAT_CSYS, u"OZM_FEAT_CSYS");
    OzmElement constraints = b.compound(E_CSYS_ORIGIN_CONSTRS, root, u"OZM_E_CSYS_ORIGIN_CONSTRS");
    for (OzmSelection origin : origins) {
        OzmElement constraint = b.compound(E_CSYS_ORIGIN_CONSTR, constraints, u"OZM_E_CSYS_ORIGIN_CONSTR");
        b.add_selection(E_CSYS_ORIGIN_CONSTR_REF, constraint, origin, u"OZM_E_CSYS_ORIGIN_CONSTR_REF");
    }
    b.add_int(E_CSYS_OFFSET_TYPE, root, 0, u"OZM_CSYS_OFFSET_CARTESIAN");
    b.compound(E_CSYS_ORIENTMOVES, root, u"OZM_E_CSYS_ORIENTMOVES");
    b.add_int(E_CSYS_NORMAL_TO_SCREEN, root, 0, u"OZM_E_CSYS_NORMAL_TO_SCREEN");
    b.add_int(E_CSYS_ORIENT_BY_METHOD, root, 0, u"OZM_CSYS_ORIENT_BY_SEL_CSYS_AXES");
    struct Axis {
        OzmSelection reference;
        const char16_t* code;
        int ids[4];
        const char16_t* names[4];
    };
    const Axis axes[] = {
        {axis1,
         code1,
         {E_CSYS_ORIENTSELAXIS1_REF, E_CSYS_ORIENTSELAXIS1_REF_OPT, E_CSYS_ORIENTSELAXIS1_OPT,
          E_CSYS_ORIENTSELAXIS1_FLIP},
         {u"OZM_E_CSYS_ORIENTSELAXIS1_REF", u"OZM_E_CSYS_ORIENTSELAXIS1_REF_OPT",
          u"OZM_E_CSYS_ORIENTSELAXIS1_OPT", u"OZM_E_CSYS_ORIENTSELAXIS1_FLIP"}},
        {axis2,
         code2,
         {E_CSYS_ORIENTSELAXIS2_REF, E_CSYS_ORIENTSELAXIS2_REF_OPT, E_CSYS_ORIENTSELAXIS2_OPT,
          E_CSYS_ORIENTSELAXIS2_FLIP},
         {u"OZM_E_CSYS_ORIENTSELAXIS2_REF", u"OZM_E_CSYS_ORIENTSELAXIS2_REF_OPT",
          u"OZM_E_CSYS_ORIENTSELAXIS2_OPT", u"OZM_E_CSYS_ORIENTSELAXIS2_FLIP"}},
    };
    for (const Axis& axis : axes) {
        if (!axis.reference) {
            continue;
        }
        OzmSelection copy = nullptr;
        if (b.step(b.status == 0 ? OzmSelectionCopy(axis.reference, &copy) : b.status,
                   u"OzmSelectionCopy()")) {
            b.add_selection(axis.ids[0], root, copy, axis.names[0]);
        }
        int values[3];
        decode_axis(axis.code, values);
        for (int i = 0; i < 3; ++i) {
            b.add_int(axis.ids[i + 1], root, values[i], axis.names[i + 1]);
        }
    }
    if (b.status == 0) {
        b.step(CTools::Create(target, root, OZM_TYPE_CSYS, feature, selection),
               u"CKRZ_FeatCreate::CTools::Create()");
    }
    if (root) {
        OzmElementFree(&root);
    }
    return b.status;
}
