// A fresh window system for each test, and a window class whose procedure the test can steer.
#pragma once

#include "platform/win/test.h"
#include "platform/win/user.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace plat::win::testing {

class WinTest : public ::testing::Test {
public:
    void TearDown() override { test::reset(); }

    // Answers for messages the test cares about; everything else goes to default processing.
    static inline std::map<Uint, std::function<Lresult(Hwnd, Wparam, Lparam)>> answers;

    static Lresult proc(Hwnd hwnd, Uint msg, Wparam wp, Lparam lp) {
        auto it = answers.find(msg);
        return it != answers.end() ? it->second(hwnd, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
    }

    static void register_class() {
        WndClassExW wc;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = u"Probe";
        wc.cbWndExtra = 2 * sizeof(intptr_t);
        RegisterClassExW(&wc);
    }

    static Hwnd make_window(Dword style = WS_POPUP) {
        return CreateWindowExW(0, u"Probe", u"", style, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }

    WinTest() {
        answers.clear();
        test::reset();
        register_class();
    }
};

} // namespace plat::win::testing
