#include "table/mapsession.h"

#include "table/tablecommand.h"

#include "table/correction.h"
#include "table/fileio.h"
#include "table/filefollower.h"
#include "table/urlfollower.h"
#include "table/intconv.h"
#include "table/mapdocument.h"
#include "table/recoverykeeper.h"
#include "table/rowedit.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUndoStack>

MapSession::MapSession(MapDocument &document, FileFollower &follower, RecoveryKeeper &keeper, Prompts &prompts,
                       FileDialogState &open, FileDialogState &save, QObject *parent)
    : QObject(parent),
      m_document(document),
      m_follower(follower),
      m_keeper(keeper),
      m_prompts(prompts),
      m_open(open),
      m_save(save)
{
    m_follower.setQuestion([this](const QString &path) {
        // A display has nothing unsaved to lose.
        if (m_viewing)
            return true;
        // Enter keeps the table: the question may take a key meant for a cell.
        return ask(QStringLiteral("A(z) %1 megváltozott a lemezen. Betöltsem az új változatot?").arg(path),
                   Prompts::Answer::No);
    });
    m_source = &m_follower;
    connectSource(m_follower);
    connect(&m_follower, &FileFollower::shrank, this, [this](const QString &message) {
        if (!m_viewing)
            showNotice(message);
    });
    connect(&m_follower, &FileFollower::reloaded, &m_keeper, &RecoveryKeeper::write);
    connect(&m_keeper, &RecoveryKeeper::failed, this, &MapSession::showError);
    connect(&m_keeper, &RecoveryKeeper::moved, this, [this](const QString &message) { showNotice(message); });
}

void MapSession::connectSource(MapSource &source)
{
    connect(&source, &MapSource::failed, this, [this](const QString &message) {
        if (m_viewing) {
            failedToShow(message);
            // A display that has shown nothing yet draws the empty map.
            if (!m_hasShown && !std::exchange(m_drewEmpty, true))
                m_document.requestRedraw();
        } else
            showError(tableUnchanged(message, m_follower.path()));
    });
    connect(&source, &MapSource::reloaded, this, &MapSession::shown);
    connect(&source, &MapSource::current, this, &MapSession::shown);
    connect(&source, &MapSource::waiting, this, [this](bool waiting) {
        if (std::exchange(m_newerWaiting, waiting) != waiting && m_viewing)
            emit statusChanged();
    });
}

QString MapSession::caption() const
{
    return applicationTitle(QCoreApplication::applicationFilePath());
}

bool MapSession::ask(const QString &message, Prompts::Answer byDefault)
{
    return m_prompts.ask(caption(), message, byDefault);
}

void MapSession::showError(const QString &message)
{
    m_prompts.errorBox(caption(), errorBoxText(message));
}

void MapSession::showNotice(const QString &message, Prompts::Severity severity)
{
    m_prompts.messageBox(caption(), errorBoxText(message), severity);
}

QString MapSession::notWritten(const QString &what, bool existed, const QString &message)
{
    // Nothing is replaced before the new file is whole: the box says so.
    return (existed ? QStringLiteral("%1 nem sikerült (%2); a fájl korábbi tartalma változatlan")
                    : QStringLiteral("%1 nem sikerült (%2); a fájl nem jött létre"))
            .arg(what, message);
}

