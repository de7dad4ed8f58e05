#pragma once

#include <QLabel>
#include <QStringList>

// Beside the display's map, in type large enough for a room: what the map's
// two symbols stand for and how many of each it shows, and what the latest
// version changed, by name.
class DisplayPanel : public QLabel
{
    Q_OBJECT
public:
    explicit DisplayPanel(QWidget *parent = nullptr);

    void showVersion(int rocks, int cubes, const QStringList &changes);
    // Where it stands at zoom, beside the map, and how large its type is.
    void place(qreal zoom, int screenHeight);

    static constexpr int MostChanges = 12;
};
