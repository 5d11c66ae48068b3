#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace kormo;

OzmParamvalue text_value(const char16_t* text) {
    OzmParamvalue v{};
    v.type = OZM_PARAM_STRING;
    std::u16string t(text);
    t.copy(v.value.s_val, t.size());
    return v;
}

TEST(HostParameters, LiveOnModelsAndFeaturesAndMoveTheStamp) {
    auto made = std::make_unique<Model>();
    made->name = "PARAMS_TEST_PART";
    Feature hole;
    hole.id = 40;
    made->features.push_back(hole);
    Model& m = session().models.add(std::move(made));
    OzmMdl handle = handle_of(&m);
    OzmModelitem model_item{OZM_MDL_PART, 0, handle};
    OzmModelitem feature_item{OZM_TYPE_FEATURE, 40, handle};
    OzmParameter param;
    EXPECT_EQ(api::OzmParameterInit_v(1, &model_item, u"KRZ_HC_NR", &param), OZM_TK_E_NOT_FOUND);
    OzmParamvalue v = text_value(u"TVQ_AXIS_SRF12");
    long stamp = m.version;
    ASSERT_EQ(api::OzmParameterCreate_v(1, &model_item, u"KRZ_HC_NR", &v, &param), OZM_TK_NO_ERROR);
    EXPECT_GT(m.version, stamp);
    EXPECT_EQ(api::OzmParameterCreate_v(1, &model_item, u"KRZ_HC_NR", &v, &param), OZM_TK_E_FOUND);
    ASSERT_EQ(m.parameters.size(), 1u);
    EXPECT_EQ(std::get<std::u16string>(m.parameters[0].value), u"TVQ_AXIS_SRF12");

    OzmParamvalue count{};
    count.type = OZM_PARAM_INTEGER;
    count.value.i_val = 3;
    ASSERT_EQ(api::OzmParameterCreate_v(1, &feature_item, u"U_DM1", &count, &param), OZM_TK_NO_ERROR);
    ASSERT_EQ(m.features[0].parameters.size(), 1u);
    OzmParamvalue read{};
    ASSERT_EQ(api::OzmParameterValueGet_v(1, &param, &read), OZM_TK_NO_ERROR);
    EXPECT_EQ(read.type, OZM_PARAM_INTEGER);
    EXPECT_EQ(read.value.i_val, 3);
    EXPECT_EQ(api::OzmParameterValueSet_v(1, &param, &v), OZM_TK_INVALID_TYPE);
    count.value.i_val = 4;
    EXPECT_EQ(api::OzmParameterValueSet_v(1, &param, &count), OZM_TK_NO_ERROR);
    EXPECT_EQ(std::get<long>(m.features[0].parameters[0].value), 4);
    EXPECT_EQ(api::OzmParameterDelete_v(1, &param), OZM_TK_NO_ERROR);
    EXPECT_EQ(api::OzmParameterDelete_v(1, &param), OZM_TK_E_NOT_FOUND);

    OzmModelitem absent_feature{OZM_TYPE_FEATURE, 41, handle};
    EXPECT_EQ(api::OzmParameterInit_v(1, &absent_feature, u"X", &param), OZM_TK_BAD_INPUTS);
    std::u16string long_name(32, u'N');
    EXPECT_EQ(api::OzmParameterCreate_v(1, &model_item, long_name.c_str(), &v, &param), OZM_TK_BAD_INPUTS);
}

} // namespace
