/*
 * Polls one web address and hands each new, complete body to the MapDocument. follow() resets the
 * state and starts poll(), which books its own next run and sends a request unless one is still
 * open; finished() then sorts the answer into failure, unchanged or new. Two clocks run side by
 * side: m_polls paces the requests, and m_answers aborts one that has gone silent. m_reply marks
 * the request that counts, m_shown says whether this address has supplied a map yet, and m_failing
 * remembers that a recovery has to be announced.
 */
#include "table/urlfollower.h"

#include "table/mapdocument.h"
#include "table/mapformat.h"

#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace {

// Why a request failed, in the display's words.
QString why(QNetworkReply *reply)
{
    // Reads as 0 when no HTTP answer came at all, so the test after the switch falls through to
    // Qt's own text.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    switch (reply->error()) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("a kiszolgáló visszautasította a kapcsolatot");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("a kiszolgáló neve nem található");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("a kiszolgáló %1 másodperce nem válaszol").arg(UrlFollower::TimeoutMs / 1000);
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("a kiszolgáló bontotta a kapcsolatot");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("a TLS-kapcsolat nem jött létre (%1)").arg(reply->errorString());
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("több mint %1 átirányítás").arg(UrlFollower::Redirects);
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("HTTPS-ről HTTP-re irányítana át");
    case QNetworkReply::ContentNotFoundError:
        return QStringLiteral("a kiszolgálón nincs ilyen fájl (HTTP 404)");
    default:
        break;
    }
    // Reached by statuses with no case above: a 500 is told by its number, while a 404 has its own
    // words.
    if (status >= 400)
        return QStringLiteral("a kiszolgáló hibát jelzett (HTTP %1)").arg(status);
    return reply->errorString();
}

} // namespace

