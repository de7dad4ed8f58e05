/*
 * Reads, replaces and inspects files through a SystemCalls object that callers pass in, so the
 * real calls can be swapped out. Low-level failures either come back as a value with errno set or
 * go through fail(), which turns errno into a Failure with readable text. AtomicFile does a save
 * in a fixed order: prepare() checks the target, then fills, syncs and closes a temporary file
 * beside it, and commit() renames that over the target and syncs the folder. Its members record
 * how far the save got, and the destructor cleans up from them. removeLeftoverTemporaries() relies
 * on the name pattern that createTemporary() uses.
 */
#include "table/fileio.h"

#include "table/failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace fileio {

int SystemCalls::open(const char *path, int flags, mode_t mode)
{
    return ::open(path, flags, mode);
}
int SystemCalls::stat(const char *path, struct stat *info)
{
    return ::stat(path, info);
}
int SystemCalls::statfs(const char *path, struct statfs *info)
{
    return ::statfs(path, info);
}
int SystemCalls::lstat(const char *path, struct stat *info)
{
    return ::lstat(path, info);
}
int SystemCalls::fstat(int fd, struct stat *info)
{
    return ::fstat(fd, info);
}
int SystemCalls::access(const char *path, int mode)
{
    return ::access(path, mode);
}
ssize_t SystemCalls::read(int fd, void *buffer, size_t size)
{
    return ::read(fd, buffer, size);
}
ssize_t SystemCalls::write(int fd, const void *buffer, size_t size)
{
    return ::write(fd, buffer, size);
}
int SystemCalls::fchmod(int fd, mode_t mode)
{
    return ::fchmod(fd, mode);
}
int SystemCalls::fdatasync(int fd)
{
    return ::fdatasync(fd);
}
int SystemCalls::fsync(int fd)
{
    return ::fsync(fd);
}
int SystemCalls::close(int fd)
{
    return ::close(fd);
}
int SystemCalls::rename(const char *from, const char *to)
{
    return ::rename(from, to);
}
int SystemCalls::unlink(const char *path)
{
    return ::unlink(path);
}

char *SystemCalls::realpath(const char *path)
{
    return ::realpath(path, nullptr);
}

int SystemCalls::mkdir(const char *path, mode_t mode)
{
    return ::mkdir(path, mode);
}

// Appends to names without clearing it, and "." and ".." are among the entries. If reading breaks
// off midway, the names found so far stay in the list although the result is false.
bool SystemCalls::listFolder(const char *path, QList<QByteArray> &names)
{
    DIR *dir = ::opendir(path);
    if (!dir)
        return false;
    // readdir returns null both at the end and on an error; only an errno that was zero beforehand
    // tells the two apart.
    errno = 0;
    while (const dirent *entry = ::readdir(dir))
        names.append(QByteArray(entry->d_name));
    const int err = errno;
    ::closedir(dir);
    // closedir may change errno, so the value from readdir is put back for the caller.
    errno = err;
    return err == 0;
}

SystemCalls &SystemCalls::system()
{
    static SystemCalls calls;
    return calls;
}

