// From a new version renamed over the followed file (as a save or terkep
// import leaves it) to the first frame of the display that shows it, on a
// local file system and on a FUSE share (bindfs, when root can mount one),
// and the same for a version written in place, which waits for its rest.
#include "app/mapimage.h"
#include "app/displaywindow.h"
#include "table/editorcore.h"
#include "table/objecttablemodel.h"
#include "support/maps.h"
#include "support/scriptedprompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

namespace {

// Counts the map's paints.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the map, which still has to paint itself.
        return false;
    }
};

void write(const QString &path, const QByteArray &bytes)
{
    // WriteOnly empties an existing file first, so an in-place write passes through a moment with
    // no content. The bytes are flushed at the latest when file closes on return.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::abort();
}

// Writes always go to under, while the window opens the file through shown: the same folder, or
// the bindfs mount of it. Each iteration writes a version with a new name and runs the event loop
// until the table holds that name and the map has painted again.
void follow(benchmark::State &state, bool share, bool inPlace)
{
    QTemporaryDir dir;
    const QString under = dir.filePath(QStringLiteral("under"));
    QDir().mkpath(under);
    QString shown = under;
    QProcess bindfs;
    if (share) {
        shown = dir.filePath(QStringLiteral("share"));
        QDir().mkpath(shown);
        if (QStandardPaths::findExecutable(QStringLiteral("bindfs")).isEmpty() || access("/dev/fuse", R_OK | W_OK) != 0) {
            state.SkipWithError("needs bindfs and /dev/fuse");
            return;
        }
        // With -f bindfs stays in the foreground, so this QProcess remains the one to terminate.
        // The zero timeouts keep the kernel from caching attributes and names, which would hide
        // changes made beneath the mount.
        bindfs.start(QStringLiteral("bindfs"), { "-f", "-o", "attr_timeout=0,entry_timeout=0", under, shown });
        // The mount is up once a file written beneath it shows through it; 50 tries of 100 ms give
        // it about 5 s.
        for (int i = 0; i < 50 && !QFile::exists(shown + QStringLiteral("/map.bin")); ++i) {
            write(under + QStringLiteral("/map.bin"), record(1, 100, 100, 10));
            QThread::msleep(100);
        }
    }
    write(under + QStringLiteral("/map.bin"), record(1, 100, 100, 10));
    // Set before the window is built, so that data stored under this variable's folder goes to the
    // temporary one.
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    ScriptedDialogs prompts;
    {
        DisplayWindow form(&prompts, fileio::SystemCalls::system());
        form.openWhenShown(shown + QStringLiteral("/map.bin"));
        form.show();
        auto *map = form.findChild<MapImage *>(QStringLiteral("Image1"));
        ObjectTableModel &table = form.findChild<EditorCore *>()->document().table();
        PaintCounter counter;
        map->installEventFilter(&counter);
        QElapsedTimer settle;
        settle.start();
        // Half a second of events lets the opening and its first paints pass before anything is
        // timed.
        while (settle.elapsed() < 500)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // The file already holds record 1, so the first timed version must differ from it.
        quint16 n = 2;
        for (auto _ : state) {
            state.PauseTiming();
            const QByteArray bytes = record(n, 100, 100, 10);
            ++n;
            const int before = counter.paints;
            state.ResumeTiming();
            if (inPlace) {
                write(under + QStringLiteral("/map.bin"), bytes);
            } else {
                // The whole version is written beside the map and then renamed within the same
                // folder, so a reader finds the old file or the new one, never a part.
                write(under + QStringLiteral("/.map.bin.new"), bytes);
                std::rename(QFile::encodeName(under + QStringLiteral("/.map.bin.new")).constData(),
                            QFile::encodeName(under + QStringLiteral("/map.bin")).constData());
            }
            // n has already moved on: the first iteration writes record 2, leaves n at 3 and waits
            // for "szikla 2".
            const QString name = QStringLiteral("szikla %1").arg(n - 1);
            // The new version in the table, then the first paint of the map after it.
            QElapsedTimer limit;
            limit.start();
            int loadedAt = -1;
            // The paints counted as the table takes the new name, not after.
            const QMetaObject::Connection taken = QObject::connect(&table, &QAbstractItemModel::dataChanged, [&] {
                // Only the first match counts; a later dataChanged with the same name must not
                // move the mark.
                if (loadedAt < 0 && table.cell(ObjectTable::Name, 1) == name)
                    loadedAt = counter.paints;
            });
            while (limit.elapsed() < 5000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
                // If 7 paints were counted when the name arrived, the wait ends at the 8th; paints
                // of the old version do not end it.
                if (loadedAt >= 0 && counter.paints > loadedAt)
                    break;
            }
            // The lambda refers to this iteration's loadedAt and name, so it must be gone before
            // they are.
            QObject::disconnect(taken);
            if (limit.elapsed() >= 5000) {
                std::fprintf(stderr, "shown: %s, wanted %s, paints %d\n", qPrintable(table.cell(ObjectTable::Name, 1)), qPrintable(name), counter.paints);
                state.SkipWithError("the new version was never painted");
                break;
            }
            (void)before;
        }
        map->removeEventFilter(&counter);
    }
    if (share) {
        // The window was destroyed with its scope, before the mount goes; -z detaches the share
        // even if something still holds it.
        QProcess::execute(QStringLiteral("fusermount"), { "-u", "-z", shown });
        bindfs.terminate();
        bindfs.waitForFinished(3000);
    }
}

} // namespace

void BM_RenameToFrame(benchmark::State &state)
{
    follow(state, false, false);
}
// Real time, because waiting for file notices and timers uses little CPU time.
BENCHMARK(BM_RenameToFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_RenameToFrameOnAShare(benchmark::State &state)
{
    follow(state, true, false);
}
BENCHMARK(BM_RenameToFrameOnAShare)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_InPlaceToFrame(benchmark::State &state)
{
    follow(state, false, true);
}
BENCHMARK(BM_InPlaceToFrame)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
