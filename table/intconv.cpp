/*
 * Turns cell text into signed 32-bit integers, and integers back into text. parseInteger does all
 * the reading and answers bad text with an empty optional; readInteger turns that into a Failure,
 * and readCell applies it to one table cell. Nothing here keeps state between calls.
 */
#include "table/intconv.h"

#include "table/failure.h"

namespace {

int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

std::optional<qint32> parseInteger(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;

    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }

    bool hex = false;
    if (i < n && (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') || text[i] == QLatin1Char('X'))) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0')
               && (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        hex = true;
        i += 2;
    }

    // Nothing is left after the blanks, sign and prefix, so empty text, "-" and "0x" are refused
    // here instead of reading as 0.
    if (i == n)
        return std::nullopt;

    if (hex) {
        quint32 value = 0;
        int significant = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                return std::nullopt;
            // Leading zeros do not count, so $000000001 is accepted; a ninth significant digit is
            // refused before the shift could push bits out of value.
            if (significant > 0 || d != 0)
                ++significant;
            if (significant > 8)
                return std::nullopt;
            value = (value << 4) | quint32(d);
        }
        // The digits are a 32-bit pattern; a minus sign negates it with wrap-around.
        const qint32 pattern = qint32(value);
        // $FFFFFFFF gives -1, and -$FFFFFFFF gives 1.
        return negative ? wrapNeg(pattern) : pattern;
    }

    // The magnitude may reach 2^31 so that -2147483648 reads; larger stops early.
    qint64 magnitude = 0;
    for (; i < n; ++i) {
        const ushort u = text[i].unicode();
        if (u < '0' || u > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (u - '0');
        // Testing after every digit keeps magnitude small, so a long run of digits cannot overflow
        // the 64-bit sum.
        if (magnitude > qint64(1) << 31)
            return std::nullopt;
    }
    const qint64 value = negative ? -magnitude : magnitude;
    // 2147483648 passes the loop but is refused here, while -2147483648 goes through.
    if (value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(value);
}

qint32 readInteger(const QString &text)
{
    if (const auto value = parseInteger(text))
        return *value;
    throw Failure(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

qint32 readCell(const ObjectTable &table, int column, int row)
{
    return readInteger(table.cell(column, row));
}

QString integerText(qint64 value)
{
    return QString::number(value);
}
