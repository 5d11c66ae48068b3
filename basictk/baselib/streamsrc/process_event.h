// The end of a process as an event of a wait list.
#pragma once

#include "basictk/baselib/streamsrc/events.h"
#include "basictk/baselib/streamsrc/process.h"

// Fires when the bound process ends; binds again before each wait when the
// process has another handle by then.
class btkProcess::ExitEvent : public btkEvent {
public:
    explicit ExitEvent(btkProcess* process);
    void Prepare() override;

private:
    void Bind();

    btkProcess* process_;
    int bound_ = -1;
};
