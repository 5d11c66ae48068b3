#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/base/records.h"
#include "plugin/base/tests/config_dir.h"
#include "plugin/base/tests/fake_host.h"
#include "plugin/config/file_data.h"
#include "plugin/config/options.h"
#include "plugin/config/table_formats.h"
#include "plugin/dialogs/cfg_main.h"
#include "testing/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void spill(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class ConfigFiles : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TVQ_STARTUP", "NO", 1);
        fake_host::reset();
        root = fs::current_path() / "cfg";
        fs::remove_all(root);
        fs::create_directories(root / "first");
        fs::create_directories(root / "second");
        fs::create_directories(root / "install" / "text" / "usascii");
        ASSERT_EQ(fake_host::attach("31", "2012130", (root / "install").c_str(), 6), 0);
        std::string paths = (root / "first").string() + ";" + (root / "second").string();
        setenv("TVQ_USER_CONFIG_PATH", paths.c_str(), 1);
        g_Options = SOptions();
        g_Options.iDefaultSet = 0;
        g_Options.VersionTexts[5] = u"Tavolix";
        g_Options.VersionTexts[6] = u"10.0";
        g_Options.VersionTexts[2] = u"10.0.0.1";
    }
    void TearDown() override {
        unsetenv("TVQ_USER_CONFIG_PATH");
        g_Options.iDefaultSet = 0;
    }
    fs::path first() const { return root / "first"; }
    void install_format_list() const { tvq::testing::install_format_list(first()); }
    fs::path root;
};

TEST_F(ConfigFiles, CheckWritesTheStandardSetIntoTheFirstDirectory) {
    ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
    for (const char* name : {"holechart_options.cfg", "holechart_types.cfg", "holechart_tables.cfg",
                             "holechart_threadnames.cfg"}) {
        EXPECT_TRUE(fs::exists(first() / name)) << name;
        EXPECT_FALSE(fs::exists(root / "second" / name)) << name;
    }
    EXPECT_FALSE(fs::exists(first() / "holechart_formats")) << "no default writes the list of formats";
    EXPECT_EQ(ulmar::test::read_file(first() / "holechart_options.cfg"), "!Tavolix 10.0 - 10.0.0.1\n\n");

    int count = 0;
    ASSERT_EQ(FileData::ReadDefTypes(&count), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(FileData::DefTypes()[0].szName)), "T_Cy");
    const SDefTypes& cocy = FileData::DefTypes()[2];
    EXPECT_EQ(cocy.iMainElement, 1);
    EXPECT_EQ(cocy.iTypeInt, 0);
    EXPECT_EQ(cocy.Elements.GetSize(), 2);
    EXPECT_EQ(cocy.Elements[1].iColorState, 2);

    CArray<STabColumnList> formats;
    int tables = -1;
    // Without the list the main format is read, but the commands get -4 and no count.
    EXPECT_EQ(FileData::ReadDefTablesAll(formats, &tables), -4);
    EXPECT_EQ(formats.GetSize(), 1);
    EXPECT_EQ(tables, -1);
    install_format_list();
    ASSERT_EQ(FileData::ReadDefTablesAll(formats, &tables), 0);
    ASSERT_EQ(tables, 1);
    EXPECT_EQ(formats[0].iColumnCount, 16);
    EXPECT_EQ(formats[0].iTypeCount, 16);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(formats[0].szTitle)), "Std-Format");
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(formats[0].Columns[12].szFormat)), "<X_ANG_UDF;1>");
}

TEST_F(ConfigFiles, EachDefaultSetGivesItsTypes) {
    struct Case {
        int set;
        int types;
        const char* third_type;
        int table_types;
        const char* head;
    };
    for (const Case& c : {Case{0, 10, "T_CoCy", 16, "X90\nSTART_DEF\n"},
                          Case{1, 51, "cool_slot", 51, "X90\nSTART_DEF\n"},
                          Case{2, 14, "B10", 20, "X90\nSTART_DEF\n"}}) {
        fs::remove_all(first());
        fs::create_directories(first());
        g_Options.iDefaultSet = c.set;
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
        install_format_list();
        int count = 0;
        ASSERT_EQ(FileData::ReadDefTypes(&count), 0) << c.set;
        EXPECT_EQ(count, c.types) << c.set;
        EXPECT_EQ(btk::u16::narrow(btk::u16::view(FileData::DefTypes()[2].szName)), c.third_type) << c.set;
        CArray<STabColumnList> formats;
        int tables = 0;
        ASSERT_EQ(FileData::ReadDefTablesAll(formats, &tables), 0);
        EXPECT_EQ(formats[0].iTypeCount, c.table_types) << c.set;
        EXPECT_EQ(formats[0].iColumnCount, 16) << c.set;
        EXPECT_EQ(ulmar::test::read_file(first() / "holechart_types.cfg").rfind(c.head, 0), 0u) << c.set;
    }
}

