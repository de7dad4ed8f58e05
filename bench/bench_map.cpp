// The cost of a redraw and of a pointer move over a full table, each beside
// the plain 800 x 800 picture copy that both of them must make.
#include "app/gridtable.h"
#include "mapview/mapstate.h"
#include "mapview/raster.h"

#include <QApplication>
#include <QTableWidget>

#include <benchmark/benchmark.h>

namespace {

// 198 entries spread over the map: rocks of 10 to 70 cm and e-cubes.
void fill(ObjectTable &table)
{
    for (int row = 1; row <= ObjectTable::EntryRows; ++row) {
        const bool rock = row % 3 != 0;
        const int number = rock ? row - row / 3 : row / 3;
        const QString name = rock ? QStringLiteral("szikla %1") : QStringLiteral("e-kocka %1");
        table.setCell(ObjectTable::Name, row, name.arg(number));
        table.setCell(ObjectTable::X, row, QString::number((row * 37) % 800));
        table.setCell(ObjectTable::Y, row, QString::number((row * 91) % 800 + 1));
        table.setCell(ObjectTable::R, row, QString::number(rock ? 10 + (row * 7) % 61 : 4));
    }
}

void BM_PictureCopy(benchmark::State &state)
{
    QImage picture(MapState::Size, MapState::Size, QImage::Format_RGB32);
    const QImage mapcache = picture.copy();
    for (auto _ : state) {
        raster::copyPicture(picture, mapcache);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_PictureCopy);

void BM_Maprajzol198(benchmark::State &state)
{
    MapState view;
    MemoryTable table;
    fill(table);
    for (auto _ : state) {
        view.maprajzol(table);
        benchmark::DoNotOptimize(view.mapcache().constBits());
    }
}
BENCHMARK(BM_Maprajzol198);

template<class Table>
void moveOverMap(benchmark::State &state, const Table &table)
{
    MapState view;
    view.maprajzol(table);
    const EntryCache entries(table);
    int i = 0;
    for (auto _ : state) {
        i = (i + 13) % 800;
        view.moveOverMap(i, 799 - i);
        view.hitTest(entries, [](const QString &name) { benchmark::DoNotOptimize(name.constData()); });
    }
}

void BM_MouseMove198(benchmark::State &state)
{
    MemoryTable table;
    fill(table);
    moveOverMap(state, table);
}
BENCHMARK(BM_MouseMove198);

// The same move reading its cells from the grid the window shows.
void BM_MouseMove198Grid(benchmark::State &state)
{
    QTableWidget grid(ObjectTable::EntryRows, ObjectTable::ColumnCount);
    GridTable table(&grid);
    fill(table);
    moveOverMap(state, table);
}
BENCHMARK(BM_MouseMove198Grid);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
