// What terkep import reads: CSV, TSV, JSON and JSON lines, the first byte
// choosing which. Any input either fills the table, each row placed, or is
// refused with a message; what fills it is then written back in the same
// format (and, but for TSV, read again to as many rows) and, as import
// saves it, encoded as a map file, or refused so.
#include "cli/formats.h"
#include "table/failure.h"
#include "table/mapfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    static const formats::Format kinds[] = { formats::Format::Csv, formats::Format::Tsv, formats::Format::Json,
                                             formats::Format::JsonLines };
    const formats::Format format = kinds[data[0] % 4];
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    MemoryTable table;
    QVector<formats::Place> places;
    try {
        places = formats::read(input, format, table);
    } catch (const formats::InputError &error) {
        if (error.detail().isEmpty() || error.place().line < 0)
            std::abort();
        return 0;
    }
    if (table.endRow() - 1 != places.size())
        std::abort();
    const QByteArray written = formats::write(table, format);
    // What was read is written so that it reads again: CSV and JSON. TSV is
    // written with backslash escapes that the reader, which takes TSV as
    // CSV with tabs, does not undo; it is only written here.
    if (format != formats::Format::Tsv) {
        MemoryTable again;
        try {
            formats::read(written, format, again);
        } catch (const Failure &) {
            std::abort();
        }
        if (again.endRow() != table.endRow())
            std::abort();
    }
    try {
        (void)mapfile::encode(mapfile::recordsFromTable(table));
    } catch (const Failure &failure) {
        if (failure.message().isEmpty())
            std::abort();
    }
    return 0;
}
