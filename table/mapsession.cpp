/*
 * Carries out the editor's commands on a map document: opening, saving, undo, recovery, closing
 * and two edits of the table. Saving and loading settle the file's name first, then work on the
 * document, and only after success point the follower at the file and have the recovery file
 * written, so that all of them mean the same file. The save dialog's state carries the name
 * offered next, which a load, a save or a recovery updates. The boolean results tell whether a
 * command went through, and closing relies on the one from saving.
 */
#include "table/mapsession.h"

#include "table/tablecommand.h"

#include "table/correction.h"
#include "table/fileio.h"
#include "table/filefollower.h"
#include "table/intconv.h"
#include "table/mapdocument.h"
#include "table/recoverykeeper.h"
#include "table/rowedit.h"

#include <QFileInfo>
#include <QUndoStack>

MapSession::MapSession(MapDocument &document, FileFollower &follower, RecoveryKeeper &keeper, Prompts &prompts,
                       FileDialogState &open, FileDialogState &save, QObject *parent)
    : Session(document, follower, prompts, open, parent), m_keeper(keeper), m_save(save)
{
    m_follower.setQuestion([this](const QString &path) {
        // Enter keeps the table: the question may take a key meant for a cell.
        return ask(QStringLiteral("A(z) %1 megváltozott a lemezen. Betöltsem az új változatot?").arg(path),
                   Prompts::Answer::No);
    });
    connect(&m_follower, &MapSource::failed, this,
            [this](const QString &message) { showError(tableUnchanged(message, m_follower.path())); });
    connect(&m_follower, &FileFollower::shrank, this, [this](const QString &message) { showNotice(message); });
    // A reload brings in a new table as a load does, so the recovery file is written after it too.
    connect(&m_follower, &FileFollower::reloaded, &m_keeper, &RecoveryKeeper::write);
    connect(&m_keeper, &RecoveryKeeper::failed, this, &MapSession::showError);
    connect(&m_keeper, &RecoveryKeeper::moved, this, [this](const QString &message) { showNotice(message); });
}

bool MapSession::save()
{
    // With an empty name in row 5 and three rows below it, the question names row 5 and 3 rows.
    // After a yes those rows stay in the table and still count as unsaved.
    const HiddenRows hidden = hiddenRows(m_document.table());
    if (hidden.count > 0
        && !ask(QStringLiteral("A(z) %1. sor neve üres, ezért az alatta levő %2 sor nem kerül a fájlba. Mentsem így?")
                        .arg(hidden.endRow)
                        .arg(hidden.count)))
        return false;
    // The dialog works on m_save itself. Cancelling puts this name back, even after a round whose
    // name was turned down at the question about replacing.
    const QString proposed = m_save.fileName;
    QString path;
    for (;;) {
        if (!m_prompts.execute(m_save)) {
            m_save.fileName = proposed;
            return false;
        }
        // One name for the file from here on, whatever the working folder becomes.
        path = m_save.fileName = fileio::absolutePath(m_save.fileName);
        // Another file of that name, perhaps another team's map, is not
        // replaced unasked; No goes back to the dialog for another name.
        if (!fileio::exists(path, m_document.calls()) || m_document.knows(path)
            || ask(QStringLiteral("A(z) %1 már létezik. Lecseréljem?").arg(path), Prompts::Answer::No))
            break;
    }
    // Asked exactly when someone else wrote a newer version, or one that
    // cannot be read now may be one: Enter keeps it.
    QString unreadable;
    // The loop asks about a file the document does not know, this about one it does:
    // changedOnDisk() is false for a file never loaded or saved here, so a plain replacement is
    // not asked about twice.
    if (m_document.changedOnDisk(path, &unreadable)
        && !ask(unreadable.isEmpty()
                        ? QStringLiteral("A(z) %1 tartalma megváltozott, mióta betöltöttem vagy mentettem. Felülírjam?")
                                  .arg(path)
                        : QStringLiteral("A(z) %1 fájlt nem sikerült elolvasni (%2); lehet, hogy megváltozott. "
                                         "Felülírjam?")
                                  .arg(path, unreadable),
                Prompts::Answer::No))
        return false;
    // Looked up before the save, as the failure message is built from whether a file was there
    // beforehand.
    const bool existed = fileio::exists(path, m_document.calls());
    QString warning;
    try {
        warning = m_document.save(path);
    } catch (const Failure &failure) {
        showError(notWritten(QStringLiteral("A(z) %1 mentése").arg(path), existed, failure.message()));
        return false;
    }
    m_follower.follow(path);
    m_keeper.write();
    tell(QStringLiteral("Mentve: %1").arg(QFileInfo(path).fileName()));
    // The new map is in place: a warning, not an error.
    if (!warning.isEmpty())
        showNotice(QStringLiteral("%1: %2").arg(path, warning), Prompts::Severity::Warning);
    return true;
}

