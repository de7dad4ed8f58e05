#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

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

    // The entry rows are rows 1, 2, ... up to the first row whose name is
    // empty, the end row. Visits each as visit(row, name), in order, and
    // returns the end row.
    template<class Visit>
    int forEachEntry(Visit &&visit) const
    {
        int row = 1;
        for (QString name; !(name = cell(Name, row)).isEmpty(); ++row)
            visit(row, name);
        return row;
    }
    int endRow() const;

    // Whether (column, row) is a cell of the grid, header row included.
    static bool contains(int column, int row)
    {
        return column >= 0 && column < ColumnCount && row >= 0 && row < RowCount;
    }

    // Every cell of rows 1..EntryRows, row by row: what "the table changed" compares.
    QVector<QString> cells() const;
    // Writes cells as cells() gives them back.
    void setCells(const QVector<QString> &cells);
    // Where the cell at index of cells() stands.
    struct CellPlace
    {
        int column, row;
    };
    static CellPlace placeOf(int index) { return { index % ColumnCount, index / ColumnCount + 1 }; }

    // Fills rows 1.. from rows of {name, x, y, r}.
    void setRows(const QVector<QStringList> &rows);

    // The header row's texts, column by column.
    static QStringList headerTexts();
    void writeHeader();
};

// The two kinds of object and their names: the kind's word, one blank and
// the object's number, as in "szikla 3" and "e-kocka 12". A name is of a
// kind when it starts with the kind's word, whatever follows.
enum class Kind { Rock, Cube };

bool isRock(const QString &name);
bool isCube(const QString &name);
// The kind a name is of, or nothing for a name of neither.
std::optional<Kind> kindOf(const QString &name);
QString objectName(Kind kind, qint64 number);
// Each kind is numbered from 1 to this, which is what the map file can hold.
constexpr int MaxObjectNumber = 99;
// The characters of a name of the kind after its word and blank, where its number stands.
QString numberText(Kind kind, const QString &name);

// How many rocks and e-cubes the entry rows above row before hold (all of
// them by default), counted by their names.
struct KindCounts
{
    int rocks = 0;
    int cubes = 0;
};
KindCounts countKinds(const ObjectTable &table, int before = ObjectTable::RowCount);

// The track is this many centimetres square, and the map as many pixels.
constexpr int TrackSize = 800;
// Every e-cube is placed with this diameter.
constexpr int CubeDiameter = 4;

// In-memory table, used where no grid is on screen.
class MemoryTable : public ObjectTable
{
public:
    MemoryTable();
    QString cell(int column, int row) const override;
    void setCell(int column, int row, const QString &text) override;

private:
    QVector<QString> m_cells;
};
