/*
 * Defines read and ioctl under their C names, so the program's own calls land here first and go on
 * to the C library through dlsym. Tests fill one mutex-guarded state through CLineStandIn, and the
 * two functions consult it on each call.
 */
#include "LineStandIn.h"

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

// The reader's thread reads while the test's thread scripts.
struct State {
    std::mutex mutex;
    dev_t device = 0;
    std::deque<std::vector<unsigned char>> reads;
    std::optional<serial_icounter_struct> counts;
};

State& Shared()
{
    // Built on first use, so a read made during static initialisation already finds it.
    static State state;
    return state;
}

bool IsDevice(int fd, dev_t device)
{
    struct stat st {};
    return fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && st.st_rdev == device;
}

}  // namespace

CLineStandIn& LineStandIn()
{
    static CLineStandIn standIn;
    return standIn;
}

std::size_t CLineStandIn::Scripted()
{
    const std::lock_guard lock(Shared().mutex);
    return Shared().reads.size();
}

void CLineStandIn::Script(dev_t device, std::vector<unsigned char> read)
{
    const std::lock_guard lock(Shared().mutex);
    // One device serves the whole queue: naming another also moves the reads still waiting.
    Shared().device = device;
    Shared().reads.push_back(std::move(read));
}

void CLineStandIn::SetCounts(std::optional<serial_icounter_struct> counts)
{
    const std::lock_guard lock(Shared().mutex);
    Shared().counts = counts;
}

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    using Read = ssize_t (*)(int, void*, size_t);
    // RTLD_NEXT finds the next definition after this one; calling read by name would recurse.
    static const auto real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
    State& state = Shared();
    const std::lock_guard lock(state.mutex);
    if (state.reads.empty() || !IsDevice(fd, state.device)) return real(fd, buffer, count);
    const ssize_t got = real(fd, buffer, count);
    // On end of file or error the scripted entry stays queued for a later read.
    if (got <= 0) return got;
    const std::vector<unsigned char> scripted = std::move(state.reads.front());
    state.reads.pop_front();
    // The length comes from the script, not from `got`: one waking byte can yield five. With 300
    // scripted and a count of 255, the last 45 are dropped.
    const std::size_t n = std::min(count, scripted.size());
    std::memcpy(buffer, scripted.data(), n);
    return ssize_t(n);
}

// Every ioctl of the program comes here; all of them take at most one pointer argument.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    if (request == TIOCGICOUNT) {
        State& state = Shared();
        const std::lock_guard lock(state.mutex);
        if (state.counts) {
            *static_cast<serial_icounter_struct*>(arg) = *state.counts;
            return 0;
        }
    }
    using Ioctl = int (*)(int, unsigned long, ...);
    static const auto real = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return real(fd, request, arg);
}
