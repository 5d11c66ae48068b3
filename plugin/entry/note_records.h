// The note records of the two note arrangements: one detail note with its single leader's point, the
// slot it is given and a selection of it in the leader's view; and the steps both commands share.
#pragma once

#include "platform/mfc/carray.h"
#include "toolkit/api/ozm_types.h"

struct SNoteData {
    SNoteData() = default;
    // A copy holds a selection of its own.
    SNoteData(const SNoteData& other);
    SNoteData& operator=(const SNoteData& other);
    SNoteData(SNoteData&& other) noexcept;
    SNoteData& operator=(SNoteData&& other) noexcept;
    ~SNoteData();

    int iSide = -1; // 0 top, 1 right, 2 bottom, 3 left, -1 none
    int iPlaced = 0;
    OzmModelitem Note{-1, -1, nullptr};
    double dAttachX = 0, dAttachY = 0;
    double dNewX = 0, dNewY = 0;
    OzmSelection pSelection = nullptr;
};

using CNoteDataList = CArray<SNoteData>;

namespace note_arrangement {

// A message of the plug-in's message file by its key.
void Message(const char16_t* key);

// The record of a note with exactly one leader: its leader's point and a selection of the note in the
// leader's view, which view_out receives. A failing call or another number of leaders gives false.
bool ReadNote(const OzmModelitem& note, SNoteData& record, OzmView* view_out);

// The record that takes the slot at point (side -1: any record; otherwise only that side's): of the
// records not placed, the one whose leader point lies at the largest angle to the step, the nearer one
// among equal angles. It is marked placed at the point; -1 when every record is placed.
int PlaceOnSlot(CNoteDataList& records, const double* slot, const double* step, int side);

// The note's attachment moved to the record's new position (z kept); with elbow set the elbow goes
// back to the host's, with redraw the note is erased and drawn. The first failing status.
int MoveNote(const SNoteData& record, bool elbow, bool redraw);

} // namespace note_arrangement
