#pragma once

#include "table/clock.h"
#include "table/failure.h"
#include "table/prompts.h"
#include "table/versionchanges.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class FileFollower;
class MapSource;
class UrlFollower;
class MapDocument;
class RecoveryKeeper;

// One editing session of a map, without widgets: loading, saving with every
// question that stands between the table and someone else's file, the offer
// of what a stopped editor left, and the decision to close. It asks and
// reports through prompts, which a window answers with its boxes and a test
// with scripted answers.
class MapSession : public QObject
{
    Q_OBJECT
public:
    // open and save are the two file dialogs' states, which the session
    // keeps offering the map in hand.
    MapSession(MapDocument &document, FileFollower &follower, RecoveryKeeper &keeper, Prompts &prompts,
               FileDialogState &open, FileDialogState &save, QObject *parent = nullptr);

    MapDocument &document() { return m_document; }
    Prompts &prompts() { return m_prompts; }
    // The caption of every box.
    QString caption() const;

    // Asks for a file and saves the table there; true once it is saved.
    bool save();
    // Asks for a file and loads it; true once it is loaded.
    bool open();
    // Loads path as a chosen file is loaded; a refused file is reported and
    // leaves the table as it was. Returns whether it loaded.
    bool load(const QString &given);
    // A file dropped on the window, or named on its command line.
    bool openGiven(const QString &path);
    // Offers what a stopped editor left in the recovery file; true when it
    // was restored.
    bool offerRecovery();
    // Whether the window may close now, after asking about unsaved changes.
    // When it may, nothing is left to keep in the recovery file.
    bool mayClose();
    // The diameter correction: asks whether and by how much, then corrects.
    void correctDiameters();
    // Removes the table's row (1..198) as one step; the rows below move up.
    void deleteRow(int row);
    // Undoes or redoes the last step, and tells which object it was about.
    void undo();
    void redo();
    // Tells what an action just did, for whoever listens (a screen reader).
    void tell(const QString &result) { emit told(result); }

    // What the editor does first, with the file it was started with, if
    // any: an editor loads it, then offers what a stopped editor left; a
    // display follows it, whether or not it can be shown yet.
    void start(const QString &path);

    // As a display for the ground centre: the table is only shown, every
    // whole version of the followed file is taken unasked, and what cannot
    // be shown goes to the status line, never into a box.
    void setViewing(bool viewing);
    bool viewing() const { return m_viewing; }
    // What a display starts with: path followed whether or not it loads now.
    void display(const QString &path);
    // The display's status line: the file, its date and time and what it
    // holds, or what is wrong with its latest version and since when.
    QString statusLine() const;
    bool statusFailing() const { return !m_problem.isEmpty(); }
    // The builders' sheet's title for the table as it stands: the name of
    // the file last loaded or saved (else the one Mentés offers), and
    // "nem mentett változások" when the table differs from it.
    QString sheetTitle() const;
    // Where "Nyomtatás fájlba" proposes the sheet: beside that file, under
    // its name with .pdf in place of its suffix.
    QString sheetFileName() const;
    // A printed sheet sent to a file: writes pdf at path as a save writes a
    // map, whole or not at all, and only under a .pdf name, so that no map
    // file is ever replaced by it. Reports a failure; returns whether written.
    bool writeSheet(const QString &path, const QByteArray &pdf);
    // The display's window title: the file it shows, or is waiting for.
    QString displayTitle() const;
    // Where the status line takes the time a failure began: the system's clock.
    void setTimeSource(std::function<QDateTime()> now) { m_now = std::move(now); }
    // The objects of the version the display shows, and what that version
    // changed, for MarkMs or until the next version.
    const std::vector<PlacedObject> &shownObjects() const { return m_objects; }
    const VersionChanges &changes() const { return m_changes; }
    static constexpr int MarkMs = 60000;
    // Where the marks' time comes from: the steady clock, or a test's.
    void setMarkClock(std::unique_ptr<Clock> clock) { m_markClock = std::move(clock); }

    void showError(const QString &message);
    // A failure of a load or of a followed version, which left the table as it was.
    static QString tableUnchanged(const QString &message, const QString &path);
    // A box that tells something and is no error.
    void showNotice(const QString &message, Prompts::Severity severity = Prompts::Severity::Information);
    // Runs work; a failure it throws is shown in the error box. Returns
    // whether it ran through.
    template<class Work>
    bool guarded(Work &&work)
    {
        try {
            work();
            return true;
        } catch (const Failure &failure) {
            showError(failure.message());
        } catch (const std::exception &error) {
            showError(QString::fromLocal8Bit(error.what()));
        }
        return false;
    }

signals:
    // The display's status line changed.
    void statusChanged();
    // What the last action did: a placement, an undo or redo, a save or a load.
    void told(const QString &result);

private:
    bool ask(const QString &message, Prompts::Answer byDefault = Prompts::Answer::Yes);
    // A failed write of a file: what was tried, and what is safe.
    static QString notWritten(const QString &what, bool existed, const QString &message);
    void shown();
    // Takes what a display's source tells.
    void connectSource(MapSource &source);
    void compareWithShown();
    void failedToShow(const QString &message);

    MapDocument &m_document;
    FileFollower &m_follower;
    RecoveryKeeper &m_keeper;
    Prompts &m_prompts;
    FileDialogState &m_open;
    FileDialogState &m_save;
    bool m_viewing = false;
    // The display's state: the file shown, its time then, and the problem
    // of its latest version with when it began.
    QString m_shownFile;
    QDateTime m_shownModified;
    QString m_problem;
    QDateTime m_problemSince;
    std::function<QDateTime()> m_now = &QDateTime::currentDateTime;
    std::vector<PlacedObject> m_objects;
    bool m_hasShown = false;
    // What a display shows: the file followed, or a web server's map.
    MapSource *m_source = nullptr;
    UrlFollower *m_web = nullptr;
    bool m_newerWaiting = false;
    bool m_drewEmpty = false;
    VersionChanges m_changes;
    std::unique_ptr<Clock> m_markClock = steadyClock();
};
