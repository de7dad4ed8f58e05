#include "app/tform1.h"

#include "app/clientarea.h"
#include "app/dialogs.h"
#include "app/fittedlabel.h"
#include "app/framepacer.h"
#include "app/mapimage.h"
#include "app/objectgrid.h"
#include "mapview/fonts.h"
#include "mapview/mapstate.h"
#include "mapview/outline.h"
#include "mapview/placingtool.h"
#include "table/fileio.h"
#include "table/filefollower.h"
#include "table/intconv.h"
#include "table/mapdocument.h"
#include "table/mapsession.h"
#include "table/recoverykeeper.h"
#include "table/rowedit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QCoreApplication>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The window as a screen reader knows a top level: a frame with its title,
// as QMainWindow is, not a filler.
QAccessibleInterface *windowInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("TForm1") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

QString helpText()
{
    QFile file(QStringLiteral(":/helptext.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(file.readAll());
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace

TForm1::TForm1(Prompts *dialogs, fileio::SystemCalls *calls, Mode mode, QWidget *parent)
    : QWidget(parent),
      m_ownDialogs(dialogs ? nullptr : new QtDialogs(this)),
      m_dialogs(std::make_unique<TrackedPrompts>(dialogs ? *dialogs : *m_ownDialogs)),
      m_calls(calls ? calls : &fileio::SystemCalls::system()),
      m_mode(mode)
{
    Q_INIT_RESOURCE(resources);
    static const bool accessible = (QAccessible::installFactory(windowInterface), true);
    Q_UNUSED(accessible);
    setWindowTitle(QStringLiteral("térképszerkesztő Ver. 1.0"));
    setWindowIcon(QIcon(QStringLiteral(":/terkepszerkeszto.png")));
    setFont(sansFont(11));
    m_map = std::make_unique<MapState>();
    createControls();
    m_pacer = new FramePacer(this);
    connect(m_pacer, &FramePacer::frameStarting, this, [this] {
        if (Image1)
            Image1->updatePicture(m_map->takeChangedRegion());
    });
    m_document = new MapDocument(StringGrid1->table(), *m_calls, this);
    // A display keeps no recovery file: nothing in it can be unsaved.
    m_keeper = new RecoveryKeeper(*m_document, mode == Mode::View ? QString() : RecoveryKeeper::defaultFolder(),
                                  fileio::SystemCalls::system(), this);
    m_follower = new FileFollower(*m_document, *m_calls, this);
    // Neither timer runs inside a box: what a box's handler does next comes first.
    const auto boxOpen = [this] { return m_dialogs->isOpen(); };
    m_keeper->setBusy(boxOpen);
    m_follower->setBusy(boxOpen);
    m_session = new MapSession(*m_document, *m_follower, *m_keeper, *m_dialogs, OpenDialog1, SaveDialog1, this);
    m_tool = std::make_unique<PlacingTool>(*m_session, *m_map);
    connect(m_document, &MapDocument::redrawRequested, this, &TForm1::maprajzol);
    FormCreate();
    createActions();
    setAcceptDrops(true);
    if (mode == Mode::View) {
        m_session->setViewing(true);
        StringGrid1->setReadOnly(true);
        BitBtn2->setEnabled(false);
        for (QAction *action : { m_undo, m_redo, m_deleteRow }) {
            disconnect(m_document->undoStack(), nullptr, action, nullptr);
            action->setEnabled(false);
        }
        // Nothing here is placed: the labels that say how are of no use.
        Label5->hide();
        Label6->hide();
        m_status->show();
        connect(m_session, &MapSession::statusChanged, this, &TForm1::showStatus);
        showStatus();
    }
}

void TForm1::showStatus()
{
    const QString line = m_session->statusLine();
    setTextColour(m_status, m_session->statusFailing() ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    m_status->setToolTip(line);
    m_status->setAccessibleName(line);
    m_status->setText(m_status->fontMetrics().elidedText(line, Qt::ElideRight, m_status->width()));
    const QString file = QFileInfo(m_document->lastFile().isEmpty() ? OpenDialog1.fileName : m_document->lastFile())
                                 .fileName();
    setWindowTitle(QStringLiteral("térképszerkesztő Ver. 1.0 – %1 (megjelenítés)").arg(file));
}

void TForm1::toggleFullScreen()
{
    if (isFullScreen()) {
        showMaximized();
        return;
    }
    showFullScreen();
    // With no window manager to honour the request, the window takes the
    // screen itself once the request has had its chance.
    QTimer::singleShot(300, this, [this] {
        if (isFullScreen() && screen() && geometry() != screen()->geometry())
            setGeometry(screen()->geometry());
    });
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    // The display's way back from full screen; the editor keeps Escape for its boxes.
    if (m_mode == Mode::View && event->key() == Qt::Key_Escape && isFullScreen()) {
        toggleFullScreen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm1::createActions()
{
    // The window's own actions rather than the stack's: their texts stay as
    // the menu shows them, and an open cell editor keeps its own undo.
    QUndoStack *history = m_document->undoStack();
    m_undo = new QAction(QStringLiteral("Visszavonás"), this);
    m_undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    m_redo = new QAction(QStringLiteral("Mégis"), this);
    m_redo->setShortcuts({ QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z")) });
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
    connect(history, &QUndoStack::canUndoChanged, m_undo, &QAction::setEnabled);
    connect(history, &QUndoStack::canRedoChanged, m_redo, &QAction::setEnabled);
    connect(m_undo, &QAction::triggered, this, &TForm1::undoStep);
    connect(m_redo, &QAction::triggered, this, &TForm1::redoStep);
    addAction(m_undo);
    addAction(m_redo);
    // The desktop's keys for the buttons and the close box; the buttons
    // themselves show no accelerator.
    const auto shortcut = [this](const char *key, auto handler) {
        auto *action = new QAction(this);
        action->setShortcut(QKeySequence(QLatin1String(key)));
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    if (m_mode == Mode::Edit)
        shortcut("Ctrl+S", &TForm1::BitBtn2Click);
    shortcut("F11", [this] { toggleFullScreen(); });
    shortcut("Ctrl+O", &TForm1::BitBtn1Click);
    shortcut("Ctrl+Q", [this] { close(); });
    // The view's zoom, as image programs have it; Ctrl+= for keyboards
    // where + needs Shift.
    shortcut("Ctrl++", [this] { zoomBy(1); });
    shortcut("Ctrl+=", [this] { zoomBy(1); });
    shortcut("Ctrl+-", [this] { zoomBy(-1); });
    shortcut("Ctrl+0", [this] { zoomToFit(); });
    m_deleteRow = new QAction(QStringLiteral("Sor törlése"), StringGrid1);
    m_deleteRow->setShortcut(QKeySequence(QStringLiteral("Ctrl+Del")));
    // In an open cell editor the key is the editor's.
    m_deleteRow->setShortcutContext(Qt::WidgetShortcut);
    connect(m_deleteRow, &QAction::triggered, this, &TForm1::deleteCurrentRow);
    StringGrid1->addAction(m_deleteRow);
    StringGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StringGrid1, &QWidget::customContextMenuRequested, this, &TForm1::showGridMenu);
    connect(StringGrid1, &ObjectGrid::cellEdited, m_document, &MapDocument::recordCellEdit);
}

TForm1::~TForm1()
{
    FormDestroy();
}

namespace {

// The window's controls as they are laid out: left and top in the client
// area (BitBtn3's in its frame), width and height (none for a label, which
// sizes itself to its text), font height in pixels, text and text colour
// (none: the window-text colour).
struct Place
{
    const char *name;
    int left, top, width, height, pixels;
    const char *text;
    QColor colour;
};

const Place places[] = {
    { "Image1", TForm1::MapOrigin.x(), TForm1::MapOrigin.y(), MapState::Size, MapState::Size, 11, "", {} },
    { "Label3", 788, 0, 0, 0, 11, "800,800", {} },
    { "Label2", 12, 820, 0, 0, 11, "0,0", {} },
    { "Label1", 128, 820, 0, 0, 16, "X=", {} },
    { "egerx", 152, 820, 0, 0, 16, "0", QColor(128, 0, 0) },
    { "Label4", 188, 820, 0, 0, 16, "Y=", {} },
    { "egery", 212, 820, 0, 0, 16, "0", QColor(128, 0, 0) },
    { "objektum", 252, 820, 0, 0, 16, "Marsi homok", {} },
    { "Label5", 428, 820, 0, 0, 16, "szikla: bal egérgomb", QColor(0, 0, 128) },
    { "Label6", 596, 820, 0, 0, 16, "e-kocka: jobb egérgomb", QColor(0, 0, 255) },
    { "GroupBox1", 848, 4, 241, 49, 11, "Térkép", {} },
    { "BitBtn3", 168, 16, 61, 25, 11, "Pontosság", {} },
    { "BitBtn1", 860, 20, 61, 25, 11, "Betöltés", {} },
    { "BitBtn2", 940, 20, 61, 25, 11, "Mentés", {} },
    { "StringGrid1", 848, 60, 245, 755, 11, "", {} },
    { "Memo1", 52, 96, 725, 565, 13, "", {} },
    { "BitBtn4", 1104, 816, 41, 25, 13, "???", {} },
    // The display's status line takes the place of the two placing hints.
    { "status", 428, 820, 670, 21, 16, "", {} },
};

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
    StringGrid1 = named(new ObjectGrid(m_client), "StringGrid1");
    Memo1 = named(new QPlainTextEdit(m_client), "Memo1");
    BitBtn4 = named(new QPushButton(m_client), "BitBtn4");
    m_status = named(new QLabel(m_client), "status");
    m_status->hide();

    for (const Place &place : places) {
        auto *control = m_client->findChild<QWidget *>(QLatin1String(place.name));
        const QString text = QString::fromUtf8(place.text);
        if (place.colour.isValid())
            setTextColour(control, place.colour);
        if (auto *label = qobject_cast<FittedLabel *>(control)) {
            label->setFittedText(text);
        } else if (auto *button = qobject_cast<QPushButton *>(control)) {
            button->setText(text);
            button->setAutoDefault(false);
            button->setDefault(false);
        } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
            group->setTitle(text);
        }
    }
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
        m_tool->moveCursor(columns, up);
        showPosition();
    });
    connect(Image1, &MapImage::keyPressed, this, &TForm1::placeAtCursor);
    connect(Image1, &MapImage::focusChanged, this, [this](bool focused) {
        m_client->setFocusFrame(focused ? std::optional<QRect>(Image1->geometry()) : std::nullopt);
        if (focused) {
            m_tool->moveCursor(0, 0);
            showPosition();
        } else {
            describeMap();
        }
    });
    BitBtn3->setEnabled(false);
    connect(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TForm1::BitBtn4Click);

    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &TForm1::StringGrid1DblClick);
    connect(StringGrid1, &ObjectGrid::tableCellChanged, this, &TForm1::tableCellChanged);

    Memo1->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setTabChangesFocus(true);
    Memo1->setPlainText(helpText());
    Memo1->hide();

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
    const auto scaled = [zoom](int pixels) { return qRound(pixels * zoom); };
    for (const Place &place : places) {
        auto *control = m_client->findChild<QWidget *>(QLatin1String(place.name));
        control->setFont(sansFont(std::max(1, scaled(place.pixels))));
        if (auto *label = qobject_cast<FittedLabel *>(control)) {
            label->move(scaled(place.left), scaled(place.top));
            label->refit();
        } else if (control == Image1) {
            Image1->move(scaled(place.left), scaled(place.top));
            Image1->setZoom(zoom);
        } else {
            control->setGeometry(scaled(place.left), scaled(place.top), scaled(place.width), scaled(place.height));
        }
    }
    StringGrid1->setZoom(zoom);
    m_client->setMinimumSize(scaled(ClientWidth), scaled(ClientHeight));
    if (m_mode == Mode::View && m_session)
        showStatus();
    if (Image1->hasFocus())
        m_client->setFocusFrame(Image1->geometry());
}

qreal TForm1::fittingZoom() const
{
    const QSize room = m_scroll->size();
    qreal fitting = ZoomSteps[0];
    // A display fills its screen; the editor grows no larger than laid out.
    const qreal largest = m_mode == Mode::View ? ZoomSteps[std::size(ZoomSteps) - 1] : 1;
    for (const qreal step : ZoomSteps) {
        if (step <= largest && qRound(ClientWidth * step) <= room.width()
            && qRound(ClientHeight * step) <= room.height())
            fitting = step;
    }
    return fitting;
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
    const auto *current = std::find(std::begin(ZoomSteps), std::end(ZoomSteps), m_zoom);
    const auto index = std::clamp<std::ptrdiff_t>(current - std::begin(ZoomSteps) + steps, 0,
                                                  std::size(ZoomSteps) - 1);
    m_fitting = false;
    setZoom(ZoomSteps[index]);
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
    m_map->clearRestored();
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
    m_tool.reset();
    m_map.reset();
}

void TForm1::Image1MouseMove(int column, int row)
{
    m_tool->moveTo(column, row);
    showPosition();
}

void TForm1::showPosition()
{
    // The read-outs and the crosshair show before the hit test's error box can open.
    egerx->setFittedText(integerText(m_map->mapx()));
    egery->setFittedText(integerText(m_map->mapy()));
    repaintMap();
    m_tool->nameObject([this](const QString &name) { objektum->setFittedText(name); });
    // The position is the description's only while the map has the focus:
    // a pointer move over an unfocused map changes nothing a reader hears.
    if (Image1->hasFocus())
        describeMap();
}

void TForm1::describeMap()
{
    QString description = m_mapSummary;
    // A screen reader follows the keyboard cursor through the description.
    if (Image1->hasFocus())
        description += QStringLiteral("; X %1, Y %2, %3").arg(egerx->text(), egery->text(), objektum->text());
    if (description == Image1->accessibleDescription())
        return;
    Image1->setAccessibleDescription(description);
    // Qt 6.4 sets it silently; a screen reader learns of it from this event.
    QAccessibleEvent changed(Image1, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void TForm1::placeAtCursor(Qt::MouseButton button)
{
    // Over the help text a press reaches the text, not the map; so do the keys.
    if (Memo1->isVisible() || m_mode == Mode::View)
        return;
    StringGrid1->recordTyping();
    m_tool->pressAtCursor(button);
    showPosition();
}

void TForm1::tableCellChanged(int column, int row)
{
    if (m_tool)
        m_tool->cellChanged(column, row);
    if (m_keeper)
        m_keeper->scheduleWrite();
}

// Wired to the grid's double click, which does nothing else.
void TForm1::StringGrid1DblClick() {}

void TForm1::FormMouseMove(int x, int y)
{
    if (m_map->moveOverWindow(QPoint(x, y), Image1->geometry()))
        repaintMap();
}

void TForm1::BitBtn2Click()
{
    m_session->save();
}

void TForm1::BitBtn1Click()
{
    m_session->open();
}

void TForm1::openWhenShown(const QString &path)
{
    m_fileToOpen = path;
}

QString TForm1::droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 || !data->urls().constFirst().isLocalFile())
        return {};
    return data->urls().constFirst().toLocalFile();
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent *event)
{
    // The drop cursor says at once whether the drop would load anything.
    if (droppedFile(event->mimeData()).isEmpty())
        event->ignore();
    else
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QString path = droppedFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_session->openGiven(path);
}

void TForm1::undoStep()
{
    // An open cell editor undoes its own typing.
    if (!StringGrid1->openEditor())
        m_document->undoStack()->undo();
}

void TForm1::redoStep()
{
    if (!StringGrid1->openEditor())
        m_document->undoStack()->redo();
}

void TForm1::deleteCurrentRow()
{
    if (StringGrid1->openEditor() || StringGrid1->currentRow() < 0)
        return;
    const int row = StringGrid1->currentRow() + 1;
    m_document->edit(QStringLiteral("Sor törlése"), [&] {
        deleteRow(m_document->table(), row);
        return true;
    });
}

void TForm1::showGridMenu(const QPoint &position)
{
    QMenu menu(this);
    menu.addAction(m_undo);
    menu.addAction(m_redo);
    menu.addSeparator();
    menu.addAction(m_deleteRow);
    menu.exec(StringGrid1->viewport()->mapToGlobal(position));
}

void TForm1::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_shown, true))
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_mode == Mode::View) {
            m_session->display(std::exchange(m_fileToOpen, QString()));
            return;
        }
        if (!m_fileToOpen.isEmpty())
            m_session->openGiven(std::exchange(m_fileToOpen, QString()));
        m_session->offerRecovery();
    });
}

