#pragma once

#include "table/failure.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/types.h>

namespace fileio {

// The operating system calls the file layer makes, one virtual per call, so
// that a test can fail any one of them. Each returns what the call returns
// and leaves errno as the call leaves it.
class SystemCalls
{
public:
    virtual ~SystemCalls() = default;
    virtual int open(const char *path, int flags, mode_t mode);
    virtual int stat(const char *path, struct stat *info);
    virtual int lstat(const char *path, struct stat *info);
    virtual int fstat(int fd, struct stat *info);
    virtual int access(const char *path, int mode);
    virtual ssize_t read(int fd, void *buffer, size_t size);
    virtual ssize_t write(int fd, const void *buffer, size_t size);
    virtual int fchmod(int fd, mode_t mode);
    virtual int fdatasync(int fd);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char *from, const char *to);
    virtual int unlink(const char *path);
    // The path with every link resolved, allocated with malloc, or null.
    virtual char *realpath(const char *path);
    virtual int mkdir(const char *path, mode_t mode);
    // The names in a folder, or false with errno set.
    virtual bool listFolder(const char *path, QList<QByteArray> &names);
    virtual int statfs(const char *path, struct statfs *info);

    // The calls as the system makes them.
    static SystemCalls &system();
};

// The message for a failed call's errno: the program's own text for the
// causes it knows, otherwise the number with the system's description.
QString errorMessage(int err);
// What err means for a map file, in words that tell what stands in the
// way where the message alone would mislead ("File access denied" for a
// read-only disk or a folder), or nothing for the other causes.
QString plainWords(int err);
// The one text of a failed call, for every box, the display's status line
// and terkep: errorMessage, then plainWords where there are any.
QString failureText(int err);

// Throws Failure for a name that holds U+FFFD where it may stand for bytes
// that are not valid UTF-8: Qt reads such a name, as a file dialog lists it,
// with that character in their place, and encoded again it names another file.
void requireFaithfulName(const QString &path);

// path made absolute against the working folder, as the system would take
// it now, and otherwise as given: no link resolved, no "." or ".." removed,
// since through a link ".." leads elsewhere than the name suggests.
QString absolutePath(const QString &path);

// What stat says of the file at path (a link followed), or nothing when
// there is none to be seen; errno then says why.
struct FileStatus
{
    qint64 size;
    QDateTime modified;
    bool folder;
    // Enough to tell a new version from the old when the time stamps are
    // coarse: a rename over the file brings another inode, a write in
    // place another change time.
    quint64 device = 0;
    quint64 inode = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileStatus &other) const
    {
        return size == other.size && folder == other.folder && device == other.device && inode == other.inode
                && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
    }
    bool operator!=(const FileStatus &other) const { return !(*this == other); }
};
std::optional<FileStatus> status(const QString &path, SystemCalls &calls, int *error = nullptr);
// Why status found no file at path, given its errno: notThere, the
// caller's own words, where it is merely missing, else the cause (a loop).
QString missingText(const QString &path, int err, const QString &notThere);
bool exists(const QString &path, SystemCalls &calls);
// path with every link resolved, or nothing when it names no file.
QString canonicalPath(const QString &path, SystemCalls &calls);
// Makes folder and every folder above it that is missing. Returns false
// with errno set when one cannot be made.
bool makePath(const QString &folder, SystemCalls &calls);

// Writes all of bytes to fd, however many calls it takes. Throws Failure.
void writeAll(int fd, const QByteArray &bytes, SystemCalls &calls);

// Reads a regular file (a symbolic link to one is followed) from its start
// to its end, at most limit bytes, whatever size it states: a pseudo-file
// such as /proc/self/status says 0. Anything else, a read error or a file
// that ends before its stated size throws Failure. Never blocks on a FIFO or
// a device, and never holds more than what it read.
// Whether a symbolic link in a file's place is followed to the file it names
// (a map file the user chose) or refused (a file only this program writes).
enum class Links { Follow, Refuse };

QByteArray readRegularFile(const QString &path, qint64 limit, SystemCalls &calls,
                           Links links = Links::Follow);

// The new file is in place, but the folder that holds it could not be synced:
// until the system writes the folder out itself, a power cut may bring the
// old file back. Its message says so; a caller counts the file as saved.
class UnsyncedSave : public Failure
{
public:
    explicit UnsyncedSave(const QString &error);
};

// Replaces a regular file as a whole, or leaves it byte for byte as it was.
//
// QSaveFile alone is not enough here: its commit() ignores a failed sync and
// a failed close of the temporary file (Qt 6.4), so a save the disk never
// took is reported as done, and it replaces a FIFO or a device node with a
// regular file. This writes a temporary file beside the target, checks every
// step (write, sync, close) before the rename and the rename itself, then
// syncs the folder. Saving over a file keeps its permission bits.
class AtomicFile
{
public:
    explicit AtomicFile(const QString &path, SystemCalls &calls, Links links = Links::Follow);
    ~AtomicFile();
    AtomicFile(const AtomicFile &) = delete;
    AtomicFile &operator=(const AtomicFile &) = delete;

    // Throws Failure; on any failure before the rename the target is
    // untouched and the temporary file removed. A failure after the rename,
    // when the folder cannot be opened or synced, throws UnsyncedSave.
    void write(const QByteArray &bytes);
    // write() in two halves, so that files that belong together are each
    // written and synced before any is renamed: prepare() leaves the bytes
    // synced in the temporary file, commit() renames it over the target
    // and syncs the folder. The destructor removes a prepared file never
    // committed.
    void prepare(const QByteArray &bytes);
    void commit();

private:
    void createTemporary(mode_t mode, bool keepMode);
    void syncFolder();

    SystemCalls &m_calls;
    QString m_path;
    Links m_links;
    QByteArray m_target;
    QByteArray m_temporary;
    int m_fd = -1;
};

// Removes what writes that never finished (a crash, a power cut) left in
// folder: the temporary files AtomicFile names after a target ("." target
// "." digits) for each target isTarget takes, that are regular files older
// than olderThanSeconds. Anything else is left alone; a failure is no
// concern of the caller's.
void removeLeftoverTemporaries(const QString &folder, const std::function<bool(const QByteArray &target)> &isTarget,
                               SystemCalls &calls, int olderThanSeconds = 300);

} // namespace fileio
