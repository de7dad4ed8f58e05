/*
 * Answers HTTP requests on the loopback through a callback the test supplies. Each accepted socket
 * gets a buffer that collects bytes until an empty line ends the head. The head is then parsed
 * into a Request, recorded in requests and passed to the callback, whose Response is written back.
 * The socket stays open after a reply, so a client must find the end of the body by
 * Content-Length.
 */
#include "support/httpserver.h"

#include <QTcpSocket>

TestHttpServer::TestHttpServer(std::function<Response(const Request &)> answer, QObject *parent)
    : QTcpServer(parent), m_answer(std::move(answer))
{
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection())
            serve(socket);
    });
}

bool TestHttpServer::start(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

QByteArray TestHttpServer::url(const QByteArray &path) const
{
    return "http://127.0.0.1:" + QByteArray::number(serverPort()) + path;
}

void TestHttpServer::serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto *buffer = new QByteArray;
    // Tied to the socket's destruction, not to disconnected, since readyRead uses the buffer as
    // long as the socket exists.
    connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        buffer->remove(0, end + 4);
        Request request;
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        // "GET /a HTTP/1.1" gives "/a"; a line without a space gives an empty path.
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        requests.append(request);
        const Response response = m_answer(request);
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " X\r\n";
        for (const auto &header : response.headers)
            head += header.first + ": " + header.second + "\r\n";
        // Declaring 100 over a body of 10 leaves the client waiting for 90 more bytes.
        const qint64 length = response.declaredLength >= 0 ? response.declaredLength : response.body.size();
        head += "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
        socket->write(head);
        if (response.stallAfter >= 0) {
            socket->write(response.body.left(response.stallAfter));
            return;
        }
        socket->write(response.body);
    });
}
