#include "app/mapimage.h"
#include "mapview/mapstyle.h"
#include "support/manualclock.h"
#include "support/files.h"
#include "support/maps.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/filefollower.h"
#include "table/objecttable.h"

#include <QApplication>
#include <QDBusConnection>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QAccessible>
#include <QTest>

// The window as the ground centre's display: the map read-only, always its
// file's latest whole version, never a box it was not asked for.
class TestWindowView : public WindowTestCase
{
    Q_OBJECT
public:
    TestWindowView() : WindowTestCase(ScriptedBoxes, MapWindow::Mode::Display) {}

private slots:
    void init();
    void showsTheFileAndSaysWhat();
    void nothingChangesTheMap_data();
    void nothingChangesTheMap();
    void everyGoodVersionAndNoBadOne();
    void aFileNotThereYet();
    void closingNeverAsks();
    void fillsItsScreen_data();
    void fillsItsScreen();
    void neverBelowHalf();
    void theWallAtOneHundredPercent();
    void fullScreen();
    void changesAreMarked();
    void anIdlePointerHides();
    void theScreenStaysOn();
    void aLongLineShowsWhole();
    void namesLeftOutAreCounted();

private:
    // Another program's safe save.
    void replace(const QByteArray &bytes);
    QLabel *status() { return form().findChild<QLabel *>(QStringLiteral("status")); }
    // Whether the line's text is painted red: its pixels, as the screen shows them.
    bool statusIsRed();
    void noBoxes();
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

bool TestWindowView::statusIsRed()
{
    const QImage shown = status()->grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            red += c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    return red > 20;
}

void TestWindowView::init()
{
    WindowTestCase::init();
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("palya.bin"));
    writeAll(m_path, record(1, 100, 100, 10) + record(2, 200, 200, 20) + record(101, 300, 300, 4));
}

void TestWindowView::replace(const QByteArray &bytes)
{
    const QString temporary = m_dir->filePath(QStringLiteral(".palya.bin.new"));
    writeAll(temporary, bytes);
    QCOMPARE(QProcess::execute(QStringLiteral("mv"), { temporary, m_path }), 0);
}

void TestWindowView::noBoxes()
{
    QVERIFY(dialogs().asked.isEmpty());
    QVERIFY(dialogs().questions.isEmpty());
    QVERIFY(dialogs().savePrompts.isEmpty());
    QVERIFY(dialogs().errors.isEmpty());
    QVERIFY(dialogs().offered.isEmpty());
    QVERIFY(dialogs().confirmed.isEmpty());
}

void TestWindowView::showsTheFileAndSaysWhat()
{
    FormProbe p = probe();
    form().openWhenShown(m_path);
    QVERIFY(showActive());
    QTRY_COMPARE(p.cell(ObjectTable::Name, 3), QStringLiteral("e-kocka 1"));
    const QString time = QFileInfo(m_path).lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QCOMPARE(status()->text(), QStringLiteral("palya.bin – %1 – 2 szikla, 1 e-kocka").arg(time));
    QVERIFY(status()->isVisible());
    QVERIFY(!statusIsRed());
    QCOMPARE(form().windowTitle(), QStringLiteral("térképszerkesztő Ver. 1.0 – palya.bin (megjelenítés)"));
    // Nothing to place, nothing to save or undo: none of the editor's controls.
    for (const char *name : { "StringGrid1", "BitBtn1", "BitBtn2", "BitBtn3", "Label5", "objektum" })
        QVERIFY2(!form().findChild<QWidget *>(QLatin1String(name)), name);
    // To a screen reader, a frame with its title around the map, as the editor is.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), form().windowTitle());
    QCOMPARE(QAccessible::queryAccessibleInterface(p.Image1())->role(), QAccessible::Canvas);
    // Another file may still be chosen.
    QTest::keyClick(&form(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs().offered.size(), 1);
    dialogs().offered.clear();
    // No recovery file is kept, even when one is asked for.
    p.recovery().write();
    QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                               + QStringLiteral("/terkepszerkeszto")));
    noBoxes();
}

void TestWindowView::nothingChangesTheMap_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("a left press") << "left";
    QTest::newRow("a right press") << "right";
    QTest::newRow("Enter, Space and Menu on the map") << "keys";
    QTest::newRow("Ctrl+Delete, Ctrl+Z, Ctrl+S") << "shortcuts";
    QTest::newRow("Alt+arrows on the map") << "nudges";
}

