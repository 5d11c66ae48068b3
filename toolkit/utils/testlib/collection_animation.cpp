// The animation collection test: a movie of ten frames turning the picked objects about the X axis,
// played in batch mode, then its frames and their objects collected, counted and taken apart.
#include "toolkit/api/ozm_calls.h"
#include "toolkit/utils/testlib/collection_tests.h"
#include "toolkit/utils/testlib/collectors.h"
#include "toolkit/utils/testlib/detail/collection_support.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

using namespace testlib::collection;

constexpr int kFrames = 10;
// Ten steps of 36 degrees make 360, so the last frame brings the objects back to their starting
// position.
constexpr double kStepDegrees = 36;
// Any number of picks.
constexpr int kUnlimited = -1;

// Fills the caller's matrix in row-vector form: at 90 degrees the second row becomes {0, 0, 1, 0},
// so a point on +Y moves to +Z. Zero degrees gives the identity.
void rotation_about_x(double degrees, OzmMatrix out) {
    const double a = degrees * std::numbers::pi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const double rows[4][4] = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            out[i][j] = rows[i][j];
        }
    }
}

// The frames of the movie, each with the picked objects turned by its angle; adding stops at the
// first frame that cannot be made.
void add_frames(const char* test, OzmAnimmovie movie, const OzmSelection* picks, int count) {
    // Counting from 1 makes the first frame already turned by 36 degrees and the tenth by 360.
    for (int k = 1; k <= kFrames; ++k) {
        OzmMatrix view;
        // The frame's own view stays at the identity, so the motion comes from the objects'
        // matrices alone.
        rotation_about_x(0, view);
        OzmAnimframe frame = nullptr;
        if (reported("OzmAnimframeCreate()", test, OzmAnimframeCreate(view, &frame)) != 0) {
            return;
        }
        OzmMatrix turn;
        rotation_about_x(kStepDegrees * k, turn);
        for (int i = 0; i < count; ++i) {
            OzmAnimobject object = nullptr;
            // An object that cannot be made is left out, and the frame still takes the remaining
            // picks.
            if (reported("OzmAnimobjectCreate()", test, OzmAnimobjectCreate(picks[i], turn, &object)) == 0) {
                reported("OzmAnimframeObjAdd()", test, OzmAnimframeObjAdd(frame, object));
            }
        }
        reported("OzmAnimmovieFrameAdd()", test, OzmAnimmovieFrameAdd(movie, frame));
    }
}

// The count of the frame's objects, which are removed and deleted.
int take_apart_frame(const char* test, OzmAnimframe frame) {
    // Works from a collected array, so removing objects from the frame does not disturb the loop.
    // A failed collection counts as 0 objects.
    OzmArray objects = nullptr;
    if (OzmUtilCollectAnimObjects(frame, &objects) != 0) {
        return 0;
    }
    int count = 0;
    reported("OzmArraySizeGet()", test, OzmArraySizeGet(objects, &count));
    for (int j = 0; j < count; ++j) {
        const OzmAnimobject object = static_cast<OzmAnimobject*>(objects)[j];
        // The object leaves the frame before it is deleted, so the frame is not left holding a
        // deleted object.
        reported("OzmAnimframeObjRemove()", test, OzmAnimframeObjRemove(frame, object));
        reported("OzmAnimobjectDelete()", test, OzmAnimobjectDelete(object));
    }
    reported("OzmArrayFree()", test, OzmArrayFree(&objects));
    return count;
}

} // namespace

extern "C" {

int OzmTestCollectAnimation(void*, int) {
    const char* self = "OzmTestCollectAnimation()";
    write("\n# Animation frames & objects\n");
    OzmSelection* picks = nullptr;
    int count = 0;
    // The count check also guards `picks[0]` below, which needs at least one pick.
    if (select_picks(self, u"Select objects to animate", "part", kUnlimited, &picks, &count) != 0 ||
        count < 1) {
        return OZM_TK_GENERAL_ERROR;
    }
    OzmModelitem first{};
    OzmMdl model = nullptr;
    OzmAnimmovie movie = nullptr;
    // Each call uses what the one before it filled in: the first pick gives the model item, the
    // item its model, and the model the movie. The || chain stops at the first failure, so no
    // later call runs on an unset value.
    if (reported("OzmSelectionModelitemGet()", self, OzmSelectionModelitemGet(picks[0], &first)) != 0 ||
        reported("OzmModelitemMdlGet()", self, OzmModelitemMdlGet(&first, &model)) != 0 ||
        reported("OzmAnimmovieCreate()", self, OzmAnimmovieCreate(model, &movie)) != 0) {
        return OZM_TK_GENERAL_ERROR;
    }
    add_frames(self, movie, picks, count);
    // Playback has to come before the collection below, which empties the movie frame by frame.
    reported("OzmBatchAnimationStart()", self, OzmBatchAnimationStart(movie, nullptr, nullptr, nullptr));
    OzmArray frames = nullptr;
    if (OzmUtilCollectAnimFrames(movie, &frames) == 0) {
        int size = 0;
        reported("OzmArraySizeGet()", self, OzmArraySizeGet(frames, &size));
        write("Number of anim frames: " + std::to_string(size) + "\n");
        write("Frame #\tNumber of objs in frame\n");
        for (int i = 0; i < size; ++i) {
            const OzmAnimframe frame = static_cast<OzmAnimframe*>(frames)[i];
            // Building this line also empties the frame: the call deletes its objects and returns
            // how many there were. That happens before the frame itself is removed from the movie
            // and deleted.
            write(std::to_string(i) + "\t" + std::to_string(take_apart_frame(self, frame)) + "\n");
            reported("OzmAnimmovieFrameRemove()", self, OzmAnimmovieFrameRemove(movie, frame));
            reported("OzmAnimframeDelete()", self, OzmAnimframeDelete(frame));
        }
        reported("OzmArrayFree()", self, OzmArrayFree(&frames));
    }
    // Runs even when the frames could not be collected; otherwise the movie goes last, after its
    // frames.
    reported("OzmAnimmovieDelete()", self, OzmAnimmovieDelete(movie));
    return 0;
}
}
