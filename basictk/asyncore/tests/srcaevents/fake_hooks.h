// Message hooks for the tests of message-aware waits.
#pragma once

#include "basictk/asyncore/srcaevents/ev_waiter.h"

#include <gtest/gtest.h>

#include <unistd.h>

// Message hooks whose input arrives on an eventfd that the test fires; a message step counts itself
// and, when told to, makes a descriptor ready and polls the state as a message loop would.
struct FakeHooks : btkEvMessageHooks {
    bool MessageMode() override { return mode; }
    int WakeDescriptor() override { return wake; }
    bool LoopRunning() override { return loop; }
    bool MessagesWaiting() override { return waiting; }
    int32_t RunStep(btkEvPumpAPI_Win32Wait* api, btkEvPumpState* state, int64_t due) override {
        ++steps;
        waiting = false;
        if (fireInStep >= 0) {
            const uint64_t one = 1;
            EXPECT_EQ(write(fireInStep, &one, sizeof one), static_cast<ssize_t>(sizeof one));
            EXPECT_TRUE(api->PollHandles(state, due));
        }
        return stepResult;
    }
    bool mode = true;
    bool loop = true;
    bool waiting = false;
    int wake = -1;
    int fireInStep = -1;
    int32_t stepResult = 1;
    int steps = 0;
};
