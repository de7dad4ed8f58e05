/*
 * Carries out what a session does with files and words its results for the user. Loading runs
 * inside guarded, so a failure ends in an error box and a false return, while success ends in
 * tell. Writing a sheet goes through a chain of refusals on the name, on what stands at the path
 * and on the user's answer, before an atomic write and a clean-up of the folder. The document
 * supplies the system calls and the last file's name, and the subclass supplies openGiven and
 * proposedFile.
 */
#include "table/session.h"

#include "table/fileio.h"
#include "table/filefollower.h"
#include "table/mapdocument.h"

#include <QCoreApplication>
#include <QFileInfo>

// The document, follower, prompts and dialog state are kept as references and not owned, so they
// must outlive the session.
Session::Session(MapDocument &document, FileFollower &follower, Prompts &prompts, FileDialogState &open,
                 QObject *parent)
    : QObject(parent), m_document(document), m_follower(follower), m_prompts(prompts), m_open(open)
{
}

bool Session::open()
{
    // A cancelled dialog short-circuits, so openGiven never sees a stale or empty fileName from
    // it.
    return m_prompts.execute(m_open) && openGiven(m_open.fileName);
}

bool Session::loadFile(const QString &path)
{
    if (!guarded([&] {
            try {
                m_document.load(path);
            } catch (const Failure &failure) {
                // Rethrown so that guarded shows the fuller text; an exception that is no Failure
                // reaches guarded without this wording.
                throw Failure(tableUnchanged(failure.message(), path));
            }
        })) {
        // A refused file leaves the table as it was; the map is drawn again as after any load.
        m_document.requestRedraw();
        return false;
    }
    tell(QStringLiteral("Betöltve: %1").arg(QFileInfo(path).fileName()));
    return true;
}

QString Session::caption() const
{
    return applicationTitle(QCoreApplication::applicationFilePath());
}

bool Session::ask(const QString &message, Prompts::Answer byDefault)
{
    return m_prompts.ask(caption(), message, byDefault);
}

void Session::showError(const QString &message)
{
    m_prompts.errorBox(caption(), errorBoxText(message));
}

void Session::showNotice(const QString &message, Prompts::Severity severity)
{
    m_prompts.messageBox(caption(), errorBoxText(message), severity);
}

// Both arguments go in with one arg call, so a "%1" inside a file name or system message is not
// taken for a placeholder.
QString Session::notWritten(const QString &what, bool existed, const QString &message)
{
    // Nothing is replaced before the new file is whole: the box says so.
    return (existed ? QStringLiteral("%1 nem sikerült (%2); a fájl korábbi tartalma változatlan")
                    : QStringLiteral("%1 nem sikerült (%2); a fájl nem jött létre"))
            .arg(what, message);
}

QString Session::tableUnchanged(const QString &message, const QString &path)
{
    // The platform's words first, as they always were; then the file, where
    // they do not name it, and what is safe.
    return message.contains(path) ? QStringLiteral("%1; a táblázat változatlan").arg(message)
                                  : QStringLiteral("%1 (%2); a táblázat változatlan").arg(message, path);
}

QString Session::sheetTitle() const
{
    const QString file = m_document.lastFile().isEmpty() ? proposedFile() : m_document.lastFile();
    const QString name = QFileInfo(file).fileName();
    return m_document.isModified() ? QStringLiteral("%1 – nem mentett változások").arg(name) : name;
}

QString Session::sheetFileName() const
{
    const QString file = fileio::absolutePath(m_document.lastFile().isEmpty() ? proposedFile() : m_document.lastFile());
    const QFileInfo info(file);
    // Only the last suffix goes: "/maps/a.b.map" gives "/maps/" + "a.b" + ".pdf", and "/maps/a"
    // gives "/maps/a.pdf".
    const QString base = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    return file.left(file.size() - info.fileName().size()) + base + QStringLiteral(".pdf");
}

bool Session::writeSheet(const QString &given, const QByteArray &pdf)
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
    // lstat describes a link itself, not its target, which the S_ISLNK test below depends on. The
    // result also picks the wording if the write fails.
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
            // Device and inode are compared, not paths, so a hard link to the map is recognised
            // too. stat follows links here, so a map opened through one is matched by its target.
            // An empty or unreachable map path is skipped.
            if (!map.isEmpty() && m_document.calls().stat(QFile::encodeName(map).constData(), &mine) == 0
                && mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
                return refuse(QStringLiteral("a szerkesztett térkép, vagy annak egy másik neve"));
        }
        QByteArray start;
        try {
            // An existing file shorter than the five-byte signature, even an empty one, fails the
            // comparison below and is refused.
            start = fileio::readRegularFile(path, 5, m_document.calls(), fileio::Links::Refuse).left(5);
        } catch (const Failure &failure) {
            showError(QStringLiteral("A(z) %1: %2").arg(path, failure.message()));
            return false;
        }
        if (start != "%PDF-")
            return refuse(QStringLiteral("nem PDF-fájl"));
        // No is the default answer, so a hasty key press keeps the existing file.
        if (!ask(QStringLiteral("A(z) %1 már létezik. Lecseréljem a lapokkal?").arg(path), Prompts::Answer::No))
            return false;
    }
    try {
        fileio::requireFaithfulName(path);
        fileio::AtomicFile(path, m_document.calls()).write(pdf);
    } catch (const fileio::UnsyncedSave &unsynced) {
        // This handler does not return: the sheet counts as written, so after the warning the
        // clean-up and the told message still follow and the result is true.
        showNotice(QStringLiteral("%1: %2").arg(path, unsynced.message()), Prompts::Severity::Warning);
    } catch (const Failure &failure) {
        showError(notWritten(QStringLiteral("A(z) %1 írása").arg(path), existed, failure.message()));
        return false;
    }
    // What a killed print left in this folder goes, as a save's would.
    const QByteArray name = QFile::encodeName(QFileInfo(path).fileName());
    // The suffix test here is case-sensitive, unlike the one at the top, so a sheet named
    // "LAP.PDF" matches only through target == name.
    fileio::removeLeftoverTemporaries(
            QFileInfo(path).absolutePath(),
            [&](const QByteArray &target) { return target == name || target.endsWith(".pdf"); }, m_document.calls());
    tell(QStringLiteral("A lapok a(z) %1 fájlba kerültek").arg(QFileInfo(path).fileName()));
    return true;
}
