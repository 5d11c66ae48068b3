#include "plugin/toolkit/dimension.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cstdio>
#include <string>

namespace {

constexpr std::size_t dimension_line_max = 80;

void log_call(const char16_t* callee, const std::u16string& log_name, int status) {
    CKRZ_Text::TrailResult(callee, log_name.c_str(), status, status != 0);
}

// The text of segment "{k:...}", or false when the line has none.
bool segment_text(std::u16string_view line, int k, std::u16string& text) {
    std::u16string start = u"{" + btk::u16::number(k) + u":";
    std::size_t at = line.find(start);
    if (at == std::u16string_view::npos) {
        return false;
    }
    std::size_t from = at + start.size();
    std::size_t close = line.find(u'}', from);
    std::u16string_view body =
        line.substr(from, close == std::u16string_view::npos ? line.npos : close - from);
    text = std::u16string(btk::u16::cut(body, dimension_line_max));
    return true;
}

// Prefix and suffix around the "@D" segment of the dimension's first text line.
void analyse_text(std::u16string_view line, CKRZ_Dimension::SDimData& record) {
    std::size_t at = line.find(u":@D");
    if (at == std::u16string_view::npos || at < 2) {
        return;
    }
    int value_index = -1;
    auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (line[at - 2] == u'{' && digit(line[at - 1])) {
        value_index = line[at - 1] - u'0';
    } else if (at >= 3 && line[at - 3] == u'{' && digit(line[at - 2]) && digit(line[at - 1])) {
        value_index = (line[at - 2] - u'0') * 10 + (line[at - 1] - u'0');
    }
    if (value_index < 0) {
        return;
    }
    std::u16string prefix, suffix, text;
    for (int k = 0; k < value_index; ++k) {
        if (segment_text(line, k, text)) {
            prefix = text;
        }
    }
    for (int k = value_index + 1; k <= 98 && segment_text(line, k, text); ++k) {
        suffix = text;
    }
    btk::u16::copy(record.prefix, 256, prefix);
    btk::u16::copy(record.suffix, 256, suffix);
}

} // namespace

int CKRZ_Dimension::GetFeatureDimensions(const OzmModelitem* feature, OzmArray* array) {
    std::u16string log_name = u"CKRZ_Dimension::GetFeatureDimensions(" + btk::u16::number(feature->id) + u")";
    const CKRZ_TrailScope trail(log_name.c_str());
    int status = 0;
    if (*array) {
        status = OzmArrayFree(array);
        log_call(u"OzmArrayFree()", log_name, status);
    }
    if (status == 0) {
        status = OzmArrayAlloc(0, sizeof(SDimData), 1, array);
        log_call(u"OzmArrayAlloc()", log_name, status);
    }
    int feature_status = 0;
    if (status == 0) {
        status = OzmFeatureStatusGet(feature, &feature_status);
        log_call(u"OzmFeatureStatusGet()", log_name, status);
    }
    if (status != 0) {
        return status;
    }
    if (feature_status != OZM_FEAT_ACTIVE) {
        CKRZ_Text::TrailFixedResult(u"feat_status != OZM_FEAT_ACTIVE", log_name.c_str(), u"OZM_TK_NO_ERROR");
        return OZM_TK_NO_ERROR;
    }
    status = OzmFeatureDimensionVisit(feature, CVisit::FeatureDimensionGetDimensions, nullptr, array);
    log_call(u"OzmFeatureDimensionVisit()", log_name, status);
    return status;
}

int CKRZ_Dimension::CVisit::FeatureDimensionGetDimensions(OzmDimension* dimension, int, void* array) {
    std::u16string log_name =
        u"CKRZ_Dimension::CVisit::FeatureDimensionGetDimensions(" + btk::u16::number(dimension->id) + u")";
    const CKRZ_TrailScope trail(log_name.c_str());
    SDimData record;
    if (GetKRZ_DimensionFromOzmDimension(dimension, &record) == 0) {
        int status = OzmArrayObjectAdd(static_cast<OzmArray*>(array), -1, 1, &record);
        log_call(u"OzmArrayObjectAdd()", log_name, status);
    }
    return 0;
}

int CKRZ_Dimension::GetKRZ_DimensionFromOzmDimension(const OzmDimension* dimension, SDimData* record) {
    std::u16string log_name =
        u"CKRZ_Dimension::GetKRZ_DimensionFromOzmDimension(" + btk::u16::number(dimension->id) + u")";
    const CKRZ_TrailScope trail(log_name.c_str());
    OzmBoolean driven = 0;
    int status = OzmDimensionIsReldriven(dimension, &driven);
    log_call(u"OzmDimensionIsReldriven()", log_name, status);
    if (status == 0) {
        record->driven = driven == 1 ? 1 : 0;
    }
    status = OzmDimensionTypeGet(dimension, &record->type);
    log_call(u"OzmDimensionTypeGet()", log_name, status);
    record->dimension = *dimension;
    OzmName symbol = u"";
    status = OzmDimensionSymbolGet(dimension, symbol);
    log_call(u"OzmDimensionSymbolGet()", log_name, status);
    if (status == 0) {
        btk::u16::copy(record->symbol, 32, btk::u16::view(symbol));
    }
    status = OzmDimensionValueGet(dimension, &record->value);
    log_call(u"OzmDimensionValueGet()", log_name, status);
    status = OzmDimensionNomvalueGet(dimension, &record->nominal);
    log_call(u"OzmDimensionNomvalueGet()", log_name, status);
    double upper = 0, lower = 0;
    status = OzmDimensionToleranceGet(dimension, &upper, &lower);
    log_call(u"OzmDimensionToleranceGet()", log_name, status);
    if (status == 0) {
        record->upper = upper;
        record->lower = lower != 0 ? -lower : 0;
    }
    status = OzmDimensionDecimalsGet(dimension, &record->decimals);
    log_call(u"OzmDimensionDecimalsGet()", log_name, status);
    if (status != 0) {
        record->decimals = 3;
    }
    OzmBoolean has_label = 0;
    OzmName table = u"";
    int column = -1;
    status = OzmDimensionTollabelGet(dimension, &has_label, table, &column);
    log_call(u"OzmDimensionTollabelGet()", log_name, status);
    if (status == 0) {
        record->has_tollabel = has_label;
        if (has_label) {
            record->tol_column = column;
            btk::u16::copy(record->tol_table, 32, btk::u16::view(table));
            if (btk::u16::view(record->tol_table) != u"NONE" && column != -1) {
                btk::u16::copy(record->tol_label, 32,
                               std::u16string(btk::u16::view(record->tol_table)) + btk::u16::number(column));
            }
        }
    }
    char value_text[400];
    std::snprintf(value_text, sizeof value_text, "%.*lf", record->decimals, record->value);
    btk::u16::copy(record->value_text, 256, btk::u16::widen(value_text));
    OzmArray lines = nullptr;
    status = OzmDimensionTextGet(dimension, &lines);
    log_call(u"OzmDimensionTextGet()", log_name, status);
    int count = 0;
    if (status == 0 && OzmArraySizeGet(lines, &count) == 0 && count > 0) {
        const auto* first = static_cast<const OzmLine*>(lines);
        analyse_text(btk::u16::cut(btk::u16::view(first[0]), dimension_line_max), *record);
    }
    if (lines) {
        OzmArrayFree(&lines);
    }
    return OZM_TK_NO_ERROR;
}
