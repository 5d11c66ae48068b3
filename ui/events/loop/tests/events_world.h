// A kernel started on a fresh DB store with the instance database, a dialog "dlg" with a push button
// "go", and the component classes the event tests give their methods. At the native level the
// window system's application window and the toolkit's timers run too.
#pragma once

#include "ui/kernel/tests/kernel_fixture.h"

#include <gtest/gtest.h>

namespace events_test {

// The class set-ups the tests install: a Dialog that keeps the blocking-dialog stack, and a push
// button whose operations answer through `push_button_operation` when it is set.
extern int (*push_button_operation)(DBHandle component, int operation, ui_krn_args* arguments);

class EventsTest : public kernel_test::KernelTest {
protected:
    explicit EventsTest(int level = 0) : level_(level) {}
    void SetUp() override;
    void TearDown() override;

    DBHandle dialog_ = DB_NULL_HANDLE;
    DBHandle go_ = DB_NULL_HANDLE;
    int level_;
};

// A dialog with a push button "go", of the style; the null handle on failure.
DBHandle MakeDialog(const char* name, int style);

} // namespace events_test
