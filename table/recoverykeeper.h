#pragma once

#include "table/failure.h"
#include "table/fileio.h"
#include "table/recovery.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class MapDocument;
class QTimer;

// Keeps the document's unsaved work in a recovery file, so that a crash
// loses at most the last second of it, and offers what a stopped editor left.
class RecoveryKeeper : public QObject
{
    Q_OBJECT
public:
    // Where the recovery files are kept, or nothing when the system names no place.
    static QString defaultFolder();

    // Takes a recovery file in folder; when there is none to take, says why
    // once offer() is called.
    // calls make every call on the recovery file.
    RecoveryKeeper(const MapDocument &document, const QString &folder,
                   fileio::SystemCalls &calls, QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    // While busy says so (a box is open), what the keeper has to tell waits;
    // the copy itself never does.
    void setBusy(std::function<bool()> busy) { m_busy = std::move(busy); }

    // The table changed (the document says so): the file is brought up to
    // it within a second.
    void scheduleWrite();
    // Brings the file up to the document now: it holds the unsaved work, or
    // is gone when there is none.
    void write();

    // Offers, once, what a stopped editor left: ask gets the number of rows
    // that hold anything and says whether to restore them; show gets every
    // problem. Returns what to restore.
    std::optional<recovery::Contents> offer(const std::function<bool(int filledRows)> &ask,
                                            const std::function<void(const QString &)> &show);
    // The window closes with nothing left to keep. Throws Failure.
    void discard();

signals:
    // A write failed; said once until it changes or a write succeeds.
    void failed(const QString &message);
    // Something else stood in the recovery file's place, so the work is
    // kept in another slot: no failure, but the user should know where.
    void moved(const QString &message);

private:
    // Whether the file may be written or removed now.
    bool isOurs() const;
    // Emits signal with message once no box is open.
    void report(void (RecoveryKeeper::*signal)(const QString &), const QString &message);
    void reportPending();
    // Leaves a stopped editor's file where it is for the next start; the
    // work of this one goes to another slot.
    void leaveSlot(const std::function<void(const QString &)> &show);

    const MapDocument &m_document;
    std::unique_ptr<recovery::File> m_file;
    // Why there is no recovery file.
    QString m_problem;
    QString m_folder;
    fileio::SystemCalls *m_calls = nullptr;
    // Takes a recovery file in the folder, or says why none can be.
    void takeFolder();
    QTimer *m_timer;
    QTimer *m_reportTimer;
    QList<std::pair<void (RecoveryKeeper::*)(const QString &), QString>> m_pending;
    std::function<bool()> m_busy;
    RepeatedFailure m_failure;
    // Whether what a stopped editor left has been offered; until then its file stays as it is.
    bool m_offered = false;
};
