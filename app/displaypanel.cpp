/*
 * Shows the symbols, their counts and the changes as rich text in one label. showVersion builds
 * the whole text anew, as HTML for the screen and plain for the accessible name, so nothing of the
 * version before is left. place sets only geometry and font, so the two can be called in either
 * order.
 */
#include "app/displaypanel.h"

#include "mapview/fonts.h"
#include "mapview/mapstyle.h"

#include <algorithm>

DisplayPanel::DisplayPanel(QWidget *parent) : QLabel(parent)
{
    setObjectName(QStringLiteral("panel"));
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setForegroundRole(QPalette::WindowText);
}

void DisplayPanel::showVersion(int rocks, int cubes, const QStringList &changes)
{
    const QString rock = mapstyle::rockColour().name(), cube = mapstyle::displayCubeColour().name();
    QString html = QStringLiteral("<p><span style=\"color:%1\">○</span> szikla: %2<br><span style=\"color:%3\">■</span> "
                                  "e-kocka: %4</p>")
                           .arg(rock)
                           .arg(rocks)
                           .arg(cube)
                           .arg(cubes);
    QStringList plain{ QStringLiteral("szikla: %1, e-kocka: %2").arg(rocks).arg(cubes) };
    if (!changes.isEmpty()) {
        // Escaped, since a < or & in a name would be read as markup; the plain text takes the
        // names unescaped.
        QStringList lines;
        for (const QString &change : changes)
            lines << change.toHtmlEscaped();
        html += QStringLiteral("<p><b>Változások</b><br>%1</p>").arg(lines.join(QStringLiteral("<br>")));
        plain << QStringLiteral("Változások: %1").arg(changes.join(QStringLiteral("; ")));
    }
    setText(html);
    // A screen reader reads the panel as the wall shows it, without markup.
    setAccessibleName(plain.join(QStringLiteral(". ")));
}

void DisplayPanel::place(qreal zoom, int screenHeight)
{
    const auto scaled = [zoom](int pixels) { return qRound(pixels * zoom); };
    // At zoom 2 this gives 1670, 30 and 600 by 1600. At zoom 1 on a screen 1080 high, the type
    // size is 1080 / 45 = 24, over 22.
    setGeometry(scaled(835), scaled(15), scaled(300), scaled(800));
    // Read across the room: as large as the status line, or larger.
    setFont(sansFont(std::max(scaled(22), int(screenHeight / 45))));
}
