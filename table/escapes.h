#pragma once

#include <QChar>
#include <QString>
#include <initializer_list>
#include <utility>

// text with every control character (below U+0020, and U+007F) written as
// \xNN, so that it cannot garble a terminal or end a quoted string; the
// characters named are written as given instead.
QString escapeControls(const QString &text, std::initializer_list<std::pair<QChar, const char *>> named);
