// The note records and the steps the two note arrangements share: reading a note's single leader,
// choosing the note for a slot by the angle of its leader point, and moving the note.
#include "plugin/entry/note_records.h"

#include "plugin/toolkit/compute.h"
#include "plugin/toolkit/text.h"
#include "toolkit/api/ozm_calls.h"

#include <cmath>
#include <utility>

namespace {

// Starting distance for the slot search, larger than a real leader distance, so the first note
// that ties on angle is accepted.
constexpr double kNoDistance = 9999999.0;
constexpr double kSameAngle = 1e-7;

// Frees each attachment before the array that holds them. If the size cannot be read, only the
// array is freed.
void free_leaders(OzmArray* leaders) {
    int count = 0;
    if (OzmArraySizeGet(*leaders, &count) == 0) {
        for (int i = 0; i < count; ++i) {
            OzmDtlattachFree(static_cast<OzmDtlattach*>(*leaders)[i]);
        }
    }
    OzmArrayFree(leaders);
}

// The single leader's view and point; false for a failing call or another number of leaders.
bool single_leader(OzmDtlnotedata data, OzmView* view, double* point) {
    OzmArray leaders = nullptr;
    if (OzmDtlnotedataLeadersCollect(data, &leaders) != 0) {
        return false;
    }
    int count = 0;
    int type = 0;
    // The count is tested before element 0 is read, so an empty list is never indexed and a note
    // with two or more leaders is refused.
    bool read = OzmArraySizeGet(leaders, &count) == 0 && count == 1 &&
                OzmDtlattachGet(static_cast<OzmDtlattach*>(leaders)[0], &type, view, point) == 0;
    free_leaders(&leaders);
    return read;
}

} // namespace

// Each record owns its selection, so a copy gets a duplicate of its own and both destructors can
// free theirs.
SNoteData::SNoteData(const SNoteData& other)
    : iSide(other.iSide), iPlaced(other.iPlaced), Note(other.Note), dAttachX(other.dAttachX),
      dAttachY(other.dAttachY), dNewX(other.dNewX), dNewY(other.dNewY) {
    if (other.pSelection) {
        OzmSelectionCopy(other.pSelection, &pSelection);
    }
}

