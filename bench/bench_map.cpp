// The cost of a redraw and of pointer moves over a full table, beside the
// plain 800 x 800 picture copy a redraw must make. The moves come in frames
// of 1 or 16 (a pointer at 1,000 moves a second on a 60 Hz screen); the
// frame's drawing is counted, and the time is per move.
#include "table/objecttablemodel.h"
#include "support/trackedmap.h"
#include "mapview/raster.h"
#include "mapview/displayview.h"
#include "support/maps.h"


#include <benchmark/benchmark.h>

#include <optional>

namespace {

void fill(ObjectTable &table)
{
    mapfile::fillTable(table, fullMapRecords());
}

void BM_PictureCopy(benchmark::State &state)
{
    QImage picture(mapstyle::Size, mapstyle::Size, QImage::Format_RGB32);
    const QImage mapcache = picture.copy();
    for (auto _ : state) {
        raster::copyPicture(picture, mapcache);
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_PictureCopy);

void BM_Maprajzol198(benchmark::State &state)
{
    TrackedMap view;
    MemoryTable table;
    fill(table);
    for (auto _ : state) {
        view.maprajzol(table);
        benchmark::DoNotOptimize(view.mapcache().constBits());
    }
}
BENCHMARK(BM_Maprajzol198);

// A redraw for a zoomed or high-DPI view: the picture, then the view's own
// rendering at its scale (in hundredths), as the next frame asks for it.
void BM_Maprajzol198View(benchmark::State &state)
{
    TrackedMap view;
    view.prepareBackground(QFont(), Qt::black);
    ViewRenderer renderer;
    renderer.setScale(state.range(0) / 100.0);
    MemoryTable table;
    fill(table);
    for (auto _ : state) {
        view.maprajzol(table);
        benchmark::DoNotOptimize(renderer.render(view).constBits());
    }
}
BENCHMARK(BM_Maprajzol198View)->Arg(50)->Arg(80)->Arg(200);

// A new version on the display: its objects compared with the last one's,
// the names placed and the picture drawn, at a scale in hundredths (121: a
// 1920 x 1080 wall screen).
void BM_WallVersion198(benchmark::State &state)
{
    MemoryTable table;
    fill(table);
    const std::vector<PlacedObject> objects = placedObjects(table);
    std::vector<PlacedObject> before = objects;
    before.resize(before.size() - 5);
    before[0].x += 10;
    DisplayView wall;
    wall.setScale(state.range(0) / 100.0);
    // Each version another, as the follower brings them: the names are placed anew.
    bool flip = false;
    for (auto _ : state) {
        const std::vector<PlacedObject> &now = (flip = !flip) ? objects : before;
        wall.setScene(now, compareVersions(flip ? before : objects, now), QFont(), Qt::black);
        benchmark::DoNotOptimize(wall.render().constBits());
    }
}

BENCHMARK(BM_WallVersion198)->Arg(100)->Arg(121)->Arg(200)->Unit(benchmark::kMillisecond);

// What the display does on a new status line or at the marks' end: the
// same version drawn again, its names where they stood.
void BM_WallRedraw198(benchmark::State &state)
{
    MemoryTable table;
    fill(table);
    const std::vector<PlacedObject> objects = placedObjects(table);
    DisplayView wall;
    wall.setScale(1.21);
    for (auto _ : state) {
        wall.setScene(objects, {}, QFont(), Qt::black);
        benchmark::DoNotOptimize(wall.render().constBits());
    }
}
BENCHMARK(BM_WallRedraw198)->Unit(benchmark::kMillisecond);

template<class Table>
void moveOverMap(benchmark::State &state, const Table &table, qreal viewScale = 1, std::optional<int> framed = {})
{
    TrackedMap view;
    ViewRenderer renderer;
    renderer.setScale(viewScale);
    view.maprajzol(table);
    view.setMarkedRow(framed);
    const EntryCache entries(table);
    const int movesPerFrame = int(state.range(0));
    int i = 0;
    for (auto _ : state) {
        for (int move = 0; move < movesPerFrame; ++move) {
            i = (i + 13) % 800;
            view.moveOverMap(i, 799 - i);
            view.hitTest(entries, [](const QString &name) { benchmark::DoNotOptimize(name.constData()); });
        }
        benchmark::DoNotOptimize(view.takeChangedRegion());
        benchmark::DoNotOptimize(renderer.render(view).constBits());
        benchmark::DoNotOptimize(view.crosshair());
    }
    state.SetItemsProcessed(state.iterations() * movesPerFrame);
}

void BM_MouseMove198(benchmark::State &state)
{
    MemoryTable table;
    fill(table);
    moveOverMap(state, table);
}
BENCHMARK(BM_MouseMove198)->Arg(1)->Arg(16);

// The same moves with the view zoomed to 80 %: the crosshair is the view's
// to draw, and the view's picture is not drawn again.
void BM_MouseMove198Zoomed(benchmark::State &state)
{
    MemoryTable table;
    fill(table);
    moveOverMap(state, table, 0.8);
}
BENCHMARK(BM_MouseMove198Zoomed)->Arg(1)->Arg(16);

// The same move reading its cells from the model the window's grid shows.
void BM_MouseMove198Grid(benchmark::State &state)
{
    ObjectTableModel table;
    fill(table);
    moveOverMap(state, table);
}
BENCHMARK(BM_MouseMove198Grid)->Arg(1)->Arg(16);

// The same moves with the largest rock framed as the table's current row:
// every restore draws the frame again.
void BM_MouseMove198Framed(benchmark::State &state)
{
    MemoryTable table;
    fill(table);
    int largest = 1;
    for (int row = 1; row < ObjectTable::RowCount; ++row)
        if (isRock(table.cell(ObjectTable::Name, row))
            && table.cell(ObjectTable::R, row).toInt() > table.cell(ObjectTable::R, largest).toInt())
            largest = row;
    moveOverMap(state, table, 1, largest);
}
BENCHMARK(BM_MouseMove198Framed)->Arg(1)->Arg(16);

// Walking the table: the frame moves from row to row under a crosshair.
void BM_FrameRowChange198(benchmark::State &state)
{
    MemoryTable table;
    fill(table);
    TrackedMap view;
    view.maprajzol(table);
    view.moveOverMap(400, 400);
    int row = 0;
    for (auto _ : state) {
        row = row % 198 + 1;
        view.setMarkedRow(row);
        benchmark::DoNotOptimize(view.takeChangedRegion());
    }
}
BENCHMARK(BM_FrameRowChange198);

} // namespace
