// The plug-in's wrappers attached to kormo's own host functions inside the test program: long-text
// parameters, selection texts over component paths, the external-data cache, the current
// directory and the release, all on models of kormo's session.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/generated/api_functions.h"
#include "host/session.h"
#include "plugin/base/host_binding.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/toolkit/extdata.h"
#include "plugin/toolkit/ozme.h"
#include "plugin/toolkit/parameter.h"
#include "plugin/toolkit/selection.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

constexpr int app_id = 7;

// Models of kormo's session: ASM holds component 3 (SUB) and 7 (PLATE); SUB holds 7 (PLATE).
class InKormo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);

        auto made = std::make_unique<Model>();
        made->name = "IN_KORMO_PLATE";
        kormo::Surface top;
        top.id = 54;
        made->surfaces.push_back(top);
        made->extdata.push_back({"krz_hc", "TAB_1", std::u16string(u"Übersicht"), false});
        made->extdata.push_back({"krz_hc", "COUNT", 4L, false});
        made->extdata.push_back({"KRZ_TVQ_MAX_ID", "MAX", std::u16string(u"12"), false});
        plate = &session().models.add(std::move(made));

        auto sub = std::make_unique<Model>();
        sub->kind = kormo::ModelKind::assembly;
        sub->name = "IN_KORMO_SUB";
        sub->components.push_back({7, "plate.json", {}, plate});
        Model& sub_model = session().models.add(std::move(sub));

        auto asm_model = std::make_unique<Model>();
        asm_model->kind = kormo::ModelKind::assembly;
        asm_model->name = "IN_KORMO_ASM";
        asm_model->components.push_back({3, "sub.json", {}, &sub_model});
        asm_model->components.push_back({7, "plate.json", {}, plate});
        assembly = &session().models.add(std::move(asm_model));
    }

    void SetUp() override { ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0); }

    static const kormo::Parameter* parameter(const std::string& name) {
        for (const kormo::Parameter& p : plate->parameters) {
            if (p.name == name) {
                return &p;
            }
        }
        return nullptr;
    }

    static inline Model* plate = nullptr;
    static inline Model* assembly = nullptr;
};

TEST_F(InKormo, LongTextOf81CharactersWritesTwoParametersAndDeletesTheRest) {
    OzmModelitem item{OZM_MDL_PART, 0, handle_of(plate)};
    for (char k = '2'; k <= '9'; ++k) {
        ASSERT_EQ(CKRZ_Parameter::Erzeuge(&item, OZM_PARAM_STRING, (u"NOTE_" + std::u16string(1, k)).c_str(),
                                          u"old", 0, 0),
                  0);
    }
    std::u16string text(80, u'ä');
    text += u'b';
    ASSERT_EQ(CKRZ_Parameter::ErzeugeLang(&item, u"NOTE", text.c_str()), 0);
    ASSERT_NE(parameter("NOTE"), nullptr);
    EXPECT_EQ(std::get<std::u16string>(parameter("NOTE")->value), std::u16string(80, u'ä'));
    ASSERT_NE(parameter("NOTE_1"), nullptr);
    EXPECT_EQ(std::get<std::u16string>(parameter("NOTE_1")->value), u"b");
    for (char k = '2'; k <= '9'; ++k) {
        EXPECT_EQ(parameter(std::string("NOTE_") + k), nullptr) << k;
    }
    char16_t back[256];
    ASSERT_EQ(CKRZ_Parameter::LeseLang(&item, u"NOTE", back), 0);
    EXPECT_EQ(std::u16string(back), text);
}

