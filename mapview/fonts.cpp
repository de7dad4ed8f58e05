#include "mapview/fonts.h"

#include <QStringList>

QFont sansFont(int pixels)
{
    // Liberation Sans comes closest to the widths the controls' places were
    // laid out for; DejaVu Sans stands in where it is missing.
    QFont font;
    font.setFamilies({ QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans") });
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixels);
    return font;
}

QFont baseNameFont()
{
    QFont font = sansFont(11);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}
