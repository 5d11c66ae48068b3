// SOptions: every setting of the plug-in in one plain record, with the
// built-in defaults, plus the few plug-in-wide values that are no options
// (start-up mode, menu placement, version texts, default set).
#pragma once

#include "platform/mfc/cstring.h"

#include "plugin/toolkit/ozme.h"

// The options proper: what the options file holds and copies carry over.
struct SOptionValues {
    // Text exports.
    int CREATE_DRW_FILE;
    char16_t DRW_FILENAME[260];
    int CREATE_TAB_FILE;
    char16_t TAB_FILENAME[260];
    int CREATE_NC_FILE;
    char16_t NC_FILENAME[260];
    char16_t NC_HEADER[2500];
    char16_t NC_BLOCKEND[2500];
    char16_t NC_ENDLINE[2500];
    char16_t NC_BLOCKNUMBER[256];
    int NC_ADD_LINE_BREAK;
    char16_t NC_LINENUMBER[256];
    int NC_ADD_LINENUMBER;

    // Output dialog, coordinate system and placement.
    int DIR_DEFAULT;
    char16_t UDF_DIR[81];
    char16_t UDF_ORIENT[81];
    int ONE_PICK_PLACEMENT;
    int CSYS_CREATE;
    char16_t CSYS_FORMAT[256];
    int CSYS_AUTOSELECT;
    char16_t CSYS_AUTOSELECT_NAME[256];
    int UPDATE_SHEET_MODUS;
    int DIGITS;
    int SHOW_DIALOG;
    int COLOR_HOLES;
    int REMOVE_UNREPLACED_PLACEHOLDER;
    int COMMAND_PRIORITY;
    int SELECT_VIEW_FOR_CSYS_IN_MDLTREE;
    int SELECT_MAIN_TAB;
    int SELECT_CONFIG;

    // Axes and points.
    int AXIS_AUTO_CREATE;
    int AXIS_AUTO_GROUP;
    char16_t AXIS_FORMAT[256];
    char16_t AXIS_GRP_FORMAT[256];
    int POINT_AUTO_CREATE;
    int POINT_AUTO_GROUP;
    char16_t POINT_FORMAT[256];
    char16_t POINT_GRP_FORMAT[256];

    // Highlighting.
    int HIGHLIGHT_HOLES;
    int HIGHLIGHT_COLOR_SELECTED_HOLE;
    int HIGHLIGHT_COLOR_SELECTED_ELEM;
    int HIGHLIGHT_COLOR_OK;
    int HIGHLIGHT_COLOR_IGNORED;
    int HIGHLIGHT_COLOR_ERROR;
    int HIGHLIGHT_EXCLUDED_GEOMETRY;

    // Tables and cell texts.
    double ARRANGE_TABLES;
    int TABLES_AUTO_ARRANGE;
    int CREATE_TABLE_PER_TYPE;
    int CREATE_TABLE_PER_DIAMETER;
    char16_t DIAMETER_SYMBOL[32];
    char16_t RADIUS_SYMBOL[32];
    int DM_OUTPUT;
    double TABLE_TEXT_HEIGHT;
    double TABLE_ROW_HEIGHT;
    int GEN_TOL_OUTPUT;
    int TOL_IN_TWO_LINES;
    int TOL_ADD_PLUS;
    int SYMLIM_ADD_BLANK;
    int WRITE_HEADER;
    char16_t HEADER_FORMAT[256];
    int WRITE_ENDLINE;
    char16_t ENDLINE_FORMAT[256];
    char16_t DATE_FORMAT[256];
    char16_t INDEX_FORMAT[256];
    int SEL_POS_IN_UPDATE;
    int TABLE_JUSTIFICATION;
    char16_t CONE_VALUE1_FORMAT[256];
    char16_t CONE_VALUE2_FORMAT[256];
    char16_t DIAMETER_FOR_THREADNAMES[256];
    int DELETE_ROWS_IN_UPDATE;

    // Notes.
    double ADVANCED_NOTES;
    double ELBOW_DIST;
    double ELBOW_LENGTH;
    double NOTE_TEXT_HEIGHT;
    int START_WITH_ZERO;
    char16_t NOTE_FORMAT[256];
    int NOTE_POSITION;
    char16_t NOTE_LAYER[32];
    int ADD_NOTE_FRAME;
    int NOTES_AUTO_ARRANGE;
    double NOTE_MIN_DISTANCE;
    double NOTE_MAX_DISTANCE;
    double NOTE_DISTANCE_FROM_VIEW;
    double NOTE_DISTANCE_FROM_NOTE;
    int MARK_COS;

    // Hole recognition.
    int ALLOW_SURF_AS_THREAD;
    int CHECK_HOLE_PLACEMENT_SURF_FOR_SIDE;
    double EPSILON_BORETABLE;
    double LIMIT_HOLE_DIAMETER;
    double MIN_HOLE_DIAMETER;
    double MIN_HALF_ANGLE;
    int SUPPRESS_UNKNOWN;
    int IGNORE_RADII;
    int IGNORE_SLOTS;
    double PROJECT_TO_NULL;
    int IGNORE_CONVEX_SURFACES;
    double MIN_THRU_DEPTH;
    int CHECK_THREADLENGTH;
    int CONVERT_UNITS;
    int IGNORE_SURFACES_ON_HIDDEN_LAYERS;
    int CONSIDER_PARAMETERS_FROM_PARENT;
    CString UDF_RECOGNITION;
    int PARAMETER_MUST_EXIST;

    // Logging and menus.
    int TVQ_DEBUG_INFO;
    int TVQ_ADD_MENU_IN_MORVEL;

    // Customer variants.
    int STAVOLEN;
    int STAVOLEN_USA;
    char16_t STAVOLEN_DM[256];
    char16_t STAVOLEN_TIEFE[256];
    char16_t STAVOLEN_GEWINDEDM[256];
    char16_t STAVOLEN_GEWINDETIEFE[256];
    int VJT;
    char16_t VJT_TOL_X[256];
    char16_t VJT_TOL_Y[256];
    char16_t VJT_TOL_Z[256];
    char16_t VJT_TOL_D[256];
    char16_t VJT_TOL_T[256];
    int QUENTOR;
    int HALDRING;
};

struct SOptions : SOptionValues {
    SOptions();
    ~SOptions();
    SOptions(const SOptions& other);
    // Copies the options; keeps the target's plug-in state (see the .cpp).
    SOptions& operator=(const SOptions& other);

    void Release();
    void InitVersionTexts();
    // The 19 column titles from the plug-in's message file.
    void SetColumnHeaders();

    // Plug-in state.
    int iMode;
    char16_t szParentMenu[32];
    char16_t szCmdPrefix[32];
    char16_t szMenuFile[32];
    int iTolPlaceholder;
    CKRZ_OzmE::Release* pRelease;
    CString VersionTexts[12];
    int iColorCheck;
    int iDefaultSet;
    char16_t szColumnTitles[19][81];
    char16_t szColumnPlaceholders[19][81];
};

// The plug-in's one option structure, built with the defaults at load.
extern SOptions g_Options;
