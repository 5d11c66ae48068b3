// Fuzz target: the resources of a Table from outside text (row and column names, TAB-separated labels,
// widths, locked counts), through the resource parser into a Table that is set up, sized, laid out,
// hit-tested, scrolled and drawn into an offscreen context at level 0.
#include "ui/graphics/draw/gc.h"
#include "fuzz/toolkit_support.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/attr.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/instances.h"
#include "ui/lists/detail/table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool Started() {
    return fuzz::start_toolkit("table_resource_fuzz", "TableFuzz", "tablefuzz");
}

void Draw(DBHandle t) {
    uiGC screen{};
    if (_ui_gfx_get_gc(nullptr, 0, &screen) != 0) {
        return;
    }
    uiGC offscreen{};
    if (_ui_gfx_create_offscreen_gc(&screen, 320, 200, &offscreen) == 0) {
        for (const int area : {0, 1, 2, 3}) {
            table::DrawCells(t, &offscreen, area, 0, 0, area == 0);
        }
        table::DrawColumnHeaders(t, &offscreen, 0, 0, 0);
        table::DrawColumnHeaders(t, &offscreen, 1, 0, 0);
        table::DrawRowHeaders(t, &offscreen, 0, 0, 0);
        table::DrawRowHeaders(t, &offscreen, 1, 0, 0);
        table::DrawFrame(t, &offscreen, 0, 0, true);
        _ui_gfx_destroy_offscreen_gc(&offscreen);
    }
    _ui_gfx_release_gc(&screen);
}

void Exercise(DBHandle t) {
    ui_krn_size size{};
    ui_krn_size minimum{};
    table::PreferredSize(t, &size, &minimum);
    table::InitialWidths(t, true);
    // Laid out as a 320 x 200 Table.
    table::SetInt(t, uiattr::k_Width, 320);
    table::SetInt(t, uiattr::k_Height, 200);
    table::UpdateGeometry(t);
    const int columns = table::Columns(t);
    for (const int32_t position : {0, 1, -1, columns, table::kRowHeader | 1, table::kColumnHeader | 2, 1 << 27}) {
        ui_krn_rect rect{};
        table::table_item_rect(t, position, false, &rect);
    }
    for (const int y : {-5, 0, 7, 40, 400}) {
        table::table_cell_at_point(t, y, y, false, nullptr, nullptr);
        table::table_cell_at_point(t, y, y, true, nullptr, nullptr);
        table::table_column_edge_at_x(t, 0, y, nullptr);
        table::table_row_boundary_at_y(t, 0, y);
    }
    table::table_scroll_horizontal(t, 11u << 16, 1, 0, false);
    table::table_scroll_vertical(t, 11u << 16, 1, 0, false);
    table::table_key_navigation(t, 5u << 16, false);
    table::table_key_navigation(t, (7u << 16) | table::kShift, false);
    Draw(t);
}

} // namespace

// The toolkit starts before the first input, so that what start-up keeps for the process is not
// counted against an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Started();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Started()) {
        return 0;
    }
    fuzz::with_component_from_resources(data, size, "fuzztable", "Table", "t", [](const char*, DBHandle t) {
        Exercise(t);
    });
    return 0;
}