namespace {

QString aboutStep(const QUndoCommand *step)
{
    // The cast gives null for a step of another class, which is then told by its plain text. The
    // step itself must not be null, which the callers ensure with canUndo() and canRedo().
    const auto *command = dynamic_cast<const TableCommand *>(step);
    return command ? command->about() : step->text();
}

} // namespace

void MapSession::undo()
{
    QUndoStack *history = m_document.undoStack();
    if (!history->canUndo())
        return;
    // index() counts the steps done: at 3, undo takes back command(2). The text is fetched first
    // because undo() lowers the index.
    const QString about = aboutStep(history->command(history->index() - 1));
    history->undo();
    tell(QStringLiteral("Visszavonva: %1").arg(about));
}

void MapSession::redo()
{
    QUndoStack *history = m_document.undoStack();
    if (!history->canRedo())
        return;
    history->redo();
    // redo() has already raised the index, so the step just redone is the one before it.
    tell(QStringLiteral("Újra elvégezve: %1").arg(aboutStep(history->command(history->index() - 1))));
}

bool MapSession::load(const QString &given)
{
    // One name for the file from here on: saving, following and the
    // recovery file all mean the file the user meant now.
    const QString path = fileio::absolutePath(given);
    // After a failed load the save name, the follower and the recovery file stay with the earlier
    // map.
    if (!loadFile(path))
        return false;
    // The map in hand is what Mentés offers.
    m_save.fileName = path;
    m_follower.follow(path);
    m_keeper.write();
    return true;
}

bool MapSession::openGiven(const QString &path)
{
    // Set before loading, so the open dialog keeps this name even when the load fails.
    m_open.fileName = fileio::absolutePath(path);
    return load(m_open.fileName);
}

bool MapSession::offerRecovery()
{
    const auto askToRestore = [this](int filledRows) {
        return ask(QStringLiteral("Az előző futás nem mentett adatai megmaradtak (%1 kitöltött sor). "
                                  "Visszaállítsam őket?")
                           .arg(filledRows));
    };
    const std::optional<recovery::Contents> left =
            m_keeper.offer(askToRestore, [this](const QString &message) { showError(message); });
    if (!left)
        return false;
    m_document.restore(*left);
    // Recovered contents that name no file leave lastFile() as it was, so this may be the file
    // start() has just opened.
    if (!m_document.lastFile().isEmpty())
        m_open.fileName = m_save.fileName = m_document.lastFile();
    m_keeper.write();
    return true;
}

// A yes closes only if save() went through: a cancelled dialog, a refused question or a failed
// write keeps the editor open. The recovery file is discarded only once closing is settled, also
// when there was nothing to save.
bool MapSession::mayClose()
{
    bool closing = true;
    if (m_document.isModified()) {
        // Which file, or that there is none yet.
        const QString file = QFileInfo(m_document.lastFile()).fileName();
        const QString question = file.isEmpty()
                ? QStringLiteral("A térkép még nincs fájlba mentve. Mentsem a változásokat?")
                : QStringLiteral("A(z) %1 változott. Mentsem a változásokat?").arg(file);
        switch (m_prompts.askToSave(caption(), question)) {
        case Prompts::Answer::Yes:
            closing = save();
            break;
        case Prompts::Answer::No:
            break;
        case Prompts::Answer::Cancel:
            closing = false;
            break;
        }
    }
    if (closing)
        guarded([&] { m_keeper.discard(); });
    return closing;
}

void MapSession::correctDiameters()
{
    if (!m_prompts.confirm(QStringLiteral("Módosítsam az adatbázisban az átmérőket")))
        return;
    const QString answer = m_prompts.inputBox(QStringLiteral("Adatbevitel"),
                                              QStringLiteral("Milyen értékkel módosítsam az átmérő adatokat"),
                                              QStringLiteral("0"));
    guarded([&] {
        // The answer is converted inside the work, so one that is no integer throws before any
        // step is recorded. The leading :: reaches the free function, which this method's own name
        // would otherwise hide.
        m_document.edit(QStringLiteral("Pontosság"),
                        [&] { return ::correctDiameters(m_document.table(), readInteger(answer)); });
    });
}

void MapSession::deleteRow(int row)
{
    m_document.edit(QStringLiteral("Sor törlése"), [&] {
        ::deleteRow(m_document.table(), row);
        // Returning true asks for a redraw in any case, but a deletion that changes no cell adds
        // no step to the history.
        return true;
    });
}

void MapSession::start(const QString &path)
{
    if (!path.isEmpty())
        openGiven(path);
    // Offered after the file is loaded, so the restored table is a step on top of it and undoing
    // that step brings the loaded map back. In the other order the load would replace the restored
    // work.
    offerRecovery();
}


QString MapSession::proposedFile() const
{
    return m_save.fileName;
}
