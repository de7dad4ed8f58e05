#pragma once

#include "app/formlayout.h"
#include "app/screenawake.h"
#include "table/clock.h"
#include "table/editorcore.h"
#include "table/mapdocument.h"
#include "table/prompts.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class Announcer;
class DisplayPanel;
class ClientArea;
class CurrentObjectTool;
class EditorActions;
class FittedLabel;
class FramePacer;
class IdlePointer;
class MapImage;
class MapPicture;
class ObjectGrid;
class PlacingTool;
class PointerTracking;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

// The editor's one window. It owns the controls and turns their events into
// calls on the core and the placing tool, and shows what they report.
class TForm1 : public QWidget
{
    Q_OBJECT
public:
    using Mode = EditorCore::Mode;

    // dialogs answers the modal boxes, the real Qt boxes when null; calls
    // makes the loads and saves, the system's own when null.
    explicit TForm1(Prompts *dialogs = nullptr, fileio::SystemCalls *calls = nullptr, Mode mode = Mode::Edit,
                    QWidget *parent = nullptr);
    ~TForm1() override;

    // Loads path as Betöltés does once the window is shown, before anything
    // left in the recovery file is offered.
    void openWhenShown(const QString &path);
    // F11: full screen, also where no window manager honours the request.
    void toggleFullScreen();
    // Where the window takes its time from: a display's for the marks of
    // what changed and for hiding an idle pointer, and the follower's for
    // its rests; the steady clock unless a test sets its own (null keeps it).
    void useClocks(std::unique_ptr<Clock> marks, std::unique_ptr<Clock> idle, std::unique_ptr<Clock> follow = nullptr);
    // How a display keeps the screen on: the X server and the session bus
    // unless a test sets its own.
    void keepScreenAwake(ScreenAwake::Suspend platform, const QDBusConnection &bus);

    static constexpr int ClientWidth = formlayout::ClientWidth;
    static constexpr int ClientHeight = formlayout::ClientHeight;
    // Where the map's top-left corner lies in the client area.
    static constexpr QPoint MapOrigin{ formlayout::MapLeft, formlayout::MapTop };
    // Fitting the window takes the largest step up to 1 at which the layout
    // fits (a display's, the largest of all).
    static constexpr const auto &ZoomSteps = formlayout::ZoomSteps;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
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
    QLabel *m_status = nullptr;                        // the display's status line, in view mode only

    void FormCreate();
    void Image1MouseMove(int column, int row);
    // The read-outs, the crosshair and the object's name at the map's
    // position, as a pointer move or the keyboard cursor left it.
    void showPosition();
    // The map's description as a screen reader hears it, the result and
    // the keys left to the announcer.
    QString mapDescription() const;
    void placeAtCursor(Qt::MouseButton button);
    // The display's status line and title, as the session reports them.
    void showStatus();
    void showOnDisplay();
    void StringGrid1DblClick();
    void FormMouseMove(int x, int y);
    void BitBtn2Click();
    void BitBtn1Click();
    void maprajzol(MapDocument::Failures failures = MapDocument::Failures::Shown);
    void Image1MouseDown(Qt::MouseButton button);
    void BitBtn3Click();
    void BitBtn4Click();
    // Ctrl+P: the builders' sheet of the table as it stands, printed.
    void printSheet();

    void createControls();
    // Places and sizes the controls, and their fonts, at zoom.
    void layOutControls(qreal zoom);
    // The zoom at which the layout fits the window.
    qreal fittingZoom() const;
    void setZoom(qreal zoom);
    void zoomBy(int steps);
    void zoomToFit();
    void repaintMap();

    std::unique_ptr<Prompts> m_ownDialogs;
    std::unique_ptr<EditorCore> m_core;
    MapDocument *m_document = nullptr;
    Session *m_session = nullptr;
    EditorActions *m_actions = nullptr;
    FramePacer *m_pacer = nullptr;
    QScrollArea *m_scroll = nullptr;
    ClientArea *m_client = nullptr;
    std::unique_ptr<MapPicture> m_map;
    std::unique_ptr<PointerTracking> m_pointer;
    std::unique_ptr<PlacingTool> m_tool;
    std::unique_ptr<CurrentObjectTool> m_current;
    bool m_shown = false;
    // What the map shows, for its accessible description.
    QString m_mapSummary;
    QString m_fileToOpen;
    // The view's zoom, and whether it follows the window's size.
    qreal m_zoom = 1;
    bool m_fitting = true;
    // Whether F11 (or --full-screen) asked for the whole screen.
    bool m_fullScreen = false;
    // A display's: the screen kept on while it is shown, the pointer hidden when idle.
    ScreenAwake *m_awake = nullptr;
    Announcer *m_announcer = nullptr;
    DisplayPanel *m_panel = nullptr;
    QLabel *m_pointerName = nullptr;
    bool m_pointerMoved = false;
    IdlePointer *m_idle = nullptr;
};
