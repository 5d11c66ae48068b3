// What the ScrolledLayout's files share: its attribute ids, the instance lists, the two scroll bars
// and the steps that one file runs for another (stacking, re-layout, manage).
#pragma once

#include "ui/containers/detail/component_values.h"
#include "ui/kernel/methods.h"
#include "ui/resources/db/db.h"

#include <cstdint>
#include <string>
#include <vector>

class ui_krn_args;

namespace scrlayout {

// Ids 600 to 775 belong to the class; the kernel keeps their names.
enum : int32_t {
    kReuse = 600,
    k_TemplateCount = 616,
    k_TemplateMenuCount = 617,
    k_DragX = 618,
    k_DragY = 619,
    k_DragTimer = 680,
};

using containers_detail::Int;
using containers_detail::Live;
using containers_detail::Path;
using containers_detail::Set;
bool Shown(DBHandle key); // Visible, or no Visible value at all

// The instance lists: _SelectedItems (handles, display order) and Names, kept entry for entry.
std::vector<DBHandle> Instances(DBHandle layout);
std::vector<std::string> Names(DBHandle layout);
void StoreInstances(DBHandle layout, const std::vector<DBHandle>& instances);
void StoreNames(DBHandle layout, const std::vector<std::string>& names);
int InstanceCount(DBHandle layout);

// The menu names of _MenuNames; the first _TemplateMenuCount of them are template menus.
std::vector<std::string> MenuNames(DBHandle layout);

// The bars: sub-component 0 vertical, 1 horizontal; the null handle before they are made.
DBHandle VerticalBar(DBHandle layout);
DBHandle HorizontalBar(DBHandle layout);
// (has horizontal, has vertical) of a ScrollBarPosition code.
void scrlayout_bar_sides(int position, bool* horizontal, bool* vertical);

// Steps of the class that the instance operations call.
int scrlayout_stack_instances(DBHandle layout, int first, int visible_height, int visible_width);
int VisibleWidth(DBHandle layout);
int VisibleHeight(DBHandle layout);
void scrlayout_manage_instances(DBHandle layout);

// The instance side (templates, instances, names).
int scrlayout_init_instance(DBHandle enclosing, DBHandle layout, const char* name);
void scrlayout_promote_children(DBHandle layout);
int AddComponentOp(DBHandle layout, ui_krn_args* arguments);
int scrlayout_delete_template_op(DBHandle layout, const char* name);
int AddInstanceOp(DBHandle layout, const char* instance, const char* template_name);
int AddInstancesOp(DBHandle layout, int count, const char* const* names, const char* const* templates);
int DelInstanceOp(DBHandle layout, const char* instance, const char* template_name);
int DelInstanceRangeOp(DBHandle layout, int first, int count);
int ShowInstanceOp(DBHandle layout, const char* instance, int visible);
int FindIdOfName(DBHandle layout, const char* instance, const char** name);
int scrlayout_validate_names(DBHandle layout, const char* const* names, int count);
DBHandle scrlayout_find_template(DBHandle layout, const char* name, int* index, int* is_menu);
DBHandle scrlayout_find_instance(DBHandle layout, const char* instance);
// Signed index: >= 0 an instance, < 0 template ~index; the null handle when out of range.
DBHandle scrlayout_instance_at(DBHandle layout, int index);
// Template i is the layout's i-th child that is no virtual sub-component: the kernel keeps the scroll
// bars among the children, ahead of a template added after they were made.
DBHandle TemplateAt(DBHandle layout, int index);
// The child's place among the layout's children that are no virtual sub-components; -1 for none.
int TemplateIndex(DBHandle layout, DBHandle child);

// The scroll-bar seam: the bars are made, stepped and read through these alone, so the class that
// provides them can change without touching the layout.
DBHandle MakeBar(DBHandle layout, bool vertical, int visible);
int StepBar(DBHandle bar, int amount);
// The bar's line step (LineIntervals).
int BarLine(DBHandle bar);
// Gives the bar its line again once its range is known: a bar cuts its line to its number of steps,
// and it is made with one step.
void KeepBarLine(DBHandle bar);

} // namespace scrlayout
