// Preloaded into a program under test (LD_PRELOAD), fails one call at the
// system call boundary: TERKEP_FAULT=CALL:N makes the Nth call of CALL
// (rename, fdatasync, fsync or write) fail with EIO, or with ENOSPC given
// as CALL:N:ENOSPC, and leaves every other call to the C library.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

namespace {

bool fails(const char *call)
{
    static int count = 0;
    const char *fault = std::getenv("TERKEP_FAULT");
    if (!fault)
        return false;
    const char *colon = std::strchr(fault, ':');
    if (!colon || std::strncmp(fault, call, size_t(colon - fault)) != 0 || std::strlen(call) != size_t(colon - fault))
        return false;
    if (++count != std::atoi(colon + 1))
        return false;
    const char *err = std::strchr(colon + 1, ':');
    errno = err && std::strcmp(err + 1, "ENOSPC") == 0 ? ENOSPC : EIO;
    return true;
}

template<class Function>
Function next(const char *name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" {

int rename(const char *from, const char *to)
{
    static const auto real = next<int (*)(const char *, const char *)>("rename");
    return fails("rename") ? -1 : real(from, to);
}

int fdatasync(int fd)
{
    static const auto real = next<int (*)(int)>("fdatasync");
    return fails("fdatasync") ? -1 : real(fd);
}

int fsync(int fd)
{
    static const auto real = next<int (*)(int)>("fsync");
    return fails("fsync") ? -1 : real(fd);
}

ssize_t write(int fd, const void *buffer, size_t size)
{
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    return fails("write") ? -1 : real(fd, buffer, size);
}
}
