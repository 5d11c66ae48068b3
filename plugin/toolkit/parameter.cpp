#include "plugin/toolkit/parameter.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/local_calls.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr std::size_t name_max = 31;
constexpr std::size_t value_max = 80;
constexpr int max_pieces = 10;

std::u16string cut(const char16_t* text, std::size_t max) {
    return std::u16string(btk::u16::cut(btk::u16::view(text), max));
}

std::u16string piece_name(std::u16string_view name, int k) {
    std::u16string full = std::u16string(name) + u"_" + btk::u16::number(k);
    return std::u16string(btk::u16::cut(full, name_max));
}

std::u16string format_double(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%lf", value);
    return btk::u16::widen(text);
}

} // namespace

int CKRZ_Parameter::Erzeuge(const OzmModelitem* item, int type, const char16_t* name, const char16_t* text,
                            double dvalue, int ivalue) {
    if (type != OZM_PARAM_STRING && type != OZM_PARAM_INTEGER) {
        return OZM_TK_BAD_INPUTS;
    }
    std::u16string pname = cut(name, name_max);
    std::u16string value = cut(text, value_max);
    std::u16string log_name = u"CKRZ_Parameter::Erzeuge(" + pname + u"=" +
                              (type == OZM_PARAM_INTEGER ? btk::u16::number(ivalue) : value) + u")";
    log_name = std::u16string(btk::u16::cut(log_name, 255));
    const CKRZ_TrailScope trail(log_name.c_str());
    OzmParameter param;
    int status = OzmParameterInit(item, pname.c_str(), &param);
    CKRZ_Text::TrailResult(u"OzmParameterInit()", log_name.c_str(), status, status != 0 && status != -4);
    OzmParamvalue pv = {};
    if (status == OZM_TK_E_NOT_FOUND) {
        std::u16string label = u"OzmParamvalueSet(" + pname + u"=" +
                               (type == OZM_PARAM_INTEGER ? btk::u16::number(ivalue) : value) + u")";
        int set = type == OZM_PARAM_INTEGER ? OzmParamvalueSet(&pv, &ivalue, type)
                                            : OzmParamvalueSet(&pv, value.c_str(), type);
        CKRZ_Text::TrailResult(label.c_str(), log_name.c_str(), set, set != 0);
        status = OzmParameterCreate(item, pname.c_str(), &pv, &param);
        CKRZ_Text::TrailResult(u"OzmParameterCreate()", log_name.c_str(), status, status != 0);
        return status;
    }
    if (status != 0) {
        return status;
    }
    status = OzmParameterValueGet(&param, &pv);
    CKRZ_Text::TrailResult(u"OzmParameterValueGet()", log_name.c_str(), status, status != 0);
    if (status != 0) {
        return status;
    }
    bool unchanged = false;
    switch (pv.type) {
    case OZM_PARAM_DOUBLE:
        unchanged = std::fabs(dvalue - pv.value.d_val) < 1e-5;
        break;
    case OZM_PARAM_INTEGER:
        unchanged = ivalue == pv.value.i_val;
        break;
    case OZM_PARAM_BOOLEAN:
        unchanged = ivalue == pv.value.l_val;
        break;
    case OZM_PARAM_STRING:
        unchanged = btk::u16::cut(btk::u16::view(pv.value.s_val), value_max) == std::u16string_view(value);
        break;
    default:
        break;
    }
    if (unchanged) {
        CKRZ_Text::TrailFixedResult(u"OzmParamvalueValueGet()", log_name.c_str(), u"OZM_TK_NO_CHANGE");
        return OZM_TK_NO_CHANGE;
    }
    int set = 0;
    if (pv.type == OZM_PARAM_DOUBLE) {
        set = OzmParamvalueSet(&pv, &dvalue, OZM_PARAM_DOUBLE);
        CKRZ_Text::TrailResult((u"OzmParamvalueSet(" + pname + u"=" + format_double(dvalue) + u")").c_str(),
                               log_name.c_str(), set, set != 0);
    } else if (pv.type == OZM_PARAM_INTEGER) {
        set = OzmParamvalueSet(&pv, &ivalue, OZM_PARAM_INTEGER);
        CKRZ_Text::TrailResult(
            (u"OzmParamvalueSet(" + pname + u"=" + btk::u16::number(ivalue) + u")").c_str(), log_name.c_str(),
            set, set != 0);
    } else if (pv.type == OZM_PARAM_BOOLEAN) {
        short flag = static_cast<short>(ivalue);
        set = OzmParamvalueSet(&pv, &flag, OZM_PARAM_BOOLEAN);
        CKRZ_Text::TrailResult(
            (u"OzmParamvalueSet(" + pname + u"=" + btk::u16::number(ivalue) + u")").c_str(), log_name.c_str(),
            set, set != 0);
    } else if (pv.type == OZM_PARAM_STRING) {
        set = OzmParamvalueSet(&pv, value.c_str(), OZM_PARAM_STRING);
        CKRZ_Text::TrailResult((u"OzmParamvalueSet(" + pname + u"=" + value + u")").c_str(), log_name.c_str(),
                               set, set != 0);
    }
    status = OzmParameterValueSet(&param, &pv);
    CKRZ_Text::TrailResult(u"OzmParameterValueSet()", log_name.c_str(), status, status != 0);
    return status;
}

