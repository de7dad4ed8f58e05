#include "table/filefollower.h"

#include "table/mapdocument.h"
#include "table/mapfile.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

FileFollower::FileFollower(MapDocument &document, fileio::SystemCalls &calls, QObject *parent)
    : QObject(parent),
      m_document(document),
      m_calls(calls),
      m_watcher(new QFileSystemWatcher(this)),
      m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(200);
    connect(m_settle, &QTimer::timeout, this, &FileFollower::check);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileFollower::changed);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileFollower::changed);
}

void FileFollower::follow(const QString &path)
{
    stop();
    m_path = path;
    m_watcher->addPath(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!folder.isEmpty())
        m_watcher->addPath(folder);
}

void FileFollower::stop()
{
    m_settle->stop();
    m_path.clear();
    m_declined.reset();
    m_failure.reset();
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
}

void FileFollower::changed()
{
    if (!m_settle->isActive())
        m_settle->start();
}

void FileFollower::fail(const QString &message)
{
    if (m_failure.isNew(message))
        emit failed(message);
}

void FileFollower::check()
{
    if (m_path.isEmpty())
        return;
    // A question or another box is open: what changes meanwhile is looked at
    // once it is answered and its handler has finished.
    if (m_asking || (m_busy && m_busy())) {
        m_settle->start();
        return;
    }
    if (!QFileInfo::exists(m_path)) {
        stop();
        return;
    }
    // The file that was watched may have been replaced by a rename.
    if (!m_watcher->files().contains(m_path))
        m_watcher->addPath(m_path);
    QByteArray now;
    try {
        now = mapfile::readFile(m_path, m_calls);
    } catch (const Failure &failure) {
        fail(failure.message());
        return;
    }
    // The editor's own saves leave the file as it knows it.
    if (now == m_document.knownBytes(m_path) || now == m_declined)
        return;
    if (m_document.isModified()) {
        m_asking = true;
        const bool yes = m_question && m_question(m_path);
        m_asking = false;
        if (!yes) {
            // No means no to what is there now, also to what came while asking.
            try {
                m_declined = mapfile::readFile(m_path, m_calls);
            } catch (const Failure &) {
                m_declined = now;
            }
            return;
        }
    }
    try {
        // What was read is what is loaded: the file is not read a second time.
        m_document.reload(m_path, now);
    } catch (const Failure &failure) {
        fail(failure.message());
        return;
    }
    m_failure.reset();
    m_declined.reset();
    emit reloaded();
}
