/*
 * Presents the table to Qt views, with model row 0 standing for table row 1. A view's edit passes
 * through setData into setCell, where commands also write, so there is one place that stores a
 * text and announces it. Views are notified first, then cellChanged is emitted.
 */
#include "table/objecttablemodel.h"

ObjectTableModel::ObjectTableModel(QObject *parent) : QAbstractTableModel(parent) {}

QString ObjectTableModel::cell(int column, int row) const
{
    return m_cells.cell(column, row);
}

void ObjectTableModel::setCell(int column, int row, const QString &text)
{
    // Null and empty strings compare equal, so clearing a cell never written changes nothing and
    // sends no signal.
    if (!contains(column, row) || m_cells.cell(column, row) == text)
        return;
    m_cells.setCell(column, row, text);
    if (row == 0) {
        emit headerDataChanged(Qt::Horizontal, column, column);
    } else {
        const QModelIndex changed = index(row - 1, column);
        emit dataChanged(changed, changed, { Qt::DisplayRole, Qt::EditRole });
    }
    emit cellChanged(column, row);
}

int ObjectTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and a table's cells have no children.
    return parent.isValid() ? 0 : EntryRows;
}

int ObjectTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ObjectTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const QString text = m_cells.cell(index.column(), index.row() + 1);
    // A cell never written holds nothing at all, as an empty grid cell does.
    return text.isNull() ? QVariant() : QVariant(text);
}

bool ObjectTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // The editable flag stops only views; setCell still writes, so a display can take new
    // versions.
    if (!m_editable || !index.isValid() || role != Qt::EditRole)
        return false;
    setCell(index.column(), index.row() + 1, value.toString());
    return true;
}

QVariant ObjectTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return cell(section, 0);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ObjectTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}
