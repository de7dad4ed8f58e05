// terkep render and terkep sheet of a 198-entry map file as whole processes,
// beside a Qt program that only starts and ends, in the same run.
#include "support/maps.h"
#include "table/mapfile.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <vector>

// Times whole command runs: each benchmark hands an argument list to runProcess, which starts the
// program once per iteration and waits for it to end. The map benchmarks first write their input
// into one temporary folder, outside the timed loop, and their outputs land beside it. A failed
// start or run stops that benchmark with an error.
extern char **environ;

namespace {

// Made on first use and removed with its contents at normal exit.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

QByteArray mapFile()
{
    const QByteArray path = folder().filePath(QStringLiteral("map.bin")).toLocal8Bit();
    mapfile::writeFile(QString::fromLocal8Bit(path), fullMap(), fileio::SystemCalls::system());
    return path;
}

void runProcess(benchmark::State &state, std::vector<QByteArray> arguments)
{
    // The pointers lead into arguments, taken by value so that its bytes stay writable and in
    // place through the loop.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t pid;
        // posix_spawn does not search PATH, and it returns the error number itself, so 0 means
        // started.
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the program failed");
            return;
        }
    }
}

void BM_MinimalQtProgram(benchmark::State &state)
{
    runProcess(state, { TERKEP_QT_MINIMAL });
}
BENCHMARK(BM_MinimalQtProgram)->Unit(benchmark::kMillisecond);

void BM_TerkepRender198(benchmark::State &state)
{
    // Static, since Google Benchmark may call this function several times while it settles the
    // iteration count.
    static const QByteArray map = mapFile();
    runProcess(state, { TERKEP_CLI, "render", map, folder().filePath(QStringLiteral("map.png")).toLocal8Bit() });
}
BENCHMARK(BM_TerkepRender198)->Unit(benchmark::kMillisecond);

void BM_TerkepSheet198(benchmark::State &state)
{
    static const QByteArray map = mapFile();
    runProcess(state, { TERKEP_CLI, "sheet", map, folder().filePath(QStringLiteral("map.pdf")).toLocal8Bit() });
}
BENCHMARK(BM_TerkepSheet198)->Unit(benchmark::kMillisecond);

void BM_TerkepRenderSvg198(benchmark::State &state)
{
    static const QByteArray map = mapFile();
    // The same command as for the PNG; only the output's suffix differs.
    runProcess(state, { TERKEP_CLI, "render", map, folder().filePath(QStringLiteral("map.svg")).toLocal8Bit() });
}
BENCHMARK(BM_TerkepRenderSvg198)->Unit(benchmark::kMillisecond);

void BM_TerkepOccupancy198(benchmark::State &state)
{
    static const QByteArray map = mapFile();
    runProcess(state, { TERKEP_CLI, "render", map, folder().filePath(QStringLiteral("track.yaml")).toLocal8Bit() });
}
BENCHMARK(BM_TerkepOccupancy198)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
