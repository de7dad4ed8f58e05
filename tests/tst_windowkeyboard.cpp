#include "app/clientarea.h"
#include "mapview/mappicture.h"
#include "mapview/mapstyle.h"
#include "support/pixels.h"
#include "support/windowfixture.h"
#include "table/objecttable.h"

#include <QAccessible>
#include <QApplication>
#include <QTemporaryDir>
#include <QPrinter>
#include <QTest>
#include <QToolTip>

// The map from the keyboard: reached by Tab, a cursor moved by the arrows,
// objects placed at it by the keys a keyboard has for the two buttons; and
// the names a screen reader speaks.
class TestWindowKeyboard : public WindowTestCase
{
    Q_OBJECT
private slots:
    void arrowsMoveTheCursor_data();
    void arrowsMoveTheCursor();
    void everyCentimetreAtAnyZoom_data();
    void everyCentimetreAtAnyZoom();
    void keysPlaceAtTheCursor_data();
    void keysPlaceAtTheCursor();
    void thePointerTakesTheCursorOver();
    void overTheHelpTextKeysPlaceNothing();
    void theFocusFrameLiesOutsideTheMap();
    void aScreenReadersNames();
    void theCursorIsAnnounced();
    void aClickLeavesTheKeyboardWhereItWas();
    void theCursorStaysAfterEveryChange_data();
    void theCursorStaysAfterEveryChange();
    void oneFailureOneBox();
    void theFocusedCellIsFramed();
    void resultsAreTold();

private:
    // Tab from the table to the map, as a user gets there.
    void tabToTheMap();
    QPoint readOut();
};

