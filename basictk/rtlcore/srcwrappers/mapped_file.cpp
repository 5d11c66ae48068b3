#include "basictk/rtlcore/srcwrappers/mapped_file.h"

#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace {

thread_local sigjmp_buf* t_touch_guard = nullptr;
struct sigaction g_previous_bus;
std::once_flag g_bus_installed;

void on_bus_error(int signal, siginfo_t* info, void* context) {
    if (t_touch_guard != nullptr) siglongjmp(*t_touch_guard, 1);
    // Not ours: hand it on as it was handled before.
    if ((g_previous_bus.sa_flags & SA_SIGINFO) != 0 && g_previous_bus.sa_sigaction != nullptr) {
        g_previous_bus.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous_bus.sa_handler != SIG_DFL && g_previous_bus.sa_handler != SIG_IGN) {
        g_previous_bus.sa_handler(signal);
        return;
    }
    ::signal(signal, SIG_DFL); // the faulting read runs again and ends the process
}

void install_bus_handler() {
    struct sigaction action = {};
    action.sa_sigaction = on_bus_error;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGBUS, &action, &g_previous_bus);
}

} // namespace

int btk_map_file_readonly(const char* path, btk_mapped_file* out) {
    *out = {};
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        const int saved = errno != 0 ? errno : EINVAL;
        ::close(fd);
        errno = saved;
        return -1;
    }
    if (status.st_size == 0) {
        ::close(fd);
        return 0;
    }
    void* view = ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    const int saved = errno;
    ::close(fd);
    if (view == MAP_FAILED) {
        errno = saved;
        return -1;
    }
    out->data = static_cast<const unsigned char*>(view);
    out->size = static_cast<size_t>(status.st_size);
    return 0;
}

void btk_unmap_file(btk_mapped_file* map) {
    if (map->data != nullptr) ::munmap(const_cast<unsigned char*>(map->data), map->size);
    *map = {};
}

int btk_guarded_touch(const void* data, size_t size, size_t stride, uint32_t* sum) {
    if (size == 0) return 0;
    std::call_once(g_bus_installed, install_bus_handler);
    const volatile unsigned char* bytes = static_cast<const volatile unsigned char*>(data);
    sigjmp_buf guard;
    if (sigsetjmp(guard, 1) != 0) {
        t_touch_guard = nullptr;
        return -1;
    }
    t_touch_guard = &guard;
    uint32_t total = *sum;
    for (size_t i = 0; i < size; i += stride == 0 ? 1 : stride) total += bytes[i];
    total += bytes[size - 1];
    t_touch_guard = nullptr;
    *sum = total;
    return 0;
}
