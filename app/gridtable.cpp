/*
 * Reads and writes the object table through a QTableWidget, and commits a cell editor's text as it
 * is typed. Cells out of range read as empty and ignore writes.
 */
#include "app/gridtable.h"

#include <QLineEdit>
#include <QTableWidget>

QString GridTable::cell(int column, int row) const
{
    if (column < 0 || column >= ColumnCount || row < 0 || row >= RowCount)
        return {};
    // Table row 5 is body row 4.
    const QTableWidgetItem *item = row == 0 ? m_grid->horizontalHeaderItem(column) : m_grid->item(row - 1, column);
    return item ? item->text() : QString();
}

void GridTable::setCell(int column, int row, const QString &text)
{
    if (column < 0 || column >= ColumnCount || row < 0 || row >= RowCount)
        return;
    if (row == 0) {
        m_grid->setHorizontalHeaderItem(column, new QTableWidgetItem(text));
        return;
    }
    // A missing item already reads as empty, so empty text creates none.
    if (QTableWidgetItem *item = m_grid->item(row - 1, column))
        item->setText(text);
    else if (!text.isEmpty())
        m_grid->setItem(row - 1, column, new QTableWidgetItem(text));
}

QWidget *LiveEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        auto *self = const_cast<LiveEditDelegate *>(this);
        // textEdited comes from the user's edits, not from setText, so filling the editor commits
        // nothing.
        connect(line, &QLineEdit::textEdited, self, [self, line] { emit self->commitData(line); });
    }
    return editor;
}
