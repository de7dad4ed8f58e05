#pragma once

#include <QString>
#include <exception>

// A failure that ends the running command: the one way the core reports an
// error. Its message is shown to the user as it stands (the error box adds
// the closing full stop). What else a command returns is its outcome when
// nothing failed, such as whether a placement placed anything.
class Failure : public std::exception
{
public:
    explicit Failure(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
