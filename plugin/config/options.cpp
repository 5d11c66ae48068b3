#include "plugin/config/options.h"

#include "basictk/rtlcore/srcwrappers/u16text.h"
#include "plugin/toolkit/text.h"

#include <cstring>

SOptions g_Options;

namespace {

template <std::size_t N> void set(char16_t (&field)[N], std::u16string_view text) {
    btk::u16::copy(field, N, text);
}

constexpr const char16_t* column_words[19] = {
    u"NR",        u"DIR",    u"TYPE",  u"X",     u"Y",     u"Z",         u"X_VEC",
    u"Y_VEC",     u"Z_VEC",  u"X_ANG", u"Y_ANG", u"Z_ANG", u"X_ANG_UDF", u"Y_ANG_UDF",
    u"Z_ANG_UDF", u"RADIUS", u"ANGLE", u"USER",  u"INDEX",
};

constexpr const char16_t* column_keys[19] = {
    u"TAB_NR",     u"TAB_DIR",     u"TAB_TYPE",        u"TAB_X",           u"TAB_Y",
    u"TAB_Z",      u"60TAB_X_VEC", u"60TAB_Y_VEC",     u"60TAB_Z_VEC",     u"TAB_X_ANG",
    u"TAB_Y_ANG",  u"TAB_Z_ANG",   u"60TAB_X_ANG_UDF", u"60TAB_Y_ANG_UDF", u"60TAB_Z_ANG_UDF",
    u"TAB_RADIUS", u"TAB_ANGLE",   u"TAB_USER",        u"30TAB_INDEX",
};

void set_defaults(SOptionValues& o) {
    o.CREATE_DRW_FILE = 0;
    set(o.DRW_FILENAME, u"<MDLNAME>_<CSYS>_DRW.txt");
    o.CREATE_TAB_FILE = 0;
    set(o.TAB_FILENAME, u"<MDLNAME>_<CSYS>_TAB.txt");
    o.CREATE_NC_FILE = 0;
    set(o.NC_FILENAME, u"<MDLNAME>_<CSYS>_NC.txt");
    set(o.NC_HEADER, u"TVQ 10.0 NC START");
    set(o.NC_BLOCKEND, u"BLOCKEND");
    set(o.NC_ENDLINE, u"TVQ 10.0 NC END");
    set(o.NC_BLOCKNUMBER, u"<1;1>");
    o.NC_ADD_LINE_BREAK = 1;
    set(o.NC_LINENUMBER, u"N<3;10>");
    o.NC_ADD_LINENUMBER = 0;

    o.DIR_DEFAULT = 0;
    set(o.UDF_DIR, u"+Z");
    set(o.UDF_ORIENT, u"+X");
    o.ONE_PICK_PLACEMENT = 0;
    o.CSYS_CREATE = 0;
    set(o.CSYS_FORMAT, u"tvq100_<VIEWID>");
    o.CSYS_AUTOSELECT = 0;
    set(o.CSYS_AUTOSELECT_NAME, u"PRT_CSYS_DEF");
    o.UPDATE_SHEET_MODUS = 0;
    o.DIGITS = 3;
    o.SHOW_DIALOG = 1;
    o.COLOR_HOLES = 0;
    o.REMOVE_UNREPLACED_PLACEHOLDER = 1;
    o.COMMAND_PRIORITY = 3;
    o.SELECT_VIEW_FOR_CSYS_IN_MDLTREE = 0;
    o.SELECT_MAIN_TAB = 0;
    o.SELECT_CONFIG = 0;

    o.AXIS_AUTO_CREATE = 0;
    o.AXIS_AUTO_GROUP = 0;
    set(o.AXIS_FORMAT, u"TVQ_AXIS_<IDNUM=1>");
    set(o.AXIS_GRP_FORMAT, u"TVQ_AXIS_GRP");
    o.POINT_AUTO_CREATE = 0;
    o.POINT_AUTO_GROUP = 0;
    set(o.POINT_FORMAT, u"TVQ_PNT_<IDNUM=1>");
    set(o.POINT_GRP_FORMAT, u"TVQ_PNT_GRP");

    o.HIGHLIGHT_HOLES = 0;
    o.HIGHLIGHT_COLOR_SELECTED_HOLE = 19;
    o.HIGHLIGHT_COLOR_SELECTED_ELEM = 21;
    o.HIGHLIGHT_COLOR_OK = 18;
    o.HIGHLIGHT_COLOR_IGNORED = 6;
    o.HIGHLIGHT_COLOR_ERROR = 22;
    o.HIGHLIGHT_EXCLUDED_GEOMETRY = 1;

    o.ARRANGE_TABLES = 5.0;
    o.TABLES_AUTO_ARRANGE = 0;
    o.CREATE_TABLE_PER_TYPE = 0;
    o.CREATE_TABLE_PER_DIAMETER = 0;
    set(o.DIAMETER_SYMBOL, u"D");
    set(o.RADIUS_SYMBOL, u"R");
    o.DM_OUTPUT = 1;
    o.TABLE_TEXT_HEIGHT = -1.0;
    o.TABLE_ROW_HEIGHT = 1.0;
    o.GEN_TOL_OUTPUT = 1;
    o.TOL_IN_TWO_LINES = 0;
    o.TOL_ADD_PLUS = 0;
    o.SYMLIM_ADD_BLANK = 1;
    o.WRITE_HEADER = 1;
    set(o.HEADER_FORMAT, u"<MDLNAME> <CSYSNAME> <VIEWID>");
    o.WRITE_ENDLINE = 1;
    set(o.ENDLINE_FORMAT, u"<DATE> (DIR: <DIR>)");
    set(o.DATE_FORMAT, u"dd.mm.yyyy");
    set(o.INDEX_FORMAT, u"<PARAM=OZMI_REVISION>");
    o.SEL_POS_IN_UPDATE = 0;
    o.TABLE_JUSTIFICATION = 0;
    set(o.CONE_VALUE1_FORMAT, u"");
    set(o.CONE_VALUE2_FORMAT, u"");
    set(o.DIAMETER_FOR_THREADNAMES, u"THREAD");
    o.DELETE_ROWS_IN_UPDATE = 0;

    o.ADVANCED_NOTES = 0;
    o.ELBOW_DIST = 5.0;
    o.ELBOW_LENGTH = -1.0;
    o.NOTE_TEXT_HEIGHT = -1.0;
    o.START_WITH_ZERO = 0;
    set(o.NOTE_FORMAT, u"<IDNUM=3>");
    o.NOTE_POSITION = 3;
    set(o.NOTE_LAYER, u"KRZ_HC_NOTE");
    o.ADD_NOTE_FRAME = 0;
    o.NOTES_AUTO_ARRANGE = 0;
    o.NOTE_MIN_DISTANCE = 12.0;
    o.NOTE_MAX_DISTANCE = 24.0;
    o.NOTE_DISTANCE_FROM_VIEW = 12.0;
    o.NOTE_DISTANCE_FROM_NOTE = 10.0;
    o.MARK_COS = 0;

    o.ALLOW_SURF_AS_THREAD = 0;
    o.CHECK_HOLE_PLACEMENT_SURF_FOR_SIDE = 0;
    o.EPSILON_BORETABLE = 0.001;
    o.LIMIT_HOLE_DIAMETER = 100.0;
    o.MIN_HOLE_DIAMETER = 0;
    o.MIN_HALF_ANGLE = 3.14;
    o.SUPPRESS_UNKNOWN = 1;
    o.IGNORE_RADII = 0;
    o.IGNORE_SLOTS = 0;
    o.PROJECT_TO_NULL = 0;
    o.IGNORE_CONVEX_SURFACES = 1;
    o.MIN_THRU_DEPTH = 0;
    o.CHECK_THREADLENGTH = 0;
    o.CONVERT_UNITS = 0;
    o.IGNORE_SURFACES_ON_HIDDEN_LAYERS = 0;
    o.CONSIDER_PARAMETERS_FROM_PARENT = 0;
    o.UDF_RECOGNITION = u"KRZ";
    o.PARAMETER_MUST_EXIST = 1;

    o.TVQ_DEBUG_INFO = 0;
    o.TVQ_ADD_MENU_IN_MORVEL = 0;

    o.STAVOLEN = 0;
    o.STAVOLEN_USA = 0;
    set(o.STAVOLEN_DM, u"DM1");
    set(o.STAVOLEN_TIEFE, u"T1");
    set(o.STAVOLEN_GEWINDEDM, u"\u00D8G");
    set(o.STAVOLEN_GEWINDETIEFE, u"TG");
    o.VJT = 0;
    set(o.VJT_TOL_X, u"TOL_X");
    set(o.VJT_TOL_Y, u"TOL_Y");
    set(o.VJT_TOL_Z, u"TOL_Z");
    set(o.VJT_TOL_D, u"TOL_D");
    set(o.VJT_TOL_T, u"TOL_T");
    o.QUENTOR = 0;
    o.HALDRING = 0;
}

} // namespace

