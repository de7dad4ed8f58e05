#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QTcpServer>
#include <functional>

// A small web server on the loopback, for what a real one would not do on
// request: a body cut short and then a stall, a redirect, a stop and a
// start again on the same port.
class TestHttpServer : public QTcpServer
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray path;
        QHash<QByteArray, QByteArray> headers; // names in lower case
    };
    struct Response
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        // Content-Length as sent: the body's size unless set.
        qint64 declaredLength = -1;
        // Send the headers and this much of the body, then nothing more.
        qint64 stallAfter = -1;
    };
    explicit TestHttpServer(std::function<Response(const Request &)> answer, QObject *parent = nullptr);

    bool start(quint16 port = 0);
    QByteArray url(const QByteArray &path) const;
    QList<Request> requests;

private:
    void serve(QTcpSocket *socket);
    std::function<Response(const Request &)> m_answer;
};
