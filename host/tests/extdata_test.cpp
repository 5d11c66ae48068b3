// The host's external data: classes read from the model and registered in the session, slots by
// name with their data types, name lists as host arrays, and the external-data family's codes.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/model.h"
#include "host/session.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace kormo;

Model& model_with_slot(const std::string& name) {
    auto made = std::make_unique<Model>();
    made->name = name;
    made->extdata.push_back(ExtSlot{"krz_hc", "TAB_1", std::u16string(u"ÄRGER"), false});
    return session().models.add(std::move(made));
}

std::vector<std::string> listed(int count, OzmName* names) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(btk::u16::to_utf8(names[i]));
    }
    int size = -1;
    EXPECT_EQ(api::OzmArraySizeGet_v(1, names, &size), 0);
    EXPECT_EQ(size, count);
    OzmArray array = names;
    EXPECT_EQ(api::OzmArrayFree_v(1, &array), 0);
    return out;
}

std::vector<std::string> class_names(Model& m) {
    int count = -1;
    OzmName* names = nullptr;
    EXPECT_EQ(api::OzmExtdataClassNamesList_v(1, handle_of(&m), &count, &names), 0);
    return listed(count, names);
}

std::vector<std::string> slot_names(OzmExtdataClass& c) {
    int count = -1;
    OzmName* names = nullptr;
    EXPECT_EQ(api::OzmExtdataSlotNamesList_v(1, &c, &count, &names), 0);
    return listed(count, names);
}

TEST(HostExtdata, ClassesFromTheModelAndTheSession) {
    Model& m = model_with_slot("EXT_CLASSES");
    OzmMdl h = handle_of(&m);
    OzmExtdataClass cls{};
    EXPECT_EQ(api::OzmExtdataClassRegister_v(1, h, u"krz_hc", &cls), OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS);
    long stamp = m.version;
    ASSERT_EQ(api::OzmExtdataClassRegister_v(1, h, u"KRZ_TVQ_MAX_ID", &cls), 0);
    EXPECT_GT(m.version, stamp);
    EXPECT_EQ(cls.p_model, h);
    EXPECT_EQ(btk::u16::to_utf8(cls.class_name), "KRZ_TVQ_MAX_ID");
    EXPECT_EQ(api::OzmExtdataClassRegister_v(1, h, u"KRZ_TVQ_MAX_ID", &cls),
              OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS);
    EXPECT_EQ(class_names(m), (std::vector<std::string>{"krz_hc", "KRZ_TVQ_MAX_ID"}));

    std::u16string longest(31, u'C');
    EXPECT_EQ(api::OzmExtdataClassRegister_v(1, h, longest.c_str(), &cls), 0);
    EXPECT_EQ(api::OzmExtdataClassRegister_v(1, h, (longest + u"C").c_str(), &cls),
              OZMEXTDATA_TK_NAMES_TOO_LONG);
    EXPECT_EQ(api::OzmExtdataClassRegister_v(1, h, u"", &cls), OZMEXTDATA_TK_BAD_DATA_ARGS);
    EXPECT_EQ(api::OzmExtdataClassRegister_v(1, nullptr, u"X", &cls), OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS);

    // Unregistering takes the class's slots with it; a class spelt with other case is another class.
    OzmExtdataClass upper{h, {}};
    btk::u16::copy(upper.class_name, 32, u"KRZ_HC");
    EXPECT_EQ(api::OzmExtdataClassUnregister_v(1, &upper), OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS);
    OzmExtdataClass hc{h, {}};
    btk::u16::copy(hc.class_name, 32, u"krz_hc");
    ASSERT_EQ(api::OzmExtdataClassUnregister_v(1, &hc), 0);
    EXPECT_TRUE(m.extdata.empty());
    EXPECT_EQ(class_names(m), (std::vector<std::string>{"KRZ_TVQ_MAX_ID", std::string(31, 'C')}));
    EXPECT_EQ(api::OzmExtdataClassUnregister_v(1, &hc), OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS);
}

