#pragma once

#include "table/fileio.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class MapFormat;

// What one look at a followed file found, made away from the window's
// thread: a share that stops answering blocks the call, never the window.
struct FileLook
{
    std::optional<fileio::FileStatus> info;
    int statError = 0;
    // With the bytes asked for: what the file holds, or why it could not be read.
    bool read = false;
    QByteArray bytes;
    QString readFailure;
    // The file system of the file's folder cannot be watched: another
    // machine's writes reach no inotify here.
    bool remote = false;
    // The file's path with its links resolved, when it is there.
    QString resolved;
    // The file, when it is there, and the nearest folder above it that is.
    QStringList watchable;
};

// Looks at path: its status, its folder's file system, and with withBytes
// what it holds, read as format reads it.
FileLook lookAt(const QString &path, const MapFormat &format, fileio::SystemCalls &calls, bool withBytes);

// Whether a file system of statfs type f_type is one where a change made on
// another machine reaches no inotify here: NFS, SMB and CIFS, FUSE, 9p,
// AFS, Ceph and the other remote or user-space ones, as GNU tail -F knows them.
bool isRemoteFileSystem(qint64 type);

// Runs looks on a thread of their own, one at a time. A look that ends
// within a moment is handed back at once, as if it ran here; one that does
// not is handed back from the event loop whenever it ends, however long
// that is, and meanwhile no other is started. Nothing waits for it to end,
// the program's exit included.
class LookRunner
{
public:
    LookRunner();
    ~LookRunner();
    LookRunner(const LookRunner &) = delete;
    LookRunner &operator=(const LookRunner &) = delete;

    // False while an earlier look is still running.
    bool start(std::function<FileLook()> look, std::function<void(FileLook)> done);
    bool running() const;
    // How long start() waits for a look before it lets it end on its own.
    // Long enough for any file system that answers, on a busy machine too;
    // a share that hangs costs the window this once, not at every look.
    static constexpr int AtOnceMs = 500;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