TEST_F(InKormo, SelectionTextsFollowComponentPaths) {
    OzmAsmcomppath base{};
    base.owner = handle_of(assembly);
    base.comp_id_table[0] = 3;
    base.table_num = 1;
    OzmSelection below = nullptr;
    ASSERT_EQ(CKRZ_Selection::GetSelectionFromSelectionString(&base, u"1_7_SURFACE_54", &below), 0);
    OzmAsmcomppath path{};
    ASSERT_EQ(OzmSelectionAsmcomppathGet(below, &path), 0);
    ASSERT_EQ(path.table_num, 2);
    EXPECT_EQ(path.comp_id_table[0], 3);
    EXPECT_EQ(path.comp_id_table[1], 7);
    OzmMdl owner = nullptr;
    ASSERT_EQ(CKRZ_Selection::MdlGet(below, &owner), 0);
    EXPECT_EQ(owner, handle_of(plate));

    OzmAsmcomppath top{};
    top.owner = handle_of(assembly);
    OzmSelection direct = nullptr;
    ASSERT_EQ(CKRZ_Selection::GetSelectionFromSelectionString(&top, u"1_7_SURFACE_54", &direct), 0);
    OzmLine text{};
    ASSERT_EQ(CKRZ_Selection::SelectionToString(direct, text), 0);
    EXPECT_EQ(std::u16string(text), u"1_7_SURFACE_54");
    EXPECT_EQ(CKRZ_Selection::CompareOzmSelection(direct, below), OZM_TK_BAD_INPUTS);

    // The parent assembly of the surface under ASM/3/7 is SUB, reached by ASM/3.
    OzmSelection parent = nullptr;
    ASSERT_EQ(CKRZ_Selection::GetParentAssembly(below, &parent), 0);
    OzmModelitem item{};
    ASSERT_EQ(OzmSelectionModelitemGet(parent, &item), 0);
    EXPECT_EQ(item.type, OZM_MDL_ASSEMBLY);
    EXPECT_EQ(kormo::model_of(item.owner)->name, "IN_KORMO_SUB");

    // Component 9 is not there: the host refuses the path the text makes.
    OzmSelection none = nullptr;
    EXPECT_EQ(CKRZ_Selection::GetSelectionFromSelectionString(&top, u"1_9_SURFACE_54", &none),
              OZM_TK_E_NOT_FOUND);
    EXPECT_EQ(none, nullptr);
    for (OzmSelection* s : {&below, &direct, &parent}) {
        OzmSelectionFree(s);
    }
}

TEST_F(InKormo, ExtdataCacheSeesTheModelsTextSlots) {
    CKRZ_OzmExtdata cache;
    ASSERT_EQ(cache.Init(handle_of(plate)), 0);
    char16_t value[512];
    ASSERT_EQ(cache.GetValue(u"krz_hc", u"TAB_1", value), 0);
    EXPECT_EQ(std::u16string(value), u"Übersicht");
    EXPECT_EQ(cache.GetValue(u"KRZ_TVQ_MAX_ID", u"MAX", value), 0);
    EXPECT_EQ(cache.GetValue(u"krz_hc", u"COUNT", value), OZM_TK_E_NOT_FOUND); // an integer slot
    EXPECT_EQ(cache.GetValue(u"KRZ_HC", u"TAB_1", value), OZM_TK_E_NOT_FOUND);

    OzmExtdataClass cls{};
    OzmExtdataSlot slot{};
    ASSERT_EQ(CKRZ_OzmExtdata::COzmE::ClassRegister(handle_of(plate), u"krz_hc", &cls), 0);
    ASSERT_EQ(CKRZ_OzmExtdata::COzmE::SlotCreate(&cls, u"TAB_2", &slot), 0);
    ASSERT_EQ(CKRZ_OzmExtdata::COzmE::SlotWrite(&slot, u"1_7_SURFACE_54"), 0);
    EXPECT_EQ(cache.GetValue(u"krz_hc", u"TAB_2", value), OZM_TK_E_NOT_FOUND);
    ASSERT_EQ(cache.Init(handle_of(plate)), 0);
    ASSERT_EQ(cache.GetValue(u"krz_hc", u"TAB_2", value), 0);
    EXPECT_EQ(std::u16string(value), u"1_7_SURFACE_54");

    ASSERT_EQ(cache.ClassUnregister(u"KRZ_TVQ_MAX_ID"), 0);
    ASSERT_EQ(cache.Init(handle_of(plate)), 0);
    EXPECT_EQ(cache.GetValue(u"KRZ_TVQ_MAX_ID", u"MAX", value), OZM_TK_E_NOT_FOUND);
}

TEST_F(InKormo, CurrentDirectoryAndReleaseComeFromTheSession) {
    CString dir;
    ASSERT_EQ(CKRZ_OzmE::Directory::CurrentGet(dir), 0);
    EXPECT_EQ(btk::u16::to_utf8(static_cast<const char16_t*>(dir)), std::filesystem::current_path().string());
    // The numeric query decides before the version texts: 33 though the start said "31".
    session().settings.version = "33";
    EXPECT_EQ(CKRZ_OzmE::Release::Get(u"7.5")->number, 33);
    session().settings.version = "31";
}

} // namespace
