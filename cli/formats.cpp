/*
 * Picks a format from the first byte that is not blank, and fills a table from the rows that
 * format's reader returns. Refusals leave as InputError with the place they concern.
 */
#include "cli/formatparts.h"

#include <cctype>

namespace formats {

using namespace detail;

namespace detail {

[[noreturn]] void refuse(Place place, const QString &what)
{
    throw InputError(place, what);
}

} // namespace detail

InputError::InputError(Place place, const QString &what)
    : Failure(QStringLiteral("line %1: ").arg(place.line) + what, 0, what), m_place(place)
{
}

// Blank input counts as CSV, whose reader then refuses it for want of a header.
Format formatOfContent(const QByteArray &input)
{
    for (const char c : input) {
        if (std::isspace(uchar(c)))
            continue;
        return c == '[' ? Format::Json : c == '{' ? Format::JsonLines : Format::Csv;
    }
    return Format::Csv;
}

// Entry i of the result is the place of table row i + 1. A refusal midway leaves the earlier rows
// in the table.
QVector<Place> read(const QByteArray &input, Format format, ObjectTable &table, QChar delimiter)
{
    const QVector<Row> rows = format == Format::Json      ? jsonRows(input)
            : format == Format::JsonLines                 ? jsonLineRows(input)
            : format == Format::Tsv                       ? csvRows(input, QLatin1Char('\t'))
                                                          : csvRows(input, delimiter);
    QVector<Place> places;
    for (int i = 0; i < rows.size(); ++i) {
        // The CSV reader stops one row past the limit, just enough to be refused here.
        if (i >= ObjectTable::EntryRows)
            refuse(rows[i].place, QStringLiteral("the table has room for %1 objects only").arg(ObjectTable::EntryRows));
        if (rows[i].cells[0].isEmpty())
            refuse(rows[i].place, QStringLiteral("the name is empty, which would end the table's list of objects here"));
        for (int column = 0; column < ObjectTable::ColumnCount; ++column)
            table.setCell(column, i + 1, rows[i].cells[column]);
        places << rows[i].place;
    }
    return places;
}

} // namespace formats
