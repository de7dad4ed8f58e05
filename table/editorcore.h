#pragma once

#include "table/fileio.h"
#include "table/filefollower.h"
#include "table/mapdocument.h"
#include "table/displaysession.h"
#include "table/mapsession.h"
#include "table/prompts.h"
#include "table/recoverykeeper.h"

#include <QObject>
#include <QString>

// The editor without its window: the document with its table, the
// follower, the recovery keeper and the session, built in their order and
// given the same system calls and the same boxes. A window builds one,
// hands it its events and shows what it reports; a test builds one as the
// window does.
class EditorCore : public QObject
{
    Q_OBJECT
public:
    // Editing, or a read-only display of one map file for the ground centre.
    enum class Mode { Edit, Display };

    // boxes answers every box the core opens; calls make every file call;
    // open and save are the two file dialogs' states. The recovery file is
    // kept in recoveryFolder, never for a display.
    EditorCore(Prompts &boxes, fileio::SystemCalls &calls, Mode mode, FileDialogState &open, FileDialogState &save,
               const QString &recoveryFolder = RecoveryKeeper::defaultFolder(), QObject *parent = nullptr);

    bool displaying() const { return m_mode == Mode::Display; }

    MapDocument &document() { return m_document; }
    FileFollower &follower() { return m_follower; }
    RecoveryKeeper &keeper() { return m_keeper; }
    // The session the window works with: an editing one, or a display's.
    Session &session() { return m_editing ? static_cast<Session &>(*m_editing) : *m_display; }
    // The one it is, the other null.
    MapSession *editing() { return m_editing; }
    DisplaySession *display() { return m_display; }
    Prompts &prompts() { return m_prompts; }

    // What the editor does once its window is shown, with the file it was
    // given to start with, if any.
    void start(const QString &path) { session().start(path); }

private:
    Mode m_mode;
    TrackedPrompts m_prompts;
    MapDocument m_document;
    RecoveryKeeper m_keeper;
    FileFollower m_follower;
    MapSession *m_editing = nullptr;
    DisplaySession *m_display = nullptr;
};
