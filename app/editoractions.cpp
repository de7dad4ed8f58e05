#include "app/editoractions.h"

#include "app/objectgrid.h"
#include "table/editorcore.h"

#include <QAction>
#include <QMenu>
#include <QUndoStack>
#include <QWidget>

EditorActions::EditorActions(EditorCore &core, ObjectGrid *grid, QWidget *window)
    : QObject(window), m_core(core), m_grid(grid), m_window(window)
{
    // The window's own actions rather than the stack's: their texts stay as
    // the menu shows them, and an open cell editor keeps its own undo.
    m_undo = new QAction(QStringLiteral("Visszavonás"), window);
    m_undo->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    m_redo = new QAction(QStringLiteral("Mégis"), window);
    m_redo->setShortcuts({ QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z")) });
    window->addAction(m_undo);
    window->addAction(m_redo);
    m_undo->setEnabled(false);
    m_redo->setEnabled(false);
    if (!core.displaying()) {
        QUndoStack *history = core.document().undoStack();
        connect(history, &QUndoStack::canUndoChanged, m_undo, &QAction::setEnabled);
        connect(history, &QUndoStack::canRedoChanged, m_redo, &QAction::setEnabled);
        // An open cell editor undoes its own typing.
        connect(m_undo, &QAction::triggered, this, [this] {
            if (!m_grid->openEditor())
                m_core.editing()->undo();
        });
        connect(m_redo, &QAction::triggered, this, [this] {
            if (!m_grid->openEditor())
                m_core.editing()->redo();
        });
        m_deleteRow = new QAction(QStringLiteral("Sor törlése"), grid);
        m_deleteRow->setShortcut(QKeySequence(QStringLiteral("Ctrl+Del")));
        // In an open cell editor the key is the editor's.
        m_deleteRow->setShortcutContext(Qt::WidgetShortcut);
        grid->addAction(m_deleteRow);
        connect(m_deleteRow, &QAction::triggered, this, [this] {
            if (!m_grid->openEditor() && m_grid->currentRow() >= 0)
                m_core.editing()->deleteRow(m_grid->currentRow() + 1);
        });
        grid->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(grid, &QWidget::customContextMenuRequested, this, &EditorActions::showGridMenu);
        // The desktop's keys for the buttons and the close box; the buttons
        // themselves show no accelerator.
        connect(shortcut("Ctrl+S"), &QAction::triggered, core.editing(), &MapSession::save);
    }
    connect(shortcut("F11"), &QAction::triggered, this, &EditorActions::fullScreenToggled);
    connect(shortcut("Ctrl+O"), &QAction::triggered, &core.session(), &Session::open);
    connect(shortcut("Ctrl+Q"), &QAction::triggered, window, &QWidget::close);
    connect(shortcut("Ctrl+P"), &QAction::triggered, this, &EditorActions::printRequested);
    // The view's zoom, as image programs have it; Ctrl+= for keyboards
    // where + needs Shift.
    connect(shortcut("Ctrl++"), &QAction::triggered, this, [this] { emit zoomed(1); });
    connect(shortcut("Ctrl+="), &QAction::triggered, this, [this] { emit zoomed(1); });
    connect(shortcut("Ctrl+-"), &QAction::triggered, this, [this] { emit zoomed(-1); });
    connect(shortcut("Ctrl+0"), &QAction::triggered, this, &EditorActions::zoomedToFit);
}

QAction *EditorActions::shortcut(const char *key)
{
    auto *action = new QAction(m_window);
    action->setShortcut(QKeySequence(QLatin1String(key)));
    m_window->addAction(action);
    return action;
}

void EditorActions::showGridMenu(const QPoint &position)
{
    QMenu menu(m_window);
    menu.addAction(m_undo);
    menu.addAction(m_redo);
    menu.addSeparator();
    menu.addAction(m_deleteRow);
    menu.exec(m_grid->viewport()->mapToGlobal(position));
}
