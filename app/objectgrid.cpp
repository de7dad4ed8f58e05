#include "app/objectgrid.h"

#include <QAccessible>
#include <QTimer>

#include "app/liveeditdelegate.h"
#include "app/nudgekeys.h"
#include "table/objecttablemodel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>

ObjectGrid::ObjectGrid(ObjectTableModel *table, QWidget *parent) : QTableView(parent), m_table(table)
{
    setModel(table);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *header = horizontalHeader();
    header->setMinimumSectionSize(1);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Fixed);
    setZoom(1);
    setShowGrid(true);
    setWordWrap(false);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(false);
    // Typed, undone or redone, a cell's new text is told as its new name.
    connect(table, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &from, const QModelIndex &to) {
        if (from == to)
            tellCell(QAccessible::NameChanged, from);
    });
    setItemDelegate(new LiveEditDelegate(this));
}

ObjectTable &ObjectGrid::table()
{
    return *m_table;
}

void ObjectGrid::setCurrentCell(int row, int column)
{
    setCurrentIndex(model()->index(row, column));
}

void ObjectGrid::setZoom(qreal zoom)
{
    const auto scaled = [zoom](int pixels) { return std::max(1, qRound(pixels * zoom)); };
    verticalHeader()->setDefaultSectionSize(scaled(15));
    horizontalHeader()->setFixedHeight(scaled(15));
    const int widths[] = { 86, 47, 43, 45 };
    for (int column = 0; column < ObjectTable::ColumnCount; ++column)
        setColumnWidth(column, scaled(widths[column]));
}

void ObjectGrid::keyPressEvent(QKeyEvent *event)
{
    // Enter opens the current cell's editor, and Backspace opens it as any
    // typed character does, taking the keystroke with it. In an open editor
    // the grid does not have the focus, and Enter closes the editor instead.
    if (const std::optional<QPoint> nudge = nudgeOf(event)) {
        // An open cell editor's keys are its own, passed on or not.
        if (state() != EditingState)
            emit nudgeKey(nudge->x(), nudge->y());
        return;
    }
    if (hasFocus()) {
        const QModelIndex current = currentIndex();
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            edit(current);
            return;
        }
        if (event->key() == Qt::Key_Backspace && event->modifiers() == Qt::NoModifier) {
            edit(current);
            if (QWidget *editor = indexWidget(current))
                QCoreApplication::sendEvent(editor, event);
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

bool ObjectGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (m_readOnly)
        return false;
    // The key that opens the editor is typed into it, and so into the cell,
    // before this returns: the text before it is taken first.
    const QString before = index.data(Qt::EditRole).toString();
    const bool editing = QTableView::edit(index, trigger, event);
    if (editing && !m_editing.isValid() && openEditor()) {
        m_editing = index;
        m_editingBefore = before;
    }
    return editing;
}

void ObjectGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    if (!m_editing.isValid())
        return;
    const QModelIndex index = std::exchange(m_editing, QPersistentModelIndex());
    emit cellEdited(index.column(), index.row() + 1, m_editingBefore, index.data(Qt::EditRole).toString());
}

void ObjectGrid::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Back from a cell editor or from another control, a screen reader is
    // told the cell the keys are in, after Qt has told it the table.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            tellCell(QAccessible::Focus, currentIndex());
    });
}

void ObjectGrid::tellCell(QAccessible::Event type, const QModelIndex &index)
{
    if (!index.isValid() || !QAccessible::isActive())
        return;
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface *cells = table ? table->tableInterface() : nullptr;
    QAccessibleInterface *cell = cells ? cells->cellAt(index.row(), index.column()) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent told(this, type);
    told.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&told);
}

void ObjectGrid::recordTyping()
{
    if (!m_editing.isValid())
        return;
    const QString now = m_editing.data(Qt::EditRole).toString();
    emit cellEdited(m_editing.column(), m_editing.row() + 1, std::exchange(m_editingBefore, now), now);
}

QWidget *ObjectGrid::openEditor() const
{
    return state() == EditingState ? indexWidget(currentIndex()) : nullptr;
}