int CKRZ_Parameter::ErzeugeLang(const OzmModelitem* item, const char16_t* name, const char16_t* text) {
    std::u16string_view all = btk::u16::view(text);
    if (all.size() >= 800) {
        return OZM_TK_LINE_TOO_LONG;
    }
    std::u16string base(btk::u16::view(name));
    // The last continuation "_9" must fit the 31 characters of a name, or
    // pieces of two names could land in one parameter.
    if (base.size() + 2 > name_max) {
        return OZM_TK_INVALID_NAME;
    }
    std::u16string log_name = std::u16string(
        btk::u16::cut(u"CKRZ_Parameter::Erzeuge(" + base + u"=" + std::u16string(all) + u")", 255));
    const char16_t* leave_name = u"CKRZ_Parameter::ErzeugeLang()";
    CKRZ_Text::TrailEnter(log_name.c_str());
    int k = 0;
    for (;; ++k) {
        std::u16string piece(all.substr(std::min(all.size(), std::size_t(80 * k)), 80));
        std::u16string pname = k == 0 ? base : piece_name(base, k);
        int status = Erzeuge(item, OZM_PARAM_STRING, pname.c_str(), piece.c_str(), 0, 0);
        bool ok = status == 0 || status == OZM_TK_NO_CHANGE;
        CKRZ_Text::TrailResult(u"CKRZ_Parameter::Erzeuge()", leave_name, status, status != 0 && !ok);
        if (!ok) {
            CKRZ_Text::TrailLeave(leave_name);
            return status;
        }
        if (!(std::size_t(80 * (k + 1)) < all.size() && k + 1 < max_pieces)) {
            break;
        }
    }
    for (int j = k + 1; j < max_pieces; ++j) {
        // A continuation that is not there is what we want.
        Loesche(item, piece_name(base, j).c_str());
    }
    CKRZ_Text::TrailLeave(leave_name);
    return 0;
}

