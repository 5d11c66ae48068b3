// Stream sockets between processes of one user on this computer: a socket
// file in the user's runtime folder that only the user may use. A socket
// file that another user owns, or that others may use, is refused, since a
// peer behind it could read or answer the calls.
#pragma once

#include <string>

namespace btk::local_socket {

// The folder for the user's sockets: XDG_RUNTIME_DIR when set, else a private folder
// "ulmar-<uid>" under the temporary folder (made 0700; refused when it is another user's). Empty
// with `error` set when there is none.
std::string folder(std::string* error);

// Refuses a socket file that is not a socket, is owned by another user or has a mode wider than
// 0600: "" when it may be used, else the reason.
std::string refusal(const std::string& path);

// A listening socket at `path` (mode 0600; an earlier socket of the user there is replaced). The
// descriptor, or -1 with `error` set.
int listen_at(const std::string& path, int backlog, std::string* error);

// Removes the socket file of a listener that closed; anything else of that name stays.
void remove_file(const std::string& path);

// A socket connected to `path` after its checks. -1 with `error` set, and `refused` set when the
// socket file failed its checks (as opposed to missing or nobody listening).
int connect_to(const std::string& path, std::string* error, bool* refused);

} // namespace btk::local_socket
