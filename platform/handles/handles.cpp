#include "platform/handles/handles.h"

#include <fcntl.h>
#include <unistd.h>

namespace plat::handles {

bool create_pipe(int* read_end, int* write_end, int buffer_size) {
    int ends[2];
    if (::pipe(ends) != 0) {
        return false;
    }
    // A smaller buffer than the system's unit is not offered; the request only matters when larger.
    if (buffer_size > 0) {
        (void)::fcntl(ends[1], F_SETPIPE_SZ, buffer_size);
    }
    *read_end = ends[0];
    *write_end = ends[1];
    return true;
}

bool flush(int handle) {
    return ::fsync(handle) == 0;
}

} // namespace plat::handles
