#include "plugin/toolkit/visit.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/ozme_tables.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <string>

namespace {

constexpr int item_type_assembly = 1;
constexpr int item_type_part = 2;
constexpr int curve_type = 62;
constexpr int trail_text_max = 255;

void trail_numbers(const char16_t* label, int id, int type) {
    std::u16string text = std::u16string(label) + btk::u16::number(id) + u" - TYPE " + btk::u16::number(type);
    CKRZ_Text::TrailComment(std::u16string(btk::u16::cut(text, trail_text_max)).c_str());
}

bool item_equal(const OzmModelitem& a, const OzmModelitem& b) {
    return a.id == b.id && a.type == b.type && a.owner == b.owner;
}

// True when the item carries every wanted value.
bool matches(const OzmModelitem* item, const CKRZ_Tools::SVisitData& data, const char16_t* log_name) {
    for (INT_PTR i = 0; i < data.ParamValues.GetSize(); ++i) {
        const CKRZ_Tools::SParamValue& wanted = data.ParamValues[i];
        char16_t text[81] = {};
        double d = 0;
        int n = 0;
        if (CKRZ_Parameter::Lese(item, wanted.nParamType, wanted.tParamName, text, &d, &n) != 0) {
            return false;
        }
        switch (wanted.nParamType) {
        case OZM_PARAM_INTEGER:
            if (n != wanted.nParamValue) {
                CKRZ_Text::TrailFixedResult(u"nValue != ParamValue.nParamValue", log_name,
                                            u"OZM_TK_NOT_VALID");
                return false;
            }
            break;
        case OZM_PARAM_DOUBLE:
            if (d != wanted.dParamValue) {
                CKRZ_Text::TrailFixedResult(u"dValue != ParamValue.dParamValue", log_name,
                                            u"OZM_TK_NOT_VALID");
                return false;
            }
            break;
        case OZM_PARAM_STRING: {
            std::u16string_view value = btk::u16::view(text);
            std::u16string_view sought = btk::u16::view(wanted.tParamValue);
            bool ok = data.nExactMatch == 1 ? btk::u16::unicode_equal_nocase(value, sought)
                                            : value.find(sought) != std::u16string_view::npos;
            if (!ok) {
                CKRZ_Text::TrailFixedResult(u"tValue != ParamValue.tParamValue", log_name,
                                            u"OZM_TK_NOT_VALID");
                return false;
            }
            break;
        }
        case OZM_PARAM_VOID:
            break;
        default:
            return false;
        }
    }
    return true;
}

// A component's features are visited with the component pushed on the path, which is popped again.
void visit_component(OzmModelitem* feature, CKRZ_Tools::SVisitData& data) {
    OzmMdl model = nullptr;
    if (OzmAsmcompMdlGet(feature, &model) != 0) {
        return;
    }
    OzmAsmcomppath& path = data.CompPath;
    bool pushed = path.owner != nullptr && path.table_num < OZM_MAX_ASSEMBLY_LEVEL;
    if (pushed) {
        path.comp_id_table[path.table_num++] = feature->id;
    }
    if (data.nIncludeCompMdl == 1) {
        OzmModelitem model_item{};
        if (OzmMdlToModelitem(model, &model_item) == 0) {
            CKRZ_Tools::CVisit::SolidFeatGetByParamValues(&model_item, 0, &data);
        }
    }
    OzmSolidFeatVisit(model, CKRZ_Tools::CVisit::SolidFeatGetByParamValues, nullptr, &data);
    if (pushed) {
        path.comp_id_table[--path.table_num] = -1;
    }
}

} // namespace

CKRZ_Tools::SVisitData::SVisitData() {
    CompPath.owner = nullptr;
    for (int& id : CompPath.comp_id_table) {
        id = -1;
    }
    CompPath.table_num = 0;
}

