#include "app/mapwindow.h"

#include "app/announcer.h"
#include "app/clientarea.h"
#include "app/dialogs.h"
#include "app/editoractions.h"
#include "app/filedrops.h"
#include "app/framepacer.h"
#include "app/mapimage.h"
#include "app/nowindowmanager.h"
#include "app/sheetprinting.h"
#include "app/windowzoom.h"
#include "mapview/fonts.h"
#include "mapview/mappicture.h"
#include "mapview/placingtool.h"
#include "mapview/pointertracking.h"
#include "table/intconv.h"
#include "table/objecttable.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QIcon>
#include <QScrollArea>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <utility>

namespace {

// The window as a screen reader knows a top level: a frame with its title,
// as QMainWindow is, not a filler; the map as a canvas, which it is.
QAccessibleInterface *windowInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("MapWindow"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (className == QLatin1String("MapImage"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Canvas);
    return nullptr;
}

} // namespace

MapWindow::MapWindow(Prompts *dialogs, fileio::SystemCalls &calls, Mode mode, QWidget *parent)
    : QWidget(parent), m_ownDialogs(dialogs ? nullptr : new QtDialogs(this))
{
    Q_INIT_RESOURCE(resources);
    static const bool accessible = (QAccessible::installFactory(windowInterface), true);
    Q_UNUSED(accessible);
    setWindowTitle(QStringLiteral("térképszerkesztő Ver. 1.0"));
    setWindowIcon(QIcon(QStringLiteral(":/terkepszerkeszto.png")));
    setFont(sansFont(11));
    m_core = std::make_unique<EditorCore>(dialogs ? *dialogs : *m_ownDialogs, calls, mode, OpenDialog1, SaveDialog1,
                                          RecoveryKeeper::defaultFolder(), this);
    m_document = &m_core->document();
    m_session = &m_core->session();
    m_map = std::make_unique<MapPicture>();
    m_pointer = std::make_unique<PointerTracking>(*m_map);
    m_objectName = formlayout::laidOutText("objektum");

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    frame->addWidget(m_scroll);
    m_client = new ClientArea;
    m_client->setObjectName(QStringLiteral("client"));
    m_client->setMinimumSize(ClientWidth, ClientHeight);
    m_client->setBackgroundRole(QPalette::Button);
    m_client->setAutoFillBackground(true);
    m_scroll->setWidget(m_client);
    // First of the client's controls: the window's own stack above it.
    Image1 = new MapImage(m_map.get(), m_client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAccessibleName(QStringLiteral("Pályatérkép"));

    m_pacer = new FramePacer(this);
    connect(m_pacer, &FramePacer::frameStarting, this, [this] {
        if (Image1)
            Image1->updatePicture(m_map->takeChangedRegion());
    });
    m_tool = std::make_unique<PlacingTool>(*m_session, *m_pointer);
    m_zoom = new WindowZoom([this](QSize room) { return fittingZoom(room); }, this);
    connect(m_zoom, &WindowZoom::changed, this, [this](qreal zoom) { layOutControls(zoom); });

    // The map's last device pixels may come to the client area: Qt finds the
    // widget under the pointer by its rounded position.
    const auto onMap = [this](QPointF at) {
        const QRect map = Image1->geometry();
        return at.x() >= map.left() && at.x() < map.left() + map.width() && at.y() >= map.top()
                && at.y() < map.top() + map.height();
    };
    connect(m_client, &ClientArea::moved, this, [this, onMap](QPointF at) {
        if (onMap(at))
            Image1->pointerAt(at - QPointF(Image1->pos()));
        else
            FormMouseMove(int(std::floor(at.x())), int(std::floor(at.y())));
    });
    connect(m_client, &ClientArea::pressed, this, [this, onMap](QPointF at, Qt::MouseButton button) {
        if (onMap(at))
            Image1->Image1MouseDown(button);
    });
    // The map hands the pointer and its keys to the tool; what they did is shown here.
    Image1->setTool(m_tool.get());
    connect(Image1, &MapImage::moved, this, &MapWindow::Image1MouseMove);
    connect(Image1, &MapImage::cursorMoved, this, [this] {
        cursorMovedOnMap();
        m_announcer->forget();
        m_announcer->dropHints();
        showPosition();
    });
    connect(Image1, &MapImage::pressedAtCursor, this, &MapWindow::showPosition);
    connect(Image1, &MapImage::focusChanged, this, [this](bool focused, Qt::FocusReason reason) {
        m_client->setFocusFrame(focused ? std::optional<QRect>(Image1->geometry()) : std::nullopt);
        if (focused) {
            // Its keys once, as a key or a click brings the focus here (not
            // as the window comes back from a box); and the description
            // ready before Qt tells a screen reader of the focus.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_announcer->giveHints();
            mapFocusChanged(true);
            m_tool->moveCursor(0, 0);
            showPosition();
            m_announcer->describeMapNow();
        } else {
            m_announcer->describeMap();
            mapFocusChanged(false);
        }
    });
}

MapWindow::~MapWindow()
{
    FormDestroy();
}

void MapWindow::finishSetUp(const QString &mapKeys, ObjectGrid *grid)
{
    formlayout::writeTexts(m_client);
    layOutControls(zoom());
    connect(m_document, &MapDocument::redrawRequested, this, [this](MapDocument::Failures failures) {
        maprajzol(failures);
    });
    m_announcer = new Announcer(Image1, grid, m_document->table(), mapKeys, [this] { return mapDescription(); },
                                [this] { return m_document->isEditing(); }, this);
    connect(m_session, &Session::told, m_announcer, &Announcer::tell);
    connect(Image1, &MapImage::hintsAsked, m_announcer, &Announcer::repeatHints);
    // A result is news until the table changes again.
    connect(m_document, &MapDocument::cellChanged, m_announcer, &Announcer::forget);
    FormCreate();
    m_actions = new EditorActions(*m_core, grid, this);
    connect(m_actions, &EditorActions::fullScreenToggled, this, &MapWindow::toggleFullScreen);
    connect(m_actions, &EditorActions::zoomed, m_zoom, &WindowZoom::stepBy);
    connect(m_actions, &EditorActions::zoomedToFit, this, [this] { m_zoom->fitTo(m_scroll->size()); });
    connect(m_actions, &EditorActions::printRequested, this, [this] { printBuildersSheet(*m_session); });
    connect(new FileDrops(this), &FileDrops::dropped, m_session, &Session::openGiven);
}

void MapWindow::FormCreate()
{
    m_map->prepareBackground(baseNameFont(), palette().color(QPalette::WindowText));
    m_document->table().writeHeader();
    m_pointer->clearRestored();
    maprajzol();
    m_document->markSaved();
}

void MapWindow::FormDestroy()
{
    if (!m_map)
        return;
    // The picture goes with the map view: no control may reach a handler after this.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    Image1->setTool(nullptr);
    Image1->hide();
    Image1 = nullptr;
    dropTools();
    m_tool.reset();
    m_pointer.reset();
    m_map.reset();
}

void MapWindow::useClocks(std::unique_ptr<Clock>, std::unique_ptr<Clock>, std::unique_ptr<Clock> follow)
{
    if (follow)
        m_core->follower().setClock(std::move(follow));
}

void MapWindow::toggleFullScreen()
{
    // Kept apart from the window's state: taking the screen by hand below
    // clears the full-screen state Qt keeps, and F11 and Esc would then
    // never leave it.
    if (std::exchange(m_fullScreen, !m_fullScreen)) {
        showMaximized();
        return;
    }
    showFullScreen();
    nowindowmanager::coverTheScreen(this,
                                    [](QWidget *window) { return static_cast<MapWindow *>(window)->m_fullScreen; });
}

QWidget *MapWindow::client() const
{
    return m_client;
}

qreal MapWindow::zoom() const
{
    return m_zoom->zoom();
}

void MapWindow::layOutControls(qreal zoom)
{
    formlayout::placeControls(m_client, zoom, m_core->displaying());
    if (Image1->hasFocus())
        m_client->setFocusFrame(Image1->geometry());
}

void MapWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_zoom->roomChanged(m_scroll->size());
}

void MapWindow::mapFocusChanged(bool) {}

void MapWindow::Image1MouseMove(int, int)
{
    pointerMovedOnMap();
    m_announcer->forget();
    showPosition();
}

void MapWindow::FormMouseMove(int x, int y)
{
    if (m_pointer->moveOverWindow(QPoint(x, y), Image1->geometry()))
        repaintMap();
    pointerLeftMap();
}

void MapWindow::showPosition()
{
    // The read-outs and the crosshair show before the hit test's error box can open.
    showReadouts(m_pointer->mapx(), m_pointer->mapy());
    repaintMap();
    m_tool->nameObject([this](const QString &name) { m_objectName = name; });
    showObjectName(m_objectName);
    // The position is the description's only while the map has the focus:
    // a pointer move over an unfocused map changes nothing a reader hears.
    if (Image1->hasFocus())
        m_announcer->describeMap();
}

QString MapWindow::mapDescription() const
{
    // With the focus, what a key changed comes first: where the cursor
    // stands, and what is there.
    QStringList parts;
    if (Image1->hasFocus())
        parts << QStringLiteral("X %1, Y %2, %3")
                         .arg(integerText(m_pointer->mapx()), integerText(m_pointer->mapy()), m_objectName);
    parts << m_mapSummary;
    return parts.join(QStringLiteral(". "));
}

void MapWindow::mapShown(const KindCounts &shown)
{
    repaintMap();
    m_mapSummary = QStringLiteral("%1 szikla és %2 e-kocka").arg(shown.rocks).arg(shown.cubes);
    if (!Image1)
        return;
    // The keys' crosshair stays drawn, and the read-outs name what lies
    // under it now.
    if (Image1->hasFocus() && !pointerHidden())
        m_tool->moveCursor(0, 0);
    showPosition();
    m_announcer->describeMap();
}

void MapWindow::openWhenShown(const QString &path)
{
    m_fileToOpen = path;
}

void MapWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_shown, true))
        return;
    QTimer::singleShot(0, this, [this] { m_core->start(std::exchange(m_fileToOpen, QString())); });
    // Else, with no window manager, F11, Esc and Ctrl+0 would wait for a click.
    nowindowmanager::takeTheKeyboard(this);
}

void MapWindow::closeEvent(QCloseEvent *event)
{
    event->setAccepted(m_session->mayClose());
}

void MapWindow::repaintMap()
{
    // The map's changes are taken when the frame is painted: a crosshair
    // drawn and wiped within one frame is never painted at all.
    m_pacer->requestFrame();
}
