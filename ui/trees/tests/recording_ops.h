// A graph operation row for tests: it records every call and draws node boxes and links into a
// DIB section, so that a test can count redraws and look at what the graph drew.
#pragma once

#include "platform/win/gdi.h"
#include "platform/win/test.h"
#include "ui/trees/graph_sysdep.h"

#include <string>
#include <vector>

namespace graph_test {

struct Recording {
    std::vector<std::string> calls; // "draw_node A", "erase_link A-B", "scroll 9 40", ...
    int node_draws = 0;             // draw_node and erase_node (the graph's invalidating draw) together
    int link_draws = 0;
    int count(const std::string& prefix) const;
    void clear();
};

// Installs the recording row (and a DIB of the given size) for the life of the object.
class RecordingOps {
public:
    RecordingOps(int width = 480, int height = 520);
    ~RecordingOps();
    RecordingOps(const RecordingOps&) = delete;
    RecordingOps& operator=(const RecordingOps&) = delete;

    Recording& recording();
    // The DIB's pixels as an opaque image.
    plat::win::test::Image image() const;

private:
    plat::win::Hbitmap bitmap_ = nullptr;
    plat::win::Hdc dc_ = nullptr;
    plat::win::Hgdiobj old_ = nullptr;
};

} // namespace graph_test
