// The Table instance: resource check and set-up, the modify path that keeps the cell store, names and
// indexes in step, sizing, placement, the nursery of its children, focus and events of its parts, and
// destruction.
#include "basictk/rtlcore/srcwrappers/memory.h"
#include "coretools/ctwcfun/ct_wcs.h"
#include "ui/graphics/base/component_fonts.h"
#include "ui/graphics/base/images.h"
#include "ui/graphics/styles/styles.h"
#include "ui/kernel/action_list.h"
#include "ui/kernel/actions.h"
#include "ui/kernel/attr_store.h"
#include "ui/kernel/class.h"
#include "ui/kernel/devices.h"
#include "ui/kernel/dispatch.h"
#include "ui/kernel/genclass.h"
#include "ui/kernel/instances.h"
#include "ui/kernel/kernel.h"
#include "ui/kernel/msg/msg.h"
#include "ui/lists/detail/list.h"
#include "ui/lists/detail/table.h"
#include "ui/lists/table_class.h"
#include "ui/graphics/text/fonts.h"
#include "ui/native/text/segments.h"

#include <algorithm>
#include <vector>

namespace table {

namespace a = uiattr;

namespace {

ui_inst_methods super{};

void SelectionsFromNames(DBHandle table) {
    CellItemsFromNames(table);
    CellNamesFromItems(table);
    RowItemsFromNames(table);
    ColumnItemsFromNames(table);
}

int table_init_instance(DBHandle, DBHandle table, const char*) {
    CheckShape(table);
    _ui_comp_update_style(table);
    _ui_comp_rescale_font(table);
    table_array_defaults(table, 599);
    // A resource text's values reach the key after init_resource: its help text is kept here.
    KeepHelpAsDefault(table);
    ForgetNames(table);
    if (ReshapeStore(table) != 0) {
        return -1;
    }
    ApplyRowLabels(table);
    SelectionsFromNames(table);
    BrowseDefaults(table);
    return 0;
}

void LoadImage(DBHandle table, int attribute) {
    if (const auto* name = static_cast<const char*>(_ui_attr_retrieve_ptr(table, attribute));
        name != nullptr && name[0] != 0) {
        _ui_image_load_user(name, _ui_krn_get_search_id(table), 1);
    }
}

// The decoration of a style: the frame's margins and the width of the column menu button.
struct Decoration {
    int32_t margins[4] = {0, 0, 0, 0};
    int32_t menu_width = 0;
};

Decoration StyleDecoration(DBHandle table) {
    Decoration d;
    if (Int(table, a::kDecorated) == 0 || _ui_style_get_margins(Style(table), kTablePart, d.margins) != 0) {
        std::fill(std::begin(d.margins), std::end(d.margins), 0);
    }
    int32_t size[2] = {0, 0};
    d.menu_width = _ui_style_get_part_size(Style(table), kSplitButtonPart, size) == 0 ? size[0] : 0;
    return d;
}

int CreateInstance(DBHandle table) {
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_child_list(table, &children);
    for (int i = 0; i < count; ++i) {
        if (_ui_krn_is_private_class(children[i]) != 1) {
            SetInt(children[i], a::k_X, UI_UNPLACED);
            SetInt(children[i], a::k_Y, UI_UNPLACED);
            SetInt(children[i], a::k_Width, -1);
            SetInt(children[i], a::k_Height, -1);
        }
    }
    freemem(children);
    _ui_comp_load_symbol_images(table, 0);
    for (const int attribute : {a::kCursor, a::kDragCursor, a::kIllegalDragCursor}) {
        LoadImage(table, attribute);
    }
    SetInt(table, k_ListInnerShadow, 0);
    const Decoration d = StyleDecoration(table);
    SetInt(table, a::k_LeftDecorDim, d.margins[0]);
    SetInt(table, a::k_TopDecorDim, d.margins[1]);
    SetInt(table, a::k_RightDecorDim, d.margins[2]);
    SetInt(table, a::k_BottomDecorDim, d.margins[3]);
    SetInt(table, k_TableColumnMenuWidth, d.menu_width);
    return 0;
}

// The selection policies re-run the modify even when unchanged: the selection is tested again.
int ForceModify(DBHandle, int attribute, intptr_t, int) {
    return attribute == a::kSelectionPolicy || attribute == a::kRowSelectionPolicy ||
                   attribute == a::kColumnSelectionPolicy
               ? 1
               : 0;
}

int Destroy(DBHandle table, intptr_t word) {
    if (PartsOf(table) != nullptr && Ops().destroy != nullptr) {
        Ops().destroy(table);
    }
    ForgetPress(table);
    _ui_comp_free_symbol_images(table);
    // Another component may still show the same cursor: only the last user frees it.
    for (const int attribute : {a::kCursor, a::kDragCursor, a::kIllegalDragCursor}) {
        _ui_image_drop_user(static_cast<const char*>(_ui_attr_retrieve_ptr(table, attribute)));
    }
    ClearStore(table, false);
    ForgetCellComponents(table);
    ForgetNames(table);
    ForgetShownRows(table);
    _ui_attr_reset_class_parts(table);
    return super.destroy != nullptr ? super.destroy(table, word) : 0;
}

int table_get_size(DBHandle table, ui_krn_size* size, ui_krn_size* minimum) {
    SetInt(table, a::k_ListItemHeight, 0);
    RowHeightUpdate(table, true);
    HeaderSizes(table);
    InitialWidths(table, true);
    SelectionsFromNames(table);
    MakeScrollBars(table, false);
    if (Count(table, a::k_SelectedNames) == 0) {
        BrowseDefaults(table);
    }
    ScrollExtents(table);
    if (Int(table, a::k_Width) >= 1 && Int(table, a::k_Height) >= 1) {
        size->width = Int(table, a::k_Width);
        size->height = Int(table, a::k_Height);
        minimum->width = Int(table, a::k_MinWidth);
        minimum->height = Int(table, a::k_MinHeight);
        return 0;
    }
    PreferredSize(table, size, minimum);
    return 0;
}

int table_resize(DBHandle table, int x, int y, int width, int height) {
    if (PartsOf(table) == nullptr && Ops().create != nullptr && Ops().create(table) != 0) {
        return 0;
    }
    if (PartsOf(table) == nullptr || width < 0 || height < 0) {
        return 0;
    }
    MakeScrollBars(table, false);
    UpdateGeometry(table);
    Areas areas{};
    ComputeAreas(table, width, height, &areas);
    const ui_krn_rect& columns_area = table_locked_columns(table) > 0 ? areas.cells[2] : areas.cells[0];
    const ui_krn_rect& rows_area = table_locked_rows(table) > 0 ? areas.cells[1] : areas.cells[0];
    SetInt(table, k_TableActiveWidth, columns_area.width + areas.row_header[0].width);
    SetInt(table, k_TableActiveHeight, rows_area.height + Int(table, k_TableColumnHeaderHeight));
    const ui_krn_rect frame{x, y, width, height};
    if (Ops().set_geometry != nullptr) {
        Ops().set_geometry(table, &frame, &areas);
    }
    table_place_scrollbars(table, areas.hbar_shown ? &areas.hbar : nullptr, areas.vbar_shown ? &areas.vbar : nullptr);
    table_update_min_size(table);
    table_place_cell_components(table, true);
    table_refresh(table, 2 | 4 | 1 | 8 | 16);
    return 0;
}

int table_unrealize(DBHandle table) {
    if (PartsOf(table) == nullptr) {
        return 0;
    }
    DBHandle* children = nullptr;
    const int count = _ui_krn_build_complete_child_list(table, 1, &children);
    for (int i = 0; i < count; ++i) {
        _ui_krn_unrealize(children[i]);
    }
    freemem(children);
    if (Ops().destroy != nullptr) {
        Ops().destroy(table);
    }
    return 0;
}

int table_get_nursery(DBHandle table, DBHandle child, void** nursery) {
    if (PartsOf(table) == nullptr && Ops().create != nullptr) {
        Ops().create(table);
    }
    ClassParts* parts = PartsOf(table);
    if (parts == nullptr) {
        return super.get_nursery != nullptr ? super.get_nursery(table, child, nursery) : -1;
    }
    const bool bar = child == _ui_krn_get_sub_component(table, 0) || child == _ui_krn_get_sub_component(table, 1);
    *nursery = bar ? parts->frame : parts->main;
    return 0;
}

int SetFocus(DBHandle table) {
    return PartsOf(table) != nullptr && Ops().set_focus != nullptr ? Ops().set_focus(table) : 0;
}

int AllowEvent(DBHandle table, void* event) {
    return PartsOf(table) != nullptr && Ops().event_filter != nullptr ? Ops().event_filter(table, event) : 1;
}

int table_mousewheel(DBHandle table, intptr_t, intptr_t, intptr_t flags, intptr_t count) {
    return MouseWheel(table, uint32_t(flags), int(std::clamp<intptr_t>(count, 0, 1 << 16)));
}

int ChildResized(DBHandle table, DBHandle child) {
    if (child == DB_NULL_HANDLE || Count(table, k_Table) == 0 || _ui_krn_is_managed(table) != 1) {
        return 0;
    }
    int r = -1;
    int c = -1;
    if (table_find_component_cell(table, child, &r, &c)) {
        table_place_cell_components(table, true);
    } else {
        SetInt(child, a::k_X, 0);
        _ui_krn_resize(child, UI_UNPLACED, UI_UNPLACED, Int(child, a::k_Width), Int(child, a::k_Height));
    }
    return 0;
}

int table_refresh_colors(DBHandle table, int flags) {
    if ((flags & 4) != 0 || PartsOf(table) == nullptr) {
        return 0;
    }
    if (Ops().native_refresh != nullptr) {
        Ops().native_refresh(table, 2);
    }
    if ((flags & 2) != 0) {
        // A new style: the Table grows or shrinks by the change of its decoration.
        const Decoration d = StyleDecoration(table);
        const int dims[4] = {a::k_LeftDecorDim, a::k_TopDecorDim, a::k_RightDecorDim, a::k_BottomDecorDim};
        int grow_w = 0;
        int grow_h = 0;
        bool changed = d.menu_width != Int(table, k_TableColumnMenuWidth);
        for (int i = 0; i < 4; ++i) {
            const int change = d.margins[i] - Int(table, dims[i]);
            (i % 2 == 0 ? grow_w : grow_h) += change;
            changed = changed || change != 0;
            SetInt(table, dims[i], d.margins[i]);
        }
        SetInt(table, k_TableColumnMenuWidth, d.menu_width);
        if (changed) {
            if (Int(table, a::k_Width) >= 0) {
                SetInt(table, a::k_Width, Int(table, a::k_Width) + grow_w);
                SetInt(table, a::k_Height, Int(table, a::k_Height) + grow_h);
            }
            _ui_krn_child_changed(table);
            table_refresh(table, -1);
            return 0;
        }
    }
    table_refresh(table, 1 | 8 | 16);
    return 0;
}

// A trail stores the recorded row and column names straight on the key: the indexes follow them
// before the action runs.
int table_pre_callback(DBHandle table, int action) {
    TrailPreCallback(table, action);
    if (action == UI_ROW_SELECT_ACTION) {
        RowItemsFromNames(table);
        table_refresh(table, 16 | 1);
    } else if (action == UI_COLUMN_SELECT_ACTION) {
        ColumnItemsFromNames(table);
        table_refresh(table, 8 | 1);
    }
    return super.pre_callback != nullptr ? super.pre_callback(table, action) : 0;
}

int table_post_callback(DBHandle table, int action, int result) {
    TrailPostCallback(table, action, result);
    return super.post_callback != nullptr ? super.post_callback(table, action, result) : 0;
}

int WriteTrailData(DBHandle table, void* data) {
    return table_write_trail_data(table, data, super.write_trail_data);
}

int ReadTrailData(DBHandle table, intptr_t action, intptr_t data) {
    return table_read_trail_data(table, action, data, super.read_trail_data);
}

// The List's routine: a pending select delay ends with SELECT before another action.
int ActionNotify(DBHandle table) {
    return list::ActionNotify(table);
}

} // namespace

void table_update_min_size(DBHandle table) {
    if (Int(table, a::kScrollBarsWhenNeeded) == 0) {
        return;
    }
    ui_krn_size preferred{0, 0};
    ui_krn_size minimum{0, 0};
    PreferredSize(table, &preferred, &minimum);
    if (minimum.width != Int(table, a::k_MinWidth) || minimum.height != Int(table, a::k_MinHeight)) {
        _ui_krn_set_min_size(table, minimum.width, minimum.height);
    }
}

void FillSlots(ui_class_methods* class_methods, ui_creation_methods* creation, ui_inst_methods* methods) {
    super = *methods;
    super_do_operation = methods->do_operation;
    super_draw_background = methods->draw_background;
    class_methods->init_resource = table_init_resource;
    creation->init_instance = table_init_instance;
    creation->create_instance = CreateInstance;
    methods->force_modify = ForceModify;
    methods->modify = table_modify;
    methods->modify_notify = table_modify_notify;
    methods->validate = table_validate;
    methods->inquire = table_inquire;
    methods->do_operation = table_do_operation;
    methods->destroy = Destroy;
    methods->refresh_colors = table_refresh_colors;
    methods->resize = table_resize;
    methods->mousewheel = table_mousewheel;
    methods->get_size = table_get_size;
    methods->get_nursery = table_get_nursery;
    methods->unrealize = table_unrealize;
    methods->set_focus = SetFocus;
    methods->allow_event = AllowEvent;
    methods->child_resized = ChildResized;
    methods->action_notify = ActionNotify;
    methods->pre_callback = table_pre_callback;
    methods->post_callback = table_post_callback;
    methods->write_trail_data = WriteTrailData;
    methods->read_trail_data = ReadTrailData;
    methods->draw_background = DrawBackground;
    methods->draw_foreground = DrawForeground;
}

} // namespace table
