#pragma once

#include "table/clock.h"
#include "table/failure.h"
#include "table/mapsource.h"

#include <QByteArray>
#include <QDateTime>
#include <QUrl>
#include <functional>
#include <memory>

class MapDocument;
class QNetworkAccessManager;
class QNetworkReply;

// Follows a map file on a web server for a display, as signage players
// fetch what they show: a conditional GET every second (If-None-Match with
// the ETag, else If-Modified-Since), a 304 keeping what is shown. A 200 is
// shown only when its body is whole: as long as any Content-Length says,
// and a whole number of records the load accepts. Up to five redirects are
// followed, never from HTTPS to HTTP; the system's proxy settings and
// certificates hold. A request that gets no answer within 5 seconds, a
// refused connection, a TLS error or an error status is told, and the last
// good map stays.
class UrlFollower : public MapSource
{
    Q_OBJECT
public:
    UrlFollower(MapDocument &document, QObject *parent = nullptr);

    // Whether text names a map on a web server rather than a file.
    static bool isUrl(const QString &text);

    void follow(const QString &url) override;
    void stop() override;
    QString path() const override { return m_url.toString(); }
    // Where the polls and the wait for an answer take their time from: the
    // steady clock unless a test moves its own.
    void setClocks(std::unique_ptr<Clock> polls, std::unique_ptr<Clock> answers);
    QDateTime versionTime() const override { return m_versionTime; }

    static constexpr int PollMs = 1000;
    static constexpr int TimeoutMs = 5000;
    static constexpr int Redirects = 5;

private:
    void poll();
    void finished(QNetworkReply *reply);
    // No byte of the answer for TimeoutMs: given up, and told.
    void waitForAnswer();
    void fail(const QString &message);

    MapDocument &m_document;
    QNetworkAccessManager *m_network;
    std::unique_ptr<Clock> m_polls;
    std::unique_ptr<Clock> m_answers;
    QUrl m_url;
    QByteArray m_etag;
    QByteArray m_lastModified;
    QNetworkReply *m_reply = nullptr;
    QDateTime m_versionTime;
    RepeatedFailure m_failure;
    bool m_failing = false;
    bool m_shown = false;
    QByteArray m_shownBytes;
};