namespace {

QString systemText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

// Folds several causes into one text, so EROFS and EISDIR both read "File access denied";
// failureText() adds what sets them apart. An unlisted cause such as EIO gives "I/O error 5
// (Input/output error)" on Linux.
QString errorMessage(int err)
{
    switch (err) {
    case ENOENT:
        return QStringLiteral("File not found");
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return QStringLiteral("Invalid filename");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Too many open files");
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return QStringLiteral("File access denied");
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("Disk full");
    default:
        return QStringLiteral("I/O error %1 (%2)").arg(QString::number(err), systemText(err));
    }
}

QString plainWords(int err)
{
    switch (err) {
    case EROFS:
        return QCoreApplication::translate("fileio", "the file system is read-only");
    case ENOENT:
        return QCoreApplication::translate("fileio", "the file or a folder on its path does not exist");
    case EISDIR:
        return QCoreApplication::translate("fileio", "a folder stands in the file's place");
    case ELOOP:
        return QCoreApplication::translate("fileio", "its path is a loop of symbolic links");
    case ENOSPC:
        return QCoreApplication::translate("fileio", "no space is left on the disk that holds the file");
    default:
        return {};
    }
}

// EROFS gives "File access denied – the file system is read-only", while EACCES, which has no
// plain words, gives the message alone.
QString failureText(int err)
{
    const QString words = plainWords(err);
    return words.isEmpty() ? errorMessage(err) : QStringLiteral("%1 – %2").arg(errorMessage(err), words);
}

namespace {

// err is passed by value, so building the texts may change errno without harm.
[[noreturn]] void fail(int err)
{
    // A directory is also told as the system tells it, for a caller that
    // names the file itself.
    throw Failure(failureText(err), 0, err == EISDIR ? systemText(err) : QString());
}

// A symbolic link gets here only when lstat looked at it, that is under Links::Refuse, since stat
// reports the file behind the link.
[[noreturn]] void failNotRegular(const QString &path, mode_t mode)
{
    const char *kind = S_ISCHR(mode) ? "Is a character device"
            : S_ISBLK(mode)          ? "Is a block device"
            : S_ISFIFO(mode)         ? "Is a FIFO"
            : S_ISLNK(mode)          ? "Is a symbolic link"
            : S_ISSOCK(mode)         ? "Is a socket"
                                     : "Is not a regular file";
    const QString words = S_ISCHR(mode) || S_ISBLK(mode)
            ? QCoreApplication::translate("fileio", "a device stands in the file's place")
            : S_ISFIFO(mode) ? QCoreApplication::translate("fileio", "a pipe stands in the file's place")
            : S_ISSOCK(mode) ? QCoreApplication::translate("fileio", "a socket stands in the file's place")
                             : QString();
    const QString message = QCoreApplication::translate("fileio", "'%1' is not a regular file, so it cannot hold a map").arg(path);
    // Both parts are filled in by one arg() call, so a path that itself contains "%2" is not taken
    // for a place marker.
    throw Failure(words.isEmpty() ? message : QStringLiteral("%1 – %2").arg(message, words), 0, QLatin1String(kind));
}

// A directory is refused as the program always refused it; other kinds by name.
void requireRegular(const struct stat &info, const QString &path)
{
    if (S_ISDIR(info.st_mode))
        fail(EISDIR);
    if (!S_ISREG(info.st_mode))
        failNotRegular(path, info.st_mode);
}

} // namespace

// A write may take fewer bytes than asked: of 10 bytes the first call may take 4, then done is 4
// and the next call offers the other 6. Empty bytes make no call at all.
void writeAll(int fd, const QByteArray &bytes, SystemCalls &calls)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = calls.write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // A signal came before anything was written, so done stands and the same bytes are offered
        // again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            fail(errno);
        // Zero bytes taken would make this loop spin forever, so it is reported as a full disk.
        if (n == 0)
            fail(ENOSPC);
        done += n;
    }
}

std::optional<FileStatus> status(const QString &path, SystemCalls &calls, int *error)
{
    struct stat info;
    if (calls.stat(QFile::encodeName(path).constData(), &info) != 0) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    // Whole milliseconds only: 5 s and 999999999 ns become 5999. The comparison of two FileStatus
    // values therefore uses the nanosecond fields and leaves modified out.
    const qint64 ms = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
    FileStatus found{ qint64(info.st_size), QDateTime::fromMSecsSinceEpoch(ms), S_ISDIR(info.st_mode) };
    found.device = quint64(info.st_dev);
    found.inode = quint64(info.st_ino);
    found.modifiedNs = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    found.changedNs = qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
    return found;
}

