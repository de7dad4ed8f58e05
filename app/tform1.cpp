#include "app/tform1.h"
#include "app/displaypanel.h"

#include "app/announcer.h"
#include "app/clientarea.h"
#include "app/dialogs.h"
#include "app/editoractions.h"
#include "app/filedrops.h"
#include "app/fittedlabel.h"
#include "app/framepacer.h"
#include "app/idlepointer.h"
#include "app/mapimage.h"
#include "app/nowindowmanager.h"
#include "app/objectgrid.h"
#include "app/sheetprinting.h"
#include "mapview/currentobject.h"
#include "mapview/fonts.h"
#include "mapview/mappicture.h"
#include "mapview/placingtool.h"
#include "mapview/pointertracking.h"
#include "table/intconv.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QPointer>
#include <QCloseEvent>
#include <QHideEvent>
#include <QGroupBox>
#include <QIcon>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>
#include <cmath>

namespace {

// The window as a screen reader knows a top level: a frame with its title,
// as QMainWindow is, not a filler; the map as a canvas, which it is.
QAccessibleInterface *windowInterface(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("TForm1"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (className == QLatin1String("MapImage"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Canvas);
    return nullptr;
}

// How the map is used from the keyboard, for a screen reader; the hint line
// under the map gives the short form while the map has the keys. No tooltip
// gives them: it would cover the place about to be clicked.
const QString MapKeys = QStringLiteral("Nyilak: 1 cm, Shift+nyilak: 10 cm; Enter vagy Szóköz: szikla; "
                                       "Shift+F10 vagy Menü: e-kocka; Alt+nyilak: a kijelölt objektum áthelyezése "
                                       "1 cm-rel, Alt+Shift+nyilak: 10 cm-rel; F1: ezek a billentyűk újra");
const QString MapKeysShort = QStringLiteral("Nyilak, Enter: szikla, Shift+F10: e-kocka, Alt+nyilak, F1");

} // namespace

TForm1::TForm1(Prompts *dialogs, fileio::SystemCalls *calls, Mode mode, QWidget *parent)
    : QWidget(parent), m_ownDialogs(dialogs ? nullptr : new QtDialogs(this))
{
    Q_INIT_RESOURCE(resources);
    static const bool accessible = (QAccessible::installFactory(windowInterface), true);
    Q_UNUSED(accessible);
    setWindowTitle(QStringLiteral("térképszerkesztő Ver. 1.0"));
    setWindowIcon(QIcon(QStringLiteral(":/terkepszerkeszto.png")));
    setFont(sansFont(11));
    m_core = std::make_unique<EditorCore>(dialogs ? *dialogs : *m_ownDialogs,
                                          calls ? *calls : fileio::SystemCalls::system(), mode, OpenDialog1,
                                          SaveDialog1, RecoveryKeeper::defaultFolder(), this);
    m_document = &m_core->document();
    m_session = &m_core->session();
    m_map = std::make_unique<MapPicture>();
    m_pointer = std::make_unique<PointerTracking>(*m_map);
    createControls();
    m_pacer = new FramePacer(this);
    connect(m_pacer, &FramePacer::frameStarting, this, [this] {
        if (Image1)
            Image1->updatePicture(m_map->takeChangedRegion());
    });
    m_tool = std::make_unique<PlacingTool>(*m_session, *m_pointer);
    m_current = std::make_unique<CurrentObjectTool>(*m_session, *m_map);
    connect(m_document, &MapDocument::redrawRequested, this, &TForm1::maprajzol);
    m_announcer = new Announcer(Image1, StringGrid1, m_document->table(), m_core->displaying() ? QString() : MapKeys,
                                [this] { return mapDescription(); }, [this] { return m_document->isEditing(); },
                                this);
    connect(m_session, &Session::told, m_announcer, &Announcer::tell);
    connect(Image1, &MapImage::hintsAsked, m_announcer, &Announcer::repeatHints);
    // A result is news until the table changes again.
    connect(m_document, &MapDocument::cellChanged, m_announcer, &Announcer::forget);
    FormCreate();
    m_actions = new EditorActions(*m_core, StringGrid1, this);
    connect(m_actions, &EditorActions::fullScreenToggled, this, &TForm1::toggleFullScreen);
    connect(m_actions, &EditorActions::zoomed, this, &TForm1::zoomBy);
    connect(m_actions, &EditorActions::zoomedToFit, this, &TForm1::zoomToFit);
    connect(m_actions, &EditorActions::printRequested, this, &TForm1::printSheet);
    connect(StringGrid1, &ObjectGrid::cellEdited, m_document, &MapDocument::recordCellEdit);
    // The table's current row is found on the map, and moved there by keys.
    const auto nudge = [this](int columns, int up) { m_current->nudge(columns, up); };
    connect(StringGrid1, &ObjectGrid::nudgeKey, this, nudge);
    connect(Image1, &MapImage::nudgeKey, this, nudge);
    if (!m_core->displaying()) {
        const auto follow = [this] {
            const int row = StringGrid1->currentRow();
            m_current->setRow(row >= 0 ? std::optional<int>(row + 1) : std::nullopt);
            repaintMap();
            m_announcer->describeMap();
        };
        connect(StringGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this, follow);
        follow();
    }
    connect(new FileDrops(this), &FileDrops::dropped, m_session, &Session::openGiven);
    if (m_core->displaying()) {
        StringGrid1->setReadOnly(true);
        BitBtn2->setEnabled(false);
        // The wall's own layout: the map, the panel beside it and the status
        // line; nothing of the editor's that no one across the room can read.
        for (QWidget *control : std::initializer_list<QWidget *>{ Label1, Label2, Label3, Label4, Label5, Label6, egerx,
                                                                   egery, objektum, GroupBox1, BitBtn1, BitBtn2,
                                                                   BitBtn4, StringGrid1 })
            control->hide();
        m_pointerName = new QLabel(m_client);
        m_pointerName->setObjectName(QStringLiteral("pointerName"));
        m_pointerName->setAutoFillBackground(true);
        m_pointerName->setFont(sansFont(std::max(22, screen()->geometry().height() / 45)));
        m_pointerName->hide();
        m_panel = new DisplayPanel(m_client);
        m_panel->place(m_zoom, screen()->geometry().height());
        m_panel->show();
        m_status->show();
        // Every version and every change of the marks reaches the status line
        // once the names are placed: it counts those left out.
        connect(Image1, &MapImage::displayLaidOut, this, &TForm1::showStatus);
        connect(m_core->display(), &DisplaySession::statusChanged, this, &TForm1::showOnDisplay);
        showOnDisplay();
        keepScreenAwake(ScreenAwake::platform(this), QDBusConnection::sessionBus());
        m_idle = new IdlePointer(this);
        connect(m_idle, &IdlePointer::hiddenChanged, this, [this](bool hidden) {
            // Nothing follows a pointer nobody moves; the next move draws it again.
            if (hidden) {
                m_map->restore();
                repaintMap();
                m_pointerName->hide();
            }
        });
    }
}

void TForm1::useClocks(std::unique_ptr<Clock> marks, std::unique_ptr<Clock> idle, std::unique_ptr<Clock> follow)
{
    DisplaySession *display = m_core->display();
    if (display && marks)
        display->setMarkClock(std::move(marks));
    if (m_idle && idle)
        m_idle->setClock(std::move(idle));
    if (follow)
        m_core->follower().setClock(std::move(follow));
}

void TForm1::keepScreenAwake(ScreenAwake::Suspend platform, const QDBusConnection &bus)
{
    if (!m_core->displaying())
        return;
    const bool holding = m_awake && m_awake->holding();
    delete m_awake;
    m_awake = new ScreenAwake(std::move(platform), bus, this);
    if (holding)
        m_awake->hold();
}

void TForm1::showOnDisplay()
{
    const DisplaySession &display = *m_core->display();
    Image1->showOnDisplay(display.shownObjects(), display.changes());
}

void TForm1::showStatus()
{
    const DisplaySession &display = *m_core->display();
    QString line = display.statusLine();
    if (const int leftOut = Image1->displayView() ? Image1->displayView()->labelsLeftOut() : 0)
        line += QStringLiteral(" – %1 név nem fért el").arg(leftOut);
    formlayout::setTextColour(m_status, display.statusFailing() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    m_status->setToolTip(line);
    m_status->setAccessibleName(line);
    if (m_panel) {
        const KindCounts counts = countKinds(m_document->table());
        m_panel->showVersion(counts.rocks, counts.cubes,
                             display.changes().named(display.shownObjects(), DisplayPanel::MostChanges));
    }
    // Read from across the room: no line lower than a fortieth of the screen.
    formlayout::showWhole(m_status, line, int(std::ceil(screen()->geometry().height() / 40.0)));
    setWindowTitle(display.displayTitle());
}

void TForm1::toggleFullScreen()
{
    // Kept apart from the window's state: taking the screen by hand below
    // clears the full-screen state Qt keeps, and F11 and Esc would then
    // never leave it.
    if (std::exchange(m_fullScreen, !m_fullScreen)) {
        showMaximized();
        return;
    }
    showFullScreen();
    nowindowmanager::coverTheScreen(this, [](QWidget *form) { return static_cast<TForm1 *>(form)->m_fullScreen; });
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // The display's way back from full screen; the editor keeps Escape for its boxes.
    if (m_core->displaying() && event->key() == Qt::Key_Escape && m_fullScreen) {
        toggleFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

TForm1::~TForm1()
{
    FormDestroy();
}

namespace {

template<class Control>
Control *named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

} // namespace

void TForm1::createControls()
{
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    m_scroll = named(new QScrollArea(this), "scroll");
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    frame->addWidget(m_scroll);

    m_client = named(new ClientArea, "client");
    m_client->setMinimumSize(ClientWidth, ClientHeight);
    m_client->setBackgroundRole(QPalette::Button);
    m_client->setAutoFillBackground(true);
    m_scroll->setWidget(m_client);

    // Created in the order in which they stack: later ones lie above.
    Image1 = named(new MapImage(m_map.get(), m_client), "Image1");
    const std::pair<FittedLabel *TForm1::*, const char *> labels[] = {
        { &TForm1::Label3, "Label3" }, { &TForm1::Label2, "Label2" }, { &TForm1::Label1, "Label1" },
        { &TForm1::egerx, "egerx" },   { &TForm1::Label4, "Label4" }, { &TForm1::egery, "egery" },
        { &TForm1::objektum, "objektum" }, { &TForm1::Label5, "Label5" }, { &TForm1::Label6, "Label6" },
    };
    for (const auto &[member, name] : labels)
        this->*member = named(new FittedLabel(m_client), name);
    GroupBox1 = named(new QGroupBox(m_client), "GroupBox1");
    BitBtn3 = named(new QPushButton(GroupBox1), "BitBtn3");
    BitBtn1 = named(new QPushButton(m_client), "BitBtn1");
    BitBtn2 = named(new QPushButton(m_client), "BitBtn2");
    StringGrid1 = named(new ObjectGrid(&m_document->table(), m_client), "StringGrid1");
    Memo1 = named(new QPlainTextEdit(m_client), "Memo1");
    BitBtn4 = named(new QPushButton(m_client), "BitBtn4");
    m_status = named(new QLabel(m_client), "status");
    // Over the client area's button colour a label would paint in button text.
    m_status->setForegroundRole(QPalette::WindowText);
    m_status->hide();

    formlayout::writeTexts(m_client);
    layOutControls(1);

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
            Image1MouseDown(button);
    });
    connect(Image1, &MapImage::moved, this, &TForm1::Image1MouseMove);
    connect(Image1, &MapImage::pressed, this, &TForm1::Image1MouseDown);
    // The keyboard's way onto the map, beside the mouse's.
    connect(Image1, &MapImage::cursorKey, this, [this](int columns, int up) {
        if (m_idle)
            m_idle->moved();
        m_announcer->forget();
        m_announcer->dropHints();
        m_tool->moveCursor(columns, up);
        showPosition();
    });
    connect(Image1, &MapImage::placeKeyPressed, this, &TForm1::placeAtCursor);
    connect(Image1, &MapImage::focusChanged, this, [this](bool focused, Qt::FocusReason reason) {
        m_client->setFocusFrame(focused ? std::optional<QRect>(Image1->geometry()) : std::nullopt);
        if (focused) {
            // Its keys once, as a key or a click brings the focus here (not
            // as the window comes back from a box); and the description
            // ready before Qt tells a screen reader of the focus.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_announcer->giveHints();
            if (!m_core->displaying()) {
                Label5->setFittedText(MapKeysShort);
                Label6->hide();
            }
            m_tool->moveCursor(0, 0);
            showPosition();
            m_announcer->describeMapNow();
        } else {
            m_announcer->describeMap();
            if (!m_core->displaying()) {
                Label5->setFittedText(formlayout::laidOutText("Label5"));
                Label6->show();
            }
        }
    });
    BitBtn3->setEnabled(false);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);

    connect(StringGrid1, &QAbstractItemView::doubleClicked, this, &TForm1::StringGrid1DblClick);

    formlayout::setUpHelpBox(Memo1);

    setTabOrder(StringGrid1, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, Memo1);
    setTabOrder(Memo1, BitBtn4);
    setTabOrder(BitBtn4, Image1);

    // What a screen reader says of the controls that show no text of their own.
    Image1->setAccessibleName(QStringLiteral("Pályatérkép"));
    StringGrid1->setAccessibleName(QStringLiteral("Objektumok"));
    BitBtn4->setAccessibleName(QStringLiteral("Súgó"));
    egerx->setAccessibleDescription(QStringLiteral("X koordináta"));
    egery->setAccessibleDescription(QStringLiteral("Y koordináta"));
    objektum->setAccessibleDescription(QStringLiteral("Objektum a mutató alatt"));

    StringGrid1->setCurrentCell(0, 0);
    StringGrid1->setFocus();

    move(233, 171);
    resize(696, 480);
}

void TForm1::layOutControls(qreal zoom)
{
    formlayout::placeControls(m_client, zoom, m_core->displaying());
    StringGrid1->setZoom(zoom);
    if (m_panel)
        m_panel->place(zoom, screen()->geometry().height());
    if (m_core->displaying())
        showStatus();
    if (Image1->hasFocus())
        m_client->setFocusFrame(Image1->geometry());
}

qreal TForm1::fittingZoom() const
{
    // A display fills its screen; the editor grows no larger than laid out.
    return m_core->displaying() ? formlayout::fillingZoom(m_scroll->size()) : formlayout::fittingZoom(m_scroll->size());
}

void TForm1::setZoom(qreal zoom)
{
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    layOutControls(zoom);
}

void TForm1::zoomBy(int steps)
{
    m_fitting = false;
    setZoom(formlayout::steppedZoom(m_zoom, steps));
}

void TForm1::zoomToFit()
{
    m_fitting = true;
    setZoom(fittingZoom());
}

void TForm1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_fitting)
        setZoom(fittingZoom());
}