SNoteData& SNoteData::operator=(const SNoteData& other) {
    if (this != &other) {
        // The duplicate is made first and then moved in; the move assignment frees the selection
        // held until now.
        SNoteData copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// The source is left with a null selection, so its destructor frees nothing.
SNoteData::SNoteData(SNoteData&& other) noexcept
    : iSide(other.iSide), iPlaced(other.iPlaced), Note(other.Note), dAttachX(other.dAttachX),
      dAttachY(other.dAttachY), dNewX(other.dNewX), dNewY(other.dNewY),
      pSelection(std::exchange(other.pSelection, nullptr)) {}

SNoteData& SNoteData::operator=(SNoteData&& other) noexcept {
    if (this != &other) {
        if (pSelection) {
            OzmSelectionFree(&pSelection);
        }
        iSide = other.iSide;
        iPlaced = other.iPlaced;
        Note = other.Note;
        dAttachX = other.dAttachX;
        dAttachY = other.dAttachY;
        dNewX = other.dNewX;
        dNewY = other.dNewY;
        pSelection = std::exchange(other.pSelection, nullptr);
    }
    return *this;
}

SNoteData::~SNoteData() {
    if (pSelection) {
        OzmSelectionFree(&pSelection);
    }
}

void note_arrangement::Message(const char16_t* key) {
    CKRZ_Text::MessageDisplay(key, g_szMsgFile);
}

// Writes record and view_out only on success; on false both keep what they held. On success the
// record owns a new selection of the note, set to the leader's view.
bool note_arrangement::ReadNote(const OzmModelitem& note, SNoteData& record, OzmView* view_out) {
    OzmDtlnotedata data = nullptr;
    if (OzmDtlnoteDataGet(&note, nullptr, 0, &data) != 0) {
        return false;
    }
    OzmView view = nullptr;
    double point[3] = {0, 0, 0};
    bool read = single_leader(data, &view, point);
    // View and point are already read out, so the note data is released here for success and
    // failure alike.
    OzmDtlnotedataFree(data);
    OzmSelection selection = nullptr;
    if (!read || OzmSelectionAlloc(nullptr, &note, &selection) != 0) {
        return false;
    }
    if (OzmSelectionViewSet(view, &selection) != 0) {
        // No record owns the selection yet, so it must be freed here.
        OzmSelectionFree(&selection);
        return false;
    }
    // Clears values from earlier use and frees a selection the record still held.
    record = SNoteData();
    record.Note = note;
    record.dAttachX = point[0];
    record.dAttachY = point[1];
    record.pSelection = selection;
    *view_out = view;
    return true;
}

// Gives the slot to the unplaced note with the greatest angle between step and the direction from
// slot to leader; the nearer leader wins a tie. With slot (0,0) and step (10,0), leaders (5,5),
// (-5,5) and (-2,2) give 45, 135 and 135 degrees, and (-2,2) wins at distance 2.83 against 7.07. A
// negative side admits notes of every side. Returns the index, or -1 with the records unchanged.
int note_arrangement::PlaceOnSlot(CNoteDataList& records, const double* slot, const double* step, int side) {
    // If all angles are zero, the tie branch still picks the nearest note.
    double best_angle = 0.0;
    double best_distance = kNoDistance;
    int chosen = -1;
    const double direction[3] = {step[0], step[1], 0};
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        const SNoteData& r = records[i];
        if (r.iPlaced || (side >= 0 && r.iSide != side)) {
            continue;
        }
        const double to_leader[3] = {r.dAttachX - slot[0], r.dAttachY - slot[1], 0};
        double angle = CKRZ_Tools::CCompute::AngleBetween(direction, to_leader, nullptr, nullptr);
        double distance = std::hypot(to_leader[0], to_leader[1]);
        if (angle > best_angle) {
            best_angle = angle;
            best_distance = distance;
            chosen = static_cast<int>(i);
        } else if (std::fabs(angle - best_angle) < kSameAngle && distance < best_distance) {
            // best_angle stays as it is, so a run of near-equal angles cannot lower the mark step
            // by step.
            best_distance = distance;
            chosen = static_cast<int>(i);
        }
    }
    if (chosen >= 0) {
        // Keeps the note out of later slots until a caller resets iPlaced, as the preview does
        // before each pass.
        records[chosen].iPlaced = 1;
        records[chosen].dNewX = slot[0];
        records[chosen].dNewY = slot[1];
    }
    return chosen;
}

// Moves the note to dNewX, dNewY, which PlaceOnSlot must have set. Each step runs only while
// status is 0, so the first failure is returned.
int note_arrangement::MoveNote(const SNoteData& record, bool elbow, bool redraw) {
    OzmDtlnotedata data = nullptr;
    int status = OzmDtlnoteDataGet(&record.Note, nullptr, 1, &data);
    if (status != 0) {
        return status;
    }
    OzmDtlattach current = nullptr;
    OzmDtlattach moved = nullptr;
    int type = 0;
    OzmView view = nullptr;
    double point[3] = {0, 0, 0};
    status = OzmDtlnotedataAttachmentGet(data, &current);
    if (status == 0) {
        status = OzmDtlattachGet(current, &type, &view, point);
        OzmDtlattachFree(current);
    }
    if (status == 0) {
        // Only x and y change; type, view and the third coordinate come from the current
        // attachment.
        point[0] = record.dNewX;
        point[1] = record.dNewY;
        status = OzmDtlattachAlloc(type, view, point, nullptr, &moved);
    }
    if (status == 0) {
        status = OzmDtlnotedataAttachmentSet(data, moved);
        // Freed whether or not the set succeeded.
        OzmDtlattachFree(moved);
    }
    if (status == 0 && elbow) {
        status = OzmDtlnotedataElbowlengthSet(data, 1, -1.0);
    }
    if (status == 0) {
        // The changes so far were made to data; this call applies them to the note.
        status = OzmDtlnoteModify(&record.Note, nullptr, data);
    }
    if (status == 0 && redraw) {
        // The note is written; erasing and drawing it only refresh the picture.
        OzmDtlnoteErase(&record.Note);
        OzmDtlnoteDraw(&record.Note);
    }
    OzmDtlnotedataFree(data);
    return status;
}
