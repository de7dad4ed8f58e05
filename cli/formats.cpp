#include "cli/formats.h"

#include "table/failure.h"
#include "table/intconv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>

#include <algorithm>
#include <cmath>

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

QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\r'))
        && !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray csv(const QVector<QStringList> &rows)
{
    QString out = header.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const QStringList &row : rows) {
        QStringList fields;
        for (const QString &cell : row)
            fields << csvField(cell);
        out += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QString jsonString(const QString &s)
{
    const QByteArray array = QJsonDocument(QJsonArray{ s }).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A cell as a JSON number where it reads as one, as text otherwise.
QString jsonCell(const QString &cell)
{
    const auto value = parseInteger(cell);
    return value && QString::number(*value) == cell ? cell : jsonString(cell);
}

QByteArray json(const QVector<QStringList> &rows)
{
    QString out = QStringLiteral("[");
    for (int i = 0; i < rows.size(); ++i) {
        const QStringList &row = rows[i];
        const QString &name = row[0];
        QString kind = QStringLiteral("null");
        QString number = QStringLiteral("null");
        if (const std::optional<Kind> k = kindOf(name)) {
            kind = jsonString(*k == Kind::Rock ? QStringLiteral("rock") : QStringLiteral("e-cube"));
            if (const auto n = parseInteger(name.mid(numberPosition(*k))))
                number = QString::number(*n);
        }
        out += QString(i ? QStringLiteral(",\n  ") : QStringLiteral("\n  "))
                + QStringLiteral("{\"name\": %1, \"kind\": %2, \"number\": %3, \"x\": %4, \"y\": %5, \"r\": %6}")
                          .arg(jsonString(name), kind, number, jsonCell(row[1]), jsonCell(row[2]), jsonCell(row[3]));
    }
    out += rows.isEmpty() ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    return out.toUtf8();
}

[[noreturn]] void refuse(const QString &where, const QString &message)
{
    throw Failure(where + QStringLiteral(": ") + message);
}

struct Record
{
    QStringList fields;
    int line; // where the record starts
};

// Stops after most records: what lies beyond them is refused unread.
QVector<Record> csvRecords(const QString &input, int most)
{
    QVector<Record> records;
    Record record{ {}, 1 };
    QString field;
    bool quoted = false;     // inside a quoted field
    bool wasQuoted = false;  // the current field was quoted
    int line = 1;
    const qsizetype n = input.size();
    const auto endRecord = [&] {
        record.fields << field;
        records.append(record);
        record = { {}, line };
        field.clear();
        wasQuoted = false;
    };
    for (qsizetype i = 0; i < n; ++i) {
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
                refuse(QStringLiteral("line %1").arg(line), QStringLiteral("a quote inside an unquoted field"));
            quoted = wasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            record.fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('\r') && i + 1 < n && input[i + 1] == QLatin1Char('\n')) {
            continue;
        } else if (c == QLatin1Char('\n')) {
            ++line;
            endRecord();
            if (records.size() >= most)
                return records;
        } else {
            if (wasQuoted)
                refuse(QStringLiteral("line %1").arg(line), QStringLiteral("text after a quoted field"));
            field += c;
        }
    }
    if (quoted)
        refuse(QStringLiteral("line %1").arg(record.line), QStringLiteral("a quoted field is not closed"));
    // The last line need not end in a line break.
    if (!field.isEmpty() || !record.fields.isEmpty() || wasQuoted)
        endRecord();
    return records;
}

struct Row
{
    QStringList cells;
    QString where;
};

QVector<Row> csvRows(const QByteArray &input)
{
    QString textInput = QString::fromUtf8(input);
    if (textInput.startsWith(QChar(0xFEFF)))
        textInput.remove(0, 1);
    // The header, a table's worth of rows and one more, which is refused.
    const QVector<Record> records = csvRecords(textInput, ObjectTable::EntryRows + 2);
    if (records.isEmpty() || records[0].fields != header)
        refuse(QStringLiteral("line 1"), QStringLiteral("the header must be name,x,y,r"));
    QVector<Row> rows;
    for (int i = 1; i < records.size(); ++i) {
        const QString where = QStringLiteral("line %1").arg(records[i].line);
        if (records[i].fields.size() != header.size())
            refuse(where, QStringLiteral("%1 fields where name,x,y,r are 4").arg(records[i].fields.size()));
        rows.append({ records[i].fields, where });
    }
    return rows;
}

QString jsonCellText(const QJsonValue &value, const QString &key, const QString &where)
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
    refuse(where, QStringLiteral("\"%1\" must be a number or a string").arg(key));
}

QVector<Row> jsonRows(const QByteArray &input)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(QStringLiteral("offset %1").arg(error.offset), error.errorString());
    if (!document.isArray())
        refuse(QStringLiteral("the document"), QStringLiteral("must be an array of objects"));
    QVector<Row> rows;
    const QJsonArray array = document.array();
    for (int i = 0; i < array.size(); ++i) {
        const QString where = QStringLiteral("object %1").arg(i + 1);
        if (!array[i].isObject())
            refuse(where, QStringLiteral("is not an object"));
        const QJsonObject object = array[i].toObject();
        QStringList cells;
        for (const QString &key : header) {
            if (!object.contains(key))
                refuse(where, QStringLiteral("has no \"%1\"").arg(key));
            cells << jsonCellText(object.value(key), key, where);
        }
        rows.append({ cells, where });
    }
    return rows;
}

} // namespace

QByteArray write(const ObjectTable &table, Format format)
{
    const QVector<QStringList> rows = entries(table);
    switch (format) {
    case Format::Csv:
        return csv(rows);
    case Format::Json:
        return json(rows);
    case Format::Text:
        break;
    }
    return text(rows);
}

QStringList read(const QByteArray &input, Format format, ObjectTable &table)
{
    const QVector<Row> rows = format == Format::Json ? jsonRows(input) : csvRows(input);
    QStringList origins;
    for (int i = 0; i < rows.size(); ++i) {
        if (i >= ObjectTable::EntryRows)
            refuse(rows[i].where, QStringLiteral("the table has room for %1 objects only").arg(ObjectTable::EntryRows));
        if (rows[i].cells[0].isEmpty())
            refuse(rows[i].where, QStringLiteral("the name is empty, which would end the table's list of objects here"));
        for (int column = 0; column < ObjectTable::ColumnCount; ++column)
            table.setCell(column, i + 1, rows[i].cells[column]);
        origins << rows[i].where;
    }
    return origins;
}

} // namespace formats