void TForm1::FormCreate()
{
    m_map->prepareBackground(baseNameFont(), palette().color(QPalette::WindowText));
    m_document->table().writeHeader();
    m_pointer->clearRestored();
    maprajzol();
    m_document->markSaved();
}

void TForm1::FormDestroy()
{
    if (!m_map)
        return;
    // The picture goes with the map view: no control may reach a handler after this.
    disconnect(m_client, nullptr, this, nullptr);
    for (QObject *control : m_client->findChildren<QObject *>())
        disconnect(control, nullptr, this, nullptr);
    Image1->hide();
    Image1 = nullptr;
    m_current.reset();
    m_tool.reset();
    m_pointer.reset();
    m_map.reset();
}

void TForm1::Image1MouseMove(int column, int row)
{
    m_pointerMoved = true;
    m_announcer->forget();
    m_tool->moveTo(column, row);
    showPosition();
}

void TForm1::showPosition()
{
    // The read-outs and the crosshair show before the hit test's error box can open.
    egerx->setFittedText(integerText(m_pointer->mapx()));
    egery->setFittedText(integerText(m_pointer->mapy()));
    repaintMap();
    m_tool->nameObject([this](const QString &name) { objektum->setFittedText(name); });
    // The wall has no read-outs: the object's name stands beside the
    // pointer, once the pointer has moved over the map.
    if (m_pointerName && m_pointerMoved && !(m_idle && m_idle->hidden())) {
        if (m_pointerName->text() != objektum->text()) {
            m_pointerName->setText(objektum->text());
            m_pointerName->adjustSize();
        }
        const QPoint at = Image1->pos()
                + QPoint(qRound(m_pointer->mapx() * m_zoom), qRound((MapPicture::Size - m_pointer->mapy()) * m_zoom))
                + QPoint(16, 16);
        m_pointerName->move(at);
        m_pointerName->show();
    }
    // The position is the description's only while the map has the focus:
    // a pointer move over an unfocused map changes nothing a reader hears.
    if (Image1->hasFocus())
        m_announcer->describeMap();
}

