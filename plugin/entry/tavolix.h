// ExecuteTavolix: the task export. Another application asks a running host for the values of one
// hole-chart table of a coordinate system; the run collects the holes without the user and hands
// back the table's column titles and cells.
#pragma once

#include "plugin/dialogs/config_output.h"
#include "toolkit/api/ozm_types.h"

class ExecuteTavolix {
public:
    virtual ~ExecuteTavolix() = default;

    // One call's request: the chart coordinate system and what the output dialog fills in.
    struct Context : STavolixRequest {
        Context() = default;
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;
        ~Context();
        OzmSelection csys = nullptr;
    };

    // The arguments "version", "sel_csys", "table_name" and "directions" into the context; -2 for a
    // wrong type or an item that is no coordinate system, -58 for a newer interface, a lookup's status.
    static int ReadArguments(Context& context, OzmArgument* inputs, const OzmValueData& version);
    // Collects the holes in the coordinate system's model and fills the context's titles and rows.
    static int Run(Context& context);
    // The body of the export: reads the arguments, runs, appends "version", "column_count" and the
    // cells to the output array.
    static int Execute(OzmArgument* inputs, OzmArray* outputs);
};
