#include "table/displaysession.h"

#include "table/failure.h"
#include "table/fileio.h"
#include "table/filefollower.h"
#include "table/mapdocument.h"
#include "table/urlfollower.h"

#include <QFileInfo>

DisplaySession::DisplaySession(MapDocument &document, FileFollower &follower, Prompts &prompts,
                               FileDialogState &open, QObject *parent)
    : Session(document, follower, prompts, open, parent), m_source(&follower)
{
    // Nothing in the table is unsaved: every whole version is taken.
    m_follower.setQuestion([](const QString &) { return true; });
    m_follower.setDisplaying(true);
    connectSource(m_follower);
}

void DisplaySession::connectSource(MapSource &source)
{
    connect(&source, &MapSource::failed, this, [this](const QString &message) {
        failedToShow(message);
        // A display that has shown nothing yet draws the empty map.
        if (!m_hasShown && !std::exchange(m_drewEmpty, true))
            m_document.requestRedraw();
    });
    connect(&source, &MapSource::reloaded, this, &DisplaySession::takeVersion);
    connect(&source, &MapSource::current, this, &DisplaySession::takeVersion);
    connect(&source, &MapSource::waiting, this, [this](bool waiting) {
        if (std::exchange(m_newerWaiting, waiting) != waiting)
            emit statusChanged();
    });
}

void DisplaySession::useSource(MapSource &source)
{
    if (m_source != &source)
        m_source->stop();
    m_source = &source;
    m_newerWaiting = false;
}

void DisplaySession::display(const QString &given)
{
    if (UrlFollower::isUrl(given)) {
        if (!m_web) {
            m_web = new UrlFollower(m_document, this);
            m_web->setClocks(m_webClocks(), m_webClocks());
            connectSource(*m_web);
        }
        m_shownFile = given;
        useSource(*m_web);
        m_web->follow(given);
        return;
    }
    const QString path = fileio::absolutePath(given);
    m_open.fileName = path;
    m_shownFile = path;
    useSource(m_follower);
    // The follower shows the first whole version, or says why there is none
    // yet; no call on the file is made here, where a share that hangs would
    // hold the window.
    try {
        fileio::requireFaithfulName(path);
    } catch (const Failure &failure) {
        m_follower.stop();
        failedToShow(failure.message());
        m_document.requestRedraw();
        return;
    }
    m_follower.follow(path);
}

bool DisplaySession::openGiven(const QString &given)
{
    const QString path = fileio::absolutePath(given);
    m_open.fileName = path;
    if (!loadFile(path))
        return false;
    useSource(m_follower);
    m_follower.follow(path);
    takeVersion();
    return true;
}

void DisplaySession::takeVersion()
{
    m_shownFile = m_document.lastFile();
    m_shownModified = m_source->versionTime();
    m_problem.clear();
    // A map file holds integers only; a row that could not be read could
    // not be drawn or compared either.
    std::vector<PlacedObject> objects;
    try {
        forEachPlacedObject(m_document.table(), [&](const PlacedObject &object) { objects.push_back(object); });
    } catch (const Failure &) {
    }
    if (std::exchange(m_hasShown, true)) {
        VersionChanges changes = compareVersions(m_objects, objects);
        // The same version again, after a failure, keeps the marks it has.
        if (!changes.nothingChanged()) {
            m_changes = std::move(changes);
            m_markClock->wakeAfter(MarkMs, [this] {
                m_changes = VersionChanges();
                emit statusChanged();
            });
        }
    }
    m_objects = std::move(objects);
    emit statusChanged();
}

void DisplaySession::failedToShow(const QString &message)
{
    if (m_problem.isEmpty())
        m_problemSince = m_now();
    m_problem = message;
    emit statusChanged();
}

QString DisplaySession::statusLine(int namesLeftOut) const
{
    const QString name = QFileInfo(m_shownFile).fileName();
    QString status;
    if (!m_problem.isEmpty()) {
        status = QStringLiteral("%1: %2 (%3 óta)")
                         .arg(name, m_problem, m_problemSince.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    } else {
        const KindCounts counts = shownCounts();
        status = QStringLiteral("%1 – %2 – %3 szikla, %4 e-kocka")
                         .arg(name, m_shownModified.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                         .arg(counts.rocks)
                         .arg(counts.cubes);
        if (const QString changed = m_changes.summary(m_objects); !changed.isEmpty())
            status += QStringLiteral(" – ") + changed;
        // The wall is behind: say so, rather than show an old time as current.
        if (m_newerWaiting)
            status += QStringLiteral(" – újabb változat érkezik");
    }
    if (namesLeftOut > 0)
        status += QStringLiteral(" – %1 név nem fért el").arg(namesLeftOut);
    return status;
}

KindCounts DisplaySession::shownCounts() const
{
    KindCounts counts;
    for (const PlacedObject &object : m_objects)
        ++(object.kind == Kind::Rock ? counts.rocks : counts.cubes);
    return counts;
}

QString DisplaySession::displayTitle() const
{
    return QStringLiteral("térképszerkesztő Ver. 1.0 – %1 (megjelenítés)").arg(QFileInfo(m_shownFile).fileName());
}
