// The chart's links in a drawing's external data, in kormo's session: the table, table-state, note,
// note-state and coordinate-system slots written, listed by kormo's dump and read back; overwriting
// and cutting; the chart selections of a drawing, each chart once; deleting a link's note slots.
#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "host/dump.h"
#include "host/session.h"
#include "plugin/base/tests/kormo_attach.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/tables/extdata_link.h"
#include "plugin/tables/output_table.h"
#include "toolkit/api/ozm_calls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using kormo::handle_of;
using kormo::Model;
using kormo::session;

// The one id for both steps: register_with_kormo gets it once for the suite, attach_to_kormo
// before each test.
constexpr int app_id = 7;

std::string u8(std::u16string_view text) {
    return btk::u16::to_utf8(text);
}

// An assembly whose component 5 holds coordinate system 17, shown in view 3 of a drawing.
class Links : public ::testing::Test {
protected:
    // The part and the assembly are made once and shared by the tests through static pointers,
    // while SetUp makes a new drawing for each test. The part has to be added first, because the
    // component stores the pointer that models.add gives back. The session takes ownership of the
    // models, so nothing here deletes them.
    static void SetUpTestSuite() {
        tvq::testing::register_with_kormo(app_id);
        auto p = std::make_unique<Model>();
        p->name = "LNK_PRT";
        kormo::Csys chart;
        chart.id = 17;
        chart.name = "CHART";
        p->csys.push_back(chart);
        part = &session().models.add(std::move(p));
        auto a = std::make_unique<Model>();
        a->kind = kormo::ModelKind::assembly;
        a->name = "LNK_ASM";
        kormo::Component c;
        c.id = 5;
        c.file = "LNK_PRT";
        c.model = part;
        a->components.push_back(c);
        assembly = &session().models.add(std::move(a));
    }
    // Each test writes its slots into a drawing of its own. The counter makes the names LNK_DRW_1,
    // LNK_DRW_2 and so on, and since dumped_slots filters by that name, slots left by an earlier
    // test do not show up.
    void SetUp() override {
        ASSERT_EQ(tvq::testing::attach_to_kormo(app_id), 0);
        auto d = std::make_unique<Model>();
        d->kind = kormo::ModelKind::drawing;
        d->name = "LNK_DRW_" + std::to_string(++drawings);
        d->sheets = {{1, 1}, {2, 1}};
        d->views.resize(2);
        d->views[0].id = 3;
        d->views[0].model = "LNK_ASM";
        d->views[1].id = 4;
        d->views[1].sheet = 2;
        d->views[1].model = "LNK_ASM";
        d->drawing_models = {"LNK_ASM"};
        drawing = &session().models.add(std::move(d));
        session().current = drawing;
    }
    void TearDown() override {
        session().current = nullptr;
        tvq::detach_from_host();
    }

    // The argument is an index into the drawing's views, not a view id: 0 gives view 3 and 1 gives
    // view 4 on sheet 2. The path names component 5 of the assembly, while the system itself is
    // looked up in the part that component shows. The caller owns the selection and frees it with
    // OzmSelectionFree.
    OzmSelection chart_csys(int view) {
        OzmAsmcomppath path;
        const int ids[] = {5};
        EXPECT_EQ(OzmAsmcomppathInit(handle_of(assembly), ids, 1, &path), 0);
        OzmModelitem item;
        EXPECT_EQ(OzmModelitemInit(handle_of(part), 17, OZM_TYPE_CSYS, &item), 0);
        OzmSelection selection = nullptr;
        EXPECT_EQ(OzmSelectionAlloc(&path, &item, &selection), 0);
        // The address of the view element serves as the host's view handle, so the views vector
        // must not be resized once a selection has been made.
        EXPECT_EQ(OzmSelectionViewSet(reinterpret_cast<OzmView>(&drawing->views[view]), &selection), 0);
        return selection;
    }

