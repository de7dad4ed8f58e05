#pragma once

#include "table/objecttable.h"

#include <QString>
#include <QtGlobal>
#include <optional>

// Reads text as a signed 32-bit integer: leading blanks, one sign, then
// decimal digits or a $, x or 0x prefix with up to 8 significant hex digits,
// and nothing after the digits. Returns nothing when the text is no integer.
std::optional<qint32> parseInteger(QStringView text);

// The same, failing with "'<text>' is not a valid integer value".
qint32 readInteger(const QString &text);
qint32 readCell(const ObjectTable &table, int column, int row);

QString integerText(qint64 value);

// 32-bit two's-complement arithmetic that wraps instead of overflowing.
inline qint32 wrapAdd(qint32 a, qint32 b)
{
    return qint32(quint32(a) + quint32(b));
}
inline qint32 wrapSub(qint32 a, qint32 b)
{
    return qint32(quint32(a) - quint32(b));
}
inline qint32 wrapNeg(qint32 a)
{
    return qint32(0u - quint32(a));
}
// Division by two rounding toward zero, as integer division does.
inline qint32 half(qint32 a)
{
    return a / 2;
}
