#pragma once

#include "app/dialogs.h"
#include "app/fittedlabel.h"
#include "app/mapimage.h"
#include "app/objectgrid.h"
#include "app/tform1.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class MapState;
class ObjectTable;
class QScrollArea;

// Answers the window's modal boxes from queues and records what was asked.
class ScriptedDialogs : public Dialogs
{
public:
    struct Asked
    {
        QString title, prompt, initial;
    };
    struct Box
    {
        QString caption, text;
    };

    QStringList inputs;                  // empty: the box is cancelled
    QList<bool> confirms;                // empty: No
    QList<Answer> saveAnswers;           // empty: Cancel
    QList<bool> answers;                 // for ask(); empty: No
    QList<std::optional<QString>> files; // empty or nullopt: cancelled
    std::function<void()> whileAsking;   // runs while an input box is "open"
    std::function<void()> onError;       // runs while an error box is "open"

    QList<Asked> asked;
    QStringList confirmed;
    QList<Box> savePrompts;
    QList<Box> questions;
    QStringList offered;
    QList<Box> errors;

    QString inputBox(QWidget *, const QString &title, const QString &prompt, const QString &initial) override;
    bool confirm(QWidget *, const QString &message) override;
    Answer askToSave(QWidget *, const QString &caption, const QString &message) override;
    bool ask(QWidget *, const QString &caption, const QString &message) override;
    bool execute(QWidget *, FileDialogState &dialog) override;
    void errorBox(QWidget *, const QString &caption, const QString &text) override;
};

// Runs check on the next modal box once it is open, then lets it close.
// A box that never opens fails the test instead of hanging it.
void whenModalOpens(std::function<void(QWidget *)> check);

// The tests' way in to the window's handlers and the state behind them.
class FormProbe
{
public:
    explicit FormProbe(TForm1 &form) : m_form(form) {}

    // The controls, by the form's names.
    MapImage *Image1() { return m_form.Image1; }
    FittedLabel *egerx() { return m_form.egerx; }
    FittedLabel *egery() { return m_form.egery; }
    ObjectGrid *StringGrid1() { return m_form.StringGrid1; }
    FileDialogState &SaveDialog1() { return m_form.SaveDialog1; }
    QPushButton *BitBtn1() { return m_form.BitBtn1; }
    QPushButton *BitBtn2() { return m_form.BitBtn2; }
    FileDialogState &OpenDialog1() { return m_form.OpenDialog1; }
    FittedLabel *objektum() { return m_form.objektum; }
    FittedLabel *Label1() { return m_form.Label1; }
    FittedLabel *Label2() { return m_form.Label2; }
    FittedLabel *Label3() { return m_form.Label3; }
    FittedLabel *Label4() { return m_form.Label4; }
    FittedLabel *Label5() { return m_form.Label5; }
    FittedLabel *Label6() { return m_form.Label6; }
    QGroupBox *GroupBox1() { return m_form.GroupBox1; }
    QPushButton *BitBtn3() { return m_form.BitBtn3; }
    QPlainTextEdit *Memo1() { return m_form.Memo1; }
    QPushButton *BitBtn4() { return m_form.BitBtn4; }

    ObjectTable &table();
    MapState &map();
    // The surface behind the controls: positions of the controls and of
    // pointer moves over the window are in its coordinates.
    QWidget *clientArea();
    QScrollArea *scrollArea();
    QRect geometryInClient(QWidget *widget);

    QString cell(int column, int row);
    void setRow(int row, const QStringList &cells);

    void moveOverMap(int column, int row) { m_form.Image1MouseMove(column, row); }
    void press(Qt::MouseButton button) { m_form.Image1MouseDown(button); }
    void redraw() { m_form.maprajzol(); }
    void load() { m_form.BitBtn1Click(); }
    void save() { m_form.BitBtn2Click(); }
    void correct() { m_form.BitBtn3Click(); }
    void toggleHelp() { m_form.BitBtn4Click(); }
    void destroy() { m_form.FormDestroy(); }
    // The system calls the window's loads and saves make.
    void setSystemCalls(fileio::SystemCalls &calls) { m_form.m_calls = &calls; }
    void writeRecovery() { m_form.writeRecovery(); }

private:
    TForm1 &m_form;
};

// A fresh window for every test function, its boxes scripted or Qt's own.
class WindowTestCase : public QObject
{
    Q_OBJECT
protected:
    enum Boxes { ScriptedBoxes, RealBoxes };
    explicit WindowTestCase(Boxes boxes = ScriptedBoxes) : m_boxes(boxes) {}

    // With scripted boxes only.
    ScriptedDialogs &dialogs() { return *m_dialogs; }
    TForm1 &form() { return *m_form; }
    FormProbe probe() { return FormProbe(*m_form); }
    // Shows the window and waits until it has the keyboard.
    bool showActive();

protected slots:
    // A test case with an init() of its own calls these from it.
    void init();
    void cleanup();

private:
    Boxes m_boxes;
    // Each window keeps its recovery file in a data folder of its own.
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    std::unique_ptr<TForm1> m_form;
};