void TestWindowKeyboard::tabToTheMap()
{
    FormProbe p = probe();
    form().show();
    QVERIFY(QTest::qWaitForWindowExposed(&form()));
    // In an X server with no window manager to activate it, the window takes
    // the keyboard itself.
    if (!QTest::qWaitForWindowActive(&form(), 1000))
        QApplication::setActiveWindow(&form());
    QTRY_VERIFY(form().isActiveWindow());
    for (int i = 0; i < 10 && QApplication::focusWidget() != p.Image1(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p.Image1());
}

QPoint TestWindowKeyboard::readOut()
{
    FormProbe p = probe();
    return QPoint(p.egerx()->text().toInt(), p.egery()->text().toInt());
}

void TestWindowKeyboard::arrowsMoveTheCursor_data()
{
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QPoint>("at"); // X and Y as the read-outs show them
    const auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list) {
        QTestEventList events;
        for (const auto &[key, modifiers] : list)
            events.addKeyClick(key, modifiers);
        return events;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier;
    QTest::newRow("the centre at first") << keys({}) << QPoint(400, 400);
    QTest::newRow("right") << keys({ { Qt::Key_Right, none } }) << QPoint(401, 400);
    QTest::newRow("Shift+right") << keys({ { Qt::Key_Right, shift } }) << QPoint(410, 400);
    QTest::newRow("up raises Y") << keys({ { Qt::Key_Up, none } }) << QPoint(400, 401);
    QTest::newRow("Shift+down") << keys({ { Qt::Key_Down, shift }, { Qt::Key_Left, none } }) << QPoint(399, 390);
    QTestEventList left, right, up, down;
    for (int i = 0; i < 41; ++i) {
        left.addKeyClick(Qt::Key_Left, shift);
        right.addKeyClick(Qt::Key_Right, shift);
        up.addKeyClick(Qt::Key_Up, shift);
        down.addKeyClick(Qt::Key_Down, shift);
    }
    // At the edges the cursor stops at the read-outs' range.
    QTest::newRow("the left edge") << left << QPoint(0, 400);
    QTest::newRow("the right edge") << right << QPoint(799, 400);
    QTest::newRow("the far edge") << up << QPoint(400, 800);
    QTest::newRow("the near edge") << down << QPoint(400, 1);
}

void TestWindowKeyboard::arrowsMoveTheCursor()
{
    QFETCH(QTestEventList, keys);
    QFETCH(QPoint, at);
    FormProbe p = probe();
    tabToTheMap();
    keys.simulate(p.Image1());
    QCOMPARE(readOut(), at);
    // The crosshair stands there, as for the pointer.
    QCOMPARE(p.map().crosshair(), QPoint(at.x(), mapstyle::Size - at.y()));
}

void TestWindowKeyboard::everyCentimetreAtAnyZoom_data()
{
    QTest::addColumn<int>("zoomOut"); // Ctrl+- presses from 100 %
    QTest::addColumn<qreal>("zoom");
    QTest::newRow("80 %") << 2 << 0.8;
    QTest::newRow("50 %") << 5 << 0.5;
}

void TestWindowKeyboard::everyCentimetreAtAnyZoom()
{
    QFETCH(int, zoomOut);
    QFETCH(qreal, zoom);
    FormProbe p = probe();
    form().resize(1400, 1000);
    tabToTheMap();
    for (int i = 0; i < zoomOut; ++i)
        QTest::keyClick(p.Image1(), Qt::Key_Minus, Qt::ControlModifier);
    QTRY_COMPARE(p.Image1()->zoom(), zoom);
    // Roughly with the mouse, then exactly with the arrows: each step one
    // centimetre, none left out, where pointer pixels skip some.
    p.moveOverMap(123, 456);
    QPoint at = readOut();
    for (int step = 0; step < 30; ++step) {
        QTest::keyClick(p.Image1(), Qt::Key_Right);
        QCOMPARE(readOut(), at + QPoint(1, 0));
        QTest::keyClick(p.Image1(), Qt::Key_Up);
        QCOMPARE(readOut(), at + QPoint(1, 1));
        at += QPoint(1, 1);
    }
}

void TestWindowKeyboard::keysPlaceAtTheCursor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QStringList>("row");
    const QStringList rock{ "szikla 1", "401", "399", "25" }, cube{ "e-kocka 1", "401", "399", "4" };
    QTest::newRow("Enter: a rock") << int(Qt::Key_Return) << int(Qt::NoModifier) << rock;
    QTest::newRow("Space: a rock") << int(Qt::Key_Space) << int(Qt::NoModifier) << rock;
    QTest::newRow("Shift+F10: an e-cube") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << cube;
    QTest::newRow("the Menu key: an e-cube") << int(Qt::Key_Menu) << int(Qt::NoModifier) << cube;
}

