#pragma once

#include "app/formlayout.h"
#include "table/clock.h"
#include "table/editorcore.h"
#include "table/mapdocument.h"
#include "table/prompts.h"

#include <QPoint>
#include <QString>
#include <QWidget>
#include <memory>

class Announcer;
class ClientArea;
class EditorActions;
class FramePacer;
class MapImage;
class MapPicture;
class ObjectGrid;
class PlacingTool;
class PointerTracking;
class QScrollArea;
class WindowZoom;
struct KindCounts;

// What the editor's window and the display's share: the core, the map
// widget over its picture, the pointer and the placing tool, the zoom, full
// screen, the keys and what a screen reader is told. Each window adds its
// own controls around the map.
class MapWindow : public QWidget
{
    Q_OBJECT
public:
    using Mode = EditorCore::Mode;
    ~MapWindow() override;

    // Loads path as Betöltés does once the window is shown, before anything
    // left in the recovery file is offered.
    void openWhenShown(const QString &path);
    // F11: full screen, also where no window manager honours the request.
    void toggleFullScreen();
    bool fullScreenAsked() const { return m_fullScreen; }
    // Where the window takes its time from: a display's for the marks of
    // what changed and for hiding an idle pointer, and the follower's for
    // its rests; the steady clock unless a test sets its own (null keeps it).
    virtual void useClocks(std::unique_ptr<Clock> marks, std::unique_ptr<Clock> idle,
                           std::unique_ptr<Clock> follow = nullptr);

    static constexpr int ClientWidth = formlayout::ClientWidth;
    static constexpr int ClientHeight = formlayout::ClientHeight;
    // Where the map's top-left corner lies in the client area.
    static constexpr QPoint MapOrigin{ formlayout::MapLeft, formlayout::MapTop };
    // Fitting the window takes the largest step up to 1 at which the layout
    // fits (a display's, the largest of all).
    static constexpr const auto &ZoomSteps = formlayout::ZoomSteps;

protected:
    // dialogs answers the modal boxes, the real Qt boxes when null; calls
    // makes the loads and saves. The window's own constructor adds its
    // controls to client() and then calls finishSetUp().
    MapWindow(Prompts *dialogs, fileio::SystemCalls &calls, Mode mode, QWidget *parent);
    // The map's keys as a screen reader hears them, and the table whose
    // focused cell a result is told in (none on a display).
    void finishSetUp(const QString &mapKeys, ObjectGrid *grid);

    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // The first step of the window's destruction: from here on no control
    // reaches a handler, while the controls themselves still exist.
    void FormDestroy();
    void FormCreate();

    QWidget *client() const;
    qreal zoom() const;
    // Places and sizes the controls, and their fonts, at zoom.
    virtual void layOutControls(qreal zoom);
    // The zoom at which the layout fits room.
    virtual qreal fittingZoom(QSize room) const = 0;

    // The pointer's map position and the object there, shown: the window's
    // read-outs, then (after the hit test, which may open a box) its name.
    virtual void showReadouts(int mapx, int mapy) = 0;
    virtual void showObjectName(const QString &name) = 0;
    // The map took the focus or lost it.
    virtual void mapFocusChanged(bool focused);
    // The pointer moved over the map, the keyboard's cursor moved on it, or
    // the pointer left the map for the rest of the window.
    virtual void pointerMovedOnMap() {}
    virtual void cursorMovedOnMap() {}
    virtual void pointerLeftMap() {}
    // Whether the pointer is hidden for want of moves: no crosshair then.
    virtual bool pointerHidden() const { return false; }
    // Draws the map anew from the table.
    virtual void maprajzol(MapDocument::Failures failures = MapDocument::Failures::Shown) = 0;
    // The tools of the window's own on the map, dropped before the map goes.
    virtual void dropTools() {}
    // The map's description as a screen reader hears it, the result and
    // the keys left to the announcer.
    virtual QString mapDescription() const;

    // The tool took the pointer's move over the map.
    void Image1MouseMove(int column, int row);
    void FormMouseMove(int x, int y);
    // The read-outs, the crosshair and the object's name at the map's
    // position, as a pointer move or the keyboard cursor left it.
    void showPosition();
    // After a drawing of the table: what the map shows, the crosshair kept
    // and the read-outs brought up to date.
    void mapShown(const KindCounts &shown);
    void repaintMap();

    // Betöltés's and Mentés's dialogs, "map.bin" at first; a display loads too.
    FileDialogState OpenDialog1{ FileDialogState::Open };
    FileDialogState SaveDialog1{ FileDialogState::Save };
    std::unique_ptr<Prompts> m_ownDialogs;
    std::unique_ptr<EditorCore> m_core;
    MapDocument *m_document = nullptr;
    Session *m_session = nullptr;
    MapImage *Image1 = nullptr; // the 800 x 800 map
    std::unique_ptr<MapPicture> m_map;
    std::unique_ptr<PointerTracking> m_pointer;
    std::unique_ptr<PlacingTool> m_tool;
    Announcer *m_announcer = nullptr;
    EditorActions *m_actions = nullptr;

private:
    QScrollArea *m_scroll = nullptr;
    ClientArea *m_client = nullptr;
    FramePacer *m_pacer = nullptr;
    WindowZoom *m_zoom = nullptr;
    bool m_shown = false;
    QString m_fileToOpen;
    // What the map shows, for its accessible description, and the name of
    // what lies under the pointer.
    QString m_mapSummary;
    QString m_objectName;
    // Whether F11 (or --full-screen) asked for the whole screen.
    bool m_fullScreen = false;
};