// False for whatever makes stat fail, a forbidden folder or a dangling link included; true for a
// folder as well as a file.
bool exists(const QString &path, SystemCalls &calls)
{
    return status(path, calls).has_value();
}

QString missingText(const QString &path, int err, const QString &notThere)
{
    // ENOTDIR means that a part of the path is no folder, so nothing can be at path either.
    if (err == ENOENT || err == ENOTDIR)
        return notThere;
    return QStringLiteral("%1: %2").arg(path, failureText(err));
}

QString canonicalPath(const QString &path, SystemCalls &calls)
{
    if (path.isEmpty())
        return {};
    char *resolved = calls.realpath(QFile::encodeName(path).constData());
    if (!resolved)
        return {};
    // Decoding may lose bytes that are not valid in the file name encoding, which is why
    // AtomicFile::prepare() keeps the resolved name as bytes instead.
    const QString canonical = QFile::decodeName(resolved);
    ::free(resolved);
    return canonical;
}

bool makePath(const QString &folder, SystemCalls &calls)
{
    const QByteArray path = QFile::encodeName(folder);
    // The search starts at 1 to pass over a leading slash: "/a/b/c" makes "/a", "/a/b" and, once
    // no slash is left, the whole path.
    for (qsizetype end = path.indexOf('/', 1); ; end = path.indexOf('/', end + 1)) {
        const QByteArray part = end < 0 ? path : path.left(end);
        // EEXIST also comes when a file has that name. A mkdir below it then fails with ENOTDIR,
        // and at the end of the path the status check catches it.
        if (!part.isEmpty() && calls.mkdir(part.constData(), 0777) != 0 && errno != EEXIST)
            return false;
        if (end < 0)
            break;
    }
    const std::optional<FileStatus> made = status(folder, calls);
    if (made && made->folder)
        return true;
    // stat succeeded here, so errno holds no cause yet; the caller is told that something other
    // than a folder is in the way.
    if (made)
        errno = ENOTDIR;
    return false;
}

QString absolutePath(const QString &path)
{
    if (path.isEmpty() || QDir::isAbsolutePath(path))
        return path;
    return QDir::currentPath() + QLatin1Char('/') + path;
}

// A name that really contains U+FFFD is refused too, since it cannot be told from a damaged one.
void requireFaithfulName(const QString &path)
{
    if (path.contains(QChar::ReplacementCharacter))
        throw Failure(QCoreApplication::translate("fileio", "The file name '%1' may hold bytes that are not valid "
                                                            "UTF-8, so it cannot be passed on unchanged")
                              .arg(path));
}

// A file longer than limit is cut there without an error, so a result of exactly limit bytes may
// be only the beginning of the file.
QByteArray readRegularFile(const QString &path, qint64 limit, SystemCalls &calls, Links links)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    const bool follow = links == Links::Follow;
    // Looked at before opening: opening a FIFO for reading would block.
    if ((follow ? calls.stat(name.constData(), &info) : calls.lstat(name.constData(), &info)) != 0)
        fail(errno);
    requireRegular(info, path);
    // O_NONBLOCK keeps the open from waiting if a FIFO has taken the file's place since the look,
    // O_NOCTTY keeps a terminal from becoming the controlling one, and O_NOFOLLOW refuses a link
    // put there meanwhile.
    const int fd = calls.open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW), 0);
    if (fd < 0)
        fail(errno);

    QByteArray bytes;
    // The descriptor is open from here on, so a failed call is only noted in err and thrown after
    // the close.
    int err = 0;
    bool shortRead = false;
    // The file may have been swapped between the look and the open.
    if (calls.fstat(fd, &info) != 0) {
        err = errno;
    } else if (!S_ISREG(info.st_mode)) {
        // failNotRegular() throws, so the close has to come first.
        calls.close(fd);
        failNotRegular(path, info.st_mode);
    } else {
        // Read to the end, not by the stated size, in pieces, so that what
        // is held never runs far ahead of what was read.
        const qint64 stated = std::min<qint64>(info.st_size, limit);
        constexpr qsizetype Piece = 64 * 1024;
        while (bytes.size() < limit) {
            const qsizetype got = bytes.size();
            // With a limit of 100000 the first piece is 65536 bytes and the second at most 34464.
            bytes.resize(got + qsizetype(std::min<qint64>(Piece, limit - got)));
            const ssize_t n = calls.read(fd, bytes.data() + got, size_t(bytes.size() - got));
            // Cuts the buffer back to what arrived; an error's -1 counts as 0, so a retry after
            // EINTR starts at the same place.
            bytes.resize(got + std::max<qsizetype>(n, 0));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                err = errno;
                break;
            }
            if (n == 0)
                break;
        }
        // The file ended before its stated size, as when it is truncated during the read. One that
        // grew, or that states 0, passes.
        shortRead = err == 0 && bytes.size() < stated;
    }
    // A failed close counts only if nothing went wrong before it, so the first cause is the one
    // reported.
    if (calls.close(fd) != 0 && err == 0 && !shortRead)
        err = errno;
    if (err != 0)
        fail(err);
    if (shortRead)
        throw Failure(QStringLiteral("Read beyond end of file"));
    return bytes;
}