SOptions::SOptions()
    : iMode(0), szParentMenu(), szCmdPrefix(), szMenuFile(), iTolPlaceholder(0), pRelease(nullptr),
      iColorCheck(0), iDefaultSet(0) {
    set_defaults(*this);
    for (int i = 0; i < 19; ++i) {
        set(szColumnTitles[i], column_words[i]);
        set(szColumnPlaceholders[i], column_words[i]);
    }
}

SOptions::~SOptions() {
    Release();
}

SOptions::SOptions(const SOptions& other) : SOptions() {
    *this = other;
}

SOptions& SOptions::operator=(const SOptions& other) {
    if (this == &other) {
        return *this;
    }
    // The two dialog switches and the plug-in state stay the target's.
    int select_main_tab = SELECT_MAIN_TAB;
    int select_config = SELECT_CONFIG;
    static_cast<SOptionValues&>(*this) = other;
    SELECT_MAIN_TAB = select_main_tab;
    SELECT_CONFIG = select_config;
    if (other.pRelease) {
        pRelease = other.pRelease;
    }
    iColorCheck = other.iColorCheck;
    return *this;
}

void SOptions::Release() {
    for (CString& text : VersionTexts) {
        text.Empty();
    }
    UDF_RECOGNITION.Empty();
}

void SOptions::InitVersionTexts() {
    for (CString& text : VersionTexts) {
        text = CString();
    }
}

void SOptions::SetColumnHeaders() {
    for (int i = 0; i < 19; ++i) {
        CKRZ_Text::MessageToBuffer(column_keys[i], g_szMsgFile, g_szMsgPrefix, szColumnTitles[i], 81);
    }
}
