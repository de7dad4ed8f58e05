#pragma once

#include "table/objecttable.h"

#include <QStyledItemDelegate>

class QTableWidget;

// The object table as the grid shows it: row 0 is the grid's header, rows
// 1..198 its body rows 0..197.
class GridTable : public ObjectTable
{
public:
    explicit GridTable(QTableWidget *grid) : m_grid(grid) {}
    QString cell(int column, int row) const override;
    void setCell(int column, int row, const QString &text) override;

private:
    QTableWidget *m_grid;
};

// Stores every keystroke of a cell editor in the cell at once, so a command
// started mid-edit sees what has been typed so far, and leaves the editor
// itself alone. Tab closes the editor and moves on to the next control.
class LiveEditDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private slots:
    void commitEditor();
};