// Being a Failure itself, this has to be caught ahead of Failure by a caller that treats the file
// as saved.
UnsyncedSave::UnsyncedSave(const QString &error)
    : Failure(QCoreApplication::translate("fileio",
                                          "Saved, but the folder could not be synced: %1. A power cut may still undo "
                                          "the save.")
                      .arg(error))
{
}

// Touches no file yet. calls is kept by reference and must outlive the object, as the destructor
// uses it too.
AtomicFile::AtomicFile(const QString &path, SystemCalls &calls, Links links)
    : m_calls(calls), m_path(path), m_links(links)
{
}

// m_fd is still open if prepare() threw before its close, and m_temporary is still set if no
// rename took place.
AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        m_calls.close(m_fd);
    // Cleaning up after a failure that is already being reported.
    if (!m_temporary.isEmpty())
        m_calls.unlink(m_temporary.constData());
}

void AtomicFile::write(const QByteArray &bytes)
{
    prepare(bytes);
    commit();
}

void AtomicFile::prepare(const QByteArray &bytes)
{
    const QString &path = m_path;
    m_target = QFile::encodeName(path);
    struct stat info;
    const bool follow = m_links == Links::Follow;
    const bool exists = (follow ? m_calls.stat(m_target.constData(), &info)
                                : m_calls.lstat(m_target.constData(), &info)) == 0;
    // Only ENOENT means that a new file is to be made; after another error nothing is known about
    // the target, so the save stops.
    if (!exists && errno != ENOENT)
        fail(errno);
    // rename needs write permission on the folder, not on the file it replaces, so the file's own
    // permission is asked for separately.
    if (exists) {
        requireRegular(info, path);
        // A file that may not be written is not replaced either.
        if (m_calls.access(m_target.constData(), W_OK) != 0)
            fail(errno);
    }
    if (exists && follow) {
        // Through a symbolic link the file it points to is replaced, not the
        // link; its name is taken as the system gives it, as bytes.
        char *resolved = m_calls.realpath(m_target.constData());
        if (!resolved)
            fail(errno);
        // With the links resolved, the temporary file is made beside the real file and so on its
        // file system, which rename requires.
        m_target = QByteArray(resolved);
        ::free(resolved);
    }
    // The mask drops the file type and keeps the permission bits: 0100640 becomes 0640.
    createTemporary(exists ? info.st_mode & 07777 : 0666, exists);
    writeAll(m_fd, bytes, m_calls);
    // The data must be on disk before the rename, or a power cut could leave the target's name on
    // a file with missing contents.
    if (m_calls.fdatasync(m_fd) != 0)
        fail(errno);
    const int fd = m_fd;
    // Cleared before the close is checked: if fail() throws, the destructor must not close the
    // same number again, which may by then belong to another file.
    m_fd = -1;
    if (m_calls.close(fd) != 0)
        fail(errno);
}

