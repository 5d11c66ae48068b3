// SOutputTable: one hole table of a chart run, existing or new, as the output dialog builds it and
// the table, link and text operations read it; SChartContext: what those operations read of the
// run itself (the running hole number, the current table, the chart view, model and system, where
// notes go).
#pragma once

#include "toolkit/api/ozm_types.h"

#include <vector>

struct STabColumnList;
class CHoleListPage;

struct SOutputTable {
    char16_t szDescription[256] = {};
    int iChangeIndex = 0;
    int iNumber = 0;                 // running row counter of the table
    double dDiameter = -1.0;         // -1: all diameters
    char16_t szHoleType[256] = u"-"; // "-": all types
    char16_t szDirection[32] = {};
    int iTabChar = 64; // the table letter's code; "@" before the first table
    OzmModelitem Table = {-1, -1, nullptr};
    int iDirections[7] = {}; // +X, -X, +Y, -Y, +Z, -Z, "?"
    int iViewId = -1;
    int iTableId = -1;
    const STabColumnList* pFormat = nullptr;
};

struct SChartContext {
    int iHoleNumber = 0;
    SOutputTable* pTable = nullptr;
    int iViewId = -1;
    char16_t szViewName[81] = {};
    char16_t szModelName[81] = {};
    char16_t szCsysName[81] = {};
    // Where the notes of the run go: the drawing, the chart view and system, the drawing's scale
    // and the tables' text height; the last note made.
    OzmMdl pDrawing = nullptr;
    OzmView pView = nullptr;
    OzmSelection Csys = nullptr;
    double dDrawingScale = 1.0;
    double dTextHeight = 3.5;
    OzmModelitem Note = {-1, -1, nullptr};
    // Where new tables go: the start point (upper left), the lowest point a table may reach, whether
    // each is picked, and the lower left corner of the table made last.
    double StartPoint[3] = {0, 0, 0};
    double EndPoint[3] = {0, 0, 0};
    int bPickStart = 1;
    int bPickEnd = 1;
    double LastTableCorner[3] = {0, 0, 0};
    int iDirections[7] = {}; // +X, -X, +Y, -Y, +Z, -Z, "?"
    // The run's hole tables in order, each with its hole-list page, and what the exports name: the
    // charted model and whether the chart is made in a drawing.
    struct STable {
        SOutputTable* pTable = nullptr;
        CHoleListPage* pPage = nullptr;
    };
    std::vector<STable> Tables;
    OzmMdl pModel = nullptr;
    int bInDrawing = 1;
};
