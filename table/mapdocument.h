#pragma once

#include "table/fileio.h"
#include "table/objecttable.h"
#include "table/objecttablemodel.h"
#include "table/recovery.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QScopeGuard>
#include <QString>
#include <QUndoStack>
#include <QVector>
#include <optional>
#include <type_traits>

class MapFormat;

// The map being edited: the object table, which it owns, with its history,
// the cells last loaded or saved, and the files this editor read or wrote.
// Every change to the table goes through here, so each is one step of the
// history and asks once for the map to be drawn again.
class MapDocument : public QObject
{
    Q_OBJECT
public:
    // calls make every load and save. The table starts with its header row
    // and no entry, and counts as saved.
    explicit MapDocument(fileio::SystemCalls &calls, QObject *parent = nullptr);

    // The steps the history keeps; older ones are forgotten.
    static constexpr int UndoLimit = 1000;

    // Whether a redraw shows what stops it (a cell that is no integer) at
    // once, or leaves it for the next drawing to show.
    enum class Failures { Shown, Deferred };
    Q_ENUM(Failures)

    ObjectTableModel &table() { return m_table; }
    const ObjectTableModel &table() const { return m_table; }
    QUndoStack *undoStack() { return &m_history; }
    // How the document's map files are written and read.
    const MapFormat &format() const { return m_format; }
    // The calls every file call of the editor's goes through.
    fileio::SystemCalls &calls() const { return m_calls; }

    // What a piece of work on the table made of it.
    enum class Step {
        Drawn, // a step of the history that redraws the map, as do its undo and redo
        Quiet, // a step that redraws nothing, nor do its undo and redo
        None,  // nothing to record
    };

    // Runs work on the table. When it returns true (or Step::Drawn), what
    // it changed becomes one step of the history named text, and the map is
    // asked to be drawn again; Step::Quiet records it without any redraw;
    // when it returns false (Step::None) or throws, nothing is recorded.
    // A read-only document (a display's) refuses every edit: edit() and
    // recordCellEdit() change nothing, and no view can write a cell. Loads
    // still replace the table, and are kept in no history.
    template<class Work>
    bool edit(const QString &text, Work &&work, Failures failures = Failures::Shown)
    {
        if (m_readOnly)
            return false;
        emit editStarting();
        return change(text, std::forward<Work>(work), failures);
    }
    // As edit(), but the step joins the one before it when that one was
    // made with the same key and nothing came between: a run of small moves
    // of one object is one step.
    template<class Work>
    bool editJoining(const QString &text, quint64 key, Work &&work)
    {
        m_joinKey = key;
        const auto done = qScopeGuard([this] { m_joinKey.reset(); });
        return edit(text, std::forward<Work>(work));
    }
    void setReadOnly(bool readOnly);
    // Whether an edit is running, its table half changed (a placement waits
    // on its diameter box with the new row's name written): whatever reads
    // the table meanwhile, for a focus change or a screen reader, reads
    // nothing of it.
    bool isEditing() const { return m_editBefore != nullptr; }
    // Asks for the map to be drawn again with the table as it is.
    void requestRedraw() { emit redrawRequested(Failures::Shown); }
    // A cell editor closed on one cell: its typing is one step of the history,
    // whose undo and redo do not ask for a redraw, as typing does not.
    void recordCellEdit(int column, int row, const QString &before, const QString &after);

    // Loads the map file at path as one step. Throws Failure with the table
    // as it was. Returns the file's bytes.
    QByteArray load(const QString &path);
    // The bytes of a map file at path that were read already, as one step.
    // Throws Failure with the table as it was. resolved is path with its
    // links resolved, found where resolving it cannot hold the window (a
    // share that hangs), or a URL as it is; when empty, path is resolved here.
    void reload(const QString &path, const QByteArray &bytes, const QString &resolved = QString());
    // Saves the table at path. Throws Failure with nothing changed. Returns
    // a warning for a save that is in place but not synced, else nothing.
    // What the file holds counts as saved; rows it leaves out do not.
    QString save(const QString &path);
    // Takes what a stopped editor left, as one step; the cells saved stay
    // what this editor last loaded or saved. Work stopped mid-typing may
    // hold a row not yet drawable: its box would come before the restored
    // table is even seen, so its redraw leaves the failure to the next one.
    void restore(const recovery::Contents &contents);
    // What the recovery file holds for the table now: while an edit runs,
    // the table as it was before it.
    recovery::Contents recoveryContents() const;
    // Whether the table as the recovery file holds it differs from what was
    // last loaded or saved.
    bool hasUnsavedWork() const;

    // The table as it is now counts as saved.
    void markSaved();
    // Whether the cells differ from what was last loaded or saved.
    bool isModified() const;

    // Whether path is a file this editor loaded or saved whose content has changed since.
    // One that is there but cannot be read counts as changed, and
    // unreadable, when given, takes why.
    bool changedOnDisk(const QString &path, QString *unreadable = nullptr) const;
    // Whether this editor loaded or saved the file at path.
    bool knows(const QString &path) const;
    // What this editor last read from or wrote to the file whose path,
    // with its links resolved, is resolved; or nothing.
    QByteArray knownBytes(const QString &resolved) const { return m_knownFiles.value(resolved); }
    // The file last loaded or saved, or the one a restored session came from.
    QString lastFile() const { return m_lastFile; }

signals:
    // An edit is about to start: typing a cell editor still holds is
    // recorded now, as it came first.
    void editStarting();
    // The table was saved to a file.
    void saved();
    // The table changed by a step, its undo or its redo.
    void redrawRequested(MapDocument::Failures failures);
    // A cell's text changed, typed, written by a step, undone or redone.
    void cellChanged(int column, int row);

private:
    // What edit() does, for loads too.
    template<class Work>
    bool change(const QString &text, Work &&work, Failures failures = Failures::Shown)
    {
        const QVector<QString> before = m_table.cells();
        // While the work runs (and waits on a box) the table is half
        // changed: what is kept of it meanwhile is the table before.
        m_editBefore = &before;
        const auto done = qScopeGuard([this] { m_editBefore = nullptr; });
        Step step;
        if constexpr (std::is_same_v<decltype(work()), Step>)
            step = work();
        else
            step = work() ? Step::Drawn : Step::None;
        if (step == Step::None)
            return false;
        record(text, before, step == Step::Drawn);
        if (step == Step::Drawn)
            emit redrawRequested(failures);
        return true;
    }
    void record(const QString &text, const QVector<QString> &before, bool redraws);
    // The table as it stands between edits: while one runs, as it was before it.
    QVector<QString> settledCells() const { return m_editBefore ? *m_editBefore : m_table.cells(); }
    void remember(const QString &path, const QByteArray &bytes, const QString &resolved);

    ObjectTableModel m_table;
    fileio::SystemCalls &m_calls;
    const MapFormat &m_format;
    QUndoStack m_history;
    QVector<QString> m_savedCells;
    const QVector<QString> *m_editBefore = nullptr;
    // By canonical path, with what was read or written.
    QHash<QString, QByteArray> m_knownFiles;
    QString m_lastFile;
    // m_lastFile resolved when it was loaded or saved: the recovery file
    // is written after a version from a share, without a call on it.
    QString m_lastResolved;
    bool m_readOnly = false;
    std::optional<quint64> m_joinKey;
};
