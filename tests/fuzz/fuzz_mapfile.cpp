// Any bytes either load or are refused with a message; what loads saves
// back to the same whole records.
#include "table/failure.h"
#include "table/mapfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QVector<adatbazistype> records;
    try {
        records = mapfile::decode(bytes);
    } catch (const Failure &failure) {
        if (failure.message().isEmpty())
            std::abort();
        return 0;
    }
    MemoryTable table;
    mapfile::fillTable(table, records);
    if (table.endRow() != records.size() + 1)
        std::abort();
    if (mapfile::recordsFromTable(table) != records)
        std::abort();
    const qsizetype whole = bytes.size() / mapfile::RecordSize * mapfile::RecordSize;
    if (mapfile::encode(records) != bytes.left(whole))
        std::abort();
    return 0;
}