int CKRZ_Parameter::Lese(const OzmModelitem* item, int expected_type, const char16_t* name, char16_t* text,
                         double* dvalue, int* ivalue) {
    std::u16string pname = cut(name, name_max);
    std::u16string log_name = u"CKRZ_Parameter::Lese(" + pname + u")";
    const CKRZ_TrailScope trail(log_name.c_str());
    OzmParameter param;
    OzmParamvalue pv = {};
    int status = OzmParameterInit(item, pname.c_str(), &param);
    CKRZ_Text::TrailResult(u"OzmParameterInit", log_name.c_str(), status, status != 0);
    if (status == 0) {
        status = OzmParameterValueGet(&param, &pv);
        CKRZ_Text::TrailResult(u"OzmParameterValueGet()", log_name.c_str(), status, status != 0);
    }
    if (status != 0) {
        return status;
    }
    std::u16string value_text;
    double d = 0;
    int i = 0;
    switch (pv.type) {
    case OZM_PARAM_DOUBLE:
        d = pv.value.d_val;
        i = static_cast<int>(d);
        value_text = format_double(d);
        break;
    case OZM_PARAM_STRING: {
        value_text = std::u16string(btk::u16::cut(btk::u16::view(pv.value.s_val), value_max));
        std::string narrow = btk::u16::narrow(value_text);
        d = std::strtod(narrow.c_str(), nullptr);
        i = static_cast<int>(std::strtol(narrow.c_str(), nullptr, 10));
        break;
    }
    case OZM_PARAM_INTEGER:
        i = pv.value.i_val;
        d = i;
        value_text = btk::u16::number(i);
        break;
    case OZM_PARAM_BOOLEAN:
        i = pv.value.l_val;
        d = i;
        value_text = btk::u16::number(i);
        break;
    default:
        status = OZM_TK_GENERAL_ERROR;
        break;
    }
    CKRZ_Text::TrailResult(u"OzmParamvalueValueGet()", log_name.c_str(), status, status != 0);
    if (status != 0) {
        return status;
    }
    btk::u16::copy(text, 81, value_text);
    if (dvalue) {
        *dvalue = d;
    }
    if (ivalue) {
        *ivalue = i;
    }
    CKRZ_Text::TrailComment(value_text.c_str());
    if (expected_type != OZM_PARAM_VOID && expected_type != pv.type) {
        return OZM_TK_INVALID_TYPE;
    }
    return 0;
}

int CKRZ_Parameter::LeseLang(const OzmModelitem* item, const char16_t* name, char16_t* text) {
    std::u16string base(btk::u16::view(name));
    std::u16string log_name = u"CKRZ_Parameter::Lese(" + base + u")";
    const CKRZ_TrailScope trail(log_name.c_str());
    if (base.size() >= 30) {
        CKRZ_Text::TrailFixedResult(u"NAME TOO LONG", log_name.c_str(), u"OZM_TK_INVALID_NAME");
        return OZM_TK_INVALID_NAME;
    }
    char16_t piece[81];
    int status = Lese(item, OZM_PARAM_STRING, base.c_str(), piece, nullptr, nullptr);
    if (status != 0) {
        return status;
    }
    std::u16string joined(btk::u16::view(piece));
    for (int k = 1; k < max_pieces; ++k) {
        if (Lese(item, OZM_PARAM_STRING, piece_name(base, k).c_str(), piece, nullptr, nullptr) != 0) {
            break;
        }
        joined += btk::u16::view(piece);
    }
    btk::u16::copy(text, 256, joined);
    return 0;
}

int CKRZ_Parameter::Loesche(const OzmModelitem* item, const char16_t* name) {
    std::u16string base(btk::u16::view(name));
    std::u16string log_name = u"CKRZ_Parameter::Delete(" + base + u")";
    const char16_t* result_name = u"CKRZ_Parameter::Loesche()";
    CKRZ_Text::TrailEnter(log_name.c_str());
    for (int k = 0; k < max_pieces; ++k) {
        std::u16string pname = k == 0 ? cut(name, name_max) : piece_name(base, k);
        OzmParameter param;
        int status = OzmParameterInit(item, pname.c_str(), &param);
        CKRZ_Text::TrailResult(u"OzmParameterInit()", result_name, status, status != 0);
        if (status == 0) {
            status = OzmParameterDelete(&param);
            CKRZ_Text::TrailResult(u"OzmParameterDelete()", result_name, status, status != 0);
        }
        if (status != 0) {
            if (k == 0) {
                CKRZ_Text::TrailLeave(result_name);
                return status;
            }
            break;
        }
    }
    CKRZ_Text::TrailLeave(log_name.c_str());
    return 0;
}