void TestWindowKeyboard::keysPlaceAtTheCursor()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QStringList, row);
    FormProbe p = probe();
    tabToTheMap();
    QTest::keyClick(p.Image1(), Qt::Key_Right);
    QTest::keyClick(p.Image1(), Qt::Key_Down);
    const QImage before = p.map().mapcache();
    // A rock asks its diameter, with its name already in the row.
    QString shown;
    dialogs().whileAsking = [&] {
        shown = p.cell(ObjectTable::Name, 1);
        // A window manager gives the window its activation back while the
        // box is open, and a screen reader asks what the map is.
        QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(p.Image1(), &out);
        QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(p.Image1(), &in);
        QCoreApplication::processEvents();
        QAccessible::queryAccessibleInterface(p.Image1())->text(QAccessible::Description);
    };
    dialogs().inputs << QStringLiteral("25");
    QTest::keyClick(p.Image1(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QStringList({ p.cell(ObjectTable::Name, 1), p.cell(ObjectTable::X, 1), p.cell(ObjectTable::Y, 1),
                           p.cell(ObjectTable::R, 1) }),
             row);
    QCOMPARE(dialogs().asked.size(), row[0].startsWith(QLatin1String("szikla")) ? 1 : 0);
    if (!dialogs().asked.isEmpty()) {
        QCOMPARE(dialogs().asked[0].prompt, QStringLiteral("A szikla átmérője"));
        QCOMPARE(shown, QStringLiteral("szikla 1"));
    }
    // Drawn, and one step of the history, as for a press.
    QVERIFY(p.map().mapcache() != before);
    QTest::keyClick(p.Image1(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QString());
    QVERIFY(dialogs().errors.isEmpty());
}

void TestWindowKeyboard::thePointerTakesTheCursorOver()
{
    FormProbe p = probe();
    tabToTheMap();
    p.moveOverMap(100, 700);
    QCOMPARE(readOut(), QPoint(100, 100));
    QTest::keyClick(p.Image1(), Qt::Key_Right);
    QCOMPARE(readOut(), QPoint(101, 100));
    // Off the map the crosshair goes; the next arrow brings the cursor back.
    QTest::mouseMove(p.clientArea(), TForm1::MapOrigin + QPoint(810, 300));
    QTRY_VERIFY(!p.map().crosshair());
    QTest::keyClick(p.Image1(), Qt::Key_Up);
    QCOMPARE(readOut(), QPoint(101, 101));
    QCOMPARE(p.map().crosshair(), QPoint(101, 699));
    // A mouse press places at the pointer, a key at the cursor.
    dialogs().inputs << QStringLiteral("9");
    p.moveOverMap(50, 750);
    QTest::keyClick(p.Image1(), Qt::Key_Left);
    p.press(Qt::RightButton);
    QCOMPARE(p.cell(ObjectTable::X, 1), QStringLiteral("50"));
    QTest::keyClick(p.Image1(), Qt::Key_Space);
    QCOMPARE(p.cell(ObjectTable::X, 2), QStringLiteral("49"));
}

void TestWindowKeyboard::overTheHelpTextKeysPlaceNothing()
{
    FormProbe p = probe();
    tabToTheMap();
    p.toggleHelp();
    p.Image1()->setFocus();
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Menu })
        QTest::keyClick(p.Image1(), key);
    QTest::keyClick(p.Image1(), Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(p.table().endRow(), 1);
    QVERIFY(dialogs().asked.isEmpty());
}

void TestWindowKeyboard::theFocusFrameLiesOutsideTheMap()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    const QColor highlight = p.clientArea()->palette().color(QPalette::Highlight);
    const QPoint beside = TForm1::MapOrigin + QPoint(-2, 300);
    QVERIFY(p.clientArea()->grab().toImage().pixelColor(beside) != highlight);
    tabToTheMap();
    const QImage shown = p.clientArea()->grab().toImage();
    QCOMPARE(shown.pixelColor(beside), highlight);
    QCOMPARE(shown.pixelColor(TForm1::MapOrigin + QPoint(802, 300)), highlight);
    // The map's own pixels are the map's: its first column is sand.
    QCOMPARE(shown.pixelColor(TForm1::MapOrigin + QPoint(0, 300)), mapstyle::sand());
    QTest::keyClick(p.Image1(), Qt::Key_Tab);
    QVERIFY(p.clientArea()->grab().toImage().pixelColor(beside) != highlight);
}

