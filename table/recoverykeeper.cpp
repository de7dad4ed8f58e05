#include "table/recoverykeeper.h"

#include "table/mapdocument.h"
#include "table/rowedit.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

QString RecoveryKeeper::defaultFolder()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return data.isEmpty() ? QString() : data + QStringLiteral("/terkepszerkeszto");
}

RecoveryKeeper::RecoveryKeeper(const MapDocument &document, const QString &folder, fileio::SystemCalls &calls,
                               QObject *parent)
    : QObject(parent), m_document(document), m_timer(new QTimer(this)), m_reportTimer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(1000);
    // Also inside a box: an editor left with a box open is still kept.
    connect(m_timer, &QTimer::timeout, this, &RecoveryKeeper::write);
    m_reportTimer->setSingleShot(true);
    m_reportTimer->setInterval(200);
    connect(m_reportTimer, &QTimer::timeout, this, &RecoveryKeeper::reportPending);
    connect(&document, &MapDocument::cellChanged, this, &RecoveryKeeper::scheduleWrite);
    if (folder.isEmpty()) {
        m_problem = QCoreApplication::translate("RecoveryKeeper",
                                                "There is no folder for the recovery file, so unsaved work is not kept");
        return;
    }
    m_folder = folder;
    m_calls = &calls;
    takeFolder();
    // Unprotected, the folder is tried again after every save.
    connect(&document, &MapDocument::saved, this, [this] {
        if (m_file || m_folder.isEmpty())
            return;
        takeFolder();
        // What a stopped editor left there meanwhile is not this window's to
        // overwrite: it is offered at the next start.
        if (m_file && m_file->leftOver()) {
            try {
                m_file->takeNextSlot();
            } catch (const Failure &) {
                m_file.reset();
            }
        }
        if (m_file) {
            m_problem.clear();
            report(&RecoveryKeeper::moved,
                   QCoreApplication::translate("RecoveryKeeper", "The unsaved work is kept again in %1, in case the "
                                                                 "editor stops")
                           .arg(m_file->path()));
            scheduleWrite();
        }
    });
}

namespace {

// Why nothing can be kept in folder: a file made there, written and synced,
// tells it as the system does.
QString folderCause(const QString &folder, fileio::SystemCalls &calls)
{
    struct stat info;
    const QByteArray name = QFile::encodeName(folder);
    if (calls.stat(name.constData(), &info) != 0)
        return fileio::failureText(errno);
    if (!S_ISDIR(info.st_mode))
        return fileio::failureText(ENOTDIR);
    const QByteArray probe = name + "/.terkepszerkeszto-probe";
    // One a killed start left would stand for a cause of its own.
    calls.unlink(probe.constData());
    const int fd = calls.open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return fileio::failureText(errno);
    int err = 0;
    if (calls.write(fd, "x", 1) != 1 || calls.fsync(fd) != 0)
        err = errno;
    calls.close(fd);
    calls.unlink(probe.constData());
    return err ? fileio::failureText(err) : QString();
}

} // namespace

void RecoveryKeeper::takeFolder()
{
    try {
        m_file = std::make_unique<recovery::File>(m_folder, *m_calls);
    } catch (const Failure &failure) {
        const QString cause = folderCause(m_folder, *m_calls);
        m_problem = QCoreApplication::translate("RecoveryKeeper", "%1%2. No copy of the work in this window will be "
                                                                  "kept in case the editor stops, so save it often; "
                                                                  "after each save it is tried again")
                            .arg(failure.message(), cause.isEmpty() ? QString() : QStringLiteral(": ") + cause);
    }
}

RecoveryKeeper::~RecoveryKeeper() = default;

void RecoveryKeeper::scheduleWrite()
{
    if (!m_timer->isActive())
        m_timer->start();
}

void RecoveryKeeper::report(void (RecoveryKeeper::*signal)(const QString &), const QString &message)
{
    m_pending.append({ signal, message });
    reportPending();
}

void RecoveryKeeper::reportPending()
{
    if (m_busy && m_busy()) {
        m_reportTimer->start();
        return;
    }
    for (const auto &[signal, message] : std::exchange(m_pending, {}))
        emit (this->*signal)(message);
}

