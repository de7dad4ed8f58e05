#include "cli/formats.h"

#include "table/failure.h"
#include "table/intconv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QVector>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

namespace formats {

namespace {

const QStringList header = { QStringLiteral("name"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("r") };

QVector<QStringList> entries(const ObjectTable &table)
{
    QVector<QStringList> rows;
    table.forEachEntry([&](int row, const QString &name) {
        rows.append({ name, table.cell(ObjectTable::X, row), table.cell(ObjectTable::Y, row),
                      table.cell(ObjectTable::R, row) });
    });
    return rows;
}

QByteArray text(const QVector<QStringList> &rows)
{
    QVector<qsizetype> widths;
    for (const QString &title : header)
        widths.append(title.size());
    for (const QStringList &row : rows)
        for (int i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    // The name to the left, the numbers to the right of their columns.
    const auto line = [&](const QStringList &cells) {
        QString out = cells[0].leftJustified(widths[0]);
        for (int i = 1; i < cells.size(); ++i)
            out += QStringLiteral("  ") + cells[i].rightJustified(widths[i]);
        return out + QLatin1Char('\n');
    };
    QString out = line(header);
    for (const QStringList &row : rows)
        out += line(row);
    return out.toUtf8();
}

QString csvField(const QString &field, QChar delimiter)
{
    if (!field.contains(delimiter) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\r'))
        && !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Lines end in \n, as the tools of a shell pipeline expect.
QByteArray csv(const QVector<QStringList> &rows, QChar delimiter)
{
    QString out = header.join(delimiter) + QLatin1Char('\n');
    for (const QStringList &row : rows) {
        QStringList fields;
        for (const QString &cell : row)
            fields << csvField(cell, delimiter);
        out += fields.join(delimiter) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

// A cell as a JSON number where it reads as one, as text otherwise.
QString jsonCell(const QString &cell)
{
    const auto value = parseInteger(cell);
    return value && QString::number(*value) == cell ? cell : jsonString(cell);
}

// What show writes for a name's kind and number: null for a name of neither.
QJsonValue kindValue(const QString &name)
{
    const std::optional<Kind> kind = kindOf(name);
    if (!kind)
        return QJsonValue::Null;
    return *kind == Kind::Rock ? QStringLiteral("rock") : QStringLiteral("e-cube");
}

QJsonValue numberValue(const QString &name)
{
    const std::optional<Kind> kind = kindOf(name);
    if (!kind)
        return QJsonValue::Null;
    const auto number = parseInteger(numberText(*kind, name));
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

QString jsonText(const QJsonValue &value)
{
    if (value.isNull())
        return QStringLiteral("null");
    const QByteArray array = QJsonDocument(QJsonArray{ value }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString jsonObject(const QStringList &row)
{
    const QString &name = row[0];
    return QStringLiteral("{\"name\": %1, \"kind\": %2, \"number\": %3, \"x\": %4, \"y\": %5, \"r\": %6}")
            .arg(jsonString(name), jsonText(kindValue(name)), jsonText(numberValue(name)), jsonCell(row[1]),
                 jsonCell(row[2]), jsonCell(row[3]));
}

QByteArray json(const QVector<QStringList> &rows)
{
    QString out = QStringLiteral("[");
    for (int i = 0; i < rows.size(); ++i)
        out += QString(i ? QStringLiteral(",\n  ") : QStringLiteral("\n  ")) + jsonObject(rows[i]);
    out += rows.isEmpty() ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    return out.toUtf8();
}

QByteArray jsonLines(const QVector<QStringList> &rows)
{
    QString out;
    for (const QStringList &row : rows)
        out += jsonObject(row) + QLatin1Char('\n');
    return out.toUtf8();
}

QString tsvField(QString field)
{
    field.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    field.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    field.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    field.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return field;
}

QByteArray tsv(const QVector<QStringList> &rows)
{
    QString out = header.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (const QStringList &row : rows) {
        QStringList fields;
        for (const QString &cell : row)
            fields << tsvField(cell);
        out += fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

[[noreturn]] void refuse(Place place, const QString &what)
{
    throw InputError(place, what);
}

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

struct Row
{
    QStringList cells;
    Place place;
};

const QString delimiters = QStringLiteral(",;\t|");

// The header of a table: name,x,y,r or the editor's own column titles, in any case.
bool isHeader(const QStringList &fields)
{
    const QStringList titles = ObjectTable::headerTexts();
    if (fields.size() != header.size())
        return false;
    for (int i = 0; i < fields.size(); ++i) {
        const QString field = fields[i].trimmed();
        if (field.compare(header[i], Qt::CaseInsensitive) != 0 && field.compare(titles[i], Qt::CaseInsensitive) != 0)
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
        if (records[i].fields.size() != header.size())
            refuse(place, QStringLiteral("%1 fields where name,x,y,r are 4").arg(records[i].fields.size()));
        rows.append({ records[i].fields, place });
    }
    return rows;
}

// The line and column of a byte offset, the column counted in characters.
Place placeOf(const QByteArray &input, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset, 0, input.size());
    const QByteArray before = input.left(offset);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return { int(before.count('\n')) + 1, int(QString::fromUtf8(before.mid(lineStart)).size()) + 1 };
}

// What one pass over a JSON text finds: where each element of the top-level
// array starts, and the first key an object holds twice. Positions are
// counted as the pass goes, so that a long input costs no more than a read.
struct JsonLayout
{
    QVector<Place> elements;
    struct Repeat
    {
        Place place;
        int element; // 1-based, of the top-level array
        QString key;
    };
    std::optional<Repeat> repeated;
};

JsonLayout layoutOf(const QByteArray &input)
{
    JsonLayout layout;
    struct Frame
    {
        bool object;
        bool expectKey;
        QSet<QString> keys;
    };
    QVector<Frame> open;
    bool expectElement = false;
    int line = 1;
    int column = 1;
    const auto advance = [&](char c) {
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((uchar(c) & 0xC0) != 0x80) {
            ++column;
        }
    };
    for (qsizetype i = 0; i < input.size(); ++i) {
        const char c = input[i];
        const Place here{ line, column };
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            advance(c);
            continue;
        }
        if (open.size() == 1 && expectElement) {
            layout.elements.append(here);
            expectElement = false;
        }
        if (c == '"') {
            const bool key = !open.isEmpty() && open.last().object && open.last().expectKey;
            const qsizetype start = i + 1;
            advance(c);
            for (++i; i < input.size() && input[i] != '"'; ++i) {
                advance(input[i]);
                if (input[i] == '\\' && i + 1 < input.size())
                    advance(input[++i]);
            }
            if (i < input.size())
                advance(input[i]);
            if (key) {
                // Compared as the parser reads them: "\u0078" is "x".
                const QByteArray raw = input.mid(start, i - start);
                QString name = QString::fromUtf8(raw);
                if (raw.contains('\\')) {
                    const QJsonDocument unescaped = QJsonDocument::fromJson("[\"" + raw + "\"]");
                    if (unescaped.isArray())
                        name = unescaped.array().at(0).toString();
                }
                if (open.last().keys.contains(name) && !layout.repeated)
                    layout.repeated = JsonLayout::Repeat{ here, int(layout.elements.size()), name };
                open.last().keys.insert(name);
            }
            continue;
        }
        if (c == '[' || c == '{') {
            open.append({ c == '{', true, {} });
            if (open.size() == 1)
                expectElement = true;
        } else if (c == ']' || c == '}') {
            if (!open.isEmpty())
                open.removeLast();
        } else if (c == ',') {
            if (open.size() == 1)
                expectElement = true;
            if (!open.isEmpty() && open.last().object)
                open.last().expectKey = true;
        } else if (c == ':') {
            if (!open.isEmpty())
                open.last().expectKey = false;
        }
        advance(c);
    }
    return layout;
}

// Where jq and Python's json module put a parse error: Qt's offset lies just
// past the character at fault, and past the whole word of a bad literal.
qsizetype errorOffset(const QByteArray &input, const QJsonParseError &error)
{
    qsizetype at = error.offset;
    if (error.error == QJsonParseError::GarbageAtEnd || at <= 0)
        return at;
    --at;
    if (error.error == QJsonParseError::IllegalValue || error.error == QJsonParseError::IllegalNumber) {
        const auto inWord = [](char c) { return std::isalnum(uchar(c)) || c == '-' || c == '+' || c == '.'; };
        while (at > 0 && inWord(input[at - 1]))
            --at;
    }
    return at;
}

QString jsonCellText(const QJsonValue &value, const QString &key, const Place &place, int index)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // A whole number is what would be typed for it; anything else is typed as JSON wrote it.
        if (std::floor(d) == d && std::abs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    refuse(place, QStringLiteral("object %1: \"%2\" must be a number or a string").arg(index).arg(key));
}

// One object of the table as a row, from the element at place.
Row objectRow(const QJsonValue &value, Place place, int index)
{
    if (!value.isObject())
        refuse(place, QStringLiteral("object %1 is not an object").arg(index));
    const QJsonObject object = value.toObject();
    QStringList cells;
    for (const QString &key : header) {
        if (!object.contains(key))
            refuse(place, QStringLiteral("object %1 has no \"%2\"").arg(index).arg(key));
        cells << jsonCellText(object.value(key), key, place, index);
    }
    // Given, the kind and the number must be the name's: a name decides both.
    const QString &name = cells[0];
    const std::pair<const char *, QJsonValue> derived[] = { { "kind", kindValue(name) },
                                                             { "number", numberValue(name) } };
    for (const auto &[key, expected] : derived) {
        const QString field = QLatin1String(key);
        if (object.contains(field) && object.value(field) != expected)
            refuse(place, QStringLiteral("object %1: \"%2\" is %3, but the name '%4' gives %5")
                                  .arg(index)
                                  .arg(field, jsonText(object.value(field)), name, jsonText(expected)));
    }
    return { cells, place };
}

QVector<Row> jsonRows(const QByteArray &input)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(placeOf(input, errorOffset(input, error)), error.errorString());
    if (!document.isArray())
        refuse(placeOf(input, 0), QStringLiteral("the document must be an array of objects"));
    const JsonLayout layout = layoutOf(input);
    // A repeated key would leave one of its values unread: "x": 1, "x": 2 is no object of the table's.
    if (layout.repeated)
        refuse(layout.repeated->place, QStringLiteral("object %1 has \"%2\" twice")
                                               .arg(layout.repeated->element)
                                               .arg(layout.repeated->key));
    QVector<Row> rows;
    const QJsonArray array = document.array();
    for (int i = 0; i < array.size(); ++i)
        rows.append(objectRow(array[i], layout.elements.value(i, Place{ 1, 1 }), i + 1));
    return rows;
}

// One object a line; blank lines are skipped.
QVector<Row> jsonLineRows(const QByteArray &input)
{
    QVector<Row> rows;
    const QList<QByteArray> lines = input.split('\n');
    for (int i = 0; i < lines.size() && rows.size() <= ObjectTable::EntryRows; ++i) {
        const QByteArray &line = lines[i];
        const qsizetype start = std::find_if(line.begin(), line.end(), [](char c) { return !std::isspace(uchar(c)); })
                - line.begin();
        if (start == line.size())
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError)
            refuse({ i + 1, placeOf(line, errorOffset(line, error)).column }, error.errorString());
        const int index = int(rows.size()) + 1;
        const Place place{ i + 1, int(start) + 1 };
        if (!document.isObject())
            refuse(place, QStringLiteral("object %1 is not an object").arg(index));
        // The object alone in an array, so the layout's columns are one to the right.
        const JsonLayout layout = layoutOf(QByteArray("[") + line + QByteArray("]"));
        if (layout.repeated)
            refuse({ i + 1, layout.repeated->place.column - 1 },
                   QStringLiteral("object %1 has \"%2\" twice").arg(index).arg(layout.repeated->key));
        rows.append(objectRow(document.object(), place, index));
    }
    return rows;
}

} // namespace

QString jsonString(const QString &text)
{
    return jsonText(QJsonValue(text));
}

InputError::InputError(Place place, const QString &what)
    : Failure(QStringLiteral("line %1: ").arg(place.line) + what, 0, what), m_place(place)
{
}

QByteArray write(const ObjectTable &table, Format format, QChar delimiter)
{
    const QVector<QStringList> rows = entries(table);
    switch (format) {
    case Format::Csv:
        return csv(rows, delimiter);
    case Format::Tsv:
        return tsv(rows);
    case Format::Json:
        return json(rows);
    case Format::JsonLines:
        return jsonLines(rows);
    case Format::Text:
        break;
    }
    return text(rows);
}

Format formatOfContent(const QByteArray &input)
{
    for (const char c : input) {
        if (std::isspace(uchar(c)))
            continue;
        return c == '[' ? Format::Json : c == '{' ? Format::JsonLines : Format::Csv;
    }
    return Format::Csv;
}

QVector<Place> read(const QByteArray &input, Format format, ObjectTable &table, QChar delimiter)
{
    const QVector<Row> rows = format == Format::Json      ? jsonRows(input)
            : format == Format::JsonLines                 ? jsonLineRows(input)
            : format == Format::Tsv                       ? csvRows(input, QLatin1Char('\t'))
                                                          : csvRows(input, delimiter);
    QVector<Place> places;
    for (int i = 0; i < rows.size(); ++i) {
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
