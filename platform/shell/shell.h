// Stand-in for the Windows shell's opening of documents and web pages
// (ShellExecute with the "open" verb): the user's opener program runs with the
// target, or the target is logged where no opener exists.
#pragma once

#include <iosfwd>
#include <string>

namespace plat::shell {

enum class Opened {
    kRan,    // the opener ran with the target and has ended
    kLogged, // no opener could run; the target went to the log
};

// Runs the program named by ULMAR_OPENER (default xdg-open, searched in PATH)
// with the target as its one argument word, and waits for it, so no process
// is left behind. `exit_code` gets the opener's exit status when it ran.
// Without an opener the line "open: <target>" goes to `log`.
Opened open_document(const std::string& target, int* exit_code = nullptr);
Opened open_document(const std::string& target, std::ostream& log, int* exit_code = nullptr);

} // namespace plat::shell
