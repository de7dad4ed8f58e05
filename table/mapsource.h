#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>

// Where a display's map comes from: a file, on this machine or a share, or
// a URL. Each whole new version goes into the document; what stands in the
// way is told as a failure, once until it changes.
class MapSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Follows path from now on, in place of what was followed; its first
    // version comes as reloaded or failed.
    virtual void follow(const QString &path) = 0;
    // Follows nothing, and nothing comes from what was followed.
    virtual void stop() = 0;
    // The file or URL followed.
    virtual QString path() const = 0;
    // When the version the document holds was made, as the source tells it.
    virtual QDateTime versionTime() const = 0;

signals:
    // The document took a new version.
    void reloaded();
    // A version could not be read or loaded; said once until it changes or loads.
    void failed(const QString &message);
    // After a failure, the source holds again what the document shows.
    void current();
    // A newer version than the one shown is there and waits.
    void waiting(bool waiting);
};
