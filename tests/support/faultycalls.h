#pragma once

#include "table/fileio.h"

#include <QStringList>

#include <cerrno>

// The system's calls, but the nth call of one kind fails with a chosen errno
// (for a read or a write, errno 0 makes it return 0 instead: the file ends,
// the disk takes nothing). Reads and writes can be cut into chunks, so that
// a failure can come after part of the data has moved.
class FaultyCalls : public fileio::SystemCalls
{
public:
    enum Call { None, Open, Stat, Fstat, Access, Read, Write, Fchmod, Fdatasync, Fsync, Close, Rename, Unlink, Mkdir, Realpath, List };

    FaultyCalls(Call call = None, int nth = 1, int err = EIO, size_t chunk = 0)
        : m_call(call), m_nth(nth), m_err(err), m_chunk(chunk)
    {
    }

    int open(const char *path, int flags, mode_t mode) override
    {
        return fails(Open) ? -1 : SystemCalls::open(path, flags, mode);
    }
    int stat(const char *path, struct stat *info) override
    {
        return fails(Stat) ? -1 : SystemCalls::stat(path, info);
    }
    int fstat(int fd, struct stat *info) override
    {
        return fails(Fstat) ? -1 : SystemCalls::fstat(fd, info);
    }
    int access(const char *path, int mode) override
    {
        return fails(Access) ? -1 : SystemCalls::access(path, mode);
    }
    ssize_t read(int fd, void *buffer, size_t size) override
    {
        if (fails(Read))
            return m_err ? -1 : 0;
        return SystemCalls::read(fd, buffer, m_chunk ? std::min(size, m_chunk) : size);
    }
    ssize_t write(int fd, const void *buffer, size_t size) override
    {
        if (fails(Write))
            return m_err ? -1 : 0;
        return SystemCalls::write(fd, buffer, m_chunk ? std::min(size, m_chunk) : size);
    }
    int fchmod(int fd, mode_t mode) override
    {
        return fails(Fchmod) ? -1 : SystemCalls::fchmod(fd, mode);
    }
    int fdatasync(int fd) override
    {
        return fails(Fdatasync) ? -1 : SystemCalls::fdatasync(fd);
    }
    int fsync(int fd) override
    {
        return fails(Fsync) ? -1 : SystemCalls::fsync(fd);
    }
    int close(int fd) override
    {
        // A failed close still releases the descriptor, as on Linux.
        if (fails(Close)) {
            SystemCalls::close(fd);
            errno = m_err;
            return -1;
        }
        return SystemCalls::close(fd);
    }
    int rename(const char *from, const char *to) override
    {
        return fails(Rename) ? -1 : SystemCalls::rename(from, to);
    }
    int unlink(const char *path) override
    {
        return fails(Unlink) ? -1 : SystemCalls::unlink(path);
    }

    int mkdir(const char *path, mode_t mode) override
    {
        return fails(Mkdir) ? -1 : SystemCalls::mkdir(path, mode);
    }
    char *realpath(const char *path) override
    {
        return fails(Realpath) ? nullptr : SystemCalls::realpath(path);
    }
    bool listFolder(const char *path, QList<QByteArray> &names) override
    {
        return fails(List) ? false : SystemCalls::listFolder(path, names);
    }

    // Whether the chosen call was reached and failed.
    bool failed() const { return m_failed; }
    // From now on the nth call of that kind fails, counted afresh.
    void failNext(Call call, int nth = 1, int err = EIO)
    {
        m_call = call;
        m_nth = nth;
        m_err = err;
        m_count = 0;
        m_failed = false;
    }

private:
    bool fails(Call call)
    {
        if (call != m_call || ++m_count != m_nth)
            return false;
        m_failed = true;
        errno = m_err;
        return true;
    }

    Call m_call;
    int m_nth;
    int m_err;
    size_t m_chunk;
    int m_count = 0;
    bool m_failed = false;
};
