// Dimensions of features as the model files declare them: visits, the dimensions of a user-defined
// feature (every feature of its group), and each dimension's value, tolerances, decimals, symbol,
// relation flag, tolerance-table label and text lines. Dimensions are items of type 10 owned by the
// feature's model.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/api/visit_items.h"
#include "host/generated/api_functions.h"
#include "host/host_array.h"
#include "host/session.h"

#include <vector>

namespace kormo::api {

namespace {

constexpr int dimension_type = 10;

const Dimension* dimension_of(const OzmDimension* item) {
    Model* m = item ? model_of(item->owner) : nullptr;
    if (!m || item->type != dimension_type) {
        return nullptr;
    }
    for (const Feature& f : m->features) {
        for (const Dimension& d : f.dimensions) {
            if (d.id == item->id) {
                return &d;
            }
        }
    }
    return nullptr;
}

// The dimension, or null with the status for the caller to return.
template <class T> const Dimension* checked(const OzmDimension* item, const T* out, int& status) {
    const Dimension* d = out ? dimension_of(item) : nullptr;
    status = !out || !item || !model_of(item->owner) ? OZM_TK_BAD_INPUTS : d ? 0 : OZM_TK_E_NOT_FOUND;
    return d;
}

} // namespace

int OzmFeatureDimensionVisit_v(int, const OzmModelitem* feature, OzmDimensionVisitAction action,
                               OzmDimensionFilterAction filter, void* data) {
    Model* m = feature ? model_of(feature->owner) : nullptr;
    if (!m || !action || feature->type != OZM_TYPE_FEATURE) {
        return OZM_TK_BAD_INPUTS;
    }
    const Feature* f = m->feature(feature->id);
    if (!f) {
        return OZM_TK_E_NOT_FOUND;
    }
    std::vector<OzmDimension> items;
    for (const Dimension& d : f->dimensions) {
        items.push_back(OzmDimension{dimension_type, d.id, feature->owner});
    }
    return visit_items(items, action, filter, data);
}

// The model files declare no reference dimensions: a visit of those runs over nothing.
int OzmSolidDimensionVisit_v(int, OzmMdl solid, OzmBoolean reference, OzmDimensionVisitAction action,
                             OzmDimensionFilterAction filter, void* data) {
    Model* m = model_of(solid);
    if (!m || !action || m->kind == ModelKind::drawing) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<OzmDimension> items;
    for (const Feature& f : m->features) {
        for (const Dimension& d : f.dimensions) {
            if (!reference) {
                items.push_back(OzmDimension{dimension_type, d.id, solid});
            }
        }
    }
    return visit_items(items, action, filter, data);
}

int OzmUdfDimensionsCollect_v(int, const OzmGroup* udf, OzmArray* dimensions) {
    Model* m = udf ? model_of(udf->owner) : nullptr;
    if (!m || !dimensions || udf->type != OZM_TYPE_GROUP) {
        return OZM_TK_BAD_INPUTS;
    }
    std::vector<OzmDimension> items;
    for (const Feature& f : m->features) {
        if (f.id == udf->id || f.group_head == udf->id) {
            for (const Dimension& d : f.dimensions) {
                items.push_back(OzmDimension{dimension_type, d.id, udf->owner});
            }
        }
    }
    if (int status = arrays::alloc(0, sizeof(OzmDimension), 1, dimensions)) {
        return status;
    }
    // An empty list is an answer too; adding nothing would be refused as bad input.
    return items.empty() ? OZM_TK_NO_ERROR
                         : arrays::add(dimensions, -1, static_cast<int>(items.size()), items.data());
}

int OzmDimensionIsReldriven_v(int, const OzmDimension* dimension, OzmBoolean* driven) {
    int status = 0;
    if (const Dimension* d = checked(dimension, driven, status)) {
        *driven = d->driven ? 1 : 0;
    }
    return status;
}

int OzmDimensionTypeGet_v(int, const OzmDimension* dimension, int* type) {
    int status = 0;
    if (const Dimension* d = checked(dimension, type, status)) {
        *type = d->type;
    }
    return status;
}

int OzmDimensionSymbolGet_v(int, const OzmDimension* dimension, char16_t* symbol) {
    int status = 0;
    if (const Dimension* d = checked(dimension, symbol, status)) {
        btk::u16::copy(symbol, sizeof(OzmName) / sizeof(char16_t), btk::u16::from_utf8(d->symbol));
    }
    return status;
}

int OzmDimensionValueGet_v(int, const OzmDimension* dimension, double* value) {
    int status = 0;
    if (const Dimension* d = checked(dimension, value, status)) {
        *value = d->value;
    }
    return status;
}

int OzmDimensionNomvalueGet_v(int, const OzmDimension* dimension, double* value) {
    int status = 0;
    if (const Dimension* d = checked(dimension, value, status)) {
        *value = d->nominal;
    }
    return status;
}

// The lower tolerance is handed out as the distance below the value, as a positive number.
int OzmDimensionToleranceGet_v(int, const OzmDimension* dimension, double* upper, double* lower) {
    int status = 0;
    if (const Dimension* d = checked(dimension, upper, status); d && lower) {
        *upper = d->upper;
        *lower = d->lower;
    } else if (!lower) {
        status = OZM_TK_BAD_INPUTS;
    }
    return status;
}

int OzmDimensionDecimalsGet_v(int, const OzmDimension* dimension, int* decimals) {
    int status = 0;
    if (const Dimension* d = checked(dimension, decimals, status)) {
        *decimals = d->decimals;
    }
    return status;
}

// A dimension without a tolerance table has the flag 0 and the table "NONE".
int OzmDimensionTollabelGet_v(int, const OzmDimension* dimension, OzmBoolean* has_label, char16_t* table,
                              int* column) {
    int status = 0;
    const Dimension* d = checked(dimension, has_label, status);
    if (d && table && column) {
        *has_label = d->tol_table != "NONE" ? 1 : 0;
        btk::u16::copy(table, sizeof(OzmName) / sizeof(char16_t), btk::u16::from_utf8(d->tol_table));
        *column = d->tol_column;
    } else if (d) {
        status = OZM_TK_BAD_INPUTS;
    }
    return status;
}

// The lines come as a host array of OzmLine.
int OzmDimensionTextGet_v(int, const OzmDimension* dimension, OzmArray* lines) {
    int status = 0;
    const Dimension* d = checked(dimension, lines, status);
    if (!d) {
        return status;
    }
    if ((status = arrays::alloc(0, sizeof(OzmLine), 1, lines))) {
        return status;
    }
    for (const std::u16string& text : d->text) {
        OzmLine line = u"";
        btk::u16::copy(line, sizeof(OzmLine) / sizeof(char16_t), text);
        if ((status = arrays::add(lines, -1, 1, line))) {
            return status;
        }
    }
    return OZM_TK_NO_ERROR;
}

} // namespace kormo::api