void TestWindowView::nothingChangesTheMap()
{
    QFETCH(QString, what);
    FormProbe p = probe();
    form().openWhenShown(m_path);
    QVERIFY(showActive());
    QTRY_COMPARE(p.cell(ObjectTable::Name, 3), QStringLiteral("e-kocka 1"));
    const QVector<QString> before = p.table().cells();
    p.moveOverMap(100, 700);
    // The pointer still tells what it points at.
    QCOMPARE(form().findChild<QLabel *>(QStringLiteral("pointerName"))->text(), QStringLiteral("szikla 1"));
    if (what == QLatin1String("left") || what == QLatin1String("right")) {
        p.press(what == QLatin1String("left") ? Qt::LeftButton : Qt::RightButton);
    } else if (what == QLatin1String("keys")) {
        p.Image1()->setFocus();
        for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Menu })
            QTest::keyClick(p.Image1(), key);
        QTest::keyClick(p.Image1(), Qt::Key_F10, Qt::ShiftModifier);
    } else if (what == QLatin1String("nudges")) {
        p.Image1()->setFocus();
        QTest::keyClick(p.Image1(), Qt::Key_Left, Qt::AltModifier);
        QTest::keyClick(p.Image1(), Qt::Key_Up, Qt::AltModifier | Qt::ShiftModifier);
    } else {
        p.Image1()->setFocus();
        QTest::keyClick(p.Image1(), Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(p.Image1(), Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(p.Image1(), Qt::Key_S, Qt::ControlModifier);
    }
    QTest::qWait(50);
    QCOMPARE(p.table().cells(), before);
    noBoxes();
}

void TestWindowView::everyGoodVersionAndNoBadOne()
{
    FormProbe p = probe();
    auto *rests = new ManualClock;
    form().useClocks(nullptr, nullptr, std::unique_ptr<Clock>(rests));
    form().openWhenShown(m_path);
    QVERIFY(showActive());
    QTRY_COMPARE(p.cell(ObjectTable::Name, 3), QStringLiteral("e-kocka 1"));
    const auto shows = [&](const QString &name) { return p.cell(ObjectTable::Name, 1) == name; };
    const auto looked = [&] { return rests->passRests(FileFollower::LongestWaitMs); };

    // A new version is shown without a question.
    replace(record(5, 400, 400, 40));
    QVERIFY(looked());
    QVERIFY(shows(QStringLiteral("szikla 5")));
    QVERIFY(!statusIsRed());
    QVERIFY(status()->text().contains(QStringLiteral(" – 1 szikla, 0 e-kocka")));

    // Versions that cannot be shown leave the last good map and say why.
    const QList<std::pair<QByteArray, QString>> bad = {
        { record(6, 1, 1, 1) + record(0, 1, 1, 1), QStringLiteral("Record 2") },
        { QByteArray(), QStringLiteral("is empty") },
    };
    for (const auto &[bytes, why] : bad) {
        replace(bytes);
        QVERIFY(looked());
        QVERIFY2(status()->toolTip().contains(why), qPrintable(status()->toolTip()));
        QVERIFY(statusIsRed());
        QVERIFY(shows(QStringLiteral("szikla 5")));
    }
    // Removed, then written again: followed on.
    QVERIFY(QFile::remove(m_path));
    QVERIFY(looked());
    QVERIFY2(status()->toolTip().contains(QStringLiteral("is not there")), qPrintable(status()->toolTip()));
    QVERIFY(shows(QStringLiteral("szikla 5")));
    writeAll(m_path, record(7, 1, 1, 1) + QByteArray("abc"));
    // Cut inside a record: waited for, then said, the map as it was.
    QVERIFY(looked());
    QVERIFY2(status()->toolTip().contains(QStringLiteral("in the middle of a record")), qPrintable(status()->toolTip()));
    QVERIFY(shows(QStringLiteral("szikla 5")));
    // The next good version clears it.
    replace(record(8, 1, 1, 1));
    QVERIFY(looked());
    QVERIFY(shows(QStringLiteral("szikla 8")));
    QVERIFY(!statusIsRed());
    noBoxes();
}

void TestWindowView::aFileNotThereYet()
{
    FormProbe p = probe();
    QVERIFY(QFile::remove(m_path));
    form().openWhenShown(m_path);
    QVERIFY(showActive());
    QTRY_VERIFY(status()->toolTip().contains(QStringLiteral("még nem létezik")));
    QVERIFY(statusIsRed());
    // The whole line shows, since when included, inside the window.
    QCOMPARE(status()->text(), status()->toolTip());
    QVERIFY(status()->text().endsWith(QStringLiteral(" óta)")));
    QVERIFY(status()->wordWrap()
            || QFontMetrics(status()->font()).horizontalAdvance(status()->text()) <= status()->width());
    QVERIFY(p.clientArea()->rect().contains(QRect(status()->pos(), status()->size())));
    // In a band of its own, below everything else.
    for (QWidget *control : p.clientArea()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control != status() && control->isVisible())
            QVERIFY2(status()->geometry().top() > control->geometry().bottom(), qPrintable(control->objectName()));
    QCOMPARE(p.table().endRow(), 1);
    replace(record(3, 30, 30, 3));
    QTRY_VERIFY_WITH_TIMEOUT(p.cell(ObjectTable::Name, 1) == QStringLiteral("szikla 3"), FileFollower::StableMs + 4000);
    QVERIFY(!statusIsRed());
    noBoxes();
}

void TestWindowView::closingNeverAsks()
{
    form().openWhenShown(m_path);
    QVERIFY(showActive());
    QTRY_COMPARE(probe().cell(ObjectTable::Name, 1), QStringLiteral("szikla 1"));
    QVERIFY(form().close());
    noBoxes();
}

void TestWindowView::fillsItsScreen_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("largerThan"); // the map's width, in pixels
    QTest::addColumn<qreal>("stepBelow");
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 960 << 1.0;
    QTest::newRow("1600 x 1000") << QSize(1600, 1000) << 880 << 1.0;
}

