#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// The object table: a grid of text cells that is the only store of the
// track's objects. Row 0 is the header row; rows 1..EntryRows hold objects.
class ObjectTable
{
public:
    enum Column { Name = 0, X = 1, Y = 2, R = 3 };
    static constexpr int ColumnCount = 4;
    static constexpr int RowCount = 199;
    static constexpr int EntryRows = RowCount - 1;

    virtual ~ObjectTable() = default;

    // Cells outside the grid read as empty, so a walk over a full table ends
    // on the row just past the last one and never sees text nobody can see.
    virtual QString cell(int column, int row) const = 0;
    virtual void setCell(int column, int row, const QString &text) = 0;

    // The first row, counting from 1, whose name is empty.
    int endRow() const;
    // Every cell of rows 1..EntryRows, row by row: what "the table changed" compares.
    QVector<QString> cells() const;
    void writeHeader();
};

bool isRock(const QString &name);
bool isCube(const QString &name);

// In-memory table, used where no grid is on screen.
class MemoryTable : public ObjectTable
{
public:
    MemoryTable();
    QString cell(int column, int row) const override;
    void setCell(int column, int row, const QString &text) override;

    // Fills rows 1.. from rows of {name, x, y, r}.
    void setRows(const QVector<QStringList> &rows);

private:
    QVector<QString> m_cells;
};