QString TForm1::mapDescription() const
{
    // With the focus, what a key changed comes first: where the cursor
    // stands, and what is there.
    QStringList parts;
    if (Image1->hasFocus())
        parts << QStringLiteral("X %1, Y %2, %3").arg(egerx->text(), egery->text(), objektum->text());
    parts << m_mapSummary;
    if (const QString marked = m_current->description(); !marked.isEmpty())
        parts << marked;
    return parts.join(QStringLiteral(". "));
}

void TForm1::placeAtCursor(Qt::MouseButton button)
{
    StringGrid1->recordTyping();
    m_tool->pressAtCursor(button);
    // With no window manager nothing gives the focus back once the diameter
    // box has closed: the keys, and the result, belong on the map.
    if (Image1 && !QApplication::focusWidget()) {
        activateWindow();
        Image1->setFocus(Qt::ActiveWindowFocusReason);
    }
    showPosition();
}

// Wired to the grid's double click, which does nothing else.
void TForm1::StringGrid1DblClick() {}

void TForm1::FormMouseMove(int x, int y)
{
    if (m_pointer->moveOverWindow(QPoint(x, y), Image1->geometry()))
        repaintMap();
    // Off the map, the name beside the pointer goes with the crosshair.
    m_pointerMoved = false;
    if (m_pointerName)
        m_pointerName->hide();
}

