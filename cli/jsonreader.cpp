#include "cli/formatparts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <utility>

namespace formats::detail {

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
    for (const QString &key : columnNames()) {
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

} // namespace formats::detail
