// The format's type codes checked against the object-type registry: every
// disagreement is reported once, with both codes and the type.
#include "coretools/dbg_err.h"
#include "coretools/run_mode.h"
#include "modelfile/codec/ugc_types.h"
#include "pfa/obj_type.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int Continue(const char*, const char*) {
    return 0;
}

int32_t Agreeing(int32_t type) {
    return search_by_type(type)->store_type;
}

int32_t OffForParts(int32_t type) {
    return type == 2 ? search_by_type(type)->store_type + 1 : Agreeing(type);
}

TEST(UgcTypes, ReportsEachDisagreement) {
    // A debugging run mode prints each report; the callback keeps it going.
    run_mode_set(1);
    dbg_err_reporting_set(1);
    dbg_err_confirm_callback_set(Continue);
    testing::internal::CaptureStdout();
    EXPECT_EQ(obj_type_verify_ugc_types(Agreeing), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    int rows_of_parts = 0;
    for (const obj_type_row& row : obj_type_table) {
        rows_of_parts += row.type == 2;
    }
    const int32_t code = search_by_type(2)->store_type;
    testing::internal::CaptureStdout();
    EXPECT_EQ(obj_type_verify_ugc_types(OffForParts), rows_of_parts);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("obj_type_verify_ugc_types:  ugc type " + std::to_string(code + 1) +
                        " != " + std::to_string(code) + " for type 2"),
              std::string::npos)
        << text;
}

} // namespace