bool MapSession::save()
{
    const HiddenRows hidden = hiddenRows(m_document.table());
    if (hidden.count > 0
        && !ask(QStringLiteral("A(z) %1. sor neve üres, ezért az alatta levő %2 sor nem kerül a fájlba. Mentsem így?")
                        .arg(hidden.endRow)
                        .arg(hidden.count)))
        return false;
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
    if (m_document.changedOnDisk(path, &unreadable)
        && !ask(unreadable.isEmpty()
                        ? QStringLiteral("A(z) %1 tartalma megváltozott, mióta betöltöttem vagy mentettem. Felülírjam?")
                                  .arg(path)
                        : QStringLiteral("A(z) %1 fájlt nem sikerült elolvasni (%2); lehet, hogy megváltozott. "
                                         "Felülírjam?")
                                  .arg(path, unreadable),
                Prompts::Answer::No))
        return false;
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

QString MapSession::tableUnchanged(const QString &message, const QString &path)
{
    // The platform's words first, as they always were; then the file, where
    // they do not name it, and what is safe.
    return message.contains(path) ? QStringLiteral("%1; a táblázat változatlan").arg(message)
                                  : QStringLiteral("%1 (%2); a táblázat változatlan").arg(message, path);
}

namespace {

QString aboutStep(const QUndoCommand *step)
{
    const auto *command = dynamic_cast<const TableCommand *>(step);
    return command ? command->about() : step->text();
}

} // namespace

void MapSession::undo()
{
    QUndoStack *history = m_document.undoStack();
    if (!history->canUndo())
        return;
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
    tell(QStringLiteral("Újra elvégezve: %1").arg(aboutStep(history->command(history->index() - 1))));
}

bool MapSession::open()
{
    return m_prompts.execute(m_open) && openGiven(m_open.fileName);
}

bool MapSession::load(const QString &given)
{
    // One name for the file from here on: saving, following and the
    // recovery file all mean the file the user meant now.
    const QString path = fileio::absolutePath(given);
    if (!guarded([&] {
            try {
                m_document.load(path);
            } catch (const Failure &failure) {
                throw Failure(tableUnchanged(failure.message(), path));
            }
        })) {
        // A refused file leaves the table as it was; the map is drawn again as after any load.
        m_document.requestRedraw();
        return false;
    }
    // The map in hand is what Mentés offers.
    m_save.fileName = path;
    m_follower.follow(path);
    m_keeper.write();
    shown();
    tell(QStringLiteral("Betöltve: %1").arg(QFileInfo(path).fileName()));
    return true;
}

bool MapSession::openGiven(const QString &path)
{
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
    if (!m_document.lastFile().isEmpty())
        m_open.fileName = m_save.fileName = m_document.lastFile();
    m_keeper.write();
    return true;
}

bool MapSession::mayClose()
{
    // A display never asks: nothing in it can be unsaved.
    if (m_viewing)
        return true;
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
        m_document.edit(QStringLiteral("Pontosság"),
                        [&] { return ::correctDiameters(m_document.table(), readInteger(answer)); });
    });
}

void MapSession::deleteRow(int row)
{
    m_document.edit(QStringLiteral("Sor törlése"), [&] {
        ::deleteRow(m_document.table(), row);
        return true;
    });
}

void MapSession::start(const QString &path)
{
    if (m_viewing) {
        display(path);
        return;
    }
    if (!path.isEmpty())
        openGiven(path);
    offerRecovery();
}

void MapSession::setViewing(bool viewing)
{
    m_viewing = viewing;
    m_follower.setDisplaying(viewing);
}

void MapSession::display(const QString &given)
{
    if (UrlFollower::isUrl(given)) {
        m_shownFile = given;
        if (!m_web) {
            m_web = new UrlFollower(m_document, this);
            connectSource(*m_web);
        }
        m_source = m_web;
        m_web->follow(given);
        return;
    }
    m_source = &m_follower;
    const QString path = fileio::absolutePath(given);
    m_open.fileName = path;
    m_shownFile = path;
    // The follower shows the first whole version, or says why there is none
    // yet; no call on the file is made here, where a share that hangs would
    // hold the window.
    try {
        fileio::requireFaithfulName(path);
    } catch (const Failure &failure) {
        failedToShow(failure.message());
        m_document.requestRedraw();
        return;
    }
    m_follower.follow(path);
}

void MapSession::shown()
{
    m_shownFile = m_document.lastFile();
    m_shownModified = m_source->versionTime();
    m_problem.clear();
    if (m_viewing)
        compareWithShown();
    emit statusChanged();
}

void MapSession::compareWithShown()
{
    std::vector<PlacedObject> objects = placedObjects(m_document.table());
    if (std::exchange(m_hasShown, true)) {
        VersionChanges changes = compareVersions(m_objects, objects);
        // The same version again, after a failure, keeps the marks it has.
        if (!changes.isEmpty()) {
            m_changes = std::move(changes);
            m_markClock->wakeAfter(MarkMs, [this] {
                m_changes = VersionChanges();
                emit statusChanged();
            });
        }
    }
    m_objects = std::move(objects);
}

void MapSession::failedToShow(const QString &message)
{
    if (m_problem.isEmpty())
        m_problemSince = m_now();
    m_problem = message;
    emit statusChanged();
}