int CKRZ_Tools::CVisit::SolidFeatGetByParamValues(OzmModelitem* item, int, void* data_in) {
    const char16_t* log_name = u"CKRZ_Tools::CVisit::SolidFeatGetByParamValues()";
    const CKRZ_TrailScope trail(log_name);
    auto& data = *static_cast<SVisitData*>(data_in);
    if (item->type == item_type_assembly || item->type == item_type_part) {
        trail_numbers(u"MDL: ", item->id, item->type);
    } else if (item->type == OZM_TYPE_FEATURE) {
        trail_numbers(u"FID: ", item->id, item->type);
        if (data.nActiveOnly == 1) {
            int status = 0;
            if (OzmFeatureStatusGet(item, &status) != 0) {
                return 0;
            }
            if (status != OZM_FEAT_ACTIVE) {
                CKRZ_Text::TrailFixedResult(u"FeatStat != OZM_FEAT_ACTIVE", log_name, u"OZM_TK_CONTINUE");
                return 0;
            }
        }
        int type = 0;
        if (OzmFeatureTypeGet(item, &type) != 0) {
            return 0;
        }
        if (type == OZM_FEAT_COMPONENT && data.nRecurseComponents == 1) {
            visit_component(item, data);
        } else if (data.nVisitGeomitems == 1) {
            if (data.ObjTypes.GetSize() == 0) {
                OzmFeatureGeomitemVisit(item, -1, SolidFeatGetByParamValues, nullptr, &data);
            }
            for (INT_PTR i = 0; i < data.ObjTypes.GetSize(); ++i) {
                OzmFeatureGeomitemVisit(item, data.ObjTypes[i], SolidFeatGetByParamValues, nullptr, &data);
            }
        }
    } else if (data.nVisitGeomitems == 1) {
        trail_numbers(u"GEOMID: ", item->id, item->type);
    }
    if (data.ParamValues.GetSize() < 1) {
        CKRZ_Text::TrailFixedResult(u"ParamValues.GetSize() < 1", log_name, u"OZM_TK_BAD_INPUTS");
        return OZM_TK_BAD_INPUTS;
    }
    if (!matches(item, data, log_name)) {
        return 0;
    }
    OzmModelitem result = *item;
    if (item->type == OZM_TYPE_FEATURE) {
        int status = CFeature::RetrieveToGenericMdl(item, &result);
        CKRZ_Text::TrailResult(u"CKRZ_Tools::CFeature::RetrieveToGenericMdl()", log_name, status,
                               status != 0);
    }
    if (data.CompPath.owner) {
        OzmSelection selection = nullptr;
        if (OzmSelectionAlloc(&data.CompPath, &result, &selection) != 0 &&
            OzmSelectionAlloc(&data.CompPath, item, &selection) != 0) {
            return 0;
        }
        data.Selections.Add(selection);
    }
    data.ModelItems.Add(result);
    return 0;
}

int CKRZ_Tools::CVisit::FeatureGeomitemGetFirst(OzmModelitem* item, int, void* data) {
    OzmBoolean inactive = 0;
    if (OzmGeomitemIsInactive(item, &inactive) == 0 && inactive) {
        return 0;
    }
    OzmModelitem found{};
    if (OzmModelitemInit(item->owner, item->id, item->type, &found) != 0) {
        return 0;
    }
    *static_cast<OzmModelitem*>(data) = found;
    // Curves go on, so that the last curve of the feature is the one delivered.
    return item->type == curve_type ? 0 : OZM_TK_E_FOUND;
}

int CKRZ_Tools::CVisit::SolidFeatGetByName(OzmModelitem* feature, int, void* data_in) {
    auto& data = *static_cast<SByName*>(data_in);
    OzmName name = u"";
    if (OzmModelitemNameGet(feature, name) != 0 || !name[0]) {
        return 0;
    }
    if (data.nMode == 1) {
        if (btk::u16::unicode_equal_nocase(btk::u16::view(name), btk::u16::view(data.tName))) {
            data.Features.Add(*feature);
            return OZM_TK_E_FOUND;
        }
        return 0;
    }
    std::u16string upper = btk::u16::unicode_upper(btk::u16::view(name));
    btk::u16::copy(data.tName, 256, btk::u16::unicode_upper(btk::u16::view(data.tName)));
    if (upper.find(btk::u16::view(data.tName)) != std::u16string::npos) {
        data.Features.Add(*feature);
    }
    return 0;
}

int CKRZ_Tools::CVisit::CollectItems(OzmModelitem* item, int, void* data) {
    static_cast<CArray<OzmModelitem>*>(data)->Add(*item);
    return 0;
}

int CKRZ_Tools::CVisit::SurfaceIsItem(OzmSurface surface, int, void* data) {
    const auto* sought = static_cast<const OzmModelitem*>(data);
    OzmModelitem item{};
    if (OzmSurfaceToGeomitem(sought->owner, surface, &item) != 0) {
        return 0;
    }
    return item_equal(item, *sought) ? OZM_TK_E_FOUND : 0;
}

int CKRZ_Tools::CVisit::ElementById(OzmElement, OzmElement element, OzmElempath, void* data_in) {
    auto& data = *static_cast<SElementById*>(data_in);
    int id = 0;
    if (OzmElementIdGet(element, &id) != 0 || id != data.id) {
        return 0;
    }
    OzmValue value = nullptr;
    if (OzmElementValueGet(element, &value) == 0) {
        OzmValueDataGet(value, &data.value);
    }
    data.element = element;
    return OZM_TK_E_FOUND;
}