// Needs a prepare() that succeeded, since that sets both names used here.
void AtomicFile::commit()
{
    if (m_calls.rename(m_temporary.constData(), m_target.constData()) != 0)
        fail(errno);
    // The temporary name is gone once renamed, and syncFolder() may throw, so the destructor must
    // already have nothing to remove.
    m_temporary.clear();
    try {
        syncFolder();
    } catch (const Failure &failure) {
        throw UnsyncedSave(failure.message());
    }
}

void AtomicFile::createTemporary(mode_t mode, bool keepMode)
{
    const qsizetype slash = m_target.lastIndexOf('/');
    // For "/maps/a.map" the stem is "/maps/.a.map.". Without a slash, lastIndexOf gives -1, the
    // folder part is empty and the whole name follows the dot.
    const QByteArray stem = m_target.left(slash + 1) + '.' + m_target.mid(slash + 1) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The remainder has at most nine digits, the most that removeLeftoverTemporaries()
        // accepts.
        const QByteArray name = stem + QByteArray::number(QRandomGenerator::global()->generate() % 1000000000u);
        // New files get 0666 less the umask, as any program's new file does.
        m_fd = m_calls.open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            // Recorded before fchmod, so the destructor removes the file if that fails.
            m_temporary = name;
            // The umask trims the mode given to open but not the one given to fchmod, so the old
            // bits are set exactly.
            if (keepMode && m_calls.fchmod(m_fd, mode) != 0)
                fail(errno);
            return;
        }
        // O_EXCL gives EEXIST for a name already taken, and only then does another number help.
        if (errno != EEXIST)
            fail(errno);
    }
    fail(EEXIST);
}

// The rename is a change to the folder's entries, which syncing the file does not cover.
void AtomicFile::syncFolder()
{
    const qsizetype slash = m_target.lastIndexOf('/');
    // "a.map" gives ".", "/a.map" gives "/" and "/maps/a.map" gives "/maps".
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : m_target.left(slash);
    const int fd = m_calls.open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (fd < 0)
        fail(errno);
    const int synced = m_calls.fsync(fd);
    // Kept because the close below may overwrite the cause of a failed sync.
    const int err = errno;
    if (m_calls.close(fd) != 0 && synced == 0)
        fail(errno);
    if (synced != 0)
        fail(err);
}

void removeLeftoverTemporaries(const QString &folder, const std::function<bool(const QByteArray &)> &isTarget,
                               SystemCalls &calls, int olderThanSeconds)
{
    const QByteArray path = QFile::encodeName(folder);
    QList<QByteArray> names;
    if (!calls.listFolder(path.constData(), names))
        return;
    // A younger file may belong to a save still under way, perhaps in another process.
    const time_t cutoff = ::time(nullptr) - olderThanSeconds;
    for (const QByteArray &name : std::as_const(names)) {
        const qsizetype dot = name.lastIndexOf('.');
        // In ".a.map.123" the last dot is at 6, leaving the target "a.map" and three digits. A dot
        // at 0 or 1 would leave no target name.
        if (!name.startsWith('.') || dot <= 1 || dot == name.size() - 1 || name.size() - dot - 1 > 9)
            continue;
        bool digits = true;
        for (qsizetype i = dot + 1; i < name.size(); ++i)
            digits = digits && name[i] >= '0' && name[i] <= '9';
        if (!digits || !isTarget(name.mid(1, dot - 1)))
            continue;
        const QByteArray full = path + '/' + name;
        struct stat info;
        // lstat looks at the entry itself, so a symbolic link with a fitting name is not a regular
        // file and stays.
        if (calls.lstat(full.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_mtime < cutoff)
            calls.unlink(full.constData());
    }
}

} // namespace fileio