QString MapSession::statusLine() const
{
    const QString name = QFileInfo(m_shownFile).fileName();
    if (!m_problem.isEmpty())
        return QStringLiteral("%1: %2 (%3 óta)").arg(name, m_problem, m_problemSince.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    const KindCounts counts = countKinds(m_document.table());
    const QString line = QStringLiteral("%1 – %2 – %3 szikla, %4 e-kocka")
                                 .arg(name, m_shownModified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                 .arg(counts.rocks)
                                 .arg(counts.cubes);
    const QString changed = m_changes.summary(m_objects);
    QString status = changed.isEmpty() ? line : QStringLiteral("%1 – %2").arg(line, changed);
    // The wall is behind: say so, rather than show an old time as current.
    if (m_newerWaiting)
        status += QStringLiteral(" – újabb változat érkezik");
    return status;
}

QString MapSession::sheetTitle() const
{
    const QString file = m_document.lastFile().isEmpty() ? m_save.fileName : m_document.lastFile();
    const QString name = QFileInfo(file).fileName();
    return m_document.isModified() ? QStringLiteral("%1 – nem mentett változások").arg(name) : name;
}

QString MapSession::sheetFileName() const
{
    const QString file = fileio::absolutePath(m_document.lastFile().isEmpty() ? m_save.fileName : m_document.lastFile());
    const QFileInfo info(file);
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return file.left(file.size() - info.fileName().size()) + base + QStringLiteral(".pdf");
}

bool MapSession::writeSheet(const QString &given, const QByteArray &pdf)
{
    const QString path = fileio::absolutePath(given);
    if (!QFileInfo(path).fileName().endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) {
        showError(QStringLiteral("A(z) %1 neve nem .pdf végű; a lapokat csak PDF-fájlba írom, hogy térképfájlt ne "
                                 "cseréljek le velük").arg(path));
        return false;
    }
    // The name alone is no promise: what is there now is looked at, never
    // followed through a link, and only a PDF is replaced, after a question.
    struct stat there;
    const bool existed = m_document.calls().lstat(QFile::encodeName(path).constData(), &there) == 0;
    if (existed) {
        const auto refuse = [&](const QString &why) {
            showError(QStringLiteral("A(z) %1 %2; a lapokat nem írom a helyére, hogy térképfájlt ne cseréljek le "
                                     "velük").arg(path, why));
            return false;
        };
        if (S_ISLNK(there.st_mode))
            return refuse(QStringLiteral("egy hivatkozás"));
        if (!S_ISREG(there.st_mode))
            return refuse(QStringLiteral("nem közönséges fájl"));
        for (const QString &map : { m_document.lastFile(), m_follower.path() }) {
            struct stat mine;
            if (!map.isEmpty() && m_document.calls().stat(QFile::encodeName(map).constData(), &mine) == 0
                && mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
                return refuse(QStringLiteral("a szerkesztett térkép, vagy annak egy másik neve"));
        }
        QByteArray start;
        try {
            start = fileio::readRegularFile(path, 5, m_document.calls(), fileio::Links::Refuse).left(5);
        } catch (const Failure &failure) {
            showError(QStringLiteral("A(z) %1: %2").arg(path, failure.message()));
            return false;
        }
        if (start != "%PDF-")
            return refuse(QStringLiteral("nem PDF-fájl"));
        if (!ask(QStringLiteral("A(z) %1 már létezik. Lecseréljem a lapokkal?").arg(path), Prompts::Answer::No))
            return false;
    }
    try {
        fileio::requireFaithfulName(path);
        fileio::AtomicFile(path, m_document.calls()).write(pdf);
    } catch (const fileio::UnsyncedSave &unsynced) {
        showNotice(QStringLiteral("%1: %2").arg(path, unsynced.message()), Prompts::Severity::Warning);
    } catch (const Failure &failure) {
        showError(notWritten(QStringLiteral("A(z) %1 írása").arg(path), existed, failure.message()));
        return false;
    }
    // What a killed print left in this folder goes, as a save's would.
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    fileio::removeLeftoverTemporaries(
            QFileInfo(path).absolutePath(),
            [&](const QByteArray &target) { return target == name || target.endsWith(".pdf"); }, m_document.calls());
    tell(QStringLiteral("A lapok a(z) %1 fájlba kerültek").arg(QFileInfo(path).fileName()));
    return true;
}

QString MapSession::displayTitle() const
{
    const QString file = m_document.lastFile().isEmpty() ? m_open.fileName : m_document.lastFile();
    return QStringLiteral("térképszerkesztő Ver. 1.0 – %1 (megjelenítés)").arg(QFileInfo(file).fileName());
}
