#pragma once

#include "support/scriptedprompts.h"
#include "app/fittedlabel.h"
#include "app/mapimage.h"
#include "app/objectgrid.h"
#include "app/displaywindow.h"
#include "app/tform1.h"
#include "support/faultycalls.h"
#include "table/recoverykeeper.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>

#include <QAccessible>
#include <QObject>
#include <QTestEventList>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <initializer_list>
#include <utility>
#include <memory>
#include <optional>

class MapPicture;
class ObjectTable;

// Key clicks, each with its modifiers, as a QTestEventList row.
QTestEventList keyList(std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> list);

// Runs check on the next modal box once it is open, then lets it close.
// A box that never opens fails the test instead of hanging it.
void whenModalOpens(std::function<void(QWidget *)> check);

// The tests' way in to a window: its controls by their object names, its
// handlers through the events and clicks a user gives them.
class FormProbe
{
public:
    explicit FormProbe(MapWindow &form) : m_form(form) {}

    // The controls, by the form's names.
    MapImage *Image1() { return control<MapImage>("Image1"); }
    FittedLabel *egerx() { return control<FittedLabel>("egerx"); }
    FittedLabel *egery() { return control<FittedLabel>("egery"); }
    ObjectGrid *StringGrid1() { return control<ObjectGrid>("StringGrid1"); }
    QPushButton *BitBtn1() { return control<QPushButton>("BitBtn1"); }
    QPushButton *BitBtn2() { return control<QPushButton>("BitBtn2"); }
    FittedLabel *objektum() { return control<FittedLabel>("objektum"); }
    FittedLabel *Label1() { return control<FittedLabel>("Label1"); }
    FittedLabel *Label2() { return control<FittedLabel>("Label2"); }
    FittedLabel *Label3() { return control<FittedLabel>("Label3"); }
    FittedLabel *Label4() { return control<FittedLabel>("Label4"); }
    FittedLabel *Label5() { return control<FittedLabel>("Label5"); }
    FittedLabel *Label6() { return control<FittedLabel>("Label6"); }
    QGroupBox *GroupBox1() { return control<QGroupBox>("GroupBox1"); }
    QPushButton *BitBtn3() { return control<QPushButton>("BitBtn3"); }
    QPlainTextEdit *Memo1() { return control<QPlainTextEdit>("Memo1"); }
    QPushButton *BitBtn4() { return control<QPushButton>("BitBtn4"); }

    ObjectTable &table();
    const MapPicture &map();
    // The surface behind the controls: positions of the controls and of
    // pointer moves over the window are in its coordinates.
    QWidget *clientArea() { return control<QWidget>("client"); }
    QScrollArea *scrollArea() { return control<QScrollArea>("scroll"); }
    QRect geometryInClient(QWidget *widget);
    RecoveryKeeper &recovery();

    QString cell(int column, int row);
    void setRow(int row, const QStringList &cells);

    // A pointer move over the map's picture column and row.
    void moveOverMap(int column, int row);
    // A press and release of button where the pointer last moved over the map.
    void press(Qt::MouseButton button);
    // ??? twice, which draws the map again and leaves the help as it was.
    void redraw();
    void load() { click(BitBtn1()); }
    void save() { click(BitBtn2()); }
    // Pontosság, which the window keeps disabled, enabled for the click.
    void correct();
    void toggleHelp() { click(BitBtn4()); }

private:
    template<class Control>
    Control *control(const char *name)
    {
        auto *found = m_form.findChild<Control *>(QLatin1String(name));
        if (!found)
            qFatal("the window has no control %s", name);
        return found;
    }
    static void click(QPushButton *button);

    MapWindow &m_form;
    std::optional<QPoint> m_lastMove;
};

// A fresh window for every test function, its boxes scripted or Qt's own.
class WindowTestCase : public QObject
{
    Q_OBJECT
protected:
    enum Boxes { ScriptedBoxes, RealBoxes };
    explicit WindowTestCase(Boxes boxes = ScriptedBoxes, MapWindow::Mode mode = MapWindow::Mode::Edit)
        : m_boxes(boxes), m_mode(mode)
    {
    }

    // The system calls the window's loads and saves make: the system's own
    // until a test sets a fault.
    FaultyCalls &calls() { return m_calls; }
    // With scripted boxes only.
    ScriptedDialogs &dialogs() { return *m_dialogs; }
    MapWindow &form() { return *m_form; }
    // With the display's mode only.
    DisplayWindow &display() { return static_cast<DisplayWindow &>(*m_form); }
    FormProbe probe() { return FormProbe(*m_form); }
    // Shows the window and waits until it has the keyboard.
    bool showActive();

protected slots:
    // A test case with an init() of its own calls these from it.
    void init();
    void cleanup();

private:
    Boxes m_boxes;
    MapWindow::Mode m_mode;
    // Each window keeps its recovery file in a data folder of its own.
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    FaultyCalls m_calls;
    std::unique_ptr<MapWindow> m_form;
};
