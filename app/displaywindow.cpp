#include "app/displaywindow.h"

#include "app/displaypanel.h"
#include "app/idlepointer.h"
#include "app/mapimage.h"
#include "mapview/fonts.h"
#include "mapview/mappicture.h"
#include "mapview/pointertracking.h"
#include "table/displaysession.h"
#include "table/objecttable.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <cmath>

DisplayWindow::DisplayWindow(Prompts *dialogs, fileio::SystemCalls &calls, QWidget *parent)
    : MapWindow(dialogs, calls, Mode::Display, parent)
{
    m_status = new QLabel(client());
    m_status->setObjectName(QStringLiteral("status"));
    // Over the client area's button colour a label would paint in button text.
    m_status->setForegroundRole(QPalette::WindowText);
    m_pointerName = new QLabel(client());
    m_pointerName->setObjectName(QStringLiteral("pointerName"));
    m_pointerName->setAutoFillBackground(true);
    m_pointerName->setFont(sansFont(std::max(22, screen()->geometry().height() / 45)));
    m_pointerName->hide();
    m_panel = new DisplayPanel(client());
    m_idle = new IdlePointer(this);
    connect(m_idle, &IdlePointer::hiddenChanged, this, [this](bool hidden) {
        // Nothing follows a pointer nobody moves; the next move draws it again.
        if (hidden) {
            m_map->restore();
            repaintMap();
            m_pointerName->hide();
        }
    });
    finishSetUp(QString(), nullptr);
    // The status line counts the names left out: placed anew at another
    // size, it is written again.
    connect(Image1, &MapImage::displayLaidOut, this, &DisplayWindow::showStatus);
    connect(m_core->display(), &DisplaySession::statusChanged, this, &DisplayWindow::showOnDisplay);
    showOnDisplay();
    keepScreenAwake(ScreenAwake::platform(this), QDBusConnection::sessionBus());
    move(233, 171);
    resize(696, 480);
}

DisplayWindow::~DisplayWindow()
{
    FormDestroy();
}

void DisplayWindow::useClocks(std::unique_ptr<Clock> marks, std::unique_ptr<Clock> idle, std::unique_ptr<Clock> follow)
{
    if (marks)
        m_core->display()->setMarkClock(std::move(marks));
    if (idle)
        m_idle->setClock(std::move(idle));
    MapWindow::useClocks(nullptr, nullptr, std::move(follow));
}

void DisplayWindow::keepScreenAwake(ScreenAwake::Suspend platform, const QDBusConnection &bus)
{
    const bool holding = m_awake && m_awake->holding();
    delete m_awake;
    m_awake = new ScreenAwake(std::move(platform), bus, this);
    if (holding)
        m_awake->hold();
}

void DisplayWindow::showOnDisplay()
{
    const DisplaySession &display = *m_core->display();
    Image1->showOnDisplay(display.shownObjects(), display.changes());
    showStatus();
}

void DisplayWindow::showStatus()
{
    const DisplaySession &display = *m_core->display();
    const QString line = display.statusLine(Image1->displayView() ? Image1->displayView()->labelsLeftOut() : 0);
    formlayout::setTextColour(m_status, display.statusFailing() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    m_status->setToolTip(line);
    m_status->setAccessibleName(line);
    const KindCounts counts = display.shownCounts();
    m_panel->showVersion(counts.rocks, counts.cubes,
                         display.changes().named(display.shownObjects(), DisplayPanel::MostChanges));
    // Read from across the room: no line lower than a fortieth of the screen.
    formlayout::showWhole(m_status, line, int(std::ceil(screen()->geometry().height() / 40.0)));
    // A line taller than its band (a long failure in a small window) makes
    // the window scroll down to it, rather than go on below its edge.
    client()->setMinimumHeight(
            std::max(qRound(formlayout::DisplayClientHeight * zoom()), m_status->geometry().bottom() + 1));
    setWindowTitle(display.displayTitle());
}

void DisplayWindow::keyPressEvent(QKeyEvent *event)
{
    // The display's way back from full screen; the editor keeps Escape for its boxes.
    if (event->key() == Qt::Key_Escape && fullScreenAsked()) {
        toggleFullScreen();
        return;
    }
    MapWindow::keyPressEvent(event);
}

void DisplayWindow::showEvent(QShowEvent *event)
{
    m_awake->hold();
    MapWindow::showEvent(event);
}

void DisplayWindow::hideEvent(QHideEvent *event)
{
    MapWindow::hideEvent(event);
    // Closed, the screen may go dark again; a display minimised by the window
    // manager is still the display, and keeps it on.
    if (!event->spontaneous())
        m_awake->release();
}

void DisplayWindow::layOutControls(qreal zoom)
{
    MapWindow::layOutControls(zoom);
    m_panel->place(zoom, screen()->geometry().height());
    showStatus();
}

qreal DisplayWindow::fittingZoom(QSize room) const
{
    return formlayout::fillingZoom(room);
}

void DisplayWindow::showObjectName(const QString &name)
{
    // The wall has no read-outs: the object's name stands beside the
    // pointer, once the pointer has moved over the map.
    if (!m_pointerMoved || m_idle->hidden())
        return;
    if (m_pointerName->text() != name) {
        m_pointerName->setText(name);
        m_pointerName->adjustSize();
    }
    const QPoint at = Image1->pos()
            + QPoint(qRound(m_pointer->mapx() * zoom()), qRound((MapPicture::Size - m_pointer->mapy()) * zoom()))
            + QPoint(16, 16);
    m_pointerName->move(at);
    m_pointerName->show();
}

void DisplayWindow::pointerMovedOnMap()
{
    m_pointerMoved = true;
}

void DisplayWindow::cursorMovedOnMap()
{
    m_idle->moved();
}

void DisplayWindow::pointerLeftMap()
{
    // Off the map, the name beside the pointer goes with the crosshair.
    m_pointerMoved = false;
    m_pointerName->hide();
}

bool DisplayWindow::pointerHidden() const
{
    return m_idle->hidden();
}

void DisplayWindow::maprajzol(MapDocument::Failures)
{
    mapShown(countKinds(m_document->table()));
}