UrlFollower::UrlFollower(MapDocument &document, QObject *parent)
    : MapSource(parent), m_document(document), m_network(new QNetworkAccessManager(this)), m_polls(steadyClock()),
      m_answers(steadyClock())
{
    // The proxy the desktop or the environment (http_proxy, …) names.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    m_network->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

void UrlFollower::setClocks(std::unique_ptr<Clock> polls, std::unique_ptr<Clock> answers)
{
    // Asked before the clock is replaced, because the pending wake goes with the old clock and has
    // to be booked again on the new one.
    const bool following = m_polls->waiting();
    m_polls = std::move(polls);
    m_answers = std::move(answers);
    if (following)
        m_polls->wakeAfter(PollMs, [this] { poll(); });
}

bool UrlFollower::isUrl(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
            || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

void UrlFollower::stop()
{
    m_polls->cancel();
    m_answers->cancel();
    // An answer still on its way is about what is no longer followed.
    if (QNetworkReply *reply = std::exchange(m_reply, nullptr)) {
        // Disconnected before the abort, so that no late progress signal starts m_answers again
        // after it was cancelled.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    m_url.clear();
    m_failing = false;
}

void UrlFollower::follow(const QString &url)
{
    stop();
    m_url = QUrl(url, QUrl::StrictMode);
    m_etag.clear();
    m_lastModified.clear();
    // The first good answer from a new address is loaded even if its bytes equal the old map's;
    // m_shownBytes is not read while this is false.
    m_shown = false;
    m_failure.reset();
    // Refused before any poll is booked, so a bad address is told once and not tried again until
    // the next follow().
    if (!m_url.isValid() || m_url.host().isEmpty()) {
        fail(QStringLiteral("A(z) %1 nem érvényes webcím").arg(url));
        return;
    }
    poll();
}

void UrlFollower::poll()
{
    // Booked before the check for an open request, so polling goes on while an answer is awaited.
    // If one takes 3.5 seconds, the wakes at 1, 2 and 3 seconds send nothing and the one at 4
    // does.
    m_polls->wakeAfter(PollMs, [this] { poll(); });
    // One request at a time: a server that stalls gets no pile of them.
    if (m_reply)
        return;
    QNetworkRequest request(m_url);
    request.setMaximumRedirectsAllowed(Redirects);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Until a map has been shown the request carries no condition, so the server sends the whole
    // body rather than a 304.
    if (m_shown) {
        if (!m_etag.isEmpty())
            request.setRawHeader("If-None-Match", m_etag);
        else if (!m_lastModified.isEmpty())
            request.setRawHeader("If-Modified-Since", m_lastModified);
    }
    m_reply = m_network->get(request);
    QNetworkReply *reply = m_reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    // Qt's own transfer timeout runs on a timer no test can move: this one
    // counts, as it does, from the last byte that came.
    connect(reply, &QNetworkReply::downloadProgress, this, &UrlFollower::waitForAnswer);
    // Started by hand as well, since a server that never answers causes no progress signal. A slow
    // body may take longer than 5 seconds in all, as long as no single gap does.
    waitForAnswer();
}

void UrlFollower::waitForAnswer()
{
    m_answers->wakeAfter(TimeoutMs, [this] {
        // Aborted, the reply ends as cancelled, which is told as no answer.
        if (m_reply)
            m_reply->abort();
    });
}

void UrlFollower::fail(const QString &message)
{
    // Set even when the message is a repeat and not emitted, so that the next good answer still
    // announces the recovery.
    m_failing = true;
    if (m_failure.isNew(message))
        emit failed(message);
}

void UrlFollower::finished(QNetworkReply *reply)
{
    // Deleted later, not now, because the reply is still emitting its finished signal.
    reply->deleteLater();
    if (reply != m_reply)
        return;
    // Cleared ahead of every outcome below; otherwise poll() would take the request as still open
    // and send no more.
    m_reply = nullptr;
    m_answers->cancel();
    const QString url = m_url.toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        fail(QStringLiteral("A(z) %1: %2").arg(url, why(reply)));
        return;
    }
    if (status == 304) {
        // current() is emitted only on the first good answer after a failure; an ordinary 304
        // passes silently.
        if (std::exchange(m_failing, false)) {
            m_failure.reset();
            emit current();
        }
        return;
    }
    // Qt reports no error for statuses such as 204 or 206, yet neither brings a whole map.
    if (status != 200) {
        fail(QStringLiteral("A(z) %1: a kiszolgáló válasza HTTP %2").arg(url).arg(status));
        return;
    }
    const QByteArray body = reply->readAll();
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // Without a Content-Length there is nothing to compare, and the checks below have to do. With
    // 2000 bytes announced and 1500 received, the body is refused.
    if (known && length != body.size()) {
        fail(QStringLiteral("A(z) %1: a válasz csonka (%2 bájt a bejelentett %3 helyett)")
                     .arg(url)
                     .arg(body.size())
                     .arg(length));
        return;
    }
    if (body.isEmpty()) {
        fail(QStringLiteral("A(z) %1 üres").arg(url));
        return;
    }
    if (m_document.format().trailingBytes(body) != 0) {
        fail(QStringLiteral("A(z) %1 egy rekord közepén ér véget, ezért nem jelenítem meg").arg(url));
        return;
    }
    m_etag = reply->rawHeader("ETag");
    m_lastModified = reply->rawHeader("Last-Modified");
    const QDateTime modified = reply->header(QNetworkRequest::LastModifiedHeader).toDateTime();
    // A server that ignores the conditions sends the same bytes with a 200 each time; this spares
    // the reload and keeps m_versionTime.
    if (m_shown && body == m_shownBytes) {
        if (std::exchange(m_failing, false)) {
            m_failure.reset();
            emit current();
        }
        return;
    }
    try {
        m_document.reload(url, body, url);
    } catch (const Failure &failure) {
        fail(QStringLiteral("A(z) %1: %2").arg(url, failure.message()));
        return;
    }
    m_shown = true;
    m_shownBytes = body;
    m_failing = false;
    m_failure.reset();
    // The time of arrival stands in when the server gives no usable Last-Modified.
    m_versionTime = modified.isValid() ? modified.toLocalTime() : QDateTime::currentDateTime();
    // Emitted last, so that a receiver asking versionTime() gets the new version's time.
    emit reloaded();
}
