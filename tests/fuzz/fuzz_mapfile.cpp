// Any bytes, read from a file by the program's own load, either fill the
// table or are refused with a message and leave it as it was; what loads
// saves back to the same whole records.
#include "table/failure.h"
#include "table/mapfile.h"

#include <QString>

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A file in memory, reached by a path like any file the user picks.
    static const int fd = memfd_create("map.bin", 0);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();

    MemoryTable table;
    table.setRows({ { "szikla 1", "1", "2", "3" } });
    try {
        mapfile::load(path, table, fileio::SystemCalls::system());
    } catch (const Failure &failure) {
        if (failure.message().isEmpty() || table.cell(ObjectTable::Name, 1) != QLatin1String("szikla 1")
            || table.endRow() != 2)
            std::abort();
        return 0;
    }
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QVector<adatbazistype> records = mapfile::recordsFromTable(table);
    if (table.endRow() != records.size() + 1)
        std::abort();
    const qsizetype whole = bytes.size() / mapfile::RecordSize * mapfile::RecordSize;
    if (mapfile::encode(records) != bytes.left(whole))
        std::abort();
    return 0;
}
