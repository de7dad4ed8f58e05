#pragma once

#include <QString>
#include <exception>
#include <optional>

// A failure that ends the running command: the one way the core reports an
// error. Its message is shown to the user as it stands (the error box adds
// the closing full stop). What else a command returns is its outcome when
// nothing failed, such as whether a placement placed anything.
class Failure : public std::exception
{
public:
    // detail: the message without the place it names ("Row 3: …"), where it names one.
    explicit Failure(QString message, int row = 0, QString detail = QString())
        : m_message(std::move(message)), m_utf8(m_message.toUtf8()), m_row(row), m_detail(std::move(detail))
    {
    }
    const QString &message() const noexcept { return m_message; }
    // The table row the failure arose in, where it arose in one; 0 otherwise.
    int row() const noexcept { return m_row; }
    // What went wrong, for a caller that names the place its own way. For a
    // file that is not a regular one, the system's wording ("Is a directory").
    const QString &detail() const noexcept { return m_detail.isEmpty() ? m_message : m_detail; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
    int m_row;
    QString m_detail;
};

// A failure that every pointer move or every second repeats is shown once:
// again only when it changes, or once reset() says its cause may be gone.
class RepeatedFailure
{
public:
    // Whether message is to be shown now; it is then the one shown.
    bool isNew(const QString &message)
    {
        if (m_shown && *m_shown == message)
            return false;
        m_shown = message;
        return true;
    }
    void reset() { m_shown.reset(); }

private:
    std::optional<QString> m_shown;
};
