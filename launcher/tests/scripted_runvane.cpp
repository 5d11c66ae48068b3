// runvane with the scripted UI in place of the toolkit: the steps come from
// RVN_TEST_UI_SCRIPT (separated by ";"), and the rows the configuration dialog
// shows are written to the file named by RVN_TEST_UI_ROWS.
#include "launcher/globals.h"
#include "launcher/rvn_main.h"
#include "launcher/tests/scripted_ui.h"

#include <cstdlib>
#include <fstream>

namespace {

class RowWritingUi : public ScriptedUi {
public:
    int ActivateDevice(const char* device) override {
        if (const char* rows = std::getenv("RVN_TEST_UI_ROWS")) {
            std::ofstream out(rows);
            for (const std::string& name : components["List1"].names) {
                out << name << "\n";
            }
        }
        return ScriptedUi::ActivateDevice(device);
    }
};

} // namespace

int main(int argc, char** argv) {
    RowWritingUi ui;
    if (const char* script = std::getenv("RVN_TEST_UI_SCRIPT")) {
        std::string steps = script;
        size_t start = 0;
        while (start <= steps.size()) {
            size_t end = steps.find(';', start);
            ui.script.push_back(
                steps.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
    }
    uiInterfaceInstall(&ui);
    rvnExitProcess(rvnMain(argc, argv));
}