TEST_F(ConfigFiles, KrtTypesReadTheirSpacedMarksAsTheSetMeansThem) {
    g_Options.iDefaultSet = 2;
    ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
    std::string text = ulmar::test::read_file(first() / "holechart_types.cfg");
    EXPECT_NE(text.find("FIRST_ID\n- 1\n"), std::string::npos);
    EXPECT_NE(text.find("X<X>; Y<Y>"), std::string::npos);
    int count = 0;
    ASSERT_EQ(FileData::ReadDefTypes(&count), 0);
    const SDefTypes& wc = FileData::DefTypes()[1];
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(wc.szKind)), "UDF#WC");
    EXPECT_EQ(wc.iMainElement, -1);
    // Only -Z and +Z: the file's lines ?, -X, +X, -Y, +Y, -Z, +Z become +X, -X, +Y, -Y, +Z, -Z, ?.
    const int only_along_z[7] = {0, 0, 0, 0, 1, 1, 0};
    for (int d = 0; d < 7; ++d) {
        EXPECT_EQ(wc.iDirections[d], only_along_z[d]) << d;
    }
    const SElement& cylinder = FileData::DefTypes()[0].Elements[0];
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(cylinder.szNames[4])), "-");
    EXPECT_EQ(cylinder.iOperator[4], 0);
}

TEST_F(ConfigFiles, WrittenFilesReadAndWrittenAgainAreByteIdentical) {
    for (int set : {0, 1, 2}) {
        fs::remove_all(first());
        fs::create_directories(first());
        g_Options.iDefaultSet = set;
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
        install_format_list();

        int count = 0;
        ASSERT_EQ(FileData::ReadDefTypes(&count), 0);
        CArray<SDefTypes> types = FileData::DefTypes();
        ASSERT_EQ(FileData::WriteDefTypes(types), 0);
        std::string once = ulmar::test::read_file(first() / "holechart_types.cfg");
        ASSERT_EQ(FileData::ReadDefTypes(&count), 0);
        types = FileData::DefTypes();
        ASSERT_EQ(FileData::WriteDefTypes(types), 0);
        EXPECT_EQ(ulmar::test::read_file(first() / "holechart_types.cfg"), once) << set;

        CArray<STabColumnList> formats;
        int tables = 0;
        ASSERT_EQ(FileData::ReadDefTablesAll(formats, &tables), 0);
        ASSERT_EQ(FileData::WriteDefTablesAll(formats), 0);
        std::string table_once = ulmar::test::read_file(first() / "holechart_tables.cfg");
        ASSERT_EQ(FileData::ReadDefTablesAll(formats, &tables), 0);
        ASSERT_EQ(FileData::WriteDefTablesAll(formats), 0);
        EXPECT_EQ(ulmar::test::read_file(first() / "holechart_tables.cfg"), table_once) << set;
    }
}

TEST_F(ConfigFiles, NonAsciiTextsSurviveARoundTrip) {
    ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
    int count = 0;
    ASSERT_EQ(FileData::ReadDefTypes(&count), 0);
    CArray<SDefTypes> types = FileData::DefTypes();
    types[0].UserFormat = u"\u00D8G <D> \u00B1<D_Tu>";
    ASSERT_EQ(FileData::WriteDefTypes(types), 0);
    ASSERT_EQ(FileData::ReadDefTypes(&count), 0);
    EXPECT_EQ(FileData::DefTypes()[0].UserFormat.View(), u"\u00D8G <D> \u00B1<D_Tu>");
}

