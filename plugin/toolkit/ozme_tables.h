// CKRZ_OzmE::Dwgtable, CKRZ_OzmE::Mdl and CKRZ_OzmE::Layer: drawing-table cells, the version stamp of
// a model and whether it changed since it was last seen, model retrieval by name, and whether a surface
// lies on a hidden layer of its model; the placement of a table from a table file and the text of a
// detail note.
#pragma once

#include "plugin/toolkit/ozme.h"
#include "toolkit/api/ozm_types.h"

#include <string>

struct CKRZ_OzmE::Dwgtable {
    // text holds 256 characters.
    static int CelltextGet(const OzmDwgtable* table, int column, int row, char16_t* text, int mode);
    // -12 when the cell already shows the text.
    static int TextEnter(const OzmDwgtable* table, int column, int row, const char16_t* text);
    // A table that grows upward from its placement point is placed again one table height higher;
    // position then holds the raised y.
    static int Retrieve(OzmMdl drawing, const char16_t* name, const char16_t* path, double* position,
                        OzmDwgtable* table);
};

struct CKRZ_OzmE::Dtlnotetext {
    // Replaces the text of the first text run of the note's first line; -4 without lines or texts.
    static int StringSet(const OzmModelitem* note, const char16_t* text);
};

struct CKRZ_OzmE::Mdl {
    // The empty text when the model has no readable stamp.
    static std::string VerstampGet(OzmMdl model);
    // -12 when the stamp equals the one last seen for the model, else 0.
    static int VerstampChanged(OzmMdl model);
    static int Retrieve(const char16_t* name, int type, OzmMdl* model);
};

struct CKRZ_OzmE::Layer {
    // hidden becomes 1 when the surface lies on a hidden layer of the model that owns it.
    static int HiddenItemsCollect(const OzmModelitem* surface, int* hidden);
};
