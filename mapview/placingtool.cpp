#include "mapview/placingtool.h"

#include "mapview/pointertracking.h"
#include "table/placing.h"
#include "table/mapdocument.h"
#include "table/session.h"

#include <algorithm>

PlacingTool::PlacingTool(Session &session, PointerTracking &pointer)
    : MapTool(session), m_tracking(pointer), m_entries(session.document().table())
{
    m_changes = QObject::connect(&session.document(), &MapDocument::cellChanged,
                                 [this](int column, int row) { cellChanged(column, row); });
}

PlacingTool::~PlacingTool()
{
    QObject::disconnect(m_changes);
}

void PlacingTool::moveTo(int column, int row)
{
    m_pointer = m_cursor = QPoint(column, row);
    m_tracking.moveOverMap(column, row);
}

void PlacingTool::moveCursor(int columns, int up)
{
    constexpr int Last = TrackSize - 1;
    const QPoint from = m_cursor.value_or(QPoint(TrackSize / 2, TrackSize / 2));
    const QPoint to(std::clamp(from.x() + columns, 0, Last), std::clamp(from.y() - up, 0, Last));
    m_cursor = to;
    m_tracking.moveOverMap(to.x(), to.y());
}

void PlacingTool::nameObject(const std::function<void(const QString &)> &show)
{
    // A placement waiting on its diameter holds a row with a name and no
    // place: a focus change meanwhile (a window manager gives the window its
    // activation back) names nothing rather than report that row.
    if (m_session.document().isEditing())
        return;
    try {
        m_tracking.hitTest(m_entries, show);
        m_moveFailure.reset();
    } catch (const Failure &failure) {
        if (m_moveFailure.isNew(failure.message()))
            m_session.showError(failure.message());
    }
}

void PlacingTool::press(Qt::MouseButton button)
{
    if (!changesAllowed())
        return;
    place(button, m_pointer.value_or(QPoint(m_tracking.mapx(), TrackSize - m_tracking.mapy())));
}

void PlacingTool::pressAtCursor(Qt::MouseButton button)
{
    if (!keysAllowed())
        return;
    // Where the crosshair shows it, before any arrow key too.
    if (!m_cursor)
        moveCursor(0, 0);
    place(button, *m_cursor);
}

void PlacingTool::place(Qt::MouseButton button, QPoint cell)
{
    MapDocument &document = m_session.document();
    const qint32 mapx = cell.x(), mapy = TrackSize - cell.y();
    const auto askDiameter = [this] {
        return m_session.prompts().inputBox(QStringLiteral("Adatbevitel"), QStringLiteral("A szikla átmérője"),
                                            QString());
    };
    // Set inside the edit and read after it, so a cancelled or failed placement announces nothing.
    bool placed = false;
    m_session.guarded([&] {
        document.edit(QStringLiteral("Elhelyezés"), [&] {
            switch (placeObject(document.table(), button, mapx, mapy, askDiameter)) {
            case Placement::Placed:
                placed = true;
                return MapDocument::Step::Drawn;
            case Placement::Cancelled:
                // A cancel may have emptied a cell that held text: undo brings
                // it back. Like the cancel itself, its undo draws nothing.
                return MapDocument::Step::Quiet;
            case Placement::Ignored:
                break;
            }
            return MapDocument::Step::None;
        });
    });
    if (placed)
        tellPlaced();
}

void PlacingTool::tellPlaced()
{
    const ObjectTable &table = m_session.document().table();
    // The new entry took the former end row, so it now lies one row before the current one.
    const int row = countEntries(table).endRow - 1;
    const QString name = table.cell(ObjectTable::Name, row);
    QString result = QStringLiteral("%1 hozzáadva: X %2, Y %3")
                             .arg(name, table.cell(ObjectTable::X, row), table.cell(ObjectTable::Y, row));
    if (isRock(name))
        result += QStringLiteral(", R %1").arg(table.cell(ObjectTable::R, row));
    m_session.tell(result);
}

void PlacingTool::cellChanged(int column, int row)
{
    m_entries.cellChanged(column, row);
    // The edit may have mended the cell that failed, so its failure shows again.
    m_moveFailure.reset();
}
