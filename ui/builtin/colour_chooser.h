// The colour chooser's steps that its entry and its callbacks share, open to the tests.
#pragma once

namespace colour_chooser {

inline constexpr const char* kDevice = "UI Color Select Dialog";

// The index shown as chosen, -1 before the first choice of a run.
int current();
void reset();
// Makes the index the chosen one: its frame, the refreshed custom cell, the preview, the six controls
// and whether they may be edited.
void select(int index);
// The colour index of the cell under the pointer in the basic or custom grid; -1 in a gap.
int cell_under_pointer(bool custom);

} // namespace colour_chooser
