#include "table/filefollower.h"

#include "table/mapdocument.h"
#include "table/mapformat.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <algorithm>

FileFollower::FileFollower(MapDocument &document, fileio::SystemCalls &calls, QObject *parent,
                           std::unique_ptr<Clock> clock)
    : MapSource(parent),
      m_document(document),
      m_calls(calls),
      m_watcher(new QFileSystemWatcher(this)),
      m_clock(clock ? std::move(clock) : steadyClock()),
      m_polls(steadyClock()),
      m_answers(steadyClock())
{
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileFollower::changed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileFollower::changed);
}

void FileFollower::setPollClocks(std::unique_ptr<Clock> polls, std::unique_ptr<Clock> answers)
{
    const bool polling = m_polls->waiting();
    m_polls->cancel();
    m_answers->cancel();
    m_polls = std::move(polls);
    m_answers = std::move(answers);
    if (polling)
        schedulePoll();
}

void FileFollower::schedulePoll()
{
    m_polls->wakeAfter(m_pollPeriod, [this] {
        schedulePoll();
        poll();
    });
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
    m_first = m_displaying;
    m_pollPeriod = WatchedPollMs;
    schedulePoll();
    // Where and how to watch is known once the file has been looked at; a
    // display shows its first version from this look.
    check();
}

void FileFollower::watch(const FileLook &look)
{
    // The file for writes in place, its folder for a rename over it and for
    // its coming back. A folder that is not there, or went and came back
    // (a stick not yet in, a share remounted), is waited for from the
    // nearest folder above it that is. On a share nothing is watched.
    m_remote = look.remote;
    const QStringList wanted = m_remote ? QStringList() : look.watchable;
    const QStringList watched = m_watcher->files() + m_watcher->directories();
    for (const QString &path : watched)
        if (!wanted.contains(path))
            m_watcher->removePath(path);
    for (const QString &path : wanted)
        if (!watched.contains(path))
            m_watcher->addPath(path);
    const int period = m_remote ? SharePollMs : WatchedPollMs;
    if (m_pollPeriod != period) {
        m_pollPeriod = period;
        schedulePoll();
    }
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
    m_first = false;
    m_polled.reset();
    m_known.reset();
    m_answers->cancel();
    m_polls->cancel();
    m_waitingSince.reset();
    setWaiting(false);
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
}

bool FileFollower::startLook(bool withBytes, std::function<void(const FileLook &)> done)
{
    if (m_runner.running()) {
        m_again = true;
        return false;
    }
    const QString path = m_path;
    const MapFormat &format = m_document.format();
    fileio::SystemCalls &calls = m_calls;
    m_answers->wakeAfter(AnswerMs, [this] {
        m_hung = true;
        // The display's words: terkep follows no file.
        fail(QStringLiteral("A(z) %1 nem válaszol").arg(m_path));
    });
    return m_runner.start([path, &format, &calls, withBytes] { return lookAt(path, format, calls, withBytes); },
                                        [this, path, done = std::move(done)](FileLook look) {
                                            m_answers->cancel();
                                            // Answering again, the file is looked at anew: what
                                            // it holds now may be newer than what was read.
                                            const bool answered = std::exchange(m_hung, false);
                                            if (path != m_path)
                                                return;
                                            if (answered)
                                                m_failure.reset();
                                            if (answered || std::exchange(m_again, false))
                                                lookAgainAfter(SettleMs);
                                            done(look);
                                        });
}

void FileFollower::poll()
{
    if (m_path.isEmpty() || m_runner.running())
        return;
    startLook(false, [this](const FileLook &look) {
        if (look.info != m_polled) {
            m_polled = look.info;
            // The poll saw the change already: the file is read at once.
            if (!m_clock->waiting())
                lookAgainAfter(0);
        }
        if (m_remote != look.remote)
            watch(look);
    });
}

void FileFollower::setWaiting(bool newer)
{
    if (std::exchange(m_waiting, newer) != newer)
        emit waiting(newer);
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
    // A question or another box is open: what changes meanwhile is looked at
    // once it is answered and its handler has finished.
    if (m_asking || (m_busy && m_busy())) {
        lookAgainAfter(SettleMs);
        return;
    }
    // A look that has not come back yet (a share that hangs): once it does,
    // the file is looked at again.
    startLook(true, [this](const FileLook &look) { decide(look); });
}

