#pragma once

#include <QAccessible>
#include <QTableView>

class ObjectTable;
class ObjectTableModel;

// StringGrid1: the object table on screen. Four columns, a header row and
// 198 rows of the model, editable in place, every keystroke stored in its
// cell at once.
class ObjectGrid : public QTableView
{
    Q_OBJECT
public:
    ObjectGrid(ObjectTableModel *table, QWidget *parent = nullptr);

    // The cells as the table's rows: row 0 is the header.
    ObjectTable &table();

    // The current cell, at a row and column of the grid's body.
    void setCurrentCell(int row, int column);
    int currentRow() const { return currentIndex().row(); }

    using QTableView::edit;
    // The cell editor that is open, if any.
    QWidget *openEditor() const;
    // Makes what was typed so far in the open cell editor, if any, its own
    // step of the history, before whatever comes next; the editor stays open.
    void recordTyping();
    // Row heights and column widths at zoom (1: as laid out).
    void setZoom(qreal zoom);
    // Shown only: no key or click opens a cell.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Tells a screen reader that the cell's description changed.
    void tellDescription(const QModelIndex &index) { tellCell(QAccessible::DescriptionChanged, index); }

signals:
    // A cell's editor closed: what the cell held when it opened, and holds now.
    void cellEdited(int column, int row, const QString &before, const QString &after);
    // Alt+arrows, ten with Alt+Shift, outside a cell editor: the current
    // row's object moved by columns and centimetres up.
    void nudgeKey(int columns, int up);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Sends a screen reader an event of type about the cell at index.
    void tellCell(QAccessible::Event type, const QModelIndex &index);

    ObjectTableModel *m_table;
    QPersistentModelIndex m_editing;
    QString m_editingBefore;
    bool m_readOnly = false;
};
