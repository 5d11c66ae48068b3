// The launcher's command line: installation and bin directory, application
// type, the files named (start file, .pha file, CAD object file), the URL,
// the wait flag, the arguments passed on to the product and the restart line.
#pragma once

#include <string>

// Size of the restart command line, terminator included.
constexpr size_t kRestartLineSize = 2048;

// The restart command line: the arguments of this run, each quoted and
// followed by one blank. A text that would not fit is refused.
struct rvnRestartLine {
    std::string text;
    bool overflow = false;
    // Appends the text as it stands; false (and nothing appended) when it would not fit.
    bool Append(const std::string& piece);
};

// 1 when the installation was found, 0 when the program's own path cannot be
// made into an existing absolute path. "-h" and "-help" end the process.
int rvnParseCommandLine(int argc, char** argv, std::string& load_point, std::string& application_type,
                        std::string& bin_dir, std::string& start_file, std::string& object_file, int& wait,
                        std::string& arguments, std::string& pha_file, std::string& url,
                        rvnRestartLine& restart_line);

// Appends one word to the application arguments, quoted for /bin/sh.
void rvnAppendArg(std::string& arguments, const std::string& word);
// The word quoted for /bin/sh: the shell sees it as one literal word.
std::string rvnShellQuote(const std::string& word);
// The word quoted for the system's command-line splitter. The splitter has no
// form for a word holding both kinds of quote: such a word goes as it is, so
// that it still reaches the restart line (split apart on a restart).
std::string rvnSplitterQuote(const std::string& word);
// Makes a relative path absolute ("~" from HOME, "." and ".." against the
// current folder); with keep_plain a plain relative name stays as it is.
void rvnMakeAbsolute(std::string& path, int keep_plain);
// True and the path set when MORVEL_OPENWITH_FILE_PATH is set.
bool rvnOpenWithFilePath(std::string& path);
// True when MORVEL_OPENWITH_IS_PHA_FORMAT is set (read once).
bool rvnOpenWithIsPhaFormat();
// The program's own absolute path when argv[0] does not name it by a path.
std::string rvnOwnProgramPath();
