// Parse functions of grids: row and column strips, positions, spans and the
// grid itself, which places the layout's components in its cells.
#include "ui/kernel/msg/msg.h"
#include "ui/resources/parser/parse_internal.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kMaxStrip = 128;
// A span is a signed byte of the cell record.
constexpr int kMaxSpan = 127;

void GridReport(const char* message, const ui_parse_context_t* context) {
    _ui_msg_error(1, message, ui_parse_path(context), context->line);
}

bool PairComplete(const ui_parse_context_t* context) {
    return context->grid_top >= 1 && context->grids[context->grid_top - 1] &&
           context->grids[context->grid_top];
}

GridStrip* TopCols(const ui_parse_context_t* context) {
    return context->grids[context->grid_top - 1];
}

GridStrip* TopRows(const ui_parse_context_t* context) {
    return context->grids[context->grid_top];
}

ui_parse_node_t* Strip(ui_parse_node_t* function, ui_parse_context_t* context, int32_t kind) {
    const auto args = _ui_parse_arguments(function);
    if (args.empty()) {
        GridReport("%s Line %d: Invalid arguments number (must be > 0)", context);
    }
    for (const ui_parse_node_t* arg : args) {
        if (!_ui_parse_is_word(arg)) {
            GridReport("%s Line %d: Invalid argument type (must be a value)", context);
            return nullptr;
        }
    }
    if (args.size() > kMaxStrip) {
        GridReport("%s Line %d: Too many grid's rows/cols.", context);
        return nullptr;
    }
    const int32_t cluster = function->cluster;
    auto* strip = static_cast<GridStrip*>(ClusterAlloc(context->clusters, sizeof(GridStrip), cluster));
    ui_parse_node_t* node = _ui_parse_new_node(kind, 0, cluster, context);
    if (!strip || !node) {
        _ui_msg_error(4, "%s: No memory", "GridGeometry");
        return nullptr;
    }
    if (!args.empty()) {
        strip->elements = static_cast<GridStripElement*>(ClusterAlloc(
            context->clusters, static_cast<int32_t>(sizeof(GridStripElement) * args.size()), cluster));
        if (!strip->elements) {
            _ui_msg_error(4, "%s: No memory", "GridGeometry");
            return nullptr;
        }
    }
    for (size_t i = 0; i < args.size(); ++i) {
        int value = 0;
        if (std::sscanf(args[i]->text, "%d", &value) != 1) {
            GridReport("%s Line %d: Invalid resource format. Must be an integer", context);
            return nullptr;
        }
        strip->elements[i].value = static_cast<int16_t>(value);
    }
    strip->count = static_cast<int16_t>(args.size());
    if (context->grid_top < 0 || PairComplete(context)) {
        if (context->grid_top >= UI_GRID_STACK - 2) {
            _ui_msg_error(4, "%s: Grids stack overflowed.", "GridGeometry");
            return nullptr;
        }
        context->grid_top += 2;
        context->grids[context->grid_top - 1] = nullptr;
        context->grids[context->grid_top] = nullptr;
    }
    context->grids[kind == UI_PN_COLS ? context->grid_top - 1 : context->grid_top] = strip;
    for (ui_parse_node_t* arg : args) {
        _ui_parse_free_node(arg, context, cluster);
    }
    function->next = nullptr;
    node->payload = strip;
    return node;
}