int CKRZ_Tools::CElemtree::ElementDataGetById(OzmElement tree, CVisit::SElementById* data) {
    const char16_t* log_name = u"CKRZ_Tools::CElemtree::ElementDataGetById()";
    OzmElempath path = nullptr;
    if (int status = OzmElempathAlloc(&path)) {
        return status;
    }
    int status = OzmElemtreeElementVisit(tree, path, nullptr, CVisit::ElementById, data);
    OzmElempathFree(&path);
    if (status != OZM_TK_E_FOUND) {
        CKRZ_Text::TrailFixedResult(u"OzmElemtreeElementVisit()", log_name, u"OZM_TK_E_NOT_FOUND");
        return OZM_TK_E_NOT_FOUND;
    }
    return OZM_TK_NO_ERROR;
}

int CKRZ_Tools::CElemtree::ElementAdd(OzmElement parent, OzmElement element, const OzmValueData* value) {
    OzmValue handle = nullptr;
    int status = OzmValueAlloc(&handle);
    if (status == 0) {
        status = OzmValueDataSet(handle, value);
    }
    if (status == 0) {
        status = OzmElementValueSet(element, handle);
    }
    if (status == 0) {
        status = OzmElemtreeElementAdd(parent, nullptr, element);
    }
    return status;
}

int CKRZ_Tools::CElemtree::Add_INT(int element_id, int value, OzmElement parent) {
    OzmElement element = nullptr;
    if (int status = OzmElementAlloc(element_id, &element)) {
        return status;
    }
    OzmValueData data{};
    data.type = OZM_VALUE_INT;
    data.v.i = value;
    return ElementAdd(parent, element, &data);
}

int CKRZ_Tools::CElemtree::Add_SELECTION(int element_id, OzmSelection selection, OzmElement parent) {
    OzmElement element = nullptr;
    if (int status = OzmElementAlloc(element_id, &element)) {
        return status;
    }
    OzmValueData data{};
    data.type = OZM_VALUE_SELECTION;
    data.v.r = selection;
    return ElementAdd(parent, element, &data);
}

int CKRZ_Tools::CElement::Update(OzmElement element, double value) {
    int id = 0;
    OzmValue handle = nullptr;
    OzmValueData data{};
    int status = OzmElementIdGet(element, &id);
    if (status == 0) {
        status = OzmElementValueGet(element, &handle);
    }
    if (status == 0) {
        status = OzmValueDataGet(handle, &data);
    }
    double old_value = data.type == OZM_VALUE_DOUBLE ? data.v.d : 0;
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "CKRZ_Tools::CElement::Update(%i from %lf to %lf)", id, old_value,
                  value);
    std::u16string log_name = btk::u16::widen(buffer);
    const CKRZ_TrailScope trail(log_name.c_str());
    if (status != 0) {
        return status;
    }
    if (data.type != OZM_VALUE_DOUBLE) {
        CKRZ_Text::TrailFixedResult(u"OzmValueDataGet(type != OZM_VALUE_DOUBLE)", log_name.c_str(),
                                    u"OZM_TK_INVALID_TYPE");
        return OZM_TK_INVALID_TYPE;
    }
    bool changed = std::fabs(old_value - value) > 1e-5;
    data.v.d = value;
    status = OzmValueDataSet(handle, &data);
    if (status == 0) {
        status = OzmElementValueSet(element, handle);
    }
    if (status != 0) {
        return status;
    }
    return changed ? OZM_TK_NO_ERROR : OZM_TK_NO_CHANGE;
}

int CKRZ_Tools::CUdf::DimensionsCollect(const OzmGroup* udf, std::list<OzmDimension>& dimensions) {
    OzmArray found = nullptr;
    if (int status = OzmUdfDimensionsCollect(udf, &found)) {
        return status;
    }
    int count = 0;
    int status = OzmArraySizeGet(found, &count);
    const auto* list = static_cast<const OzmDimension*>(found);
    for (int i = 0; status == 0 && i < count; ++i) {
        if (dimensions.size() >= dimensions.max_size()) {
            throw std::length_error("list<T> too long");
        }
        dimensions.push_back(list[i]);
    }
    OzmArrayFree(&found);
    return status;
}

