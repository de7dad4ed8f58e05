/*
 * Gathers what can be learned about a path and does so on a separate thread, so that a slow file
 * system does not hold up the caller for long. lookAt() does the gathering and puts the result in
 * a FileLook. LookRunner runs one such look at a time: start() waits briefly and hands over a
 * quick result itself, while a later one is handed over from the application's event loop. Runner
 * and thread share a mutex-guarded state through a shared_ptr, so either may end first.
 */
#include "table/filelook.h"

#include "table/failure.h"
#include "table/mapformat.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

bool isRemoteFileSystem(qint64 type)
{
    // The magic numbers of linux/magic.h and of GNU coreutils' list of
    // remote file systems.
    static const quint32 remote[] = {
        0x6969,     // NFS
        0x517B,     // SMB
        0xFE534D42, // SMB2
        0xFF534D42, // CIFS
        0x65735546, // FUSE (sshfs, bindfs, rclone, …)
        0x65735543, // FUSE control
        0x01021997, // 9p (v9fs)
        0x5346414F, // AFS
        0x6B414653, // kAFS
        0x00C36400, // Ceph
        0x73757245, // Coda
        0x564C,     // NCP
        0x7461636F, // OCFS2
        0x01161970, // GFS2
        0x47504653, // GPFS
        0xAAD7AAEA, // PanFS
        0x0BD00BD0, // Lustre
        0x19830326, // FhGFS / BeeGFS
        0x013111A8, // IBRIX
        0x5346544E, // NTFS via SMB servers that report it
        0x7C7C6673, // prl_fs
        0x786F4256, // VirtualBox shared folders
        0xBACBACBC, // VMware hgfs
        0x61756673, // AUFS, which may sit on a share
        0x53464846, // WSL's drvfs
    };
    // Compared as 32 bits, since a value such as 0xFF534D42 may arrive sign-extended to a negative
    // 64-bit number.
    for (quint32 magic : remote)
        if (quint32(type) == magic)
            return true;
    return false;
}

FileLook lookAt(const QString &path, const MapFormat &format, fileio::SystemCalls &calls, bool withBytes)
{
    FileLook look;
    look.info = fileio::status(path, calls, &look.statError);
    if (look.info) {
        look.resolved = fileio::canonicalPath(path, calls);
        look.watchable << path;
    }
    // Climbs to the nearest folder that exists: for "/a/b/c.map" without "/a/b" that is "/a". The
    // file system is judged by this folder, so a missing file gets an answer too.
    for (QString folder = QFileInfo(path).absolutePath(); !folder.isEmpty();) {
        const std::optional<fileio::FileStatus> status = fileio::status(folder, calls);
        if (status && status->folder) {
            look.watchable << folder;
            struct statfs system;
            if (calls.statfs(QFile::encodeName(folder).constData(), &system) == 0)
                look.remote = isRemoteFileSystem(qint64(system.f_type));
            break;
        }
        const QString above = QFileInfo(folder).absolutePath();
        // The root is its own parent, which ends the climb.
        if (above == folder)
            break;
        folder = above;
    }
    if (withBytes && look.info) {
        // Says that a read was tried, not that it succeeded; readFailure tells of a failure.
        look.read = true;
        try {
            look.bytes = format.read(path, calls);
        } catch (const Failure &failure) {
            look.readFailure = failure.message();
        }
    }
    return look;
}

// The mutex guards the other fields. running stays true until the result is taken for handing
// over, not just until the look ends.
struct LookRunner::Shared
{
    std::mutex mutex;
    std::condition_variable ended;
    bool running = false;
    bool alive = true;
    std::optional<FileLook> result;
    std::function<void(FileLook)> done;
};

LookRunner::LookRunner() : m_shared(std::make_shared<Shared>()) {}

// Does not wait for the thread, which keeps the state alive through its own pointer. Clearing
// alive stops a late result from being delivered.
LookRunner::~LookRunner()
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    m_shared->alive = false;
    m_shared->done = nullptr;
}

bool LookRunner::running() const
{
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->running;
}

// Returns false, without ever calling done, while an earlier look is running or its result is
// still waiting to be handed over.
bool LookRunner::start(std::function<FileLook()> look, std::function<void(FileLook)> done)
{
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    if (m_shared->running)
        return false;
    m_shared->running = true;
    m_shared->result.reset();
    m_shared->done = std::move(done);
    std::shared_ptr<Shared> shared = m_shared;
    std::thread([shared, look = std::move(look)] {
        // Runs without the lock, so running() and the destructor need not wait for a slow look.
        FileLook found = look();
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->result = std::move(found);
        shared->ended.notify_all();
        if (!shared->alive)
            return;
        // Ended after start() stopped waiting: handed back from the event loop.
        QMetaObject::invokeMethod(QCoreApplication::instance(), [shared] {
            std::function<void(FileLook)> done;
            std::optional<FileLook> result;
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                // This call is queued even when start() has already taken the result; running or
                // result then shows that there is nothing to hand over.
                if (!shared->alive || !shared->running || !shared->result)
                    return;
                done = std::move(shared->done);
                result = std::move(shared->result);
                // A moved-from optional still counts as holding a value, so it has to be emptied
                // explicitly.
                shared->result.reset();
                shared->running = false;
            }
            if (done)
                done(std::move(*result));
        }, Qt::QueuedConnection);
    }).detach();
    // The wait releases the lock, which lets the thread store its result. On a timeout the queued
    // call delivers it instead.
    if (!m_shared->ended.wait_for(lock, std::chrono::milliseconds(AtOnceMs), [&] { return m_shared->result.has_value(); }))
        return true;
    std::function<void(FileLook)> finished = std::move(m_shared->done);
    FileLook result = std::move(*m_shared->result);
    m_shared->result.reset();
    m_shared->running = false;
    // Unlocked first, because the callback may call start() or running(), which lock the same
    // mutex.
    lock.unlock();
    finished(std::move(result));
    return true;
}
