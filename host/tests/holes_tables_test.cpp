// Deleting external-data slots by name: the slot goes and the stamp moves; a missing slot, an
// unknown class and a key other than the name are refused with the family's codes.
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace kormo;

// Deletes one of three slots through the API and then checks that three calls with a wrong name,
// class or key are refused. The same OzmExtdataSlot serves every call but the last, so the
// refusals run against the state the first deletion left. The size check after the loop shows that
// none of them removed anything.
TEST(HostExtdataSlotDelete, DeletesByNameAndRefusesTheRest) {
    auto made = std::make_unique<Model>();
    made->name = "EXT_DELETE";
    made->extdata.push_back(ExtSlot{"krz_hc", "tab_1_2", std::u16string(u"0_1_5_1|+Z"), false});
    made->extdata.push_back(ExtSlot{"krz_hc", "tab50_1_2", std::u16string(u"<f><-><-1><0>"), false});
    made->extdata.push_back(ExtSlot{"other", "tab_1_2", std::u16string(u"kept"), false});
    Model& m = session().models.add(std::move(made));

    OzmExtdataClass cls{};
    cls.p_model = handle_of(&m);
    // copy writes no terminating zero; the zeroed struct supplies the end behind the six
    // characters.
    std::u16string(u"krz_hc").copy(cls.class_name, 6);
    OzmExtdataSlot slot{};
    slot.p_class = &cls;
    slot.slot_id = -1;
    std::u16string(u"tab_1_2").copy(slot.slot_name, 7);

    long stamp = m.version;
    EXPECT_EQ(api::OzmExtdataSlotDelete_v(1, &slot, OZM_EXTDATA_KEY_BY_NAME), OZMEXTDATA_TK_NO_ERROR);
    EXPECT_GT(m.version, stamp);
    ASSERT_EQ(m.extdata.size(), 2u);
    // The last slot is also called tab_1_2, so its survival shows that the class takes part in the
    // match.
    EXPECT_EQ(m.extdata[0].slot, "tab50_1_2");
    EXPECT_EQ(m.extdata[1].class_name, "other");

    struct Case {
        const char* what;
        const char16_t* class_name;
        int key_by_flag;
        int status;
    };
    const Case cases[] = {
        {"slot gone already", u"krz_hc", OZM_EXTDATA_KEY_BY_NAME, OZMEXTDATA_TK_SLOT_NOT_FOUND},
        {"class unknown", u"nope", OZM_EXTDATA_KEY_BY_NAME, OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS},
        {"key by id", u"krz_hc", 0, OZMEXTDATA_TK_BAD_KEY_BY_FLAG},
    };
    for (const Case& c : cases) {
        // A new zeroed struct for each case: copied over "krz_hc", the shorter "nope" would read
        // "nopehc".
        OzmExtdataClass other{};
        other.p_model = handle_of(&m);
        std::u16string name(c.class_name);
        name.copy(other.class_name, name.size());
        slot.p_class = &other;
        EXPECT_EQ(api::OzmExtdataSlotDelete_v(1, &slot, c.key_by_flag), c.status) << c.what;
    }
    EXPECT_EQ(m.extdata.size(), 2u);
    EXPECT_EQ(api::OzmExtdataSlotDelete_v(1, nullptr, OZM_EXTDATA_KEY_BY_NAME), OZMEXTDATA_TK_BAD_DATA_ARGS);
}

} // namespace