int CKRZ_Tools::CTransform::GetFromSelCsys(OzmSelection selection, double (*matrix)[4],
                                           double (*inverse)[4]) {
    const char16_t* log_name = u"CKRZ_Tools::CTransform::GetFromSelCsys()";
    const CKRZ_TrailScope trail(log_name);
    OzmModelitem item{};
    int status = OzmSelectionModelitemGet(selection, &item);
    CKRZ_Text::TrailResult(u"OzmSelectionModelitemGet()", log_name, status, status != 0);
    if (status != 0) {
        return status;
    }
    if (item.type == OZM_TYPE_FEATURE) {
        OzmModelitem feature = item;
        status =
            OzmFeatureGeomitemVisit(&feature, OZM_TYPE_CSYS, CVisit::FeatureGeomitemGetFirst, nullptr, &item);
        if (status != OZM_TK_E_FOUND) {
            CKRZ_Text::TrailResult(u"OzmFeatureGeomitemVisit(OZM_CSYS-GetFirst)", log_name, status, true);
            return status;
        }
    } else if (item.type != OZM_TYPE_CSYS) {
        CKRZ_Text::TrailFixedResult(u"OzmSelectionModelitemGet(MiCsys ?\?)", log_name, u"OZM_TK_BAD_INPUTS");
        return OZM_TK_BAD_INPUTS;
    }
    OzmCsys csys{};
    OzmGeomitemdata* data = nullptr;
    status = OzmGeomitemToCsys(&item, &csys);
    CKRZ_Text::TrailResult(u"OzmGeomitemToCsys()", log_name, status, status != 0);
    if (status == 0) {
        status = OzmCsysDataGet(&csys, &data);
        CKRZ_Text::TrailResult(u"OzmCsysDataGet()", log_name, status, status != 0);
    }
    if (status != 0) {
        return status;
    }
    OzmMatrix to_model;
    OzmMatrix to_csys;
    const OzmCsysdata& c = data->csys;
    OzmMatrixInit(c.x_vector, c.y_vector, c.z_vector, c.origin, to_model);
    CCompute::MatrixInvert(to_model, to_csys);
    int freed = OzmGeomitemdataFree(&data);
    CKRZ_Text::TrailResult(u"OzmGeomitemdataFree(p_CsysData)", log_name, freed, freed != 0);
    if (matrix) {
        CCompute::MatrixCopy(to_model, matrix);
    }
    if (inverse) {
        CCompute::MatrixCopy(to_csys, inverse);
    }
    return OZM_TK_NO_ERROR;
}

int CKRZ_Tools::CFeature::RetrieveToGenericMdl(const OzmModelitem* feature, OzmModelitem* out) {
    const char16_t* log_name = u"CKRZ_Tools::CFeature::RetrieveToGenericMdl()";
    const CKRZ_TrailScope trail(log_name);
    *out = *feature;
    int type = 0;
    int status = OzmFeatureTypeGet(feature, &type);
    if (status != 0 || type == OZM_FEAT_COMPONENT) {
        return status;
    }
    OzmName name = u"";
    int model_type = 0;
    status = OzmMdlNameGet(feature->owner, name);
    if (status == 0) {
        status = OzmMdlTypeGet(feature->owner, &model_type);
    }
    OzmMdl generic = nullptr;
    if (status == 0) {
        status = btk::u16::length(name) < 66 ? CKRZ_OzmE::Mdl::Retrieve(name, model_type, &generic)
                                             : OZM_TK_LINE_TOO_LONG;
    }
    if (status == 0 && generic != feature->owner) {
        status = OzmModelitemInit(generic, feature->id, feature->type, out);
    }
    CKRZ_Text::TrailResult(u"OzmMdlRetrieve()", log_name, status, status != 0);
    return status;
}

int CKRZ_Tools::CLayer::PutItemOnLayer(OzmMdl model, int item_id, const char16_t* layer_name) {
    std::u16string_view wanted = btk::u16::view(layer_name);
    std::u16string log_name = u"CKRZ_Tools::CLayer::PutItemOnLayer(" + btk::u16::number(item_id) + u"," +
                              std::u16string(wanted) + u")";
    log_name = std::u16string(btk::u16::cut(log_name, trail_text_max));
    const CKRZ_TrailScope trail(log_name.c_str());
    if (wanted.empty() || wanted == u" " || wanted == u"-") {
        return OZM_TK_NO_ERROR;
    }
    OzmName name = u"";
    btk::u16::copy(name, 32, wanted);
    std::u16string label = u"OzmLayerCreate(" + std::u16string(btk::u16::view(name)) + u")";
    OzmLayer layer{};
    int status = OzmLayerCreate(model, name, &layer);
    CKRZ_Text::TrailResult(label.c_str(), log_name.c_str(), status, status != 0 && status != OZM_TK_E_FOUND);
    if (status == 0) {
        status = OzmLayerDisplaystatusSet(&layer, OZM_LAYER_DISPLAY_BLANK_NEW);
        CKRZ_Text::TrailResult(u"OzmLayerDisplaystatusSet(BLANK)", log_name.c_str(), status, status != 0);
    } else if (status == OZM_TK_E_FOUND) {
        status = 0;
    }
    OzmLayerItem layer_item{};
    if (status == 0) {
        status = OzmLayerItemInit(OZM_LAYER_ITEM_TYPE, item_id, model, &layer_item);
        CKRZ_Text::TrailResult(u"OzmLayerItemInit()", log_name.c_str(), status, status != 0);
    }
    if (status == 0) {
        status = OzmLayerItemAdd(&layer, &layer_item);
        CKRZ_Text::TrailResult(u"OzmLayerItemAdd()", log_name.c_str(), status, status != 0);
    }
    return status;
}
