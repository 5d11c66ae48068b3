// The toolkit started once per test program through ui_initialize without graphics, with a Dialog
// class whose modify slot records the thread it ran on, and the messages calls write.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace apitest {

// Starts the toolkit on first use (on the calling thread), with the options after the program name;
// false when start-up failed. Later calls keep the first start.
bool Started(std::initializer_list<const char*> options = {});
// Standard error written while the body runs.
std::string Errors(const std::function<void()>& body);
// The thread id the Dialog modify slot last ran on, -1 before any modify.
int LastModifyThread();
// Creates a device of the Dialog class with the given style and a push button "go"; 0 or -1.
int MakeDialog(const char* name, int style);
// The dock notices the push buttons and labels heard since the last call ("name word docked"), and
// what their dock_notify answers from now on.
std::vector<std::string> TakeDockNotices(int next_answer = 0);

} // namespace apitest
