// The native part of a component that is one plain view: a record of three view pointers, all to
// the same view, kept in the component's _ClassParts.
#pragma once

#include "ui/native/views.h"

struct uiViewParts {
    uiView* views[3];
};

// Makes the view under the parent view (on top), carrying the component's handle, and stores the
// record; the view, or null when the record cannot be made (nothing is then stored).
uiView* _uint_view_part_create(DBHandle component, uiView* parent);
// The view of the component's record, null without one.
uiView* _uint_view_part(DBHandle component);
// Destroys the view, frees the record and clears _ClassParts; 0, also for a component without one.
int _uint_view_part_destroy(DBHandle component);
// The hide operation component classes share: hides the first view of the component's _ClassParts
// record (any record whose first word is a view); 0.
int _uint_comp_hide_view(DBHandle component);
