#include "table/mapdocument.h"

#include "table/mapformat.h"
#include "table/tablecommand.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

MapDocument::MapDocument(fileio::SystemCalls &calls, QObject *parent)
    : QObject(parent), m_calls(calls), m_format(mapFormat())
{
    m_table.writeHeader();
    m_savedCells = m_table.cells();
    connect(&m_table, &ObjectTableModel::cellChanged, this, [this](int column, int row) {
        if (row > 0)
            emit cellChanged(column, row);
    });
    // Far more than a day's work, and a bound on what the history holds.
    m_history.setUndoLimit(UndoLimit);
}

void MapDocument::record(const QString &text, const QVector<QString> &before, bool redraws)
{
    // A display undoes nothing: a history of its versions would only grow all day.
    if (m_readOnly)
        return;
    QVector<TableCommand::Change> changes = TableCommand::changesBetween(before, m_table.cells());
    if (changes.isEmpty())
        return;
    std::function<void()> changed = [] {};
    if (redraws)
        changed = [this] { requestRedraw(); };
    auto *command = new TableCommand(text, m_table, std::move(changes), std::move(changed));
    if (m_joinKey)
        command->setJoinKey(*m_joinKey);
    m_history.push(command);
}

void MapDocument::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    m_table.setEditable(!readOnly);
}

namespace {

QString typedStep(int column)
{
    switch (column) {
    case ObjectTable::Name:
        return QStringLiteral("Név");
    case ObjectTable::X:
        return QStringLiteral("X");
    case ObjectTable::Y:
        return QStringLiteral("Y");
    default:
        return QStringLiteral("Átmérő");
    }
}

} // namespace

void MapDocument::recordCellEdit(int column, int row, const QString &before, const QString &after)
{
    if (before != after && !m_readOnly)
        // Typing never redraws the map, so neither does undoing it. The step
        // is named for the cell's column, as a screen reader hears it.
        m_history.push(new TableCommand(typedStep(column), m_table, { { column, row, before, after } }, [] {}));
}

QByteArray MapDocument::load(const QString &path)
{
    QByteArray bytes;
    change(QStringLiteral("Betöltés"), [&] {
        fileio::requireFaithfulName(path);
        bytes = m_format.read(path, m_calls);
        m_format.decode(bytes, m_table);
        remember(path, bytes, fileio::canonicalPath(path, m_calls));
        markSaved();
        return true;
    });
    return bytes;
}

void MapDocument::reload(const QString &path, const QByteArray &bytes, const QString &resolved)
{
    change(QStringLiteral("Betöltés"), [&] {
        m_format.decode(bytes, m_table);
        remember(path, bytes, resolved.isEmpty() ? fileio::canonicalPath(path, m_calls) : resolved);
        markSaved();
        return true;
    });
}

QString MapDocument::save(const QString &path)
{
    QByteArray bytes;
    QString warning;
    try {
        fileio::requireFaithfulName(path);
        bytes = m_format.encode(m_table);
        fileio::AtomicFile(path, m_calls).write(bytes);
    } catch (const fileio::UnsyncedSave &unsynced) {
        // The file holds the new map: the table is saved, and the warning says how safely.
        warning = unsynced.message();
    }
    remember(path, bytes, fileio::canonicalPath(path, m_calls));
    const QFileInfo saved(path);
    const QByteArray name = QFile::encodeName(saved.fileName());
    // A killed print's temporaries too: nothing else would ever remove them.
    fileio::removeLeftoverTemporaries(
            saved.absolutePath(), [&](const QByteArray &target) { return target == name || target.endsWith(".pdf"); },
            m_calls);
    // The list is saved as typed; rows the file left out below it stay unsaved.
    m_savedCells = m_table.cells();
    std::fill(m_savedCells.begin() + (m_table.endRow() - 1) * ObjectTable::ColumnCount, m_savedCells.end(), QString());
    emit this->saved();
    return warning;
}

void MapDocument::restore(const recovery::Contents &contents)
{
    change(QStringLiteral("Visszaállítás"), [&] {
        m_table.setCells(contents.cells);
        return true;
    }, Failures::Deferred);
    if (contents.mapFile.isEmpty())
        return;
    // An older build kept the name as given: it is taken against the working folder.
    m_lastFile = fileio::absolutePath(contents.mapFile);
    // Saving over it asks first if it has changed since, as it would have.
    m_lastResolved = fileio::canonicalPath(m_lastFile, m_calls);
    if (contents.mapBytes && !m_lastResolved.isEmpty())
        m_knownFiles.insert(m_lastResolved, *contents.mapBytes);
}

recovery::Contents MapDocument::recoveryContents() const
{
    recovery::Contents contents{ settledCells(), m_lastFile, std::nullopt };
    const auto known = m_knownFiles.constFind(m_lastResolved);
    if (!m_lastFile.isEmpty() && known != m_knownFiles.constEnd())
        contents.mapBytes = *known;
    return contents;
}

void MapDocument::markSaved()
{
    m_savedCells = m_table.cells();
}

bool MapDocument::isModified() const
{
    return m_table.cells() != m_savedCells;
}

bool MapDocument::hasUnsavedWork() const
{
    return settledCells() != m_savedCells;
}

bool MapDocument::changedOnDisk(const QString &path, QString *unreadable) const
{
    const auto known = m_knownFiles.constFind(fileio::canonicalPath(path, m_calls));
    if (known == m_knownFiles.constEnd())
        return false;
    try {
        return m_format.read(path, m_calls) != *known;
    } catch (const Failure &failure) {
        // What is there but cannot be read now may be another writer's newer
        // map: it is asked about as one. What is gone is not there to lose.
        const bool there = fileio::exists(path, m_calls);
        if (there && unreadable)
            *unreadable = failure.message();
        return there;
    }
}

bool MapDocument::knows(const QString &path) const
{
    const QString canonical = fileio::canonicalPath(path, m_calls);
    return !canonical.isEmpty() && m_knownFiles.contains(canonical);
}

void MapDocument::remember(const QString &path, const QByteArray &bytes, const QString &resolved)
{
    m_knownFiles.insert(resolved, bytes);
    m_lastFile = path;
    m_lastResolved = resolved;
}
