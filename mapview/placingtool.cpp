#include "mapview/placingtool.h"

#include "mapview/mapstate.h"
#include "mapview/placing.h"
#include "table/mapdocument.h"
#include "table/mapsession.h"

PlacingTool::PlacingTool(MapSession &session, MapState &map)
    : m_session(session), m_map(map), m_entries(session.document().table())
{
}

void PlacingTool::moveTo(int column, int row)
{
    m_map.moveOverMap(column, row);
}

void PlacingTool::nameObject(const std::function<void(const QString &)> &show)
{
    try {
        m_map.hitTest(m_entries, show);
        m_moveFailure.reset();
    } catch (const Failure &failure) {
        if (m_moveFailure.isNew(failure.message()))
            m_session.showError(failure.message());
    }
}

void PlacingTool::press(Qt::MouseButton button)
{
    MapDocument &document = m_session.document();
    const auto askDiameter = [this] {
        return m_session.prompts().inputBox(QStringLiteral("Adatbevitel"), QStringLiteral("A szikla átmérője"),
                                            QString());
    };
    m_session.guarded([&] {
        document.edit(QStringLiteral("Elhelyezés"), [&] {
            switch (placeObject(document.table(), button, m_map.mapx(), m_map.mapy(), askDiameter)) {
            case Placement::Placed:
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
}

void PlacingTool::cellChanged(int column, int row)
{
    m_entries.cellChanged(column, row);
    // The edit may have mended the cell that failed, so its failure shows again.
    m_moveFailure.reset();
}
