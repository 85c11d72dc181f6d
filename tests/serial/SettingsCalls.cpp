/*
 * Stands in for the C library's ioctl: each call passes through Note, which records the requests
 * that set a line, and then goes on to the real function. Recording comes first, so a request that
 * fails is listed too.
 */
#include "SettingsCalls.h"

#include <asm/termbits.h>
#include <dlfcn.h>
#include <sys/ioctl.h>

#include <cstdarg>

std::vector<CSettingsCall>& SettingsCalls()
{
    static std::vector<CSettingsCall> calls;
    return calls;
}

namespace {

void Note(unsigned long request, const void* arg)
{
    if (request == TCSETS2 || request == TCSETSW2 || request == TCSETSF2) {
        const auto* t = static_cast<const termios2*>(arg);
        // c_ospeed counts as a rate by number only under BOTHER; otherwise 0 is recorded.
        const bool byNumber = (t->c_cflag & CBAUD) == BOTHER;
        SettingsCalls().push_back({ESettingsCall::kTermios2Ioctl, byNumber ? t->c_ospeed : 0U});
    } else if (request == TCSETS || request == TCSETSW || request == TCSETSF) {
        SettingsCalls().push_back({ESettingsCall::kTermiosIoctl, 0});
    }
}

}  // namespace

// Every ioctl of the program comes here; all of them take at most one pointer argument.
extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list args;
    va_start(args, request);
    void* arg = va_arg(args, void*);
    va_end(args);
    Note(request, arg);
    using Ioctl = int (*)(int, unsigned long, ...);
    // RTLD_NEXT skips this definition; calling ioctl by name would recurse.
    static const auto real = reinterpret_cast<Ioctl>(dlsym(RTLD_NEXT, "ioctl"));
    return real(fd, request, arg);
}