TEST_F(ConfigFiles, FurtherFormatsAreReplacedAndForeignNamesRefused) {
    ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
    install_format_list();
    spill(first() / "holechart_formats" / "old.fmt",
          ulmar::test::read_file(first() / "holechart_tables.cfg"));
    spill(first() / "keep.txt", "not a format\n");
    spill(first() / "holechart_formats" / "formate.txt", "old.fmt\n../keep.txt\n");
    CArray<STabColumnList> formats;
    int tables = 0;
    ASSERT_EQ(FileData::ReadDefTablesAll(formats, &tables), 0);
    ASSERT_EQ(tables, 2);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(formats[1].szTitle)), "Std-Format");

    btk::u16::copy(formats[1].szTitle, 256, u"new.fmt");
    ASSERT_EQ(FileData::WriteDefTablesAll(formats), 0);
    EXPECT_EQ(ulmar::test::read_file(first() / "holechart_formats" / "formate.txt"), "new.fmt\n");
    EXPECT_TRUE(fs::exists(first() / "holechart_formats" / "new.fmt"));
    EXPECT_FALSE(fs::exists(first() / "holechart_formats" / "old.fmt"));
    EXPECT_TRUE(fs::exists(first() / "keep.txt"));

    btk::u16::copy(formats[1].szTitle, 256, u"../escape.fmt");
    EXPECT_NE(FileData::WriteDefTablesAll(formats), 0);
    EXPECT_FALSE(fs::exists(first() / "escape.fmt"));
}

TEST_F(ConfigFiles, ReleaseMarksOfTypeAndTableFiles) {
    struct Case {
        const char* mark;
        int types_result;
        int table_result;
    };
    for (const Case& c : {Case{"X90", 0, 0}, Case{"X91", -58, -58}, Case{"release14", 0, -58},
                          Case{"x90", -58, -58}, Case{"X40", 0, -58}, Case{"Y90", -58, -58}}) {
        spill(first() / "holechart_types.cfg",
              std::string(c.mark) +
                  "\nSTART_DEF\nA\nTYPE\nTHRU\nFIRST_ID\n0\nCYLINDER\nD\n-\n-\nT\n-\n-\nNC_INFO\n\n\n\n"
                  "USERFORMAT\n\nEND_DEF\n");
        int count = 0;
        EXPECT_EQ(FileData::ReadDefTypes(&count), c.types_result) << c.mark;
        spill(first() / "holechart_tables.cfg", std::string(c.mark) + "\nT\n0\n");
        STabColumnList format;
        EXPECT_EQ(FileData::ReadDefTable(u"holechart_tables.cfg", format), c.table_result) << c.mark;
    }
}

// Release 13 has no FIRST_ID lines, releases up to 59 two NC_INFO texts; a newer release names the file.
TEST_F(ConfigFiles, TypeFileReleasesReadTheirOwnLayout) {
    struct Case {
        const char* mark;
        const char* first_id;
        const char* nc_info;
        const char* nc[3];
    };
    const Case cases[] = {
        {"X13", "", "N1\nN2\n", {"N1", "N2", ""}},
        {"X59", "FIRST_ID\n2\n", "N1\nN2\n", {"N1", "N2", ""}},
        {"X60", "FIRST_ID\n2\n", "N1\nN2\nN3\n", {"N1", "N2", "N3"}},
    };
    for (const Case& c : cases) {
        spill(first() / "holechart_types.cfg", std::string(c.mark) + "\nSTART_DEF\nA\nTYPE\nTHRU\n" +
                                                   c.first_id + "CYLINDER\nD\n-\n-\nT\n-\n-\nNC_INFO\n" +
                                                   c.nc_info + "USERFORMAT\nUF\nEND_DEF\n");
        int count = 0;
        ASSERT_EQ(FileData::ReadDefTypes(&count), 0) << c.mark;
        ASSERT_EQ(count, 1) << c.mark;
        const SDefTypes& t = FileData::DefTypes()[0];
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(btk::u16::narrow(t.NcTexts[i].View()), c.nc[i]) << c.mark << " " << i;
        }
        EXPECT_EQ(btk::u16::narrow(t.UserFormat.View()), "UF") << c.mark;
    }
    spill(first() / "holechart_types.cfg", "X91\nSTART_DEF\n");
    int count = 0;
    EXPECT_EQ(FileData::ReadDefTypes(&count), -58);
    const auto& shown = fake_host::record().messages;
    EXPECT_NE(std::find(shown.begin(), shown.end(), "tvq100_MSG_60newer_release %0s|holechart_types.cfg"),
              shown.end());
}

// Lines come in pieces of 254 characters, the texts after NC_INFO and USERFORMAT in pieces of 2498:
// a longer name's rest is read as the next line, a long user format is cut and its rest passed over.
TEST_F(ConfigFiles, TypeFileLinesAreReadInPieces) {
    const std::string name(300, 'N');
    const std::string format(2600, 'F');
    spill(first() / "holechart_types.cfg", "X90\nSTART_DEF\n" + name +
                                               "\nTHRU\nFIRST_ID\n0\nCYLINDER\nD\n-\n-\nT\n-\n-\n"
                                               "USERFORMAT\n" +
                                               format + "\nEND_DEF\n");
    int count = 0;
    ASSERT_EQ(FileData::ReadDefTypes(&count), 0);
    ASSERT_EQ(count, 1);
    const SDefTypes& t = FileData::DefTypes()[0];
    EXPECT_EQ(btk::u16::length(t.szName), 254u);
    // The name's rest stood where the skipped line stands; the kind is then the line after it.
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(t.szKind)), "THRU");
    EXPECT_EQ(t.UserFormat.View().size(), 2498u);
}