TEST(HostExtdata, SlotsByNameHoldIntegersRealsAndTexts) {
    Model& m = model_with_slot("EXT_SLOTS");
    OzmExtdataClass cls{handle_of(&m), {}};
    btk::u16::copy(cls.class_name, 32, u"krz_hc");
    OzmExtdataSlot slot{};
    EXPECT_EQ(api::OzmExtdataSlotCreate_v(1, &cls, u"TAB_1", &slot), OZMEXTDATA_TK_CLASS_OR_SLOT_EXISTS);
    ASSERT_EQ(api::OzmExtdataSlotCreate_v(1, &cls, u"TAB_2", &slot), 0);
    EXPECT_EQ(slot.p_class, &cls);
    EXPECT_EQ(slot.slot_id, -1);
    EXPECT_EQ(slot_names(cls), (std::vector<std::string>{"TAB_1", "TAB_2"}));

    int type = 0, size = 0;
    void* data = nullptr;
    EXPECT_EQ(api::OzmExtdataSlotRead_v(1, &slot, OZM_EXTDATA_KEY_BY_NAME, &type, &size, &data),
              OZMEXTDATA_TK_EMPTY_SLOT);
    EXPECT_EQ(api::OzmExtdataSlotRead_v(1, &slot, 4097, &type, &size, &data), OZMEXTDATA_TK_BAD_KEY_BY_FLAG);

    int number = 17;
    double real = 2.5;
    const char16_t* text = u"1_7_SURFACE_54";
    struct Case {
        int type;
        const void* data;
        int size;
    };
    for (const Case& c : {Case{OZM_EXTDATA_INTEGER, &number, 4}, Case{OZM_EXTDATA_DOUBLE, &real, 8},
                          Case{OZM_EXTDATA_WIDE_STRING, text, 30}}) {
        ASSERT_EQ(api::OzmExtdataSlotWrite_v(1, &slot, OZM_EXTDATA_KEY_BY_NAME, c.type, 0, c.data), 0);
        ASSERT_EQ(api::OzmExtdataSlotRead_v(1, &slot, OZM_EXTDATA_KEY_BY_NAME, &type, &size, &data), 0);
        EXPECT_EQ(type, c.type);
        ASSERT_EQ(size, c.size);
        EXPECT_EQ(std::memcmp(data, c.data, std::size_t(size)), 0) << c.type;
        ASSERT_EQ(api::OzmExtdataFree_v(1, &data), 0);
        EXPECT_EQ(data, nullptr);
    }
    EXPECT_EQ(api::OzmExtdataSlotWrite_v(1, &slot, OZM_EXTDATA_KEY_BY_NAME, 4, 8, &real),
              OZMEXTDATA_TK_INVALID_OBJ_TYPE);
    EXPECT_EQ(api::OzmExtdataSlotWrite_v(1, &slot, OZM_EXTDATA_KEY_BY_NAME, OZM_EXTDATA_INTEGER, 0, nullptr),
              OZMEXTDATA_TK_BAD_DATA_ARGS);

    OzmExtdataSlot absent{&cls, {}, -1};
    btk::u16::copy(absent.slot_name, 32, u"TAB_9");
    EXPECT_EQ(
        api::OzmExtdataSlotWrite_v(1, &absent, OZM_EXTDATA_KEY_BY_NAME, OZM_EXTDATA_INTEGER, 0, &number),
        OZMEXTDATA_TK_SLOT_NOT_FOUND);
    EXPECT_EQ(api::OzmExtdataSlotCreate_v(1, &cls, u"", &slot), OZMEXTDATA_TK_INVALID_SLOT_NAME);
    EXPECT_EQ(api::OzmExtdataSlotCreate_v(1, &cls, std::u16string(32, u'S').c_str(), &slot),
              OZMEXTDATA_TK_NAMES_TOO_LONG);
    OzmExtdataClass stranger{handle_of(&m), {}};
    btk::u16::copy(stranger.class_name, 32, u"unknown");
    EXPECT_EQ(api::OzmExtdataSlotCreate_v(1, &stranger, u"TAB_1", &slot), OZMEXTDATA_TK_INVALID_OBJ_OR_CLASS);
}

} // namespace