void TForm1::BitBtn2Click()
{
    if (MapSession *editing = m_core->editing())
        editing->save();
}

void TForm1::BitBtn1Click()
{
    m_session->open();
}

void TForm1::openWhenShown(const QString &path)
{
    m_fileToOpen = path;
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_awake)
        m_awake->hold();
    if (std::exchange(m_shown, true))
        return;
    QTimer::singleShot(0, this, [this] { m_core->start(std::exchange(m_fileToOpen, QString())); });
    // Else, with no window manager, F11, Esc and Ctrl+0 would wait for a click.
    nowindowmanager::takeTheKeyboard(this);
}

void TForm1::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Closed, the screen may go dark again; a display minimised by the window
    // manager is still the display, and keeps it on.
    if (m_awake && !event->spontaneous())
        m_awake->release();
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->setAccepted(m_session->mayClose());
}

void TForm1::maprajzol(MapDocument::Failures failures)
{
    try {
        m_map->maprajzol(m_document->table());
        m_current->refresh();
    } catch (const Failure &failure) {
        // Deferred: the map shows the rows before the failing one, and the
        // next drawing reports it. Either way, the hit test below does not.
        if (failures == MapDocument::Failures::Shown)
            m_session->showError(failure.message());
        m_tool->failureShown(failure.message());
    }
    repaintMap();
    const KindCounts shown = m_map->shownCounts();
    m_mapSummary = QStringLiteral("%1 szikla és %2 e-kocka").arg(shown.rocks).arg(shown.cubes);
    if (!Image1)
        return;
    // The keys' crosshair stays drawn, and the read-outs name what lies
    // under it now.
    if (Image1->hasFocus() && !(m_idle && m_idle->hidden()))
        m_tool->moveCursor(0, 0);
    showPosition();
    m_announcer->describeMap();
}

void TForm1::Image1MouseDown(Qt::MouseButton button)
{
    // A typed edit comes before the placement in the history, as it came first.
    StringGrid1->recordTyping();
    m_tool->press(button);
}

void TForm1::BitBtn3Click()
{
    if (MapSession *editing = m_core->editing())
        editing->correctDiameters();
}

void TForm1::BitBtn4Click()
{
    // Over the help text a press reaches the text, not the map; so do the keys.
    m_tool->setHelpShown(Memo1->isHidden());
    m_current->setHelpShown(Memo1->isHidden());
    if (Memo1->isHidden()) {
        Memo1->show();
        return;
    }
    Memo1->hide();
    maprajzol();
}

void TForm1::printSheet()
{
    printBuildersSheet(*m_session);
}

void TForm1::repaintMap()
{
    // The map's changes are taken when the frame is painted: a crosshair
    // drawn and wiped within one frame is never painted at all.
    m_pacer->requestFrame();
}
