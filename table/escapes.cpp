/*
 * Copies a string one UTF-16 unit at a time, swapping control characters and those the caller
 * names for visible text.
 */
#include "table/escapes.h"

#include <algorithm>

QString escapeControls(const QString &text, std::initializer_list<std::pair<QChar, const char *>> named)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const auto *special = std::find_if(named.begin(), named.end(), [c](const auto &n) { return n.first == c; });
        // The named list comes first, so a caller can have U+000A written its own way; unnamed, it
        // becomes \x0a.
        if (special != named.end())
            out += QLatin1String(special->second);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}
