#pragma once

#include "table/session.h"

class RecoveryKeeper;

// One editing session of a map, without widgets: loading, saving with every
// question that stands between the table and someone else's file, the offer
// of what a stopped editor left, and the decision to close. It asks and
// reports through prompts, which a window answers with its boxes and a test
// with scripted answers.
class MapSession : public Session
{
    Q_OBJECT
public:
    // open and save are the two file dialogs' states, which the session
    // keeps offering the map in hand.
    MapSession(MapDocument &document, FileFollower &follower, RecoveryKeeper &keeper, Prompts &prompts,
               FileDialogState &open, FileDialogState &save, QObject *parent = nullptr);

    bool displaying() const override { return false; }
    // Loads the file it was started with, if any, then offers what a
    // stopped editor left.
    void start(const QString &path) override;
    bool openGiven(const QString &path) override;
    // Whether the window may close now, after asking about unsaved changes.
    // When it may, nothing is left to keep in the recovery file.
    bool mayClose() override;

    // Asks for a file and saves the table there; true once it is saved.
    bool save();
    // Loads path as a chosen file is loaded; a refused file is reported and
    // leaves the table as it was. Returns whether it loaded.
    bool load(const QString &given);
    // Offers what a stopped editor left in the recovery file; true when it
    // was restored.
    bool offerRecovery();
    // The diameter correction: asks whether and by how much, then corrects.
    void correctDiameters();
    // Removes the table's row (1..198) as one step; the rows below move up.
    void deleteRow(int row);
    // Undoes or redoes the last step, and tells which object it was about.
    void undo();
    void redo();

protected:
    QString proposedFile() const override;

private:
    RecoveryKeeper &m_keeper;
    FileDialogState &m_save;
};
