// What the Tab tests share: a dialog whose grid holds one Tab of three Layout pages ("one", "two",
// "three"), each holding labels, and readers of the Tab's arrays.
#pragma once

#include "ui/containers/container_classes.h"
#include "ui/containers/detail/tab.h"
#include "ui/kernel/args.h"
#include "ui/kernel/methods.h"
#include "ui/kernel/api/ui_api.h"
#include "ui/kernel/class.h"
#include "ui/testing/fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tab_test {

// The Desktop's outline redraws (FillRects with no rectangles and count -1) as they happen.
inline int& OutlineRedraws() {
    static int count = 0;
    return count;
}

inline ui_inst_methods& DesktopMethods() {
    static ui_inst_methods methods{};
    return methods;
}

inline int CountingDesktopOperation(DBHandle desktop, int operation, ui_krn_args* arguments) {
    if (operation == 2064) {
        va_list storage;
        ui_krn_args copy = arguments->fork(&storage);
        const void* rects = copy.next_pointer();
        const int count = copy.next_int();
        va_end(storage);
        if (rects == nullptr && count == -1) {
            ++OutlineRedraws();
        }
    }
    return DesktopMethods().do_operation(desktop, operation, arguments);
}

// The real Desktop, its operations counted on the way.
inline int CountingDesktop(DBHandle class_key, ui_class_methods* class_methods, ui_creation_methods* creation,
                           ui_inst_methods* methods) {
    const int result = _ui_desktop_get_methods(class_key, class_methods, creation, methods);
    DesktopMethods() = *methods;
    methods->do_operation = CountingDesktopOperation;
    return result;
}

inline void Start() {
    ui_testing::StartOptions options;
    options.override_class = UI_CLASS_DESKTOP;
    options.override_setup = CountingDesktop;
    // The pages hold real labels: they draw in their page's view and so hide with it, where the
    // test class's own windows would stay.
    options.keyboard = true;
    ASSERT_TRUE(ui_testing::start(options));
}

// `tab_resources` are resources of the Tab (".Decorated True" ...); page k holds labels of 60 x (20 k).
inline std::string TabDialog(const std::string& name, const std::string& tab_resources,
                             const std::string& labels = "\"&Alpha\" \"&Beta\" \"&Gamma\"") {
    // The Tab names its pages; its own resources stand in the dialog's, prefixed by its name.
    std::string own;
    for (size_t at = 0; at < tab_resources.size();) {
        const size_t dot = tab_resources.find("(.", at);
        if (dot == std::string::npos) {
            own += tab_resources.substr(at);
            break;
        }
        own += tab_resources.substr(at, dot - at) + "(tabs.";
        at = dot + 2;
    }
    // The items are the pages: their labels are the pages' own.
    std::string text = "(Dialog " + name + " (Components (Tab tabs one two three)) (Resources"
                       " (.Layout (Grid (Rows 1) (Cols 1) tabs)) " + own + "))";
    std::vector<std::string> page_labels;
    for (size_t at = labels.find('"'); at != std::string::npos; at = labels.find('"', labels.find('"', at + 1) + 1)) {
        page_labels.push_back(labels.substr(at, labels.find('"', at + 1) - at + 1));
    }
    // Page k holds k + 1 labels in one column.
    const char* pages[] = {"one", "two", "three"};
    for (int k = 0; k < 3; ++k) {
        const std::string p = pages[k];
        std::string components;
        std::string rows;
        std::string cells;
        std::string labels_of;
        for (int i = 0; i <= k; ++i) {
            const std::string child = p + char('a' + i);
            components += " (Label " + child + ")";
            rows += " 1";
            cells += " " + child;
            labels_of += " (" + child + ".Label \"Label " + char('a' + i) + " of page " + p + "\")";
        }
        const std::string page_label = k < int(page_labels.size()) ? " (.Label " + page_labels[k] + ")" : "";
        text += "(Layout " + p + " (Components" + components + ") (Resources (.Layout (Grid (Rows" + rows +
                ") (Cols 1)" + cells + "))" + page_label + labels_of + "))";
    }
    return text;
}

inline DBHandle Make(const std::string& name, const std::string& tab_resources, const std::string& labels = "\"&Alpha\" \"&Beta\" \"&Gamma\"") {
    if (ui_testing::create_device(name, TabDialog(name, tab_resources, labels)) != 0) {
        return DB_NULL_HANDLE;
    }
    ui_testing::run_until_idle();
    return ui_testing::component(name, "tabs");
}

// ui_modify of the Tab "tabs" with one value, or with an array of `count` elements.
inline int ModifyTab(const std::string& device, int attribute, intptr_t value, int count = 0) {
    if ((_ui_attr_data_type(attribute) & DB_KIND_ARRAY) != 0) {
        return ui_modify(device.c_str(), "tabs", attribute, count, value, 0);
    }
    return ui_modify(device.c_str(), "tabs", attribute, value, 0);
}

inline std::vector<std::string> Names(DBHandle tab, int attribute) {
    return tab::Strs(tab, attribute);
}

inline std::string SelectedName(DBHandle tab) {
    const std::vector<std::string> selected = tab::Strs(tab, uiattr::k_SelectedNames);
    return selected.empty() ? std::string() : selected[0];
}

// Runs the call with standard error captured; the messages.
template <typename F>
std::string Messages(F&& call) {
    ::testing::internal::CaptureStderr();
    call();
    return ::testing::internal::GetCapturedStderr();
}

} // namespace tab_test
