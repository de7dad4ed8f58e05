/*
 * Keeps one current result and puts it into the accessible description of the focused object. tell
 * first takes back the result before it, then picks the map, the table's cell or another control.
 * The map's text is put together in describe, reached through a queued describeMap so that several
 * changes in one event end in one text; describeMapNow and repeatHints skip the queue.
 */
#include "app/announcer.h"

#include "app/objectgrid.h"
#include "table/objecttablemodel.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

void setDescription(QWidget *widget, const QString &text, bool always = false)
{
    // Qt tells a screen reader of every call, changed or not.
    if (always || widget->accessibleDescription() != text)
        widget->setAccessibleDescription(text);
}

} // namespace

Announcer::Announcer(QWidget *map, ObjectGrid *grid, ObjectTableModel &table, QString hints,
                     std::function<QString()> mapBody, std::function<bool()> busy, QObject *parent)
    : QObject(parent), m_map(map), m_grid(grid), m_table(table), m_hints(std::move(hints)),
      m_mapBody(std::move(mapBody)), m_busy(std::move(busy))
{
}

void Announcer::tell(const QString &result)
{
    // Must come before the focused control's description is read below: that control may still
    // hold the last result, which would otherwise be saved as its own text.
    forget();
    m_hinting = false;
    m_result = result;
    QWidget *focused = QApplication::focusWidget();
    if (focused == m_map || !focused || focused->window() != m_map->window()) {
        describeMap();
        return;
    }
    if (m_grid && focused == m_grid) {
        // The table's focus is on its current cell.
        const QModelIndex cell = m_grid->currentIndex();
        m_table.setToldResult(cell.column(), cell.row() + 1, result);
        m_grid->tellDescription(cell);
        return;
    }
    m_toldTo = focused;
    m_toldPlain = focused->accessibleDescription();
    focused->setAccessibleDescription(m_toldPlain.isEmpty() ? result : QStringLiteral("%1. %2").arg(result, m_toldPlain));
}

void Announcer::forget()
{
    if (m_result.isEmpty())
        return;
    m_result.clear();
    m_table.setToldResult(-1, -1, QString());
    if (m_toldTo)
        m_toldTo->setAccessibleDescription(m_toldPlain);
    m_toldTo = nullptr;
    describeMap();
}

void Announcer::describeMap()
{
    // The first call queues the timer, and later ones return here until describe clears the flag.
    // A description made at once in between clears it too, and the timer then does nothing.
    if (std::exchange(m_describing, true))
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_describing)
            describeMapNow();
    });
}

void Announcer::describeMapNow()
{
    describe(false);
}

void Announcer::describe(bool always)
{
    // Cleared even when busy stops the update, or no later describeMap could queue one.
    m_describing = false;
    if (!m_map || m_busy())
        return;
    QStringList parts;
    const bool focused = m_map->hasFocus();
    if (focused && !m_result.isEmpty())
        parts << m_result;
    parts << m_mapBody();
    if (focused && m_hinting && !m_hints.isEmpty())
        parts << m_hints;
    setDescription(m_map, parts.join(QStringLiteral(". ")), always);
}

void Announcer::repeatHints()
{
    m_hinting = true;
    // Asked again with nothing changed, they are told again all the same.
    describe(true);
}
