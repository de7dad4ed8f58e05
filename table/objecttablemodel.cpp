/*
 * Serves the table's cells to Qt views one row shifted: model row r is table row r + 1, and table
 * row 0 appears as the horizontal header. A view's edit enters through setData, a command's
 * through setCell, and both meet in setCell, which stores the text before it emits, so a slot that
 * reads the table back finds the new text.
 */
#include "table/objecttablemodel.h"

ObjectTableModel::ObjectTableModel(QObject *parent) : QAbstractTableModel(parent) {}

QString ObjectTableModel::cell(int column, int row) const
{
    return m_cells.cell(column, row);
}

void ObjectTableModel::setCell(int column, int row, const QString &text)
{
    // Unchanged text stops here, so rewriting a cell emits nothing. A null and an empty QString
    // compare equal, so an empty text written to a cell never written leaves it null, which data()
    // tells apart.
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
    return parent.isValid() ? 0 : EntryRows;
}

int ObjectTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

void ObjectTableModel::setToldResult(int column, int row, const QString &result)
{
    m_toldColumn = column;
    m_toldRow = row;
    // The empty result is what accessibleDescription tests, so for a row below 1 the stored place
    // no longer matters.
    m_told = row >= 1 ? result : QString();
}

QString ObjectTableModel::accessibleName(const QModelIndex &index) const
{
    const QString text = m_cells.cell(index.column(), index.row() + 1);
    return text.isEmpty() ? QStringLiteral("üres") : text;
}

QString ObjectTableModel::accessibleDescription(const QModelIndex &index) const
{
    const int row = index.row() + 1;
    const auto text = [&](int column) {
        const QString cell = m_cells.cell(column, row);
        return cell.isEmpty() ? QStringLiteral("üres") : cell;
    };
    QString place;
    // With row 7 empty the place is "7. sor, üres"; with only X 120 in it, "7. sor: X 120, Y üres,
    // R üres". The texts go into one arg call because chained calls would take a "%1" typed into a
    // cell for a place marker.
    if (m_cells.cell(Name, row).isEmpty() && m_cells.cell(X, row).isEmpty() && m_cells.cell(Y, row).isEmpty()
        && m_cells.cell(R, row).isEmpty())
        place = QStringLiteral("%1. sor, üres").arg(row);
    else
        place = QStringLiteral("%1: X %2, Y %3, R %4")
                        .arg(m_cells.cell(Name, row).isEmpty() ? QStringLiteral("%1. sor").arg(row) : m_cells.cell(Name, row),
                             text(X), text(Y), text(R));
    if (index.column() == m_toldColumn && row == m_toldRow && !m_told.isEmpty())
        return QStringLiteral("%1. %2").arg(m_told, place);
    return place;
}

QVariant ObjectTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // A screen reader hears an empty cell as empty, and where the row's object is.
    if (role == Qt::AccessibleTextRole)
        return accessibleName(index);
    if (role == Qt::AccessibleDescriptionRole)
        return accessibleDescription(index);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QString text = m_cells.cell(index.column(), index.row() + 1);
    // A cell never written holds nothing at all, as an empty grid cell does.
    return text.isNull() ? QVariant() : QVariant(text);
}

bool ObjectTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only writes through the model stop here; setCell does not look at m_editable, so commands
    // still write when views may not.
    if (!m_editable || !index.isValid() || role != Qt::EditRole)
        return false;
    setCell(index.column(), index.row() + 1, value.toString());
    return true;
}

QVariant ObjectTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return cell(section, 0);
    // Qt's default numbers the vertical header from section + 1, which is the table's own row
    // number.
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags ObjectTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}