bool RecoveryKeeper::isOurs() const
{
    // A file left by a stopped editor stays as it is until it has been offered.
    return m_file && !(m_file->leftOver() && !m_offered);
}

void RecoveryKeeper::write()
{
    if (!isOurs())
        return;
    m_timer->stop();
    const bool keeping = m_document.hasUnsavedWork();
    try {
        try {
            if (keeping)
                m_file->write(m_document.recoveryContents());
            else
                m_file->remove();
        } catch (const recovery::File::NotOurs &planted) {
            // Left as it is; the work goes to a slot of its own, and is told
            // of once it is there: a box may delay the telling, never the copy.
            m_file->takeNextSlot();
            if (m_document.hasUnsavedWork())
                m_file->write(m_document.recoveryContents());
            if (m_failure.isNew(planted.message()))
                report(&RecoveryKeeper::moved,
                       QCoreApplication::translate("RecoveryKeeper", "%1, so the unsaved work is kept in %2 instead")
                               .arg(planted.message(), m_file->path()));
            return;
        }
        m_failure.reset();
    } catch (const Failure &failure) {
        // A disk that keeps failing would otherwise be reported every second.
        // Each says what is safe: the table in the window, the work saved.
        if (m_failure.isNew(failure.message()))
            report(&RecoveryKeeper::failed,
                   keeping ? QCoreApplication::translate("RecoveryKeeper",
                                                         "The background copy of the unsaved work could not be written "
                                                         "to %1: %2. The work in the window is as it was; save it to keep it")
                                     .arg(m_file->path(), failure.message())
                           : QCoreApplication::translate("RecoveryKeeper",
                                                         "The background copy %1 is no longer needed, but it could not be "
                                                         "removed: %2. Nothing is lost; the next start may offer it again")
                                     .arg(m_file->path(), failure.message()));
    }
}

std::optional<recovery::Contents> RecoveryKeeper::offer(const std::function<bool(int)> &ask,
                                                        const std::function<void(const QString &)> &show)
{
    m_offered = true;
    if (!m_problem.isEmpty()) {
        show(m_problem);
        return std::nullopt;
    }
    if (m_file)
        for (const QString &held : m_file->heldElsewhere())
            show(held);
    if (!m_file || !m_file->leftOver())
        return std::nullopt;
    QByteArray bytes;
    try {
        bytes = m_file->readBytes();
    } catch (const Failure &failure) {
        // Not read is not damaged: it stays for the next start, and this
        // editor keeps its own work in another slot.
        show(QCoreApplication::translate("RecoveryKeeper",
                                         "The recovery file %1 could not be read (%2); it stays where it is and is "
                                         "offered at the next start")
                     .arg(m_file->path(), failure.message()));
        leaveSlot(show);
        return std::nullopt;
    }
    recovery::Contents left;
    try {
        left = recovery::decode(bytes);
    } catch (const Failure &failure) {
        // The only copy of that work is never deleted: it is set aside.
        try {
            show(QCoreApplication::translate("RecoveryKeeper", "%1; it is kept as %2")
                         .arg(failure.message(), m_file->setAside()));
        } catch (const Failure &aside) {
            show(QCoreApplication::translate("RecoveryKeeper", "%1; it stays where it is (%2)")
                         .arg(failure.message(), aside.message()));
            leaveSlot(show);
        }
        return std::nullopt;
    }
    MemoryTable table;
    table.setCells(left.cells);
    if (!ask(filledRows(table))) {
        try {
            m_file->remove();
        } catch (const Failure &failure) {
            show(failure.message());
        }
        return std::nullopt;
    }
    return left;
}

void RecoveryKeeper::leaveSlot(const std::function<void(const QString &)> &show)
{
    try {
        m_file->takeNextSlot();
    } catch (const Failure &none) {
        show(none.message());
    }
}

void RecoveryKeeper::discard()
{
    m_timer->stop();
    // Closed before it was offered, a stopped editor's work stays for the next one.
    if (isOurs())
        m_file->remove();
}
