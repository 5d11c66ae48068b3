// A realized graph on the recording operations, with helpers that add, link and name nodes and
// catch the messages the graph writes.
#pragma once

#include "ui/testing/fixture.h"
#include "ui/trees/graph.h"
#include "ui/trees/tests/recording_ops.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace graph_test {

// Standard error written while the body runs (the graph's messages).
inline std::string Messages(const std::function<void()>& body) {
    ::testing::internal::CaptureStderr();
    body();
    return ::testing::internal::GetCapturedStderr();
}

// The toolkit at level 0 on the virtual clock, started before the recording's DIB section is made.
struct Level0 {
    Level0() {
        ui_testing::StartOptions options;
        options.level = 0;
        started = ui_testing::start(options);
    }
    bool started = false;
};

class GraphTest : public ::testing::Test {
protected:
    explicit GraphTest(uiGraphSettings settings = {}) : settings_(settings) {}
    void SetUp() override {
        ASSERT_TRUE(level0.started);
        make(settings_);
    }
    void TearDown() override {
        if (g != nullptr) {
            _ui_graph_delete_graph(g);
        }
    }

    // A fresh graph, realized in a 400 x 600 window.
    void make(const uiGraphSettings& s) {
        if (g != nullptr) {
            _ui_graph_delete_graph(g);
        }
        g = _ui_graph_create(nullptr, s);
        _uiGraphRealize(nullptr, nullptr, g);
        g->window_width = 400;
        g->window_height = 600;
        ops.recording().clear();
    }

    uiGraphNode* add(const char* name, bool visible = true, const char* type = nullptr) {
        uiGraphNodeRequest r;
        r.name = name;
        r.node_type = type;
        r.mask = kReqVisible;
        r.visible = visible ? 1 : 0;
        int added = 0;
        return _ui_graph_add_node(g, &r, &added);
    }
    uiGraphLink* link(uiGraphNode* parent, uiGraphNode* child, uiGraphNode* before = nullptr) {
        return _ui_graph_add_link(g, nullptr, nullptr, parent, child, before, 1);
    }
    uiGraphNode* node(const char* name) { return _ui_graph_find_node(g, name); }
    static std::string children_of(uiGraphNode* n) {
        std::string out;
        for (uiGraphNode* c = _ui_graph_first_child(n); c != nullptr; c = _ui_graph_next_sibling(c)) {
            out += (out.empty() ? "" : ",") + std::string(c->detail()->name);
        }
        return out;
    }
    static const char* name_of(uiGraphNode* n) { return n == nullptr ? "(none)" : n->detail()->name; }

    Level0 level0;
    RecordingOps ops;
    uiGraphTop* g = nullptr;
    uiGraphSettings settings_;
};

} // namespace graph_test
