#pragma once

#include <QFont>

// The sans-serif font of the window's controls at a height in pixels.
QFont sansFont(int pixels);
// The font of the base names on the map: the window's 11-pixel font, drawn
// without antialiasing and fully hinted, so that its letters keep their
// spacing on the map's own pixels.
QFont baseNameFont();