// On a large screen the display grows to fill it, not only by the zoom
// steps, which the editor never does; the keys keep their steps.
void TestWindowView::fillsItsScreen()
{
    QFETCH(QSize, screen);
    QFETCH(int, largerThan);
    QFETCH(qreal, stepBelow);
    FormProbe p = probe();
    QVERIFY(showActive());
    form().resize(screen);
    QTRY_VERIFY(p.Image1()->width() > largerThan);
    const qreal filling = p.Image1()->zoom();
    // The whole layout still fits.
    QVERIFY(qRound(TForm1::ClientWidth * filling) <= screen.width());
    QVERIFY(qRound(formlayout::DisplayClientHeight * filling) <= screen.height());
    QVERIFY(p.scrollArea()->verticalScrollBar()->isHidden() || !p.scrollArea()->verticalScrollBar()->isVisible());
    QTest::keyClick(&form(), Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(p.Image1()->zoom(), stepBelow);
    QTest::keyClick(&form(), Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(p.Image1()->zoom(), filling);
}

// However small the window, the map is never drawn below half its size;
// the rest is reached by scrolling.
void TestWindowView::neverBelowHalf()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    form().resize(500, 300);
    QTRY_COMPARE(p.Image1()->width(), 400);
    // Too small for the layout, the window scrolls as far as the status
    // line's band reaches, and no farther.
    QTRY_COMPARE(p.clientArea()->height(), qRound(formlayout::DisplayClientHeight * 0.5));
    QVERIFY(p.clientArea()->rect().contains(status()->geometry()));
}

// One Ctrl+- on a 1080p wall gives exactly 100 %: still the wall's
// drawing (an e-cube a filled square), not the editor's thin picture.
void TestWindowView::theWallAtOneHundredPercent()
{
    form().openWhenShown(m_path);
    FormProbe p = probe();
    QVERIFY(showActive());
    QTRY_COMPARE(p.cell(ObjectTable::Name, 3), QStringLiteral("e-kocka 1"));
    form().resize(1920, 1080);
    QTRY_VERIFY(p.Image1()->width() > 800);
    QTest::keyClick(&form(), Qt::Key_Minus, Qt::ControlModifier);
    QTRY_COMPARE(p.Image1()->width(), 800);
    const QImage shown = p.Image1()->grab().toImage();
    QCOMPARE(shown.pixelColor(300, 500), mapstyle::displayCubeColour());
}

void TestWindowView::fullScreen()
{
    QVERIFY(showActive());
    QTest::keyClick(&form(), Qt::Key_F11);
    QTRY_VERIFY(form().isFullScreen());
    // Whether or not a window manager honoured it, the window covers the screen.
    QTRY_COMPARE(form().geometry(), form().screen()->geometry());
    QTest::keyClick(&form(), Qt::Key_Escape);
    QTRY_VERIFY(!form().isFullScreen());
    // Back to maximised, as the display starts; another Esc does nothing.
    QTRY_VERIFY(form().isMaximized());
    QTest::keyClick(&form(), Qt::Key_Escape);
    QTest::qWait(400);
    QVERIFY(!form().isFullScreen());
    QVERIFY(form().isMaximized());
}

namespace {

// How many of the map's pixels on the screen are in colour, near a map
// point (within reach map pixels) or anywhere.
int shownInColour(MapImage *map, const QColor &colour, std::optional<QPoint> near = std::nullopt, int reach = 0)
{
    const QImage shown = map->grab().toImage();
    const qreal zoom = map->zoom() * shown.devicePixelRatio();
    if (!near)
        return countPixels(shown, colour);
    return countPixels(shown, colour,
                       QRect(qRound((near->x() - reach) * zoom), qRound((800 - near->y() - reach) * zoom),
                             qRound(2 * reach * zoom), qRound(2 * reach * zoom)));
}

} // namespace

// What another program's new version added, moved and removed shows on the
// screen for a minute, and the status line says it.
void TestWindowView::changesAreMarked()
{
    auto *marks = new ManualClock;
    form().useClocks(std::unique_ptr<Clock>(marks), std::make_unique<ManualClock>());
    FormProbe p = probe();
    form().openWhenShown(m_path);
    QVERIFY(showActive());
    QTRY_COMPARE(p.cell(ObjectTable::Name, 3), QStringLiteral("e-kocka 1"));
    const QColor mark = mapstyle::changeColour();
    QCOMPARE(shownInColour(p.Image1(), mark), 0);
    // szikla 1 stays, szikla 2 moves from (200, 200), szikla 3 comes, e-kocka 1 at (300, 300) goes.
    replace(record(1, 100, 100, 10) + record(2, 250, 200, 20) + record(3, 600, 600, 10));
    QTRY_VERIFY_WITH_TIMEOUT(p.cell(ObjectTable::Name, 3) == QStringLiteral("szikla 3"), FileFollower::StableMs + 4000);
    QTRY_VERIFY(shownInColour(p.Image1(), mark, QPoint(600, 600), 20) > 20);
    QVERIFY(shownInColour(p.Image1(), mark, QPoint(250, 200), 25) > 20);
    QVERIFY(shownInColour(p.Image1(), mark, QPoint(200, 200), 12) > 10);
    QVERIFY(shownInColour(p.Image1(), mark, QPoint(300, 300), 6) > 5);
    QCOMPARE(shownInColour(p.Image1(), mark, QPoint(100, 100), 15), 0);
    QVERIFY2(status()->text().endsWith(QStringLiteral("3 szikla, 0 e-kocka – +1 szikla, −1 e-kocka, 1 áthelyezve")),
             qPrintable(status()->text()));
    // The panel beside the map names each change, as a screen reader reads it.
    auto *panel = form().findChild<QLabel *>(QStringLiteral("panel"));
    QVERIFY(panel && panel->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(panel)->text(QAccessible::Name),
             QStringLiteral("szikla: 3, e-kocka: 0. Változások: szikla 2 áthelyezve: 200, 200 → 250, 200; "
                            "e-kocka 1 eltávolítva (300, 300); szikla 3 új: 600, 600, R 10"));
    // The wall shows nothing of the editor's that nobody across the room reads.
    QStringList shown;
    for (QWidget *control : p.clientArea()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control->isVisible())
            shown << control->objectName();
    shown.sort();
    QCOMPARE(shown, QStringList({ "Image1", "panel", "status" }));
    marks->advance(59000);
    QVERIFY(shownInColour(p.Image1(), mark) > 0);
    marks->advance(1000);
    QTRY_COMPARE(shownInColour(p.Image1(), mark), 0);
    QVERIFY(status()->text().endsWith(QStringLiteral("3 szikla, 0 e-kocka")));
    noBoxes();
}

// Nobody at the wall: after 3 s without a move neither the pointer nor the
// crosshair shows; the next move brings both back.
void TestWindowView::anIdlePointerHides()
{
    auto *idle = new ManualClock;
    form().useClocks(std::make_unique<ManualClock>(), std::unique_ptr<Clock>(idle));
    FormProbe p = probe();
    form().openWhenShown(m_path);
    QVERIFY(showActive());
    const QColor red = mapstyle::crosshairColour();
    auto *name = form().findChild<QLabel *>(QStringLiteral("pointerName"));
    QVERIFY(name && !name->isVisible());
    p.moveOverMap(500, 500);
    QTRY_VERIFY(shownInColour(p.Image1(), red) > 800);
    idle->advance(2900);
    QVERIFY(shownInColour(p.Image1(), red) > 800);
    QCOMPARE(form().cursor().shape(), Qt::ArrowCursor);
    // With no read-outs on the wall, what the pointer is on stands beside
    // it, over the map: what the window shows there is the name's pixels.
    QVERIFY(name->isVisible());
    QCOMPARE(p.clientArea()->grab(name->geometry()).toImage().convertToFormat(QImage::Format_RGB32),
             name->grab().toImage().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(name->text(), QStringLiteral("Marsi homok"));
    QVERIFY(name->geometry().left() > p.Image1()->geometry().center().x() - 200);
    idle->advance(100);
    QCOMPARE(form().cursor().shape(), Qt::BlankCursor);
    QTRY_COMPARE(shownInColour(p.Image1(), red), 0);
    QVERIFY(!name->isVisible());
    p.moveOverMap(520, 500);
    QCOMPARE(form().cursor().shape(), Qt::ArrowCursor);
    QTRY_VERIFY(shownInColour(p.Image1(), red) > 800);
    QVERIFY(name->isVisible());
    // An arrow key on the map is a move as well: it keeps the crosshair
    // for another three seconds.
    p.Image1()->setFocus();
    idle->advance(2900);
    QTest::keyClick(p.Image1(), Qt::Key_Right);
    idle->advance(2900);
    QVERIFY(shownInColour(p.Image1(), red) > 800);
    idle->advance(200);
    QTRY_COMPARE(shownInColour(p.Image1(), red), 0);
    // A new version meanwhile draws no crosshair over the hidden pointer.
    replace(record(4, 600, 600, 30));
    QTRY_COMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("szikla 4"));
    QCOMPARE(shownInColour(p.Image1(), red), 0);
}

// The X server's screen saver is suspended while the display shows and let
// go when it closes.
void TestWindowView::theScreenStaysOn()
{
    QList<bool> suspended;
    display().keepScreenAwake([&](bool suspend) { suspended << suspend; }, QDBusConnection(QString()));
    form().openWhenShown(m_path);
    QVERIFY(showActive());
    QCOMPARE(suspended, QList<bool>{ true });
    QVERIFY(form().close());
    QCOMPARE(suspended, (QList<bool>{ true, false }));
}

// However long the failure, its line shows whole at a size read from afar.
void TestWindowView::aLongLineShowsWhole()
{
    const QString deep = m_dir->filePath(QStringLiteral("egy/nagyon/hosszu/utvonal/amelyet/a/kozpont/megosztott/mappaja/"
                                                         "tart/a/csapatok/szamara/palya.bin"));
    form().openWhenShown(deep);
    QVERIFY(showActive());
    form().resize(1920, 1080);
    QTRY_VERIFY(status()->toolTip().contains(QStringLiteral("még nem létezik")));
    QTRY_VERIFY(probe().Image1()->width() > 900);
    // Filling the screen, and zoomed out as far as the keys go.
    for (int out = 0; out < 2; ++out) {
        QCOMPARE(status()->text(), status()->toolTip());
        QVERIFY(status()->wordWrap());
        QVERIFY(QFontMetrics(status()->font()).height() >= form().screen()->geometry().height() / 40);
        QVERIFY(status()->heightForWidth(status()->width()) <= status()->height());
        QVERIFY(probe().clientArea()->rect().contains(status()->geometry()));
        QVERIFY(statusIsRed());
        for (int step = 0; step < 8; ++step)
            QTest::keyClick(&form(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(probe().Image1()->zoom(), 0.5);
    }
    // In a window smaller than the wrapped line, as one with no window
    // manager keeps its restored size: the window scrolls down to all of it.
    form().resize(696, 480);
    QTest::keyClick(&form(), Qt::Key_0, Qt::ControlModifier);
    QTRY_VERIFY(probe().Image1()->zoom() < 0.6);
    QVERIFY(status()->wordWrap());
    QTRY_VERIFY2(probe().clientArea()->rect().contains(status()->geometry()),
                 qPrintable(QStringLiteral("%1 high, the line to %2").arg(probe().clientArea()->height()).arg(status()->geometry().bottom())));
}

// A full map leaves some names out; the line says how many, at the size shown.
void TestWindowView::namesLeftOutAreCounted()
{
    writeAll(m_path, fullMap());
    FormProbe p = probe();
    form().openWhenShown(m_path);
    QVERIFY(showActive());
    QTRY_COMPARE(p.table().endRow(), 199);
    const int leftOut = p.Image1()->displayView()->labelsLeftOut();
    QVERIFY(leftOut > 0);
    QVERIFY2(status()->text().endsWith(QStringLiteral("e-kocka – %1 név nem fért el").arg(leftOut)),
             qPrintable(status()->text()));
    form().resize(1920, 1080);
    QTRY_VERIFY(p.Image1()->width() > 900);
    QVERIFY(p.Image1()->displayView()->labelsLeftOut() != leftOut);
    QVERIFY(status()->text().endsWith(QStringLiteral(" %1 név nem fért el").arg(p.Image1()->displayView()->labelsLeftOut())));
}

QTEST_MAIN(TestWindowView)
#include "tst_windowview.moc"
