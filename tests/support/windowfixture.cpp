/*
 * Gives each test function a window of its own and drives it as a user would. init() sets up a
 * private data folder, the boxes and the system calls before it builds the window, and cleanup()
 * takes them down again. FormProbe finds the controls by object name and sends them mouse events,
 * while whenModalOpens answers a box from a timer, which goes on firing inside the box's own event
 * loop. It must therefore be called before the action that opens the box.
 */
#include "support/windowfixture.h"

#include "app/clientarea.h"
#include "app/objectgrid.h"
#include "app/mapimage.h"
#include "mapview/mappicture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QTimer>

QTestEventList keyList(std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list)
{
    QTestEventList events;
    for (const auto &[key, modifiers] : list)
        events.addKeyClick(key, modifiers);
    return events;
}

void whenModalOpens(std::function<void(QWidget *)> check)
{
    auto *timer = new QTimer;
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, check] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped before check runs: a check that spins the event loop would otherwise be
            // entered again for the same box.
            timer->stop();
            timer->deleteLater();
            // Turns null if check closes and deletes the box, so the test below does not touch a
            // dead widget.
            QPointer<QWidget> box = modal;
            check(modal);
            // A check that failed before answering must not leave the box open.
            if (auto *dialog = qobject_cast<QDialog *>(box.data()); dialog && dialog->isVisible())
                QTimer::singleShot(0, dialog, &QDialog::reject);
        } else if (++*waited > 500) {
            // Reached on the 501st poll without a box, about five seconds at 10 ms each.
            timer->stop();
            timer->deleteLater();
            qWarning("no modal box opened");
        }
    });
    timer->start(10);
}

ObjectTable &FormProbe::table()
{
    // Through the core: a display shows no table.
    auto *core = m_form.findChild<EditorCore *>();
    if (!core)
        qFatal("the window has no core");
    return core->document().table();
}

const MapPicture &FormProbe::map()
{
    return Image1()->map();
}

QRect FormProbe::geometryInClient(QWidget *widget)
{
    // mapTo needs the client area to be an ancestor of the widget.
    return QRect(widget->mapTo(clientArea(), QPoint(0, 0)), widget->size());
}

RecoveryKeeper &FormProbe::recovery()
{
    auto *keeper = m_form.findChild<RecoveryKeeper *>();
    if (!keeper)
        qFatal("the window keeps no recovery file");
    return *keeper;
}

QString FormProbe::cell(int column, int row)
{
    return table().cell(column, row);
}

void FormProbe::setRow(int row, const QStringList &cells)
{
    // Columns past the end of cells keep what they held.
    for (int column = 0; column < cells.size(); ++column)
        table().setCell(column, row, cells[column]);
}

void FormProbe::moveOverMap(int column, int row)
{
    MapImage *image = Image1();
    const QPointF at = image->positionOf(QPoint(column, row));
    // Kept for press(), which clicks at this point.
    m_lastMove = at.toPoint();
    QMouseEvent move(QEvent::MouseMove, at, image->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Delivered at once, not queued, so the move has been handled when this returns.
    QApplication::sendEvent(image, &move);
}

void FormProbe::press(Qt::MouseButton button)
{
    // Where this probe moved the pointer last, else where the read-outs say
    // it was (a display has none).
    const QPoint at = m_lastMove ? *m_lastMove
                                 : Image1()->positionOf(QPoint(egerx()->text().toInt(),
                                                               mapstyle::Size - egery()->text().toInt())).toPoint();
    QTest::mousePress(Image1(), button, {}, at);
    QTest::mouseRelease(Image1(), button, {}, at);
}

void FormProbe::redraw()
{
    click(BitBtn4());
    click(BitBtn4());
}

void FormProbe::correct()
{
    QPushButton *button = BitBtn3();
    // Qt drops clicks on a disabled button. The old state is put back afterwards, even if the
    // click itself changed it.
    const bool enabled = button->isEnabled();
    button->setEnabled(true);
    click(button);
    button->setEnabled(enabled);
}

void FormProbe::click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

bool WindowTestCase::showActive()
{
    m_form->show();
    return QTest::qWaitForWindowActive(m_form.get());
}

void WindowTestCase::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    // Set before the window is built, so that a data path it looks up then lies in this test's
    // folder.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_data->path()));
    m_dialogs = std::make_unique<ScriptedDialogs>();
    // One fixture object serves all the test functions, so faults set by the last one are cleared
    // here.
    m_calls = FaultyCalls();
    Prompts *boxes = m_boxes == ScriptedBoxes ? m_dialogs.get() : nullptr;
    if (m_mode == MapWindow::Mode::Display)
        m_form = std::make_unique<DisplayWindow>(boxes, m_calls);
    else
        m_form = std::make_unique<TForm1>(boxes, m_calls);
    // Room for the whole layout, as on a screen the size the window was laid
    // out for: the view shows it at 100 %.
    m_form->resize(TForm1::ClientWidth, TForm1::ClientHeight);
}

void WindowTestCase::cleanup()
{
    // The window goes first: it was given a plain pointer to the dialogs, and its data folder
    // should still be there while it closes.
    m_form.reset();
    m_dialogs.reset();
    m_data.reset();
}
