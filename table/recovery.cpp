#include "table/recovery.h"

#include "table/failure.h"
#include "table/fileio.h"
#include "table/objecttable.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

namespace recovery {

namespace {

constexpr int Version = 1;
constexpr int CellCount = ObjectTable::EntryRows * ObjectTable::ColumnCount;

[[noreturn]] void damaged(const QString &why)
{
    throw Failure(QCoreApplication::translate("recovery", "The recovery file is damaged (%1), so it was not loaded")
                          .arg(why));
}

} // namespace

QByteArray encode(const Contents &contents)
{
    QJsonArray cells;
    for (const QString &cell : contents.cells)
        cells.append(cell);
    QJsonObject object;
    object.insert(QStringLiteral("version"), Version);
    object.insert(QStringLiteral("mapFile"), contents.mapFile);
    if (contents.mapBytes)
        object.insert(QStringLiteral("mapBytes"), QString::fromLatin1(contents.mapBytes->toBase64()));
    object.insert(QStringLiteral("cells"), cells);
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

namespace {

// The longest JSON string in bytes, in bytes as written, found without
// parsing, so that an oversized cell is refused before it is held twice.
qsizetype longestString(const QByteArray &bytes)
{
    qsizetype longest = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (start < 0) {
            if (c == '"')
                start = i;
        } else if (c == '\\') {
            ++i;
        } else if (c == '"') {
            longest = std::max(longest, i - start - 1);
            start = -1;
        }
    }
    return start < 0 ? longest : std::max(longest, bytes.size() - start - 1);
}

} // namespace

Contents decode(const QByteArray &bytes)
{
    if (longestString(bytes) > qsizetype(CellLimit) * 6)
        damaged(QCoreApplication::translate("recovery", "a cell longer than the table takes"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        damaged(error.errorString());
    const QJsonObject object = document.object();
    if (!document.isObject() || object.value(QStringLiteral("version")).toInt() != Version)
        damaged(QCoreApplication::translate("recovery", "not a recovery file of this version"));
    const QJsonValue mapFile = object.value(QStringLiteral("mapFile"));
    const QJsonArray cells = object.value(QStringLiteral("cells")).toArray();
    if (!mapFile.isString() || cells.size() != CellCount)
        damaged(QCoreApplication::translate("recovery", "%1 cells where the table has %2").arg(cells.size()).arg(CellCount));
    Contents contents;
    contents.mapFile = mapFile.toString();
    // Files of earlier editors do not hold it.
    const QJsonValue mapBytes = object.value(QStringLiteral("mapBytes"));
    if (!mapBytes.isUndefined()) {
        const auto decoded = QByteArray::fromBase64Encoding(mapBytes.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!mapBytes.isString() || !decoded)
            damaged(QCoreApplication::translate("recovery", "the map file's bytes are not Base64"));
        contents.mapBytes = *decoded;
    }
    contents.cells.reserve(CellCount);
    for (const QJsonValue &cell : cells) {
        if (!cell.isString())
            damaged(QCoreApplication::translate("recovery", "a cell that is not text"));
        if (cell.toString().size() > CellLimit)
            damaged(QCoreApplication::translate("recovery", "a cell longer than the table takes"));
        contents.cells.append(cell.toString());
    }
    return contents;
}

namespace {

const QRegularExpression slotName(QStringLiteral("^recovery-(\\d+)\\.json$"));

// A lock that names no process, old enough that its writer is gone: empty
// (its editor stopped before it wrote), or unreadable as a power cut leaves
// it. Qt takes such a lock for a live one for ever; one that names a process
// it judges itself.
void clearDeadLock(const QString &path, fileio::SystemCalls &calls)
{
    constexpr int StaleSeconds = 5;
    constexpr qint64 LockLimit = 4096;
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (calls.lstat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    if (::time(nullptr) - info.st_mtime <= StaleSeconds)
        return;
    QByteArray content;
    try {
        content = fileio::readRegularFile(path, LockLimit, calls, fileio::Links::Refuse);
    } catch (const Failure &) {
        // Unreadable names no process either.
    }
    const QByteArray pid = content.left(content.indexOf('\n'));
    bool number = false;
    const qint64 value = pid.toLongLong(&number);
    if (!number || value <= 0 || pid.startsWith('+') || pid.startsWith(' '))
        calls.unlink(name.constData());
}

bool isRegular(const QString &path, fileio::SystemCalls &calls)
{
    struct stat info;
    return calls.lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

File::File(const QString &folder, fileio::SystemCalls &calls) : m_folder(folder), m_calls(calls)
{
    if (!fileio::makePath(folder, m_calls))
        throw Failure(QCoreApplication::translate("recovery", "The folder %1 for the recovery file cannot be made")
                              .arg(folder));
    const QDir dir(folder);
    fileio::removeLeftoverTemporaries(folder, [](const QByteArray &target) {
        return slotName.match(QString::fromLatin1(target)).hasMatch();
    }, m_calls);
    // Every name of a slot counts as taken, whatever stands there; only
    // regular files are what a stopped editor may have left.
    QList<int> taken;
    QList<int> left;
    // A folder that cannot be listed shows no slot taken; taking one then says what is wrong.
    QList<QByteArray> names;
    m_calls.listFolder(QFile::encodeName(folder).constData(), names);
    for (const QByteArray &name : names) {
        const QString entry = QFile::decodeName(name);
        const QRegularExpressionMatch match = slotName.match(entry);
        if (!match.hasMatch())
            continue;
        const int number = match.captured(1).toInt();
        taken << number;
        if (isRegular(dir.filePath(entry), m_calls))
            left << number;
    }
    std::sort(left.begin(), left.end());
    for (int number : left) {
        if (take(number)) {
            m_leftOver = true;
            return;
        }
        noteHeldElsewhere(number);
    }
    for (int number = 1; number <= 1000; ++number)
        if (!taken.contains(number) && take(number))
            return;
    throw Failure(QCoreApplication::translate("recovery", "No recovery file can be taken in %1").arg(folder));
}

void File::noteHeldElsewhere(int number)
{
    // A lock of another machine's, by its host name or, in Qt 6's format
    // (pid, program, host, machine id), by its machine id, can never be told
    // stale from here: the copy is never offered, and that is said.
    const QDir dir(m_folder);
    const QString lockPath = dir.filePath(QStringLiteral("recovery-%1.lock").arg(number));
    QByteArray content;
    try {
        content = fileio::readRegularFile(lockPath, 4096, m_calls, fileio::Links::Refuse);
    } catch (const Failure &) {
        return;
    }
    const QList<QByteArray> lines = content.split('\n');
    const QString host = lines.size() > 2 ? QString::fromUtf8(lines[2]) : QString();
    const QByteArray machineId = lines.size() > 3 ? lines[3].trimmed() : QByteArray();
    if (host.isEmpty())
        return;
    const bool thisMachine = host == QSysInfo::machineHostName()
            && (machineId.isEmpty() || machineId == QSysInfo::machineUniqueId());
    if (thisMachine)
        return;
    const std::optional<fileio::FileStatus> status = fileio::status(lockPath, m_calls);
    const qint64 minutes = status ? std::max<qint64>(0, status->modified.secsTo(QDateTime::currentDateTime()) / 60) : 0;
    m_heldElsewhere << QCoreApplication::translate("recovery", "The unsaved work in %1 is locked by an editor on the "
                                                               "host %2, for %3 minutes now, which cannot be checked "
                                                               "from here, so it is not offered; it stays where it is. "
                                                               "To take it over, save it in that editor and close it; "
                                                               "if that editor no longer runs, remove %4")
                               .arg(dir.filePath(QStringLiteral("recovery-%1.json").arg(number)), host)
                               .arg(minutes)
                               .arg(lockPath);
}

bool File::take(int number)
{
    const QDir dir(m_folder);
    const QString lockPath = dir.filePath(QStringLiteral("recovery-%1.lock").arg(number));
    clearDeadLock(lockPath, m_calls);
    // QLockFile guards its removal of a stale lock with a lock of its own; one
    // left half made by a kill would hold that removal up for half a minute.
    clearDeadLock(lockPath + QStringLiteral(".rmlock"), m_calls);
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Only an editor that no longer runs gives its lock up, however old it is.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    m_path = dir.filePath(QStringLiteral("recovery-%1.json").arg(number));
    return true;
}

void File::takeNextSlot()
{
    const QDir dir(m_folder);
    const QString previous = m_path;
    for (int number = 1; number <= 1000; ++number) {
        const QString path = dir.filePath(QStringLiteral("recovery-%1.json").arg(number));
        struct stat info;
        if (path == previous || m_calls.lstat(QFile::encodeName(path).constData(), &info) == 0)
            continue;
        // Taking the new slot lets the old lock go; a failed take keeps it.
        if (take(number)) {
            m_leftOver = false;
            return;
        }
    }
    throw Failure(QCoreApplication::translate("recovery", "No recovery file can be taken in %1").arg(m_folder));
}

File::~File() = default;

QByteArray File::readBytes() const
{
    return fileio::readRegularFile(m_path, ReadLimit, m_calls, fileio::Links::Refuse);
}

void File::write(const Contents &contents)
{
    struct stat info;
    if (m_calls.lstat(QFile::encodeName(m_path).constData(), &info) == 0 && !S_ISREG(info.st_mode))
        throw NotOurs(QCoreApplication::translate("recovery", "Something other than a file of this program's stands in "
                                                              "the place of the recovery file %1")
                              .arg(m_path));
    try {
        fileio::AtomicFile(m_path, m_calls, fileio::Links::Refuse).write(encode(contents));
    } catch (const fileio::UnsyncedSave &) {
        // The file is in place; the system writes the folder out soon enough for it.
    }
    m_leftOver = false;
}

void File::remove()
{
    m_leftOver = false;
    if (!isRegular(m_path, m_calls))
        return; // not ours to remove
    const QByteArray name = QFile::encodeName(m_path);
    if (m_calls.unlink(name.constData()) != 0 && errno != ENOENT)
        throw Failure(fileio::errorMessage(errno));
}

QString File::setAside()
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = QFileInfo(m_path).completeBaseName();
    QString aside;
    for (int n = 0; aside.isEmpty(); ++n) {
        // An earlier damaged copy is never replaced: no free name, no rename.
        if (n == 100)
            throw Failure(fileio::errorMessage(EEXIST));
        const QString name = QDir(m_folder).filePath(QStringLiteral("%1.damaged-%2%3.json")
                                                         .arg(base, stamp, n ? QStringLiteral("-%1").arg(n) : QString()));
        if (!fileio::exists(name, m_calls))
            aside = name;
    }
    // Not renameat2's no-replace: the name was just found free, in a folder of this program's.
    if (m_calls.rename(QFile::encodeName(m_path).constData(), QFile::encodeName(aside).constData()) != 0)
        throw Failure(fileio::errorMessage(errno));
    m_leftOver = false;
    return aside;
}

} // namespace recovery
