#include "mapview/currentobject.h"

#include "mapview/mappicture.h"
#include "table/failure.h"
#include "table/intconv.h"
#include "table/mapdocument.h"
#include "table/placedobject.h"
#include "table/session.h"

#include <QUndoStack>

#include <algorithm>

namespace {

// value moved by step, kept within first..last unless it lay outside
// already, from where it only comes nearer.
qint32 nudged(qint32 value, int step, qint32 first, qint32 last)
{
    const qint64 to = qint64(value) + step;
    if (step > 0 && to > last)
        return std::max(value, last);
    if (step < 0 && to < first)
        return std::min(value, first);
    return qint32(to);
}

// Whether row is a row of the table that names a rock or an e-cube.
bool namesAnObject(const ObjectTable &table, std::optional<int> row)
{
    if (!row || *row < 1 || *row >= ObjectTable::RowCount)
        return false;
    const QString name = table.cell(ObjectTable::Name, *row);
    return isRock(name) || isCube(name);
}

} // namespace

CurrentObjectTool::CurrentObjectTool(Session &session, MapPicture &picture) : MapTool(session), m_picture(picture)
{
    m_history = QObject::connect(session.document().undoStack(), &QUndoStack::indexChanged, [this] {
        if (!m_moving)
            ++m_series;
    });
    // A save ends a run of moves too: one undo goes back to the saved place.
    m_saves = QObject::connect(&session.document(), &MapDocument::saved, [this] { ++m_series; });
}

CurrentObjectTool::~CurrentObjectTool()
{
    QObject::disconnect(m_history);
    QObject::disconnect(m_saves);
}

void CurrentObjectTool::setRow(std::optional<int> row)
{
    if (row != m_row)
        ++m_series;
    m_row = row;
    frame();
}

void CurrentObjectTool::frame()
{
    const ObjectTable &table = m_session.document().table();
    bool framed = false;
    // A row the map cannot read is no object to show: quietly, as the map
    // reports it when it is drawn.
    if (namesAnObject(table, m_row)) {
        const int row = *m_row;
        try {
            framed = placedObjectOf(row, table.cell(ObjectTable::Name, row),
                                    [&](int column) { return readCell(table, column, row); })
                             .has_value();
        } catch (const Failure &) {
        }
    }
    m_picture.setMarkedRow(framed ? m_row : std::nullopt);
}

void CurrentObjectTool::nudge(int columns, int up)
{
    MapDocument &document = m_session.document();
    ObjectTable &table = document.table();
    if (!keysAllowed() || !namesAnObject(table, m_row))
        return;
    const int row = *m_row;
    const QString name = table.cell(ObjectTable::Name, row);
    qint32 x = 0, y = 0;
    bool moved = false;
    m_session.guarded([&] {
        const qint32 fromX = readCell(table, ObjectTable::X, row);
        const qint32 fromY = readCell(table, ObjectTable::Y, row);
        x = nudged(fromX, columns, 0, TrackSize - 1);
        y = nudged(fromY, up, 1, TrackSize);
        if (x == fromX && y == fromY)
            return;
        m_moving = true;
        const auto done = qScopeGuard([this] { m_moving = false; });
        moved = document.editJoining(QStringLiteral("Áthelyezés"), m_series * ObjectTable::RowCount + quint64(row), [&] {
            table.setCell(ObjectTable::X, row, integerText(x));
            table.setCell(ObjectTable::Y, row, integerText(y));
            return true;
        });
    });
    if (moved)
        m_session.tell(QStringLiteral("%1 áthelyezve: X %2, Y %3").arg(name, integerText(x), integerText(y)));
}

QString CurrentObjectTool::description() const
{
    const std::optional<Outline> marked = m_picture.markedOutline();
    if (!marked || !m_row)
        return {};
    return QStringLiteral("Kijelölve: %1, X %2, Y %3")
            .arg(m_session.document().table().cell(ObjectTable::Name, *m_row), integerText(marked->x),
                 integerText(marked->y));
}
