// Geometry-item data decoded as a remote call's reply does, and freed by running the decoder in
// free mode.
#include "toolkit/async/version_skew.h"
#include "toolkit/utils/client/geomitem_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// The client library asks its program for the module's release.
TK_MODULE_VERSION(340000000, "2019292");

namespace {

// Encodes `data` (or an absent record) and decodes it into a fresh pointer.
OzmGeomitemdata* round_trip(OzmGeomitemdata* data, bool* decoded) {
    std::vector<char> buffer(1024);
    XDR out;
    xdrmem_create(&out, buffer.data(), static_cast<u_int>(buffer.size()), XDR_ENCODE);
    const bool encoded = xdr_ozm_geomitemdata_pointer(&out, &data) != 0;
    xdr_destroy(&out);
    OzmGeomitemdata* received = nullptr;
    XDR in;
    xdrmem_create(&in, buffer.data(), static_cast<u_int>(buffer.size()), XDR_DECODE);
    *decoded = encoded && xdr_ozm_geomitemdata_pointer(&in, &received) != 0;
    xdr_destroy(&in);
    return received;
}

TEST(GeomitemdataFree, DecodedRecordIsFreedAndThePointerCleared) {
    OzmGeomitemdata sent = {};
    sent.obj_type = 2;
    sent.curve.type = OZM_ENT_ARC;
    sent.curve.end2[1] = 4.5;
    sent.curve.radius = 2.25;
    sent.curve.end_angle = 3.0;
    sent.csys.z_vector[2] = 1.0;
    sent.csys.origin[0] = -7.0;
    bool decoded = false;
    OzmGeomitemdata* received = round_trip(&sent, &decoded);
    ASSERT_TRUE(decoded);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(received->obj_type, 2);
    EXPECT_EQ(received->curve.type, OZM_ENT_ARC);
    EXPECT_EQ(received->curve.end2[1], 4.5);
    EXPECT_EQ(received->curve.radius, 2.25);
    EXPECT_EQ(received->curve.end_angle, 3.0);
    EXPECT_EQ(received->csys.z_vector[2], 1.0);
    EXPECT_EQ(received->csys.origin[0], -7.0);
    // The sanitizer build reports the block if the free leaves it.
    EXPECT_EQ(OzmGeomitemdataFree(&received), 0);
    EXPECT_EQ(received, nullptr);
    EXPECT_EQ(OzmGeomitemdataFree(&received), -2);
}

TEST(GeomitemdataFree, CallbackServiceFreesASentRecordTheSameWay) {
    OzmGeomitemdata sent = {};
    sent.curve.type = OZM_ENT_LINE;
    bool decoded = false;
    OzmGeomitemdata* received = round_trip(&sent, &decoded);
    ASSERT_TRUE(decoded);
    ASSERT_NE(received, nullptr);
    EXPECT_EQ(tk_geomitemdata_sent_free(&received), 0);
    EXPECT_EQ(received, nullptr);
    EXPECT_EQ(tk_geomitemdata_sent_free(&received), -2);
    EXPECT_EQ(tk_geomitemdata_sent_free(nullptr), -2);
}

TEST(GeomitemdataFree, AbsentRecordAndNullAddressGiveBadInputs) {
    bool decoded = false;
    OzmGeomitemdata* received = round_trip(nullptr, &decoded);
    EXPECT_TRUE(decoded);
    EXPECT_EQ(received, nullptr);
    EXPECT_EQ(OzmGeomitemdataFree(&received), -2);
    EXPECT_EQ(OzmGeomitemdataFree(nullptr), -2);
}

} // namespace
