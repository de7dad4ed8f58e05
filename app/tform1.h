#pragma once

#include "app/mapwindow.h"

#include <memory>

class CurrentObjectTool;
class FittedLabel;
class ObjectGrid;
class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// The editor's window: the map, the read-outs under it, the object table
// and the buttons beside it; their events become calls on the core and the
// tools, and what those report is shown here.
class TForm1 : public MapWindow
{
    Q_OBJECT
public:
    // dialogs answers the modal boxes, the real Qt boxes when null; calls
    // makes the loads and saves.
    TForm1(Prompts *dialogs, fileio::SystemCalls &calls, QWidget *parent = nullptr);
    ~TForm1() override;

protected:
    void layOutControls(qreal zoom) override;
    // The editor grows no larger than laid out.
    qreal fittingZoom(QSize room) const override;
    void showReadouts(int mapx, int mapy) override;
    void showObjectName(const QString &name) override;
    void mapFocusChanged(bool focused) override;
    QString mapDescription() const override;
    void maprajzol(MapDocument::Failures failures = MapDocument::Failures::Shown) override;
    void dropTools() override;

private:
    // The controls, in the order the form declares them (Image1 is the
    // window's, the dialogs' states too).
    FittedLabel *egerx = nullptr;                      // the pointer's map x
    FittedLabel *egery = nullptr;                      // the pointer's map y
    ObjectGrid *StringGrid1 = nullptr;                 // the object table
    QPushButton *BitBtn1 = nullptr;                    // Betöltés, loads a map file
    QPushButton *BitBtn2 = nullptr;                    // Mentés, saves the table as a map file
    FittedLabel *objektum = nullptr;                   // the name of the object under the pointer
    FittedLabel *Label1 = nullptr;                     // "X=" before egerx
    FittedLabel *Label2 = nullptr;                     // "0,0" at the map's bottom-left corner
    FittedLabel *Label3 = nullptr;                     // "800,800" at the map's top-right corner
    FittedLabel *Label4 = nullptr;                     // "Y=" before egery
    FittedLabel *Label5 = nullptr;                     // "szikla: bal egérgomb", how to place a rock
    FittedLabel *Label6 = nullptr;                     // "e-kocka: jobb egérgomb", how to place an e-cube
    QGroupBox *GroupBox1 = nullptr;                    // the frame "Térkép" around the three buttons
    QPushButton *BitBtn3 = nullptr;                    // Pontosság, the diameter correction, disabled
    QPlainTextEdit *Memo1 = nullptr;                   // the help text over the map, hidden at first
    QPushButton *BitBtn4 = nullptr;                    // "???", shows and hides the help text

    void createControls();
    void StringGrid1DblClick();
    void BitBtn2Click();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn4Click();

    std::unique_ptr<CurrentObjectTool> m_current;
};
