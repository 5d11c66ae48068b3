#include "launcher/connect_show.h"

// The asynchronous client that reaches running sessions is not in this build:
// no running session is found, and the launch goes on to start the product.
int rvnConnectAndShow(const std::string& /*target*/, const std::string& /*load_point*/, int /*is_url*/) {
    return 0;
}