void FileFollower::decide(const FileLook &look)
{
    watch(look);
    m_polled = look.info;
    if (m_first) {
        showFirst(look);
        return;
    }
    const int stable = m_declined.isEmpty() ? StableMs : StableAfterNoMs;
    if (!look.info) {
        if (!m_displaying) {
            stop();
            return;
        }
        // Its folder's watch, or the poll, tells when it is back.
        m_look.reset();
        fail(fileio::missingText(m_path, look.statError,
                                 QCoreApplication::translate("FileFollower", "%1 is not there").arg(m_path)));
        return;
    }
    if (!look.readFailure.isEmpty()) {
        fail(look.readFailure);
        return;
    }
    const QByteArray &now = look.bytes;
    // The editor's own saves leave the file as it knows it.
    if (now == m_document.knownBytes(look.resolved)) {
        m_look.reset();
        m_partialSince.reset();
        m_waitingSince.reset();
        m_known = look.info;
        m_versionTime = look.info->modified;
        setWaiting(false);
        if (std::exchange(m_failing, false))
            emit current();
        return;
    }
    if (m_declined.contains(hashOf(now)))
        return;
    if (!m_waitingSince)
        m_waitingSince = m_clock->now();
    setWaiting(true);
    if (m_displaying && now.isEmpty()) {
        // A writer that truncated it and has not written yet, as likely as an empty map.
        fail(emptyMessage(m_path));
        return;
    }
    const bool whole = m_document.format().trailingBytes(now) == 0;
    // A version renamed over the file is whole as it appears: another inode
    // in its place (a write in place, truncating or not, keeps the inode).
    // Nor does a file written in place again and again wait for ever: once
    // a newer version has waited long enough, one that ends at a record is
    // shown.
    const bool renamed = m_known && (look.info->inode != m_known->inode || look.info->device != m_known->device);
    const bool waitedLong = m_clock->now() - *m_waitingSince >= LongestWaitMs;
    // Only for a version taken unasked: one that would be asked about keeps
    // the rests, so a busy file brings one question, not one per version.
    const bool unasked = !m_document.isModified() && m_declined.isEmpty();
    // Only a version that stays as it is is taken: another program may be
    // writing it still.
    const Look seen{ look.info->size, look.info->modified, now };
    if (!(unasked && whole && (renamed || waitedLong)) && !(m_look && *m_look == seen)) {
        m_look = seen;
        const qint64 left = LongestWaitMs - (m_clock->now() - *m_waitingSince);
        lookAgainAfter(unasked ? int(std::clamp<qint64>(left, SettleMs, stable)) : stable);
        return;
    }
    if (!whole) {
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
            m_waitingSince.reset();
            setWaiting(false);
            return;
        }
        chosen = true;
    }
    take(look, chosen);
}

void FileFollower::showFirst(const FileLook &look)
{
    // At the start as later: a version that may be half written is not
    // shown, and nothing before it was.
    if (!look.info) {
        fail(fileio::missingText(m_path, look.statError,
                                 QStringLiteral("A(z) %1 még nem létezik; megjelenik, amint elkészül").arg(m_path)));
        return;
    }
    if (!look.readFailure.isEmpty()) {
        fail(look.readFailure);
        return;
    }
    if (look.bytes.isEmpty()) {
        fail(emptyMessage(m_path));
        return;
    }
    if (m_document.format().trailingBytes(look.bytes) != 0) {
        fail(cutAtStartMessage(m_path));
        return;
    }
    m_first = false;
    take(look, true);
}

void FileFollower::take(const FileLook &look, bool chosen)
{
    const QByteArray &now = look.bytes;
    const fileio::FileStatus &info = *look.info;
    const int before = m_document.table().endRow() - 1;
    try {
        // What was read is what is loaded: the file is not read a second time.
        m_document.reload(m_path, now, look.resolved);
    } catch (const Failure &failure) {
        fail(failure.message());
        return;
    }
    m_failure.reset();
    m_failing = false;
    m_declined.clear();
    m_look.reset();
    m_waitingSince.reset();
    m_known = info;
    m_versionTime = info.modified;
    setWaiting(false);
    const int after = m_document.format().objectCount(now);
    if (!chosen && before > 0 && after < (before + 1) / 2)
        emit shrank(QCoreApplication::translate("FileFollower", "The new version of %1 holds %2 objects where the "
                                                                "table held %3; the map shows the file as it is now")
                            .arg(m_path)
                            .arg(after)
                            .arg(before));
    emit reloaded();
}