void TForm1::closeEvent(QCloseEvent *event)
{
    event->setAccepted(m_session->mayClose());
}

void TForm1::maprajzol(MapDocument::Failures failures)
{
    try {
        m_map->maprajzol(m_document->table());
    } catch (const Failure &failure) {
        // Deferred: the map shows the rows before the failing one, and the
        // next drawing reports it.
        if (failures == MapDocument::Failures::Shown)
            m_session->showError(failure.message());
    }
    repaintMap();
    int rocks = 0, cubes = 0;
    for (const Outline &outline : m_map->outlines())
        ++(outline.shape == Outline::Circle ? rocks : cubes);
    m_mapSummary = QStringLiteral("%1 szikla és %2 e-kocka").arg(rocks).arg(cubes);
    if (Image1)
        describeMap();
}

void TForm1::Image1MouseDown(Qt::MouseButton button)
{
    if (m_mode == Mode::View)
        return;
    // A typed edit comes before the placement in the history, as it came first.
    StringGrid1->recordTyping();
    m_tool->press(button);
}

void TForm1::BitBtn3Click()
{
    m_session->correctDiameters();
}

void TForm1::BitBtn4Click()
{
    if (Memo1->isHidden()) {
        Memo1->show();
        return;
    }
    Memo1->hide();
    maprajzol();
}

void TForm1::repaintMap()
{
    // The map's changes are taken when the frame is painted: a crosshair
    // drawn and wiped within one frame is never painted at all.
    m_pacer->requestFrame();
}
