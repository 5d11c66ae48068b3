// kormo as a host session of the asynchronous protocol: it registers in the
// name server's records file, runs its own message module, negotiates
// sessions, answers the toolkit calls of the programs that connect to it, and
// calls back an application that started it with a "-rpc:" argument.
#pragma once

#include <string>

namespace kormo {

class Session;

struct ServeOptions {
    // The name server's records file that the session's record goes into; empty: none.
    std::string publish_file;
    // Ends serving once this many client sessions ended; 0: until SIGTERM.
    int sessions = 0;
    // The start argument of an application that started this session ("-rpc:..."); empty: none.
    std::string start_argument;
};

// Serves until the options say to stop; 0, or 2 when the session could not be set up.
int serve(Session& session, const ServeOptions& options);

} // namespace kormo