TEST_F(ConfigFiles, OldTableReleasesBuildTheirFormats) {
    spill(first() / "holechart_tables.cfg", "X31\n1\n2\n3\n4\n5\n0\nNR \n4\n0\n0\nX\n8\n3\n0\n!X\n8\n3\n0\n");
    g_Options.TABLE_JUSTIFICATION = 2;
    STabColumnList format;
    ASSERT_EQ(FileData::ReadDefTable(u"holechart_tables.cfg", format), 0);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(format.szTitle)), "MAIN");
    ASSERT_EQ(format.iColumnCount, 2);
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(format.Columns[0].szFormat)), "<NR>");
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(format.Columns[1].szFormat)), "<X;3>");
    EXPECT_EQ(btk::u16::narrow(btk::u16::view(format.Columns[1].szJustification)), "2");
}

TEST_F(ConfigFiles, OptionLinesAreReadByTheirKinds) {
    struct Case {
        const char* line;
        bool (*holds)(const SOptions&);
    };
    const Case cases[] = {
        {"SHOW_DIALOG\tyes", [](const SOptions& o) { return o.SHOW_DIALOG == 0; }},
        {"SHOW_DIALOG\tYES", [](const SOptions& o) { return o.SHOW_DIALOG == 1; }},
        {"DIGITS\t5mm", [](const SOptions& o) { return o.DIGITS == 5; }},
        {"ELBOW_LENGTH\t-5", [](const SOptions& o) { return o.ELBOW_LENGTH == -1.0; }},
        {"ELBOW_LENGTH\t7.5", [](const SOptions& o) { return o.ELBOW_LENGTH == 7.5; }},
        {"EPSILON_BORETABLE\t0", [](const SOptions& o) { return o.EPSILON_BORETABLE == 0.0001; }},
        {"DRW_FILENAME\tmy file.txt",
         [](const SOptions& o) { return btk::u16::view(o.DRW_FILENAME) == u"my file.txt"; }},
        {"DIAMETER_SYMBOL\t\u00D8 x",
         [](const SOptions& o) { return btk::u16::view(o.DIAMETER_SYMBOL) == u"\u00D8"; }},
        {"CONE_VALUE1_FORMAT", [](const SOptions& o) { return o.CONE_VALUE1_FORMAT[0] == 0; }},
        {"PRT_FILENAME\told.txt",
         [](const SOptions& o) { return btk::u16::view(o.DRW_FILENAME) == u"old.txt"; }},
        {"NC_ADD_RUNNING_NUMBER\tN<4;5>",
         [](const SOptions& o) {
             return btk::u16::view(o.NC_LINENUMBER) == u"N<4;5>" && o.NC_ADD_LINENUMBER == 0;
         }},
        {"show_dialog\tNO", [](const SOptions& o) { return o.SHOW_DIALOG == 1; }},
        {"!SHOW_DIALOG\tNO", [](const SOptions& o) { return o.SHOW_DIALOG == 1; }},
        {"UDF_RECOGNITION\tALL KRZ",
         [](const SOptions& o) { return o.UDF_RECOGNITION.View() == u"ALL KRZ"; }},
    };
    for (const Case& c : cases) {
        spill(first() / "holechart_options.cfg", std::string(c.line) + "\r\n");
        SOptions o;
        o.NC_ADD_LINENUMBER = 1;
        ASSERT_EQ(FileData::ReadDefOptions(o), 0);
        EXPECT_TRUE(c.holds(o)) << c.line;
    }
}

TEST_F(ConfigFiles, LongNcTextsKeepTheirWholeField) {
    std::string header(2400, 'H');
    spill(first() / "holechart_options.cfg", "NC_HEADER\t" + header + "\n");
    SOptions o;
    ASSERT_EQ(FileData::ReadDefOptions(o), 0);
    EXPECT_EQ(btk::u16::length(o.NC_HEADER), 2400u);
}