void TestWindowKeyboard::aScreenReadersNames()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    const auto name = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
    };
    const auto description = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    QCOMPARE(name(p.Image1()), QStringLiteral("Pályatérkép"));
    QTRY_VERIFY(description(p.Image1()).startsWith(QStringLiteral("0 szikla és 0 e-kocka")));
    // With the focus it says how the map is used; the hint line under the
    // map gives the short form, and no tooltip covers the map.
    p.Image1()->setFocus(Qt::TabFocusReason);
    for (const char *key : { "Nyilak: 1 cm", "Shift+nyilak: 10 cm", "Enter vagy Szóköz: szikla", "Shift+F10 vagy Menü: e-kocka",
                             "Alt+nyilak: a kijelölt objektum áthelyezése 1 cm-rel", "Alt+Shift+nyilak: 10 cm-rel" })
        QTRY_VERIFY2(description(p.Image1()).contains(QString::fromUtf8(key)), key);
    QVERIFY(p.Image1()->toolTip().isEmpty());
    QCOMPARE(p.Label5()->text(), QStringLiteral("Nyilak, Enter: szikla, Shift+F10: e-kocka, Alt+nyilak, F1"));
    QVERIFY(p.Label6()->isHidden());
    QHelpEvent resting(QEvent::ToolTip, QPoint(400, 400), p.Image1()->mapToGlobal(QPoint(400, 400)));
    QCoreApplication::sendEvent(p.Image1(), &resting);
    QVERIFY(!QToolTip::isVisible());
    p.StringGrid1()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(p.Label5()->text(), QStringLiteral("szikla: bal egérgomb"));
    QVERIFY(p.Label6()->isVisible());
    QCOMPARE(QAccessible::queryAccessibleInterface(p.Image1())->role(), QAccessible::Canvas);
    QCOMPARE(name(p.StringGrid1()), QStringLiteral("Objektumok"));
    QCOMPARE(name(p.BitBtn4()), QStringLiteral("Súgó"));
    QCOMPARE(p.BitBtn4()->text(), QStringLiteral("???"));
    // The read-outs are named by what they show, and described.
    QCOMPARE(name(p.egerx()), p.egerx()->text());
    QCOMPARE(description(p.egerx()), QStringLiteral("X koordináta"));
    QCOMPARE(description(p.egery()), QStringLiteral("Y koordináta"));
    QCOMPARE(description(p.objektum()), QStringLiteral("Objektum a mutató alatt"));
    QCOMPARE(name(p.Label1()), QStringLiteral("X="));
    // The window is a frame with its title.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(&form());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), form().windowTitle());
    QVERIFY(p.Image1()->focusPolicy() & Qt::TabFocus);
    QVERIFY(QAccessible::queryAccessibleInterface(p.Image1())->state().focusable);
}

void TestWindowKeyboard::theCursorIsAnnounced()
{
    FormProbe p = probe();
    p.setRow(1, { "szikla 1", "402", "400", "10" });
    p.redraw();
    tabToTheMap();
    // Where the cursor stands first, then what the map shows, then its keys.
    const auto described = [&] { return QAccessible::queryAccessibleInterface(p.Image1())->text(QAccessible::Description); };
    QTRY_VERIFY2(described().startsWith(QStringLiteral("X 400, Y 400, szikla 1. 1 szikla és 0 e-kocka. ")),
                 qPrintable(described()));
    QVERIFY(described().endsWith(QStringLiteral("Nyilak: 1 cm, Shift+nyilak: 10 cm; Enter vagy Szóköz: szikla; "
                                                "Shift+F10 vagy Menü: e-kocka; Alt+nyilak: a kijelölt objektum "
                                                "áthelyezése 1 cm-rel, Alt+Shift+nyilak: 10 cm-rel; F1: ezek a "
                                                "billentyűk újra")));
    // How many events a screen reader gets for it is counted through the
    // real AT-SPI bus, in atspi_check: offscreen, Qt sends none.
    QTest::keyClick(p.Image1(), Qt::Key_Right, Qt::ShiftModifier);
    // A move drops the keys: they were heard with the focus.
    QTRY_COMPARE(QAccessible::queryAccessibleInterface(p.Image1())->text(QAccessible::Description),
                 QStringLiteral("X 410, Y 400, Marsi homok. 1 szikla és 0 e-kocka. Kijelölve: szikla 1, X 402, Y 400"));
}

// Only Tab takes the keyboard to the map: a click there places, and what is
// typed next still goes where it went, as the original map took no keys.
void TestWindowKeyboard::aClickLeavesTheKeyboardWhereItWas()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    QCOMPARE(QApplication::focusWidget(), p.StringGrid1());
    p.moveOverMap(100, 100);
    p.press(Qt::RightButton);
    QCOMPARE(p.cell(ObjectTable::Name, 1), QStringLiteral("e-kocka 1"));
    QCOMPARE(QApplication::focusWidget(), p.StringGrid1());
}

