#include "cli/formatparts.h"


namespace formats::detail {

struct Record
{
    QStringList fields;
    int line; // where the record starts
};

// The records of CSV text with one delimiter, blank lines skipped. Stops
// after most records: what lies beyond them is refused unread.
QVector<Record> csvRecords(const QString &input, QChar delimiter, int most)
{
    QVector<Record> records;
    Record record{ {}, 1 };
    QString field;
    bool quoted = false;    // inside a quoted field
    bool wasQuoted = false; // the current field was quoted
    int line = 1;
    const qsizetype n = input.size();
    const auto endRecord = [&] {
        record.fields << field;
        // A line of nothing but blanks is no record.
        const bool blank = record.fields.size() == 1 && !wasQuoted && field.trimmed().isEmpty();
        if (!blank)
            records.append(record);
        record = { {}, line };
        field.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < n && records.size() < most; ++i) {
        const QChar c = input[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && input[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            if (!field.isEmpty() || wasQuoted)
                refuse({ line, 0 }, QStringLiteral("a quote inside an unquoted field"));
            quoted = wasQuoted = true;
        } else if (c == delimiter) {
            record.fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r') && i + 1 < n && input[i + 1] == QLatin1Char('\n')) {
            continue;
        } else if (c == QLatin1Char('\n')) {
            ++line;
            endRecord();
        } else {
            if (wasQuoted)
                refuse({ line, 0 }, QStringLiteral("text after a quoted field"));
            field += c;
        }
    }
    if (quoted)
        refuse({ record.line, 0 }, QStringLiteral("a quoted field is not closed"));
    // The last line need not end in a line break.
    if (records.size() < most && (!field.isEmpty() || !record.fields.isEmpty() || wasQuoted))
        endRecord();
    return records;
}


const QString delimiters = QStringLiteral(",;\t|");

// The header of a table: name,x,y,r or the editor's own column titles, in any case.
bool isHeader(const QStringList &fields)
{
    const QStringList titles = ObjectTable::headerTexts();
    if (fields.size() != columnNames().size())
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        const QString field = fields[i].trimmed();
        if (field.compare(columnNames()[i], Qt::CaseInsensitive) != 0 && field.compare(titles[i], Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

QString delimiterName(QChar delimiter)
{
    return delimiter == QLatin1Char('\t') ? QStringLiteral("a tab") : QStringLiteral("'%1'").arg(delimiter);
}

QVector<Row> csvRows(const QByteArray &input, QChar delimiter)
{
    QString textInput = QString::fromUtf8(input);
    if (textInput.startsWith(QChar(0xFEFF)))
        textInput.remove(0, 1);
    // Without a delimiter given, the one the header is written with.
    if (delimiter.isNull()) {
        for (const QChar candidate : delimiters) {
            try {
                const QVector<Record> first = csvRecords(textInput, candidate, 1);
                if (!first.isEmpty() && isHeader(first[0].fields)) {
                    delimiter = candidate;
                    break;
                }
            } catch (const InputError &) {
                // Not a header with this delimiter: "name";"x" is text after a quote for a comma.
            }
        }
    }
    QVector<Record> headerRecord;
    try {
        headerRecord = csvRecords(textInput, delimiter.isNull() ? QLatin1Char(',') : delimiter, 1);
    } catch (const InputError &) {
        // Told below as a header that is not one.
    }
    if (delimiter.isNull() || headerRecord.isEmpty() || !isHeader(headerRecord[0].fields)) {
        const int line = headerRecord.isEmpty() ? 1 : headerRecord[0].line;
        refuse({ line, 0 }, delimiter.isNull()
                       ? QStringLiteral("the header must be name,x,y,r (or Objektum,X,Y,R), with a comma, a "
                                        "semicolon, a tab or a '|' between the fields")
                       : QStringLiteral("the header must be name,x,y,r (or Objektum,X,Y,R) with %1 between the fields")
                                 .arg(delimiterName(delimiter)));
    }
    // The header, a table's worth of rows and one more, which is refused.
    const QVector<Record> records = csvRecords(textInput, delimiter, ObjectTable::EntryRows + 2);
    QVector<Row> rows;
    for (int i = 1; i < records.size(); ++i) {
        const Place place{ records[i].line, 0 };
        if (records[i].fields.size() != columnNames().size())
            refuse(place, QStringLiteral("%1 fields where name,x,y,r are 4").arg(records[i].fields.size()));
        rows.append({ records[i].fields, place });
    }
    return rows;
}

} // namespace formats::detail
