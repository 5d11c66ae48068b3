// CTabelle: the table object of a chart run. This unit holds the thread-name look-up and the check
// of a drawing's tables against their slots.
#pragma once

#include <cstddef>

#include "platform/mfc/carray.h"
#include "toolkit/api/ozm_types.h"

#include <string>
#include <vector>

struct SHoleData;

class CTabelle {
public:
    virtual ~CTabelle() = default;

    // The define_viewnr command: the user numbers drawing views.
    static void DefineViewNumber();

    // The designation of a thread of that diameter from holechart_threadnames.cfg; always 0.
    static int ThreadNameLookup(double diameter, char16_t* name, std::size_t size,
                                const double* hole_diameter = nullptr);

    // Deletes the slots (with their notes) of tables gone from the drawing, and tables without notes.
    static void CheckTables(OzmMdl drawing);
    // Deletes the drawing table, its table slots and its two table parameters; logs each failure.
    static void DeleteTable(OzmMdl drawing, int table_id, OzmExtdataClass* extdata_class,
                            const char16_t* slot);

    // The chart run's holes and the model whose features they belong to.
    CArray<SHoleData*> m_Holes;
    OzmMdl m_Model = nullptr;
};
