#pragma once

#include "table/objecttable.h"

#include <QAbstractTableModel>

// The one store of the object table's cells, as a model any view can show:
// the model's rows 0..197 are the table's rows 1..198, and the table's
// header row is the model's horizontal header. Every change, typed into a
// view or written by a command, is reported once through cellChanged.
class ObjectTableModel : public QAbstractTableModel, public ObjectTable
{
    Q_OBJECT
public:
    explicit ObjectTableModel(QObject *parent = nullptr);

    QString cell(int column, int row) const override;
    void setCell(int column, int row, const QString &text) override;

    // Whether a view may write its cells (a display's may not).
    void setEditable(bool editable) { m_editable = editable; }
    // A result a screen reader is told in the description of the cell at
    // column and row (the table's count), until another replaces it; a row
    // below 1 takes it away.
    void setToldResult(int column, int row, const QString &result);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // A cell's text changed; row as the table counts it (0: the header).
    void cellChanged(int column, int row);

private:
    // What a screen reader is told of a cell: its text, or that it is
    // empty; and in its description, where its row's object is.
    QString accessibleName(const QModelIndex &index) const;
    QString accessibleDescription(const QModelIndex &index) const;

    MemoryTable m_cells;
    int m_toldColumn = -1, m_toldRow = -1;
    QString m_told;
    bool m_editable = true;
};