    // Keeps what follows the prefix, for example `csys_3_40 text "CHART"`. Sorting makes the
    // result independent of the order in which the slots were written.
    std::vector<std::string> dumped_slots() const {
        std::vector<std::string> out;
        std::string prefix = "model " + drawing->name + " extdata krz_hc ";
        for (const std::string& line : kormo::dump_lines(session())) {
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(line.substr(prefix.size()));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    // The class has to exist already, as a failed ClassFind fails the test. A slot that cannot be
    // read gives "<missing>", so a test can compare in one expression. The buffer has room for 255
    // characters and the terminator.
    std::string read(const char16_t* slot) {
        OzmExtdataClass c{};
        EXPECT_EQ(CExtdata::ClassFind(handle_of(drawing), u"krz_hc", &c), 0);
        char16_t value[256] = {};
        return CExtdata::SlotRead(&c, slot, value, 256) == 0 ? u8(value) : "<missing>";
    }

    static Model* part;
    static Model* assembly;
    static int drawings;
    Model* drawing = nullptr;
};

Model* Links::part = nullptr;
Model* Links::assembly = nullptr;
int Links::drawings = 0;

TEST_F(Links, SlotsAreWrittenDumpedAndReadBack) {
    OzmMdl d = handle_of(drawing);
    const int directions[7] = {0, 1, 0, 0, 1, 0, 0}; // -X and +Z
    OzmSelection csys = chart_csys(0);
    CExtdata::WriteTabSlot(d, 3, 7, csys, directions);
    // Only the title and the change index are set, so the expected text "<Std-Format><-><-1><2>"
    // shows the title first, the index 2 last and between them the values of fields left at their
    // defaults.
    STabColumnList format;
    btk::u16::copy(format.szTitle, 256, u"Std-Format");
    SOutputTable table;
    table.pFormat = &format;
    table.iChangeIndex = 2;
    CExtdata::WriteTab50Slot(d, 3, 7, table);
    // Three slots come from this one link. WriteNoteSlot joins the reference number and the note
    // text to "4711 A3" and puts the key into a companion ending in _id; WriteNote50Slot stores
    // its two numbers as "1 2".
    SNoteSlot link;
    link.iViewId = 3;
    link.iTableId = 7;
    link.iNoteId = 12;
    link.iRefId = 4711;
    btk::u16::copy(link.szKey, 81, u"SRF_4711");
    CExtdata::WriteNoteSlot(d, link, u"A3");
    CExtdata::WriteNote50Slot(d, link, 1, 2);
    CExtdata::WriteCsysSlot(d, 3, 40, u"CHART");

    // The key: one component (5), the view model's own id 1, the
    // system 17 and view 3; the directions Z first.
    const std::vector<std::string> expected = {
        "tab_3_7 text \"1_5_1_17_3|+Z-X\"", "tab50_3_7 text \"<Std-Format><-><-1><2>\"",
        "not_3_7_12 text \"4711 A3\"",      "not_3_7_12_id text \"SRF_4711\"",
        "not50_3_7_12 text \"1 2\"",        "csys_3_40 text \"CHART\"",
    };
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(dumped_slots(), sorted);
    EXPECT_EQ(read(u"tab_3_7"), "1_5_1_17_3|+Z-X");

    OzmExtdataClass c{};
    ASSERT_EQ(CExtdata::ClassFind(d, u"krz_hc", &c), 0);
    SNoteSlot back;
    // View, table and note ids are parsed from the slot's name, the reference number from its
    // value, and the key from the companion slot. The null last argument means that no note text
    // is expected.
    ASSERT_EQ(CExtdata::ReadNoteSlot(u"not_3_7_12", &c, &back, nullptr), 0);
    EXPECT_EQ(back.iRefId, 4711);
    EXPECT_EQ(back.iNoteId, 12);
    EXPECT_EQ(u8(back.szKey), "SRF_4711");
    // The companion is no note of its own. Its name is refused, so code that goes through the slot
    // names does not count the note twice.
    EXPECT_EQ(CExtdata::ReadNoteSlot(u"not_3_7_12_id", &c, &back, nullptr), -1);

    ASSERT_EQ(CExtdata::DeleteNoteSlots(d, link), 0);
    // The three note slots are gone, while the table's and the coordinate system's slots stay. The
    // list is in sorted order: tab50_3_7 comes before tab_3_7 because the digit 5 sorts before the
    // underscore.
    EXPECT_EQ(dumped_slots(), (std::vector<std::string>{"csys_3_40 text \"CHART\"",
                                                        "tab50_3_7 text \"<Std-Format><-><-1><2>\"",
                                                        "tab_3_7 text \"1_5_1_17_3|+Z-X\""}));
    OzmSelectionFree(&csys);
}

TEST_F(Links, OverwritesAndCuts) {
    OzmExtdataClass c{};
    ASSERT_EQ(CExtdata::ClassInit(handle_of(drawing), &c), 0);
    ASSERT_EQ(CExtdata::ClassInit(handle_of(drawing), &c), 0); // an existing class is fine
    EXPECT_EQ(CExtdata::SlotWrite(&c, u"viewnr_3_1", u"1"), 0);
    EXPECT_EQ(CExtdata::SlotWrite(&c, u"viewnr_3_1", u"2"), 0);
    EXPECT_EQ(read(u"viewnr_3_1"), "2");
    // The name has 5 + 40 = 45 characters and is cut to 31, the value has 300 and comes back as
    // 255. The write still returns 0, so cutting is not reported as a failure, and the slot must
    // be read by its cut name.
    std::u16string long_value(300, u'v');
    std::u16string long_name = u"slot_" + std::u16string(40, u'n');
    EXPECT_EQ(CExtdata::SlotWrite(&c, long_name.c_str(), long_value.c_str()), 0);
    std::u16string cut_name = long_name.substr(0, 31);
    EXPECT_EQ(read(cut_name.c_str()), std::string(255, 'v'));
    int count = 0;
    std::vector<std::u16string> names;
    // The count and the name list are optional outputs. Two slots exist: viewnr_3_1, which the
    // second write replaced instead of adding to, and the one with the cut name.
    ASSERT_EQ(CExtdata::ClassInit(handle_of(drawing), &c, &count, &names), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(names.size(), 2u);
}

TEST_F(Links, NoteSlotsReadInBothFormsAndAgainstAnExpectedText) {
    OzmExtdataClass c{};
    ASSERT_EQ(CExtdata::ClassInit(handle_of(drawing), &c), 0);
    ASSERT_EQ(CExtdata::SlotWrite(&c, u"not_3_7_12", u"4711 A3"), 0);
    ASSERT_EQ(CExtdata::SlotWrite(&c, u"not_3_7_13", u"4711"), 0);
    ASSERT_EQ(CExtdata::SlotWrite(&c, u"not_3_7_14_4711", u"A3"), 0);
    SNoteSlot link;
    // The value is split at the blank: "4711 A3" gives the reference number 4711 and the text A3.
    ASSERT_EQ(CExtdata::ReadNoteSlot(u"not_3_7_12", &c, &link, nullptr), 0);
    EXPECT_EQ(link.iViewId, 3);
    EXPECT_EQ(link.iTableId, 7);
    EXPECT_EQ(link.iRefId, 4711);
    EXPECT_EQ(u8(link.szKey), "4711"); // no id companion: the reference number stands for it
    EXPECT_EQ(CExtdata::ReadNoteSlot(u"not_3_7_12", &c, &link, u"A3"), 0);
    // A readable slot with another text has its own result, -26, so a caller can tell it from a
    // name or value that does not parse, which gives -1.
    EXPECT_EQ(CExtdata::ReadNoteSlot(u"not_3_7_12", &c, &link, u"A4"), -26);
    EXPECT_EQ(CExtdata::ReadNoteSlot(u"not_3_7_13", &c, &link, nullptr), -1); // no blank, no text
    // The form with the reference number in the name: the whole value is the note text.
    ASSERT_EQ(CExtdata::ReadNoteSlot(u"not_3_7_14_4711", &c, &link, u"A3"), 0);
    EXPECT_EQ(link.iNoteId, 14);
    EXPECT_EQ(link.iRefId, 4711);
    // The name must hold plain numbers: the minus sign before the table id makes it invalid,
    // although the rest has the right form.
    EXPECT_EQ(CExtdata::ReadNoteSlot(u"not_3_-7_12", &c, &link, nullptr), -1);
}

TEST_F(Links, ChartSelectionsOncePerChart) {
    OzmMdl d = handle_of(drawing);
    const int directions[7] = {0, 0, 0, 0, 1, 0, 0};
    OzmSelection front = chart_csys(0);
    OzmSelection side = chart_csys(1);
    CExtdata::WriteTabSlot(d, 3, 7, front, directions);
    CExtdata::WriteTabSlot(d, 3, 8, front, directions); // a second table of the same chart
    CExtdata::WriteTabSlot(d, 4, 9, side, directions);  // a chart on sheet 2
    OzmExtdataClass c{};
    ASSERT_EQ(CExtdata::ClassInit(d, &c), 0);
    ASSERT_EQ(CExtdata::SlotWrite(&c, u"tab_3_-1", u"1_5_1_17_3|+Z"), 0); // refused name
    struct Case {
        bool all_sheets;
        std::size_t count;
    };
    // Tables 7 and 8 share the chart in view 3, so they count once. The chart in view 4 is on
    // sheet 2 and joins only when all sheets are asked for, hence 1 and 2.
    for (const Case& k : {Case{false, 1}, Case{true, 2}}) {
        std::vector<OzmSelection> list;
        EXPECT_EQ(CExtdata::CollectChartSelections(d, k.all_sheets, list), int(k.count));
        ASSERT_EQ(list.size(), k.count);
        // The list holds selections of its own, freed one by one below and apart from front and
        // side. A match therefore goes by what is selected, not by the handle.
        EXPECT_TRUE(CExtdata::ContainsSelection(front, list));
        EXPECT_EQ(CExtdata::ContainsSelection(side, list), k.all_sheets);
        for (OzmSelection& s : list) {
            OzmSelectionFree(&s);
        }
    }
    OzmSelectionFree(&front);
    OzmSelectionFree(&side);
}

} // namespace
