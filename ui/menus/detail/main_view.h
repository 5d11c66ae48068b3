// One view under the parent's nursery that draws a whole component, kept in all three slots of its
// _ClassParts: made at the first placement, placed and shown, and destroyed.
#pragma once

#include "ui/native/views.h"
#include "ui/resources/db/db.h"

namespace main_view {

// The component's view, null before it is made.
uiView* Of(DBHandle component);
// Makes the view with the paint handler; null on failure.
uiView* Make(DBHandle component, void (*paint)(uiView*, uiGC*));
// Places the view (made with the maker when missing) and shows it when the component is Visible.
int Place(DBHandle component, int x, int y, int width, int height, int (*make)(DBHandle component));
// Destroys the view and clears _ClassParts; 0.
int Destroy(DBHandle component);

} // namespace main_view
