#pragma once

#include "table/clock.h"
#include "table/session.h"
#include "table/versionchanges.h"

#include <QDateTime>
#include <functional>
#include <memory>
#include <vector>

class MapSource;
class UrlFollower;

// A display for the ground centre, without widgets: the table is only
// shown, every whole version of the map followed is taken unasked, from a
// file or a web server, and what cannot be shown goes to the status line,
// never into a box. It knows what the shown version changed, for MarkMs or
// until the next version.
class DisplaySession : public Session
{
    Q_OBJECT
public:
    // follower is the file source; open is Betöltés's dialog state.
    DisplaySession(MapDocument &document, FileFollower &follower, Prompts &prompts, FileDialogState &open,
                   QObject *parent = nullptr);

    bool displaying() const override { return true; }
    // Follows path, a file or a URL, whether or not it can be shown yet.
    void start(const QString &path) override { display(path); }
    void display(const QString &given);
    // A file chosen with Betöltés or dropped on the window: loaded as an
    // editor loads it, then followed in place of what was.
    bool openGiven(const QString &path) override;
    // A display never asks: nothing in it can be unsaved.
    bool mayClose() override { return true; }

    // The status line: the map, its date and time and what it holds, or
    // what is wrong with its latest version and since when; and how many
    // names the display had no room for.
    QString statusLine(int namesLeftOut = 0) const;
    // How many rocks and e-cubes the version shown holds.
    KindCounts shownCounts() const;
    bool statusFailing() const { return !m_problem.isEmpty(); }
    // The window title: the map shown, or waited for.
    QString displayTitle() const;
    // Where the status line takes the time a failure began: the system's clock.
    void setTimeSource(std::function<QDateTime()> now) { m_now = std::move(now); }
    // The objects of the version shown, and what that version changed.
    const std::vector<PlacedObject> &shownObjects() const { return m_objects; }
    const VersionChanges &changes() const { return m_changes; }
    static constexpr int MarkMs = 60000;
    // Where the marks' time comes from: the steady clock, or a test's.
    void setMarkClock(std::unique_ptr<Clock> clock) { m_markClock = std::move(clock); }
    // Where a web server's polls and the waits for its answers take their
    // time from: the steady clock, or clocks a test makes.
    void setWebClocks(std::function<std::unique_ptr<Clock>()> make) { m_webClocks = std::move(make); }

signals:
    // The status line, or the marks, changed.
    void statusChanged();

protected:
    QString proposedFile() const override { return m_open.fileName; }

private:
    void connectSource(MapSource &source);
    // Follows with source from now on, the other source stopped.
    void useSource(MapSource &source);
    // A version is in the document: what is shown, its time and its changes.
    void takeVersion();
    void failedToShow(const QString &message);

    // The map shown, its time then, and the problem of its latest version
    // with when it began.
    QString m_shownFile;
    QDateTime m_shownModified;
    QString m_problem;
    QDateTime m_problemSince;
    std::function<QDateTime()> m_now = &QDateTime::currentDateTime;
    std::vector<PlacedObject> m_objects;
    bool m_hasShown = false;
    bool m_drewEmpty = false;
    // The file followed, or a web server's map; made when first asked for.
    MapSource *m_source;
    UrlFollower *m_web = nullptr;
    std::function<std::unique_ptr<Clock>()> m_webClocks = [] { return steadyClock(); };
    bool m_newerWaiting = false;
    VersionChanges m_changes;
    std::unique_ptr<Clock> m_markClock = steadyClock();
};