TEST_F(ConfigFiles, MissingOptionsFileGivesTheDefaultsButKeepsTheDialogSwitches) {
    SOptions o;
    o.DIGITS = 7;
    o.SELECT_CONFIG = 1;
    ASSERT_EQ(FileData::ReadDefOptions(o), 0);
    EXPECT_EQ(o.DIGITS, 3);
    EXPECT_EQ(o.SELECT_CONFIG, 1);
}

TEST_F(ConfigFiles, OlderNamesKeepTheCheckFromWritingDefaults) {
    spill(first() / "holechart.cfg", "DIGITS\t4\n");
    spill(first() / "threadnames.cfg", "M5 5\n");
    ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
    EXPECT_FALSE(fs::exists(first() / "holechart_options.cfg"));
    EXPECT_FALSE(fs::exists(first() / "holechart_threadnames.cfg"));
    EXPECT_TRUE(fs::exists(first() / "holechart_types.cfg"));
}

TEST_F(ConfigFiles, ReadOnlyFileSetsTheFlagAndNamesTheFile) {
    ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
    fs::permissions(first() / "holechart_types.cfg",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    int32_t read_only = -1;
    ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(&read_only), 0);
    EXPECT_EQ(read_only, 1);
    ASSERT_EQ(fake_host::record().dialogs.size(), 1u);
    EXPECT_NE(btk::u16::narrow(fake_host::record().dialogs[0]).find("holechart_types.cfg"),
              std::string::npos);
}

// Files marked read-only are named alone; a file that cannot be opened for writing (a folder in its
// place, which stops even the superuser) is named only when none is marked.
TEST_F(ConfigFiles, MarkedFilesAreNamedBeforeTheOpeningTest) {
    struct Case {
        bool types_read_only;
        std::vector<std::string> named;
    };
    const Case cases[] = {
        {true, {"holechart_types.cfg"}},
        {false, {"holechart_tables.cfg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types_read_only ? "read-only types" : "writable types");
        fs::remove_all(first());
        fs::create_directories(first() / "holechart_tables.cfg");
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(), 0);
        if (c.types_read_only) {
            fs::permissions(first() / "holechart_types.cfg",
                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        }
        fake_host::record().dialogs.clear();
        int32_t read_only = -1;
        ASSERT_EQ(CDlg_Cfg_Main_OzmUi::EnsureConfigFiles(&read_only), 0);
        EXPECT_EQ(read_only, 1);
        ASSERT_EQ(fake_host::record().dialogs.size(), 1u);
        const std::string shown = btk::u16::narrow(fake_host::record().dialogs[0]);
        for (const char* file : {"holechart_types.cfg", "holechart_tables.cfg"}) {
            const bool named = std::find(c.named.begin(), c.named.end(), file) != c.named.end();
            EXPECT_EQ(shown.find(file) != std::string::npos, named) << file;
        }
    }
}

namespace save_dialog {

std::u16string offered_path;
int offered_status = 0;
std::u16string seen_dir, seen_name;

int file_save(int, const char16_t*, const char16_t*, const char16_t* dir, OzmArray, OzmArray,
              const char16_t* name, char16_t* chosen) {
    seen_dir = dir;
    seen_name = name;
    btk::u16::copy(chosen, 260, offered_path);
    return offered_status;
}

} // namespace save_dialog

TEST_F(ConfigFiles, OutputNameOfTheSaveDialogOrItsCancel) {
    fake_host::offered()["OzmFileMdlnameSave_v"] = reinterpret_cast<void*>(&save_dialog::file_save);
    ASSERT_EQ(fake_host::attach("31", "2012130", (root / "install").c_str(), 6), 0);
    struct Case {
        const char16_t* answer;
        int dialog_status;
        int status;
        const char16_t* name;
    };
    const Case cases[] = {
        {u"/charts/PLATE_TAB.txt", 0, 0, u"/charts/PLATE_TAB.txt"},
        {u"", OZM_TK_USER_ABORT, OZM_TK_USER_ABORT, u"/proposed/PLATE.txt"},
    };
    for (const Case& c : cases) {
        save_dialog::offered_path = c.answer;
        save_dialog::offered_status = c.dialog_status;
        char16_t name[260] = u"/proposed/PLATE.txt";
        EXPECT_EQ(FileData::SelectOutputFileName(name, 260, 2, 2), c.status);
        EXPECT_EQ(std::u16string(name), c.name);
        EXPECT_EQ(save_dialog::seen_dir, u"/proposed");
        EXPECT_EQ(save_dialog::seen_name, u"PLATE.txt");
    }
}

} // namespace
