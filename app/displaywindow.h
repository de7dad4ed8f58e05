#pragma once

#include "app/mapwindow.h"
#include "app/screenawake.h"

class DisplayPanel;
class IdlePointer;
class QLabel;

// The ground centre's window: the map as it is read from across the room,
// the panel of what the latest version changed beside it, and the status
// line below; nothing to edit, nothing of the editor's that no one there
// can read.
class DisplayWindow : public MapWindow
{
    Q_OBJECT
public:
    // dialogs answers the modal boxes, the real Qt boxes when null; calls
    // makes the loads.
    DisplayWindow(Prompts *dialogs, fileio::SystemCalls &calls, QWidget *parent = nullptr);
    ~DisplayWindow() override;

    void useClocks(std::unique_ptr<Clock> marks, std::unique_ptr<Clock> idle,
                   std::unique_ptr<Clock> follow = nullptr) override;
    // How the display keeps the screen on: the X server and the session bus
    // unless a test sets its own.
    void keepScreenAwake(ScreenAwake::Suspend platform, const QDBusConnection &bus);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void layOutControls(qreal zoom) override;
    // A display fills its screen.
    qreal fittingZoom(QSize room) const override;
    void showReadouts(int, int) override {}
    void showObjectName(const QString &name) override;
    void pointerMovedOnMap() override;
    void cursorMovedOnMap() override;
    void pointerLeftMap() override;
    bool pointerHidden() const override;
    // Only the display's own picture is drawn, as each version comes.
    void maprajzol(MapDocument::Failures failures = MapDocument::Failures::Shown) override;

private:
    // The display's status line and title, as the session reports them.
    void showStatus();
    void showOnDisplay();

    QLabel *m_status = nullptr;
    DisplayPanel *m_panel = nullptr;
    // The name of what lies under the pointer, beside it, once it has moved over the map.
    QLabel *m_pointerName = nullptr;
    bool m_pointerMoved = false;
    ScreenAwake *m_awake = nullptr;
    IdlePointer *m_idle = nullptr;
};
