#include "table/recoverykeeper.h"

#include "table/mapdocument.h"
#include "table/rowedit.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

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
    try {
        m_file = std::make_unique<recovery::File>(folder, calls);
    } catch (const Failure &failure) {
        m_problem = failure.message();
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
