#include "table/filefollower.h"

#include "table/mapdocument.h"
#include "table/mapformat.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFileSystemWatcher>

FileFollower::FileFollower(MapDocument &document, fileio::SystemCalls &calls, QObject *parent,
                           std::unique_ptr<Clock> clock)
    : QObject(parent),
      m_document(document),
      m_calls(calls),
      m_watcher(new QFileSystemWatcher(this)),
      m_clock(clock ? std::move(clock) : steadyClock())
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileFollower::changed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileFollower::changed);
}

QString FileFollower::emptyMessage(const QString &path)
{
    return QCoreApplication::translate("FileFollower", "%1 is empty").arg(path);
}

QString FileFollower::cutAtStartMessage(const QString &path)
{
    return QCoreApplication::translate("FileFollower", "%1 ends in the middle of a record, as if another program were "
                                                       "still writing it, so it is not shown")
            .arg(path);
}

void FileFollower::follow(const QString &path)
{
    stop();
    m_path = path;
    watch();
}

void FileFollower::watch()
{
    // The file for writes in place, its folder for a rename over it and for
    // its coming back. A folder that is not there, or went and came back
    // (a stick not yet in, a share remounted), is waited for from the
    // nearest folder above it that is.
    QStringList wanted;
    if (fileio::exists(m_path, m_calls))
        wanted << m_path;
    for (QString folder = QFileInfo(m_path).absolutePath(); !folder.isEmpty();) {
        const std::optional<fileio::FileStatus> status = fileio::status(folder, m_calls);
        if (status && status->folder) {
            wanted << folder;
            break;
        }
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder)
            break;
        folder = above;
    }
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    for (const QString &path : watched)
        if (!wanted.contains(path))
            m_watcher->removePath(path);
    for (const QString &path : wanted)
        if (!watched.contains(path))
            m_watcher->addPath(path);
}

void FileFollower::stop()
{
    m_clock->cancel();
    m_path.clear();
    m_look.reset();
    m_partialSince.reset();
    m_declined.clear();
    m_failure.reset();
    m_failing = false;
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
}

void FileFollower::changed()
{
    if (!m_clock->waiting())
        lookAgainAfter(SettleMs);
}

void FileFollower::lookAgainAfter(int milliseconds)
{
    m_clock->wakeAfter(milliseconds, [this] { check(); });
}

void FileFollower::fail(const QString &message)
{
    m_failing = true;
    if (m_failure.isNew(message))
        emit failed(message);
}

namespace {

QByteArray hashOf(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace

void FileFollower::check()
{
    if (m_path.isEmpty())
        return;
    watch();
    const int stable = m_declined.isEmpty() ? StableMs : StableAfterNoMs;
    // A question or another box is open: what changes meanwhile is looked at
    // once it is answered and its handler has finished.
    if (m_asking || (m_busy && m_busy())) {
        lookAgainAfter(SettleMs);
        return;
    }
    int err = 0;
    const std::optional<fileio::FileStatus> info = fileio::status(m_path, m_calls, &err);
    if (!info) {
        if (!m_displaying) {
            stop();
            return;
        }
        // Its folder's watch tells when it is back.
        m_look.reset();
        fail(fileio::missingText(m_path, err, QCoreApplication::translate("FileFollower", "%1 is not there").arg(m_path)));
        return;
    }
    QByteArray now;
    try {
        now = m_document.format().read(m_path, m_calls);
    } catch (const Failure &failure) {
        fail(failure.message());
        return;
    }
    // The editor's own saves leave the file as it knows it.
    if (now == m_document.knownBytes(m_path)) {
        m_look.reset();
        m_partialSince.reset();
        if (std::exchange(m_failing, false))
            emit current();
        return;
    }
    if (m_declined.contains(hashOf(now)))
        return;
    if (m_displaying && now.isEmpty()) {
        // A writer that truncated it and has not written yet, as likely as an empty map.
        fail(emptyMessage(m_path));
        return;
    }
    // Only a version that stays as it is is taken: another program may be
    // writing it still.
    const Look look{ info->size, info->modified, now };
    if (!(m_look && *m_look == look)) {
        m_look = look;
        lookAgainAfter(stable);
        return;
    }
    if (m_document.format().trailingBytes(now) != 0) {
        if (!m_partialSince)
            m_partialSince = m_clock->now();
        if (m_clock->now() - *m_partialSince < PartialMs) {
            lookAgainAfter(stable);
            return;
        }
        fail(QCoreApplication::translate("FileFollower", "%1 has ended in the middle of a record for %2 seconds, as if "
                                                         "another program were still writing it, so it was not loaded "
                                                         "again")
                     .arg(m_path)
                     .arg(PartialMs / 1000));
        return;
    }
    m_partialSince.reset();
    // Whoever answered Yes chose this version as it is: no notice follows.
    bool chosen = false;
    if (m_document.isModified()) {
        m_asking = true;
        const bool yes = m_question && m_question(m_path);
        m_asking = false;
        if (!yes) {
            m_declined.insert(hashOf(now));
            return;
        }
        chosen = true;
    }
    const int before = m_document.table().endRow() - 1;
    try {
        // What was read is what is loaded: the file is not read a second time.
        m_document.reload(m_path, now);
    } catch (const Failure &failure) {
        fail(failure.message());
        return;
    }
    m_failure.reset();
    m_failing = false;
    m_declined.clear();
    m_look.reset();
    const int after = m_document.format().objectCount(now);
    if (!chosen && before > 0 && after < (before + 1) / 2)
        emit shrank(QCoreApplication::translate("FileFollower", "The new version of %1 holds %2 objects where the "
                                                                "table held %3; the map shows the file as it is now")
                            .arg(m_path)
                            .arg(after)
                            .arg(before));
    emit reloaded();
}
