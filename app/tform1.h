#pragma once

#include "app/dialogs.h"
#include "table/failure.h"

#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

class ClientArea;
class QAction;
class QMimeData;
class EntryCache;
class FileFollower;
class FittedLabel;
class FramePacer;
class MapDocument;
class MapImage;
class MapState;
class ObjectGrid;
class RecoveryKeeper;
namespace fileio {
class SystemCalls;
}
class QGroupBox;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// The editor's one window. It owns the controls and turns their events into
// calls on the document, the file follower and the recovery keeper; every
// failure of a handler ends in one error box, and the window goes on.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    // dialogs answers the modal boxes, the real Qt boxes when null; calls
    // makes the loads and saves, the system's own when null.
    explicit TForm1(Dialogs *dialogs = nullptr, fileio::SystemCalls *calls = nullptr, QWidget *parent = nullptr);
    ~TForm1() override;

    // Loads path as Betöltés does once the window is shown, before anything
    // left in the recovery file is offered.
    void openWhenShown(const QString &path);

    static constexpr int ClientWidth = 1145;
    static constexpr int ClientHeight = 841;
    // Where the map's top-left corner lies in the client area.
    static constexpr QPoint MapOrigin{ 15, 15 };

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // The first step of the window's destruction: from here on no control
    // reaches a handler, while the controls themselves still exist.
    void FormDestroy();

private:
    // The controls, in the order the form declares them.
    MapImage *Image1 = nullptr;                        // the 800 x 800 map
    FittedLabel *egerx = nullptr;                      // the pointer's map x
    FittedLabel *egery = nullptr;                      // the pointer's map y
    ObjectGrid *StringGrid1 = nullptr;                 // the object table
    FileDialogState SaveDialog1{ FileDialogState::Save }; // Mentés's dialog, "map.bin" at first
    QPushButton *BitBtn1 = nullptr;                    // Betöltés, loads a map file
    QPushButton *BitBtn2 = nullptr;                    // Mentés, saves the table as a map file
    FileDialogState OpenDialog1{ FileDialogState::Open }; // Betöltés's dialog, "map.bin" at first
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

    void FormCreate();
    void Image1MouseMove(int column, int row);
    void StringGrid1DblClick();
    void FormMouseMove(int x, int y);
    void BitBtn2Click();
    void BitBtn1Click();
    void maprajzol();
    void Image1MouseDown(Qt::MouseButton button);
    void BitBtn3Click();
    void BitBtn4Click();

    // Asks for a file and saves the table there; true once it is saved.
    bool saveMap();
    // What Betöltés does once a file is chosen. Returns whether the file loaded.
    bool loadFile(const QString &path);
    // The one local file a drop brings, or nothing.
    static QString droppedFile(const QMimeData *data);
    void undoStep();
    void redoStep();
    void deleteCurrentRow();
    void showGridMenu(const QPoint &position);
    // Offers what a stopped editor left in the recovery file.
    void offerRecovery();
    QString title() const;
    void createControls();
    // Places and sizes the controls, and their fonts, at zoom.
    void layOutControls(qreal zoom);
    // The largest zoom step at which the layout fits the window, at most 1.
    qreal fittingZoom() const;
    void setZoom(qreal zoom);
    void zoomBy(int steps);
    void zoomToFit();
    void createActions();
    void tableCellChanged(int column, int row);
    void showError(const QString &message);
    void showErrorOnce(RepeatedFailure &failure, const QString &message);
    // Runs a handler's work; a failure it throws is shown in the error box.
    template<class Work> bool guarded(Work &&work);
    void repaintMap();

    std::unique_ptr<Dialogs> m_ownDialogs;
    // Every box goes through here, so the window knows when one is open.
    std::unique_ptr<TrackedDialogs> m_dialogs;
    fileio::SystemCalls *m_calls;
    FramePacer *m_pacer = nullptr;
    QScrollArea *m_scroll = nullptr;
    ClientArea *m_client = nullptr;
    std::unique_ptr<EntryCache> m_entries;
    std::unique_ptr<MapState> m_map;
    // A pointer move's hit test fails on every move over the same bad cell:
    // the box shows that failure once, until the table changes.
    RepeatedFailure m_moveFailure;

    MapDocument *m_document = nullptr;
    FileFollower *m_follower = nullptr;
    RecoveryKeeper *m_keeper = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    QAction *m_deleteRow = nullptr;
    bool m_shown = false;
    QString m_fileToOpen;
    // The view's zoom, and whether it follows the window's size.
    qreal m_zoom = 1;
    bool m_fitting = true;
};
