#pragma once

#include "table/failure.h"
#include "table/fileio.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class MapDocument;
class QFileSystemWatcher;
class QTimer;

// Follows the map file last loaded or saved: when another program leaves a
// new version of it on disk, the document takes it, after asking whoever
// set the question when the table holds unsaved changes.
class FileFollower : public QObject
{
    Q_OBJECT
public:
    FileFollower(MapDocument &document, fileio::SystemCalls &calls, QObject *parent = nullptr);

    // Asked with the file's path before a new version replaces unsaved
    // changes; true loads it. Without a question nothing unsaved is replaced.
    void setQuestion(std::function<bool(const QString &path)> question) { m_question = std::move(question); }

    // While busy says so, the file is looked at again later, not now.
    void setBusy(std::function<bool()> busy) { m_busy = std::move(busy); }

    void follow(const QString &path);
    void stop();
    QString path() const { return m_path; }

signals:
    // The document took a new version of the file.
    void reloaded();
    // The file could not be read or loaded; said once until it changes or loads.
    void failed(const QString &message);

private:
    void changed();
    void check();
    void fail(const QString &message);

    MapDocument &m_document;
    fileio::SystemCalls &m_calls;
    std::function<bool(const QString &)> m_question;
    std::function<bool()> m_busy;
    // A safe save renames a new file over the old one, which only the
    // folder's watch sees.
    QFileSystemWatcher *m_watcher;
    // Another program's writes come in bursts: the file is looked at once they settle.
    QTimer *m_settle;
    QString m_path;
    // The content the user chose not to load, so that it is not asked about again.
    std::optional<QByteArray> m_declined;
    RepeatedFailure m_failure;
    bool m_asking = false;
};
