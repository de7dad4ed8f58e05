#pragma once

#include "table/clock.h"
#include "table/failure.h"
#include "table/filelook.h"
#include "table/fileio.h"
#include "table/mapsource.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class MapDocument;
class QFileSystemWatcher;

// Follows the map file last loaded or saved: when another program leaves a
// new version of it on disk, the document takes it, after asking whoever
// set the question when the table holds unsaved changes. Only a version
// that has stayed the same for a while is taken, so a file being written is
// never shown half; after a No, only one that has stayed for longer, so a
// busy file brings one question, not one per version. A version renamed
// over the file is whole as it appears, and is taken at once.
//
// Every look at the file runs on a thread of its own (LookRunner): a share
// that stops answering is told, never waited for. Where inotify hears every
// writer the file is watched, and looked at every 5 seconds besides; on a
// share or a user-space file system, where another machine's writes reach
// no inotify, it is looked at every second.
class FileFollower : public MapSource
{
    Q_OBJECT
public:
    // Without a clock, the steady clock and a timer.
    FileFollower(MapDocument &document, fileio::SystemCalls &calls, QObject *parent = nullptr,
                 std::unique_ptr<Clock> clock = nullptr);

    // Asked with the file's path before a new version replaces unsaved
    // changes; true loads it. Without a question nothing unsaved is replaced.
    void setQuestion(std::function<bool(const QString &path)> question) { m_question = std::move(question); }

    // Where the rests' time comes from: the steady clock, or a test's.
    void setClock(std::unique_ptr<Clock> clock)
    {
        m_clock->cancel();
        m_clock = std::move(clock);
    }

    // Where the polls and the wait for a look's answer take their time
    // from: the steady clock, or a test's.
    void setPollClocks(std::unique_ptr<Clock> polls, std::unique_ptr<Clock> answers);

    // While busy says so, the file is looked at again later, not now.
    void setBusy(std::function<bool()> busy) { m_busy = std::move(busy); }

    // As a display follows a file: one removed is waited for until it is
    // there again, and an empty version is not shown (both are failures).
    void setDisplaying(bool displaying) { m_displaying = displaying; }

    void follow(const QString &path) override;
    void stop() override;
    QString path() const override { return m_path; }
    // Looks at the file now, as a change would make it look.
    void lookNow() { changed(); }
    // The modification time of the version the document holds from the
    // file, as its last look found it.
    QDateTime versionTime() const override { return m_versionTime; }
    // Whether the file's folder is on a share or a user-space file system,
    // where it is looked at every second instead of watched.
    bool polling() const { return m_remote; }

    // How long a version must stay the same, in milliseconds, before it is
    // taken; after a No, before it is asked about; and how long a file may
    // end in the middle of a record before that is reported.
    static constexpr int StableMs = 500;
    static constexpr int StableAfterNoMs = 3000;
    static constexpr int PartialMs = 5000;
    // How long a burst of changes is let settle before the file is looked at.
    static constexpr int SettleMs = 25;
    // A file written in place again and again is still shown, at a record
    // boundary, once a newer version has waited this long.
    static constexpr int LongestWaitMs = 2000;
    // How long a look may take before the file is told as not answering.
    static constexpr int AnswerMs = 3000;
    // How often the file is looked at: on a share, and where it is watched.
    static constexpr int SharePollMs = 1000;
    static constexpr int WatchedPollMs = 5000;

    // What a display says of a version it does not show: an empty one, and
    // one that ends inside a record when the display starts.
    static QString emptyMessage(const QString &path);
    static QString cutAtStartMessage(const QString &path);

signals:
    // A version taken unasked that empties the table or drops most of its
    // rows: the file holds it, and whoever shows the map must be able to tell.
    void shrank(const QString &message);

private:
    void changed();
    void check();
    // What the look found, decided on the window's thread.
    void decide(const FileLook &look);
    // The first version a display shows, or why it shows none yet.
    void showFirst(const FileLook &look);
    void take(const FileLook &look, bool chosen);
    void fail(const QString &message);
    void lookAgainAfter(int milliseconds);
    // Starts a look, told as not answering after AnswerMs; false while one
    // still runs.
    bool startLook(bool withBytes, std::function<void(const FileLook &)> done);
    void poll();
    // The next poll, a period from now.
    void schedulePoll();
    void setWaiting(bool newer);
    // Watches the file and its folder as the look found them, or polls.
    void watch(const FileLook &look);

    MapDocument &m_document;
    fileio::SystemCalls &m_calls;
    std::function<bool(const QString &)> m_question;
    std::function<bool()> m_busy;
    // A safe save renames a new file over the old one, which only the
    // folder's watch sees.
    QFileSystemWatcher *m_watcher;
    // Another program's writes come in bursts: the file is looked at once
    // they settle, when the clock wakes the follower.
    std::unique_ptr<Clock> m_clock;
    QString m_path;
    // What the file looked like last time, to tell when it stays the same.
    struct Look
    {
        qint64 size;
        QDateTime modified;
        QByteArray bytes;
        bool operator==(const Look &other) const
        {
            return size == other.size && modified == other.modified && bytes == other.bytes;
        }
    };
    std::optional<Look> m_look;
    // Since when the version in place has ended in the middle of a record.
    std::optional<qint64> m_partialSince;
    // The versions the user chose not to load, by their hash, so that none
    // is asked about again.
    QSet<QByteArray> m_declined;
    RepeatedFailure m_failure;
    bool m_asking = false;
    bool m_displaying = false;
    // Whether the last look at the file failed.
    bool m_failing = false;
    // A display has shown no version of the file yet.
    bool m_first = false;
    LookRunner m_runner;
    std::unique_ptr<Clock> m_polls;
    std::unique_ptr<Clock> m_answers;
    int m_pollPeriod = WatchedPollMs;
    bool m_remote = false;
    bool m_hung = false;
    // A look was asked for while one still ran.
    bool m_again = false;
    // What the last poll found, to tell a change by.
    std::optional<fileio::FileStatus> m_polled;
    // The status of the version last taken or known: another inode with a
    // change after its last write is a version renamed over the file.
    std::optional<fileio::FileStatus> m_known;
    QDateTime m_versionTime;
    // Since when a newer version than the one shown has waited.
    std::optional<qint64> m_waitingSince;
    bool m_waiting = false;
};