void TestWindowKeyboard::theCursorStaysAfterEveryChange_data()
{
    QTest::addColumn<QTestEventList>("keys");
    QTest::addColumn<QString>("under"); // the object read-out after them
    const auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list) {
        QTestEventList events;
        for (const auto &[key, modifiers] : list)
            events.addKeyClick(key, modifiers);
        return events;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    QTest::newRow("Shift+F10") << keys({ { Qt::Key_F10, shift } }) << "e-kocka 1";
    QTest::newRow("Menu") << keys({ { Qt::Key_Menu, none } }) << "e-kocka 1";
    QTest::newRow("Enter") << keys({ { Qt::Key_Return, none } }) << "szikla 1";
    QTest::newRow("Shift+F10, Ctrl+Z") << keys({ { Qt::Key_F10, shift }, { Qt::Key_Z, ctrl } }) << "Marsi homok";
    QTest::newRow("Enter, Ctrl+Z, Ctrl+Y")
            << keys({ { Qt::Key_Return, none }, { Qt::Key_Z, ctrl }, { Qt::Key_Y, ctrl } }) << "szikla 1";
}

// After whatever the keys change, the keyboard's crosshair still shows, and
// the read-out names what is under it now.
void TestWindowKeyboard::theCursorStaysAfterEveryChange()
{
    QFETCH(QTestEventList, keys);
    QFETCH(QString, under);
    FormProbe p = probe();
    tabToTheMap();
    dialogs().inputs << QStringLiteral("25");
    keys.simulate(p.Image1());
    const auto redPixels = [&] { return countPixels(p.Image1()->grab().toImage(), mapstyle::crosshairColour()); };
    QTRY_VERIFY(redPixels() > 1500);
    QTest::qWait(300);
    QVERIFY(redPixels() > 1500);
    QCOMPARE(p.objektum()->text(), under);
    // Past the result it begins with, the description names what is under the cursor now.
    QTRY_VERIFY(QAccessible::queryAccessibleInterface(p.Image1())->text(QAccessible::Description).contains(
            QStringLiteral("Y 400, %1. ").arg(under)));
    QVERIFY(dialogs().errors.isEmpty());
}

// A diameter that is no number is stored as typed and reported once.
void TestWindowKeyboard::oneFailureOneBox()
{
    FormProbe p = probe();
    tabToTheMap();
    dialogs().inputs << QStringLiteral("abc");
    QTest::keyClick(p.Image1(), Qt::Key_Return);
    QTest::qWait(100);
    QCOMPARE(p.cell(ObjectTable::R, 1), QStringLiteral("abc"));
    QCOMPARE(dialogs().errors.size(), 1);
}

// The table's current cell, while the table has the keys, is framed; a
// cell merely selected is not.
void TestWindowKeyboard::theFocusedCellIsFramed()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    QCOMPARE(QApplication::focusWidget(), p.StringGrid1());
    const QRect cell = p.StringGrid1()->visualRect(p.StringGrid1()->currentIndex());
    const QColor ink = p.StringGrid1()->palette().color(QPalette::WindowText);
    const auto framed = [&] { return countPixels(p.StringGrid1()->viewport()->grab(cell).toImage(), ink); };
    QVERIFY2(framed() >= 2 * (cell.width() + cell.height()), qPrintable(QString::number(framed())));
    QTest::keyClick(p.StringGrid1(), Qt::Key_Tab);
    QVERIFY(!p.StringGrid1()->hasFocus());
    QCOMPARE(framed(), 0);
}

