#include "table/recovery.h"

#include "table/failure.h"
#include "table/fileio.h"
#include "table/objecttable.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cerrno>
#include <unistd.h>

namespace recovery {

namespace {

constexpr int Version = 1;
constexpr int CellCount = ObjectTable::EntryRows * ObjectTable::ColumnCount;
// A cell holds at most what its editor takes (32767 characters); with JSON's
// escapes that stays well below this.
constexpr qint64 ReadLimit = 256 * 1024 * 1024;

[[noreturn]] void damaged(const QString &why)
{
    throw Failure(QStringLiteral("The recovery file is damaged (%1), so it was not loaded").arg(why));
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

Contents decode(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        damaged(error.errorString());
    const QJsonObject object = document.object();
    if (!document.isObject() || object.value(QStringLiteral("version")).toInt() != Version)
        damaged(QStringLiteral("not a recovery file of this version"));
    const QJsonValue mapFile = object.value(QStringLiteral("mapFile"));
    const QJsonArray cells = object.value(QStringLiteral("cells")).toArray();
    if (!mapFile.isString() || cells.size() != CellCount)
        damaged(QStringLiteral("%1 cells where the table has %2").arg(cells.size()).arg(CellCount));
    Contents contents;
    contents.mapFile = mapFile.toString();
    // Files of earlier editors do not hold it.
    const QJsonValue mapBytes = object.value(QStringLiteral("mapBytes"));
    if (!mapBytes.isUndefined()) {
        const auto decoded = QByteArray::fromBase64Encoding(mapBytes.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!mapBytes.isString() || !decoded)
            damaged(QStringLiteral("the map file's bytes are not Base64"));
        contents.mapBytes = *decoded;
    }
    contents.cells.reserve(CellCount);
    for (const QJsonValue &cell : cells) {
        if (!cell.isString())
            damaged(QStringLiteral("a cell that is not text"));
        contents.cells.append(cell.toString());
    }
    return contents;
}

File::File(const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw Failure(QStringLiteral("The folder %1 for the recovery file cannot be made").arg(folder));
    const QDir dir(folder);
    const QRegularExpression name(QStringLiteral("^recovery-(\\d+)\\.json$"));
    QList<int> numbers;
    for (const QString &entry : dir.entryList({ QStringLiteral("recovery-*.json") }, QDir::Files | QDir::Hidden)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (match.hasMatch())
            numbers << match.captured(1).toInt();
    }
    std::sort(numbers.begin(), numbers.end());
    const auto take = [&](int number) {
        auto lock = std::make_unique<QLockFile>(dir.filePath(QStringLiteral("recovery-%1.lock").arg(number)));
        // Only an editor that no longer runs gives its lock up, however old it is.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            return false;
        m_lock = std::move(lock);
        m_path = dir.filePath(QStringLiteral("recovery-%1.json").arg(number));
        return true;
    };
    for (int number : numbers)
        if (take(number)) {
            m_leftOver = true;
            return;
        }
    for (int number = 1; number <= 1000; ++number)
        if (!numbers.contains(number) && take(number))
            return;
    throw Failure(QStringLiteral("No recovery file can be taken in %1").arg(folder));
}

File::~File() = default;

Contents File::read() const
{
    return decode(fileio::readRegularFile(m_path, ReadLimit));
}

void File::write(const Contents &contents)
{
    try {
        fileio::AtomicFile(m_path).write(encode(contents));
    } catch (const fileio::UnsyncedSave &) {
        // The file is in place; the system writes the folder out soon enough for it.
    }
    m_leftOver = false;
}

void File::remove()
{
    m_leftOver = false;
    const QByteArray name = QFile::encodeName(m_path);
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        throw Failure(fileio::errorMessage(errno));
}

} // namespace recovery