// Pos (zero-based row and column) and Size (rows and columns).
ui_parse_node_t* Pair(ui_parse_node_t* function, ui_parse_context_t* context, int32_t kind,
                      const char* operation) {
    const auto args = _ui_parse_arguments(function);
    if (args.size() != 2) {
        GridReport("%s Line %d: Invalid number of arguments (must be 2)", context);
        return nullptr;
    }
    int values[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        if (!_ui_parse_is_word(args[i])) {
            GridReport("%s Line %d: Invalid argument type (must be a value)", context);
            return nullptr;
        }
        if (std::sscanf(args[i]->text, "%d", &values[i]) != 1) {
            GridReport("%s Line %d: Invalid value format. Must be an intger.", context);
            return nullptr;
        }
    }
    if (!PairComplete(context)) {
        _ui_msg_error(4, "%s: Grid stack empty or has invalid format.", operation);
        return nullptr;
    }
    const int rows = TopRows(context)->count;
    const int cols = TopCols(context)->count;
    if (kind == UI_PN_POSITION) {
        values[0] -= 1;
        values[1] -= 1;
        if (values[0] < 0 || values[0] >= rows || values[1] < 0 || values[1] >= cols) {
            GridReport("%s Line %d: Row/Col number too big or too small (< 1)", context);
            return nullptr;
        }
    } else if (values[0] < 1 || values[0] > rows || values[1] < 1 || values[1] > cols) {
        GridReport("%s Line %d: Rows/Cols number too big or too small (< 1)", context);
        return nullptr;
    } else if (values[0] > kMaxSpan || values[1] > kMaxSpan) {
        GridReport("%s Line %d: Rows/Cols span too big (> 127)", context);
        return nullptr;
    }
    const int32_t cluster = function->cluster;
    auto* record = static_cast<int32_t*>(ClusterAlloc(context->clusters, 2 * sizeof(int32_t), cluster));
    ui_parse_node_t* node = _ui_parse_new_node(kind, 0, cluster, context);
    if (!record || !node) {
        _ui_msg_error(4, "%s: No memory", operation);
        return nullptr;
    }
    record[0] = values[0];
    record[1] = values[1];
    node->payload = record;
    for (ui_parse_node_t* arg : args) {
        _ui_parse_free_node(arg, context, cluster);
    }
    function->next = nullptr;
    return node;
}

bool IsStrip(const ui_parse_node_t* node) {
    return node->kind == UI_PN_ROWS || node->kind == UI_PN_COLS;
}

bool IsChild(const ui_parse_node_t* container, const char* name) {
    for (const ui_parse_node_t* child = container->next; child; child = child->next) {
        if (child->text && std::strcmp(child->text, name) == 0) {
            return true;
        }
    }
    return false;
}