// What a save, a load, a placement or an undo did begins the focused
// control's description until the table changes again.
void TestWindowKeyboard::resultsAreTold()
{
    FormProbe p = probe();
    QVERIFY(showActive());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("palya.bin"));
    p.setRow(1, { "szikla 1", "10", "20", "30" });
    const auto description = [](QWidget *widget) {
        return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Description);
    };
    dialogs().files << path;
    // In the table, the focused cell's description tells it.
    const auto cellDescription = [&] {
        return p.StringGrid1()->currentIndex().data(Qt::AccessibleDescriptionRole).toString();
    };
    QTest::keyClick(p.StringGrid1(), Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(cellDescription(), QStringLiteral("Mentve: palya.bin. szikla 1: X 10, Y 20, R 30"));
    p.setRow(2, { "szikla 2", "10", "20", "30" });
    QCOMPARE(cellDescription(), QStringLiteral("szikla 1: X 10, Y 20, R 30"));
    dialogs().files << path;
    QTest::keyClick(p.StringGrid1(), Qt::Key_O, Qt::ControlModifier);
    QTRY_COMPARE(cellDescription(), QStringLiteral("Betöltve: palya.bin. szikla 1: X 10, Y 20, R 30"));
    QCOMPARE(description(p.StringGrid1()), QString());
    // On a button, the result is its description until the table changes.
    p.BitBtn2()->setFocus();
    dialogs().files << path;
    QTest::keyClick(p.BitBtn2(), Qt::Key_Space);
    QTRY_COMPARE(p.BitBtn2()->accessibleDescription(), QStringLiteral("Mentve: palya.bin"));
    p.setRow(3, { "szikla 3", "1", "1", "1" });
    QCOMPARE(p.BitBtn2()->accessibleDescription(), QString());
    p.setRow(3, { "", "", "", "" });
    p.StringGrid1()->setFocus();
    // A sheet printed to a file says where it went; one a printer refused
    // says nothing done, and its box says why.
    dialogs().printers << [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("palya.pdf")));
    };
    QTest::keyClick(p.StringGrid1(), Qt::Key_P, Qt::ControlModifier);
    QTRY_COMPARE(cellDescription(), QStringLiteral("A lapok a(z) palya.pdf fájlba kerültek. szikla 1: X 10, Y 20, R 30"));
    dialogs().printers << [&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(QStringLiteral("nincs-ilyen-nyomtato"));
    };
    QTest::keyClick(p.StringGrid1(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(dialogs().errors.size(), 1);
    QVERIFY2(dialogs().errors.takeFirst().text.startsWith(QStringLiteral("A nyomtatás nem sikerült")),
             qPrintable(dialogs().errors.value(0).text));
    QCOMPARE(cellDescription(), QStringLiteral("A lapok a(z) palya.pdf fájlba kerültek. szikla 1: X 10, Y 20, R 30"));
    tabToTheMap();
    QTest::keyClick(p.Image1(), Qt::Key_Menu);
    QTRY_VERIFY(description(p.Image1()).startsWith(QStringLiteral("e-kocka 1 hozzáadva: X 400, Y 400. ")));
    // Undo and redo say what the step was, and to which object.
    QTest::keyClick(p.Image1(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(description(p.Image1()).startsWith(QStringLiteral("Visszavonva: elhelyezés, e-kocka 1. ")));
    QTest::keyClick(p.Image1(), Qt::Key_Y, Qt::ControlModifier);
    QTRY_VERIFY(description(p.Image1()).startsWith(QStringLiteral("Újra elvégezve: elhelyezés, e-kocka 1. ")));
    QTest::keyClick(p.Image1(), Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(p.Image1(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(description(p.Image1()).startsWith(QStringLiteral("Visszavonva: áthelyezés, szikla 1. ")));
    // The next move is news of its own.
    QTest::keyClick(p.Image1(), Qt::Key_Left);
    QTRY_VERIFY2(description(p.Image1()).startsWith(QStringLiteral("X 399, Y 400, e-kocka 1. 1 szikla és 1 e-kocka")),
                 qPrintable(description(p.Image1())));
    // F1 gives the keys again, and nothing else.
    const QString before = p.cell(ObjectTable::X, 2);
    QTest::keyClick(p.Image1(), Qt::Key_F1);
    QVERIFY(description(p.Image1()).endsWith(QStringLiteral("F1: ezek a billentyűk újra")));
    QCOMPARE(p.cell(ObjectTable::X, 2), before);
    QVERIFY(dialogs().errors.isEmpty());
}

QTEST_MAIN(TestWindowKeyboard)
#include "tst_windowkeyboard.moc"
