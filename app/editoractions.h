#pragma once

#include <QObject>
#include <QPoint>

class EditorCore;
class ObjectGrid;
class QAction;
class QWidget;

// The window's actions and their keys: undo, redo and row deletion on the
// document, Mentés and Betöltés on the session, and the keys the window
// itself answers (full screen, zoom, quit), whose signals it connects. A
// display's document takes no edit, so its editing actions stay disabled,
// and it has no table: grid is null, and there is no row deletion.
class EditorActions : public QObject
{
    Q_OBJECT
public:
    EditorActions(EditorCore &core, ObjectGrid *grid, QWidget *window);

    QAction *undo() const { return m_undo; }
    QAction *redo() const { return m_redo; }
    QAction *deleteRow() const { return m_deleteRow; }
    // The grid's context menu, at position in its viewport.
    void showGridMenu(const QPoint &position);

signals:
    void fullScreenToggled();
    // Ctrl++ and Ctrl+- by a step, Ctrl+0 back to fitting the window.
    void zoomed(int steps);
    void zoomedToFit();
    // Ctrl+P.
    void printRequested();

private:
    QAction *shortcut(const char *key);

    EditorCore &m_core;
    ObjectGrid *m_grid;
    QWidget *m_window;
    QAction *m_undo;
    QAction *m_redo;
    QAction *m_deleteRow = nullptr;
};