// A span may not cover a taken cell: every cell has one owner.
bool SpanFree(const Grid* grid, int first, int row_span, int col_span) {
    const int cols = grid->cols->count;
    for (int r = 0; r < row_span; ++r) {
        for (int c = 0; c < col_span; ++c) {
            if (grid->cells[first + r * cols + c].kind != UI_CELL_EMPTY) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

ui_parse_node_t* _ui_RowsPF(ui_parse_node_t* function, int32_t, ui_parse_context_t* context) {
    return Strip(function, context, UI_PN_ROWS);
}

ui_parse_node_t* _ui_ColsPF(ui_parse_node_t* function, int32_t, ui_parse_context_t* context) {
    return Strip(function, context, UI_PN_COLS);
}

ui_parse_node_t* _ui_PosPF(ui_parse_node_t* function, int32_t, ui_parse_context_t* context) {
    return Pair(function, context, UI_PN_POSITION, "_ui_PosPF");
}

ui_parse_node_t* _ui_SizePF(ui_parse_node_t* function, int32_t, ui_parse_context_t* context) {
    return Pair(function, context, UI_PN_SPAN, "_ui_SizePF");
}

ui_parse_node_t* _ui_GridPF(ui_parse_node_t* function, int32_t, ui_parse_context_t* context) {
    if (context->list_top < 0) {
        _ui_msg_error(4, "%s: Empty components lists stack.", "_ui_CurrentLayoutComponentsList");
        return nullptr;
    }
    const ui_parse_node_t* list = context->lists[context->list_top];
    if (list->kind != UI_PN_COMPONENT_LIST) {
        return nullptr;
    }
    const auto* container = static_cast<const ui_parse_node_t*>(list->payload);
    const auto args = _ui_parse_arguments(function);
    if (args.size() < 2) {
        GridReport("%s Line %d: Invalid number of arguments (must be > 2)", context);
        return nullptr;
    }
    const size_t first = _ui_parse_is_quoted(args[0]) ? 1 : 0;
    if (args.size() < first + 2 || !IsStrip(args[first]) || !IsStrip(args[first + 1]) ||
        args[first]->kind == args[first + 1]->kind) {
        GridReport("%s Line %d: Invalid argument type (must be an optional grid name and rows or cols)",
                   context);
        return nullptr;
    }
    if (!PairComplete(context)) {
        _ui_msg_error(4, "%s: Grid stack empty or has invalid format.", "_ui_GridPF");
        return nullptr;
    }
    const int32_t cluster = function->cluster;
    auto* grid = static_cast<Grid*>(ClusterAlloc(context->clusters, sizeof(Grid), cluster));
    if (!grid) {
        _ui_msg_error(4, "%s: No memory", "_ui_GridPF");
        return nullptr;
    }
    grid->cols = TopCols(context);
    grid->rows = TopRows(context);
    const int cols = grid->cols->count;
    const int rows = grid->rows->count;
    const int cells = cols * rows;
    if (cells > 0) {
        grid->cells = static_cast<GridCell*>(
            ClusterAlloc(context->clusters, static_cast<int32_t>(sizeof(GridCell)) * cells, cluster));
        if (!grid->cells) {
            _ui_msg_error(4, "%s: No memory", "_ui_GridPF");
            return nullptr;
        }
    }
    if (first == 1) {
        // The grid goes to the store whole, so its name is a block of its own.
        grid->name = _ui_parse_strdup(args[0]->text, cluster, context, true);
        if (!grid->name) {
            _ui_msg_error(4, "%s: No memory", "_ui_GridPF");
            return nullptr;
        }
        _ui_parse_free_node(args[0], context, cluster);
    } else if (context->unnamed_grids < 1024) {
        grid->name = nullptr;
        grid->number = context->unnamed_grids++;
    } else {
        grid->name = nullptr;
        grid->number = -1;
    }
    ClusterFree(context->clusters, args[first], cluster);
    ClusterFree(context->clusters, args[first + 1], cluster);

    int fill = 0;
    int col_span = 1;
    int row_span = 1;
    for (size_t a = first + 2; a < args.size(); ++a) {
        ui_parse_node_t* arg = args[a];
        if (fill >= cells) {
            GridReport("%s Line %d: No cell for component. Position outside grid", context);
            return nullptr;
        }
        if (_ui_parse_is_word(arg) || arg->kind == UI_PN_GRID) {
            const bool component = arg->kind != UI_PN_GRID;
            if (component && !IsChild(container, arg->text)) {
                _ui_msg_error(1, "%s Line %d: No such component (%s).", ui_parse_path(context), context->line,
                              arg->text);
                return nullptr;
            }
            while (fill < cells && grid->cells[fill].kind != UI_CELL_EMPTY) {
                ++fill;
            }
            if (fill >= cells || fill % cols + col_span > cols || fill / cols + row_span > rows ||
                !SpanFree(grid, fill, row_span, col_span)) {
                GridReport("%s Line %d: No empty cells.", context);
                return nullptr;
            }
            const bool spanned = col_span * row_span > 1;
            for (int r = 0; r < row_span; ++r) {
                for (int c = 0; c < col_span; ++c) {
                    GridCell& cell = grid->cells[fill + r * cols + c];
                    cell.kind = component ? UI_CELL_COMPONENT : UI_CELL_SUBGRID;
                    cell.content = component
                                       ? static_cast<void*>(_ui_parse_strdup(arg->text, cluster, context, true))
                                       : arg->payload;
                    if (component && !cell.content) {
                        _ui_msg_error(4, "%s: No memory", "_ui_GridPF");
                        return nullptr;
                    }
                    cell.col_span = static_cast<uint8_t>(col_span);
                    cell.row_span = static_cast<uint8_t>(row_span);
                    cell.flags =
                        static_cast<uint8_t>((r == 0 && c == 0 ? UI_CELL_FIRST : 0) |
                                             (r == row_span - 1 && c == col_span - 1 ? UI_CELL_LAST : 0) |
                                             (spanned ? UI_CELL_SPANNED : 0));
                }
            }
            col_span = 1;
            row_span = 1;
            ++fill;
            if (component) {
                _ui_parse_free_node(arg, context, cluster);
            } else {
                ClusterFree(context->clusters, arg, cluster);
            }
        } else if (arg->kind == UI_PN_POSITION) {
            const auto* position = static_cast<const int32_t*>(arg->payload);
            fill = position[0] * cols + position[1];
        } else if (arg->kind == UI_PN_SPAN) {
            const auto* span = static_cast<const int32_t*>(arg->payload);
            row_span = span[0];
            col_span = span[1];
        } else {
            _ui_msg_error(1, "%s Line %d: Invalid argument type (must be %s)", ui_parse_path(context),
                          context->line, "component name, next position or subgrid");
            return nullptr;
        }
    }
    function->next = nullptr;
    ui_parse_node_t* node = _ui_parse_new_node(UI_PN_GRID, 0, cluster, context);
    if (!node) {
        _ui_msg_error(4, "%s: No memory", "_ui_GridPF");
        return nullptr;
    }
    node->payload = grid;
    context->grid_top -= 2;
    return node;
}
